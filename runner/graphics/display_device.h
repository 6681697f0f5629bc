// The one drawing device: creation with its fall-backs, resets for lost devices and display
// changes (full screen, window size, multisampling, vertical sync), the scene bracket of a
// frame, and presenting, paced by the monitor's refresh when alternate sync is on.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/video/video.h"

struct AdapterRecord {
  uint32_t flags = 0;                 // 1 desktop taller than wide, 2 secondary head
  int headsInGroup = 1;
  std::string description, deviceName;
  std::vector<VideoDisplayMode> modes;
  int desktopX = 0, desktopY = 0, desktopWidth = 640, desktopHeight = 480, bitsPerPixel = 8, refreshRate = 60;
  bool interlaced = false;
  int ordinal = 0;
  AdapterRecord* master = nullptr;
  AdapterRecord* nextHead = nullptr;
};

struct DisplayState {
  bool plainInterface = false;        // textures would use the managed pool
  VideoPresentParams params;
  uint32_t multisampleMask = 0;
  int maxRenderTargets = 4;
  int multisampleType = 0;
  bool vsync = false, alternateSync = false, manualClears = false, fullBufferAfterFlush = false;
  bool softwareVertexProcessing = false, letterbox = false;
  int sceneDepth = 0;
  int backBufferWidth = 0, backBufferHeight = 0;
  int clientWidth = 0, clientHeight = 0;
  int pendingWidth = -1, pendingHeight = -1;
  int rememberedWidth = -1, rememberedHeight = -1;
  int windowedWidth = 0, windowedHeight = 0;
  bool fullScreen = false;
  int displayChangeCountdown = 0;
  bool placedByScript = false;
  bool showWindowRequest = false;
  bool borderless = false;            // game header flag 0x4000
  int64_t lastPresentTime = -1, presentDebt = 0;
  double frameRate = 60;              // the main loop's current rate, for pacing
};
extern DisplayState g_Display;
extern std::vector<AdapterRecord> g_Adapters;
// The first adapter (the desktop's), or null before any adapter is known.
const AdapterRecord* GR_D3D_PrimaryAdapter();

// Switches and options that select device behaviour (read from the command line and
// options.ini by start-up).
struct DisplaySwitches {
  bool software = false, intel = false, vanillaGFX = false, manualVsync = false;
  bool alternateSyncOption = false;   // "AlternateSyncMethod"
};
extern DisplaySwitches g_DisplaySwitches;
// What ends the process when no device can be made (tests replace it).
using DeviceExitHook = void (*)(int exitCode);
void GR_D3D_SetExitHook(DeviceExitHook hook);

// Display flags: 1 full screen, 2 vertical sync, 4 software vertex processing,
// 8 texture interpolation, 16 keep the aspect ratio.
bool GR_D3D_CreateDevice(void* window, int width, int height, uint32_t displayFlags);
bool GR_D3D_HasDevice();
void GR_D3D_InitFrameCounters();
void GR_D3D_EnumerateAdapters();
void GR_D3D_DetectManualClears();
bool GR_D3D_Reset();
void GR_D3D_BeginFrame();
void GR_D3D_EndFrame();
bool GR_D3D_Present();
// True when it left full screen for the dialog: the caller goes back after it (GR_D3D_EndDialog).
bool GR_D3D_CheckReset();
// After a dialog that left full screen: full screen again, through a device reset as on the way out.
void GR_D3D_EndDialog(bool wasFullScreen);
// A dialog's text with CR LF and lone CRs (the runner's line breaks) as LF, the host box's own:
// a CR left in would show as a glyph of its own and break no line.
std::string GR_DialogLineBreaks(const char* text);
void GR_D3D_SetMultisampleLevel(int level);
void GR_D3D_SetVsync(bool on);
void GR_D3D_ApplyWindowSize();
bool GR_D3D_ShadersSupported();
// 1 table fog, 2 vertex fog only, 0 none.
int GR_D3D_FogCaps();
void GR_D3D_Shutdown();
