// Fuzz targets run millions of inputs: the runner's diagnostics for damaged data would cost
// more than the code under test, so each target swaps both log consoles for one that drops
// every line before formatting it. The corpus replays in the unit tests keep the real consoles.
#pragma once
#include <cstdlib>
#include <string>

#include "core/console.h"
#include "core/run_error.h"
#include "io/load_save.h"

namespace fuzz {

class DroppingConsole : public tagIConsole {
 public:
  void Output(const char*, ...) override {}
};

inline void QuietConsoles() {
  static DroppingConsole dropping;
  Console_SetHeadless(true);
  g_MainConsole = &dropping;
  g_ScriptConsole = &dropping;
}

// A fatal run-time error ends a run; under the fuzzer the code after it must simply come back,
// as it does in the test host.
inline void KeepRunningAfterFatalErrors() {
  RunError_SetExitHook([](int, const char*) {});
}

// A save area (and bundle) of the target's own, a new temporary folder; answers its path.
inline std::string UseOwnSaveArea(const char* target) {
  std::string pattern = std::string("/tmp/") + target + "_XXXXXX";
  if (!mkdtemp(pattern.data())) __builtin_trap();
  LoadSave_SetFolders(pattern.c_str(), pattern.c_str());
  return pattern;
}

}  // namespace fuzz
