// The damage signal an attacker raises on its victim, cleared by the victim after reading it, and
// the masks grenades carry by their payload.
// One rule decides which of two hits a guard keeps: the stronger.
#include "game/items/items.h"
#include "game/generated/builtins.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/startup_scripts.h"

namespace game {

namespace {

enum DamageBit { kLethal = 0, kConcussive = 1, kIgnoresArmour = 2, kIgnoresShields = 3, kFrazzler = 4, kSubverter = 5 };

bool Has(const Value& mask, int bit) { return GetDamageFlag(mask, bit) == 1; }

// Whether a guard's pending hit stands against the new one: a guard holding a hit that gets
// through its kit keeps it unless the new hit would do the same harm. Shields are judged first,
// so a guard with both kits is judged by its shield alone.
bool PendingHitStands(const Value& pending, const Value& incoming) {
  const bool pendingPiercing =
      Has(pending, kIgnoresShields) || Has(pending, kFrazzler) || Has(pending, kSubverter);
  if (Self(iv::Kit)[4]) {
    if (Has(pending, kLethal) && pendingPiercing && !Has(incoming, kLethal)) return true;
    if (Has(pending, kConcussive) && pendingPiercing && !Has(incoming, kConcussive)) return true;
    const bool incomingPiercing =
        Has(incoming, kIgnoresShields) || Has(incoming, kFrazzler) || Has(incoming, kSubverter);
    return pendingPiercing && !incomingPiercing;
  }
  if (Self(iv::Kit)[5]) {
    if (Has(pending, kLethal) && Has(pending, kIgnoresArmour) && !Has(incoming, kLethal)) return true;
    if (Has(pending, kConcussive) && Has(pending, kIgnoresArmour) && !Has(incoming, kConcussive)) return true;
    return Has(pending, kIgnoresArmour) && !Has(incoming, kIgnoresArmour);
  }
  if (Has(pending, kLethal) && !Has(incoming, kLethal)) return true;
  return Has(pending, kConcussive) && !Has(incoming, kConcussive);
}

}  // namespace

// Keeping a guard's pending hit ends the whole call: instances of a target that names several
// and come after that guard are not visited.
GAME_SCRIPT(SetDamageSignal) {
  Value target = Arg(0), mask = Arg(1);
  for (With w(target); w.Next();) {
    if (IsEnemy(SelfId()) && Value(Self(iv::DamageSignal)).Int() > 0 &&
        PendingHitStands(Self(iv::DamageMask), mask))
      return {};
    Self(iv::DamageSignal) = 1;
    Self(iv::DamageMask) = mask;
  }
  return {};
}

GAME_SCRIPT(ResetDamageSignal) {
  Self(iv::DamageSignal) = 0;
  Self(iv::DamageMask) = 0;
  return {};
}

GAME_SCRIPT(SetDamageInflictedForGrenade) {
  Value type = Self(iv::DamageType);
  if (type == "Explosive" || type == "Breach") Self(iv::GrenadeDamageMask) = DamageMaskFromFlags(kLethal, kIgnoresArmour);
  else if (type == "Concussive") Self(iv::GrenadeDamageMask) = DamageMaskFromFlags(kConcussive, kIgnoresArmour);
  else if (type == "Subverter") Self(iv::GrenadeDamageMask) = DamageMaskFromFlags(kSubverter);
  else Crash("Tried to set damage for unknown grenade damage type: " + string(type));
  return {};
}

}  // namespace game
