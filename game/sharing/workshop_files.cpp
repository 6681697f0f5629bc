// The workshop folder's files: the shared-data file naming who published the folder, the readers
// that take a character's name, an item's metadata and a file's time stamp out of a slot file
// without loading it, the search for a slot family's oldest file, and the record by which every
// shared item is listed.
// The oldest-file search compares time stamps as numbers over the whole listing. A name taken by
// something that is no file, a link leading out of the save area among them, is found from the
// folder's listing (WorkshopPathTakenByNoFile), kept in place with the save notice and never
// written over.
#include <cctype>
#include <string>

#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/save_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/notices/notices.h"
#include "game/sharing/sharing.h"

namespace game {

bool IsPlainSharedName(const Value& name) {
  if (!name.IsString()) return false;
  const std::string text = name.Text();
  if (text.empty() || text.size() > 200 || text == "." || text == "..") return false;
  if (text.find("..") != std::string::npos) return false;
  for (unsigned char c : text)
    if (c == '/' || c == '\\' || c == ':' || c < 32) return false;
  return true;
}

bool IsSteamIdText(const Value& id) {
  if (!id.IsString()) return false;
  const std::string text = id.Text();
  if (text.empty() || text.size() > 20) return false;
  for (unsigned char c : text)
    if (!std::isdigit(c)) return false;
  return true;
}

GAME_SCRIPT(WriteSharedDataFile) {
  Value path = Self(iv::WorkshopFolder) + Self(iv::WorkshopDataFileName);
  if (file_exists(path)) file_delete(path);
  else if (WorkshopPathTakenByNoFile(path)) return {};
  Global(gv::EncodeSaves) = true;
  Value file = file_text_open_write(path);
  FileWriteEncryptedString(file, "SteamID = " + string(steam_get_user_steam_id()));
  FileWriteEncryptedString(file, "PersonaName = " + string(steam_get_persona_name()));
  FileWriteEncryptedString(file, "PublishTime = " + CurrentTimeString());
  file_text_close(file);
  return {};
}

GAME_SCRIPT(ReadSharedDataFile) {
  Value folder = Arg(0), map = Arg(1);
  if (!ds_exists(map, ds_type_map)) return {};
  Value path = folder + "\\" + Self(iv::WorkshopDataFileName);
  DebugLog("Reading workshop file (", path, ")", "Workshop");
  if (file_exists(path)) {
    Global(gv::EncodeSaves) = true;
    Value file = file_text_open_read(path);
    while (!file_text_eof(file)) {
      Value line = FileReadEncryptedLine(file);
      ds_map_add(map, Field(line), StringData(line));
    }
    DebugLog("Read workshop data: ", json_encode(map), "Workshop");
    file_text_close(file);
  }
  return {};
}

bool WorkshopPathTakenByNoFile(const Value& path) {
  const bool taken = SaveNotice_TakenByNoFile(path);
  if (taken) SaveNotice_KeepUnread(path);
  return taken;
}

// A friend's file may hold any number: times used is read within 0 to a million.
GAME_SCRIPT(GetMetaDataFromItemFile) {
  Value path = Arg(0);
  Value rarity = -1, name = "", type = -1, timesUsed = 0;
  Global(gv::EncodeSaves) = true;
  if (file_exists(path)) {
    Value file = file_text_open_read(path);
    while (!file_text_eof(file) && rarity == -1) {
      Value line = FileReadEncryptedLine(file);
      Value key = Field(line);
      if (key == "Type") type = GetItemObjectIndexFromText(StringData(line));
      else if (key == "Rarity") rarity = NumberData(line);
      else if (key == "Name") name = StringData(line);
      else if (key == "TimesUsed") timesUsed = clamp(NumberData(line), 0, kMaxSharedTimesUsed);
    }
    file_text_close(file);
  }
  Value meta;
  meta.Set(3, timesUsed);
  meta.Set(0, rarity);
  meta.Set(1, name);
  meta.Set(2, type);
  return meta;
}

GAME_SCRIPT(GetNameFromCharacterFile) {
  Value path = Arg(0);
  Value forename = "", surname = "", name = "";
  Global(gv::EncodeSaves) = true;
  if (file_exists(path)) {
    Value file = file_text_open_read(path);
    while (!file_text_eof(file) && name == "") {
      Value line = FileReadEncryptedLine(file);
      Value key = Field(line);
      if (key == "Forename") forename = StringData(line);
      else if (key == "Surname") surname = StringData(line);
      if (forename != "" && surname != "") name = forename + " " + surname;
    }
    file_text_close(file);
  }
  return name;
}

GAME_SCRIPT(GetTimeFromFile) {
  Value path = Arg(0);
  Value time = -1;
  if (file_exists(path)) {
    Value file = file_text_open_read(path);
    while (!file_text_eof(file) && time.IsNumber() && time == -1) {
      Value line = FileReadLine(file);
      if (Field(line) == "TimeNumber") time = StringData(line);
    }
    file_text_close(file);
  }
  return time;
}

// Time stamps are compared as numbers: as texts, a stamp that has gained a digit would sort before
// every shorter one and the newest file would be given up first. The listing is walked to its end
// (what it gives that is no readable file has no time stamp): a pipe or a link to nothing listed
// first would otherwise end the search before the files after it.
GAME_SCRIPT(FindOldestFileInFolder) {
  Value folder = Arg(0), pattern = Arg(1);
  Value oldest = "", oldestTime = -1;
  for (Value name = file_find_first(folder + pattern, 0); name != ""; name = file_find_next()) {
    Value candidate = folder + name;
    Value time = GetTimeFromFile(candidate);
    Value number = time.IsString() ? real(time) : time;
    if (number != -1 && (number < oldestTime || oldestTime == -1)) {
      oldest = candidate;
      oldestTime = number;
    }
  }
  file_find_close();
  return oldest;
}

GAME_SCRIPT(CreateItemInfo) {
  Value info;
  for (int32_t i = 4; i >= 0; --i) info.Set(i, Arg(i));
  return info;
}

GAME_SCRIPT(IsWorkshopItem) {
  Value character = On(Arg(0), iv::OriginalCharacter);
  return !(character.IsString() && character == "");
}

}  // namespace game
