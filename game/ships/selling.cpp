// What lies aboard a ship turns into the player's money, ammunition and stash: the items the
// player marked are stashed or sold, and at a station of the player's faction everything of value
// aboard is cashed in. Nothing is destroyed here: what is sold stays aboard until the ship or the
// item itself goes.
// An item the player just sold is not paid for again.
#include "game/ships/ships.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/ui_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/items_scripts.h"

namespace game {

// An item marked both ways goes to the stash only. The stash message gives the full count even
// when the stash refuses an item.
GAME_SCRIPT(StashAndSellMarkedItems) {
  Value toStash, toSell;
  Value stashCount = 0, sellCount = 0;
  for (Value i = 0; i < Count(Self(iv::ContentsCount)); i += 1) {
    Value item = Self(iv::Contents)[i];
    if (!Truth(IsInventoryItem(item))) continue;
    if (Truth(On(item, iv::StashOnExit))) {
      toStash.Set(stashCount, item);
      stashCount += 1;
    } else if (Truth(On(item, iv::SellOnExit))) {
      toSell.Set(sellCount, item);
      sellCount += 1;
    }
  }
  Value player = Global(gv::Player);
  if (stashCount > 0) {
    for (Value i = 0; i < stashCount; i += 1) {
      Reactivate(toStash[i]);
      AddToStash(toStash[i]);
    }
    ShowLog("Sent " + string(stashCount) + " items to your stash", On(player, bv::x), On(player, bv::y));
  }
  if (sellCount > 0) {
    Value total = 0;
    for (Value i = 0; i < sellCount; i += 1) {
      total += SellValueOf(toSell[i]);
      Reactivate(toSell[i]);
      On(toSell[i], iv::SoldByPlayer) = 1;
    }
    On(player, iv::Money) += total;
    BlackBoxLog(Value(On(player, iv::Name)) + " sold " + string(sellCount) + " items for " + NumberToCurrency(total));
    ShowLog("Sold " + string(sellCount) + " items for " + NumberToCurrency(total), On(player, bv::x), On(player, bv::y));
  }
  return {};
}

// Ammunition is not sold but recovered into the player's own. An item the player has just sold
// (its SoldByPlayer set by the marked sale that runs first at a docking) is not paid for again.
GAME_SCRIPT(SellAllShipsContents) {
  Value total = 0;
  Value ammoFound;
  Value ammoTypes = Count(Global(gv::AmmoTypeCount));
  for (Value i = 0; i < ammoTypes; i += 1) ammoFound.Set(i, 0);
  for (Value i = 0; i < Count(Self(iv::ContentsCount)); i += 1) {
    Value entry = Self(iv::Contents)[i];
    Reactivate(entry);
    Value object = On(entry, bv::object_index);
    if (object == oLootMoney) {
      total += On(entry, iv::Value);
    } else if (object == oLootBox) {
      if (On(entry, iv::Open) == 0) total += 2 * Value(Global(gv::CurrencyMultiplier));
    } else if (object == oLootAmmo) {
      Value type = On(entry, iv::AmmoType);
      ammoFound.Set(type, ammoFound[type] + On(entry, iv::Ammo));
    } else if (Truth(IsInstanceOf(entry, oInventoryItems)) && On(entry, iv::Rarity) > 0 &&
               !Truth(On(entry, iv::SoldByPlayer))) {
      total += SellValueOf(entry);
    }
  }
  Value player = Global(gv::Player);
  Value shipName = Self(iv::Name);
  for (Value i = 0; i < ammoTypes; i += 1) {
    if (!(ammoFound[i] > 0)) continue;
    Value label = "Ammo: " + Value(Global(gv::AmmoNames)[i]) + " (" + string(ammoFound[i]) + ")";
    BlackBoxLog(Value(On(player, iv::Name)) + " recovered " + label + " from " + shipName);
    ShowLog("Recovered " + label + " from " + shipName, On(player, bv::x), On(player, bv::y));
    On(player, iv::Ammo)[i] = Value(On(player, iv::Ammo)[i]) + ammoFound[i];
  }
  if (total > 0) {
    BlackBoxLog(Value(On(player, iv::Name)) + " sold contents of " + shipName + " for " + NumberToCurrency(total));
    ShowLog("Sold contents of " + shipName + " for " + NumberToCurrency(total), On(player, bv::x), On(player, bv::y));
    On(player, iv::Money) += total;
  }
  return {};
}

}  // namespace game
