// The item a person holds: selecting it equips it (the skeleton shows its attachment and the torso
// its idle animation); using it raises the item's Activate, which the item acts on in its own
// step, and the user's UsedItemSignal. Also the readiness the inventory panel draws per item.
#include "game/items/items.h"
#include "game/generated/builtins.h"
#include "game/generated/characters_scripts.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/ui_scripts.h"

namespace game {

// An item that cannot be brought back keeps the old selection and leaves the person idle.
GAME_SCRIPT(SelectInventoryItem) {
  Value item = Arg(0);
  if (!Exists(item)) Reactivate(item);
  if (Exists(item)) {
    Self(iv::CurrentlySelectedItem) = item;
    Self(iv::InventorySelection) = On(item, iv::InventoryIndex);
    EquipInventoryItem(item);
  } else {
    SetTorsoAnim(TorsoIdleAnimString());
    DebugLog("Torsoanim changed by SelectInventoryItem with non-existant item", "TorsoBug");
  }
  return {};
}

GAME_SCRIPT(EquipInventoryItem) {
  Value item = Arg(0);
  Self(iv::EquippedItem) = item;
  Reactivate(item);
  DebugLog("Skeleton attachment set", On(item, iv::AttachmentSlot), On(item, iv::AttachmentName), "TorsoChanges");
  skeleton_attachment_set(On(item, iv::AttachmentSlot), On(item, iv::AttachmentName));
  SetTorsoAnim(On(item, iv::TorsoIdleAnim));
  DebugLog("Torsoanim changed by EquipInventoryItem", "TorsoChanges");
  return {};
}

// Only the player's two slots count, and only while the player's character is in its ordinary
// state aboard.
GAME_SCRIPT(ItemIsEquipped) {
  Value item = Arg(0);
  Value result = false;
  for (With w(Global(gv::Player)); w.Next();) {
    Value state = Self(iv::State);
    if (state.IsString() && state == "Free" && (item == Self(iv::PrimaryItem) || item == Self(iv::SecondaryItem)))
      result = true;
  }
  return result;
}

GAME_SCRIPT(UseInventoryItem) {
  Value item = Arg(0);
  On(item, iv::Activate) = true;
  Reactivate(item);
  CloseInventoryMenu();
  Self(iv::UsedItemSignal) = true;
  DebugLog("UsedItemSignal sent", "UsedItemSignal");
  if (IsInstanceOf(item, oGlitchTrap)) DebugLog("Glitchtrap used", "GlitchTrap");
  return {};
}

// The part of the cooldown still to wait, else the part of a running gadget's time left; a
// cooldown with no length gives an infinite quotient, clamped to 1.
GAME_SCRIPT(GetProgressForItem) {
  Value item = Arg(0);
  Value progress = 0;
  if (Value(On(item, iv::SecondsUntilReady)) > 0)
    progress = On(item, iv::SecondsUntilReady) / On(item, iv::SecondsBetweenUses);
  else if (On(item, iv::SecondsOn) != -1 && Value(On(item, iv::Duration)) > 0)
    progress = Value(1) - On(item, iv::SecondsOn) / On(item, iv::Duration);
  return clamp(progress, 0, 1);
}

GAME_SCRIPT(ShowInventoryInfo) {
  for (With w(Global(gv::Player)); w.Next();) Self(iv::SecondsToShowInventoryInfo) = 2;
  return {};
}

// Nothing in the game reads the selection this way.
GAME_SCRIPT(SelectedItem) { return On(Global(gv::Player), iv::CurrentlySelectedItem); }

// The cycle runs over indexes 1 to the last, so the bare hands at 0 are never landed on.
GAME_SCRIPT(CycleInventorySelection) {
  Value step = Arg(0);
  if (Value(Self(iv::InventoryCount)) > 0) {
    Value n = Self(iv::InventorySelection) + step;
    if (n >= Self(iv::InventoryCount)) n = 1;
    if (n < 1) n = Self(iv::InventoryCount) - 1;
    SelectInventoryIndex(n);
  }
  ShowInventoryInfo();
  return {};
}

// Retired ways of selecting: they only report, and nothing calls them.
GAME_SCRIPT(SelectInventoryIndex) {
  Crash("Obsolete");
  return {};
}

GAME_SCRIPT(InventorySelectionHasChanged) {
  Crash("Obsolete");
  return {};
}

}  // namespace game
