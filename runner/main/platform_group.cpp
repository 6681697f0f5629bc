/*
 * Turns window deactivations into a pause of one step and supplies the values of the platform
 * variables. Each step, the window's counter becomes g_Platform.pauseRequested, and that becomes
 * g_Platform.paused before the step update returns, so a deactivation already counted pauses in
 * the same step.
 */
#include "main/platform_group.h"

#include "core/console.h"
#include "main/achievement_cache.h"
#include "graphics/window.h"
#include "main/os_services.h"
#include "variable/builtin_variable_table.h"

PlatformState g_Platform;

void Pause_RequestEvent() { g_Platform.pauseRequested = true; }

void Pause_StepEvent() {
  if (g_Platform.pauseRequested) {
    MainLog("Pause event has been registered for this frame\n");
    g_Platform.paused = true;
    // Cleared here so that the next step reaches the else branch: a request seen in step 5 sets
    // paused in step 5 and clears it in step 6. A fresh request in step 6 is tested first and
    // keeps the pause on.
    g_Platform.pauseRequested = false;
  } else if (g_Platform.paused) {
    MainLog("Pause event has been unregistered\n");
    g_Platform.paused = false;
  }
}

void Lumo_StepUpdate() {
  // The window counts its deactivations while it pumps; each step turns them into one request.
  if (g_MainWindow.pauseRequests > 0) {
    g_MainWindow.pauseRequests = 0;
    Pause_RequestEvent();
  }
  AchievementCache_Step();
  Pause_StepEvent();
}

namespace {

bool Answer(ScriptValue* out, double value) {
  ScriptValue_SetReal(out, value);
  return true;
}

bool Get_os_type(CInstance*, int32_t, ScriptValue* out) { return Answer(out, OS_GetType()); }
bool Get_os_device(CInstance*, int32_t, ScriptValue* out) { return Answer(out, -1); }
bool Get_os_version(CInstance*, int32_t, ScriptValue* out) { return Answer(out, OS_GetVersion()); }
// A fixed -1, as for os_device; nothing is asked of the system.
bool Get_os_browser(CInstance*, int32_t, ScriptValue* out) { return Answer(out, -1); }
bool Get_browser_width(CInstance*, int32_t, ScriptValue* out) { return Answer(out, Browser_GetWidth()); }
bool Get_browser_height(CInstance*, int32_t, ScriptValue* out) { return Answer(out, Browser_GetHeight()); }

}  // namespace

void InitOSVariables() {
  Variable_BuiltIn_Add("os_type", Get_os_type, nullptr);
  Variable_BuiltIn_Add("os_device", Get_os_device, nullptr);
  Variable_BuiltIn_Add("os_version", Get_os_version, nullptr);
  Variable_BuiltIn_Add("os_browser", Get_os_browser, nullptr);
  Variable_BuiltIn_Add("browser_width", Get_browser_width, nullptr);
  Variable_BuiltIn_Add("browser_height", Get_browser_height, nullptr);
}

void Push_PollNotifications() {}
