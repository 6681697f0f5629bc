// The workshop manager: the one controller through which every store request of the sharing goes,
// one at a time. Work is asked for by writing a state into NextState; the step sends the request
// of that state, the store's answer (its asynchronous event) names the next, and when nothing is
// asked for the step chooses: the friends' search once per run, then persona names, then an
// upload when the shared content changed after the last one.
// A request without an answer is given up after a minute.
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/sharing/sharing.h"

namespace game {

namespace workshop_manager_local {

// The position of a name is the number of its state, so the order has to match the numbers
// compared in Dispatch and in the answers: CurrentState 4 is logged as "UpdateUserItem". Create
// copies entries 9 down to 0, so a new state also needs that loop widened.
constexpr const char* kStateNames[] = {"Done",          "FindActiveUserItem",    "FindInactiveUserItem", "CreateUserItem",
                                       "UpdateUserItem", "RemoveUserItems",      "FindFriendItems",      "SubscribeToFriendItems",
                                       "UnsubscribeFromItems", "GetPersonaName"};

// The three steps that start a request the dispatcher sent.
void Start(const Value& request) {
  // The store's answer is matched by this id. UpdateWorkshopState has to run while NextState still
  // names the state being sent, since it copies that number into CurrentState and then clears it.
  Self(iv::CurrentEvent) = request;
  UpdateWorkshopState();
  StartRequest();
}

Value NewTags(std::initializer_list<const char*> tags) {
  Value array;
  int32_t i = static_cast<int32_t>(tags.size());
  // Index and iterator step down together, so the order of the tags is kept: for {"SharedData",
  // "Active"}, index 1 gets "Active" first and index 0 then gets "SharedData".
  for (auto it = tags.end(); it != tags.begin();) array.Set(--i, *--it);
  return array;
}

void UpdateUserItem() {
  if (Self(iv::UserItemID) == -1) {
    DebugLog("Tried to update workshop item, but no item exists", "Error");
    return;
  }
  // The shared-data file lies in WorkshopFolder, which is handed over as the content below, so it
  // is written first to let the upload carry the current id, name and publish time.
  WriteSharedDataFile();
  Value handle = steam_ugc_start_item_update(steam_get_app_id(), int64(Self(iv::UserItemID)));
  Value title = steam_ugc_set_item_title(handle, "Shared Data for " + string(steam_get_persona_name()));
  Value description =
      steam_ugc_set_item_description(handle, "Shared Thermal Trace data from user: " + string(steam_get_persona_name()));
  Value visibility = steam_ugc_set_item_visibility(handle, 1);
  // These are the two tags that states 1 and 6 require in their queries; an item uploaded without
  // them would be found by neither.
  Value tags = steam_ugc_set_item_tags(handle, NewTags({"SharedData", "Active"}));
  Value content = steam_ugc_set_item_content(handle, Self(iv::WorkshopFolder));
  DebugLog("Update Request | Item: ", Self(iv::UserItemID), " Name: ", title, " Desc: ", description, " Vis: ", visibility,
           " Tags: ", tags, " Content: ", content, ", ", Self(iv::WorkshopFolder), "Workshop");
  Value request = steam_ugc_submit_item_update(handle, "Update Test");
  DebugLog("Sent request to update player's item", "Workshop");
  Start(request);
}

// Hides one item per call. A successful answer takes the hidden item out of UserItemList and asks
// for state 5 again, so the calls repeat until nothing is surplus: with sharing on, items A, B and
// C and UserItemID A, B is hidden, then C, and the third call finds size 1 and ends.
void RemoveUserItems() {
  Value size = ds_list_size(Self(iv::UserItemList));
  const bool surplus = (Self(iv::UserItemID) != -1 && size > 1) || (!Global(gv::EnableSharing) && size >= 1);
  if (!surplus) {
    // Start, which clears NextState, is not reached on this path, so it is cleared by hand;
    // otherwise the step would dispatch state 5 over and over.
    Self(iv::NextState) = 0;
    return;
  }
  Self(iv::RequestItemID) = -1;
  for (Value i = 0; i < size; i += 1) {
    Self(iv::RequestItemID) = ds_list_find_value(Self(iv::UserItemList), i);
    // The search stops at the first entry that is not the item in use. A match puts RequestItemID
    // back to -1, so -1 after the loop means that no other entry was found.
    if (Self(iv::RequestItemID) != Self(iv::UserItemID)) break;
    Self(iv::RequestItemID) = -1;
  }
  if (Self(iv::RequestItemID) == -1) {
    DebugLog("RemoveUserItems couldn't find any user item to remove", "Error");
    Self(iv::NextState) = 0;
    return;
  }
  Value handle = steam_ugc_start_item_update(steam_get_app_id(), int64(Self(iv::RequestItemID)));
  Value visibility = steam_ugc_set_item_visibility(handle, 2);
  // Without "SharedData" and "Active" the item no longer fits the queries of states 1 and 6, while
  // the query of state 2 asks for no tags and can still turn it up for later use.
  Value tags = steam_ugc_set_item_tags(handle, NewTags({"Inactive"}));
  DebugLog("Remove (hide) Request | Item: ", Self(iv::RequestItemID), " Vis: ", visibility, " Tags: ", tags, "Workshop");
  Value request = steam_ugc_submit_item_update(handle, "Update Test");
  DebugLog("Sent request to remove (hide) player's item", "Workshop");
  Start(request);
}

void Dispatch() {
  Value next = Self(iv::NextState);
  // States 1 and 2 send the same query, but only state 1 narrows it to tagged items. State 2 looks
  // for any item of the player that can be taken into use again before state 3 creates a new one.
  if (next == 1 || next == 2) {
    Value query = steam_ugc_create_query_user(0, 12, 0, 1);
    if (next == 1) {
      steam_ugc_query_add_required_tag(query, "SharedData");
      steam_ugc_query_add_required_tag(query, "Active");
    }
    Value request = steam_ugc_send_query(query);
    DebugLog("Sent query request to find player's item", "Workshop");
    Start(request);
  } else if (next == 3) {
    Value request = steam_ugc_create_item(steam_get_app_id(), 15);
    DebugLog("Sent request to create player's item", "Workshop");
    Start(request);
  } else if (next == 4) {
    UpdateUserItem();
  } else if (next == 5) {
    RemoveUserItems();
  } else if (next == 6) {
    Value query = steam_ugc_create_query_all(5, 12, 1);
    steam_ugc_query_add_required_tag(query, "SharedData");
    steam_ugc_query_add_required_tag(query, "Active");
    Value request = steam_ugc_send_query(query);
    DebugLog("Sent query request to find friends' items", "Workshop");
    Start(request);
  } else if (next == 7) {
    // One entry is sent per request, and its success asks for state 7 again. With two
    // subscriptions and one removal queued, the dispatches run 7, 7, 7 (empty, on to 8), 8, 8
    // (empty, back to 0).
    if (!ds_queue_empty(Self(iv::SubscriptionQueue))) Start(steam_ugc_subscribe_item(int64(ds_queue_dequeue(Self(iv::SubscriptionQueue)))));
    else Self(iv::NextState) = 8;
  } else if (next == 8) {
    if (!ds_queue_empty(Self(iv::UnsubscribeQueue)))
      Start(steam_ugc_unsubscribe_item(int64(ds_queue_dequeue(Self(iv::UnsubscribeQueue)))));
    else Self(iv::NextState) = 0;
  } else if (next == 9) {
    if (!ds_queue_empty(Self(iv::PersonaNameQueue))) {
      Value head = ds_queue_dequeue(Self(iv::PersonaNameQueue));
      Value request = steam_get_user_persona_name(int64(head));
      DebugLog("Sent request to find persona name for:", head, "Workshop");
      Start(request);
    } else {
      Self(iv::NextState) = 0;
    }
  }
}

// NextState is part of the test so that work asked for but not yet sent, as while the store is
// unavailable, is not overwritten by the step's own choice.
bool Idle() { return Self(iv::CurrentEvent) == -1 && Self(iv::CurrentState) == 0 && Self(iv::NextState) == 0; }

}  // namespace workshop_manager_local

GAME_SCRIPT(SteamApiAvailable) {
  // The switch is tested first, so no store function is called from here while it is off.
  if (!Global(gv::SteamEnabled)) return false;
  if (!steam_initialised()) return false;
  return static_cast<bool>(steam_is_user_logged_on());
}

GAME_SCRIPT(StartRequest) {
  Self(iv::RequestStartTime) = get_timer();
  return {};
}

GAME_SCRIPT(RequestDuration) {
  // With no start time the result is -1, which cannot be taken for a long wait. Otherwise the
  // timer's microseconds become seconds: a difference of 65000000 gives 65.
  if (Self(iv::RequestStartTime) == -1) return -1;
  return (get_timer() - Self(iv::RequestStartTime)) / 1000000;
}

GAME_SCRIPT(UpdateWorkshopState) {
  Self(iv::CurrentState) = Self(iv::NextState);
  Self(iv::NextState) = 0;
  return {};
}

GAME_SCRIPT(ClearWorkshopEvent) {
  // NextState is left alone on purpose of order: the answers set it before calling this, and the
  // step then sends that state. Paths that want no follow-up set NextState to 0 themselves.
  Self(iv::CurrentEvent) = -1;
  Self(iv::CurrentState) = 0;
  Self(iv::RequestStartTime) = -1;
  return {};
}

GAME_EVENT(oSteamWorkshopManager, Create, 0) {
  using namespace workshop_manager_local;
  Value names;
  for (int32_t i = 9; i >= 0; --i) names.Set(i, kStateNames[i]);
  Self(iv::StateNames) = names;
  Self(iv::CurrentState) = 0;
  Self(iv::NextState) = 0;
  Self(iv::CurrentEvent) = -1;
  Self(iv::UserItemID) = -1;
  Self(iv::WorkshopFolder) = "Workshop\\";
  Self(iv::WorkshopDataFileName) = "SharedData" + Global(gv::SaveFileExtension);
  Self(iv::MaxItems) = 20;
  Self(iv::MaxCharacters) = 10;
  Self(iv::RequestStartTime) = -1;
  Self(iv::RequestItemID) = -1;
  Self(iv::DefaultPersonaName) = "[Requesting name from Steam]";
  Self(iv::ScreenshotRequested) = 0;
  // Starting with 1 makes the first idle steps compare the times read from "SteamInfo.txt", so a
  // change that an earlier run did not upload is still sent.
  Self(iv::NeedToSendData) = 1;
  Self(iv::ReloadDataFromDisk) = 0;
  Self(iv::CompletedFindFriendItems) = 0;
  Self(iv::ModifiedTime) = 0;
  Self(iv::UploadTime) = 0;
  Self(iv::SubscribedItemList) = ds_list_create();
  steam_ugc_get_subscribed_items(Self(iv::SubscribedItemList));
  Self(iv::UserItemList) = ds_list_create();
  Self(iv::FriendList) = ds_list_create();
  Self(iv::FriendBlockList) = ds_list_create();
  Self(iv::FriendBlockSet) = -1;
  Self(iv::FriendItemList) = ds_list_create();
  Self(iv::SubscriptionQueue) = ds_queue_create();
  Self(iv::UnsubscribeQueue) = ds_queue_create();
  Self(iv::PersonaNameQueue) = ds_queue_create();
  Self(iv::PersonaNameCache) = ds_map_create();
  Self(iv::WorkshopCharacterCount) = 0;
  Value lists;
  // One list is made for each rarity from 0 up to and including MaxRarity, because
  // LoadWorkshopData clears and fills them by that index.
  for (Value r = Global(gv::MaxRarity); r >= 0; r -= 1) lists.Set(r, ds_list_create());
  Self(iv::RarityItemLists) = lists;
  // The loading comes after the defaults and the lists: LoadWorkshopInfo overwrites the two zero
  // times, and LoadWorkshopData walks SubscribedItemList and adds to RarityItemLists.
  LoadWorkshopInfo();
  LoadBlockList();
  LoadWorkshopData(!Global(gv::SteamEnabled));
  DebugLog("Starting workshop, AppID:", steam_get_app_id(), "init:", steam_initialised(), "logged on:",
           steam_is_user_logged_on(), "Workshop");
  DebugLog("Steam id:", steam_get_user_steam_id(), "name:", steam_get_persona_name(), "Workshop");
  return {};
}

// A request the store never answers is given up after a minute, so that it cannot hold every
// later request (uploads, subscriptions, names) back for the rest of the run; an answer that comes
// later is no longer recognised and is logged as an unknown event.
GAME_EVENT(oSteamWorkshopManager, Step, 0) {
  using namespace workshop_manager_local;
  if (RealSecondsHavePassedWithOffset(0.25, SelfId()) && !SteamApiAvailable()) {
    Self(iv::CurrentEvent) = -1;
    // NextState is zeroed before the call, which copies it, so both states end at 0 and a request
    // still waiting to be sent is dropped too.
    Self(iv::NextState) = 0;
    UpdateWorkshopState();
  }
  if (Self(iv::CurrentEvent) != -1) {
    if (RealSecondsHavePassedWithOffset(5, SelfId()))
      DebugLog("Ongoing request (", Self(iv::CurrentEvent), "|", Value(Self(iv::StateNames))[Self(iv::CurrentState)],
               ") duration:", RequestDuration(), "s", "Workshop");
    if (RequestDuration() >= kWorkshopRequestTimeoutSeconds) {
      // The log comes before ClearWorkshopEvent, which wipes the event, the state and the start
      // time it prints.
      DebugLog("Gave up request (", Self(iv::CurrentEvent), "|", Value(Self(iv::StateNames))[Self(iv::CurrentState)],
               ") after", RequestDuration(), "s without a result", "Error");
      Self(iv::NextState) = 0;
      ClearWorkshopEvent();
    }
  }
  if (SteamApiAvailable() && Self(iv::CurrentEvent) == -1 && Self(iv::CurrentState) == 0 && Self(iv::NextState) != 0) {
    Dispatch();
  } else if (Idle()) {
    // A choice made here only sets NextState; it is dispatched in a later step, once the store is
    // available.
    if (!Self(iv::CompletedFindFriendItems)) {
      if (Global(gv::EnableSharing)) {
        Self(iv::NextState) = 6;
      } else {
        // With sharing off no friends' search is sent, so the search is marked as done here, and
        // state 7 still works off the queued subscriptions and removals.
        Self(iv::NextState) = 7;
        Self(iv::CompletedFindFriendItems) = 1;
      }
    } else if (!ds_queue_empty(Self(iv::PersonaNameQueue))) {
      Self(iv::NextState) = 9;
    } else if (Self(iv::NeedToSendData)) {
      // A modification at 200 against an upload at 100 starts at state 1; equal times upload
      // nothing. The flag is cleared either way, so the comparison waits for the next
      // UploadWorkshopData.
      if (Self(iv::UploadTime) < Self(iv::ModifiedTime))
        Self(iv::NextState) = 1;
      else
        DebugLog("Last uploaded (", Self(iv::UploadTime), ") after last modification (", Self(iv::ModifiedTime),
                 "), not uploading now.", "Workshop");
      Self(iv::NeedToSendData) = 0;
    }
  }
  // ReloadWorkshopData just raises a flag, so several installs between two passes cost a single
  // reload.
  if (RealSecondsHavePassedWithOffset(30, SelfId()) && Self(iv::ReloadDataFromDisk) >= 1) {
    DebugLog("Reloading workshop data from disk now.", "Workshop");
    Self(iv::ReloadDataFromDisk) = 0;
    LoadWorkshopData(!Global(gv::EnableSharing));
  }
  if (Global(gv::SteamEnabled) && steam_is_screenshot_requested()) Self(iv::ScreenshotRequested) = 1;
  return {};
}

GAME_EVENT(oSteamWorkshopManager, Draw, 75) {
  if (!Self(iv::ScreenshotRequested)) return {};
  // Cleared at once, so one request gives one picture.
  Self(iv::ScreenshotRequested) = 0;
  Value name = "Thermal_Trace_Screen_" + string(CurrentTimeNumber()) + ".png";
  screen_save(name);
  steam_send_screenshot(name, window_get_width(), window_get_height());
  file_delete(name);
  return {};
}

}  // namespace game
