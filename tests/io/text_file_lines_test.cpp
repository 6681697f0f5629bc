// Reading a text file a line at a time: each line is what taking the bytes one by one up to and
// including the next LF gives, from wherever the reads before it left off, and the file is left
// at the same place.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "io/buffer.h"
#include "io/file_slots.h"
#include "io/load_save_file.h"
#include "io/text_file.h"
#include "support/io_fixture.h"

namespace {

class TextFileLines : public IoFixture {
 protected:
  void SetUp() override {
    IoFixture::SetUp();
    File_ResetSlots();
  }
  void TearDown() override {
    File_CloseAll();
    IoFixture::TearDown();
  }
  void WriteSave(const std::string& name, const std::string& bytes) {
    std::ofstream out(Save(name), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  static MemoryFileHandle* Handle(int slot) { return g_TextFiles[slot].handle; }

  // A line taken a byte at a time: bytes until the end, through the first LF.
  static std::string LineByteByByte(MemoryFileHandle* h) {
    std::string text;
    while (!LoadSave_feof(h)) {
      const int c = LoadSave_fgetc(h);
      text += static_cast<char>(c);
      if (c == '\n') break;
    }
    return text;
  }
};

// What is read before a line: nothing more, a line's text (which leaves its line end unread), or
// a real (which leaves the file inside a line).
enum class Before { kNothing, kText, kReal };

TEST_F(TextFileLines, EachLineIsWhatTheBytesOneByOneGive) {
  const std::string kTexts[] = {
      "",
      "\n",
      "a",
      "abc\n",
      "a\nb",
      "a\nb\n",
      "\n\n\n",
      "\r\n",
      "\r",
      "a\rb\rc",
      "a\r\nb\r\nc",
      "\r\r\n\n\r",
      "x\xFFy\r\n\xFF\r\n\xFF",
      "\xFF",
      "\xFF\n",
      std::string(1, '\0'),
      std::string("ab") + '\0' + "cd\r\n" + '\0' + '\n',
      std::string("\0\n\0", 3),
      "12.5 rest\r\n-3e2\n7",
      "\xEF\xBB\xBF",
      "\xEF\xBB\xBF"
      "first\nsecond",
      "\xEF\xBB",
      std::string(70000, 'k') + "\r\n" + std::string(5000, 'q'),
      std::string(4095, 'r') + "\n" + std::string(4096, 's') + "\n" + std::string(4097, 't'),
  };
  for (const std::string& text : kTexts) {
    WriteSave("lines.txt", text);
    for (Before before : {Before::kNothing, Before::kText, Before::kReal}) {
      const int tried = TextFile_OpenRead("lines.txt");
      const int model = TextFile_OpenRead("lines.txt");
      ASSERT_GE(tried, 1);
      ASSERT_GE(model, 1);
      const std::string shown = text.substr(0, 30);
      int lines = 0;
      // Past the end too: a line read there is empty and leaves the file where it is.
      for (int round = 0; round < 1000 && !(TextFile_AtEnd(tried) && TextFile_AtEnd(model) && round > 8); ++round) {
        if (before == Before::kText) {
          ASSERT_EQ(TextFile_ReadString(tried), TextFile_ReadString(model)) << shown;
        } else if (before == Before::kReal) {
          ASSERT_EQ(TextFile_ReadReal(tried), TextFile_ReadReal(model)) << shown;
        }
        const std::string expected = LineByteByByte(Handle(model));
        ASSERT_EQ(TextFile_ReadLine(tried), expected) << shown << " line " << lines;
        ASSERT_EQ(LoadSave_ftell(Handle(tried)), LoadSave_ftell(Handle(model))) << shown << " line " << lines;
        ASSERT_EQ(TextFile_AtEnd(tried), TextFile_AtEnd(model)) << shown << " line " << lines;
        ++lines;
      }
      TextFile_Close(tried);
      TextFile_Close(model);
    }
  }
}

// The lines of a file with no line feed in its last line, a long line and an empty file, named.
TEST_F(TextFileLines, LinesKeepTheirLineEndsAndTheLastNeedsNone) {
  WriteSave("named.txt", "one\r\ntwo\n" + std::string(9000, 'w') + "\nlast");
  const int slot = TextFile_OpenRead("named.txt");
  ASSERT_GE(slot, 1);
  EXPECT_EQ(TextFile_ReadLine(slot), "one\r\n");
  EXPECT_EQ(TextFile_ReadLine(slot), "two\n");
  EXPECT_EQ(TextFile_ReadLine(slot), std::string(9000, 'w') + "\n");
  EXPECT_FALSE(TextFile_AtEnd(slot));
  EXPECT_EQ(TextFile_ReadLine(slot), "last");
  EXPECT_TRUE(TextFile_AtEnd(slot));
  EXPECT_EQ(TextFile_ReadLine(slot), "");
  TextFile_Close(slot);

  WriteSave("empty.txt", "");
  const int empty = TextFile_OpenRead("empty.txt");
  ASSERT_GE(empty, 1);
  EXPECT_TRUE(TextFile_AtEnd(empty));
  EXPECT_EQ(TextFile_ReadLine(empty), "");
  TextFile_Close(empty);
}

// A position before the start reads from the start, as a byte read does; in an empty file the
// byte read there gives the end marker and moves past it.
TEST_F(TextFileLines, APositionBeforeTheStartReadsAsTheBytesOneByOneDo) {
  for (const std::string& text : {std::string(""), std::string("ab\ncd"), std::string("\n")}) {
    WriteSave("before.txt", text);
    const int tried = TextFile_OpenRead("before.txt");
    const int model = TextFile_OpenRead("before.txt");
    ASSERT_GE(tried, 1);
    ASSERT_GE(model, 1);
    Handle(tried)->buffer->position = -3;
    Handle(model)->buffer->position = -3;
    const std::string expected = LineByteByByte(Handle(model));
    EXPECT_EQ(TextFile_ReadLine(tried), expected) << text;
    EXPECT_EQ(LoadSave_ftell(Handle(tried)), LoadSave_ftell(Handle(model))) << text;
    TextFile_Close(tried);
    TextFile_Close(model);
  }
  // The two answers spelled out, so that the model above is pinned too.
  WriteSave("before.txt", "");
  const int slot = TextFile_OpenRead("before.txt");
  ASSERT_GE(slot, 1);
  Handle(slot)->buffer->position = -1;
  EXPECT_EQ(TextFile_ReadLine(slot), "\xFF");
  EXPECT_EQ(LoadSave_ftell(Handle(slot)), 1);
  TextFile_Close(slot);
  WriteSave("before.txt", "ab\ncd");
  const int other = TextFile_OpenRead("before.txt");
  ASSERT_GE(other, 1);
  Handle(other)->buffer->position = -2;
  EXPECT_EQ(TextFile_ReadLine(other), "ab\n");
  EXPECT_EQ(LoadSave_ftell(Handle(other)), 3);
  TextFile_Close(other);
}

}  // namespace
