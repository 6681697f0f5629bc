// An airlock of a whole generated ship: it cycles its two doors on request and for a cleared
// player walking up to it, throws out what may be sucked out near its outer door when that door
// opens with no pod docked, and keeps everything else aboard.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/resources.h"
#include "modules_ship_fixture.h"
#include "object/instance_id_map.h"

using namespace game;

namespace {

class ModulesShipAirlockTest : public ModulesShipTest {
 protected:
  ModulesShipAirlockTest() {
    ship_ = GeneratedShip(0, 5);
    // Boarding wakes the ship's contents.
    Run(qsl_Script_ActivateMyContents, {}, ship_);
    for (const Value& m : Members(ship_))
      if (ObjectOf(m) == oAirlock && !(On(m, iv::Breach) > 0.5) && !(On(m, iv::InnerDoor) == oNoone)) {
        airlock_ = m;
        break;
      }
  }
  void Step() { RunEvent(InstanceTable_Lookup(static_cast<int32_t>(airlock_.Int())), 3, 0); }
  // A request to cycle the doors, and the airlock's step that acts on it.
  void RequestCycle() {
    On(airlock_, iv::Activate) = 1;
    Step();
  }
  bool Open(InstanceSlot door) { return On(On(airlock_, door), iv::Open) > 0.5; }
  Value Inner() { return On(airlock_, iv::InnerDoor); }
  Value Outer() { return On(airlock_, iv::OuterDoor); }
  // Twenty pixels inside the inner door, on the airlock's axis, as {fore, starboard}.
  std::pair<double, double> InsideInnerDoor() {
    const double angle = On(airlock_, iv::MyImageAngle).Real();
    const bool alongFore = angle == 0 || angle == 180;
    const double inward = angle == 0 || angle == 270 ? -20 : 20;
    return {alongFore ? On(Inner(), iv::Fore).Real() + inward : On(airlock_, iv::Fore).Real(),
            alongFore ? On(airlock_, iv::Starboard).Real() : On(Inner(), iv::Starboard).Real() + inward};
  }
  // A loose thing aboard on top of the outer door, moved by (dFore, dStarboard).
  Value Loose(double dFore, double dStarboard, bool suckable) {
    Value thing = PutOnTopOf(oLootBox, Outer());
    On(thing, iv::Fore) += dFore;
    On(thing, iv::Starboard) += dStarboard;
    On(thing, iv::Suckable) = suckable ? 1 : 0;
    loose_.push_back(thing);
    return thing;
  }
  // The loose things made since the last Forget that were thrown out: they left the ship (their
  // parent is themselves) with a spin.
  std::set<double> Ejected() const {
    std::set<double> ids;
    for (const Value& thing : loose_)
      if (On(thing, iv::Parent) == thing && !(On(thing, iv::Spin) == 0)) ids.insert(thing.Real());
    return ids;
  }
  void Forget() { loose_.clear(); }
  // How fast a thrown thing leaves its ship (at rest here): the push of one ejection, 5000 and
  // up to 10 more on each axis.
  static double Push(double thing) { return std::hypot(On(thing, iv::xSpeed).Real(), On(thing, iv::ySpeed).Real()); }
  std::vector<Value> loose_;
  // Brings the doors to inner open, outer closed, as after a cycle inward.
  void OpenInward() {
    for (int i = 0; i < 3 && !(Open(iv::InnerDoor) && !Open(iv::OuterDoor)); ++i) {
      RequestCycle();
    }
    ASSERT_TRUE(Open(iv::InnerDoor));
    ASSERT_FALSE(Open(iv::OuterDoor));
  }

  CInstance* ship_;
  Value airlock_ = oNoone;
};

TEST_F(ModulesShipAirlockTest, TheGeneratedAirlockHasTwoDoorsOnOneLevel) {
  ASSERT_FALSE(airlock_ == oNoone) << Picture(ship_);
  EXPECT_FALSE(Destroyed(Inner()));
  EXPECT_FALSE(Destroyed(Outer()));
  Step();
  EXPECT_EQ(On(Inner(), iv::Security).Real(), On(Outer(), iv::Security).Real());
  EXPECT_EQ(On(airlock_, iv::Security).Real(), On(Inner(), iv::Security).Real());
  // Never both open after its first step.
  EXPECT_FALSE(Open(iv::InnerDoor) && Open(iv::OuterDoor));
  EXPECT_TRUE(Ejected().empty());
}

TEST_F(ModulesShipAirlockTest, EachRequestCyclesTheDoorsOnce) {
  ASSERT_FALSE(airlock_ == oNoone);
  OpenInward();
  // Outward: the inner door closes, the outer opens.
  RequestCycle();
  EXPECT_FALSE(Open(iv::InnerDoor));
  EXPECT_TRUE(Open(iv::OuterDoor));
  EXPECT_FALSE(On(airlock_, iv::Activate) > 0.5);
  // No request, no change.
  Step();
  EXPECT_FALSE(Open(iv::InnerDoor));
  EXPECT_TRUE(Open(iv::OuterDoor));
  // Inward again.
  RequestCycle();
  EXPECT_TRUE(Open(iv::InnerDoor));
  EXPECT_FALSE(Open(iv::OuterDoor));
  EXPECT_EQ(ContentsFaults(ship_), "");
}

// Opening outward ejects the suckable things within one and a half grid units of the outer door
// (both side by side), and keeps the rest: things that may not be sucked out, things further in,
// the doors and the airlock.
TEST_F(ModulesShipAirlockTest, OpeningOutwardEjectsWhatMayBeSuckedOutNearTheOuterDoor) {
  ASSERT_FALSE(airlock_ == oNoone);
  OpenInward();
  const double reach = 1.5 * On(ship_->id, iv::UnitSize).Real();
  const Value a = Loose(0, 0, true);
  const Value b = Loose(reach - 1, -(reach - 1), true);
  const Value kept = Loose(5, 5, false);
  const Value far = Loose(reach + 40, 0, true);
  const Value farSide = Loose(0, -(reach + 40), true);
  const size_t before = Members(ship_).size();

  RequestCycle();
  EXPECT_TRUE(Open(iv::OuterDoor));
  EXPECT_EQ(Ejected(), (std::set<double>{a.Real(), b.Real()}));
  for (double thing : Ejected()) {
    EXPECT_GE(Push(thing), 5000);
    EXPECT_LE(Push(thing), 5010 * std::sqrt(2.0));
  }
  EXPECT_EQ(Members(ship_).size(), before - 2);
  for (const Value& stays : {kept, far, farSide, Inner(), Outer(), airlock_})
    EXPECT_EQ(On(stays, iv::Parent).Real(), ship_->id) << stays.Int();
  EXPECT_EQ(ContentsFaults(ship_), "");
  EXPECT_TRUE(Reports().empty()) << Reports().front();
}

// Every suckable member near the outer door goes, however the ejections reorder the list.
TEST_F(ModulesShipAirlockTest, ManyThingsByTheDoorAreAllEjectedOnce) {
  ASSERT_FALSE(airlock_ == oNoone);
  OpenInward();
  std::set<double> near;
  for (int n = 0; n < 6; ++n) near.insert(Loose(n * 7 - 20, 20 - n * 7, true).Real());
  RequestCycle();
  EXPECT_EQ(Ejected(), near);
  // Each once: a second ejection would add another push to the first.
  for (double thing : Ejected()) EXPECT_LE(Push(thing), 5010 * std::sqrt(2.0));
  EXPECT_EQ(ContentsFaults(ship_), "");
}

TEST_F(ModulesShipAirlockTest, WithThePodDockedNothingIsEjected) {
  ASSERT_FALSE(airlock_ == oNoone);
  OpenInward();
  const Value a = Loose(0, 0, true);
  // The pod's signal, latched at the end of the airlock's step.
  On(airlock_, iv::DockedSignal) = 1;
  Step();
  RequestCycle();
  EXPECT_TRUE(Open(iv::OuterDoor));
  EXPECT_TRUE(Ejected().empty());
  EXPECT_EQ(On(a, iv::Parent).Real(), ship_->id);
}

// Cycling inward never ejects.
TEST_F(ModulesShipAirlockTest, OpeningInwardEjectsNothing) {
  ASSERT_FALSE(airlock_ == oNoone);
  OpenInward();
  RequestCycle();
  const Value a = Loose(0, 0, true);
  RequestCycle();
  EXPECT_TRUE(Open(iv::InnerDoor));
  EXPECT_TRUE(Ejected().empty());
  EXPECT_EQ(On(a, iv::Parent).Real(), ship_->id);
}

// A player cleared for the inner door who walks up to it from inside makes the airlock cycle by
// itself; without the keycard nothing happens.
TEST_F(ModulesShipAirlockTest, AClearedPlayerByTheClosedInnerDoorOpensIt) {
  ASSERT_FALSE(airlock_ == oNoone);
  OpenInward();
  RequestCycle();
  ASSERT_FALSE(Open(iv::InnerDoor));
  const auto [fore, starboard] = InsideInnerDoor();
  PlayerAboard(ship_, fore, starboard);

  GivePlayerKeycard(ship_->id, On(Inner(), iv::Security).Real() - 1);
  Step();
  EXPECT_FALSE(Open(iv::InnerDoor)) << "a player without the keycard";

  GivePlayerKeycard(ship_->id, On(Inner(), iv::Security).Real());
  Step();
  EXPECT_TRUE(Open(iv::InnerDoor));
  EXPECT_FALSE(Open(iv::OuterDoor));
  EXPECT_TRUE(Ejected().empty());
  // The player, standing by the now open inner door, makes it cycle no more.
  Step();
  EXPECT_TRUE(Open(iv::InnerDoor));
}

// Every airlock of every faction's ship, in turn: opened outward it throws out the loose thing by
// its outer door and keeps the fitting beside it; a cleared player then walking up to its closed
// inner door from inside brings it back inward.
TEST_F(ModulesShipAirlockTest, EveryAirlockOfEveryFactionsShipCyclesAndEjects) {
  for (int faction = 0; faction < 4; ++faction) {
    ship_ = GeneratedShip(faction, 50 + faction);
    Run(qsl_Script_ActivateMyContents, {}, ship_);
    SCOPED_TRACE("faction " + std::to_string(faction) + "\n" + Picture(ship_));
    CInstance* player = PlayerAboard(ship_, 0, 0);
    int airlocks = 0;
    for (const Value& m : Members(ship_)) {
      if (ObjectOf(m) != oAirlock || On(m, iv::Breach) > 0.5 || On(m, iv::InnerDoor) == oNoone) continue;
      airlock_ = m;
      ++airlocks;
      // The player waits away from the airlock while it is cycled by request.
      On(player->id, iv::Fore) = -1000;
      OpenInward();
      Forget();
      const Value loose = Loose(3, -4, true);
      const Value fitting = Loose(-5, 5, false);
      RequestCycle();
      EXPECT_TRUE(Open(iv::OuterDoor));
      ASSERT_EQ(Ejected(), std::set<double>{loose.Real()}) << "airlock " << m.Int();
      EXPECT_EQ(On(fitting, iv::Parent).Real(), ship_->id);
      // By the inner door, with the keycard.
      const auto [fore, starboard] = InsideInnerDoor();
      On(player->id, iv::Fore) = fore;
      On(player->id, iv::Starboard) = starboard;
      GivePlayerKeycard(ship_->id, On(Inner(), iv::Security).Real());
      Step();
      EXPECT_TRUE(Open(iv::InnerDoor)) << "airlock " << m.Int();
      EXPECT_FALSE(Open(iv::OuterDoor)) << "airlock " << m.Int();
      EXPECT_EQ(Ejected().size(), 1u);
    }
    EXPECT_GE(airlocks, 1);
    EXPECT_EQ(ContentsFaults(ship_), "");
    EXPECT_TRUE(Reports().empty()) << Reports().front();
  }
}

// A cleared player coming aboard from the pod walks in along the airlock with its outer door open:
// nothing happens until the inner zone is reached, then the inner door opens and the outer one
// closes, and nothing loose by the outer door is thrown out.
TEST_F(ModulesShipAirlockTest, AClearedPlayerWalkingInFromThePodOpensTheInnerDoorOnce) {
  ASSERT_FALSE(airlock_ == oNoone);
  OpenInward();
  RequestCycle();
  ASSERT_TRUE(Open(iv::OuterDoor));
  ASSERT_FALSE(Open(iv::InnerDoor));
  Forget();
  const Value loose = Loose(0, 0, true);
  const double angle = On(airlock_, iv::MyImageAngle).Real();
  const bool alongFore = angle == 0 || angle == 180;
  const InstanceSlot axis = alongFore ? iv::Fore : iv::Starboard;
  const double outer = On(Outer(), axis).Real(), inner = On(Inner(), axis).Real();
  const double middle = (outer + inner) / 2;
  const double inward = inner < outer ? -1 : 1;
  CInstance* player = PlayerAboard(ship_, On(airlock_, iv::Fore).Real(), On(airlock_, iv::Starboard).Real());
  GivePlayerKeycard(ship_->id, On(Inner(), iv::Security).Real());
  int cycles = 0;
  bool wasOpen = false;
  for (double at = outer; (at - inner) * inward < 20; at += 4 * inward) {
    On(player->id, axis) = at;
    Step();
    const bool inInnerZone = (at - middle) * inward >= 0;
    if (Open(iv::InnerDoor) && !wasOpen) {
      ++cycles;
      EXPECT_TRUE(inInnerZone) << "opened at " << at << " (doors at " << outer << " and " << inner << ")";
      EXPECT_FALSE(Open(iv::OuterDoor));
    }
    if (!inInnerZone) { EXPECT_FALSE(Open(iv::InnerDoor)) << "at " << at; }
    wasOpen = Open(iv::InnerDoor);
  }
  EXPECT_EQ(cycles, 1);
  EXPECT_TRUE(Ejected().empty());
  EXPECT_EQ(On(loose, iv::Parent).Real(), ship_->id);
}

}  // namespace
