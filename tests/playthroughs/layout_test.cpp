// Every screen a player reaches, at every window size the game offers, laid out as a player can
// read it (layout_rules.h): the real game is steered to each screen in turn from a plan that finds
// its buttons by their texts, so one plan serves every size, and the frame there is judged from the
// runner's layout record. ctest runs one size a test (layout/<W>x<H>), the groups of each in turn:
// in the short run the whole table at the smallest size and one group at each other, all of them at
// every size in the soak (layout/soak/<W>x<H>).
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "plan_file.h"
#include "plan_play.h"
#include "screen_table.h"
#include "playthrough_run.h"
#include "support/soak.h"

namespace playthrough {
namespace {

struct Size {
  int width, height;
  int order;  // its place among the sizes, the smallest first
};

// The short run keeps the whole table at the smallest window, where the screens are most crowded,
// and one group at each larger size: the home station's screens at 1024 x 768 and at 1024 x 576 (the
// window Alt+Enter makes on a 1024 x 768 screen, the shortest one), the shop and a dialogue at
// 1280 x 720, Legends and Retirement at 1366 x 768, the tutorial's prompts and menus at 1440 x 900,
// the docking bay and the credits at 1920 x 1080, the liberation screen at 2560 x 1440. The soak
// lays out every group at every size.
bool InShortRun(size_t group, int sizeOrder) {
  constexpr int kGroupAtSize[] = {-1, 1, 2, 3, 0, 4, 5, 1};
  return sizeOrder == 0 || static_cast<int>(group) == kGroupAtSize[sizeOrder];
}

std::string NameOfSize(const ::testing::TestParamInfo<Size>& info) { return SizeName(info.param.width, info.param.height); }

// The frames a run judged: a screen judges its frame once, a list's rows one frame a row.
size_t LayoutsJudged(const Report& r) {
  size_t layouts = 0;
  for (const MilestoneOutcome& m : r.milestones) layouts += m.check == "layout";
  return layouts;
}

class ScreenLayout : public ::testing::TestWithParam<Size> {};

TEST_P(ScreenLayout, EveryScreenKeepsTheLayoutRules) {
  ASSERT_FALSE(GameContainer().empty()) << "the game's container is missing: " << DW_GAME_CONTAINER;
  const Size size = GetParam();
  const std::string sizeName = SizeName(size.width, size.height);
  for (size_t g = 0; g < kScreenGroups.size(); ++g) {
    if (!SoakRun() && !InShortRun(g, size.order)) continue;
    const ScreenGroup& group = kScreenGroups[g];
    std::string text = std::string(group.setUp) + DisplayLine(size.width, size.height);
    for (const Screen& s : group.screens) text += std::string("# ") + s.name + "\n" + s.reach + "now: layout\n";
    PlannedRun run;
    ASSERT_NO_FATAL_FAILURE(PlayPlanText(text, "layout", "layout", "layout/" + sizeName + "/" + group.name, false, &run));
    if (run.NoContext()) GTEST_SKIP() << kNoContext;
    EXPECT_TRUE(run.report.failures.empty()) << group.name << " at " << sizeName << ":\n" << run.failures;
    EXPECT_LE(group.screens.size(), LayoutsJudged(run.report)) << group.name << ": a screen was not reached\n" << run.failures;
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScreenLayout,
                         ::testing::Values(Size{800, 600, 0}, Size{1024, 576, 7}, Size{1024, 768, 1}, Size{1280, 720, 2},
                                           Size{1366, 768, 3}, Size{1440, 900, 4}, Size{1920, 1080, 5},
                                           Size{2560, 1440, 6}),
                         NameOfSize);

// Aboard the tutorial's first ship, the inventory open: the tip beside the list of the ship's items
// as it slides in and once in place, then, on the character's items while the next marked spot's
// label ("Stand about here") shows, the frame and each item's details judged. The
// inventory's rows are at fixed places from the window's top, the list of the ship's items below
// the character's, so the way there clicks those places, on windows 720 high or more; the spots a
// player walks to and the clicks are the tutorial playthrough's. 1440 x 900 in make test
// (layout/tutorial_aboard/1440x900), the other sizes in the soak.
class TutorialAboardLayout : public ::testing::TestWithParam<Size> {};

TEST_P(TutorialAboardLayout, TheInventoryAboardKeepsTheLayoutRules) {
  ASSERT_FALSE(GameContainer().empty()) << "the game's container is missing: " << DW_GAME_CONTAINER;
  const Size size = GetParam();
  const std::string text = "limit 300\n" + DisplayLine(size.width, size.height) +
                           "wait 300\nnow: oTutorial.State == 2\nmove 400 300\nclick left\nwait 40\nclick left\nwait 10\n"
                           "click left\nwait 10\nclick left\nuntil oTutorial.State == 4 within 900\n"
                           "dock oShip within 3000\nnow: oTutorial.State == 6\nwait 30\n"
                           "walk to oKeycard until oTutorial.State == 7 within 600\ntap tab\nuntil oTutorial.State == 8 within 30\n"
                           // The list's tip beside the inventory, as it slides in and in its place.
                           "wait 20\nnow: layout\nwait 40\nnow: shows \"< You can click items in this list to teleport them to you\"\nnow: layout\n"
                           // The keycard, then the Facebreaker, from the list of the ship's items.
                           "move 28 639\nwait 5\nclick left\nuntil oTutorial.State == 9 within 60\nwait 10\ntap tab\nwait 10\n"
                           "move 28 639\nwait 5\nclick left\nuntil oTutorial.State == 11 within 60\n"
                           "until some oVeveresWeapon.SecondsSinceTeleported < 0 within 120\n"
                           // The Facebreaker made the main attack: its details show, and the marker's label.
                           "move 150 144\nwait 5\nclick left\nuntil oTutorial.State == 12 within 60\nwait 20\n"
                           "now: shows \"Stand about here\"\nnow: layout\npoint at each row under \"Inventory\"\n";
  const std::string sizeName = SizeName(size.width, size.height);
  PlannedRun run;
  ASSERT_NO_FATAL_FAILURE(
      PlayPlanText(text, "tutorial_aboard", "layout", "layout/" + sizeName + "/the tutorial aboard", false, &run));
  if (run.NoContext()) GTEST_SKIP() << kNoContext;
  EXPECT_TRUE(run.report.failures.empty()) << sizeName << ":\n" << run.failures;
  EXPECT_GE(LayoutsJudged(run.report), 4u) << "the inventory aboard was not reached\n" << run.failures;
}

INSTANTIATE_TEST_SUITE_P(Sizes, TutorialAboardLayout,
                         ::testing::Values(Size{1024, 768, 1}, Size{1280, 720, 2}, Size{1366, 768, 3},
                                           Size{1440, 900, 4}, Size{1920, 1080, 5}, Size{2560, 1440, 6}),
                         NameOfSize);

// The first mission's ship approached in the pod: the board's first "Steal" offer accepted at the home
// station, the dock lift used and the pod flown toward the mission's ship until it is near, then the
// ship's label (the mission's kind, with the seconds the ship stays) brought by the pan to each edge
// in turn while the camera's tracking arrow points at the ship; each frame judged. The board lists as
// many offers as the window has room for, and the steal is among them on the windows below:
// 1440 x 900 in make test (layout/mission_approach/1440x900), the rest in the soak.
class MissionApproachLayout : public ::testing::TestWithParam<Size> {};

TEST_P(MissionApproachLayout, TheMissionShipsLabelKeepsTheLayoutRules) {
  ASSERT_FALSE(GameContainer().empty()) << "the game's container is missing: " << DW_GAME_CONTAINER;
  const Size size = GetParam();
  const std::string text = "save ../saves/home\nlimit 300\n" + DisplayLine(size.width, size.height) + CHOOSE_A_CHARACTER
                           "walk to oMissionComputer within 900\nwait 20\ntap e\n"
                           "until player.State == \"Controlling\" within 300\nwait 200\n"
                           "click offer Type == \"Steal\"\nclick accept\nwait 60\nnow: global.Mission > 0\n"
                           "walk to oStationDockLift within 900\nwait 25\ntap e\nuntil pod.State == 0 within 600\n"
                           "approach global.Mission.Ship until pod.NearestShipDistance > 0 and "
                           "pod.NearestShipDistance < 600000 within 6000\n"
                           "now: shows \"Steal\"\nnow: layout\n"
                           "pan until text \"Steal\" near left edge\nnow: layout\n"
                           "pan until text \"Steal\" near top edge\nnow: layout\n"
                           "pan until text \"Steal\" near right edge\nnow: layout\n"
                           "pan until text \"Steal\" near bottom edge\nnow: layout\n";
  const std::string sizeName = SizeName(size.width, size.height);
  PlannedRun run;
  ASSERT_NO_FATAL_FAILURE(PlayPlanText(text, "mission_approach", "layout",
                                       "layout/" + sizeName + "/the first mission's ship approached", false, &run));
  if (run.NoContext()) GTEST_SKIP() << kNoContext;
  EXPECT_TRUE(run.report.failures.empty()) << sizeName << ":\n" << run.failures;
  EXPECT_EQ(LayoutsJudged(run.report), 5u) << "the mission's ship was not reached\n" << run.failures;
}

INSTANTIATE_TEST_SUITE_P(Sizes, MissionApproachLayout,
                         ::testing::Values(Size{1024, 576, 7}, Size{1280, 720, 2}, Size{1366, 768, 3},
                                           Size{1440, 900, 4}, Size{1920, 1080, 5}, Size{2560, 1440, 6}),
                         NameOfSize);

// Placements stated as offsets from another drawn thing, read from the layout record of the frame
// a plan ends on: the speaker's name inside its black box, the spoken text under the name by the
// name's height and a gap, its lines 25 apart; each response's number box beside its label box, the
// label a margin in, the buttons a margin below the speaker box and a margin apart.
class PlacementOffsets : public ::testing::Test {
 protected:
  // The last frame's record of the plan played on an 800 x 600 window.
  std::vector<LaidOut> Frame(const std::string& planText) {
    Plan plan;
    std::string error;
    EXPECT_TRUE(ParsePlan("display 800x600\nlimit 300\n" + planText, "offsets",
                          std::string(DW_PLAYTHROUGH_FOLDER) + "/offsets", &plan, &error))
        << error;
    RunOptions options;
    options.plan = &plan;
    options.keepLayout = true;
    const Report r = Play(plan.setUp, options);
    started_ = r.started;
    for (const std::string& f : r.failures) ADD_FAILURE() << f;
    return r.layout;
  }
  bool started_ = false;
};

const LaidOut* Find(const std::vector<LaidOut>& record, LayoutKind kind, const std::string& object,
                    const std::string& text = "", const LaidOut* after = nullptr) {
  bool past = after == nullptr;
  for (const LaidOut& e : record) {
    if (!past) {
      past = &e == after;
      continue;
    }
    if (e.kind == kind && e.object == object && (text.empty() || e.text == text)) return &e;
  }
  return nullptr;
}

// The speaker box: a black panel 137 high; the name 20 in from its left and 10 down; the text's
// first line the name's height and 5 below the name; further lines 25 apart.
void ExpectSpeakerBox(const std::vector<LaidOut>& record, const std::string& object, const char* what) {
  const LaidOut* box = nullptr;
  for (const LaidOut& e : record)
    if (e.kind == LayoutKind::kPanel && e.object == object && std::abs(e.box.Height() - 138) < 0.6f) {
      box = &e;
      break;
    }
  ASSERT_NE(nullptr, box) << what << ": no speaker box";
  const LaidOut* name = Find(record, LayoutKind::kText, object, "", box);
  ASSERT_NE(nullptr, name) << what << ": no speaker's name";
  EXPECT_NEAR(box->box.left + 20, name->box.left, 0.6) << what;
  EXPECT_NEAR(box->box.top + 10, name->box.top, 0.6) << what;
  const LaidOut* line = Find(record, LayoutKind::kText, object, "", name);
  ASSERT_NE(nullptr, line) << what << ": no spoken text";
  EXPECT_NEAR(name->box.left, line->box.left, 0.6) << what;
  EXPECT_NEAR(name->box.bottom + 5, line->box.top, 0.6) << what << ": the name's height and 5 below it";
  if (const LaidOut* next = Find(record, LayoutKind::kText, object, "", line); next && next->box.top < box->box.bottom) {
    EXPECT_NEAR(line->box.top + 25, next->box.top, 0.6) << what << ": the lines 25 apart";
  }
}

TEST_F(PlacementOffsets, TheTutorialsSpeakerBoxPutsTheTextUnderTheName) {
  const std::vector<LaidOut> record = Frame("wait 300\nuntil oTutorial.State == 2 within 300\nwait 200\nnow: oTutorial.State == 2\n");
  if (!started_) GTEST_SKIP() << kNoContext;
  ExpectSpeakerBox(record, "oTutorial", "the tutorial's opening line");
}

TEST_F(PlacementOffsets, ADialoguesResponsesSitBesideTheirNumbersUnderTheSpeakerBox) {
  const std::vector<LaidOut> record = Frame(
      "save ../saves/home\n" CHOOSE_A_CHARACTER
      "walk to oVevere within 900\nwait 20\ntap e\nuntil menu == \"Dialog\" within 120\nwait 300\nnow: menu == \"Dialog\"\n");
  if (!started_) GTEST_SKIP() << kNoContext;
  ExpectSpeakerBox(record, "oMenu", "the conversation");
  // The panels after the speaker box, two a button: its number box, then its label box.
  std::vector<const LaidOut*> panels;
  for (const LaidOut& e : record)
    if (e.kind == LayoutKind::kPanel && e.object == "oMenu") panels.push_back(&e);
  size_t speaker = panels.size();
  for (size_t i = 0; i < panels.size(); ++i)
    if (std::abs(panels[i]->box.Height() - 138) < 0.6f) speaker = i;
  ASSERT_LT(speaker + 2, panels.size()) << "no response buttons";
  const float margin = 15;
  float top = panels[speaker]->box.bottom - 1 + margin;  // the box's last row, then a margin
  int buttons = 0;
  for (size_t i = speaker + 1; i + 1 < panels.size(); i += 2, ++buttons) {
    const LaidOut& number = *panels[i];
    const LaidOut& label = *panels[i + 1];
    const std::string which = "button " + std::to_string(buttons + 1);
    EXPECT_NEAR(top, number.box.top, 0.6) << which << ": a margin below what stands above it";
    EXPECT_NEAR(number.box.top, label.box.top, 0.6) << which;
    EXPECT_NEAR(number.box.bottom, label.box.bottom, 0.6) << which;
    EXPECT_NEAR(50 + 1, number.box.Width(), 0.6) << which << ": the number box 50 wide";
    EXPECT_NEAR(number.box.right - 1, label.box.left, 0.6) << which << ": the label box beside the number box";
    const LaidOut* text = Find(record, LayoutKind::kText, "oMenu", "", &label);
    ASSERT_NE(nullptr, text) << which;
    if (text->box.left < label.box.left) {  // the number drawn first: 30 left of the label box
      EXPECT_NEAR(label.box.left - 30, text->box.left, 0.6) << which << ": its number";
      text = Find(record, LayoutKind::kText, "oMenu", "", text);
      ASSERT_NE(nullptr, text) << which;
    }
    EXPECT_NEAR(label.box.left + margin, text->box.left, 0.6) << which << ": the label a margin in";
    EXPECT_NEAR(label.box.top + margin, text->box.top, 0.6) << which << ": the label a margin down";
    top = label.box.bottom - 1 + margin;
  }
  EXPECT_GE(buttons, 1);
}

}  // namespace
}  // namespace playthrough
