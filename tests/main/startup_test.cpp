// Start-up from a data file: the stages in the main log, options.ini beside the data, the
// game program's entry with a link record, and no game data at all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gamedata/compiled_game_link.h"
#include "graphics/display_device.h"
#include "main/command_line.h"
#include "main/runner_main.h"
#include "core/timing.h"
#include "platform/video/recording/recording_device.h"
#include "platform/video/video.h"
#include "support/temp_folder.h"
#include "support/test_host.h"
#include "tools/container/container_writer.h"

namespace {

int g_RoomCodeRuns = 0;

ScriptValue* EndAtOnce(CInstance* self, CInstance*, ScriptValue* r, int, ScriptValue**) {
  ++g_RoomCodeRuns;
  CallBuiltinAs(self, self, "game_end", {});
  return r;
}

class StartupFromFile : public ::testing::Test {
 protected:
  void SetUp() override {
    Video_SetDevice(&device_);
    GR_D3D_SetExitHook([](int) {});
    g_RoomCodeRuns = 0;
  }
  void TearDown() override {
    Video_SetDevice(nullptr);
    g_Runner = RunnerSettings();
    Timing_SetSleepMargin(1);
  }
  RecordingDevice device_;
};

TEST_F(StartupFromFile, AProgramThatCarriesItsCodeRunsADataFileAndLogsEveryStage) {
  TempFolder folder("startup");
  TestGame game;
  const int32_t end = game.AddCode("gml_End", EndAtOnce);
  game.AddRoom("rOnly", 60, false, end);
  const std::vector<uint8_t> bytes = container::WriteContainer(game.desc).bytes;
  const std::string data = folder / "game.win";
  ASSERT_TRUE(WriteTestFile(data, std::string(bytes.begin(), bytes.end())));
  ASSERT_TRUE(WriteTestFile(folder / "options.ini", "[Windows]\nSleepMargin=3\n[DEFAULT]\nTrace=1\n"));
  std::vector<ScriptEntry> scripts = game.scripts;
  scripts[0].name = "gml_End";
  CallStackFrame* cell = nullptr;
  CallStackFrame** savedHead = g_CallStackHead;
  CompiledGameLink link{};
  link.globalVariableCount = 1;
  link.instanceVariableCount = 1;
  link.scriptTableSize = static_cast<int32_t>(scripts.size());
  link.scriptTable = scripts.data();
  link.callStackHead = &cell;
  const std::string log = folder / "main.log";
  std::string arg0 = "driftwake", arg1 = "-game", arg3 = "-debugoutput";
  std::string arg2 = data, arg4 = log;
  char* argv[] = {arg0.data(), arg1.data(), arg2.data(), arg3.data(), arg4.data()};
  EXPECT_EQ(0, Runner_MainWithLink(5, argv, &link));
  g_CallStackHead = savedHead;
  EXPECT_EQ(1, g_RoomCodeRuns);
  EXPECT_EQ(3, Timing_GetSleepMargin());
  EXPECT_TRUE(g_Runner.trace);
  const std::string text = ReadTestFile(log);
  const char* stages[] = {"Lumo Games Runner v1.0(999)[r32908]",
                          "RunnerLoadGame: ",
                          "Checking if INIFile ",
                          "Reading File ",
                          "Loaded File ",
                          "IFF wad found",
                          "Get Resolution",
                          "InitQSLFunctions",
                          "Create Window",
                          "Init Graphics",
                          "GR_D3D_Init()",
                          "IO Init",
                          "Process Messages",
                          "Splash!",
                          "Start Frame",
                          "Part Create Textures",
                          "VM Init",
                          "Create Error Form",
                          "Do The Work",
                          "LoadGameData()",
                          "PrepareGame()",
                          "Script_Prepare() ",
                          "Object_Prepare() ",
                          "Finished PrepareGame() ",
                          "Run_Start",
                          "Entering main loop."};
  size_t at = 0;
  for (const char* stage : stages) {
    const size_t found = text.find(stage, at);
    ASSERT_NE(std::string::npos, found) << "missing or out of order: " << stage;
    at = found;
  }
  EXPECT_NE(std::string::npos, text.find("pwd - " + folder.Path() + "/"));
}

TEST_F(StartupFromFile, WithoutGameDataTheRunnerEndsWithExitCodeOne) {
  TempFolder folder("startup_missing");
  const std::string log = folder / "main.log";
  std::string arg0 = "runner", arg1 = "-game", arg2 = folder / "absent.win", arg3 = "-debugoutput", arg4 = log;
  char* argv[] = {arg0.data(), arg1.data(), arg2.data(), arg3.data(), arg4.data()};
  EXPECT_EQ(1, Runner_Main(5, argv));
  const std::string text = ReadTestFile(log);
  EXPECT_NE(std::string::npos, text.find("FAILED to load File"));
  EXPECT_EQ(std::string::npos, text.find("Entering main loop."));
}

}  // namespace
