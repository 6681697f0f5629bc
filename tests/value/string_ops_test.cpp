// The text operations behind the string builtins, given no text at all: each answers as it does
// for the empty text.
#include <gtest/gtest.h>

#include <string>

#include "value/string_ops.h"

namespace {

// Every row puts the null pointer in the place of the text being worked on; in the insert row that
// is the second argument.
TEST(StringOps, NoTextAnswersAsTheEmptyText) {
  const struct {
    const char* name;
    // Both answers become std::string while the table is built, so a row compares contents and
    // never the addresses of returned buffers.
    std::string none, empty;
  } rows[] = {
      {"copy", String_Copy(nullptr, 1, 3), String_Copy("", 1, 3)},
      {"char at", String_CharAt(nullptr, 1), String_CharAt("", 1)},
      {"char at 0", String_CharAt(nullptr, 0), String_CharAt("", 0)},
      {"delete", String_Delete(nullptr, 1, 1), String_Delete("", 1, 1)},
      {"insert into", String_Insert("ab", nullptr, 1), String_Insert("ab", "", 1)},
      {"repeat", String_Repeat(nullptr, 3), String_Repeat("", 3)},
      {"filter", String_Filter(nullptr, true, true), String_Filter("", true, true)},
      {"replace in", String_Replace(nullptr, "a", "b", true), String_Replace("", "a", "b", true)},
  };
  for (const auto& r : rows) EXPECT_EQ(r.none, r.empty) << r.name;
  // These four answer with numbers, so they are compared directly instead of through the table of
  // texts.
  EXPECT_EQ(String_Ord(nullptr), String_Ord(""));
  EXPECT_EQ(String_OrdAt(nullptr, 1), String_OrdAt("", 1));
  EXPECT_EQ(String_ByteAt(nullptr, 1), String_ByteAt("", 1));
  EXPECT_EQ(String_Count("a", nullptr), String_Count("a", ""));
}

}  // namespace
