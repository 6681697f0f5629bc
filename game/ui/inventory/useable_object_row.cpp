// One row of the right column for something that is not carried: a stashed item, a shop's good,
// the thing in reach or near by, or a downed guard offered to be killed. A hovered item shows its
// description with "Buy", or "Take" and the sale; anything else is used (or killed) by a click on
// the row itself.
// A sale turned away leaves a stashed item in the stash.
#include "game/ui/ui.h"
#include "game/ui/inventory/inventory_panel.h"
#include "game/items/items.h"
#include "game/generated/builtins.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/controls_scripts.h"
#include "game/generated/effects_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/player_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/utilities_scripts.h"

namespace game {

namespace {

void SortThePlayersStash() {
  Value player = Global(gv::Player);
  if (On(player, iv::StashCount) > 1) SortItemArray(On(player, iv::Stash), On(player, iv::StashCount));
}

// The description and action lines of a hovered item. A sale the game turns away leaves a stashed
// item where it was rather than out of the stash and unsold.
void OfferTheItem(const Value& item, const Value& descriptionX, const Value& descriptionY) {
  if (!Exists(item)) Reactivate(item);
  DrawDescriptionAndTraitsForItem(item, descriptionX, descriptionY);
  if (On(item, iv::ForSale)) {
    if (InventoryControlTipPressed("Buy", On(oControls, iv::MenuClick), descriptionX, Self(iv::DescriptionY)) > 0.5)
      InteractWith(item);
    Self(iv::DescriptionY) += Self(iv::AssignTipHeight);
    return;
  }
  if (InventoryControlTipPressed("Take", On(oControls, iv::MenuClick), descriptionX, Self(iv::DescriptionY)) > 0.5) {
    if (RemoveFromStashIfThere(item) > 0.5) {
      On(item, iv::Fore) = Self(iv::Fore);
      On(item, iv::Starboard) = Self(iv::Starboard);
      SortThePlayersStash();
    }
    InteractWith(item);
  }
  Self(iv::DescriptionY) += Self(iv::AssignTipHeight);
  if (On(item, iv::Mysterious) == 0) {
    if (InventoryControlTipPressed(SellText(item), On(oControls, iv::Loot), descriptionX, Self(iv::DescriptionY)) > 0.5) {
      if (!SaleRefuses()) RemoveFromStashIfThere(item);
      SellItem(item);
      SortThePlayersStash();
    }
    Self(iv::DescriptionY) += Self(iv::AssignTipHeight);
  }
}

}  // namespace

// A thing made without a use handle has no text of its own to show; its row says nothing rather
// than reading through no handle (the prompt has reported it). A handle asleep still names its
// thing: a shop's goods and a stashed item lie off the screen, where their handles are put to sleep.
GAME_SCRIPT(DrawInventoryListingForUseableObject) {
  Value thing = Arg(0), iconX = Arg(1), textX = Arg(2), y = Arg(3), descriptionY = Arg(4);
  Value killOffer = ArgCount() > 5 ? Arg(5) : Value(0);
  bool isItem = IsInventoryItem(thing) > 0.5;
  // The details stand a margin left of the right column, as wide as the panel's layout made them;
  // where the gap between the columns cannot hold them, in the left column's place.
  Value detailsWidth = Self(iv::DescriptionTextWidth) + 2 * Self(iv::DescriptionTextIndent);
  Value descriptionX = Self(iv::RightPanelX) - detailsWidth - Self(iv::Margin);
  if (inventory_panel::DetailsTakeTheOtherColumn()) descriptionX = Self(iv::LeftPanelX);
  Value style = isItem ? Value("Item On Ground") : Value("");
  Value hovered = DrawInventoryListBox(Self(iv::RightPanelX), y, Self(iv::PanelWidth),
                                       Self(iv::InventoryListItemSeparation), style);
  if (hovered) {
    if (isItem) {
      OfferTheItem(thing, descriptionX, descriptionY);
    } else if (ControlPressed(On(oControls, iv::MenuClick), true) > 0.5) {
      CatchControl(On(oControls, iv::MenuClick));
      if (killOffer) {
        KillEnemy(thing, true);
        PlaySound(aSwordStab);
      } else {
        InteractWith(thing);
        CloseInventoryMenu();
      }
    }
  }
  if (isItem) DrawInventoryItemsSprite(thing, iconX - Self(iv::IconSize) / 2, y, Self(iv::IconSize), 0);
  else DrawInteractiveSprite(thing, Self(iv::IconSize), iconX, y);
  Value colour = c_white;
  if (isItem) {
    colour = On(thing, iv::TextColour);
    if (On(thing, iv::ForSale) && On(Global(gv::Player), iv::Money) < On(thing, iv::Value))
      colour = Global(gv::UnaffordableColour);
  }
  Value text = "";
  Value handle = On(thing, iv::UseHandle);
  bool hasHandle = handle != oNoone && ExistsOrIsDeactivated(handle) > 0.5;
  if (hasHandle) text = On(handle, iv::UseTip);
  if (isItem && hasHandle) text = LootUseText(thing);
  if (killOffer) {
    Value name = On(thing, iv::Name);
    text = name.IsString() ? Value("Kill ") + name : Value("Kill ");
  }
  DrawInventoryListText(text, textX, y, colour);
  return {};
}

GAME_SCRIPT(InventoryListKeyNumber) {
  Value item = Arg(0);
  draw_set_font(fInventory);
  draw_set_colour(c_white);
  draw_set_alpha(Self(iv::Alpha));
  draw_text(Self(iv::Margin), Self(iv::InventoryY), string(On(item, iv::InventoryIndex)));
  return {};
}

}  // namespace game
