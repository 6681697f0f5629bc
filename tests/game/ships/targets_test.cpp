// Ships among ships: overlapping ships see each other close and collide once a pair, station
// buildings take no part, and a ship keeps one target of another faction within its sensor range,
// drops it when it loses its bridge or the target is wrecked, and marks it every step.
#include <gtest/gtest.h>

#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/utilities_scripts.h"
#include "game/pod/pod.h"
#include "game/ships/flight_fixture.h"

using namespace game;

namespace ships_targets_local {

class ShipsTargetsTest : public FlightTest {
 protected:
  CInstance* ShipOf(double faction, const std::vector<std::string>& rows, double x, double y) {
    CInstance* ship = FlyingShip(rows, x, y);
    On(ship->id, iv::FactionIndex) = faction;
    On(ship->id, iv::ContentsMustStayActive) = 1;
    if (Exists(On(ship->id, iv::Bridge)) > 0.5) On(On(ship->id, iv::Bridge), iv::SensorRange) = 5000;
    return ship;
  }
  int Clangs() const {
    int n = 0;
    for (const Sound& s : soundCalls) n += s.what == "play" && s.args[0] == aShipClang;
    return n;
  }
};

// The response runs once a frame, from the ship with the larger id; same-faction ships never
// target each other.
TEST_F(ShipsTargetsTest, OverlappingShipsOfOneFactionCollideOnceAndDoNotTarget) {
  CInstance* a = ShipOf(1, {"BE"}, 1000, 1000);
  CInstance* b = ShipOf(1, {"BE"}, 1100, 1000);
  ChecksDue(a, true);
  StepShip(a);
  EXPECT_EQ(Real(a, iv::ModuleActivationCheck), 1);
  EXPECT_EQ(Clangs(), 0);
  ChecksDue(b, true);
  StepShip(b);
  EXPECT_EQ(Real(b, iv::ModuleActivationCheck), 1);
  EXPECT_EQ(Clangs(), 1);
  EXPECT_EQ(Real(a, iv::Target), oNoone);
  EXPECT_EQ(Real(b, iv::Target), oNoone);
  // Far apart, neither sees the other.
  On(b->id, bv::x) = 90000;
  StepShip(a);
  EXPECT_EQ(Real(a, iv::ModuleActivationCheck), 0);
}

TEST_F(ShipsTargetsTest, AStationBuildingTakesNoPart) {
  CInstance* a = ShipOf(1, {"BE"}, 1000, 1000);
  CInstance* building = ShipOf(2, {"BE"}, 1100, 1000);
  On(building->id, iv::Station) = 1;
  StepShip(a);
  StepShip(building);
  EXPECT_EQ(Real(a, iv::ModuleActivationCheck), 0);
  EXPECT_EQ(Real(building, iv::ModuleActivationCheck), 0);
  EXPECT_EQ(Clangs(), 0);
}

// Only a ship of another faction within the sensor range (plus its radius) is chosen, at the
// quarter-second check; the choice stays while the target exists, and the mark is given every
// step.
TEST_F(ShipsTargetsTest, AShipOfAnotherFactionInRangeBecomesTheTarget) {
  CInstance* me = ShipOf(1, {"BE"}, 1000, 1000);
  CInstance* friendly = ShipOf(1, {"BE"}, 3000, 1000);
  CInstance* enemy = ShipOf(2, {"BE"}, 4000, 1000);
  CInstance* far = ShipOf(2, {"BE"}, 1000 + 5000 + 2000, 1000);
  ChecksDue(me, false);
  StepShip(me);
  EXPECT_EQ(Real(me, iv::Target), oNoone);
  ChecksDue(me, true);
  StepShip(me);
  EXPECT_EQ(Real(me, iv::Target), enemy->id);
  EXPECT_EQ(Real(enemy, iv::TargetedByOtherShip), 1);
  EXPECT_EQ(Real(friendly, iv::TargetedByOtherShip), 0);
  EXPECT_EQ(Real(far, iv::TargetedByOtherShip), 0);
  On(enemy->id, iv::TargetedByOtherShip) = 0;
  ChecksDue(me, false);
  StepShip(me);
  EXPECT_EQ(Real(enemy, iv::TargetedByOtherShip), 1);
  // A second enemy nearer does not take over while the first exists.
  CInstance* nearer = ShipOf(3, {"BE"}, 2500, 1000);
  ChecksDue(me, true);
  StepShip(me);
  EXPECT_EQ(Real(me, iv::Target), enemy->id);
  EXPECT_EQ(Real(nearer, iv::TargetedByOtherShip), 0);
}

// Of two candidates in range the one the ship visits first wins, and the other is not marked.
TEST_F(ShipsTargetsTest, OfTwoCandidatesOnlyOneIsChosen) {
  CInstance* me = ShipOf(1, {"BE"}, 1000, 1000);
  CInstance* a = ShipOf(2, {"BE"}, 4000, 1000);
  CInstance* b = ShipOf(3, {"BE"}, 3500, 1000);
  ChecksDue(me, true);
  StepShip(me);
  const double target = Real(me, iv::Target);
  EXPECT_TRUE(target == a->id || target == b->id);
  EXPECT_EQ(Real(a, iv::TargetedByOtherShip) + Real(b, iv::TargetedByOtherShip), 1);
}

TEST_F(ShipsTargetsTest, ABridgelessShipLosesItsTargetAndPicksNoOther) {
  CInstance* me = ShipOf(1, {"BE"}, 1000, 1000);
  CInstance* enemy = ShipOf(2, {"BE"}, 3000, 1000);
  ChecksDue(me, true);
  StepShip(me);
  ASSERT_EQ(Real(me, iv::Target), enemy->id);
  On(me->id, iv::Bridge) = oNoone;
  ChecksDue(me, false);
  StepShip(me);
  EXPECT_EQ(Real(me, iv::Target), enemy->id);  // until the next check
  ChecksDue(me, true);
  StepShip(me);
  EXPECT_EQ(Real(me, iv::Target), oNoone);
  StepShip(me);
  EXPECT_EQ(Real(me, iv::Target), oNoone);
}

// A target without a bridge is dropped (and the ship flees) only when four modules or fewer are
// left of it.
TEST_F(ShipsTargetsTest, AWreckedTargetIsDroppedAndTheShipFlees) {
  struct Case {
    const char* target;
    bool dropped;
  } cases[] = {{"MMMM", true}, {"MMMMM", false}, {"MM", true}};
  double y = 1000;
  for (const Case& c : cases) {
    CInstance* me = ShipOf(1, {"BE"}, 1000, y);
    CInstance* wreck = ShipOf(2, {c.target}, 3000, y);
    y += 100000;
    On(me->id, iv::Target) = wreck->id;
    On(me->id, iv::FleeSignal) = 0;
    On(me->id, iv::AlarmTime) = -1;
    ChecksDue(me, true);
    StepShip(me);
    EXPECT_EQ(Real(me, iv::Target), c.dropped ? oNoone : wreck->id) << c.target;
    // The flee signal waits: a ship without alarm time does not act on it.
    EXPECT_EQ(Real(me, iv::FleeSignal), c.dropped ? 1 : 0) << c.target;
  }
}

TEST_F(ShipsTargetsTest, APodDockedAtAStationIsNoTarget) {
  CInstance* me = ShipOf(1, {"BE"}, 1000, 1000);
  CInstance* pod = Create(oPlayerShip, 2000, 1000);  // its creation gives it its size
  Global(gv::PlayerShip) = pod->id;
  On(pod->id, iv::State) = kPodFlying;
  On(me->id, iv::Target) = pod->id;
  ChecksDue(me, true);
  StepShip(me);
  EXPECT_EQ(Real(me, iv::Target), pod->id);
  On(pod->id, iv::State) = kPodStationDocked;
  StepShip(me);
  EXPECT_EQ(Real(me, iv::Target), oNoone);
}

}  // namespace ships_targets_local
