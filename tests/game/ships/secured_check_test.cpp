// The secured check: while the ship's contents are awake its guards are counted, conscious and
// down, at the half-second check or at once on a guard's fall; the last conscious guard down
// shows "Ship secured"; station buildings count but never change. Items the player marked aboard
// are stashed or sold once the player has left.
#include <gtest/gtest.h>

#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/ships/flight_fixture.h"

using namespace game;

namespace ships_secured_local {

class ShipsSecuredTest : public FlightTest {
 protected:
  CInstance* GuardedShip() {
    CInstance* ship = FlyingShip({"BMMM"}, 100000, 100000);
    On(ship->id, iv::ContentsActive) = 1;
    On(ship->id, iv::ContentsMustStayActive) = 1;
    On(ship->id, iv::InteriorRevealed) = 1;
    Run(qsl_Script_InitialiseContentsGrid, {}, ship);
    return ship;
  }
  CInstance* Guard(CInstance* ship, const char* state, int32_t object = oEnemy) {
    CInstance* g = Put(ship, object, 300, 128);
    On(g->id, iv::State) = state;
    return g;
  }
  std::string Update() const {
    const Value text = On(oMenu, iv::UpdateText);
    return text.IsString() ? text.Text() : "";
  }
  void Count(CInstance* ship) {
    ChecksDue(ship, true);
    StepShip(ship);
  }
};

TEST_F(ShipsSecuredTest, TheLastConsciousGuardDownSecuresTheShip) {
  CInstance* ship = GuardedShip();
  CInstance* a = Guard(ship, "Free");
  Guard(ship, "Down");
  Guard(ship, "Free", oObjectiveEnemy);  // not a guard of exactly oEnemy: never counted
  Count(ship);
  EXPECT_EQ(Real(ship, iv::GuardCount), 1);
  EXPECT_EQ(Real(ship, iv::BodyCount), 1);
  EXPECT_EQ(On(ship->id, iv::Guards)[0].Real(), a->id);
  EXPECT_EQ(Real(ship, iv::Secured), 0);
  EXPECT_EQ(Update(), "");
  // Knocked out between checks: nothing until the guard's fall asks for a count.
  On(a->id, iv::State) = "Unconscious";
  ChecksDue(ship, false);
  StepShip(ship);
  EXPECT_EQ(Real(ship, iv::Secured), 0);
  On(ship->id, iv::GuardCheckSignal) = 1;
  StepShip(ship);
  EXPECT_EQ(Real(ship, iv::Secured), 1);
  EXPECT_EQ(Real(ship, iv::GuardCount), 0);
  EXPECT_EQ(Real(ship, iv::BodyCount), 2);
  EXPECT_EQ(Update(), "Ship secured");
  EXPECT_EQ(Real(menu_, iv::SecondsToShowUpdateFor), 5);
  EXPECT_EQ(Real(ship, iv::ShipHadEnemiesButIsNowSecure), 1);
  EXPECT_EQ(Real(ship, iv::GuardCheckSignal), 0);
  // Later counts with no guard say nothing more.
  On(oMenu, iv::UpdateText) = "";
  Count(ship);
  EXPECT_EQ(Update(), "");
  // The guard wakes, and falls again: secured again, with the message.
  On(a->id, iv::State) = "Free";
  Count(ship);
  EXPECT_EQ(Real(ship, iv::Secured), 0);
  On(a->id, iv::State) = "Carried";
  Count(ship);
  EXPECT_EQ(Real(ship, iv::Secured), 1);
  EXPECT_EQ(Update(), "Ship secured");
}

TEST_F(ShipsSecuredTest, AShipWithoutGuardsStaysSecuredSilently) {
  CInstance* ship = GuardedShip();
  Count(ship);
  EXPECT_EQ(Real(ship, iv::Secured), 1);
  EXPECT_EQ(Update(), "");
  EXPECT_EQ(Real(ship, iv::ShipHadEnemiesButIsNowSecure), 0);
}

TEST_F(ShipsSecuredTest, AStationBuildingCountsButNeverChanges) {
  CInstance* ship = GuardedShip();
  On(ship->id, iv::Station) = 1;
  CInstance* g = Guard(ship, "Free");
  Count(ship);
  EXPECT_EQ(Real(ship, iv::GuardCount), 1);
  EXPECT_EQ(Real(ship, iv::Secured), 1);
  On(ship->id, iv::Secured) = 0;
  On(g->id, iv::State) = "Down";
  Count(ship);
  EXPECT_EQ(Real(ship, iv::Secured), 0);
  EXPECT_EQ(Update(), "");
}

// Sleeping contents are not counted: the last figures stay.
TEST_F(ShipsSecuredTest, SleepingContentsKeepTheLastCount) {
  CInstance* ship = GuardedShip();
  CInstance* g = Guard(ship, "Free");
  Count(ship);
  On(ship->id, iv::ContentsActive) = 0;
  On(g->id, iv::State) = "Down";
  On(ship->id, iv::GuardCheckSignal) = 1;
  Count(ship);
  EXPECT_EQ(Real(ship, iv::GuardCount), 1);
  EXPECT_EQ(Real(ship, iv::Secured), 0);
  EXPECT_EQ(Real(ship, iv::GuardCheckSignal), 1);
}

// Marked items are dealt with once the player has left, at the next quarter-second check, once.
TEST_F(ShipsSecuredTest, MarkedItemsAreSoldOnceThePlayerHasLeft) {
  CInstance* ship = GuardedShip();
  CInstance* player = PlayerAboard(ship);
  CInstance* gun = Put(ship, oGun, 400, 128);
  On(gun->id, iv::Value) = 30;
  On(gun->id, iv::SellOnExit) = 1;
  On(ship->id, iv::CheckItemsOnPlayerExit) = 1;
  Count(ship);
  EXPECT_EQ(Real(ship, iv::CheckItemsOnPlayerExit), 1);
  EXPECT_EQ(Real(player, iv::Money), 0);
  On(player->id, iv::Parent) = oNoone;
  ChecksDue(ship, false);
  StepShip(ship);
  EXPECT_EQ(Real(ship, iv::CheckItemsOnPlayerExit), 1);
  Count(ship);
  EXPECT_EQ(Real(ship, iv::CheckItemsOnPlayerExit), 0);
  EXPECT_EQ(Real(player, iv::Money), 15);
  EXPECT_EQ(Real(gun, iv::SoldByPlayer), 1);
  Count(ship);
  EXPECT_EQ(Real(player, iv::Money), 15);
}

}  // namespace ships_secured_local
