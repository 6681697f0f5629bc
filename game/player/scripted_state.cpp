// Scenes: the game, not the player, moves the character to a point of its ship, after a delay if
// asked, and there lets it sit until a move key, removes it, or hands control back. Beside the
// state the call that starts a scene, the one that ends it, the walk that turns toward the route
// and at its end toward the scene's facing, and sitting down in a seat.
#include "game/player/player.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/camera_scripts.h"
#include "game/generated/characters_scripts.h"
#include "game/generated/controls_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"
#include "game/generated/dialog_scripts.h"
#include "game/generated/missions_scripts.h"

namespace game {

namespace scripted_local {

constexpr double kTurnShare = 1.0 / 15;
// Distance from the path's point, in the ship's fore and starboard units, under which the walk may
// turn from the route to the scene's facing.
constexpr double kFaceSceneWithin = 32;

// Called on each step after arrival until the state is left. Sitting is tested first, so a scene
// that asks for both sitting and removal seats the character and does not remove it.
void Arrive() {
  if (Self(iv::ScriptedSitAtPosition)) {
    SetTorsoAnim("Casual_Idle2");
    SetLegAnim("LegsIdleSat");
    MatchLegAngleToTorso();
    // The turn is made a share at a time over many steps, so the character swings round to the
    // scene's angle instead of snapping to it.
    Self(iv::MyImageAngle) += TurnIncrementFromAndTo(Self(iv::MyImageAngle), Self(iv::ScriptedImageAngle), kTurnShare);
    bool moved = false;
    for (InstanceSlot control : {iv::MoveLeft, iv::MoveRight, iv::MoveUp, iv::MoveDown})
      if (!moved && ControlPressed(On(oControls, control), true)) moved = true;
    // PlayerStateScripted tests this signal after Stay, so the key press ends the scene in the
    // same call.
    if (moved) Self(iv::EndScriptedSignal) = true;
  } else if (Self(iv::ScriptedDestroy)) {
    // This only raises the flag; the Step event hides the character and destroys its contents
    // later in the same step. What it carries is dealt with here.
    Self(iv::DestroyMe) = true;
    if (Exists(Self(iv::CarriedObject))) DestroyContents(Self(iv::CarriedObject));
  } else {
    Self(iv::EndScriptedSignal) = true;
  }
  Self(iv::ForeSpeed) = 0;
  Self(iv::StarboardSpeed) = 0;
}

// One of three phases runs per step: the delay, then the walk, then the arrival. With no path and
// Arrived unset none of them applies, and the character stands there until something else ends the
// scene.
void Stay() {
  if (Exists(Self(iv::CarriedObject))) {
    SetTorsoAnim("Carry");
    CarriedObjectMatchesPositionAndSpeed();
  }
  // The route was set on entry but is not followed until the delay is used up. Aiming for a speed
  // of 0 through the normal acceleration lets leftover motion die away meanwhile.
  if (Self(iv::ScriptedDelayRemaining) > 0) {
    Self(iv::ScriptedDelayRemaining) = DecreaseTimer(Self(iv::ScriptedDelayRemaining));
    Self(iv::ForeSpeedDesired) = 0;
    Self(iv::StarboardSpeedDesired) = 0;
    SetStandardAccelerations();
    AccelerateToDesiredSpeed();
  } else if (path_exists(Self(iv::MyPath))) {
    Self(iv::MinSpeed) = Self(iv::WalkingSpeed);
    ScriptedMoveTowardsDestination();
    AnimateLegsOnGround();
  } else if (Self(iv::Arrived)) {
    Arrive();
  }
  AlignViewAngleToParentShip();
}

}  // namespace scripted_local

// The tests for leaving stand outside the staying branch, so damage, suction, ejection or sudden
// space can break into a scene at any point, including its delay.
GAME_SCRIPT(PlayerStateScripted) {
  using namespace scripted_local;
  if (EnteringState()) {
    Value path = SetPathToShipwisePoint(Self(iv::ScriptedPositionFore), Self(iv::ScriptedPositionStarboard));
    DebugLog("Player set path to (", Self(iv::ScriptedPositionFore), ", ", Self(iv::ScriptedPositionStarboard), ") ", path,
             "PlayerScripting");
    Self(iv::Speed) = Self(iv::WalkingSpeed);
    // Both signals are cleared on entry; an end request left from before would otherwise finish
    // this scene as soon as it began.
    Self(iv::ScriptedSignal) = false;
    Self(iv::EndScriptedSignal) = false;
    // The countdown works on a copy, which leaves the requested delay in ScriptedStartDelay
    // unchanged.
    Self(iv::ScriptedDelayRemaining) = Self(iv::ScriptedStartDelay);
    Self(iv::ForeSpeed) = 0;
    Self(iv::StarboardSpeed) = 0;
  }
  if (StayingInThisState()) Stay();
  PlayerHandleDamageSignal(true);
  if (Self(iv::Sucking)) {
    DebugLog("Sucking signal received, transitioning", "WindowBreach");
    ChangeStateTo("Sucking");
  }
  if (Self(iv::Ejected)) ChangeStateTo("Floating");
  if (IsSuddenlyInSpace(SelfId())) ChangeStateTo("Floating");
  if (Self(iv::EndScriptedSignal)) PlayerEndScriptedPosition();
  // This runs however the scene ends. With a dialog open the dialog is stopped and the two mission
  // checks are skipped; otherwise the missions are checked.
  if (ExitingState()) {
    if (IsText(On(oMenu, iv::Mode), "Dialog")) {
      StopDialog();
    } else {
      CheckIfAssassinationMissionCompleted();
      CheckIfChallengeMissionCompleted();
    }
    // A start signal raised again while the scene was running is dropped along with it.
    Self(iv::ScriptedSignal) = false;
    Self(iv::EndScriptedSignal) = false;
  }
  return {};
}

// Stores the request on the played character and raises ScriptedSignal; it moves nothing itself.
// Sitting, delay and removal are optional and default to 0. Arguments 120, -40, 90, 1, 2 mean:
// wait 2 seconds, walk to fore 120 and starboard -40, then sit facing 90, without being removed.
GAME_SCRIPT(PlayerScriptedPosition) {
  int32_t given = ArgCount();
  Value fore = Arg(0), starboard = Arg(1), angle = Arg(2);
  Value sit = given > 3 ? Arg(3) : Value(0), delay = given > 4 ? Arg(4) : Value(0);
  Value destroy = given > 5 ? Arg(5) : Value(0);
  for (With w(Global(gv::Player)); w.Next();) {
    Self(iv::ScriptedSignal) = 1;
    Self(iv::ScriptedPositionFore) = fore;
    Self(iv::ScriptedPositionStarboard) = starboard;
    Self(iv::ScriptedImageAngle) = angle;
    Self(iv::ScriptedSitAtPosition) = sit;
    Self(iv::ScriptedStartDelay) = delay;
    Self(iv::ScriptedDestroy) = destroy;
  }
  return {};
}

// Acts on the calling character, so call it from that character's own state script. A carried
// object leads back to Carrying, which keeps the load in hand.
GAME_SCRIPT(PlayerEndScriptedPosition) {
  ChangeStateTo(Exists(Self(iv::CarriedObject)) ? "Carrying" : "Free");
  return {};
}

// Shared with the walk to a seat in CharacterSelect, so both callers must have set a path and
// ScriptedImageAngle beforehand.
GAME_SCRIPT(ScriptedMoveTowardsDestination) {
  using namespace scripted_local;
  MoveTowardsDestination();
  Value d = point_distance(Self(iv::Fore), Self(iv::Starboard), Self(iv::PathFore), Self(iv::PathStarboard));
  Self(iv::MyImageAngle) = AsAngle(Self(iv::MyImageAngle));
  // Both conditions are needed. On a path of five points PathProgress must have reached 4, and at
  // 40 units away the character still faces its route, while at 20 it turns to the scene's angle.
  // Without the distance test a long last leg would be walked facing sideways.
  if (Self(iv::PathProgress) >= path_get_number(Self(iv::MyPath)) - 1 && d < kFaceSceneWithin) {
    Self(iv::MyImageAngle) += TurnIncrementFromAndTo(Self(iv::MyImageAngle), Self(iv::ScriptedImageAngle), kTurnShare);
  } else {
    Self(iv::PathDirection) = AsAngle(Self(iv::PathDirection));
    Self(iv::MyImageAngle) += TurnIncrementFromAndTo(Self(iv::MyImageAngle), Self(iv::PathDirection), kTurnShare);
  }
  return {};
}

// Places the character in the seat at once, without a walk, and links the two both ways through
// Controlling and MyPilot. The seat needs a parent, whose AngleOffset is added to the seat's own
// angle: 90 and 30 give 120.
GAME_SCRIPT(SitIn) {
  Value seat = Arg(0);
  Self(iv::Controlling) = seat;
  Self(iv::Animation) = "Sitting";
  Self(iv::MyImageAngle) = On(seat, iv::MyImageAngle) + On(On(seat, iv::Parent), iv::AngleOffset);
  On(seat, iv::MyPilot) = SelfId();
  Self(iv::Fore) = On(seat, iv::Fore);
  Self(iv::Starboard) = On(seat, iv::Starboard);
  // The desired speeds are cleared too, or acceleration toward an old one could carry the
  // character out of the seat.
  for (InstanceSlot s : {iv::ForeSpeed, iv::StarboardSpeed, iv::ForeSpeedDesired, iv::StarboardSpeedDesired}) Self(s) = 0;
  return {};
}

}  // namespace game
