// Practice mode in the real game: the home galaxy (the one a first start generated and saved), a
// character chosen at the home station's seats and the station's own practice terminal. A standard
// run begun at level 8, restarted by its control and at level 9, and ended leaves the real
// character's file byte for byte as the begin wrote it, no practice ship and no practising player,
// and the real character's mission back; a restart clears only what drifts in space without a
// parent. A practising character is never saved. A run whose real character's file has gone ends
// or restarts into a new life without running on. The game runs in a new process of its own
// (home_game.h) and answers with the number of faults it found, each named on the test's output.
// The shipped scenarios are played the same way, from the same terminal, and so are faulty
// scenario files: missing keys, lines cut short, a folder or a named pipe in a file's place.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/characters_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/player_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/save_scripts.h"
#include "game/generated/tutorial_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/script/script.h"
#include "game/startup/compiled_game_link.h"
#include "io/load_save.h"
#include "object/instance.h"
#include "object/instance_id_map.h"
#include "home_game.h"
#include "support/fresh_process.h"
#include "support/temp_folder.h"
#include "support/test_host.h"

#ifdef DW_GAME_CONTAINER

namespace game {

namespace practice_real_game_test {

using home_game::All;
using home_game::Expect;
using home_game::g_mission;
using home_game::g_name;
using home_game::g_real;
using home_game::g_terminal;

std::string g_bytes;  // the real character's file as the begin wrote it

std::string Path() { return std::string(Platform_GetSaveFolder()) + FilenameFromCharacterName(g_name).Text(); }

std::string Bytes() {
  std::string path = Path();
  std::replace(path.begin(), path.end(), '\\', '/');
  std::ifstream in(path, std::ios::binary);
  if (!in) return "<none>";
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

int PracticeShips() {
  int n = 0;
  for (const Value& ship : All(oShip))
    if (On(ship, iv::Practice)) ++n;
  return n;
}

int PractisingPlayers() {
  int n = 0;
  for (const Value& player : All(oPlayer))
    if (!On(player, iv::DestroyMe) && PlayerInPracticeMode(player)) ++n;
  return n;
}

}  // namespace practice_real_game_test

namespace practice_real = practice_real_game_test;

GAME_SCRIPT(TestPracticeBegin) {
  BeginPracticeMode(practice_real::g_terminal, Arg(0));
  practice_real::g_bytes = practice_real::Bytes();
  practice_real::Expect(practice_real::g_bytes != "<none>", "the begin wrote no file for the real character");
  return {};
}

// A run as it must stand a few steps after its begin, restart or switch.
GAME_SCRIPT(TestPracticeRunStands) {
  const std::string at = Arg(0).Text();
  Value player = Global(gv::Player), scenario = Arg(1);
  practice_real::Expect(PlayerInPracticeMode() == 1, at + ": the player is not practising");
  practice_real::Expect(!(player == practice_real::g_real) && !Exists(practice_real::g_real), at + ": the real character still stands");
  practice_real::Expect(On(player, iv::Save) == 0, at + ": the practising player would be saved");
  practice_real::Expect(practice_real::PracticeShips() == 1, at + ": " + std::to_string(practice_real::PracticeShips()) + " practice ships");
  practice_real::Expect(On(player, iv::Parent) == On(player, iv::PracticeShip), at + ": the player is not aboard the practice ship");
  practice_real::Expect(On(player, iv::PracticeScenarioName) == scenario, at + ": the run's scenario is " +
                                                               On(player, iv::PracticeScenarioName).Text());
  practice_real::Expect(Global(gv::PausedMission) == practice_real::g_mission, at + ": the real mission is not parked");
  practice_real::Expect(On(oCrtEffect, iv::Enabled) > 0.5, at + ": the screen is not CRT");
  Value mission = Global(gv::Mission);
  practice_real::Expect(On(player, iv::PracticeDifficulty) == Arg(2), at + ": the level is " + string(On(player, iv::PracticeDifficulty)).Text());
  practice_real::Expect(On(player, iv::Name) == practice_real::g_name, at + ": the copy does not bear the real name");
  practice_real::Expect(On(mission, iv::Practice) == 1 && On(mission, iv::Type) == "Practice" && On(mission, iv::Pay) == 0 &&
             On(mission, iv::Target) == "" && On(mission, iv::Difficulty) == 1,
         at + ": the mission is no practice mission");
  // Whatever asks for a save meanwhile, the practising character is never written.
  SaveActivePlayer();
  practice_real::Expect(practice_real::Bytes() == practice_real::g_bytes, at + ": the real character's file changed");
  return {};
}

// Guards and items adrift without a parent go at a restart; those aboard or carried stay.
GAME_SCRIPT(TestPracticeRestartAt) {
  Value building = On(practice_real::g_terminal, iv::Parent);
  Value driftingGuard = instance_create(0, 0, oEnemy), aboardGuard = instance_create(0, 0, oEnemy);
  Value loose = instance_create(0, 0, oDagger), carried = instance_create(0, 0, oDagger), aboard = instance_create(0, 0, oDagger);
  // Adrift in space, an instance is its own parent.
  for (const Value& v : {driftingGuard, loose, carried}) On(v, iv::Parent) = v;
  for (const Value& v : {aboardGuard, aboard}) On(v, iv::Parent) = building;
  On(loose, iv::Carried) = 0;
  On(aboard, iv::Carried) = 0;
  On(carried, iv::Carried) = 1;
  Value oldShip = On(Global(gv::Player), iv::PracticeShip);
  On(Global(gv::Player), iv::PracticeDifficulty) = Arg(0);
  RestartPracticeMode();
  practice_real::Expect(!Exists(oldShip), "restart: the old practice ship stands");
  practice_real::Expect(!Exists(driftingGuard), "restart: a guard adrift was kept");
  practice_real::Expect(!Exists(loose), "restart: a loose item adrift was kept");
  practice_real::Expect(Exists(aboardGuard) == 1, "restart: a guard aboard went");
  practice_real::Expect(Exists(aboard) == 1, "restart: an item aboard went");
  practice_real::Expect(Exists(carried) == 1, "restart: a carried item went");
  for (const Value& v : {aboardGuard, aboard, carried})
    if (Exists(v))
      for (With w(v); w.Next();) instance_destroy();
  return {};
}

GAME_SCRIPT(TestPracticeEnd) { EndPracticeMode(); return {}; }

// The end as it must stand: the real character back from its file, its mission unparked.
GAME_SCRIPT(TestPracticeEnded) {
  const std::string at = Arg(0).Text();
  Value player = Global(gv::Player);
  practice_real::Expect(PlayerExists() && On(player, iv::Name) == practice_real::g_name, at + ": the real character is not played");
  practice_real::Expect(PlayerInPracticeMode() == 0 && practice_real::PractisingPlayers() == 0, at + ": a practising player is left");
  practice_real::Expect(practice_real::PracticeShips() == 0, at + ": " + std::to_string(practice_real::PracticeShips()) + " practice ships are left");
  for (const Value& p : practice_real::All(oPlayer))
    practice_real::Expect(On(p, iv::PracticeScenarioName) == "", at + ": a player keeps a scenario name");
  practice_real::Expect(Global(gv::Mission) == practice_real::g_mission && Global(gv::PausedMission) == oNoone, at + ": the real mission is not back");
  practice_real::Expect(On(oCrtEffect, iv::Enabled) < 0.5, at + ": the screen is still CRT");
  practice_real::Expect(practice_real::Bytes() == practice_real::g_bytes, at + ": the real character's file changed");
  practice_real::g_real = player;
  return {};
}

// The real character's file gone while it practises: the end or restart starts one new life and
// leaves no practice behind.
GAME_SCRIPT(TestPracticeLoseTheFile) {
  std::string path = practice_real::Path();
  std::replace(path.begin(), path.end(), '\\', '/');
  std::filesystem::remove(path);
  if (Arg(0) == "end") EndPracticeMode();
  else RestartPracticeMode();
  const std::string at = "file gone, " + Arg(0).Text();
  practice_real::Expect(On(oMenu, iv::Mode) == "Character Select", at + ": no new life began");
  practice_real::Expect(practice_real::PractisingPlayers() == 0 && practice_real::PracticeShips() == 0, at + ": practice is left");
  practice_real::Expect(On(oCrtEffect, iv::Enabled) < 0.5, at + ": the screen is still CRT");
  return {};
}

GAME_SCRIPT(TestPracticeFaults) { return home_game::Faults(); }

GAME_SCRIPT(TestPracticeShipNow) { return On(Global(gv::Player), iv::PracticeShip); }

namespace practice_real_game_test {

Value g_encoding = 0;  // the save-line encoding as the real game had it before a scenario

// The real character is the one played and read back from its file, "Active" whatever saving
// did to its save flag since: a seated character drawn before that file existed may bear the same
// name by chance, but stays "Available" until it is chosen. The real character read twice from
// its file counts twice.
int RealCharacters() {
  int n = 0;
  for (const Value& player : All(oPlayer))
    if (!On(player, iv::DestroyMe) && On(player, iv::Status) == "Active" && On(player, iv::Name) == g_name) ++n;
  return n;
}

}  // namespace practice_real_game_test

GAME_SCRIPT(TestScenarioBegin) {
  practice_real::g_encoding = Global(gv::EncodeSaves);
  On(oCamera, iv::ZoomPriority) = On(oCamera, iv::InteriorZoomPriority);
  BeginPracticeModeScenario(practice_real::g_terminal, Arg(0));
  practice_real::Expect(abs(power(10, On(oCamera, iv::TargetViewSizePower)) - 800) < 0.001,
                        Arg(0).Text() + ": the view is not asked to close in to 800 at the start");
  practice_real::g_bytes = practice_real::Bytes();
  return {};
}

GAME_SCRIPT(TestScenarioSwitch) {
  SwitchPracticeModeScenario(Arg(0));
  return {};
}

// A scenario run as it must stand: the scenario's own character (never saved, named by the file,
// the real one remembered) aboard its practice ship, with the bare hands at the inventory's head
// and the file's primary item next; the encoding as the real game had it.
GAME_SCRIPT(TestScenarioStands) {
  const std::string at = Arg(0).Text();
  Value player = Global(gv::Player), ship = On(player, iv::PracticeShip);
  practice_real::Expect(PlayerInPracticeMode() == 1, at + ": the player is not practising");
  practice_real::Expect(Exists(ship) == 1 && On(ship, iv::Practice) == 1, at + ": no practice ship");
  practice_real::Expect(practice_real::PracticeShips() == 1, at + ": " + std::to_string(practice_real::PracticeShips()) + " practice ships");
  practice_real::Expect(On(player, iv::Parent) == ship, at + ": the player is not aboard the practice ship");
  practice_real::Expect(On(player, iv::PracticeScenarioName) == Arg(0), at + ": the run's scenario is " + On(player, iv::PracticeScenarioName).Text());
  practice_real::Expect(On(player, iv::PracticeDifficulty) == -1, at + ": the level is " + string(On(player, iv::PracticeDifficulty)).Text());
  practice_real::Expect(On(player, iv::PracticeOriginalPlayerName) == practice_real::g_name, at + ": the real character is not remembered");
  practice_real::Expect(On(player, iv::Save) == 0 && !(On(player, iv::Name) == practice_real::g_name), at + ": the player is not the scenario's");
  practice_real::Expect(On(player, iv::InventoryCount) >= 2 && On(On(player, iv::Inventory)[0], bv::object_index) == oHands &&
                            On(player, iv::PrimaryItem) == On(player, iv::Inventory)[1],
                        at + ": the inventory does not lead with the hands and the primary item");
  practice_real::Expect(Exists(Global(gv::Mission)) == 1 && On(Global(gv::Mission), iv::Ship) == ship, at + ": the mission is not the scenario's");
  practice_real::Expect(Global(gv::PausedMission) == practice_real::g_mission, at + ": the real mission is not parked");
  practice_real::Expect(Global(gv::EncodeSaves) == practice_real::g_encoding, at + ": the save encoding was left at " + string(Global(gv::EncodeSaves)).Text());
  SaveActivePlayer();
  practice_real::Expect(practice_real::Bytes() == practice_real::g_bytes, at + ": the real character's file changed");
  return {};
}

// After the end the real character's next file is written, and so read, encoded again.
GAME_SCRIPT(TestScenarioEndedEncoded) {
  SaveActivePlayer();
  const std::string bytes = practice_real::Bytes();
  practice_real::Expect(bytes.find("Encoded = 1") != std::string::npos, "after the scenarios the real character's file is not encoded");
  practice_real::g_bytes = bytes;
  return {};
}

// A seated character given the real character's name, as a draw at the first seats can give it
// (a name is kept from only the saved characters' files, and the real one had none yet).
GAME_SCRIPT(TestScenarioNamesakeSeated) {
  Value namesake = oNoone;
  for (const Value& p : practice_real::All(oPlayer))
    if (namesake == oNoone && !On(p, iv::DestroyMe) && !(p == Global(gv::Player)) && On(p, iv::Status) == "Available") namesake = p;
  practice_real::Expect(Exists(namesake) == 1, "no unchosen seated character to bear the real name");
  if (Exists(namesake)) On(namesake, iv::Name) = practice_real::g_name;
  return {};
}

// A scenario that is not there: its report, one new life at the seats, no practice left.
GAME_SCRIPT(TestScenarioMissingLeft) {
  const std::string at = ArgCount() > 0 ? Arg(0).Text() : "missing scenario";
  practice_real::Expect(On(oMenu, iv::Mode) == "Character Select", at + ": no new life began");
  practice_real::Expect(practice_real::PractisingPlayers() == 0 && practice_real::PracticeShips() == 0, at + ": practice is left");
  std::string seated;
  for (const Value& p : practice_real::All(oPlayer))
    seated += " " + On(p, iv::Name).Text() + " (" + On(p, iv::Status).Text() + "),";
  practice_real::Expect(practice_real::RealCharacters() == 1, at + ": " + std::to_string(practice_real::RealCharacters()) +
                                                                  " real characters named " + practice_real::g_name.Text() + " among" + seated);
  practice_real::Expect(Global(gv::PausedMission) == oNoone, at + ": the real mission is left parked");
  return {};
}

// Where a scenario of the name would be read from, as a path of this system.
GAME_SCRIPT(TestScenarioPath) {
  std::string path = FilenameFromScenarioName(Arg(0)).Text();
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

// A faulty scenario file's run as it must stand: begun all the same, with what the file gave and
// the loaders' defaults for the rest; its ship a practice ship whatever the file said, its mission
// a practice mission only when the file's type says so.
GAME_SCRIPT(TestFaultyScenarioStands) {
  const std::string at = Arg(0).Text();
  Value player = Global(gv::Player), ship = On(player, iv::PracticeShip), mission = Global(gv::Mission);
  practice_real::Expect(PlayerInPracticeMode() == 1, at + ": the player is not practising");
  practice_real::Expect(Exists(ship) == 1 && On(ship, iv::Practice) == 1, at + ": no practice ship");
  practice_real::Expect(practice_real::PracticeShips() == 1, at + ": " + std::to_string(practice_real::PracticeShips()) + " practice ships");
  practice_real::Expect(On(player, iv::Parent) == ship, at + ": the player is not aboard the practice ship");
  practice_real::Expect(On(player, iv::PracticeScenarioName) == Arg(1), at + ": the run's scenario is " + On(player, iv::PracticeScenarioName).Text());
  practice_real::Expect(On(player, iv::PracticeDifficulty) == -1 && On(player, iv::PracticeOriginalPlayerName) == practice_real::g_name,
                        at + ": the practice fields are not a scenario's");
  practice_real::Expect(On(player, iv::Save) == 0, at + ": the scenario's character would be saved");
  practice_real::Expect(Exists(mission) == 1 && On(mission, iv::Ship) == ship, at + ": the mission is not the scenario's");
  practice_real::Expect(On(mission, iv::Type) == Arg(2), at + ": the mission's type is " + On(mission, iv::Type).Text());
  practice_real::Expect(On(mission, iv::Practice) == Arg(3), at + ": the mission's practice flag is " + string(On(mission, iv::Practice)).Text());
  // "*": a name of the loader's own, as a file without one gets.
  auto named = [&](InstanceSlot slot, const Value& wanted) {
    Value is = On(player, slot);
    return wanted == "*" ? is.IsString() && !(is == "") : is == wanted;
  };
  practice_real::Expect(named(iv::Forename, Arg(4)) && named(iv::Surname, Arg(5)),
                        at + ": the character is " + On(player, iv::Forename).Text() + " / " + On(player, iv::Surname).Text());
  practice_real::Expect(On(ship, iv::PracticeTutorialShip) == Arg(6), at + ": the ship's tutorial layout flag is " + string(On(ship, iv::PracticeTutorialShip)).Text());
  practice_real::Expect(Global(gv::PausedMission) == practice_real::g_mission, at + ": the real mission is not parked");
  SaveActivePlayer();
  practice_real::Expect(practice_real::Bytes() == practice_real::g_bytes, at + ": the real character's file changed");
  return {};
}

}  // namespace game

namespace {

using home_game_host::Call;

// Practice is checked in the game's state and files, never in a pixel: the draws nothing reads back
// are left out.
TestHost::Options PracticeOptions() {
  TestHost::Options options = home_game_host::Options();
  options.drawOnlyWhatIsRead = true;
  return options;
}

[[noreturn]] void PractiseInTheRealGame(const std::string& userData) {
  using namespace game;
  std::vector<uint8_t> image;
  CompiledGameLink link{};
  TestHost host(PracticeOptions());
  home_game_host::ReachTheHomeSeats(userData, host, link, image);
  int restartFaults = 0;
  Call(qsl_Script_TestPracticeBegin, {8});
  host.Step(10);
  Call(qsl_Script_TestPracticeRunStands, {"begun at 8", "", 8});
  // The Restart Practice control (P) restarts the run on a new ship, some time after the begin.
  host.Step(200);
  const game::Value ship = Call(qsl_Script_TestPracticeShipNow);
  host.KeyDown(80);
  host.Step(1);
  host.KeyUp(80);
  host.Step(5);
  if (Call(qsl_Script_TestPracticeShipNow) == ship) {
    std::fprintf(stderr, "fault: the Restart Practice control did not restart the run\n");
    restartFaults = 1;
  }
  Call(qsl_Script_TestPracticeRunStands, {"restarted by its control", "", 8});
  Call(qsl_Script_TestPracticeRestartAt, {9});
  host.Step(10);
  Call(qsl_Script_TestPracticeRunStands, {"restarted at 9", "", 9});
  Call(qsl_Script_TestPracticeEnd);
  host.Step(10);
  Call(qsl_Script_TestPracticeEnded, {"ended"});
  for (const char* how : {"end", "restart"}) {
    // Each new life is begun at the seats again.
    if (std::string(how) == "restart") {
      if (!home_game_host::ChooseAgain(host)) _exit(home_game_host::kNoSeats);
    }
    Call(qsl_Script_TestPracticeBegin, {8});
    host.Step(10);
    Call(qsl_Script_TestPracticeLoseTheFile, {how});
    host.Step(10);
  }
  home_game_host::Answer(host, static_cast<int>(Call(qsl_Script_TestPracticeFaults).Int()) + restartFaults);
}

// The three shipped scenarios begun and switched in turn from the station's terminal, as the
// tutorial's practice lessons play them, then ended; then one that is not there. The reports the
// run may make are only the missing scenario's own; any other report is a fault.
[[noreturn]] void PlayTheScenariosInTheRealGame(const std::string& userData) {
  using namespace game;
  std::vector<uint8_t> image;
  CompiledGameLink link{};
  TestHost host(PracticeOptions());
  home_game_host::ReachTheHomeSeats(userData, host, link, image);
  auto crashes = [&] { return home_game_host::Reports(host); };
  Call(qsl_Script_TestScenarioBegin, {"PauseTutorial"});
  host.Step(10);
  Call(qsl_Script_TestScenarioStands, {"PauseTutorial"});
  for (const char* next : {"ThrowTutorial", "FreeformTutorial"}) {
    Call(qsl_Script_TestScenarioSwitch, {next});
    host.Step(10);
    Call(qsl_Script_TestScenarioStands, {next});
  }
  Call(qsl_Script_TestPracticeEnd);
  host.Step(10);
  Call(qsl_Script_TestPracticeEnded, {"scenarios ended"});
  Call(qsl_Script_TestScenarioEndedEncoded);
  int faults = 0;
  for (const std::string& report : crashes()) {
    std::fprintf(stderr, "fault: a shipped scenario reported: %s\n", report.c_str());
    ++faults;
  }
  const size_t before = crashes().size();
  Call(qsl_Script_TestScenarioNamesakeSeated);
  Call(qsl_Script_TestScenarioBegin, {"PauseTutorial"});
  host.Step(10);
  Call(qsl_Script_TestScenarioSwitch, {"NoSuchScenario"});
  host.Step(10);
  Call(qsl_Script_TestScenarioMissingLeft);
  std::vector<std::string> missing = crashes();
  missing.erase(missing.begin(), missing.begin() + static_cast<long>(before));
  // The missing one is told in the game and the main log, and opens no message box.
  if (!missing.empty() || !host.MainLogHas("The practice scenario \"NoSuchScenario\" could not be loaded")) {
    std::fprintf(stderr, "fault: the missing scenario made %zu message boxes, or its notice is not in the main log\n",
                 missing.size());
    for (const std::string& report : missing) std::fprintf(stderr, "  %s\n", report.c_str());
    ++faults;
  }
  home_game_host::Answer(host, static_cast<int>(Call(qsl_Script_TestPracticeFaults).Int()) + faults);
}

// Scenario files that are faulty, each put where a scenario of its own name is read from and
// begun from the station's terminal: missing keys and lines cut short begin a run with what the
// file gave and the loaders' defaults, without a word; a folder or a named pipe in the file's
// place is no file to read, so it gives the missing scenario's report and one new life. None
// waits: the parent ends a child that does.
struct FaultyScenario {
  const char* what;
  enum Kind { kText, kFolder, kPipe } kind;
  std::string text;
  // What the run begun from a text must hold: the mission's type and practice flag, the
  // character's forename and surname, the ship's tutorial layout flag.
  const char* type;
  int practiceMission;
  const char* forename;
  const char* surname;
  int tutorialShip;
};

std::vector<FaultyScenario> FaultyScenarios() {
  const std::string shipped = ReadTestFile(DW_SCENARIO_FOLDER "/PauseTutorial.dat");
  auto cutAfter = [&](const std::string& text) { return shipped.substr(0, shipped.find(text) + text.size()); };
  return {
      {"no keys", FaultyScenario::kText, "<Header>\nEncoded = 0\n\n<Character>\n\n<Mission>\n\n<Ship>\n", "Assassinate", 0, "*", "*", 0},
      {"an empty file", FaultyScenario::kText, "", "Assassinate", 0, "*", "*", 0},
      {"cut in the character's name", FaultyScenario::kText, cutAfter("Surname = Pa"), "Assassinate", 0, "Practice", "Pa", 0},
      // No ship keys: the ship gets its faction's shape, with the practice terminal to find.
      {"cut in the mission's description", FaultyScenario::kText, cutAfter("Description = Pause, th"), "Practice", 1, "Practice", "Pause", 0},
      // The tutorial layout is asked for, but the practice layout's key was cut off: the ship
      // gets its faction's shape.
      {"cut in the ship's keys", FaultyScenario::kText, cutAfter("PracticeTutorialShip = 1\nPracticeLay"), "Practice", 1, "Practice", "Pause", 1},
      {"lines without their values", FaultyScenario::kText, "<Character>\nForename\nSurname = \n<Mission>\nType\nType =", "Assassinate", 0, "*", "", 0},
      {"a folder", FaultyScenario::kFolder, "", "", 0, "", "", 0},
      {"a named pipe", FaultyScenario::kPipe, "", "", 0, "", "", 0},
  };
}

// A test writes only in its own folder (the test temporary folder its parent made).
bool InTheTestsFolder(const std::string& path) {
  const char* root = getenv("TEST_TMPDIR");
  if (root == nullptr || *root == '\0') return false;
  std::string folder = std::filesystem::weakly_canonical(root).string();
  while (!folder.empty() && folder.back() == '/') folder.pop_back();
  folder += "/";
  return std::filesystem::weakly_canonical(path).string().rfind(folder, 0) == 0;
}

[[noreturn]] void BeginFaultyScenariosInTheRealGame(const std::string& userData) {
  using namespace game;
  std::vector<uint8_t> image;
  CompiledGameLink link{};
  TestHost host(PracticeOptions());
  home_game_host::ReachTheHomeSeats(userData, host, link, image);
  auto crashes = [&] { return home_game_host::Reports(host); };
  int faults = 0;
  int n = 0;
  for (const FaultyScenario& c : FaultyScenarios()) {
    // The scenarios' folder is the one beside the child's own program, in the test's folder.
    const std::string name = "Faulty" + std::to_string(n++);
    const std::string path = Call(qsl_Script_TestScenarioPath, {name}).Text();
    if (!InTheTestsFolder(path)) {
      std::fprintf(stderr, "fault: %s would be written outside the test's folder: %s\n", c.what, path.c_str());
      ++faults;
      break;
    }
    if (c.kind == FaultyScenario::kText) std::ofstream(path, std::ios::binary) << c.text;
    if (c.kind == FaultyScenario::kFolder) std::filesystem::create_directory(path);
    if (c.kind == FaultyScenario::kPipe) mkfifo(path.c_str(), 0600);
    const size_t before = crashes().size();
    Call(qsl_Script_TestScenarioBegin, {name});
    host.Step(10);
    std::vector<std::string> made = crashes();
    made.erase(made.begin(), made.begin() + static_cast<long>(before));
    const bool unreadable = c.kind != FaultyScenario::kText;
    if (!unreadable) {
      Call(qsl_Script_TestFaultyScenarioStands, {c.what, name, c.type, c.practiceMission, c.forename, c.surname, c.tutorialShip});
      Call(qsl_Script_TestPracticeEnd);
      host.Step(10);
      Call(qsl_Script_TestPracticeEnded, {std::string("ended after ") + c.what});
    } else {
      Call(qsl_Script_TestScenarioMissingLeft, {c.what});
    }
    // An unreadable one is told in the game and the main log; none opens a message box.
    const bool told = host.MainLogHas("The practice scenario \"" + name + "\" could not be loaded");
    if (told != unreadable || !made.empty()) {
      std::fprintf(stderr, "fault: %s: %zu message boxes, %s\n", c.what, made.size(), told ? "told" : "not told");
      for (const std::string& r : made) std::fprintf(stderr, "  %s\n", r.c_str());
      ++faults;
    }
    std::filesystem::remove(path);
    if (unreadable && !home_game_host::ChooseAgain(host)) _exit(home_game_host::kNoSeats);
  }
  home_game_host::Answer(host, static_cast<int>(Call(qsl_Script_TestPracticeFaults).Int()) + faults);
}

TEST(PracticeRealGame, ARunLeavesTheRealCharacterAsItWasAndNoPracticeBehind) {
  if (const char* userData = FreshProcessArgument()) PractiseInTheRealGame(userData);
  home_game_host::RunInTheHomeGame("practice_real");
}

TEST(PracticeRealGame, EachShippedScenarioRunsAboardItsShipAndAMissingOneGivesOneNewLife) {
  if (const char* userData = FreshProcessArgument()) PlayTheScenariosInTheRealGame(userData);
  home_game_host::RunInTheHomeGame("practice_real");
}

TEST(PracticeRealGame, FaultyScenarioFilesBeginWithTheirDefaultsOrGiveTheMissingOnesReportWithoutWaiting) {
  if (const char* userData = FreshProcessArgument()) BeginFaultyScenariosInTheRealGame(userData);
  // The faulty files go beside the child's program: a program folder of its own, not the build's.
  home_game_host::RunInTheHomeGame("practice_faulty", 600, true);
}

}  // namespace

#endif
