// Run-time errors: the report with the event, object and call stack, the error dialog,
// error_last / error_occurred, and the end of the game on a fatal error.
#pragma once
#include <cstdint>
#include <string>

// Fatal error (message cut at 1023 characters): report, then flush hooks and exit code 1
// (or the end of the game in a run with a return game). While catching only flags it.
void RunError_Fatal(const char* format, ...) __attribute__((format(printf, 1, 2)));
// As RunError_Fatal with a finished message and the exit code the process ends with.
void RunError_FatalMessage(const char* message, int exitCode);
// Frames the message with event, object, action and call stack between "#" lines and shows it.
void RunError_Report(const char* message, bool fatal);
// Shows a finished text (dialog unless -noerrors/-headless), logs "ERROR!!! :: %s", sets
// error_last and error_occurred; a fatal one (or one the user aborts) ends the game.
void RunError_Show(const char* message, bool fatal);
// The "Code Error" dialog; true when the user chose "Abort" (false when no dialog can show).
bool RunError_ShowDialog(const char* text, bool ignoreAllowed);
// A top-most modal message box (start-up failures); the error stream without a window layer.
void Platform_ShowMessageBox(const char* text);

// Lays a message out for the dialog: CR/LF line ends, tabs as seven blanks.
std::string RunError_LayoutDialogText(const char* text);

// The event that is running, kept by the event dispatch (type -1 shader, 100000 timeline).
struct CurrentEventInfo {
  int32_t type = 0, subtype = 0, objectIndex = -1, actionNumber = 0;
  const char* shaderName = nullptr;
  bool fragmentShader = false;
};
extern CurrentEventInfo g_CurrentEvent;

// Error state read by built-in variables and the frame loop.
extern bool g_ErrorDialogEnabled;   // cleared by -noerrors
extern bool g_ErrorOccurred;        // error_occurred
extern bool g_FatalErrorShown;     // only the first fatal error of a run is shown
extern bool g_ErrorCatching;        // set by the debugger link while it evaluates
extern bool g_ErrorCaught;          // an error happened while catching
extern bool g_LaunchedWithReturnGame;  // a fatal error ends the game instead of the process
const char* RunError_LastText();    // error_last ("" when none)
void RunError_SetLastText(const char* text);  // replaces error_last

// What ends the process after a fatal error: flush open files, then exit.
// Test hosts replace it so a fatal error is recorded instead of ending the process.
using RunErrorExitHook = void (*)(int exitCode, const char* report);
void RunError_SetExitHook(RunErrorExitHook hook);
// Files that must be flushed before a fatal exit register here.
using FlushHook = void (*)();
void RunError_AddFlushHook(FlushHook hook);
// Clears the shown/occurred flags and error_last (tests, relaunch to a return game).
void RunError_ResetState();
// The report text RunError_Report built last ("" when none).
const char* RunError_LastReport();

// Names the report prints. The event dispatch, object table and timeline table plug theirs in
// here; null restores the default, which answers "<undefined>".
using RunErrorEventNameHook = const char* (*)(int32_t type, int32_t subtype);
using RunErrorIndexNameHook = const char* (*)(int32_t index);
void RunError_SetNameHooks(RunErrorEventNameHook eventName, RunErrorIndexNameHook objectName,
                           RunErrorIndexNameHook timelineName);
// What other subsystems do around a report; a null member does nothing (allErrorsFatal: false,
// displayName: "").
struct RunErrorGameHooks {
  void (*endGame)(int32_t pendingRoomCode) = nullptr;  // -400 (and quit) after a fatal error, -100 to a return game
  void (*clearInput)() = nullptr;                       // keys held when the dialog opened are released
  void (*completeDeviceReset)() = nullptr;              // a pending graphics-device reset
  bool (*allErrorsFatal)() = nullptr;                   // the game option that makes every error fatal
  const char* (*displayName)() = nullptr;               // caption of message boxes
  void (*pumpMessages)() = nullptr;                     // window messages while the dialog is prepared
};
void RunError_SetGameHooks(const RunErrorGameHooks& hooks);
// The interpreter names where running bytecode stands (" at %s (line %d) - %s\n" or "at %s\n"),
// "" when none runs; the report shows it under the message.
using RunErrorCodePlace = std::string (*)();
void RunError_SetCodePlace(RunErrorCodePlace place);
// Test hosts see every report with its message, before it is shown.
using RunErrorObserver = void (*)(const char* message, const char* report, bool fatal);
void RunError_SetObserver(RunErrorObserver observer);
RunErrorObserver RunError_GetObserver();
RunErrorExitHook RunError_GetExitHook();
// A connected debugger takes a report the dialog would show: it holds the game until the debugger
// lets it go, and the report then counts as not ignored. The hook answers false when no debugger
// is connected (the dialog is shown as usual).
using RunErrorDebuggerHook = bool (*)(const char* text);
void RunError_SetDebuggerHook(RunErrorDebuggerHook hook);
