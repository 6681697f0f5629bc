// A guard knocked out or killed. On going down the body lets go of everything it carries (guns
// with their ammunition, its loot, its passive items; keycards the player could not use are
// destroyed), becomes something the player can pick up and makes its ship count its guards again.
// Then it falls, slides to a halt, thuds on the floor (a noise nearby guards turn to), bleeds a
// trail while a dead body still slides fast, lies still, runs out of air adrift, can be scooped
// up by the pod, and floats off when a teleport left it outside the hull. Nobody wakes up: the
// state is left only to be carried.
// A body keeps the corpse depth aboard, the guard step leaving it there.
#include "game/guards/guards.h"
#include "game/generated/effects_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/player_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"
#include "game/generated/ui_scripts.h"

namespace game {

namespace down_state_local {

constexpr double kSecondsToHitGround = 0.07;
constexpr double kFallingDeceleration = 100;
constexpr double kFloorDeceleration = 1000;
constexpr double kSlidingSpeed = 300;
constexpr double kLyingRadius = 15;

void DropActiveItems() {
  while (Self(iv::InventoryCount) > 0) {
    Value item = Self(iv::Inventory)[Self(iv::InventoryCount) - 1];
    // A gun takes the ammunition of its type with it; a child of the gun object does not.
    if (On(item, bv::object_index) == oGun) On(item, iv::Ammo) = Value(Self(iv::Ammo)[On(item, iv::AmmoType)]);
    DropAtMyFeet(item);
    ItemDroppedByEnemy(item);
    Self(iv::InventoryCount) -= 1;
  }
}

// A keycard is worth dropping only when it opens more of its ship than the player already can.
void DropOrDestroyPassiveItems() {
  while (Self(iv::PassiveInventoryCount) > 0) {
    Value item = Self(iv::PassiveInventory)[Self(iv::PassiveInventoryCount) - 1];
    bool destroy = false;
    if (On(item, bv::object_index) == oKeycard) {
      destroy = !(PlayerExists() &&
                  On(item, iv::Security) > SecurityLevel(Global(gv::Player), On(item, iv::OriginalShip)));
    }
    if (destroy) {
      // What a guard carries is parked, and a with-block never reaches a parked instance: the card
      // wakes first, as one that is dropped does, or it would stay parked for good.
      Reactivate(item);
      for (With w(item); w.Next();) DestroyInstance();
    } else {
      DropAtMyFeet(item);
    }
    Self(iv::PassiveInventoryCount) -= 1;
  }
}

void Enter() {
  ResetRecognizingPlayer();
  Self(iv::SecondsSinceAlarmed) = -1;
  Self(iv::BloodAngle) = random_range(0, 359);
  Self(iv::TimeUntilBloodSplat) = 0;
  EndRoute();
  ProgressTip(On(oTips, iv::GuardTipIndex), 100);
  Self(iv::Animation) = "Stagger";
  DropActiveItems();
  EnemyDropLoot();
  DropOrDestroyPassiveItems();
  Self(iv::Security) = 0;
  Self(iv::ForeSpeedDesired) = 0;
  Self(iv::StarboardSpeedDesired) = 0;
  Self(iv::WallSlideVelocityRetentionFactor) = 0.2;
  On(Self(iv::UseHandle), iv::Interactive) = 1;
  On(Self(iv::UseHandle), iv::UseTip) = UseText(Value("Pick up ") + Self(iv::Name));
  Self(iv::SecondsUntilHitGround) = kSecondsToHitGround;
  Self(bv::depth) = Global(gv::CorpseDepth);
  if (HasParent(SelfId())) On(Self(iv::Parent), iv::GuardCheckSignal) = 1;
}

void PoseAndBloodTrail() {
  if (Self(iv::MeasuredSpeed) < kSlidingSpeed || !HasParent(SelfId())) {
    Self(iv::Animation) = "Dead";
    Self(iv::Radius) = kLyingRadius;
    return;
  }
  // Only the dead bleed.
  if (Exists(Self(iv::BloodSplatter)) && floor(Self(iv::Dead)) > 0) {
    if (Self(iv::TimeUntilBloodSplat) <= 0) {
      AddBloodSplat(Self(iv::BloodSplatter), Self(iv::Fore), Self(iv::Starboard));
      Self(iv::TimeUntilBloodSplat) = random_range(0, 0.05);
    } else {
      Self(iv::TimeUntilBloodSplat) -= GameSecondsPassed();
    }
  }
}

// Once, in the step the fall ends; a body adrift makes no sound.
void FloorImpact() {
  if (Self(iv::SecondsUntilHitGround) > 0) {
    Self(iv::SecondsUntilHitGround) -= GameSecondsPassed();
    if (Self(iv::SecondsUntilHitGround) <= 0 && HasParent(SelfId())) {
      PlaySound(aBodyImpact);
      DistractAllGuardsInRadius(Self(iv::Fore), Self(iv::Starboard), Self(iv::BodyImpactSoundRadius), Self(iv::Parent), 0);
    }
  }
  Self(iv::Deceleration) = Self(iv::SecondsUntilHitGround) <= 0 ? kFloorDeceleration : kFallingDeceleration;
}

void KnockBackDrift() {
  const bool moving = Self(iv::ForeSpeed) != 0;
  if (moving) DebugLog("ForeSpeed before AccelerateToDesiredSpeed", Self(iv::ForeSpeed), "NoKnockback");
  AccelerateToDesiredSpeed();
  if (moving) DebugLog("ForeSpeed after AccelerateToDesiredSpeed", Self(iv::ForeSpeed), "NoKnockback");
}

// A teleport that put the body in the hull outside every module sends it off into space; the
// position update is made only while it still has its parent.
void LeaveHullIfTeleportedOut() {
  if (!Self(iv::Teleported)) return;
  if (HasParent(SelfId()) && CollisionAtShipwisePoint(Self(iv::Fore), Self(iv::Starboard), Self(iv::Parent)) &&
      !ThereIsAModuleAt(Self(iv::Fore), Self(iv::Starboard), Self(iv::Parent))) {
    ShipwiseEndBit();
    Value ship = Self(iv::Parent);
    Value xDrift = random_range(20, 40);
    Value xSign = choose(1, -1);
    Self(iv::xSpeed) = On(ship, iv::xSpeed) + xDrift * xSign;
    Value yDrift = random_range(20, 40);
    Value ySign = choose(1, -1);
    Self(iv::ySpeed) = On(ship, iv::ySpeed) + yDrift * ySign;
    Value spin = random_range(90, 180);
    Value spinSign = choose(1, -1);
    Self(iv::Spin) = spin * spinSign;
    RemoveFromParentsContents(SelfId());
  }
  Self(iv::Teleported) = 0;
}

}  // namespace down_state_local

GAME_SCRIPT(EnemyStateDown) {
  using namespace down_state_local;
  if (EnteringState()) Enter();
  if (StayingInThisState()) {
    On(Self(iv::UseHandle), iv::Interactive) = HasParent(SelfId());
    CanBeCollectedInPlayerShip();
    EnemyCanLoseOxygen();
    PoseAndBloodTrail();
    FloorImpact();
    KnockBackDrift();
    LeaveHullIfTeleportedOut();
  }
  EnemyHandleDamageSignal();
  if (Exists(Self(iv::Carrier))) ChangeStateTo("Carried");
  return {};
}

}  // namespace game
