// The character's step and its Free state: which state script runs, signals latched for one step,
// timers at game time, the Free state's hand-overs, facing where the player aims, and the stop
// before a wall.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/characters/person_fixture.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/player_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/script/script.h"
#include "object/instance.h"

using namespace game;

namespace {

class PlayerStepTest : public PersonTest {
 protected:
  PlayerStepTest() {
    Global(gv::TimeScale) = 1;
    player_ = NewPerson(oPlayer, 500, 500);
    id_ = player_->id;
    Global(gv::Player) = id_;
    ForgetCalls();
  }
  void Step() { RunEvent(player_, 3, 0); }
  double Get(InstanceSlot slot) const { return On(id_, slot).Real(); }
  CInstance* player_;
  Value id_;
};

TEST_F(PlayerStepTest, TheStateNamesItsScript) {
  // Each state script shows itself by the state it asks for next.
  const struct {
    const char* state;
    double resting, selectable;
    const char* next;
  } cases[] = {
      {"Resting", 0, 0, "Free"},
      {"CharacterSelect", 1, 0, "Resting"},
      {"Dancing", 0, 0, "Dancing"},
  };
  for (const auto& c : cases) {
    On(id_, iv::State) = c.state;
    On(id_, iv::NewState) = c.state;
    On(id_, iv::PreviousState) = c.state;
    On(id_, iv::Resting) = c.resting;
    On(id_, iv::CharSelectable) = c.selectable;
    ForgetCalls();
    Step();
    EXPECT_EQ(On(id_, iv::State).Text(), c.next) << c.state;
  }
}

TEST_F(PlayerStepTest, ANewCharacterRunsNoStateScriptInItsFirstStep) {
  EXPECT_EQ(On(id_, iv::State).Text(), "");
  // Entering "Resting" stops the character being a threat; the first step does not enter it.
  On(id_, iv::SeenAsThreat) = 1;
  Step();
  EXPECT_EQ(On(id_, iv::State).Text(), "Resting");
  EXPECT_EQ(On(id_, iv::SeenAsThreat).Real(), 1);
  Step();
  EXPECT_EQ(On(id_, iv::SeenAsThreat).Real(), 0);
}

TEST_F(PlayerStepTest, SignalsGiveOneStepOfState) {
  On(id_, iv::ShieldSignal) = 1;
  On(id_, iv::StealthArcSignal) = 1;
  On(id_, iv::SpeedSignal) = 0.5;
  On(id_, iv::UsedItemSignal) = 1;
  On(id_, iv::CursorIsOverAnyInventoryButtonsSignal) = 1;
  Step();
  EXPECT_EQ(On(id_, iv::Kit)[4].Real(), 1);
  EXPECT_EQ(Get(iv::StealthArcState), 1);
  EXPECT_EQ(Get(iv::SpeedState), 0.5);
  EXPECT_EQ(Get(iv::UsedItemState), 1);
  EXPECT_EQ(Get(iv::CursorIsOverAnyInventoryButtonsState), 1);
  for (InstanceSlot s : {iv::ShieldSignal, iv::StealthArcSignal, iv::SpeedSignal, iv::UsedItemSignal,
                         iv::CursorIsOverAnyInventoryButtonsSignal})
    EXPECT_EQ(Get(s), 0);
  Step();
  EXPECT_EQ(On(id_, iv::Kit)[4].Real(), 0);
  EXPECT_EQ(Get(iv::StealthArcState), 0);
  EXPECT_EQ(Get(iv::SpeedState), 0);
  EXPECT_EQ(Get(iv::UsedItemState), 0);
}

// One step is a sixtieth of a second of real time, half that of game time at half speed.
// Once its channel is read, a step logs the state it hands over to, and a step that keeps the state
// logs nothing.
TEST_F(PlayerStepTest, AStepLogsTheStateItHandsOverToOnceTheChannelIsRead) {
  LogFileInitialise();
  Run(qsl_Script_SetAdd, {Global(gv::LogWhiteList), "PlayerStates"});
  CInstance* debug = Make(oDebug);
  Run(qsl_Object_oDebug_Create_0, {}, debug);
  const auto lines = [] {
    std::vector<std::string> out;
    const std::string tag = "[PlayerStates] ";
    for (int64_t i = 0; i < Global(gv::LogLineCount).Int(); ++i) {
      const std::string line = Global(gv::LogLines)[Value(i)].Text();
      if (const size_t at = line.find(tag); at != std::string::npos) out.push_back(line.substr(at + tag.size()));
    }
    return out;
  };
  for (InstanceSlot s : {iv::State, iv::NewState, iv::PreviousState}) On(id_, s) = "Dancing";
  Step();
  ASSERT_EQ(On(id_, iv::State).Text(), "Dancing");
  EXPECT_TRUE(lines().empty());
  for (InstanceSlot s : {iv::State, iv::NewState, iv::PreviousState}) On(id_, s) = "Resting";
  On(id_, iv::Resting) = 0;
  Step();
  ASSERT_EQ(On(id_, iv::State).Text(), "Free");
  EXPECT_EQ(lines(), std::vector<std::string>{"Player state changed to Free "});
}

TEST_F(PlayerStepTest, TimersRunAtGameTime) {
  Global(gv::TimeScale) = 0.5;
  const double step = 0.5 / 60;
  const struct {
    InstanceSlot slot;
    double before, after;
  } cases[] = {
      {iv::LightningTimeRemaining, 0.01, 0.01 - step},
      {iv::LightningTimeRemaining, 0.004, -1},
      {iv::LightningTimeRemaining, 0, 0},
      {iv::LightningTimeRemaining, -1, -1},
      {iv::SecondsUntilGlitchGrabberReady, 0.004, 0.004 - step},  // may end below 0
      {iv::SecondsUntilGlitchGrabberReady, 0, 0},
      {iv::DoubleSwordTimeRemaining, 0.5, 0.5 - step},
      {iv::SecondsSinceSeen, 10, 10 + step},
  };
  for (const auto& c : cases) {
    On(id_, c.slot) = c.before;
    Step();
    EXPECT_NEAR(Get(c.slot), c.after, 1e-12) << static_cast<int>(c.slot) << " from " << c.before;
  }
  // The two-sword combo forgets its sword only when its window runs out.
  On(id_, iv::DoubleSwordType) = 77;
  On(id_, iv::DoubleSwordTimeRemaining) = 0;
  Step();
  EXPECT_EQ(Get(iv::DoubleSwordType), 77);
  On(id_, iv::DoubleSwordTimeRemaining) = 0.001;
  Step();
  EXPECT_EQ(Get(iv::DoubleSwordTimeRemaining), -1);
  EXPECT_EQ(Get(iv::DoubleSwordType), oNoone);
  Global(gv::TimeScale) = 1;
}

TEST_F(PlayerStepTest, TheMeasuredSpeedIsTakenBeforeTheStateRuns) {
  On(id_, iv::ForeSpeed) = 30;
  On(id_, iv::StarboardSpeed) = -40;
  Step();
  EXPECT_EQ(Get(iv::MeasuredSpeed), 50);
  EXPECT_EQ(Get(iv::ItemToDrawRangeFor), oNoone);
}

class PlayerFreeTest : public PlayerStepTest {
 protected:
  // A character already in Free, aboard `parent` (its own id: aboard nothing).
  void InFree(const Value& parent) {
    On(id_, iv::State) = "Free";
    On(id_, iv::NewState) = "Free";
    On(id_, iv::PreviousState) = "Free";
    On(id_, iv::Parent) = parent;
    On(id_, iv::Resting) = 0;
    for (InstanceSlot s : {iv::Sucking, iv::Ejected, iv::ScriptedSignal, iv::DashSignal}) On(id_, s) = 0;
    On(id_, iv::Controlling) = oNoone;
    On(id_, iv::CarriedObject) = oNoone;
    On(id_, iv::DamageSignal) = 0;
    On(id_, iv::DamageMask) = 2;  // concussive, when a hit arrives
    On(id_, iv::AimMode) = 7;
    ForgetCalls();
  }
  std::string Requested() { return On(id_, iv::NewState).Text(); }
  void Free() { Run(qsl_Script_PlayerStateFree, {}, player_); }
};

TEST_F(PlayerFreeTest, TheChecksHandOverInTheirOrder) {
  CInstance* ship = GeneratedShip(2, 41);  // a whole ship, which its people read (its spin turns their legs)
  On(ship->id, iv::Parent) = ship->id;
  CInstance* console = Make(oEverything);
  CInstance* body = Make(oEverything);
  const struct {
    const char* what;
    InstanceSlot set;
    Value value;
    bool aboard;
    const char* state;
    bool controls;
  } cases[] = {
      {"nothing", iv::Sucking, 0, true, "Free", true},
      {"resting", iv::Resting, 1, true, "Resting", false},  // asked before the controls: no longer staying
      {"console", iv::Controlling, console->id, true, "Controlling", true},
      {"sucking", iv::Sucking, 1, true, "Sucking", false},
      {"ejected", iv::Ejected, 1, true, "Floating", true},
      {"in space", iv::Sucking, 0, false, "Floating", false},
      {"scripted", iv::ScriptedSignal, 1, true, "Scripted", true},
      {"carrying", iv::CarriedObject, body->id, true, "Carrying", true},
      {"dashing", iv::DashSignal, 1, true, "Dashing", true},
      {"hit", iv::DamageSignal, 1, true, "Unconscious", true},
  };
  for (const auto& c : cases) {
    InFree(c.aboard ? Value(ship->id) : id_);
    On(id_, c.set) = c.value;
    Free();
    EXPECT_EQ(Requested(), c.state) << c.what;
    // The item controls clear the aim first thing.
    EXPECT_EQ(Get(iv::AimMode), c.controls ? -1 : 7) << c.what;
    EXPECT_EQ(Get(iv::DamageSignal), 0) << c.what;  // the hit is consumed in the step
  }
  // A hit knocks the character out over a request made earlier in the step.
  InFree(ship->id);
  On(id_, iv::Resting) = 1;
  On(id_, iv::DamageSignal) = 1;
  Free();
  EXPECT_EQ(Requested(), "Unconscious");
  // Resting and a console together: resting was asked first and wins.
  InFree(ship->id);
  On(id_, iv::Resting) = 1;
  On(id_, iv::Controlling) = console->id;
  Free();
  EXPECT_EQ(Requested(), "Resting");
  // Leaving forgets the use prompt.
  EXPECT_EQ(Get(iv::ShowUsePrompt), 0);
  EXPECT_EQ(Get(iv::UseObject), oNoone);
}

TEST_F(PlayerFreeTest, EnteringClearsTheVacuumSignalsAndTheConsole) {
  CInstance* ship = GeneratedShip(2, 41);
  On(ship->id, iv::Parent) = ship->id;
  InFree(ship->id);
  On(id_, iv::PreviousState) = "Floating";
  On(id_, iv::Sucking) = 1;
  On(id_, iv::Ejected) = 1;
  On(id_, iv::Controlling) = Make(oEverything)->id;
  On(id_, iv::Speed) = 90;
  On(id_, iv::SeenAsThreat) = 0;
  On(id_, iv::Bleeding) = 1;
  Free();
  EXPECT_EQ(Get(iv::Sucking), 0);
  EXPECT_EQ(Get(iv::Ejected), 0);
  EXPECT_EQ(Get(iv::Controlling), oNoone);
  EXPECT_EQ(Get(iv::Speed), 300);
  EXPECT_EQ(Get(iv::SeenAsThreat), 1);
  // Arriving in Free stops a bleed, at the cost of survival time for later wounds.
  EXPECT_EQ(Get(iv::Bleeding), 0);
  EXPECT_EQ(Get(iv::BleedOutTime), 24);
  EXPECT_EQ(Requested(), "Free");
}

// Arriving in Free from an animation that loops takes the selected item up again: it is the one
// equipped and its place the selection; from one that does not loop the selection is left alone.
TEST_F(PlayerFreeTest, EnteringFromALoopingAnimationTakesTheSelectedItemUpAgain) {
  CInstance* ship = GeneratedShip(2, 41);
  On(ship->id, iv::Parent) = ship->id;
  CInstance* item = Spawn(oGun);
  On(item->id, iv::InventoryIndex) = 2;
  for (bool loops : {false, true}) {
    SCOPED_TRACE(loops);
    InFree(ship->id);
    On(id_, iv::PreviousState) = "Floating";
    On(id_, iv::TorsoLoops) = loops ? 1 : 0;
    On(id_, iv::CurrentlySelectedItem) = item->id;
    On(id_, iv::InventorySelection) = 7;
    On(id_, iv::EquippedItem) = oNoone;
    Free();
    EXPECT_EQ(Get(iv::InventorySelection), loops ? 2 : 7);
    EXPECT_EQ(Get(iv::EquippedItem), loops ? item->id : oNoone);
    EXPECT_EQ(Get(iv::CurrentlySelectedItem), item->id);
  }
}

TEST_F(PlayerFreeTest, TheTorsoFacesTheReticuleElseTheCursorElseTheWayItMoves) {
  CInstance* ship = Make(oEverything);
  On(ship->id, iv::MyImageAngle) = 30;
  On(id_, iv::Parent) = ship->id;
  Value reticule = On(id_, iv::MyReticule);
  CInstance* cursor = Make(oCursor, 900, 500);
  const struct {
    const char* what;
    bool reticuleOn, cursorVisible;
    double foreSpeed, image, mine;
  } cases[] = {
      {"reticule", true, true, 50, 90, 60},        // the reticule straight above
      {"cursor", false, true, 50, 0, -30},         // straight to the right: -30, not 330
      {"moving", false, false, 50, 0, 0},          // forwards in the ship's frame
      {"still", false, false, 0, 0, 17},           // keeps its facing
  };
  for (const auto& c : cases) {
    On(reticule, iv::OnState) = c.reticuleOn;
    On(reticule, bv::x) = 500;
    On(reticule, bv::y) = 400;
    On(cursor->id, bv::visible) = c.cursorVisible;
    On(id_, iv::ForeSpeed) = c.foreSpeed;
    On(id_, iv::StarboardSpeed) = 0;
    On(id_, iv::MyImageAngle) = 17;
    On(id_, bv::image_angle) = 0;
    On(id_, iv::MyCursorSprite) = 99;
    Run(qsl_Script_PlayerFaceCursor, {}, player_);
    EXPECT_EQ(On(id_, bv::image_angle).Real(), c.image) << c.what;
    EXPECT_EQ(Get(iv::MyImageAngle), c.mine) << c.what;
    EXPECT_EQ(Get(iv::MyCursorSprite), 26) << c.what;
  }
}

TEST_F(PlayerFreeTest, ASwingEndsOnItsLastFrameOrAMoveOrAHit) {
  const struct {
    const char* animation;
    double hit, frame;
    bool over;
  } cases[] = {
      {"Swinging", 0, 9, true}, {"Swinging", 0, 5, false}, {"Idle", 0, 9, false}, {"Idle", 1, 0, true},
  };
  for (const auto& c : cases) {
    On(id_, iv::Animation) = c.animation;
    On(id_, iv::HitAnEnemy) = c.hit;
    On(id_, iv::TorsoFrame) = c.frame;
    On(id_, iv::TorsoFrameCount) = 10;
    EXPECT_EQ(Run(qsl_Script_SwingIsOver, {}, player_).Real() > 0.5, c.over) << c.animation << " " << c.frame;
  }
}

// Each step hands the control lock asked for on to the next step and moves the animation on.
TEST_F(PlayerStepTest, EachStepTakesUpTheControlLockAskedForAndMovesTheAnimation) {
  On(id_, iv::State) = "Dancing";
  On(id_, iv::NewState) = "Dancing";
  On(id_, iv::PlayerNextControlLock) = 3;
  On(id_, iv::PlayerControlLock) = -1;
  On(id_, iv::TorsoFrame) = 0;
  On(id_, iv::LegFrame) = 0;
  Step();
  EXPECT_EQ(Get(iv::PlayerControlLock), 3);
  EXPECT_EQ(Get(iv::PlayerNextControlLock), -1);
  EXPECT_GT(Get(iv::TorsoFrame), 0);
  EXPECT_GT(Get(iv::LegFrame), 0);
}

}  // namespace
