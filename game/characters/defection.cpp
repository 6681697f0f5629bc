// Defection: playing a hostile station's challenge character, a defector carrying out a mission
// against its own faction. It is started from the liberation screen, remembered so that the main
// menu can start it again, and forgotten when the player goes back to an ordinary character. The
// challenge files are plain and always read with the encoding off, which stays off afterwards.
// A station's challenge character is loaded from its plain file into a new life, refused during a
// mission, remembered for the main menu's restart until a character is picked, and arrives in its
// pod docked with the mission ship or adrift beside it.
#include "game/characters/characters.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/missions_scripts.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/player_scripts.h"
#include "game/generated/pod_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/save_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/stations_scripts.h"
#include "game/generated/ui_scripts.h"
#include "game/generated/utilities_scripts.h"

namespace game {

namespace defection_local {

constexpr double kNoPod = 2;
// Where a defector without a pod starts, beside the mission ship.
constexpr double kAdriftFore = 20000, kAdriftSide = 5000;

// The life so far ends, every station interior goes, and a fresh copy of the challenge
// character is read from its file, offered on character select.
Value LoadChallengeCharacter(const Value& file, const Value& station) {
  SavePlayerIfOnStation();
  EndLife();
  DestroyAllStationBuildings();
  Value character = instance_create(0, 0, oPlayer);
  for (With w(character); w.Next();) {
    Self(iv::ChallengeFilename) = file;
    Self(iv::ChallengeStation) = station;
    Global(gv::EncodeSaves) = 0;
    LoadCharacterFromFile(file, false);
    Self(iv::CharSelectable) = 1;
    Self(iv::IsChallengeCharacter) = 1;
  }
  return character;
}

bool Empty(const Value& v) { return v.IsString() && v == ""; }

}  // namespace defection_local

// HomeStation moves first, and a refusal or a missing file does not undo it.
GAME_SCRIPT(StartStationsChallengeFromLiberationMenu) {
  using namespace defection_local;
  Value station = Arg(0);
  Global(gv::HomeStation) = station;
  if (Exists(Global(gv::Mission))) {
    ShowUpdate("Finish or abort your mission before playing as a Defector.", 4);
    return {};
  }
  Value file = On(station, iv::ChallengeFilename);
  if (!file_exists(file)) return {};
  Value character = LoadChallengeCharacter(file, station);
  ShowUpdate("You can restart this challenge from the main menu any time.", 3);
  PlayAsCharacter(character);
  Global(gv::CurrentDefectorStation) = station;
  Global(gv::CurrentDefectorFilename) = On(station, iv::ChallengeFilename);
  Global(gv::CurrentDefectorID) = On(station, iv::DefectorID);
  return {};
}

// The remembered defection stays, so it can be restarted again.
GAME_SCRIPT(RestartDefection) {
  using namespace defection_local;
  Value station = Global(gv::CurrentDefectorStation);
  Value file = Global(gv::CurrentDefectorFilename);
  Global(gv::HomeStation) = station;
  if (!file_exists(file)) return {};
  Value character = LoadChallengeCharacter(file, station);
  PlayAsCharacter(character);
  On(oMenu, iv::Mode) = "Game";
  return {};
}

// A value that is not text counts as not empty; the file itself is not looked at.
GAME_SCRIPT(IsDefectionReloadable) {
  using namespace defection_local;
  return Global(gv::CurrentDefectorStation) != oNoone && !Empty(Global(gv::CurrentDefectorFilename)) &&
         !Empty(Global(gv::CurrentDefectorID));
}

GAME_SCRIPT(ClearDefection) {
  Global(gv::CurrentDefectorStation) = oNoone;
  Global(gv::CurrentDefectorFilename) = "";
  Global(gv::CurrentDefectorID) = "";
  return {};
}

// A challenge character is never written to the character files while it is in play. It arrives
// in its pod, docked with the mission ship's first airlock, or adrift beside that ship without one.
GAME_SCRIPT(CreateScenario) {
  using namespace defection_local;
  Value file = Arg(0);
  CancelMission();
  Value player = Global(gv::Player);
  SetAgentStatus(player, "Active", false);
  Global(gv::EncodeSaves) = 0;
  On(player, iv::PersonalMission) = LoadMissionFromFile(file, player, true);
  On(player, iv::PersonalMissionState) = 2;
  AcceptMission(On(player, iv::PersonalMission), true);
  Value target = On(On(player, iv::PersonalMission), iv::Ship);
  if (On(player, iv::PodSaveState) != kNoPod) {
    if (!Exists(Global(gv::PlayerShip))) Global(gv::PlayerShip) = instance_create(0, 0, oPlayerShip);
    Value pod = Global(gv::PlayerShip);
    RemoveFromParentsContents(player);
    On(player, iv::Controlling) = pod;
    for (With w(pod); w.Next();) {
      Self(iv::MyAirlock) = On(target, iv::FirstAirlock);
      DockWithAirlock(Self(iv::MyAirlock));
    }
  } else {
    for (With w(player); w.Next();) {
      ChangeStateTo("Floating");
      Self(iv::xReal) = On(target, bv::x) + kAdriftFore;
      Self(iv::yReal) = On(target, bv::y) + kAdriftSide;
      Self(bv::x) = Self(iv::xReal);
      Self(bv::y) = Self(iv::yReal);
    }
  }
  for (With w(player); w.Next();) {
    ResetDamageSignal();
    Self(iv::Bleeding) = 0;
    Self(iv::GettingUp) = 1;
  }
  On(player, iv::Controlling) = oNoone;
  return {};
}

}  // namespace game
