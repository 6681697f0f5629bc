/*
 * Runs the real game on a copy of a saved home game in a process of its own and turns that
 * process's exit status into test results. RunInTheHomeGame is the parent's side: it copies the
 * save, starts the child, waits and decodes the status. The other host functions serve the child:
 * they start the game, reach the character seats, call scripts and finish through Answer. The
 * script side counts faults and keeps the chosen character, mission and terminal in globals.
 * Without DW_GAME_CONTAINER the file compiles to nothing.
 */
#include "home_game.h"

#ifdef DW_GAME_CONTAINER

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/characters_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/utilities_scripts.h"
#include "game/script/script.h"
#include "object/instance.h"
#include "object/instance_id_map.h"
#include "support/fresh_process.h"
#include "support/temp_folder.h"

namespace game {

namespace home_game {

int g_faults = 0;
// Filled in by TestHomeGameChoose and replaced at each new choice.
Value g_real = oNoone, g_name = "", g_mission = oNoone, g_terminal = oNoone;

// Counts and prints but does not stop the run, so one run can name several faults.
void Fault(const std::string& what) {
  ++g_faults;
  std::fprintf(stderr, "fault: %s\n", what.c_str());
}

void Expect(bool holds, const std::string& what) {
  if (!holds) Fault(what);
}

int Faults() { return g_faults; }

std::vector<Value> All(int32_t object) {
  std::vector<Value> all;
  for (With w(object); w.Next();) all.push_back(SelfId());
  return all;
}

}  // namespace home_game

// The first seated character chosen, as a click on it chooses it; its mission a plain one of its
// own, and the terminal the one aboard its station.
GAME_SCRIPT(TestHomeGameChoose) {
  Value character = oNoone;
  // The loop runs on over the remaining players; the oNoone test is what keeps the first match.
  for (With w(oPlayer); w.Next();)
    if (character == oNoone && Self(iv::State) == "CharacterSelect") character = SelfId();
  if (character == oNoone) return 0;
  SelectThisCharacter(character, On(On(character, iv::Parent), iv::MyStation));
  // Cleared because the script can run again through ChooseAgain, and the loop below fills it only
  // while it is oNoone.
  home_game::g_terminal = oNoone;
  for (With w(oPracticeTerminal); w.Next();)
    if (home_game::g_terminal == oNoone && Exists(On(Self(iv::Parent), iv::MyStation))) home_game::g_terminal = SelfId();
  home_game::g_real = character;
  home_game::g_name = On(character, iv::Name);
  home_game::g_mission = instance_create(0, 0, oMission);
  On(home_game::g_mission, iv::Description) = "The real one";
  On(home_game::g_mission, iv::Type) = "Deliver";
  Global(gv::Mission) = home_game::g_mission;
  // Callers go on only when this gives 1. A missing terminal gives 0 even though the character has
  // been chosen and the mission made by then.
  return Exists(home_game::g_terminal) ? 1 : 0;
}

}  // namespace game

namespace home_game_host {

namespace {

// Read from disk on the first call only; later calls share the same bytes.
std::vector<uint8_t>& Container() {
  static std::vector<uint8_t> bytes = [] {
    const std::string text = ReadTestFile(DW_GAME_CONTAINER);
    return std::vector<uint8_t>(text.begin(), text.end());
  }();
  return bytes;
}

}  // namespace

// Searches the id map bucket by bucket, so "first" means map order, not age. The mask is the last
// bucket's index: a mask of 7 means buckets 0 to 7. Instances marked or of another object index, a
// child object's included, are passed over.
CInstance* First(int32_t object) {
  const HashMapBucket* buckets = g_InstanceIdMap.Buckets();
  for (int32_t b = 0; b <= g_InstanceIdMap.Mask(); ++b)
    for (const HashMapNode* n = buckets[b].head; n; n = n->next) {
      CInstance* in = static_cast<CInstance*>(n->value);
      if (in && !in->marked && in->object_index == object) return in;
    }
  return nullptr;
}

// Calls a script from outside the game's own code, with the first galaxy as both self and other.
// The argument copies are released here after the call, while the result passes to the returned
// Value.
game::Value Call(ScriptFunction f, std::initializer_list<game::Value> args) {
  CInstance* self = First(game::oGalaxy);
  // Sized in full at once: the pointers taken below would dangle if this vector grew.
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

TestHost::Options Options(const std::string& recording) {
  TestHost::Options options;
  if (!recording.empty()) options.arguments = {"-record", recording};
  options.realDevice = true;
  options.allowFatal = true;
  options.displayWidth = 320;
  options.displayHeight = 240;
  return options;
}

void ShowTheHomeSeats(const std::string& userData, TestHost& host, CompiledGameLink& link, std::vector<uint8_t>& image) {
  using namespace game;
  // Must be set before the host starts, so that the game finds the copied save.
  setenv("XDG_DATA_HOME", userData.c_str(), 1);
  image = Container();
  if (image.empty()) _exit(kNoContainer);
  // The container is handed over as a pointer into `image`, which belongs to the caller and so
  // outlives this function.
  CompiledGame_SetContainer(image.data(), static_cast<uint32_t>(image.size()));
  CompiledGame_FillLink(&link);
  if (!host.Start(link)) _exit(kNoStart);
  // Waits at most 900 steps. The galaxy is looked for first, so the menu's mode is read only once
  // one exists.
  for (int wait = 0; wait < 900 && !(First(oGalaxy) && On(oMenu, iv::Mode) == "Character Select"); ++wait) host.Step(1);
  host.Step(30);
  if (!First(oGalaxy)) _exit(kNoSeats);
}

void ReachTheHomeSeats(const std::string& userData, TestHost& host, CompiledGameLink& link, std::vector<uint8_t>& image) {
  ShowTheHomeSeats(userData, host, link, image);
  if (!(Call(game::qsl_Script_TestHomeGameChoose) == 1)) _exit(kNoSeats);
  host.Step(60);
}

// Unlike ReachTheHomeSeats, a failed choice is returned to the caller instead of ending the
// process.
bool ChooseAgain(TestHost& host) {
  host.Step(120);
  if (!(Call(game::qsl_Script_TestHomeGameChoose) == 1)) return false;
  host.Step(60);
  return true;
}

std::vector<std::string> Reports(TestHost& host) {
  std::vector<std::string> out;
  for (const std::string& line : host.ScriptLines())
    if (line.rfind("Crash: ", 0) == 0) out.push_back(line.substr(7));
  return out;
}

// Packs both results into one exit status: 3 faults with error reports give 103. Without the cap,
// 100 faults would look like error reports with no fault; with it the highest status is 199, which
// fits the eight bits a parent can read.
void Answer(TestHost& host, int faults) {
  for (const std::string& report : host.Errors().Reports()) fprintf(stderr, "%s\n", report.c_str());
  _exit(std::min(faults, 99) + (host.Errors().Reports().empty() ? 0 : 100));
}

void RunInTheHomeGame(const char* label, int limitSeconds, bool ownProgramFolder) {
  TempFolder userData(label);
  std::filesystem::copy(DW_SCENARIO_FOLDER "/../../tests/playthroughs/saves/home", userData.Path(), std::filesystem::copy_options::recursive);
  TempFolder program("home_game_program");
  const pid_t child = ownProgramFolder ? StartTestInFreshProcessInItsOwnFolder(userData.Path(), program / "bin")
                                       : StartTestInFreshProcess(userData.Path());
  ASSERT_GT(child, 0) << "the game's process did not start";
  // A child that waits on something (a pipe read as a file, say) would hold the whole test run.
  int status = 0;
  bool hung = true;
  // Polls ten times a second, so a limit of 30 seconds allows 300 tries.
  for (int tenths = 0; tenths < limitSeconds * 10; ++tenths) {
    if (waitpid(child, &status, WNOHANG) == child) {
      hung = false;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  if (hung) {
    kill(child, SIGKILL);
    // Collects the killed child, so no zombie is left and the temporary folders are not removed
    // under a running process.
    waitpid(child, &status, 0);
    FAIL() << "the game's process was still running after " << limitSeconds << " seconds: it hung";
  }
  ASSERT_TRUE(WIFEXITED(status)) << "the game's process ended abnormally";
  const int answer = WEXITSTATUS(status);
  // The setup codes are ruled out before the status is read as faults plus 100. A failed start
  // skips the test instead of failing it.
  ASSERT_NE(answer, kNoContainer) << "no game container at " << DW_GAME_CONTAINER;
  if (answer == kNoStart) GTEST_SKIP() << "no OpenGL 3.3 context on this machine";
  ASSERT_NE(answer, kNoSeats) << "no seated character or practice terminal at the home station";
  EXPECT_LT(answer, 100) << "the run reported errors";
  EXPECT_EQ(answer % 100, 0) << "faults (named above)";
}

}  // namespace home_game_host

#endif
