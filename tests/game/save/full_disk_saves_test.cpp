// Save folders that take no file: the save area on a filesystem of 64 KB that is then filled, or
// made read-only, a folder the game may not write and one that is missing and cannot be made.
// The save that fails is told to the player (in the game and on standard error) once for its
// cause, naming that cause, and saying the previous file is kept only when there is one, while
// every file saved before stays whole. Each cause is also shown through the file layer's fault
// injection, which needs nothing of the machine; the real full and read-only file systems are
// mounted, which needs root, and the folder without permission is one only for an account other
// than root: where that cannot be done those parts skip and say why.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include "character_fixture.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/save_scripts.h"
#include "game/notices/notices.h"
#include "galaxy_save_fixture.h"
#include "io/load_save.h"
#include "platform/fs/fs.h"
#include "support/temp_folder.h"

using namespace game;

namespace full_disk {
namespace {

// A 64 KB tmpfs that the game's save area moves onto for the test, and back off at the end.
class SmallDisk {
 public:
  explicit SmallDisk(const std::string& saveArea) : folder_("small_disk"), saveArea_(saveArea) {
    if (geteuid() != 0) {
      why_ = "not root: no filesystem can be mounted";
      return;
    }
    if (mount("tmpfs", folder_.Path().c_str(), "tmpfs", 0, "size=64k") != 0) {
      why_ = std::string("mount -t tmpfs -o size=64k failed: ") + std::strerror(errno);
      return;
    }
    mounted_ = true;
    LoadSave_SetFolders(folder_.Path().c_str(), Platform_GetGameFolder());
  }
  ~SmallDisk() {
    if (!mounted_) return;
    LoadSave_SetFolders(saveArea_.c_str(), Platform_GetGameFolder());
    umount(folder_.Path().c_str());
  }
  bool Mounted() const { return mounted_; }
  // Makes the mounted disk read-only; false (with the reason in Why) when it cannot be.
  bool MakeReadOnly() {
    if (mount("tmpfs", folder_.Path().c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k") == 0) return true;
    why_ = std::string("remounting read-only failed: ") + std::strerror(errno);
    return false;
  }
  const std::string& Why() const { return why_; }
  const std::string& Path() const { return folder_.Path(); }

  // Fills the disk but for fewer bytes than `room`, with a file the game does not know.
  void FillLeaving(size_t room) {
    struct statvfs fs {};
    ASSERT_EQ(statvfs(Path().c_str(), &fs), 0);
    const size_t free = static_cast<size_t>(fs.f_bavail) * fs.f_frsize;
    const size_t filler = free > room / 2 ? free - room / 2 : 0;
    // Written with the test's own writer: any part that does not fit is simply not there.
    WriteTestFile(Path() + "/filler.bin", std::string(filler, 'f'));
    ASSERT_EQ(statvfs(Path().c_str(), &fs), 0);
    ASSERT_LT(static_cast<size_t>(fs.f_bavail) * fs.f_frsize, room);
  }

  // Every file on the disk but the filler, by path, with its bytes.
  std::map<std::string, std::string> Files() const {
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(Path()))
      if (e.is_regular_file() && e.path().filename() != "filler.bin")
        files[e.path().lexically_relative(Path()).string()] = ReadTestFile(e.path().string());
    return files;
  }

 private:
  TempFolder folder_;
  std::string saveArea_;
  bool mounted_ = false;
  std::string why_;
};

class FullDiskGalaxyTest : public GalaxySaveTest {};

TEST_F(FullDiskGalaxyTest, AGalaxySaveThatDoesNotFitIsToldAndTheOldFileStays) {
  SmallDisk disk(host_.SaveArea());
  if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
  SetEnemyFactions(1);
  Generate(5);
  const std::string first = ReadTestFile(disk.Path() + "/Galaxy 1/Galaxy.txt");
  ASSERT_EQ(first.rfind("VersionNumber = 20170822\r\n", 0), 0u);
  disk.FillLeaving(first.size());
  const std::map<std::string, std::string> before = disk.Files();

  On(galaxy_->id, iv::LiberationsAvailable) = 3;  // a save would change the file
  testing::internal::CaptureStderr();
  OnGalaxy(qsl_Script_SaveGalaxy);
  const std::string said = testing::internal::GetCapturedStderr();

  const std::string notice = "Could not save \"Galaxy 1/Galaxy.txt\": the disk is full; the previous one is kept.";
  EXPECT_NE(said.find(notice), std::string::npos) << said;
  EXPECT_NE(Global(gv::PatchMessage).Text().find(notice), std::string::npos) << Global(gv::PatchMessage).Text();
  EXPECT_EQ(disk.Files(), before);  // no earlier file lost, and no part-written one left beside them
}

class FullDiskCharacterTest : public CharacterFileTest {};

TEST_F(FullDiskCharacterTest, ACharacterSaveThatDoesNotFitIsToldAndTheEarlierFilesStay) {
  SmallDisk disk(host_.SaveArea());
  if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
  CInstance* ada = FullCharacter();
  Save(ada);
  CInstance* bob = Character("Bob", "Keep");
  Save(bob);
  const std::string adaFile = ReadTestFile(disk.Path() + "/Galaxy 1/Characters/Ada Lovelace.dat");
  ASSERT_EQ(adaFile.rfind("<Header>", 0), 0u) << adaFile.substr(0, 80);
  disk.FillLeaving(adaFile.size());
  const std::map<std::string, std::string> before = disk.Files();
  ASSERT_EQ(before.size(), 2u);

  On(ada->id, iv::Money) = 1234;
  testing::internal::CaptureStderr();
  Save(ada);
  const std::string said = testing::internal::GetCapturedStderr();

  const std::string notice = "Could not save \"Galaxy 1/Characters/Ada Lovelace.dat\": the disk is full; the previous one is kept.";
  EXPECT_NE(said.find(notice), std::string::npos) << said;
  EXPECT_NE(Global(gv::PatchMessage).Text().find(notice), std::string::npos) << Global(gv::PatchMessage).Text();
  EXPECT_EQ(disk.Files(), before);
}

// Every file under a folder, by path, with its bytes.
std::map<std::string, std::string> FilesUnder(const std::string& root) {
  std::map<std::string, std::string> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(root))
    if (e.is_regular_file() && e.path().filename() != "filler.bin")
      files[e.path().lexically_relative(root).string()] = ReadTestFile(e.path().string());
  return files;
}

// The lines of standard error that tell of a save that failed.
std::vector<std::string> SaveFailures(const std::string& said) {
  std::vector<std::string> lines;
  for (size_t at = 0, end; at < said.size(); at = end + 1) {
    end = said.find('\n', at);
    if (end == std::string::npos) end = said.size();
    const std::string line = said.substr(at, end - at);
    if (line.rfind("Could not save", 0) == 0) lines.push_back(line);
  }
  return lines;
}

class SaveFolderProblemsTest : public GalaxySaveTest {
 protected:
  SaveFolderProblemsTest() {
    Make(oMenu);
    Make(oMusic);
    Make(oTime);
    Global(gv::UniqueItemCount) = 0;
    SetEnemyFactions(1);
    Generate(5);  // the galaxy is saved
    Run(qsl_Script_SaveOptions);
  }
  ~SaveFolderProblemsTest() override { Fs_InjectWriteFault(0); }

  // Saves the options, the galaxy (whose files are there) and the progress (which is not), in
  // `order`, and gives what standard error said of it.
  std::vector<std::string> SaveAll(bool progressFirst) {
    On(galaxy_->id, iv::LiberationsAvailable) = 3;  // a save would change the galaxy file
    testing::internal::CaptureStderr();
    if (progressFirst) Run(qsl_Script_SaveProgress);
    Run(qsl_Script_SaveOptions);
    OnGalaxy(qsl_Script_SaveGalaxy);
    Run(qsl_Script_SaveProgress);
    return SaveFailures(testing::internal::GetCapturedStderr());
  }

  // One save that fails: told once, for its cause, with "/" between folders, "kept" only of a
  // file that is there; and nothing that was there changed.
  void ExpectToldOnce(const std::string& root, const std::string& cause) {
    const std::map<std::string, std::string> before = FilesUnder(root);
    ASSERT_EQ(before.count("Options.txt"), 1u);
    ASSERT_EQ(before.count("Progress.dat"), 0u);
    for (bool progressFirst : {false, true}) {
      SCOPED_TRACE(progressFirst ? "a file not there fails first" : "a file there fails first");
      SaveNotice_Forget();
      const std::vector<std::string> told = SaveAll(progressFirst);
      ASSERT_EQ(told.size(), 1u) << (told.empty() ? "nothing" : told[0] + " ... " + told.back());
      const std::string expected = progressFirst ? "Could not save \"Progress.dat\": " + cause + "."
                                                 : "Could not save \"Options.txt\": " + cause + "; the previous one is kept.";
      EXPECT_EQ(told[0], expected);
      EXPECT_EQ(Global(gv::PatchMessage).Text(), expected);
      EXPECT_EQ(FilesUnder(root), before);
    }
  }
};

TEST_F(SaveFolderProblemsTest, EachCauseIsToldOnceAndNoFileIsChanged) {
  const struct {
    int error;
    const char* cause;
  } cases[] = {
      {ENOSPC, "the disk is full"},
      {EDQUOT, "the disk is full"},
      {EACCES, "the game has no permission to write in the save folder"},
      {EROFS, "the save folder is on a read-only file system"},
      {ENOENT, "the save folder is missing and cannot be made"},
      {EIO, "the system says: Input/output error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cause);
    Fs_InjectWriteFault(c.error);
    ExpectToldOnce(host_.SaveArea(), c.cause);
    Fs_InjectWriteFault(0);
  }
  // With the cause gone, the saves go through and the notice is taken back.
  SaveAll(false);
  EXPECT_EQ(Global(gv::PatchMessage).Text(), "");
  EXPECT_TRUE(There("Progress.dat"));
}

// A progress save whose file cannot be closed whole is told as failed, and the log written to disk
// never says it was saved; once the cause is gone it says so.
TEST_F(SaveFolderProblemsTest, AProgressSaveThatFailsIsNeverLoggedAsSaved) {
  if (Run(qsl_Script_Exists, {oDebug}).Real() < 0.5) Run(qsl_Object_oDebug_Create_0, {}, Make(oDebug));
  Global(gv::LogToDisk) = true;
  RemakeStartSet(gv::LogWhiteList);
  Run(qsl_Script_SetAdd, {Global(gv::LogWhiteList), "SaveSystem"});
  Global(gv::LogLineMaxCount) = 1000;
  const auto savedLines = [&] {
    int n = 0;
    for (int64_t i = 0; i < Global(gv::LogLineCount).Int(); ++i)
      n += Global(gv::LogLines)[Value(i)].Text().find("[SaveSystem] Saved progress to disk") != std::string::npos;
    return n;
  };
  Global(gv::LogLineCount) = 0;
  Global(gv::LogLineIndex) = 0;
  Fs_InjectWriteFault(ENOSPC);
  testing::internal::CaptureStderr();
  Run(qsl_Script_SaveProgress);
  const std::vector<std::string> told = SaveFailures(testing::internal::GetCapturedStderr());
  Fs_InjectWriteFault(0);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0], "Could not save \"Progress.dat\": the disk is full.");
  EXPECT_EQ(savedLines(), 0);
  EXPECT_FALSE(There("Progress.dat"));
  Run(qsl_Script_SaveProgress);
  EXPECT_EQ(savedLines(), 1);
  EXPECT_TRUE(There("Progress.dat"));
}

// A save file the player made read-only is never replaced, whoever saves it: the runner refuses the
// write, and the player is told why.
TEST_F(SaveFolderProblemsTest, AReadOnlyFileIsNotReplaced) {
  const std::string path = host_.SaveArea() + "/Galaxy 1/Galaxy.txt";
  const std::string before = ReadTestFile(path);
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  On(galaxy_->id, iv::LiberationsAvailable) = 3;
  testing::internal::CaptureStderr();
  OnGalaxy(qsl_Script_SaveGalaxy);
  const std::vector<std::string> told = SaveFailures(testing::internal::GetCapturedStderr());
  EXPECT_EQ(ReadTestFile(path), before);
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0444u);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0], "Could not save \"Galaxy 1/Galaxy.txt\": the file is read-only; the previous one is kept.");
  chmod(path.c_str(), 0644);
}

// The options file names the galaxy's folder with "/" and still reads the "\\" it was written with before.
TEST_F(SaveFolderProblemsTest, TheOptionsNameTheGalaxyFolderWithASlash) {
  On(galaxy_->id, iv::GalaxyFolder) = "Galaxy 2\\";
  Run(qsl_Script_SaveOptions);
  const std::string written = ReadTestFile(host_.SaveArea() + "/Options.txt");
  EXPECT_EQ(written.rfind("GalaxyFolder = Galaxy 2/\r\n", 0), 0u) << written;
  for (const char* line : {"GalaxyFolder = Galaxy 3/\r\n", "GalaxyFolder = Galaxy 3\\\r\n"}) {
    Put("Options.txt", line);
    On(galaxy_->id, iv::GalaxyFolder) = "Galaxy 1\\";
    Run(qsl_Script_LoadOptions);
    EXPECT_EQ(On(galaxy_->id, iv::GalaxyFolder).Text(), "Galaxy 3\\") << line;
  }
}

// The same causes as the machine gives them.
TEST_F(SaveFolderProblemsTest, AFullAReadOnlyAForbiddenAndAMissingSaveFolder) {
  // Missing, and no folder can be made there: a file stands where a folder of its path would be.
  {
    TempFolder outside("not_a_folder");
    ASSERT_TRUE(WriteTestFile(outside.Path() + "/file", "a file, not a folder"));
    LoadSave_SetFolders((outside.Path() + "/file/save").c_str(), Platform_GetGameFolder());
    SaveNotice_Forget();
    const std::vector<std::string> told = SaveAll(false);
    LoadSave_SetFolders(host_.SaveArea().c_str(), Platform_GetGameFolder());
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], "Could not save \"Options.txt\": the save folder is missing and cannot be made.");
    EXPECT_EQ(ReadTestFile(outside.Path() + "/file"), "a file, not a folder");
  }
  // No permission: root writes anywhere, so only another account can be refused.
  if (geteuid() != 0) {
    ASSERT_EQ(chmod(host_.SaveArea().c_str(), 0555), 0);
    ASSERT_EQ(chmod((host_.SaveArea() + "/Galaxy 1").c_str(), 0555), 0);
    ExpectToldOnce(host_.SaveArea(), "the game has no permission to write in the save folder");
    chmod((host_.SaveArea() + "/Galaxy 1").c_str(), 0755);
    chmod(host_.SaveArea().c_str(), 0755);
  } else {
    std::printf("[ SKIPPED  ] a folder without permission: root may write in every folder\n");
  }
  SmallDisk disk(host_.SaveArea());
  if (!disk.Mounted()) GTEST_SKIP() << "full and read-only file systems: " << disk.Why();
  Generate(5);
  Run(qsl_Script_SaveOptions);
  ASSERT_TRUE(std::filesystem::exists(disk.Path() + "/Options.txt"));
  disk.FillLeaving(512);
  ExpectToldOnce(disk.Path(), "the disk is full");
  ASSERT_TRUE(disk.MakeReadOnly()) << disk.Why();
  ExpectToldOnce(disk.Path(), "the save folder is on a read-only file system");
}

}  // namespace
}  // namespace full_disk
