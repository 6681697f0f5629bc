// "SteamInfo.txt", which remembers between runs when the workshop folder last changed and when it
// was last uploaded; the requests for an upload and for a reload; and the loading of the shared
// content (the friends' installed folders and the player's own item files) into the manager's
// lists.
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/save_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/sharing/sharing.h"

namespace game {

GAME_SCRIPT(LoadWorkshopInfo) {
  if (!file_exists("SteamInfo.txt")) {
    WorkshopPathTakenByNoFile("SteamInfo.txt");
    return {};
  }
  Value file = file_text_open_read("SteamInfo.txt");
  while (!file_text_eof(file)) {
    Value line = file_text_read_string(file);
    file_text_readln(file);
    Value key = Field(line);
    if (key == "ModifiedTime") On(oSteamWorkshopManager, iv::ModifiedTime) = NumberData(line);
    else if (key == "UploadTime") On(oSteamWorkshopManager, iv::UploadTime) = NumberData(line);
  }
  file_text_close(file);
  return {};
}

// The file is not deleted first: the writer replaces it only once the new text is whole, so a
// write that fails keeps the last upload time instead of leaving none (which would read as
// "never uploaded" and lose the record of a change).
GAME_SCRIPT(SaveWorkshopInfo) {
  if (!file_exists("SteamInfo.txt") && WorkshopPathTakenByNoFile("SteamInfo.txt")) return {};
  Value file = file_text_open_write("SteamInfo.txt");
  auto write = [&](const char* key, InstanceSlot slot) {
    file_text_write_string(file, Value(key) + string(On(oSteamWorkshopManager, slot)));
    file_text_writeln(file);
  };
  write("ModifiedTime = ", iv::ModifiedTime);
  write("UploadTime = ", iv::UploadTime);
  write("WorkshopItem = ", iv::UserItemID);
  file_text_close(file);
  return {};
}

GAME_SCRIPT(UploadWorkshopData) {
  On(oSteamWorkshopManager, iv::NeedToSendData) = 1;
  On(oSteamWorkshopManager, iv::ModifiedTime) = CurrentTimeNumber();
  SaveWorkshopInfo();
  return {};
}

GAME_SCRIPT(ReloadWorkshopData) {
  On(oSteamWorkshopManager, iv::ReloadDataFromDisk) = 1;
  DebugLog("Reloading workshop data from disk at next interval.", "Workshop");
  return {};
}

GAME_SCRIPT(LoadWorkshopData) {
  Value localOnly = Arg(0);
  for (With w(oSteamWorkshopManager); w.Next();) {
    Value map = ds_map_create();
    Self(iv::WorkshopCharacterCount) = 0;
    Self(iv::WorkshopGameItemCount) = 0;
    for (Value r = 0; r <= Global(gv::MaxRarity); r += 1) ds_list_clear(Self(iv::RarityItemLists)[r]);
    if (!localOnly) {
      for (Value i = 0; i < ds_list_size(Self(iv::SubscribedItemList)); i += 1) {
        Value id = ds_list_find_value(Self(iv::SubscribedItemList), i);
        ds_map_clear(map);
        steam_ugc_get_item_install_info(id, map);
        Value folder = ds_map_find_value(map, "folder");
        ds_map_clear(map);
        steam_ugc_get_item_update_info(id, map);
        Value downloading = ds_map_find_value(map, "is_downloading");
        Value needsUpdate = ds_map_find_value(map, "needs_update");
        DebugLog("Workshop item (", folder, ") is_downloading:", downloading, "need_update:", needsUpdate, "Workshop");
        if (!folder.IsUndefined() && !downloading.IsUndefined() && !needsUpdate.IsUndefined() && !downloading &&
            !needsUpdate) {
          DebugLog("Reading workshop data from (", folder, ")", "Workshop");
          LoadWorkshopFriendData(folder);
        }
      }
      DebugLog("Found", Self(iv::WorkshopCharacterCount), "workshop characters", "Workshop");
      DebugLog("Found", Self(iv::WorkshopGameItemCount), "workshop game items", "Workshop");
    } else {
      DebugLog("Ignoring workshop data, only loading local items", "Workshop");
    }
    ds_map_destroy(map);
    Value local = 0;
    for (Value k = 0; k < Self(iv::MaxItems); k += 1) {
      Value path = Self(iv::WorkshopFolder) + "\\Items\\Item" + string(k) + Global(gv::SaveFileExtension);
      if (!file_exists(path)) continue;
      Value meta = GetMetaDataFromItemFile(path);
      Value rarity = meta[0];
      if (rarity < 0 || rarity > Global(gv::MaxRarity)) {
        DebugLog("Bad item file (", path, ")", "Workshop");
        continue;
      }
      local += 1;
      Value index = floor(rarity);
      DebugLog("Found item at (", path, ") with rarity", rarity, Global(gv::RarityNames)[index], "Workshop");
      ds_list_add(Self(iv::RarityItemLists)[index], CreateItemInfo(-1, path, meta[1], meta[2], meta[3]));
    }
    DebugLog("Found", local, "local game items", "Workshop");
  }
  return {};
}

}  // namespace game
