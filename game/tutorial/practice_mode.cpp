// Practice mode: a throw-away character aboard a practice ship in place of the real one, whose
// mission is parked meanwhile and who comes back from its own save file at the end. Every begin,
// restart and switch makes a new practising player; the end makes a new real one. And quitting.
// A new life begun by a failed practice start or end ends the run once and starts no second life; a
// practising player is never saved, SaveCharacter refusing it.
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/camera_scripts.h"
#include "game/generated/characters_scripts.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/dialog_scripts.h"
#include "game/generated/effects_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/missions_scripts.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/player_scripts.h"
#include "game/generated/pod_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/save_scripts.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/tutorial_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/script/value.h"
#include "game/tutorial/practice.h"

namespace game {

namespace practice_mode_local {

// A new life ends practice mode first, and a practice end whose character file is missing starts a
// new life: without these two marks that end would run again inside its own new life, with the
// same missing file, without end. They last only while the scripts that set them run.
int g_NewLivesFromPractice = 0;
bool g_EndingPractice = false;

struct Mark {
  explicit Mark(bool& flag) : flag_(flag), was_(flag) { flag_ = true; }
  ~Mark() { flag_ = was_; }
  bool& flag_;
  bool was_;
};

// A scenario's character has its own name; a standard run's copy bears the real one's.
Value RealCharacterName(const Value& player) {
  Value original = On(player, iv::PracticeOriginalPlayerName);
  if (original.IsString() && original != "") return original;
  return On(player, iv::Name);
}

std::vector<Value> InstancesOf(int32_t object) {
  std::vector<Value> all;
  for (With w(object); w.Next();) all.push_back(SelfId());
  return all;
}

void DestroyPracticeShips() {
  for (const Value& ship : InstancesOf(oShip))
    if (On(ship, iv::Practice)) DestroyShip(ship);
}

// The shared first steps of both begins: the character's file is brought up to date, then it and
// its pod give way to the practising player, and its mission is parked.
Value LeaveTheRealCharacter() {
  Value name = On(Global(gv::Player), iv::Name);
  StopDialog();
  SaveActivePlayer();
  PracticeDestroyPlayerAndPod();
  if (Exists(Global(gv::Mission))) PauseMission();
  PlayCrtEffect();
  return name;
}

}  // namespace practice_mode_local

void DockPracticePlayer(const Value& player, const Value& ship, const Value& station) {
  if (!Exists(Global(gv::PlayerShip))) Global(gv::PlayerShip) = instance_create(On(station, bv::x), On(station, bv::y), oPlayerShip);
  Value pod = Global(gv::PlayerShip);
  On(player, iv::Controlling) = pod;
  for (With w(pod); w.Next();) {
    Self(iv::MyAirlock) = On(ship, iv::FirstAirlock);
    DockWithAirlock(Self(iv::MyAirlock));
  }
  for (With w(player); w.Next();) {
    ResetDamageSignal();
    Self(iv::Bleeding) = 0;
    Self(iv::GettingUp) = 1;
  }
  On(player, iv::Controlling) = oNoone;
}

// Marked as an end: a new life it begins for a missing character file ends no practice again.
void GiveBackTheRealCharacter(const Value& name, const Value& terminal) {
  using namespace practice_mode_local;
  Mark ending(g_EndingPractice);
  CancelMission();
  UnpauseMission();
  DisableCrtEffect();
  PracticeDestroyPlayerAndPod();
  ActivateStation(On(On(terminal, iv::Parent), iv::MyStation));
  Value path = FilenameFromCharacterName(name);
  if (file_exists(path)) {
    Value player = instance_create(0, 0, oPlayer);
    for (With p(player); p.Next();) LoadCharacterFromFile(path);
    CopyTheLattersParentAndPosition(player, terminal);
    AddToParentsContents(player);
    PlayAsCharacter(player);
    RestorePausedObjectiveItem();
  } else {
    StartANewLifeFromPractice();
  }
  Value mission = Global(gv::Mission);
  if (Exists(mission) && On(mission, iv::IsPersonalMission) && PlayerExists()) {
    Value player = Global(gv::Player);
    Value personal = On(player, iv::PersonalMission);
    if (personal != mission) {
      if (Exists(personal))
        for (With w(personal); w.Next();) DestroyInstance();
      On(player, iv::PersonalMission) = mission;
    }
  }
  for (With w(oPlayer); w.Next();) Self(iv::PracticeScenarioName) = "";
  DestroyPracticeShips();
}

void StartANewLifeFromPractice() {
  using namespace practice_mode_local;
  if (g_NewLivesFromPractice > 0) return;
  ++g_NewLivesFromPractice;
  StartANewLife();
  --g_NewLivesFromPractice;
}

// A destroyed practice ship still counts while its terminal stands: the terminal decides. Fields
// never given a value (a character not made by the player's creation) practise nothing.
GAME_SCRIPT(PlayerInPracticeMode) {
  Value subject = ArgCount() > 0 ? Arg(0) : Value(Global(gv::Player));
  if (!Exists(subject)) return 0;
  Value ship = On(subject, iv::PracticeShip), terminal = On(subject, iv::PracticeTerminal);
  if (!ship.IsNumber() || !terminal.IsNumber()) return 0;
  if (ship == oNoone) return 0;
  return Exists(terminal) ? 1 : 0;
}

// The player hides and goes in its own next step, so it still exists until then.
GAME_SCRIPT(PracticeDestroyPlayerAndPod) {
  Value player = Global(gv::Player);
  if (HasParent(player)) RemoveFromParentsContents(player);
  On(player, iv::DestroyMe) = 1;
  if (Exists(Global(gv::PlayerShip))) DestroyContents(Global(gv::PlayerShip));
  return {};
}

GAME_SCRIPT(BeginPracticeMode) {
  using namespace practice_mode_local;
  Value terminal = Arg(0), level = Arg(1);
  Value name = LeaveTheRealCharacter();
  CreatePracticePlayerAndShipAndMission(level, terminal, name);
  return {};
}

GAME_SCRIPT(BeginPracticeModeScenario) {
  using namespace practice_mode_local;
  Value terminal = Arg(0), scenario = Arg(1);
  Value name = LeaveTheRealCharacter();
  CreatePracticeScenario(scenario, terminal, name);
  ZoomToViewSize(800, On(oCamera, iv::InteriorZoomPriority));
  return {};
}

// The copy is read from the real character's own file under the game's encoding, and saves nothing.
GAME_SCRIPT(CreatePracticePlayerAndShipAndMission) {
  Value level = Arg(0), terminal = Arg(1), name = Arg(2);
  Value station = On(On(terminal, iv::Parent), iv::MyStation);
  CancelMission();
  Value mission = SetUpPracticeMission(station, level);
  Value ship = On(mission, iv::Ship);
  AcceptMission(mission, 1);
  Value path = FilenameFromCharacterName(name);
  if (!file_exists(path)) {
    StartANewLifeFromPractice();
    return {};
  }
  Value player = instance_create(0, 0, oPlayer);
  for (With p(player); p.Next();) {
    LoadCharacterFromFile(path);
    Self(iv::Resting) = 0;
    Self(iv::CharSelectable) = 0;
  }
  SetAgentStatus(player, "Active", 0);
  Global(gv::Player) = player;
  On(oCamera, iv::Object) = player;
  DockPracticePlayer(player, ship, station);
  On(player, iv::PracticeShip) = ship;
  On(player, iv::PracticeTerminal) = terminal;
  On(player, iv::PracticeDifficulty) = level;
  On(player, iv::PracticeScenarioName) = "";
  On(player, iv::PracticeOriginalPlayerName) = "";
  return {};
}

// Only what practice left adrift goes: guards and loose items aboard a ship stay.
GAME_SCRIPT(RestartPracticeMode) {
  using namespace practice_mode_local;
  Value player = Global(gv::Player);
  Value name = RealCharacterName(player);
  Value level = On(player, iv::PracticeDifficulty);
  Value terminal = On(player, iv::PracticeTerminal);
  Value scenario = On(player, iv::PracticeScenarioName);
  PracticeDestroyPlayerAndPod();
  DestroyPracticeShips();
  for (const Value& guard : InstancesOf(oEnemy))
    if (!HasParent(guard))
      for (With w(guard); w.Next();) DestroyInstance();
  for (const Value& item : InstancesOf(oInventoryItems))
    if (!On(item, iv::Carried) && !HasParent(item))
      for (With w(item); w.Next();) DestroyInstance();
  PlayCrtEffect();
  if (scenario != "") CreatePracticeScenario(scenario, terminal, name);
  else CreatePracticePlayerAndShipAndMission(level, terminal, name);
  return {};
}

GAME_SCRIPT(SwitchPracticeModeScenario) {
  On(Global(gv::Player), iv::PracticeScenarioName) = Arg(0);
  RestartPracticeMode();
  return {};
}

// Runs once however it is reached: the new life a missing character file starts ends practice
// again, and that nested end does nothing.
GAME_SCRIPT(EndPracticeMode) {
  using namespace practice_mode_local;
  if (g_EndingPractice) return {};
  if (!PlayerExists() || !PlayerInPracticeMode(Global(gv::Player))) return {};
  GiveBackTheRealCharacter(RealCharacterName(Global(gv::Player)), On(Global(gv::Player), iv::PracticeTerminal));
  return {};
}

// Saves no character: the callers that must save do so first.
GAME_SCRIPT(Quit) {
  SaveGalaxy();
  DebugLog("Quitting game", "Quit");
  LogFileWrite();
  game_end();
  return {};
}

}  // namespace game
