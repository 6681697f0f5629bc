// The mystery crate sold in the stations' misc shop: bought, it turns into an opened loot box at the
// buyer's feet (an older opened box there is cleared away first), a fresh crate goes back on the
// shelf, and the crate itself is gone.
#include "game/items/items.h"
#include "game/generated/liberation_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"

#include <vector>

namespace game {

// Its price is a plain number, not scaled by the currency.
GAME_EVENT(oLootBoxKey, Create, 0) {
  event_inherited();
  Self(iv::Name) = "Overpriced Mystery Crate";
  Self(iv::Shop) = oShopMisc;
  Self(iv::Passive) = 1;
  Self(iv::Value) = irandom_range(50, 75);
  CreateUseHandle(Self(iv::Name), Self(iv::Name), Self(iv::Name), 0, 0, sCursorUse);
  return {};
}

GAME_EVENT(oLootBoxKey, Step, 0) {
  event_inherited();
  Value owner = Self(iv::Owner);
  if (!Truth(Exists(owner))) return {};
  Value ship = On(owner, iv::Parent);
  // The opened boxes are gathered first: destroying one changes the set being walked.
  std::vector<Value> opened;
  for (With w(oLootBox); w.Next();)
    if (Self(iv::Parent) == ship && Self(iv::Open) > 0) opened.push_back(SelfId());
  for (const Value& box : opened) DestroyContents(box);
  Self(iv::LootBox) = CreateContentsOnTopOf(oLootBox, owner);
  Value box = Self(iv::LootBox);
  On(box, iv::Rarity) = choose(2, 2, 2, 3);
  On(box, iv::MyImageAngle) = 90;
  On(box, iv::Activate) = 1;
  On(box, bv::visible) = 0;
  Value restock = CreateShopItemAt(oLootBoxKey, ship);
  AddItemToItsShop(restock);
  RemoveFromOwnersInventory(SelfId());
  DestroyContents(SelfId());
  return {};
}

}  // namespace game
