/*
 * Creates, resets, paces and shuts down the drawing device, with g_Display holding the settings
 * and sizes the functions share. The setters for vertical sync and multisampling write only to
 * g_Display, and CurrentParams turns those fields into the parameters of the next creation or
 * reset. A frame runs GR_D3D_BeginFrame, the draws, GR_D3D_EndFrame and then GR_D3D_Present, with
 * sceneDepth at 1 between the first two calls. GR_D3D_Reset settles which of the pending, windowed
 * and desktop sizes wins and writes the outcome back. Without a device the frame functions do
 * nothing.
 */
#include "graphics/display_device.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "graphics/device_texture.h"
#include "graphics/draw_state.h"
#include "graphics/frame.h"
#include "graphics/render_core.h"
#include "graphics/window.h"
#include "core/console.h"
#include "core/timing.h"

DisplayState g_Display;
std::vector<AdapterRecord> g_Adapters;
DisplaySwitches g_DisplaySwitches;

// The pointer leads into g_Adapters, so it must not be kept across GR_D3D_EnumerateAdapters, which
// clears and refills the vector.
const AdapterRecord* GR_D3D_PrimaryAdapter() { return g_Adapters.empty() ? nullptr : &g_Adapters[0]; }

namespace {
DeviceExitHook g_exitHook = nullptr;
// True when GR_D3D_CreateDevice found no device before it made one; GR_D3D_Shutdown destroys the
// device only then, and otherwise just detaches it.
bool g_ownsDevice = false;

// The request is cleared only after the passes, and messages are pumped after each show so the
// window system can act on it before the next.
void ShowWindowIfRequested() {
  if (!g_Display.showWindowRequest) return;
  const int passes = g_Display.borderless ? 1 : 10;
  for (int i = 0; i < passes; ++i) {
    Video_ShowWindow();
    Window_PumpMessages();
  }
  g_Display.showWindowRequest = false;
}

// A window asked larger than its screen is cut down to fit it by the window layer: the reset then
// keeps the size the window took, as its client size, its back buffer and its windowed size, and
// centres it by that size, so that the whole window, its frame's buttons too, stays on the screen.
void KeepFittedWindow(int* w, int* h) {
  int cw = 0, ch = 0;
  Video_GetClientSize(&cw, &ch);
  // Only a shrink is taken over: for a request of 1280x1024, a client area of 1280x980 replaces
  // it, while 1300x980, an unchanged size or an unreadable one (0) leaves it alone.
  if (cw <= 0 || ch <= 0 || cw > *w || ch > *h || (cw == *w && ch == *h)) return;
  *w = cw;
  *h = ch;
}

// Reads g_Display afresh on each call, so the fall-backs work by changing a field there and
// calling again. Alternate sync asks for vertical sync even when the plain option is off.
VideoPresentParams CurrentParams(int width, int height) {
  VideoPresentParams p;
  p.width = width;
  p.height = height;
  p.fullScreen = g_Display.fullScreen;
  p.vsync = g_Display.vsync || g_Display.alternateSync;
  p.multisample = g_Display.multisampleType;
  return p;
}
}  // namespace

void GR_D3D_SetExitHook(DeviceExitHook hook) { g_exitHook = hook; }

bool GR_D3D_HasDevice() { return Video_Device() != nullptr; }

// Leaves at least one record in g_Adapters, so code that runs after it may index element 0.
void GR_D3D_EnumerateAdapters() {
  g_Adapters.clear();
  const int n = Video_DisplayCount();
  for (int i = 0; i < n; ++i) {
    VideoDisplayInfo info;
    if (!Video_GetDisplayInfo(i, &info)) continue;
    AdapterRecord a;
    a.description = info.name;
    a.deviceName = info.name;
    a.desktopX = info.x;
    a.desktopY = info.y;
    a.desktopWidth = info.width;
    a.desktopHeight = info.height;
    a.bitsPerPixel = info.bitsPerPixel;
    a.refreshRate = info.refreshRate;
    a.interlaced = info.interlaced;
    a.modes = info.modes;
    // The display's own index, which differs from the position in g_Adapters once an unreadable
    // display has been skipped.
    a.ordinal = i;
    if (a.desktopWidth < a.desktopHeight) a.flags |= 1;
    g_Adapters.push_back(a);
  }
  // Without displays (off-screen drawing) the device still has one adapter to describe.
  if (g_Adapters.empty()) {
    AdapterRecord a;
    a.description = a.deviceName = "off-screen";
    g_Adapters.push_back(a);
  }
  if (VideoDevice* device = Video_Device()) g_Adapters[0].description = device->Caps().description;
}

void GR_D3D_DetectManualClears() {
  if (g_DisplaySwitches.vanillaGFX || g_Adapters.empty()) return;
  std::string lower = g_Adapters[0].description;
  // The cast to unsigned char matters: std::tolower is undefined for negative values, which a
  // plain char above 127 can give.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  if (lower.find("intel") != std::string::npos) {
    g_Display.manualClears = g_Display.fullBufferAfterFlush = true;
    MainLog("Switching to manual clears\n");
  }
}

// The flags are a sum: 19 is 1 + 2 + 16, so full screen, vertical sync and letterbox. The adapters
// are listed before the size is chosen, because full screen replaces the caller's width and height
// with the first adapter's desktop size.
bool GR_D3D_CreateDevice(void* window, int width, int height, uint32_t flags) {
  (void)window;
  g_Display.plainInterface = false;
  g_Display.alternateSync = g_DisplaySwitches.manualVsync || g_DisplaySwitches.alternateSyncOption;
  g_Display.vsync = (flags & 2) != 0;
  g_InterpolationOption = (flags & 8) != 0;
  g_Display.softwareVertexProcessing = (flags & 4) != 0 || g_DisplaySwitches.software;
  g_Display.letterbox = (flags & 16) != 0;
  if (g_DisplaySwitches.intel) g_Display.manualClears = g_Display.fullBufferAfterFlush = true;
  MainLog("Create D3D9Ex interface\n");
  MainLog("Enumerate Adapters\n");
  GR_D3D_EnumerateAdapters();
  GR_D3D_DetectManualClears();
  g_Display.fullScreen = (flags & 1) != 0;
  if (g_Display.fullScreen) {
    width = g_Adapters[0].desktopWidth;
    height = g_Adapters[0].desktopHeight;
  }
  MainLog("Selected Resolution: %dx%d\n", width, height);
  MainLog("Prepare to create device\n");
  g_Display.multisampleType = 0;
  MainLog("Creating D3D device - ARGB=32bit, D24S8, SwapEffect=Copy, %s\n",
          g_Display.softwareVertexProcessing ? "Software vertex processing" : "Hardware vertex processing");
  const bool hadDevice = Video_Device() != nullptr;
  VideoDevice* device = Video_CreateDevice(CurrentParams(width, height));
  // Alternate sync is given up first; it stays off in g_Display, so GR_D3D_Present does no pacing
  // of its own afterwards.
  if (!device && g_Display.alternateSync) {
    g_Display.alternateSync = false;
    device = Video_CreateDevice(CurrentParams(width, height));
  }
  if (!device) {
    MainLog("Creating D3D device - ARGB=32bit, D16, SwapEffect=Discard, Software Vertex Processing\n");
    device = Video_CreateDevice(CurrentParams(width, height));
  }
  if (!device) {
    Video_ShowMessageBox("", "Failed to create Direct3D Device. Please check that your drivers are up-to-date. "
                             "Alternatively try switching your computer to a lower resolution to reduce graphics "
                             "memory requirements.");
    // A hook may return, unlike std::exit, so the failure is also reported to the caller.
    if (g_exitHook) g_exitHook(-1);
    else std::exit(-1);
    return false;
  }
  g_ownsDevice = !hadDevice;
  // A device handed in (tests) keeps its own back buffer size until the first reset.
  if (hadDevice) device->Reset(CurrentParams(width, height));
  if (g_Display.fullScreen) Video_SetFullScreen(true, width, height);
  MainLog("Creating screen render target\n");
  g_Display.backBufferWidth = width;
  g_Display.backBufferHeight = height;
  // Starting in full screen leaves the windowed size as it was, since the desktop's size would be
  // wrong for a later window.
  g_Display.windowedWidth = g_Display.fullScreen ? g_Display.windowedWidth : width;
  g_Display.windowedHeight = g_Display.fullScreen ? g_Display.windowedHeight : height;
  MainLog("Get Device Caps\n");
  const VideoDeviceCaps& caps = device->Caps();
  g_Adapters[0].description = caps.description;
  // Each bit kept is itself a sample count, so GR_D3D_Reset can test a level by masking with it:
  // level 4 is supported when mask & 4 is not 0.
  g_Display.multisampleMask = caps.multisampleMask & (2 | 4 | 8 | 16);
  g_Display.maxRenderTargets = caps.maxRenderTargets > 4 ? 4 : caps.maxRenderTargets;
  g_Display.pendingWidth = g_Display.pendingHeight = -1;
  MainLog("Graphics initialisation end...\n");
  return true;
}

void GR_D3D_InitFrameCounters() {
  g_Display.sceneDepth = 0;
  g_DrawCallCount = g_TextureSwapCount = 0;
}

// Returns false without a device or when the last attempt fails; the pending size then stays set
// and is tried again by the next reset.
bool GR_D3D_Reset() {
  VideoDevice* device = Video_Device();
  // A remembered size becomes the pending one only in a window, and never replaces a size already
  // pending. It is used up either way.
  if (!g_Display.fullScreen && g_Display.rememberedWidth != -1) {
    if (g_Display.pendingWidth == -1) {
      g_Display.pendingWidth = g_Display.rememberedWidth;
      g_Display.pendingHeight = g_Display.rememberedHeight;
    }
    g_Display.rememberedWidth = g_Display.rememberedHeight = -1;
  }
  // Saved targets are dropped before the device is reset, so none stays bound across it.
  GR_D3D_PopAllTargets();
  if (!device) return false;
  if (g_Display.multisampleType && !(g_Display.multisampleMask & static_cast<uint32_t>(g_Display.multisampleType)))
    g_Display.multisampleType = 0;
  const bool pending = g_Display.pendingWidth != -1;
  int w = pending ? g_Display.pendingWidth : g_Display.backBufferWidth;
  int h = pending ? g_Display.pendingHeight : g_Display.backBufferHeight;
  // Full screen ignores a pending size here; it is stored as the windowed size further down, for
  // the return to a window.
  if (g_Display.fullScreen) {
    w = g_Adapters.empty() ? w : g_Adapters[0].desktopWidth;
    h = g_Adapters.empty() ? h : g_Adapters[0].desktopHeight;
    g_Display.backBufferWidth = w;
    g_Display.backBufferHeight = h;
    Video_SetFullScreen(true, w, h);
  } else {
    if (!pending) {
      w = g_Display.windowedWidth;
      h = g_Display.windowedHeight;
      g_Display.clientWidth = w;
      g_Display.clientHeight = h;
    }
    Video_SetFullScreen(false, w, h);
    KeepFittedWindow(&w, &h);
  }
  if (!device->Reset(CurrentParams(w, h))) {
    MainLog("Reset() Failed: %X\n", 0x88760868u);
    // The retries give up one feature at a time, alternate sync and then multisampling, and what
    // was given up stays off in g_Display.
    if (g_Display.alternateSync) {
      g_Display.alternateSync = false;
      if (device->Reset(CurrentParams(w, h))) goto reset_done;
    }
    g_Display.multisampleType = 0;
    MainLog("Change SWAP+Multisample type effect, try Reset() again\n");
    if (!device->Reset(CurrentParams(w, h))) return false;
  }
reset_done:
  if (pending) {
    if (!g_Display.fullScreen) {
      g_Display.backBufferWidth = w;
      g_Display.backBufferHeight = h;
    }
    GR_SetScreenSize(g_Display.backBufferWidth, g_Display.backBufferHeight);
  }
  // In a window the windowed, client and back buffer sizes all end up equal to w x h.
  if (!g_Display.fullScreen) {
    // The pending size when one is set, else the windowed size, as the window layer fitted it.
    const int sw = g_Display.windowedWidth = w, sh = g_Display.windowedHeight = h;
    g_Display.clientWidth = g_Display.backBufferWidth = sw;
    g_Display.clientHeight = g_Display.backBufferHeight = sh;
    if (!g_Display.placedByScript && !g_Adapters.empty()) {
      // Centres on the first adapter: a 1280x720 window on a 1920x1080 desktop gets offsets of 320
      // and 180, added to the desktop's own origin because that need not be 0, 0.
      const int x = (g_Adapters[0].desktopWidth - sw) / 2, y = (g_Adapters[0].desktopHeight - sh) / 2;
      Video_SetClientSize(sw, sh);
      Video_SetClientPosition(g_Adapters[0].desktopX + x, g_Adapters[0].desktopY + y);
    }
    GR_SetScreenSize(sw, sh);
  } else if (pending) {
    g_Display.windowedWidth = g_Display.pendingWidth;
    g_Display.windowedHeight = g_Display.pendingHeight;
  }
  // Holds for one reset only: the next one centres the window again unless the flag is set anew.
  g_Display.placedByScript = false;
  GR_D3D_Clear(0, 1.0f, 0, 7);
  g_Display.pendingWidth = g_Display.pendingHeight = -1;
  GR_RestoreRenderState();
  return true;
}

void GR_D3D_BeginFrame() {
  VideoDevice* device = Video_Device();
  // A call inside an open frame does nothing, so the scene is not begun twice.
  if (!device || g_Display.sceneDepth != 0) return;
  const VideoDeviceStatus status = device->TestCooperativeLevel();
  // A lost device has to be reset before BeginScene, as the reset cannot run inside the scene it
  // would open.
  if (status == VDS_LOST || status == VDS_NOT_RESET) GR_D3D_ResetDevice();
  device->BeginScene();
  GR_D3D_PopAllTargets();
  int w = 0, h = 0;
  Video_GetClientSize(&w, &h);
  // A window that reports no area, as a minimised one may, keeps the last known client size.
  if (w > 0 && h > 0) g_Display.clientWidth = w, g_Display.clientHeight = h;
  g_DrawCallCount = g_TextureSwapCount = 0;
  g_Display.sceneDepth = 1;
}

void GR_D3D_EndFrame() {
  VideoDevice* device = Video_Device();
  if (!device || g_Display.sceneDepth != 1) return;
  // Queued draws go out before the targets are popped, so that they land in the target they were
  // made for, and again before EndScene closes the scene.
  GraphicsFlush();
  g_Display.sceneDepth = 0;
  GraphicsFlush();
  if (GR_D3D_TargetDepth() == 1) GR_D3D_PopTargets();
  else GR_D3D_PopAllTargets();
  GraphicsFlush();
  GR_Batch_EndFrame();
  device->EndScene();
  GR_D3D_PopAllTargets();
}

bool GR_D3D_Present() {
  VideoDevice* device = Video_Device();
  if (!device) return false;
  ShowWindowIfRequested();
  // Pacing needs alternate sync and vertical sync together; otherwise the call goes straight to
  // the device's Present.
  if (g_Display.alternateSync && g_Display.vsync && g_Display.displayChangeCountdown != 1) {
    double period = 16666.666;
    if (!g_Adapters.empty() && g_Adapters[0].refreshRate != 0) period = 1000000.0 / g_Adapters[0].refreshRate;
    if (!g_Adapters.empty() && g_Adapters[0].interlaced) period /= 2;
    const int64_t previous = g_Display.lastPresentTime;
    const int64_t now = Timing_GetMicroseconds();
    // The first present counts as no time elapsed; `previous` keeps the -1, so no debt is worked
    // out from it.
    if (g_Display.lastPresentTime == -1) g_Display.lastPresentTime = now;
    const int64_t frame = static_cast<int64_t>(1000000.0 / (g_Display.frameRate > 0 ? g_Display.frameRate : 60));
    // Sleeps until 0.9 of a refresh before the frame is due, and the loop below waits out the
    // rest. At 30 frames a second on a 60 Hz display that is 33333 - 15000 = 18333 microseconds,
    // less the time since the last present, plus the debt.
    double wait = static_cast<double>(frame) - 0.9 * period - static_cast<double>(now - g_Display.lastPresentTime) +
                  static_cast<double>(g_Display.presentDebt);
    wait = wait < 0 ? 0 : wait > 1000000 ? 1000000 : wait;
    if (wait > 0) Timing_SleepMicroseconds(static_cast<int64_t>(wait));
    while (!device->InVerticalBlank()) {
    }
    g_Display.lastPresentTime = Timing_GetMicroseconds();
    if (previous != -1) {
      // The debt carries timing error to the next wait: a 35000 microsecond interval for a 33333
      // frame gives -1667, shortening the next sleep by that much. Clamping to one refresh either
      // way keeps a long stall from causing a run of hurried frames.
      int64_t debt = g_Display.presentDebt + frame - (g_Display.lastPresentTime - previous);
      const int64_t p = static_cast<int64_t>(period);
      g_Display.presentDebt = debt < -p ? -p : debt > p ? p : debt;
    }
  }
  return device->Present();
}

namespace {
// An open frame is ended before the reset and a new one started after it, since the reset drops
// the render targets the frame was using.
void ResetAroundFrame() {
  if (g_Display.sceneDepth == 1) {
    End_Frame(false);
    GR_D3D_Reset();
    Start_Frame();
  } else {
    GR_D3D_Reset();
  }
}
}  // namespace

bool GR_D3D_CheckReset() {
  ShowWindowIfRequested();
  if (!g_Display.fullScreen) return false;
  // Cleared before the reset, which reads it to choose between the desktop's size and the windowed
  // one.
  g_Display.fullScreen = false;
  ResetAroundFrame();
  return true;
}

void GR_D3D_EndDialog(bool wasFullScreen) {
  if (!wasFullScreen || g_Display.fullScreen || !GR_D3D_HasDevice()) return;
  g_Display.fullScreen = true;
  ResetAroundFrame();
}

// Turns "a\r\nb\rc" into "a\nb\nc"; null gives an empty string. Looking at p[1] stays in bounds,
// because at worst it is the terminator.
std::string GR_DialogLineBreaks(const char* text) {
  std::string out;
  for (const char* p = text ? text : ""; *p; ++p) {
    if (*p == '\r') {
      out += '\n';
      if (p[1] == '\n') ++p;
    } else {
      out += *p;
    }
  }
  return out;
}

// Any other level, such as 3, means none. The value is checked against the device's mask at the
// next reset, not here.
void GR_D3D_SetMultisampleLevel(int level) {
  g_Display.multisampleType = level == 2 || level == 4 || level == 8 || level == 16 ? level : 0;
}

void GR_D3D_SetVsync(bool on) { g_Display.vsync = on; }

// Changes the window but not the back buffer: the pending size stays set for the next GR_D3D_Reset
// to apply. The position is read first and put back, so the client area's corner stays where it
// was.
void GR_D3D_ApplyWindowSize() {
  if (g_Display.fullScreen || g_Display.pendingWidth == -1) return;
  int x = 0, y = 0;
  Video_GetClientPosition(&x, &y);
  Video_SetClientSize(g_Display.pendingWidth, g_Display.pendingHeight);
  Video_SetClientPosition(x, y);
  GR_SetScreenSize(g_Display.pendingWidth, g_Display.pendingHeight);
}

bool GR_D3D_ShadersSupported() {
  VideoDevice* device = Video_Device();
  return device && device->Caps().vertexShaderVersion >= 0x200 && device->Caps().pixelShaderVersion >= 0x200;
}

int GR_D3D_FogCaps() {
  VideoDevice* device = Video_Device();
  if (!device) return 0;
  if (device->Caps().tableFog) return 1;
  return device->Caps().vertexFog ? 2 : 0;
}

void GR_D3D_Shutdown() {
  GR_D3D_PopAllTargets();
  // Has to come before the device goes, while the textures' device objects can still be destroyed.
  GR_D3D_ReleaseAllDeviceTextures();
  if (g_ownsDevice) Video_DestroyDevice();
  else Video_SetDevice(nullptr);
  g_ownsDevice = false;
  g_Display.rememberedWidth = g_Display.rememberedHeight = -1;
  g_Display.sceneDepth = 0;
}
