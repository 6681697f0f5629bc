// The menu page "SharingOptions": sharing switched on or off, why the friends' content is not (yet)
// there, and the block list edited between two lists, the friends with content and the blocked
// ones. Drawn and handled every frame from the manager's and the menu's state.
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/save_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/ui_scripts.h"
#include "game/sharing/sharing.h"

namespace game {

namespace content_sharing_menu_local {

// Box styles of the page (the widgets' arguments after the text).
Value Note(const Value& x, const Value& y, const Value& w, const Value& h, const Value& text, bool left) {
  return CustomBox(x, y, w, h, text, fInventory, c_white, 1, 1, 0, 0.2, -1, left ? 1 : 0);
}
Value GreyNote(const Value& text) {
  return CustomBox(0, 0, 100, 0, text, fInventory, Global(gv::DisabledColour), 1, 1, 0, 0.2);
}
Value Header(const Value& text) { return CustomBox(0, 0, 100, 0, text, fMenus, c_white, 1, 1, 0, 0.2); }
// The returned value is true in the frame of the click, so callers draw the button and test it in
// one call.
Value SmallButton(const Value& text) { return CustomBox(0, 0, 100, 0, text, fInventory, c_white, 1, 1, 1, 0.7); }
// Callers ignore its result, so a click here does nothing; it fills the button's place while the
// selection doesn't fit the column.
Value DeadButton(const Value& text) {
  return CustomBox(0, 0, 100, 0, text, fInventory, Global(gv::DisabledColour), 1, 1, 0, 0.5);
}

// Depends on where drawing stands: call it right after the widgets whose lower edge is wanted.
Value RowPercent() { return PixelToScreenHeightPercent(Self(iv::NextTop)); }

// The reload request, made in place.
void AskReload() {
  On(oSteamWorkshopManager, iv::ReloadDataFromDisk) = 1;
  DebugLog("Reloading workshop data from disk at next interval.", "Workshop");
}

// One scrolling list of ids; clicking a row selects it. Returns the new scroll offset.
Value IdList(const Value& left, const Value& top, const Value& height, const Value& offset, const Value& ids) {
  // The caller must store the returned offset and pass it back next frame, or the list loses its
  // scroll position.
  CreateScrollContainer(left, top, 33, height, 10, 10, offset, 5);
  for (Value i = 0; i < ds_list_size(ids); i += 1) {
    // A name not cached yet shows as the placeholder; the lookup itself queues the id, so the row
    // needs no extra request.
    Value id = ds_list_find_value(ids, i);
    // Both lists write the same selection, so picking a row in one drops the pick in the other.
    if (ButtonClickedSelection(0, 0, 100, 0, GetNameFromPersonaCache(id), id == Self(iv::BlockListSelection)))
      Self(iv::BlockListSelection) = id;
  }
  return EndScrollContainer();
}

}  // namespace content_sharing_menu_local

GAME_SCRIPT(ContentSharingMenu) {
  using namespace content_sharing_menu_local;
  MenuTitle();
  CreateContainer(15, 15, 43, 6, 10, 10);
  Note(0, 0, 100, 100,
       "Thermal Trace automatically shares captured characters and favourite items with your Steam friends.", true);
  // Lower edge of the left box plus 10 pixels, taken before the next container is opened; the
  // maximum taken after the button keeps the content below whichever box reaches lower.
  Value y = PixelToScreenHeightPercent(Self(iv::NextTop) + 10);

  CreateContainer(62, 15, 23, 6, 10, 10);
  if (ButtonClicked(0, 0, 100, 100, Global(gv::EnableSharing) ? "Sharing: Enabled" : "Sharing: Disabled")) {
    // Switching off is always possible, switching on only with Steam enabled.
    if (Global(gv::EnableSharing)) Global(gv::EnableSharing) = false;
    else if (int64(Global(gv::SteamEnabled)) > 0) Global(gv::EnableSharing) = true;
    SaveOptions();
    UploadWorkshopData();
    AskReload();
  }
  y = max(y, PixelToScreenHeightPercent(Self(iv::NextTop) + 10));

  Value status = "";
  // The first reason that holds wins: with sharing off and Steam missing, only "Sharing is
  // disabled." shows. An empty status lets the lists appear.
  if (!Global(gv::EnableSharing)) status = "Sharing is disabled.";
  else if (!(steam_initialised() > 0)) status = "Not connected to Steam.  You must log into Steam for sharing to be available.";
  else if (!(steam_is_user_logged_on() > 0))
    status = "Not logged in to Steam.  You must log into Steam to modify your Blocked Friends list.#Any friend content "
             "you've already downloaded is still available while offline.";
  else if (On(oSteamWorkshopManager, iv::CompletedFindFriendItems) == 0)
    status = "Searching for Steam friends with shared Thermal Trace content.";
  if (status != "") {
    CreateContainer(0, y, 100, 90, 10, 10);
    Note(0, 0, 50, 0, status, false);
  } else {
    Value friends = On(oSteamWorkshopManager, iv::FriendList);
    Value blocked = On(oSteamWorkshopManager, iv::FriendBlockList);
    // Built anew each frame and destroyed at the end of this branch; a return in between would
    // leak a list per frame.
    Value unblocked = ds_list_create();
    for (Value i = 0; i < ds_list_size(friends); i += 1) {
      Value id = ds_list_find_value(friends, i);
      if (!BlockListContainsSteamID(id)) ds_list_add(unblocked, id);
    }
    CreateContainer(0, y, 100, 90, 10, 10);
    Note(0, 0, 70, 0,
         "Content from Blocked Friends will no longer be found in your game.  Any of their characters or items you have "
         "already collected will not be removed from your save data.  This does not prevent these friends from finding "
         "your content.##Blocked Friends only affects content found within Thermal Trace.  Any user added to the list "
         "will remain in your Steam friends list.",
         true);
    Value y2 = RowPercent();
    // Both columns end at 90 percent: with y2 at 40, h2 is 50. The lists get 100 pixels less,
    // which leaves room for the button beneath.
    Value h2 = 90 - y2;
    Value listHeight = h2 - PixelToScreenHeightPercent(100);

    CreateContainer(15, y2, 33, h2, 10, 10);
    Header("Friends with content");
    // Also places the right list, as both columns start at y2 with the same kind of header.
    Value y3 = RowPercent();
    if (ds_list_size(unblocked) == 0) {
      GreyNote("No unblocked friends with shared content.");
    } else {
      Self(iv::BlockListLeftScroll) = IdList(15, y3, listHeight, Self(iv::BlockListLeftScroll), unblocked);
      // Read after the list is drawn, so a row clicked in this frame already counts.
      Value selection = Self(iv::BlockListSelection);
      const char* label = "Add to Blocked Friends >>>";
      // The selection may belong to the other list; block list membership decides which column's
      // button is live.
      if (selection != "" && !BlockListContainsSteamID(selection)) {
        if (SmallButton(label)) {
          // SaveBlockList writes the list held in memory, so the change must come first. The right
          // column, drawn later, shows the friend in this same frame, while the left drops them in
          // the next.
          AddToBlockList(selection);
          SaveBlockList();
          AskReload();
          // Without this the right column would offer at once to remove the friend just added.
          Self(iv::BlockListSelection) = "";
        }
      } else {
        DeadButton(label);
      }
    }

    CreateContainer(52, y2, 33, h2, 10, 10);
    Header("Blocked Friends");
    if (ds_list_size(blocked) == 0) {
      GreyNote("No blocked friends.");
    } else {
      Self(iv::BlockListRightScroll) = IdList(52, y3, listHeight, Self(iv::BlockListRightScroll), blocked);
      Value selection = Self(iv::BlockListSelection);
      const char* label = "<<< Remove from Blocked Friends";
      if (selection != "" && BlockListContainsSteamID(selection)) {
        if (SmallButton(label)) {
          // The left column is already drawn, so the friend can return there only in the next
          // frame, and only if the friend list holds them.
          RemoveFromBlockList(selection);
          SaveBlockList();
          AskReload();
          Self(iv::BlockListSelection) = "";
        }
      } else {
        DeadButton(label);
      }
    }
    ds_list_destroy(unblocked);
  }
  BackButton("Back", "Options");
  return {};
}

}  // namespace game
