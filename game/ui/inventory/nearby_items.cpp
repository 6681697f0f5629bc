// The loose items aboard, as a grid of square boxes six to a row under the item teleporter's
// header. Pointing at a box marks the item where it lies, describes it and offers to take it (or
// teleport it from beyond reach) and to stash it; every box shows the item's sale mark, its
// rarity line and its icon. A frame whose listing stopped early, because an item vanished, one was
// acted on or the grid reached the bottom of the screen, rebuilds the list once for the next.
// A rarity without a colour draws no line, a picture without a size no icon over the world.
#include "game/ui/inventory/inventory_panel.h"
#include "game/ui/ui.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/player_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"
#include "game/generated/tutorial_scripts.h"

namespace game::inventory_panel {

namespace {

// The rarities with a colour of their own; 0 is common and draws no line.
constexpr double kHighestRarity = 4;
constexpr double kTeleporterRechargeSeconds = 0.3;

struct Grid {
  Value step, boxSize, iconInset, boxX = 0;
  bool keepListing = true;
};

// The item where it lies: the highlight under it and its own picture at icon size over that.
void MarkInTheWorld(const Value& item) {
  SetGUIxGUIyOf(item);
  if (Global(gv::TrailerMode) == 0) draw_sprite(sItemSpriteHighlight, 0, On(item, iv::GUIx), On(item, iv::GUIy));
  Value spriteSize = On(item, iv::SpriteSize);
  // A picture without a size has nothing to scale to icon size.
  if (!(spriteSize > 0)) return;
  Value scale = Self(iv::IconSize) / spriteSize;
  draw_sprite_ext(On(item, bv::sprite_index).Int(), On(item, bv::image_index).Int(), On(item, iv::GUIx),
                  On(item, iv::GUIy), scale, scale, 0, On(item, bv::image_blend).Int(), 1);
}

// The hovered entry's rows under its description: take (or teleport), then the stash mark or the
// sending. Each row that acts stops the listing for this frame.
void DrawHoveredRows(const Value& item, Grid& grid) {
  DrawDescriptionAndTraitsForItem(item, Self(iv::DescriptionPanelX), Self(iv::ItemTopY));
  Value teleport = 0;
  Value action = "Take";
  if (DistanceBetween(item, SelfId()) > Global(gv::NormalItemPickUpRange)) {
    teleport = 1;
    action = "Teleport to you";
  }
  if (InventoryControlTipPressed(action, On(oControls, iv::MenuClick), Self(iv::DescriptionPanelX),
                                 Self(iv::DescriptionY)) > 0.5) {
    InteractWith(item);
    On(item, iv::SecondsSinceTeleported) = 0;
    if (teleport.Int() > 0 && PlayerIsVevere() == 0) Self(iv::SecondsUntilGlitchGrabberReady) = kTeleporterRechargeSeconds;
    grid.keepListing = false;
  }
  Self(iv::DescriptionY) += Self(iv::AssignTipHeight);

  if (On(item, bv::object_index) == oKeycard) return;
  if (ItemShouldSellOrStashOnExitIfMarked(item) > 0.5) {
    Value label = MarkForStashText(item, 1);
    if (InventoryControlTipPressed(label, On(oControls, iv::Use), Self(iv::DescriptionPanelX), Self(iv::DescriptionY)) > 0.5) {
      if (On(item, iv::StashOnExit)) On(item, iv::StashOnExit) = 0;
      else MarkItemForStash(item);
      grid.keepListing = false;
    }
  } else if (InventoryControlTipPressed("Send to Stash", On(oControls, iv::Use), Self(iv::DescriptionPanelX),
                                        Self(iv::DescriptionY)) > 0.5) {
    AddToStash(item);
    grid.keepListing = false;
  }
  Self(iv::DescriptionY) += Self(iv::AssignTipHeight);
}

// The sale mark, the rarity line and the icon, then the step to the next box.
void FinishBox(const Value& item, Grid& grid) {
  if (On(item, iv::SellOnExit)) {
    draw_set_colour(Global(gv::Gold));
    draw_set_alpha(0.5);
    draw_set_font(fSellIcon);
    draw_set_halign(fa_center);
    draw_set_valign(fa_middle);
    draw_text(round(grid.boxX + grid.boxSize / 2), Self(iv::InventoryY), "$");
  }
  Value rarity = On(item, iv::Rarity);
  // Only the rarities that have a colour draw a line; anything else is a fault of the item, not a
  // reason to stop the panel.
  if (rarity > 0 && rarity.Int() >= 1 && rarity.Int() <= kHighestRarity) {
    Value left = grid.boxX, bottom = Self(iv::InventoryY) + grid.boxSize / 2, right = grid.boxX + grid.boxSize;
    draw_set_alpha(1);
    draw_set_colour(Global(gv::RarityColours)[rarity.Int()]);
    draw_line(left + 10, bottom - 10, right - 10, bottom - 10);
  }
  DrawInventoryItemsSprite(item, grid.boxX + grid.iconInset, Self(iv::InventoryY), Self(iv::IconSize), 0);
  grid.boxX += grid.step;
  if (grid.boxX + grid.step > Self(iv::LeftPanelX) + Self(iv::PanelWidth)) {
    grid.boxX = 0;
    Self(iv::InventoryY) += grid.step;
    if (!(Self(iv::InventoryY) + grid.step < Self(bv::view_hport)[0])) grid.keepListing = false;
  }
}

}  // namespace

void DrawNearbyItemsGrid() {
  Grid grid;
  grid.step = floor(Self(iv::PanelWidth) / 6);
  grid.boxSize = grid.step - 1;
  grid.iconInset = (grid.boxSize - Self(iv::IconSize)) / 2;
  Self(iv::ItemTopY) = Self(iv::InventoryY);
  for (Value entry = 0; entry < Self(iv::NearbyItemsCount); entry += 1) {
    Value item = Self(iv::NearbyItems)[entry.Int()];
    if (Exists(item) == 0) grid.keepListing = false;
    if (!grid.keepListing) continue;
    Value style = On(item, iv::StashOnExit) ? Value("Cursor Tag") : Value("");
    if (DrawInventoryListBox(grid.boxX, Self(iv::InventoryY), grid.boxSize, grid.boxSize, style)) {
      MarkInTheWorld(item);
      DrawHoveredRows(item, grid);
    }
    FinishBox(item, grid);
  }
  if (!grid.keepListing) MakeNearbyItemsList();
}

}  // namespace game::inventory_panel
