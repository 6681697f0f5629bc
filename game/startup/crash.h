// The crash report's own state outside the game's variables.
#pragma once

namespace game {

// Forgets which reports a headless run has already written (a new run of the test host).
void Crash_ForgetReportedMessages();
// How many reports have been made since the program started; a caller that must know whether
// the work it ran reported a fault compares the count before and after.
long long Crash_ReportCount();

}  // namespace game
