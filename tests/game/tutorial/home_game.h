// The real game on the playthroughs' home galaxy, for the tests of practice and the tutorial that
// must see the whole game at once: its own container and script table on the off-screen OpenGL
// device at 320x240, a copy of the home save area, and a character chosen at the home station's
// seats. Each such test runs in a new process of this program (the game leaves the runner's
// process-wide state as it set it); the child counts the faults it finds, names each on its
// standard error, and answers with their number, plus 100 when the run reported errors.
#pragma once

#ifdef DW_GAME_CONTAINER

#include <initializer_list>
#include <string>
#include <vector>

#include "code/builtin_call.h"
#include "game/script/value.h"
#include "game/startup/compiled_game_link.h"
#include "support/test_host.h"

struct CInstance;

namespace game {

namespace home_game {

// The faults the child has found so far; each is named on standard error as it is found.
void Fault(const std::string& what);
void Expect(bool holds, const std::string& what);
int Faults();

// The chosen character as it was chosen: its instance, name and mission (a plain one of its own,
// made at the choice), and the practice terminal aboard its station.
extern Value g_real, g_name, g_mission, g_terminal;

// Every instance of exactly the object.
std::vector<Value> All(int32_t object);

}  // namespace home_game

// Chooses a seat of the home station as the player would; 1 when one was chosen (a script of the
// test's own, defined beside the host).
ScriptValue* qsl_Script_TestHomeGameChoose(CInstance* self, CInstance* other, ScriptValue* result, int argc,
                                           ScriptValue** args);

}  // namespace game

namespace home_game_host {

// The child's answers when the game could not be played: no OpenGL context, no seated character
// or terminal, no container.
constexpr int kNoStart = 200, kNoSeats = 201, kNoContainer = 202;

// The first live instance of the object, or null.
CInstance* First(int32_t object);
// Runs a script on the galaxy controller with its arguments.
game::Value Call(ScriptFunction f, std::initializer_list<game::Value> args = {});
// The host's options. With a recording file the run records its input there, and a recorded run
// seeds its randomize calls from a fixed series, as its replay will: the run draws the same every
// time.
TestHost::Options Options(const std::string& recording = "");
// In the child: the game started on the save area up to the home station's seats, the menu in
// its "Character Select" mode and nothing chosen. Ends the process, with the answers the parent
// reads as "no start", when there is no display or no galaxy.
void ShowTheHomeSeats(const std::string& userData, TestHost& host, CompiledGameLink& link, std::vector<uint8_t>& image);
// In the child: the game started on the save area up to a character chosen at the seats (the
// first seated one, as a click chooses it). Ends the process, with the answers the parent reads as
// "no start", when there is no display or no seated character.
void ReachTheHomeSeats(const std::string& userData, TestHost& host, CompiledGameLink& link, std::vector<uint8_t>& image);
// In the child, after a new life: a character chosen at the seats again; false when none is.
bool ChooseAgain(TestHost& host);
// In the child: the reports the run has made through the game's crash report so far, in order.
std::vector<std::string> Reports(TestHost& host);
// In the child: the answer, the faults plus 100 when the run reported errors (each printed).
[[noreturn]] void Answer(TestHost& host, int faults);
// In the parent: the test's own copy of this program on a copy of the home save area, given no
// more than `limitSeconds` (a waiting child is ended and the test fails as hung); its answer
// checked. The game itself writes nothing beside its program (a write there goes to the save
// area), but a child that puts files there itself runs with `ownProgramFolder`: from a program
// folder of its own in the test's folder, the shipped data files linked (or copied) beside it.
void RunInTheHomeGame(const char* label, int limitSeconds = 600, bool ownProgramFolder = false);

}  // namespace home_game_host

#endif
