// The font table and the font builtins, including fonts made from sprites.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "font/font_table.h"
#include "support/builtin_harness.h"
#include "gamedata/container_fixture.h"
#include "gamedata/game_data.h"
#include "support/run_error_capture.h"


namespace {

// Loads a game with an extra three-frame sprite and drives the font builtins through CallBuiltin,
// then compares their results with the font table behind them. The queries come first, then fonts
// built from sprite 2 by character code or by text, then misuse, deletion and growth of the table.
// Each test gets a fresh fixture and load, so font 0 is the container's font and the first font
// added gets index 1. Reports raised by the builtins collect in the fixture's error capture, which
// the tests compare or expect to be empty.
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
    // A fatal failure here makes gtest skip the test body, so no test runs against a table that
    // failed to load.
    ASSERT_TRUE(loaded.Load(d)) << GameData_LastError();
  }
  testdata::LoadedContainer loaded;
  RunErrorCapture errors;
};

TEST_F(FontBuiltins, QueriesAndTheirDefaults) {
  EXPECT_EQ("fntMain", CallBuiltin("font_get_name", {0.0}).Text());
  EXPECT_EQ("DejaVu Sans", CallBuiltin("font_get_fontname", {0.0}).Text());
  EXPECT_EQ(14, CallBuiltin("font_get_size", {0.0}).Real());
  EXPECT_EQ(1, CallBuiltin("font_get_bold", {0.0}).Real());
  EXPECT_EQ(0, CallBuiltin("font_get_italic", {0.0}).Real());
  EXPECT_EQ(32, CallBuiltin("font_get_first", {0.0}).Real());
  EXPECT_EQ(127, CallBuiltin("font_get_last", {0.0}).Real());
  // Index 5 holds no font: each query then answers with its own default and reports nothing, as
  // the last check confirms.
  EXPECT_EQ(-1, CallBuiltin("font_get_first", {5.0}).Real());
  EXPECT_EQ(-1, CallBuiltin("font_get_last", {5.0}).Real());
  EXPECT_EQ(0, CallBuiltin("font_get_size", {5.0}).Real());
  const TestValue missingName = CallBuiltin("font_get_fontname", {5.0});
  // The kind is checked as well as the text, so a result that is not a string cannot pass as an
  // empty one.
  EXPECT_EQ(KIND_STRING, missingName.Kind());
  EXPECT_EQ("", missingName.Text());
  EXPECT_EQ("<undefined>", CallBuiltin("font_name", {5.0}).Text());
  EXPECT_EQ(0, CallBuiltin("font_set_cache_size", {0.0, 100.0}).Real());
  EXPECT_TRUE(errors.Empty());
}

TEST_F(FontBuiltins, SpriteFontsThroughTheCharacterMap) {
  // Arguments are the sprite, the first character code, the proportional flag and the separation;
  // three frames from 65 give A, B and C.
  double f = CallBuiltin("font_add_sprite", {2.0, 65.0, 1.0, 2.0}).Real();
  EXPECT_EQ(1, f);
  EXPECT_EQ("__newfont1", CallBuiltin("font_get_name", {f}).Text());
  const CFontQF* font = FontTable_Get(1);
  ASSERT_NE(nullptr, font);
  // A, B, C and an added space.
  ASSERT_EQ(4u, font->glyphs.size());
  EXPECT_EQ(32, font->GetFirst());
  // 36 is the first code 32 plus the four glyphs, not 67, the code of C.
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
  CallBuiltin("font_add_sprite", {2.0, 200.0, 0.0, 0.0}).Real();
  EXPECT_NE(nullptr, FontTable_Get(2)->FindGlyph(0x263A));  // map entry 200 was changed in FullGame
  EXPECT_NE(nullptr, FontTable_Get(2)->FindGlyph('?'));
  EXPECT_EQ(1, CallBuiltin("font_replace_sprite", {2.0, 2.0, 200.0, 0.0, 0.0}).Real());
  EXPECT_NE(nullptr, FontTable_Get(2)->FindGlyph(201));
  EXPECT_TRUE(errors.Empty());
}

TEST_F(FontBuiltins, SpriteFontsFromText) {
  // The text is four characters in six bytes, since the last one takes three bytes in UTF-8; it
  // has no frame left.
  double f = CallBuiltin("font_add_sprite_ext", {2.0, std::string("x y\xE2\x98\xBA"), 0.0, 1.0}).Real();
  const CFontQF* font = FontTable_Get(static_cast<int>(f));
  ASSERT_NE(nullptr, font);
  // Only as many characters as frames: x, space, y.
  ASSERT_EQ(3u, font->glyphs.size());
  EXPECT_EQ(nullptr, font->FindGlyph(0x263A));
  // The third frame's target is 8 wide, yet the shift starts from the sprite's 10.
  EXPECT_EQ(10 + 1, font->FindGlyph('y')->shift);  // not proportional: the sprite width
}

TEST_F(FontBuiltins, MisuseAndDeletion) {
  struct Case {
    const char* name;
    std::vector<TestValue> args;
    double result;
    std::vector<std::string> messages;
  };
  // Order matters: the cases share one table, and font 0 must exist until the last row deletes it.
  const Case cases[] = {
      {"font_add_sprite", {9.0, 65.0, 0.0, 0.0}, -1, {"Trying to create font from non-existing sprite."}},
      {"font_add_sprite_ext",
       {9.0, std::string("a"), 0.0, 0.0},
       -1,
       {"Trying to create font from non-existing sprite."}},
      {"font_replace_sprite", {0.0, 9.0, 65.0, 0.0, 0.0}, 0, {"Trying to replace font from non-existing sprite."}},
      {"font_replace_sprite",
       {7.0, 9.0, 65.0, 0.0, 0.0},
       0,
       {"Trying to replace non-existing font.", "Trying to replace font from non-existing sprite."}},
      {"font_delete", {7.0}, 0, {"Trying to delete non-existing font."}},
      {"font_delete", {0.0}, 1, {}},
  };
  for (const Case& c : cases) {
    errors.Clear();
    EXPECT_EQ(c.result, CallBuiltin(c.name, c.args).Real()) << c.name;
    EXPECT_EQ(c.messages, errors.Messages()) << c.name;
  }
  EXPECT_EQ(0, CallBuiltin("font_exists", {0.0}).Real());
  // A deleted slot in range is filled again by a replacement (after the report).
  errors.Clear();
  // The call succeeds with 1 although it also leaves one report.
  EXPECT_EQ(1, CallBuiltin("font_replace_sprite", {0.0, 2.0, 65.0, 0.0, 0.0}).Real());
  EXPECT_EQ(1, CallBuiltin("font_exists", {0.0}).Real());
  EXPECT_EQ(1u, errors.Messages().size());
}

TEST_F(FontBuiltins, TableGrowsFiveSlotsAtATime) {
  EXPECT_EQ(1, FontTable_Capacity());
  // One font fills the single slot, so the first addition grows the table to 6 and the sixth, the
  // seventh font, to 11.
  for (int i = 0; i < 6; ++i) CallBuiltin("font_add_sprite", {2.0, 65.0, 0.0, 0.0}).Real();
  EXPECT_EQ(7, FontTable_Count());
  EXPECT_EQ(11, FontTable_Capacity());
}

}  // namespace
