// The bookkeeping of rare items: unique item objects, handed out by the random rule only while no
// item of them is in use, and the names of items shared from earlier characters, each handed out
// at most once a run.
#include "game/items/items.h"
#include "game/generated/sharing_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"

namespace game {

GAME_SCRIPT(IsUniqueItem) {
  Value object = On(Arg(0), bv::object_index);
  for (Value i = 0; i < Count(Global(gv::UniqueItemCount)); i += 1)
    if (Global(gv::UniqueItems)[i] == object) return true;
  return false;
}

GAME_SCRIPT(IsUniqueItemTypeUnlocked) {
  Value object = Arg(0);
  for (Value i = 0; i < Count(Global(gv::UniqueItemCount)); i += 1)
    if (Global(gv::UniqueItems)[i] == object) return Global(gv::UniqueItemsUnlocked)[i];
  return false;
}

// Only an item of the unique rarity counts: a unique object's item of a lower rarity does not.
GAME_SCRIPT(SetUniqueItemInUse) {
  Value item = Arg(0);
  if (On(item, iv::Rarity) != 4) return {};
  for (Value i = 0; i < Count(Global(gv::UniqueItemCount)); i += 1) {
    if (Global(gv::UniqueItems)[i] != On(item, bv::object_index)) continue;
    DebugLog("Unique Item", i, "in use", "Uniques");
    Global(gv::UniqueItemsInUse)[i] = true;
  }
  return {};
}

GAME_SCRIPT(IsWorkshopItemNameInUse) {
  Value name = Arg(0);
  return SetContains(Global(gv::WorkshopItemsInUse), name);
}

GAME_SCRIPT(SetWorkshopItemInUse) {
  Value item = Arg(0);
  if (IsWorkshopItem(item)) SetAdd(Global(gv::WorkshopItemsInUse), On(item, iv::Name));
  return {};
}

}  // namespace game
