/*
 * Holds the window settings that scripts read and change, and moves pixels between the screen,
 * surfaces and memory. Size and full-screen changes are only requests: they write g_Display and
 * its countdown, while position, caption and cursor go straight to the video layer. The pixel
 * functions flush the batch before they copy, clip the rectangle to what exists, and do nothing or
 * return null when no pixel is left. Blocks they return come from the memory manager and are the
 * caller's to free.
 */
#include "graphics/window_screen.h"

#include <cstring>
#include <vector>

#include "graphics/device_texture.h"
#include "graphics/display_device.h"
#include "graphics/render_core.h"
#include "core/console.h"
#include "core/memory_manager.h"
#include "platform/video/video.h"

WindowSettings g_WindowSettings;

namespace {
bool g_AppSurfaceInUse = false;
int g_AppSurfaceWidth = 0, g_AppSurfaceHeight = 0;

char* Copy(const char* text) {
  const size_t n = std::strlen(text) + 1;
  char* c = static_cast<char*>(MemoryManager_Alloc(n, __FILE__, __LINE__, false));
  std::memcpy(c, text, n);
  return c;
}

uint32_t* NewBlock(int w, int h) {
  return static_cast<uint32_t*>(MemoryManager_Alloc(static_cast<size_t>(w) * h * 4, __FILE__, __LINE__, true));
}
}  // namespace

void Window_SetCaption(const char* text) {
  if (g_WindowSettings.caption) MemoryManager_Free(g_WindowSettings.caption);
  g_WindowSettings.caption = Copy(text ? text : "");
  Video_SetCaption(g_WindowSettings.caption);
}
// The pointer is to the stored caption, which the next Window_SetCaption frees.
const char* Window_GetCaption() { return g_WindowSettings.caption ? g_WindowSettings.caption : ""; }

void Window_SetPosition(int x, int y) { Video_SetClientPosition(x, y); }
int Window_GetX() {
  int x, y;
  Video_GetClientPosition(&x, &y);
  return x;
}
int Window_GetY() {
  int x, y;
  Video_GetClientPosition(&x, &y);
  return y;
}
int Window_GetClientWidth() {
  int w, h;
  Video_GetClientSize(&w, &h);
  if (w <= 0) MainLog("GetClientRect failed\n");
  return w > 0 ? w : 0;
}
int Window_GetClientHeight() {
  int w, h;
  Video_GetClientSize(&w, &h);
  return h > 0 ? h : 0;
}

void Window_SetSize(int width, int height) {
  if (width <= 0 || height <= 0) return;
  // Kept even when nothing is scheduled below, so a size asked for in full screen is not lost.
  g_Display.pendingWidth = width;
  g_Display.pendingHeight = height;
  int cw = 0, ch = 0;
  Video_GetClientSize(&cw, &ch);
  if ((cw == width && ch == height) || g_Display.fullScreen) return;
  // A countdown of 1, as Window_SetFullScreen sets it, is left to run, and so is one above 10; a
  // value such as 0 or 4 goes to 10.
  if (g_Display.displayChangeCountdown != 1 && g_Display.displayChangeCountdown <= 10)
    g_Display.displayChangeCountdown = 10;
}

void Window_SetRectangle(int x, int y, int width, int height) {
  Window_SetPosition(x, y);
  Window_SetSize(width, height);
  g_Display.placedByScript = true;
}

void Window_SetFullScreen(bool on) {
  if (on == g_Display.fullScreen) return;
  // The back buffer size is noted before the switch, while it is still the windowed one.
  if (on) {
    g_Display.rememberedWidth = g_Display.backBufferWidth;
    g_Display.rememberedHeight = g_Display.backBufferHeight;
  }
  g_Display.fullScreen = on;
  g_Display.displayChangeCountdown = 1;
}
bool Window_GetFullScreen() { return g_Display.fullScreen; }
int Window_GetWindowedWidth() { return g_Display.windowedWidth; }
int Window_GetWindowedHeight() { return g_Display.windowedHeight; }

namespace {
void ApplyMinMax() {
  Video_SetMinMaxSize(g_WindowSettings.minWidth, g_WindowSettings.minHeight, g_WindowSettings.maxWidth,
                      g_WindowSettings.maxHeight);
}
}  // namespace
void Window_SetMinWidth(int value) { g_WindowSettings.minWidth = value, ApplyMinMax(); }
void Window_SetMaxWidth(int value) { g_WindowSettings.maxWidth = value, ApplyMinMax(); }
void Window_SetMinHeight(int value) { g_WindowSettings.minHeight = value, ApplyMinMax(); }
void Window_SetMaxHeight(int value) { g_WindowSettings.maxHeight = value, ApplyMinMax(); }

// Stored opaque and read back without alpha: 0x80123456 is kept as 0xFF123456 and returned as
// 0x123456.
void Window_SetColour(uint32_t colour) { g_WindowSettings.colour = (colour & 0xFFFFFFu) | 0xFF000000u; }
uint32_t Window_GetColour() { return g_WindowSettings.colour & 0xFFFFFFu; }

// Constants run from 0 down to -22 and are negated into the table, so -4 gives 3 and -13 to -18
// all give 11. Anything else gives -1.
int Window_CursorTableIndex(int constant) {
  static const int kTable[23] = {0, 1, 0, 2, 3, 1, 4, 5, 6, 7, 8, 9, 10, 11, 11, 11, 11, 11, 11, 12, 13, 10, 14};
  return constant <= 0 && constant >= -22 ? kTable[-constant] : -1;
}

void Window_SetCursor(int constant) {
  // Remembered even when it has no table entry or the cursor is hidden; the cursor on screen is
  // then left alone.
  g_WindowSettings.cursor = constant;
  const int index = Window_CursorTableIndex(constant);
  if (index >= 0 && g_WindowSettings.cursorShown) Video_SetCursor(index);
}
int Window_GetCursor() { return g_WindowSettings.cursor; }

void Window_SetMousePosition(int x, int y) {
  if (g_WindowSettings.active) Video_WarpMouse(x, y);
}

void Window_SetApplicationSurface(bool inUse, int width, int height) {
  g_AppSurfaceInUse = inUse;
  g_AppSurfaceWidth = width;
  g_AppSurfaceHeight = height;
}

void Window_GetLetterboxRect(int* left, int* top, int* right, int* bottom) {
  const double W = g_Display.backBufferWidth, H = g_Display.backBufferHeight;
  *left = *top = 0;
  *right = static_cast<int>(W);
  *bottom = static_cast<int>(H);
  if (!g_Display.letterbox || !g_AppSurfaceInUse || g_AppSurfaceWidth <= 0 || g_AppSurfaceHeight <= 0) return;
  const double a = static_cast<double>(g_AppSurfaceWidth) / g_AppSurfaceHeight;
  // Bars go above and below when the height is more than the surface's shape needs. A 640 by 480
  // surface in an 800 by 800 back buffer gets height 600, top 100 and bottom 700.
  if (H > W / a) {
    const double h = static_cast<double>(g_AppSurfaceHeight) / g_AppSurfaceWidth * W;
    *top = static_cast<int>((H - h) / 2);
    *bottom = static_cast<int>(*top + h);
  } else {
    const double w = H * a;
    *left = static_cast<int>((W - w) / 2);
    *right = static_cast<int>(*left + w);
  }
}

uint32_t* GR_ReadScreenRect(int limitWidth, int limitHeight, int x, int y, int* width, int* height) {
  VideoDevice* device = Video_Device();
  GraphicsFlush();
  if (!device) return nullptr;
  if (x < 0) x = 0;
  if (y < 0) y = 0;
  // Width and height come in as the wanted size and go out as the clipped size, which is also the
  // row length of the block.
  int w = *width < limitWidth - x ? *width : limitWidth - x;
  int h = *height < limitHeight - y ? *height : limitHeight - y;
  int bw = 0, bh = 0;
  device->GetBackBufferSize(&bw, &bh);
  if (w > bw - x) w = bw - x;
  if (h > bh - y) h = bh - y;
  if (w <= 0 || h <= 0) return nullptr;
  *width = w;
  *height = h;
  uint32_t* block = NewBlock(w, h);
  if (!device->ReadPixels(nullptr, x, y, w, h, block, w * 4)) {
    MemoryManager_Free(block);
    return nullptr;
  }
  return block;
}

uint32_t* GR_Surface_ReadPixels(CTexture* t, int x, int y, int w, int h) {
  VideoDevice* device = Video_Device();
  GraphicsFlush();
  if (!device || !t || w <= 0 || h <= 0) return nullptr;
  GR_D3D_EnsureTexture(t);
  if (!t->texture) return nullptr;
  if (x < 0) x = 0;
  if (y < 0) y = 0;
  const int nw = w < t->Width() - x ? w : t->Width() - x;
  const int nh = h < t->Height() - y ? h : t->Height() - y;
  if (nw <= 0 || nh <= 0) return nullptr;
  // The block has the asked size even when less can be read. In a texture 64 wide, x = 48 and w =
  // 32 leave 16 pixels a row, so these are read packed and then laid out at 32 a row.
  uint32_t* block = NewBlock(w, h);
  std::vector<uint32_t> part(static_cast<size_t>(nw) * nh);
  if (!device->ReadPixels(t->texture, x, y, nw, nh, part.data(), nw * 4)) {
    MemoryManager_Free(block);
    return nullptr;
  }
  for (int row = 0; row < nh; ++row)
    std::memcpy(block + static_cast<size_t>(row) * w, part.data() + static_cast<size_t>(row) * nw,
                static_cast<size_t>(nw) * 4);
  return block;
}

void GR_Surface_WritePixels(const uint32_t* pixels, CTexture* t, int x, int y, int w, int h) {
  VideoDevice* device = Video_Device();
  GraphicsFlush();
  if (!device || !t || !pixels || w < 1 || h < 1) return;
  GR_D3D_EnsureTexture(t);
  if (!t->texture) return;
  if (x < 0) x = 0;
  if (y < 0) y = 0;
  const int nw = w < t->Width() - x ? w : t->Width() - x;
  const int nh = h < t->Height() - y ? h : t->Height() - y;
  if (nw <= 0 || nh <= 0) return;
  // The row step stays the source's full w * 4 although only nw pixels of each row are sent.
  device->UpdateTexture(t->texture, 0, x, y, nw, nh, pixels, w * 4, GR_D3D_NoteTexels(t, pixels, w * 4, x, y, nw, nh));
  // The system copy, if any, was not written: the texture's quads are declared nothing of its texels
  // until its next whole upload.
  GR_D3D_ForgetTexels(t);
  t->flags |= 1;
}

void GR_Surface_CopyRect(CTexture* dest, int dx, int dy, CTexture* source, int sx, int sy, int w, int h) {
  VideoDevice* device = Video_Device();
  if (!device || !dest || !source) return;
  GR_D3D_EnsureTexture(dest);
  GR_D3D_EnsureTexture(source);
  GraphicsFlush();
  // Cutting one side moves the other by the same amount, so the pixels still match up: sx -5, dx
  // 10 and w 20 become sx 0, dx 15 and w 15. The zeroing comes last because the other two steps
  // use the old value.
  if (sx < 0) w += sx, dx -= sx, sx = 0;
  if (sy < 0) h += sy, dy -= sy, sy = 0;
  // Runs after the source cut and can only raise sx, so sx stays at 0 or more.
  if (dx < 0) w += dx, sx -= dx, dx = 0;
  if (dy < 0) h += dy, sy -= dy, dy = 0;
  if (w > dest->Width() - dx) w = dest->Width() - dx;
  if (w > source->Width() - sx) w = source->Width() - sx;
  if (h > dest->Height() - dy) h = dest->Height() - dy;
  if (h > source->Height() - sy) h = source->Height() - sy;
  if (w <= 0 || h <= 0 || !dest->texture || !source->texture) return;
  const int s[4] = {sx, sy, sx + w, sy + h}, d[4] = {dx, dy, dx + w, dy + h};
  device->StretchRect(source->surface, s, dest->surface, d, true);
  GR_D3D_ForgetTexels(dest);
  dest->flags |= 1;
}
