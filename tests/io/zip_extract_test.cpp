// Zip extraction into the save area: entries land under the destination, names that would
// leave it are refused, damaged entries and entries past the size cap are not written.
#include <gtest/gtest.h>

#include <zip.h>

#include <string>
#include <utility>
#include <vector>

#include "core/console.h"
#include "io/zip_extract.h"
#include "platform/fs/fs.h"
#include "support/io_fixture.h"
#include "support/temp_folder.h"

namespace zip_extract_test {

// One archive member for MakeZip to add. For a folder entry the bytes are ignored.
struct Entry {
  std::string name;
  std::string bytes;  // a name ending in "/" is a folder entry
};

// Writes an archive; stored entries are not compressed, so their bytes can be found in it.
void MakeZip(const std::string& path, const std::vector<Entry>& entries, bool store = false) {
  // The ASSERT_ macros need a function returning void. A failing one leaves MakeZip alone, not the
  // test that called it, so the test's own checks still run afterwards.
  int error = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_TRUE(z);
  for (const Entry& e : entries) {
    if (!e.name.empty() && e.name.back() == '/') {
      ASSERT_GE(zip_dir_add(z, e.name.c_str(), ZIP_FL_ENC_UTF_8), 0);
      continue;
    }
    // The last argument, 0, leaves ownership of the bytes with the entry. libzip keeps the pointer
    // and reads through it when the archive is closed, so the entries must stay alive and
    // unchanged until zip_close below.
    zip_source_t* src = zip_source_buffer(z, e.bytes.data(), e.bytes.size(), 0);
    const zip_int64_t index = zip_file_add(z, e.name.c_str(), src, ZIP_FL_ENC_UTF_8);
    ASSERT_GE(index, 0) << e.name;
    if (store) zip_set_file_compression(z, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
  }
  // The archive reaches the disk here; the calls above only queue what goes into it.
  ASSERT_EQ(zip_close(z), 0);
}

// Splits captured console output by the hook's flag: main console lines go to lines_, the others
// to scriptLines_, which ScriptLogged searches by substring.
class ZipExtract : public IoFixture {
 protected:
  bool ScriptLogged(const std::string& text) const {
    for (const std::string& line : scriptLines_)
      if (line.find(text) != std::string::npos) return true;
    return false;
  }
  void SetUp() override {
    IoFixture::SetUp();
    // Both pointers are set before the hook is installed, because the hook uses them without a
    // null check.
    g_ScriptLines = &scriptLines_;
    g_MainLines = &lines_;
    // The lambda captures nothing, so it can reach this test's vectors only through the static
    // pointers.
    Console_SetCaptureHook(
        [](bool mainConsole, const char* line) { (mainConsole ? g_MainLines : g_ScriptLines)->push_back(line); });
  }
  void TearDown() override {
    // The base teardown runs while the pointers are still set, so a line printed during it still
    // has a vector to go to.
    IoFixture::TearDown();
    g_ScriptLines = g_MainLines = nullptr;
  }
  static inline std::vector<std::string>* g_ScriptLines = nullptr;
  static inline std::vector<std::string>* g_MainLines = nullptr;
  std::vector<std::string> scriptLines_;
};

TEST_F(ZipExtract, FolderEntryAndTwoFilesGiveThreeEntriesAndTwoFiles) {
  const std::string archive = Save("pack.zip");
  MakeZip(archive, {{"data/", ""}, {"data/a.txt", "alpha"}, {"b.txt", "bravo"}});
  std::vector<std::string> names;
  EXPECT_EQ(Zip_Unzip(archive.c_str(), "out", &names), 3);
  EXPECT_EQ(ReadTestFile(Save("out/data/a.txt")), "alpha");
  EXPECT_EQ(ReadTestFile(Save("out/b.txt")), "bravo");
  // Names come back in archive order with the destination in front, and the folder entry keeps its
  // closing slash.
  EXPECT_EQ(names, (std::vector<std::string>{"out/data/", "out/data/a.txt", "out/b.txt"}));
}

TEST_F(ZipExtract, MissingArchiveTouchesNothing) {
  EXPECT_EQ(Zip_Unzip(Save("none.zip").c_str(), "out"), 0);
  EXPECT_TRUE(ScriptLogged("Unable to open " + Save("none.zip") + " for decompression"));
  EXPECT_EQ(ReadTestFile(Save("out")), "<missing>");
}

TEST_F(ZipExtract, NamesThatLeaveTheDestinationAreRefused) {
  const std::string archive = Save("evil.zip");
  MakeZip(archive, {{"../escape.txt", "x"},
                    {"inner/../../escape2.txt", "x"},
                    {"..\\escape3.txt", "x"},
                    {"/abs.txt", "x"},
                    {"C:evil.txt", "x"},
                    {"fine/..name.txt", "kept"}});
  // The result counts the entries met, not the files written: five refused and one kept give 6.
  // With a destination two levels deep, "../escape.txt" would land in deep/escape.txt, still
  // inside the save area where the test can look for it.
  EXPECT_EQ(Zip_Unzip(archive.c_str(), "deep/out"), 6);
  EXPECT_EQ(ReadTestFile(Save("deep/escape.txt")), "<missing>");
  EXPECT_EQ(ReadTestFile(Save("escape2.txt")), "<missing>");
  EXPECT_EQ(ReadTestFile(Save("deep/out/abs.txt")), "<missing>");
  EXPECT_EQ(ReadTestFile(Save("deep/out/fine/..name.txt")), "kept");
  EXPECT_TRUE(ScriptLogged("refusing entry '../escape.txt'"));
  EXPECT_TRUE(ScriptLogged("refusing entry 'C:evil.txt'"));
}

// Two dots are refused only as a whole path part, with either slash as separator: "a..b" and "..."
// pass, "a/.." does not. A leading slash of either kind, a drive prefix, an empty name and null
// are refused too.
TEST_F(ZipExtract, EntryNameChecks) {
  struct Case {
    const char* name;
    bool safe;
  };
  for (const Case c : {Case{"a.txt", true}, Case{"a/b/c", true}, Case{"a..b", true}, Case{"...", true}, Case{"", false},
                       Case{"..", false}, Case{"a/..", false}, Case{"../a", false}, Case{"a\\..\\b", false},
                       Case{"\\a", false}, Case{"/a", false}, Case{"d:a", false}}) {
    EXPECT_EQ(Zip_EntryNameSafe(c.name), c.safe) << c.name;
  }
  EXPECT_FALSE(Zip_EntryNameSafe(nullptr));
}

TEST_F(ZipExtract, DamagedEntryIsNotWritten) {
  const std::string archive = Save("bad.zip");
  const std::string payload(200, 'Q');
  // Stored, not compressed, so that the run of 200 Q's can be found in the archive's bytes.
  MakeZip(archive, {{"good.txt", "fine"}, {"bad.txt", payload}}, true);
  std::string bytes = ReadTestFile(archive);
  const size_t at = bytes.find(payload);
  ASSERT_NE(at, std::string::npos);
  bytes[at + 100] = 'R';  // the stored bytes no longer match their checksum
  ASSERT_TRUE(WriteTestFile(archive, bytes));
  // The damaged entry still counts, and the sound one before it stays written.
  EXPECT_EQ(Zip_Unzip(archive.c_str(), "out"), 2);
  EXPECT_EQ(ReadTestFile(Save("out/good.txt")), "fine");
  EXPECT_EQ(ReadTestFile(Save("out/bad.txt")), "<missing>");
  EXPECT_TRUE(Logged("read underflow detected"));
}

TEST_F(ZipExtract, TotalSizeIsCapped) {
  const std::string archive = Save("big.zip");
  MakeZip(
      archive,
      {{"one.bin", std::string(600, 'a')}, {"two.bin", std::string(600, 'b')}, {"three.bin", std::string(300, 'c')}});
  // After one.bin 400 bytes of the 1000 are left: two.bin needs 600 and is skipped, three.bin
  // needs 300 and fits. A refused entry thus uses up none of the cap and does not end the
  // extraction.
  EXPECT_EQ(Zip_Unzip(archive.c_str(), "out", nullptr, 1000), 3);
  EXPECT_EQ(ReadTestFile(Save("out/one.bin")).size(), 600u);
  EXPECT_EQ(ReadTestFile(Save("out/two.bin")), "<missing>");
  EXPECT_EQ(ReadTestFile(Save("out/three.bin")).size(), 300u);
  EXPECT_TRUE(ScriptLogged("entry 'two.bin' is too large to extract"));
}

// The cap is on the bytes written in all: entries that reach it exactly are written, and one byte
// more is refused.
TEST_F(ZipExtract, EntriesReachingTheCapExactlyAreWrittenAndOneByteMoreIsNot) {
  const std::string archive = Save("edge.zip");
  MakeZip(archive, {{"one.bin", std::string(600, 'a')}, {"two.bin", std::string(400, 'b')}});
  EXPECT_EQ(Zip_Unzip(archive.c_str(), "exact", nullptr, 1000), 2);
  EXPECT_EQ(ReadTestFile(Save("exact/two.bin")).size(), 400u);
  // Now 600 + 400 is one more than 999. The separate destination keeps the two.bin written by the
  // first run from being found by the check below.
  EXPECT_EQ(Zip_Unzip(archive.c_str(), "short", nullptr, 999), 2);
  EXPECT_EQ(ReadTestFile(Save("short/one.bin")).size(), 600u);
  EXPECT_EQ(ReadTestFile(Save("short/two.bin")), "<missing>");
  EXPECT_TRUE(ScriptLogged("entry 'two.bin' is too large to extract"));
}

// An entry that cannot be written (a folder of the player's stands under its name) is told once;
// the folder keeps what it holds and the entries after it are written.
TEST_F(ZipExtract, AnEntryThatCannotBeWrittenIsToldOnceAndWhatStandsThereIsKept) {
  const std::string archive = Save("blocked.zip");
  MakeZip(archive, {{"a.txt", "first"}, {"notes", "the archive's"}, {"z.txt", "last"}});
  ASSERT_TRUE(Fs_CreateDirectories(Save("out/notes").c_str()));
  // A file inside the folder shows whether extraction cleared the folder to make room for the
  // entry.
  ASSERT_TRUE(WriteTestFile(Save("out/notes/mine.txt"), "the player's"));
  EXPECT_EQ(Zip_Unzip(archive.c_str(), "out"), 3);
  EXPECT_EQ(ReadTestFile(Save("out/a.txt")), "first");
  EXPECT_EQ(ReadTestFile(Save("out/z.txt")), "last");
  EXPECT_EQ(ReadTestFile(Save("out/notes/mine.txt")), "the player's");
  int told = 0;
  // Each comparison adds 0 or 1, so a message repeated for the same entry would fail the check
  // below.
  for (const std::string& line : scriptLines_) told += line.find("UNZIP: Failed to write compressed file entry") != std::string::npos;
  EXPECT_EQ(1, told);
}

}  // namespace zip_extract_test
