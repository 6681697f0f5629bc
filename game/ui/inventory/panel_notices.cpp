// The side panel's notices: the unique shipment's, at the foot of the character-select screen
// while its window is open; the cursor's tip, drawn over everything else of the panel; and a boxed
// notice line of the left column.
// The boxed notice line DrawItemsMarkedText is called by nothing in play.
#include "game/ui/inventory/inventory_panel.h"
#include "game/ui/ui.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/stations_scripts.h"

namespace game::inventory_panel {

namespace {

constexpr double kNoticeWidth = 400;
// How far the explanation's box reaches up into the heading's, so the two read as one panel.
constexpr double kNoticeOverlap = 15;

}  // namespace

void DrawUniqueShipmentNotice(const Frame& frame) {
  if (!frame.previewing || !InRareShipmentTimeWindow()) return;
  Value unlocked = IsRareShipmentUnlocked();
  Value screenWidth = Self(bv::view_wport)[0], screenHeight = Self(bv::view_hport)[0];
  Value noticeX = screenWidth / 2 - kNoticeWidth / 2;
  Value noticeY = screenHeight - 100;
  Value heading = "Unique Shipment - Acquired!";
  if (unlocked == 0) {
    heading = "Unique Shipment - " + RareShipmentTimeRemainingText() + " left!";
    noticeY = screenHeight - 200;
  }
  noticeY += DrawTextInABox(screenWidth / 2, noticeY, heading, Global(gv::Gold), kNoticeWidth, 1, 1);
  if (unlocked == 0) {
    noticeY -= kNoticeOverlap;
    Value explanation = "A unique item is being transported through this nebula, until the " +
                        Global(gv::RareShipmentEndDateText) +
                        ". If you can steal it before then, it'll also be unlocked to find in crates in this and all "
                        "future galaxies. You can try as many times as you like until then - look out for a ship "
                        "with a flashing light.";
    DrawTextInABox(noticeX, noticeY, explanation, c_white, kNoticeWidth, 0, 1);
  }
}

// The cursor's tip, on the inventory screen or aboard a station, unless the cursor was over the
// panel's boxes in the last drawing, a seated character is previewed or an item is held.
void DrawClosingCursorTip(const Frame& frame) {
  if (!MenuModeIs("Inventory") && !PlayerIsAboardAnyStation()) return;
  if (Self(iv::CursorIsOverAnyInventoryButtonsState) == 0 && !frame.previewing && Self(iv::CursorItem) == oNoone)
    DrawCursorTip();
}

}  // namespace game::inventory_panel

namespace game {

GAME_SCRIPT(DrawItemsMarkedText) {
  Value text = Arg(0), colour = Arg(1);
  draw_set_halign(fa_left);
  draw_set_valign(fa_middle);
  draw_set_font(fInventory);
  Value height = round(string_height_ext(text, 20, Self(iv::PanelWidth)) + 10);
  DrawInventoryListBox(Self(iv::LeftPanelX), Self(iv::InventoryY), Self(iv::PanelWidth), height, "Info", 0);
  Value half = round(height / 2);
  Self(iv::InventoryY) += half;
  draw_set_alpha(1);
  draw_set_colour(colour);
  Self(iv::InventoryY) = round(Self(iv::InventoryY));
  draw_text_ext(Self(iv::LeftPanelX) + Self(iv::Margin), Self(iv::InventoryY), text, 20, Self(iv::PanelWidth));
  Self(iv::InventoryY) += half - 1;
  return {};
}

}  // namespace game
