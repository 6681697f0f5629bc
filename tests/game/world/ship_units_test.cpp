// A frame's two axes from its owner's angle, and the anchor a ship finishing its generation takes
// from them before anything else has set them.
#include <gtest/gtest.h>

#include "game/generated/builtin_variables.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/world_scripts.h"
#include "game_fixture.h"

using namespace game;

namespace {

class ShipUnitsTest : public GameTest {
 protected:
  struct Units {
    double foreX, foreY, starboardX, starboardY;
  };
  Units UnitsOf(CInstance* in) {
    return {On(in->id, iv::ForeUnitX).Real(), On(in->id, iv::ForeUnitY).Real(), On(in->id, iv::StarboardUnitX).Real(),
            On(in->id, iv::StarboardUnitY).Real()};
  }
};

TEST_F(ShipUnitsTest, StarboardIsAQuarterTurnClockwiseOfFore) {
  struct Case {
    double angle;
    Units expected;
  } cases[] = {
      {0, {1, 0, 0, 1}},
      {90, {0, -1, 1, 0}},
      {180, {-1, 0, 0, -1}},
      {270, {0, 1, -1, 0}},
  };
  CInstance* ship = Make(oShip);
  for (const Case& c : cases) {
    Run(qsl_Script_SetForeAndStarboardUnits, {c.angle}, ship);
    const Units u = UnitsOf(ship);
    EXPECT_EQ(u.foreX, c.expected.foreX) << c.angle;
    EXPECT_EQ(u.foreY, c.expected.foreY) << c.angle;
    EXPECT_EQ(u.starboardX, c.expected.starboardX) << c.angle;
    EXPECT_EQ(u.starboardY, c.expected.starboardY) << c.angle;
  }
  // A negative angle turns the same way as its positive equal.
  Run(qsl_Script_SetForeAndStarboardUnits, {60}, ship);
  const Units sixty = UnitsOf(ship);
  Run(qsl_Script_SetForeAndStarboardUnits, {-300}, ship);
  const Units negative = UnitsOf(ship);
  EXPECT_NEAR(negative.foreX, sixty.foreX, 1e-6);
  EXPECT_NEAR(negative.foreY, sixty.foreY, 1e-6);
  EXPECT_NEAR(negative.starboardX, sixty.starboardX, 1e-6);
  EXPECT_NEAR(negative.starboardY, sixty.starboardY, 1e-6);
}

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
