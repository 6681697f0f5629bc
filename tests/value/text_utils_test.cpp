/*
 * Checks three text helpers: turning '#' into a carriage return in place, narrowing 16-bit
 * characters to bytes, and storing a trimmed copy in a field. The narrowed texts belong to the
 * caller, so the test frees them.
 */
#include "value/text_utils.h"

#include <gtest/gtest.h>

#include <string>
#include <cstdint>

#include "core/memory_manager.h"

namespace {

TEST(HashToNewline, RewritesInPlace) {
  // The count is in characters of the result: é and a carriage return count 2 though they take
  // three bytes. Only the backslash directly before a '#' is dropped, so two backslashes and '#'
  // leave one backslash and '#'.
  struct Case {
    const char* input;
    const char* output;
    int count;
  } cases[] = {{"a#b", "a\rb", 3},          {"a\\#b", "a#b", 3},       {"\\#\\#", "##", 2},
               {"\\##", "#\r", 2},          {"", "", 0},               {"\xC3\xA9#", "\xC3\xA9\r", 2},
               {"no hash", "no hash", 7},   {"\\\\#", "\\#", 2}};
  for (const Case& c : cases) {
    std::string buffer(c.input);
    EXPECT_EQ(c.count, Text_HashToNewline(buffer.data())) << c.input;
    EXPECT_EQ(c.output, std::string(buffer.c_str())) << c.input;
  }
  EXPECT_EQ(0, Text_HashToNewline(nullptr));
}

TEST(WideToNarrow, KeepsTheLowByte) {
  const uint16_t wide[] = {'A', 0x20AC, 0x00E9, 0};
  char* narrow = Common_WideToNarrow(wide);
  EXPECT_EQ(std::string("A\xAC\xE9"), narrow);
  MemoryManager_Free(narrow);
  // Null input still gives an allocated empty text.
  char* empty = Common_WideToNarrow(nullptr);
  EXPECT_STREQ("", empty);
  MemoryManager_Free(empty);
}

TEST(SetTrimmed, DropsBlanksAndControlsAtBothEndsOnly) {
  struct Case {
    const char* input;
    const char* output;
  } cases[] = {{"\n  name\t", "name"},
               {"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},  // non-ASCII at either end stays
               {" a b ", "a b"},
               {" \r\n\t ", ""},
               {"", ""},
               {"x", "x"}};
  // One field serves all rows, so each call replaces the text of the row before.
  char* field = nullptr;
  for (const Case& c : cases) {
    Text_SetTrimmed(&field, c.input);
    ASSERT_NE(nullptr, field) << c.input;
    EXPECT_STREQ(c.output, field) << c.input;
  }
  Text_SetTrimmed(&field, nullptr);
  EXPECT_EQ(nullptr, field);
}

}  // namespace
