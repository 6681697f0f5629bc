// Guards whose bodies are out of their own hands: going down drops everything (guns with their
// ammunition, keycards only where the player could use them), the fall ends with one thud, the
// dead bleed while sliding, bodies adrift lie still and cannot be picked up, bodies keep the corpse
// depth; staggering, being sucked toward a breach, floating and being carried; and the pod
// scooping up the mission's target adrift.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "sound_record.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/effects_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"
#include "game/guards/guards.h"
#include "game/support/game_fixture.h"
#include "every_channel_log.h"
#include "guard_fixture.h"
#include "runner/object/instance_id_map.h"

using namespace game;

namespace {

class GuardDownTest : public GuardTest {
 protected:
  GuardDownTest() {
    Global(gv::CorpseDepth) = -5;
    Global(gv::Objective) = Value(oNoone);
    Global(gv::PausedObjective) = oNoone;
    Global(gv::Mission) = oNoone;
  }
  // A guard whose next step is its first in the state, coming from the one before.
  CInstance* In(const char* state, const char* before = "Sentry", double fore = 300, double starboard = 128) {
    CInstance* g = Guard(open_, fore, starboard);
    On(g->id, iv::OriginalShip) = open_->id;
    On(g->id, iv::HasEquipment) = 1;
    On(g->id, iv::OriginalFore) = fore;
    On(g->id, iv::PreviousState) = before;
    On(g->id, iv::State) = state;
    On(g->id, iv::NewState) = state;
    On(g->id, iv::HasLoot) = 0;
    On(g->id, iv::MeasuredSpeed) = 0;
    On(g->id, iv::ForeSpeed) = 0;
    On(g->id, iv::StarboardSpeed) = 0;
    for (int k = 0; k < 14; ++k) On(g->id, iv::Kit)[k] = 0;
    return g;
  }
  Value Item(int32_t object) {
    CInstance* item = Put(open_, object, 0, 0);
    On(item->id, iv::HorizontalSpeed) = 0;
    On(item->id, iv::VerticalSpeed) = 0;
    On(item->id, iv::ForeSpeed) = 0;
    On(item->id, iv::StarboardSpeed) = 0;
    return item->id;
  }
  void Carry(CInstance* g, std::initializer_list<Value> items) {
    Value n = 0;
    for (const Value& item : items) {
      On(g->id, iv::Inventory)[n] = item;
      n = n + 1;
    }
    On(g->id, iv::InventoryCount) = n;
  }
  void CarryPassive(CInstance* g, std::initializer_list<Value> items) {
    Value n = 0;
    for (const Value& item : items) {
      On(g->id, iv::PassiveInventory)[n] = item;
      n = n + 1;
    }
    On(g->id, iv::PassiveInventoryCount) = n;
  }
  Value Keycard(double level) {
    Value card = Item(oKeycard);
    On(card, iv::Security) = level;
    On(card, iv::OriginalShip) = open_->id;
    return card;
  }
  static double Get(CInstance* in, InstanceSlot slot) { return On(in->id, slot).Real(); }
  static double Get(const Value& in, InstanceSlot slot) { return On(in, slot).Real(); }
  static bool Gone(const Value& id) {
    CInstance* in = InstanceTable_Lookup(static_cast<int32_t>(id.Real()));
    return in == nullptr || in->marked;
  }

  // The splats a splatter holds, two for every splat the bleeding added (its origin lies on free floor).
  static int Splats(const Value& splatter) { return static_cast<int>(On(splatter, iv::BloodParticleCount).Real()); }
};

TEST_F(GuardDownTest, GoingDownThrowsEveryGunWithItsAmmunitionAndTheMeleeWeapon) {
  CInstance* g = In("Down");
  On(g->id, iv::ForeSpeed) = 400;  // knocked along: the items fly on with it
  for (int t = 0; t < 3; ++t) On(g->id, iv::Ammo)[t] = 10 + t;
  const Value pistol = Item(oGun), rifle = Item(oGun), shotgun = Item(oGun), wrench = Item(oWrench);
  On(pistol, iv::AmmoType) = 2;
  On(rifle, iv::AmmoType) = 0;
  On(shotgun, iv::AmmoType) = 1;
  for (const Value& gun : {pistol, rifle, shotgun}) On(gun, iv::Ammo) = 0;
  On(wrench, iv::Ammo) = -1;
  Carry(g, {pistol, rifle, shotgun, wrench});
  Step({g});
  EXPECT_EQ(State(g), "Down");
  EXPECT_EQ(Get(g, iv::InventoryCount), 0);
  EXPECT_EQ(Get(pistol, iv::Ammo), 12);
  EXPECT_EQ(Get(rifle, iv::Ammo), 10);
  EXPECT_EQ(Get(shotgun, iv::Ammo), 11);
  EXPECT_EQ(Get(wrench, iv::Ammo), -1);  // not a gun: keeps its own
  for (const Value& item : {pistol, rifle, shotgun, wrench}) {
    EXPECT_EQ(On(item, iv::Parent), open_->id);
    EXPECT_EQ(On(item, iv::Owner), oNoone);
    const double speed = std::hypot(Get(item, iv::ForeSpeed), Get(item, iv::StarboardSpeed));
    EXPECT_GE(speed, 400 * 0.3 - 1e-3);
    EXPECT_LE(speed, 400 * 0.5 + 1e-3);
  }
}

TEST_F(GuardDownTest, AKeycardDropsOnlyWhenItOpensMoreThanThePlayerAlreadyCan) {
  struct Case {
    const char* what;
    bool player;
    double playerLevel, cardLevel;
    bool dropped;
    bool parked = false;  // as a card is from its first step in a guard's hands
  } cases[] = {
      {"a level 2 card over the player's level 1 drops", true, 1, 2, true},
      {"the same level is destroyed", true, 2, 2, false},
      {"a lower level is destroyed", true, 3, 2, false},
      {"a player without a card gets a level 1", true, 0, 1, true},
      {"with no player every card is destroyed", false, 0, 3, false},
      {"a parked card over the player's level drops", true, 1, 2, true, true},
      {"a parked card of the player's level is destroyed", true, 2, 2, false, true},
      {"with no player a parked card is destroyed", false, 0, 3, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Global(gv::Player) = oNoone;
    if (c.player) {
      Player(open_, 600, 128);
      if (c.playerLevel > 0) GivePlayerKeycard(open_->id, c.playerLevel);
    }
    CInstance* g = In("Down");
    const Value card = Keycard(c.cardLevel), cloner = Item(oKeyCloner);
    CarryPassive(g, {cloner, card});
    if (c.parked) Run(qsl_Script_Deactivate, {card});
    On(g->id, iv::Security) = c.cardLevel;
    On(g->id, iv::ForeSpeed) = 400;
    Step({g});
    EXPECT_EQ(Get(g, iv::PassiveInventoryCount), 0);
    EXPECT_EQ(Get(g, iv::Security), 0);
    EXPECT_EQ(Gone(card), !c.dropped);
    if (c.dropped) {
      EXPECT_EQ(On(card, iv::Parent), open_->id);
    }
    // Other passive items are dropped at the feet, not thrown.
    EXPECT_FALSE(Gone(cloner));
    EXPECT_EQ(Get(cloner, iv::Fore), 300);
    EXPECT_EQ(On(cloner, iv::Parent), open_->id);
    EXPECT_EQ(Get(cloner, iv::HorizontalSpeed), 0);
    EXPECT_EQ(Get(cloner, iv::ForeSpeed), 0);
  }
}

TEST_F(GuardDownTest, TheBodyBecomesAPickUpAndKeepsTheCorpseDepthAboard) {
  CInstance* g = In("Down");
  On(g->id, iv::SecondsSinceAlarmed) = 0.5;
  Step({g});
  const Value handle = On(g->id, iv::UseHandle);
  EXPECT_EQ(On(handle, iv::Interactive).Real(), 1);
  EXPECT_EQ(On(handle, iv::UseTip).Text(), "Pick up " + On(g->id, iv::Name).Text());
  EXPECT_EQ(Get(g, iv::SecondsSinceAlarmed), -1);
  EXPECT_EQ(Get(open_, iv::GuardCheckSignal), 1);
  EXPECT_EQ(On(g->id, iv::Animation).Text(), "Dead");  // lying still at once
  EXPECT_EQ(Get(g, iv::Radius), 15);
  EXPECT_EQ(Get(g, iv::WallSlideVelocityRetentionFactor), 0.2);
  for (int i = 0; i < 5; ++i) {
    Step({g});
    EXPECT_EQ(On(g->id, bv::depth).Real(), -5);
  }
}

TEST_F(GuardDownTest, TheFallEndsWithOneThudThatDistractsTheGuardsNearby) {
  CInstance* g = In("Down");
  CInstance* near = In("Sentry", "Sentry", 320, 128);
  CInstance* far = In("Sentry", "Sentry", 400, 128);
  RefreshContentsGrid(open_);
  SoundRecorder recorder;
  const int before = recorder.Count(aBodyImpact);
  for (int i = 0; i < 4; ++i) Step({g});
  EXPECT_EQ(recorder.Count(aBodyImpact), before);
  EXPECT_EQ(Get(g, iv::Deceleration), 100);
  Step({g});  // 5/60 of a second: past 0.07
  EXPECT_EQ(recorder.Count(aBodyImpact), before + 1);
  EXPECT_EQ(Get(g, iv::Deceleration), 1000);
  EXPECT_EQ(Get(near, iv::DistractionSignal), 1);
  EXPECT_NE(Get(far, iv::DistractionSignal), 1);
  for (int i = 0; i < 10; ++i) Step({g});
  EXPECT_EQ(recorder.Count(aBodyImpact), before + 1);
  // A body adrift falls silently.
  CInstance* adrift = In("Down");
  On(adrift->id, iv::Parent) = adrift->id;
  for (int i = 0; i < 10; ++i) {
    Run(qsl_Script_EnemyStateDown, {}, adrift);
    Run(qsl_Script_UpdateState, {}, adrift);
  }
  EXPECT_LE(Get(adrift, iv::SecondsUntilHitGround), 0);  // the fall did end
  EXPECT_EQ(recorder.Count(aBodyImpact), before + 1);
}

TEST_F(GuardDownTest, OnlyADeadBodySlidingFastBleeds) {
  for (bool dead : {true, false}) {
    SCOPED_TRACE(dead ? "dead" : "knocked out");
    CInstance* g = In("Down");
    On(g->id, iv::Dead) = dead ? 1 : 0;
    On(g->id, iv::Conscious) = 0;
    const Value splatter = Run(qsl_Script_CreateBloodSplatter, {300, 128, open_->id});
    On(g->id, iv::BloodSplatter) = splatter;
    const int first = Splats(splatter);
    for (int i = 0; i < 30; ++i) {
      On(g->id, iv::MeasuredSpeed) = 500;
      Run(qsl_Script_EnemyStateDown, {}, g);
      Run(qsl_Script_UpdateState, {}, g);
    }
    if (dead) {
      // A splat, then one every 0 to 0.05 seconds: at least one in every four steps.
      EXPECT_GE(Splats(splatter) - first, 2 * 8);
      EXPECT_EQ(On(g->id, iv::Animation).Text(), "Stagger");
    } else {
      EXPECT_EQ(Splats(splatter), first);
    }
    On(g->id, iv::MeasuredSpeed) = 299;
    const int sofar = Splats(splatter);
    Run(qsl_Script_EnemyStateDown, {}, g);
    EXPECT_EQ(Splats(splatter), sofar);
    EXPECT_EQ(On(g->id, iv::Animation).Text(), "Dead");
  }
}

TEST_F(GuardDownTest, ABodyAdriftLiesDeadAndCannotBePickedUp) {
  CInstance* g = In("Down");
  On(g->id, iv::Parent) = g->id;
  On(g->id, iv::MeasuredSpeed) = 800;
  Run(qsl_Script_EnemyStateDown, {}, g);
  EXPECT_EQ(On(g->id, iv::Animation).Text(), "Dead");
  EXPECT_EQ(On(On(g->id, iv::UseHandle), iv::Interactive).Real(), 0);
}

TEST_F(GuardDownTest, APickedUpBodyIsCarriedAndGoesDownWhenDropped) {
  CInstance* g = In("Down");
  Player(open_, 600, 128);
  Step({g});
  On(g->id, iv::Carrier) = player_->id;
  On(player_->id, iv::CarriedObject) = g->id;
  On(player_->id, bv::depth) = -30;
  Step({g});
  EXPECT_EQ(State(g), "Carried");
  Step({g});
  EXPECT_EQ(On(g->id, iv::Animation).Text(), "Carried");
  EXPECT_EQ(On(On(g->id, iv::UseHandle), iv::UseTip).Text(), "Drop");
  EXPECT_EQ(On(g->id, bv::depth).Real(), -31);
  // The carrier picks up something else: the body goes down and the carrier keeps its new load.
  const Value other = Item(oWrench);
  On(player_->id, iv::CarriedObject) = other;
  Step({g});
  EXPECT_EQ(State(g), "Down");
  EXPECT_EQ(On(player_->id, iv::CarriedObject), other);
  EXPECT_EQ(On(g->id, iv::Carrier), oNoone);
  // Carried again by somebody who then goes: down, and the carrier is forgotten.
  CInstance* carrier = Make(oEverything);
  On(carrier->id, bv::depth) = -30;
  On(g->id, iv::Carrier) = carrier->id;
  On(carrier->id, iv::CarriedObject) = g->id;
  Step({g});
  EXPECT_EQ(State(g), "Carried");
  Destroy(carrier);
  Step({g});
  EXPECT_EQ(State(g), "Down");
  EXPECT_EQ(On(g->id, iv::Carrier), oNoone);
}

TEST_F(GuardDownTest, ACarriedBodyLetGoByItsCarrierFreesTheCarriersLoad) {
  CInstance* g = In("Carried", "Down");
  Player(open_, 600, 128);
  On(g->id, iv::Carrier) = player_->id;
  On(player_->id, iv::CarriedObject) = g->id;
  On(g->id, iv::Teleported) = 1;
  Step({g});
  EXPECT_EQ(State(g), "Down");
  EXPECT_EQ(On(player_->id, iv::CarriedObject), oNoone);
  EXPECT_EQ(On(g->id, iv::Carrier), oNoone);
}

TEST_F(GuardDownTest, AStaggerEndsAfterATenthOrReturnsToTheChase) {
  struct Case {
    const char* before;
    const char* after;
  } cases[] = {{"Chasing", "Chasing"}, {"Confronting", "Confronting"}, {"Responding", "Responding"},
               {"Sentry", "Panicking"}, {"Patrolling", "Panicking"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    CInstance* g = In("Stagger", c.before);
    // 0.1 s is six steps of a sixtieth: the sixth finds the time run out.
    for (int i = 0; i < 5; ++i) {
      Step({g});
      EXPECT_EQ(State(g), "Stagger") << i;
    }
    Step({g});
    EXPECT_EQ(On(g->id, iv::NewState).Text(), c.after);
    EXPECT_EQ(On(g->id, iv::StaggerStateToRestore).Text(), c.before);
  }
}

TEST_F(GuardDownTest, AStaggerLastsWhileTheGuardIsKnockedAlong) {
  CInstance* g = In("Stagger");
  for (int i = 0; i < 30; ++i) {
    On(g->id, iv::MeasuredSpeed) = 301;
    Step({g});
    EXPECT_EQ(State(g), "Stagger");
  }
  // 0.3 s after the last fast step, which already counted its sixtieth.
  for (int i = 0; i < 16; ++i) {
    On(g->id, iv::MeasuredSpeed) = 300;
    Step({g});
    EXPECT_EQ(State(g), "Stagger") << i;
  }
  Step({g});
  EXPECT_EQ(State(g), "Panicking");
}

TEST_F(GuardDownTest, AStaggerDropsAnotherStaggerAndGoesAdriftAtOnce) {
  CInstance* g = In("Stagger", "Chasing");
  Step({g});
  On(g->id, iv::StaggerSignal) = 1;
  On(g->id, iv::PanicSignal) = 1;
  Step({g});
  EXPECT_EQ(State(g), "Stagger");
  On(g->id, iv::Parent) = g->id;
  Step({g});
  EXPECT_EQ(State(g), "Floating");
}

TEST_F(GuardDownTest, AFloatingGuardSuffocatesOrPanicsWhenAboardAgain) {
  CInstance* g = In("Floating");
  On(g->id, iv::Parent) = g->id;
  On(g->id, iv::SecondsOfOxygenLeft) = 0.02;
  Step({g});
  EXPECT_EQ(State(g), "Floating");
  EXPECT_EQ(On(g->id, iv::Animation).Text(), "Floating");
  Step({g});
  EXPECT_EQ(Get(g, iv::Dead), 1);
  Step({g});
  EXPECT_EQ(State(g), "Down");
  // Aboard again: floating began by leaving the ship's contents, then a ship takes it back.
  CInstance* back = In("Floating");
  Step({back});
  EXPECT_EQ(State(back), "Floating");
  EXPECT_NE(On(back->id, iv::Parent), open_->id);
  On(back->id, iv::Parent) = open_->id;
  Step({back});
  EXPECT_EQ(State(back), "Panicking");
}

TEST_F(GuardDownTest, ASuckedGuardFloatsOffAtTheAirlockOrPatrolsWhenThePathEndsShort) {
  CInstance* arrived = In("Sucking");
  On(arrived->id, iv::Sucking) = 1;
  On(arrived->id, iv::Arrived) = 1;
  On(arrived->id, iv::MyPath) = -4;
  // Where its route last took it, as following a route leaves it.
  On(arrived->id, iv::PathFore) = 280;
  On(arrived->id, iv::PathStarboard) = 128;
  Run(qsl_Script_EnemyStateSucking, {}, arrived);
  EXPECT_EQ(On(arrived->id, iv::NewState).Text(), "Floating");
  EXPECT_EQ(Get(arrived, iv::Sucking), 0);  // cleared on the way out
  CInstance* stopped = In("Sucking");
  On(stopped->id, iv::Sucking) = 0;
  On(stopped->id, iv::Arrived) = 0;
  Run(qsl_Script_EnemyStateSucking, {}, stopped);
  EXPECT_EQ(On(stopped->id, iv::NewState).Text(), "Patrolling");
  EXPECT_EQ(On(stopped->id, iv::Animation).Text(), "Floating");
}

TEST_F(GuardDownTest, ThePodScoopsUpTheTargetAdriftOnlyAndKnocksItOutOnce) {
  CInstance* pod = Make(oPlayerShip, 5000, 5000);
  Global(gv::PlayerShip) = pod->id;
  // The pod's frame, as its step keeps it: what it scoops up is placed aboard by it.
  On(pod->id, iv::MyImageAngle) = 0;
  On(pod->id, iv::AverageFore) = 0;
  On(pod->id, iv::AverageStarboard) = 0;
  Run(qsl_Script_UpdateAnchor, {}, pod);
  // The point test of the test world answers what lies under any point.
  forcefieldUnderPoint = oNoone;
  {
    CInstance* clear = In("Floating");
    On(clear->id, iv::Parent) = clear->id;
    Global(gv::Objective) = clear->id;
    Run(qsl_Script_CanBeCollectedInPlayerShip, {}, clear);
    EXPECT_EQ(On(clear->id, iv::Parent), clear->id);
    EXPECT_EQ(Get(clear, iv::Conscious), 1);
  }
  forcefieldUnderPoint = pod->id;
  On(pod->id, iv::ContentsCount) = 0;
  for (const char* state : {"Down", "Floating"}) {
    SCOPED_TRACE(state);
    CInstance* target = In(state);
    On(target->id, iv::Parent) = target->id;
    On(target->id, bv::x) = 5000;
    On(target->id, bv::y) = 5000;
    Global(gv::Objective) = target->id;
    const double wasConscious = std::string(state) == "Down" ? 0 : 1;
    On(target->id, iv::Conscious) = wasConscious;
    Run(qsl_Script_CanBeCollectedInPlayerShip, {}, target);
    EXPECT_EQ(On(target->id, iv::Parent), pod->id);
    EXPECT_EQ(Get(target, iv::Conscious), 0);
    EXPECT_EQ(On(target->id, iv::NewState).Text(), "Down");
    EXPECT_GE(Get(target, iv::Fore), -16);
    EXPECT_LE(Get(target, iv::Fore), 92);
    EXPECT_GE(Get(target, iv::Starboard), -16);
    EXPECT_LE(Get(target, iv::Starboard), 16);
  }
  // The target aboard a ship is not scooped up, even under the pod.
  CInstance* aboard = In("Floating");
  Global(gv::Objective) = aboard->id;
  Run(qsl_Script_CanBeCollectedInPlayerShip, {}, aboard);
  EXPECT_EQ(On(aboard->id, iv::Parent), open_->id);
  EXPECT_EQ(Get(aboard, iv::Conscious), 1);
  // Somebody else adrift under the pod is ignored.
  CInstance* other = In("Floating");
  On(other->id, iv::Parent) = other->id;
  On(other->id, bv::x) = 5000;
  On(other->id, bv::y) = 5000;
  Run(qsl_Script_CanBeCollectedInPlayerShip, {}, other);
  EXPECT_EQ(On(other->id, iv::Parent), other->id);
  EXPECT_EQ(Get(other, iv::Conscious), 1);
}

TEST_F(GuardDownTest, TheGamesOwnStatesNeverReachTheRetiredFloatingCheck) {
  for (const char* state : {"Sentry", "Patrolling", "Panicking", "Stagger", "Floating", "Down", "Carried", "Sucking"}) {
    CInstance* g = In(state);
    On(g->id, iv::Parent) = g->id;
    for (int i = 0; i < 5; ++i) Step({g});
  }
  EXPECT_FALSE(Reported("IfNoParentChangeToFloating is unused"));
}

}  // namespace

namespace {

// The down state's own position update after a teleport out of the hull is made only aboard:
// a teleported body adrift, or one on the floor, never reaches the update's report of a missing
// parent, and neither does the position update of the step.
TEST_F(GuardDownTest, TheGamesOwnPathsNeverUpdateAShipwisePositionWithoutAParent) {
  for (bool adrift : {false, true}) {
    CInstance* g = In("Down", "Sentry");
    Step({g});
    On(g->id, iv::Teleported) = 1;
    if (adrift) On(g->id, iv::Parent) = g->id;
    for (int i = 0; i < 3; ++i) {
      Step({g});
      On(g->id, iv::Updated) = 0;
      Run(qsl_Script_UpdatePosition, {}, g);
    }
  }
  EXPECT_FALSE(Reported("oEnemy has no parent and is doing shipewise update"));
}

// A body knocked along tells its fore speed before and after the step's slowing, once each, on its
// channel; a body lying still tells nothing.
TEST_F(GuardDownTest, ABodyKnockedAlongTellsItsSpeedBeforeAndAfterTheSlowing) {
  for (double speed : {0.0, 240.0}) {
    SCOPED_TRACE(speed);
    CInstance* g = In("Down");
    On(g->id, iv::Conscious) = 0;
    Run(qsl_Script_EnemyStateDown, {}, g);
    Run(qsl_Script_UpdateState, {}, g);
    On(g->id, iv::ForeSpeed) = speed;
    On(g->id, iv::ForeSpeedDesired) = 0;
    every_channel_log::Start(host_.SaveArea());
    Run(qsl_Script_EnemyStateDown, {}, g);
    const double after = On(g->id, iv::ForeSpeed).Real();
    std::vector<std::string> told;
    for (const std::string& l : every_channel_log::Lines(g->id, host_.SaveArea()))
      if (l.find("NoKnockback") != std::string::npos) told.push_back(l);
    if (speed == 0) {
      EXPECT_TRUE(told.empty());
      continue;
    }
    ASSERT_EQ(told.size(), 2u);
    EXPECT_NE(told[0].find("ForeSpeed before AccelerateToDesiredSpeed 240 "), std::string::npos) << told[0];
    EXPECT_LT(after, speed);
    char figure[64];
    std::snprintf(figure, sizeof figure, "ForeSpeed after AccelerateToDesiredSpeed %s ",
                  Value(after).Text().c_str());
    EXPECT_NE(told[1].find(figure), std::string::npos) << told[1];
  }
}

}  // namespace
