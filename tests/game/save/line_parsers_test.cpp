// The line parsers of the game's text files: section lines, keys, value texts and numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "game/generated/instance_variables.h"
#include "game/generated/save_scripts.h"
#include "game/save/save.h"
#include "game_fixture.h"

using game::Value;

namespace {

struct ParsedLine {
  const char* line;
  const char* field;
  const char* data;
  double number;
};
const ParsedLine kParsedLines[] = {
    {"Name = Use", "Name", "Use", 0},
    {"KeyboardButton = 69", "KeyboardButton", "69", 69},
    {"MouseButton = -2", "MouseButton", "-2", -2},
    {"Name = a = b", "Name", "a = b", 0},
    {"Value =  12.5kg", "Value", " 12.5kg", 12.5},
    {"Key=5", "Key=", "", 0},  // no " = ": the whole line less its last character
    {"Key = ", "Key", "", 0},
    {"", "", "", 0},
    {"K", "", "", 0},
    {" = 7", "", "7", 7},
    // Positions and counts are in characters, not bytes: a name may hold letters of two bytes.
    {"Name = Zo\u00eb", "Name", "Zo\u00eb", 0},
    {"Caf\u00e9", "Caf", "", 0},
    {"Caf\u00e9=1", "Caf\u00e9=", "", 0},
    {"\u00e9 = 3", "\u00e9", "3", 3},
};

using LineParsersTest = GameTest;

TEST_F(LineParsersTest, KeysValuesAndNumbers) {
  for (const ParsedLine& p : kParsedLines) {
    EXPECT_EQ(Run(game::qsl_Script_Field, {p.line}).Text(), p.field) << p.line;
    EXPECT_EQ(Run(game::qsl_Script_StringData, {p.line}).Text(), p.data) << p.line;
    EXPECT_EQ(Run(game::qsl_Script_NumberData, {p.line}).Real(), p.number) << p.line;
  }
}

TEST_F(LineParsersTest, SectionLinesSetTheReadersMode) {
  game::On(runner_->id, game::iv::ReadMode) = "before";
  EXPECT_FALSE(static_cast<bool>(Run(game::qsl_Script_LineSetsReadMode, {"Name = Use"})));
  EXPECT_EQ(game::On(runner_->id, game::iv::ReadMode).Text(), "before");
  EXPECT_TRUE(static_cast<bool>(Run(game::qsl_Script_LineSetsReadMode, {"<Control>"})));
  EXPECT_EQ(game::On(runner_->id, game::iv::ReadMode).Text(), "Control");
  EXPECT_TRUE(static_cast<bool>(Run(game::qsl_Script_LineSetsReadMode, {"<Other"})));  // the last character goes too
  EXPECT_EQ(game::On(runner_->id, game::iv::ReadMode).Text(), "Othe");
  EXPECT_TRUE(static_cast<bool>(Run(game::qsl_Script_LineSetsReadMode, {"<Caf\u00e9"})));  // a character, not a byte
  EXPECT_EQ(game::On(runner_->id, game::iv::ReadMode).Text(), "Caf");
  EXPECT_TRUE(static_cast<bool>(Run(game::qsl_Script_LineSetsReadMode, {"<\u00e9t\u00e9>"})));
  EXPECT_EQ(game::On(runner_->id, game::iv::ReadMode).Text(), "\u00e9t\u00e9");
  EXPECT_FALSE(static_cast<bool>(Run(game::qsl_Script_LineSetsReadMode, {""})));
  EXPECT_FALSE(static_cast<bool>(Run(game::qsl_Script_LineSetsReadMode, {"K"})));
  EXPECT_EQ(game::On(runner_->id, game::iv::ReadMode).Text(), "\u00e9t\u00e9");
  EXPECT_TRUE(static_cast<bool>(Run(game::qsl_Script_LineSetsReadMode, {"<"})));
  EXPECT_EQ(game::On(runner_->id, game::iv::ReadMode).Text(), "");
  EXPECT_TRUE(host_.Errors().Empty()) << host_.Errors().Last();
}

// A number read from a save file is brought into its bounds, and what is no number (NaN, which
// sums of infinities give, among them) takes the fallback rather than slipping through a clamp.
TEST(ReadBound, NumbersAreBoundedAndTheRestFallBack) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  const struct {
    Value read;
    double expected;
  } cases[] = {{Value(5), 5},      {Value(-3), 0},         {Value(11), 10}, {Value(1e308), 10}, {Value(-inf), 0},
               {Value(inf), 10},   {Value(nan), 7},        {Value(inf - inf), 7}, {Value("4"), 7}, {Value(), 7},
               {Value(0), 0},      {Value(10), 10}};
  for (const auto& c : cases) {
    const Value bounded = game::ReadBound(c.read, 0, 10, 7);
    EXPECT_EQ(bounded.Real(), c.expected) << c.read.Text();
  }
}

}  // namespace
