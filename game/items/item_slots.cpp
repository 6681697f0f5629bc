// The player's two item slots: putting an item into the primary or the secondary slot. An item
// sits in one slot at most, so filling a slot with the other slot's item empties the other one.
// The item the slot held before stays where it was in the inventory, untouched.
// The primary item is moved to place 1 of the listing.
#include "game/items/items.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"

namespace game {

// The primary item leads the inventory listing, so it is moved to place 1 (place 0 is the bare
// hands). Its name is copied now and kept, also once the slot is emptied or the item is gone.
GAME_SCRIPT(AssignAsPrimaryItem) {
  Value item = Arg(0), character = Arg(1);
  for (With w(character); w.Next();) {
    Self(iv::PrimaryItem) = item;
    Self(iv::PrimaryAction) = "Use";
    Self(iv::PrimaryItemName) = On(Self(iv::PrimaryItem), iv::Name);
    Reactivate(Self(iv::PrimaryItem));
    SetItemsInventoryIndex(Self(iv::PrimaryItem), 1, SelfId());
    if (Self(iv::SecondaryItem) == Self(iv::PrimaryItem)) Self(iv::SecondaryItem) = oNoone;
  }
  return {};
}

GAME_SCRIPT(AssignAsSecondaryItem) {
  Value item = Arg(0), character = Arg(1);
  for (With w(character); w.Next();) {
    Self(iv::SecondaryItem) = item;
    Self(iv::SecondaryAction) = "Use";
    Reactivate(Self(iv::SecondaryItem));
    if (Self(iv::SecondaryItem) == Self(iv::PrimaryItem)) Self(iv::PrimaryItem) = oNoone;
  }
  return {};
}

}  // namespace game
