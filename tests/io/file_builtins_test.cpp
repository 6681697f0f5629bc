#include <gtest/gtest.h>

#include <algorithm>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "io/buffer.h"
#include "io/file_slots.h"
#include "io/load_save_file.h"
#include "io/text_file.h"
#include "core/run_error.h"
#include "platform/fs/fs.h"
#include "support/builtin_harness.h"
#include "support/io_fixture.h"
#include "support/run_error_capture.h"
#include "tests/io/io_builtins.h"

namespace {

class FileBuiltins : public IoFixture {
 protected:
  void SetUp() override {
    IoFixture::SetUp();
    EnsureIoBuiltins();
    File_ResetSlots();
  }
  void TearDown() override {
    File_CloseAll();
    IoFixture::TearDown();
  }
  int Open(const char* builtin, const char* name) { return static_cast<int>(CallBuiltin(builtin, {name}).Real()); }
  RunErrorCapture errors_;
};

// A script that writes to what a failed open gave (-1) is not at fault: once an open for writing
// failed, writes and the close on -1 do nothing and raise no error, and the player is told once for
// each file. Any other slot not open for writing (0, one never opened, one closed, a number past the
// slots, -2) is the script's own fault and still reported; and -1 before any open failed too.
TEST_F(FileBuiltins, WritesAfterAFailedOpenAreDroppedAndToldOnceAndOtherSlotsAreReported) {
  TextFile_ForgetFailedOpens();
  // The errors the three writes to the slot raised.
  auto reported = [this](const TestValue& slot) {
    const size_t before = errors_.Messages().size();
    CallBuiltin("file_text_write_string", {slot, "x"});
    CallBuiltin("file_text_writeln", {slot});
    CallBuiltin("file_text_write_real", {slot, 1});
    size_t raised = 0;
    for (size_t i = before; i < errors_.Messages().size(); ++i) raised += errors_.Messages()[i] == "File not opened for writing.";
    return errors_.Messages().size() - before == raised ? raised : 99;
  };
  EXPECT_EQ(3u, reported(-1)) << "before any open failed";
  ASSERT_EQ(-1, Open("file_text_open_write", "/etc/outside.txt"));
  const int closed = Open("file_text_open_write", "closed.txt");
  ASSERT_GT(closed, 0);
  CallBuiltin("file_text_close", {closed});
  for (const int slot : {0, closed, 5, 32, -2}) {
    SCOPED_TRACE(slot);
    EXPECT_EQ(3u, reported(slot));
  }
  lines_.clear();
  const size_t before = errors_.Messages().size();
  for (int flush = 0; flush < 3; ++flush) {
    EXPECT_EQ(0u, reported(-1));
    EXPECT_EQ(0.0, CallBuiltin("file_text_close", {-1}).Real());
  }
  EXPECT_EQ(before, errors_.Messages().size());
  int told = 0;
  for (const std::string& line : lines_) told += line.find("\"/etc/outside.txt\" cannot be written") != std::string::npos;
  EXPECT_EQ(1, told);
  // Another file that fails is told of in its turn.
  ASSERT_EQ(-1, Open("file_text_open_append", "/etc/other.txt"));
  reported(-1);
  EXPECT_TRUE(Logged("\"/etc/other.txt\" cannot be written"));
  // A name of the game's, "\\" between its folders, is shown as this system spells a path.
  ASSERT_EQ(-1, Open("file_text_open_write", "..\\..\\etc\\third.txt"));
  reported(-1);
  EXPECT_TRUE(Logged("\"../../etc/third.txt\" cannot be written")) << (lines_.empty() ? "" : lines_.back());
  // A new run forgets them: -1 is the script's fault again, and the same file failing anew is told anew.
  TextFile_ForgetFailedOpens();
  EXPECT_EQ(3u, reported(-1)) << "after the failed opens were forgotten";
  ASSERT_EQ(-1, Open("file_text_open_write", "/etc/outside.txt"));
  lines_.clear();
  EXPECT_EQ(0u, reported(-1));
  EXPECT_TRUE(Logged("\"/etc/outside.txt\" cannot be written"));
  TextFile_ForgetFailedOpens();
}

TEST_F(FileBuiltins, TextReadingAcrossLineEnds) {
  ASSERT_TRUE(WriteTestFile(Bundle("t.txt"), "ab\r\ncd"));
  int f = Open("file_text_open_read", "t.txt");
  ASSERT_GE(f, 1);
  EXPECT_EQ("ab", CallBuiltin("file_text_read_string", {f}).Text());
  EXPECT_EQ(1.0, CallBuiltin("file_text_eoln", {f}).Real());
  EXPECT_EQ("\r\n", CallBuiltin("file_text_readln", {f}).Text());
  EXPECT_EQ("cd", CallBuiltin("file_text_read_string", {f}).Text());
  EXPECT_EQ(1.0, CallBuiltin("file_text_eof", {f}).Real());
  EXPECT_EQ("", CallBuiltin("file_text_readln", {f}).Text());
  EXPECT_EQ(1.0, CallBuiltin("file_text_eof", {f}).Real());
  CallBuiltin("file_text_close", {f});
}

// The builtin's line is the text reader's line as a string value: up to a NUL in it, as a copy of
// NUL-ended text stops there (the value's text and its held length both), with the file moved past
// the whole line, and the end marker's byte for a read from before the start of an empty file.
TEST_F(FileBuiltins, ReadlnGivesTheReadersLineUpToItsFirstNul) {
  const std::string kTexts[] = {
      "",
      "ab\r\ncd",
      std::string("ab\0cd\r\nx", 8),
      std::string("\0\n\0", 3),
      "x\xFFy\n\xFF",
      std::string(5000, 'k') + "\n" + std::string(17, 'q'),
  };
  for (const std::string& text : kTexts) {
    for (const int start : {0, -1}) {
      ASSERT_TRUE(WriteTestFile(Bundle("l.txt"), text));
      const int f = Open("file_text_open_read", "l.txt");
      const int model = TextFile_OpenRead("l.txt");
      ASSERT_GE(f, 1);
      ASSERT_GE(model, 1);
      if (start < 0) g_TextFiles[f].handle->buffer->position = g_TextFiles[model].handle->buffer->position = start;
      for (int line = 0; line < 4; ++line) {
        const TestValue got = CallBuiltin("file_text_readln", {f});
        const std::string whole = TextFile_ReadLine(model);
        const std::string expected = whole.substr(0, whole.find('\0'));
        ASSERT_EQ(got.Kind(), KIND_STRING);
        EXPECT_EQ(got.Text(), expected) << text.substr(0, 20) << " line " << line;
        EXPECT_EQ(got.v.str->length, static_cast<int32_t>(expected.size()));
        EXPECT_EQ(LoadSave_ftell(g_TextFiles[f].handle), LoadSave_ftell(g_TextFiles[model].handle));
      }
      CallBuiltin("file_text_close", {f});
      TextFile_Close(model);
    }
  }
  // The end marker, spelled out.
  ASSERT_TRUE(WriteTestFile(Bundle("l.txt"), ""));
  const int f = Open("file_text_open_read", "l.txt");
  g_TextFiles[f].handle->buffer->position = -1;
  EXPECT_EQ(CallBuiltin("file_text_readln", {f}).Text(), "\xFF");
  CallBuiltin("file_text_close", {f});
}

TEST_F(FileBuiltins, ReadRealSkipsBlanksAndStopsAtTheFirstNonNumber) {
  int f = static_cast<int>(CallBuiltin("file_text_open_from_string", {"  3.5e2x"}).Real());
  EXPECT_EQ(350.0, CallBuiltin("file_text_read_real", {f}).Real());
  EXPECT_EQ("x", CallBuiltin("file_text_read_string", {f}).Text());
  int g = static_cast<int>(CallBuiltin("file_text_open_from_string", {"abc"}).Real());
  EXPECT_EQ(0.0, CallBuiltin("file_text_read_real", {g}).Real());
}

TEST_F(FileBuiltins, ByteOrderMarkSkippedOnlyForFiles) {
  ASSERT_TRUE(WriteTestFile(Save("bom.txt"), "\xEF\xBB\xBFhi"));
  int f = Open("file_text_open_read", "bom.txt");
  EXPECT_EQ("hi", CallBuiltin("file_text_read_string", {f}).Text());
  int g = static_cast<int>(CallBuiltin("file_text_open_from_string", {"\xEF\xBB\xBFhi"}).Real());
  EXPECT_EQ("\xEF\xBB\xBFhi", CallBuiltin("file_text_read_string", {g}).Text());
}

TEST_F(FileBuiltins, WritingTurnsLineFeedsIntoCrLfAndLandsOnClose) {
  int f = Open("file_text_open_write", "Logs\\Log.txt");
  ASSERT_GE(f, 1);
  CallBuiltin("file_text_write_string", {f, "a\nb\r\n"});
  CallBuiltin("file_text_write_real", {f, 0.5});
  CallBuiltin("file_text_writeln", {f});
  EXPECT_FALSE(Fs_Exists(Save("Logs/Log.txt").c_str()));  // nothing on disk before the close
  CallBuiltin("file_text_close", {f});
  EXPECT_EQ("a\r\nb\r\n0.5 \r\n", ReadTestFile(Save("Logs/Log.txt")));
}

// Each line feed not already after a carriage return gets one, at the start, the end or between
// two line feeds; a line feed after a carriage return that an earlier write ended with gets one too.
TEST_F(FileBuiltins, WritingAddsACarriageReturnBeforeEveryLoneLineFeed) {
  struct Case {
    std::vector<const char*> writes;
    const char* file;
  };
  const Case kCases[] = {
      {{"\nx\n\n"}, "\r\nx\r\n\r\n"},
      {{"no line end"}, "no line end"},
      {{"\r\n\r\r\n\n"}, "\r\n\r\r\n\r\n"},
      {{"a\r", "\nb"}, "a\r\r\nb"},
  };
  for (const Case& c : kCases) {
    int f = Open("file_text_open_write", "crlf.txt");
    ASSERT_GE(f, 1);
    for (const char* w : c.writes) CallBuiltin("file_text_write_string", {f, w});
    CallBuiltin("file_text_close", {f});
    EXPECT_EQ(c.file, ReadTestFile(Save("crlf.txt"))) << c.writes[0];
  }
}

TEST_F(FileBuiltins, AppendToABundleFileCopiesItIntoTheSaveArea) {
  ASSERT_TRUE(WriteTestFile(Bundle("list.txt"), "one"));
  int f = Open("file_text_open_append", "list.txt");
  CallBuiltin("file_text_write_string", {f, "two"});
  CallBuiltin("file_text_close", {f});
  EXPECT_EQ("onetwo", ReadTestFile(Save("list.txt")));
  EXPECT_EQ("one", ReadTestFile(Bundle("list.txt")));
}

TEST_F(FileBuiltins, AFailedOpenNeverLeavesAReadLoopSpinning) {
  ExpectRunErrors expected;  // raised on purpose
  int f = Open("file_text_open_read", "missing.txt");
  EXPECT_EQ(-1, f);
  EXPECT_TRUE(Logged("ERROR!!! :: Failed to open file: missing.txt"));
  int guard = 0;
  while (CallBuiltin("file_text_eof", {f}).Real() < 0.5 && guard < 10) ++guard;
  EXPECT_EQ(0, guard);
  EXPECT_EQ("File is not opened for reading.", errors_.Last());
  CallBuiltin("file_open_read", {"missing.txt"});
  EXPECT_EQ(1.0, CallBuiltin("file_eof", {}).Real());
}

// A text file opened for reading is the save area's copy when that one reads, with its byte-order
// mark skipped as for any file; an entry there that does not read as a file leaves the bundle's.
TEST_F(FileBuiltins, ReadingOpensTheSaveAreasCopyWhenItReadsElseTheBundles) {
  ASSERT_TRUE(WriteTestFile(Save("both.txt"), "\xEF\xBB\xBFsaved"));
  ASSERT_TRUE(WriteTestFile(Bundle("both.txt"), "shipped"));
  const auto firstLine = [this](const char* name) {
    const int f = Open("file_text_open_read", name);
    if (f < 1) return std::string("not opened");
    std::string line = CallBuiltin("file_text_read_string", {f}).Text();
    CallBuiltin("file_text_close", {f});
    return line;
  };
  EXPECT_EQ("saved", firstLine("both.txt"));
  ASSERT_TRUE(WriteTestFile(Save("empty.txt"), ""));
  ASSERT_TRUE(WriteTestFile(Bundle("empty.txt"), "shipped"));
  EXPECT_EQ("", firstLine("empty.txt"));
  for (const std::string& kind : UnreadableKinds()) {
    SCOPED_TRACE(kind);
    ASSERT_TRUE(Fs_DeleteFile(Save("both.txt").c_str()));
    ASSERT_TRUE(MakeUnreadable(Save("both.txt"), kind));
    EXPECT_EQ("shipped", firstLine("both.txt"));
    EXPECT_TRUE(StillUnreadable(Save("both.txt"), kind));
  }
}

// A writable file is saved to the path its name was mapped to when it opened, not mapped again:
// a file of the name in another case made while it is open would otherwise be written instead.
TEST_F(FileBuiltins, AWritableFileIsSavedWhereItsNameWasMappedOnOpening) {
  struct Case {
    const char* name;
    const char* written;  // what the family's writes leave in the file
    std::function<void(const char*)> write;
  };
  const Case kCases[] = {
      {"Notes.txt", "kept", [this](const char* name) {
         const int f = Open("file_text_open_write", name);
         ASSERT_GE(f, 1);
         CallBuiltin("file_text_write_string", {f, "kept"});
         ASSERT_TRUE(WriteTestFile(Save("notes.txt"), "other"));
         CallBuiltin("file_text_close", {f});
       }},
      {"Notes.bin", "A", [this](const char* name) {
         const int f = static_cast<int>(CallBuiltin("file_bin_open", {name, 1}).Real());
         ASSERT_GE(f, 1);
         CallBuiltin("file_bin_write_byte", {f, 65});
         ASSERT_TRUE(WriteTestFile(Save("notes.bin"), "other"));
         CallBuiltin("file_bin_close", {f});
       }},
      {"Notes.log", "kept", [this](const char* name) {
         CallBuiltin("file_open_write", {name});
         CallBuiltin("file_write_string", {"kept"});
         ASSERT_TRUE(WriteTestFile(Save("notes.log"), "other"));
         CallBuiltin("file_close", {});
       }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    c.write(c.name);
    std::string lower = c.name;
    lower[0] = 'n';
    EXPECT_EQ(c.written, ReadTestFile(Save(c.name)));
    EXPECT_EQ("other", ReadTestFile(Save(lower)));
  }
}

// A bundle file opened to be read and written starts from the bundle's bytes and is saved into the
// save area: the bundle is never written.
TEST_F(FileBuiltins, ABundleFileOpenedForWritingIsSavedIntoTheSaveArea) {
  ASSERT_TRUE(WriteTestFile(Bundle("shipped.bin"), "ab"));
  const int f = static_cast<int>(CallBuiltin("file_bin_open", {"shipped.bin", 2}).Real());
  ASSERT_GE(f, 1);
  CallBuiltin("file_bin_seek", {f, 2});
  CallBuiltin("file_bin_write_byte", {f, 99});
  CallBuiltin("file_bin_close", {f});
  EXPECT_EQ("abc", ReadTestFile(Save("shipped.bin")));
  EXPECT_EQ("ab", ReadTestFile(Bundle("shipped.bin")));
}

TEST_F(FileBuiltins, SlotsRunOutAtThirtyOne) {
  for (int i = 1; i <= 31; ++i) ASSERT_EQ(i, CallBuiltin("file_text_open_from_string", {"x"}).Real());
  EXPECT_EQ(-1.0, CallBuiltin("file_text_open_from_string", {"x"}).Real());
  EXPECT_EQ("Cannot open another file (maximum exceeded).", errors_.Last());
  CallBuiltin("file_text_close", {7});
  EXPECT_EQ(7.0, CallBuiltin("file_text_open_from_string", {"x"}).Real());
}

TEST_F(FileBuiltins, BinaryFilesReadWriteAndGrow) {
  int f = static_cast<int>(CallBuiltin("file_bin_open", {"data\\b.bin", 1}).Real());
  ASSERT_GE(f, 1);
  for (int b : {1, 2, 300}) CallBuiltin("file_bin_write_byte", {f, b});
  EXPECT_EQ(3.0, CallBuiltin("file_bin_size", {f}).Real());
  CallBuiltin("file_bin_close", {f});
  EXPECT_EQ(std::string("\x01\x02\x2c", 3), ReadTestFile(Save("data/b.bin")));
  int g = static_cast<int>(CallBuiltin("file_bin_open", {"data/b.bin", 0}).Real());
  CallBuiltin("file_bin_seek", {g, 2});
  EXPECT_EQ(44.0, CallBuiltin("file_bin_read_byte", {g}).Real());
  EXPECT_EQ(0.0, CallBuiltin("file_bin_read_byte", {g}).Real());
  EXPECT_EQ("Error reading byte.", errors_.Last());
  CallBuiltin("file_bin_write_byte", {g, 9});  // read-only: ignored
  CallBuiltin("file_bin_close", {g});
  EXPECT_EQ(3u, ReadTestFile(Save("data/b.bin")).size());
  CallBuiltin("file_bin_close", {g});
  EXPECT_EQ("Trying to close unopened file.", errors_.Last());
  EXPECT_EQ(-1.0, CallBuiltin("file_bin_open", {"nowhere.bin", 0}).Real());
  EXPECT_TRUE(Logged("Error opening binary file nowhere.bin"));
}

// The position follows reads and seeks and a size leaves it where it was; a rewrite empties the
// file and leaves it open for writing only, at its start. Both on a slot not open are told.
TEST_F(FileBuiltins, APositionFollowsReadsAndSeeksAndARewriteStartsTheFileAgain) {
  ASSERT_TRUE(WriteTestFile(Save("pos.bin"), "abcd"));
  const int f = static_cast<int>(CallBuiltin("file_bin_open", {"pos.bin", 0}).Real());
  ASSERT_GE(f, 1);
  EXPECT_EQ(0.0, CallBuiltin("file_bin_position", {f}).Real());
  EXPECT_EQ(97.0, CallBuiltin("file_bin_read_byte", {f}).Real());
  EXPECT_EQ(1.0, CallBuiltin("file_bin_position", {f}).Real());
  CallBuiltin("file_bin_seek", {f, 3});
  EXPECT_EQ(3.0, CallBuiltin("file_bin_position", {f}).Real());
  EXPECT_EQ(4.0, CallBuiltin("file_bin_size", {f}).Real());
  EXPECT_EQ(3.0, CallBuiltin("file_bin_position", {f}).Real());
  EXPECT_TRUE(errors_.Empty()) << errors_.Last();
  CallBuiltin("file_bin_rewrite", {f});
  EXPECT_EQ(0.0, CallBuiltin("file_bin_position", {f}).Real());
  EXPECT_EQ(0.0, CallBuiltin("file_bin_size", {f}).Real());
  CallBuiltin("file_bin_write_byte", {f, 7});
  EXPECT_EQ(1.0, CallBuiltin("file_bin_position", {f}).Real());
  EXPECT_TRUE(errors_.Empty()) << errors_.Last();
  CallBuiltin("file_bin_seek", {f, 0});
  EXPECT_EQ(0.0, CallBuiltin("file_bin_read_byte", {f}).Real());
  EXPECT_EQ("Error reading byte.", errors_.Last());
  CallBuiltin("file_bin_close", {f});
  EXPECT_EQ(std::string("\x07", 1), ReadTestFile(Save("pos.bin")));
  errors_.Clear();
  CallBuiltin("file_bin_rewrite", {f});
  ASSERT_EQ(1u, errors_.Messages().size());
  EXPECT_EQ("Trying to rewrite unopened file.", errors_.Last());
  const TestValue nowhere = CallBuiltin("file_bin_position", {f});
  ASSERT_EQ(2u, errors_.Messages().size());
  EXPECT_EQ("File is not opened.", errors_.Last());
  EXPECT_NE(KIND_REAL, nowhere.Kind());
  EXPECT_EQ(std::string("\x07", 1), ReadTestFile(Save("pos.bin")));
}

TEST_F(FileBuiltins, AppendModeOfMemoryFiles) {
  ASSERT_TRUE(WriteTestFile(Save("ten.bin"), "0123456789"));
  MemoryFileHandle* h = LoadSave_fopen(Save("ten.bin").c_str(), "a");
  ASSERT_NE(nullptr, h);
  LoadSave_fwrite("abcde", 1, 5, h);
  LoadSave_fclose(h);
  EXPECT_EQ("0123456789abcde", ReadTestFile(Save("ten.bin")));
  EXPECT_EQ(nullptr, LoadSave_fopen("absent.bin", "rb"));
}

// Appending to a file that is there but cannot be read would write back only the appended part.
TEST_F(FileBuiltins, AFileThatCannotBeReadIsNeitherOpenedForAppendingNorReplaced) {
  for (const std::string& kind : UnreadableKinds()) {
    SCOPED_TRACE(kind);
    const std::string path = Save("locked.txt");
    ASSERT_TRUE(MakeUnreadable(path, kind));
    for (const char* mode : {"a", "a+", "r+", "rt+"}) {
      MemoryFileHandle* h = LoadSave_fopen(path.c_str(), mode);
      EXPECT_EQ(nullptr, h) << mode;
      if (h) {
        LoadSave_fwrite("new", 1, 3, h);
        LoadSave_fclose(h);
      }
      EXPECT_TRUE(StillUnreadable(path, kind)) << mode;
    }
    EXPECT_EQ(-1, Open("file_text_open_append", "locked.txt"));
    EXPECT_TRUE(StillUnreadable(path, kind));
    EXPECT_TRUE(Logged("Could not read"));
    // Writing afresh is asked for: it still replaces the file.
    MemoryFileHandle* fresh = LoadSave_fopen(path.c_str(), "w");
    ASSERT_NE(nullptr, fresh);
    LoadSave_fclose(fresh);
    EXPECT_FALSE(StillUnreadable(path, kind));
    ASSERT_TRUE(Fs_DeleteFile(path.c_str()));
  }
}

// An appending open adds the new bytes to the file as it is on disk: it neither reads the file nor
// writes it anew, so what another writer put there meanwhile stays, the file keeps its identity,
// and a save in the middle is not written again at the close.
TEST_F(FileBuiltins, AppendingWritesOnlyTheNewBytes) {
  struct Case {
    const char* open;   // the builtin that opens for appending
    bool slot;          // the text-slot family (else the older single file)
  };
  const Case kCases[] = {{"file_text_open_append", true}, {"file_open_append", false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.open);
    const std::string path = Save("Logs/run.log");
    ASSERT_TRUE(Fs_CreateDirectories(Save("Logs").c_str()));
    ASSERT_TRUE(WriteTestFile(path, "first\r\n"));
    struct stat before {};
    ASSERT_EQ(0, stat(path.c_str(), &before));
    const TestValue opened = CallBuiltin(c.open, {"Logs\\run.log"});
    const int f = static_cast<int>(opened.Real());
    if (c.slot) { ASSERT_GE(f, 1); }
    // Someone else adds to the file while it is open: an appender must not put back the old copy.
    {
      FILE* other = std::fopen(path.c_str(), "ab");
      ASSERT_NE(nullptr, other);
      std::fputs("other\r\n", other);
      std::fclose(other);
    }
    if (c.slot) {
      CallBuiltin("file_text_write_string", {f, "second"});
      CallBuiltin("file_text_writeln", {f});
      ASSERT_TRUE(LoadSave_fflush(g_TextFiles[f].handle));
      EXPECT_EQ("first\r\nother\r\nsecond\r\n", ReadTestFile(path));
      CallBuiltin("file_text_write_string", {f, "third"});
      CallBuiltin("file_text_close", {f});
    } else {
      CallBuiltin("file_write_string", {"second"});
      CallBuiltin("file_writeln", {});
      CallBuiltin("file_write_string", {"third"});
      CallBuiltin("file_close", {});
    }
    EXPECT_EQ("first\r\nother\r\nsecond\r\nthird", ReadTestFile(path));
    struct stat after {};
    ASSERT_EQ(0, stat(path.c_str(), &after));
    EXPECT_EQ(before.st_ino, after.st_ino) << "the file was replaced rather than added to";
    ASSERT_TRUE(Fs_DeleteFile(path.c_str()));
  }
  // A missing file is made by the close, empty when nothing was written.
  const int f = Open("file_text_open_append", "fresh.txt");
  ASSERT_GE(f, 1);
  EXPECT_FALSE(Fs_Exists(Save("fresh.txt").c_str()));
  CallBuiltin("file_text_close", {f});
  EXPECT_TRUE(Fs_Exists(Save("fresh.txt").c_str()));
  EXPECT_EQ("", ReadTestFile(Save("fresh.txt")));
}

TEST_F(FileBuiltins, OlderFamilyStaysInTheSaveArea) {
  // Outside the save area but inside the test's own folder, so that a broken mapping leaves
  // nothing behind for a later run to find.
  const std::string escape = root_.Path() + "/escape.txt";
  CallBuiltin("file_open_write", {escape});  // refused by the mapping: nothing written anywhere
  CallBuiltin("file_write_string", {"x"});
  CallBuiltin("file_close", {});
  EXPECT_FALSE(Fs_Exists(escape.c_str()));
  EXPECT_FALSE(Fs_Exists(Save("escape.txt").c_str()));
  CallBuiltin("file_open_write", {"old.txt"});
  CallBuiltin("file_write_string", {"line"});
  CallBuiltin("file_writeln", {});
  CallBuiltin("file_write_real", {2.5});
  CallBuiltin("file_close", {});
  EXPECT_EQ("line\r\n    2.5000", ReadTestFile(Save("old.txt")));
  CallBuiltin("file_open_read", {"old.txt"});
  EXPECT_EQ("line", CallBuiltin("file_read_string", {}).Text());
  EXPECT_EQ(0.0, CallBuiltin("file_eof", {}).Real());
  EXPECT_EQ(2.5, CallBuiltin("file_read_real", {}).Real());
  EXPECT_EQ("", CallBuiltin("file_readln", {}).Text());
  EXPECT_EQ(1.0, CallBuiltin("file_eof", {}).Real());
  CallBuiltin("file_close", {});
}

// The older family has one file: opening another, for reading, writing or appending, closes the
// one open first, so what was written to it is kept.
TEST_F(FileBuiltins, OpeningAnotherOlderFileClosesTheOneOpenAndKeepsWhatWasWritten) {
  ASSERT_TRUE(WriteTestFile(Save("in.txt"), "read me"));
  const char* opens[] = {"file_open_read", "file_open_write", "file_open_append"};
  for (const char* open : opens) {
    SCOPED_TRACE(open);
    const std::string first = std::string("first_") + (open + 10) + ".txt";
    CallBuiltin("file_open_write", {first});
    CallBuiltin("file_write_string", {"kept"});
    CallBuiltin(open, {std::string(open) == "file_open_read" ? "in.txt" : "second.txt"});
    EXPECT_EQ("kept", ReadTestFile(Save(first)));
    if (std::string(open) == "file_open_read") {
      EXPECT_EQ("read me", CallBuiltin("file_read_string", {}).Text());
    }
    CallBuiltin("file_close", {});
  }
  EXPECT_TRUE(errors_.Empty()) << errors_.Last();
}

TEST_F(FileBuiltins, FatalErrorFlushesFilesOpenForWriting) {
  ExpectRunErrors expected;  // raised on purpose
  int f = Open("file_text_open_write", "crash.log");
  CallBuiltin("file_text_write_string", {f, "before the end"});
  RunError_Fatal("test fatal");
  EXPECT_EQ("before the end", ReadTestFile(Save("crash.log")));
}

// The process dies with a file open for writing: the old content survives whole.
TEST_F(FileBuiltins, KilledWhileWritingKeepsTheOldFile) {
  ASSERT_TRUE(WriteTestFile(Save("progress.txt"), "old progress"));
  int ready[2];
  ASSERT_EQ(0, pipe(ready));
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(ready[0]);
    int f = Open("file_text_open_write", "progress.txt");
    for (int i = 0; i < 1000; ++i) CallBuiltin("file_text_write_string", {f, "new progress\n"});
    char c = f > 0 ? 'w' : 'x';
    (void)!write(ready[1], &c, 1);
    for (;;) pause();
  }
  close(ready[1]);
  char c = 0;
  ASSERT_EQ(1, read(ready[0], &c, 1));
  close(ready[0]);
  EXPECT_EQ('w', c);
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_EQ("old progress", ReadTestFile(Save("progress.txt")));
}

}  // namespace

namespace {

class FileMisuse : public FileBuiltins {
 protected:
  size_t Told(const std::string& line) const {
    return static_cast<size_t>(std::count(lines_.begin(), lines_.end(), line));
  }
};

// Each misuse of the text-file builtins is told in its own words, once, and changes nothing: a
// text open from what is not a text, a close of a number outside the slots, the older family's
// opens without a name, and every open while all 31 slots are taken.
TEST_F(FileMisuse, EachIsToldInItsOwnWordsOnceAndChangesNothing) {
  lines_.clear();
  EXPECT_EQ(-1.0, CallBuiltin("file_text_open_from_string", {5}).Real());
  EXPECT_EQ(1u, Told("ERROR!!! :: wrong type for filename\n"));
  EXPECT_TRUE(errors_.Messages().empty());  // a log line, not a run-time error

  for (int slot : {0, 32}) {
    errors_.Clear();
    CallBuiltin("file_text_close", {slot});
    EXPECT_EQ(std::vector<std::string>{"Trying to close text file that has not been opened."}, errors_.Messages())
        << slot;
    EXPECT_FALSE(errors_.Fatal().back()) << slot;
  }

  const struct {
    const char* builtin;
    const char* told;
  } unnamed[] = {{"file_open_write", "Error opening file for writing."},
                 {"file_open_append", "Error opening file for appending."}};
  for (const auto& c : unnamed) {
    errors_.Clear();
    CallBuiltin(c.builtin, {7});
    ASSERT_FALSE(errors_.Messages().empty()) << c.builtin;
    EXPECT_EQ(c.told, errors_.Messages().back()) << c.builtin;
    EXPECT_EQ(1, std::count(errors_.Messages().begin(), errors_.Messages().end(), std::string(c.told)));
  }

  for (int i = 1; i <= 31; ++i) ASSERT_EQ(i, CallBuiltin("file_text_open_from_string", {"x"}).Real());
  for (const char* builtin : {"file_text_open_read", "file_text_open_write", "file_text_open_append",
                              "file_text_open_from_string"}) {
    ASSERT_TRUE(WriteTestFile(Save("kept.txt"), "kept"));
    errors_.Clear();
    EXPECT_EQ(-1.0, CallBuiltin(builtin, {"kept.txt"}).Real()) << builtin;
    EXPECT_EQ(std::vector<std::string>{"Cannot open another file (maximum exceeded)."}, errors_.Messages())
        << builtin;
    EXPECT_EQ("kept", ReadTestFile(Save("kept.txt"))) << builtin << " wrote over a file it never opened";
  }
}

}  // namespace

namespace {

// A game stopped by a fatal error still leaves on disk what it had written to a text file it never
// closed: the runner's flush before the exit reaches the files open for writing.
TEST_F(FileBuiltins, AFatalErrorLeavesWhatAnUnclosedFileHeldOnDisk) {
  const int f = Open("file_text_open_write", "pending.txt");
  ASSERT_GE(f, 1);
  CallBuiltin("file_text_write_string", {f, "kept before the end"});
  RunError_Fatal("the game stops here");
  ASSERT_EQ(std::vector<int>{1}, errors_.ExitCodes());
  EXPECT_EQ("kept before the end", ReadTestFile(Save("pending.txt")));
}

}  // namespace
