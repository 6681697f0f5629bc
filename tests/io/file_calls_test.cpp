// The typed file calls other areas use without the builtins: slot files, whole files and
// folders, and the one open ini document.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "io/binary_file.h"
#include "io/file_slots.h"
#include "io/file_system.h"
#include "io/ini_document.h"
#include "io/ini_file.h"
#include "io/legacy_file.h"
#include "io/text_file.h"
#include "core/memory_manager.h"
#include "platform/fs/fs.h"
#include "support/io_fixture.h"
#include "support/temp_folder.h"

namespace {

class FileCalls : public IoFixture {
 protected:
  void SetUp() override {
    IoFixture::SetUp();
    File_ResetSlots();
  }
  void TearDown() override {
    Ini_CloseOpenDocument();
    File_CloseAll();
    IoFixture::TearDown();
  }
};

TEST_F(FileCalls, TextFilesWriteIntoTheSaveAreaAndReadBack) {
  const int out = TextFile_OpenWrite("notes\\n.txt", false);
  ASSERT_GE(out, 1);
  EXPECT_EQ(TEXT_WRITING, File_TextState(out));
  TextFile_Write(out, "line\n");
  TextFile_Write(out, nullptr);
  TextFile_WriteReal(out, 2.5);
  TextFile_Close(out);
  EXPECT_EQ(TEXT_CLOSED, File_TextState(out));
  EXPECT_EQ("line\r\n2.5 ", ReadTestFile(Save("notes/n.txt")));

  const int in = TextFile_OpenRead("notes/n.txt");
  ASSERT_GE(in, 1);
  EXPECT_EQ("line", TextFile_ReadString(in));
  EXPECT_TRUE(TextFile_AtLineEnd(in));
  EXPECT_EQ("\r\n", TextFile_ReadLine(in));
  EXPECT_EQ(2.5, TextFile_ReadReal(in));
  EXPECT_FALSE(TextFile_AtEnd(in));
  EXPECT_EQ(" ", TextFile_ReadLine(in));
  EXPECT_TRUE(TextFile_AtEnd(in));
  EXPECT_EQ(-1, TextFile_OpenRead("absent.txt"));
  EXPECT_TRUE(Logged("Failed to open file: absent.txt"));
}

// Where a text file is read from: the save area's copy before the bundle's, the bundle's when the
// save area has none, names matched ignoring case, a byte-order mark skipped; a name too long for a
// path is refused with its log line.
TEST_F(FileCalls, TextFilesAreReadFromTheSaveAreaBeforeTheBundle) {
  ASSERT_TRUE(Fs_CreateDirectories(Save("Both").c_str()));
  ASSERT_TRUE(Fs_CreateDirectories(Bundle("Both").c_str()));
  ASSERT_TRUE(WriteTestFile(Save("Both/f.txt"), "saved"));
  ASSERT_TRUE(WriteTestFile(Bundle("Both/f.txt"), "shipped"));
  ASSERT_TRUE(WriteTestFile(Bundle("Both/only.txt"), "\xEF\xBB\xBFshipped only"));
  struct Case {
    const char* name;
    const char* first;  // "" when it does not open
  };
  const Case kCases[] = {{"Both/f.txt", "saved"},  {"both\\F.TXT", "saved"},
                         {"Both/only.txt", "shipped only"}, {"BOTH/Only.txt", "shipped only"},
                         {"Both/none.txt", ""},     {"Missing/f.txt", ""}};
  for (const Case& c : kCases) {
    const int in = TextFile_OpenRead(c.name);
    if (!*c.first) {
      EXPECT_EQ(-1, in) << c.name;
      continue;
    }
    ASSERT_GE(in, 1) << c.name;
    EXPECT_EQ(c.first, TextFile_ReadString(in)) << c.name;
    TextFile_Close(in);
  }
  std::string deep;
  for (int i = 0; i < 5; ++i) deep += std::string(220, static_cast<char>('a' + i)) + "/";
  ASSERT_TRUE(Fs_CreateDirectories(Save(deep).c_str()));
  deep += "f.txt";
  ASSERT_TRUE(WriteTestFile(Save(deep), "there, but its path is too long"));
  EXPECT_EQ(-1, TextFile_OpenRead(deep.c_str()));
  EXPECT_TRUE(Logged("Error! not allowing save with filename"));
  EXPECT_TRUE(Logged("Failed to open file: " + deep));
}

// A text file that cannot be written (a folder of the player's under its name, a name leading out
// of the save area): an append gives no slot and says which file once; a fresh write fails at its
// close; nothing is written anywhere.
TEST_F(FileCalls, ATextFileThatCannotBeWrittenIsSaidAndWritesNothing) {
  ASSERT_TRUE(Fs_CreateDirectories(Save("notes.txt").c_str()));
  ASSERT_TRUE(WriteTestFile(Save("notes.txt/mine.txt"), "the player's"));
  EXPECT_EQ(-1, TextFile_OpenWrite("notes.txt", true));
  int said = 0;
  for (const std::string& line : lines_) said += line.find("ERROR!!! :: Failed to open file: " + Save("notes.txt")) != std::string::npos;
  EXPECT_EQ(1, said);
  const int fresh = TextFile_OpenWrite("notes.txt", false);
  ASSERT_GE(fresh, 0);
  TextFile_Write(fresh, "lines");
  EXPECT_FALSE(TextFile_Close(fresh));
  lines_.clear();
  EXPECT_EQ(-1, TextFile_OpenWrite("../outside.txt", false));
  EXPECT_TRUE(Logged("ERROR!!! :: Failed to open file: ../outside.txt"));
  EXPECT_EQ("the player's", ReadTestFile(Save("notes.txt/mine.txt")));
  EXPECT_EQ("<missing>", ReadTestFile(root_ / "outside.txt"));
}

// A name, below the save folder, whose whole path is `length` bytes long.
std::string NameOfPathLength(const std::string& save, std::size_t length) {
  std::string name;
  std::size_t left = length - save.size() - 1;  // the path is save + "/" + name
  while (left > 201) {
    name += std::string(200, 'd') + "/";
    left -= 201;
  }
  return name + std::string(left, 'f');
}

// The older file family maps its names into paths of 1,024 bytes: a path of 1,023 bytes is written,
// one of 1,024 (no room for its end) is refused, and nothing is written for it.
TEST_F(FileCalls, TheOlderFamilysPathsFitIn1024Bytes) {
  for (const auto& [length, written] : {std::pair{std::size_t{1023}, true}, std::pair{std::size_t{1024}, false}}) {
    const std::string name = NameOfPathLength(save_, length);
    ASSERT_EQ(length, Save(name).size());
    LegacyFile_OpenWrite(name.c_str(), false);
    LegacyFile_Close();
    EXPECT_EQ(written, Fs_Exists(Save(name).c_str())) << length;
  }
}

TEST_F(FileCalls, TextSlotsRunOutAtThirtyOne) {
  for (int i = 1; i < 32; ++i) ASSERT_EQ(i, TextFile_OpenFromText(i % 2 ? "x" : nullptr));
  EXPECT_EQ(-1, File_FreeTextSlot());
  EXPECT_EQ(-1, TextFile_OpenFromText("one more"));
  TextFile_Close(7);
  EXPECT_EQ(7, File_FreeTextSlot());
  EXPECT_EQ(TEXT_CLOSED, File_TextState(0));
  EXPECT_EQ(TEXT_CLOSED, File_TextState(32));
}

TEST_F(FileCalls, BinaryFilesKeepTheLowByteAndStopAtTheEnd) {
  const int out = BinaryFile_Open("data.bin", 1);
  ASSERT_GE(out, 1);
  EXPECT_TRUE(BinaryFile_Writable(out));
  EXPECT_EQ(-1, BinaryFile_ReadByte(out));  // write-only
  BinaryFile_WriteByte(out, 0x141);
  BinaryFile_WriteByte(out, 'B');
  EXPECT_EQ(2, BinaryFile_Position(out));
  BinaryFile_Close(out);
  EXPECT_FALSE(File_BinaryIsOpen(out));
  EXPECT_EQ("AB", ReadTestFile(Save("data.bin")));

  const int in = BinaryFile_Open("data.bin", 0);
  ASSERT_GE(in, 1);
  EXPECT_FALSE(BinaryFile_Writable(in));
  BinaryFile_WriteByte(in, 'x');  // a file open for reading takes no byte
  EXPECT_EQ(2, BinaryFile_Size(in));
  BinaryFile_Seek(in, 1);
  EXPECT_EQ('B', BinaryFile_ReadByte(in));
  EXPECT_EQ(-1, BinaryFile_ReadByte(in));
  EXPECT_EQ(-1, BinaryFile_Open("absent.bin", 0));
  EXPECT_TRUE(Logged("Error opening binary file absent.bin"));
  BinaryFile_Close(in);
  EXPECT_EQ("AB", ReadTestFile(Save("data.bin")));
}

TEST_F(FileCalls, TheOlderFileReadsThroughTextModeTranslation) {
  EXPECT_EQ(TEXT_CLOSED, LegacyFile_State());
  LegacyFile_OpenWrite("old.txt", false);
  EXPECT_EQ(TEXT_WRITING, LegacyFile_State());
  LegacyFile_Write("a\n");
  LegacyFile_WriteReal(1.5);
  LegacyFile_Close();
  EXPECT_EQ("a\r\n    1.5000", ReadTestFile(Save("old.txt")));
  LegacyFile_OpenRead("old.txt");
  EXPECT_EQ(TEXT_READING, LegacyFile_State());
  EXPECT_EQ("a\n", LegacyFile_ReadLine());
  EXPECT_EQ(1.5, LegacyFile_ReadReal());
  EXPECT_FALSE(LegacyFile_AtEnd());
  EXPECT_EQ("", LegacyFile_ReadString());
  EXPECT_TRUE(LegacyFile_AtEnd());
  LegacyFile_OpenRead("absent.txt");
  EXPECT_EQ(TEXT_CLOSED, LegacyFile_State());
}

TEST_F(FileCalls, FolderRemovalSaysWhyItRefuses) {
  ASSERT_TRUE(Fs_CreateDirectories((root_ / "outside").c_str()));
  struct Case {
    const char* name;
    FolderRemoval expected;
  };
  const Case cases[] = {{nullptr, FolderRemoval::kEmptyName},
                        {"", FolderRemoval::kEmptyName},
                        {".", FolderRemoval::kSaveArea},
                        {"../outside", FolderRemoval::kOutsideSaveArea}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected, FileSystem_DirectoryDestroy(c.name)) << (c.name ? c.name : "null");
  }
  EXPECT_TRUE(Fs_IsDirectory((root_ / "outside").c_str()));
  ASSERT_TRUE(FileSystem_DirectoryCreate("a\\b"));
  EXPECT_TRUE(FileSystem_DirectoryExists("a/b"));
  EXPECT_EQ(FolderRemoval::kRemoved, FileSystem_DirectoryDestroy("a"));
  EXPECT_FALSE(FileSystem_DirectoryExists("a"));
}

TEST_F(FileCalls, NamePartsOfNullTexts) {
  EXPECT_EQ("", FileSystem_ChangeExtension(nullptr, ".txt"));
  EXPECT_EQ("a", FileSystem_ChangeExtension("a.b", nullptr));
  EXPECT_EQ("a.txt", FileSystem_ChangeExtension("a", "txt"));
  EXPECT_EQ("dir\\", FileSystem_NamePath("dir\\f.txt"));
  EXPECT_EQ("dir", FileSystem_NameFolder("dir\\f.txt"));
}

TEST_F(FileCalls, TheOpenIniDocumentIsWrittenWhenChanged) {
  EXPECT_EQ(nullptr, Ini_Document());
  EXPECT_EQ(nullptr, Ini_TakeDocumentText());
  Ini_OpenDocument("cfg.ini");
  ASSERT_NE(nullptr, Ini_Document());
  EXPECT_EQ(7.0, Ini_Document()->ReadReal("s", "r", 7.0));
  Ini_Document()->WriteReal("s", "r", 2.0);
  EXPECT_EQ(2.0, Ini_Document()->ReadReal("s", "r", 7.0));
  Ini_OpenDocumentFromText("[t]\nk=1.5\n");  // closing cfg.ini writes it
  EXPECT_NE(std::string::npos, ReadTestFile(Save("cfg.ini")).find("2.000000"));
  EXPECT_EQ(1.5, Ini_Document()->ReadReal("t", "k", 0.0));
  char* text = Ini_TakeDocumentText();
  ASSERT_NE(nullptr, text);
  EXPECT_NE(std::string::npos, std::string(text).find("k"));
  MemoryManager_Free(text);
  EXPECT_EQ(nullptr, Ini_Document());
}

}  // namespace

namespace {

// With every slot taken each way of opening a text file answers -1, takes nothing and writes
// nothing, whoever calls it.
TEST_F(FileCalls, EveryTextOpenAnswersMinusOneWhenNoSlotIsFree) {
  ASSERT_TRUE(WriteTestFile(Save("kept.txt"), "kept"));
  int taken = 0;
  while (TextFile_OpenFromText("x") >= 0) ++taken;
  ASSERT_GT(taken, 0);
  EXPECT_EQ(-1, TextFile_OpenRead("kept.txt"));
  EXPECT_EQ(-1, TextFile_OpenWrite("kept.txt", false));
  EXPECT_EQ(-1, TextFile_OpenWrite("kept.txt", true));
  EXPECT_EQ(-1, TextFile_OpenFromText("x"));
  EXPECT_EQ("kept", ReadTestFile(Save("kept.txt")));
}

}  // namespace
