// The quiet states of a character. Resting, it lies or sits still: waiting to be chosen at a
// station, or a body out of play. While the character-select screen offers it, it walks to a
// seat of its station, sits and turns to the seat's look direction. The two hand the character
// back and forth without ending its rest.
#include "game/player/player.h"
#include "game/generated/stations_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/characters_scripts.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"

namespace game {

namespace resting_local {

constexpr double kTurnShare = 1.0 / 15;

// Picks the seat and sets the route and final facing; Sit does the rest over later steps. Walking
// tells Sit that the sitting pose has still to be put on. When no seat is found Walking stays
// false, and the character keeps its place and pose.
void GoToSeat() {
  Self(iv::RestingTorsoAnim) = GetSittingTorsoAnim();
  Value seat = SeatPlayerIsIn(SelfId());
  // The two seat lookups report failure differently: this one with -1, GetNearestEmptySeat with
  // oNoone.
  if (seat == -1) {
    Value parent = Self(iv::Parent);
    // Parent is looked into only once HasParent has confirmed it, and it must be a station,
    // because the seats are searched through its MyStation.
    if (!HasParent(SelfId()) || !On(parent, iv::Station)) return;
    seat = GetNearestEmptySeat(On(parent, iv::MyStation), Self(iv::Fore), Self(iv::Starboard));
    if (seat == oNoone) return;
    SetPathToShipwisePoint(GetSeatPositionFore(seat), GetSeatPositionStarboard(seat));
    Self(iv::ScriptedImageAngle) = GetSeatLookAngle(seat);
    Self(iv::Speed) = Self(iv::WalkingSpeed);
    Self(iv::Walking) = true;
  } else {
    Self(iv::ScriptedImageAngle) = GetSeatLookAngle(seat);
    // Already in the seat, so no route is set here, but Walking is still raised to make Sit put on
    // the sitting pose.
    Self(iv::Walking) = true;
  }
}

void Sit() {
  // While a path remains this is a walking step and nothing below runs, so the sitting pose waits
  // for the end of the route.
  if (path_exists(Self(iv::MyPath))) {
    Self(iv::MinSpeed) = Self(iv::WalkingSpeed);
    ScriptedMoveTowardsDestination();
    AnimateLegsOnGround();
    return;
  }
  // Runs once, on the first step without a path. Repeating it would choose a new random point of
  // the animation on each step.
  if (Self(iv::Walking)) {
    Self(iv::Walking) = false;
    SetTorsoAnim(Self(iv::RestingTorsoAnim));
    RandomiseTorsoAnimProgress();
    SetLegAnim("LegsIdleSat");
  }
  Self(iv::MyImageAngle) += TurnIncrementFromAndTo(Self(iv::MyImageAngle), Self(iv::ScriptedImageAngle), kTurnShare);
  MatchLegAngleToTorso();
  Self(iv::ForeSpeed) = 0;
  Self(iv::StarboardSpeed) = 0;
}

}  // namespace resting_local

GAME_SCRIPT(PlayerStateResting) {
  if (EnteringState()) {
    // A character that can be chosen is shown with its selected item; one that cannot is laid out
    // as a body.
    if (CharacterIsChooseable(SelfId())) {
      DebugLog("Select inv from playerstateretired", "TorsoChanges");
      SelectInventoryItem(Self(iv::CurrentlySelectedItem));
    } else {
      LookDead();
    }
    Self(iv::SeenAsThreat) = false;
  }
  if (!Self(iv::Resting)) ChangeStateTo("Free");
  if (Self(iv::CharSelectable)) ChangeStateTo("CharacterSelect");
  if (Exists(Self(iv::Controlling))) ChangeStateTo("Controlling");
  // Resting must survive the move to CharacterSelect, since that state sends a character that is
  // not resting to Free. Any other way out ends the rest.
  if (ExitingState() && !IsText(Self(iv::NewState), "CharacterSelect")) Self(iv::Resting) = false;
  return {};
}

GAME_SCRIPT(PlayerStateCharacterSelect) {
  using namespace resting_local;
  if (EnteringState()) {
    Self(iv::SeenAsThreat) = false;
    // The character's own angle is the default target, so without a seat the turn in Sit has
    // nowhere to go. GoToSeat overwrites it when there is a seat.
    Self(iv::ScriptedImageAngle) = Self(iv::MyImageAngle);
    Self(iv::Walking) = false;
    // The dead, the extra and the challenge characters are not given seats, nor is one without a
    // parent.
    if (!Self(iv::Dead) && CharacterIsChooseable(SelfId()) && Self(iv::CharExtra) == 0 &&
        !Self(iv::IsChallengeCharacter) && HasParent(SelfId()))
      GoToSeat();
  }
  if (!Self(iv::Resting)) ChangeStateTo("Free");
  if (!Self(iv::CharSelectable)) ChangeStateTo("Resting");
  if (!CharacterIsChooseable(SelfId()) || Value(Value(Self(iv::CharExtra)).Int()) > 0) ChangeStateTo("Resting");
  if (Self(iv::Dead)) ChangeStateTo("Resting");
  if (Exists(Self(iv::Controlling))) ChangeStateTo("Controlling");
  if (StayingInThisState()) Sit();
  // The counterpart of the rule in PlayerStateResting: going back to Resting keeps the flag, while
  // Free or Controlling clears it.
  if (ExitingState() && !IsText(Self(iv::NewState), "Resting")) Self(iv::Resting) = false;
  return {};
}

}  // namespace game
