// Text helpers, time stamps in UTC and the swapped-padding base64.
#include <gtest/gtest.h>
#include <vector>

#include "game/generated/utilities_scripts.h"
#include "game_fixture.h"

using game::Value;
using namespace game;

namespace {

class TextTest : public GameTest {};

TEST_F(TextTest, Strings) {
  const struct {
    ScriptFunction f;
    std::vector<Value> args;
    const char* expected;
  } cases[] = {
      {qsl_Script_AddLeadingZeroesUpTo, {7, 2}, "07"},
      {qsl_Script_AddLeadingZeroesUpTo, {123, 2}, "123"},
      {qsl_Script_AddLeadingZeroesUpTo, {-5, 3}, "0-5"},
      {qsl_Script_AddLeadingZeroesUpTo, {1.5, 5}, "01.50"},
      {qsl_Script_TrimString, {"  a b  "}, "a b"},
      {qsl_Script_TrimString, {"    "}, "    "},
      {qsl_Script_TrimString, {""}, ""},
      {qsl_Script_TrimString, {"\tx "}, "\tx"},
      // A first or last character that is no space stays: the scan starts at the text's first
      // character and at its last, so one blank or none before the words is cut exactly.
      {qsl_Script_TrimString, {"abc"}, "abc"},
      {qsl_Script_TrimString, {" a"}, "a"},
      {qsl_Script_TrimString, {"b "}, "b"},
      {qsl_Script_TrimString, {"x"}, "x"},
      {qsl_Script_InsertSpacesBetweenLetters, {"Port"}, "P    O    R    T"},
      {qsl_Script_InsertSpacesBetweenLetters, {"a b"}, "A         B"},
      {qsl_Script_InsertSpacesBetweenLetters, {""}, ""},
      {qsl_Script_TimeStringFromSeconds, {3600}, "1h 0m"},
      {qsl_Script_TimeStringFromSeconds, {59}, "0h 0m"},
      {qsl_Script_TimeStringFromSeconds, {-30}, "-1h 59m"},
      {qsl_Script_Base64Encode, {"a"}, "YQ*="},
      {qsl_Script_Base64Decode, {"YQ*="}, "a"},
      {qsl_Script_Base64Encode, {"abc"}, "YWJj"},
      {qsl_Script_StringPrecise, {"text"}, "text"},
  };
  for (const auto& c : cases) {
    Value r = c.args.size() == 1 ? Run(c.f, {c.args[0]}) : Run(c.f, {c.args[0], c.args[1]});
    EXPECT_EQ(r.Text(), c.expected);
  }
  Value precise = Run(qsl_Script_StringPrecise, {0.1});
  EXPECT_EQ(precise.Text(), "              0.1000000000000000");  // 32 characters
}

TEST_F(TextTest, TimeStampsWithoutZeroPadding) {
  host_.SetClock(2017, 9, 9, 8, 5, 3);
  EXPECT_EQ(Run(qsl_Script_CurrentTimeString).Text(), "2017-9-9 8:5:3 UTC");
  double now = Run(qsl_Script_CurrentTimeNumber).Real();
  host_.SetClock(2017, 9, 9, 8, 5, 4);
  EXPECT_EQ(Run(qsl_Script_CurrentTimeNumber).Real(), now + 1);
  EXPECT_EQ(Run(qsl_Script_TimeToString, {0}).Text(), "2017-9-9 8:5:4 UTC");
}

}  // namespace
