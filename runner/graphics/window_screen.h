// The window's caption, position, size, full-screen switch, colour and cursor; the
// letterbox; and reading and writing pixels of the back buffer and of surfaces
// (blue-green-red-alpha words).
#pragma once
#include <cstdint>

struct CTexture;

void Window_SetCaption(const char* text);
const char* Window_GetCaption();
void Window_SetPosition(int x, int y);
int Window_GetX();
int Window_GetY();
int Window_GetClientWidth();
int Window_GetClientHeight();
void Window_SetSize(int width, int height);
void Window_SetRectangle(int x, int y, int width, int height);
void Window_SetFullScreen(bool on);
bool Window_GetFullScreen();
int Window_GetWindowedWidth();
int Window_GetWindowedHeight();
void Window_SetMinWidth(int value);
void Window_SetMaxWidth(int value);
void Window_SetMinHeight(int value);
void Window_SetMaxHeight(int value);
void Window_SetColour(uint32_t colour);
uint32_t Window_GetColour();
// Cursor constants 0 and −1 to −22; others are stored and change nothing.
void Window_SetCursor(int constant);
int Window_GetCursor();
// The cursor table entry a cursor constant selects, or −1.
int Window_CursorTableIndex(int constant);
void Window_SetMousePosition(int x, int y);
// application surface: in use, width, height (set by the surface layer)
void Window_SetApplicationSurface(bool inUse, int width, int height);
void Window_GetLetterboxRect(int* left, int* top, int* right, int* bottom);

// New memory-manager pixel blocks, or null.
uint32_t* GR_ReadScreenRect(int limitWidth, int limitHeight, int x, int y, int* width, int* height);
uint32_t* GR_Surface_ReadPixels(CTexture* texture, int x, int y, int width, int height);
void GR_Surface_WritePixels(const uint32_t* pixels, CTexture* texture, int x, int y, int width, int height);
void GR_Surface_CopyRect(CTexture* dest, int dx, int dy, CTexture* source, int sx, int sy, int width, int height);

struct WindowSettings {
  char* caption = nullptr;
  int cursor = 0;
  uint32_t colour = 0xFFFFFFFFu;
  int minWidth = 0, maxWidth = 0, minHeight = 0, maxHeight = 0;
  bool cursorShown = true;
  bool active = true;
};
extern WindowSettings g_WindowSettings;
