// One carried item's row of the inventory panel with the actions it offers while hovered, the
// action line those actions are drawn as (a control's icon and a label, fired by the control, drawn
// in front of the panel's columns with the item's description), and the prompt strip that slides in from the screen's right edge.
// Stashing and selling keep the item in hand when the stash or sale refuses it.
#include "game/ui/ui.h"
#include "game/ui/inventory/inventory_panel.h"
#include "game/items/items.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/controls_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/pod_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/stations_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"

namespace game {

namespace {

constexpr int kGreyLabel = 8421504;
// An item taken from the panel flies from where it lies on screen to its row in this long.
constexpr double kFlyInSeconds = 0.4;
constexpr double kUseTipSlideSeconds = 0.125;

}  // namespace

// The description and the actions show only for a settled row of a screen without a held item.
// Stashing and selling take the item out of the inventory first; where the stash or the sale would
// turn it away, the item is offered to it still in hand, so the refusal is said and the item stays.
// Both go to the player's own stash and purse, so they are offered only on the rows of the player's
// own character: a seated character previewed at character choice is nobody's life yet, and has
// neither.
GAME_SCRIPT(DrawInventoryListingForItem) {
  Value item = Arg(0), listTopY = Arg(1);
  enum { kNormal, kPrimary, kSecondary } slot = kNormal;
  if (item == Self(iv::PrimaryItem)) slot = kPrimary;
  else if (item == Self(iv::SecondaryItem)) slot = kSecondary;
  Value h = Self(iv::InventoryListItemSeparation);
  Value iconX = Self(iv::ItemIconX), iconY = Self(iv::InventoryY);
  if (item != oNoone) {
    Value progress = GetProgressForItem(item);
    if (On(item, iv::SecondsSinceTeleported) != -1) {
      On(item, iv::SecondsSinceTeleported) += RealSecondsPassed();
      Value p = FractionalProgress(On(item, iv::SecondsSinceTeleported), 0, kFlyInSeconds, 1);
      Self(iv::TeleportProgress) = SpeedRampsDownLinearly(p);
      if (Self(iv::TeleportProgress) > 1 - 1e-10) On(item, iv::SecondsSinceTeleported) = -1;
      iconX = lerp(On(item, iv::GUIx), iconX, Self(iv::TeleportProgress));
      iconY = lerp(On(item, iv::GUIy), iconY, Self(iv::TeleportProgress));
    }
    Value hovered = DrawInventoryListBox(Self(iv::LeftPanelX), Self(iv::InventoryY), Self(iv::PanelWidth), h,
                                         "Inventory", 1, progress);
    if (hovered && On(item, iv::SecondsSinceTeleported) == -1 && !Self(iv::SwapMode)) {
      const bool aboardShip =
          static_cast<bool>(HasParent(Global(gv::Player))) && !static_cast<bool>(PlayerIsInPod()) && !static_cast<bool>(PlayerIsAboardAnyStation());
      const bool playersOwn = SelfId() == Global(gv::Player);
      // Beside the left column, or in the right column's place where the gap cannot hold it (the
      // panel's layout).
      Value descriptionX = Self(iv::DescriptionPanelX);
      DrawDescriptionAndTraitsForItem(item, descriptionX, listTopY);
      if (InventoryControlTipPressed("Assign to Primary Attack", On(oControls, iv::Attack), descriptionX,
                                     Self(iv::DescriptionY)))
        AssignAsPrimaryItem(item, SelfId());
      Self(iv::DescriptionY) += Self(iv::AssignTipHeight);
      if (InventoryControlTipPressed("Assign to Secondary Attack", On(oControls, iv::SecondaryAttack), descriptionX,
                                     Self(iv::DescriptionY)))
        AssignAsSecondaryItem(item, SelfId());
      Self(iv::DescriptionY) += Self(iv::AssignTipHeight);
      if (playersOwn) {
        if (aboardShip) {
          if (InventoryControlTipPressed(MarkForStashText(item, 0), On(oControls, iv::Use), descriptionX,
                                         Self(iv::DescriptionY))) {
            DropInventoryItem(item);
            MarkItemForStash(item);
          }
        } else if (InventoryControlTipPressed("Send to Stash", On(oControls, iv::Use), descriptionX,
                                              Self(iv::DescriptionY))) {
          if (!StashRefuses(Global(gv::Player))) DropInventoryItem(item);
          AddToStash(item);
          Value browsing = Self(iv::BrowsingShop);
          if (browsing != oNoone && On(browsing, bv::object_index) == oStash &&
              On(Global(gv::Player), iv::StashCount) > 1)
            SortItemArray(On(Global(gv::Player), iv::Stash), On(Global(gv::Player), iv::StashCount));
        }
        Self(iv::DescriptionY) += Self(iv::AssignTipHeight);
        if (!aboardShip) {
          if (InventoryControlTipPressed(SellText(item), On(oControls, iv::Loot), descriptionX, Self(iv::DescriptionY))) {
            if (!SaleRefuses()) DropInventoryItem(item);
            SellItem(item);
          }
          Self(iv::DescriptionY) += Self(iv::AssignTipHeight);
        }
      }
    }
    DrawInventoryItemsSprite(item, iconX, iconY, Self(iv::IconSize), 1);
    if (h > 0)
      DrawInventoryListText(On(item, iv::Name), iconX + Self(iv::TextIndentFromIcon), iconY, On(item, iv::TextColour));
  }
  if (slot == kPrimary) DrawPrimaryControlSprite(Self(iv::ControlIconX), Self(iv::InventoryY));
  else if (slot == kSecondary) DrawSecondaryControlSprite(Self(iv::ControlIconX), Self(iv::InventoryY));
  Self(iv::InventoryY) += Self(iv::InventoryListItemSeparation);
  return {};
}

// The press is the control's own, wherever the pointer is; the line that sees it first takes it.
// The line is drawn with its item's description, in front of the panel's columns, on black.
GAME_SCRIPT(InventoryControlTipPressed) {
  Value text = Arg(0), control = Arg(1), x = Arg(2), y = Arg(3);
  Value greyed = ArgCount() > 4 ? Arg(4) : Value(0);
  Value iconX = x + Self(iv::Margin) + Self(iv::IconSize) / 2;
  Value textX = x + Self(iv::Margin) + Self(iv::IconSize) + Self(iv::Margin);
  // As wide as the item's description above it.
  Value width = Self(iv::DescriptionTextWidth) + 2 * Self(iv::DescriptionTextIndent), height = Self(iv::AssignTipHeight);
  inventory_panel::DrawDetails(y - height / 2, y + height / 2, [=](const Value& rise) {
    const Value lineY = y - rise;
    // The line's own box lets what lies under it show through; standing in front of the panel's
    // columns, it has black under it, so no text of theirs shows through it.
    draw_set_alpha(1);
    draw_set_colour(0);
    draw_rectangle(round(x), round(lineY - height / 2), round(x + width), round(lineY + height / 2), false);
    DrawInventoryListBox(x, lineY, width, height, "Info", 1);
    DrawControlSpriteFor(control, iconX, lineY, 0.6, 1, c_white);
    draw_set_colour(greyed > 0.5 ? kGreyLabel : c_white);
    draw_set_alpha(1);
    draw_set_halign(fa_left);
    draw_set_valign(fa_middle);
    draw_set_font(fInventory);
    draw_text(textX, lineY, text);
  });
  if (ControlPressed(control, 1) > 0.5) {
    CatchControl(control);
    return 1;
  }
  return 0;
}

// The caller keeps the shown-for time and stores back what this gives: 0 is hidden, the slide's
// length fully in. The x argument is not used: the strip hangs from the screen's right edge.
// It comes in by fading up in its place against the edge rather than sliding in from beyond it: a
// strip partly past the edge cut its words ("Return to poc"), and a character at the edge of an
// object's reach keeps the prompt half in, frame after frame.
GAME_SCRIPT(DrawInventoryUseTip) {
  Value shown = clamp(Arg(0), 0, kUseTipSlideSeconds);
  Value y = Arg(1), height = Arg(3), alpha = Arg(4), control = Arg(5), text = Arg(6);
  if (!(shown > 0)) return shown;
  Value eased = SpeedRampsDownLinearly(FractionalProgress(shown, 0, kUseTipSlideSeconds, 1));
  draw_set_valign(fa_middle);
  draw_set_halign(fa_left);
  draw_set_font(fInventory);
  const double cell = 30, indent = cell + 15;
  Value width = string_width(text) + indent + 20;
  Self(iv::ThisX) = PromptLeftInside(Self(bv::view_wport)[0] - width, width);
  Value top = y - height / 2, bottom = y + height / 2, right = Self(iv::ThisX) + width;
  draw_set_alpha(alpha * eased);
  draw_set_colour(0);
  draw_rectangle(Self(iv::ThisX), top, right, bottom, false);
  DrawControlSpriteFor(control, Self(iv::ThisX) + cell * 0.5, y, 0.7, eased, c_white);
  draw_set_alpha(eased);
  draw_set_colour(c_white);
  draw_text(Self(iv::ThisX) + indent, y, text);
  return shown;
}

}  // namespace game
