#pragma once

#include <cstdint>
#include <memory>

#include "dorvan/support/memory.h"

namespace dorvan {

/// A stopwatch that adds up the spans between its starts and stops. All times are in seconds.
/// Starting a running timer, or stopping one that is not running, changes no count.
class Timer : public HeapAllocated {
public:
  enum Kind { NO_TIMING = 0, CPU_TIME = 1, WALLCLOCK = 2 };
  enum State { IDLE = 0, STOPPED = 1, RUNNING = 2 };

  virtual ~Timer() = default;

  virtual void clear() = 0;
  virtual void startClock() = 0;
  /// Returns the total so far.
  virtual double stopClock() = 0;
  virtual Kind kind() const = 0;
  /// The total so far, a running span included.
  virtual double elapsed() const = 0;
  /// What `elapsed` last found, without a look at the clock; 0 after a start.
  virtual double lastReading() const = 0;
  bool isRunning() const { return state == RUNNING; }

protected:
  State state = IDLE;
};

/// Measures nothing and costs nothing.
class NoTimer final : public Timer {
public:
  void clear() override {}
  void startClock() override {}
  double stopClock() override { return 0.0; }
  Kind kind() const override { return NO_TIMING; }
  double elapsed() const override { return 0.0; }
  double lastReading() const override { return 0.0; }
};

/// What the timers that read a clock have in common; they differ in the clock.
class ClockTimer : public Timer {
public:
  void clear() override;
  void startClock() override;
  double stopClock() override;
  double elapsed() const override;
  double lastReading() const override { return reading; }

protected:
  /// In nanoseconds from an arbitrary origin.
  virtual std::int64_t readClock() const = 0;

private:
  std::int64_t ticks = 0;  ///< the total; while running, less the clock's reading at the start
  mutable double reading = 0.0;
};

/// Measures the processor time of the process, to a millisecond. Cheap enough to put around every LU solve.
class UserTimer final : public ClockTimer {
public:
  Kind kind() const override { return CPU_TIME; }
  std::int64_t readClock() const override;
};

/// Measures calendar time in whole seconds. A stop counts as a reading.
class WallclockTimer final : public ClockTimer {
public:
  double stopClock() override;
  Kind kind() const override { return WALLCLOCK; }
  std::int64_t readClock() const override;
};

/// An idle timer of a `Timer::Kind`; null, with a line on standard error, for any other number.
std::unique_ptr<Timer> makeTimer(int kind);

/// Runs a timer for the rest of the scope.
class [[nodiscard]] ScopedTimer {
public:
  explicit ScopedTimer(Timer& timer) : timer(timer) { timer.startClock(); }
  ScopedTimer(const ScopedTimer&) = delete;
  ScopedTimer& operator=(const ScopedTimer&) = delete;
  ~ScopedTimer() { timer.stopClock(); }

private:
  Timer& timer;
};

}  // namespace dorvan
