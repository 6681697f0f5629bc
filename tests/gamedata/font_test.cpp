// The font table and the font builtins, including fonts made from sprites.
#include <gtest/gtest.h>

#include "font/font_table.h"
#include "gamedata/builtin_caller.h"
#include "gamedata/container_fixture.h"
#include "gamedata/game_data.h"
#include "support/run_error_capture.h"

using testdata::Call;
using testdata::Real;
using testdata::Text;

namespace {

class FontBuiltins : public ::testing::Test {
 protected:
  void SetUp() override {
    container::GameDataDesc d = testdata::FullGame();
    // Sprite 2: three frames on entries 0, 1 and 0 (targets 0..8, 1..5, 0..8).
    container::SpriteDesc letters;
    letters.name = "sLetters";
    letters.width = 10;
    letters.height = 12;
    letters.frames = {0, 1, 0};
    d.sprites.push_back(letters);
    ASSERT_TRUE(loaded.Load(d)) << GameData_LastError();
  }
  testdata::LoadedContainer loaded;
  RunErrorCapture errors;
};

TEST_F(FontBuiltins, QueriesAndTheirDefaults) {
  EXPECT_EQ("fntMain", Text("font_get_name", {0.0}));
  EXPECT_EQ("DejaVu Sans", Text("font_get_fontname", {0.0}));
  EXPECT_EQ(14, Real("font_get_size", {0.0}));
  EXPECT_EQ(1, Real("font_get_bold", {0.0}));
  EXPECT_EQ(0, Real("font_get_italic", {0.0}));
  EXPECT_EQ(32, Real("font_get_first", {0.0}));
  EXPECT_EQ(127, Real("font_get_last", {0.0}));
  EXPECT_EQ(-1, Real("font_get_first", {5.0}));
  EXPECT_EQ(-1, Real("font_get_last", {5.0}));
  EXPECT_EQ(0, Real("font_get_size", {5.0}));
  EXPECT_EQ("", Text("font_get_fontname", {5.0}));
  EXPECT_EQ("<undefined>", Text("font_name", {5.0}));
  EXPECT_EQ(0, Real("font_set_cache_size", {0.0, 100.0}));
  EXPECT_TRUE(errors.Empty());
}

TEST_F(FontBuiltins, SpriteFontsThroughTheCharacterMap) {
  double f = Real("font_add_sprite", {2.0, 65.0, 1.0, 2.0});
  EXPECT_EQ(1, f);
  EXPECT_EQ("__newfont1", Text("font_get_name", {f}));
  const CFontQF* font = FontTable_Get(1);
  ASSERT_NE(nullptr, font);
  // A, B, C and an added space.
  ASSERT_EQ(4u, font->glyphs.size());
  EXPECT_EQ(32, font->GetFirst());
  EXPECT_EQ(36, font->GetLast());
  const GlyphRecord* b = font->FindGlyph('B');
  ASSERT_NE(nullptr, b);
  EXPECT_EQ(1, b->width);        // the frame
  EXPECT_EQ(12, b->height);
  EXPECT_EQ(4 + 2, b->shift);    // proportional: target width 4 plus the separation
  EXPECT_EQ(-1, b->offset);
  EXPECT_EQ(8 + 2, font->FindGlyph(' ')->shift);  // the widest glyph
  EXPECT_EQ(12, font->lineHeight);
  // Above 127 this game's map gives question marks; the plain replacement uses the codes.
  Real("font_add_sprite", {2.0, 200.0, 0.0, 0.0});
  EXPECT_NE(nullptr, FontTable_Get(2)->FindGlyph(0x263A));  // map entry 200 was changed in FullGame
  EXPECT_NE(nullptr, FontTable_Get(2)->FindGlyph('?'));
  EXPECT_EQ(1, Real("font_replace_sprite", {2.0, 2.0, 200.0, 0.0, 0.0}));
  EXPECT_NE(nullptr, FontTable_Get(2)->FindGlyph(201));
  EXPECT_TRUE(errors.Empty());
}

TEST_F(FontBuiltins, SpriteFontsFromText) {
  double f = Real("font_add_sprite_ext", {2.0, std::string("x y\xE2\x98\xBA"), 0.0, 1.0});
  const CFontQF* font = FontTable_Get(static_cast<int>(f));
  ASSERT_NE(nullptr, font);
  // Only as many characters as frames: x, space, y.
  ASSERT_EQ(3u, font->glyphs.size());
  EXPECT_EQ(nullptr, font->FindGlyph(0x263A));
  EXPECT_EQ(10 + 1, font->FindGlyph('y')->shift);  // not proportional: the sprite width
}

TEST_F(FontBuiltins, MisuseAndDeletion) {
  struct Case {
    const char* name;
    std::vector<testdata::Arg> args;
    double result;
    std::vector<std::string> messages;
  };
  const Case cases[] = {
      {"font_add_sprite", {9.0, 65.0, 0.0, 0.0}, -1, {"Trying to create font from non-existing sprite."}},
      {"font_add_sprite_ext", {9.0, std::string("a"), 0.0, 0.0}, -1, {"Trying to create font from non-existing sprite."}},
      {"font_replace_sprite", {0.0, 9.0, 65.0, 0.0, 0.0}, 0, {"Trying to replace font from non-existing sprite."}},
      {"font_replace_sprite", {7.0, 9.0, 65.0, 0.0, 0.0}, 0,
       {"Trying to replace non-existing font.", "Trying to replace font from non-existing sprite."}},
      {"font_delete", {7.0}, 0, {"Trying to delete non-existing font."}},
      {"font_delete", {0.0}, 1, {}},
  };
  for (const Case& c : cases) {
    errors.Clear();
    EXPECT_EQ(c.result, Real(c.name, c.args)) << c.name;
    EXPECT_EQ(c.messages, errors.Messages()) << c.name;
  }
  EXPECT_EQ(0, Real("font_exists", {0.0}));
  // A deleted slot in range is filled again by a replacement (after the report).
  errors.Clear();
  EXPECT_EQ(1, Real("font_replace_sprite", {0.0, 2.0, 65.0, 0.0, 0.0}));
  EXPECT_EQ(1, Real("font_exists", {0.0}));
  EXPECT_EQ(1u, errors.Messages().size());
}

TEST_F(FontBuiltins, TableGrowsFiveSlotsAtATime) {
  EXPECT_EQ(1, FontTable_Capacity());
  for (int i = 0; i < 6; ++i) Real("font_add_sprite", {2.0, 65.0, 0.0, 0.0});
  EXPECT_EQ(7, FontTable_Count());
  EXPECT_EQ(11, FontTable_Capacity());
}

}  // namespace
