// The text builtins by what they hand the font layer: each measuring and drawing builtin, given
// figures all different from each other, passes each to its own place, the forms without a
// separation or width asking for the defaults (-1) and those without colours drawing plainly.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "graphics/builtins_graphics.h"
#include "graphics/draw_assets.h"
#include "support/builtin_harness.h"

namespace text_builtins_test {

// The hook lambdas capture nothing, so they find the running test's list through this pointer.
// SetUp points it at the fixture's heard and TearDown sets it back to null, so the lambdas may run
// only between the two.
std::vector<std::string>* g_Heard = nullptr;

// Each figure gets a space before it, so the result can follow a name directly: {1, 2, -1, -1}
// gives " 1 2 -1 -1". Whole numbers print without a decimal point, so a float 4 from a hook and an
// integer 4 in a table give the same text.
std::string Join(std::initializer_list<double> figures) {
  std::ostringstream out;
  for (double f : figures) out << " " << f;
  return out.str();
}

class TextBuiltins : public ::testing::Test {
 protected:
  // A copy of the whole hook table, taken before SetUp replaces its six text hooks and put back by
  // TearDown, so later tests get the hooks they would have had.
  DrawAssetHooks saved;
  // One line for each hook call, in call order: the hook's name, the text, then the figures in the
  // order the hook received them.
  std::vector<std::string> heard;
  void SetUp() override {
    EnsureRegistered("draw_text_ext_transformed_colour", RegisterTextBuiltins);
    saved = g_DrawAssets;
    g_Heard = &heard;
    // The two measures answer differently, 17 here and 19 for the height, so a builtin wired to
    // the wrong one shows in its answer as well as in the record.
    g_DrawAssets.textWidth = [](const char* t, float s, float w) {
      g_Heard->push_back(std::string("width ") + t + Join({s, w}));
      return 17.0f;
    };
    g_DrawAssets.textHeight = [](const char* t, float s, float w) {
      g_Heard->push_back(std::string("height ") + t + Join({s, w}));
      return 19.0f;
    };
    g_DrawAssets.textDraw = [](float x, float y, const char* t, float s, float w) {
      g_Heard->push_back(std::string("draw ") + t + Join({x, y, s, w}));
    };
    g_DrawAssets.textDrawTransformed = [](float x, float y, const char* t, float s, float w, float xs, float ys,
                                          float a) {
      g_Heard->push_back(std::string("transformed ") + t + Join({x, y, s, w, xs, ys, a}));
    };
    g_DrawAssets.textDrawColour = [](float x, float y, const char* t, float s, float w, uint32_t c1, uint32_t c2,
                                     uint32_t c3, uint32_t c4, float alpha) {
      // The colours are cast because a braced list of doubles does not accept a uint32_t variable
      // without a cast; the floats widen without one.
      g_Heard->push_back(std::string("colour ") + t +
                         Join({x, y, s, w, double(c1), double(c2), double(c3), double(c4), alpha}));
    };
    g_DrawAssets.textDrawTransformedColour = [](float x, float y, const char* t, float s, float w, float xs, float ys,
                                                float a, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                                                float alpha) {
      g_Heard->push_back(std::string("transformed colour ") + t +
                         Join({x, y, s, w, xs, ys, a, double(c1), double(c2), double(c3), double(c4), alpha}));
    };
  }
  void TearDown() override {
    g_DrawAssets = saved;
    g_Heard = nullptr;
  }
  // The arguments are taken by value so that the values outlive the call. The pointers lead into
  // args, which must not grow once they are collected.
  static TestValue Call(const char* name, std::vector<TestValue> args) {
    std::vector<ScriptValue*> pointers;
    for (TestValue& a : args) pointers.push_back(a.get());
    return CallBuiltinOn(name, pointers);
  }
};

// Two swapped figures change the text. In draw_text_ext_transformed, 4 and 5 are separation and
// width, 6 and 7 the scales and 8 the angle. The alpha is 0.5 because a float holds it exactly and
// it prints the same from either side.
TEST_F(TextBuiltins, EachDrawingFormPassesEachFigureToItsPlace) {
  const struct {
    const char* name;
    std::vector<TestValue> args;
    std::string heard;
  } rows[] = {
      {"draw_text", {1, 2, "hi"}, "draw hi" + Join({1, 2, -1, -1})},
      {"draw_text_ext", {1, 2, "hi", 4, 5}, "draw hi" + Join({1, 2, 4, 5})},
      {"draw_text_transformed", {1, 2, "hi", 4, 5, 6}, "transformed hi" + Join({1, 2, -1, -1, 4, 5, 6})},
      {"draw_text_ext_transformed", {1, 2, "hi", 4, 5, 6, 7, 8}, "transformed hi" + Join({1, 2, 4, 5, 6, 7, 8})},
      {"draw_text_colour", {1, 2, "hi", 4, 5, 6, 7, 0.5}, "colour hi" + Join({1, 2, -1, -1, 4, 5, 6, 7, 0.5})},
      {"draw_text_color", {1, 2, "hi", 4, 5, 6, 7, 0.5}, "colour hi" + Join({1, 2, -1, -1, 4, 5, 6, 7, 0.5})},
      {"draw_text_transformed_colour",
       {1, 2, "hi", 4, 5, 6, 7, 8, 9, 10, 0.5},
       "transformed colour hi" + Join({1, 2, -1, -1, 4, 5, 6, 7, 8, 9, 10, 0.5})},
      {"draw_text_transformed_color",
       {1, 2, "hi", 4, 5, 6, 7, 8, 9, 10, 0.5},
       "transformed colour hi" + Join({1, 2, -1, -1, 4, 5, 6, 7, 8, 9, 10, 0.5})},
      {"draw_text_ext_colour",
       {1, 2, "hi", 4, 5, 6, 7, 8, 9, 0.5},
       "colour hi" + Join({1, 2, 4, 5, 6, 7, 8, 9, 0.5})},
      {"draw_text_ext_color",
       {1, 2, "hi", 4, 5, 6, 7, 8, 9, 0.5},
       "colour hi" + Join({1, 2, 4, 5, 6, 7, 8, 9, 0.5})},
      {"draw_text_ext_transformed_colour",
       {1, 2, "hi", 4, 5, 6, 7, 8, 9, 10, 11, 12, 0.5},
       "transformed colour hi" + Join({1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0.5})},
      {"draw_text_ext_transformed_color",
       {1, 2, "hi", 4, 5, 6, 7, 8, 9, 10, 11, 12, 0.5},
       "transformed colour hi" + Join({1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0.5})},
  };
  for (const auto& row : rows) {
    // The rows share one list. Emptied here, it must hold exactly one line afterwards, so a
    // builtin that calls two hooks, or the same one twice, fails too.
    heard.clear();
    Call(row.name, row.args);
    EXPECT_EQ((std::vector<std::string>{row.heard}), heard) << row.name;
  }
}

TEST_F(TextBuiltins, EachMeasurePassesItsSeparationAndWidthAndAnswersTheFonts) {
  const struct {
    const char* name;
    std::vector<TestValue> args;
    std::string heard;
    double answer;
  } rows[] = {
      {"string_width", {"abc"}, "width abc" + Join({-1, -1}), 17},
      {"string_height", {"abc"}, "height abc" + Join({-1, -1}), 19},
      {"string_width_ext", {"abc", 4, 5}, "width abc" + Join({4, 5}), 17},
      {"string_height_ext", {"abc", 4, 5}, "height abc" + Join({4, 5}), 19},
  };
  for (const auto& row : rows) {
    heard.clear();
    // The builtin runs inside this check, so it must stay ahead of the comparison of heard.
    EXPECT_EQ(row.answer, Call(row.name, row.args).Real()) << row.name;
    EXPECT_EQ((std::vector<std::string>{row.heard}), heard) << row.name;
  }
}

}  // namespace text_builtins_test
