// The small questions about people: awake, a guard by exact object, allowed into the pod, left
// without a ship, the nearest conscious guard aboard.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "every_channel_log.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/ships_scripts.h"
#include "people_fixture.h"

using namespace game;

namespace {

class GuardsQueriesTest : public PeopleTest {};

TEST_F(GuardsQueriesTest, WhoIsConsciousAndWhoMayEnterThePod) {
  const struct {
    Value state;
    bool conscious, pod;
  } cases[] = {
      {"Idle", true, false},           {"Stagger", true, false},       {"Panicking", true, false},
      {"Floating", true, false},       {"Down", false, false},         {"Unconscious", false, false},
      {"Carried", false, false},       {"Fetching Body", true, true},  {"Carrying Body", true, true},
      {"Leaving Body", true, true},    {"Chasing", true, true},        {"chasing", true, false},
      {Value(3), true, false},         {Value(), true, false},
  };
  CInstance* guard = Person(oEnemy, 100, 100);
  for (const auto& c : cases) {
    On(guard->id, iv::State) = c.state;
    EXPECT_EQ(Run(qsl_Script_IsConscious, {guard->id}).Real() > 0.5, c.conscious) << c.state.Text();
    EXPECT_EQ(Run(qsl_Script_EnemyCanEnterPod, {guard->id}).Real() > 0.5, c.pod) << c.state.Text();
  }
}

TEST_F(GuardsQueriesTest, AGuardIsAGuardByItsExactObject) {
  const struct {
    int32_t object;
    bool guard;
  } cases[] = {{oEnemy, true}, {oObjectiveEnemy, true}, {oRescueAgent, false}, {oPlayer, false}, {oPerson, false}};
  for (const auto& c : cases)
    EXPECT_EQ(Run(qsl_Script_IsEnemy, {Person(c.object, 100, 100)->id}).Real() > 0.5, c.guard) << c.object;
}

TEST_F(GuardsQueriesTest, LeftWithoutAShip) {
  CInstance* person = Person(oEnemy, 100, 100);
  On(person->id, iv::State) = "Idle";
  On(person->id, iv::NewState) = "Idle";
  EXPECT_FALSE(Run(qsl_Script_NoParent, {}, person).Real() > 0.5);
  EXPECT_FALSE(Run(qsl_Script_IsSuddenlyInSpace, {}, person).Real() > 0.5);
  On(person->id, iv::Parent) = person->id;
  EXPECT_TRUE(Run(qsl_Script_NoParent, {}, person).Real() > 0.5);
  EXPECT_TRUE(Run(qsl_Script_IsSuddenlyInSpace, {}, person).Real() > 0.5);
  // A change of state already asked for this step wins over the question.
  On(person->id, iv::NewState) = "Floating";
  EXPECT_FALSE(Run(qsl_Script_NoParent, {}, person).Real() > 0.5);
  EXPECT_TRUE(Run(qsl_Script_IsSuddenlyInSpace, {}, person).Real() > 0.5);
}

TEST_F(GuardsQueriesTest, TheNearestConsciousPlainGuardAboard) {
  CInstance* objective = Person(oObjectiveEnemy, 100, 100);
  EXPECT_EQ(Run(qsl_Script_NearestConsciousEnemyAboard, {100, 100, ship_->id, 1, oNoone}).Real(), oNoone);
  CInstance* far = Person(oEnemy, 300, 100);
  CInstance* near = Person(oEnemy, 150, 100);
  CInstance* tie = Person(oEnemy, 50, 100);  // as near as `near`, later in the contents
  EXPECT_EQ(Run(qsl_Script_NearestConsciousEnemyAboard, {100, 100, ship_->id, 1, oNoone}).Real(), near->id);
  EXPECT_EQ(Run(qsl_Script_NearestConsciousEnemyAboard, {100, 100, ship_->id, 1, near->id}).Real(), tie->id);
  On(near->id, iv::State) = "Down";
  EXPECT_EQ(Run(qsl_Script_NearestConsciousEnemyAboard, {100, 100, ship_->id, 1, oNoone}).Real(), tie->id);
  // In room coordinates: the ship's anchor is at (1000, 1000).
  EXPECT_EQ(Run(qsl_Script_NearestConsciousEnemyAboard, {1290, 1100, ship_->id, 0, tie->id}).Real(), far->id);
  EXPECT_EQ(Run(qsl_Script_NearestConsciousEnemyAboard, {100, 100, oNoone, 1, oNoone}).Real(), oNoone);
  (void)objective;
}

TEST_F(GuardsQueriesTest, AnErrandIsConsideredEveryTenToFifteenSeconds) {
  for (int i = 0; i < 50; ++i) {
    const double seconds = Run(qsl_Script_RandomErrandCheckInterval).Real();
    EXPECT_GE(seconds, 10);
    EXPECT_LE(seconds, 15);
  }
}

// Two questions a debugger can ask by name: whether the ship's collision grid gives a way from the
// guard to the player (none past the shut door, none for a guard adrift or with no player), and
// whether the guard stands in the player's segment.
TEST_F(GuardsQueriesTest, AWayToThePlayerAndTheSameSegment) {
  for (CInstance* m : modules_) On(m->id, iv::Segment) = 0;
  On(modules_[2]->id, iv::Segment) = 1;
  CInstance* guard = Person(oEnemy, 128, 128);
  CInstance* player = Person(oPlayer, 384, 128);
  Global(gv::Player) = player->id;
  auto way = [&] { return Run(qsl_Script_CollisionPathExistsToPlayer, {guard->id}).Real(); };
  auto together = [&] { return Run(qsl_Script_EnemyInPlayerSegment, {guard->id}).Real() > 0.5; };
  EXPECT_EQ(way(), 1);
  EXPECT_TRUE(together());
  // Past the shut door, in the other segment.
  On(player->id, iv::Fore) = 640;
  EXPECT_EQ(way(), 0);
  EXPECT_FALSE(together());
  // Both beyond the door, in the one segment.
  On(guard->id, iv::Fore) = 600;
  EXPECT_EQ(way(), 1);
  EXPECT_TRUE(together());
  // The guard adrift.
  On(guard->id, iv::Parent) = guard->id;
  EXPECT_EQ(way(), 0);
  EXPECT_FALSE(together());
  On(guard->id, iv::Parent) = ship_->id;
  // The player adrift: no segment, though the guard has one, nor when the guard stands aboard
  // outside every module.
  On(player->id, iv::Parent) = player->id;
  EXPECT_FALSE(together());
  On(guard->id, iv::Fore) = -100;
  EXPECT_FALSE(together());
  On(guard->id, iv::Fore) = 600;
  On(player->id, iv::Parent) = ship_->id;
  // No player.
  Global(gv::Player) = oNoone;
  EXPECT_EQ(way(), 0);
  EXPECT_FALSE(together());
}

// The nearest breach by the way there (asked by name; no ship lists a breach): a breach behind the
// shut door has no way and is passed over, a nearer one takes the place of one found before, each
// measured way is freed (a tie keeps the first), and each breach tells on the breach doors' channel what it came to.
TEST_F(GuardsQueriesTest, TheNearestBreachIsTheNearestByTheWayThere) {
  // Each at a cell's centre, so that each way runs straight along the cells' centres.
  CInstance* person = Person(oEnemy, 144, 144);
  CInstance* far = Person(oMarker, 400, 144);
  CInstance* shut = Person(oMarker, 656, 144);
  CInstance* near = Person(oMarker, 208, 144);
  CInstance* tie = Person(oMarker, 80, 144);  // as far aft as the near one is fore
  CInstance* farther = Person(oMarker, 432, 176);
  const CInstance* breaches[] = {far, shut, near, farther, tie};
  for (int b = 0; b < 5; ++b) On(ship_->id, iv::Breach)[b] = breaches[b]->id;
  On(ship_->id, iv::BreachCount) = 5;
  On(person->id, iv::NearestBreach) = shut->id;
  On(person->id, iv::DistanceToBreach) = 1;
  every_channel_log::Start(host_.SaveArea());
  Run(qsl_Script_SetNearestBreachAndDistance, {}, person);
  EXPECT_EQ(On(person->id, iv::NearestBreach).Real(), near->id);
  EXPECT_EQ(On(person->id, iv::DistanceToBreach).Real(), 64);
  EXPECT_FALSE(Value(path_exists(Value(On(person->id, iv::BreachTestPath)))).Real() > 0.5);
  std::vector<std::string> told;
  for (const std::string& l : every_channel_log::Lines(person->id, host_.SaveArea())) {
    if (l.find("BreachDoors") == std::string::npos) continue;
    if (l.find("NearestBreach set ") != std::string::npos) told.push_back("set");
    else if (l.find("No path to breach ") != std::string::npos) told.push_back("no way");
    else if (l.find("Failed NearestBreach = oNoone or path_get_length(BreachTestPath) < DistanceToBreach ") !=
             std::string::npos)
      told.push_back("farther");
  }
  // A way as long as the nearest one's keeps the one found first (its line said again straight
  // after the one before is one line of the log, counted).
  EXPECT_EQ(told, (std::vector<std::string>{"set", "no way", "set", "farther"}));
  // No breach listed: none, at no distance.
  On(ship_->id, iv::BreachCount) = 0;
  Run(qsl_Script_SetNearestBreachAndDistance, {}, person);
  EXPECT_EQ(On(person->id, iv::NearestBreach).Real(), oNoone);
  EXPECT_EQ(On(person->id, iv::DistanceToBreach).Real(), 0);
}

}  // namespace
