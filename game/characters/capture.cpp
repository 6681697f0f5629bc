// The fate of a captured character: rescued (playable again, as its file only), dead on the
// rescue mission (its file goes), or stranded when its rescuer was captured or killed (handed to
// the workshop sharing, the rescuer dropped).
#include <vector>

#include "game/characters/characters.h"
#include "game/generated/sharing_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/save_scripts.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/ui_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/player/player.h"

namespace game {

namespace capture_local {

// Compared by equality alone: a captured or dead player whose PersonalMissionState is 3 is passed
// over, and keeps both its status and its file.
constexpr int kPersonalMissionOver = 3;

}  // namespace capture_local

// The instance made here is only a means of editing the file: the character is loaded into it,
// changed, saved back and then emptied.
GAME_SCRIPT(RestoreCapturedPlayer) {
  Value name = Arg(0);
  Value file = FilenameFromCharacterName(name);
  DebugLog("Restoring captured player:", name, "RescueBug");
  // Checked before anything is created, so a name with no file leaves no instance behind and the
  // camera where it was.
  if (!file_exists(file)) {
    DebugLog("No file for captured player:", file, "RescueBug");
    return {};
  }
  Value restored = instance_create(0, 0, oPlayer);
  for (With w(restored); w.Next();) {
    DebugLog("Restoring captured player: " + name, "RescuePlayer");
    LoadCharacterFromFile(file);
    // Station and status are set between the load and the save: earlier the load could overwrite
    // them, later the file would miss them.
    Self(iv::MyStation) = oNoone;
    SetAgentStatus(SelfId(), "Active", true);
    if (PlayerOrItemIsLocal(SelfId())) UnlockAchievement("ACH_SELF_HELP");
    else UnlockAchievement("ACH_COMING_THROUGH");
    SaveCharacter(SelfId());
    DestroyContents(SelfId());
    DebugLog("Character restored:", name, "RescueBug");
  }
  ShowUpdate(name + " rescued.#You can play as them next time you arrive on a station.", 15);
  On(oCamera, iv::Object) = Global(gv::Player);
  return {};
}

// A captive whose file meanwhile says otherwise (restored to "Active", say) keeps its file.
GAME_SCRIPT(DeleteCapturedPlayer) {
  Value name = Arg(0);
  // Read before the load, so the camera ends on whoever was the player when the call began.
  Value player = Global(gv::Player);
  Value file = FilenameFromCharacterName(name);
  if (!file_exists(file)) return {};
  Value loaded = instance_create(0, 0, oEnemy);
  for (With w(loaded); w.Next();) {
    LoadCharacterFromFile(file);
    if (IsText(Self(iv::Status), "Captured") || IsText(Self(iv::Status), "PendingRescue"))
      DeleteFileByCharacterName(Self(iv::Name));
    DestroyContents(SelfId());
  }
  On(oCamera, iv::Object) = player;
  return {};
}

// Takes no rescuer: it goes through all players and acts on each one captured or dead with a
// rescue still open.
GAME_SCRIPT(HandleRescuerIncapacitated) {
  using namespace capture_local;
  // The list is gathered first because the pass below destroys characters, which could disturb a
  // loop running over the live instances.
  std::vector<Value> characters;
  for (With w(oPlayer); w.Next();) characters.push_back(SelfId());
  for (const Value& c : characters) {
    if (!Exists(c)) continue;  // a captive handed over earlier in this pass
    Value status = On(c, iv::Status);
    if (!IsText(status, "Captured") && !IsText(status, "Dead")) continue;
    DebugLog("Player", On(c, iv::Name), "is", status, "RescueBug");
    Value agent = On(c, iv::PersonalMissionRescueAgent);
    if (On(c, iv::PersonalMissionState) == kPersonalMissionOver || agent == "") continue;
    DebugLog(On(c, iv::Name), "was the rescuer of", agent, "RescueBug");
    Value captive = FindPlayerByName(agent);
    if (Exists(captive)) {
      DebugLog("Failed Rescue (", On(captive, iv::Name), ") sent to workshop", "RescueBug");
      // Kept now because the message needs it after the captive has been handed over.
      Value captiveName = On(captive, iv::Name);
      // The sending stands first in the condition so that it happens even with Steam disabled;
      // only the message depends on both.
      if (SendCapturedCharacterToWorkshop(captive) && Global(gv::SteamEnabled))
        ShowUpdate("You've lost your chance to rescue " + captiveName +
                       ", but your Steam friends might get the opportunity in their own games.",
                   5);
      // Done whether or not the sending succeeded.
      DestroyContents(captive);
    } else {
      DebugLog("No player for", agent, "RescueBug");
    }
    // The rescuer is lost even when no captive was found.
    SetAgentStatus(c, "CapturedNoRescue", false);
    DeleteFileByCharacterName(On(c, iv::Name));
    Global(gv::CapturedAgent) = oNoone;
  }
  return {};
}

}  // namespace game
