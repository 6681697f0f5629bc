// The friends' side of sharing: the answer of the friends' query becomes one item per friend, the
// subscriptions follow those items (blocked friends left out), and every installed friend's folder
// is read into the manager's tables of friends' characters and items. A friend's folder is
// untrusted: only its fixed slot files are read, and a file that names no usable owner, name or
// rarity is passed over with its line.
// Each slot family's folder is listed once a load; an owner that is no store id or a name that
// could be a path is passed over.
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/sharing/sharing.h"

namespace game {

namespace friend_items_local {

// The names of a slot family that a folder holds, from one listing: a slot the listing does not
// name is passed by without asking the disk about it, and one it names is checked by the reader
// that opens it. Names are taken as written, as the readers open them.
Value ListedNames(const Value& folder, const Value& mask) {
  Value names = CreateSet();
  for (Value name = file_find_first(folder + mask, 0); name != ""; name = file_find_next())
    SetAdd(names, name);
  file_find_close();
  return names;
}

}  // namespace friend_items_local

GAME_SCRIPT(HandleFriendItemResponse) {
  Value results = ds_map_find_value(Self(bv::async_load), "results_list");
  ds_list_clear(Self(iv::FriendList));
  ds_list_clear(Self(iv::FriendItemList));
  Value seen = CreateSet();
  if (results.IsUndefined()) {
    DebugLog("Found no workshop items", "Workshop");
  } else {
    DebugLog("Found ", ds_list_size(results), " workshop items", "Workshop");
    for (Value i = 0; i < ds_list_size(results); i += 1) {
      Value item = ds_list_find_value(results, i);
      Value id = ds_map_find_value(item, "published_file_id");
      Value owner = string(ds_map_find_value(item, "steam_id_owner"));
      Value account = string(ds_map_find_value(item, "account_id_owner"));
      if (!SetContains(seen, owner)) {
        ds_list_add(Self(iv::FriendList), owner);
        ds_queue_enqueue(Self(iv::PersonaNameQueue), owner);
        SetAdd(seen, owner);
        if (!BlockListContainsSteamID(owner)) ds_list_add(Self(iv::FriendItemList), id);
        else DebugLog("Found item from blocked owner", owner, ", ignoring:", id, "Workshop");
      } else {
        DebugLog("Found multiple workshop items from", owner, ", ignoring:", id, "Workshop");
      }
      DebugLog("Found:", id, "owner:", owner, "account:", account, "Workshop");
      ds_map_destroy(item);
    }
    ds_list_destroy(results);
  }
  Self(iv::CompletedFindFriendItems) = 1;
  Self(iv::NextState) = 7;
  DestroySet(seen);
  ds_queue_clear(Self(iv::SubscriptionQueue));
  ds_queue_clear(Self(iv::UnsubscribeQueue));
  Value subscribed = CreateSetFromList(Self(iv::SubscribedItemList));
  Value found = CreateSetFromList(Self(iv::FriendItemList));
  if (Global(gv::EnableSharing)) {
    for (Value i = 0; i < ds_list_size(Self(iv::FriendItemList)); i += 1) {
      Value id = ds_list_find_value(Self(iv::FriendItemList), i);
      if (!SetContains(subscribed, id)) ds_queue_enqueue(Self(iv::SubscriptionQueue), id);
    }
  }
  for (Value i = 0; i < ds_list_size(Self(iv::SubscribedItemList)); i += 1) {
    Value id = ds_list_find_value(Self(iv::SubscribedItemList), i);
    if (!SetContains(found, id)) ds_queue_enqueue(Self(iv::UnsubscribeQueue), id);
  }
  ds_list_clear(Self(iv::FriendItemList));
  DestroySet(subscribed);
  DestroySet(found);
  return {};
}

// The owner must read as a store id (its text keys the persona names, the block list and every
// item's owner); a character's name must be one that can name a file of the save area.
GAME_SCRIPT(LoadWorkshopFriendData) {
  Value folder = Arg(0);
  Value map = ds_map_create();
  ReadSharedDataFile(folder, map);
  const bool hasId = static_cast<bool>(ds_map_exists(map, "SteamID"));
  const bool hasName = static_cast<bool>(ds_map_exists(map, "PersonaName"));
  Value steamId = string(ds_map_find_value(map, "SteamID"));
  Value persona = ds_map_find_value(map, "PersonaName");
  ds_map_destroy(map);
  if (!hasId || !hasName) return {};
  if (!IsSteamIdText(steamId)) {
    DebugLog("Bad workshop owner (", folder, ")", "Workshop");
    return {};
  }
  AddNameToPersonaCache(steamId, persona);
  if (BlockListContainsSteamID(steamId)) return {};
  Value extension = Global(gv::SaveFileExtension);
  Value characters = friend_items_local::ListedNames(folder + "\\Characters\\", "Character*" + extension);
  for (Value k = 0; k < Self(iv::MaxCharacters); k += 1) {
    Value file = folder + "\\Characters\\Character" + string(k) + extension;
    if (!SetContains(characters, "Character" + string(k) + extension)) continue;
    Value name = GetNameFromCharacterFile(file);
    if (!IsPlainSharedName(name)) {
      DebugLog("Bad character file (", file, ")", "Workshop");
      continue;
    }
    DebugLog("Found", name, "at (", file, ")", "Workshop");
    Value row = Self(iv::WorkshopCharacterCount);
    Self(iv::WorkshopCharacters)(row, 2) = file;
    Self(iv::WorkshopCharacters)(row, 0) = steamId;
    Self(iv::WorkshopCharacters)(row, 1) = name;
    Self(iv::WorkshopCharacterCount) += 1;
  }
  DestroySet(characters);
  Value items = friend_items_local::ListedNames(folder + "\\Items\\", "Item*" + extension);
  for (Value k = 0; k < Self(iv::MaxItems); k += 1) {
    Value file = folder + "\\Items\\Item" + string(k) + extension;
    if (!SetContains(items, "Item" + string(k) + extension)) continue;
    Value meta = GetMetaDataFromItemFile(file);
    Value rarity = meta[0];
    if (rarity < 0 || rarity > Global(gv::MaxRarity)) {
      DebugLog("Bad item file (", file, ")", "Workshop");
      continue;
    }
    Self(iv::WorkshopGameItemCount) += 1;
    Value index = floor(rarity);
    DebugLog("Found item at (", file, ") with rarity", rarity, Global(gv::RarityNames)[index], "Workshop");
    ds_list_add(Self(iv::RarityItemLists)[index], CreateItemInfo(steamId, file, meta[1], meta[2], meta[3]));
  }
  DestroySet(items);
  return {};
}

}  // namespace game
