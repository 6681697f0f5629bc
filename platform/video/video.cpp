/*
 * Forwards window, display and device requests to whichever back-end table is installed at the
 * moment of the call, and answers with false, 0, null or -1 when there is none. Installation
 * therefore has to come before Video_Init and the calls that follow it. Native events travel the
 * other way: the back end hands them in through Video_DispatchNativeEvent, which passes them to
 * the registered hook. The current device is shared state, kept with a flag that tells a device
 * made here from one handed in.
 */
#include "platform/video/video.h"

namespace {
const VideoBackend* g_backend = nullptr;
VideoDevice* g_device = nullptr;
// True only while g_device came from Video_CreateDevice; a device from Video_SetDevice is dropped
// without reaching destroyDevice.
bool g_deviceOwned = false;
VideoNativeEventHook g_nativeHook = nullptr;
void* g_nativeHookUser = nullptr;
}  // namespace

// Keeps the pointer, not a copy, so the table must outlive its use. The previous back end is not
// shut down.
void Video_InstallBackend(const VideoBackend* backend) { g_backend = backend; }
const VideoBackend* Video_Backend() { return g_backend; }

bool Video_Init(bool headless) { return g_backend && g_backend->init(headless); }
void Video_Shutdown() {
  if (g_backend) g_backend->shutdown();
}
bool Video_CreateWindow(const VideoWindowDesc& desc) { return g_backend && g_backend->createWindow(desc); }
void Video_DestroyWindow() {
  if (g_backend) g_backend->destroyWindow();
}
bool Video_HasWindow() { return g_backend && g_backend->hasWindow(); }
// No back end counts as headless, so callers need no separate test for it.
bool Video_IsHeadless() { return !g_backend || g_backend->isHeadless(); }
void Video_SetCaption(const char* utf8) {
  if (g_backend) g_backend->setCaption(utf8 ? utf8 : "");
}
void Video_GetClientSize(int* width, int* height) {
  *width = *height = 0;
  if (g_backend) g_backend->getClientSize(width, height);
}
void Video_GetClientPosition(int* x, int* y) {
  *x = *y = 0;
  if (g_backend) g_backend->getClientPosition(x, y);
}
void Video_SetClientPosition(int x, int y) {
  if (g_backend) g_backend->setClientPosition(x, y);
}
void Video_SetClientSize(int width, int height) {
  if (g_backend) g_backend->setClientSize(width, height);
}
void Video_GetFrameExtents(int* left, int* top, int* right, int* bottom) {
  *left = *top = *right = *bottom = 0;
  if (g_backend) g_backend->getFrameExtents(left, top, right, bottom);
}
void Video_SetFullScreen(bool on, int width, int height) {
  if (g_backend) g_backend->setFullScreen(on, width, height);
}
void Video_SetWindowed(bool sizeable, bool borderless) {
  if (g_backend) g_backend->setWindowed(sizeable, borderless);
}
void Video_ShowWindow() {
  if (g_backend) g_backend->showWindow();
}
void Video_RaiseWindow() {
  if (g_backend) g_backend->raiseWindow();
}
void Video_SetCursor(int tableIndex) {
  if (g_backend) g_backend->setCursor(tableIndex);
}
void Video_WarpMouse(int x, int y) {
  if (g_backend) g_backend->warpMouse(x, y);
}
void Video_SetMinMaxSize(int minW, int minH, int maxW, int maxH) {
  if (g_backend) g_backend->setMinMaxSize(minW, minH, maxW, maxH);
}
int Video_DisplayCount() { return g_backend ? g_backend->displayCount() : 0; }
bool Video_GetDisplayInfo(int index, VideoDisplayInfo* out) {
  return g_backend && g_backend->displayInfo(index, out);
}
bool Video_FindDisplayMode(int width, int height, int frequency, int bitsPerPixel, VideoDisplayMode* out) {
  VideoDisplayInfo info;
  if (!Video_GetDisplayInfo(0, &info)) return false;
  // A field left out keeps the current mode's value; a rate left out takes the first one listed
  // for the rest when the current rate is not (a smaller size may not run at the current rate).
  const int given[4] = {width, height, bitsPerPixel, frequency};
  // The three arrays share one field order, with the rate last although it is the third parameter;
  // the test for i == 3 below depends on that.
  const int current[4] = {info.width, info.height, info.bitsPerPixel, info.refreshRate};
  // The strict pass covers the whole list first, so a mode at the current rate wins even when
  // listed late. With 1920x1080 at 144 Hz current, a request for 1280x720 with 0 for the rest
  // finds no 144 Hz entry in pass 0, then takes the first 1280x720 entry of the current depth in
  // pass 1, say 60 Hz.
  for (int pass = 0; pass < 2; ++pass)
    for (const VideoDisplayMode& m : info.modes) {
      const int fields[4] = {m.width, m.height, m.bitsPerPixel, m.refreshRate};
      bool match = true;
      for (int i = 0; i < 4 && match; ++i)
        match = given[i] > 0 ? fields[i] == given[i] : ((pass == 1 && i == 3) || fields[i] == current[i]);
      if (!match) continue;
      if (out) *out = m;
      return true;
    }
  return false;
}
bool Video_SetDisplayMode(const VideoDisplayMode& mode) {
  // A table may leave this entry null, so it is tested as well as the table.
  return g_backend && g_backend->setDisplayMode && g_backend->setDisplayMode(mode);
}
void Video_PumpEvents(VideoEventHandler handler, void* user) {
  if (g_backend) g_backend->pumpEvents(handler, user);
}
void Video_ShowMessageBox(const char* title, const char* text) {
  if (g_backend) g_backend->showMessageBox(title ? title : "", text ? text : "");
}
int Video_ShowErrorDialog(const char* title, const char* text, bool ignoreAllowed) {
  return g_backend ? g_backend->showErrorDialog(title ? title : "", text ? text : "", ignoreAllowed) : -1;
}
void Video_SetNativeEventHook(VideoNativeEventHook hook, void* user) {
  g_nativeHook = hook;
  g_nativeHookUser = user;
}
void Video_DispatchNativeEvent(const void* nativeEvent) {
  if (g_nativeHook) g_nativeHook(nativeEvent, g_nativeHookUser);
}

VideoDevice* Video_CreateDevice(const VideoPresentParams& params) {
  // An existing device is returned whoever owns it, and params are then ignored; a device
  // installed beforehand takes the place of the back end's own.
  if (g_device) return g_device;
  if (!g_backend || !g_backend->createDevice) return nullptr;
  g_device = g_backend->createDevice(params, nullptr);
  g_deviceOwned = g_device != nullptr;
  return g_device;
}
void Video_DestroyDevice() {
  // The device goes to the table installed now, so the back end that made it must still be in
  // place.
  if (g_device && g_deviceOwned && g_backend) g_backend->destroyDevice(g_device);
  g_device = nullptr;
  g_deviceOwned = false;
}
VideoDevice* Video_Device() { return g_device; }
void Video_SetDevice(VideoDevice* device) {
  if (g_device && g_deviceOwned && g_backend) g_backend->destroyDevice(g_device);
  g_device = device;
  g_deviceOwned = false;
}
