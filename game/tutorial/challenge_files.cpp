// Three small readers of a challenge character's file, a plain-text character file: the
// character's name, its mission's description and its mission's faction. A file that cannot be
// opened is reported and read as one without the keys, so each reader reports the missing value
// too and hands back its default; the caller goes on with it.
#include "game/generated/builtins.h"
#include "game/generated/instance_variables.h"
#include "game/generated/save_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/tutorial_scripts.h"
#include "game/script/value.h"
#include "game/notices/notices.h"

namespace game {

namespace challenge_files_local {

// The section the name is read from, and the one the mission's values are.
constexpr const char* kCharacterSection = "Character";
constexpr const char* kMissionSection = "Mission";

// Opens the file for reading, or tells it once and answers -1.
Value OpenOrReport(const Value& path) {
  Value file = file_text_open_read(path);
  if (file == -1) SaveNotice_KeepUnread(path);
  return file;
}

// Every key line of one section, to its end; section lines set the reader's ReadMode. A later line
// of the same key overrides an earlier one in the caller's hands.
template <class Take>
void ReadSection(const Value& file, const char* section, Take take) {
  while (!file_text_eof(file)) {
    Value line = FileReadLine(file);
    if (LineSetsReadMode(line)) continue;
    if (Self(iv::ReadMode) == section) take(line);
  }
  file_text_close(file);
}

// The mission's value of one key: the text or the number after its " = ".
template <class Data>
Value MissionValue(const Value& path, const char* key, Value value, Data data) {
  Self(iv::ReadMode) = "";
  Value file = OpenOrReport(path);
  if (file != -1) {
    ReadSection(file, kMissionSection, [&](const Value& line) {
      if (Field(line) == key) value = data(line);
    });
  }
  return value;
}

}  // namespace challenge_files_local

// A handle that opens on no file is closed again and taken as a file that could not be opened.
GAME_SCRIPT(LoadCharacterNameFromChallengeFile) {
  using namespace challenge_files_local;
  Value path = Arg(0);
  Value file = file_text_open_read(path);
  if (file != -1 && !file_exists(path)) {
    file_text_close(file);
    file = -1;
  }
  if (file == -1) SaveNotice_KeepUnread(path);
  Value forename = "", surname = "";
  Self(iv::ReadMode) = "";
  if (file != -1) {
    while (!file_text_eof(file)) {
      Value line = FileReadLine(file);
      DebugLog(line, "ChallengeFileNameFail");
      if (LineSetsReadMode(line)) continue;
      if (Self(iv::ReadMode) != kCharacterSection) continue;
      if (Field(line) == "Forename") forename = StringData(line);
      if (Field(line) == "Surname") surname = StringData(line);
    }
    file_text_close(file);
  }
  Value name = forename + " " + surname;
  if (file != -1 && (forename == "" || surname == ""))
    SaveNotice_Damaged(path, "it names no forename and surname of its challenger");
  return name;
}

GAME_SCRIPT(LoadMissionDescriptionFromCharacterFile) {
  using namespace challenge_files_local;
  Value description = MissionValue(Arg(0), "Description", "", [](const Value& line) { return StringData(line); });
  if (description == "" && file_exists(Arg(0))) SaveNotice_Damaged(Arg(0), "its mission has no description");
  return description;
}

GAME_SCRIPT(LoadMissionFactionIndexFromCharacterFile) {
  using namespace challenge_files_local;
  Value faction = MissionValue(Arg(0), "FactionIndex", -1, [](const Value& line) { return NumberData(line); });
  if (faction == -1 && file_exists(Arg(0))) SaveNotice_Damaged(Arg(0), "its mission names no faction");
  return faction;
}

}  // namespace game
