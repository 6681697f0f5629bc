// A guard without a gun runs straight at the player and strikes with whatever it holds: the chase
// of one step, the melee reach test that applies one swing to everyone in reach (the player's own
// swing uses it too), and the two questions about what a person holds.
// A swing hits every conscious person aboard nearer than 40 pixels, guards too; the selected item
// is oNoone when the selection is outside the list.
#include "game/guards/guards.h"
#include "game/controllers/controllers.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"

namespace game {

// A new path is planned on every call beyond reach; nothing is kept between steps.
GAME_SCRIPT(ChasePlayer) {
  Value player = Global(gv::Player);
  Self(iv::LastKnownPlayerFore) = On(player, iv::Fore);
  Self(iv::LastKnownPlayerStarboard) = On(player, iv::Starboard);
  Self(iv::ChasePathBlocked) = 0;
  Self(iv::Speed) = Self(iv::RunningSpeed);
  Self(iv::MyImageAngle) = point_direction(Self(iv::Fore), Self(iv::Starboard), Self(iv::LastKnownPlayerFore),
                                           Self(iv::LastKnownPlayerStarboard));
  Self(iv::PlayerDirection) = On(player, iv::LegAngle);
  Value d = point_distance(Self(iv::Fore), Self(iv::Starboard), Self(iv::LastKnownPlayerFore),
                           Self(iv::LastKnownPlayerStarboard));
  if (d < 32) {
    EndRoute();
    Self(iv::ForeSpeed) = 0;
    Self(iv::StarboardSpeed) = 0;
    DebugLog("Activating weapon", "GuardNoMelee");
    if (Self(iv::SecondsUntilMeleeAttackReady) <= 0) {
      CanHitPeople();
      Self(iv::Animation) = "Swinging";
      if (IsInstanceOf(SelfId(), oEnemy)) DebugLog("ChasePlayer set frame to 0", "EnemySwing");
    }
  } else if (!SetPathToShipwisePoint(Self(iv::LastKnownPlayerFore), Self(iv::LastKnownPlayerStarboard))) {
    Self(iv::ChasePathBlocked) = 1;
    AvoidOtherPersons();
  } else {
    EnemyMoveTowardsDestination();
  }
  Self(iv::SwingHit) = 0;
  return {};
}

// No facing or arc: everyone conscious aboard the attacker's parent nearer than 40 pixels is hit,
// other guards included, and one swing can hit several people.
GAME_SCRIPT(CanHitPeople) {
  Value attacker = SelfId();
  Value weapon = EnemysWeapon(attacker);
  Self(iv::SwingHit) = 0;
  for (With w(oPerson); w.Next();) {
    if (SelfId() == attacker) continue;
    if (SelfId() == Global(gv::Player) && Global(gv::GodMode)) continue;
    if (!IsConscious(SelfId())) continue;
    if (!CanInteract(attacker, SelfId())) continue;
    Value dist = DistanceBetween(SelfId(), attacker);
    Value f = FractionalProgress(dist, 32, 0, 1);
    Self(iv::TorsoFrame) = lerp(0, Self(bv::image_number) - 1, f);
    if (dist < 40) MeleeAttack(attacker, weapon, SelfId());
  }
  return {};
}

// A selection outside the list (a guard holding nothing, or an index the list has lost) names no
// item rather than whatever the array held there before.
GAME_SCRIPT(EnemysWeapon) {
  Value person = Arg(0);
  if (!Exists(person)) return oNoone;
  Value selection = On(person, iv::InventorySelection);
  Value count = Count(On(person, iv::InventoryCount));
  if (!selection.IsNumber() || selection < 0 || !(selection < count)) return oNoone;
  return On(person, iv::Inventory)[selection];
}

// The selected item is read through EnemysWeapon, so a selection outside the list holds no gun. A
// guard's items are parked while it carries them, so a parked gun is a gun.
GAME_SCRIPT(HasGun) {
  Value result = 0;
  for (With w(Arg(0)); w.Next();) {
    if (Self(iv::InventoryCount) > 0) {
      Value item = EnemysWeapon(SelfId());
      if (Truth(ExistsOrIsDeactivated(item)) && On(item, iv::Type) == "Gun") result = 1;
    }
  }
  return result;
}

}  // namespace game
