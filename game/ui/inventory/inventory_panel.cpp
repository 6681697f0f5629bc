// The inventory side panel, drawn by the menu's draw-GUI event every frame in every mode: whose
// panel (the player's while it plays, a seated character being chosen), its layout worked out
// afresh on that character, and on the inventory screen its left column: the character, the
// carried items with the held item's Keep and Replace tags, the money and ammunition bar, and the
// held item's own row or the item teleporter's header. The panel body runs as the shown character,
// so every layout value and running y is that character's.
// The character's box re-centres a panned view; a previewed character's pod shows in the column.
#include "game/ui/ui.h"
#include "game/ui/inventory/inventory_panel.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/characters_scripts.h"
#include "game/generated/controls_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/player_scripts.h"
#include "game/generated/pod_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/stations_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"

namespace game {

namespace {

// The character-select screen previews a seated character only while the view is zoomed in this
// far (the view's height in the room).
constexpr double kCharacterSelectViewHeight = 1000;

using InventoryPanelFrame = inventory_panel::Frame;

// The left column's x values and headings that the body's sections share within one frame.
struct InventoryLeftColumn {
  Value headingX, fullWidthTextX;
};

// A hovered item's details are as wide as the panel, beside the left column. On a window where
// that would reach over the right column (under about 1,070 pixels wide) while the gap between the
// columns still holds a readable column, they narrow to end a margin short of the right column;
// in a narrower gap (under 1,020 pixels wide) they keep the panel's width and stand in the other
// column's place (inventory_panel::DetailsTakeTheOtherColumn).
constexpr double kNarrowestDetails = 300;

Value GapBetweenTheColumns() {
  return Self(iv::RightPanelX) - Self(iv::Margin) - (Self(iv::LeftPanelX) + Self(iv::PanelWidth) + Self(iv::Margin));
}

Value DetailsWidth() {
  Value gap = GapBetweenTheColumns();
  if (gap < Self(iv::PanelWidth) && !(gap < kNarrowestDetails)) return gap;
  return Self(iv::PanelWidth);
}

// The left column goes down in fixed rows: the character's and the inventory's headings, the
// character, each item slot, a previewed character's pod a little apart, and the money bar, whose
// lower half ends the column. On a window too short for them at the rows' own height, the rows close
// up to the tallest height at which the column ends a margin above the window's bottom, though never
// lower than an icon and a margin: 47 at character choice on a 600-high window, 44 on a 576-high one.
constexpr double kPodRowGap = 0.175;   // of a row, above the pod's row
constexpr double kMoneyBarHalf = 0.325;  // of a row, the money bar's half height
Value FittedRowHeight(const Value& rowHeight, bool previewing) {
  Value rows = 1 + (Count(Self(iv::InventorySlots)) - 1) + kMoneyBarHalf;
  if (previewing) rows += 1 + kPodRowGap;
  Value room = Self(bv::view_hport)[0] - Self(iv::Margin) - (Self(iv::TopY) + 2 * Self(iv::HeaderHeight));
  Value fitted = floor(room / rows);
  if (!(fitted < rowHeight)) return rowHeight;
  Value lowest = Self(iv::IconSize) + Self(iv::Margin);
  return fitted < lowest ? lowest : fitted;
}

// The rows are fitted to the window only where the whole panel is drawn (fitRows).
InventoryLeftColumn LayOutInventoryPanel(bool fitRows, bool previewing) {
  Self(iv::IconSize) = 30;
  Self(iv::Margin) = 10;
  Self(iv::SmallIconSize) = 20;
  Self(iv::TopY) = 20;
  Self(iv::InventoryY) = Self(iv::TopY);
  Self(iv::ItemTopY) = Self(iv::TopY);
  Self(iv::InventoryListItemSeparation) = Self(iv::SmallIconSize) + Self(iv::Margin) * 3;
  Self(iv::HeaderHeight) = 37;
  if (fitRows) Self(iv::InventoryListItemSeparation) = FittedRowHeight(Self(iv::InventoryListItemSeparation), previewing);
  Self(iv::PanelWidth) = 350;
  Self(iv::LeftPanelX) = 0;
  Self(iv::RightPanelX) = Self(bv::view_wport)[0] - Self(iv::PanelWidth);
  Self(iv::EquippedItemPanelExtension) = 100;
  Self(iv::SwapMode) = 0;
  Self(iv::CursorItemSpriteWidth) = 0;
  Self(iv::CursorItemTagWidth) = 400;
  Self(iv::CursorItemTagIndent) = 40;
  Self(iv::ControlIconIndent) = Self(iv::Margin) + Self(iv::SmallIconSize) / 2;
  Self(iv::ItemIconIndent) = Self(iv::ControlIconIndent) + Self(iv::SmallIconSize) / 2 + Self(iv::Margin);
  Self(iv::InventoryListTextIndent) = Self(iv::ItemIconIndent) + Self(iv::SmallIconSize) + Self(iv::Margin) * 2;

  Self(iv::ControlIconX) = Self(iv::LeftPanelX) + Self(iv::ControlIconIndent);
  Self(iv::ItemIconX) = Self(iv::LeftPanelX) + Self(iv::ItemIconIndent);
  Self(iv::InventoryListTextX) = Self(iv::LeftPanelX) + Self(iv::InventoryListTextIndent);
  Self(iv::TextIndentFromIcon) = Self(iv::InventoryListTextX) - Self(iv::ItemIconX);
  InventoryLeftColumn left;
  left.fullWidthTextX = Self(iv::LeftPanelX) + Self(iv::Margin);
  Self(iv::InventoryTextWidth) = Self(iv::PanelWidth) - (Self(iv::InventoryListTextIndent) + Self(iv::Margin));
  Self(iv::DescriptionPanelX) = Self(iv::PanelWidth) + Self(iv::Margin);
  if (inventory_panel::DetailsTakeTheOtherColumn()) Self(iv::DescriptionPanelX) = Self(iv::RightPanelX);
  Self(iv::DescriptionY) = Self(iv::TopY);
  Self(iv::DescriptionTextIndent) = Self(iv::Margin);
  Self(iv::DescriptionTextWidth) = DetailsWidth() - 2 * Self(iv::DescriptionTextIndent);
  Self(iv::AssignTipHeight) = Self(iv::SmallIconSize) + Self(iv::Margin) + Self(iv::Margin);
  Self(iv::InteractiblesY) = Self(iv::TopY) + Self(iv::InventoryScrollY);
  Value iconIndent = Self(iv::SmallIconSize) / 2 + Self(iv::Margin) * 2;
  Value textIndent = iconIndent + Self(iv::SmallIconSize) / 2 + Self(iv::Margin) * 2;
  Self(iv::RightPanelFullWidthTextX) = Self(iv::RightPanelX) + Self(iv::Margin);
  Self(iv::InteractiblesTextX) = Self(iv::RightPanelX) + textIndent;
  left.headingX = Self(iv::Margin);
  return left;
}

// The character section: its heading, the box that doubles as the re-centre button while the
// camera is panned, and the character's name and figure in it.
void DrawCharacterSection(const InventoryPanelFrame& frame, const InventoryLeftColumn& left) {
  InventoryHeader(0, Self(iv::InventoryY));
  draw_text(left.headingX, Self(iv::InventoryY), frame.previewing ? "Character" : "You");
  Self(iv::InventoryY) += Self(iv::HeaderHeight);
  Value text = Self(iv::Name), style = "Info";
  if (On(oCamera, iv::PanMode)) {
    text = "Re-center the screen";
    style = "Center Button";
  }
  if (DrawInventoryListBox(Self(iv::LeftPanelX), Self(iv::InventoryY), Self(iv::PanelWidth),
                           Self(iv::InventoryListItemSeparation), style) &&
      On(oCamera, iv::PanMode) && ControlPressed(On(oControls, iv::MenuClick), 1)) {
    CatchControl(On(oControls, iv::MenuClick));
    On(oCamera, iv::PanMode) = 0;
  }
  DrawInventoryListText(text, Self(iv::InventoryListTextX), Self(iv::InventoryY));
  DrawPersonAt(SelfId(), Self(iv::ItemIconX), Self(iv::InventoryY));
  Self(iv::InventoryY) += Self(iv::InventoryListItemSeparation);
}

// One row per slot after the bare hands. A held item is offered every empty row ("Keep": it goes
// to the first free slot, whichever row) and every filled one ("Replace", acted on after the walk
// so that every row of the frame is drawn from one inventory). Returns the slot chosen to replace,
// or -1.
Value DrawCarriedItems(const InventoryLeftColumn& left) {
  InventoryHeader(0, Self(iv::InventoryY));
  draw_text(left.headingX, Self(iv::InventoryY), "Inventory");
  Self(iv::InventoryY) += Self(iv::HeaderHeight);
  Value listTopY = Self(iv::InventoryY);
  Value replaceSlot = -1;
  for (Value slot = 1; slot < Count(Self(iv::InventorySlots)); slot += 1) {
    if (slot == 2) Self(iv::SecondItemSlotY) = Self(iv::InventoryY);
    if (slot < Self(iv::InventoryCount)) {
      Value item = Self(iv::Inventory)[slot];
      if (CursorItemTagUsed("Replace", Self(iv::InventoryY))) {
        // An item still at work in a hand is not let go of.
        if (ItemIsBusy(item) && (item == Self(iv::PrimaryItem) || item == Self(iv::SecondaryItem)))
          ShowUpdate(On(item, iv::Name) + " is still in use", 2);
        else
          replaceSlot = slot;
      }
      if (IsInstanceOf(item, oInventoryItems) == 0)
        Crash("Inventory item", slot, Self(iv::InventoryNames)[slot], "is not an inventory item");
      DrawInventoryListingForItem(item, listTopY);
      continue;
    }
    Value style = Self(iv::CursorItem) == oNoone ? "Info" : "Cursor Item";
    DrawInventoryListBox(Self(iv::LeftPanelX), Self(iv::InventoryY), Self(iv::PanelWidth),
                         Self(iv::InventoryListItemSeparation), style);
    if (CursorItemTagUsed("Keep", Self(iv::InventoryY))) {
      CatchControl(On(oControls, iv::MenuClick));
      InteractWith(Self(iv::CursorItem));
      Self(iv::CursorItem) = oNoone;
    }
    Self(iv::InventoryY) += Self(iv::InventoryListItemSeparation);
  }
  return replaceSlot;
}

// The replaced item leaves the inventory: aboard a station it goes to the stash at once, anywhere
// else it is marked to go there once the player has left. The held item takes its slot.
void ReplaceWithTheHeldItem(const Value& slot) {
  Value replaced = Self(iv::Inventory)[slot];
  DropInventoryItem(replaced);
  if (PlayerIsAboardAnyStation()) AddToStash(replaced);
  else MarkItemForStash(replaced);
  InteractWith(Self(iv::CursorItem));
  SetItemsInventoryIndex(Self(iv::CursorItem), slot, SelfId());
  Self(iv::CursorItem) = oNoone;
}

// The previewed character's pod, by name, with its state. A type the pods have no name for is
// shown as the standard pod.
void DrawPodEntry() {
  Self(iv::InventoryY) += Self(iv::InventoryListItemSeparation) * kPodRowGap;
  Value name = SpecialPodName(Self(iv::SpecialPodType));
  if (!name.IsString()) name = SpecialPodName(0);
  if (Self(iv::PodSaveState) == 2) name += " [Destroyed]";
  else if (Self(iv::PodSaveState) == 1) name += " [Damaged]";
  DrawInventoryListBox(Self(iv::LeftPanelX), Self(iv::InventoryY), Self(iv::PanelWidth),
                       Self(iv::InventoryListItemSeparation));
  DrawInventoryListText(name, Self(iv::InventoryListTextX), Self(iv::InventoryY));
  Self(iv::InventoryY) += Self(iv::InventoryListItemSeparation);
}

// The money and one icon and count per kind of ammunition, on one bar.
void DrawInfoBar(const InventoryLeftColumn& left) {
  Value barHeight = Self(iv::InventoryListItemSeparation) * 0.65;
  Value signColour = Global(gv::Gold);
  DrawInventoryListBox(Self(iv::LeftPanelX), Self(iv::InventoryY), Self(iv::PanelWidth), barHeight, "Info");
  Self(iv::InventoryY) += 1;
  DrawInventoryListText("$", left.fullWidthTextX, Self(iv::InventoryY), signColour);
  DrawInventoryListText(string(Self(iv::Money)), left.fullWidthTextX + string_width("$") + 4, Self(iv::InventoryY),
                        c_white);
  Value ammoX = Self(iv::LeftPanelX) + 150;
  for (Value i = 0; i < Count(Global(gv::AmmoTypeCount)); i += 1) {
    Value sprite = Global(gv::AmmoSprites)[i];
    draw_sprite_ext(sprite.Int(), 0, ammoX, Self(iv::InventoryY), 0.3, 0.3, 0, c_white, 1);
    draw_set_font(fInventoryItemCounts);
    draw_set_valign(fa_middle);
    draw_set_halign(fa_left);
    draw_set_colour(c_white);
    draw_set_alpha(1);
    draw_text(ammoX + 10, Self(iv::InventoryY), string(Self(iv::Ammo)[i]));
    ammoX += 50;
  }
  Self(iv::InventoryY) += barHeight + Self(iv::Margin);
  Self(iv::InventoryY) += Self(iv::Margin);
  Self(iv::InventoryY) = round(Self(iv::InventoryY));
}

// The held item's own row: aboard a ship that is not a station it can be marked to go to the
// stash when the player leaves; anywhere else it can go to the stash now.
void DrawHeldItemRow() {
  Value boxHeight = round(Self(iv::InventoryListItemSeparation) * 1);
  Value boxX = Self(iv::LeftPanelX);
  Value textX = boxX + 30;
  Value boxY = Self(iv::InventoryY) + Self(iv::Margin);
  DrawInventoryListBox(boxX, boxY, Self(iv::PanelWidth), boxHeight, "Cursor Item");
  if (ItemShouldSellOrStashOnExitIfMarked(Self(iv::CursorItem))) {
    if (CursorItemTagUsed("Send to Stash when I leave this ship", boxY)) {
      MarkItemForStash(Self(iv::CursorItem));
      Self(iv::CursorItem) = oNoone;
      MakeNearbyItemsList();
    }
  } else if (CursorItemTagUsed("Stash", boxY)) {
    AddToStash(Self(iv::CursorItem));
    Self(iv::CursorItem) = oNoone;
  }
  DrawInventoryListText("Stash", textX, boxY);
  boxY += boxHeight;
  Self(iv::InventoryY) = boxY;
}

// The item teleporter's header over the loose items aboard: ready, or counting down to ready, in
// which case the list is not offered. Returns whether the list follows.
bool DrawTeleporterHeader(const InventoryLeftColumn& left) {
  if (!(Self(iv::NearbyItemsCount) > 0)) return false;
  InventoryHeader(0, Self(iv::InventoryY));
  if (Self(iv::SecondsUntilGlitchGrabberReady) > 0) {
    draw_text(left.headingX, Self(iv::InventoryY),
              "Item teleporter recharging in " + string(Self(iv::SecondsUntilGlitchGrabberReady)) + "s");
    Self(iv::InventoryY) += Self(iv::HeaderHeight);
    return false;
  }
  draw_text(left.headingX, Self(iv::InventoryY), "Teleport items on this ship to you");
  Self(iv::InventoryY) += Self(iv::HeaderHeight);
  Self(iv::InventoryY) += 4;
  return true;
}

// At character choice the seats stand between the columns, each name hung to the right of its seat;
// on a window whose gap between the columns is too narrow for them (at 800 wide two 350-wide columns
// leave 100 pixels, the names being 130 to 165) the previewed character's right column would stand
// over the other seats' names, which are then left out. Wherever a seat's name box reaches under the
// right column, the column shows only while the pointer is over it: on the seats the names show, and
// the column is read by going to it, where the pick holds. Elsewhere it stays in its place.
bool RightColumnShown(const InventoryPanelFrame& frame) {
  if (!frame.inCharacterSelect) return true;
  const Value column = Self(iv::RightPanelX);
  bool overAName = false;
  for (With w(oPlayer); w.Next();)
    if (CharacterIsChooseable(SelfId()) && Value(Self(iv::AnnotationBoxWidth)).IsNumber() &&
        Self(iv::GUIx) + Self(iv::AnnotationBoxWidth) + 10 > column)
      overAName = true;
  if (!overAName) return true;
  // Over the column's whole height, from its left edge on: where the pick holds for it.
  return Value(On(oCursor, iv::GUIx)) >= column;
}

// The inventory screen, or a seated character's preview: the left column top to bottom, the right
// column, the hovered row's details in front of both, then the held item's details beside its
// highlighted tag.
void DrawFullPanel(const InventoryPanelFrame& frame, const InventoryLeftColumn& left) {
  Self(iv::SecondsInInventoryMode) += RealSecondsPassed();
  inventory_panel::DetailsInFront details;
  if (!frame.inCharacterSelect) DrawWhiteOut(0.1);
  draw_set_alpha(1);
  draw_set_font(fInventory);
  draw_set_halign(fa_left);
  draw_set_valign(fa_middle);
  draw_set_colour(c_white);

  DrawCharacterSection(frame, left);
  Self(iv::SwapMode) = Self(iv::CursorItem) != oNoone;
  Value replaceSlot = DrawCarriedItems(left);
  if (replaceSlot != -1) ReplaceWithTheHeldItem(replaceSlot);
  if (frame.previewing) DrawPodEntry();
  DrawInfoBar(left);
  if (!frame.previewing) {
    if (Self(iv::CursorItem) == oNoone) {
      if (DrawTeleporterHeader(left)) inventory_panel::DrawNearbyItemsGrid();
    } else {
      DrawHeldItemRow();
    }
  }
  if (RightColumnShown(frame)) inventory_panel::DrawRightColumn(frame);
  details.Draw();
  if (!frame.previewing) DrawCursorItemDetails();
  inventory_panel::DrawUniqueShipmentNotice(frame);
}

}  // namespace

bool inventory_panel::DetailsTakeTheOtherColumn() { return GapBetweenTheColumns() < kNarrowestDetails; }

void AppendRemoteControlFuelSuffix(Value& text) {
  Value capacity = On(Global(gv::PlayerShip), iv::MaxFuel);
  if (capacity < 100) text += " (" + string(capacity) + "%)";
}

GAME_SCRIPT(DrawInventoryList) {
  Value owner = oNoone;
  InventoryPanelFrame frame;
  Value player = Global(gv::Player);
  const bool hudOn = Value(On(oMenu, iv::HUD)).Int() >= 1;
  if ((hudOn && MenuModeIs("Game", "Inventory") && On(oCamera, iv::Object) == player) ||
      On(oCamera, iv::Object) == oPlayerShip) {
    owner = player;
  } else if (MenuModeIs("Character Select") && Value(Self(bv::view_hview)[0]) < kCharacterSelectViewHeight) {
    frame.inCharacterSelect = true;
    for (With w(oPlayer); w.Next();) {
      if (CharacterIsChooseable(SelfId()) && Value(Self(iv::Highlighted)).Int() >= 1) {
        owner = SelfId();
        Self(iv::Highlighted) = 0;
        frame.previewing = true;
      }
    }
  }
  On(oMenu, iv::InventoryScrollLock) = 0;
  if (owner == oNoone) return {};
  for (With w(owner); w.Next();) {
    const bool fullPanel = On(oMenu, iv::Mode) == "Inventory" || frame.previewing;
    InventoryLeftColumn left = LayOutInventoryPanel(fullPanel, frame.previewing);
    Value rowsTopY = Self(iv::InventoryY) + Self(iv::HeaderHeight);
    if (fullPanel) DrawFullPanel(frame, left);
    else inventory_panel::DrawGameView(rowsTopY);
    inventory_panel::DrawClosingCursorTip(frame);
  }
  return {};
}

}  // namespace game
