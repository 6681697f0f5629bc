// The profiler's own clock (the processor's counter where it runs steadily) gives the system
// clock's figures: a section's time matches the steady clock measured around it, in the frames
// before the counter's rate is measured again and in the one after (anchors 100 ms apart).
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "code/frame_profiler.h"
#include "core/timing.h"

namespace {

TEST(FrameProfilerClock, ASectionTakesTheTimeTheSystemClockSees) {
  Timing_SetClock(nullptr);
  // A run starts its profiler well after its clock: the rate is measured from the anchors' span,
  // not from the clock's start.
  while (Timing_GetMicroseconds() < 200000) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  g_FrameProfiler.Start(nullptr, 0);
  g_FrameProfiler.SetEnabled(true);
  for (int frame = 0; frame < 3; ++frame) {
    SCOPED_TRACE(frame);
    g_FrameProfiler.BeginFrame();
    ASSERT_TRUE(profiler_active);
    const auto before = std::chrono::steady_clock::now();
    g_FrameProfiler.Push(0, 7);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    g_FrameProfiler.Pop();
    const double around = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - before).count();
    g_FrameProfiler.EndFrame();
    const CFrameProfiler::Node* section = nullptr;
    for (const CFrameProfiler::Node& n : g_FrameProfiler.Nodes())
      if (n.key == 7u) section = &n;
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(section->calls, static_cast<uint64_t>(frame + 1));
    // This frame's share: the total less what the earlier frames left.
    static double earlier = 0;
    const double mine = static_cast<double>(section->time) - earlier;
    earlier = static_cast<double>(section->time);
    EXPECT_GE(mine, 60000 * 0.99);
    EXPECT_LE(mine, around * 1.01 + 50);
  }
  g_FrameProfiler.Shutdown();
}

}  // namespace
