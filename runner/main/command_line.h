// The command line: its tokens, the switches they set, the parameter list the program
// parameter builtins read, and the text of the next run when a game change or a return game
// restarts the runner in the same process.
// An unknown switch, and a value a switch cannot use, are told in one line on standard error;
// --help prints the README's switch table, which the build copies from README.md into
// generated/main/readme_switch_table.h.
#pragma once
#include <cstdint>
#include <string>

struct RunnerSettings {
  std::string commandLine;      // the text parsed at the start of each run
  std::string gamePath;         // the game data in use ("" unknown)
  std::string returnGame;       // -exit
  std::string directory;        // -dir (kept, unused)
  std::string recordFile, playbackFile;
  std::string outputFile, debugOutputFile;
  std::string profileDumpFile;
  int32_t profileDumpSeconds = 0;
  int32_t debuggerPort = 0;     // -debugger: the debugger's server listens on 127.0.0.1 here (0: none)
  std::string launchArguments;  // the text of a "ziruroda:" player URL
  bool trace = false;
  bool extensionsOff = false;
  bool oldExecution = true;     // cleared by -oldexec
  bool noAudio = false;
  bool inAWindow = false;
  bool record = false, playback = false;
  bool steam = false;
  bool software = false, intel = false, vanillaGFX = false;
  bool audioDebug = false, networkDebug = false;
  bool headless = false;
  bool terminalDetail = false;  // -debug, -trace or -debugoutput: the consoles' every line on the terminal too
  bool sleepMarginSet = false;  // -sleepmargin fixes the margin; options.ini is then ignored
  int32_t sleepMargin = 0;
  bool singleVertexBuffer = true, noVertexBuffer = false, vertexBufferMethodSet = false;
  bool compressTextures = false;
  bool manualVsync = false;
  bool noDirectInput = false;
  int32_t debugOverlay = 0;     // 2 with -debug; bit 0x10 with -audiodebug
  bool relaunch = false;
  bool firstRun = true;
  bool changedGame = false;     // this run follows a game change of the same process
  std::string saveFolder;       // the save area a game change asked for ("" the game's own)
};
extern RunnerSettings g_Runner;

// A queued change to another game (game path, optional return game).
struct QueuedGameChange {
  std::string gamePath, returnGame;
  std::string saveFolder;  // the save area of the next run ("" the game's own)
};
extern QueuedGameChange g_QueuedGameChange;

constexpr int RUNNER_MAX_TOKEN = 4095;
constexpr int RUNNER_MAX_PARAMETERS = 100;

// The token starting at `position` (blanks and control characters skipped; double quotes group
// and are dropped; at most 4,095 bytes kept): stored in *token and appended to the parameter
// list. Returns the position of the character that ended it.
size_t Runner_NextToken(size_t position, const std::string& text, std::string* token);
// Applies every switch of the text (exact, case-sensitive); unknown tokens are kept as
// parameters only, and each unknown switch, and each switch left without a value it needs or
// given one it cannot use, is told in one line on standard error. Resets the per-run switches first.
void Runner_ParseCommandLine(const char* text);
// The program parameters of the last parse (at most 100).
int32_t Runner_ParameterCount();
const char* Runner_Parameter(int32_t index);
// The README's table of switches, which `--help` prints.
const char* Runner_SwitchTable();
// Whether the program was asked for `--help`.
bool Runner_HelpAsked(int argc, char** argv);
// A command-line text from a program's arguments: arguments with blanks or quotes are quoted.
std::string Runner_JoinArguments(int argc, char** argv);
// Prepares the next run for a queued game change or a return game; sets g_Runner.relaunch.
void Runner_QueueRelaunch();
