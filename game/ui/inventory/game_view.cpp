// The side panel in play: the prompts that slide in at the right edge for the nearest loot and for
// the use object in reach, and the items assigned to the two attacks with their charge bars, the
// throw labels and the hint for cancelling an aim.
// A use object without a use handle is reported once, remembered in UseHandleReportedMissing, and
// offers no prompt.
#include "game/ui/inventory/inventory_panel.h"
#include "game/ui/ui.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/controls_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/player_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"

namespace game::inventory_panel {

namespace {

constexpr double kPromptBoxAlpha = 0.8;
constexpr double kBarHeight = 30, kBarMaxWidth = 200;
constexpr int kBarColour = 255;  // red

bool InReach(const Value& object) {
  return Exists(object) > 0.5 && PlayerCanTouchThisObject(object) > 0.5;
}

// "Take" and the loot's name while it is in reach; the text stays as it was while the box slides
// out, so the last item's name goes with it.
void DrawLootPrompt(const Value& boxHeight) {
  Value loot = Self(iv::NearestLoot);
  if (InReach(loot)) {
    Self(iv::LootPromptShownFor) += RealSecondsPassed();
    Value name = On(loot, iv::Name);
    Self(iv::LootTipText) = name.IsString() ? Value("Take ") + name : Value("Take ");
  } else {
    Self(iv::LootPromptShownFor) -= RealSecondsPassed();
  }
  Self(iv::LootPromptShownFor) =
      DrawInventoryUseTip(Self(iv::LootPromptShownFor), Self(iv::InteractiblesY), Self(iv::PanelWidth) + Self(iv::IconSize),
                          boxHeight, kPromptBoxAlpha, On(oControls, iv::Loot), Self(iv::LootTipText));
}

// What the use control would do to the object. An object made without a use handle is a fault of
// whatever made it: it is reported once and offers nothing, rather than a prompt read through no
// handle.
bool UseTipFor(const Value& object, Value& text) {
  Value handle = On(object, iv::UseHandle);
  if (handle == oNoone || Exists(handle) < 0.5) {
    if (!On(object, iv::UseHandleReportedMissing)) {
      On(object, iv::UseHandleReportedMissing) = 1;
      Crash(On(object, iv::Name), "doesn't have a usehandle");
    }
    return false;
  }
  text = On(handle, iv::UseTip);
  if (IsInventoryItem(object) > 0.5) text = On(object, iv::ForSale) ? Value("Browse shop") : LootUseText(object);
  return true;
}

void DrawUsePrompt(const Value& boxHeight) {
  Self(iv::InteractiblesY) += Self(iv::InventoryListItemSeparation);
  Value object = Self(iv::UseObject);
  Value text;
  if (InReach(object) && UseTipFor(object, text)) {
    Self(iv::UsePromptShownFor) += RealSecondsPassed();
    Self(iv::UseTipText) = text;
  } else {
    Self(iv::UsePromptShownFor) -= RealSecondsPassed();
  }
  Self(iv::UsePromptShownFor) =
      DrawInventoryUseTip(Self(iv::UsePromptShownFor), Self(iv::InteractiblesY), Self(iv::PanelWidth) + Self(iv::IconSize),
                          boxHeight, kPromptBoxAlpha, On(oControls, iv::Use), Self(iv::UseTipText));
}

// One attack's row: the charge or cooldown bar, the attack control's icon, the throw label and the
// item's icon, in that order so that the icons lie over the bar.
void DrawEquippedRow(const Value& item, const Value& rowY, const Value& labelX, bool primary) {
  if (item == oNoone) return;
  Value progress = GetProgressForItem(item);
  if (progress > 0) {
    Value x1 = Self(iv::ControlIconX) - 20, y1 = rowY - kBarHeight / 2;
    draw_set_colour(kBarColour);
    draw_set_alpha(0.5);
    draw_rectangle(x1, y1, x1 + kBarMaxWidth * progress, y1 + kBarHeight, false);
  }
  if (primary) DrawPrimaryControlSprite(Self(iv::ControlIconX), rowY);
  else DrawSecondaryControlSprite(Self(iv::ControlIconX), rowY);
  if (Self(iv::ThrowMode)) {
    Value name = On(item, iv::Name);
    DrawTextInABox(labelX, rowY, name.IsString() ? Value("Throw ") + name : Value("Throw "), c_white, 400, 0, 0, 1);
  }
  DrawInventoryItemsSprite(item, Self(iv::ItemIconX), rowY, Self(iv::IconSize));
}

void DrawEquippedItems(const Value& rowsTopY) {
  if (Self(iv::Controlling) != oNoone) return;
  Value separation = Self(iv::InventoryListItemSeparation);
  Value primaryY = rowsTopY, secondaryY = primaryY + separation, aimHintY = secondaryY + separation;
  draw_set_colour(c_white);
  draw_set_alpha(1);
  draw_set_font(fInventory);
  draw_set_halign(fa_left);
  draw_set_valign(fa_middle);
  Self(iv::InventoryY) = primaryY;
  Value labelX = Self(iv::ItemIconX) + 60;
  DrawEquippedRow(Self(iv::PrimaryItem), primaryY, labelX, true);
  DrawEquippedRow(Self(iv::SecondaryItem), secondaryY, labelX, false);
  Value hintIconX = Self(iv::ItemIconX) + 10, hintTextX = hintIconX + 50;
  if (Self(iv::AimMode) != -1) {
    DrawControlSpriteFor(On(oControls, iv::Inventory), hintIconX, aimHintY, 0.9, 1, c_white);
    DrawTextInABox(hintTextX, aimHintY, "Cancel aim", c_white, 400, 0, 0, 1);
  }
}

}  // namespace

void DrawGameView(const Value& rowsTopY) {
  Value boxHeight = Self(iv::SmallIconSize) + Self(iv::Margin);
  Self(iv::InteractiblesY) = Self(bv::view_hport)[0] / 2 - Self(iv::InventoryListItemSeparation) / 2;
  DrawLootPrompt(boxHeight);
  DrawUsePrompt(boxHeight);
  DrawEquippedItems(rowsTopY);
}

}  // namespace game::inventory_panel
