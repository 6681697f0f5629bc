// The tutorial controller lives for the whole run; State 0 means no tutorial runs. Its step and
// drawing move it through the tutorial's steps; until a step says otherwise the player may pause.
// The rest of the game asks it whether the tutorial runs, whether the player is still the tutorial
// character, and what the screen-edge arrow points at; a marker is a labelled point aboard that
// shows its label only in the frames the director asks for it.
#include "game/tutorial/tutorial.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/characters_scripts.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/ui_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"

namespace game {

GAME_EVENT(oTutorial, Create, 0) {
  Self(iv::State) = 0;
  Self(iv::Progress) = 0;
  Self(iv::Hammer) = oNoone;
  Self(bv::depth) = Global(gv::TutorialDepth);
  Self(iv::LogoAlpha) = 0;
  Self(iv::DialogueIndex) = 0;
  Self(iv::xScale) = Value(Self(bv::view_wport)[0]) / 2;
  Self(iv::yScale) = Value(Self(bv::view_hport)[0]) / 2;
  Self(iv::DialogueTop) = 0;
  Self(iv::LiberationShip) = oNoone;
  Self(iv::CanPause) = 1;
  Self(iv::DistanceFromHomeStation) = 3000000;
  Self(iv::TutorialShip) = oNoone;
  Self(iv::SlideProgress) = 0;
  Self(iv::SecondsFastForwarding) = 0;
  Self(iv::InitialDistanceToHome) = 0;
  Self(iv::PracticeCompleteSignal) = 0;
  Self(iv::VevereSeatMarker) = oNoone;
  Self(iv::UseMaxWidth) = 0;
  Self(iv::TimeToStartCredits) = 5;
  Self(iv::GalaxyZoomTime) = 31;
  return {};
}

namespace tutorial_controller_local {

// The step of the first controller; a game without one runs no tutorial.
bool FirstState(Value* state) {
  for (With w(oTutorial); w.Next();) {
    *state = Self(iv::State);
    return true;
  }
  return false;
}

}  // namespace tutorial_controller_local

GAME_SCRIPT(InTutorial) {
  Value state;
  if (!tutorial_controller_local::FirstState(&state)) return 0;
  return state != 0;
}

GAME_SCRIPT(PlayerIsVevere) {
  if (!InTutorial()) return 0;
  Value state;
  tutorial_controller_local::FirstState(&state);
  return state <= 36;
}

GAME_SCRIPT(ProgressTutorial) {
  Value step = ArgCount() > 0 ? Arg(0) : Self(iv::State) + 1;
  Self(iv::State) = step;
  for (InstanceSlot s : {iv::Progress, iv::DialogueIndex, iv::DialogueCount, iv::SlideProgress, iv::UseMaxWidth})
    Self(s) = 0;
  return {};
}

GAME_SCRIPT(RegressTutorial) {
  ProgressTutorial(On(oTutorial, iv::State) - 1);
  return {};
}

GAME_SCRIPT(EndTutorial) {
  if (PlayerIsVevere()) DestroyContents(Global(gv::Player));
  for (With w(oTutorial); w.Next();) {
    Self(iv::State) = 0;
    Self(iv::Progress) = 0;
  }
  return {};
}

GAME_SCRIPT(SkipTutorial) {
  EndTutorial();
  StartANewLife();
  return {};
}

// The arrow at the screen's edge points at what the step is about: the tutorial ship while the pod
// flies back to it, the bridge aboard, the way out, the character adrift, home, the bar's
// characters, the seat and the station's terminals and lift.
GAME_SCRIPT(GetTutorialTrackingObject) {
  Value result = oNoone;
  Value player = Global(gv::Player), home = Global(gv::HomeStation);
  if (!InTutorial()) return result;
  for (With w(oTutorial); w.Next();) {
    Value s = Self(iv::State);
    if (s == 4 || s == 5) result = On(Self(iv::Airlock), iv::Parent);
    else if (s >= 6 && s <= 22) result = Self(iv::BridgeModule);
    else if (s == 25) result = Self(iv::ExitWindow);
    else if (s == 32) result = player;
    else if (s == 33) result = home;
    else if (s == 34) result = oFoundryCharacter;
    else if (s == 36) result = Self(iv::VevereSeatMarker);
    else if (s == 38) { if (!PlayerInPracticeMode()) result = oPracticeTerminal; }
    else if (s == 39) { if (Value(Self(bv::view_hview)[0]) < 10000) result = oMissionComputer; }
    else if (s == 40) result = oStationDockLift;
  }
  return result;
}

GAME_EVENT(oTutorialMarker, Create, 0) {
  event_inherited();
  Self(iv::On) = 0;
  Self(iv::Text) = "";
  Self(iv::Colour) = Global(gv::TutorialColour);
  Self(bv::depth) = Global(gv::TutorialDepth);
  return {};
}

GAME_EVENT(oTutorialMarker, Draw, 64) {
  if (Self(iv::On)) {
    SetGUIxGUIy();
    AnnotateObject(SelfId(), Self(iv::Text), Self(iv::Colour));
  }
  Self(iv::On) = 0;
  event_inherited();
  return {};
}

}  // namespace game
