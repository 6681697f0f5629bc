/*
 * Draws the timing bars, the frame rate line and the menu band over a finished frame.
 * DebugOverlay_Draw saves the transform state, switches to window pixels, draws the parts its
 * flags ask for and puts the depth, viewport and view back. Text goes through the default font,
 * which is created at the first use, and boxes through the shape functions with the draw alpha
 * changed for the moment. Colours arrive as one word with the alpha in the top byte.
 */
#include "font/debug_overlay.h"

#include <cstdio>
#include <string>

#include "font/font.h"
#include "gamedata/game_data.h"
#include "gamedata/game_options.h"
#include "graphics/debug_timing.h"
#include "graphics/draw_colour.h"
#include "graphics/shapes.h"
#include "graphics/transform.h"

namespace {

std::u16string Wide(const char* text) {
  std::u16string out;
  // Each byte becomes one unit, with no UTF-8 decoding. The unsigned cast keeps byte 0x80 at 128;
  // as a signed char it would turn into 0xFF80.
  for (const char* p = text; *p != '\0'; ++p) out.push_back(static_cast<unsigned char>(*p));
  return out;
}

CFontQF* DebugFont() {
  CFontQF* font = Font_GetDefault();
  return font != nullptr ? font : Font_CreateDefault();
}

uint32_t ScriptColour(uint32_t word) { return word & 0xFFFFFFu; }
// The top byte is the alpha: 0xC0000000 gives 192 / 255, about 0.75, over black.
float WordAlpha(uint32_t word) { return float(word >> 24) / 255.0f; }

void Centred(float y, int width, uint32_t colour, const char* text) {
  // Splits the free width evenly: a window of 640 and a text of 99 give (641 - 99) / 2 = 271.
  const float x = (float(width) + 1.0f - DebugOverlay_TextWidth(text)) * 0.5f;
  DebugOverlay_PrintOutlined(x, y, colour & 0xFF000000u, colour, text);
}

// The frame's markers as bars from y 10 to 20 (the window's width stands for the span), and the
// quarter lines under them.
void DrawBars(int width) {
  const DebugTimingState& s = g_DebugTiming;
  const float scale = float(width) / s.span;
  for (int i = 0; i < s.markerCount; ++i) {
    const DebugTimingMarker& m = s.markers[i];
    // The signed difference lets a marker that began before the frame start at a negative x
    // instead of far off to the right.
    const float x0 = float(int64_t(m.start - s.frameStart)) * scale;
    const float x1 = float(int64_t(m.end - s.frameStart)) * scale;
    // A marker without positive length, such as one whose end is not after its start, draws
    // nothing.
    if (x1 > x0) DebugOverlay_DrawRect(x0, 10, x1 - x0, 10, m.colour);
  }
  // The quarter lines, over the bars.
  const int q = width / 4;
  // The step is a whole number of pixels: a width of 1366 gives q = 341 and lines at 0, 341, 682,
  // 1023 and 1364.
  for (int k = 0; k <= 4; ++k) DebugOverlay_DrawRect(float(k * q), 8, 1, 12, 0xFFFFFFFFu);
}

void DrawMenu(int32_t flags, int width) {
  DebugOverlay_DrawRect(0, 0, float(width), 100, 0xC0000000u);
  char text[256];
  std::snprintf(text, sizeof text, "Lumo Games Runner v%d.%d(%d)[%s]%c", 1, 0, 999, "r32908", ' ');
  Centred(40, width, 0xFFFFFFFFu, text);
  if (g_GameData.headerRead) {
    std::snprintf(text, sizeof text, "Game : %s v%d.%d", g_GameData.displayName.c_str(), g_Options.versionMajor,
                  g_Options.versionMinor);
    Centred(54, width, 0xFFFFFFFFu, text);
  }
  DebugOverlay_PrintOutlined(float(width - 80), 80, 0xFF000000u, 0xFFFFFFFFu, "CLOSE");
  if (flags & kDebugOverlayMenuOpen) {
    DebugOverlay_PrintOutlined(10, 10, 0xFF000000u, 0xFFFFFFFFu, flags & kDebugOverlayBars ? "FPS : ON" : "FPS : OFF");
    DebugOverlay_PrintOutlined(10, 30, 0xFF000000u, 0xFFFFFFFFu,
                               flags & kDebugOverlayAudio ? "AUDIO : ON" : "AUDIO : OFF");
  }
}

}  // namespace

float DebugOverlay_PrintOutlined(float x, float y, uint32_t outline, uint32_t colour, const char* text) {
  CFontQF* font = DebugFont();
  if (font == nullptr || text == nullptr) return 0.0f;
  // A tab moves on to the next multiple of 64 pixels and draws nothing.
  const float start = x;
  const std::string all = text;
  size_t from = 0;
  for (;;) {
    const size_t tab = all.find('\t', from);
    const std::u16string wide = Wide(all.substr(from, tab == std::string::npos ? std::string::npos : tab - from).c_str());
    auto* units = reinterpret_cast<const uint16_t*>(wide.c_str());
    static const float kAround[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    // The outline passes come first so that the text in its own colour lies on top of them.
    for (const auto& d : kAround) font->Draw(x + d[0], y + d[1], units, ScriptColour(outline), WordAlpha(outline));
    font->Draw(x, y, units, ScriptColour(colour), WordAlpha(colour));
    x += float(font->TextWidth(units));
    if (tab == std::string::npos) break;
    // Stops are counted from the window's left edge, not from the start of the text: x = 70 gives
    // 133 / 64 * 64 = 128, and x = 64 stays.
    x = float((int(x) + 63) / 64 * 64);
    from = tab + 1;
  }
  return x - start + 2.0f;
}

void DebugOverlay_DrawRect(float x, float y, float width, float height, uint32_t colour) {
  const uint32_t c = ScriptColour(colour);
  // The shapes take the draw alpha; the box's alpha is its colour word's.
  const double savedAlpha = F_DrawGetAlpha();
  F_DrawSetAlpha(WordAlpha(colour));
  // The far corner is inclusive, hence the - 1: a box 10 wide at x 20 runs from 20 to 29.
  GR_Draw_RectangleColour(x, y, x + width - 1, y + height - 1, c, c, c, c, false);
  F_DrawSetAlpha(savedAlpha);
}

float DebugOverlay_TextWidth(const char* text) {
  CFontQF* font = DebugFont();
  if (font == nullptr || text == nullptr) return 0.0f;
  const std::u16string wide = Wide(text);
  return float(font->TextWidth(reinterpret_cast<const uint16_t*>(wide.c_str())));
}

void DebugOverlay_Draw(int32_t flags, int width, int height) {
  // Leaves before any state is touched. The menu-open and audio flags alone draw nothing, because
  // DrawMenu reads them only once the menu flag has let it run.
  if (!(flags & (kDebugOverlayMenu | kDebugOverlayBars)) || width <= 0 || height <= 0) return;
  // A full copy, taken before the calls below overwrite the live state.
  const TransformState saved = g_Transform;
  GR_SetViewportRect(0, 0, width, height);
  GR_SetView(0, 0, float(width), float(height), 0);
  GR_World_SetIdentity();
  GR_SetDepth(0);
  if (flags & kDebugOverlayBars) {
    DrawBars(width);
    const DebugTimingState& s = g_DebugTiming;
    char text[128];
    std::snprintf(text, sizeof text, "%dfps\t\t(%d)(%d)", int32_t(s.lastFps), s.textureSwaps, s.drawCalls);
    DebugOverlay_PrintOutlined(0, 0, 0xFF000000u, 0xFFFFFFFFu, text);
  }
  if (flags & kDebugOverlayMenu) DrawMenu(flags, width);
  GR_SetDepth(saved.drawDepth);
  // A saved width of 0 means there was no viewport or view to return to, so that part is left
  // alone.
  if (saved.viewport[2] > 0) GR_SetViewportRect(saved.viewport[0], saved.viewport[1], saved.viewport[2], saved.viewport[3]);
  if (saved.lastView[2] > 0) GR_SetView(saved.lastView[0], saved.lastView[1], saved.lastView[2], saved.lastView[3], saved.lastView[4]);
}
