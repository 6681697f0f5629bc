// The anchor a ship finishing its generation takes from its own axes before anything else has
// set them.
#include <gtest/gtest.h>

#include "game/generated/builtin_variables.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/world_scripts.h"
#include "game_fixture.h"

using namespace game;

namespace {

class ShipUnitsTest : public GameTest {};

// A freshly generated ship has never had its axes set: the anchor update sets them itself and
// places the anchor from them, with no run-time error.
TEST_F(ShipUnitsTest, TheAnchorOfANewShipComesFromItsOwnAxes) {
  CInstance* ship = Make(oShip, 100, 200);
  ASSERT_TRUE(Value(On(ship->id, iv::ForeUnitX)).IsUndefined());
  On(ship->id, iv::MyImageAngle) = 90;
  On(ship->id, iv::AverageFore) = 30;
  On(ship->id, iv::AverageStarboard) = 10;
  Run(qsl_Script_UpdateAnchor, {}, ship);
  EXPECT_TRUE(host_.Errors().Messages().empty());
  // Fore points up the screen and starboard to the right: the anchor lies 30 below and 10 left.
  EXPECT_EQ(On(ship->id, iv::AnchorX).Real(), 90);
  EXPECT_EQ(On(ship->id, iv::AnchorY).Real(), 230);
}

}  // namespace
