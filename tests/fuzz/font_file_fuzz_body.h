// One font file loaded as font_add would load it, then measured and drawn, as the font-file
// fuzzer and its corpus replay feed it. The first byte picks the point size; the rest is the
// file. Needs a graphics device in place (the glyph cache is a texture).
#pragma once
#include <cstddef>
#include <cstdint>

#include "font/font.h"
#include "graphics/render_core.h"

namespace font_file_fuzz {

// Answers whether the bytes made a font with glyphs.
inline bool LoadOne(const uint8_t* data, size_t size) {
  if (size == 0) return false;
  CFontQF font;
  font.InitFromMemory("fuzz.ttf", data + 1, size - 1, 4 + data[0] % 60, false, false, 32, 127);
  // Letters, a wide character, a missing one (the fallback) and a space.
  const uint16_t text[] = {'A', 'g', 'W', 0x0416, 0x20AC, 0xE000, ' ', '|', 0};
  if (font.TextWidth(text) < 0 && font.glyphs.empty()) __builtin_trap();
  font.Draw(0, 0, text, 0xFFFFFF, 1.0f);
  font.DrawColour(0, 20, text, 0xFF, 0xFF00, 0xFF0000, 0xFFFFFF, 0.5f);
  GraphicsFlush();
  return !font.glyphs.empty();
}

}  // namespace font_file_fuzz
