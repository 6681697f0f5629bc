// Putting content into the workshop folder: a captured character of the player's own that will
// not be rescued any more moves its file into a character slot, and a retiring character's item
// is written into an item slot. Both take the lowest free slot, or the oldest file's once the
// family is full, and ask for an upload.
// A character's own file is deleted only once its slot copy reads back.
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/characters_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/save_scripts.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/ui_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/sharing/sharing.h"

namespace game {

namespace workshop_sending_local {

// The lowest free slot of a family, else its oldest file, deleted to make room (empty when every
// slot is taken and none has a time stamp). A slot held by something that is no file is taken, not
// free: writing there would replace it unsaid.
Value ChooseSlot(const Value& prefix, const Value& max, const Value& folder, const Value& pattern) {
  Value target = "";
  for (Value k = 0; k < max && target == ""; k += 1) {
    Value candidate = prefix + string(k) + Global(gv::SaveFileExtension);
    if (!file_exists(candidate) && !WorkshopPathTakenByNoFile(candidate)) target = candidate;
  }
  if (target == "") {
    target = FindOldestFileInFolder(folder, pattern);
    file_delete(target);
  }
  return target;
}

}  // namespace workshop_sending_local

// The character's own file goes only once its copy in the slot is there and reads back with the
// same time stamp: a copy that failed (a full disk, a slot the file layer refuses) leaves the
// character in the player's roster instead of nowhere.
GAME_SCRIPT(SendCapturedCharacterToWorkshop) {
  using namespace workshop_sending_local;
  Value answer;
  for (With w(Arg(0)); w.Next();) {
    if (!PlayerOrItemIsLocal(SelfId())) {
      DebugLog("Deleted workshop character:", Self(iv::Name), "whose rescuer was not selected", "Workshop");
      DeleteFileByCharacterName(Self(iv::Name));
      DestroyContents(SelfId());
      return false;
    }
    if (Self(iv::Status) == "Captured" || Self(iv::Status) == "PendingRescue") {
      SetAgentStatus(SelfId(), "Captured", 1);
      SaveCharacter(SelfId());
      Value folder = On(oSteamWorkshopManager, iv::WorkshopFolder);
      Value target = ChooseSlot(folder + "Characters\\Character", On(oSteamWorkshopManager, iv::MaxCharacters),
                                folder + "Characters\\", "Character*" + Global(gv::SaveFileExtension));
      Value own = FilenameFromCharacterName(Self(iv::Name));
      Value copied = file_copy(own, target);
      Value stamp = GetTimeFromFile(own);
      const bool readsBack = copied == 0 && file_exists(target) && !(stamp.IsNumber() && stamp == -1) &&
                             GetTimeFromFile(target) == stamp;
      if (readsBack) {
        DeleteFileByCharacterName(Self(iv::Name));
      } else {
        DebugLog("Could not copy", own, "to the workshop folder (", target, "), keeping it", "Error");
      }
      if (Global(gv::DeveloperMode)) ShowUpdate(Self(iv::Name) + " added to Steam Workshop characters.", 5);
      SetAgentStatus(SelfId(), "CapturedNoRescue", 0);
      Self(bv::visible) = 0;
      UploadWorkshopData();
      return true;
    }
    Crash("Can't send non-captured player to workshop");
    return false;
  }
  return answer;
}

GAME_SCRIPT(SendItemToWorkshop) {
  using namespace workshop_sending_local;
  Value item = Arg(0);
  Global(gv::EncodeSaves) = true;
  Value folder = On(oSteamWorkshopManager, iv::WorkshopFolder);
  Value target = ChooseSlot(folder + "Items\\Item", On(oSteamWorkshopManager, iv::MaxItems), folder + "Items\\",
                            "Item*" + Global(gv::SaveFileExtension));
  Value file = file_text_open_write(target);
  DebugLog("Saved item to workshop file:", target, "Workshop");
  FileWriteString(file, "<Header>");
  FileWriteString(file, "Time = " + CurrentTimeString());
  FileWriteString(file, "TimeNumber = " + string(CurrentTimeNumber()));
  FileWriteString(file, "Encoded = " + string(Global(gv::EncodeSaves)));
  file_text_writeln(file);
  SaveItem(item, file);
  file_text_close(file);
  UploadWorkshopData();
  return {};
}

}  // namespace game
