// The inventory screen is not a room or an object: it is the menu's "Inventory" mode, which stops
// the world (the menu's step counts it as a menu mode). Opening and closing move the menu between
// "Game" and "Inventory" and set the player's aiming, cursor and browsing state around it; the
// nearby items list is what the screen offers to take from the floor of the ship or station.
// It opens from play while the tutorial controller allows a pause; closing stashes an offered item
// aboard a station and says so only when the stash took it; the loose items are listed nearest
// first.
#include "game/script/runner_seam.h"
#include "game/ui/ui.h"
#include "game/items/items.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/controls_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/player_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/stations_scripts.h"
#include "game/generated/ui_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"

namespace game {

// Only ordinary play opens the screen, and only while the tutorial allows a pause (a half-set
// permission counts as none). The tip moves on even when there is no player to set up.
GAME_SCRIPT(ShowInventoryMenu) {
  if (On(oMenu, iv::Mode) != "Game") return {};
  if (!(int64(On(oTutorial, iv::CanPause)) > 0)) return {};
  for (With w(Global(gv::Player)); w.Next();) {
    Self(iv::AimCancel) = 1;
    Self(iv::AimDirection) = -1;
    Self(iv::ThrowMode) = 0;
    Self(iv::CursorItem) = oNoone;
    Self(iv::SecondsInInventoryMode) = 0;
    MakeNearbyItemsList();
  }
  Global(gv::TipIndex) = Mod(Global(gv::TipIndex) + 1, Global(gv::TipCount));
  On(oMenu, iv::Mode) = "Inventory";
  return {};
}

// The Inventory control toggles the screen and Menu Back only closes it; the two tests exclude
// each other, so the press that opens the screen is never also the one that closes it.
GAME_SCRIPT(PlayerInventoryButton) {
  if (On(oMenu, iv::Mode) == "Game") {
    if (ControlPressed(On(oControls, iv::Inventory), 1)) ShowInventoryMenu();
    return {};
  }
  if (On(oMenu, iv::Mode) == "Inventory") {
    if (ControlPressed(On(oControls, iv::Inventory), 1) ||
        ControlPressed(On(oControls, iv::MenuBack), 1))
      CloseInventoryMenu();
  }
  return {};
}

GAME_SCRIPT(InInventoryMenu) { return On(oMenu, iv::Mode) == "Inventory"; }

// Closing drops the cursor's offer: aboard a station the item goes to the stash (the line says so
// only when the stash took it: a refusal says why itself); anywhere else it stays where it lies.
// Most callers do not look at the mode first, so closing outside the screen changes nothing.
GAME_SCRIPT(CloseInventoryMenu) {
  if (On(oMenu, iv::Mode) != "Inventory") return {};
  Value player = Global(gv::Player);
  if (PlayerExists() && PlayerIsAboardAnyStation() && On(player, iv::CursorItem) != oNoone) {
    Value item = On(player, iv::CursorItem);
    const bool refused = StashRefuses(player);
    AddToStash(item);
    if (!refused) ShowLog(On(item, iv::Name) + " sent to stash.", On(player, bv::x), On(player, bv::y));
  }
  On(player, iv::AimCancel) = 0;
  On(oMenu, iv::Mode) = "Game";
  On(oCamera, iv::PanMode) = 0;
  On(player, iv::CursorItem) = oNoone;
  On(player, iv::BrowsingShop) = oNoone;
  return {};
}

// Every loose item aboard the same ship or station, however far, nearest first; shop goods and
// items in someone's hands are left out (an item marked carried with nobody holding it is loose).
// The working arrays keep entries from longer builds past the count; nothing reads them.
GAME_SCRIPT(MakeNearbyItemsList) {
  Value count = 0;
  if (HasParent(SelfId())) {
    // The parent and each thing are looked up once: a ship's contents run to a thousand entries,
    // and nothing in the walk changes them.
    const Value parent = Self(iv::Parent);
    const InstanceRef aboard(parent);
    auto contentsCount = [&] { return aboard.IsInstanceId() ? aboard.Get(iv::ContentsCount) : Value(On(parent, iv::ContentsCount)); };
    for (Value i = 0; i < contentsCount(); i += 1) {
      Value thing = aboard.IsInstanceId() ? aboard.At(iv::Contents, i) : Value(On(parent, iv::Contents)[i]);
      if (!IsInventoryItem(thing)) continue;
      const InstanceRef item(thing);
      auto field = [&](InstanceSlot slot) { return item.IsInstanceId() ? item.Get(slot) : Value(On(thing, slot)); };
      const bool loose = field(iv::Carried) == 0 || field(iv::Owner) == oNoone;
      if (!loose || field(iv::ForSale) != 0) continue;
      Self(iv::UnsortedNearbyItems)[count] = thing;
      Self(iv::ItemDistances)[count] = DistanceBetweenSquared(SelfId(), thing);
      count += 1;
    }
  }
  if (count > 0) {
    Self(iv::NearbyItems) = SortArrayByField(Self(iv::UnsortedNearbyItems), Self(iv::ItemDistances), count);
    Self(iv::NearbyItemsCount) = count;
  } else {
    Self(iv::NearbyItemsCount) = 0;
  }
  return {};
}

GAME_SCRIPT(UpdateNearbyItemsListIfNecessary) {
  if (MenuModeIs("Inventory"))
    for (With w(Global(gv::Player)); w.Next();) MakeNearbyItemsList();
  return {};
}

}  // namespace game
