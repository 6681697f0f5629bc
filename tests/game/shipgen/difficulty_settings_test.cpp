// The settings of a new ship before anyone gives it a purpose, and a personal mission's ship set
// from its stored values.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "contents_fixture.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/shipgen_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game_fixture.h"
#include "value/random.h"

using namespace game;

namespace {

// Checks the two scripts that fill in a ship's settings, the generation defaults and the stored
// values of a personal mission, and that the guard placement script changes nothing. Each test
// makes its own ship with FreshShip, overrides the slots it cares about, runs one script on it and
// reads the slots back with Get.
class DifficultySettingsTest : public GameTest {
 protected:
  DifficultySettingsTest() {
    Run(qsl_Script_InitialiseEnums);  // the kit table the guard kits are bought from
    // A fixed seed makes the sets of drawn values below come out the same on every run.
    Random_SetSeed(99);
    // The defaults must not draw this index, so the first test expects exactly 0 to 3.
    Global(gv::PlayerFactionIndex) = 4;
  }
  // A ship as its Create event leaves it just before the defaults run.
  CInstance* FreshShip() {
    CInstance* ship = Make(oShip);
    On(ship->id, iv::Warzone) = 0;
    On(ship->id, iv::HasHeatSensors) = 0;
    On(ship->id, iv::SentriesPerSegment) = 0;
    On(ship->id, iv::TimeLimit) = -1;
    On(ship->id, iv::AlarmTime) = -1;
    // Pay starts at 0 so that it ends as the bare sum of the level's changes; ModulesLong at 0
    // means a grid without rows, for which the airlock row stays 0.
    for (InstanceSlot s : {iv::Pay, iv::SpecialMissionType, iv::DesiredSegmentCount, iv::ModulesLong}) On(ship->id, s) = 0;
    return ship;
  }
  static double Get(CInstance* ship, InstanceSlot slot) { return On(ship->id, slot).Real(); }
};

TEST_F(DifficultySettingsTest, AFreshShipCarriesTheEasyLevelAndTheGenerationDefaults) {
  std::set<double> factions, segments, clusters, alarms;
  // The generator is not reseeded between rounds, so the sets gather different draws. Comparing
  // whole sets then demands that every listed value turns up at least once and no other does.
  for (int i = 0; i < 300; i += 1) {
    CInstance* ship = FreshShip();
    Run(qsl_Script_ShipGenerationDefaults, {}, ship);
    EXPECT_EQ(Get(ship, iv::Difficulty), 0);
    EXPECT_EQ(Get(ship, iv::TimeLimit), -1);
    EXPECT_EQ(Get(ship, iv::SentriesPerSegment), 0);
    EXPECT_EQ(Get(ship, iv::Warzone), 0);
    EXPECT_EQ(Get(ship, iv::HasHeatSensors), 0);
    EXPECT_EQ(Get(ship, iv::AirlockRow), 0);
    EXPECT_DOUBLE_EQ(Get(ship, iv::ChanceToSkipLateralDoor), 0.7);
    EXPECT_DOUBLE_EQ(Get(ship, iv::ExtraAftDoorsPerModule), 0.5);
    EXPECT_EQ(Get(ship, iv::BreachCount), 0);
    EXPECT_EQ(Get(ship, iv::AimingTime), 6);
    EXPECT_EQ(Get(ship, iv::FiringCooldown), 2);
    // The pay is the sum of the easy level's changes, from 0.
    double pay = Get(ship, iv::Pay);
    // The bounds are the easy table's extremes: breaks on alarm, kit B and cluster give -3 - 1 - 2
    // = -6, difficulties on alarm, kit A and ship size give 5 + 2 + 7 = 14.
    EXPECT_TRUE(pay >= -6 && pay <= 14) << pay;
    factions.insert(Get(ship, iv::FactionIndex));
    segments.insert(Get(ship, iv::DesiredSegmentCount));
    clusters.insert(Get(ship, iv::MinGuardsPerCluster));
    alarms.insert(Get(ship, iv::AlarmTime));
    host_.Destroy(ship);
  }
  EXPECT_EQ(factions, (std::set<double>{0, 1, 2, 3})) << "never the player's faction";
  EXPECT_EQ(segments, (std::set<double>{1, 2}));
  EXPECT_EQ(clusters, (std::set<double>{1, 2}));
  EXPECT_EQ(alarms, (std::set<double>{-1, 60, 120}));
}

// The first seed whose easy draw breaks the alarm and leaves the level's other factors normal.
TEST_F(DifficultySettingsTest, AnAlarmBreakAloneLeavesANegativePay) {
  bool found = false;
  for (int seed = 1; seed <= 1000 && !found; seed += 1) {
    Random_SetSeed(seed);
    CInstance* ship = FreshShip();
    Run(qsl_Script_ShipGenerationDefaults, {}, ship);
    auto modifier = [&](int f) { return On(ship->id, iv::DifficultyModifiers)[f].Real(); };
    // Index 2 is the alarm, 0 and 1 the guard kits, 7 the ship size and 8 the cluster size.
    // Factors 3 to 6 go unchecked because the easy level has no step for them, so a modifier there
    // leaves the pay alone.
    if (modifier(2) == -1 && modifier(0) == 0 && modifier(1) == 0 && modifier(7) == 0 && modifier(8) == 0) {
      found = true;
      // 0 - 3 = -3: the pay is not held at zero.
      EXPECT_EQ(Get(ship, iv::Pay), -3);
      EXPECT_EQ(Get(ship, iv::AlarmTime), -1);
    }
    host_.Destroy(ship);
  }
  // Without this the test would pass unchecked if no seed matched.
  EXPECT_TRUE(found);
}

TEST_F(DifficultySettingsTest, TheAirlockRowIsDrawnFromTheGridWhenItHasRows) {
  std::set<double> rows;
  for (int i = 0; i < 200; i += 1) {
    CInstance* ship = FreshShip();
    // Must follow FreshShip, which sets it to 0, and precede the script; 5 rows give airlock rows
    // 0 to 4.
    On(ship->id, iv::ModulesLong) = 5;
    Run(qsl_Script_ShipGenerationDefaults, {}, ship);
    rows.insert(Get(ship, iv::AirlockRow));
    host_.Destroy(ship);
  }
  EXPECT_EQ(rows, (std::set<double>{0, 1, 2, 3, 4}));
}

TEST_F(DifficultySettingsTest, APersonalMissionShipTakesItsStoredValues) {
  CInstance* ship = FreshShip();
  // These four differ from FreshShip's -1, -1, 0 and 0, so a script that reset them would be
  // caught below.
  On(ship->id, iv::AlarmTime) = 45;
  On(ship->id, iv::TimeLimit) = 300;
  On(ship->id, iv::Warzone) = 1;
  On(ship->id, iv::HasHeatSensors) = 1;
  Run(qsl_Script_SetVariablesForDifficultyFromFile, {6, 3, 5, 0.4, 2, 2, 0}, ship);
  EXPECT_EQ(Get(ship, iv::DesiredSegmentCount), 6);
  EXPECT_EQ(Get(ship, iv::MinGuardsPerCluster), 3);
  EXPECT_DOUBLE_EQ(Get(ship, iv::SentriesPerSegment), 0.4);
  EXPECT_EQ(Get(ship, iv::ShieldedGuards), 2);
  EXPECT_EQ(Get(ship, iv::ArmouredGuards), 0);
  EXPECT_EQ(Get(ship, iv::AlarmTime), 45);
  EXPECT_EQ(Get(ship, iv::TimeLimit), 300);
  EXPECT_EQ(Get(ship, iv::Warzone), 1);
  EXPECT_EQ(Get(ship, iv::HasHeatSensors), 1);
}

TEST_F(DifficultySettingsTest, GuardPlacementsScriptChangesNothing) {
  CInstance* ship = FreshShip();
  // FreshShip does not set this slot, so it gets a known value to compare afterwards.
  On(ship->id, iv::MinGuardsPerCluster) = 3;
  Value result = Run(qsl_Script_ShipGuardPlacements, {}, ship);
  EXPECT_TRUE(result.IsUndefined());
  EXPECT_EQ(Get(ship, iv::MinGuardsPerCluster), 3);
}

}  // namespace
