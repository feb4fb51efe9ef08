#pragma once

#include <memory>

#include "dorvan/support/timer.h"

namespace dorvan::lu {

/// How often one object did something, and for how long. The work is not copied with the object: a copy starts at
/// zero, and an assignment restarts the time and keeps the count.
struct Meter {
  Meter() = default;
  Meter(const Meter& other) : timer(makeTimer(other.timer->kind())) {}
  Meter& operator=(const Meter& other) {
    timer = makeTimer(other.timer->kind());
    return *this;
  }

  void clear() {
    timer->clear();
    count = 0;
  }

  std::unique_ptr<Timer> timer = makeTimer(Timer::CPU_TIME);
  int count = 0;
};

}  // namespace dorvan::lu
