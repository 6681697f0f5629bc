// What happens to a beaten guard: a knockout or a death changes its flags and the mission's
// counts (each guard counted once), a guard rigged with explosives blows up when it dies aboard,
// a guard going down may drop a gadget and throws its items clear, a guard adrift runs out of air,
// and dead bodies adrift far from the player are removed.
#include "game/guards/guards.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/camera_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/missions_scripts.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"

namespace game {

namespace knockouts_local {

// A dead body adrift is removed at the third check in a row that finds it removable.
constexpr int kCullChecks = 3;
constexpr int kFarZoomHeight = 3000;

}  // namespace knockouts_local

// The state change to "Down" is the caller's.
GAME_SCRIPT(KnockEnemyOut) {
  for (With w(Arg(0)); w.Next();) {
    if (Self(iv::Conscious) == 1) {
      Self(iv::Conscious) = 0;
      if (SelfId() != Global(gv::Objective)) IncreaseMissionNonTargetKnockouts();
      IncreaseMissionKnockouts();
    }
  }
  return {};
}

// A guard already dead is left untouched: no second explosion and no counting.
GAME_SCRIPT(KillEnemy) {
  Value noExplosion = ArgCount() > 1 ? Arg(1) : Value(0);
  for (With w(Arg(0)); w.Next();) {
    if (Self(iv::Dead) != 0) continue;
    if (Truth(Value(Self(iv::Kit)[kKitExplosive])) && HasParent(SelfId()) && noExplosion == 0) {
      Value grenade = CreateContentsOnTopOf(oGrenade, SelfId());
      AddTraitToItem("Explosive", grenade);
      AddTraitToItem("Remote", grenade);
      On(grenade, iv::Generated) = 1;
      On(grenade, iv::Armed) = 1;
      On(grenade, iv::RemoteTriggerSignal) = 1;
    }
    Self(iv::Dead) = 1;
    // A guard knocked out before was counted as such: the kill replaces that count.
    if (Self(iv::Conscious) == 0) DecreaseMissionKnockouts();
    else Self(iv::Conscious) = 0;
    if (SelfId() != Global(gv::Objective)) IncreaseMissionNonTargetKills();
    IncreaseMissionKills();
    Value name = Self(iv::Name);
    On(Self(iv::UseHandle), iv::InteriorTip) = (name.IsString() ? name : Value("")) + " (dead)";
    if (Self(iv::Witness)) {
      Self(iv::Witness) = 0;
      if (!IsObjective(SelfId())) DecreaseMissionLivingWitnesses();
    }
  }
  return {};
}

// A guard adrift drops nothing and keeps its loot for later.
GAME_SCRIPT(EnemyDropLoot) {
  if (!(Self(iv::HasLoot) > 0) || !HasParent(SelfId())) return {};
  Value gadget = choose(oFrazzler, oSubverter, oKeyCloner, oTeleporter, oTeleporter, oTeleporter, oStealthShield);
  Value loot = CreateContentsOnTopOf(gadget, SelfId());
  On(loot, iv::Rarity) = 1;
  ItemDroppedByEnemy(loot);
  Self(iv::HasLoot) = 0;
  return {};
}

// The item leaves along the guard's motion, slower than the guard and never fast enough to knock
// anybody out or set off a gun; a guard standing still gives it no speed.
GAME_SCRIPT(ItemDroppedByEnemy) {
  Value item = Arg(0);
  SetHorizontalAndVertical();
  for (With w(item); w.Next();) SetHorizontalAndVertical();
  Value cap = min(Global(gv::KnockoutMomentum) / 20, Global(gv::MomentumToTriggerGun) / 3) * 0.9;
  Value h = Self(iv::HorizontalSpeed), v = Self(iv::VerticalSpeed);
  Value share = random_range(0.3, 0.5);
  Value speed = min(point_distance(0, 0, h, v) * share, cap);
  Value spread = random_range(-15, 15);
  Value direction = point_direction(0, 0, h, v) + spread;
  for (With w(item); w.Next();) {
    Self(iv::HorizontalSpeed) = lengthdir_x(speed, direction);
    Self(iv::VerticalSpeed) = lengthdir_y(speed, direction);
    RestoreFromHorizontalAndVertical();
  }
  return {};
}

// Nothing here refills the air when the guard gets back aboard; later steps at zero repeat
// harmlessly, since the guard is already dead.
GAME_SCRIPT(EnemyCanLoseOxygen) {
  if (HasParent(SelfId())) return {};
  Self(iv::SecondsOfOxygenLeft) -= GameSecondsPassed();
  if (Self(iv::SecondsOfOxygenLeft) <= 0) {
    KillEnemy(SelfId(), 1);
    ChangeStateTo("Down");
    Self(iv::SecondsOfOxygenLeft) = 0;
  }
  return {};
}

GAME_SCRIPT(EnemyCulling) {
  using namespace knockouts_local;
  const bool farOrZoomedOut =
      !IsAnywhereNearScreen(SelfId()) || Value(Self(bv::view_hview)[0]) >= kFarZoomHeight;
  const bool removable = Self(iv::Dead) > 0 && !HasParent(SelfId()) && !IsObjective(SelfId()) && farOrZoomedOut;
  if (removable) Self(iv::CullCounter) += 1;
  else Self(iv::CullCounter) = 0;
  if (Self(iv::CullCounter) >= kCullChecks) {
    DebugLog("oEnemy culled", "Culling");
    DestroyContents(SelfId());
  }
  return {};
}

}  // namespace game
