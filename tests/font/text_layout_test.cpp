// Splitting text into lines, measuring it, and where each line lands for every alignment.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/layout_record.h"
#include "graphics/render_core.h"
#include "graphics/texture_quads.h"
#include "graphics/texture_slots.h"
#include "text_fixture.h"

namespace {

class TextLayout : public TextTest {
 protected:
  void SetUp() override {
    TextTest::SetUp();
    font_ = AddFixedFont();
    ASSERT_TRUE(Text_SetFont(font_));
  }
  std::vector<std::string> Lines(const std::string& text, int wrap) {
    std::string copy = text;
    TStringList lines;
    Text_BuildLines(copy.data(), wrap, &lines, Text_ResolveFont());
    std::vector<std::string> out;
    for (int i = 0; i < lines.Count(); ++i) out.push_back(Utf8(lines.Line(i)));
    return out;
  }
  int font_ = -1;
};

struct LineCase {
  const char* what;
  std::string text;
  int wrap;
  std::vector<std::string> lines;
};

TEST_F(TextLayout, SplitsLinesAsTheBreakAndWrapRulesSay) {
  // Letters are 10 wide, a space 4: "abc de" is 54, "abc" 30.
  const LineCase cases[] = {
      {"hash breaks", "a#b", -1, {"a", "b"}},
      {"escaped hash stays", "a\\#b", -1, {"a#b"}},
      {"CR LF is one break", "a\r\nb", -1, {"a", "b"}},
      {"LF CR is one break", "a\n\rb", -1, {"a", "b"}},
      {"two LFs make an empty line", "a\n\nb", -1, {"a", "", "b"}},
      {"a trailing break adds no line", "ab\n", -1, {"ab"}},
      {"leading CR LF is one empty line", "\r\nab", -1, {"", "ab"}},
      {"CR LF CR LF keeps the blank line", "a\r\n\r\nb", -1, {"a", "", "b"}},
      {"spaces stay without wrap", " a  b ", -1, {" a  b "}},
      {"UTF-8 characters", "\xC3\xA9t\xC3\xA9#\xE2\x82\xAC", -1, {"\xC3\xA9t\xC3\xA9", "\xE2\x82\xAC"}},
      {"wrap between two words", "abc de", 45, {"abc", "de"}},
      {"wrap keeps a line that fits", "abc de", 54, {"abc de"}},
      {"a long word splits where it overflows", "abcdefg", 35, {"abc", "def", "g"}},
      {"second of two spaces begins the next line", "abc  de", 32, {"abc", " de"}},
      {"the last space before the overflow breaks", "abc  de", 45, {"abc", "de"}},
      {"a line feed does not break when wrapping", "ab\ncd", 1000, {"ab\ncd"}},
      {"hash still breaks when wrapping", "ab#cd", 1000, {"ab", "cd"}},
      {"a first character wider than the width ends it", "Wab", 20, {}},
      {"lines before a too-wide character stand", "ab#Wa", 20, {"ab"}},
      {"wrap width 0 makes nothing", "abc", 0, {}},
      {"only spaces make no line", "    ", 100, {}},
      {"empty text", "", -1, {}},
  };
  for (const LineCase& c : cases) EXPECT_EQ(c.lines, Lines(c.text, c.wrap)) << c.what;
}

TEST_F(TextLayout, WidthAndHeightOfTextsAndSeparations) {
  struct Case {
    const char* text;
    double sep, wrap;
    double width, height;
  } cases[] = {
      {"", -1, -1, 0, 0},
      {"abc", -1, -1, 30, 12},
      {"a#bcd#ef", -1, -1, 30, 36},
      {"a#bcd#ef", 20, -1, 30, 12 + 40},
      {"abc de", -1, 45, 30, 24},
      {"a i", -1, -1, 21, 12},
      {"\xE2\x82\xAC", -1, -1, 0, 12},  // a character the font lacks measures 0
  };
  for (const Case& c : cases) {
    if (c.sep == -1 && c.wrap == -1) {
      EXPECT_EQ(c.width, CallBuiltin("string_width", {c.text}).Real()) << c.text;
      EXPECT_EQ(c.height, CallBuiltin("string_height", {c.text}).Real()) << c.text;
    }
    EXPECT_EQ(c.width, CallBuiltin("string_width_ext", {c.text, c.sep, c.wrap}).Real()) << c.text;
    EXPECT_EQ(c.height, CallBuiltin("string_height_ext", {c.text, c.sep, c.wrap}).Real()) << c.text;
  }
}

TEST_F(TextLayout, DrawnExtentAgreesWithTheMeasuresForEveryAlignment) {
  const char* texts[] = {"abc", "a#bcdef#ab", "abc de fgh ij", "i#W"};
  for (const char* text : texts)
    for (int wrap : {-1, 45})
      for (int h = 0; h < 3; ++h)
        for (int v = 0; v < 3; ++v) {
          CallBuiltin("draw_set_halign", {h});
          CallBuiltin("draw_set_valign", {v});
          CallBuiltin("draw_text_ext", {100.0, 200.0, text, -1.0, double(wrap)});
          const std::vector<DrawnQuad> quads = Quads();
          ASSERT_FALSE(quads.empty()) << text;
          float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
          for (const DrawnQuad& q : quads) {
            left = std::min(left, q.Left()), right = std::max(right, q.Right());
            top = std::min(top, q.Top()), bottom = std::max(bottom, q.Bottom());
          }
          const int width = static_cast<int>(CallBuiltin("string_width_ext", {text, -1.0, double(wrap)}).Real());
          const int height = static_cast<int>(CallBuiltin("string_height_ext", {text, -1.0, double(wrap)}).Real());
          const std::string at =
              std::string(text) + " wrap " + std::to_string(wrap) + " h" + std::to_string(h) + " v" + std::to_string(v);
          EXPECT_EQ(width, right - left) << at;
          EXPECT_EQ(height, bottom - top) << at;
          EXPECT_EQ(h == 0 ? 100 : h == 1 ? 100 - width / 2 : 100 - width, left) << at;
          EXPECT_EQ(v == 0 ? 200 : v == 1 ? 200 - height / 2 : 200 - height, top) << at;
        }
}

TEST_F(TextLayout, AlignmentRoundsHalvesDownInWholePixels) {
  // A centred line 7 pixels wide moves left by 3.
  CallBuiltin("draw_set_halign", {1});
  CallBuiltin("draw_text", {50.0, 50.0, "i"});
  std::vector<DrawnQuad> quads = Quads();
  ASSERT_EQ(1u, quads.size());
  EXPECT_EQ(47, quads[0].Left());
  // Three lines 13 apart, middle: up by 39 / 2 = 19.
  CallBuiltin("draw_set_halign", {0});
  CallBuiltin("draw_set_valign", {1});
  CallBuiltin("draw_text_ext", {50.0, 50.0, "a#b#c", 13.0, -1.0});
  quads = Quads();
  ASSERT_EQ(3u, quads.size());
  EXPECT_EQ(31, quads[0].Top());
  EXPECT_EQ(44, quads[1].Top());
  EXPECT_EQ(57, quads[2].Top());
}

TEST_F(TextLayout, AlignmentValuesOutsideTheRangeMeanLeftAndTop) {
  CallBuiltin("draw_set_halign", {2});
  CallBuiltin("draw_set_halign", {7});
  CallBuiltin("draw_set_valign", {-1});
  EXPECT_EQ(0, Text_GetHAlign());
  EXPECT_EQ(0, Text_GetVAlign());
}

TEST_F(TextLayout, ColourFormsSpreadTheFourColoursAcrossTheLine) {
  // Red to blue along the line: the first glyph starts red, the last ends blue.
  CallBuiltin("draw_text_colour", {0.0, 0.0, "ab", 0x0000FF, 0xFF0000, 0xFF0000, 0x0000FF, 1.0});
  const std::vector<DrawnQuad> quads = Quads();
  ASSERT_EQ(2u, quads.size());
  EXPECT_EQ(0xFFFF0000u, quads[0].tl.colour);
  EXPECT_EQ(0xFF0000FFu, quads[1].tr.colour);
  EXPECT_EQ(quads[0].tr.colour, quads[1].tl.colour);  // the middle of the line is shared
}

TEST_F(TextLayout, TransformedTextStepsLinesAlongTheRotation) {
  // At 90 degrees a line runs up the screen and the next line sits to its right.
  CallBuiltin("draw_text_transformed", {100.0, 100.0, "ab#c", 1.0, 1.0, 90.0});
  const std::vector<DrawnQuad> quads = Quads();
  ASSERT_EQ(3u, quads.size());
  EXPECT_NEAR(100, quads[0].tl.x, 1e-3);
  EXPECT_NEAR(100, quads[0].tl.y, 1e-3);
  EXPECT_NEAR(90, quads[1].tl.y, 1e-3);   // the pen moved 10 up
  EXPECT_NEAR(112, quads[2].tl.x, 1e-3);  // one line height to the right
  EXPECT_NEAR(100, quads[2].tl.y, 1e-3);
}

// Turned text is aligned along its own line and its own line steps: at a quarter turn a centred line
// starts half its width below the pen and runs up, a right-aligned one its whole width below, and
// each vertical alignment moves the lines across by half or all of their height.
TEST_F(TextLayout, TurnedTextIsAlignedAlongItsLineAndItsSteps) {
  for (int h = 0; h < 3; ++h)
    for (int v = 0; v < 3; ++v) {
      CallBuiltin("draw_set_halign", {h});
      CallBuiltin("draw_set_valign", {v});
      CallBuiltin("draw_text_transformed", {100.0, 100.0, "ab", 1.0, 1.0, 90.0});
      const std::vector<DrawnQuad> quads = Quads();
      ASSERT_EQ(2u, quads.size()) << h << "," << v;
      EXPECT_NEAR(100 - 6 * v, quads[0].tl.x, 1e-3) << "halign " << h << ", valign " << v;
      EXPECT_NEAR(100 + 10 * h, quads[0].tl.y, 1e-3) << "halign " << h << ", valign " << v;
      EXPECT_NEAR(90 + 10 * h, quads[1].tl.y, 1e-3) << "halign " << h << ", valign " << v;
    }
  CallBuiltin("draw_set_halign", {0});
  CallBuiltin("draw_set_valign", {0});
}

// A line drawn upright at one texel a pixel starts on a whole pixel of the target, wherever the view
// puts the pen; a mapping that scales or turns the glyphs keeps the pen where it was given.
TEST_F(TextLayout, UprightLinesAtOneTexelAPixelStartOnAWholePixel) {
  struct Case {
    const char* what;
    float viewX, viewWidth;  // the view's left and width over a 640 wide viewport (height 3/4 of it)
    const char* builtin;
    std::vector<TestValue> args;
    float left, top;  // the first glyph's drawn corner
    float advance;    // from the first glyph's left to the second's (0: not along x)
    float depth = 0;  // the depth the line is drawn at
    float zToY = 0;   // what the world matrix moves a vertex down per unit of depth
    float within = 1e-3f;  // how near the drawn corner must be
  };
  const Case cases[] = {
      {"a pen under half a pixel past one", 0, 640, "draw_text", {100.48, 200.3, "ab"}, 100, 200, 10},
      {"a pen over half a pixel past one", 0, 640, "draw_text", {100.52, 200.7, "ab"}, 101, 201, 10},
      {"a view whose left is between pixels", 0.25f, 640, "draw_text", {100.0, 200.0, "ab"}, 100.25f, 200, 10},
      {"the colour form", 0, 640, "draw_text_colour", {100.48, 200.3, "ab", 0xFF, 0xFF, 0xFF, 0xFF, 1.0}, 100, 200, 10},
      {"drawn at scale one", 0, 640, "draw_text_transformed", {100.48, 200.3, "ab", 1.0, 1.0, 0.0}, 100, 200, 10},
      {"drawn twice as wide", 0, 640, "draw_text_transformed", {100.48, 200.3, "ab", 2.0, 1.0, 0.0}, 100.48f, 200.3f, 20},
      {"turned", 0, 640, "draw_text_transformed", {100.48, 200.3, "ab", 1.0, 1.0, 30.0}, 100.48f, 200.3f, 0},
      {"a view zoomed in twice", 0, 320, "draw_text", {100.48, 100.3, "ab"}, 100.48f, 100.3f, 10},
      // A depth an upright view does not move the line by; a world that moves the line down by its
      // depth puts the pen on a whole pixel where it lands, 0.3 below where it was given.
      {"drawn at a depth", 0, 640, "draw_text", {100.48, 200.3, "ab"}, 100, 200, 10, 20},
      {"drawn at a depth the world moves down", 0, 640, "draw_text", {100.0, 200.0, "ab"}, 100, 199.7f, 10, 20, 0.015f},
      // A pen more than a thousandth of a pixel off one moves onto it; one nearer is left exactly
      // where it was given.
      {"a pen 0.0012 of a pixel past one", 0, 640, "draw_text", {100.0012, 200.0, "ab"}, 100, 200, 10, 0, 0, 1e-4f},
      {"a pen 0.0008 of a pixel past one", 0, 640, "draw_text", {100.0008, 200.0, "ab"}, 100.0008f, 200, 10, 0, 0, 1e-5f},
      // The colour form is upright below a thousandth of a degree and turned from it on.
      {"the colour form just upright", 0, 640, "draw_text_transformed_colour",
       {100.48, 200.3, "ab", 1.0, 1.0, 0.0009, 0xFF, 0xFF, 0xFF, 0xFF, 1.0}, 100, 200, 10},
      {"the colour form a thousandth of a degree turned", 0, 640, "draw_text_transformed_colour",
       {100.48, 200.3, "ab", 1.0, 1.0, 0.001, 0xFF, 0xFF, 0xFF, 0xFF, 1.0}, 100.48f, 200.3f, 0},
  };
  GR_SetViewport(0, 0, 640, 480);
  for (const Case& c : cases) {
    GR_SetProjectionOrtho(c.viewX, 0, c.viewWidth, c.viewWidth * 0.75f, 0);
    float world[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    world[9] = c.zToY;  // row z, column y
    GR_D3D_SetMatrix(MATRIX_WORLD, world);
    g_Transform.drawDepth = c.depth;
    CallBuiltin(c.builtin, c.args);
    g_Transform.drawDepth = 0;
    world[9] = 0;
    GR_D3D_SetMatrix(MATRIX_WORLD, world);
    const std::vector<DrawnQuad> quads = Quads();
    ASSERT_EQ(2u, quads.size()) << c.what;
    EXPECT_NEAR(c.left, quads[0].tl.x, c.within) << c.what;
    EXPECT_NEAR(c.top, quads[0].tl.y, c.within) << c.what;
    // The second glyph keeps its advance from the first.
    if (c.advance != 0) {
      EXPECT_NEAR(quads[0].tl.x + c.advance, quads[1].tl.x, 1e-3) << c.what;
    }
  }
}

TEST_F(TextLayout, AMissingFontFallsBackToTheBuiltInFont) {
  EXPECT_FALSE(Text_SetFont(99));
  EXPECT_EQ(-1, Text_GetFont());
  CFontQF* debug = Text_ResolveFont();
  ASSERT_NE(nullptr, debug);
  EXPECT_STREQ("debug", debug->GetFontName());
  EXPECT_EQ(10, debug->GetSize());
  EXPECT_EQ(debug->GetShift('A') + debug->GetShift('b'), CallBuiltin("string_width", {"Ab"}).Real());
  EXPECT_EQ(debug->GetHeight(), CallBuiltin("string_height", {"Ab"}).Real());
  CallBuiltin("draw_text", {10.0, 10.0, "Ab"});
  const std::vector<DrawnQuad> quads = Quads();
  ASSERT_EQ(2u, quads.size());
  // The built-in font's half-pixel border widens each glyph by one pixel.
  EXPECT_FLOAT_EQ(9.5f, quads[0].tl.x);
  EXPECT_FLOAT_EQ(10.0f + debug->FindGlyph('A')->width + 0.5f, quads[0].tr.x);
}

TEST_F(TextLayout, ANullFontIndexAfterDeletionFallsBackSilently) {
  CallBuiltin("font_delete", {font_});
  const double width = CallBuiltin("string_width", {"ab"}).Real();
  const uint16_t ab[] = {'a', 'b', 0};
  ASSERT_NE(nullptr, Font_GetDefault());
  EXPECT_EQ(Font_GetDefault()->TextWidth(ab), width);
  EXPECT_NE(20, width);  // not the deleted font's measure
}

}  // namespace

namespace {

TEST_F(TextLayout, GameEndPutsTheTextStateBack) {
  CallBuiltin("draw_set_halign", {2});
  CallBuiltin("draw_set_valign", {1});
  CallBuiltin("draw_set_colour", {0x00FF00});
  F_DrawSetAlpha(0.25);
  Text_Reset();
  EXPECT_EQ(-1, Text_GetFont());
  EXPECT_EQ(0, Text_GetHAlign());
  EXPECT_EQ(0, Text_GetVAlign());
  EXPECT_EQ(0xFF000000u, F_DrawGetColour());  // opaque black
  EXPECT_EQ(1.0, F_DrawGetAlpha());
}

// Shutting the text down leaves it as a new run finds it: no font chosen, no alignment, opaque
// black.
TEST_F(TextLayout, ShuttingTheTextDownPutsItsStateBack) {
  CallBuiltin("draw_set_halign", {2});
  CallBuiltin("draw_set_valign", {1});
  CallBuiltin("draw_set_colour", {0x00FF00});
  F_DrawSetAlpha(0.25);
  Text_Shutdown();
  EXPECT_EQ(-1, Text_GetFont());
  EXPECT_EQ(0, Text_GetHAlign());
  EXPECT_EQ(0, Text_GetVAlign());
  EXPECT_EQ(0xFF000000u, F_DrawGetColour());
  EXPECT_EQ(1.0, F_DrawGetAlpha());
}

// The layout record keeps each drawn line's box on the window: its width by the font's line height,
// placed by the alignment, wrapped as drawn, and carried through the view onto the window.
class TextLayoutRecord : public TextLayout {
 protected:
  void SetUp() override {
    TextLayout::SetUp();
    GR_SetViewportRect(0, 0, 640, 480);
    LayoutRecord_SetOn(true);
  }
  void TearDown() override {
    LayoutRecord_SetOn(false);
    TextLayout::TearDown();
  }
  std::vector<LayoutEntry> Texts() {
    std::vector<LayoutEntry> out;
    for (const LayoutEntry& e : LayoutRecord_Entries())
      if (e.kind == LayoutKind::kText) out.push_back(e);
    return out;
  }
};

struct RecordedLine {
  std::string text;
  float left, top, right, bottom;
};

struct TextRecordCase {
  const char* what;
  float viewX, viewY, viewW, viewH;  // the view onto the 640 x 480 window
  int halign, valign, wrap;
  std::string text;
  std::vector<RecordedLine> lines;
};

TEST_F(TextLayoutRecord, KeepsEachLineBoxOnTheWindow) {
  // Letters 10 wide, a space 4, lines 12 high; drawn at (100, 200).
  const TextRecordCase cases[] = {
      {"one line", 0, 0, 640, 480, 0, 0, -1, "abc", {{"abc", 100, 200, 130, 212}}},
      {"wrapped lines", 0, 0, 640, 480, 0, 0, 45, "abc de", {{"abc", 100, 200, 130, 212}, {"de", 100, 212, 120, 224}}},
      {"centred and middle", 0, 0, 640, 480, 1, 1, -1, "abc#de",
       {{"abc", 85, 188, 115, 200}, {"de", 90, 200, 110, 212}}},
      {"right and bottom", 0, 0, 640, 480, 2, 2, -1, "ab", {{"ab", 80, 188, 100, 200}}},
      {"through a view twice as close", 50, 100, 320, 240, 0, 0, -1, "abc", {{"abc", 100, 200, 160, 224}}},
  };
  for (const TextRecordCase& c : cases) {
    GR_SetView(c.viewX, c.viewY, c.viewW, c.viewH, 0);
    LayoutRecord_BeginFrame();
    CallBuiltin("draw_set_halign", {c.halign});
    CallBuiltin("draw_set_valign", {c.valign});
    CallBuiltin("draw_text_ext", {100.0, 200.0, c.text, -1.0, double(c.wrap)});
    const std::vector<LayoutEntry> got = Texts();
    ASSERT_EQ(c.lines.size(), got.size()) << c.what;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(c.lines[i].text, got[i].text) << c.what;
      EXPECT_NEAR(c.lines[i].left, got[i].box.left, 0.01) << c.what << " line " << i;
      EXPECT_NEAR(c.lines[i].top, got[i].box.top, 0.01) << c.what << " line " << i;
      EXPECT_NEAR(c.lines[i].right, got[i].box.right, 0.01) << c.what << " line " << i;
      EXPECT_NEAR(c.lines[i].bottom, got[i].box.bottom, 0.01) << c.what << " line " << i;
      EXPECT_EQ(i, got[i].order) << c.what << ": the glyphs of a line are no entries of their own";
    }
  }
}

TEST_F(TextLayoutRecord, TurnedAndScaledLinesKeepTheBoxAroundThem) {
  GR_SetView(0, 0, 640, 480, 0);
  LayoutRecord_BeginFrame();
  // Scaled twice across and three times down, turned a quarter: "ab" (20 by 12) runs upward.
  CallBuiltin("draw_text_transformed", {100.0, 200.0, "ab", 2.0, 3.0, 90.0});
  const std::vector<LayoutEntry> got = Texts();
  ASSERT_EQ(1u, got.size());
  EXPECT_NEAR(100, got[0].box.left, 0.01);
  EXPECT_NEAR(136, got[0].box.right, 0.01);
  EXPECT_NEAR(160, got[0].box.top, 0.01);
  EXPECT_NEAR(200, got[0].box.bottom, 0.01);
  // The glyphs are kept as the line, not as pictures; a picture drawn after a line drawn plainly,
  // transformed upright or turned, is kept as one.
  const int page = GR_Texture_CreateTarget(8, 8, false, false, 0);
  for (const double angle : {-1.0, 0.0, 90.0}) {
    LayoutRecord_BeginFrame();
    if (angle < 0) CallBuiltin("draw_text", {100.0, 200.0, "ab"});
    else CallBuiltin("draw_text_transformed", {100.0, 200.0, "ab", 2.0, 3.0, angle});
    ASSERT_TRUE(GR_Texture_DrawSimple(page, 10, 10));
    GraphicsFlush();
    int pictures = 0;
    for (const LayoutEntry& e : LayoutRecord_Entries()) pictures += e.kind == LayoutKind::kPicture;
    EXPECT_EQ(1, pictures) << angle;
  }
  GR_Texture_Free(page);
}

// A line is kept as UTF-8 at each length of its encoding and at both ends of each. Characters are read
// as 16-bit units (a four-byte sequence is not read whole), so those past the basic plane arrive as
// surrogate pairs, each written as three bytes, and are kept as the one character they make.
TEST_F(TextLayoutRecord, KeepsEachLineAsUtf8JoiningSurrogatePairs) {
  GR_SetView(0, 0, 640, 480, 0);
  const struct {
    const char* drawn;
    const char* kept;
  } rows[] = {
      {"a\x7F", "a\x7F"},                                                // U+007F, the last of one byte
      {"\xC2\x80\xC3\xA9", "\xC2\x80\xC3\xA9"},                            // U+0080, U+00E9: two bytes
      {"\xDF\xBF\xE0\xA0\x80", "\xDF\xBF\xE0\xA0\x80"},                     // U+07FF and U+0800
      {"\xE2\x82\xAC\xEF\xBF\xBD", "\xE2\x82\xAC\xEF\xBF\xBD"},                // U+20AC and U+FFFD
      {"\xED\xA0\x80\xED\xB0\x80", "\xF0\x90\x80\x80"},                     // D800 DC00: U+10000
      {"x\xED\xA0\xB4\xED\xB4\x9Ey", "x\xF0\x9D\x84\x9Ey"},                   // D834 DD1E: U+1D11E
      {"\xED\xAF\xBF\xED\xBF\xBF", "\xF4\x8F\xBF\xBF"},                     // DBFF DFFF: U+10FFFF
      {"\xED\xA0\x80" "a", "\xED\xA0\x80" "a"},                                  // a high half alone stays
      {"\xED\xB0\x80\xED\xA0\x80", "\xED\xB0\x80\xED\xA0\x80"},               // low before high: no pair
      {"\xED\xA0\x80\xEE\x80\x80", "\xED\xA0\x80\xEE\x80\x80"},               // high, then U+E000: no pair
      {"\xED\x9F\xBF\xED\xB0\x80", "\xED\x9F\xBF\xED\xB0\x80"},               // U+D7FF, then a low half
  };
  for (const auto& r : rows) {
    for (bool transformed : {false, true}) {
      LayoutRecord_BeginFrame();
      if (transformed)
        CallBuiltin("draw_text_transformed", {100.0, 200.0, r.drawn, 1.0, 1.0, 30.0});
      else
        CallBuiltin("draw_text", {100.0, 200.0, r.drawn});
      const std::vector<LayoutEntry> got = Texts();
      ASSERT_EQ(1u, got.size()) << r.drawn;
      EXPECT_EQ(std::string(r.kept), got[0].text) << transformed;
    }
  }
}

TEST_F(TextLayoutRecord, RecordsNothingWhileOff) {
  LayoutRecord_SetOn(false);
  CallBuiltin("draw_text", {10.0, 10.0, "abc"});
  EXPECT_TRUE(LayoutRecord_Entries().empty());
  EXPECT_FALSE(Quads().empty()) << "the text is drawn all the same";
}

}  // namespace
