// The residential lift's way to the legends: using it scans the galaxy's character folder keeping
// only the retired characters, and opens the legends screen; saved characters as the save files'
// tests write them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/save_scripts.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/stations_scripts.h"
#include "game/save/character_fixture.h"

using namespace game;

namespace residential_lift_roster_test {

class ResidentialLiftRosterTest : public CharacterFileTest {};

TEST_F(ResidentialLiftRosterTest, UsingItLoadsOnlyTheRetiredAndOpensTheLegends) {
  SavedAndGone("Cole", "Active");
  SavedAndGone("Bell", "Retired");
  ASSERT_EQ(Count(oPlayer), 0);
  CInstance* menu = Make(oMenu);
  On(menu->id, iv::Mode) = "Game";
  CInstance* lift = Make(oStationResidentialLift);
  On(lift->id, iv::UseHandle) = oNoone;
  On(lift->id, iv::Activate) = 1;
  Run(qsl_Object_oStationResidentialLift_Step_0, {}, lift);
  EXPECT_EQ(CharacterNames(), std::vector<std::string>{"Ada Bell"});
  EXPECT_EQ(On(menu->id, iv::Mode).Text(), "Legends");
  EXPECT_EQ(On(lift->id, iv::Activate).Real(), 0);
}

}  // namespace residential_lift_roster_test
