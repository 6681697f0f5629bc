// The persona names of the store users the game meets (the friends' shared-data files, the block
// file and the store's answers fill it; a name still asked for reads as the placeholder) and the
// block list of friends whose content the player does not want, kept in "BlockList.txt".
// It and "SteamInfo.txt" are replaced whole by the writer, never deleted first.
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/save_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/sharing/sharing.h"

namespace game {

GAME_SCRIPT(AddNameToPersonaCache) {
  Value id = Arg(0), name = Arg(1);
  Value replace = ArgCount() > 2 ? Arg(2) : Value(false);
  for (With w(oSteamWorkshopManager); w.Next();) {
    if (!ds_map_exists(Self(iv::PersonaNameCache), id)) ds_map_add(Self(iv::PersonaNameCache), id, name);
    else if (replace) ds_map_replace(Self(iv::PersonaNameCache), id, name);
  }
  return {};
}

GAME_SCRIPT(GetNameFromPersonaCache) {
  Value id = Arg(0);
  Value name;
  for (With w(oSteamWorkshopManager); w.Next();) {
    if (ds_map_exists(Self(iv::PersonaNameCache), id)) {
      name = ds_map_find_value(Self(iv::PersonaNameCache), id);
    } else {
      ds_queue_enqueue(Self(iv::PersonaNameQueue), id);
      ds_map_add(Self(iv::PersonaNameCache), id, Self(iv::DefaultPersonaName));
      name = Self(iv::DefaultPersonaName);
    }
  }
  return name;
}

GAME_SCRIPT(BlockListContainsSteamID) {
  Value blocked = false;
  for (With w(oSteamWorkshopManager); w.Next();) blocked = SetContains(Self(iv::FriendBlockSet), Arg(0));
  return blocked;
}

GAME_SCRIPT(AddToBlockList) {
  Value id = Arg(0);
  for (With w(oSteamWorkshopManager); w.Next();) {
    if (SetContains(Self(iv::FriendBlockSet), id)) continue;
    ds_list_add(Self(iv::FriendBlockList), id);
    SetAdd(Self(iv::FriendBlockSet), id);
  }
  return {};
}

GAME_SCRIPT(RemoveFromBlockList) {
  Value id = Arg(0);
  for (With w(oSteamWorkshopManager); w.Next();) {
    if (!SetContains(Self(iv::FriendBlockSet), id)) continue;
    ds_list_delete(Self(iv::FriendBlockList), ds_list_find_index(Self(iv::FriendBlockList), id));
    SetRemove(Self(iv::FriendBlockSet), id);
  }
  return {};
}

GAME_SCRIPT(LoadBlockList) {
  for (With w(oSteamWorkshopManager); w.Next();) {
    if (!file_exists("BlockList.txt")) {
      WorkshopPathTakenByNoFile("BlockList.txt");
    } else {
      Value file = file_text_open_read("BlockList.txt");
      ds_list_clear(Self(iv::FriendBlockList));
      while (!file_text_eof(file)) {
        Value line = file_text_read_string(file);
        file_text_readln(file);
        if (line == "") continue;
        Value id = Field(line);
        ds_list_add(Self(iv::FriendBlockList), id);
        AddNameToPersonaCache(id, StringData(line));
      }
      file_text_close(file);
    }
    if (Self(iv::FriendBlockSet) != -1) DestroySet(Self(iv::FriendBlockSet));
    Self(iv::FriendBlockSet) = CreateSetFromList(Self(iv::FriendBlockList));
  }
  return {};
}

// The file is not deleted first: the writer replaces it only once the new text is whole, so a
// write that fails keeps the previous block list instead of unblocking everybody.
GAME_SCRIPT(SaveBlockList) {
  for (With w(oSteamWorkshopManager); w.Next();) {
    if (!file_exists("BlockList.txt") && WorkshopPathTakenByNoFile("BlockList.txt")) continue;
    Value file = file_text_open_write("BlockList.txt");
    for (Value i = 0; i < ds_list_size(Self(iv::FriendBlockList)); i += 1) {
      Value id = ds_list_find_value(Self(iv::FriendBlockList), i);
      file_text_write_string(file, id + " = " + GetNameFromPersonaCache(id));
      file_text_writeln(file);
    }
    file_text_close(file);
    DebugLog("Saved BlockList.", "Workshop");
  }
  return {};
}

}  // namespace game
