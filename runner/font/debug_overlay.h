// The debug overlay drawn over each frame: the timing bars of the frame's markers with the frame
// rate, texture swaps and draw calls, and the menu band with the runner's banner. Text is the
// built-in debug font, boxes the shape batch; the audio views draw through the same helpers.
// The frame rate has tab stops every 64 pixels; it draws in window pixels with the view put back
// afterwards; the end of each frame calls it through the drawer the runner installs in
// graphics/debug_timing.
#pragma once
#include <cstdint>

// Overlay flags: the menu banner, the timing bars and frame rate, the menu open, and the audio views.
constexpr int32_t kDebugOverlayMenu = 1;
constexpr int32_t kDebugOverlayBars = 2;
constexpr int32_t kDebugOverlayMenuOpen = 8;
constexpr int32_t kDebugOverlayAudio = 0x10;

// Text drawn four times in the outline colour around (x, y), one pixel away diagonally, then in
// the colour; colours are alpha, blue, green, red words. The width drawn + 2.
float DebugOverlay_PrintOutlined(float x, float y, uint32_t outline, uint32_t colour, const char* text);
// A filled box of the colour.
void DebugOverlay_DrawRect(float x, float y, float width, float height, uint32_t colour);
// The debug font's width of the text.
float DebugOverlay_TextWidth(const char* text);

// Draws what the flags select over a window `width` by `height` pixels, in window pixels (the
// view, projection and drawing depth are put back afterwards).
void DebugOverlay_Draw(int32_t flags, int width, int height);
