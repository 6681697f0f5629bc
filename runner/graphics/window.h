// The runner's one window: creation from the game header's flags, the pump that turns the
// window's events into resize requests, focus, pause requests and the full-screen toggle.
#pragma once
#include <cstdint>

struct MainWindowState {
  bool exists = false;
  bool focused = true;
  bool skipNextSize = true;
  bool quitRequested = false;
  bool displaySizeChanged = false;
  int newClientWidth = -1, newClientHeight = -1;
  bool fullScreenSwitchAllowed = true;   // the game option that lets Alt+Enter toggle
  bool showCursorOption = true;
  int pauseRequests = 0;
};
extern MainWindowState g_MainWindow;

// Header flags: 0x1 full screen, 0x20 show the cursor, 0x40 sizeable, 0x4000 borderless.
// caption null or empty: the runner's default caption.
void Window_Create(int clientWidth, int clientHeight, uint32_t headerFlags, const char* caption, bool headless);
void Window_Destroy();
void Window_BringToFront();
// Pumps the window's events once; true while the window has not been closed.
bool Window_PumpMessages();
// True when the window exists and holds the keyboard focus.
inline bool Window_HasFocus() { return g_MainWindow.exists && g_MainWindow.focused; }
