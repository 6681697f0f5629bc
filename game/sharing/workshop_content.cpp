// Shared content in play: whether a loot box holds a shared item and which, the shared unique that
// stands in for a fresh one, and the friend's captured character a station's seated character is
// sent to rescue. Everything made here carries its owner.
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/factions_scripts.h"
#include "game/generated/characters_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/save_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/sharing/sharing.h"
#include "game/notices/notices.h"

namespace game {

namespace workshop_content_local {

// Without a manager (a game that has not made one yet) no shared item is known.
Value RarityList(const Value& rarity) {
  if (!instance_exists(oSteamWorkshopManager)) return -1;
  return Value(On(oSteamWorkshopManager, iv::RarityItemLists))[rarity];
}

Value ListSize(const Value& list) { return ds_exists(list, ds_type_list) ? ds_list_size(list) : Value(0); }

// Reads the item of the first "<Item>" block of an open file, or oNoone.
Value ReadItemBlock(const Value& file, bool* sawBlock) {
  while (!file_text_eof(file)) {
    if (FileReadEncryptedLine(file) == "<Item>") {
      *sawBlock = true;
      return LoadItemFromFile(file, 0);
    }
  }
  *sawBlock = false;
  return oNoone;
}

}  // namespace workshop_content_local

GAME_SCRIPT(GetRandomChanceOfWorkshopForRarity) {
  Value rarity = Arg(0);
  Value n = workshop_content_local::ListSize(workshop_content_local::RarityList(rarity));
  // No shared item of the rarity: the chance is nil whatever the table says, and nothing is drawn.
  if (!(n > 0)) return false;
  Value fill = clamp(n / Global(gv::DesiredWorkshopItemCount), 0, 1);
  Value chance = Global(gv::WorkshopChanceForRarity)[rarity] * fill;
  return RandomBoolean(chance);
}

GAME_SCRIPT(GetRandomWorkshopItemForRarity) {
  using namespace workshop_content_local;
  Value list = RarityList(Arg(0));
  Value n = ListSize(list);
  Global(gv::EncodeSaves) = true;
  if (n == 0) return oNoone;
  Value start = irandom_range(0, n - 1);
  for (Value i = 0; i < n; i += 1) {
    Value record = ds_list_find_value(list, Mod(start + i, n));
    if (IsWorkshopItemNameInUse(record[2])) continue;
    Value file = record[1];
    DebugLog("Reading item from workshop file:", file, "Workshop");
    Value handle = file_text_open_read(file);
    bool block = false;
    Value item = ReadItemBlock(handle, &block);
    if (block) {
      if (item == oNoone) SaveNotice_Damaged(file, "it holds no item the game knows, so none is taken from it");
      else On(item, iv::OriginalOwner) = record[0];
    }
    file_text_close(handle);
    return item;
  }
  return oNoone;
}

GAME_SCRIPT(GetUniqueWorkshopItem) {
  using namespace workshop_content_local;
  Value type = Arg(0);
  Value list = RarityList(4);
  Value n = ListSize(list);
  if (n == 0) return oNoone;
  Value start = irandom_range(0, n - 1);
  Value bestCount = -1, bestFile = "", bestOwner = "";
  for (Value i = 0; i < n; i += 1) {
    Value record = ds_list_find_value(list, Mod(start + i, n));
    if (record[3] == type && (bestCount == -1 || record[4] > bestCount)) {
      bestCount = record[4];
      bestFile = record[1];
      bestOwner = record[0];
    }
  }
  if (bestFile == "") return oNoone;
  Global(gv::EncodeSaves) = true;
  Value handle = file_text_open_read(bestFile);
  bool block = false;
  Value item = ReadItemBlock(handle, &block);
  if (item != oNoone) On(item, iv::OriginalOwner) = bestOwner;
  file_text_close(handle);
  return item;
}

GAME_SCRIPT(GetRandomWorkshopCharacter) {
  Value character = oNoone;
  for (With w(oSteamWorkshopManager); w.Next();) {
    if (!(Self(iv::WorkshopCharacterCount) > 0)) break;
    Value order = RandomIndexArray(Self(iv::WorkshopCharacterCount));
    DebugLog(Self(iv::WorkshopCharacters), "Workshop");
    bool done = false;
    for (Value i = 0; i < Self(iv::WorkshopCharacterCount) && !done; i += 1) {
      DebugLog("Loading index", order[i], " - ", order, "of", Self(iv::WorkshopCharacterCount), "Workshop");
      Value k = order[i];
      Value owner = Value(Self(iv::WorkshopCharacters)).At(k, 0);
      Value name = Value(Self(iv::WorkshopCharacters)).At(k, 1);
      Value file = Value(Self(iv::WorkshopCharacters)).At(k, 2);
      if (file_exists(FilenameFromCharacterName(name))) {
        DebugLog("CharName exists: ", name, "Workshop");
        continue;
      }
      character = instance_create(0, 0, oPlayer);
      for (With c(character); c.Next();) {
        LoadCharacterFromFile(file);
        Self(iv::OriginalOwner) = owner;
        if (Self(iv::CapturedByFactionIndex) < 0 || !(Self(iv::CapturedByFactionIndex) < Global(gv::FactionCount)))
          Self(iv::CapturedByFactionIndex) = RandomNonPlayerFactionIndex();
        SetAgentStatus(SelfId(), "Captured", 0);
        Self(bv::visible) = false;
      }
      SetNameFromForeAndSurname(character);
      DebugLog("Loaded character: ", name, "Workshop");
      done = true;
    }
  }
  return character;
}

}  // namespace game
