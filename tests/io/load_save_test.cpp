#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <cstring>
#include <vector>

#include "io/load_save.h"
#include "io/text_file.h"
#include "core/memory_manager.h"
#include "platform/fs/fs.h"
#include "platform/sys/sys.h"
#include "support/file_size_limit.h"
#include "support/io_fixture.h"

namespace {

class LoadSaveTest : public IoFixture {
 protected:
  std::string MapSave(const std::string& name, int capacity = 2048) {
    std::string out(static_cast<std::size_t>(capacity), '?');
    LoadSave_MapToSave(out.data(), capacity, name.c_str());
    return out.c_str();
  }
  std::string MapBundle(const std::string& name, int capacity = 2048) {
    std::string out(static_cast<std::size_t>(capacity), '?');
    LoadSave_MapToBundle(out.data(), capacity, name.c_str());
    return out.c_str();
  }
};

// Names a script may give, with the save-area and bundle paths they must map to ("" is refused).
// `S/` and `B/` stand for the two folders, `R/` for the temporary root that holds both.
struct MapCase {
  const char* name;
  const char* save;
  const char* bundle;
};

std::string Expand(const std::string& pattern, const std::string& root) {
  if (pattern.rfind("S/", 0) == 0) return root + "/save/" + pattern.substr(2);
  if (pattern == "S") return root + "/save";
  if (pattern.rfind("B/", 0) == 0) return root + "/bundle/" + pattern.substr(2);
  if (pattern.rfind("R/", 0) == 0) return root + "/" + pattern.substr(2);
  return pattern;
}

TEST_F(LoadSaveTest, MappingTable) {
  ASSERT_TRUE(Fs_CreateDirectories(Save("logs").c_str()));
  ASSERT_TRUE(WriteTestFile(Save("logs/Log.txt"), "x"));
  ASSERT_TRUE(Fs_CreateDirectories(Bundle("Data").c_str()));
  ASSERT_TRUE(WriteTestFile(Bundle("Data/Names.txt"), "x"));
  const MapCase cases[] = {
      {"a.txt", "S/a.txt", "B/a.txt"},
      {"Logs\\Log.txt", "S/logs/Log.txt", "B/Logs/Log.txt"},      // backslashes; case matched where it exists
      {"LOGS/LOG.TXT", "S/logs/Log.txt", "B/LOGS/LOG.TXT"},
      {"logs\\new.txt", "S/logs/new.txt", "B/logs/new.txt"},      // a new file keeps its spelling
      {"data\\names.TXT", "S/data/names.TXT", "B/Data/Names.txt"},
      {"sub/../a.txt", "S/a.txt", "B/a.txt"},
      {"./x//y.txt", "S/x/y.txt", "B/x/y.txt"},
      {"..\\..\\etc\\passwd", "", ""},                             // traversal out of both
      {"../save/a.txt", "S/a.txt", ""},                            // a relative way into the save area
      {"/etc/passwd", "", ""},
      {"R/save/a.txt", "S/a.txt", ""},                             // already in the save area
      {"R/bundle/a.txt", "S/a.txt", "B/a.txt"},                    // a bundle path saves into the save area
      {"R/saveX/a.txt", "", ""},                                   // a byte prefix of the save folder, not inside it
      {"R/bundle/../save/../../../x", "", ""},
  };
  const std::string root = root_.Path();
  for (const MapCase& c : cases) {
    std::string name = Expand(c.name, root);
    EXPECT_EQ(Expand(c.save, root), MapSave(name)) << "save: " << c.name;
    EXPECT_EQ(Expand(c.bundle, root), MapBundle(name)) << "bundle: " << c.name;
  }
}

TEST_F(LoadSaveTest, MappingIsIdempotent) {
  ASSERT_TRUE(Fs_CreateDirectories(Save("Logs").c_str()));
  for (const char* name : {"a.txt", "logs\\x.txt", "LOGS/Y.TXT", "deep/er/z", "sub/../q"}) {
    std::string once = MapSave(name);
    ASSERT_FALSE(once.empty()) << name;
    EXPECT_EQ(once, MapSave(once)) << name;
    std::string b = MapBundle(name);
    ASSERT_FALSE(b.empty()) << name;
    EXPECT_EQ(b, MapBundle(b)) << name;
  }
}

// A caller with no name gets no path (not the save area's own folder) and the buffer is cleared.
TEST_F(LoadSaveTest, NoNameMapsToNothing) {
  for (bool save : {true, false}) {
    std::string out(64, '?');
    if (save) {
      LoadSave_MapToSave(out.data(), 64, nullptr);
    } else {
      LoadSave_MapToBundle(out.data(), 64, nullptr);
    }
    EXPECT_STREQ("", out.c_str()) << (save ? "save" : "bundle");
  }
  EXPECT_TRUE(lines_.empty());
}

// No buffer, or one of no room: nothing is written, not even the end byte.
TEST_F(LoadSaveTest, NoRoomIsNotWrittenTo) {
  for (bool save : {true, false}) {
    char room[4] = {'?', '?', '?', '\0'};
    if (save) {
      LoadSave_MapToSave(room, 0, "a.txt");
      LoadSave_MapToSave(nullptr, 64, "a.txt");
    } else {
      LoadSave_MapToBundle(room, 0, "a.txt");
      LoadSave_MapToBundle(nullptr, 64, "a.txt");
    }
    EXPECT_STREQ("???", room) << (save ? "save" : "bundle");
  }
}

TEST_F(LoadSaveTest, RefusalIsLogged) {
  EXPECT_EQ("", MapSave("/etc/passwd"));
  EXPECT_TRUE(Logged("Error! not allowing save with filename '/etc/passwd'"));
  lines_.clear();
  EXPECT_EQ("", MapBundle("/etc/passwd"));
  EXPECT_TRUE(lines_.empty());  // the bundle refuses silently
}

TEST_F(LoadSaveTest, LinksOutOfTheSaveAreaAreRefused) {
  ASSERT_TRUE(Fs_CreateDirectories((root_ / "outside").c_str()));
  ASSERT_EQ(0, symlink((root_ / "outside").c_str(), Save("escape").c_str()));
  EXPECT_EQ("", MapSave("escape/f.txt"));
  EXPECT_FALSE(LoadSave_WriteSaveFile("escape/f.txt", "x", 1));
  EXPECT_FALSE(Fs_Exists((root_ / "outside/f.txt").c_str()));
}

TEST_F(LoadSaveTest, TooLongForTheDestinationIsRefused) {
  std::string expected = Save("abc.txt");
  EXPECT_EQ(expected, MapSave("abc.txt", static_cast<int>(expected.size()) + 1));
  EXPECT_EQ("", MapSave("abc.txt", static_cast<int>(expected.size())));
  EXPECT_EQ("", MapBundle("abc.txt", 4));
}

TEST_F(LoadSaveTest, PickedPathsOutsideAreAllowedExactly) {
  std::string picked = root_ / "elsewhere/picked.txt";
  EXPECT_EQ("", MapSave(picked));
  PathList_Add(PATHLIST_SAVE_PICKED, picked.c_str(), false);
  lines_.clear();
  EXPECT_EQ(picked, MapSave(picked));
  EXPECT_TRUE(lines_.empty());
  EXPECT_EQ("", MapSave(root_ / "elsewhere/other.txt"));  // only the exact path
  // A picked path inside the save area is placed there and the redirection is logged.
  PathList_Add(PATHLIST_SAVE_PICKED, Bundle("b.txt").c_str(), false);
  EXPECT_EQ(Save("b.txt"), MapSave(Bundle("b.txt")));
  EXPECT_TRUE(Logged("Warning! Save location - redirected to: '" + Save("b.txt") + "'"));
  // Open dialogs let the bundle mapping read the picked file.
  EXPECT_EQ("", MapBundle(picked));
  PathList_Add(PATHLIST_OPEN_PICKED, picked.c_str(), false);
  EXPECT_EQ(picked, MapBundle(picked));
}

// Whether a file is in either place, with what the save area's mapping of the name says on the
// log: its refusal or redirection is said only when the bundle does not have the file either.
TEST_F(LoadSaveTest, FileExistsInEitherPlaceAndSaysTheSaveAreasWordOnlyWhenBothWereAsked) {
  ASSERT_TRUE(WriteTestFile(Save("saved.txt"), "s"));
  ASSERT_TRUE(WriteTestFile(Bundle("shipped.txt"), "b"));
  ASSERT_TRUE(WriteTestFile(Save("both.txt"), "s"));
  ASSERT_TRUE(WriteTestFile(Bundle("both.txt"), "b"));
  ASSERT_TRUE(Fs_CreateDirectories((root_ / "elsewhere").c_str()));
  const std::string opened = root_ / "elsewhere/opened.txt";
  const std::string outside = root_ / "elsewhere/outside.txt";
  ASSERT_TRUE(WriteTestFile(opened, "o"));
  ASSERT_TRUE(WriteTestFile(outside, "o"));
  PathList_Add(PATHLIST_OPEN_PICKED, opened.c_str(), false);
  // Picked in a save dialog while inside the bundle: the save area takes it, with a warning.
  ASSERT_TRUE(WriteTestFile(Save("redirected.txt"), "s"));
  ASSERT_TRUE(WriteTestFile(Save("redirected_shipped.txt"), "s"));
  ASSERT_TRUE(WriteTestFile(Bundle("redirected_shipped.txt"), "b"));
  PathList_Add(PATHLIST_SAVE_PICKED, Bundle("redirected.txt").c_str(), false);
  PathList_Add(PATHLIST_SAVE_PICKED, Bundle("redirected_shipped.txt").c_str(), false);
  struct Case {
    std::string name;
    bool exists;
    const char* said;  // the one line logged, or null for none
  };
  const Case cases[] = {
      {"saved.txt", true, nullptr},
      {"SAVED.TXT", true, nullptr},
      {"shipped.txt", true, nullptr},
      {"both.txt", true, nullptr},
      {"absent.txt", false, nullptr},
      {opened, true, nullptr},                                  // the bundle's mapping reads it
      {outside, false, "Error! not allowing save with filename"},
      {Bundle("redirected.txt"), true, "Warning! Save location - redirected to"},
      {Bundle("redirected_shipped.txt"), true, nullptr},
  };
  for (const Case& c : cases) {
    lines_.clear();
    EXPECT_EQ(c.exists, LoadSave_FileExists(c.name.c_str())) << c.name;
    if (c.said) {
      ASSERT_EQ(1u, lines_.size()) << c.name;
      EXPECT_NE(std::string::npos, lines_[0].find(c.said)) << c.name << ": " << lines_[0];
    } else {
      EXPECT_TRUE(lines_.empty()) << c.name << ": " << (lines_.empty() ? "" : lines_[0]);
    }
  }
}

TEST_F(LoadSaveTest, PathListPrefixesMatchWholeComponents) {
  PathList_Add(PATHLIST_SAVE_PICKED, "/tmp/folder", true);
  PathList_Add(PATHLIST_SAVE_PICKED, "/exact/file.txt", false);
  EXPECT_TRUE(PathList_Contains(PATHLIST_SAVE_PICKED, "/tmp/folder/a.txt"));
  EXPECT_TRUE(PathList_ContainsPrefix(PATHLIST_SAVE_PICKED, "/tmp/folder/a.txt"));
  EXPECT_FALSE(PathList_Contains(PATHLIST_SAVE_PICKED, "/tmp/folderX/a.txt"));
  EXPECT_TRUE(PathList_Contains(PATHLIST_SAVE_PICKED, "/exact/file.txt"));
  EXPECT_FALSE(PathList_ContainsPrefix(PATHLIST_SAVE_PICKED, "/exact/file.txt"));
  EXPECT_FALSE(PathList_Contains(PATHLIST_OPEN_PICKED, "/exact/file.txt"));
}

TEST_F(LoadSaveTest, OutsideTheBundleTheWorkingDirectoryStillMapsTheBundle) {
  ASSERT_EQ(0, chdir(root_.Path().c_str()));
  // From the parent, "bundle/x" names the game's folder: it lands where "x" would.
  EXPECT_EQ(Save("x"), MapSave("bundle/x"));
  EXPECT_EQ(Save("other/x"), MapSave("other/x"));  // anything else under the current folder
  ASSERT_EQ(0, chdir("/"));
  // Absolute bundle paths go through the working directory.
  EXPECT_EQ(Save("x.txt"), MapSave(Bundle("x.txt")));
  EXPECT_EQ(Save("x.txt"), MapSave(Save("x.txt")));  // not nested again under the save folder
  LoadSave_SetWorkingDirectory(nullptr);
  EXPECT_EQ(Bundle("x.txt"), MapBundle(Bundle("x.txt")));
  EXPECT_EQ(Save("x.txt"), MapSave(Save("x.txt")));
}

TEST_F(LoadSaveTest, WholeFileOperations) {
  EXPECT_FALSE(LoadSave_SaveFileExists("f.bin"));
  ASSERT_TRUE(LoadSave_WriteSaveFile("Deep\\Folder\\f.bin", "abc", 3));  // folders are made
  EXPECT_EQ("abc", ReadTestFile(Save("Deep/Folder/f.bin")));
  EXPECT_TRUE(LoadSave_SaveFileExists("deep/folder/F.BIN"));
  EXPECT_FALSE(LoadSave_BundleFileExists("deep/folder/f.bin"));
  int size = -1;
  unsigned char* bytes = LoadSave_ReadSaveFile("deep/folder/f.bin", &size);
  ASSERT_NE(nullptr, bytes);
  EXPECT_EQ(3, size);
  EXPECT_EQ(0, std::memcmp(bytes, "abc", 3));
  MemoryManager_Free(bytes);
  EXPECT_EQ(nullptr, LoadSave_ReadBundleFile("deep/folder/f.bin", &size));
  EXPECT_EQ(0, size);
  // An empty file reads as a one-byte block of size 0.
  ASSERT_TRUE(LoadSave_WriteSaveFile("empty", nullptr, 0));
  bytes = LoadSave_ReadSaveFile("empty", &size);
  ASSERT_NE(nullptr, bytes);
  EXPECT_EQ(0, size);
  EXPECT_EQ(0, bytes[0]);
  MemoryManager_Free(bytes);
  EXPECT_TRUE(LoadSave_DeleteSaveFile("DEEP/folder/f.bin"));
  EXPECT_FALSE(LoadSave_SaveFileExists("deep/folder/f.bin"));
  EXPECT_FALSE(LoadSave_DeleteSaveFile("deep/folder/f.bin"));
  EXPECT_FALSE(LoadSave_WriteSaveFile("/etc/refused", "x", 1));
  // Folders never read as files.
  EXPECT_FALSE(LoadSave_SaveFileExists("deep"));
  EXPECT_EQ(nullptr, LoadSave_ReadSaveFile("deep", &size));
}

// A save through a text file, as the game saves its options and characters, keeps the mode the
// player gave the file, and a file made anew is as open as the save area's folder.
TEST_F(LoadSaveTest, ASaveKeepsTheFilesModeAndANewFileTakesTheFolders) {
  auto saveText = [](const char* name, const char* text) {
    const int slot = TextFile_OpenWrite(name, false);
    if (slot < 0) return false;
    TextFile_Write(slot, text);
    return TextFile_Close(slot);
  };
  auto modeOf = [](const std::string& path) {
    struct stat entry {};
    return stat(path.c_str(), &entry) == 0 ? entry.st_mode & 07777 : 07777;
  };
  const mode_t mask = umask(022);
  ASSERT_TRUE(WriteTestFile(Save("Options.txt"), "old"));
  ASSERT_EQ(0, chmod(Save("Options.txt").c_str(), 0600));
  ASSERT_TRUE(saveText("Options.txt", "Autozoom = 1\n"));
  EXPECT_EQ("Autozoom = 1\r\n", ReadTestFile(Save("Options.txt")));
  EXPECT_EQ(0600u, modeOf(Save("Options.txt")));
  ASSERT_EQ(0, chmod(Save("").c_str(), 0700));
  ASSERT_TRUE(saveText("Galaxy 1\\Characters\\Ada.dat", "x"));
  EXPECT_EQ(0700u, modeOf(Save("Galaxy 1/Characters")));
  EXPECT_EQ(0600u, modeOf(Save("Galaxy 1/Characters/Ada.dat")));
  chmod(Save("").c_str(), 0755);
  umask(mask);
}

// A path a mapping gave is written where it stands; anything else is mapped first, so a path that
// climbs out of the save area through ".." is refused rather than written outside it.
TEST_F(LoadSaveTest, WritingAtASavePathMapsWhatIsNotOneAlready) {
  struct Case {
    std::string path;
    bool written;
    std::string lands;  // where the bytes are then
  };
  const Case kCases[] = {
      {Save("as/mapped.txt"), true, Save("as/mapped.txt")},
      {"relative.txt", true, Save("relative.txt")},
      {save_ + "/../escaped.txt", false, root_ / "escaped.txt"},
      {save_ + "/./dotted.txt", true, Save("dotted.txt")},
      {save_ + "//doubled.txt", true, Save("doubled.txt")},
      {save_ + "Beside/f.txt", false, save_ + "Beside/f.txt"},  // a folder whose name begins as the area's
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(c.written, LoadSave_WriteSavePath(c.path.c_str(), "abc", 3));
    EXPECT_EQ(c.written ? "abc" : "<missing>", ReadTestFile(c.lands));
  }
  // A folder swapped for a link out of the area after the path was mapped: refused all the same.
  ASSERT_TRUE(Fs_CreateDirectories((root_ / "elsewhere").c_str()));
  ASSERT_EQ(0, symlink((root_ / "elsewhere").c_str(), Save("swapped").c_str()));
  EXPECT_FALSE(LoadSave_WriteSavePath(Save("swapped/f.txt").c_str(), "abc", 3));
  EXPECT_FALSE(Fs_Exists((root_ / "elsewhere/f.txt").c_str()));
}

struct CreateForCase {
  const char* path;
  bool result;
  const char* folder;  // made below the save folder ("" for none)
};

TEST_F(LoadSaveTest, CreateDirectoryForCutsAtTheLastSeparator) {
  const CreateForCase cases[] = {
      {"a\\b\\c.txt", true, "a/b"},
      {"x/y/", true, "x/y"},
      {"m\\n/o.txt", true, "m"},  // the last backslash wins over a later slash
      {"plain.txt", false, ""},
  };
  ASSERT_EQ(0, chdir(save_.c_str()));
  for (const CreateForCase& c : cases) {
    EXPECT_EQ(c.result, File_CreateDirectoryFor(c.path)) << c.path;
    if (*c.folder) {
      EXPECT_TRUE(Fs_IsDirectory(Save(c.folder).c_str())) << c.path;
    }
  }
  EXPECT_FALSE(File_CreateDirectoryFor(nullptr));
}

// Count of captured main-log lines that contain the text.
int CountLogged(const std::vector<std::string>& lines, const std::string& text) {
  int n = 0;
  for (const std::string& line : lines) n += line.find(text) != std::string::npos;
  return n;
}

TEST_F(LoadSaveTest, ASaveAreaThatIsAFileIsSaidOnceNamingTheFolder) {
  const std::string area = root_ / "area";
  ASSERT_TRUE(WriteTestFile(area, "not a folder"));
  LoadSave_SetFolders(area.c_str(), bundle_.c_str());
  testing::internal::CaptureStderr();
  EXPECT_FALSE(LoadSave_CheckSaveArea());
  const char bytes[] = "save";
  EXPECT_FALSE(LoadSave_WriteSaveFile("slot1.sav", bytes, 4));
  EXPECT_FALSE(LoadSave_WriteSaveFile("slot2.sav", bytes, 4));
  EXPECT_FALSE(LoadSave_CheckSaveArea());
  const std::string err = testing::internal::GetCapturedStderr();
  const std::string said = "Saved files cannot be written into the folder " + area + ": it is a file, not a folder";
  EXPECT_EQ(1, CountLogged(lines_, said));
  EXPECT_EQ(said + "\n", err);
  EXPECT_EQ("not a folder", ReadTestFile(area));
}

TEST_F(LoadSaveTest, AFailedWriteIntoASaveAreaUnderAFileIsSaid) {
  // The save area is not made yet, and cannot be: a file stands where its parent should be.
  ASSERT_TRUE(WriteTestFile(root_ / "blocked", "x"));
  const std::string area = root_ / "blocked/Driftwake";
  LoadSave_SetFolders(area.c_str(), bundle_.c_str());
  testing::internal::CaptureStderr();
  EXPECT_FALSE(LoadSave_WriteSaveFile("slot1.sav", "save", 4));
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(std::string::npos, err.find("Saved files cannot be written into the folder " + area + ": " + (root_ / "blocked") +
                                       " is a file, not a folder"));
  EXPECT_EQ(1, CountLogged(lines_, "Saved files cannot be written into the folder " + area));
}

// A save that fails in a save folder that takes files: the file keeps its old bytes, the cause is
// given for the notice, no temporary is left, and nothing is said of the folder, which is fine.
struct SaveFailure {
  const char* label;
  std::function<void(const std::string& path)> arrange;
  const char* cause;
  rlim_t limit;  // the file size limit while it writes, 0 for none
};

TEST_F(LoadSaveTest, ASaveThatFailsKeepsTheOldFileAndGivesItsCause) {
  const SaveFailure kFailures[] = {
      {"read-only file", [](const std::string& p) { ASSERT_EQ(0, chmod(p.c_str(), 0444)); }, "the file is read-only", 0},
      {"past the size limit", [](const std::string&) {}, "the file is larger than this system lets the game write", 64},
      {"a folder under the name",
       [](const std::string& p) {
         ASSERT_EQ(0, unlink(p.c_str()));
         ASSERT_TRUE(Fs_CreateDirectories(p.c_str()));
         ASSERT_TRUE(WriteTestFile(p + "/kept.txt", "old save"));
       },
       "the system says: Is a directory", 0},
  };
  for (const SaveFailure& f : kFailures) {
    SCOPED_TRACE(f.label);
    const std::string folder = Save(f.label), path = folder + "/slot1.sav";
    ASSERT_TRUE(Fs_CreateDirectories(folder.c_str()));
    ASSERT_TRUE(WriteTestFile(path, "old save"));
    f.arrange(path);
    const std::string name = std::string(f.label) + "/slot1.sav";
    const std::string bytes(200, 'n');
    testing::internal::CaptureStderr();
    bool wrote = true;
    {
      std::unique_ptr<FileSizeLimit> limit;
      if (f.limit) limit = std::make_unique<FileSizeLimit>(f.limit);
      wrote = LoadSave_WriteSaveFile(name.c_str(), bytes.data(), static_cast<int>(bytes.size()));
    }
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
    EXPECT_FALSE(wrote);
    EXPECT_EQ(f.cause, LoadSave_LastWriteCause());
    EXPECT_EQ("old save", ReadTestFile(Fs_IsDirectory(path.c_str()) ? path + "/kept.txt" : path));
    std::vector<FsEntry> entries;
    ASSERT_TRUE(Fs_List(folder.c_str(), &entries));
    EXPECT_EQ(1u, entries.size());
    DIR* dir = opendir(folder.c_str());
    ASSERT_NE(nullptr, dir);
    int names = 0;
    while (dirent* d = readdir(dir)) names += d->d_name[0] != '.' || FsAtomic_IsTemporaryName(d->d_name);
    closedir(dir);
    EXPECT_EQ(1, names) << "a temporary file was left";
    EXPECT_EQ(0, CountLogged(lines_, "Saved files cannot be written"));
  }
}

TEST_F(LoadSaveTest, AWritableSaveAreaSaysNothing) {
  // Not made yet, and writable once made: nothing to say, and nothing made by the check.
  const std::string area = save_ + "/Later";
  LoadSave_SetFolders(area.c_str(), bundle_.c_str());
  testing::internal::CaptureStderr();
  EXPECT_TRUE(LoadSave_CheckSaveArea());
  EXPECT_TRUE(LoadSave_WriteSaveFile("slot1.sav", "save", 4));
  EXPECT_EQ("", testing::internal::GetCapturedStderr());
  EXPECT_EQ(0, CountLogged(lines_, "Saved files cannot be written"));
}

TEST(LoadSaveInit, WithoutHomeOrXdgTheSaveAreaIsTheAccountsHome) {
  std::string savedXdg, savedHome;
  const bool hadXdg = Sys_GetEnv("XDG_DATA_HOME", &savedXdg), hadHome = Sys_GetEnv("HOME", &savedHome);
  unsetenv("XDG_DATA_HOME");
  unsetenv("HOME");
  const std::string home = Fs_AccountHome();
  // Only named, never written: the save area goes back at once, so no later test of the program
  // saves into the account's real folder.
  const std::string savedArea = Platform_GetSaveFolder(), savedBundle = Platform_GetGameFolder();
  LoadSave_InitForGame("Driftwake");
  const std::string area = Platform_GetSaveFolder();
  LoadSave_SetFolders(savedArea.c_str(), savedBundle.c_str());
  if (hadXdg) setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
  if (hadHome) setenv("HOME", savedHome.c_str(), 1);
  ASSERT_FALSE(home.empty());  // the test account has an entry in the password database
  EXPECT_EQ(home + "/.local/share/Driftwake/", area);
  const std::string cwd = Fs_CurrentDirectory() + "/";
  if (home != "/") {
    EXPECT_NE(0u, area.rfind(cwd, 0)) << "under the current folder " << cwd;
  }
}

TEST(LoadSaveInit, GameNameBecomesOneSafeFolder) {
  std::string saved;
  bool had = Sys_GetEnv("XDG_DATA_HOME", &saved);
  setenv("XDG_DATA_HOME", "/data", 1);
  LoadSave_InitForGame("../Drift\\wake/");
  EXPECT_STREQ("/data/..Driftwake/", Platform_GetSaveFolder());
  LoadSave_InitForGame("..");
  EXPECT_STREQ("/data/game/", Platform_GetSaveFolder());
  LoadSave_InitForGame("Driftwake");
  EXPECT_STREQ("/data/Driftwake/", Platform_GetSaveFolder());
  if (had) setenv("XDG_DATA_HOME", saved.c_str(), 1); else unsetenv("XDG_DATA_HOME");
}

// A path that fills the whole 2048 bytes of the name it is cut in leaves no room for its end:
// nothing is made. One byte shorter, its folder is made.
TEST_F(LoadSaveTest, CreateDirectoryForTakesPathsBelow2048Bytes) {
  ASSERT_EQ(0, chdir(save_.c_str()));
  for (const auto& [length, made] : {std::pair<std::size_t, bool>{2047, true}, {2048, false}}) {
    std::string folder;
    for (int i = 0; i < 10; ++i) folder += (i ? "/" : "") + std::string(200, made ? 'a' : 'b');
    const std::string path = folder + "/" + std::string(length - folder.size() - 1, 'f');
    ASSERT_EQ(length, path.size());
    EXPECT_EQ(made, File_CreateDirectoryFor(path.c_str())) << length;
    EXPECT_EQ(made, Fs_IsDirectory(Save(folder.c_str()).c_str())) << length;
  }
}

}  // namespace
