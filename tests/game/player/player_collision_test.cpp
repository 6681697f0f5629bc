// The stop before a wall, on the people's hand-built ship: a person inside a wall steps back to
// its last good place, and the speed that would carry it into a wall is cancelled, one axis or
// both.
#include <gtest/gtest.h>

#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/player_scripts.h"
#include "game/generated/resources.h"
#include "game/guards/people_fixture.h"
#include "object/instance.h"

using namespace game;

namespace {

class PlayerCollisionTest : public PeopleTest {
 protected:
  double Get(CInstance* who, InstanceSlot slot) { return On(who->id, slot).Real(); }
};

// The ship's cells are 32 pixels; starboard 0 to 31 is wall all along, and so is fore 0 to 31
// beside the first module's room.
TEST_F(PlayerCollisionTest, TheSpeedIntoAWallIsCancelled) {
  const struct {
    const char* what;
    double fore, starboard, foreSpeed, starboardSpeed;
    double foreAfter, starboardAfter;
  } cases[] = {
      {"free", 100, 48, 10, 10, 10, 10},
      {"diagonal into the starboard wall", 60, 48, 10, -20, 10, 0},
      {"into the corner", 40, 48, -20, -20, 0, 0},
      {"aft into the wall", 40, 48, -20, 5, 0, 5},
  };
  for (const auto& c : cases) {
    CInstance* person = Person(oPlayer, c.fore, c.starboard);
    On(person->id, iv::ForeSpeed) = c.foreSpeed;
    On(person->id, iv::StarboardSpeed) = c.starboardSpeed;
    On(person->id, iv::ForeSpeedDesired) = c.foreSpeed;
    On(person->id, iv::StarboardSpeedDesired) = c.starboardSpeed;
    Run(qsl_Script_PlayerStopBeforeCollision, {}, person);
    EXPECT_EQ(Get(person, iv::ForeSpeed), c.foreAfter) << c.what;
    EXPECT_EQ(Get(person, iv::StarboardSpeed), c.starboardAfter) << c.what;
    EXPECT_EQ(Get(person, iv::ForeSpeedDesired), c.foreAfter) << c.what;
    EXPECT_EQ(Get(person, iv::StarboardSpeedDesired), c.starboardAfter) << c.what;
    EXPECT_EQ(Get(person, iv::LastGoodFore), c.fore) << c.what;
    EXPECT_EQ(Get(person, iv::LastGoodStarboard), c.starboard) << c.what;
  }
}

TEST_F(PlayerCollisionTest, APersonInAWallStepsBackAndOneAboardNothingIsLeftAlone) {
  CInstance* person = Person(oPlayer, 100, 100);
  On(person->id, iv::ForeSpeed) = 0;
  On(person->id, iv::StarboardSpeed) = 0;
  Run(qsl_Script_PlayerStopBeforeCollision, {}, person);
  On(person->id, iv::Starboard) = 8;  // into the wall
  Run(qsl_Script_PlayerStopBeforeCollision, {}, person);
  EXPECT_EQ(Get(person, iv::Fore), 100);
  EXPECT_EQ(Get(person, iv::Starboard), 100);
  // Aboard nothing: untouched.
  On(person->id, iv::Parent) = person->id;
  On(person->id, iv::Starboard) = 8;
  On(person->id, iv::StarboardSpeed) = -50;
  Run(qsl_Script_PlayerStopBeforeCollision, {}, person);
  EXPECT_EQ(Get(person, iv::Starboard), 8);
  EXPECT_EQ(Get(person, iv::StarboardSpeed), -50);
}

}  // namespace
