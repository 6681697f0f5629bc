/*
 * Checks the editing functions that write their result through the address of a heap text pointer.
 * Each test keeps that pointer in a Cell, calls an edit with its address and compares the text
 * left there. Positions and counts are in characters, not bytes.
 */
#include "value/utf8_edit.h"

#include <gtest/gtest.h>

#include <string>

#include "core/memory_manager.h"

namespace {

// A runner-heap cell that frees itself.
struct Cell {
  // An edit gets the address of this pointer and may put another block here, so the destructor
  // frees whatever it holds at the end.
  char* text = nullptr;
  explicit Cell(const char* initial = nullptr) {
    if (initial) String_AppendTo(&text, initial);
  }
  ~Cell() {
    if (text) MemoryManager_Free(text);
  }
  // A null pointer shows as a marker, so it cannot be mistaken for an empty text.
  std::string str() const { return text ? text : "<null>"; }
};

TEST(UTF8Edit, Substring) {
  // Here start counts from 0. A negative start is taken as 0, a count past the end is cut, and a
  // negative count gives the empty text.
  struct Case {
    const char* text;
    int start, count;
    const char* expected;
  } cases[] = {{"hello", 1, 3, "ell"}, {"h\xC3\xA9llo", 1, 2, "\xC3\xA9l"}, {"hello", 9, 2, ""},
               {"hello", 3, 99, "lo"}, {"hello", -2, 2, "he"},                {"hello", 0, -1, ""}};
  for (const Case& c : cases) {
    Cell cell("old");
    UTF8_Substring(&cell.text, c.text, c.start, c.count);
    EXPECT_EQ(c.expected, cell.str());
  }
}

TEST(UTF8Edit, AppendToStartsFromNothing) {
  Cell cell;
  String_AppendTo(&cell.text, "ab");
  String_AppendTo(&cell.text, nullptr);
  String_AppendTo(&cell.text, "cd");
  EXPECT_EQ("abcd", cell.str());
}

TEST(UTF8Edit, DeleteChars) {
  // Here position counts from 1. Position 0 or one past the last character changes nothing, while
  // deleting 99 characters from position 5 of "abcdef" removes just "ef".
  struct Case {
    const char* text;
    int position, count;
    const char* expected;
  } cases[] = {{"abcdef", 3, 2, "abef"},  {"abcdef", 3, 0, "abcdef"},
               {"abc", 4, 1, "abc"},      {"abc", 0, 1, "abc"},
               {"abcdef", 5, 99, "abcd"}, {"\xC3\xA9x\xE2\x82\xAC", 2, 1, "\xC3\xA9\xE2\x82\xAC"}};
  for (const Case& c : cases) {
    Cell cell(c.text);
    UTF8_DeleteChars(&cell.text, c.position, c.count);
    EXPECT_EQ(c.expected, cell.str()) << c.text;
  }
}

TEST(UTF8Edit, DeleteCharsWithACutShortTailStaysInsideTheBlock) {
  // The last byte announces three bytes but the text ends there. It counts as one character and
  // comes out as '?'.
  Cell cell("ab\xE2");
  UTF8_DeleteChars(&cell.text, 1, 1);
  EXPECT_EQ("b?", cell.str());
}

TEST(UTF8Edit, Replace) {
  // Matches are taken from the left without overlap, so "aaa" with "aa" replaced by "b" gives
  // "ba". Inserted text is not searched again, and an empty needle leaves the text as it is.
  struct Case {
    const char* text;
    const char* needle;
    const char* replacement;
    bool all;
    const char* expected;
  } cases[] = {{"aaa", "aa", "b", true, "ba"},         {"abab", "b", "", false, "aab"},
               {"abab", "b", "", true, "aa"},          {"abc", "", "X", true, "abc"},
               {"abc", "x", "X", true, "abc"},         {"aXbXc", "X", "XX", true, "aXXbXXc"},
               {"h\xC3\xA9h\xC3\xA9", "\xC3\xA9", "e", true, "hehe"}, {"abc", "c", "Z", false, "abZ"}};
  for (const Case& c : cases) {
    Cell cell;
    UTF8_Replace(&cell.text, c.text, c.needle, c.replacement, c.all);
    EXPECT_EQ(c.expected, cell.str()) << c.text << " / " << c.needle;
  }
  Cell none;
  UTF8_Replace(&none.text, nullptr, "a", "b", true);
  EXPECT_EQ(nullptr, none.text);
}

}  // namespace
