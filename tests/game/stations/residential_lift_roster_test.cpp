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

class ResidentialLiftRosterTest : public CharacterFileTest {
 protected:
  // A character saved before this run with that surname and status, gone from the world.
  void Saved(const char* surname, const char* status) {
    CInstance* c = FullCharacter();
    On(c->id, iv::Surname) = surname;
    On(c->id, iv::Name) = std::string("Ada ") + surname;
    On(c->id, iv::Status) = status;
    Save(c);
    Run(qsl_Script_DestroyShip, {On(On(c->id, iv::PersonalMission), iv::Ship)});
    Run(qsl_Script_DestroyContents, {c->id});
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (CInstance* p : LiveOf(oPlayer)) names.push_back(On(p->id, iv::Name).Text());
    return names;
  }
};

TEST_F(ResidentialLiftRosterTest, UsingItLoadsOnlyTheRetiredAndOpensTheLegends) {
  Saved("Cole", "Active");
  Saved("Bell", "Retired");
  ASSERT_EQ(Count(oPlayer), 0);
  CInstance* menu = Make(oMenu);
  On(menu->id, iv::Mode) = "Game";
  CInstance* lift = Make(oStationResidentialLift);
  On(lift->id, iv::UseHandle) = oNoone;
  On(lift->id, iv::Activate) = 1;
  Run(qsl_Object_oStationResidentialLift_Step_0, {}, lift);
  EXPECT_EQ(Names(), std::vector<std::string>{"Ada Bell"});
  EXPECT_EQ(On(menu->id, iv::Mode).Text(), "Legends");
  EXPECT_EQ(On(lift->id, iv::Activate).Real(), 0);
}

}  // namespace residential_lift_roster_test
