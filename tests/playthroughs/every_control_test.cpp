// Whatever a player presses or clicks, the game goes on: at every screen of the screen table
// (screen_table.h) the real game is steered there, every text the screen draws is clicked in turn,
// then every control of the shipped controls file is pressed once in turn, each where the presses
// before it led; no run-time error may be raised, no message box opened (a window stops on one
// until OK) and the game must still be stepping and drawing at the end. One run a screen, from its
// group's start: the screens of a group that this process runs share one game up to each screen
// (PlayShared), and so do the way-out checks below at the same screens, the game playing the way to
// each screen once for both. ctest runs the screens at 800 x 600 a part of the table a test, each
// group whole in one with its way-out checks (every_control_way_out/800x600/<part>), and the other
// window sizes in the soak (every_control/soak/<W>x<H>).
//
// Left out: the text "Quit", whose click ends the game as the player asked, and the controls'
// gamepad buttons, which an input script cannot press (their keys and mouse buttons are pressed).
// Controls bound to one key or button are pressed once for all of them.
//
// Beside it, no state the controls lead to keeps the player from the pause menu: at every screen
// of the table, seeded random chords of the controls (two to six of them pressed one after another
// and held together, mouse buttons among them, the cursor somewhere on the window), each let go
// and followed by Escape, which must bring the pause menu (or, in an inventory the window shows,
// Tab its own way out; in one whose panels the hidden HUD took away, Escape bringing it back; and
// a page's back strip the screen behind it, from which Escape goes on) within a second of game
// time; the menu is then left again with Escape for the next chord. A chord that leads
// nowhere fails the test with its seed and its presses. The Menu control itself is left out of the
// chords: it is the way out under test. ctest runs a few seeds at 800 x 600, at one screen of
// each kind of play, beside the every-control checks of the same group
// (every_control_way_out/800x600/<part>), and more at every size in the soak (way_out/soak/<W>x<H>).
// The sequences that once led a player to a screen answering nothing play at 800 x 600, each from
// its screen of the table with the checks of its group (every_control_way_out/800x600/<part>), and
// the tutorial's flight home after X in the pod in the soak (way_out/soak/tutorial).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "plan_file.h"
#include "plan_play.h"
#include "playthrough_run.h"
#include "screen_table.h"
#include "support/soak.h"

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

std::string NameOfWhere(const ::testing::TestParamInfo<Where>& info) {
  return SizeName(info.param.width, info.param.height) + "_" + std::to_string(info.param.group) + "_" +
         std::to_string(info.param.screen);
}

// The plan lines that open the window at that size and steer the game from its group's start to
// the screen, where the game must be going.
std::string PlanToTheScreen(size_t g, size_t screen, int width, int height) {
  const ScreenGroup& group = kScreenGroups[g];
  std::string text = std::string(group.setUp) + DisplayLine(width, height);
  for (size_t s = 0; s <= screen; ++s) text += std::string("# ") + group.screens[s].name + "\n" + group.screens[s].reach;
  return text + "now: exists oControls\n";
}

// Sequences that once led a player to a screen that answered nothing, each played from a screen
// of the table and followed by the way to the pause menu, which must come as for the chords above.
struct Sequence {
  const char* name;
  size_t group, screen;  // where it starts (kScreenGroups)
  const char* presses;   // plan lines
};

const Sequence kSequences[] = {
    // U hides the interface, and with it every panel of the shop: the world stands still under a
    // faint cursor, and Escape, which does not leave the inventory, must still answer.
    {"shop_interface_hidden", 2, 0, "tap 85\nwait 20\nnow: menu == \"Inventory\"\n"},
    // The same from a dialogue: left by its Leave reply, the inventory opened, the interface hidden.
    {"dialogue_left_inventory_interface_hidden", 2, 3,
     "click text \"[Leave]\"\nuntil menu == \"Game\" within 60\nwait 20\ntap tab\nwait 20\ntap 85\nwait 20\n"
     "now: menu == \"Inventory\"\n"},
    // The keys held while the interface is hidden there: Tab and the move keys are the inventory's
    // own way out, so the ones held are those that are not (V pans the view meanwhile).
    {"shop_interface_hidden_keys_held", 2, 0,
     "tap 85\nwait 5\ndown 86\nmove 700 100\nwait 30\npress right\nwait 10\ndown 84\nwait 10\nup 84\nrelease right\n"
     "up 86\nwait 20\nnow: menu == \"Inventory\"\n"},
    // Out of the pod with X on the flight to the tutorial's ship: adrift, the oxygen running down.
    {"tutorial_pod_ejected", 0, 5, "tap x\nuntil player.State == \"Floating\" within 60\nwait 60\n"},
};

// The checks made at each screen, each a test of its own suite: every control, the way out after
// chords, and the way out after a sequence starting there.
enum class Kind { kEveryControl, kWayOut, kAfterSequence };

const char* NameOfKind(Kind kind) {
  return kind == Kind::kEveryControl ? "every_control" : kind == Kind::kWayOut ? "way_out" : "way_out_after";
}

struct RunHere {
  size_t screen;
  Kind kind;
  size_t sequence = 0;  // kAfterSequence: its place in kSequences
  bool operator<(const RunHere& o) const {
    if (screen != o.screen) return screen < o.screen;
    return kind != o.kind ? kind < o.kind : sequence < o.sequence;
  }
};

// The checks at the screens of the group `where` names at its size whose tests this process runs,
// of every kind, in the table's order and at one screen the every-control check first: they share
// one game steered from the group's start (PlayShared), which plays the way to each screen once for
// all of them. Their tests are named as NameOfWhere names them, a sequence's by its name (all at
// 800 x 600).
std::vector<RunHere> RunsHere(const Where& where) {
  // A test's name is its suite's test and "/" and its parameter's name.
  auto paramOf = [](const std::string& name) { return name.substr(name.rfind('/') + 1); };
  const std::string prefix = SizeName(where.width, where.height) + "_" + std::to_string(where.group) + "_";
  const ::testing::UnitTest* unit = ::testing::UnitTest::GetInstance();
  std::vector<RunHere> runs;
  for (int t = 0; t < unit->total_test_suite_count(); ++t) {
    const ::testing::TestSuite* suite = unit->GetTestSuite(t);
    const std::string suiteName = suite->name();
    const bool sequences = suiteName == "Sequences/WayOutAfter";
    if (suiteName != "Screens/EveryControl" && suiteName != "Screens/WayOut" && !sequences) continue;
    const Kind kind = sequences ? Kind::kAfterSequence : suiteName == "Screens/WayOut" ? Kind::kWayOut : Kind::kEveryControl;
    for (int i = 0; i < suite->total_test_count(); ++i) {
      const ::testing::TestInfo* test = suite->GetTestInfo(i);
      if (!test->should_run()) continue;
      const std::string name = paramOf(test->name());
      if (sequences) {
        for (size_t k = 0; k < std::size(kSequences); ++k)
          if (name == kSequences[k].name && kSequences[k].group == where.group && where.width == 800 && where.height == 600)
            runs.push_back({kSequences[k].screen, kind, k});
      } else if (name.rfind(prefix, 0) == 0 && name.find('_', prefix.size()) == std::string::npos) {
        runs.push_back({std::strtoul(name.c_str() + prefix.size(), nullptr, 10), kind});
      }
    }
  }
  std::sort(runs.begin(), runs.end());
  return runs;
}

// A screen's plan and its frames' folder below the playthroughs' pictures.
struct ScreenPlan {
  std::string text, pictures;
};

// The line of each chord's way out in a way-out plan, with what the chord presses, for a failure
// to name its chord.
using ChordLines = std::vector<std::pair<int, std::string>>;

ScreenPlan EveryControlPlan(const Where& where, const std::vector<std::string>& presses);
ScreenPlan WayOutPlan(const Where& where, const std::vector<std::string>& presses, ChordLines* chordAt);

// The sequence's plan: the way to its screen, the sequence, and the way to the pause menu.
ScreenPlan SequencePlan(const Sequence& sequence) {
  return ScreenPlan{PlanToTheScreen(sequence.group, sequence.screen, 800, 600) + "# " + sequence.name + "\n" +
                        sequence.presses + "escape to the pause menu\nnow: menu == \"Menu\"\n",
                    std::string("way_out_after/") + sequence.name};
}

// Plays the running test's check `mine` at its screen as one of the checks of its group that this
// process runs, all of them sharing the group's start.
void PlayScreen(const Where& where, const RunHere& mine, const std::vector<std::string>& presses, PlannedRun* run) {
  std::vector<RunHere> here = RunsHere(where);
  auto isMine = [&](const RunHere& r) { return !(r < mine) && !(mine < r); };
  if (std::find_if(here.begin(), here.end(), isMine) == here.end()) here = {mine};
  std::vector<SharedPlanText> plans;
  size_t which = 0;
  for (const RunHere& r : here) {
    if (isMine(r)) which = plans.size();
    Where at = where;
    at.screen = r.screen;
    const ScreenPlan plan = r.kind == Kind::kEveryControl ? EveryControlPlan(at, presses)
                            : r.kind == Kind::kWayOut     ? WayOutPlan(at, presses, nullptr)
                                                          : SequencePlan(kSequences[r.sequence]);
    plans.push_back({plan.text, NameOfKind(r.kind), NameOfKind(r.kind), plan.pictures});
  }
  ASSERT_NO_FATAL_FAILURE(PlaySharedPlanText("screens/" + SizeName(where.width, where.height) + "/" + std::to_string(where.group),
                                             plans, which, true, run));
}

// The presses and clicks after the way to the screen: every text but Quit, every control, and a
// milestone where the game must still be going.
ScreenPlan EveryControlPlan(const Where& where, const std::vector<std::string>& presses) {
  std::string everything = "click every text except \"Quit\"\n";
  for (const std::string& press : presses) everything += press + "\nwait 10\n";
  // Long enough for a press's answer to show, and a milestone where the game must still be going.
  everything += "wait 60\nnow: exists oControls\n";
  const ScreenGroup& group = kScreenGroups[where.group];
  return ScreenPlan{PlanToTheScreen(where.group, where.screen, where.width, where.height) + everything,
                    "every_control/" + SizeName(where.width, where.height) + "/" + group.name + "/" + group.screens[where.screen].name};
}

class EveryControl : public ::testing::TestWithParam<Where> {};

TEST_P(EveryControl, NoPressNorClickAtAnyScreenStopsTheGame) {
  ASSERT_FALSE(GameContainer().empty()) << "the game's container is missing: " << DW_GAME_CONTAINER;
  const Where where = GetParam();
  std::string why;
  const std::vector<std::string> presses = PressesOfTheControlsFile(std::string(DW_BUILD_FOLDER) + "/bin/DefaultControls.txt", &why);
  ASSERT_FALSE(presses.empty()) << why;
  const Screen& screen = kScreenGroups[where.group].screens[where.screen];
  PlannedRun run;
  ASSERT_NO_FATAL_FAILURE(PlayScreen(where, {where.screen, Kind::kEveryControl}, presses, &run));
  if (run.NoContext()) GTEST_SKIP() << kNoContext;
  const Report& r = run.report;
  const std::string& failures = run.failures;
  EXPECT_TRUE(r.failures.empty()) << screen.name << ":\n" << failures;
  EXPECT_TRUE(r.boxes.empty()) << screen.name << ": a message box stopped the frames:\n" << Joined(r.boxes);
  // The last milestone met: after every press and click the game still stepped.
  ASSERT_FALSE(r.milestones.empty()) << screen.name << ": the screen was not reached\n" << failures;
  EXPECT_EQ(r.milestones.back().check, "exists oControls") << screen.name;
  EXPECT_GT(r.milestones.back().step, r.milestones.front().step) << screen.name << ": the presses did not all play\n"
                                                                 << failures;
  EXPECT_GE(r.frames.size(), 2u) << screen.name;
}

// One press of the controls file as its holding and its letting go ("down 86" and "up 86",
// "press right" and "release right"); a wheel notch, which cannot be held, is one step alone.
struct Hold {
  std::string down, up;
};

Hold HoldOf(const std::string& press) {
  if (press.rfind("tap ", 0) == 0) return {"down " + press.substr(4), "up " + press.substr(4)};
  if (press.rfind("click ", 0) == 0) return {"press " + press.substr(6), "release " + press.substr(6)};
  return {press, ""};
}

// The plan lines of one chord of the seed, and a line saying what it presses.
struct Chord {
  std::string lines, said;
};

Chord ChordOfSeed(unsigned seed, const std::vector<std::string>& presses, int width, int height) {
  std::mt19937 random(seed);
  auto between = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  // U, the key that hides the HUD, is the game's too though no control binds it.
  std::vector<std::string> pool = {"tap 85"};
  for (const std::string& press : presses)
    if (press != "tap 27") pool.push_back(press);  // Escape: the way out under test
  std::shuffle(pool.begin(), pool.end(), random);
  pool.resize(std::min<size_t>(pool.size(), static_cast<size_t>(between(2, 6))));
  Chord chord;
  auto add = [&](const std::string& line) {
    chord.lines += line + "\n";
    chord.said += (chord.said.empty() ? "" : ", ") + line;
  };
  add("move " + std::to_string(between(0, width - 1)) + " " + std::to_string(between(0, height - 1)));
  std::vector<std::string> held;
  for (const std::string& press : pool) {
    const Hold hold = HoldOf(press);
    add(hold.down);
    if (!hold.up.empty()) held.push_back(hold.up);
    add("wait " + std::to_string(between(1, 30)));
  }
  add("wait " + std::to_string(between(10, 90)));
  std::shuffle(held.begin(), held.end(), random);
  for (const std::string& up : held) add(up), add("wait " + std::to_string(between(1, 10)));
  return chord;
}

// The way to the screen, then the seeded chords, each followed by its way out; `chordAt` (when
// given) gets each chord's line.
ScreenPlan WayOutPlan(const Where& where, const std::vector<std::string>& presses, ChordLines* chordAt) {
  const ScreenGroup& group = kScreenGroups[where.group];
  std::string text = PlanToTheScreen(where.group, where.screen, where.width, where.height);
  // A page of the pause menu is left for the play it was opened from first: a chord's clicks
  // there could choose Quit.
  const std::string reach = group.screens[where.screen].reach;
  if (reach.find("now: menu == \"Menu\"") != std::string::npos || reach.find("now: menu == \"Options\"") != std::string::npos ||
      reach.find("now: menu == \"Controls\"") != std::string::npos)
    text += "escape to the pause menu\nwait 10\ntap escape\nuntil menu != \"Menu\" within 60\nwait 20\n";
  auto lines = [&] { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); };
  const int seeds = SweepCount(10, 3);
  for (int n = 0; n < seeds; ++n) {
    const unsigned seed = 146000u + static_cast<unsigned>(n);
    const Chord chord = ChordOfSeed(seed, presses, where.width, where.height);
    text += "# seed " + std::to_string(seed) + "\n" + chord.lines;
    if (chordAt) chordAt->push_back({lines() + 1, "seed " + std::to_string(seed) + ": " + chord.said});
    text += "escape to the pause menu\nwait 10\ntap escape\nuntil menu != \"Menu\" within 60\nwait 20\n";
  }
  text += "now: number oControls == 1\n";
  return ScreenPlan{text, "way_out/" + SizeName(where.width, where.height) + "/" + group.name + "/" + group.screens[where.screen].name};
}

class WayOut : public ::testing::TestWithParam<Where> {};

TEST_P(WayOut, EscapeBringsThePauseMenuAfterAnyChordOfControls) {
  ASSERT_FALSE(GameContainer().empty()) << "the game's container is missing: " << DW_GAME_CONTAINER;
  const Where where = GetParam();
  std::string why;
  const std::vector<std::string> presses = PressesOfTheControlsFile(std::string(DW_BUILD_FOLDER) + "/bin/DefaultControls.txt", &why);
  ASSERT_FALSE(presses.empty()) << why;
  const Screen& screen = kScreenGroups[where.group].screens[where.screen];
  ChordLines chordAt;
  WayOutPlan(where, presses, &chordAt);
  PlannedRun run;
  ASSERT_NO_FATAL_FAILURE(PlayScreen(where, {where.screen, Kind::kWayOut}, presses, &run));
  if (run.NoContext()) GTEST_SKIP() << kNoContext;
  const Report& r = run.report;
  // Each failure with the chord whose way out it is.
  std::string failures;
  for (const std::string& f : r.failures) {
    failures += f + "\n";
    for (const auto& [line, said] : chordAt)
      if (f.find("plan.txt line " + std::to_string(line) + ":") != std::string::npos) failures += "  after the chord of " + said + "\n";
  }
  EXPECT_TRUE(r.failures.empty()) << screen.name << ":\n" << failures;
  EXPECT_TRUE(r.boxes.empty()) << screen.name << ": a message box stopped the frames:\n" << Joined(r.boxes);
  ASSERT_FALSE(r.milestones.empty()) << screen.name << ": the screen was not reached\n" << failures;
  // The last milestone met, after every chord's way out.
  EXPECT_EQ(r.milestones.back().check, "number oControls == 1") << screen.name << ": the chords did not all play\n" << failures;
}

class WayOutAfter : public ::testing::TestWithParam<Sequence> {};

TEST_P(WayOutAfter, EscapeBringsThePauseMenuAfterTheSequence) {
  ASSERT_FALSE(GameContainer().empty()) << "the game's container is missing: " << DW_GAME_CONTAINER;
  const Sequence& sequence = GetParam();
  std::string why;
  const std::vector<std::string> presses = PressesOfTheControlsFile(std::string(DW_BUILD_FOLDER) + "/bin/DefaultControls.txt", &why);
  ASSERT_FALSE(presses.empty()) << why;
  size_t index = 0;
  while (index < std::size(kSequences) && std::string(kSequences[index].name) != sequence.name) ++index;
  ASSERT_LT(index, std::size(kSequences));
  PlannedRun run;
  ASSERT_NO_FATAL_FAILURE(PlayScreen(Where{800, 600, sequence.group, sequence.screen},
                                     {sequence.screen, Kind::kAfterSequence, index}, presses, &run));
  if (run.NoContext()) GTEST_SKIP() << kNoContext;
  const Report& r = run.report;
  const std::string& failures = run.failures;
  EXPECT_TRUE(r.failures.empty()) << sequence.name << ":\n" << failures;
  ASSERT_FALSE(r.milestones.empty()) << sequence.name << ": the screen was not reached\n" << failures;
  EXPECT_EQ(r.milestones.back().check, "menu == \"Menu\"") << sequence.name << ": no pause menu";
}

INSTANTIATE_TEST_SUITE_P(Sequences, WayOutAfter, ::testing::ValuesIn(kSequences),
                         [](const ::testing::TestParamInfo<Sequence>& info) { return std::string(info.param.name); });

// The tutorial's ship left in the pod and out of it with X, as a player may leave it: the camera
// then crosses the galaxy to the home station for some forty seconds, during which the tutorial
// keeps the inventory shut (Tab does nothing), and Escape must bring the pause menu all the while:
// at its start, midway and near its end. The way there is the tutorial playthrough's own plan, up
// to the character's getting up from the bridge's seat. Long: the soak only (way_out/soak/tutorial).
TEST(TutorialWayHome, EscapeBringsThePauseMenuAllThroughTheFlightHomeAfterEjecting) {
  ASSERT_FALSE(GameContainer().empty()) << "the game's container is missing: " << DW_GAME_CONTAINER;
  std::ifstream in(std::string(DW_PLAYTHROUGH_FOLDER) + "/tutorial/plan.txt");
  ASSERT_TRUE(in) << "no tutorial plan";
  std::string text;
  bool up = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("now: picture ", 0) == 0) continue;  // its golden pictures are in its own folder
    text += line + "\n";
    if (line == "now: oTutorial.State == 25") {
      up = true;
      break;
    }
  }
  ASSERT_TRUE(up) << "the tutorial's plan no longer reaches the bridge's seat left";
  text += "wait 30\nwalk to oPlayerShip within 900\nwait 10\ntap e\nuntil player.State == \"Controlling\" within 300\n"
          "wait 60\ntap x\nuntil oTutorial.State == 26 within 300\nnow: player.State == \"Floating\"\n";
  for (int wait : {60, 900, 900}) {
    text += "wait " + std::to_string(wait) + "\nnow: oTutorial.State <= 27\ntap tab\nwait 30\nnow: menu == \"Game\"\n"
            "escape to the pause menu\nnow: menu == \"Menu\"\nwait 10\ntap escape\nuntil menu == \"Game\" within 60\n";
  }
  PlannedRun run;
  ASSERT_NO_FATAL_FAILURE(PlayPlanText(text, "way_home", "tutorial", "way_out_after/tutorial_way_home", true, &run));
  if (run.NoContext()) GTEST_SKIP() << kNoContext;
  const Report& r = run.report;
  const std::string& failures = run.failures;
  EXPECT_TRUE(r.failures.empty()) << failures;
  ASSERT_FALSE(r.milestones.empty()) << failures;
  EXPECT_EQ(r.milestones.back().check, "menu == \"Menu\"") << "the flight home was not played through";
}

// Every screen of the table at each of the sizes, after those in `all`.
std::vector<Where> EveryScreenAt(std::initializer_list<std::pair<int, int>> sizes, std::vector<Where> all = {}) {
  for (const auto& [width, height] : sizes)
    for (size_t g = 0; g < kScreenGroups.size(); ++g)
      for (size_t s = 0; s < kScreenGroups[g].screens.size(); ++s) all.push_back({width, height, g, s});
  return all;
}

// The window Alt+Enter makes on a 1024 x 768 screen (1024 x 576) is the shortest one.
std::vector<Where> Everywhere() {
  return EveryScreenAt({{800, 600}, {1024, 576}, {1024, 768}, {1280, 720}, {1440, 900}, {1920, 1080}});
}

INSTANTIATE_TEST_SUITE_P(Screens, EveryControl, ::testing::ValuesIn(Everywhere()), NameOfWhere);

// Every size the layout is checked at: those above, the sizes a player met the states at (a
// dialogue at 1024 x 768, the shop at 1366 x 768) among them, and the largest.
std::vector<Where> WayOutEverywhere() { return EveryScreenAt({{1366, 768}, {2560, 1440}}, Everywhere()); }

INSTANTIATE_TEST_SUITE_P(Screens, WayOut, ::testing::ValuesIn(WayOutEverywhere()), NameOfWhere);

}  // namespace
}  // namespace playthrough
