// The inventory screen's right column: the mission area, then the interactibles section, which
// lists the goods of a browsed shop counter, the stash, or the things to do here; the character's
// lifetime statistics while no mission runs and nothing is browsed; the tip box; then the
// column's scrolling and leaving the screen by the movement keys.
// A browsed counter that no longer exists counts as nothing browsed; the zoom keys are locked to
// the column while the cursor is over it.
#include "game/ui/inventory/inventory_panel.h"
#include "game/ui/ui.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/controls_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/missions_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/tutorial_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"

namespace game::inventory_panel {

namespace {

// A browsed counter that has gone (its station left behind or taken down) offers nothing.
Value BrowsedContainer() {
  Value browsed = Self(iv::BrowsingShop);
  if (browsed == oNoone || !Exists(browsed)) return oNoone;
  return browsed;
}

void DrawListedThing(const RightColumn& section, const Value& thing) {
  DrawInventoryListingForUseableObject(thing, section.iconX, Self(iv::InteractiblesTextX), Self(iv::InteractiblesY),
                                       section.descriptionY);
  Self(iv::InteractiblesY) += Self(iv::InventoryListItemSeparation);
}

void DrawShop(const RightColumn& section, const Value& shop) {
  InventoryHeader(Self(iv::RightPanelX), Self(iv::InteractiblesY));
  draw_text(section.headerTextX, Self(iv::InteractiblesY), On(shop, iv::Name));
  Self(iv::InteractiblesY) += Self(iv::HeaderHeight);
  for (Value i = 0; i < On(shop, iv::ItemCount); i += 1) DrawListedThing(section, On(shop, iv::Items)[i.Int()]);
  // A counter with nothing on it still shows its list, one empty row as the stash's, so that the
  // header heads a list rather than the floor (and the pointer's name of a thing lying there).
  if (!(On(shop, iv::ItemCount) > 0)) {
    DrawInventoryListBox(Self(iv::RightPanelX), Self(iv::InteractiblesY), Self(iv::PanelWidth),
                         Self(iv::InventoryListItemSeparation));
    Self(iv::InteractiblesY) += Self(iv::InventoryListItemSeparation);
  }
  Self(iv::InteractiblesY) += Self(iv::Margin);
  Self(iv::InteractiblesY) += Self(iv::InventoryListItemSeparation);
}

void DrawStash(const RightColumn& section) {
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

void DrawInteractibles(const Frame& frame, RightColumn& section) {
  section.descriptionY = max(Self(iv::InteractiblesY), Self(iv::TopY) + Self(iv::InventoryListItemSeparation) / 2);
  section.bottomY = Self(bv::view_hport)[0] - Self(iv::InventoryListItemSeparation);
  Self(iv::InteractiblesY) += Self(iv::Margin);
  if (frame.previewing) return;
  draw_set_colour(c_white);
  draw_set_halign(fa_left);
  draw_set_valign(fa_middle);
  Value browsed = BrowsedContainer();
  if (browsed == oNoone) DrawThingsToDoHere(section);
  else if (On(browsed, bv::object_index) == oStash) DrawStash(section);
  else DrawShop(section, browsed);
}

// The character's career, while no mission runs and nothing is browsed: for a seated character on
// the character-select screen, that character's own.
void DrawLifetimeStats(const RightColumn& column) {
  if (Exists(Global(gv::Mission)) || BrowsedContainer() != oNoone) return;
  draw_set_valign(fa_middle);
  InventoryHeader(Self(iv::RightPanelX), Self(iv::InteractiblesY));
  draw_text(column.headerTextX, Self(iv::InteractiblesY), "Lifetime stats");
  Self(iv::InteractiblesY) += Self(iv::HeaderHeight);
  Self(iv::InteractiblesY) -= Self(iv::InventoryListItemSeparation) / 2;
  Value lineGap = 0;
  const Value lines[] = {
      "Kills: " + string(Self(iv::Kills)),
      "Knockouts: " + string(Self(iv::Knockouts)),
      "Injuries suffered: " + string(Self(iv::TimesInjured)),
      "Alarms: " + string(Self(iv::Alarms)),
      "Living Witnesses: " + string(Self(iv::LivingWitnesses)),
      "Missions Completed: " + string(Self(iv::MissionsCompleted)) + "/" + string(Self(iv::MissionsTaken)),
      "Clauses Completed: " + string(Self(iv::ClausesCompleted)) + "/" + string(Self(iv::ClausesTaken)),
      "Average Pay: " + NumberToCurrency(Self(iv::AveragePay)),
  };
  const size_t count = sizeof lines / sizeof lines[0];
  for (size_t i = 0; i < count; ++i) {
    DrawMissionRating(lines[i], c_white);
    if (i + 1 < count) Self(iv::InteractiblesY) += lineGap;
  }
  Self(iv::InteractiblesY) += Self(iv::InventoryListItemSeparation);
}

// The right column runs on below the screen: scroll buttons beside it, and while the cursor is
// over it the zoom keys scroll it (the camera leaves them alone for as long).
void ScrollTheColumn(const Value& cursorInRightPanel) {
  Value screenHeight = Self(bv::view_hport)[0];
  Value maxScroll = Self(iv::InteractiblesY) - Self(iv::InventoryScrollY) - screenHeight;
  Self(iv::InventoryScrollY) =
      ScrollButtons(Self(iv::RightPanelX), screenHeight, Self(iv::InventoryScrollY), maxScroll, cursorInRightPanel);
  if (cursorInRightPanel.Int() > 0 && maxScroll > 0) On(oMenu, iv::InventoryScrollLock) = 1;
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
  RightColumn column;
  column.headerTextX = Self(iv::RightPanelX) + Self(iv::Margin);
  column.iconX = Self(iv::RightPanelX) + 2 * Self(iv::Margin) + Self(iv::SmallIconSize) / 2;
  DrawMissionArea(column.headerTextX);
  DrawInteractibles(frame, column);
  DrawLifetimeStats(column);
  DrawTipBox(column);
  ScrollTheColumn(cursorInRightPanel);
  if (MoveKeysPressedToExitMenu()) CloseInventoryMenu();
}

void DrawTipBox(const RightColumn& column) {
  if (InTutorial()) return;
  Self(iv::TipHeaderText) = "Tip!";
  Self(iv::TipText) = Global(gv::Tips)[Value(Global(gv::TipIndex)).Int()];
  draw_set_font(fInventory);
  Value textWidth = Self(iv::PanelWidth) - 2 * Self(iv::Margin);
  Value boxHeight = string_height_ext(Self(iv::TipText), 20, textWidth) + 2 * Self(iv::Margin);
  Value boxY = Self(bv::view_hport)[0] - boxHeight - 3 * Self(iv::Margin);
  if (!(Self(iv::InteractiblesY) > boxY)) {
    boxY += Self(iv::InventoryScrollY);
    DebugLog("TipBoxY", boxY, "TipMissing");
    InventoryHeader(Self(iv::RightPanelX), boxY);
    draw_text(column.headerTextX, boxY, Self(iv::TipHeaderText));
    boxY += 10;
    // A click on the box shows the next tip from the next frame.
    if (DrawInventoryListBox(Self(iv::RightPanelX), boxY, Self(iv::PanelWidth), boxHeight, "", 0) &&
        ControlPressed(On(oControls, iv::MenuClick), 1))
      Global(gv::TipIndex) = Mod(Global(gv::TipIndex) + 1, Global(gv::TipCount));
    boxY += Self(iv::Margin);
    DrawInventoryListText(Self(iv::TipText), Self(iv::RightPanelX) + Self(iv::Margin), boxY, c_white, 1, 0);
  }
  Self(iv::InteractiblesY) += Self(iv::InventoryListItemSeparation);
}

}  // namespace game::inventory_panel
