// The window, the displays and the drawing device, in our own words. A back end is installed with
// Video_InstallBackend, which the back end a program links calls itself, at the end of its one
// file; without one every call fails softly (no window).
#pragma once
#include <cstdint>
#include "platform/video/video_device.h"

struct VideoWindowDesc {
  int clientWidth = 640, clientHeight = 480;
  int x = -1, y = -1;                  // outer top-left; -1 centres on the first display
  bool fullScreen = false, sizeable = false, borderless = false;
  bool hidden = true;                  // shown later by Video_ShowWindow
  const char* caption = "";
};

struct VideoDisplayMode {
  int width, height, bitsPerPixel, refreshRate;
};
struct VideoDisplayInfo {
  int x, y, width, height;             // desktop rectangle
  int bitsPerPixel, refreshRate;
  bool interlaced;
  std::string name;
  std::vector<VideoDisplayMode> modes;
  float dpiX = 96, dpiY = 96;          // logical pixels per inch; 96 when the system cannot tell
};

// Window events the runner's window procedure acts on.
enum VideoEventKind : int {
  VEV_QUIT = 1,            // the window was closed
  VEV_RESIZED,             // client size changed by the user (a, b: new size)
  VEV_SIZE_MOVE_END,       // an interactive resize finished (a, b: client size)
  VEV_FOCUS_GAINED,
  VEV_FOCUS_LOST,
  VEV_ACTIVATED,
  VEV_DEACTIVATED,         // another program took the foreground
  VEV_TOGGLE_FULLSCREEN,   // Alt+Enter
  VEV_DISPLAY_CHANGED,
};
struct VideoEvent {
  VideoEventKind kind;
  int a = 0, b = 0;
};
using VideoEventHandler = void (*)(const VideoEvent& event, void* user);
// Input back ends see every native event first (keyboard, mouse, controllers).
using VideoNativeEventHook = void (*)(const void* nativeEvent, void* user);

// Function table of a windowing back end.
struct VideoBackend {
  const char* name;
  bool (*init)(bool headless);
  void (*shutdown)();
  bool (*createWindow)(const VideoWindowDesc& desc);
  void (*destroyWindow)();
  bool (*hasWindow)();
  void (*setCaption)(const char* utf8);
  void (*getClientSize)(int* width, int* height);
  void (*getClientPosition)(int* x, int* y);     // screen position of the client area
  void (*setClientPosition)(int x, int y);
  void (*setClientSize)(int width, int height);
  void (*getFrameExtents)(int* left, int* top, int* right, int* bottom);
  void (*setFullScreen)(bool on, int width, int height);
  void (*setWindowed)(bool sizeable, bool borderless);
  void (*showWindow)();
  void (*raiseWindow)();
  void (*setCursor)(int tableIndex);             // 0..14; 1 hides it
  void (*warpMouse)(int x, int y);               // client coordinates
  void (*setMinMaxSize)(int minW, int minH, int maxW, int maxH);
  int (*displayCount)();
  bool (*displayInfo)(int index, VideoDisplayInfo* out);
  void (*pumpEvents)(VideoEventHandler handler, void* user);
  void (*showMessageBox)(const char* title, const char* text);
  // 1 abort, 0 ignore (offered only when allowed), 2 copy, 3 clear, -1 when nothing could be shown.
  int (*showErrorDialog)(const char* title, const char* text, bool ignoreAllowed);
  VideoDevice* (*createDevice)(const VideoPresentParams& params, VideoDeviceCaps* capsOut);
  void (*destroyDevice)(VideoDevice* device);
  bool (*isHeadless)();
  // Puts the window's display in one of the modes its list holds and the window in full screen
  // over it; leaving full screen gives the display its own mode back. Null: modes never change.
  bool (*setDisplayMode)(const VideoDisplayMode& mode);
};

void Video_InstallBackend(const VideoBackend* backend);
const VideoBackend* Video_Backend();

bool Video_Init(bool headless);
void Video_Shutdown();
bool Video_CreateWindow(const VideoWindowDesc& desc);
void Video_DestroyWindow();
bool Video_HasWindow();
bool Video_IsHeadless();
void Video_SetCaption(const char* utf8);
// Client size; 0, 0 without a window.
void Video_GetClientSize(int* width, int* height);
void Video_GetClientPosition(int* x, int* y);
void Video_SetClientPosition(int x, int y);
void Video_SetClientSize(int width, int height);
// Thickness of the window frame around the client area (0 without decorations).
void Video_GetFrameExtents(int* left, int* top, int* right, int* bottom);
void Video_SetFullScreen(bool on, int width, int height);
void Video_SetWindowed(bool sizeable, bool borderless);
void Video_ShowWindow();
void Video_RaiseWindow();
void Video_SetCursor(int tableIndex);
void Video_WarpMouse(int x, int y);
void Video_SetMinMaxSize(int minW, int minH, int maxW, int maxH);
int Video_DisplayCount();
bool Video_GetDisplayInfo(int index, VideoDisplayInfo* out);
// Display-mode requests on the first display: a field of 0 or less asks for no change of it and
// keeps the current mode's value. The request is answered from the display's own list of modes.
// FindDisplayMode gives the listed mode that a request stands for; false when none matches.
bool Video_FindDisplayMode(int width, int height, int frequency, int bitsPerPixel, VideoDisplayMode* out);
// Changes the first display's mode (full screen only; see VideoBackend::setDisplayMode).
bool Video_SetDisplayMode(const VideoDisplayMode& mode);
void Video_PumpEvents(VideoEventHandler handler, void* user);
void Video_ShowMessageBox(const char* title, const char* text);
// 1 abort, 0 ignore, 2 copy, 3 clear, -1 not shown (headless or no back end).
int Video_ShowErrorDialog(const char* title, const char* text, bool ignoreAllowed);
void Video_SetNativeEventHook(VideoNativeEventHook hook, void* user);
// Called by back ends for each native event before they look at it themselves.
void Video_DispatchNativeEvent(const void* nativeEvent);

// The drawing device: created on the window (or off-screen when headless) by the back end,
// or handed in by tests (a recording device).
VideoDevice* Video_CreateDevice(const VideoPresentParams& params);
void Video_DestroyDevice();
VideoDevice* Video_Device();
// Tests install a device they own; null forgets it without destroying it.
void Video_SetDevice(VideoDevice* device);
