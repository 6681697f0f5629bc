// Which item objects and traits are unlocked now: two flag arrays parallel to the registry, set to
// their defaults whenever a galaxy is generated or loaded and only raised until the next reset.
// Lookups walk the whole table and take the last match; an object or trait that is not
// registered counts as locked.
#include "game/items/items.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"

namespace game {

namespace {

bool IsTraitOf(const Value& i, const Value& trait, const Value& object) {
  return Value(Global(gv::Traits)[i]) == trait && Global(gv::ObjectForTrait)[i] == object;
}

}  // namespace

GAME_SCRIPT(SetDefaultLockStatusForTechnologies) {
  for (Value n = 0; n < Count(Global(gv::ItemCount)); n += 1) Global(gv::ItemIndexesUnlocked)[n] = 0;
  for (Value i = 0; i < Count(Global(gv::TraitCount)); i += 1) {
    if (Global(gv::TraitDefaultLockStatus)[i] == 0) {
      Global(gv::TraitsUnlocked)[i] = 1;
      Value object = Global(gv::ObjectForTrait)[i];
      UnlockObject(object);
      DebugLog("DefaultLockStatus unlocked object", Global(gv::Traits)[i], "for", GetNameFromObjectIndex(object),
               "ShopUnlocks");
      DebugLog("DefaultLockStatus unlocked", Global(gv::Traits)[i], "for", GetNameFromObjectIndex(object),
               "ShopUnlocks");
    } else {
      Global(gv::TraitsUnlocked)[i] = 0;
    }
  }
  for (Value n = 0; n < Count(Global(gv::ItemCount)); n += 1)
    if (Global(gv::ItemIndexesUnlocked)[n] == 1)
      DebugLog("SetDefaultLockStatusForTechnologies", GetNameFromObjectIndex(Global(gv::ItemIndexes)[n]),
               " is unlocked", "ShopUnlocks");
  for (Value u = 0; u < Count(Global(gv::UniqueItemCount)); u += 1) Global(gv::UniqueItemsInUse)[u] = 0;
  DebugLog("Unique Items not in use", "Uniques");
  return {};
}

GAME_SCRIPT(ObjectIsUnlocked) {
  Value object = Arg(0);
  Value result = 0;
  for (Value n = 0; n < Count(Global(gv::ItemCount)); n += 1)
    if (Global(gv::ItemIndexes)[n] == object) result = Global(gv::ItemIndexesUnlocked)[n];
  return result;
}

GAME_SCRIPT(TraitIsUnlockedForObject) {
  Value trait = Arg(0), object = Arg(1);
  Value result = 0;
  for (Value i = 0; i < Count(Global(gv::TraitCount)); i += 1)
    if (IsTraitOf(i, trait, object)) result = Global(gv::TraitsUnlocked)[i];
  DebugLog("Trait " + string(trait) + " locked status: " + string(result), "LockedStatus");
  return result;
}

GAME_SCRIPT(UnlockObject) {
  Value object = Arg(0);
  if (object == oNoone) return {};
  bool found = false;
  for (Value n = 0; n < Count(Global(gv::ItemCount)); n += 1) {
    if (Global(gv::ItemIndexes)[n] == object) {
      Global(gv::ItemIndexesUnlocked)[n] = 1;
      found = true;
    }
  }
  if (!found) Crash("Couldn't find object ", object_get_name(object), " to unlock");
  if (ObjectIsUnlocked(object) == 0) Crash("Object not unlocked right after unlocking it");
  return {};
}

// Unlocking any trait of the teleporter while none of its three modes is unlocked gives it
// "Sidewinder" too; the inner call finds "Sidewinder" unlocked at once, so it goes one level deep.
GAME_SCRIPT(UnlockTraitForObject) {
  Value trait = Arg(0), object = Arg(1);
  Value found = 0;
  for (Value i = 0; i < Count(Global(gv::TraitCount)); i += 1) {
    if (!IsTraitOf(i, trait, object)) continue;
    found = 1;
    Global(gv::TraitsUnlocked)[i] = 1;
    Value owner = Global(gv::ObjectForTrait)[i];
    UnlockObject(owner);
    if (owner == oTeleporter) {
      if (TraitIsUnlockedForObject("Sidewinder", oTeleporter) != 0) continue;
      if (TraitIsUnlockedForObject("Swapper", oTeleporter) != 0) continue;
      if (TraitIsUnlockedForObject("Visitor", oTeleporter) != 0) continue;
      UnlockTraitForObject("Sidewinder", oTeleporter);
    }
  }
  if (found == 0) Crash("Couldn't find trait ", trait, " to unlock");
  return found;
}

GAME_SCRIPT(UnlockEverything) {
  for (Value i = 0; i < Count(Global(gv::TraitCount)); i += 1)
    if (Global(gv::TraitDefaultLockStatus)[i] > 0) UnlockTraitForObject(Global(gv::Traits)[i], Global(gv::ObjectForTrait)[i]);
  return {};
}

}  // namespace game
