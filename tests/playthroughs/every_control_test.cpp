// Whatever a player presses or clicks, the game goes on: at every screen of the screen table
// (screen_table.h) the real game is steered there, every text the screen draws is clicked in turn,
// then every control of the shipped controls file is pressed once in turn, each where the presses
// before it led; no run-time error may be raised, no message box opened (a window stops on one
// until OK) and the game must still be stepping and drawing at the end. One run a screen, from its
// group's start; ctest runs the screens at 800 x 600 in a few shards (every_control/800x600/<n>)
// and the other window sizes in the soak (every_control/soak/<W>x<H>).
//
// Left out: the text "Quit", whose click ends the game as the player asked, and the controls'
// gamepad buttons, which an input script cannot press (their keys and mouse buttons are pressed).
// Controls bound to one key or button are pressed once for all of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "plan_file.h"
#include "playthrough_run.h"
#include "screen_table.h"
#include "support/image_encode.h"

namespace playthrough {
namespace {

// The input script's command that presses a key (a Windows virtual-key code) or a mouse button of
// the controls file (1 left, 2 right, 3 middle, -2 the wheel up, -3 down); "" for none.
std::string PressOfKey(long code) {
  if (code <= 0) return "";
  if (code == 8) return "tap backspace";
  if (code == 9) return "tap tab";
  if (code < 10) return "";  // no key of the file; one digit would name the digit's key
  return "tap " + std::to_string(code);
}

std::string PressOfMouse(long code) {
  switch (code) {
    case 1: return "click left";
    case 2: return "click right";
    case 3: return "click middle";
    case -2: return "wheel up";
    case -3: return "wheel down";
    default: return "";
  }
}

// The presses of the shipped controls file, in its order, each key or button once.
std::vector<std::string> PressesOfTheControlsFile(const std::string& path, std::string* why) {
  std::ifstream in(path);
  if (!in) return *why = "no controls file at " + path, std::vector<std::string>();
  std::vector<std::string> presses;
  auto add = [&](const std::string& press) {
    if (!press.empty() && std::find(presses.begin(), presses.end(), press) == presses.end()) presses.push_back(press);
  };
  for (std::string line; std::getline(in, line);) {
    const size_t equals = line.find(" = ");
    if (equals == std::string::npos) continue;
    const std::string key = line.substr(0, equals);
    const long code = std::strtol(line.c_str() + equals + 3, nullptr, 10);
    if (key == "KeyboardButton") add(PressOfKey(code));
    else if (key == "MouseButton") add(PressOfMouse(code));
  }
  if (presses.empty()) *why = "the controls file " + path + " binds no key nor button";
  return presses;
}

struct Where {
  int width, height;
  size_t group, screen;
};

class EveryControl : public ::testing::TestWithParam<Where> {};

TEST_P(EveryControl, NoPressNorClickAtAnyScreenStopsTheGame) {
  ASSERT_FALSE(GameContainer().empty()) << "the game's container is missing: " << DW_GAME_CONTAINER;
  const Where where = GetParam();
  std::string why;
  const std::vector<std::string> presses = PressesOfTheControlsFile(std::string(DW_BUILD_FOLDER) + "/bin/DefaultControls.txt", &why);
  ASSERT_FALSE(presses.empty()) << why;
  std::string everything = "click every text except \"Quit\"\n";
  for (const std::string& press : presses) everything += press + "\nwait 10\n";
  // Long enough for a press's answer to show, and a milestone where the game must still be going.
  everything += "wait 60\nnow: exists oControls\n";

  const ScreenGroup& group = kScreenGroups[where.group];
  const Screen& screen = group.screens[where.screen];
  std::string text = std::string(group.setUp) + "display " + std::to_string(where.width) + "x" +
                     std::to_string(where.height) + "\n";
  for (size_t s = 0; s <= where.screen; ++s) text += std::string("# ") + group.screens[s].name + "\n" + group.screens[s].reach;
  text += "now: exists oControls\n" + everything;
  Plan plan;
  ASSERT_TRUE(ParsePlan(text, "every_control", std::string(DW_PLAYTHROUGH_FOLDER) + "/every_control", &plan, &why)) << why;
  RunOptions options;
  options.plan = &plan;
  options.pictureFolder = TestPictureFolder() + "/playthroughs/every_control/" + std::to_string(where.width) + "x" +
                          std::to_string(where.height) + "/" + group.name + "/" + screen.name;
  // The plan beside its frames, for a person to steer it again (playthrough_steer <that folder>).
  std::filesystem::create_directories(options.pictureFolder);
  std::ofstream(std::filesystem::path(options.pictureFolder) / "plan.txt") << text;
  const Report r = Play(plan.setUp, options);
  if (!r.started && r.failures.empty()) GTEST_SKIP() << "no OpenGL 3.3 context on this machine";
  std::string failures;
  for (const std::string& f : r.failures) failures += f + "\n";
  EXPECT_TRUE(r.failures.empty()) << screen.name << ":\n" << failures;
  std::string boxes;
  for (const std::string& b : r.boxes) boxes += b + "\n";
  EXPECT_TRUE(r.boxes.empty()) << screen.name << ": a message box stopped the frames:\n" << boxes;
  // The last milestone met: after every press and click the game still stepped.
  ASSERT_FALSE(r.milestones.empty()) << screen.name << ": the screen was not reached\n" << failures;
  EXPECT_EQ(r.milestones.back().check, "exists oControls") << screen.name;
  EXPECT_GT(r.milestones.back().step, r.milestones.front().step) << screen.name << ": the presses did not all play\n"
                                                                 << failures;
  EXPECT_GE(r.frames.size(), 2u) << screen.name;
}

std::vector<Where> Everywhere() {
  std::vector<Where> all;
  for (const auto& [width, height] : {std::pair{800, 600}, {1024, 768}, {1280, 720}, {1440, 900}, {1920, 1080}})
    for (size_t g = 0; g < kScreenGroups.size(); ++g)
      for (size_t s = 0; s < kScreenGroups[g].screens.size(); ++s) all.push_back({width, height, g, s});
  return all;
}

INSTANTIATE_TEST_SUITE_P(Screens, EveryControl, ::testing::ValuesIn(Everywhere()),
                         [](const ::testing::TestParamInfo<Where>& info) {
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height) + "_" +
                                  std::to_string(info.param.group) + "_" + std::to_string(info.param.screen);
                         });

}  // namespace
}  // namespace playthrough
