/*
 * Turns a run-time error into a report, shows it and, when it is fatal, ends the game or the
 * process. A fatal call formats its message and passes it to RunError_Report, which adds the
 * event, code position and call stack and hands the text to RunError_Show for the dialog, the log
 * and the error state. Control then comes back to run the flush hooks and the exit hook. Names,
 * game actions and the debugger are reached through hooks set beforehand. Once a fatal error has
 * been shown, later reports are still built and recorded, but not shown until RunError_ResetState.
 */
#include "core/run_error.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/call_stack.h"
#include "core/console.h"
#include "core/memory_log.h"
#include "core/timing.h"
#include "platform/dialog/clipboard.h"
#include "platform/dialog/dialog.h"

CurrentEventInfo g_CurrentEvent;
bool g_ErrorDialogEnabled = true;
bool g_ErrorOccurred = false;
bool g_FatalErrorShown = false;
bool g_ErrorCatching = false;
bool g_ErrorCaught = false;
bool g_LaunchedWithReturnGame = false;

namespace {

constexpr int kMessageCapacity = 1024;
constexpr std::size_t kReportTextLimit = 32767;

const char* UndefinedEventName(int32_t, int32_t) { return "<undefined>"; }
const char* UndefinedName(int32_t) { return "<undefined>"; }

// The three name hooks are never null, so EventText calls them untested; the members of g_Game and
// the observer can be null and are tested at each use.
RunErrorEventNameHook g_EventName = UndefinedEventName;
RunErrorIndexNameHook g_ObjectName = UndefinedName;
RunErrorIndexNameHook g_TimelineName = UndefinedName;
RunErrorGameHooks g_Game;
RunErrorObserver g_Observer = nullptr;

std::string g_ErrorLast;
std::string g_LastReport;

struct ErrorForm {
  std::string text;
  bool ignoreAllowed = false;
} g_ErrorForm;

// The list is built on first use, so a hook can be registered even from another file's static
// initializer.
std::vector<FlushHook>& FlushHooks() {
  static std::vector<FlushHook> hooks;
  return hooks;
}

// Open files reach the disk before the process goes; exit skips destructors on purpose, since
// the failing state may be half-built.
void DefaultExit(int exitCode, const char*) {
  std::fflush(nullptr);
  std::_Exit(exitCode);
}

RunErrorExitHook g_ExitHook = DefaultExit;

// Hooks run in the order they were registered, the allocation log last.
void RunFlushHooks() {
  for (FlushHook hook : FlushHooks()) hook();
  MemLog_Flush();
}

const char* OrEmpty(const char* text) { return text ? text : ""; }

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Measures first, then writes. The first vsnprintf uses up args, so the second needs its own copy;
// the extra byte in its size is the string's own terminator. A formatting failure gives an empty
// string.
std::string Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  int n = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string out(n > 0 ? static_cast<std::size_t>(n) : 0, '\0');
  if (n > 0) std::vsnprintf(out.data(), out.size() + 1, format, again);
  va_end(again);
  return out;
}

// Walks from the innermost frame outwards. A negative line means the frame has no line to print.
std::string CallStackText() {
  std::string text(92, '-');
  text += '\n';
  if (g_CallStackHead == nullptr) return text;
  for (const CallStackFrame* frame = *g_CallStackHead; frame != nullptr; frame = frame->previous) {
    if (frame->line < 0)
      text += Format("called from - %s\n", OrEmpty(frame->name));
    else
      text += Format("called from - %s (line %d)\n", OrEmpty(frame->name), frame->line);
  }
  return text;
}

// What the event fields mean depends on the type: for 100000 the subtype is the time step and
// objectIndex picks the timeline. Action numbers count from 0 and print from 1, so actionNumber 2
// reads "action number 3".
std::string EventText(const char* message, bool fatal) {
  const char* prefix = fatal ? "FATAL " : "";
  int action = g_CurrentEvent.actionNumber + 1;
  std::string text;
  if (g_CurrentEvent.type == -1) {
    const char* head = g_CurrentEvent.fragmentShader ? "FATAL ERROR in Fragment Shader compilation\n\nShaderName: "
                                                     : "FATAL ERROR in Vertex Shader compilation\n\nShaderName: ";
    text = Format("%s%s\n\n\n%s\n", head, OrEmpty(g_CurrentEvent.shaderName), message);
  } else if (g_CurrentEvent.type == 100000) {
    text = Format("%sERROR in\naction number %d\nat time step%d\nof time line %s:\n\n\n%s", prefix, action,
                  g_CurrentEvent.subtype, OrEmpty(g_TimelineName(g_CurrentEvent.objectIndex)), message);
  } else {
    text = Format("%sERROR in\naction number %d\nof %s\nfor object %s:\n\n\n%s", prefix, action,
                  OrEmpty(g_EventName(g_CurrentEvent.type, g_CurrentEvent.subtype)),
                  OrEmpty(g_ObjectName(g_CurrentEvent.objectIndex)), message);
  }
  // The cut is made before the caller adds the closing frame and call stack, so a huge message
  // can't push those out.
  if (text.size() > kReportTextLimit) text.resize(kReportTextLimit);
  return text;
}

}  // namespace

void RunError_Fatal(const char* format, ...) {
  if (g_ErrorCatching) {
    g_ErrorCaught = true;
    return;
  }
  char message[kMessageCapacity];
  va_list args;
  va_start(args, format);
  std::vsnprintf(message, sizeof(message), format ? format : "", args);
  va_end(args);
  if (g_ErrorCatching) return;
  RunError_FatalMessage(message, 1);
}

// This can return to its caller: while catching, in a run with a return game, or when a replaced
// exit hook returns. Code after a fatal error must cope with that.
void RunError_FatalMessage(const char* message, int exitCode) {
  if (g_ErrorCatching) {
    g_ErrorCaught = true;
    return;
  }
  RunError_Report(message, true);
  if (g_LaunchedWithReturnGame) {
    // The game ends so that the game it was launched from starts again.
    if (g_Game.endGame) g_Game.endGame(-100);
    return;
  }
  // Must come before the exit hook, as the default one leaves through _Exit, which runs no
  // destructors or atexit handlers.
  RunFlushHooks();
  g_ExitHook(exitCode, g_LastReport.c_str());
}

namespace {
RunErrorCodePlace g_CodePlace = nullptr;
}  // namespace

void RunError_SetCodePlace(RunErrorCodePlace place) { g_CodePlace = place; }

void RunError_Report(const char* message, bool fatal) {
  message = OrEmpty(message);
  std::string report(92, '#');
  report += '\n';
  report += EventText(message, fatal);
  report += '\n';
  // Where running bytecode stands: its script, and with debug information its source line.
  if (g_CodePlace) report += g_CodePlace();
  report.append(92, '#');
  report += '\n';
  report += CallStackText();
  // Stored before the observer and the dialog run, so RunError_LastReport is already current
  // inside them, and the exit hook gets the same text.
  g_LastReport = report;
  if (g_Observer) g_Observer(message, report.c_str(), fatal);
  if (!g_FatalErrorShown) RunError_Show(report.c_str(), fatal);
}

void RunError_Show(const char* message, bool fatal) {
  if (g_FatalErrorShown) return;
  message = OrEmpty(message);
  // Decided before the dialog opens, so an error raised to fatal offers no Ignore.
  if (g_Game.allErrorsFatal && g_Game.allErrorsFatal()) fatal = true;
  if (!Console_IsHeadless()) {
    if (g_Game.completeDeviceReset) g_Game.completeDeviceReset();
    if (g_ErrorDialogEnabled) {
      if (fatal)
        RunError_ShowDialog(message, false);
      else
        fatal = RunError_ShowDialog(message, true);
    }
  }
  if (g_Game.clearInput) g_Game.clearInput();
  g_ErrorLast = message;
  // A fatal error ends the game: the player sees why on the terminal too, whatever the switches.
  if (!g_ErrorCatching) {
    if (fatal) Console_Tell(false, "ERROR!!! :: %s\n", message);
    else ScriptLog("ERROR!!! :: %s\n", message);
  }
  g_ErrorOccurred = true;
  if (fatal) {
    // Set before endGame, so an error raised while the game is ending opens no second dialog.
    g_FatalErrorShown = true;
    if (g_Game.endGame) g_Game.endGame(-400);
  }
}

std::string RunError_LayoutDialogText(const char* text) {
  // Grows as it goes: tabs widen sevenfold, so no fixed buffer sized from the text is safe.
  std::string out = "\r\n";
  out.append(43, '_');
  out += "\r\n";
  std::string line;
  text = OrEmpty(text);
  for (const char* p = text; *p != '\0'; ++p) {
    char c = *p;
    if (c == '\r' || c == '\n') {
      out += line;
      out += "\r\n";
      line.clear();
      // Takes the second half of a pair along, so "\r\n" gives one break and not two. At the end
      // of the text p[1] is the NUL, so the look ahead stays in bounds.
      if (p[1] == '\r' || p[1] == '\n') ++p;
    } else if (c == '\t') {
      line += "       ";
    } else {
      line += c;
    }
  }
  out += line;
  return out;
}

namespace {
RunErrorDebuggerHook g_DebuggerHook = nullptr;
}  // namespace

void RunError_SetDebuggerHook(RunErrorDebuggerHook hook) { g_DebuggerHook = hook; }

// False means "carry on": ignored, taken by the debugger, or no dialog could be shown. The
// debugger is asked first and replaces the dialog.
bool RunError_ShowDialog(const char* text, bool ignoreAllowed) {
  if (g_Game.completeDeviceReset) g_Game.completeDeviceReset();
  g_ErrorForm.text = RunError_LayoutDialogText(text);
  g_ErrorForm.ignoreAllowed = ignoreAllowed;
  if (g_DebuggerHook && g_DebuggerHook(g_ErrorForm.text.c_str())) return false;
  if (!Dialog_HasErrorPresenter()) return false;
  // Waits 200 ms in two steps, handling window messages after each.
  for (int i = 0; i < 2; ++i) {
    Timing_SleepMicroseconds(100000);
    if (g_Game.pumpMessages) g_Game.pumpMessages();
  }
  // Copy and Clear act on the report and show the dialog again; only Abort and Ignore end it.
  bool hasText = true;
  for (;;) {
    // After Clear the dialog shows a single blank and Copy leaves the clipboard alone.
    const char* shown = hasText ? g_ErrorForm.text.c_str() : " ";
    switch (Dialog_ShowError("Code Error", shown, ignoreAllowed)) {
      case ErrorDialogChoice::Abort: return true;
      case ErrorDialogChoice::Ignore: return false;
      case ErrorDialogChoice::NotShown: return false;
      case ErrorDialogChoice::Copy:
        if (hasText) Clipboard_SetText(g_ErrorForm.text.c_str());
        break;
      case ErrorDialogChoice::Clear:
        hasText = false;
        g_ErrorForm.text.clear();
        break;
    }
  }
}

void Platform_ShowMessageBox(const char* text) {
  if (g_Game.completeDeviceReset) g_Game.completeDeviceReset();
  const char* caption = g_Game.displayName ? OrEmpty(g_Game.displayName()) : "";
  // Without a window layer the message still reaches the user on the error stream.
  if (!Dialog_ShowMessageBox(caption, OrEmpty(text))) std::fprintf(stderr, "%s\n", OrEmpty(text));
}

// The pointer is into g_ErrorLast, so it holds only until the next shown error,
// RunError_SetLastText or RunError_ResetState changes that string.
const char* RunError_LastText() { return g_ErrorLast.c_str(); }
void RunError_SetLastText(const char* text) { g_ErrorLast = OrEmpty(text); }
const char* RunError_LastReport() { return g_LastReport.c_str(); }

void RunError_SetExitHook(RunErrorExitHook hook) { g_ExitHook = hook ? hook : DefaultExit; }
RunErrorExitHook RunError_GetExitHook() { return g_ExitHook; }
// Duplicates are kept: a hook added twice runs twice.
void RunError_AddFlushHook(FlushHook hook) {
  if (hook) FlushHooks().push_back(hook);
}

// Hooks, the dialog switch, the catching flag and the return game flag keep their values.
void RunError_ResetState() {
  g_FatalErrorShown = false;
  g_ErrorOccurred = false;
  g_ErrorCaught = false;
  g_ErrorLast.clear();
  g_LastReport.clear();
}

void RunError_SetNameHooks(RunErrorEventNameHook eventName, RunErrorIndexNameHook objectName,
                           RunErrorIndexNameHook timelineName) {
  g_EventName = eventName ? eventName : UndefinedEventName;
  g_ObjectName = objectName ? objectName : UndefinedName;
  g_TimelineName = timelineName ? timelineName : UndefinedName;
}

// Replaces the whole set, so a member left null in the new one switches off the earlier hook.
void RunError_SetGameHooks(const RunErrorGameHooks& hooks) { g_Game = hooks; }
void RunError_SetObserver(RunErrorObserver observer) { g_Observer = observer; }
RunErrorObserver RunError_GetObserver() { return g_Observer; }
