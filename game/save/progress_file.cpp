// The progress file, "Progress" + the save extension at the top of the save area: the unique
// items unlocked beyond the defaults, one encoded "name = 1" line each under an encoded "<Items>"
// line, after a plain header. It outlives galaxies and characters. One that does not read whole is
// told and a copy of it kept aside (ProgressFileDamage) before anything writes it again.
#include "game/notices/notices.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/save_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"

namespace game {

// Rewritten whole by the runner's writer: a save that fails keeps the previous file.
GAME_SCRIPT(SaveProgress) {
  Value name = "Progress" + Value(Global(gv::SaveFileExtension));
  if (SaveNotice_IsKept(name)) return {};
  Global(gv::EncodeSaves) = true;
  Value file = file_text_open_write(name);
  if (file < 0) {
    SaveNotice_CouldNotOpen(name);
    return {};
  }
  FileWriteString(file, "<Header>");
  FileWriteString(file, "Time = " + CurrentTimeString());
  FileWriteString(file, "TimeNumber = " + string(CurrentTimeNumber()));
  file_text_writeln(file);
  FileWriteEncryptedString(file, "<Items>");
  for (Value i = 0; i < Global(gv::UniqueItemCount); i += 1) {
    if (Global(gv::UniqueItemsUnlocked)[i] > 0.5 && Global(gv::UniqueItemsDefaultUnlocked)[i] == 0)
      FileWriteEncryptedString(file, object_get_name(Global(gv::UniqueItems)[i]) + " = 1");
  }
  file_text_writeln(file);
  if (SaveNotice_Close(file, name)) DebugLog("Saved progress to disk", "SaveSystem");
  return {};
}

namespace {

// Whether the file reads whole as SaveProgress writes it: every line ended, the plain header first,
// then the items' section, each line of it an item's name with " = 1", closed by an empty line
// that ends the file. What it tells the player of one that does not; "" for a whole file.
std::string ProgressFileDamage(const Value& name) {
  Value file = file_text_open_read(name);
  if (file < 0) return "";
  bool empty = true, whole = true, header = true, items = false, closed = false;
  while (whole && !file_text_eof(file)) {
    const Value read = file_text_readln(file);
    std::string raw = read.IsString() ? read.Text() : std::string();
    if (raw.empty()) break;
    empty = false;
    if (raw.back() != '\n' || closed) {
      whole = false;
      break;
    }
    raw.pop_back();
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    if (header) {
      if (raw.rfind("\xEF\xBB\xBF", 0) == 0) raw.erase(0, 3);
      whole = raw == "<Header>";
      header = false;
      continue;
    }
    if (raw.empty()) {
      closed = items;
      continue;
    }
    const Value decoded = base64_decode(raw);
    const std::string line = decoded.IsString() ? decoded.Text() : std::string();
    if (!items) {
      // The header's own lines are plain "key = value" lines up to the section.
      items = line == "<Items>";
      whole = items || raw.find(" = ") != std::string::npos;
      continue;
    }
    const std::size_t at = line.find(" = ");
    whole = at != std::string::npos && at > 0 && NumberData(decoded) == 1;
  }
  file_text_close(file);
  if (empty) return "it is empty, so no unique item beyond the defaults is unlocked";
  if (!whole || !closed)
    return "it is cut short or holds lines the game does not write, so only the unique items that could be read are "
           "unlocked";
  return "";
}

}  // namespace

// Every line is decoded, the plain header too: it decodes to text that is neither a section nor
// a key line, so nothing before the "<Items>" line unlocks anything.
GAME_SCRIPT(LoadProgress) {
  DebugLog("Reading progress file", "SaveSystem");
  Value name = "Progress" + Value(Global(gv::SaveFileExtension));
  Global(gv::EncodeSaves) = true;
  if (file_exists(name)) {
    // The next unlock writes the file again: one not read whole is told, and kept aside as it was.
    if (const std::string damage = ProgressFileDamage(name); !damage.empty()) SaveNotice_CopyAside(name, damage);
    Value file = file_text_open_read(name);
    if (file >= 0) {
      Self(iv::ReadMode) = "";
      while (!file_text_eof(file)) {
        Value line = FileReadEncryptedLine(file);
        if (LineSetsReadMode(line)) continue;
        DebugLog("Field(ThisLine) " + string(Field(line)), "Data(ThisLine) " + string(StringData(line)), "FieldAndData");
        if (Self(iv::ReadMode) == "Items" && NumberData(line) > 0.5) {
          Value item = Field(line);
          for (Value i = 0; i < Global(gv::UniqueItemCount); i += 1) {
            if (object_get_name(Global(gv::UniqueItems)[i]) == item) {
              Global(gv::UniqueItemsUnlocked)[i] = true;
              DebugLog("Unique item (", item, ") unlocked", "SaveSystem");
            }
          }
        }
      }
      file_text_close(file);
    } else {
      SaveNotice_KeepUnread(name);
    }
  } else if (SaveNotice_TakenByNoFile(name)) {
    SaveNotice_KeepUnread(name);
  }
  DebugLog("Finished reading progress file", "SaveSystem");
  return {};
}

}  // namespace game
