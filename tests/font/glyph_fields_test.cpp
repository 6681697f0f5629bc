// Every field of a glyph reaches what a texture-page font measures and draws of it, the fields found
// from the glyph record itself (support/record_fields.h): a field the measuring or drawing drops, or
// one read for another, fails that field's row.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "font/font.h"
#include "font/font_table.h"
#include "support/record_fields.h"
#include "text_fixture.h"

namespace {

class GlyphFields : public TextTest {
 protected:
  // A font on a white 64 x 64 sheet holding the glyph given and a space; what it measures of "a",
  // and the corners and texels of the quad it draws for it at (100, 50).
  std::string Describe(const GlyphRecord& glyph) {
    auto font = std::make_unique<CFontQF>();
    std::vector<uint8_t> coverage(64 * 64, 255);
    const int slot = GR_Texture_CreateFromAlpha(64, 64, coverage.data());
    font->ownEntry = std::make_unique<TexturePageEntry>(
        TexturePageEntry{0, 0, 64, 64, 0, 0, 64, 64, 64, 64, static_cast<int16_t>(slot)});
    font->pageEntry = font->ownEntry.get();
    font->name = "fields";
    font->glyphs = {GlyphRecord{' ', 0, 0, 4, 12, 4, 0, 0}, glyph};
    std::sort(font->glyphs.begin(), font->glyphs.end(),
              [](const GlyphRecord& a, const GlyphRecord& b) { return a.character < b.character; });
    font->kerning.assign(font->glyphs.size(), {});
    font->lineHeight = 12;
    const int index = FontTable_Add(std::move(font));
    const CFontQF* f = FontTable_Get(index);
    std::string out = "shift " + std::to_string(f->GetShift('a')) + " found " +
                      std::to_string(f->FindGlyph('a') != nullptr && f->FindGlyph('a')->character == 'a');
    Quads();
    CallBuiltin("draw_set_font", {index});
    CallBuiltin("draw_text", {100.0, 50.0, "a"});
    for (const DrawnQuad& q : Quads())
      for (const Vertex24& v : {q.tl, q.tr, q.br, q.bl})
        out += " " + std::to_string(v.x) + "," + std::to_string(v.y) + "," + std::to_string(v.u) + "," +
               std::to_string(v.v);
    CallBuiltin("draw_set_font", {-1});
    FontTable_Delete(index);
    GR_Texture_Free(slot);
    return out;
  }
};

TEST_F(GlyphFields, EveryFieldOfAGlyphReachesWhatItsFontMeasuresAndDraws) {
  const GlyphRecord base{'a', 8, 4, 10, 12, 11, 2, 0};
  // The base glyph reads back as given: its advance, and its sheet rectangle drawn at its offset.
  // At (100, 50) its quad spans 102..112 by 50..62 (offset 2, 10 by 12) and samples the sheet's
  // texels 8..18 by 4..16 of 64.
  EXPECT_EQ(Describe(base),
            "shift 11 found 1 102.000000,50.000000,0.125000,0.062500 112.000000,50.000000,0.281250,0.062500 "
            "112.000000,62.000000,0.281250,0.250000 102.000000,62.000000,0.125000,0.250000");
  ExpectEveryFieldCarried<GlyphRecord>(
      base, [this](const GlyphRecord& g) { return Describe(g); },
      {{7, "the kerning pairs are read with the glyph into the font's kerning table, not kept by count"}});
}

// The built-in font made from its table of rectangles: each character of its range becomes a glyph
// of its own rectangle, {x, y, width, height} in that order, moving the pen by its width and drawn
// where the pen stands, with no kerning; the line as high as the highest rectangle.
TEST(BuiltInFontGlyphs, EachRectangleOfTheTableBecomesItsCharactersGlyph) {
  const uint8_t rectangles[][4] = {{3, 5, 7, 11}, {13, 17, 19, 23}, {29, 31, 37, 41}};
  const CFontQF font(rectangles, 'A', 'C', 0);
  ASSERT_EQ(3u, font.glyphs.size());
  for (int c = 'A'; c <= 'C'; ++c) {
    SCOPED_TRACE(static_cast<char>(c));
    const uint8_t* r = rectangles[c - 'A'];
    const GlyphRecord* g = font.FindGlyph(static_cast<uint16_t>(c));
    ASSERT_NE(nullptr, g);
    EXPECT_EQ(c, g->character);
    EXPECT_EQ(r[0], g->x);
    EXPECT_EQ(r[1], g->y);
    EXPECT_EQ(r[2], g->width);
    EXPECT_EQ(r[3], g->height);
    EXPECT_EQ(r[2], g->shift);
    EXPECT_EQ(0, g->offset);
    EXPECT_EQ(0, g->kerningCount);
  }
  EXPECT_EQ(41, font.lineHeight);
  EXPECT_EQ('A', font.first);
  EXPECT_EQ('C', font.last);
}

}  // namespace
