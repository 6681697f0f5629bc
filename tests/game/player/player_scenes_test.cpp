// Scenes and seats: starting and ending a scene, the scripted walk with its delay, its arrival
// (sit until a move key, removal, or the end), the turn toward the route and the scene's facing;
// sitting in a seat; resting and walking to a seat on the character-select screen.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/characters_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/player_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/stations_scripts.h"
#include "object/instance.h"
#include "object/instance_id_map.h"
#include "player_controls_fixture.h"

using namespace game;

namespace {

class PlayerScenesTest : public PlayerControlsTest {
 protected:
  PlayerScenesTest() {
    for (InstanceSlot s : {iv::Sucking, iv::Ejected, iv::DamageSignal, iv::DamageMask, iv::Arrived, iv::DestroyMe})
      On(id_, s) = 0;
    On(id_, iv::CarriedObject) = oNoone;
    On(id_, iv::Controlling) = oNoone;
    On(id_, iv::WalkingSpeed) = 90;
  }
  // A scene begun where the character stands, as the game begins one (facing fore, sitting and
  // removal as given, no delay), and the state entered: the character is in it from then on.
  void InScene(double sit, double destroy) {
    Do(qsl_Script_PlayerScriptedPosition, {V(iv::Fore), V(iv::Starboard), 0, sit, 0, destroy});
    InState("Scripted", true);
    Do(qsl_Script_PlayerStateScripted);
    InState("Scripted", false);
  }
  void Scripted() {
    Frame();
    Do(qsl_Script_PlayerStateScripted);
  }
  // A floor point of another module of the ship.
  void Elsewhere(double* f, double* s) {
    for (const Value& m : Modules(ship_)) {
      const double mf = On(m, iv::Fore).Real(), ms = On(m, iv::Starboard).Real();
      if (Floor(mf, ms) && std::hypot(mf - fore0_, ms - starboard0_) > 100) {
        *f = mf;
        *s = ms;
        return;
      }
    }
  }
};

TEST_F(PlayerScenesTest, AScenesMissingArgumentsCountAsNothing) {
  const struct {
    std::vector<Value> args;
    double sit, delay, destroy;
  } cases[] = {
      {{10, 20, 30}, 0, 0, 0},
      {{10, 20, 30, 1}, 1, 0, 0},
      {{10, 20, 30, 1, 2.5}, 1, 2.5, 0},
      {{10, 20, 30, 0, 1, 1}, 0, 1, 1},
  };
  for (const auto& c : cases) {
    On(id_, iv::ScriptedSignal) = 0;
    On(id_, iv::ScriptedDestroy) = 9;
    switch (c.args.size()) {
      case 3: Run(qsl_Script_PlayerScriptedPosition, {c.args[0], c.args[1], c.args[2]}); break;
      case 4: Run(qsl_Script_PlayerScriptedPosition, {c.args[0], c.args[1], c.args[2], c.args[3]}); break;
      case 5: Run(qsl_Script_PlayerScriptedPosition, {c.args[0], c.args[1], c.args[2], c.args[3], c.args[4]}); break;
      default:
        Run(qsl_Script_PlayerScriptedPosition, {c.args[0], c.args[1], c.args[2], c.args[3], c.args[4], c.args[5]});
    }
    EXPECT_EQ(Get(iv::ScriptedSignal), 1);
    EXPECT_EQ(Get(iv::ScriptedPositionFore), 10);
    EXPECT_EQ(Get(iv::ScriptedPositionStarboard), 20);
    EXPECT_EQ(Get(iv::ScriptedImageAngle), 30);
    EXPECT_EQ(Get(iv::ScriptedSitAtPosition), c.sit) << c.args.size();
    EXPECT_EQ(Get(iv::ScriptedStartDelay), c.delay) << c.args.size();
    EXPECT_EQ(Get(iv::ScriptedDestroy), c.destroy) << c.args.size();
  }
  // Without a player nothing happens.
  Global(gv::Player) = oNoone;
  On(id_, iv::ScriptedSignal) = 0;
  Run(qsl_Script_PlayerScriptedPosition, {1, 2, 3});
  EXPECT_EQ(Get(iv::ScriptedSignal), 0);
  Global(gv::Player) = id_;
}

// A hit during a scene is handled in the step: a lethal one bleeds and knocks out, a concussive
// one knocks out, one with neither flag leaves the scene going; each is consumed. The knock-out is
// forced over a state another script already asked for in the same step.
TEST_F(PlayerScenesTest, AHitDuringASceneKnocksOutOverAnEarlierRequest) {
  const struct {
    const char* what;
    double mask;
    const char* earlier;
    const char* state;
    double bleeding;
  } cases[] = {
      {"lethal", 1, nullptr, "Unconscious", 1},
      {"concussive", 2, nullptr, "Unconscious", 0},
      {"neither", 4, nullptr, "Scripted", 0},
      {"concussive over an earlier request", 2, "Free", "Unconscious", 0},
      {"lethal over an earlier request", 1, "Floating", "Unconscious", 1},
      {"neither, the earlier request kept", 4, "Free", "Free", 0},
  };
  for (const auto& c : cases) {
    InScene(0, 0);
    Frame();
    if (c.earlier) On(id_, iv::NewState) = c.earlier;
    On(id_, iv::Bleeding) = 0;
    On(id_, iv::DamageSignal) = 1;
    On(id_, iv::DamageMask) = c.mask;
    Do(qsl_Script_PlayerStateScripted);
    EXPECT_EQ(Requested(), c.state) << c.what;
    EXPECT_EQ(Get(iv::DamageSignal), 0) << c.what;
    EXPECT_EQ(Get(iv::Bleeding), c.bleeding) << c.what;
  }
}

TEST_F(PlayerScenesTest, TheSceneWaitsItsDelayWalksThereAndEnds) {
  double f, s;
  Elsewhere(&f, &s);
  // An assassination whose target is dead is completed when the scene ends.
  CInstance* mission = Make(oMission);
  On(mission->id, iv::Type) = "Assassinate";
  On(mission->id, iv::Started) = 1;
  On(mission->id, iv::AssassinationCompleted) = 1;
  On(mission->id, iv::Completed) = 0;
  Global(gv::Mission) = mission->id;
  Run(qsl_Script_PlayerScriptedPosition, {f, s, 45, 0, 0.5});
  On(id_, iv::ForeSpeed) = 100;
  InState("Scripted", true);
  Scripted();
  EXPECT_EQ(Get(iv::ScriptedSignal), 0);
  EXPECT_EQ(Get(iv::Speed), 90);
  EXPECT_TRUE(path_exists(V(iv::MyPath)) > 0.5);
  // The delay counts down standing still.
  InState("Scripted", false);
  for (int i = 0; i < 20; ++i) Scripted();
  EXPECT_EQ(Get(iv::ForeSpeed), 0);
  EXPECT_EQ(Get(iv::StarboardSpeed), 0);
  int steps = 0;
  while (path_exists(V(iv::MyPath)) > 0.5 && steps < 3000) {
    Scripted();
    PlaceAt(Get(iv::Fore) + Get(iv::ForeSpeed) / 60, Get(iv::Starboard) + Get(iv::StarboardSpeed) / 60);
    ++steps;
  }
  ASSERT_LT(steps, 3000);
  EXPECT_GT(steps, 10);
  EXPECT_NEAR(std::hypot(Get(iv::Fore) - f, Get(iv::Starboard) - s), 0, 32);
  // Arrived: the scene ends and the character is free again.
  Scripted();
  EXPECT_EQ(Requested(), "Free");
  EXPECT_EQ(On(mission->id, iv::Completed).Real(), 1);
}

// A target inside a wall has no route: the character stands in the scene until something else
// ends it.
TEST_F(PlayerScenesTest, AnUnreachableTargetLeavesTheCharacterStandingInTheScene) {
  double wallFore = -1, wallStarboard = -1;
  for (double f = fore0_ - 600; f < fore0_ + 600 && wallFore < 0; f += 8)
    for (double s = starboard0_ - 600; s < starboard0_ + 600 && wallFore < 0; s += 8)
      if (!Floor(f, s)) wallFore = f, wallStarboard = s;
  ASSERT_GE(wallFore, 0) << Picture(ship_);
  Run(qsl_Script_PlayerScriptedPosition, {wallFore, wallStarboard, 0});
  On(id_, iv::MyPath) = -1;
  InState("Scripted", true);
  Scripted();
  EXPECT_FALSE(path_exists(V(iv::MyPath)) > 0.5);
  InState("Scripted", false);
  for (int i = 0; i < 10; ++i) Scripted();
  EXPECT_EQ(Requested(), "Scripted");
  EXPECT_EQ(Get(iv::ForeSpeed), 0);
  EXPECT_EQ(Get(iv::StarboardSpeed), 0);
}

TEST_F(PlayerScenesTest, AtTheTargetTheCharacterSitsUntilAMoveKeyOrIsRemoved) {
  const struct {
    const char* what;
    double sit, destroy;
    const char* state;
    bool destroyed;
  } cases[] = {
      {"sit", 1, 0, "Scripted", false},
      {"remove", 0, 1, "Scripted", true},
      {"end", 0, 0, "Free", false},
  };
  for (const auto& c : cases) {
    ReleaseAll();
    InScene(c.sit, c.destroy);
    On(id_, iv::ScriptedDelayRemaining) = 0;
    On(id_, iv::EndScriptedSignal) = 0;
    On(id_, iv::DestroyMe) = 0;
    On(id_, iv::Arrived) = 1;
    On(id_, iv::MyPath) = -1;
    On(id_, iv::ForeSpeed) = 50;
    InState("Scripted", false);
    // The use and aim controls do not end a seated scene.
    Key(kUse, true);
    Button(kAttack, true);
    Scripted();
    EXPECT_EQ(Requested(), c.state) << c.what;
    EXPECT_EQ(Get(iv::DestroyMe), c.destroyed ? 1 : 0) << c.what;
    EXPECT_EQ(Get(iv::ForeSpeed), 0) << c.what;
  }
  Key(kDown, true);
  Scripted();
  EXPECT_EQ(Requested(), "Free");
}

TEST_F(PlayerScenesTest, EndingASceneCarriesOnWithALiveBodyAndABreachPullsEvenWhileSeated) {
  InScene(0, 0);
  Value body = GuardAt(fore0_, starboard0_, "Carried");
  On(id_, iv::CarriedObject) = body;
  On(id_, iv::EndScriptedSignal) = 1;
  InState("Scripted", false);
  On(id_, iv::Arrived) = 0;
  On(id_, iv::MyPath) = -1;
  On(id_, iv::ScriptedDelayRemaining) = 0;
  Scripted();
  EXPECT_EQ(Requested(), "Carrying");
  Doom(InstanceTable_Lookup(static_cast<int32_t>(body.Int())));
  On(id_, iv::EndScriptedSignal) = 1;
  InState("Scripted", false);
  Scripted();
  EXPECT_EQ(Requested(), "Free");
  // In a dialog the dialog is stopped and no mission is checked.
  Forget();
  On(menu_->id, iv::Mode) = "Dialog";
  On(id_, iv::ScriptedSitAtPosition) = 1;
  On(id_, iv::Arrived) = 1;
  On(id_, iv::Sucking) = 1;
  InState("Scripted", false);
  Scripted();
  EXPECT_EQ(Requested(), "Sucking");
  EXPECT_EQ(On(menu_->id, iv::Mode).Text(), "Game");  // the dialog was stopped
  EXPECT_EQ(Get(iv::ScriptedSignal), 0);
}

TEST_F(PlayerScenesTest, TheWalkTurnsAFifteenthOfTheWayAndSnapsWithinHalfADegree) {
  const struct {
    double from, to, expected;
  } cases[] = {{0, 90, 6}, {90, 0, 84}, {10, 10.4, 10.4}, {350, 20, 352}, {0, 0.6, 0.04}};
  for (const auto& c : cases) {
    On(id_, iv::MyImageAngle) = c.from;
    On(id_, iv::ScriptedImageAngle) = c.to;
    On(id_, iv::ScriptedSitAtPosition) = 1;
    On(id_, iv::ScriptedDestroy) = 0;
    On(id_, iv::Arrived) = 1;
    On(id_, iv::MyPath) = -1;
    On(id_, iv::ScriptedDelayRemaining) = 0;
    InState("Scripted", false);
    Scripted();
    EXPECT_NEAR(std::fmod(Get(iv::MyImageAngle) + 360, 360), c.expected, 1e-9) << c.from << " to " << c.to;
  }
}

TEST_F(PlayerScenesTest, SittingInASeatPlacesAndTurnsThePerson) {
  CInstance* seat = Make(oComputerModule);
  On(seat->id, iv::Parent) = ship_->id;
  On(seat->id, iv::Fore) = 123;
  On(seat->id, iv::Starboard) = 45;
  On(seat->id, iv::MyImageAngle) = 10;
  On(ship_->id, iv::AngleOffset) = 90;
  On(id_, iv::ForeSpeed) = 5;
  On(id_, iv::StarboardSpeedDesired) = 5;
  Do(qsl_Script_SitIn, {seat->id});
  EXPECT_EQ(Get(iv::Controlling), seat->id);
  EXPECT_EQ(V(iv::Animation).Text(), "Sitting");
  EXPECT_EQ(Get(iv::MyImageAngle), 100);
  EXPECT_EQ(On(seat->id, iv::MyPilot).Real(), id_.Real());
  EXPECT_EQ(Get(iv::Fore), 123);
  EXPECT_EQ(Get(iv::Starboard), 45);
  EXPECT_EQ(Get(iv::ForeSpeed), 0);
  EXPECT_EQ(Get(iv::StarboardSpeedDesired), 0);
}

class CharacterSelectTest : public PlayerScenesTest {
 protected:
  CharacterSelectTest() {
    On(id_, iv::Status) = "Available";
    On(id_, iv::Dead) = 0;
    On(id_, iv::CharExtra) = 0;
    On(id_, iv::IsChallengeCharacter) = 0;
    On(id_, iv::Resting) = 1;
    On(id_, iv::CharSelectable) = 1;
    On(id_, iv::MyPath) = -1;
  }
  void Select() {
    Frame();
    Do(qsl_Script_PlayerStateCharacterSelect);
  }
};

TEST_F(CharacterSelectTest, RestingHandsOverWithoutEndingTheRest) {
  const struct {
    const char* what;
    bool resting, selectable, controlling;
    const char* state;
    bool stillResting;
  } cases[] = {
      {"resting", true, false, false, "Resting", true},
      {"offered", true, true, false, "CharacterSelect", true},
      {"chosen", false, true, false, "Free", false},
      {"at a console", true, false, true, "Controlling", false},
  };
  CInstance* console = Make(oComputerModule);
  for (const auto& c : cases) {
    InState("Resting", false);
    On(id_, iv::Resting) = c.resting;
    On(id_, iv::CharSelectable) = c.selectable;
    On(id_, iv::Controlling) = c.controlling ? Value(console->id) : Value(oNoone);
    Frame();
    Do(qsl_Script_PlayerStateResting);
    EXPECT_EQ(Requested(), c.state) << c.what;
    EXPECT_EQ(Get(iv::Resting), c.stillResting ? 1 : 0) << c.what;
  }
}

TEST_F(CharacterSelectTest, TheCharacterWalksToTheNearestEmptySeatOrStaysWhenThereIsNone) {
  double f, s;
  Elsewhere(&f, &s);
  // The ship stands in for a Foundry station's building; the layout's four character seats are
  // moved onto a floor point of another of its modules.
  CInstance* station = Make(oStation);
  On(station->id, iv::OriginalFactionIndex) = On(oFactionFoundry, iv::FactionIndex);
  On(ship_->id, iv::Station) = 1;
  On(ship_->id, iv::MyStation) = station->id;
  Run(qsl_Script_SetUpStationSeating);
  const Value layout = On(oFactionFoundry, iv::FactionIndex);
  for (int i = 0; i < 4; ++i) Global(gv::CharacterSeats)(layout, i) = Run(qsl_Script_CreateStationSeat, {f, s, 135});
  // No empty seat (four roster characters rest on them): nothing moves, the facing kept.
  std::vector<CInstance*> sitters;
  for (int i = 0; i < 4; ++i) {
    CInstance* p = Make(oPlayer);
    On(p->id, iv::Resting) = 1;
    On(p->id, iv::CharSelectable) = 1;
    On(p->id, iv::Fore) = f;
    On(p->id, iv::Starboard) = s;
    sitters.push_back(p);
  }
  On(id_, iv::MyImageAngle) = 20;
  InState("CharacterSelect", true);
  Select();
  EXPECT_FALSE(path_exists(V(iv::MyPath)) > 0.5);
  EXPECT_EQ(Get(iv::Walking), 0);
  EXPECT_EQ(Get(iv::ScriptedImageAngle), 20);
  // A seat free (its sitters stood up): a route there at walking speed.
  for (CInstance* p : sitters) On(p->id, iv::Resting) = 0;
  InState("CharacterSelect", true);
  Select();
  EXPECT_TRUE(path_exists(V(iv::MyPath)) > 0.5);
  EXPECT_EQ(Get(iv::Walking), 1);
  EXPECT_EQ(Get(iv::Speed), 90);
  EXPECT_EQ(Get(iv::ScriptedImageAngle), 135);
  EXPECT_EQ(Requested(), "CharacterSelect");
  // On the way there, the legs walk at the speed the step measured.
  InState("CharacterSelect", false);
  On(id_, iv::MeasuredSpeed) = 90;
  On(id_, iv::LegLoops) = 0;
  On(id_, iv::LegRate) = 0;
  Run(qsl_Script_SetLegAnim, {"LegsIdleSat"}, player_);
  Select();
  EXPECT_EQ(Get(iv::Walking), 1);
  EXPECT_EQ(Animation(V(iv::MyLegs)), "LegsWalk");
  EXPECT_EQ(Get(iv::LegLoops), 1);
  EXPECT_EQ(std::fabs(Get(iv::LegRate)), 1);  // forwards or backwards, at the walking rate
  // Already in a seat (within 4 px of it): seated and turning in the same step.
  On(id_, iv::Fore) = f + 3;
  On(id_, iv::Starboard) = s;
  On(id_, iv::MyPath) = -1;
  On(id_, iv::MyImageAngle) = 20;
  InState("CharacterSelect", true);
  Select();
  EXPECT_EQ(Get(iv::Walking), 0);
  EXPECT_NEAR(Get(iv::MyImageAngle), 20 + 115.0 / 15, 1e-9);
  EXPECT_EQ(Get(iv::ForeSpeed), 0);
  On(ship_->id, iv::Station) = 0;
}

// Offered at the character choice, a dead character goes back to rest and one at a console takes it.
TEST_F(CharacterSelectTest, ADeadCharacterRestsAndOneAtAConsoleTakesIt) {
  CInstance* console = Make(oComputerModule);
  const struct {
    const char* what;
    bool dead, controlling;
    const char* state;
  } cases[] = {
      {"offered", false, false, "CharacterSelect"},
      {"dead", true, false, "Resting"},
      {"at a console", false, true, "Controlling"},
  };
  for (const auto& c : cases) {
    InState("CharacterSelect", false);
    On(id_, iv::Resting) = 1;
    On(id_, iv::CharSelectable) = 1;
    On(id_, iv::Dead) = c.dead ? 1 : 0;
    On(id_, iv::Controlling) = c.controlling ? Value(console->id) : Value(oNoone);
    On(id_, iv::MyImageAngle) = 0;
    On(id_, iv::ScriptedImageAngle) = 0;
    Select();
    EXPECT_EQ(Requested(), c.state) << c.what;
  }
}


// In a scene each signal moves the character on to its state, the first asked winning: a hit, the
// pull of a breach, being thrown out, the scene's end (carrying a body or not); leaving clears the
// scene's signals.
TEST_F(PlayerScenesTest, EachSignalEndsTheSceneInItsOrder) {
  const Value body = GuardAt(fore0_ + 300, starboard0_, "Carried");
  const struct {
    const char* what;
    bool hit, sucking, ejected, end, carrying;
    const char* state;
  } cases[] = {
      {"nothing", false, false, false, false, false, "Scripted"},
      {"a hit", true, true, true, true, false, "Unconscious"},
      {"sucking", false, true, true, true, false, "Sucking"},
      {"ejected", false, false, true, true, false, "Floating"},
      {"ended", false, false, false, true, false, "Free"},
      {"ended carrying", false, false, false, true, true, "Carrying"},
  };
  for (const auto& c : cases) {
    InScene(1, 0);
    On(id_, iv::ScriptedDelayRemaining) = 1;  // the scene still waits
    On(id_, iv::DamageSignal) = c.hit ? 1 : 0;
    On(id_, iv::DamageMask) = c.hit ? 2 : 0;
    On(id_, iv::Sucking) = c.sucking;
    On(id_, iv::Ejected) = c.ejected;
    On(id_, iv::EndScriptedSignal) = c.end;
    On(id_, iv::CarriedObject) = c.carrying ? body : Value(oNoone);
    On(body, iv::Carrier) = c.carrying ? id_ : Value(oNoone);
    Scripted();
    EXPECT_EQ(Requested(), c.state) << c.what;
    const bool left = std::string(c.state) != "Scripted";
    EXPECT_EQ(Get(iv::EndScriptedSignal), left ? 0 : c.end) << c.what;
    for (InstanceSlot s : {iv::Sucking, iv::Ejected, iv::DamageSignal, iv::DamageMask}) On(id_, s) = 0;
    On(id_, iv::CarriedObject) = oNoone;
  }
}

}  // namespace
