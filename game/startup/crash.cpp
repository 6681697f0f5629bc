// Crash: how game code reports a broken expectation without ending the game. The player is told
// once per run (every time in developer mode) and the text goes to the clipboard; the report is
// logged on channel "Crash" and the log flushed at once. A headless run or a test opens no box:
// it tells each distinct report once on the terminal (and the script console) instead.
#include <set>
#include <string>

#include "game/startup/crash.h"
#include "game/startup/startup.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/script/runner_seam.h"

namespace game {
namespace {

std::set<std::string>& ReportedWithoutBox() {
  static std::set<std::string> reported;
  return reported;
}

long long g_CrashReportCount = 0;

}  // namespace

void Crash_ForgetReportedMessages() { ReportedWithoutBox().clear(); }
long long Crash_ReportCount() { return g_CrashReportCount; }

GAME_SCRIPT(Crash) {
  ++g_CrashReportCount;
  Value message = "";
  for (int32_t i = 0; i < ArgCount(); ++i) message = message + string(Arg(i)) + " ";
  if (Console_IsHeadless()) {
    if (ReportedWithoutBox().insert(message.Text()).second)
      Console_Tell(false, "Crash: %s\n", message.Text().c_str());
    Global(gv::CrashedOnce) = true;
  } else if (Global(gv::CrashedOnce) == false || int64(Global(gv::DeveloperMode)) > 0) {
    clipboard_set_text(message);
    show_message(string(Global(gv::PatchVersion)) + ": " + message +
                 "#This message has been copied to your clipboard.");
    Global(gv::CrashedOnce) = true;
  }
  DebugLog(message, "Crash");
  LogFileWrite();
  return {};
}

}  // namespace game
