/*
 * Exercises the file builtins by name through CallBuiltin and checks three things: the value
 * returned, the lines logged, and what then stands in the save area and the bundle. Most tests
 * first put real files in those two folders, since the answers depend on which of them holds a
 * name. Success has no common value here: a copy answers 0 and a rename 1, so each check spells
 * out its own number. The last test calls the path helpers directly and needs no fixture.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "io/builtins_file_system.h"
#include "io/file_find.h"
#include "io/file_system.h"
#include "io/shell.h"
#include "core/memory_manager.h"
#include "platform/fs/fs.h"
#include "support/builtin_harness.h"
#include "support/file_size_limit.h"
#include "support/io_fixture.h"
#include "support/run_error_capture.h"
#include "tests/io/io_builtins.h"

namespace {

class FileSystemBuiltins : public IoFixture {
 protected:
  void SetUp() override {
    IoFixture::SetUp();
    EnsureIoBuiltins();
  }
  void TearDown() override {
    // The find list is global, so a test that stops halfway through a search would otherwise leave
    // its remaining names to the next test.
    FindList_Clear(&g_FindList);
    IoFixture::TearDown();
  }
  // Runs a whole search and returns the names in the order the builtins gave them. An empty name
  // marks the end, and the search is closed before returning. With a mask of 0 folders are left
  // out; 16 adds them.
  std::vector<std::string> Find(const char* pattern, int mask) {
    std::vector<std::string> names;
    for (std::string n = CallBuiltin("file_find_first", {pattern, mask}).Text(); !n.empty();
         n = CallBuiltin("file_find_next", {}).Text()) {
      names.push_back(n);
    }
    CallBuiltin("file_find_close", {});
    return names;
  }
  RunErrorCapture errors_;
};

TEST_F(FileSystemBuiltins, FindListsTheSaveAreaThenTheBundleOnce) {
  for (const char* n : {"b.txt", "a.txt", "x.dat"}) ASSERT_TRUE(WriteTestFile(Save(n), "s"));
  for (const char* n : {"a.txt", "c.TXT", "y.dat"}) ASSERT_TRUE(WriteTestFile(Bundle(n), "b"));
  ASSERT_TRUE(Fs_CreateDirectory(Save("folder.txt").c_str()));
  // The save area gives a.txt and b.txt. The bundle's a.txt is dropped because that name is
  // already listed, and c.TXT matches although its case differs.
  EXPECT_EQ((std::vector<std::string>{"a.txt", "b.txt", "c.TXT"}), Find("*.txt", 0));
  EXPECT_EQ((std::vector<std::string>{"a.txt", "b.txt", "folder.txt", "c.TXT"}), Find("*.txt", 16));
  ASSERT_TRUE(WriteTestFile(Save("nodot"), "s"));
  // Five names come from the save area (a.txt, b.txt, folder.txt, nodot, x.dat) and two more from
  // the bundle (c.TXT, y.dat).
  EXPECT_EQ(7u, Find("*.*", 16).size());  // "*.*" also matches names without a dot
  // Find has closed the search, so asking for another name gives the empty text rather than a
  // leftover.
  EXPECT_EQ("", CallBuiltin("file_find_next", {}).Text());
  EXPECT_TRUE(Find("*.none", 0).empty());
}

struct NameCase {
  const char* builtin;
  const char* in;
  const char* out;
};

TEST_F(FileSystemBuiltins, FileNameParts) {
  // Both slashes separate folders, and the last one of either kind decides. The path keeps that
  // separator while the dir drops it. A dot in a folder's name is no extension, so "a.b\\noext"
  // has none.
  const NameCase cases[] = {
      {"filename_name", "C:\\games\\save.txt", "save.txt"},
      {"filename_name", "dir/file", "file"},
      {"filename_name", "plain", "plain"},
      {"filename_path", "C:\\games\\save.txt", "C:\\games\\"},
      {"filename_dir", "C:\\games\\save.txt", "C:\\games"},
      {"filename_path", "a/b\\c", "a/b\\"},
      {"filename_path", "nowhere.txt", ""},
      {"filename_drive", "C:\\games\\save.txt", "C:"},
      {"filename_drive", "games/save.txt", ""},
      {"filename_ext", "a.b\\c.txt", ".txt"},
      {"filename_ext", "a.b\\noext", ""},
  };
  for (const NameCase& c : cases) EXPECT_EQ(c.out, CallBuiltin(c.builtin, {c.in}).Text()) << c.builtin << " " << c.in;
  // A bare name normally has an empty path, as nowhere.txt shows above. Once the file exists in
  // the save area, the answer is the save folder itself, with a backslash added for the path form.
  ASSERT_TRUE(WriteTestFile(Save("here.txt"), "x"));
  EXPECT_EQ(save_ + "\\", CallBuiltin("filename_path", {"here.txt"}).Text());
  EXPECT_EQ(save_, CallBuiltin("filename_dir", {"here.txt"}).Text());
}

struct ChangeExtCase {
  const char* name;
  const char* ext;
  const char* out;
};

TEST_F(FileSystemBuiltins, ChangeExtension) {
  // Only the part from the last dot on is replaced, so "a.b.c" keeps "a.b". A name without a dot
  // gets one when the extension lacks it, but an empty extension adds nothing.
  const ChangeExtCase cases[] = {
      {"a.b.c", ".txt", "a.b.txt"},
      {"a.b.c", "txt", "a.btxt"},  // no dot is added when the name had one
      {"name", "txt", "name.txt"},
      {"name", ".txt", "name.txt"},
      {"name", "", "name"},
  };
  for (const ChangeExtCase& c : cases) {
    EXPECT_EQ(c.out, CallBuiltin("filename_change_ext", {c.name, c.ext}).Text()) << c.name << " " << c.ext;
  }
}

TEST_F(FileSystemBuiltins, OnlyTheSaveAreaChanges) {
  ASSERT_TRUE(WriteTestFile(Bundle("shipped.txt"), "bundle"));
  // Deleting a name that only the bundle holds gives an undefined value, and the file can still be
  // found afterwards.
  EXPECT_EQ(KIND_UNDEFINED, CallBuiltin("file_delete", {"shipped.txt"}).Kind());
  EXPECT_EQ("bundle", ReadTestFile(Bundle("shipped.txt")));
  EXPECT_EQ(1.0, CallBuiltin("file_exists", {"shipped.txt"}).Real());
  // 0 means the copy worked and -1 that it failed. The copies folder did not exist before, so the
  // copy has to create it.
  EXPECT_EQ(0.0, CallBuiltin("file_copy", {"shipped.txt", "copies\\shipped.txt"}).Real());
  EXPECT_EQ("bundle", ReadTestFile(Save("copies/shipped.txt")));
  EXPECT_EQ(1.0, CallBuiltin("file_rename", {"copies/shipped.txt", "copies/renamed.txt"}).Real());
  EXPECT_EQ(1.0, CallBuiltin("file_delete", {"copies/renamed.txt"}).Real());
  EXPECT_EQ(0.0, CallBuiltin("file_exists", {"copies/renamed.txt"}).Real());
  EXPECT_EQ(-1.0, CallBuiltin("file_copy", {"absent.txt", "b.txt"}).Real());
  EXPECT_TRUE(Logged("Unable to open source file absent.txt"));
}

// A copy or a rename that fails leaves what stands under both names as it was, and a failed copy
// is told once: a missing source, a destination that cannot be written (a folder of the player's
// under its name, the file size limit reached partway), a rename from nothing or onto a folder.
TEST_F(FileSystemBuiltins, AFailedCopyOrRenameWritesNothingOverAndACopyIsToldOnce) {
  ASSERT_TRUE(WriteTestFile(Save("source.txt"), std::string(300, 's')));
  ASSERT_TRUE(WriteTestFile(Save("mine.txt"), "the player's"));
  ASSERT_TRUE(Fs_CreateDirectories(Save("Folder").c_str()));
  ASSERT_TRUE(WriteTestFile(Save("Folder/inside.txt"), "inside"));
  // Counts log lines that contain the text, not occurrences, so a line adds at most one.
  auto countLogged = [&](const std::string& text) {
    int n = 0;
    for (const std::string& line : lines_) n += line.find(text) != std::string::npos;
    return n;
  };
  EXPECT_EQ(-1.0, CallBuiltin("file_copy", {"absent.txt", "mine.txt"}).Real());
  EXPECT_EQ(1, countLogged("Unable to open source file absent.txt"));
  EXPECT_EQ(-1.0, CallBuiltin("file_copy", {"source.txt", "Folder"}).Real());
  EXPECT_EQ(1, countLogged("Unable to open destination file Folder"));
  {
    // The block confines the limit to this one copy. The source has 300 bytes, so writing stops
    // after 64, when the copy has already begun.
    const FileSizeLimit limit(64);
    EXPECT_EQ(-1.0, CallBuiltin("file_copy", {"source.txt", "mine.txt"}).Real());
  }
  EXPECT_EQ(1, countLogged("Unable to open destination file mine.txt"));
  // The two failures differ: a missing source gives an undefined value, while a destination that
  // is a folder gives 0.
  EXPECT_EQ(KIND_UNDEFINED, CallBuiltin("file_rename", {"absent.txt", "mine.txt"}).Kind());
  EXPECT_EQ(0.0, CallBuiltin("file_rename", {"source.txt", "Folder"}).Real());
  EXPECT_EQ(std::string(300, 's'), ReadTestFile(Save("source.txt")));
  EXPECT_EQ("the player's", ReadTestFile(Save("mine.txt")));
  EXPECT_EQ("inside", ReadTestFile(Save("Folder/inside.txt")));
  // Listing the folder also catches a partly written or temporary file left behind under some
  // other name. The comparison is ordered, with the capital F before the small letters.
  std::vector<FsEntry> entries;
  ASSERT_TRUE(Fs_List(save_.c_str(), &entries));
  std::vector<std::string> names;
  for (const FsEntry& e : entries) names.push_back(e.name);
  EXPECT_EQ((std::vector<std::string>{"Folder", "mine.txt", "source.txt"}), names);
}

TEST_F(FileSystemBuiltins, DirectoryDestroyRefusesTheRootAndAnythingOutside) {
  ASSERT_TRUE(WriteTestFile(Save("keep.txt"), "k"));
  ASSERT_TRUE(Fs_CreateDirectories((root_ / "outside").c_str()));
  ASSERT_TRUE(WriteTestFile(root_ / "outside/precious", "p"));
  CallBuiltin("directory_destroy", {""});
  EXPECT_TRUE(Logged("refusing an empty folder name"));
  // "sub/.." leads back to the save area although no sub folder exists, so names must be resolved
  // before they are judged. The full paths below must be refused by the same rule.
  for (const char* name : {".", "/", "..", "sub/..", "../outside"}) CallBuiltin("directory_destroy", {name});
  CallBuiltin("directory_destroy", {save_});
  CallBuiltin("directory_destroy", {(root_ / "outside")});
  EXPECT_TRUE(Logged("it is the save area itself"));
  EXPECT_TRUE(Logged("outside the save area"));
  EXPECT_EQ("k", ReadTestFile(Save("keep.txt")));
  EXPECT_EQ("p", ReadTestFile(root_ / "outside/precious"));
  EXPECT_EQ(1.0, CallBuiltin("directory_create", {"a\\b\\c"}).Real());
  // Folder names are matched ignoring case, and the backslashes given to directory_create made
  // nested folders. Destroying "a" then takes b and c with it.
  EXPECT_EQ(1.0, CallBuiltin("directory_exists", {"A/B"}).Real());
  CallBuiltin("directory_destroy", {"a"});
  EXPECT_EQ(0.0, CallBuiltin("directory_exists", {"a"}).Real());
  EXPECT_EQ("k", ReadTestFile(Save("keep.txt")));
}

TEST_F(FileSystemBuiltins, AttributesOfFilesAndFolders) {
  ASSERT_TRUE(WriteTestFile(Save("f.txt"), "x"));
  ASSERT_TRUE(Fs_CreateDirectory(Bundle("dir").c_str()));
  EXPECT_EQ(32.0, CallBuiltin("file_attributes", {"f.txt", 0}).Real());
  EXPECT_EQ(0.0, CallBuiltin("file_attributes", {"absent", 0}).Real());
}

TEST_F(FileSystemBuiltins, ProgramsParametersAndEnvironment) {
  EXPECT_EQ(-1.0, CallBuiltin("execute_program", {"/nonexistent/program", "", 1}).Real());
  EXPECT_TRUE(Logged("Cannot execute /nonexistent/program"));
  // The result is checked right after the call with no polling, so with 1 as the last argument the
  // program must have finished before the call returns.
  EXPECT_EQ(0.0, CallBuiltin("execute_program", {"touch", "\"made by test\"", 1}).Real());
  EXPECT_TRUE(Fs_IsFile(Bundle("made by test").c_str()));  // the current folder; one argument, no shell
  EXPECT_EQ(0.0, CallBuiltin("parameter_count", {}).Real());
  EXPECT_EQ("", CallBuiltin("parameter_string", {0}).Text());
  // Static storage lets the lambda below read the array without capturing it; a lambda with a
  // capture would not convert to a plain function pointer.
  static const char* kParams[] = {"runner", "-game"};
  FileSystem_SetParameterSource([] { return 2; }, [](int i) { return kParams[i]; });
  EXPECT_EQ(2.0, CallBuiltin("parameter_count", {}).Real());
  EXPECT_EQ("-game", CallBuiltin("parameter_string", {1}).Text());
  // Index 2 is one past the last of two parameters. The builtin has to compare it with the count
  // first, because the lambda would read beyond the array.
  EXPECT_EQ("", CallBuiltin("parameter_string", {2}).Text());
  // The source outlasts the test unless it is taken out, and later tests would then see two
  // parameters instead of none.
  FileSystem_SetParameterSource(nullptr, nullptr);
  setenv("IO_TEST_VARIABLE", "value", 1);
  EXPECT_EQ("value", CallBuiltin("environment_get_variable", {"IO_TEST_VARIABLE"}).Text());
  EXPECT_EQ("", CallBuiltin("environment_get_variable", {"IO_TEST_UNSET_VARIABLE"}).Text());
}

// A program file in the current folder is run with the parameters given, without waiting for it;
// a name that names nothing runnable gives -1 and is logged.
TEST_F(FileSystemBuiltins, AShellExecuteRunsAProgramFileOfTheCurrentFolderWithItsParameters) {
  const std::string script = Bundle("mark.sh");
  // The script makes the file under a passing name and then renames it, so the awaited name
  // appears only as the script's last step. The quotes in the parameter text keep "shell mark"
  // together as one argument, $1.
  ASSERT_TRUE(WriteTestFile(script, "#!/bin/sh\ntouch \"$1.part\" && mv \"$1.part\" \"$1\"\n"));
  // The script is started as a program in its own right, which needs the execute permission.
  ASSERT_EQ(0, chmod(script.c_str(), 0755));
  EXPECT_EQ(0.0, CallBuiltin("execute_shell", {"mark.sh", "\"shell mark\""}).Real());
  bool made = false;
  // The call does not wait for the script, so the file is polled for: 500 tries of 10 ms, about
  // five seconds at most, ending as soon as it appears.
  for (int i = 0; i < 500 && !made; ++i) {
    made = Fs_IsFile(Bundle("shell mark").c_str());
    if (!made) usleep(10000);
  }
  EXPECT_TRUE(made) << "the program file never ran with its parameter";
  EXPECT_FALSE(Logged("Cannot execute mark.sh"));
  EXPECT_EQ(-1.0, CallBuiltin("execute_shell", {"", ""}).Real());
  EXPECT_TRUE(Logged("Cannot execute \n"));
}

TEST(ShellHelpers, PathPartsAndFolders) {
  // The returned text belongs to the caller and goes back through MemoryManager_Free, even when it
  // is empty.
  char* dir = Path_GetDirectory("a/b\\c");
  EXPECT_STREQ("a/b", dir);
  MemoryManager_Free(dir);
  dir = Path_GetDirectory("plain");
  EXPECT_STREQ("", dir);
  MemoryManager_Free(dir);
  // The text is shortened in place, so it has to be a writable array and not a string literal.
  char text[] = "a\\";
  Path_StripTrailingBackslash(text);
  EXPECT_STREQ("a", text);
  EXPECT_EQ(nullptr, Path_FindLastChar("abc", '/'));
  // The accented letter takes two bytes, which puts the second slash at byte 4, not 3. The result
  // is a pointer into the text that was passed in.
  const char* utf8 = "x/\xc3\xa9/y";
  EXPECT_EQ(utf8 + 4, Path_FindLastChar(utf8, '/'));
  // A bare drive counts as already there, so nothing needs creating. An empty name and a relative
  // name without any separator are both refused.
  EXPECT_TRUE(Directory_CreateRecursive("C:"));
  EXPECT_FALSE(Directory_CreateRecursive(""));
  EXPECT_FALSE(Directory_CreateRecursive("bare_relative_name_never_made"));
  EXPECT_TRUE(File_IsDotEntry(".."));
  // Only "." and ".." can be dot entries; three dots are an ordinary name.
  EXPECT_FALSE(File_IsDotEntry("..."));
}

}  // namespace
