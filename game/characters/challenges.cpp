// Challenge files handed to a new galaxy's stations, nearest the home station first: the special
// files to stations that unlock a technology (each by chance), then what is left and the ordinary
// files to the nearest stations still without one, until the files or the stations run out.
// Also the seating of a station's challenge character, which no flow calls.
#include "game/characters/characters.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/save_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"

namespace game {

namespace challenges_local {

constexpr double kSpecialChance = 0.4;

Value FirstFile(const Value& folder) { return folder + file_find_first(folder + "*" + Global(gv::SaveFileExtension), 0); }

}  // namespace challenges_local

// Both queues are working storage of this one run and are destroyed after the passes.
GAME_SCRIPT(AssignChallengeCharactersToStations) {
  using namespace challenges_local;
  Value ordinary = ds_priority_create();
  Value special = ds_priority_create();
  Value home = Global(gv::HomeStation);
  for (Value i = 0; i < On(oGalaxy, iv::StationCount); i += 1) {
    Value station = On(oGalaxy, iv::Stations)[i];
    Value distance = point_distance(On(home, bv::x), On(home, bv::y), On(station, bv::x), On(station, bv::y));
    ds_priority_add(ordinary, station, distance);
    ds_priority_add(special, station, distance);
  }
  Value folder = Global(gv::SpecialChallengeFolder);
  Value file = FirstFile(folder);
  DebugLog("ThisChallengeCharacterFilename", file, "AssignChallenges");
  Value n = On(oGalaxy, iv::MaxStations);
  while (!ds_priority_empty(special) && file_exists(file) && n > 0) {
    Value station = ds_priority_delete_min(special);
    if (On(station, iv::ObjectToUnlock) != oNoone && RandomBoolean(kSpecialChance)) {
      On(station, iv::ChallengeFilename) = file;
      file = folder + file_find_next();
      if (!file_exists(file)) {
        folder = Global(gv::NormalChallengeFolder);
        file = FirstFile(folder);
        n = 0;
      }
    }
    n -= 1;
  }
  n = On(oGalaxy, iv::MaxStations);
  while (!ds_priority_empty(ordinary) && file_exists(file) && n > 0) {
    DebugLog("File found", file, "AssignChallenges");
    Value station = ds_priority_delete_min(ordinary);
    if (On(station, iv::ChallengeFilename) == "") {
      On(station, iv::ChallengeFilename) = file;
      file = folder + file_find_next();
      if (folder == Global(gv::SpecialChallengeFolder) && !file_exists(file)) {
        DebugLog("File not found", file, "Changing folder", "AssignChallenges");
        folder = Global(gv::NormalChallengeFolder);
        file = FirstFile(folder);
        DebugLog("First non-special file", file, "AssignChallenges");
      }
    }
    n -= 1;
  }
  file_find_close();
  ds_priority_destroy(ordinary);
  ds_priority_destroy(special);
  return {};
}

// Not called by any flow of the game; kept for the roster code. A completed challenge, or one
// whose file is gone, only logs.
GAME_SCRIPT(CreateChallengeCharacterForStation) {
  Value station = Arg(0), fore = Arg(1), starboard = Arg(2);
  Value file = On(station, iv::ChallengeFilename);
  DebugLog("Challenge name: ", file, "completed", On(station, iv::ChallengeCompleted), "Challenge");
  if (file == "" || On(station, iv::ChallengeCompleted) || !file_exists(file)) return {};
  DebugLog("Loading challenge: ", file, "Challenge");
  Value character = instance_create(0, 0, oPlayer);
  for (With w(character); w.Next();) {
    Self(iv::ChallengeFilename) = file;
    Self(iv::ChallengeStation) = station;
    LoadCharacterFromFile(file, false);
    Self(iv::Parent) = On(station, iv::MyBuilding);
    Self(iv::CharSelectable) = 1;
    AddToParentsContents(SelfId());
    Self(iv::Fore) = fore;
    Self(iv::Starboard) = starboard;
    Self(iv::IsChallengeCharacter) = 1;
  }
  return {};
}

}  // namespace game
