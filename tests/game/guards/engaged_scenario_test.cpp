// One engagement from start to end, frame by frame, on the open ship of three modules in a row: a
// sentry in the first module sees the player in the middle one, chases him, recognises him, loses
// him, responds to where it last saw him once its alarm time is over, searches on in the direction
// he was facing (never back into the module it came from), and panics at the dead end.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engaged_fixture.h"
#include "every_channel_log.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "support/fuzz_corpus.h"

using namespace game;

namespace {

class EngagedScenarioTest : public EngagedTest {
 protected:
  void SetUp() override {
    for (CInstance* m : openModules_) {
      for (InstanceSlot s : {iv::ForeWall, iv::PortWall, iv::AftWall, iv::StarboardWall}) On(m->id, s) = 1;
      On(m->id, iv::Corridor) = 0;
    }
    GiveShipABridge(open_);
  }
  int Module(CInstance* g) const { return static_cast<int>(std::floor(On(g->id, iv::Fore).Real() / 256)); }
};

TEST_F(EngagedScenarioTest, ASentryChasesLosesRespondsSearchesAndPanics) {
  CInstance* guard = Guard(open_, 100, 112, 0);
  On(guard->id, iv::NewState) = "Sentry";
  std::map<std::string, int> first;
  std::string last;
  int recognised = 0, finished = 0, moved = 0, alarm = 0, searchingLeft = 0;
  for (int f = 1; f <= 60 * 12 && last != "Panicking"; ++f) {
    if (f == 3) Player(open_, 300, 112);
    if (f == 40) Global(gv::GhostMode) = 1;  // the player slips out of sight
    Frame({guard});
    const std::string s = State(guard);
    if (s != last) first[s] = f;
    last = s;
    if (!recognised && Run(qsl_Script_EnemyRecognizedPlayer, {}, guard).Real() > 0.5) recognised = f;
    if (!alarm && On(open_->id, iv::Alarm).Real() == 1) alarm = f;
    if (recognised && !finished && Run(qsl_Script_EnemyFinishedSoundingAlarm, {}, guard).Real() > 0.5) finished = f;
    // Standing, it wants no speed (what it had from the chase dies away); running, it wants some.
    const double wanted =
        std::hypot(On(guard->id, iv::ForeSpeedDesired).Real(), On(guard->id, iv::StarboardSpeedDesired).Real());
    if (s == "Responding" && f > first["Responding"] && !moved && wanted > 0) moved = f;
    if (first.count("Searching") && Module(guard) == 0) searchingLeft = f;
  }
  EXPECT_EQ(first["Sentry"], 1);
  EXPECT_EQ(first["Chasing"], 3);
  // Thirty frames of seeing (4 to 33) to recognise; the alarm time starts then and the ship's alarm
  // goes off when it first reaches a second.
  EXPECT_EQ(recognised, 33);
  EXPECT_EQ(alarm, 33 + 59);
  // A witness: it responds to the last place it saw him, to search on arrival.
  EXPECT_EQ(first["Responding"], 40);
  EXPECT_EQ(On(guard->id, iv::RespondingText).Text(), "Going after player from chasing");
  // It stands until its alarm time, started in frame 33, is over a second (after frame 93), and
  // then sets off along its route.
  EXPECT_EQ(finished, 33 + 60);
  EXPECT_GE(moved, finished + 1);
  EXPECT_LE(moved, finished + 2);
  ASSERT_GT(first["Searching"], moved);
  ASSERT_GT(first["Panicking"], first["Searching"]);
  EXPECT_EQ(first.size(), 5u);  // Sentry, Chasing, Responding, Searching, Panicking and no other
  // The search never went back into the first module; the player stood still facing fore, so it
  // went on fore into the last module, and there, with nowhere left, it panicked.
  EXPECT_EQ(searchingLeft, 0);
  EXPECT_EQ(Module(guard), 2);
  EXPECT_EQ(On(guard->id, iv::DirectionToHunt).Real(), -1);
  EXPECT_EQ(On(guard->id, iv::RespondingFore).Real(), -1);
}

// The same engagement with every channel the game names logged: each line the guard's states,
// perception, alarm, paths and strikes write, with its words and figures, is the golden one.
TEST_F(EngagedScenarioTest, TheEngagementWritesItsGoldenLogLines) {
  CInstance* guard = Guard(open_, 100, 112, 0);
  On(guard->id, iv::NewState) = "Sentry";
  // From its second frame, once on duty.
  Frame({guard});
  every_channel_log::Start(host_.SaveArea());
  for (int f = 2; f <= 60 * 12 && State(guard) != "Panicking"; ++f) {
    if (f == 3) Player(open_, 300, 112);
    if (f == 40) Global(gv::GhostMode) = 1;
    Frame({guard});
  }
  every_channel_log::ExpectGolden(every_channel_log::Lines(guard->id, host_.SaveArea()),
                                  TestSourcePath(__FILE__).parent_path() / "golden" / "engagement_log.txt");
}

}  // namespace
