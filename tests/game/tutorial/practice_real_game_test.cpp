// Practice mode in the real game: the home galaxy (the one a first start generated and saved), a
// character chosen at the home station's seats and the station's own practice terminal. A standard
// run begun at level 8, restarted by its control and at level 9, and ended leaves the real
// character's file byte for byte as the begin wrote it, no practice ship and no practising player,
// and the real character's mission back; a restart clears only what drifts in space without a
// parent. A practising character is never saved. A run whose real character's file has gone ends
// or restarts into a new life without running on. The game
// runs in a new process of its own, as in the real game's start test, and answers with the number
// of faults it found, each named on the test's output. The shipped scenarios are played the same
// way, from the same terminal.
#include <gtest/gtest.h>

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
#include "support/fresh_process.h"
#include "support/temp_folder.h"
#include "support/test_host.h"

#ifdef DW_GAME_CONTAINER

namespace game {

namespace practice_real_game_test {

int g_faults = 0;
std::string g_bytes;    // the real character's file as the begin wrote it
Value g_real = oNoone;  // the real character's name, its mission, its station's terminal
Value g_name = "", g_mission = oNoone, g_terminal = oNoone;

void Fault(const std::string& what) {
  ++g_faults;
  std::fprintf(stderr, "fault: %s\n", what.c_str());
}

void Expect(bool holds, const std::string& what) {
  if (!holds) Fault(what);
}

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

std::vector<Value> All(int32_t object) {
  std::vector<Value> all;
  for (With w(object); w.Next();) all.push_back(SelfId());
  return all;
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

// The first seated character chosen, as a click on it chooses it; its mission a plain one of its
// own, and the terminal the one aboard its station.
GAME_SCRIPT(TestPracticeChoose) {
  Value character = oNoone;
  for (With w(oPlayer); w.Next();)
    if (character == oNoone && Self(iv::State) == "CharacterSelect") character = SelfId();
  if (character == oNoone) return 0;
  SelectThisCharacter(character, On(On(character, iv::Parent), iv::MyStation));
  for (With w(oPracticeTerminal); w.Next();)
    if (practice_real::g_terminal == oNoone && Exists(On(Self(iv::Parent), iv::MyStation))) practice_real::g_terminal = SelfId();
  practice_real::g_real = character;
  practice_real::g_name = On(character, iv::Name);
  practice_real::g_mission = instance_create(0, 0, oMission);
  On(practice_real::g_mission, iv::Description) = "The real one";
  On(practice_real::g_mission, iv::Type) = "Deliver";
  Global(gv::Mission) = practice_real::g_mission;
  return Exists(practice_real::g_terminal) ? 1 : 0;
}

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

GAME_SCRIPT(TestPracticeFaults) { return practice_real::g_faults; }

GAME_SCRIPT(TestPracticeShipNow) { return On(Global(gv::Player), iv::PracticeShip); }

namespace practice_real_game_test {

Value g_encoding = 0;  // the save-line encoding as the real game had it before a scenario

int RealCharacters() {
  int n = 0;
  for (const Value& player : All(oPlayer))
    if (!On(player, iv::DestroyMe) && On(player, iv::Name) == g_name) ++n;
  return n;
}

}  // namespace practice_real_game_test

GAME_SCRIPT(TestScenarioBegin) {
  practice_real::g_encoding = Global(gv::EncodeSaves);
  BeginPracticeModeScenario(practice_real::g_terminal, Arg(0));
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

// A scenario that is not there: its report, one new life at the seats, no practice left.
GAME_SCRIPT(TestScenarioMissingLeft) {
  practice_real::Expect(On(oMenu, iv::Mode) == "Character Select", "missing scenario: no new life began");
  practice_real::Expect(practice_real::PractisingPlayers() == 0 && practice_real::PracticeShips() == 0, "missing scenario: practice is left");
  practice_real::Expect(practice_real::RealCharacters() == 1, "missing scenario: " + std::to_string(practice_real::RealCharacters()) +
                                                                  " real characters");
  return {};
}

}  // namespace game

namespace {

constexpr int kNoStart = 200;

std::vector<uint8_t>& Container() {
  static std::vector<uint8_t> bytes = [] {
    const std::string text = ReadTestFile(DW_GAME_CONTAINER);
    return std::vector<uint8_t>(text.begin(), text.end());
  }();
  return bytes;
}

CInstance* First(int32_t object) {
  const HashMapBucket* buckets = g_InstanceIdMap.Buckets();
  for (int32_t b = 0; b <= g_InstanceIdMap.Mask(); ++b)
    for (const HashMapNode* n = buckets[b].head; n; n = n->next) {
      CInstance* in = static_cast<CInstance*>(n->value);
      if (in && !in->marked && in->object_index == object) return in;
    }
  return nullptr;
}

// Runs a test script on the galaxy controller with its arguments.
game::Value Call(ScriptFunction f, std::initializer_list<game::Value> args = {}) {
  CInstance* self = First(game::oGalaxy);
  std::vector<ScriptValue> values(args.size());
  std::vector<ScriptValue*> pointers;
  size_t i = 0;
  for (const game::Value& v : args) {
    ScriptValue_CopyFresh(&values[i], v.Raw());
    pointers.push_back(&values[i++]);
  }
  ScriptValue result{};
  f(self, self, &result, static_cast<int>(args.size()), pointers.data());
  for (ScriptValue& v : values) ScriptValue_Release(&v);
  return game::Value::Adopt(&result);
}

TestHost::Options HomeGameOptions() {
  TestHost::Options options;
  options.realDevice = true;
  options.allowFatal = true;
  options.displayWidth = 320;
  options.displayHeight = 240;
  return options;
}

// The game started on the save area's home galaxy up to a character chosen at the seats; exits
// the process when there is no display or no seated character.
void ReachTheHomeSeats(const std::string& userData, TestHost& host, CompiledGameLink& link, std::vector<uint8_t>& image) {
  using namespace game;
  setenv("XDG_DATA_HOME", userData.c_str(), 1);
  ForgetAwaitedScriptCalls();
  image = Container();
  CompiledGame_SetContainer(image.data(), static_cast<uint32_t>(image.size()));
  CompiledGame_FillLink(&link);
  if (!host.Start(link)) _exit(kNoStart);
  for (int wait = 0; wait < 900 && !(First(oGalaxy) && On(oMenu, iv::Mode) == "Character Select"); ++wait) host.Step(1);
  host.Step(30);
  if (!First(oGalaxy) || !(Call(qsl_Script_TestPracticeChoose) == 1)) _exit(kNoStart + 1);
  host.Step(60);
}

// The test's answer: its faults, plus 100 when the run reported errors.
[[noreturn]] void Answer(TestHost& host, int faults) {
  for (const std::string& report : host.Errors().Reports()) fprintf(stderr, "%s\n", report.c_str());
  _exit(std::min(faults, 99) + (host.Errors().Reports().empty() ? 0 : 100));
}

// Starts the test's own copy of this program on a copy of the home save and reads its answer.
void RunInTheHomeGame() {
  TempFolder userData("practice_real");
  std::filesystem::copy(DW_SCENARIO_FOLDER "/../../tests/playthroughs/saves/home", userData.Path(), std::filesystem::copy_options::recursive);
  const pid_t child = StartTestInFreshProcess(userData.Path());
  ASSERT_GT(child, 0) << "the game's process did not start";
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << "the game's process ended abnormally";
  const int answer = WEXITSTATUS(status);
  if (answer == kNoStart) GTEST_SKIP() << "no OpenGL 3.3 context on this machine";
  ASSERT_NE(answer, kNoStart + 1) << "no seated character or practice terminal at the home station";
  EXPECT_LT(answer, 100) << "the run reported errors";
  EXPECT_EQ(answer % 100, 0) << "faults (named above)";
}

[[noreturn]] void PractiseInTheRealGame(const std::string& userData) {
  using namespace game;
  std::vector<uint8_t> image;
  CompiledGameLink link{};
  TestHost host(HomeGameOptions());
  ReachTheHomeSeats(userData, host, link, image);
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
      host.Step(120);
      if (!(Call(qsl_Script_TestPracticeChoose) == 1)) _exit(kNoStart + 1);
      host.Step(60);
    }
    Call(qsl_Script_TestPracticeBegin, {8});
    host.Step(10);
    Call(qsl_Script_TestPracticeLoseTheFile, {how});
    host.Step(10);
  }
  Answer(host, static_cast<int>(Call(qsl_Script_TestPracticeFaults).Int()) + restartFaults);
}

// The three shipped scenarios begun and switched in turn from the station's terminal, as the
// tutorial's practice lessons play them, then ended; then one that is not there. The reports the
// run may make are only the missing scenario's own; any other report is a fault.
[[noreturn]] void PlayTheScenariosInTheRealGame(const std::string& userData) {
  using namespace game;
  std::vector<uint8_t> image;
  CompiledGameLink link{};
  TestHost host(HomeGameOptions());
  ReachTheHomeSeats(userData, host, link, image);
  auto crashes = [&] {
    std::vector<std::string> out;
    for (const std::string& line : host.ScriptLines())
      if (line.rfind("Crash: ", 0) == 0) out.push_back(line.substr(7));
    return out;
  };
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
  Call(qsl_Script_TestScenarioBegin, {"PauseTutorial"});
  host.Step(10);
  Call(qsl_Script_TestScenarioSwitch, {"NoSuchScenario"});
  host.Step(10);
  Call(qsl_Script_TestScenarioMissingLeft);
  std::vector<std::string> missing = crashes();
  missing.erase(missing.begin(), missing.begin() + static_cast<long>(before));
  if (missing.size() != 1 || missing[0].find("Failed to load practice scenario: NoSuchScenario") == std::string::npos) {
    std::fprintf(stderr, "fault: the missing scenario made %zu reports, not its own one\n", missing.size());
    for (const std::string& report : missing) std::fprintf(stderr, "  %s\n", report.c_str());
    ++faults;
  }
  Answer(host, static_cast<int>(Call(qsl_Script_TestPracticeFaults).Int()) + faults);
}

TEST(PracticeRealGame, ARunLeavesTheRealCharacterAsItWasAndNoPracticeBehind) {
  ASSERT_FALSE(Container().empty()) << DW_GAME_CONTAINER;
  if (const char* userData = FreshProcessArgument()) PractiseInTheRealGame(userData);
  RunInTheHomeGame();
}

TEST(PracticeRealGame, EachShippedScenarioRunsAboardItsShipAndAMissingOneGivesOneNewLife) {
  ASSERT_FALSE(Container().empty()) << DW_GAME_CONTAINER;
  if (const char* userData = FreshProcessArgument()) PlayTheScenariosInTheRealGame(userData);
  RunInTheHomeGame();
}

}  // namespace

#endif
