// The once-a-step placement of every placed object: in space it moves by its space speeds; aboard,
// its ship is brought up to date first, then it moves in the ship's frame, stopping, sliding or
// bouncing at walls, and its room position and drawn angle are taken from the frame. The Updated
// flag makes each object and each ship move once a step, whichever end step reaches it first.
#include "game/world/world.h"
#include "game/generated/sharing_scripts.h"
#include "game/generated/effects_scripts.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"

namespace game {

GAME_SCRIPT(UpdatePosition) {
  if (Self(iv::Updated) != 0) return {};
  if (HasParent(SelfId())) UpdateShipwisePosition();
  else UpdateSpacePosition();
  return {};
}

// A parent that has vanished is reported and the object stays where it is for this step: there
// is no frame left to move it in.
GAME_SCRIPT(UpdateShipwisePosition) {
  Value object = Self(bv::object_index);
  bool isPerson = object == oPlayer || object == oEnemy;
  bool isItem = !isPerson && IsInventoryItem(SelfId());
  ShipwiseCheckParentIsUpdated();
  if (!Exists(Self(iv::Parent))) return {};
  ShipwiseMiddleBit();
  if (isPerson) MovePersonOutOfWalls();
  else if (isItem) MoveItemOutOfWalls();
  ShipwiseEndBit();
  if ((isPerson || isItem) && Self(iv::FramesFailedToRemoveFromWall) >= 3 &&
      ModuleAt(Self(iv::Fore), Self(iv::Starboard), Self(iv::Parent)) == oNoone) {
    RemoveFromParentsContents(SelfId());
    Self(iv::xSpeed) += random_range(-10, 10);
    Self(iv::ySpeed) += random_range(-10, 10);
  }
  return {};
}

// A vanished parent is reported and nothing of it is read.
GAME_SCRIPT(ShipwiseCheckParentIsUpdated) {
  Value parent = Self(iv::Parent);
  if (!Exists(parent)) {
    Crash("No parent, I am a", object_get_name(Self(bv::object_index)), "My parent was a", Self(iv::ParentWas),
          "its id is now", parent, "oNoone is", oNoone);
    return {};
  }
  Self(iv::ParentWas) = object_get_name(On(parent, bv::object_index));
  if (On(parent, iv::Updated) == 0) {
    for (With w(parent); w.Next();) {
      UpdateSpacePosition();
      UpdateAnchor();
    }
  }
  return {};
}

GAME_SCRIPT(ShipwiseMiddleBit) {
  Self(iv::xSpeed) = On(Self(iv::Parent), iv::xSpeed);
  Self(iv::ySpeed) = On(Self(iv::Parent), iv::ySpeed);
  Self(iv::MeasuredSpeed) = point_distance(0, 0, Self(iv::ForeSpeed), Self(iv::StarboardSpeed));
  if (path_exists(Self(iv::MyPath))) {
    // A path is known to be clear: no wall test.
    Self(iv::Fore) += PerSecond(Self(iv::ForeSpeed));
    Self(iv::Starboard) += PerSecond(Self(iv::StarboardSpeed));
    Self(iv::HitWallLastStep) = 0;
  } else if (Self(iv::ForeSpeed) != 0 || Self(iv::StarboardSpeed) != 0) {
    UpdateShipwisePositionForMovingObject();
  } else {
    Self(iv::HitWallLastStep) = 0;
  }
  return {};
}

// The particles an impact makes: sparks for an item, a thump for a person.
static Value ImpactParticles() {
  Value me = SelfId();
  if (IsInventoryItem(me)) return 6;
  if (!IsInstanceOf(me, oPerson)) return 0;
  if (IsConscious(me)) return IsEnemy(me) && Self(iv::State) == "Stagger" ? 7 : 0;
  if (Self(iv::State) == "Carried") return 0;
  if (Self(iv::Dead)) return 8;
  return 7;
}

GAME_SCRIPT(UpdateShipwisePositionForMovingObject) {
  Value me = SelfId();
  Value nf = Self(iv::Fore) + PerSecond(Self(iv::ForeSpeed));
  Value ns = Self(iv::Starboard) + PerSecond(Self(iv::StarboardSpeed));
  if (ClearPathTo(nf, ns)) {
    Self(iv::HitWallLastStep) = 0;
    Self(iv::Fore) = nf;
    Self(iv::Starboard) = ns;
    return {};
  }

  Self(iv::HitWallLastStep) = 1;
  SetImpactMomentum();
  if (Self(iv::ImpactMomentumSignal) >= Global(gv::WindowBreakMomentum)) {
    Value glass = RectangularObjectOfTypeOnBoardAt(oWindowGlass, nf, ns);
    if (Exists(glass)) {
      SetDamageSignal(glass, DamageMaskFromFlags(1));
      Value mission = Global(gv::Mission);
      if (IsEnemy(me) && Global(gv::Objective) == me && Exists(mission) && On(mission, iv::Type) == "Capture")
        UnlockAchievement("ACH_THEYLL_LIVE");
    }
  }
  if (Self(iv::Type) == "Grenade") Self(iv::ImpactSignal) = 1;
  if (IsInstanceOf(me, oInventoryItems)) Self(iv::TrailLength) = 0;
  EndRoute();
  if (Self(bv::object_index) == oBullet) Self(iv::Destroy) = 1;
  Value particles = ImpactParticles();

  Value impact;
  if (ClearPathTo(nf, Self(iv::Starboard))) {
    // Only the starboard part is blocked: slide along fore.
    impact = Self(iv::StarboardSpeed) > 0 ? 270 : 90;
    Self(iv::StarboardSpeed) = Self(iv::StarboardSpeed) * Self(iv::BounceFactor);
    Self(iv::StarboardSpeedDesired) = 0;
    ns = Self(iv::Starboard);
    if (Self(iv::BounceFactor) == 0)
      Self(iv::ForeSpeed) = Self(iv::ForeSpeed) * Self(iv::WallSlideVelocityRetentionFactor);
  } else if (ClearPathTo(Self(iv::Fore), ns)) {
    // Only the fore part is blocked: slide along starboard.
    impact = Self(iv::ForeSpeed) < 0 ? 180 : 0;
    Self(iv::ForeSpeed) = Self(iv::ForeSpeed) * Self(iv::BounceFactor);
    Self(iv::ForeSpeedDesired) = 0;
    nf = Self(iv::Fore);
    if (Self(iv::BounceFactor) == 0)
      Self(iv::StarboardSpeed) = Self(iv::StarboardSpeed) * Self(iv::WallSlideVelocityRetentionFactor);
  } else {
    // A corner: both parts are blocked.
    impact = point_direction(0, 0, Self(iv::ForeSpeed), Self(iv::StarboardSpeed));
    Self(iv::ForeSpeed) = Self(iv::ForeSpeed) * Self(iv::BounceFactor);
    DebugLog("Forespeed changed by BounceFactor", "PlayerSucking");
    Self(iv::ForeSpeedDesired) = 0;
    Self(iv::StarboardSpeed) = Self(iv::StarboardSpeed) * Self(iv::BounceFactor);
    Self(iv::StarboardSpeedDesired) = 0;
    nf = Self(iv::Fore);
    ns = Self(iv::Starboard);
  }
  CreateParticlesOnShip(particles, Self(iv::Fore), Self(iv::Starboard), impact, Self(iv::Parent));

  PlayBounceSound(Self(iv::BounceSound));
  BounceSoundDistractNearbyGuards();
  if (abs(Self(iv::ForeSpeed)) < 1) Self(iv::ForeSpeed) = 0;
  if (abs(Self(iv::StarboardSpeed)) < 1) Self(iv::StarboardSpeed) = 0;
  Self(iv::Fore) = nf;
  Self(iv::Starboard) = ns;
  return {};
}

// Called directly by a guard that is down; a vanished parent is reported and the object stays put.
GAME_SCRIPT(ShipwiseEndBit) {
  if (!Exists(Self(iv::Parent))) {
    Crash(object_get_name(Self(bv::object_index)) + " has no parent and is doing shipewise update");
    return {};
  }
  Self(iv::xReal) = GetX(Self(iv::Fore), Self(iv::Starboard), Self(iv::Parent));
  Self(iv::yReal) = GetY(Self(iv::Fore), Self(iv::Starboard), Self(iv::Parent));
  Self(bv::x) = Self(iv::xReal);
  Self(bv::y) = Self(iv::yReal);
  SetImageAngle();
  Self(iv::Updated) = 1;
  return {};
}

}  // namespace game
