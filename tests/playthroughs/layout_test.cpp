// Every screen a player reaches, at every window size the game offers, laid out as a player can
// read it (layout_rules.h): the real game is steered to each screen in turn from a plan that finds
// its buttons by their texts, so one plan serves every size, and the frame there is judged from the
// runner's layout record. ctest runs one size a test (layout/<W>x<H>), the groups of each in turn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plan_file.h"
#include "playthrough_run.h"
#include "support/image_encode.h"

namespace playthrough {
namespace {

struct Screen {
  const char* name;
  const char* reach;  // plan lines from the screen before (the group's start for the first)
};

// Screens reached one after another from one start, in one run.
struct ScreenGroup {
  const char* name;
  const char* setUp;  // the plan's set-up lines but the display
  std::vector<Screen> screens;
};

const ScreenGroup kGroups[] = {
    {"first start",
     "limit 300\n",
     {
         {"the tutorial's opening prompts", "wait 300\n"},
         {"the pause menu", "tap escape\nwait 30\nnow: menu == \"Menu\"\n"},
         {"Options", "click text \"Options\"\nwait 20\nnow: menu == \"Options\"\n"},
         {"Controls", "click text \"Controls\"\nwait 20\nnow: menu == \"Controls\"\n"},
     }},
    {"later start at the home station",
     "save ../saves/home\nlimit 300\n",
     {
         {"character choice", "wait 300\nnow: menu == \"Character Select\"\n"},
         {"the station", "aim oPlayer\nwait 10\nclick left\nwait 60\nnow: menu == \"Game\"\n"},
         {"the inventory", "tap tab\nwait 30\nnow: menu == \"Inventory\"\n"},
         {"the mission computer", "tap tab\nwait 30\nwalk to oMissionComputer within 900\ntap e\nwait 240\n"},
         {"a mission's details", "click offer Type == \"Rescue\" and Difficulty == 0\nwait 30\n"},
     }},
};

struct Size {
  int width, height;
};

class ScreenLayout : public ::testing::TestWithParam<Size> {};

TEST_P(ScreenLayout, EveryScreenKeepsTheLayoutRules) {
  ASSERT_FALSE(GameContainer().empty()) << "the game's container is missing: " << DW_GAME_CONTAINER;
  const Size size = GetParam();
  const std::string display = "display " + std::to_string(size.width) + "x" + std::to_string(size.height) + "\n";
  for (const ScreenGroup& group : kGroups) {
    std::string text = std::string(group.setUp) + display;
    for (const Screen& s : group.screens) text += std::string("# ") + s.name + "\n" + s.reach + "now: layout\n";
    Plan plan;
    std::string error;
    ASSERT_TRUE(ParsePlan(text, "layout", std::string(DW_PLAYTHROUGH_FOLDER) + "/layout", &plan, &error)) << error;
    RunOptions options;
    options.plan = &plan;
    options.pictureFolder = TestBuildFolder() + "/playthroughs/layout/" + std::to_string(size.width) + "x" +
                            std::to_string(size.height) + "/" + group.name;
    const Report r = Play(plan.setUp, options);
    if (!r.started && r.failures.empty()) GTEST_SKIP() << "no OpenGL 3.3 context on this machine";
    std::string failures;
    for (const std::string& f : r.failures) failures += f + "\n";
    EXPECT_TRUE(r.failures.empty()) << group.name << " at " << size.width << "x" << size.height << ":\n" << failures;
    size_t layouts = 0;
    for (const MilestoneOutcome& m : r.milestones) layouts += m.check == "layout";
    EXPECT_EQ(group.screens.size(), layouts) << group.name << ": a screen was not reached\n" << failures;
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScreenLayout,
                         ::testing::Values(Size{800, 600}, Size{1024, 768}, Size{1280, 720}, Size{1440, 900},
                                           Size{1920, 1080}),
                         [](const ::testing::TestParamInfo<Size>& info) {
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace playthrough
