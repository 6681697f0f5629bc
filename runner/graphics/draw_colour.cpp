/*
 * Keeps the current draw colour in vertex form, with its alpha byte beside it. Setting the colour
 * merges in the stored alpha, and setting the alpha replaces the top byte of the stored colour, so
 * the two calls work in either order. The rest converts script and pixel colours and builds the
 * circle tables, which are first filled during static initialisation.
 */
#include "graphics/draw_colour.h"

#include <cmath>

#include "graphics/colour.h"
#include "graphics/draw_state.h"

uint32_t g_DrawColour = 0xFF000000u;
uint32_t g_DrawAlphaByte = 255;
int g_CirclePrecision = 0;
float g_CircleCos[65];
float g_CircleSin[65];

void F_DrawSetColour(uint32_t colour) { g_DrawColour = Colour_ToVertex(colour, g_DrawAlphaByte); }

void F_DrawSetAlpha(double alpha) {
  // The negated test also catches NaN, which fails every comparison and so becomes 0 before the
  // cast. An alpha of 0.5 gives 127.5, stored as 127, and F_DrawGetAlpha then returns about 0.498.
  if (!(alpha >= 0.0)) alpha = 0.0;
  if (alpha > 1.0) alpha = 1.0;
  g_DrawAlphaByte = static_cast<uint32_t>(alpha * 255.0);
  g_DrawColour = Colour_SetAlphaByte(g_DrawColour, g_DrawAlphaByte);
}

uint32_t F_DrawGetColour() {
  const uint32_t c = g_DrawColour;
  return (c & 0xFF00FF00u) | ((c & 0xFF) << 16) | ((c >> 16) & 0xFF);
}

double F_DrawGetAlpha() { return static_cast<float>(g_DrawAlphaByte) / 255.0f; }

uint32_t Colour_FromRGBBytes(int red, int green, int blue) {
  return (static_cast<uint32_t>(red) & 0xFF) | ((static_cast<uint32_t>(green) & 0xFF) << 8) |
         ((static_cast<uint32_t>(blue) & 0xFF) << 16);
}

int32_t F_MakeColourRGB(int32_t red, int32_t green, int32_t blue) {
  // Unsigned arithmetic wraps where signed overflow would be undefined. Without masking, red 256
  // carries over and gives the same value as green 1.
  const uint32_t v = static_cast<uint32_t>(red) + static_cast<uint32_t>(green) * 256u +
                     static_cast<uint32_t>(blue) * 65536u;
  return static_cast<int32_t>(v);
}

void F_DrawSetBlendMode(int mode) { GR_SetBlendMode(mode); }

void GR_SetCirclePrecision(int n) {
  if (n < 4) n = 4;
  if (n > 64) n = 64;
  n &= ~3;
  g_CirclePrecision = n;
  // Entry n completes the full turn and closes the circle; with n = 64 it fills the last of the 65
  // entries.
  for (int i = 0; i <= n; ++i) {
    const float angle = static_cast<float>(i) * 2.0f * 3.1415927f / static_cast<float>(n);
    g_CircleCos[i] = std::cos(angle);
    g_CircleSin[i] = std::sin(angle);
  }
}

void GR_Draw_InitCirclePrecision() { GR_SetCirclePrecision(24); }

void Image_SwapRedBlue(uint32_t* pixels, int width, int height) {
  if (!pixels || width <= 0 || height <= 0) return;
  const size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
  for (size_t i = 0; i < n; ++i) {
    const uint32_t p = pixels[i];
    pixels[i] = (p & 0xFF00FF00u) | ((p & 0xFF) << 16) | ((p >> 16) & 0xFF);
  }
}

void Image_SetOpaque(uint32_t* pixels, int width, int height) {
  if (!pixels || width <= 0 || height <= 0) return;
  const size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
  for (size_t i = 0; i < n; ++i) pixels[i] |= 0xFF000000u;
}

void DrawColour_Reset() {
  g_DrawColour = 0xFF000000u;
  g_DrawAlphaByte = 255;
  GR_Draw_InitCirclePrecision();
}

namespace {
// The tables are ready before any start-up code draws.
struct CircleInit {
  CircleInit() { GR_Draw_InitCirclePrecision(); }
} g_circleInit;
}  // namespace
