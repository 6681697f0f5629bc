/*
 * Answers display queries from the first adapter's record, and sends each mode change through
 * Display_SetMode, where 0 marks a field the request leaves open.
 */
#include "graphics/display_modes.h"

#include "graphics/display_device.h"
#include "graphics/window_screen.h"
#include "platform/video/video.h"

int Display_GetWidth() {
  const AdapterRecord* a = GR_D3D_PrimaryAdapter();
  return a ? a->desktopWidth : 0;
}
int Display_GetHeight() {
  const AdapterRecord* a = GR_D3D_PrimaryAdapter();
  return a ? a->desktopHeight : 0;
}
int Display_GetColourDepth() {
  // Depth and frequency give -1 without an adapter, where width and height give 0.
  const AdapterRecord* a = GR_D3D_PrimaryAdapter();
  return a ? a->bitsPerPixel : -1;
}
int Display_GetFrequency() {
  const AdapterRecord* a = GR_D3D_PrimaryAdapter();
  return a ? a->refreshRate : -1;
}

bool Display_TestMode(int width, int height, int frequency, int bitsPerPixel) {
  return Video_FindDisplayMode(width, height, frequency, bitsPerPixel, nullptr);
}

bool Display_SetMode(int width, int height, int frequency, int bitsPerPixel) {
  VideoDisplayMode mode;
  // The lookup comes before any change, so a refused request leaves both display and window alone.
  if (!Video_FindDisplayMode(width, height, frequency, bitsPerPixel, &mode)) return false;
  if (g_Display.fullScreen) {
    if (!Video_SetDisplayMode(mode)) return false;
    // The adapter record is what the device's reset sizes a full-screen back buffer by.
    GR_D3D_EnumerateAdapters();
    return true;
  }
  // Resizing needs both sizes: Display_SetFrequency(60) in a window passes 0 x 0, so it only
  // checks the mode and returns true.
  if (width > 0 && height > 0) Window_SetSize(width, height);
  return true;
}

bool Display_SetSize(int width, int height) { return Display_SetMode(width, height, 0, 0); }
bool Display_SetFrequency(int frequency) { return Display_SetMode(0, 0, frequency, 0); }
bool Display_SetColourDepth(int bitsPerPixel) { return Display_SetMode(0, 0, 0, bitsPerPixel); }
