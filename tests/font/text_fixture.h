// Text tests on the recording device: a hand-made texture-page font whose glyph widths are
// known, the text builtins registered, and the glyph quads of each draw read back.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "font/builtins_font.h"
#include "font/font.h"
#include "font/font_table.h"
#include "font/text_layout.h"
#include "graphics/builtins_graphics.h"
#include "graphics/display_device.h"
#include "graphics/draw_colour.h"
#include "graphics/frame.h"
#include "graphics/layout_record.h"
#include "graphics/render_core.h"
#include "graphics/texture_slots.h"
#include "graphics/transform.h"
#include "graphics/vertex_forms.h"
#include "platform/video/recording/recording_device.h"
#include "platform/video/video.h"
#include "support/builtin_harness.h"
#include "value/utf8.h"

// One drawn glyph: its corners as the batch got them.
struct DrawnQuad {
  Vertex24 tl, tr, br, bl;
  float Left() const { return std::min({tl.x, tr.x, br.x, bl.x}); }
  float Right() const { return std::max({tl.x, tr.x, br.x, bl.x}); }
  float Top() const { return std::min({tl.y, tr.y, br.y, bl.y}); }
  float Bottom() const { return std::max({tl.y, tr.y, br.y, bl.y}); }
};

// Starts the graphics layer on the device with the text builtins registered and empty fonts.
inline void TextGraphics_Start(RecordingDevice* device) {
  Video_SetDevice(device);
  GR_D3D_SetExitHook([](int) {});
  ASSERT_TRUE(GR_D3D_Init(nullptr, 640, 480, 0));
  EnsureRegistered("draw_text", RegisterTextBuiltins);
  EnsureRegistered("font_add", RegisterFontBuiltins);
  EnsureRegistered("draw_set_colour", RegisterDrawColourBuiltins);
  Font_Init();
  Text_Reset();
  DrawColour_Reset();
  g_Transform.drawDepth = 0;
  device->ClearCalls();
}

inline void TextGraphics_Stop() {
  GraphicsFlush();
  Font_Init();
  Text_Shutdown();
  GR_Shutdown();
  Video_SetDevice(nullptr);
}

// The glyph quads of every 24-byte draw call since the last clear, in order; clears the calls.
inline std::vector<DrawnQuad> RecordedQuads(RecordingDevice* device) {
  GraphicsFlush();
  std::vector<DrawnQuad> out;
  for (const RecordedCall* call : device->Find("DrawUser")) {
    if (call->args[2] != 24) continue;
    const size_t count = call->data.size() / sizeof(Vertex24);
    std::vector<Vertex24> v(count);
    std::memcpy(v.data(), call->data.data(), count * sizeof(Vertex24));
    for (size_t i = 0; i + 6 <= count; i += 6) out.push_back({v[i], v[i + 1], v[i + 2], v[i + 4]});
  }
  device->ClearCalls();
  return out;
}

inline std::string WideToUtf8(const uint16_t* line) {
  std::string out;
  for (; *line; ++line) {
    char buffer[4] = {};
    char* cursor = buffer;
    UTF8_EncodeChar(&cursor, *line);
    out.append(buffer, cursor);
  }
  return out;
}

class TextTest : public ::testing::Test {
 protected:
  RecordingDevice device;

  void SetUp() override { TextGraphics_Start(&device); }
  void TearDown() override {
    // The sheet is the test's own, as a game's pages are the game data's.
    if (sheetSlot_ >= 0) GR_Texture_Free(sheetSlot_);
    TextGraphics_Stop();
  }

  // A texture-page font on a white 64 × 64 sheet: lower-case letters 10 wide, a space 4 wide,
  // "#" 10, "i" 7 and "W" 30; every glyph as high as the line (12). Its table index.
  int AddFixedFont() {
    auto font = std::make_unique<CFontQF>();
    std::vector<uint8_t> coverage(64 * 64, 255);
    sheetSlot_ = GR_Texture_CreateFromAlpha(64, 64, coverage.data());
    font->ownEntry = std::make_unique<TexturePageEntry>(
        TexturePageEntry{0, 0, 64, 64, 0, 0, 64, 64, 64, 64, static_cast<int16_t>(sheetSlot_)});
    font->pageEntry = font->ownEntry.get();
    font->name = "fixed";
    auto add = [&](uint16_t c, int16_t w) { font->glyphs.push_back({c, 0, 0, w, 12, w, 0, 0}); };
    add(' ', 4);
    add('#', 10);
    add('W', 30);
    for (uint16_t c = 'a'; c <= 'z'; ++c) add(c, c == 'i' ? 7 : 10);
    std::sort(font->glyphs.begin(), font->glyphs.end(),
              [](const GlyphRecord& a, const GlyphRecord& b) { return a.character < b.character; });
    font->kerning.assign(font->glyphs.size(), {});
    font->lineHeight = 12;
    return FontTable_Add(std::move(font));
  }

  std::vector<DrawnQuad> Quads() { return RecordedQuads(&device); }
  static std::string Utf8(const uint16_t* line) { return WideToUtf8(line); }

  int sheetSlot_ = -1;
};
