// Presents paced by the runner's own sync (vsync with the alternate sync option): before each present
// the runner sleeps until 0.9 of a display period before the frame is due, the frame due one frame
// length (at the game's rate) after the last present, less what the last frames ran late or early
// (the debt, kept within one period each way); an interlaced display's period is half its refresh;
// with no refresh rate known the period is a sixtieth of a second. No wait without vsync, without
// the option, or on the frame a display change falls due.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/console.h"
#include "core/timing.h"
#include "graphics/debug_timing.h"
#include "recording_fixture.h"

namespace present_pacing_test {

int64_t g_Now = 0;
std::vector<int64_t> g_Waits;

class PresentPacing : public RecordingTest {
 protected:
  DisplayState saved_;
  AdapterRecord savedAdapter_;
  void SetUp() override {
    RecordingTest::SetUp();
    saved_ = g_Display;
    ASSERT_FALSE(g_Adapters.empty());
    savedAdapter_ = g_Adapters[0];
    g_Now = 1000;
    g_Waits.clear();
    Timing_SetClock([] { return g_Now; });
    Timing_SetTimerWait([](int64_t us) {
      g_Waits.push_back(us);
      g_Now += us;
    });
    Timing_SetSleepMargin(0);
    g_Display.alternateSync = true;
    g_Display.vsync = true;
    g_Display.displayChangeCountdown = 0;
    g_Display.showWindowRequest = false;
    g_Display.frameRate = 50;  // a frame every 20000 us
    g_Display.lastPresentTime = -1;
    g_Display.presentDebt = 0;
    g_Adapters[0].refreshRate = 100;  // a period of 10000 us
    g_Adapters[0].interlaced = false;
  }
  void TearDown() override {
    g_Adapters[0] = savedAdapter_;
    g_Display.alternateSync = saved_.alternateSync;
    g_Display.vsync = saved_.vsync;
    g_Display.displayChangeCountdown = saved_.displayChangeCountdown;
    g_Display.frameRate = saved_.frameRate;
    g_Display.lastPresentTime = saved_.lastPresentTime;
    g_Display.presentDebt = saved_.presentDebt;
    Timing_SetSleepMargin(1);
    Timing_SetTimerWait(nullptr);
    Timing_SetClock(nullptr);
    RecordingTest::TearDown();
  }
  // Presents after the frame ran `ran` microseconds; the sleep it took (0 for none).
  int64_t PresentAfter(int64_t ran) {
    g_Now += ran;
    g_Waits.clear();
    EXPECT_TRUE(GR_D3D_Present());
    int64_t slept = 0;
    for (int64_t w : g_Waits) slept += w;
    return slept;
  }
};

TEST_F(PresentPacing, EachPresentWaitsForItsFrameLessTheDebtOfTheLast) {
  // The first: due a frame from now, less 0.9 of a period.
  EXPECT_EQ(PresentAfter(0), 20000 - 9000);
  EXPECT_EQ(g_Display.lastPresentTime, 12000);
  EXPECT_EQ(g_Display.presentDebt, 0);
  // A frame that ran 5 ms: it waits the rest; the present came 11 ms after the last, 9 ms early.
  EXPECT_EQ(PresentAfter(5000), 20000 - 9000 - 5000);
  EXPECT_EQ(g_Display.lastPresentTime, 23000);
  EXPECT_EQ(g_Display.presentDebt, 9000);
  // A frame that ran 30 ms waits none, and pays 10 ms of the debt.
  EXPECT_EQ(PresentAfter(30000), 0);
  EXPECT_EQ(g_Display.presentDebt, 9000 + 20000 - 30000);
  // A frame that ran 200 ms leaves a debt of one period at most; the next waits that much less,
  // and comes a millisecond after the last, 9 ms early again.
  EXPECT_EQ(PresentAfter(200000), 0);
  EXPECT_EQ(g_Display.presentDebt, -10000);
  EXPECT_EQ(PresentAfter(0), 20000 - 9000 - 10000);
  EXPECT_EQ(g_Display.presentDebt, 9000);
  EXPECT_EQ(PresentAfter(0), 20000 - 9000 + 9000);
  EXPECT_EQ(g_Display.presentDebt, 9000);
  EXPECT_EQ(device.Count("Present"), 6);
}

// The end of a frame times its present, the wait before it included, and hands the time to the
// frame statistics; a frame ended without a present takes none.
TEST_F(PresentPacing, TheEndOfAFrameTimesItsPresent) {
  ASSERT_TRUE(Start_Frame());
  ASSERT_TRUE(End_Frame(true));
  EXPECT_EQ(g_DebugTiming.presentTime, 11000);
  g_Now += 3000;
  ASSERT_TRUE(Start_Frame());
  ASSERT_TRUE(End_Frame(true));
  EXPECT_EQ(g_DebugTiming.presentTime, 20000 - 9000 - 3000);
  ASSERT_TRUE(Start_Frame());
  ASSERT_TRUE(End_Frame(false));
  EXPECT_EQ(g_DebugTiming.presentTime, 0);
}

TEST_F(PresentPacing, ThePeriodIsHalvedWhenInterlacedAndASixtiethWhenUnknown) {
  g_Adapters[0].interlaced = true;
  EXPECT_EQ(PresentAfter(0), 20000 - 4500);
  g_Adapters[0].interlaced = false;
  g_Adapters[0].refreshRate = 0;
  g_Display.lastPresentTime = -1;
  EXPECT_NEAR(double(PresentAfter(0)), 20000 - 0.9 * 16666.666, 1);
  // A frame rate of none paces at sixty a second.
  g_Display.frameRate = 0;
  g_Adapters[0].refreshRate = 100;
  g_Display.lastPresentTime = -1;
  g_Display.presentDebt = 0;
  EXPECT_EQ(PresentAfter(0), 16666 - 9000);
}

TEST_F(PresentPacing, NoWaitWithoutVsyncTheOptionOrOnADisplayChange) {
  const struct {
    const char* name;
    bool alternateSync, vsync;
    int countdown;
  } rows[] = {{"no vsync", true, false, 0}, {"no option", false, true, 0}, {"a display change due", true, true, 1}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    g_Display.alternateSync = r.alternateSync;
    g_Display.vsync = r.vsync;
    g_Display.displayChangeCountdown = r.countdown;
    g_Display.lastPresentTime = -1;
    EXPECT_EQ(PresentAfter(0), 0);
    EXPECT_EQ(g_Display.lastPresentTime, -1);
  }
  // A change due later than the next frame waits as ever.
  g_Display.alternateSync = g_Display.vsync = true;
  g_Display.displayChangeCountdown = 2;
  EXPECT_EQ(PresentAfter(0), 11000);
}

}  // namespace present_pacing_test

namespace display_choices_test {

std::vector<std::string> g_Lines;

class DisplayChoices : public RecordingTest {
 protected:
  DisplayState saved_;
  DisplaySwitches savedSwitches_;
  AdapterRecord savedAdapter_;
  void SetUp() override {
    RecordingTest::SetUp();
    saved_ = g_Display;
    savedSwitches_ = g_DisplaySwitches;
    ASSERT_FALSE(g_Adapters.empty());
    savedAdapter_ = g_Adapters[0];
    g_Lines.clear();
    Console_SetCaptureHook([](bool, const char* line) { g_Lines.emplace_back(line); });
  }
  void TearDown() override {
    Console_SetCaptureHook(nullptr);
    g_Adapters[0] = savedAdapter_;
    g_DisplaySwitches = savedSwitches_;
    g_Display.manualClears = saved_.manualClears;
    g_Display.fullBufferAfterFlush = saved_.fullBufferAfterFlush;
    g_Display.multisampleType = saved_.multisampleType;
    RecordingTest::TearDown();
  }
};

// Multisampling takes 2, 4, 8 or 16 samples; any other level asks for none.
TEST_F(DisplayChoices, MultisamplingTakesOnlyTheLevelsADisplayOffers) {
  const std::pair<int, int> rows[] = {{0, 0}, {1, 0}, {2, 2}, {3, 0}, {4, 4}, {6, 0}, {8, 8}, {15, 0}, {16, 16}, {32, 0}, {-4, 0}};
  for (const auto& [level, want] : rows) {
    g_Display.multisampleType = 99;
    GR_D3D_SetMultisampleLevel(level);
    EXPECT_EQ(g_Display.multisampleType, want) << level;
  }
}

// A display adapter whose description names Intel, in any case, is cleared by drawing and redrawn
// whole after a flush, and the log says so once; another adapter, or the plain-graphics switch, keeps
// the device's own clears.
TEST_F(DisplayChoices, AnIntelAdapterIsClearedByDrawingUnlessPlainGraphicsAreAskedFor) {
  const struct {
    const char* description;
    bool vanilla, manual;
  } rows[] = {{"Intel(R) HD Graphics 620", false, true}, {"Mesa INTEL UHD 630", false, true},
              {"llvmpipe (LLVM 15.0.6, 256 bits)", false, false}, {"Intel(R) HD Graphics 620", true, false},
              {"NVIDIA GeForce", false, false}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.description);
    g_Lines.clear();
    g_Adapters[0].description = r.description;
    g_DisplaySwitches.vanillaGFX = r.vanilla;
    g_Display.manualClears = g_Display.fullBufferAfterFlush = false;
    GR_D3D_DetectManualClears();
    EXPECT_EQ(g_Display.manualClears, r.manual);
    EXPECT_EQ(g_Display.fullBufferAfterFlush, r.manual);
    int told = 0;
    for (const std::string& line : g_Lines) told += line == "Switching to manual clears\n";
    EXPECT_EQ(told, r.manual ? 1 : 0);
  }
}

}  // namespace display_choices_test
