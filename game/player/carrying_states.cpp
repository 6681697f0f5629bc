// Carried and carrying. Knocked out and picked up by a guard, the body goes where the guard goes
// under a black screen, and a pod docked close by leaves without its pilot. Carrying a body or an
// object, the player walks at three quarters of running speed and can throw it or put it down;
// leaving the state for anything but a scene throws it.
#include "game/player/player.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/effects_scripts.h"
#include "game/generated/builtins.h"
#include "game/generated/camera_scripts.h"
#include "game/generated/characters_scripts.h"
#include "game/generated/controls_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/pod_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/ui_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"

namespace game {

namespace carrying_local {

constexpr double kPodLeavesWithin = 1024;
constexpr double kPodLeavingSpeed = 3000;
constexpr double kPodLeavingAngle = 30;
constexpr double kDockedAtShip = 1;
constexpr double kCarryingSpeedShare = 0.75;
constexpr double kThrowSpeed = 300;

// Carried is worked out afresh here: cleared first, then set again only while MySaviour exists and
// is in "Carrying Body". PlayerStateCarried reads the flag later in the same step, so a guard who
// is gone or has changed state lets the body go back to "Unconscious".
void FollowSaviour() {
  Self(iv::Carried) = 0;
  Value saviour = Self(iv::MySaviour);
  if (Exists(saviour) && IsText(On(saviour, iv::State), "Carrying Body")) {
    Self(iv::Carried) = 1;
    // The speeds are copied along with the position and angle. When the test above fails, the body
    // keeps the last values it was given.
    for (InstanceSlot s : {iv::Fore, iv::Starboard, iv::ForeSpeed, iv::StarboardSpeed, iv::MyImageAngle})
      Self(s) = On(saviour, s);
  }
}

void PodLeavesIfClose() {
  Value pod = Global(gv::PlayerShip);
  if (!Exists(pod) || On(pod, iv::State) != kDockedAtShip) return;
  if (!(point_distance(Self(bv::x), Self(bv::y), On(pod, bv::x), On(pod, bv::y)) < kPodLeavesWithin)) return;
  for (With w(pod); w.Next();) UndockAtSpeedAndAngle(kPodLeavingSpeed, kPodLeavingAngle);
}

void Throw() { DropCarriedObject(kThrowSpeed, Self(iv::MyImageAngle)); }

void CatchAttacks() {
  CatchControl(On(oControls, iv::SecondaryAttack));
  CatchControl(On(oControls, iv::Attack));
}

// The caller must have checked that CarriedObject exists, since its name is read for the tips. The
// branches exclude each other: when throw and drop are pressed in the same step, the throw wins.
void ThrowOrPutDown() {
  Value attack = On(oControls, iv::Attack), secondary = On(oControls, iv::SecondaryAttack), use = On(oControls, iv::Use);
  Value name = On(Self(iv::CarriedObject), iv::Name);
  ShowControlTip(attack, "Throw " + name);
  ShowControlTip(use, "Drop " + name);
  if (ControlPressed(attack) || ControlPressed(secondary)) {
    CatchAttacks();
    Throw();
  } else if (MenuModeIs("Inventory") && (ControlReleased(attack, 1) || ControlReleased(secondary, 1))) {
    // With the inventory open, releasing the button also throws, and the menu is closed after it.
    CatchAttacks();
    Throw();
    CloseInventoryMenu();
  } else if (ControlPressed(use)) {
    CatchControl(use);
    // Speed 0 turns the call that throws into putting the object down.
    DropCarriedObject(0, Self(iv::MyImageAngle));
  }
}

}  // namespace carrying_local

GAME_SCRIPT(PlayerStateCarried) {
  using namespace carrying_local;
  if (EnteringState()) {
    Self(iv::SeenAsThreat) = 0;
    SetTorsoAnim("Carried");
    SetLegAnim("LegsCarried");
    Self(iv::GettingUp) = 0;
  }
  if (Self(iv::Teleported)) ChangeStateTo("Free");
  if (StayingInThisState()) {
    SetBlackoutStrength(1);
    FollowSaviour();
    PodLeavesIfClose();
    MatchLegAngleToTorso();
  }
  // Without an argument the knock-out is not forced, so a state requested earlier in this step,
  // such as "Free" after a teleport, is kept. PlayerStateCarrying passes 1, and there the
  // knock-out overrides it.
  PlayerHandleDamageSignal();
  if (NoParent()) ChangeStateTo("Floating");
  if (Self(iv::GettingUp)) ChangeStateTo("Free");
  if (Self(iv::Sucking)) ChangeStateTo("Sucking");
  if (Self(iv::Carried) == 0) ChangeStateTo("Unconscious");
  if (Self(iv::Ejected)) ChangeStateTo("Floating");
  if (Self(iv::Resting)) ChangeStateTo("Resting");
  if (ExitingState()) DebugLog("Exited carried state, Bleeding = " + string(Self(iv::Bleeding)), "PlayerBleeding");
  return {};
}

GAME_SCRIPT(PlayerStateCarrying) {
  using namespace carrying_local;
  if (EnteringState()) {
    SelectInventoryItem(Self(iv::CurrentlySelectedItem));
    // Signals left over from before are cleared on entry; a Sucking or Ejected still set would end
    // the state through the checks below.
    Self(iv::Sucking) = 0;
    Self(iv::Ejected) = 0;
    Self(iv::Controlling) = oNoone;
    // A RunningSpeed of 200 gives 150.
    Self(iv::Speed) = Self(iv::RunningSpeed) * kCarryingSpeedShare;
    Self(iv::SeenAsThreat) = 1;
    SetTorsoAnim("Carry");
  }
  if (Self(iv::Teleported)) ChangeStateTo("Free");
  if (StayingInThisState() && !Self(iv::Sucking)) {
    if (GameSecondsPassed() > 0) PlayerFaceCursor();
    PlayerMovementControls();
    PickUpLootAutomatically();
    SlowMoControls();
    AutoOpenDoors();
    CheckForForcefieldsIfMoving();
    AlignViewAngleToParentShip();
    DebugLog("AnimateLegs in carrying state", "LegChanges");
    AnimateLegsOnGround();
    // The camera must be on the player: while it follows something else, the attack and use
    // controls neither throw nor drop the object.
    if (Exists(Self(iv::CarriedObject)) && On(oCamera, iv::Object) == Global(gv::Player)) {
      CarriedObjectMatchesPositionAndSpeed();
      // HasParent is tested before Parent is read. Aboard a station a challenge character cannot
      // throw or put down the object, though it still moves along with the body.
      bool challengeOnStation =
          Self(iv::IsChallengeCharacter) && HasParent(SelfId()) && On(Self(iv::Parent), iv::Station);
      if (!challengeOnStation) ThrowOrPutDown();
    }
  }
  PlayerHandleDamageSignal(1);
  if (!Exists(Self(iv::CarriedObject))) ChangeStateTo("Free");
  if (Exists(Self(iv::Controlling))) ChangeStateTo("Controlling");
  if (Self(iv::Sucking)) {
    DebugLog("Sucking signal received, transitioning", "WindowBreach");
    ChangeStateTo("Sucking");
  }
  if (Self(iv::Ejected)) ChangeStateTo("Floating");
  if (IsSuddenlyInSpace(SelfId())) ChangeStateTo("Floating");
  if (Self(iv::Resting)) ChangeStateTo("Resting");
  if (Self(iv::ScriptedSignal)) ChangeStateTo("Scripted");
  // This has to stay below the requests above, because it reads the NewState they chose. The
  // object is checked again since its absence is itself one of the ways out.
  if (ExitingState() && Exists(Self(iv::CarriedObject)) && !IsText(Self(iv::NewState), "Scripted")) Throw();
  return {};
}

}  // namespace game
