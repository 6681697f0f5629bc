// A person's two item lists (the active one, whose items are selected and used, and the passive
// one of keys and pods that only need carrying), the player's two slots, the stash entries taken
// back out, the security level keycards give, and the order item listings are shown in.
// A move by an index out of range is reported and changes nothing; used-up gadgets leave the lists.
#include <string>

#include "game/items/items.h"
#include "game/controllers/controllers.h"
#include "game/generated/liberation_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/ui_scripts.h"
#include "game/generated/utilities_scripts.h"

namespace game {

namespace {

bool IsRetired(const Value& person) {
  Value status = On(person, iv::Status);
  return status.IsString() && status == "Retired";
}

// The first stash entry holding the item takes the last entry's place; the order changes.
void TakeOutOfPlayersStash(const Value& item) {
  Value player = Global(gv::Player);
  bool found = false;
  for (Value i = 0; i < Count(On(player, iv::StashCount)); i += 1) {
    if (found || Value(On(player, iv::Stash)[i]) != item) continue;
    On(player, iv::Stash)[i] = On(player, iv::Stash)[On(player, iv::StashCount) - 1];
    found = true;
  }
  if (found) On(player, iv::StashCount) -= 1;
}

// Runs as the person. An item the active list already holds is reported once for each entry
// holding it and is not listed again, so the lists stay as they were.
void AppendActive(const Value& item) {
  bool listed = false;
  for (Value i = 0; i < Count(Self(iv::InventoryCount)); i += 1) {
    if (Value(Self(iv::Inventory)[i]) != item) continue;
    Crash(On(item, iv::Name), "already in inventory of", Self(iv::Name));
    listed = true;
  }
  if (listed) return;
  On(item, iv::InventoryIndex) = Self(iv::InventoryCount);
  Self(iv::InventoryNames)[Self(iv::InventoryCount)] = On(item, iv::Name);
  Self(iv::Inventory)[Self(iv::InventoryCount)] = item;
  Self(iv::InventoryCount) += 1;
  DebugLog("Added", On(item, iv::Name), "to active inventory, count", Self(iv::InventoryCount), "GuardWeaponsGone");
}

void AppendPassive(const Value& item) {
  DebugLog("Adding", On(item, iv::Name), "to passive inventory", "GuardWeaponsGone");
  On(item, iv::InventoryIndex) = Self(iv::PassiveInventoryCount);
  Self(iv::PassiveInventory)[Self(iv::PassiveInventoryCount)] = item;
  Self(iv::PassiveInventoryCount) += 1;
}

}  // namespace

GAME_SCRIPT(InitialiseInventory) {
  Self(iv::InventoryCount) = 0;
  Self(iv::PassiveInventoryCount) = 0;
  Self(iv::InventorySelection) = 0;
  Self(iv::Inventory)[0] = oNoone;
  Self(iv::PassiveInventory)[0] = oNoone;
  Self(iv::ForSale) = false;
  return {};
}

// A grenade handed to anyone but the player's character sticks to that person and enters no list.
GAME_SCRIPT(AddToInventory) {
  Value item = Arg(0), person = Arg(1);
  Value personObject = On(person, bv::object_index);
  if (IsInstanceOf(item, oGrenade) && personObject != oPlayer) {
    On(item, iv::StuckTo) = person;
    return item;
  }
  if (personObject == oPlayer && !IsRetired(person)) {
    SetUniqueItemInUse(item);
    SetWorkshopItemInUse(item);
    if (On(item, iv::UnlocksUniqueItem)) {
      On(item, iv::UnlocksUniqueItem) = false;
      UnlockUniqueItem(On(item, bv::object_index));
      ShowUpdate(On(item, iv::Name) + " unlocked.#It can now be found in this and all future galaxies.", 10);
    }
  }
  if (person == Global(gv::Player)) TakeOutOfPlayersStash(item);
  Reactivate(item);
  for (With w(item); w.Next();) {
    if (HasParent(SelfId())) {
      DebugLog("Removing from parents contents", "ShopSellBug");
      RemoveFromParentsContents(SelfId());
    }
  }
  for (With w(person); w.Next();) {
    On(item, iv::Owner) = SelfId();
    if (On(item, iv::Passive)) AppendPassive(item);
    else AppendActive(item);
    if (Global(gv::Player) == SelfId()) {
      if (Self(iv::LastPrimaryItem) == item && Self(iv::PrimaryItem) == oNoone) AssignAsPrimaryItem(item, SelfId());
      if (Self(iv::LastSecondaryItem) == item && Self(iv::SecondaryItem) == oNoone) AssignAsSecondaryItem(item, SelfId());
      Self(iv::SecondsToShowInventoryInfo) = 2;
      On(item, iv::TimeSincePickedUp) = 0;
      UpdateNearbyItemsListIfNecessary();
    }
  }
  return item;
}

// Only the player's character keeps passive items apart: anybody else's passive item is looked
// for in the active list. The item keeps its owner; what it becomes next is the caller's. An item
// whose owner is gone is in no list: it is reported as not found.
GAME_SCRIPT(RemoveFromOwnersInventory) {
  Value item = Arg(0);
  Value owner = On(item, iv::Owner);
  bool found = false;
  if (owner == Global(gv::Player)) RemoveItemFromPlayersSlots(item);
  On(item, iv::SecondsOn) = -1;
  const bool passive = On(item, iv::Passive) && owner == Global(gv::Player);
  const InstanceSlot list = passive ? iv::PassiveInventory : iv::Inventory;
  const InstanceSlot count = passive ? iv::PassiveInventoryCount : iv::InventoryCount;
  // An owner parked with its ship's contents still has its lists.
  const bool ownerExists = Truth(ExistsOrIsDeactivated(owner));
  for (Value i = 0; ownerExists && i < Count(On(owner, count)); i += 1) {
    if (!found && Value(On(owner, list)[i]) == item) found = true;
    if (found && i + 1 < On(owner, count)) On(owner, list)[i] = On(owner, list)[i + 1];
  }
  if (found) On(owner, count) -= 1;
  else
    Crash("Warning: trying to remove", On(item, iv::Name),
          passive ? "from passive inventory but it wasn't there" : "from inventory but it wasn't there");
  if (ownerExists) UpdateInventoryIndexes(owner);
  return found;
}

// The keycard's own removal: the last entry fills the gap, nothing is renumbered or reported.
GAME_SCRIPT(RemoveFromOwnersPassiveInventory) {
  Value item = Arg(0);
  Value owner = Self(iv::Owner);
  bool found = false;
  for (Value i = 0; i < Count(On(owner, iv::PassiveInventoryCount)); i += 1) {
    if (Value(On(owner, iv::PassiveInventory)[i]) != item) continue;
    On(owner, iv::PassiveInventory)[i] = On(owner, iv::PassiveInventory)[On(owner, iv::PassiveInventoryCount) - 1];
    found = true;
  }
  if (found) On(owner, iv::PassiveInventoryCount) -= 1;
  return {};
}

GAME_SCRIPT(RemoveItemFromPlayersSlots) {
  Value item = Arg(0);
  for (With w(Global(gv::Player)); w.Next();) {
    if (Self(iv::PrimaryItem) == item) {
      Self(iv::LastPrimaryItem) = item;
      Self(iv::PrimaryItem) = oNoone;
    }
    if (Self(iv::SecondaryItem) == item) {
      Self(iv::LastSecondaryItem) = item;
      Self(iv::SecondaryItem) = oNoone;
    }
    if (Self(iv::CurrentlySelectedItem) == item) {
      if (Self(iv::PrimaryItem) != oNoone) SelectInventoryItem(Self(iv::PrimaryItem));
      else if (Self(iv::SecondaryItem) != oNoone) SelectInventoryItem(Self(iv::SecondaryItem));
      else Self(iv::CurrentlySelectedItem) = oNoone;
    }
  }
  return {};
}

// Entry 0 (the bare hands of a player's character) never moves; an index outside 1 to the last
// entry is reported and changes nothing.
GAME_SCRIPT(SetItemsInventoryIndex) {
  Value item = Arg(0), index = Arg(1), person = Arg(2);
  for (With w(person); w.Next();) {
    if (index < 1 || index >= Count(Self(iv::InventoryCount))) {
      Crash(index, "is not between 1 and ", Count(Self(iv::InventoryCount)) - 1);
      continue;
    }
    bool found = false;
    for (Value i = 0; i < Count(Self(iv::InventoryCount)); i += 1) {
      if (Value(Self(iv::Inventory)[i]) == item) found = true;
      if (found && i + 1 < Self(iv::InventoryCount)) Self(iv::Inventory)[i] = Self(iv::Inventory)[i + 1];
    }
    for (Value i = Self(iv::InventoryCount) - 1; i > index; i -= 1) Self(iv::Inventory)[i] = Self(iv::Inventory)[i - 1];
    Self(iv::Inventory)[index] = item;
    UpdateInventoryIndexes();
  }
  return {};
}

GAME_SCRIPT(UpdateInventoryIndexes) {
  Value person = ArgCount() > 0 ? Arg(0) : SelfId();
  for (Value i = 0; i < Count(On(person, iv::InventoryCount)); i += 1) On(On(person, iv::Inventory)[i], iv::InventoryIndex) = i;
  for (Value i = 0; i < Count(On(person, iv::PassiveInventoryCount)); i += 1)
    On(On(person, iv::PassiveInventory)[i], iv::InventoryIndex) = i;
  return {};
}

// An item that is not in its owner's lists is reported and destroyed all the same.
GAME_SCRIPT(DestroyInventoryItem) {
  Value item = Arg(0);
  if (!Exists(item)) return {};
  if (!RemoveFromOwnersInventory(item)) Crash("DestroyInventoryItem didn't find it in inventory");
  for (With w(item); w.Next();) DestroyInstance();
  return {};
}

// A gadget is used up with no charges left, none to regain and not running.
GAME_SCRIPT(GadgetIsUsedUp) {
  if (!(Value(Self(iv::Uses)) <= 0 && Self(iv::Rechargeable) == 0 && Self(iv::ChargeRate) == 0 &&
        Self(iv::SecondsOn) == -1))
    return false;
  if (Self(iv::Carried) || Exists(Self(iv::Owner))) {
    if (!RemoveFromStashIfThere(SelfId(), Self(iv::Owner))) RemoveFromOwnersInventory(SelfId());
  }
  DestroyContents(SelfId());
  return true;
}

// The keycards are matched with the ship's original id, so a keycard opens both parts of a ship
// that has split; the last matching keycard in the list decides.
GAME_SCRIPT(SecurityLevel) {
  Value person = Arg(0), ship = Arg(1);
  if (Exists(ship) && On(ship, bv::object_index) == oShip) ship = On(ship, iv::OriginalID);
  Value level = 0;
  for (With w(person); w.Next();) {
    for (Value i = 0; i < Count(Self(iv::PassiveInventoryCount)); i += 1) {
      Value keycard = Self(iv::PassiveInventory)[i];
      if (On(keycard, bv::object_index) == oKeycard && On(keycard, iv::OriginalShip) == ship)
        level = On(keycard, iv::Security);
    }
  }
  return level;
}

// Loot-box keys go last, mysterious items first, then rarer, then by object name, teleporters by
// their base name, and dearer first; items alike in all that each come before the other.
GAME_SCRIPT(ItemComesBefore) {
  Value a = Arg(0), b = Arg(1);
  Value aObject = On(a, bv::object_index), bObject = On(b, bv::object_index);
  if (aObject == oLootBoxKey) return false;
  if (bObject == oLootBoxKey) return true;
  if (On(a, iv::Mysterious) != On(b, iv::Mysterious)) return On(a, iv::Mysterious);
  if (On(a, iv::Rarity) != On(b, iv::Rarity)) return Value(On(a, iv::Rarity)) > On(b, iv::Rarity);
  const std::string aName = object_get_name(aObject).Text(), bName = object_get_name(bObject).Text();
  if (aName != bName) return aName < bName;
  if (aObject == oTeleporter && On(a, iv::BaseName) != On(b, iv::BaseName))
    return On(a, iv::BaseName).Text() < On(b, iv::BaseName).Text();
  return Value(On(a, iv::Value)) >= On(b, iv::Value);
}

// A stable insertion sort written through array_set, so the caller's own array is sorted.
GAME_SCRIPT(SortItemArray) {
  Value items = Arg(0), n = Arg(1);
  for (Value i = 1; i < Count(n); i += 1) {
    for (Value j = i; j > 0 && !ItemComesBefore(items[j - 1], items[j]); j -= 1) {
      Value earlier = items[j - 1];
      array_set(items, j - 1, items[j]);
      array_set(items, j, earlier);
    }
  }
  return {};
}

GAME_SCRIPT(RemoveFromStashIfThere) {
  Value item = Arg(0);
  Value character = ArgCount() > 1 ? Arg(1) : Value(Global(gv::Player));
  if (!Exists(character) || On(character, bv::object_index) != oPlayer) return false;
  Value at = -1;
  for (Value i = 0; i < Count(On(character, iv::StashCount)); i += 1)
    if (Value(On(character, iv::Stash)[i]) == item) at = i;
  if (at == -1) return false;
  On(character, iv::Stash)[at] = On(character, iv::Stash)[On(character, iv::StashCount) - 1];
  On(character, iv::StashCount) -= 1;
  return true;
}

}  // namespace game
