// The SDL2 window with its OpenGL 3.3 core context. Headless runs, and machines with no
// display, use SDL's off-screen driver, which gives the same context on Mesa's software
// renderer. It installs itself at the end of this file, as every back end does.
// A display mode a script sets puts the window in full screen of that mode until it leaves full
// screen; desktop full screen places the window over its display itself and puts it back after, as
// no window manager may be there to do it.
#include "platform/video/video.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/dialog/clipboard.h"
#include "platform/dialog/dialog.h"
#include "platform/process/process.h"
#include "platform/video/device_stack.h"
#include "platform/video/gl/gl_device.h"
#include "platform/video/sdl/x11_picture.h"
#include "platform/video/video.h"

namespace {
SDL_Window* g_window = nullptr;
SDL_GLContext g_context = nullptr;
bool g_videoUp = false;
bool g_headless = false;
SDL_Cursor* g_cursors[15] = {};
int g_cursorIndex = 0;

bool ClipboardHasText() { return SDL_HasClipboardText() == SDL_TRUE; }
bool ClipboardGetText(std::string* out) {
  char* text = SDL_GetClipboardText();
  if (!text) return false;
  *out = text;
  SDL_free(text);
  return true;
}
bool ClipboardSetText(const char* utf8) { return SDL_SetClipboardText(utf8) == 0; }
const ClipboardBackend kClipboard = {ClipboardHasText, ClipboardGetText, ClipboardSetText};

// The system's message box, ended by a stop request (SIGTERM, SIGINT) like a closed window:
// -1 then, as for a box that could not be shown.
int ShowStoppableBox(const SDL_MessageBoxData& data, int* chosen) {
  struct Call {
    const SDL_MessageBoxData* data;
    int* chosen;
    int result;
  } call{&data, chosen, -1};
  const bool answered = Process_WaitStoppable(
      [](void* user) {
        auto* c = static_cast<Call*>(user);
        c->result = SDL_ShowMessageBox(c->data, c->chosen);
      },
      &call);
  return answered ? call.result : -1;
}

int ButtonBox(const char* caption, const char* text, const char* const* labels, int count, int returnButton,
              int escapeButton) {
  if (g_headless || !g_videoUp || count < 1 || count > 4) return -1;
  SDL_MessageBoxButtonData buttons[4];
  for (int i = 0; i < count; ++i) {
    Uint32 flags = 0;
    if (i == returnButton) flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    if (i == escapeButton) flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    buttons[i] = {flags, i, labels[i]};
  }
  const SDL_MessageBoxData data = {SDL_MESSAGEBOX_INFORMATION, g_window, caption, text, count, buttons, nullptr};
  int chosen = -1;
  // Closing the box without a button is no answer: it is shown again until one is chosen,
  // unless Escape has a button of its own.
  for (;;) {
    if (ShowStoppableBox(data, &chosen) != 0) return -1;
    if (chosen >= 0) return chosen;
    if (escapeButton >= 0) return escapeButton;
  }
}

bool Init(bool headless) {
  if (g_videoUp) return true;
  const bool requestedHeadless = headless;
  if (headless) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (headless) return false;
    // No display to open: draw off-screen instead.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    headless = true;
  }
  // The driver stays loaded for the life of the process: unloading the GL driver
  // between windows leaks its option tables and loses the device's code mid-run.
  if (SDL_GL_LoadLibrary(nullptr) != 0) {
    std::fprintf(stderr, "Unable to load OpenGL: %s\n", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  const bool offscreen = driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0);
  // A window was wanted but SDL found no display (or fell back to drawing off-screen by itself):
  // say so once, or the player sees nothing happen with no word why.
  static bool s_toldNoDisplay = false;
  if (!requestedHeadless && offscreen && !s_toldNoDisplay) {
    std::fprintf(stderr, "No display was found: the game runs without a window.\n");
    s_toldNoDisplay = true;
  }
  g_headless = headless || offscreen;
  g_videoUp = true;
  if (!g_headless) {
    Clipboard_InstallBackend(&kClipboard);
    Dialog_SetButtonBox(ButtonBox);
  }
  return true;
}

void DestroyWindow() {
  X11Picture_Close();
  if (g_context) {
    SDL_GL_DeleteContext(g_context);
    g_context = nullptr;
  }
  if (g_window) {
    SDL_DestroyWindow(g_window);
    g_window = nullptr;
  }
}

void Shutdown() {
  Clipboard_InstallBackend(nullptr);
  Dialog_SetButtonBox(nullptr);
  DestroyWindow();
  for (SDL_Cursor*& c : g_cursors) {
    if (c) SDL_FreeCursor(c);
    c = nullptr;
  }
}

void LoadCursors() {
  static const int kSystem[15] = {
      SDL_SYSTEM_CURSOR_ARROW,     -1,                          SDL_SYSTEM_CURSOR_CROSSHAIR,
      SDL_SYSTEM_CURSOR_IBEAM,     SDL_SYSTEM_CURSOR_SIZENESW,  SDL_SYSTEM_CURSOR_SIZENS,
      SDL_SYSTEM_CURSOR_SIZENWSE,  SDL_SYSTEM_CURSOR_SIZEWE,    SDL_SYSTEM_CURSOR_ARROW,
      SDL_SYSTEM_CURSOR_WAIT,      SDL_SYSTEM_CURSOR_HAND,      SDL_SYSTEM_CURSOR_NO,
      SDL_SYSTEM_CURSOR_WAITARROW, SDL_SYSTEM_CURSOR_ARROW,     SDL_SYSTEM_CURSOR_SIZEALL};
  for (int i = 0; i < 15; ++i)
    if (!g_cursors[i] && kSystem[i] >= 0)
      g_cursors[i] = SDL_CreateSystemCursor(static_cast<SDL_SystemCursor>(kSystem[i]));
}

bool CreateWindow(const VideoWindowDesc& desc) {
  if (!g_videoUp || g_window) return g_window != nullptr;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // Depth and stencil live with the device's own back buffer.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (desc.hidden) flags |= SDL_WINDOW_HIDDEN;
  if (desc.sizeable) flags |= SDL_WINDOW_RESIZABLE;
  if (desc.borderless) flags |= SDL_WINDOW_BORDERLESS;
  if (desc.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  const int centred = static_cast<int>(SDL_WINDOWPOS_CENTERED);
  SDL_Rect place = {desc.x < 0 ? centred : desc.x, desc.y < 0 ? centred : desc.y, desc.clientWidth,
                    desc.clientHeight};
  // A window made full screen before it is shown keeps the size it is made with on the screen
  // when no window manager takes it over (see SetFullScreen).
  SDL_Rect display;
  if (desc.fullScreen && SDL_GetDisplayBounds(0, &display) == 0) place = display;
  g_window = SDL_CreateWindow(desc.caption ? desc.caption : "", place.x, place.y, place.w, place.h, flags);
  if (!g_window) {
    std::fprintf(stderr, "SDL_CreateWindow failed: %s\n", SDL_GetError());
    return false;
  }
  g_context = SDL_GL_CreateContext(g_window);
  if (!g_context) {
    std::fprintf(stderr, "SDL_GL_CreateContext failed: %s\n", SDL_GetError());
    DestroyWindow();
    return false;
  }
  SDL_GL_MakeCurrent(g_window, g_context);
  LoadCursors();
  return true;
}

bool HasWindow() { return g_window != nullptr; }
void SetCaption(const char* utf8) {
  if (g_window) SDL_SetWindowTitle(g_window, utf8);
}
void GetClientSize(int* w, int* h) {
  if (g_window) SDL_GetWindowSize(g_window, w, h);
}
void GetClientPosition(int* x, int* y) {
  if (g_window) SDL_GetWindowPosition(g_window, x, y);
}
void SetClientPosition(int x, int y) {
  if (g_window) SDL_SetWindowPosition(g_window, x, y);
}
void SetClientSize(int w, int h) {
  if (g_window && w > 0 && h > 0) SDL_SetWindowSize(g_window, w, h);
}
void GetFrameExtents(int* left, int* top, int* right, int* bottom) {
  if (!g_window || SDL_GetWindowBordersSize(g_window, top, left, bottom, right) != 0)
    *left = *top = *right = *bottom = 0;
}
// Desktop full screen is a request to the window manager; without one (a bare X server) SDL
// reports the display's size while the window keeps its own, and the picture is drawn for a
// window bigger than the one on the screen: its top and right are lost and the display around
// the window stays black. The window is therefore placed over its display by hand first, and
// put back where it was by hand after, which a window manager's own handling makes no
// difference to.
SDL_Point g_windowedPosition = {SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED};
// A display mode a script chose: full screen then takes the display's mode (not the desktop's)
// until the window leaves full screen, when SDL gives the display its own mode back.
bool g_modeChosen = false;

// A window larger than the usable part of its display (a 1280 by 720 window asked for on a 1024 by
// 768 screen) is cut down to fit it, its sides kept in the proportion asked; true when it was.
bool FitToDisplay(int* w, int* h) {
  SDL_Rect usable;
  if (*w <= 0 || *h <= 0 || SDL_GetDisplayUsableBounds(SDL_GetWindowDisplayIndex(g_window), &usable) != 0) return false;
  if (*w <= usable.w && *h <= usable.h) return false;
  const double scale = std::min(static_cast<double>(usable.w) / *w, static_cast<double>(usable.h) / *h);
  *w = std::max(1, static_cast<int>(*w * scale));
  *h = std::max(1, static_cast<int>(*h * scale));
  return true;
}

void SetFullScreen(bool on, int w, int h) {
  if (!g_window) return;
  const bool wasFullScreen = (SDL_GetWindowFlags(g_window) & SDL_WINDOW_FULLSCREEN) != 0;
  if (on) {
    SDL_Rect bounds;
    if (!wasFullScreen && SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(g_window), &bounds) == 0) {
      SDL_GetWindowPosition(g_window, &g_windowedPosition.x, &g_windowedPosition.y);
      SDL_SetWindowPosition(g_window, bounds.x, bounds.y);
      SDL_SetWindowSize(g_window, bounds.w, bounds.h);
    }
    SDL_SetWindowFullscreen(g_window, g_modeChosen ? SDL_WINDOW_FULLSCREEN : SDL_WINDOW_FULLSCREEN_DESKTOP);
    return;
  }
  g_modeChosen = false;
  // A window cut down to its display goes to the display's middle, where all of it shows.
  const bool fitted = FitToDisplay(&w, &h);
  const int middle = static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(SDL_GetWindowDisplayIndex(g_window)));
  if (w > 0 && h > 0) SDL_SetWindowSize(g_window, w, h);
  SDL_SetWindowFullscreen(g_window, 0);
  if (!wasFullScreen) {
    if (fitted) SDL_SetWindowPosition(g_window, middle, middle);
    return;
  }
  if (w > 0 && h > 0) SDL_SetWindowSize(g_window, w, h);
  if (fitted) SDL_SetWindowPosition(g_window, middle, middle);
  else SDL_SetWindowPosition(g_window, g_windowedPosition.x, g_windowedPosition.y);
}
bool SetDisplayMode(const VideoDisplayMode& want) {
  if (!g_window) return false;
  const int display = SDL_GetWindowDisplayIndex(g_window);
  for (int m = 0; m < SDL_GetNumDisplayModes(display); ++m) {
    SDL_DisplayMode dm;
    if (SDL_GetDisplayMode(display, m, &dm) != 0) continue;
    int bpp = static_cast<int>(SDL_BITSPERPIXEL(dm.format));
    if (bpp == 24) bpp = 32;
    if (dm.w != want.width || dm.h != want.height || bpp != want.bitsPerPixel || dm.refresh_rate != want.refreshRate)
      continue;
    if (SDL_SetWindowDisplayMode(g_window, &dm) != 0) return false;
    if (!(SDL_GetWindowFlags(g_window) & SDL_WINDOW_FULLSCREEN))
      SDL_GetWindowPosition(g_window, &g_windowedPosition.x, &g_windowedPosition.y);
    if (SDL_SetWindowFullscreen(g_window, SDL_WINDOW_FULLSCREEN) != 0) return false;
    g_modeChosen = true;
    return true;
  }
  return false;
}
void SetWindowed(bool sizeable, bool borderless) {
  if (!g_window) return;
  SDL_SetWindowResizable(g_window, sizeable ? SDL_TRUE : SDL_FALSE);
  SDL_SetWindowBordered(g_window, borderless ? SDL_FALSE : SDL_TRUE);
}
void ShowWindow() {
  if (g_window) SDL_ShowWindow(g_window);
}
void RaiseWindow() {
  if (g_window) SDL_RaiseWindow(g_window);
}
void SetCursor(int index) {
  if (index < 0 || index >= 15) return;
  g_cursorIndex = index;
  if (index == 1 || !g_cursors[index]) {
    SDL_ShowCursor(SDL_DISABLE);
    return;
  }
  SDL_SetCursor(g_cursors[index]);
  SDL_ShowCursor(SDL_ENABLE);
}
void WarpMouse(int x, int y) {
  if (g_window) SDL_WarpMouseInWindow(g_window, x, y);
}
void SetMinMaxSize(int minW, int minH, int maxW, int maxH) {
  if (!g_window) return;
  SDL_SetWindowMinimumSize(g_window, minW > 0 ? minW : 1, minH > 0 ? minH : 1);
  SDL_SetWindowMaximumSize(g_window, maxW > 0 ? maxW : 16384, maxH > 0 ? maxH : 16384);
}
int DisplayCount() {
  const int n = g_videoUp ? SDL_GetNumVideoDisplays() : 0;
  return n > 0 ? n : 0;
}
bool DisplayInfo(int index, VideoDisplayInfo* out) {
  if (index < 0 || index >= DisplayCount()) return false;
  SDL_Rect bounds;
  SDL_DisplayMode mode;
  if (SDL_GetDisplayBounds(index, &bounds) != 0 || SDL_GetDesktopDisplayMode(index, &mode) != 0) {
    *out = VideoDisplayInfo{0, 0, 640, 480, 8, 60, false, "", {}};
    return true;
  }
  const char* name = SDL_GetDisplayName(index);
  *out = VideoDisplayInfo{bounds.x, bounds.y, bounds.w, bounds.h, static_cast<int>(SDL_BITSPERPIXEL(mode.format)),
                          mode.refresh_rate, false, name ? name : "", {}};
  if (out->bitsPerPixel == 24) out->bitsPerPixel = 32;
  float diagonal = 0, horizontal = 0, vertical = 0;
  if (SDL_GetDisplayDPI(index, &diagonal, &horizontal, &vertical) == 0 && horizontal > 0 && vertical > 0) {
    out->dpiX = horizontal;
    out->dpiY = vertical;
  }
  for (int m = 0; m < SDL_GetNumDisplayModes(index); ++m) {
    SDL_DisplayMode dm;
    if (SDL_GetDisplayMode(index, m, &dm) != 0) continue;
    int bpp = static_cast<int>(SDL_BITSPERPIXEL(dm.format));
    if (bpp == 24) bpp = 32;
    if (bpp == 16 || bpp == 32) out->modes.push_back(VideoDisplayMode{dm.w, dm.h, bpp, dm.refresh_rate});
  }
  return true;
}

void PumpEvents(VideoEventHandler handler, void* user) {
  if (!g_videoUp) return;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    Video_DispatchNativeEvent(&e);
    if (!handler) continue;
    switch (e.type) {
      case SDL_QUIT: handler(VideoEvent{VEV_QUIT}, user); break;
      case SDL_KEYDOWN:
        if ((e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT) &&
            !e.key.repeat)
          handler(VideoEvent{VEV_TOGGLE_FULLSCREEN}, user);
        break;
      case SDL_DISPLAYEVENT: handler(VideoEvent{VEV_DISPLAY_CHANGED}, user); break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_CLOSE: handler(VideoEvent{VEV_QUIT}, user); break;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            handler(VideoEvent{VEV_RESIZED, e.window.data1, e.window.data2}, user);
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            handler(VideoEvent{VEV_FOCUS_GAINED}, user);
            handler(VideoEvent{VEV_ACTIVATED}, user);
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            handler(VideoEvent{VEV_FOCUS_LOST}, user);
            handler(VideoEvent{VEV_DEACTIVATED}, user);
            break;
          default: break;
        }
        break;
      default: break;
    }
  }
}

void ShowMessageBox(const char* title, const char* text) {
  if (g_headless || !g_videoUp) {
    std::fprintf(stderr, "%s: %s\n", title, text);
    return;
  }
  SDL_MessageBoxButtonData ok = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0,
                                 "OK"};
  const SDL_MessageBoxData data = {SDL_MESSAGEBOX_INFORMATION, g_window, title, text, 1, &ok, nullptr};
  int chosen = 0;
  ShowStoppableBox(data, &chosen);
}

int ShowErrorDialog(const char* title, const char* text, bool ignoreAllowed) {
  if (g_headless || !g_videoUp) return -1;
  SDL_MessageBoxButtonData buttons[4] = {
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Abort"},
      {0, 2, "Copy"},
      {0, 3, "Clear"},
      {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "Ignore"},
  };
  const SDL_MessageBoxData data = {SDL_MESSAGEBOX_ERROR, g_window, title, text, ignoreAllowed ? 4 : 3, buttons,
                                   nullptr};
  int chosen = 1;
  if (ShowStoppableBox(data, &chosen) != 0) return -1;
  return chosen < 0 ? 1 : chosen;
}

void Swap() {
  if (g_window) SDL_GL_SwapWindow(g_window);
}
void DrawableSize(int* w, int* h) {
  if (g_window) SDL_GL_GetDrawableSize(g_window, w, h);
}
void SwapInterval(int interval) { SDL_GL_SetSwapInterval(interval); }
void* PictureBuffer(int width, int height, int* pitch) { return X11Picture_Buffer(g_window, width, height, pitch); }
bool ShowPicture() { return X11Picture_Show(); }

VideoDevice* CreateDevice(const VideoPresentParams& params, VideoDeviceCaps*) {
  if (!g_window || !g_context) return nullptr;
  SDL_GL_MakeCurrent(g_window, g_context);
  GLDeviceHost host{Swap, DrawableSize, SwapInterval, g_headless};
  host.pictureBuffer = PictureBuffer;
  host.showPicture = ShowPicture;
  // A window a person looks at keeps each frame until its present, so a draw the frame covers
  // whole later on (a backdrop under an opaque floor) never reaches the renderer; in front of that,
  // a still picture is drawn once and copied while it stays still. A run without a window keeps its
  // frames the same way, every one drawn.
  return VideoStack_Build(g_headless ? VideoStackPurpose::kHeadless : VideoStackPurpose::kWindow,
                          GLDevice_Create(host, params));
}
void DestroyDevice(VideoDevice* device) { delete VideoStack_TakeApart(device); }
bool IsHeadless() { return g_headless; }

const VideoBackend kBackend = {
    "sdl-gl",      Init,          Shutdown,        CreateWindow,   DestroyWindow,  HasWindow,
    SetCaption,    GetClientSize, GetClientPosition, SetClientPosition, SetClientSize, GetFrameExtents,
    SetFullScreen, SetWindowed,   ShowWindow,      RaiseWindow,    SetCursor,      WarpMouse,
    SetMinMaxSize, DisplayCount,  DisplayInfo,     PumpEvents,     ShowMessageBox, ShowErrorDialog, CreateDevice,
    DestroyDevice, IsHeadless,    SetDisplayMode,
};
const bool g_installed = (Video_InstallBackend(&kBackend), true);

}  // namespace
