// The save area on a filesystem of 64 KB: the game saves a galaxy and a character there, the disk
// is then filled, and the save that no longer fits is told to the player (in the game and on
// standard error) while every file saved before stays whole. A tmpfs is mounted for it, which
// needs root; where that cannot be done the tests skip and say why.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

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
#include "galaxy_save_fixture.h"
#include "io/load_save.h"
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

  const std::string notice = "Could not save \"Galaxy 1\\Galaxy.txt\" (is the disk full?)";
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

  const std::string notice = "Could not save \"Galaxy 1\\Characters\\Ada Lovelace.dat\" (is the disk full?)";
  EXPECT_NE(said.find(notice), std::string::npos) << said;
  EXPECT_NE(Global(gv::PatchMessage).Text().find(notice), std::string::npos) << Global(gv::PatchMessage).Text();
  EXPECT_EQ(disk.Files(), before);
}

}  // namespace
}  // namespace full_disk
