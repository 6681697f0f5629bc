// The player character's stash, selling at half an item's value (capped), the marks that stash or
// sell an item once the player has left its ship, and the take-or-buy prompt of an item.
#include "game/items/items.h"
#include "game/generated/liberation_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/ui_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/tutorial_scripts.h"

namespace game {

namespace {

// The most an item fetches, whatever the currency multiplier.
constexpr int kSalePriceCap = 40;

void Mark(const Value& item, InstanceSlot set, InstanceSlot cleared) {
  On(item, set) = true;
  On(item, cleared) = false;
  On(On(item, iv::Parent), iv::CheckItemsOnPlayerExit) = true;
}

}  // namespace

bool StashRefuses(const Value& owner) {
  return Truth(PlayerInPracticeMode(owner)) || (Truth(PlayerIsVevere()) && owner == Global(gv::Player));
}

bool SaleRefuses() { return Truth(InTutorial()); }

// An item already in the stash is not looked for: stashing it twice makes two entries.
GAME_SCRIPT(AddToStash) {
  Value item = Arg(0);
  Value character = ArgCount() > 1 ? Arg(1) : Value(Global(gv::Player));
  if (Truth(PlayerInPracticeMode(character))) {
    ShowUpdate("Nice idea, but you can't send items from a simulation to your real-life Stash.", 5);
    return item;
  }
  if (Truth(PlayerIsVevere()) && character == Global(gv::Player)) {
    ShowUpdate("Normally you can send anything to your stash from anywhere, but it'd screw up the tutorial if we let "
               "you do it now.",
               5);
    return item;
  }
  if (On(item, iv::UnlocksUniqueItem)) {
    On(item, iv::UnlocksUniqueItem) = false;
    UnlockUniqueItem(On(item, bv::object_index));
    ShowUpdate(On(item, iv::Name) + " unlocked.#It can now be found in this and all future galaxies.", 10);
  }
  On(item, iv::StashOnExit) = false;
  On(item, iv::SellOnExit) = false;
  SetUniqueItemInUse(item);
  SetWorkshopItemInUse(item);
  if (HasParent(item)) RemoveFromParentsContents(item);
  RechargeItemIfPossible(item);
  On(item, iv::Owner) = character;
  On(character, iv::Stash)[On(character, iv::StashCount)] = item;
  On(character, iv::StashCount) += 1;
  UpdateNearbyItemsListIfNecessary();
  Deactivate(item);
  return item;
}

GAME_SCRIPT(MarkItemForStash) {
  Mark(Arg(0), iv::StashOnExit, iv::SellOnExit);
  return {};
}

GAME_SCRIPT(MarkItemForSell) {
  Mark(Arg(0), iv::SellOnExit, iv::StashOnExit);
  return {};
}

// Marks apply aboard ships only: aboard a station or in space the panel acts at once.
GAME_SCRIPT(ItemShouldSellOrStashOnExitIfMarked) {
  Value item = Arg(0);
  if (!HasParent(item)) return false;
  Value parent = On(item, iv::Parent);
  return IsInstanceOf(parent, oShip) > 0.5 && !On(parent, iv::Station);
}

GAME_SCRIPT(SellValueOf) { return min(kSalePriceCap, round(On(Arg(0), iv::Value) / 2)); }

// The money is paid at once; the item's next step destroys it, so it is woken first.
GAME_SCRIPT(SellItem) {
  Value item = Arg(0);
  if (SaleRefuses()) {
    ShowUpdate("Good business instincts, but letting you sell things in the tutorial made it too easy to screw "
               "yourself.",
               5);
    return {};
  }
  Reactivate(item);
  Value amount = SellValueOf(item);
  Value player = Global(gv::Player);
  On(player, iv::Money) += amount;
  ShowLog("Sold " + Value(On(item, iv::Name)) + " for " + NumberToCurrency(amount), On(player, bv::x),
          On(player, bv::y));
  On(item, iv::SoldByPlayer) = true;
  return {};
}

GAME_SCRIPT(SellInventoryItem) {
  Value item = Arg(0);
  if (InTutorial()) return {};
  RemoveFromOwnersInventory(item);
  SellItem(item);
  return {};
}

// A good for sale is named by its handle's use text, which holds the item's name: the text shown
// beside the handle says "Shop" for every good on the counter, and would name none of them in the
// shop's rows. The take prompt is built from the text beside the handle, the name for every item,
// since a keycard's use text already begins with "Take".
GAME_SCRIPT(LootUseText) {
  Value item = Arg(0);
  Value handle = On(item, iv::UseHandle);
  if (On(item, iv::ForSale)) return On(handle, iv::UseTip) + " " + NumberToCurrency(On(item, iv::Value));
  return "Take " + On(handle, iv::InteriorTip);
}

}  // namespace game
