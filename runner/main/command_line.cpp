/*
 * Turns the command-line text into settings in g_Runner, the store settings and the dialog flags,
 * and keeps the tokens it reads as the game's program parameters. Program arguments are first
 * joined into one quoted text, which the parser then splits with the same quoting rules. A game
 * change or a return game is written as such a text too, so a restart in the same process goes
 * through the same parser. Since the settings outlive a run, the parser resets only some of them,
 * and the others carry over until a switch or other code changes them.
 */
#include "main/command_line.h"
#include "main/store_layer.h"

#include "core/console.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/run_error.h"
#include "input/dialogs.h"
#include "main/readme_switch_table.h"

// Shared by all runs of the process. Fields that Runner_ParseCommandLine does not reset, such as
// gamePath, returnGame and headless, keep their value when the next text is parsed.
RunnerSettings g_Runner;
// A non-empty gamePath is what marks a change as waiting; Runner_QueueRelaunch empties the whole
// struct once it has used it.
QueuedGameChange g_QueuedGameChange;

namespace {

// Filled by Runner_NextToken, so switches and their values are in it as well as plain words:
// "-game a.win x" gives three parameters.
std::vector<std::string> g_Parameters;

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// A whole decimal integer, optionally signed.
bool IsWholeNumber(const std::string& text) {
  // The whole text must be used up: "12x" fails because strtol stops at the x. A number too large
  // for a long still counts as whole, since strtol reads all its digits and saturates.
  if (text.empty()) return false;
  char* end = nullptr;
  std::strtol(text.c_str(), &end, 10);
  return *end == '\0' && end != text.c_str();
}

// Switches are dashes followed by a letter (or a second dash); "-5" and plain words are parameters.
bool LooksLikeSwitch(const std::string& token) {
  // The cast matters because isalpha is undefined for negative values, which bytes above 127 can
  // be where char is signed. A lone "-" is not a switch.
  return token.size() > 1 && token[0] == '-' && (std::isalpha(static_cast<unsigned char>(token[1])) || token[1] == '-');
}

// A switch left without its value says so; the switch is then ignored as it always was.
void TellMissing(const std::string& name, const std::string& value, const char* what) {
  if (value.empty()) MainTell("%s needs %s; it is ignored\n", name.c_str(), what);
}

void PlayerUrl(std::string token) {
  if (!token.empty() && token.back() == '/') token.pop_back();
  const char* full = "ziruroda://";
  g_Runner.launchArguments =
      StartsWith(token, full) ? token.substr(std::strlen(full)) : token.substr(std::strlen("ziruroda:"));
}

}  // namespace

// Reads one token and hands back where it stopped, which the caller passes in again for the next
// one. The returned position is at the blank that ended the token or at the end of the text.
size_t Runner_NextToken(size_t position, const std::string& text, std::string* token) {
  token->clear();
  while (position < text.size() && static_cast<unsigned char>(text[position]) < '!') ++position;
  // Quotes only switch grouping on and off and may stand inside a token: a"b c"d becomes "ab cd".
  // A quote that is never closed groups up to the end of the text.
  bool quoted = false;
  while (position < text.size()) {
    const char c = text[position];
    // The unsigned comparison keeps UTF-8 bytes in the token; as negative chars they would count
    // as blanks and split it.
    if (!quoted && static_cast<unsigned char>(c) < '!') break;
    ++position;
    if (c == '"') {
      quoted = !quoted;
      continue;
    }
    // Longer tokens are cut: the limit of the token buffer.
    if (token->size() < static_cast<size_t>(RUNNER_MAX_TOKEN)) token->push_back(c);
  }
  // A full list only stops the recording. The token still reaches the caller, so switches beyond
  // the hundredth token take effect.
  if (g_Parameters.size() < static_cast<size_t>(RUNNER_MAX_PARAMETERS)) g_Parameters.push_back(*token);
  return position;
}

// Resets the per-run settings, then goes through the tokens once from left to right. When a switch
// is repeated, the later value replaces the earlier one.
void Runner_ParseCommandLine(const char* text) {
  g_Runner.debugOverlay = 0;
  g_Runner.extensionsOff = g_Runner.record = g_Runner.playback = g_Runner.noAudio = g_Runner.inAWindow = false;
  g_Runner.oldExecution = true;
  g_Runner.debuggerPort = 0;
  g_Runner.terminalDetail = false;
  g_DialogsEnabled = true;
  g_StoreSettings = StoreSettings{};  // each run names its own store folder, or none
  // A null text still gets the resets above but leaves the parameter list of the previous parse in
  // place.
  if (!text) return;
  g_Parameters.clear();
  const std::string line(text);
  std::string token;
  size_t at = 0;
  // Takes the next token as a switch's value and moves the shared position past it, so the loop
  // does not see it again. It is taken whatever it looks like: in "-game -debug" the game path is
  // "-debug".
  auto argument = [&](std::string* out) { at = Runner_NextToken(at, line, out); };
  while (at < line.size()) {
    at = Runner_NextToken(at, line, &token);
    // Blanks at the end of the text, or a quoted empty argument, give an empty token.
    if (token.empty()) continue;
    if (token == "-debug") {
      // The overlay is set only while no game path is known, so order counts: "-debug -game a.win"
      // sets it on a first run, "-game a.win -debug" does not.
      if (g_Runner.gamePath.empty()) g_Runner.debugOverlay = 2;
      g_Runner.terminalDetail = true;
    } else if (token == "-trace") {
      g_Runner.trace = true;
      g_Runner.terminalDetail = true;
    } else if (token == "-ext") {
      g_Runner.extensionsOff = true;
    } else if (token == "-noerrors") {
      // For the whole run: the game options never turn the dialog back on.
      g_ErrorDialogEnabled = false;
      g_DialogsEnabled = false;
    } else if (token == "-oldexec") {
      g_Runner.oldExecution = false;
    } else if (token == "-noaudio") {
      g_Runner.noAudio = true;
    } else if (token == "-inawindow") {
      g_Runner.inAWindow = true;
    } else if (token == "-game") {
      argument(&g_Runner.gamePath);
      TellMissing(token, g_Runner.gamePath, "a game data file");
    } else if (token == "-exit") {
      argument(&g_Runner.returnGame);
      TellMissing(token, g_Runner.returnGame, "a game data file");
    } else if (token == "-dir") {
      argument(&g_Runner.directory);
    } else if (token == "-record") {
      g_Runner.record = true;
      argument(&g_Runner.recordFile);
      TellMissing(token, g_Runner.recordFile, "a file to record into");
    } else if (token == "-storeroot") {
      argument(&g_StoreSettings.root);
      TellMissing(token, g_StoreSettings.root, "a folder");
    } else if (token == "-storeuser") {
      argument(&g_StoreSettings.user);
      TellMissing(token, g_StoreSettings.user, "a user id");
    } else if (token == "-steam") {
      g_Runner.steam = true;
    } else if (token == "-software") {
      g_Runner.software = true;
    } else if (token == "-intel") {
      g_Runner.intel = true;
    } else if (token == "-audiodebug") {
      // Or-ing keeps the 2 of an earlier -debug, giving 0x12.
      g_Runner.debugOverlay |= 0x10;
    } else if (token == "-networkdebug") {
      g_Runner.networkDebug = true;
    } else if (token == "-vanillaGFX") {
      g_Runner.vanillaGFX = true;
    } else if (token == "-playback") {
      g_Runner.playback = true;
      argument(&g_Runner.playbackFile);
      TellMissing(token, g_Runner.playbackFile, "a recorded file to play back");
    } else if (token == "-output") {
      argument(&g_Runner.outputFile);
      TellMissing(token, g_Runner.outputFile, "a file to write the script log to");
    } else if (token == "-debugoutput") {
      argument(&g_Runner.debugOutputFile);
      TellMissing(token, g_Runner.debugOutputFile, "a file to write the main log to");
      g_Runner.terminalDetail = true;
    } else if (token == "-headless") {
      g_Runner.headless = true;
    } else if (token == "-debugger") {
      std::string port;
      argument(&port);
      // The server listens on the loopback address alone, so that address may be named with the port.
      if (StartsWith(port, "127.0.0.1:")) port = port.substr(10);
      char* end = nullptr;
      const long value = std::strtol(port.c_str(), &end, 10);
      // Text after the digits, as in "80x", is refused. A number too long for strtol saturates and
      // then fails the range test, so the cast never cuts a value.
      if (!port.empty() && *end == '\0' && value >= 1 && value <= 65535)
        g_Runner.debuggerPort = static_cast<int32_t>(value);
      else
        MainTell("-debugger needs a port from 1 to 65535, not \"%s\"; no debugger server is opened\n", port.c_str());
    } else if (token == "-profiledump") {
      std::string seconds;
      argument(&g_Runner.profileDumpFile);
      // The file comes first and the seconds second; both tokens are consumed even if the seconds
      // turn out not to be a number.
      argument(&seconds);
      g_Runner.profileDumpSeconds = static_cast<int32_t>(std::strtol(seconds.c_str(), nullptr, 10));
      TellMissing(token, g_Runner.profileDumpFile, "a file and a number of seconds");
      // With the file missing, TellMissing has already spoken, so this keeps it to one message.
      if (!g_Runner.profileDumpFile.empty() && !IsWholeNumber(seconds))
        MainTell("-profiledump needs a number of seconds after the file, not \"%s\"; it dumps once, at the end\n",
                 seconds.c_str());
    } else if (StartsWith(token, "ziruroda:")) {
      PlayerUrl(token);
    } else if (token == "-sleepmargin") {
      std::string margin;
      argument(&margin);
      // Saturated rather than wrapped: a huge margin stays huge (the sleep clamps it to one frame).
      // A margin below 0 is 0, as the options file's is.
      const long value = std::strtol(margin.c_str(), nullptr, 10);
      if (!IsWholeNumber(margin))
        MainTell("-sleepmargin needs a number of milliseconds, not \"%s\"; 0 is used\n", margin.c_str());
      else if (value < 0)
        MainTell("-sleepmargin needs a number of milliseconds of 0 or more, not \"%s\"; 0 is used\n", margin.c_str());
      // Clamping happens before the cast because long can be wider than 32 bits: 3000000000
      // becomes 2147483647 there, and -5 becomes 0.
      g_Runner.sleepMargin = static_cast<int32_t>(std::clamp<long>(value, 0, INT32_MAX));
      g_Runner.sleepMarginSet = true;
    } else if (token == "-multivb") {
      g_Runner.singleVertexBuffer = false;
      g_Runner.vertexBufferMethodSet = true;
    } else if (token == "-novb") {
      g_Runner.noVertexBuffer = true;
      g_Runner.vertexBufferMethodSet = true;
    } else if (token == "-compresstextures") {
      g_Runner.compressTextures = true;
    } else if (token == "-manualvsync") {
      g_Runner.manualVsync = true;
    } else if (token == "-nodirectinput") {
      g_Runner.noDirectInput = true;
    } else if (token == "--help") {
      // Answered by the program's entry before any run.
    } else if (LooksLikeSwitch(token)) {
      // Kept as a parameter, as always; the game may read it.
      MainTell("Unknown switch \"%s\": it is ignored (--help lists the switches)\n", token.c_str());
    }
  }
}

const char* Runner_SwitchTable() { return kReadmeSwitchTable; }

// Looks at the raw arguments, before they are joined or parsed. The search starts at 1 because
// argv[0] is the program's name.
bool Runner_HelpAsked(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (argv[i] && std::strcmp(argv[i], "--help") == 0) return true;
  return false;
}

int32_t Runner_ParameterCount() { return static_cast<int32_t>(g_Parameters.size()); }

// An index out of range gives an empty string, never null. The pointer leads into the parameter
// list, so it must not be kept across another parse or token read.
const char* Runner_Parameter(int32_t index) {
  if (index < 0 || index >= Runner_ParameterCount()) return "";
  return g_Parameters[static_cast<size_t>(index)].c_str();
}

// The counterpart of Runner_NextToken: the arguments -game and my game.win become -game "my
// game.win", which splits into the same two tokens again.
std::string Runner_JoinArguments(int argc, char** argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i] ? argv[i] : "";
    // An empty argument is not plain, so it is written as "" and stays a parameter of its own
    // instead of vanishing between two blanks.
    bool plain = !arg.empty();
    for (char c : arg)
      if (static_cast<unsigned char>(c) < '!' || c == '"') plain = false;
    if (!line.empty()) line += ' ';
    if (plain) {
      line += arg;
      continue;
    }
    // A double quote cannot stand inside a token; it is dropped.
    line += '"';
    for (char c : arg)
      if (c != '"') line += c;
    line += '"';
  }
  return line;
}

// A queued change goes before a return game. With neither present nothing is touched, and relaunch
// keeps the value it had.
void Runner_QueueRelaunch() {
  if (!g_QueuedGameChange.gamePath.empty()) {
    char line[4096];
    // Without a return game in the change, the text has no -exit and g_Runner.returnGame stays as
    // it was, so one set earlier still applies after the new game ends.
    if (!g_QueuedGameChange.returnGame.empty()) {
      std::snprintf(line, sizeof line, "-game \"%s\" -exit \"%s\"", g_QueuedGameChange.gamePath.c_str(),
                    g_QueuedGameChange.returnGame.c_str());
      std::printf("%s\n", line);
      g_LaunchedWithReturnGame = true;
    } else {
      std::snprintf(line, sizeof line, "-game \"%s\"", g_QueuedGameChange.gamePath.c_str());
    }
    g_Runner.commandLine = line;
    g_Runner.relaunch = true;
    g_Runner.changedGame = true;
    g_Runner.saveFolder = g_QueuedGameChange.saveFolder;
    // Emptied so that the same change is not launched again at the end of the next run.
    g_QueuedGameChange = QueuedGameChange{};
    return;
  }
  if (!g_Runner.returnGame.empty()) {
    g_FatalErrorShown = false;
    char line[4096];
    std::snprintf(line, sizeof line, "-game \"%s\"", g_Runner.returnGame.c_str());
    g_Runner.commandLine = line;
    g_LaunchedWithReturnGame = false;
    g_Runner.relaunch = true;
    // The parser does not reset returnGame, and the new text has no -exit. Left set, it would
    // start the return game again each time that game ended.
    g_Runner.returnGame.clear();
  }
}
