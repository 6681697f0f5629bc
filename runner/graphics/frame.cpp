/*
 * Runs the graphics device from start-up through its frames to shutdown. GR_D3D_Init creates the
 * device and resets the state cache; Start_Frame and End_Frame then bracket each frame and return
 * false without a device. Start-up and GR_D3D_ResetDevice both use GR_RestoreRenderState to bring
 * the device and the cache into agreement. Requested screen sizes are clamped before they are
 * stored.
 */
#include "graphics/frame.h"

#include "graphics/debug_timing.h"
#include "graphics/device_texture.h"
#include "graphics/display_device.h"
#include "graphics/draw_state.h"
#include "graphics/gpu_state.h"
#include "graphics/model3d.h"
#include "graphics/vertex_buffer.h"
#include "graphics/matrix.h"
#include "graphics/render_core.h"
#include "graphics/state_apply.h"
#include "graphics/surfaces.h"
#include "graphics/transform.h"
#include "graphics/window_screen.h"
#include "core/timing.h"
#include "core/run_error.h"
#include "core/memory_manager.h"

CTexture* g_WhiteTexture = nullptr;
int64_t g_PresentTime = 0;

namespace {
int g_ScreenWidth = 640, g_ScreenHeight = 480;
SurfaceFreeAllHook g_surfaceFreeAll = nullptr;

void FreeAllSurfaces() {
  if (g_surfaceFreeAll) g_surfaceFreeAll();
  else GR_D3D_ReleaseAllRenderTargets();
}

// The largest size the device layer allows: the window's client size as last measured.
void LimitToScreen(int* w, int* h) {
  // Each axis is limited to the larger of the client size and the first adapter's desktop size.
  // With a client of 800 × 600 and a desktop of 1920 × 1080, a request for 2560 × 900 becomes 1920
  // × 900. A limit of 0 leaves the request alone.
  int maxW = g_Display.clientWidth, maxH = g_Display.clientHeight;
  if (!g_Adapters.empty()) {
    maxW = maxW > g_Adapters[0].desktopWidth ? maxW : g_Adapters[0].desktopWidth;
    maxH = maxH > g_Adapters[0].desktopHeight ? maxH : g_Adapters[0].desktopHeight;
  }
  if (maxW > 0 && *w > maxW) *w = maxW;
  if (maxH > 0 && *h > maxH) *h = maxH;
}
}  // namespace

void GR_SetSurfaceFreeAllHook(SurfaceFreeAllHook hook) { g_surfaceFreeAll = hook; }

uint32_t g_FrameCounter = 0;

bool Start_Frame() {
  if (!GR_D3D_HasDevice()) return false;
  ++g_FrameCounter;
  GR_D3D_BeginFrame();
  DebugTiming_BeginFrame();
  return true;
}

bool End_Frame(bool present) {
  if (!GR_D3D_HasDevice()) return false;
  DebugTiming_EndFrame();
  GR_D3D_EndFrame();
  // The device's target stack is empty now; the surfaces' saved states go with it.
  GR_Surface_EndFrame();
  GR_D3D_LetUnusedTexturesGo();
  // Times the present alone; when present is false, the two readings follow each other directly
  // and the result is close to 0.
  const int64_t start = Timing_GetMicroseconds();
  if (present) GR_D3D_Present();
  g_PresentTime = Timing_GetMicroseconds() - start;
  DebugTiming_SetPresentTime(static_cast<int32_t>(g_PresentTime));
  return true;
}

bool GR_D3D_Init(void* window, int width, int height, uint32_t headerFlags) {
  int w = width, h = height;
  LimitToScreen(&w, &h);
  g_ScreenWidth = w;
  g_ScreenHeight = h;
  const bool created = GR_D3D_CreateDevice(window, w, h, headerFlags);
  float identity[16];
  Matrix_Identity(identity);
  GR_D3D_SetMatrix(MATRIX_WORLD, identity);
  // Must come before GR_RestoreRenderState, which reads g_DrawState: Reset puts those values back
  // to their start as well as the cache.
  g_GPUState.Reset();
  GR_RestoreRenderState();
  // The clear needs an open scene; start-up clears the back buffer outside one.
  g_Display.sceneDepth = 1;
  GR_D3D_Clear(0, 1.0f, 0, 7);
  g_Display.sceneDepth = 0;
  if (created) {
    GraphicsFlush();
    GR_SetViewportRect(0, 0, g_Display.backBufferWidth, g_Display.backBufferHeight);
    GR_SetView(0, 0, static_cast<float>(g_Display.backBufferWidth), static_cast<float>(g_Display.backBufferHeight), 0);
    GR_Batch_Init();
  }
  // An existing texture is kept. GR_Shutdown sets the pointer to null, so a later start-up makes a
  // new one.
  if (!g_WhiteTexture && created) {
    const uint32_t white = 0xFFFFFFFFu;
    g_WhiteTexture = GR_D3D_CreateTextureFromPixels(&white, 1, 1, nullptr);
  }
  GR_D3D_InitFrameCounters();
  return created;
}

bool GR_D3D_ResetDevice() {
  FreeAllSurfaces();
  if (!GR_D3D_Reset()) return false;
  GR_D3D_Clear(0, 1.0f, 0, 7);
  GR_RestoreRenderState();
  return true;
}

void GR_RestoreRenderState() {
  if (!GR_D3D_HasDevice()) return;
  GR_D3D_EnableNormalizeNormals();
  g_GPUState.SetRenderState(GS_ALPHABLENDENABLE, 1);
  g_GPUState.SetRenderState(GS_ZENABLE, g_DrawState.mode3D && g_DrawState.hidden ? 1 : 0);
  // The fog colour is kept in vertex order; GR_SetFog takes script order.
  const uint32_t fog = g_DrawState.fogColour;
  // Red and blue are swapped back because GR_SetFog converts the colour again: vertex 0xFFFF8000
  // goes in as 0x0080FF. The top byte can be dropped, as GR_SetFog sets it to 255.
  GR_SetFog(g_DrawState.fogEnabled, ((fog & 0xFF) << 16) | (fog & 0xFF00) | ((fog >> 16) & 0xFF),
            static_cast<int32_t>(g_DrawState.fogStart), static_cast<int32_t>(g_DrawState.fogEnd));
  GR_D3D_SetTexture(0, nullptr);
  GR_SetInterpolation(g_InterpolationOption);
  GraphicsFlush();
  GR_SetTextureBlending(true);
  GR_SetRepeat(g_DrawState.repeat[0]);
  // Setters skip values the cache already holds, so a device that was just reset would miss them.
  // This sends every state, whatever the dirty masks say.
  g_GPUState.ApplyAll();
}

void GR_Shutdown() {
  if (g_WhiteTexture) GR_D3D_FreeTexture(g_WhiteTexture);
  g_WhiteTexture = nullptr;
  FreeAllSurfaces();
  VertexBuffer_ReleaseDeviceBuffers();
  Model_ReleaseDeviceBuffers();
  GR_VB_FreeAll();
  GR_D3D_Shutdown();
}

void GR_SetScreenSize(int width, int height) {
  LimitToScreen(&width, &height);
  // Compares after the clamp, so repeating a request that is too large ends here once the clamped
  // size is set.
  if (width == g_ScreenWidth && height == g_ScreenHeight) return;
  g_ScreenWidth = width;
  g_ScreenHeight = height;
  if (GR_D3D_HasDevice()) {
    // Sends out what is queued while the old viewport is still in force.
    GraphicsFlush();
    GR_SetViewportRect(0, 0, width, height);
  }
  GR_SetView(0, 0, static_cast<float>(width), static_cast<float>(height), 0);
}

void GR_GetScreenSize(int* width, int* height) {
  *width = g_ScreenWidth;
  *height = g_ScreenHeight;
}

void Display_ApplyWindowSize() { GR_D3D_ApplyWindowSize(); }

uint32_t GR_GetPixel(int x, int y) {
  int w = 1, h = 1;
  uint32_t* px = GR_ReadScreenRect(g_ScreenWidth, g_ScreenHeight, x, y, &w, &h);
  if (!px) return 0;
  // The pixel must be copied out before its buffer is freed.
  const uint32_t p = px[0];
  MemoryManager_Free(px);
  return (p & 0xFF00FF00u) | ((p & 0xFF) << 16) | ((p >> 16) & 0xFF);
}
