// Starting other programs. Arguments always travel as a vector straight to the new
// program; no command interpreter ever sees them.
// Process_WaitStoppable ends the child a system message box runs in when a stop is requested, which
// the SDL back end wraps every message box in.
#pragma once
#include <string>
#include <vector>

// Called while a launch waits for its program to end (every 50 ms); null for none.
using ProcessWaitPump = void (*)();
void Process_SetWaitPump(ProcessWaitPump pump);

// Splits a parameter text into arguments: runs of characters with codes up to 32 separate
// them outside double quotes; the quotes themselves are removed.
std::vector<std::string> Process_SplitParameters(const char* text);

// Starts `program` with `arguments` in `folder` (empty: the current one). Without `wait` the
// program runs detached; with it the call returns once the program has ended. False when the
// program could not be started.
bool Process_Launch(const std::string& program, const std::vector<std::string>& arguments,
                    const std::string& folder, bool wait);

// Hands a file or address to the desktop's opener ("xdg-open"); false when it cannot start.
bool Process_OpenWithDesktop(const std::string& target, const std::string& folder);

// Runs `wait`, which blocks until something shown by a child process is answered (the system's
// message boxes run in a child that ignores the stop signals). Should a stop be requested
// meanwhile (Sys_StopRequested), the child processes started since the call are ended, so the
// wait returns and the program can end. False when a stop ended it.
bool Process_WaitStoppable(void (*wait)(void* user), void* user);
