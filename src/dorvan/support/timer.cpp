#include "dorvan/support/timer.h"

#include <algorithm>
#include <chrono>
#include <ctime>

#include "dorvan/support/messages.h"

namespace dorvan {
namespace {

constexpr std::int64_t TICKS_PER_SECOND = 1'000'000'000;

double toSeconds(std::int64_t ticks) { return static_cast<double>(ticks) / TICKS_PER_SECOND; }

/// Asking for the processor time is a system call that costs as much as a small pivot; the steady clock needs none.
/// So the system is asked once a millisecond, and in between the process is taken to have been running.
class ProcessClock {
public:
  std::int64_t now() {
    const std::int64_t wall = std::chrono::nanoseconds(std::chrono::steady_clock::now().time_since_epoch()).count();
    if (wall >= nextSample) {
      offset = static_cast<std::int64_t>(std::clock()) * (TICKS_PER_SECOND / CLOCKS_PER_SEC) - wall;
      nextSample = wall + TICKS_PER_SECOND / 1000;
    }
    latest = std::max(latest, wall + offset);
    return latest;
  }

private:
  std::int64_t offset = 0;  ///< processor time less steady time at the last sample
  std::int64_t nextSample = INT64_MIN;
  std::int64_t latest = 0;  ///< keeps the clock from stepping back when a sample corrects the estimate
};

constinit thread_local ProcessClock processClock;

}  // namespace

void ClockTimer::clear() {
  state = IDLE;
  ticks = 0;
  reading = 0.0;
}

void ClockTimer::startClock() {
  if (state != RUNNING) ticks -= readClock();
  state = RUNNING;
  reading = 0.0;
}

double ClockTimer::stopClock() {
  if (state == RUNNING) {
    ticks += readClock();
    state = STOPPED;
  }
  return toSeconds(ticks);
}

double ClockTimer::elapsed() const {
  reading = toSeconds(state == RUNNING ? ticks + readClock() : ticks);
  return reading;
}

std::int64_t UserTimer::readClock() const { return processClock.now(); }

double WallclockTimer::stopClock() {
  ClockTimer::stopClock();
  return elapsed();
}

std::int64_t WallclockTimer::readClock() const { return std::time(nullptr) * TICKS_PER_SECOND; }

std::unique_ptr<Timer> makeTimer(int kind) {
  switch (kind) {
    case Timer::NO_TIMING: return std::make_unique<NoTimer>();
    case Timer::CPU_TIME: return std::make_unique<UserTimer>();
    case Timer::WALLCLOCK: return std::make_unique<WallclockTimer>();
    default: logError("wrong timer specified\n"); return nullptr;
  }
}

}  // namespace dorvan
