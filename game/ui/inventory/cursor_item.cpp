// The item held on the cursor: a tag beside each row of the list saying where it can go, one tag
// highlighted at a time (the row the pointer last passed, at any x), used by a click and drawn in
// front of both columns; and the bar beside the highlighted tag that shows the item with its
// description below.
#include "game/ui/ui.h"
#include "game/ui/inventory/inventory_panel.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/controls_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/utilities_scripts.h"

namespace game {

namespace {

constexpr int kTagBlack = 0;
constexpr double kTagTextIndent = 20, kTagLineSeparation = 20;
// The details bar eases in from the screen's right edge over this long after the screen opens.
constexpr double kDetailsSlideSeconds = 0.2;

// A row's band is open at the top and closed at the bottom, so rows one band apart never share a y.
bool InCursorTagBand(const Value& v, const Value& top, const Value& bottom) { return v > top && !(v > bottom); }

}  // namespace

GAME_SCRIPT(CursorItemTagUsed) {
  Value label = Arg(0), y = Arg(1);
  Value x = Self(iv::PanelWidth) + Self(iv::CursorItemTagIndent);
  Value h = Self(iv::InventoryListItemSeparation);
  Value top = y - h / 2, bottom = top + h;
  if (Self(iv::CursorItem) == oNoone) return 0;
  const bool hovered = InCursorTagBand(On(oControls, iv::MouseGUIy), top, bottom);
  if (hovered || Self(iv::CursorItemY) == -1) Self(iv::CursorItemY) = y;
  const bool highlighted = InCursorTagBand(Self(iv::CursorItemY), top, bottom);
  Value style = "Cursor Tag", width = Self(iv::CursorItemTagWidth), arrow = c_white;
  if (highlighted) {
    style = "Black";
    width = Self(iv::CursorItemTagWidth) + Self(iv::Margin);
    Self(iv::CursorIsOverAnyInventoryButtonsSignal) = 1;
    arrow = kTagBlack;
  }
  // Reaching past the left column, the tag is drawn in front of both columns, as an item's details.
  inventory_panel::DrawDetails([=] {
    draw_sprite_ext(sCursorItemTagArrow, 0, x, y, 1, 1, 0, arrow, 1);
    DrawInventoryListBox(x, y, width, h, style);
    draw_set_colour(c_white);
    draw_set_valign(fa_middle);
    draw_set_halign(fa_left);
    draw_set_font(fInventory);
    draw_set_alpha(1);
    draw_text_ext(x + kTagTextIndent, y, label, kTagLineSeparation, width);
  });
  if (highlighted && ControlPressed(On(oControls, iv::MenuClick), 1)) {
    CatchControl(On(oControls, iv::MenuClick));
    return 1;
  }
  return 0;
}

// The bar is one row high and one panel wide, level with the highlighted tag, drawn at the alpha
// the caller left set; the description below it has no heading, the bar shows the name.
GAME_SCRIPT(DrawCursorItemDetails) {
  Value item = Self(iv::CursorItem);
  if (item == oNoone) return {};
  Value half = Self(iv::InventoryListItemSeparation) / 2;
  Value reveal = SpeedRampsDownLinearly(FractionalProgress(Self(iv::SecondsInInventoryMode), 0, kDetailsSlideSeconds, 1));
  Value restX = Self(iv::PanelWidth) + Self(iv::CursorItemTagWidth) + Self(iv::CursorItemTagIndent) + Self(iv::Margin);
  Value x = lerp(Self(bv::view_wport)[0], restX, reveal);
  Value top = Self(iv::CursorItemY) - half;
  Value middle = top + half, bottom = top + 2 * half, right = x + Self(iv::PanelWidth);
  draw_set_colour(kTagBlack);
  draw_rectangle(x, top, right, bottom, false);
  DrawInventoryItemsSprite(item, x + Self(iv::Margin), middle, Self(iv::IconSize));
  DrawInventoryListText(On(item, iv::Name), x + Self(iv::IconSize) + 2 * Self(iv::Margin), middle, On(item, iv::TextColour));
  DrawDescriptionAndTraitsForItem(item, x, bottom + 2 * Self(iv::Margin), 0);
  return {};
}

}  // namespace game
