// The inventory screen's right column: the mission area, then the interactibles section, which
// lists the goods of a browsed shop counter or the stash; the rest of its sections (the things to
// do here, the lifetime statistics, the tip box) and the column's scrolling follow it.
#include "game/ui/inventory/inventory_panel.h"
#include "game/ui/ui.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"

namespace game::inventory_panel {

namespace {

struct Interactibles {
  Value headerTextX, iconX, descriptionY, bottomY;
  bool nearbyThingListed = false;
};

// A browsed counter that has gone (its station left behind or taken down) offers nothing.
Value BrowsedContainer() {
  Value browsed = Self(iv::BrowsingShop);
  if (browsed == oNoone || !Exists(browsed)) return oNoone;
  return browsed;
}

void DrawListedThing(const Interactibles& section, const Value& thing) {
  DrawInventoryListingForUseableObject(thing, section.iconX, Self(iv::InteractiblesTextX), Self(iv::InteractiblesY),
                                       section.descriptionY);
  Self(iv::InteractiblesY) += Self(iv::InventoryListItemSeparation);
}

void DrawShop(const Interactibles& section, const Value& shop) {
  InventoryHeader(Self(iv::RightPanelX), Self(iv::InteractiblesY));
  draw_text(section.headerTextX, Self(iv::InteractiblesY), On(shop, iv::Name));
  Self(iv::InteractiblesY) += Self(iv::HeaderHeight);
  for (Value i = 0; i < On(shop, iv::ItemCount); i += 1) DrawListedThing(section, On(shop, iv::Items)[i.Int()]);
  Self(iv::InteractiblesY) += Self(iv::Margin);
  Self(iv::InteractiblesY) += Self(iv::InventoryListItemSeparation);
}

void DrawStash(const Interactibles& section) {
  InventoryHeader(Self(iv::RightPanelX), Self(iv::InteractiblesY));
  draw_text(section.headerTextX, Self(iv::InteractiblesY), "Stash");
  Self(iv::InteractiblesY) += Self(iv::HeaderHeight);
  for (Value i = 0; i < Self(iv::StashCount); i += 1) DrawListedThing(section, Self(iv::Stash)[i.Int()]);
  if (Self(iv::StashCount) > 0) Self(iv::InteractiblesY) += Self(iv::Margin);
  DrawInventoryListBox(Self(iv::RightPanelX), Self(iv::InteractiblesY), Self(iv::PanelWidth),
                       Self(iv::InventoryListItemSeparation));
  DrawInventoryListText("You can send items to your stash from anywhere", Self(iv::RightPanelX) + Self(iv::Margin),
                        Self(iv::InteractiblesY));
  Self(iv::InteractiblesY) += Self(iv::InventoryListItemSeparation) * 2;
}

void DrawInteractibles(const Frame& frame, Interactibles& section) {
  section.descriptionY = max(Self(iv::InteractiblesY), Self(iv::TopY) + Self(iv::InventoryListItemSeparation) / 2);
  section.bottomY = Self(bv::view_hport)[0] - Self(iv::InventoryListItemSeparation);
  Self(iv::InteractiblesY) += Self(iv::Margin);
  if (frame.previewing) return;
  draw_set_colour(c_white);
  draw_set_halign(fa_left);
  draw_set_valign(fa_middle);
  Value browsed = BrowsedContainer();
  if (browsed == oNoone) return;
  if (On(browsed, bv::object_index) == oStash) DrawStash(section);
  else DrawShop(section, browsed);
}

}  // namespace

void DrawRightColumn(const Frame& frame) {
  draw_set_alpha(1);
  draw_set_font(fInventory);
  draw_set_halign(fa_left);
  draw_set_valign(fa_middle);
  draw_set_colour(c_white);
  Value cursorInRightPanel = CursorWithinGUICoordinates(Self(iv::RightPanelX), 0, Self(bv::view_wport)[0],
                                                        Self(bv::view_hport)[0]);
  (void)cursorInRightPanel;
  Interactibles section;
  section.headerTextX = Self(iv::RightPanelX) + Self(iv::Margin);
  section.iconX = Self(iv::RightPanelX) + 2 * Self(iv::Margin) + Self(iv::SmallIconSize) / 2;
  DrawMissionArea(section.headerTextX);
  DrawInteractibles(frame, section);
}

}  // namespace game::inventory_panel
