// A practice scenario: a prepared character with pod and items and a mission with its ship, read
// from a plain-text character file shipped beside the program, played as a throw-away practice run.
// The scenarios are the plain character files of Scenarios beside the program; the three shipped
// ones are kept in assets/scenarios/ and written there by packgame. A scenario read puts the save
// encoding back as it found it, and a name that could leave the folder counts as a missing file.
#include <string>

#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/characters_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/missions_scripts.h"
#include "game/generated/pod_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/save_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/tutorial_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/script/value.h"
#include "game/tutorial/practice.h"
#include "game/notices/notices.h"

namespace game {

namespace practice_scenarios_local {

// Scenario names are the game's own, but they become part of a path: one that could name a file
// outside the scenarios' folder is taken as a scenario that is not there.
bool IsPlainName(const Value& name) {
  if (!name.IsString()) return false;
  const std::string text = name.Text();
  if (text.empty()) return false;
  return text.find('\\') == std::string::npos && text.find('/') == std::string::npos &&
         text.find("..") == std::string::npos && text.find(':') == std::string::npos;
}

}  // namespace practice_scenarios_local

GAME_SCRIPT(FilenameFromScenarioName) {
  return Value(Self(bv::working_directory)) + "Scenarios\\" + string(Arg(0)) + Global(gv::SaveFileExtension);
}

// Scenario files are plain text, so their reads turn the save-line encoding off; it is put back as
// it was, or the next real character file would be read as plain text and written back so.
GAME_SCRIPT(CreatePracticeScenario) {
  using namespace practice_scenarios_local;
  Value scenario = Arg(0), terminal = Arg(1), playerName = Arg(2);
  Value station = On(On(terminal, iv::Parent), iv::MyStation);
  CancelMission();
  Value path = FilenameFromScenarioName(scenario);
  if (!IsPlainName(scenario) || !file_exists(path)) {
    SaveNotice_TellOnce("The practice scenario \"" + string(scenario).Text() + "\" could not be loaded: \"" +
                        SaveNotice_Shown(path) + "\" is missing.");
    // A begin has already left the real character and parked its mission, and nobody practises
    // yet, so the new life's end of practice would give nothing back: the character would be
    // missing from the seats, and its mission parked for good (the next begin could not park the
    // mission then running, and would cancel it). A restart's practising player still stands and
    // its new life ends the run itself.
    if (!PlayerInPracticeMode(Global(gv::Player))) GiveBackTheRealCharacter(playerName, terminal);
    StartANewLifeFromPractice();
    return {};
  }
  Value encoding = Global(gv::EncodeSaves);
  Value player = instance_create(0, 0, oPlayer);
  for (With p(player); p.Next();) {
    LoadCharacterFromFile(path, 0);
    Self(iv::Resting) = 0;
    Self(iv::CharSelectable) = 0;
  }
  SetAgentStatus(player, "Active", 0);
  Global(gv::Player) = player;
  On(oCamera, iv::Object) = player;
  Value mission = LoadMissionFromFile(path, Global(gv::Player));
  Global(gv::EncodeSaves) = encoding;
  if (Exists(mission) && On(mission, iv::Type) == "Practice") On(mission, iv::Practice) = 1;
  AcceptMission(mission, 1);
  Value ship = Exists(mission) ? On(mission, iv::Ship) : Value(oNoone);
  if (Exists(ship)) On(ship, iv::Practice) = 1;
  DockPracticePlayer(player, ship, station);
  On(player, iv::PracticeShip) = ship;
  On(player, iv::PracticeTerminal) = terminal;
  On(player, iv::PracticeDifficulty) = -1;
  On(player, iv::PracticeScenarioName) = scenario;
  On(player, iv::PracticeOriginalPlayerName) = playerName;
  return {};
}

}  // namespace game
