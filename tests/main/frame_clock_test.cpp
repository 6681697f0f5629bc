/*
 * Drives CFrameClock through a fake time source, so a test sets the microsecond count by hand and
 * checks what a tick makes of it: whole frames at a set rate, measured time at rate 0, and elapsed
 * time that stands still while paused.
 */
#include "core/frame_clock.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "core/timing.h"

namespace {

int64_t g_FrameClockNow = 0;
int64_t TestClock() { return g_FrameClockNow; }

class FrameClockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_FrameClockNow = 1000;
    Timing_SetClock(TestClock);
  }
  void TearDown() override { Timing_SetClock(nullptr); }
};

TEST_F(FrameClockTest, FixedRateAdvancesByWholeFrames) {
  CFrameClock clock;
  clock.SetFps(60);
  EXPECT_EQ(1000, clock.last);
  g_FrameClockNow = 999999;  // real time does not matter at a fixed rate
  clock.Tick();
  EXPECT_EQ(16666, clock.delta);
  clock.Tick();
  EXPECT_EQ(2 * 16666, clock.elapsed);
  EXPECT_EQ(60.0, clock.GetFps());
}

TEST_F(FrameClockTest, TinyRatesStayInsideTheCounter) {
  CFrameClock clock;
  clock.SetFps(1e-300);
  clock.Tick();
  // 1,000,000 / 1e-300 is far beyond an int64_t, so the frame length is held at this ceiling.
  EXPECT_EQ(INT64_C(9000000000000000000), clock.delta);
}

TEST_F(FrameClockTest, RealTimeFollowsTheClock) {
  CFrameClock clock;
  EXPECT_EQ(30.0, clock.GetFps());
  clock.SetFps(0);
  EXPECT_EQ(0, clock.last);
  g_FrameClockNow = 20000;
  clock.Tick();  // the first tick after a reset counts all real time so far
  EXPECT_EQ(20000, clock.delta);
  g_FrameClockNow = 40000;
  clock.Tick();
  EXPECT_EQ(20000, clock.delta);
  EXPECT_EQ(50.0, clock.GetFps());
  EXPECT_EQ(40000, clock.elapsed);
}

TEST_F(FrameClockTest, PausedClockKeepsItsElapsedTime) {
  CFrameClock clock;
  clock.SetFps(100);
  clock.paused = true;
  clock.Tick();
  EXPECT_EQ(0, clock.elapsed);
  // A paused tick still works out the frame's length, 1,000,000 / 100, but leaves it out of
  // elapsed.
  EXPECT_EQ(10000, clock.delta);
  clock.paused = false;
  clock.Tick();
  EXPECT_EQ(10000, clock.elapsed);
  clock.Reset();
  EXPECT_EQ(0, clock.elapsed);
  EXPECT_FALSE(clock.paused);
}

}  // namespace
