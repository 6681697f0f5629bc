// The command line from untrusted text (up to its first zero byte, as the program receives it):
// the parameter list keeps at most 100 tokens of at most 4,095 bytes, none with a double quote;
// the arguments joined back into a line parse to the same list; and a return game the line
// names comes back whole in the text of the relaunch.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/run_error.h"
#include "input/dialogs.h"
#include "main/command_line.h"

namespace command_line_fuzz {

// What the line set, for the corpus replay to check.
struct Parsed {
  std::vector<std::string> parameters;
  RunnerSettings settings;
};

inline std::vector<std::string> Parameters() {
  std::vector<std::string> list;
  for (int32_t i = 0; i < Runner_ParameterCount(); ++i) list.push_back(Runner_Parameter(i));
  return list;
}

// Everything a parse or a relaunch sets goes back to how a run starts.
inline void ResetRun() {
  g_Runner = RunnerSettings();
  g_QueuedGameChange = QueuedGameChange();
  g_LaunchedWithReturnGame = false;
  g_FatalErrorShown = false;
  g_ErrorDialogEnabled = true;
  g_DialogsEnabled = true;
}

inline Parsed FuzzOne(const uint8_t* data, size_t size) {
  ResetRun();
  std::string line(reinterpret_cast<const char*>(data), size);
  line = line.c_str();
  Runner_ParseCommandLine(line.c_str());
  Parsed parsed{Parameters(), g_Runner};
  if (parsed.parameters.size() > static_cast<size_t>(RUNNER_MAX_PARAMETERS)) __builtin_trap();
  for (const std::string& p : parsed.parameters)
    if (p.size() > static_cast<size_t>(RUNNER_MAX_TOKEN) || p.find('"') != std::string::npos) __builtin_trap();

  // Joined back as a program's arguments (after its own name), the list reads the same.
  std::vector<std::string> arguments = {"driftwake"};
  arguments.insert(arguments.end(), parsed.parameters.begin(), parsed.parameters.end());
  std::vector<char*> argv;
  for (std::string& a : arguments) argv.push_back(a.data());
  const std::string joined = Runner_JoinArguments(static_cast<int>(argv.size()), argv.data());
  ResetRun();
  Runner_ParseCommandLine(joined.c_str());
  if (Parameters() != parsed.parameters) __builtin_trap();

  // The relaunch line of a return game names it whole, when it fits the line.
  ResetRun();
  g_Runner.returnGame = parsed.settings.returnGame;
  Runner_QueueRelaunch();
  if (!parsed.settings.returnGame.empty()) {
    if (!g_Runner.relaunch) __builtin_trap();
    if (parsed.settings.returnGame.size() < 4000) {
      const std::string relaunch = g_Runner.commandLine;
      ResetRun();
      Runner_ParseCommandLine(relaunch.c_str());
      if (g_Runner.gamePath != parsed.settings.returnGame) __builtin_trap();
    }
  } else if (g_Runner.relaunch) {
    __builtin_trap();
  }
  ResetRun();
  return parsed;
}

}  // namespace command_line_fuzz
