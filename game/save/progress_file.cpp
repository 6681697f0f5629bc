// The progress file, "Progress" + the save extension at the top of the save area: the unique
// items unlocked beyond the defaults, one encoded "name = 1" line each under an encoded "<Items>"
// line, after a plain header. It outlives galaxies and characters.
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

// Every line is decoded, the plain header too: it decodes to text that is neither a section nor
// a key line, so nothing before the "<Items>" line unlocks anything.
GAME_SCRIPT(LoadProgress) {
  DebugLog("Reading progress file", "SaveSystem");
  Value name = "Progress" + Value(Global(gv::SaveFileExtension));
  Global(gv::EncodeSaves) = true;
  if (file_exists(name)) {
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
