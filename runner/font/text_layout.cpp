/*
 * Splits text into lines, then measures or draws them with the current font and alignments. Each
 * public measuring or drawing call builds a temporary Layout, which resolves the font and runs
 * Text_BuildLines on a copy of the text; nothing is cached between calls. The draw functions
 * differ only in the lambda they hand to DrawLines or DrawLinesTransformed, which place the lines
 * and record their boxes when layout recording is on. Font and alignments live in g_Text, shared
 * by direct calls and by the hooks put into g_DrawAssets.
 */
#include "font/text_layout.h"

#include <cmath>
#include <string>

#include "font/font.h"
#include "font/font_table.h"
#include "graphics/draw_assets.h"
#include "graphics/draw_colour.h"
#include "graphics/layout_record.h"
#include "value/text_utils.h"
#include "value/utf8.h"

namespace {
// Font -1 selects the built-in font. Alignment 0 is left or top, 1 centre or middle, 2 right or
// bottom.
struct TextState {
  int32_t font = -1;
  int32_t halign = 0, valign = 0;
};
TextState g_Text;

constexpr uint16_t CR = 13, LF = 10, SPACE = 32;
}  // namespace

void TStringList::Clear() {
  buffer_.clear();
  starts_.clear();
}

void Text_BuildLines(char* text, int32_t wrapWidth, TStringList* lines, const CFontQF* font) {
  if (!text) return;
  if (wrapWidth < 0) wrapWidth = TEXT_NO_WRAP;
  lines->Clear();
  // The count has to be taken after the "#" rewrite, since the decoding loop below reads exactly n
  // characters from the rewritten text.
  size_t n = static_cast<size_t>(Text_HashToNewline(text));
  std::vector<uint16_t>& buf = lines->buffer_;
  buf.resize(n + 1);
  const char* cursor = text;
  for (size_t i = 0; i < n; ++i) buf[i] = UTF8_DecodeChar(&cursor);
  buf[n] = 0;
  std::vector<size_t>& starts = lines->starts_;
  size_t s = 0;
  // Without wrapping, CR and LF both end a line, and a CR LF or LF CR pair counts once. "a", CR,
  // LF, "b" gives two lines, while two LFs in a row leave an empty line between them. A break at
  // the very end adds no further line, and an empty text gives no lines at all.
  if (wrapWidth == TEXT_NO_WRAP) {
    uint16_t previousBreak = 0;
    while (s < n) {
      size_t p = s;
      while (p < n && buf[p] != CR && buf[p] != LF) ++p;
      if (p == s && p < n && ((buf[p] == LF && previousBreak == CR) || (buf[p] == CR && previousBreak == LF))) {
        previousBreak = 0;  // the pair was one break
        s = p + 1;
        continue;
      }
      previousBreak = p < n ? buf[p] : 0;
      buf[p] = 0;
      starts.push_back(s);
      s = p + 1;
    }
    return;
  }
  while (s < n) {
    // Leading spaces stay in the line, which starts at s, but add nothing to the measured width.
    size_t p = s;
    while (p < n && buf[p] == SPACE) ++p;
    const size_t firstMeasured = p;
    int64_t sum = 0;
    while (p < n && buf[p] != CR && sum < wrapWidth) sum += font ? font->GetShift(buf[p++]) : 0;
    // Steps back over the character that crossed the limit. With characters 10 wide and a limit of
    // 35, the sum reaches 40 after four, so p returns to the fourth; with a limit of 30 the loop
    // stops after three and nothing is undone.
    if (sum > wrapWidth) --p;
    // Must come before the test for no progress: a CR straight after the line's start or its
    // leading spaces also leaves p at firstMeasured, yet it is a line of its own and must be kept.
    if (p < n && buf[p] == CR) {
      buf[p] = 0;
      starts.push_back(s);
      s = p + 1;
      continue;
    }
    // A character wider than the whole width can never be placed: the layout ends here.
    if (p == firstMeasured) return;
    size_t breakAt = p;
    if (p < n && buf[p] != SPACE) {
      // Looks back for the last space before the overflow. If that is one of several leading
      // spaces, the trimming below leaves no line to add, and the word is measured again from its
      // own start on the next pass.
      size_t q = p - 1;
      while (q > s && buf[q] != SPACE) --q;
      if (q > s) {
        breakAt = q;
      } else {
        // One word longer than the line: split it where it overflows.
        buf.insert(buf.begin() + static_cast<std::ptrdiff_t>(p), SPACE);
        ++n;
        breakAt = p;
      }
    }
    size_t end = breakAt;
    while (end > s && buf[end - 1] == SPACE) --end;
    // Unlike a line ended by CR, a wrapped line loses its trailing spaces, and one that is all
    // spaces is dropped.
    if (end > s) {
      buf[end] = 0;
      starts.push_back(s);
    }
    s = breakAt + 1;
  }
}

bool Text_SetFont(int32_t index) {
  if (FontTable_Exists(index)) {
    g_Text.font = index;
    return true;
  }
  // The built-in font is made at once, not at the first draw.
  Font_CreateDefault();
  g_Text.font = -1;
  return false;
}

int32_t Text_GetFont() { return g_Text.font; }
void Text_SetHAlign(int32_t value) { g_Text.halign = value == 1 || value == 2 ? value : 0; }
void Text_SetVAlign(int32_t value) { g_Text.valign = value == 1 || value == 2 ? value : 0; }
int32_t Text_GetHAlign() { return g_Text.halign; }
int32_t Text_GetVAlign() { return g_Text.valign; }

CFontQF* Text_ResolveFont() {
  // Checked again on each use, because a font can leave the table after Text_SetFont accepted its
  // index.
  CFontQF* font = FontTable_Exists(g_Text.font) ? FontTable_Get(g_Text.font) : nullptr;
  return font ? font : Font_CreateDefault();
}

namespace {
// The lines of a private copy of the text in the resolved font.
struct Layout {
  CFontQF* font;
  TStringList lines;
  // The copy is needed because Text_BuildLines rewrites its input. Line pointers lead into this
  // object's buffer, so they must not outlive it.
  Layout(const char* text, int32_t wrapWidth) : font(Text_ResolveFont()) {
    std::string copy(text ? text : "");
    if (text) Text_BuildLines(copy.data(), wrapWidth, &lines, font);
  }
};

// A line of 16-bit units as UTF-8, for the layout record.
std::string LineText(const uint16_t* line) {
  std::string out;
  for (const uint16_t* p = line; *p; ++p) {
    uint32_t c = *p;
    // Joins a surrogate pair: 0xD83D, 0xDE00 becomes 0x1F600, written as four bytes. Reading p[1]
    // stays inside the line because its closing 0 follows the last unit at the latest. A lone
    // surrogate falls through to the three-byte form.
    if (c >= 0xD800 && c < 0xDC00 && p[1] >= 0xDC00 && p[1] < 0xE000) c = 0x10000 + ((c - 0xD800) << 10) + (*++p - 0xDC00);
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

int32_t LineOffset(const CFontQF* font, const uint16_t* line) {
  const int32_t width = font->TextWidth(line);
  return g_Text.halign == 1 ? -(width / 2) : g_Text.halign == 2 ? -width : 0;
}

template <typename DrawLine>
void DrawLines(float x, float y, const char* text, int32_t separation, int32_t wrapWidth, DrawLine drawLine) {
  if (!text) return;
  Layout layout(text, wrapWidth);
  if (separation < 0) separation = layout.font->GetHeight();
  const int32_t count = layout.lines.Count();
  // The block counts as separation times the number of lines, halved in whole pixels: 3 lines at
  // 15 move up by 22.
  if (g_Text.valign == 1) y -= static_cast<float>(separation * count / 2);
  if (g_Text.valign == 2) y -= static_cast<float>(separation * count);
  const bool record = g_LayoutRecord.on;
  for (int i = 0; i < count; ++i) {
    const uint16_t* line = layout.lines.Line(i);
    // An empty line draws and records nothing but still moves y down by one separation.
    if (line[0]) {
      const float lx = x + static_cast<float>(LineOffset(layout.font, line));
      if (record) {
        const float w = static_cast<float>(layout.font->TextWidth(line)), h = static_cast<float>(layout.font->GetHeight());
        LayoutRecord_AddRect(LayoutKind::kText, lx, y, lx + w, y + h, LineText(line));
        // Raised only while drawLine runs, after the line's own box has been recorded; it must
        // drop again before the next box.
        g_LayoutRecord.inText = true;
      }
      drawLine(layout.font, lx, y, line);
      if (record) g_LayoutRecord.inText = false;
    }
    y += static_cast<float>(separation);
  }
}

template <typename DrawLine>
void DrawLinesTransformed(float x, float y, const char* text, int32_t separation, int32_t wrapWidth, float xscale,
                          float yscale, float angle, DrawLine drawLine) {
  if (!text) return;
  Layout layout(text, wrapWidth);
  const float a = angle * 3.1415927f / 180.0f, s = std::sin(a), c = std::cos(a);
  if (separation < 0) separation = layout.font->GetHeight();
  // The step from line to line is the downward direction turned by the angle, in degrees. At 90
  // with yscale 2 and separation 10 it is (20, 0): the text runs up the screen and further lines
  // follow to the right.
  const float stepX = s * yscale * static_cast<float>(separation), stepY = c * yscale * static_cast<float>(separation);
  const int32_t count = layout.lines.Count();
  if (g_Text.valign == 1) x -= stepX * static_cast<float>(count) / 2, y -= stepY * static_cast<float>(count) / 2;
  if (g_Text.valign == 2) x -= stepX * static_cast<float>(count), y -= stepY * static_cast<float>(count);
  for (int i = 0; i < count; ++i) {
    const uint16_t* line = layout.lines.Line(i);
    if (line[0]) {
      const float width = static_cast<float>(layout.font->TextWidth(line));
      const float d = g_Text.halign == 1 ? -width * xscale * 0.5f : g_Text.halign == 2 ? -width * xscale : 0.0f;
      const float lx = x + d * c, ly = y - d * s;
      const bool record = g_LayoutRecord.on;
      if (record) {
        // The line's box turned with it: along (c, -s) by its width, down (s, c) by its height.
        const float w = width * xscale, h = static_cast<float>(layout.font->GetHeight()) * yscale;
        const float xs[4] = {lx, lx + w * c, lx + w * c + h * s, lx + h * s};
        const float ys[4] = {ly, ly - w * s, ly - w * s + h * c, ly + h * c};
        LayoutRecord_AddCorners(LayoutKind::kText, xs, ys, LineText(line));
        g_LayoutRecord.inText = true;
      }
      drawLine(layout.font, lx, ly, line);
      if (record) g_LayoutRecord.inText = false;
    }
    x += stepX;
    y += stepY;
  }
}
}  // namespace

int32_t Text_GetWidth(const char* text, int32_t, int32_t wrapWidth) {
  if (!text) return 0;
  Layout layout(text, wrapWidth);
  int32_t widest = 0;
  for (int i = 0; i < layout.lines.Count(); ++i) {
    const int32_t w = layout.font->TextWidth(layout.lines.Line(i));
    // The first line's width is taken whatever its sign; a text without lines gives 0.
    if (i == 0 || w > widest) widest = w;
  }
  return widest;
}

int32_t Text_GetHeight(const char* text, int32_t separation, int32_t wrapWidth) {
  if (!text) return 0;
  Layout layout(text, wrapWidth);
  if (layout.lines.Count() == 0) return 0;
  if (separation < 0) separation = layout.font->GetHeight();
  // Separation counts only between lines: height 16, separation 20 and 3 lines give 16 + 40 = 56.
  // Vertical alignment when drawing uses 3 * 20 = 60 instead.
  return layout.font->GetHeight() + separation * (layout.lines.Count() - 1);
}

void Text_Draw(float x, float y, const char* text, int32_t separation, int32_t wrapWidth) {
  // Colour and alpha are read once, so all lines of the call share them.
  const uint32_t colour = F_DrawGetColour();
  const float alpha = static_cast<float>(F_DrawGetAlpha());
  DrawLines(x, y, text, separation, wrapWidth,
            [&](CFontQF* f, float lx, float ly, const uint16_t* line) { f->Draw(lx, ly, line, colour, alpha); });
}

void Text_DrawColour(float x, float y, const char* text, int32_t separation, int32_t wrapWidth, uint32_t c1,
                     uint32_t c2, uint32_t c3, uint32_t c4, float alpha) {
  // The current draw colour and alpha play no part here. Each line receives the same four colours,
  // so a gradient starts afresh on every line.
  DrawLines(x, y, text, separation, wrapWidth, [&](CFontQF* f, float lx, float ly, const uint16_t* line) {
    f->DrawColour(lx, ly, line, c1, c2, c3, c4, alpha);
  });
}

void Text_DrawTransformed(float x, float y, const char* text, int32_t separation, int32_t wrapWidth, float xscale,
                          float yscale, float angle) {
  const uint32_t colour = F_DrawGetColour();
  const float alpha = static_cast<float>(F_DrawGetAlpha());
  DrawLinesTransformed(x, y, text, separation, wrapWidth, xscale, yscale, angle,
                       [&](CFontQF* f, float lx, float ly, const uint16_t* line) {
                         f->DrawTransformed(lx, ly, line, xscale, yscale, angle, colour, alpha);
                       });
}

void Text_DrawTransformedColour(float x, float y, const char* text, int32_t separation, int32_t wrapWidth, float xscale,
                                float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                                float alpha) {
  DrawLinesTransformed(x, y, text, separation, wrapWidth, xscale, yscale, angle,
                       [&](CFontQF* f, float lx, float ly, const uint16_t* line) {
                         f->DrawTransformedColour(lx, ly, line, xscale, yscale, angle, c1, c2, c3, c4, alpha);
                       });
}

void Text_Reset() {
  // Assigned directly rather than through Text_SetFont, which creates the built-in font for an
  // index that names none and would bring it back just after Text_Shutdown deleted it.
  g_Text = TextState{};
  F_DrawSetColour(0);
  F_DrawSetAlpha(1.0);
}

void Text_Shutdown() {
  Font_DeleteDefault();
  Text_Reset();
}

namespace {
// The hooks pass separation and width as reals; the layout works in whole pixels.
int32_t Whole(float v) { return static_cast<int32_t>(v); }
}  // namespace

// The lambdas capture nothing and so keep no state of their own.
void Text_InstallDrawHooks() {
  DrawAssetHooks& h = g_DrawAssets;
  h.fontExists = [](int font) { return FontTable_Exists(font); };
  h.fontEntry = [](int font) -> TexturePageEntry* {
    CFontQF* f = FontTable_Get(font);
    return f ? f->pageEntry : nullptr;
  };
  h.setFont = [](int font) { Text_SetFont(font); };
  h.setHAlign = Text_SetHAlign;
  h.setVAlign = Text_SetVAlign;
  // Whole cuts toward zero: -1 stays -1 and keeps its special meaning, but -0.5 becomes 0, a real
  // separation or width of zero.
  h.textWidth = [](const char* text, float sep, float w) {
    return static_cast<float>(Text_GetWidth(text, Whole(sep), Whole(w)));
  };
  h.textHeight = [](const char* text, float sep, float w) {
    return static_cast<float>(Text_GetHeight(text, Whole(sep), Whole(w)));
  };
  h.textDraw = [](float x, float y, const char* text, float sep, float w) {
    Text_Draw(x, y, text, Whole(sep), Whole(w));
  };
  h.textDrawTransformed = [](float x, float y, const char* text, float sep, float w, float xs, float ys, float a) {
    Text_DrawTransformed(x, y, text, Whole(sep), Whole(w), xs, ys, a);
  };
  h.textDrawColour = [](float x, float y, const char* text, float sep, float w, uint32_t c1, uint32_t c2, uint32_t c3,
                        uint32_t c4,
                        float alpha) { Text_DrawColour(x, y, text, Whole(sep), Whole(w), c1, c2, c3, c4, alpha); };
  h.textDrawTransformedColour = [](float x, float y, const char* text, float sep, float w, float xs, float ys, float a,
                                   uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha) {
    Text_DrawTransformedColour(x, y, text, Whole(sep), Whole(w), xs, ys, a, c1, c2, c3, c4, alpha);
  };
}
