// Frame timing of the debug overlay: markers, the frame rate with the present time, and the
// statistics that leave out the first 101 frames.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/console.h"
#include "core/timing.h"
#include "graphics/debug_timing.h"

namespace {

// Drives the frame timing by hand: the fixture swaps the clock for a counter that moves only when
// a test moves it, so durations come out exact. A frame sets the present time, begins, advances
// the counter and ends. The tests then read g_DebugTiming, or the report's console lines gathered
// in g_TimingLines.
int64_t g_TimingClock = 0;
std::vector<std::string> g_TimingLines;

class DebugTimingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_DebugTiming = DebugTimingState();
    Timing_SetClock([] { return g_TimingClock; });
    g_TimingClock = 5000;
    DebugTiming_Init();
  }
  void TearDown() override { Timing_SetClock(nullptr); }
  // A frame whose "Total" lasts `micros` after a present of `present`.
  void Frame(int64_t micros, int32_t present) {
    DebugTiming_SetPresentTime(present);
    DebugTiming_BeginFrame();
    g_TimingClock += micros;
    DebugTiming_EndFrame();
  }
  std::vector<std::string> Report() {
    g_TimingLines.clear();
    Console_SetCaptureHook([](bool, const char* line) { g_TimingLines.emplace_back(line); });
    DebugTiming_PrintFpsReport();
    Console_SetCaptureHook(nullptr);
    return g_TimingLines;
  }
};

TEST_F(DebugTimingTest, RateCountsThePresent) {
  Frame(16000, 667);
  // The rate spans 16000 + 667 = 16667 microseconds, about 59.998, which truncates to 59; without
  // the present it would be 62.5.
  EXPECT_NEAR(g_DebugTiming.lastFps, 1000000.0 / 16667.0, 1e-3);
  EXPECT_EQ(static_cast<int>(g_DebugTiming.lastFps), 59);
}

TEST_F(DebugTimingTest, StatisticsLeaveOutTheFirst101Frames) {
  for (int i = 0; i < 101; ++i) Frame(i % 2 ? 10000 : 40000, 0);
  std::vector<std::string> lines = Report();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], std::string(63, '-') + "\n");
  EXPECT_EQ(lines[1], "minFPS, maxFPS, avgFPS\n");
  // The minimum and maximum still hold their int-limit start values, and 30 is no mean of these 25
  // and 100 fps frames.
  EXPECT_EQ(lines[2], "2147483647, -2147483648, 30\n");
  // Frame 102 counts: 50 fps, average (30 + 50) / 2.
  Frame(20000, 0);
  lines = Report();
  EXPECT_EQ(lines[2], "50, 50, 40\n");
  Frame(10000, 0);
  lines = Report();
  // Each counted frame is averaged with the running value, (40 + 100) / 2 = 70, where a mean over
  // all frames would differ.
  EXPECT_EQ(lines[2], "50, 100, 70\n");
}

TEST_F(DebugTimingTest, MarkersNestAndCloseInOrder) {
  DebugTiming_BeginFrame();
  DebugTiming_PushMarker(0xFF804040u, "TimingWait");
  g_TimingClock += 100;
  DebugTiming_PushMarker(0xFF00FF00u, "Inner");
  g_TimingClock += 50;
  DebugTiming_PopMarker();
  g_TimingClock += 25;
  DebugTiming_PopMarker();
  // Closes "Total", which BeginFrame opened beneath the two pushed here.
  DebugTiming_PopMarker();
  DebugTiming_PopMarker();  // none open: nothing
  ASSERT_EQ(g_DebugTiming.markerCount, 3);
  EXPECT_STREQ(g_DebugTiming.markers[0].name, "Total");
  // The outer marker includes the inner one: 100 + 50 + 25 = 175.
  EXPECT_EQ(g_DebugTiming.markers[1].end - g_DebugTiming.markers[1].start, 175u);
  EXPECT_EQ(g_DebugTiming.markers[2].end - g_DebugTiming.markers[2].start, 50u);
}

TEST_F(DebugTimingTest, MarkersPastTheLimitAreIgnored) {
  DebugTiming_BeginFrame();
  for (int i = 0; i < DEBUG_TIMING_MARKERS + 10; ++i) DebugTiming_PushMarker(0, "m");
  EXPECT_EQ(g_DebugTiming.markerCount, DEBUG_TIMING_MARKERS);
  EXPECT_EQ(g_DebugTiming.openDepth, DEBUG_TIMING_OPEN);
  DebugTiming_EndFrame();
  EXPECT_EQ(g_DebugTiming.openDepth, 0);
}

}  // namespace
