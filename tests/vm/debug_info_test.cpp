// Debug information: the file written by the container writer read back, the line lookups, and
// damaged files giving no entries.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/memory_manager.h"
#include "tools/container/debug_info_writer.h"
#include "vm/debug_info.h"

namespace {

const char* kText = "A\n#line obj_Create 10\nB\nC";

TEST(DebugInfo, LineTableTextAndNamesReadBack) {
  container::DebugInfoDesc d;
  d.lines = {{}, {{8, 0}, {16, 2}, {24, 22}}};
  d.sources = {std::nullopt, std::string(kText)};
  d.instanceNames = {std::string("inst_1"), std::nullopt};
  const std::vector<uint8_t> file = container::WriteDebugInfo(d);
  ASSERT_TRUE(DebugInfo_Load(file.data(), static_cast<uint32_t>(file.size())));
  EXPECT_EQ(DebugInfo_LineTable(0).count, 0);
  const DebugLineTable t = DebugInfo_LineTable(1);
  ASSERT_EQ(t.count, 3);
  EXPECT_STREQ(DebugInfo_SourceText(1), kText);
  EXPECT_EQ(DebugInfo_SourceText(0), nullptr);
  EXPECT_STREQ(DebugInfo_InstanceName(0), "inst_1");
  EXPECT_EQ(DebugInfo_InstanceName(1), nullptr);
  // The first pair lies at offset 8: nothing for offsets 0 to 7.
  EXPECT_EQ(DebugInfo_FindLineEntry(t, 7), nullptr);
  EXPECT_EQ(DebugInfo_FindLineEntry(t, 8)->sourcePosition, 0);
  EXPECT_EQ(DebugInfo_FindLineEntry(t, 23)->sourcePosition, 2);
  EXPECT_EQ(DebugInfo_FindLineEntry(t, 1000)->sourcePosition, 22);
  DebugInfo_Clear();
  EXPECT_EQ(DebugInfo_LineTable(1).count, 0);
}

TEST(DebugInfo, SourceLinesAndDirectives) {
  auto line = [](int32_t position, const char* text, std::string* name = nullptr) {
    const DebugLinePair pair{0, position};
    char* n = nullptr;
    const int32_t l = DebugInfo_GetSourceLine(&pair, text, name ? &n : nullptr);
    if (name) *name = n ? n : "";
    if (n) MemoryManager_Free(n);
    return l;
  };
  EXPECT_EQ(line(0, "one\ntwo"), 1);
  EXPECT_EQ(line(2, "one\ntwo"), 1);
  EXPECT_EQ(line(4, "one\ntwo"), 2);  // just after the first line feed
  std::string name;
  EXPECT_EQ(line(24, kText, &name), 11);  // C
  EXPECT_EQ(name, "obj_Create");
  EXPECT_EQ(line(22, kText), 10);  // B
  EXPECT_EQ(line(11, "#line x 40\nB\nC"), 2);  // not a directive at the very start
  EXPECT_EQ(line(500, "one\ntwo"), 2);         // past the end: the last character
  EXPECT_EQ(line(-1, "one"), -1);
  EXPECT_EQ(DebugInfo_GetSourceLine(nullptr, "x", nullptr), -1);
}

TEST(DebugInfo, LineTexts) {
  const DebugLinePair second{0, 5};
  EXPECT_STREQ(DebugInfo_GetSourceLineText(&second, "one\r\ntwo\r\nthree"), "two");
  EXPECT_STREQ(DebugInfo_GetSourceLineText(&second, "one\ntwo\nthree"), "two");
  const std::string longLine(300, 'x');
  const DebugLinePair first{0, 3};
  EXPECT_EQ(std::string(DebugInfo_GetSourceLineText(&first, longLine.c_str())).size(), 255u);
  EXPECT_STREQ(DebugInfo_GetSourceLineText(nullptr, "x"), "<unknown source line>");
}

TEST(DebugInfo, DamagedFilesGiveNoEntries) {
  container::DebugInfoDesc d;
  d.lines = {{{0, 0}, {4, 1}}};
  d.sources = {std::string("text")};
  const std::vector<uint8_t> good = container::WriteDebugInfo(d);
  auto word = [](std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  const struct {
    const char* what;
    size_t at;
    uint32_t value;
  } damage[] = {
      {"a DBGI count past its chunk", 16, 1000},
      {"a line table offset past the file", 20, 0xFFFFFF00u},
      {"a line table's word count past the file", 24, 0x7FFFFFFF},
      {"a chunk size past the file", 12, 0xFFFFFFF0u},
  };
  for (const auto& c : damage) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> bad = good;
    word(bad, c.at, c.value);
    EXPECT_TRUE(DebugInfo_Load(bad.data(), static_cast<uint32_t>(bad.size())));
    EXPECT_EQ(DebugInfo_LineTable(0).count, 0);
    EXPECT_EQ(DebugInfo_SourceText(0), nullptr);
  }
  // A size word that does not match: ignored, no tables.
  std::vector<uint8_t> shorter = good;
  word(shorter, 4, 3);
  DebugInfo_Load(shorter.data(), static_cast<uint32_t>(shorter.size()));
  EXPECT_EQ(DebugInfo_LineTable(0).count, 0);
  // The good file reads.
  DebugInfo_Load(good.data(), static_cast<uint32_t>(good.size()));
  EXPECT_EQ(DebugInfo_LineTable(0).count, 2);
  DebugInfo_Clear();
}

// A DBGI chunk too short to hold its count word has no list, even where the words after it
// would read as one (a count of 1 and a line table); taking them once made a count read from
// outside the chunk allocate gigabytes.
TEST(DebugInfo, AChunkTooShortForItsCountHasNoList) {
  std::vector<uint8_t> file(48, 0);
  auto word = [&file](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) file[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  std::memcpy(&file[0], "FORM", 4);
  word(4, 40);
  std::memcpy(&file[8], "DBGI", 4);
  word(12, 0);   // an empty chunk
  word(16, 1);   // what follows it: a chunk of another name, read as a count of 1 ...
  word(20, 24);  // ... and a first table at 24
  word(24, 2);   // a table of one pair
  EXPECT_TRUE(DebugInfo_Load(file.data(), static_cast<uint32_t>(file.size())));
  EXPECT_EQ(DebugInfo_LineTable(0).count, 0);
  DebugInfo_Clear();
}

}  // namespace
