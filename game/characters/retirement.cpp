// Retiring a character: on the retirement screen the player names one item of the character's
// to leave behind; confirming records the item as the legend's, shares it, saves the character as
// "Retired" and starts a new life. A character with no accolades is deleted instead.
// The typed name is cut on whole characters.
#include "game/characters/characters.h"
#include "game/generated/sharing_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/save_scripts.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/ui_scripts.h"
#include "game/generated/utilities_scripts.h"

namespace game {

namespace retirement_local {

constexpr double kWhite = 16777215;
constexpr double kSpacing = 20;
constexpr double kLongestName = 128;  // characters, counted as the string builtins count them
constexpr double kBlinkPeriod = 0.5, kCursorShownUpTo = 0.25;

const char* const kIntroduction =
    "You've had a good run. You'll go down in history, or at least this weird screen in the back of an "
    "elevator, as a Living Legend. Choose an item to name and pass on: ";

}  // namespace retirement_local

GAME_SCRIPT(StartRetirementMenu) {
  Value player = Global(gv::Player);
  Value item = On(player, iv::PrimaryItem);
  if (Exists(item)) Self(bv::keyboard_string) = On(player, iv::Name) + "'s " + On(item, iv::Name);
  On(oMenu, iv::Mode) = "Retirement";
  return {};
}

// The string builtins count whole UTF-8 characters, so the cut never splits one.
GAME_SCRIPT(FilteredTextInput) {
  Value typed = Self(bv::keyboard_string);
  Value text = string_replace_all(typed, "#", "");
  if (string_length(text) > retirement_local::kLongestName)
    text = string_delete(text, retirement_local::kLongestName + 1, string_length(text) - retirement_local::kLongestName);
  if (string_length(text) != string_length(typed)) Self(bv::keyboard_string) = text;
  return text;
}

// The item is shared before the character is saved with it.
GAME_SCRIPT(RetireCharacter) {
  Value character = Arg(0);
  Value item = On(character, iv::PrimaryItem);
  if (Exists(item) && On(item, bv::object_index) != oHands) SendItemToWorkshop(item);
  SetAgentStatus(character, "Retired", true);
  SaveCharacter(character);
  UnlockAchievement("ACH_LEGEND");
  return {};
}

GAME_SCRIPT(RetirementMenu) {
  using namespace retirement_local;
  CreateContainer(10, 30, 80, 90, 10, 0);
  Value player = Global(gv::Player);
  if (On(player, iv::Accolades) == "") {
    CustomBox(0, 0, 50, 7, "You will live a quiet life of getting shot much less often.", fInventory, kWhite, 1, 1, 0, 1);
    Self(iv::NextTop) += kSpacing;
    if (MainMenuButtonClicked("Confirm")) {
      DeleteFileByCharacterName(On(player, iv::Name));
      DestroyContents(player);
      Global(gv::Player) = oNoone;
      StartANewLife();
    }
    CustomBackButton("Back", "Legends", 0, 0, 50, 7);
    return {};
  }
  Value introduction = Value(kIntroduction) + (Global(gv::SteamEnabled) ? "your Steam friends and your own future characters may find it again."
                                                                         : "your future characters may find it again.");
  Value rows = Self(iv::NextTop);
  CustomBox(0, 0, 50, 7, introduction, fInventory, kWhite, 1, 1, 1, 1);
  Self(iv::NextTop) += kSpacing;
  Value previous = On(player, iv::PrimaryItem);
  for (With w(player); w.Next();) {
    Self(iv::InventoryY) = rows;
    for (Value i = 1; i < Self(iv::InventoryCount); i += 1)
      DrawInventoryListingForItem(Self(iv::Inventory)[i], Self(iv::InventoryY));
  }
  Self(iv::CursorTimer) -= RealSecondsPassed();
  if (Self(iv::CursorTimer) < 0) Self(iv::CursorTimer) = kBlinkPeriod;

  Value field = "";
  Value item = On(player, iv::PrimaryItem);
  if (Exists(item)) {
    if (item != previous) {
      Self(bv::keyboard_string) =
          IsWorkshopItem(item) ? Value(On(item, iv::Name)) : On(player, iv::Name) + "'s " + On(item, iv::BaseName);
    }
    if (IsUniqueItem(item)) field = On(item, iv::Name);
    else field = FilteredTextInput() + (Self(iv::CursorTimer) > kCursorShownUpTo ? "" : "|");
  } else {
    field = "No item selected.";
  }
  CustomBox(0, 0, 50, 7, field, fMenus, Global(gv::Gold), 1, 1, 1, 1, -1, 0);
  Self(iv::NextTop) += kSpacing;
  if (MainMenuButtonClicked("Select no item")) On(player, iv::PrimaryItem) = oNoone;
  if (MainMenuButtonClicked("Confirm")) {
    Value chosen = On(player, iv::PrimaryItem);
    if (Exists(chosen)) {
      On(chosen, iv::OriginalCharacter) = On(player, iv::Name);
      if (!IsUniqueItem(chosen)) {
        // The trim gives a text of spaces only back unchanged; such a name, like an empty one,
        // leaves the item its own name.
        Value name = TrimString(FilteredTextInput());
        if (string_replace_all(name, " ", "") != "") On(chosen, iv::Name) = name;
        On(chosen, iv::TextColour) = Global(gv::PersonalItemColour);
      }
    }
    RetireCharacter(player);
    StartANewLife();
  }
  CustomBackButton("Back", "Legends", 0, 0, 50, 7);
  return {};
}

}  // namespace game
