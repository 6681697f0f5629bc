// The store's answers and notices, as the manager's asynchronous event receives them: the answer
// to the running request (told by its id) moves the workshop states on; anything else is a
// notice, logged, and an installed item asks for a reload. The event destroys the answer's maps
// itself; the runner's own release afterwards finds them gone and leaves their ids alone.
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/sharing/sharing.h"

namespace game {

namespace workshop_results_local {

// Has to be read before ClearWorkshopEvent, after which it would give "Done" for whatever request
// was running.
Value StateName() { return Value(Self(iv::StateNames))[Self(iv::CurrentState)]; }

void Notice(const Value& load, const Value& type) {
  Value item = ds_map_find_value(load, "published_file_id");
  if (type == "ugc_item_subscribed") {
    DebugLog("Item subscription event: ", item, " (Handled by subscription request)", "Workshop");
  } else if (type == "ugc_item_unsubscribed") {
    DebugLog("Item unsubscription event: ", item, " (Handled by unsubscription request)", "Workshop");
  } else if (type == "ugc_item_installed") {
    DebugLog("Item install event: ", item, "Workshop");
    // This sets a flag and loads nothing here; the manager's step does the reading later.
    ReloadWorkshopData();
  } else {
    DebugLog("Async call for unknown event: ", json_encode(load), "Workshop");
  }
}

// The branches set NextState first and then call ClearWorkshopEvent, which leaves NextState as it
// is, so the manager's next step can send the follow-up request.
void Success(const Value& load, const Value& id, const Value& type) {
  DebugLog("Async call (", id, "|", StateName(), ") Successful after ", RequestDuration(), "s: ", json_encode(load),
           "Workshop");
  if (type == "ugc_query") {
    // The handlers run before the event is cleared because CurrentState tells them which query was
    // answered.
    if (Self(iv::CurrentState) == 6) HandleFriendItemResponse();
    else if (Self(iv::CurrentState) == 1 || Self(iv::CurrentState) == 2) HandleUserItemResponse();
    ClearWorkshopEvent();
  } else if (type == "ugc_create_item") {
    Self(iv::UserItemID) = ds_map_find_value(load, "published_file_id");
    // A newly created item has no content yet, so state 4 follows to fill it.
    if (Self(iv::UserItemID) != -1) Self(iv::NextState) = 4;
    ClearWorkshopEvent();
  } else if (type == "ugc_update_item") {
    // Uploading and hiding both come back as "ugc_update_item"; CurrentState tells them apart.
    if (Self(iv::CurrentState) == 4) {
      DebugLog("Successfully updated item: ", Self(iv::UserItemID), "Workshop");
      Self(iv::NextState) = 5;
      // The upload time is saved at once, so that the next run finds it no older than the
      // modification and does not upload the same content again.
      Self(iv::UploadTime) = CurrentTimeNumber();
      SaveWorkshopInfo();
    } else if (Self(iv::CurrentState) == 5) {
      Value index = ds_list_find_index(Self(iv::UserItemList), Self(iv::RequestItemID));
      if (index == -1) DebugLog("Removed (hid) item not in user list:", Self(iv::RequestItemID), "Error");
      else ds_list_delete(Self(iv::UserItemList), index);
      DebugLog("Successfully remove (hid) item: ", Self(iv::RequestItemID), "Workshop");
      Self(iv::RequestItemID) = -1;
      Self(iv::NextState) = 5;
    }
    ClearWorkshopEvent();
  } else if (type == "ugc_subscribe_item") {
    Value item = ds_map_find_value(load, "published_file_id");
    DebugLog("Successfully subscribed to: ", item, "Workshop");
    // The list is kept in step with the store by hand, as LoadWorkshopData walks it on the next
    // reload; the unsubscribe branch below does the opposite.
    ds_list_add(Self(iv::SubscribedItemList), item);
    Self(iv::NextState) = 7;
    ClearWorkshopEvent();
  } else if (type == "ugc_unsubscribe_item") {
    Value item = ds_map_find_value(load, "published_file_id");
    DebugLog("Successfully unsubscribed from: ", item, "Workshop");
    Value index = ds_list_find_index(Self(iv::SubscribedItemList), item);
    if (index == -1) DebugLog("Unsubscribed from item not in subscription list:", item, "Error");
    else ds_list_delete(Self(iv::SubscribedItemList), index);
    Self(iv::NextState) = 8;
    ClearWorkshopEvent();
  } else if (type == "user_persona_name") {
    Value steamId = string(ds_map_find_value(load, "steamid"));
    Value name = ds_map_find_value(load, "persona_name");
    DebugLog("Successfully found name '", name, "' for steam id:", steamId, "Workshop");
    AddNameToPersonaCache(steamId, name, true);
    Self(iv::NextState) = 9;
    ClearWorkshopEvent();
  }
}

}  // namespace workshop_results_local

GAME_EVENT(oSteamWorkshopManager, Other, 69) {
  using namespace workshop_results_local;
  if (!Global(gv::SteamEnabled)) return {};
  Value load = Self(bv::async_load);
  Value id = ds_map_find_value(load, "id");
  Value type = ds_map_find_value(load, "event_type");
  // While no request runs CurrentEvent is -1, so what arrives then is treated as a notice.
  if (id != Self(iv::CurrentEvent)) {
    Notice(load, type);
  } else {
    bool success = ds_map_find_value(load, "result") == 1;
    // A persona name answer is accepted whatever its result says, so the name goes to the cache
    // and state 9 carries on with the queue.
    if (!success && type == "user_persona_name") success = true;
    if (success) {
      Success(load, id, type);
    } else {
      DebugLog("Async call (", id, "|", StateName(), ") Failed after ", RequestDuration(), "s: ", json_encode(load),
               "Workshop");
      // A failure breaks off the chain of states; the step then chooses anew from idle.
      Self(iv::NextState) = 0;
      ClearWorkshopEvent();
    }
  }
  // Destroyed last, because HandleUserItemResponse reads "results_list" out of this same map.
  ds_map_destroy(load);
  return {};
}

GAME_SCRIPT(HandleUserItemResponse) {
  Value results = ds_map_find_value(Self(bv::async_load), "results_list");
  bool found = false;
  ds_list_clear(Self(iv::UserItemList));
  if (!results.IsUndefined()) {
    DebugLog("Found ", ds_list_size(results), " workshop items", "Workshop");
    for (Value i = 0; i < ds_list_size(results); i += 1) {
      Value item = ds_list_find_value(results, i);
      Value itemId = ds_map_find_value(item, "published_file_id");
      Value owner = ds_map_find_value(item, "steam_id_owner");
      Value account = ds_map_find_value(item, "account_id_owner");
      // State 1 lists every result, state 2 just the first. For results A, B and C both make A the
      // item in use, but after state 1 the list holds all three and state 5 later hides B and C,
      // while after state 2 it holds A alone and nothing is surplus. The test has to come before
      // found is set below.
      if (Self(iv::CurrentState) == 1 || !found) ds_list_add(Self(iv::UserItemList), itemId);
      if (!found) {
        Self(iv::UserItemID) = itemId;
        found = true;
      }
      DebugLog("Found: ", itemId, " owner: ", owner, " account: ", account, "Workshop");
      ds_map_destroy(item);
    }
    ds_list_destroy(results);
  } else {
    DebugLog("Found no workshop items", "Workshop");
  }
  if (Global(gv::EnableSharing)) {
    // Without an item the search goes from state 1 to the untagged query of state 2, and from
    // there to creation in state 3. UserItemID is not reset by an empty result, so an id known
    // from earlier in the run still leads to an update.
    if (Self(iv::UserItemID) == -1) Self(iv::NextState) = Self(iv::CurrentState) == 1 ? 2 : 3;
    else Self(iv::NextState) = 4;
  } else {
    // With -1 no entry matches the item in use, so RemoveUserItems hides each listed item, the
    // last one included.
    Self(iv::UserItemID) = -1;
    Self(iv::NextState) = 5;
  }
  return {};
}

}  // namespace game
