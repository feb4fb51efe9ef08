/*
 * Checks timers against the processor clock and real sleeps, including totals over several spans
 * and the refusal of unknown kinds.
 */
#include "dorvan/support/timer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <thread>

namespace dorvan {
namespace {

double processSeconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

TEST(Timer, AddsUpProcessorTimeAndIgnoresSleep) {
  const auto timer = makeTimer(Timer::CPU_TIME);
  double spent = 0.0;
  for (int span = 0; span < 2; ++span) {
    const double start = processSeconds();
    const ScopedTimer running(*timer);
    // Two sleeps last 0.1 seconds together. Counting them would exceed the tolerance of 0.01 below
    // by far, whereas the busy loop adds real processor time.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    while (processSeconds() < start + 0.03) continue;
    spent += processSeconds() - start;
  }
  EXPECT_EQ(timer->lastReading(), 0.0);
  EXPECT_NEAR(timer->elapsed(), spent, 0.01);
  EXPECT_EQ(timer->lastReading(), timer->stopClock());
  timer->clear();
  EXPECT_EQ(timer->elapsed(), 0.0);
}

TEST(Timer, TheWallClockKeepsItsTotalOverARestart) {
  const auto timer = makeTimer(Timer::WALLCLOCK);
  timer->startClock();
  while (timer->elapsed() < 1.0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  timer->stopClock();
  timer->startClock();
  // The second span lasts almost no time, so a total of one second can only come from the first.
  EXPECT_GE(timer->stopClock(), 1.0);
  EXPECT_GE(timer->lastReading(), 1.0);
}

TEST(Timer, OnlyTheThreeKindsAreMade) {
  for (const int kind : {0, 1, 2}) EXPECT_EQ(makeTimer(kind)->kind(), kind);
  testing::internal::CaptureStderr();
  // 3 is the first number past the valid kinds.
  EXPECT_EQ(makeTimer(3), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "wrong timer specified\n");
}

}  // namespace
}  // namespace dorvan
