// Items leaving an inventory and coming into one: ejecting an item back into the world (at its
// owner's feet aboard, at its owner's position and drift in space), the player's drops, a drop at a
// person's feet that no list knows of, and the mark an item takes in its first step with an owner.
// Items anybody but the player's character carries sleep, so each way out wakes the item first.
// An item whose owner is gone is left where it lies; the drop by list position never reads past the
// used entries.
#include "game/items/items.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"
#include "game/generated/ui_scripts.h"

namespace game {

namespace dropping_local {

// How far the player's drop, and the drop by list position, scatter an item around the feet.
constexpr double kPlayersDropScatter = 16;
constexpr double kIndexDropScatter = 8;

bool IsGun() {
  Value type = Self(iv::Type);
  return type.IsString() && type == "Gun";
}

// Runs as the item: the drop both the player's drops share once the item is awake. An item that was
// aboard before it left the list lands somewhere around the player's feet.
void DropSelf(double scatter, bool logged) {
  if (logged) DebugLog("with ThingToDrop", "DropItem");
  if (IsGun()) Self(iv::Ammo) = 0;
  const bool wasAboard = HasParent(SelfId()) > 0.5;
  EjectFromInventory(SelfId());
  PlayBounceSound(Self(iv::BounceSound));
  if (!wasAboard) return;
  if (logged) DebugLog("OnBoard", "DropItem");
  Self(iv::Fore) += random_range(-scatter, scatter);
  Self(iv::Starboard) += random_range(-scatter, scatter);
}

}  // namespace dropping_local

// An item whose owner is gone is left where it lies: there is no owner's place to put it at.
GAME_SCRIPT(EjectFromInventory) {
  Value item = Arg(0);
  DebugLog("Ejecting", object_get_name(On(item, bv::object_index)), "NoDrop");
  Reactivate(item);
  for (With w(item); w.Next();) {
    DebugLog("With thing", "NoDrop");
    Value owner = Self(iv::Owner);
    const bool ownerExists = Exists(owner) > 0.5;
    BlackBoxLog(TextOf(ownerExists ? Value(On(owner, iv::Name)) : Value()) + " dropped " + TextOf(Self(iv::Name)));
    if (!RemoveFromOwnersInventory(SelfId())) Crash("EjectFromInventory didn't find it in inventory");
    DebugLog("RemoveFromOwnersInventory", "NoDrop");
    if (ownerExists) {
      if (HasParent(owner)) {
        DebugLog("HasParent(Owner) ", "DropItem");
        for (With o(owner); o.Next();) {
          DebugLog("with Owner ", "DropItem");
          DropAtMyFeet(item);
        }
      } else {
        Self(bv::x) = On(owner, bv::x);
        Self(bv::y) = On(owner, bv::y);
        Self(iv::xReal) = On(owner, iv::xReal);
        Self(iv::yReal) = On(owner, iv::yReal);
        Self(iv::xSpeed) = On(owner, iv::xSpeed);
        Self(iv::ySpeed) = On(owner, iv::ySpeed);
      }
    }
    Reactivate(Self(iv::UseHandle));
    Self(iv::MyImageAngle) = irandom(360);
    Self(bv::depth) = Global(gv::LootDepth);
    Self(iv::Carried) = 0;
    Self(iv::Owner) = oNoone;
    EjectIfTouchingForcefield();
    UpdateNearbyItemsListIfNecessary();
  }
  return item;
}

// Runs as the person who drops; no list is touched and nothing is heard. An item that no longer
// exists (a list entry left behind by something destroyed while carried, or no item at all) has
// nowhere to be put: writing its place would be a run-time error that ends the game, so it is
// reported and nothing else happens.
GAME_SCRIPT(DropAtMyFeet) {
  Value item = Arg(0);
  DebugLog("DropAtMyFeet", "DropItem");
  Reactivate(item);
  if (!(Exists(item) > 0.5)) {
    Crash("DropAtMyFeet was given an item that doesn't exist");
    return {};
  }
  if (HasParent(SelfId())) {
    CopyTheLattersParentAndPosition(item, SelfId());
    AddToParentsContents(item);
  } else {
    // In space the true position is the one that moves: an item given only x and y would jump
    // back to wherever it last floated as soon as anything set it drifting.
    On(item, bv::x) = Self(bv::x);
    On(item, bv::y) = Self(bv::y);
    On(item, iv::xReal) = Self(iv::xReal);
    On(item, iv::yReal) = Self(iv::yReal);
    RemoveFromParentsContents(item);
  }
  On(item, iv::Owner) = oNoone;
  for (With w(item); w.Next();) EjectIfTouchingForcefield();
  return {};
}

// A dropped item goes to the stash when the player leaves, unless somebody takes it back first.
GAME_SCRIPT(DropInventoryItem) {
  Value item = Arg(0);
  for (With p(Global(gv::Player)); p.Next();) {
    Reactivate(item);
    for (With w(item); w.Next();) {
      Self(iv::StashOnExit) = 1;
      dropping_local::DropSelf(dropping_local::kPlayersDropScatter, false);
    }
  }
  return {};
}

// Entry 0 is the bare hands, never dropped; an entry past the used part of the list is no item.
GAME_SCRIPT(DropInventoryIndex) {
  Value index = Arg(0);
  for (With p(Global(gv::Player)); p.Next();) {
    DebugLog("With Plyaer", "DropItem");
    if (!(index > 0) || !(index < Count(Self(iv::InventoryCount)))) continue;
    DebugLog("ItemIndex > 0", "DropItem");
    Value item = Self(iv::Inventory)[index];
    Reactivate(item);
    for (With w(item); w.Next();) dropping_local::DropSelf(dropping_local::kIndexDropScatter, true);
  }
  return {};
}

GAME_SCRIPT(DropAllStashItems) { return {}; }

// True once per pick-up, in the first step with an owner. What others carry sleeps until dropped.
GAME_SCRIPT(JustPickedUp) {
  if (Self(iv::Owner) == oNoone || Self(iv::Carried) != 0) return false;
  Self(iv::Carried) = 1;
  Self(iv::StashOnExit) = 0;
  Self(iv::SellOnExit) = 0;
  Self(iv::ThrownBy) = oNoone;
  Deactivate(Self(iv::UseHandle));
  Value owner = Self(iv::Owner);
  if (On(owner, bv::object_index) == oPlayer)
    BlackBoxLog(TextOf(On(owner, iv::Name)) + " picked up " + TextOf(Self(iv::Name)));
  else
    Deactivate(SelfId());
  return true;
}

}  // namespace game
