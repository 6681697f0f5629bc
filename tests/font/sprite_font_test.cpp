// Sprite fonts drawn through the frames' texture-page entries: one quad per character other
// than the space, pens advancing by the proportional shifts that string_width adds up.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "graphics/layout_record.h"
#include "sprite/sprite_table.h"
#include "support/run_error_capture.h"
#include "text_fixture.h"

namespace {

class SpriteFont : public TextTest {
 protected:
  void SetUp() override {
    TextTest::SetUp();
    SpriteTable_Init();
    std::vector<uint8_t> coverage(32 * 32, 255);
    slot_ = static_cast<int16_t>(GR_Texture_CreateFromAlpha(32, 32, coverage.data()));
    const int16_t slot = slot_;
    // Frame 0 covers columns 1..9 of the sprite, frame 1 columns 2..6.
    entries_[0] = {0, 0, 8, 12, 1, 0, 8, 12, 10, 12, slot};
    entries_[1] = {8, 0, 4, 12, 2, 0, 4, 12, 10, 12, slot};
    // A sprite of one frame before the font's, so that the font's is not the first of the table: a
    // builtin reading its sprite from the wrong argument finds this one, or none.
    other_ = Sprite_CreateEmpty();
    CSprite* o = SpriteTable_Get(other_);
    o->frameCount = 1;
    o->width = 4;
    o->height = 12;
    o->entries = {&entries_[1]};
    sprite_ = Sprite_CreateEmpty();
    CSprite* s = SpriteTable_Get(sprite_);
    s->frameCount = 3;
    s->width = 10;
    s->height = 12;
    s->originX = 2;
    s->originY = 3;
    s->entries = {&entries_[0], &entries_[1], &entries_[0]};
  }
  void TearDown() override {
    Font_Init();
    GR_Texture_Free(slot_);
    SpriteTable_Init();
    TextTest::TearDown();
  }
  TexturePageEntry entries_[2];
  int other_ = -1, sprite_ = -1;
  int16_t slot_ = -1;
};

// A sprite font's glyphs are drawn as its frames, yet the layout keeps each line as its text alone,
// no glyph as a picture of its own.
TEST_F(SpriteFont, TheLayoutKeepsALineOfGlyphsAsTextNotPictures) {
  const int font = static_cast<int>(CallBuiltin("font_add_sprite_ext", {sprite_, "abc", 1, 2}).Real());
  ASSERT_TRUE(FontTable_Exists(font));
  CallBuiltin("draw_set_font", {font});
  LayoutRecord_SetOn(true);
  for (const bool transformed : {false, true}) {
    LayoutRecord_BeginFrame();
    if (transformed) CallBuiltin("draw_text_transformed", {100.0, 50.0, "ab#c", 1.0, 1.0, 0.0});
    else CallBuiltin("draw_text", {100.0, 50.0, "ab#c"});
    GraphicsFlush();
    int texts = 0, pictures = 0;
    for (const LayoutEntry& e : LayoutRecord_Entries()) {
      texts += e.kind == LayoutKind::kText;
      pictures += e.kind == LayoutKind::kPicture;
    }
    EXPECT_EQ(texts, 2) << transformed;
    EXPECT_EQ(pictures, 0) << transformed;
  }
  LayoutRecord_SetOn(false);
}

TEST_F(SpriteFont, GlyphsDrawTheirFramesAndSpacesOnlyAdvance) {
  const int font = static_cast<int>(CallBuiltin("font_add_sprite_ext", {sprite_, "abc", 1, 2}).Real());
  ASSERT_TRUE(FontTable_Exists(font));
  CFontQF* f = FontTable_Get(font);
  EXPECT_EQ(8 + 2, f->GetShift('a'));
  EXPECT_EQ(4 + 2, f->GetShift('b'));
  EXPECT_EQ(10, f->GetShift(' '));  // no space in the mapping: as wide as the widest glyph
  CallBuiltin("draw_set_font", {font});
  CallBuiltin("draw_text", {100.0, 50.0, "ab c"});
  const std::vector<DrawnQuad> quads = Quads();
  ASSERT_EQ(3u, quads.size());
  // "a" and "c" share a frame: their quads lie exactly the shifts of "a", "b" and " " apart.
  EXPECT_FLOAT_EQ(10 + 6 + 10, quads[2].Left() - quads[0].Left());
  EXPECT_FLOAT_EQ(quads[2].Left() - quads[0].Left() + f->GetShift('c'), CallBuiltin("string_width", {"ab c"}).Real());
  // Drawn about the sprite's origin, with the frame's trim and the glyph's offset (-left).
  EXPECT_FLOAT_EQ(100 - 1 - 2 + 1, quads[0].Left());
  EXPECT_FLOAT_EQ(50 - 3, quads[0].Top());
  EXPECT_FLOAT_EQ(8, quads[0].Right() - quads[0].Left());
}

TEST_F(SpriteFont, ColourFormsDrawTheWholeFrameFromItsTopLeft) {
  const int font = static_cast<int>(CallBuiltin("font_add_sprite_ext", {sprite_, "ab", 0, 0}).Real());
  CallBuiltin("draw_set_font", {font});
  CallBuiltin("draw_text_colour", {0.0, 0.0, "ab", 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 1.0});
  const std::vector<DrawnQuad> quads = Quads();
  ASSERT_EQ(2u, quads.size());
  // Not proportional: the pens are a sprite width apart; each quad starts at its frame's trim.
  EXPECT_FLOAT_EQ(10 + (2 - 1), quads[1].Left() - quads[0].Left());
  EXPECT_FLOAT_EQ(0, quads[0].Top());
}

// A font made from a sprite's frames from a first character on, one character a frame; replaced
// by another first character or by a string of characters; and the errors of missing sprites
// and fonts, each telling nothing was made.
TEST_F(SpriteFont, FontsAddedAndReplacedFromASpritesFrames) {
  RunErrorCapture errors;
  const int font = static_cast<int>(CallBuiltin("font_add_sprite", {sprite_, int('a'), 1, 3}).Real());
  ASSERT_TRUE(FontTable_Exists(font));
  EXPECT_EQ(1, CallBuiltin("font_exists", {font}).Real());
  EXPECT_EQ(0, CallBuiltin("font_exists", {font + 5}).Real());
  EXPECT_EQ(0, CallBuiltin("font_get_italic", {font}).Real());
  EXPECT_EQ(std::string(FontTable_GetName(font)), CallBuiltin("font_get_name", {font}).Text());
  CFontQF* f = FontTable_Get(font);
  EXPECT_EQ(8 + 3, f->GetShift('a'));
  EXPECT_EQ(4 + 3, f->GetShift('b'));
  EXPECT_EQ(8 + 3, f->GetShift('c'));  // the third frame is the first's picture
  EXPECT_EQ(nullptr, f->FindGlyph('d'));
  EXPECT_EQ(nullptr, f->FindGlyph('`'));

  // Past character 255 a byte-coded first character maps nothing more: the last frame is dropped.
  const int high = static_cast<int>(CallBuiltin("font_add_sprite", {sprite_, 254, 1, 0}).Real());
  ASSERT_TRUE(FontTable_Exists(high));
  EXPECT_NE(nullptr, FontTable_Get(high)->FindGlyph(254));
  EXPECT_NE(nullptr, FontTable_Get(high)->FindGlyph(255));
  EXPECT_EQ(nullptr, FontTable_Get(high)->FindGlyph(256));
  EXPECT_TRUE(errors.Empty());

  EXPECT_EQ(1, CallBuiltin("font_replace_sprite", {font, sprite_, int('A'), 1, 1}).Real());
  f = FontTable_Get(font);
  EXPECT_EQ(8 + 1, f->GetShift('A'));
  EXPECT_EQ(4 + 1, f->GetShift('B'));
  EXPECT_EQ(nullptr, f->FindGlyph('a'));
  EXPECT_EQ(1, CallBuiltin("font_replace_sprite_ext", {font, sprite_, "xyz", 1, 2}).Real());
  f = FontTable_Get(font);
  EXPECT_EQ(4 + 2, f->GetShift('y'));
  EXPECT_EQ(nullptr, f->FindGlyph('A'));
  EXPECT_TRUE(errors.Empty());

  const int missing = sprite_ + 40;
  EXPECT_EQ(-1, CallBuiltin("font_add_sprite", {missing, int('a'), 1, 0}).Real());
  EXPECT_EQ(errors.Last(), "Trying to create font from non-existing sprite.");
  EXPECT_EQ(0, CallBuiltin("font_replace_sprite", {font, missing, int('a'), 1, 0}).Real());
  EXPECT_EQ(errors.Last(), "Trying to replace font from non-existing sprite.");
  EXPECT_EQ(0, CallBuiltin("font_replace_sprite_ext", {font, missing, "ab", 1, 0}).Real());
  EXPECT_EQ(errors.Last(), "Trying to replace font from non-existing sprite.");
  EXPECT_NE(nullptr, FontTable_Get(font)->FindGlyph('y'));  // the font stays as it was
  const size_t before = errors.Messages().size();
  CallBuiltin("font_replace_sprite", {font + 20, sprite_, int('a'), 1, 0});
  ASSERT_GT(errors.Messages().size(), before);
  EXPECT_EQ(errors.Messages()[before], "Trying to replace non-existing font.");
}

// A string of characters maps frames in order, read as UTF-8 of one to three bytes; a sequence cut
// short by the string's end gives its lead byte.
TEST_F(SpriteFont, ACharacterStringIsReadAsUtf8OfUpToThreeBytes) {
  struct Row {
    const char* mapping;
    std::vector<int> characters;  // frame order
  } rows[] = {
      {"a\xC3\xA9\xE2\x82\xAC", {'a', 0xE9, 0x20AC}},
      {"\xDF\xBF\xE0\xA0\x80" "b", {0x7FF, 0x800, 'b'}},
      {"\xC2\x80\x7F", {0x80, 0x7F}},
      {"x\xC3", {'x', 0xC3}},
      {"y\xE2\x82", {'y', 0x82 | (0x2 << 6)}},
  };
  for (const Row& r : rows) {
    const int font = static_cast<int>(CallBuiltin("font_add_sprite_ext", {sprite_, r.mapping, 1, 0}).Real());
    ASSERT_TRUE(FontTable_Exists(font)) << r.mapping;
    CFontQF* f = FontTable_Get(font);
    // Frame 1 is the narrow one: the second character alone takes its width.
    for (size_t i = 0; i < r.characters.size(); ++i) {
      ASSERT_NE(nullptr, f->FindGlyph(uint16_t(r.characters[i]))) << r.mapping << " " << i;
      EXPECT_EQ(i == 1 ? 4 : 8, f->GetShift(uint16_t(r.characters[i]))) << r.mapping << " " << i;
    }
    EXPECT_EQ(int(r.characters.size()) + 1, CallBuiltin("font_get_last", {font}).Real() -
                                                 CallBuiltin("font_get_first", {font}).Real())
        << r.mapping << ": one glyph a character, and the space";
  }
}

// One character a frame from the first on, within the range of its form: byte codes through the
// character map up to 255, plain codes up to 0xFFFF, neither below 0. A space is added when missing.
TEST_F(SpriteFont, FirstCharactersNearTheEndsOfTheirRangesKeepOnlyCodesInside) {
  struct Row {
    const char* builtin;
    int first;
    std::vector<int> characters;  // besides the added space
  } rows[] = {
      {"font_add_sprite", 253, {253, 254, 255}},
      {"font_add_sprite", -1, {0, 1}},
      {"font_add_sprite", -3, {}},
      {"font_add_sprite", int('a'), {'a', 'b', 'c'}},
      {"font_replace_sprite", 0xFFFE, {0xFFFE, 0xFFFF}},
      {"font_replace_sprite", 0xFFFC, {0xFFFC, 0xFFFD, 0xFFFE}},
      {"font_replace_sprite", -2, {0}},
      {"font_replace_sprite", int('A'), {'A', 'B', 'C'}},
  };
  const int font = static_cast<int>(CallBuiltin("font_add_sprite", {sprite_, int('a'), 1, 0}).Real());
  for (const Row& r : rows) {
    int index = font;
    if (std::string(r.builtin) == "font_add_sprite")
      index = static_cast<int>(CallBuiltin(r.builtin, {sprite_, r.first, 1, 0}).Real());
    else
      ASSERT_EQ(1, CallBuiltin(r.builtin, {font, sprite_, r.first, 1, 0}).Real()) << r.first;
    ASSERT_TRUE(FontTable_Exists(index)) << r.first;
    std::vector<int> all = r.characters;
    all.push_back(' ');
    std::sort(all.begin(), all.end());
    // The first and last a font reports: its lowest character, and that plus the number it has.
    EXPECT_EQ(all.front(), CallBuiltin("font_get_first", {index}).Real()) << r.builtin << " " << r.first;
    EXPECT_EQ(all.front() + int(all.size()), CallBuiltin("font_get_last", {index}).Real()) << r.builtin << " " << r.first;
    for (int c : all) EXPECT_NE(nullptr, FontTable_Get(index)->FindGlyph(uint16_t(c))) << r.first << " " << c;
    EXPECT_EQ(nullptr, FontTable_Get(index)->FindGlyph(uint16_t(r.first + 3))) << r.first;
  }
}

}  // namespace
