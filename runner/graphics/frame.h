// Frames, graphics start-up, device reset and shutdown, and the runner's screen size.
#pragma once
#include <cstdint>

struct CTexture;

extern CTexture* g_WhiteTexture;     // 1 × 1 opaque white, bound for untextured shapes
extern int64_t g_PresentTime;        // microseconds inside the last present
// Counts begun frames; glyph caches compare it to tell whether queued quads may read a cell.
extern uint32_t g_FrameCounter;

// Begins a frame (a lost device is reset here); false without a device.
bool Start_Frame();
// Ends the frame and, when present is set, shows it; false without a device.
bool End_Frame(bool present);
bool GR_D3D_Init(void* window, int width, int height, uint32_t headerFlags);
// Frees every surface, resets the device and sends the whole render state again.
bool GR_D3D_ResetDevice();
void GR_RestoreRenderState();
void GR_Shutdown();
void GR_SetScreenSize(int width, int height);
void GR_GetScreenSize(int* width, int* height);
void Display_ApplyWindowSize();
// Script colour order with alpha on top; 0 when the read fails.
uint32_t GR_GetPixel(int x, int y);
// The surface layer frees its surfaces (render targets) before a reset through this hook;
// without one every render target's device texture is dropped.
using SurfaceFreeAllHook = void (*)();
void GR_SetSurfaceFreeAllHook(SurfaceFreeAllHook hook);
