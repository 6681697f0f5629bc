/*
 * Runs the text and conversion builtins by name and compares whole results, bytes included, since
 * texts are UTF-8 and some builtins count characters while others count bytes. Most cases are rows
 * of a table: a name, its arguments and the result, checked for kind as well as for content. The
 * conversions are also called straight through their table entries, to check what becomes of a
 * text the result already held. Errors go to the fixture's capture, and most tests end by asking
 * that it is empty.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "code/builtin_table.h"
#include "support/run_error_capture.h"
#include "support/builtin_harness.h"
#include "value/builtins_math_group.h"

namespace {

class StringBuiltins : public ::testing::Test {
 protected:
  void SetUp() override { EnsureRegistered("is_bool", InitMathFunctions); }
  RunErrorCapture errors_;
};

struct TextCase {
  const char* name;
  // Held as script values, so that one row can mix texts and numbers.
  std::vector<TestValue> args;
  std::string expected;
};

// Positions count from 1 and in characters; one below 1 is taken as the first, and a copy starting
// past the end is empty. Replacing goes from left to right without using a character twice: "aaa"
// with "aa" turned into "b" gives "ba". An empty text to look for changes nothing. Letters and
// digits are picked from ASCII alone, while upper and lower also change the accented letter.
TEST_F(StringBuiltins, TextResults) {
  // chr writes at most three bytes: 65536 + 65 is 0x10041, whose top bit is lost, leaving E0 81
  // 81. ansi_char keeps one byte, so 256 becomes 0 and the text is empty. In string_format a half
  // goes to the even digit, 2.5 to "2", and a text comes back as it is.
  const TextCase cases[] = {
      {"chr", {233.0}, "\xC3\xA9"},
      {"chr", {0.0}, ""},
      {"chr", {-1.0}, "\x7F"},
      {"chr", {65.0}, "A"},
      {"chr", {0x20AC}, "\xE2\x82\xAC"},
      {"chr", {65536 + 65}, "\xE0\x81\x81"},
      {"ansi_char", {233.0}, "\xE9"},
      {"ansi_char", {256.0}, ""},
      {"string_char_at", {"abc", 0.0}, "a"},
      {"string_char_at", {"abc", 4.0}, ""},
      {"string_char_at", {"h\xC3\xA9llo", 2.0}, "\xC3\xA9"},
      {"string_copy", {"hello", 2.0, 3.0}, "ell"},
      {"string_copy", {"hello", 0.0, 2.0}, "he"},
      {"string_copy", {"hello", 9.0, 2.0}, ""},
      {"string_copy", {"hello", 2.0, -5.0}, ""},
      {"string_delete", {"abcdef", 3.0, 2.0}, "abef"},
      {"string_delete", {"abcdef", 3.0, 0.0}, "abcdef"},
      {"string_delete", {"abc", 4.0, 1.0}, "abc"},
      {"string_insert", {"X", "abc", 0.0}, "Xabc"},
      {"string_insert", {"X", "abc", 99.0}, "abcX"},
      {"string_insert", {"X", "abc", 2.0}, "aXbc"},
      {"string_replace_all", {"aaa", "aa", "b"}, "ba"},
      {"string_replace", {"abab", "b", ""}, "aab"},
      {"string_replace_all", {"abc", "", "Z"}, "abc"},
      {"string_repeat", {"ab", 3.0}, "ababab"},
      {"string_repeat", {"ab", -1.0}, ""},
      {"string_letters", {"a1-b2\xC3\xA9"}, "ab"},
      {"string_digits", {"a1-b2\xC3\xA9"}, "12"},
      {"string_lettersdigits", {"a1-b2\xC3\xA9"}, "a1b2"},
      {"string_upper", {"abc\xC3\xA9"}, "ABC\xC3\x89"},
      {"string_lower", {"ABC\xC3\x89"}, "abc\xC3\xA9"},
      {"string_format", {7.0, 3.0, 0.0}, "  7"},
      {"string_format", {3.14159, 1.0, 2.0}, "3.14"},
      {"string_format", {"as is", 3.0, 0.0}, "as is"},
      {"string_format", {2.5, 1.0, 0.0}, "2"},
  };
  for (const TextCase& c : cases) {
    TestValue r = CallBuiltin(c.name, c.args);
    EXPECT_EQ(KIND_STRING, r.Kind()) << c.name;
    EXPECT_EQ(c.expected, r.Text()) << c.name;
  }
  EXPECT_TRUE(errors_.Empty());
}

TEST_F(StringBuiltins, NumberResults) {
  // Past the end string_ord_at gives -1, but string_byte_at falls back to the last byte, so index
  // 10 of "abc" gives 99. Bytes are signed: C3 is 195 and reads as 195 - 256 = -61. string_count
  // lets matches overlap, so "aa" is in "aaa" twice, and an empty text counts once for each
  // character.
  struct Case {
    const char* name;
    std::vector<TestValue> args;
    double expected;
  } const cases[] = {
      {"string_length", {"h\xC3\xA9llo"}, 5},     {"string_byte_length", {"h\xC3\xA9llo"}, 6},
      {"ord", {"\xC3\xA9"}, 233},                 {"ord", {""}, 0},
      {"string_ord_at", {"abc", 4.0}, -1},        {"string_ord_at", {"abc", -3.0}, 'a'},
      {"string_byte_at", {"abc", 10.0}, 99},      {"string_byte_at", {"\xC3\xA9", 1.0}, -61},
      {"string_byte_at", {"", 1.0}, 0},           {"string_pos", {"", "abc"}, 0},
      {"string_pos", {"a", ""}, 0},               {"string_pos", {"lo", "hello"}, 4},
      {"string_pos", {"x", "hello"}, 0},          {"string_count", {"aa", "aaa"}, 2},
      {"string_count", {"", "abc"}, 3},           {"string_count", {"b", "abcb"}, 2},
  };
  for (const auto& c : cases) {
    TestValue r = CallBuiltin(c.name, c.args);
    EXPECT_EQ(KIND_REAL, r.Kind()) << c.name;
    EXPECT_EQ(c.expected, r.Real()) << c.name;
  }
}

TEST_F(StringBuiltins, SetByteAtOutsideTheTextReports) {
  // Only the low byte is stored: 65 + 256 writes 65, an "A".
  TestValue changed = CallBuiltin("string_set_byte_at", {"abc", 2.0, 65.0 + 256.0});
  EXPECT_EQ("aAc", changed.Text());
  EXPECT_TRUE(errors_.Empty());
  // Indexes count from 1, so 4 and 0 are the nearest ones outside a text of three bytes. The text
  // comes back unchanged and the error is not fatal.
  for (double index : {4.0, 0.0}) {
    errors_.Clear();
    TestValue same = CallBuiltin("string_set_byte_at", {"abc", index, 65.0});
    EXPECT_EQ("abc", same.Text());
    ASSERT_EQ(1u, errors_.Messages().size());
    EXPECT_EQ("string_set_byte_at : index beyond end of string", errors_.Last());
    EXPECT_FALSE(errors_.Fatal()[0]);
  }
}

TEST_F(StringBuiltins, ConversionsFollowTheValueRules) {
  EXPECT_EQ(42.0, CallBuiltin("real", {"42"}).Real());
  TestValue big = CallBuiltin("int64", {3.0});
  EXPECT_EQ(KIND_INT64, big.Kind());
  EXPECT_EQ(3, big.v.i64);
  TestValue pointer = CallBuiltin("ptr", {16.0});
  EXPECT_EQ(KIND_PTR, pointer.Kind());
  // The number becomes the address itself, 16 and not a pointer to a 16.
  EXPECT_EQ(16u, reinterpret_cast<uintptr_t>(pointer.v.ptr));
  EXPECT_EQ("3", CallBuiltin("string", {3.0}).Text());
  // A fraction is written with two decimals, a whole number with none.
  EXPECT_EQ("2.50", CallBuiltin("string", {2.5}).Text());
  EXPECT_EQ("undefined", CallBuiltin("string", {TestValue()}).Text());
}

// The conversions write over whatever the result held: a text held there before is let go of.
TEST_F(StringBuiltins, ConversionsLetGoOfATextTheResultHeld) {
  for (const char* name : {"ptr", "int64"}) {
    const BuiltinEntry* e = BuiltinTable_Entry(BuiltinTable_Find(name));
    ASSERT_NE(nullptr, e) << name;
    ScriptValue result;
    ScriptValue_InitUndefined(&result);
    ASSERT_EQ(1, ScriptValue_SetString(&result, "held before the call"));
    RefString* held = result.str;
    ScriptValue other;
    ScriptValue_InitUndefined(&other);
    // The second holder keeps the text alive through the call; without it the count read
    // afterwards would be in freed memory.
    ScriptValue_Assign(&other, &result);
    ASSERT_EQ(2, held->refCount);
    ScriptValue arg;
    ScriptValue_InitReal(&arg, 16);
    // The body is called directly because the result must already hold a text when it starts.
    e->body(&result, nullptr, nullptr, 1, &arg);
    // Down from 2 to 1: the result let go of its share exactly once, and the other holder still
    // has its own.
    EXPECT_EQ(1, held->refCount) << name;
    EXPECT_NE(KIND_STRING, result.Kind()) << name;
    ScriptValue_Release(&other);
  }
}

TEST_F(StringBuiltins, LongTextsAreNotCut) {
  std::string long_text(5000, 'x');
  EXPECT_EQ(long_text, CallBuiltin("string", {long_text}).Text());
  // The width is the sum of the two counts with the point inside it, so 1 is padded to 300 + 100 =
  // 400 characters.
  EXPECT_EQ(400u, CallBuiltin("string_format", {1.0, 300.0, 100.0}).Text().size());
  EXPECT_EQ(long_text + long_text, CallBuiltin("string_repeat", {long_text, 2.0}).Text());
}

TEST_F(StringBuiltins, AnObjectWhereTextIsExpectedCountsAsEmpty) {
  // The value has the kind of an object and is read as an empty text, with no message.
  TestValue object = TestValue::OfKind(KIND_OBJECT);
  EXPECT_EQ(0.0, CallBuiltin("string_length", {object}).Real());
  EXPECT_EQ("", CallBuiltin("string_upper", {object}).Text());
  EXPECT_TRUE(errors_.Empty());
}

}  // namespace
