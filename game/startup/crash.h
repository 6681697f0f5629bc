// The crash report's own state outside the game's variables.
#pragma once

namespace game {

// Forgets which reports a headless run has already written (a new run of the test host).
void Crash_ForgetReportedMessages();

}  // namespace game
