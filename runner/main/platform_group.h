// The state of the platform group: whether an achievement service is reachable, the one-step
// pause that follows the window's deactivation, the device sensors this system does not have,
// and the per-step hook that drives them.
#pragma once
#include <string>

struct PlatformState {
  bool achievementsAvailable = false;  // nothing on this system connects an achievement service
  bool pauseRequested = false;
  bool paused = false;  // true during exactly one step after a request
  float tiltX = 0, tiltY = 0, tiltZ = 0;
  bool keypadOpen = false;
  bool releaseMode = false;  // qsl_release_mode
};
extern PlatformState g_Platform;

// The window was deactivated in favour of no window of this program.
void Pause_RequestEvent();
// Turns a request into the one-step pause, and ends that pause a step later.
void Pause_StepEvent();
// Once per step, in the input phase: the window's pause requests, then the pause event.
void Lumo_StepUpdate();

// The platform variables (os_type, os_device, os_version, os_browser, browser_width and
// browser_height), in their fixed order.
void InitOSVariables();
// The builtin groups of the platform: the store and device services (with the digests), the
// local push notifications and the tablet family.
void InitLumoFunctions();
void InitPushFunctions();
void InitWin8Functions();
// The per-step poll of arrived push notifications; none arrive on this system.
void Push_PollNotifications();
