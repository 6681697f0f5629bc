/*
 * Creates the one window and turns its events into state and requests for the rest of the program.
 * OnEvent only records a resize or asks for a full-screen switch; both set the countdown in
 * g_Display instead of changing the display at once. Creation also installs the dialog presenters,
 * which leave full screen, show the dialog and go back. Window_Destroy removes them again.
 */
#include "graphics/window.h"

#include "graphics/display_device.h"
#include "graphics/window_screen.h"
#include "core/console.h"
#include "platform/dialog/dialog.h"
#include "platform/video/video.h"

MainWindowState g_MainWindow;

namespace {
void OnEvent(const VideoEvent& e, void*) {
  switch (e.kind) {
    case VEV_QUIT: g_MainWindow.quitRequested = true; break;
    case VEV_RESIZED:
      if (g_Display.fullScreen) break;
      // Creating the window is not a resize.
      if (g_MainWindow.skipNextSize) {
        g_MainWindow.skipNextSize = false;
        break;
      }
      g_MainWindow.displaySizeChanged = true;
      // A size with a zero side is recorded as -1 by -1.
      g_MainWindow.newClientWidth = e.a > 0 && e.b > 0 ? e.a : -1;
      g_MainWindow.newClientHeight = e.a > 0 && e.b > 0 ? e.b : -1;
      g_Display.displayChangeCountdown = 10;
      break;
    case VEV_FOCUS_GAINED: g_MainWindow.focused = g_WindowSettings.active = true; break;
    case VEV_FOCUS_LOST: g_MainWindow.focused = g_WindowSettings.active = false; break;
    case VEV_DEACTIVATED: ++g_MainWindow.pauseRequests; break;
    case VEV_TOGGLE_FULLSCREEN:
      if (g_MainWindow.fullScreenSwitchAllowed) Window_SetFullScreen(!Window_GetFullScreen());
      break;
    default: break;
  }
}
// Dialogs leave full screen first, then show over the window.
// Dialogs go back to full screen after they close when they left it. The error dialog is shown
// again at once after Copy and Clear: it stays in the window until it is done with.
bool g_DialogLeftFullScreen = false;
ErrorDialogChoice PresentError(const char* caption, const char* text, bool ignoreAllowed) {
  // Set but not assigned the result: when the dialog is shown again after Copy or Clear, full
  // screen has been left already, and a false answer then must not wipe out the earlier true one.
  if (GR_D3D_CheckReset()) g_DialogLeftFullScreen = true;
  ErrorDialogChoice choice;
  switch (Video_ShowErrorDialog(caption, GR_DialogLineBreaks(text).c_str(), ignoreAllowed)) {
    case 0: choice = ErrorDialogChoice::Ignore; break;
    case 1: choice = ErrorDialogChoice::Abort; break;
    case 2: choice = ErrorDialogChoice::Copy; break;
    case 3: choice = ErrorDialogChoice::Clear; break;
    default: choice = ErrorDialogChoice::NotShown; break;
  }
  if (choice != ErrorDialogChoice::Copy && choice != ErrorDialogChoice::Clear) {
    GR_D3D_EndDialog(g_DialogLeftFullScreen);
    g_DialogLeftFullScreen = false;
  }
  return choice;
}
void PresentMessage(const char* caption, const char* text) {
  const bool wasFullScreen = GR_D3D_CheckReset();
  Video_ShowMessageBox(caption, GR_DialogLineBreaks(text).c_str());
  GR_D3D_EndDialog(wasFullScreen);
}
}  // namespace

void Window_Create(int clientWidth, int clientHeight, uint32_t flags, const char* caption, bool headless) {
  if (!Video_Init(headless)) {
    MainLog("Failed to create mainwindow\n");
    return;
  }
  int w = clientWidth, h = clientHeight;
  VideoDisplayInfo display;
  if (Video_GetDisplayInfo(0, &display)) {
    int frameLeft, frameTop, frameRight, frameBottom;
    Video_GetFrameExtents(&frameLeft, &frameTop, &frameRight, &frameBottom);
    if (w > display.width) w = display.width;
    // The frame counts against the height unless the window is borderless: on a display 1080 high
    // with 31 above and 8 below, the client area gets at most 1041.
    const int allowance = (flags & 0x4000) ? 0 : frameTop + frameBottom;
    if (h > display.height - allowance) h = display.height - allowance;
  }
  VideoWindowDesc desc;
  desc.clientWidth = w;
  desc.clientHeight = h;
  desc.fullScreen = (flags & 0x1) != 0;
  desc.sizeable = (flags & 0x40) != 0;
  desc.borderless = (flags & 0x4000) != 0;
  // Created hidden; showWindowRequest below asks for it to be shown later.
  desc.hidden = true;
  MainLog("CreateWindowEx\n");
  if (!Video_CreateWindow(desc)) {
    MainLog("Failed to create mainwindow\n");
    return;
  }
  g_MainWindow.exists = true;
  g_MainWindow.skipNextSize = true;
  g_Display.borderless = desc.borderless;
  g_Display.showWindowRequest = true;
  Window_SetCaption(caption && *caption ? caption : "Made with Quillforge: Bureau");
  const bool cursor = (flags & 0x20) && g_MainWindow.showCursorOption;
  // Two numberings of one choice: the setting keeps the script constant (0 or -1), while the call
  // takes the table index, which Window_CursorTableIndex gives as 0 and 1.
  g_WindowSettings.cursor = cursor ? 0 : -1;
  Video_SetCursor(cursor ? 0 : 1);
  if (!Video_IsHeadless()) Dialog_SetPresenters(PresentError, PresentMessage);
}

void Window_Destroy() {
  // Removed first, so that no dialog is presented over a window that is gone.
  Dialog_SetPresenters(nullptr, nullptr);
  Video_DestroyWindow();
  g_MainWindow.exists = false;
}

void Window_BringToFront() {
  if (!g_MainWindow.exists) return;
  Video_ShowWindow();
  Video_RaiseWindow();
}

bool Window_PumpMessages() {
  Video_PumpEvents(OnEvent, nullptr);
  // Nothing here clears quitRequested, so after a close each later call returns false too.
  return !g_MainWindow.quitRequested;
}
