// The ship's interior colour and the objective ship's defaults, drawn from the one random source;
// and the scripts of ship generation that do nothing in this game or only report.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "game/generated/instance_variables.h"
#include "game/generated/shipgen_scripts.h"
#include "shipgen_fixture.h"
#include "value/random.h"

using game::Value;
using namespace game;

namespace {

using ShipgenDefaultsTest = ShipgenTest;

// A colour of hue, saturation and value each 0 to 255: its brightest channel is the value, and
// the darkest is the value less the saturation's share of it.
TEST_F(ShipgenDefaultsTest, InteriorColoursArePaleAndMidBright) {
  Random_SetSeed(3);
  for (int n = 0; n < 60; ++n) {
    const int64_t colour = Run(qsl_Script_RandomShipInteriorColour).Int();
    ASSERT_GE(colour, 0);
    ASSERT_LE(colour, 0xFFFFFF);
    const int64_t r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
    const double brightest = static_cast<double>(std::max({r, g, b})), darkest = static_cast<double>(std::min({r, g, b}));
    EXPECT_GE(brightest, 120 - 1) << n;
    EXPECT_LE(brightest, 220 + 1) << n;
    EXPECT_GE(darkest, brightest * (1 - 150.0 / 255) - 2) << n;  // saturation at most 150
  }
}

TEST_F(ShipgenDefaultsTest, AnObjectiveShipIsElevenWideAndDrawsTheRestInItsRanges) {
  Random_SetSeed(11);
  CInstance* ship = NewShip(0);
  for (int n = 0; n < 40; ++n) {
    Run(qsl_Script_ObjectiveShipDefaults, {}, ship);
    EXPECT_EQ(Get(ship, iv::ModulesWide).Real(), 11);
    const double rows = Get(ship, iv::ModulesLong).Real();
    EXPECT_EQ(rows, std::floor(rows));
    EXPECT_GE(rows, 5);
    EXPECT_LE(rows, 14);
    EXPECT_EQ(Get(ship, iv::AirlockRow).Real(), rows - 1);
    const double guards = Get(ship, iv::GuardsPerRoom).Real();
    EXPECT_GE(guards, 0.1);
    EXPECT_LT(guards, 0.3);
    const double turrets = Get(ship, iv::TurretsPerModule).Real();
    EXPECT_GE(turrets, 0.25);
    EXPECT_LT(turrets, 0.5);
    EXPECT_DOUBLE_EQ(Get(ship, iv::LootPerModule).Real(), 1.0 / 18);
    const double thrusters = Get(ship, iv::ThrustersPerModule).Real();
    EXPECT_GE(thrusters, 0);
    EXPECT_LT(thrusters, 0.4);
    for (game::InstanceSlot speed : {iv::xSpeedDesired, iv::ySpeedDesired}) {
      EXPECT_GT(Get(ship, speed).Real(), -35);
      EXPECT_LE(Get(ship, speed).Real(), 35);
    }
  }
}

TEST_F(ShipgenDefaultsTest, ScriptsThatDoNothingHereReturnNothingAndSayNothing) {
  for (ScriptFunction f : {qsl_Script_CalculateShipDimensions, qsl_Script_MatchShipColoursToFaction,
                           qsl_Script_DistanceFromObjectiveModule, qsl_Script_TurnAnyBoringRoomsIntoCorridorsAt,
                           qsl_Script_LockOffIfDeadEnd}) {
    const size_t lines = host_.ScriptLines().size();
    EXPECT_TRUE(Run(f, {1, 2}).IsUndefined());
    EXPECT_EQ(host_.ScriptLines().size(), lines);
  }
  Run(qsl_Script_IsANormalRoom);
  EXPECT_NE(LastScriptLine().find("Crash: Obsolete"), std::string::npos);
}

}  // namespace
