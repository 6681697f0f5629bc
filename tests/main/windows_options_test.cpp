/*
 * Checks how switches on the command line and keys of an options file's "Windows" section combine
 * into global settings. Each fixture test sets the globals it needs, passes both texts through
 * Read, and compares the globals afterwards. The switches are parsed before the section is read,
 * so a switch can keep a key from taking effect. The settings are process-wide, so they are put
 * back after each test.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/timing.h"
#include "graphics/device_texture.h"
#include "graphics/display_device.h"
#include "graphics/render_core.h"
#include "io/ini_file.h"
#include "main/command_line.h"
#include "main/startup.h"

namespace {

class WindowsOptions : public testing::Test {
 protected:
  void SetUp() override {
    savedRunner_ = g_Runner;
    savedMargin_ = Timing_GetSleepMargin();
    savedOnDemand_ = g_CreateTexturesOnDemand;
    savedMethod_ = g_VertexBufferMethod;
  }
  void TearDown() override {
    g_Runner = savedRunner_;
    Timing_SetSleepMargin(savedMargin_);
    g_CreateTexturesOnDemand = savedOnDemand_;
    g_VertexBufferMethod = savedMethod_;
  }
  // Parses the switches, then reads an options file of one "Windows" section.
  static void Read(const char* commandLine, const std::string& section) {
    Runner_ParseCommandLine(commandLine);
    // Set after the parse and before the section is read, so a margin still at 10 afterwards means
    // the section left it alone.
    Timing_SetSleepMargin(10);
    CIniFile ini;
    ini.ParseText(("[Windows]\n" + section).c_str());
    Options_ReadWindowsSection(&ini);
  }

  RunnerSettings savedRunner_;
  int32_t savedMargin_ = 0;
  bool savedOnDemand_ = false;
  int savedMethod_ = 0;
};

TEST_F(WindowsOptions, VertexBufferMethodUnlessASwitchFixedIt) {
  struct Case {
    const char* commandLine;
    const char* section;
    bool single, none;
    int method;
  } cases[] = {
      {"", "", true, false, 0},
      {"", "VertexBufferMethod=2\n", false, true, 2},
      {"", "VertexBufferMethod=1\n", false, false, 1},
      {"", "VertexBufferMethod=0\n", true, false, 0},
      {"", "VertexBufferMethod=9\n", true, false, 0},
      {"-multivb", "VertexBufferMethod=2\n", false, false, 1},
      {"-novb", "VertexBufferMethod=0\n", true, true, 2},
  };
  for (const Case& c : cases) {
    // Both flags go back to their starting values because the previous row may have moved them:
    // "VertexBufferMethod=2" leaves single false and none true. The method is not reset, so the
    // row with key 0 must itself bring it from 1 back to 0.
    g_Runner.singleVertexBuffer = true;
    g_Runner.noVertexBuffer = false;
    Read(c.commandLine, c.section);
    EXPECT_EQ(c.single, g_Runner.singleVertexBuffer) << c.commandLine << " " << c.section;
    EXPECT_EQ(c.none, g_Runner.noVertexBuffer) << c.commandLine << " " << c.section;
    EXPECT_EQ(c.method, g_VertexBufferMethod) << c.commandLine << " " << c.section;
  }
}

TEST_F(WindowsOptions, SleepMarginIsNeverNegativeAndASwitchWins) {
  struct Case {
    const char* commandLine;
    const char* section;
    int margin;
  } cases[] = {
      {"", "", 10},
      {"", "SleepMargin=-5\n", 0},
      {"", "SleepMargin=4\n", 4},
      {"-sleepmargin 7", "SleepMargin=4\n", 10},  // the switch's margin is applied elsewhere; the key is not read
  };
  for (const Case& c : cases) {
    Read(c.commandLine, c.section);
    EXPECT_EQ(c.margin, Timing_GetSleepMargin()) << c.commandLine << " " << c.section;
  }
}

TEST_F(WindowsOptions, TexturesOnDemandFollowTheKey) {
  g_CreateTexturesOnDemand = false;
  Read("", "CreateTexturesOnDemand=1\n");
  EXPECT_TRUE(g_CreateTexturesOnDemand);
  Read("", "CreateTexturesOnDemand=0\n");
  EXPECT_FALSE(g_CreateTexturesOnDemand);
  // Starting from true shows that a missing key keeps the current value; a read that fell back to
  // false would fail here.
  g_CreateTexturesOnDemand = true;
  Read("", "");
  EXPECT_TRUE(g_CreateTexturesOnDemand);
}

TEST_F(WindowsOptions, AlternateSyncIsNotReadWithManualVsync) {
  // The fixture does not save g_DisplaySwitches, so this test restores the field itself.
  const bool saved = g_DisplaySwitches.alternateSyncOption;
  g_DisplaySwitches.alternateSyncOption = false;
  Read("", "AlternateSyncMethod=1\n");
  EXPECT_TRUE(g_DisplaySwitches.alternateSyncOption);
  // Cleared again, or the true left by the first read would hide whether the second one wrote it.
  g_DisplaySwitches.alternateSyncOption = false;
  Read("-manualvsync", "AlternateSyncMethod=1\n");
  EXPECT_FALSE(g_DisplaySwitches.alternateSyncOption);
  g_DisplaySwitches.alternateSyncOption = saved;
}

TEST(GameFileDialog, NoDialogAnswersAsCancelled) { EXPECT_EQ("", RunnerLoadGame_AskForGameFile()); }

}  // namespace
