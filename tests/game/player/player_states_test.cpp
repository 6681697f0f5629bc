// The player's states outside walking: carried off by a guard and carrying a body, the melee dash
// with its sweep, swing, hit and brakes, pulled toward a breach, and knocked out with the nearest
// guard sent for the body.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/controls_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/player_scripts.h"
#include "game/generated/pod_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/ui_scripts.h"
#include "object/instance.h"
#include "object/instance_id_map.h"
#include "player_controls_fixture.h"

using namespace game;

namespace {

class PlayerStatesTest : public PlayerControlsTest {
 protected:
  PlayerStatesTest() {
    for (InstanceSlot s : {iv::Teleported, iv::Sucking, iv::Ejected, iv::Resting, iv::ScriptedSignal, iv::GettingUp,
                           iv::DamageSignal, iv::DamageMask, iv::HitWallLastStep, iv::Carried})
      On(id_, s) = 0;
    On(id_, iv::Controlling) = oNoone;
    On(id_, iv::CarriedObject) = oNoone;
    On(id_, iv::MySaviour) = oNoone;
    On(id_, iv::RunningSpeed) = 300;
    On(id_, iv::MeasuredSpeed) = 0;
    MakeTipsController(host_);
  }
  void Step(ScriptFunction state) {
    Frame();
    Do(state);
  }
  // A hit this step that knocks the character out.
  void Concussed() {
    On(id_, iv::DamageSignal) = 1;
    On(id_, iv::DamageMask) = 2;
  }
};

// ---- Carried ----

TEST_F(PlayerStatesTest, CarriedFollowsTheGuardAndThePodLeavesOnceWhenClose) {
  Value guard = GuardAt(Get(iv::Fore) + 40, Get(iv::Starboard), "Carrying Body");
  On(guard, iv::ForeSpeed) = 12;
  On(guard, iv::StarboardSpeed) = -3;
  On(guard, iv::MyImageAngle) = 77;
  On(id_, iv::MySaviour) = guard;
  CInstance* airlock = nullptr;
  for (CInstance* a : LiveOf(oAirlock))
    if (On(a->id, iv::Parent) == ship_->id && !(On(a->id, iv::Breach) > 0.5)) airlock = a;
  ASSERT_NE(airlock, nullptr);
  const struct {
    const char* what;
    double podState, podDistance;
    bool leaves;
  } cases[] = {
      {"docked, at the limit", 1, 1024, false},
      {"flying, close", 0, 100, false},
      {"docked, close", 1, 1023, true},
  };
  for (const auto& c : cases) {
    InState("Carried", false);
    // The pod as its creation leaves it, flying, or docked at the ship's airlock by the game's
    // docking and its state machine moved on.
    CInstance* pod = Spawn(oPlayerShip);
    Global(gv::PlayerShip) = pod->id;
    if (c.podState == 1) {
      Run(qsl_Script_DockWithAirlock, {airlock->id}, pod);
      Run(qsl_Script_UpdateState, {}, pod);
    }
    ASSERT_EQ(On(pod->id, iv::State).Real(), c.podState) << c.what;
    On(pod->id, iv::Leaving) = 0;
    // Whole room positions, so that the distance is exactly the one of the case.
    On(id_, bv::x) = 1000;
    On(id_, bv::y) = 1000;
    On(pod->id, bv::x) = 1000 + c.podDistance;
    On(pod->id, bv::y) = 1000;
    Step(qsl_Script_PlayerStateCarried);
    EXPECT_EQ(On(pod->id, iv::Leaving).Real(), c.leaves ? 1 : 0) << c.what;
    EXPECT_EQ(Requested(), "Carried") << c.what;
    EXPECT_EQ(Get(iv::Carried), 1);
    EXPECT_EQ(Get(iv::Fore), On(guard, iv::Fore).Real());
    EXPECT_EQ(Get(iv::ForeSpeed), 12);
    EXPECT_EQ(Get(iv::MyImageAngle), 77);
  }
}

TEST_F(PlayerStatesTest, CarriedEndsInItsOrder) {
  Value guard = GuardAt(Get(iv::Fore) + 40, Get(iv::Starboard), "Carrying Body");
  const struct {
    const char* what;
    std::vector<InstanceSlot> signals;
    const char* guardState;
    bool hit;
    const char* state;
  } cases[] = {
      {"carried", {}, "Carrying Body", false, "Carried"},
      {"teleported beats a hit", {iv::Teleported}, "Carrying Body", true, "Free"},
      {"a hit", {iv::GettingUp}, "Carrying Body", true, "Unconscious"},
      {"getting up before sucking", {iv::GettingUp, iv::Sucking}, "Carrying Body", false, "Free"},
      {"sucking before dropped", {iv::Sucking}, "Idle", false, "Sucking"},
      {"dropped", {iv::Ejected, iv::Resting}, "Idle", false, "Unconscious"},
      {"ejected before resting", {iv::Ejected, iv::Resting}, "Carrying Body", false, "Floating"},
      {"resting", {iv::Resting}, "Carrying Body", false, "Resting"},
  };
  for (const auto& c : cases) {
    InState("Carried", false);
    On(id_, iv::MySaviour) = guard;
    On(guard, iv::State) = c.guardState;
    for (InstanceSlot s : {iv::Teleported, iv::Sucking, iv::Ejected, iv::Resting, iv::GettingUp}) On(id_, s) = 0;
    for (InstanceSlot s : c.signals) On(id_, s) = 1;
    if (c.hit) Concussed();
    Step(qsl_Script_PlayerStateCarried);
    EXPECT_EQ(Requested(), c.state) << c.what;
  }
  // Entering clears getting up.
  InState("Carried", true);
  On(id_, iv::GettingUp) = 1;
  On(guard, iv::State) = "Carrying Body";
  for (InstanceSlot s : {iv::Teleported, iv::Sucking, iv::Ejected, iv::Resting}) On(id_, s) = 0;
  Step(qsl_Script_PlayerStateCarried);
  EXPECT_EQ(Requested(), "Carried");
  EXPECT_EQ(Get(iv::SeenAsThreat), 0);
}

// ---- Carrying ----

class CarryingTest : public PlayerStatesTest {
 protected:
  Value Body() {
    Value body = GuardAt(Get(iv::Fore), Get(iv::Starboard), "Carried");
    On(body, iv::Carrier) = id_;
    On(body, iv::ForeSpeed) = 0;
    On(body, iv::StarboardSpeed) = 0;
    On(id_, iv::CarriedObject) = body;
    On(id_, iv::MyImageAngle) = 0;
    return body;
  }
  void Carry() { Step(qsl_Script_PlayerStateCarrying); }
};

// The walking controls choose the speed for the next call at the end of each call, so the three
// quarters of running speed set on entering drive only the walk of the entering step.
TEST_F(CarryingTest, EnteringWalksAtThreeQuartersOfRunningSpeed) {
  Body();
  On(id_, iv::Speed) = 90;
  On(id_, iv::Sucking) = 1;
  On(id_, iv::Ejected) = 1;
  On(id_, iv::KeyboardDirectionsRotatedBy) = 0;
  Key(kRight, true);
  InState("Carrying", true);
  Carry();
  EXPECT_EQ(Get(iv::ForeSpeedDesired), 225);
  EXPECT_EQ(Get(iv::Sucking), 0);
  EXPECT_EQ(Get(iv::Ejected), 0);
  EXPECT_EQ(Requested(), "Carrying");
  InState("Carrying", false);
  Carry();
  EXPECT_EQ(Get(iv::ForeSpeedDesired), 300);
}

TEST_F(CarryingTest, AttackThrowsUsePutsDownAndBothTogetherThrow) {
  const struct {
    const char* what;
    std::vector<int32_t> keys;
    std::vector<int32_t> buttons;
    double speed;  // -1: still carried
  } cases[] = {
      {"nothing", {}, {}, -1},
      {"attack", {}, {kAttack}, 300},
      {"secondary attack", {}, {kSecondary}, 300},
      {"use", {kUse}, {}, 0},
      {"attack and use", {kUse}, {kAttack}, 300},
  };
  for (const auto& c : cases) {
    ReleaseAll();
    Value body = Body();
    InState("Carrying", false);
    for (int32_t k : c.keys) Key(k, true);
    for (int32_t b : c.buttons) Button(b, true);
    Carry();
    if (c.speed < 0) {
      EXPECT_EQ(Get(iv::CarriedObject), body.Real()) << c.what;
      EXPECT_EQ(Requested(), "Carrying") << c.what;
      continue;
    }
    EXPECT_EQ(Get(iv::CarriedObject), oNoone) << c.what;
    // The body carried along this step, then pushed off in the facing.
    EXPECT_NEAR(std::hypot(On(body, iv::ForeSpeed).Real() - Get(iv::ForeSpeed),
                           On(body, iv::StarboardSpeed).Real() - Get(iv::StarboardSpeed)),
                c.speed, 1e-6)
        << c.what;
    EXPECT_EQ(On(body, iv::Carrier).Real(), oNoone) << c.what;
    EXPECT_EQ(Requested(), "Free") << c.what;
  }
}

// A throw catches both attack controls, so nothing else this frame takes the press or the release
// that threw: pressed in the world, or let go in the inventory, which closes as the body goes.
TEST_F(CarryingTest, AThrowCatchesBothAttacksPressedOrLetGoInTheInventory) {
  for (bool inInventory : {false, true}) {
    SCOPED_TRACE(inInventory ? "let go in the inventory" : "pressed");
    ReleaseAll();
    On(oMenu, iv::Mode) = inInventory ? "Inventory" : "Game";
    Value body = Body();
    InState("Carrying", false);
    Button(kAttack, true);
    if (inInventory) {
      Frame();
      Button(kAttack, false);
    }
    Carry();
    EXPECT_EQ(Get(iv::CarriedObject), oNoone);
    EXPECT_EQ(On(body, iv::Carrier).Real(), oNoone);
    for (InstanceSlot control : {iv::Attack, iv::SecondaryAttack}) {
      const Value index = On(oControls, control);
      for (InstanceSlot state : {iv::ControlsDown, iv::ControlsPressed, iv::ControlsReleased})
        EXPECT_EQ(On(oControls, state)[index].Real(), -2) << static_cast<int>(control) << " " << static_cast<int>(state);
    }
    if (inInventory) {
      EXPECT_NE(On(oMenu, iv::Mode).Text(), "Inventory");
    }
  }
}

TEST_F(CarryingTest, LeavingThrowsTheBodyUnlessForAScene) {
  const struct {
    const char* what;
    InstanceSlot signal;
    bool hit;
    const char* state;
    bool thrown;
  } cases[] = {
      {"a hit", iv::Resting, true, "Unconscious", true},
      {"scripted", iv::ScriptedSignal, false, "Scripted", false},
      {"resting", iv::Resting, false, "Resting", true},
      {"ejected", iv::Ejected, false, "Floating", true},
  };
  for (const auto& c : cases) {
    Value body = Body();
    InState("Carrying", false);
    for (InstanceSlot s : {iv::Resting, iv::ScriptedSignal, iv::Ejected}) On(id_, s) = 0;
    On(id_, c.signal) = 1;
    if (c.hit) Concussed();
    Carry();
    EXPECT_EQ(Requested(), c.state) << c.what;
    EXPECT_EQ(Get(iv::CarriedObject), c.thrown ? double(oNoone) : body.Real()) << c.what;
    if (c.thrown) {
      EXPECT_NEAR(std::hypot(On(body, iv::ForeSpeed).Real() - Get(iv::ForeSpeed),
                             On(body, iv::StarboardSpeed).Real() - Get(iv::StarboardSpeed)),
                  300, 1e-6)
          << c.what;
    }
  }
}

TEST_F(CarryingTest, UnderRemoteControlOfThePodTheBodyStaysAndNothingIsThrown) {
  Value body = Body();
  On(body, iv::Fore) = Get(iv::Fore) + 50;
  CInstance* pod = Make(oPlayerShip);
  On(camera_->id, iv::Object) = pod->id;
  InState("Carrying", false);
  Button(kAttack, true);
  Carry();
  EXPECT_EQ(Get(iv::CarriedObject), body.Real());
  EXPECT_EQ(On(body, iv::Fore).Real(), Get(iv::Fore) + 50);
}

// ---- Dashing ----

class DashingTest : public PlayerStatesTest {
 protected:
  DashingTest() {
    weapon_ = ItemInSlot(oWrench, 0);
    // A wrench as its creation makes it, its numbers then set for these tests.
    RunEvent(InstanceTable_Lookup(static_cast<int32_t>(weapon_.Int())), 0, 0);
    On(weapon_, iv::Owner) = id_;
    On(weapon_, iv::DashSpeed) = 1200;
    On(weapon_, iv::AimRange) = 256;
    On(weapon_, iv::SecondsBetweenUses) = 0.7;
    On(weapon_, iv::SecondsUntilReady) = 0;
    On(weapon_, iv::TorsoDashAnim) = "Casual_Idle1";
    On(ship_->id, iv::MyImageAngle) = 0;
  }
  // The dash set off fore (ship-wise direction 0) from where the player stands.
  void Start(double shipwise = 0) {
    On(id_, iv::DashItem) = weapon_;
    On(id_, iv::AimDirection) = shipwise;
    InState("Dashing", true);
    Step(qsl_Script_PlayerStateDashing);
    InState("Dashing", false);
  }
  void Dash() { Step(qsl_Script_PlayerStateDashing); }
  // Moves the player as the end step does.
  void Move() {
    const double g = 1.0 / 60;
    PlaceAt(Get(iv::Fore) + Get(iv::ForeSpeed) * g, Get(iv::Starboard) + Get(iv::StarboardSpeed) * g);
  }
  Value weapon_;
};

TEST_F(DashingTest, EnteringLungesAlongTheAimAtTheWeaponsSpeed) {
  On(ship_->id, iv::MyImageAngle) = 30;
  Start(120);
  EXPECT_EQ(Get(iv::Speed), 1200);
  EXPECT_NEAR(Get(iv::ShipwiseDashDirection), 90, 1e-9);
  EXPECT_NEAR(Get(iv::ForeSpeed), 0, 1e-6);
  EXPECT_NEAR(Get(iv::StarboardSpeed), -1200, 1e-6);
  EXPECT_EQ(Get(iv::HitSomeoneYet), 0);
}

TEST_F(DashingTest, TheSweepHitsOnlyAGuardStrictlyWithinReachAndInFront) {
  // A step of the dash at 1200 covers 20 pixels: checks at 0 and 16, then the final one at 20.
  const struct {
    const char* what;
    double dFore, dStarboard;
    bool hit;
  } cases[] = {
      {"on the path", 30, 0, true},
      {"31 off the last check", 51, 0, true},
      {"32 off the last check", 52, 0, false},
      {"32 off a check point, beside", 16, 32, false},
      {"31 off a check point, beside", 16, 31, true},
      {"at exactly 90 degrees", 0, 20, false},
      {"just ahead of 90 degrees", 0.5, 20, true},
      {"behind", -10, 0, false},
  };
  for (const auto& c : cases) {
    PlaceAt(fore0_, starboard0_);
    Value guard = GuardAt(fore0_ + c.dFore, starboard0_ + c.dStarboard);
    Forget();
    On(id_, iv::TorsoFrame) = -1;
    // The first step of the dash already sweeps its path.
    Start();
    EXPECT_EQ(On(guard, iv::DamageSignal).Real(), c.hit ? 1 : 0) << c.what;
    EXPECT_EQ(Get(iv::HitSomeoneYet), c.hit ? 1 : 0) << c.what;
    if (c.hit) {
      EXPECT_EQ(On(guard, iv::DamageMask).Real(), On(weapon_, iv::WeaponDamageMask).Real()) << c.what;
      // The swing frame gave way to the weapon's recovery, played from its start.
      EXPECT_EQ(Get(iv::TorsoFrame), 0) << c.what;
      EXPECT_EQ(V(iv::ReturnToTorsoAnim).Text(), "WrenchIdle") << c.what;
      EXPECT_EQ(On(weapon_, iv::SecondsUntilReady).Real(), 0.7) << c.what;
    }
    On(guard, iv::State) = "Down";
  }
}

TEST_F(DashingTest, TheSwingFollowsTheNearestGuardInFrontWithinEightyPixels) {
  // The guard is out of the sweep's reach (more than 32 pixels from every check point); the swing
  // frame follows its distance from the player.
  const struct {
    double distance, frame;
  } swings[] = {{80, 0}, {60, 15}, {40, 30}, {81, -1}};
  for (const auto& s : swings) {
    PlaceAt(fore0_, starboard0_);
    // Off to the side enough that no check point comes within 32.
    const double side = 33;
    const double along = std::sqrt(s.distance * s.distance - side * side);
    Value guard = GuardAt(fore0_ + along, starboard0_ + side);
    Start();
    On(id_, iv::ForeSpeed) = 0.01;
    On(id_, iv::StarboardSpeed) = 0;
    On(id_, iv::TorsoFrame) = -1;
    Dash();
    EXPECT_EQ(Get(iv::HitSomeoneYet), 0) << s.distance;
    EXPECT_NEAR(Get(iv::TorsoFrame), s.frame, 1e-3) << s.distance;
    On(guard, iv::State) = "Down";
  }
  // A guard at exactly 90 degrees is not swung at.
  PlaceAt(fore0_, starboard0_);
  Value beside = GuardAt(fore0_, starboard0_ + 50);
  Start();
  On(id_, iv::ForeSpeed) = 0.01;
  On(id_, iv::TorsoFrame) = -1;
  Dash();
  EXPECT_EQ(Get(iv::TorsoFrame), -1);
  On(beside, iv::State) = "Down";
}

TEST_F(DashingTest, ItBrakesPastTheReachLessTheMarginAndAtAWallWithOneSound) {
  const struct {
    const char* what;
    double aimRange, covered, speed;
    bool wall;
    double expectedSpeed;
  } cases[] = {
      {"short of the margin", 256, 128, 1200, false, 1200},
      {"past the margin", 256, 129, 1200, false, 1200 - 1200 * 20.0 / 60},
      {"slow: the least braking", 256, 129, 30, false, 30 - 750.0 / 60},
      {"a short weapon brakes at once", 100, 0.5, 1200, false, 1200 - 400},
      {"a wall", 1000, 0, 1200, true, 1200 - 800},
  };
  for (const auto& c : cases) {
    PlaceAt(fore0_, starboard0_);
    On(weapon_, iv::AimRange) = c.aimRange;
    Start();
    Forget();
    PlaceAt(fore0_ + c.covered, starboard0_);
    On(id_, iv::ForeSpeed) = c.speed;
    On(id_, iv::StarboardSpeed) = 0;
    On(id_, iv::HitWallLastStep) = c.wall;
    Dash();
    EXPECT_NEAR(Get(iv::ForeSpeed), c.expectedSpeed, 1e-6) << c.what;
    EXPECT_EQ(static_cast<int>(sounds_.played.size()), c.wall ? 1 : 0) << c.what;
    if (c.wall) {
      Dash();
      Dash();
      EXPECT_EQ(static_cast<int>(sounds_.played.size()), 1) << c.what;
    }
    On(id_, iv::HitWallLastStep) = 0;
  }
}

TEST_F(DashingTest, ItEndsAtWalkingPaceOrBelowRunningWithAMoveKey) {
  const struct {
    double speed;
    bool key;
    const char* state;
  } cases[] = {{59, false, "Free"}, {61, false, "Dashing"}, {299, true, "Free"}, {301, true, "Dashing"}};
  for (const auto& c : cases) {
    ReleaseAll();
    On(weapon_, iv::AimRange) = 100000;
    Start();
    if (c.key) Key(kRight, true);
    On(id_, iv::ForeSpeed) = c.speed;
    On(id_, iv::StarboardSpeed) = 0;
    Dash();
    EXPECT_EQ(Requested(), c.state) << c.speed;
    if (std::string(c.state) == "Free") {
      EXPECT_EQ(Get(iv::DashItem), oNoone);
      EXPECT_EQ(Get(iv::DashDirection), -1);
      EXPECT_EQ(Get(iv::TorsoRate), 1);
    }
  }
}

// The steps of a dash aboard a ship run without a run-time error: the legs turn with the ship's
// spin, which its creation sets.
TEST_F(DashingTest, ItsStepsAboardAShipReportNoError) {
  Start();
  const std::vector<std::string> before = host_.Errors().Messages();
  for (int i = 0; i < 3; ++i) Dash();
  const std::vector<std::string> after = host_.Errors().Messages();
  EXPECT_EQ(std::vector<std::string>(after.begin() + static_cast<std::ptrdiff_t>(before.size()), after.end()),
            std::vector<std::string>{});
}

// The weapon can be gone before the dash ends: nothing is hit and the dash brakes at once.
TEST_F(DashingTest, ADashWhoseWeaponIsGoneIsAPlainLunge) {
  Start();
  Value guard = GuardAt(fore0_ + 10, starboard0_);
  Forget();
  Doom(InstanceTable_Lookup(static_cast<int32_t>(weapon_.Int())));
  On(id_, iv::ForeSpeed) = 1200;
  On(id_, iv::StarboardSpeed) = 0;
  Dash();
  EXPECT_EQ(On(guard, iv::DamageSignal).Real(), 0);
  EXPECT_EQ(Get(iv::HitSomeoneYet), 0);
  // No reach left to run out: it brakes at once.
  EXPECT_NEAR(Get(iv::ForeSpeed), 1200 - 400, 1e-6);
  (void)guard;
}

// ---- Sucking ----

class SuckingTest : public PlayerStatesTest {
 protected:
  // A route to a floor point of another module, as the breach sets one.
  void Route() {
    for (const Value& m : Modules(ship_)) {
      const double f = On(m, iv::Fore).Real(), s = On(m, iv::Starboard).Real();
      if (Floor(f, s) && std::hypot(f - fore0_, s - starboard0_) > 200) {
        Do(qsl_Script_SetPathToShipwisePoint, {f, s});
        return;
      }
    }
  }
  void Pull(bool entering) {
    PlaceAt(fore0_, starboard0_);
    On(id_, iv::ForeSpeed) = 0;
    On(id_, iv::StarboardSpeed) = 0;
    On(id_, iv::Sucking) = 1;
    On(id_, iv::Arrived) = 0;
    Route();
    InState("Sucking", entering);
    Step(qsl_Script_PlayerStateSucking);
  }
};

// The pull starts in the step of entering.
TEST_F(SuckingTest, ThePullStartsOnEntry) {
  Pull(true);
  EXPECT_GT(std::hypot(Get(iv::ForeSpeed), Get(iv::StarboardSpeed)), 0);
  EXPECT_EQ(Requested(), "Sucking");
  EXPECT_EQ(Get(iv::SeenAsThreat), 0);
}

TEST_F(SuckingTest, SuckingEndsInItsOrder) {
  const struct {
    const char* what;
    bool sucking, arrived, resting, teleported, hit;
    const char* state;
  } cases[] = {
      {"pulled", true, false, false, false, false, "Sucking"},
      {"the breach sealed", false, true, false, false, false, "Free"},
      {"out", true, true, true, false, false, "Floating"},
      {"resting", true, false, true, true, false, "Resting"},
      {"teleported", true, false, false, true, false, "Free"},
      {"knocked out", true, true, false, false, true, "Unconscious"},
  };
  for (const auto& c : cases) {
    Route();
    InState("Sucking", false);
    On(id_, iv::Sucking) = c.sucking;
    On(id_, iv::Arrived) = c.arrived;
    On(id_, iv::Resting) = c.resting;
    On(id_, iv::Teleported) = c.teleported;
    if (c.hit) Concussed();
    Step(qsl_Script_PlayerStateSucking);
    EXPECT_EQ(Requested(), c.state) << c.what;
    // Leaving drops the pull and its route.
    if (std::string(c.state) != "Sucking") {
      EXPECT_EQ(Get(iv::Sucking), 0) << c.what;
      EXPECT_FALSE(path_exists(V(iv::MyPath)) > 0.5) << c.what;
    }
  }
}

// ---- Unconscious ----

class UnconsciousTest : public PlayerStatesTest {
 protected:
  UnconsciousTest() {
    On(id_, iv::KnockOutTime) = 6;
    On(id_, iv::SecondsSinceSeen) = 0;
    Global(gv::GodMode) = 0;
    Global(gv::Mission) = oNoone;
  }
  void Send() { Do(qsl_Script_SendNearestGuardToSavePlayer); }
  // A floor point of the ship other than the player's, a module away.
  bool OtherFloor(int which, double* f, double* s) {
    int seen = 0;
    for (const Value& m : Modules(ship_)) {
      const double mf = On(m, iv::Fore).Real(), ms = On(m, iv::Starboard).Real();
      if (!Floor(mf, ms) || (mf == fore0_ && ms == starboard0_)) continue;
      if (seen++ == which) {
        *f = mf;
        *s = ms;
        return true;
      }
    }
    return false;
  }
};

TEST_F(UnconsciousTest, TheGuardWithTheShortestWalkIsSentOnlyWhenSeenAndWithAnAirlock) {
  double f1, s1, f2, s2;
  ASSERT_TRUE(OtherFloor(0, &f1, &s1));
  ASSERT_TRUE(OtherFloor(3, &f2, &s2));
  Value near = GuardAt(f1, s1), far = GuardAt(f2, s2);
  // Which is nearer by the grid is for the ship to say; the near one is near in a straight line.
  Send();
  const Value chosen = V(iv::MySaviour);
  ASSERT_TRUE(chosen.Real() == near.Real() || chosen.Real() == far.Real());
  const bool airlock = Run(qsl_Script_NearestAirlock, {Get(iv::Fore), Get(iv::Starboard), ship_->id}).Real() != oNoone;
  EXPECT_EQ(On(chosen, iv::FetchingBodySignal).Real(), airlock ? 1 : 0);
  // Another guard where the chosen one stands, later in the contents: an equal walk does not
  // replace the first.
  On(chosen, iv::FetchingBodySignal) = 0;
  Value twin = GuardAt(On(chosen, iv::Fore).Real(), On(chosen, iv::Starboard).Real());
  Send();
  EXPECT_EQ(Get(iv::MySaviour), chosen.Real());
  EXPECT_EQ(On(twin, iv::FetchingBodySignal).Real(), 0);
  // Nobody saw the player.
  On(id_, iv::SecondsSinceSeen) = 1;
  Send();
  EXPECT_EQ(Get(iv::MySaviour), oNoone);
  On(id_, iv::SecondsSinceSeen) = 0.5;
  Send();
  EXPECT_EQ(Get(iv::MySaviour), chosen.Real());
  // Adrift: nobody.
  On(id_, iv::Parent) = id_;
  Send();
  EXPECT_EQ(Get(iv::MySaviour), oNoone);
}

TEST_F(UnconsciousTest, WithoutAnAirlockTheGuardIsChosenButNotSent) {
  Value guard = GuardAt(fore0_, starboard0_);
  bool hadAirlock = false;
  for (const Value& m : Members(ship_))
    if (ObjectOf(m) == oAirlock) {
      hadAirlock = true;
      Run(qsl_Script_RemoveFromParentsContents, {m});
    }
  ASSERT_TRUE(hadAirlock);
  Send();
  EXPECT_EQ(Get(iv::MySaviour), guard.Real());
  EXPECT_EQ(On(guard, iv::FetchingBodySignal).Real(), 0);
}

TEST_F(UnconsciousTest, TheShortestWalkWinsWhateverTheContentsOrder) {
  double f2, s2;
  ASSERT_TRUE(OtherFloor(3, &f2, &s2));
  // A guard standing by the body comes after one a few modules away.
  Value farther = GuardAt(f2, s2), nearer = GuardAt(fore0_, starboard0_);
  Send();
  EXPECT_EQ(Get(iv::MySaviour), nearer.Real());
  (void)farther;
}

TEST_F(UnconsciousTest, AKnockOutLastsItsTimeAndGodModeEndsItAtOnce) {
  // The bar's request is what the alert bars hold until they draw it.
  CInstance* bars = Make(oAlertBars);
  Run(qsl_Object_oAlertBars_Create_0, {}, bars);
  InState("Unconscious", true);
  On(id_, iv::TimesInjured) = 2;
  Step(qsl_Script_PlayerStateUnconscious);
  // The first step of the state already counts.
  EXPECT_NEAR(Get(iv::SecondsUntilGetUp), 6 - 1.0 / 60, 1e-9);
  EXPECT_EQ(Get(iv::TimesInjured), 3);
  InState("Unconscious", false);
  for (int i = 0; i < 358; ++i) {
    On(bars->id, iv::Priority) = 0;
    Step(qsl_Script_PlayerStateUnconscious);
  }
  EXPECT_EQ(Requested(), "Unconscious");
  EXPECT_GT(On(bars->id, iv::Priority).Real(), 0);
  EXPECT_EQ(On(bars->id, iv::Text).Text(), "UNCONSCIOUS");
  EXPECT_NEAR(On(bars->id, iv::Fraction).Real(), 1.0 / 360, 1e-9);
  Step(qsl_Script_PlayerStateUnconscious);
  EXPECT_EQ(Requested(), "Free");

  Global(gv::GodMode) = 1;
  On(id_, iv::GettingUp) = 0;
  InState("Unconscious", true);
  Step(qsl_Script_PlayerStateUnconscious);
  EXPECT_EQ(Requested(), "Free");
  EXPECT_EQ(Get(iv::TimesInjured), 4);
  Global(gv::GodMode) = 0;
}

// A route walked when the blow lands is over: coming round, the character stands where it fell
// instead of walking on to where it was going.
TEST_F(UnconsciousTest, AKnockOutEndsTheRouteBeingWalked) {
  double f, s;
  ASSERT_TRUE(OtherFloor(2, &f, &s));
  ASSERT_GT(Do(qsl_Script_SetPathToShipwisePoint, {f, s}).Real(), 0);
  const Value path = V(iv::MyPath);
  ReleaseAll();
  InState("Free", false);
  Step(qsl_Script_PlayerStateFree);
  // The route is what moves it: the walk is under way.
  ASSERT_GT(std::hypot(Get(iv::ForeSpeedDesired), Get(iv::StarboardSpeedDesired)), 0);
  On(id_, iv::DestinationObject) = ship_->id;
  InState("Unconscious", true);
  Step(qsl_Script_PlayerStateUnconscious);
  EXPECT_EQ(Get(iv::MyPath), -4);
  EXPECT_FALSE(path_exists(path) > 0.5);
  EXPECT_EQ(Get(iv::DestinationObject), oNoone);
  EXPECT_EQ(Get(iv::ForeSpeedDesired), 0);
  EXPECT_EQ(Get(iv::StarboardSpeedDesired), 0);
  // Up again, nothing held: it stays put.
  On(id_, iv::GettingUp) = 0;
  InState("Free", false);
  Step(qsl_Script_PlayerStateFree);
  EXPECT_EQ(Get(iv::ForeSpeedDesired), 0);
  EXPECT_EQ(Get(iv::StarboardSpeedDesired), 0);
}

TEST_F(UnconsciousTest, PickedUpItIsCarriedAndOtherSignalsFollowInOrder) {
  const struct {
    const char* what;
    bool adrift, carried, gettingUp, sucking, resting;
    const char* state;
  } cases[] = {
      {"adrift", true, true, true, true, true, "Floating"},
      {"carried", false, true, true, true, true, "Carried"},
      {"getting up", false, false, true, true, true, "Free"},
      {"sucking", false, false, false, true, true, "Sucking"},
      {"resting", false, false, false, false, true, "Resting"},
  };
  for (const auto& c : cases) {
    InState("Unconscious", false);
    On(id_, iv::Parent) = c.adrift ? id_ : Value(ship_->id);
    On(id_, iv::SecondsUntilGetUp) = 3;
    On(id_, iv::Carried) = c.carried;
    On(id_, iv::GettingUp) = c.gettingUp;
    On(id_, iv::Sucking) = c.sucking;
    On(id_, iv::Resting) = c.resting;
    Step(qsl_Script_PlayerStateUnconscious);
    EXPECT_EQ(Requested(), c.state) << c.what;
  }
}

// Each state that keeps the body where the state puts it turns the legs with the body, a step
// at a time: knocked out, carried off and seated at the character choice, each stepped once staying
// in the state.
TEST_F(PlayerStatesTest, EachStateThatHoldsTheBodyTurnsTheLegsWithIt) {
  const Value guard = GuardAt(Get(iv::Fore) + 40, Get(iv::Starboard), "Carrying Body");
  const struct {
    const char* state;
    ScriptFunction script;
  } cases[] = {
      {"Unconscious", qsl_Script_PlayerStateUnconscious},
      {"Carried", qsl_Script_PlayerStateCarried},
      {"CharacterSelect", qsl_Script_PlayerStateCharacterSelect},
  };
  for (const auto& c : cases) {
    InState(c.state, false);
    On(id_, iv::MySaviour) = guard;
    On(id_, iv::SecondsUntilGetUp) = 3;
    const bool seated = std::string(c.state) == "CharacterSelect";
    On(id_, iv::Resting) = seated ? 1 : 0;
    On(id_, iv::CharSelectable) = seated ? 1 : 0;
    On(id_, iv::CharExtra) = 0;
    On(id_, iv::Status) = "Available";
    for (InstanceSlot s : {iv::MyImageAngle, iv::ScriptedImageAngle}) On(id_, s) = 37;
    On(id_, bv::image_angle) = 37;
    On(id_, iv::LegAngle) = 0;
    Step(c.script);
    EXPECT_EQ(Requested(), c.state);
    EXPECT_NEAR(Get(iv::LegAngle), 37, 1e-4) << c.state;
  }
}

// The animations each state puts on as it is entered, torso and legs (no leg name: the state's
// walk works the legs).
TEST_F(PlayerStatesTest, EachStateEnteredPutsOnItsAnimations) {
  const Value guard = GuardAt(Get(iv::Fore) + 40, Get(iv::Starboard), "Carrying Body");
  const Value body = GuardAt(Get(iv::Fore), Get(iv::Starboard), "Carried");
  const struct {
    const char* state;
    ScriptFunction script;
    const char* torso;
    const char* legs;
  } cases[] = {
      {"Carried", qsl_Script_PlayerStateCarried, "Carried", "LegsCarried"},
      {"Carrying", qsl_Script_PlayerStateCarrying, "Carry", nullptr},
      {"Unconscious", qsl_Script_PlayerStateUnconscious, "Stagger", "LegsStagger"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state);
    Run(qsl_Script_SetTorsoAnim, {"Casual_Idle1"}, Lookup(id_));
    Run(qsl_Script_SetLegAnim, {"LegsIdleSat"}, Lookup(id_));
    On(id_, iv::MySaviour) = guard;
    On(id_, iv::CarriedObject) = body;
    On(body, iv::Carrier) = id_;
    On(id_, iv::MeasuredSpeed) = 1000;  // still moving: a knock-out has not begun to fall
    for (InstanceSlot s : {iv::ForeSpeed, iv::StarboardSpeed, iv::ForeSpeedDesired, iv::StarboardSpeedDesired})
      On(id_, s) = 0;
    InState(c.state, true);
    Step(c.script);
    EXPECT_EQ(Animation(id_), c.torso);
    if (c.legs) {
      EXPECT_EQ(Animation(On(id_, iv::MyLegs)), c.legs);
    }
  }
}

// Carrying, the attack and use tips name what is carried.
TEST_F(CarryingTest, TheAttackAndUseTipsNameTheBodyCarried) {
  const Value body = Body();
  On(body, iv::Name) = "Ivo Ras";
  InState("Carrying", false);
  Carry();
  const Value controls = LiveOf(oControls).at(0)->id;
  for (const auto& [control, text] : {std::pair{iv::Attack, "Throw Ivo Ras"}, std::pair{iv::Use, "Drop Ivo Ras"}}) {
    const Value index = On(controls, control);
    EXPECT_EQ(Value(On(controls, iv::ControlApplies)[index]).Real(), 1) << text;
    EXPECT_EQ(Value(On(controls, iv::ControlTipText)[index]).Text(), text);
  }
}

// Each walking state notices when the character is suddenly out in space, with no ship under it,
// and floats: free, carrying a body, dashing and in a scene.
TEST_F(PlayerStatesTest, EachWalkingStateFloatsWhenTheShipIsSuddenlyGone) {
  const Value body = GuardAt(Get(iv::Fore), Get(iv::Starboard), "Carried");
  const struct {
    const char* state;
    ScriptFunction script;
  } cases[] = {
      {"Free", qsl_Script_PlayerStateFree},
      {"Carrying", qsl_Script_PlayerStateCarrying},
      {"Dashing", qsl_Script_PlayerStateDashing},
      {"Scripted", qsl_Script_PlayerStateScripted},
  };
  const Value ship = On(id_, iv::Parent);
  for (const auto& c : cases) {
    InState(c.state, false);
    On(id_, iv::Parent) = ship;
    On(id_, iv::CarriedObject) = body;
    On(body, iv::Carrier) = id_;
    On(id_, iv::ScriptedSignal) = std::string(c.state) == "Scripted" ? 1 : 0;
    On(id_, iv::ScriptedDelayRemaining) = 1;  // the scene still waits
    Frame();
    On(id_, iv::Parent) = id_;  // a thing without a parent is its own
    Do(c.script);
    EXPECT_EQ(Requested(), "Floating") << c.state;
  }
}

// Entering the dash puts on the weapon's own dashing torso animation.
TEST_F(DashingTest, EnteringPutsOnTheWeaponsDashingAnimation) {
  On(weapon_, iv::TorsoDashAnim) = "Console";
  Run(qsl_Script_SetTorsoAnim, {"Casual_Idle1"}, Lookup(id_));
  Start();
  EXPECT_EQ(Animation(id_), "Console");
}

// Mid-dash, each signal moves the character on to its state, one signal at a time.
TEST_F(DashingTest, EachSignalEndsTheDashInItsState) {
  CInstance* console = Make(oComputerModule);
  const Value body = GuardAt(Get(iv::Fore) + 300, Get(iv::Starboard), "Carried");
  const struct {
    InstanceSlot slot;
    Value value;
    const char* state;
  } cases[] = {
      {iv::Resting, 1, "Resting"},          {iv::Controlling, console->id, "Controlling"},
      {iv::CarriedObject, body, "Carrying"}, {iv::Teleported, 1, "Free"},
      {iv::Ejected, 1, "Floating"},         {iv::Sucking, 1, "Sucking"},
  };
  for (const auto& c : cases) {
    Start();
    On(id_, c.slot) = c.value;
    Dash();
    EXPECT_EQ(Requested(), c.state) << c.state;
    for (InstanceSlot s : {iv::Resting, iv::Teleported, iv::Ejected, iv::Sucking}) On(id_, s) = 0;
    On(id_, iv::Controlling) = oNoone;
    On(id_, iv::CarriedObject) = oNoone;
  }
}

// Walking free or carrying a body, the character picks up loot it touches in the state's own step.
TEST_F(PlayerStatesTest, WalkingFreeOrCarryingPicksUpTouchingLoot) {
  const Value body = GuardAt(Get(iv::Fore) + 300, Get(iv::Starboard), "Carried");
  const struct {
    const char* state;
    ScriptFunction script;
  } cases[] = {{"Free", qsl_Script_PlayerStateFree}, {"Carrying", qsl_Script_PlayerStateCarrying}};
  for (const auto& c : cases) {
    InState(c.state, false);
    On(id_, iv::CarriedObject) = body;
    On(body, iv::Carrier) = id_;
    CInstance* loot = Make(oLootMoney, static_cast<float>(Get(bv::x)), static_cast<float>(Get(bv::y)));
    On(loot->id, iv::Parent) = On(id_, iv::Parent);
    On(loot->id, iv::Radius) = 3;
    On(loot->id, iv::ForSale) = 0;
    On(loot->id, iv::Collected) = 0;
    Step(c.script);
    EXPECT_EQ(On(loot->id, iv::Collected).Real(), 1) << c.state;
    Run(qsl_Script_DestroyInstance, {}, loot);
  }
}


// What each state's own step asks of the helpers every moving state shares, seen by what each
// helper leaves behind: the forcefield check's first log line while the body moves, and the
// slow-motion key's tip offered. A row per state that calls it, stepped once staying in it.
class StateStepCallsTest : public DashingTest {
 protected:
  StateStepCallsTest() {
    Global(gv::Mission) = oNoone;
    Global(gv::SpeedLimit) = 2000;
    Global(gv::PlayerShip) = oNoone;
    On(id_, iv::KnockOutTime) = 6;
    // The debug log as the game keeps it, so a white-listed channel's lines are read back.
    Run(qsl_Script_DebugLogInitialise, {}, Make(oDebug));
    Global(gv::LogToDisk) = true;
    body_ = GuardAt(Get(iv::Fore) + 300, Get(iv::Starboard), "Carried");
  }
  // Puts the character in the state, staying in it, moving fore, ready for the step of the
  // script returned (a dash is set off first).
  ScriptFunction Ready(const std::string& state) {
    for (InstanceSlot s : {iv::Sucking, iv::Resting, iv::Ejected, iv::Teleported, iv::GettingUp, iv::Carried})
      On(id_, s) = 0;
    On(id_, iv::CarriedObject) = oNoone;
    On(id_, iv::Parent) = ship_->id;
    PlaceAt(fore0_, starboard0_);
    if (state == "Dashing") {
      Start();
      return qsl_Script_PlayerStateDashing;
    }
    ScriptFunction script = qsl_Script_PlayerStateFree;
    if (state == "Carrying") {
      On(id_, iv::CarriedObject) = body_;
      On(body_, iv::Carrier) = id_;
      script = qsl_Script_PlayerStateCarrying;
    } else if (state == "Unconscious") {
      On(id_, iv::SecondsUntilGetUp) = 3;
      script = qsl_Script_PlayerStateUnconscious;
    } else if (state == "Floating") {
      On(id_, iv::Parent) = id_;
      On(id_, iv::Bleeding) = 0;
      On(id_, iv::AimDirection) = -1;
      On(id_, iv::NearestStation) = oNoone;  // adrift since a step that looked for none
      script = qsl_Script_PlayerStateFloating;
    } else if (state == "Sucking") {
      On(id_, iv::Sucking) = 1;
      On(id_, iv::Arrived) = 0;
      // A route to a floor point of another module, as the breach sets one.
      for (const Value& m : Modules(ship_)) {
        const double f = On(m, iv::Fore).Real(), s = On(m, iv::Starboard).Real();
        if (Floor(f, s) && std::hypot(f - fore0_, s - starboard0_) > 200) {
          Do(qsl_Script_SetPathToShipwisePoint, {f, s});
          break;
        }
      }
      script = qsl_Script_PlayerStateSucking;
    }
    InState(state.c_str(), false);
    On(id_, iv::ForeSpeed) = 100;
    On(id_, iv::StarboardSpeed) = 0;
    return script;
  }
  int LogLinesWith(const std::string& text) const {
    int n = 0;
    for (int i = 0; i < Value(Global(gv::LogLineCount)).Int(); ++i)
      n += Value(Global(gv::LogLines)[i]).Text().find(text) != std::string::npos;
    return n;
  }
  Value body_;
};

TEST_F(StateStepCallsTest, EachStateThatWalksChecksTheForcefieldsWhileMoving) {
  Run(qsl_Script_SetAdd, {Global(gv::LogWhiteList), "ForcefieldCollision"});
  for (const char* state : {"Free", "Carrying", "Dashing", "Unconscious"}) {
    ScriptFunction script = Ready(state);
    const int before = LogLinesWith("[ForcefieldCollision] Passed speed check");
    Step(script);
    EXPECT_EQ(LogLinesWith("[ForcefieldCollision] Passed speed check"), before + 1) << state;
  }
}

TEST_F(StateStepCallsTest, EachStateThatTakesSlowMotionOffersItsTip) {
  const int slowMo = static_cast<int>(On(controls_->id, iv::SlowMo).Int());
  for (const char* state : {"Free", "Carrying", "Dashing", "Floating", "Sucking"}) {
    ScriptFunction script = Ready(state);
    On(controls_->id, iv::ControlApplies)[slowMo] = 0;
    Step(script);
    EXPECT_EQ(Value(On(controls_->id, iv::ControlApplies)[slowMo]).Real(), 1) << state;
  }
  // Knocked out, the character cannot slow time.
  ScriptFunction script = Ready("Unconscious");
  On(controls_->id, iv::ControlApplies)[slowMo] = 0;
  Step(script);
  EXPECT_EQ(Value(On(controls_->id, iv::ControlApplies)[slowMo]).Real(), 0);
}

// Walking, free or carrying, offers the four move keys, persisting until the walking tip is learnt.
TEST_F(StateStepCallsTest, WalkingOffersTheMoveKeysUntilTheWalkingTipIsLearnt) {
  const Value tips = On(oTips, bv::id);
  const Value controls = controls_->id;
  for (const char* state : {"Free", "Carrying"}) {
    for (bool learnt : {false, true}) {
      SCOPED_TRACE(std::string(state) + (learnt ? " learnt" : " not learnt"));
      On(tips, iv::TipProgress)[On(tips, iv::WalkControlsTipIndex)] = learnt ? 100 : 99;
      ScriptFunction script = Ready(state);
      for (InstanceSlot key : {iv::MoveUp, iv::MoveDown, iv::MoveRight, iv::MoveLeft}) {
        const Value control = On(controls, key);
        On(controls, iv::ControlApplies)[control] = 0;
        On(controls, iv::ControlPersists)[control] = 7;
      }
      Step(script);
      for (InstanceSlot key : {iv::MoveUp, iv::MoveDown, iv::MoveRight, iv::MoveLeft}) {
        const Value control = On(controls, key);
        EXPECT_EQ(Value(On(controls, iv::ControlApplies)[control]).Real(), 1) << control.Int();
        EXPECT_EQ(Value(On(controls, iv::ControlPersists)[control]).Real(), learnt ? 0 : 1) << control.Int();
      }
    }
  }
}

// Each state that walks the ship keeps the view turned with the ship: the keyboard's quarter turns
// are worked out again in its step (free, carrying, dashing, in a scene); adrift there is no ship.
TEST_F(StateStepCallsTest, EachStateAboardTurnsTheViewWithTheShip) {
  On(camera_->id, iv::StraightenViewFrom) = 1e9;
  On(menu_->id, iv::Mode) = "Game";
  On(ship_->id, iv::MyImageAngle) = 90;
  for (const char* state : {"Free", "Carrying", "Dashing", "Scripted"}) {
    ScriptFunction script = std::string(state) == "Scripted" ? qsl_Script_PlayerStateScripted : Ready(state);
    if (std::string(state) == "Scripted") {
      Ready("Free");
      InState("Scripted", false);
      On(id_, iv::ScriptedDelayRemaining) = 1;  // the scene still waits
    }
    On(id_, iv::KeyboardDirectionsRotatedBy) = 9;
    Step(script);
    EXPECT_NE(Get(iv::KeyboardDirectionsRotatedBy), 9) << state;
  }
  ScriptFunction script = Ready("Floating");
  On(id_, iv::KeyboardDirectionsRotatedBy) = 9;
  Step(script);
  EXPECT_EQ(Get(iv::KeyboardDirectionsRotatedBy), 9);
}

// Dashing or adrift, the character picks up loot it touches in the state's own step.
TEST_F(StateStepCallsTest, DashingOrAdriftPicksUpTouchingLoot) {
  for (const char* state : {"Dashing", "Floating"}) {
    ScriptFunction script = Ready(state);
    CInstance* loot = Make(oLootMoney, static_cast<float>(Get(bv::x)), static_cast<float>(Get(bv::y)));
    // Aboard the loot lies in the ship; adrift it is its own, as the character is.
    On(loot->id, iv::Parent) = std::string(state) == "Floating" ? Value(loot->id) : On(id_, iv::Parent);
    On(loot->id, iv::Radius) = 3;
    On(loot->id, iv::ForSale) = 0;
    On(loot->id, iv::Collected) = 0;
    Step(script);
    EXPECT_EQ(On(loot->id, iv::Collected).Real(), 1) << state;
    Run(qsl_Script_DestroyInstance, {}, loot);
  }
}

// Adrift, seated at the end of a scene and at a console, the legs turn with the body in the
// state's own step.
TEST_F(StateStepCallsTest, AdriftSeatedInASceneOrAtAConsoleTheLegsTurnWithTheBody) {
  CInstance* console = Make(oComputerModule);
  On(console->id, iv::Parent) = ship_->id;
  for (const char* state : {"Floating", "Scripted", "Controlling"}) {
    SCOPED_TRACE(state);
    ScriptFunction script = qsl_Script_PlayerStateFloating;
    if (std::string(state) == "Floating") {
      script = Ready(state);
    } else {
      Ready("Free");
      InState(state, false);
      if (std::string(state) == "Scripted") {
        script = qsl_Script_PlayerStateScripted;
        On(id_, iv::ScriptedDelayRemaining) = 0;
        On(id_, iv::ScriptedSitAtPosition) = 1;
        On(id_, iv::Arrived) = 1;
        Do(qsl_Script_DeletePath, {V(iv::MyPath)});
      } else {
        script = qsl_Script_PlayerStateControlling;
        On(id_, iv::Controlling) = console->id;
      }
    }
    for (InstanceSlot s : {iv::MyImageAngle, iv::ScriptedImageAngle}) On(id_, s) = 37;
    On(id_, bv::image_angle) = 37;
    On(id_, iv::LegAngle) = 0;
    Step(script);
    EXPECT_NEAR(Get(iv::LegAngle), 37, 1e-4);
    On(id_, iv::Controlling) = oNoone;
  }
}

// What each state writes on its channels as it is entered, walked in or left for a breach's
// pull, each line once with its words.
TEST_F(StateStepCallsTest, EachStateTellsItsStepsOnItsChannels) {
  for (const char* channel : {"PlayerBleeding", "Suck Stop", "LegChanges", "WindowBreach", "Swing Shot", "PlayerSucking"})
    Run(qsl_Script_SetAdd, {Global(gv::LogWhiteList), channel});
  const struct {
    const char* state;
    bool entering, sucking;
    std::vector<std::string> lines;
  } rows[] = {
      {"Free", true, false, {"[PlayerBleeding] PlayerStateFree set EnteringAirlock = false ", "[Suck Stop] Arrived in Free state "}},
      {"Free", false, false, {"[LegChanges] AnimateLegs in free state "}},
      {"Free", false, true,
       {"[WindowBreach] Sucking signal received, transitioning ", "[Suck Stop] Leaving Free, Signals: ",
        "[Suck Stop] Swinging: 0 ", "[Suck Stop] Exists(Controlling): 0 ", "[Suck Stop] Sucking: 1 ",
        "[Suck Stop] Ejected: 0 "}},
      {"Carrying", false, false, {"[LegChanges] AnimateLegs in carrying state "}},
      {"Carrying", false, true, {"[WindowBreach] Sucking signal received, transitioning "}},
      {"Dashing", false, true, {"[WindowBreach] Sucking signal received, transitioning "}},
      {"Unconscious", true, false, {"[Swing Shot] Entering Unconscious State "}},
      {"Sucking", true, true, {"[PlayerSucking] Entering Sucking State "}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.state) + (r.entering ? " entering" : "") + (r.sucking ? " sucking" : ""));
    ScriptFunction script = Ready(r.state);
    if (r.entering) InState(r.state, true);
    On(id_, iv::Swinging) = 0;
    On(id_, iv::Sucking) = r.sucking ? 1 : 0;
    const int before = Value(Global(gv::LogLineCount)).Int();
    Step(script);
    std::vector<std::string> written;
    for (int i = before; i < Value(Global(gv::LogLineCount)).Int(); ++i) {
      const std::string line = Value(Global(gv::LogLines)[i]).Text();
      written.push_back(line.substr(line.find(' ') + 1));  // without the time stamp
    }
    for (const std::string& line : r.lines)
      EXPECT_EQ(std::count(written.begin(), written.end(), line), 1) << line;
    // In the order written.
    auto at = written.begin();
    for (const std::string& line : r.lines) {
      at = std::find(at, written.end(), line);
      EXPECT_NE(at, written.end()) << "out of order: " << line;
    }
  }
}

// Each state that walks the ship opens a door the character comes within its reach of, in the
// state's own step: free, carrying a body and dashing; a scene's walk leaves the doors to the scene.
TEST_F(StateStepCallsTest, EachWalkingStateOpensADoorWithinItsReach) {
  CInstance* door = Make(oDoor);
  On(door->id, iv::Parent) = ship_->id;
  On(door->id, iv::Fore) = fore0_ + 20;
  On(door->id, iv::Starboard) = starboard0_;
  On(door->id, iv::SensorRange) = 64;
  On(door->id, iv::Security) = 0;
  for (const char* state : {"Free", "Carrying", "Dashing", "Scripted"}) {
    const bool scene = std::string(state) == "Scripted";
    ScriptFunction script = scene ? qsl_Script_PlayerStateScripted : Ready(state);
    if (scene) {
      Ready("Free");
      InState("Scripted", false);
      On(id_, iv::ScriptedDelayRemaining) = 1;  // the scene still waits
    }
    On(door->id, iv::OpenSignal) = 0;
    Step(script);
    EXPECT_EQ(On(door->id, iv::OpenSignal).Real(), scene ? 0 : 1) << state;
  }
}

// Each state that walks the ship works the legs on the floor in its own step (their looping
// turned back on): free, carrying a body and dashing.
TEST_F(StateStepCallsTest, EachWalkingStateWorksTheLegsOnTheFloor) {
  for (const char* state : {"Free", "Carrying", "Dashing"}) {
    ScriptFunction script = Ready(state);
    On(id_, iv::LegLoops) = 7;
    Step(script);
    EXPECT_EQ(Get(iv::LegLoops), 1) << state;
  }
}

// A knock-out overrides a state the step already asked for: free and about to rest, or dashing
// and slowed to a stop, a hit in that step knocks the character out.
TEST_F(StateStepCallsTest, AHitOverridesTheStateTheStepAlreadyAskedFor) {
  const struct {
    const char* state;
    const char* without;  // what the step asks for without the hit
  } rows[] = {{"Free", "Resting"}, {"Dashing", "Free"}};
  for (const auto& r : rows) {
    for (bool hit : {false, true}) {
      SCOPED_TRACE(std::string(r.state) + (hit ? " hit" : ""));
      ScriptFunction script = Ready(r.state);
      if (std::string(r.state) == "Free") {
        On(id_, iv::Resting) = 1;
      } else {
        On(id_, iv::ForeSpeed) = 0;  // stopped
        On(id_, iv::StarboardSpeed) = 0;
      }
      On(id_, iv::DamageSignal) = hit ? 1 : 0;
      On(id_, iv::DamageMask) = hit ? 2 : 0;
      Step(script);
      EXPECT_EQ(Requested(), hit ? "Unconscious" : r.without);
      On(id_, iv::Resting) = 0;
    }
  }
}

}  // namespace
