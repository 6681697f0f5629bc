// The GL driver's disk cache is turned off, with the driver's own switch, when the folder it would
// use has less room than the cache may take or cannot be written, and left alone otherwise: a
// table of folders, the full, scant, ample and read-only ones small file systems mounted in the
// test's folder (which needs root).
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/fs/fs.h"
#include "platform/sys/sys.h"
#include "support/temp_folder.h"

namespace {

// The driver's variables as the test found them, put back at its end.
class DriverVariables {
 public:
  DriverVariables() {
    for (const char* name : kNames) {
      const char* value = getenv(name);
      saved_.push_back(value ? std::string(value) : std::string("\x01unset"));
      unsetenv(name);
    }
  }
  ~DriverVariables() {
    for (std::size_t i = 0; i < std::size(kNames); ++i) {
      if (saved_[i] == "\x01unset")
        unsetenv(kNames[i]);
      else
        setenv(kNames[i], saved_[i].c_str(), 1);
    }
  }
  static constexpr const char* kNames[] = {"MESA_SHADER_CACHE_DIR", "MESA_GLSL_CACHE_DIR", "XDG_CACHE_HOME",
                                           "MESA_SHADER_CACHE_DISABLE", "MESA_GLSL_CACHE_DISABLE"};

 private:
  std::vector<std::string> saved_;
};

// A small file system at the path (32 KiB, filled, or mounted read-only; or of the size given with
// as much of it used); unmounted at the end.
class SmallFileSystem {
 public:
  SmallFileSystem(const std::string& path, bool readOnly) : path_(path) {
    mkdir(path.c_str(), 0755);
    mounted_ = mount("tmpfs", path.c_str(), "tmpfs", readOnly ? MS_RDONLY : 0, "size=32k") == 0;
    if (mounted_ && !readOnly) {
      FILE* fill = std::fopen((path + "/fill").c_str(), "wb");
      const std::vector<char> block(1024, 'x');
      while (fill && std::fwrite(block.data(), 1, block.size(), fill) == block.size() && std::fflush(fill) == 0) {
      }
      if (fill) std::fclose(fill);
    }
  }
  SmallFileSystem(const std::string& path, const std::string& size, off_t used) : path_(path) {
    mkdir(path.c_str(), 0755);
    mounted_ = mount("tmpfs", path.c_str(), "tmpfs", 0, ("size=" + size).c_str()) == 0;
    if (mounted_ && used > 0) {
      const int fd = open((path + "/used").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
      mounted_ = fd >= 0 && posix_fallocate(fd, 0, used) == 0;
      if (fd >= 0) close(fd);
    }
  }
  ~SmallFileSystem() {
    if (mounted_) umount2(path_.c_str(), MNT_DETACH);
  }
  bool Mounted() const { return mounted_; }

 private:
  std::string path_;
  bool mounted_ = false;
};

struct CacheCase {
  const char* label;
  const char* variable;    // the variable that names the folder
  // Where the folder lies: "full", "readonly", "scant" (a 20 MiB disk with 17 MiB free, as much
  // as the driver's cache could fill), "ample" (a 2 GiB disk), "roomy" (the test's own folder) or
  // "file" (under a file).
  const char* under;
  const char* disabledBy;  // a switch already set, or null
  bool turnedOff;
  const char* why;         // in the note when turned off
};

void PrintTo(const CacheCase& c, std::ostream* out) { *out << c.label; }

class ShaderCache : public ::testing::TestWithParam<CacheCase> {};

TEST_P(ShaderCache, AFolderWithoutRoomOrWritingTurnsTheDriversCacheOff) {
  const CacheCase& c = GetParam();
  TempFolder folder("shader_cache");
  DriverVariables variables;
  const std::string under = c.under;
  std::string base = folder.Path();
  std::unique_ptr<SmallFileSystem> small;
  if (under == "full" || under == "readonly" || under == "scant" || under == "ample") {
    if (geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
    if (under == "scant") small = std::make_unique<SmallFileSystem>(folder / "small", "20m", off_t{3} << 20);
    else if (under == "ample") small = std::make_unique<SmallFileSystem>(folder / "small", "2g", 0);
    else small = std::make_unique<SmallFileSystem>(folder / "small", under == "readonly");
    if (!small->Mounted()) GTEST_SKIP() << "this machine does not let the test mount a file system";
    base = folder / "small";
  }
  if (under == "roomy") {
    struct statvfs room {};
    ASSERT_EQ(0, statvfs(base.c_str(), &room));
    if (static_cast<unsigned long long>(room.f_bavail) * room.f_frsize < SYS_SHADER_CACHE_ROOM)
      GTEST_SKIP() << "the test's folder has less room than the driver's cache may take";
  }
  if (under == "file") {
    ASSERT_TRUE(WriteTestFile(folder / "a file", "x"));
  }
  const std::string named = under == "file" ? std::string(folder / "a file") + "/cache" : base + "/cache";
  setenv(c.variable, named.c_str(), 1);
  if (c.disabledBy) setenv(c.disabledBy, "1", 1);
  std::string note;
  EXPECT_EQ(c.turnedOff, Sys_TurnOffUnusableShaderCache(&note));
  const char* off = getenv("MESA_SHADER_CACHE_DISABLE");
  if (c.turnedOff) {
    EXPECT_STREQ("true", off);
    EXPECT_NE(std::string::npos, note.find(c.why)) << note;
    EXPECT_NE(std::string::npos, note.find(named)) << note;
    // Once off, a second start of the same process says nothing again.
    EXPECT_FALSE(Sys_TurnOffUnusableShaderCache(&note));
  } else if (!c.disabledBy) {
    EXPECT_EQ(nullptr, off);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Folders, ShaderCache,
    ::testing::Values(
        CacheCase{"TheCacheHomeOnAFullDisk", "XDG_CACHE_HOME", "full", nullptr, true, "KiB free"},
        CacheCase{"TheDriversFolderOnAFullDisk", "MESA_SHADER_CACHE_DIR", "full", nullptr, true, "KiB free"},
        CacheCase{"TheDriversOldFolderOnAFullDisk", "MESA_GLSL_CACHE_DIR", "full", nullptr, true, "KiB free"},
        CacheCase{"OnAReadOnlyDisk", "XDG_CACHE_HOME", "readonly", nullptr, true, "cannot be written"},
        CacheCase{"UnderAFile", "MESA_SHADER_CACHE_DIR", "file", nullptr, true, "is not a folder"},
        CacheCase{"WithRoom", "XDG_CACHE_HOME", "roomy", nullptr, false, ""},
        CacheCase{"WithLessRoomThanTheCacheMayTake", "XDG_CACHE_HOME", "scant", nullptr, true, "17408 KiB free"},
        CacheCase{"WithAmpleRoom", "MESA_SHADER_CACHE_DIR", "ample", nullptr, false, ""},
        CacheCase{"AlreadyOff", "XDG_CACHE_HOME", "full", "MESA_SHADER_CACHE_DISABLE", false, ""},
        CacheCase{"AlreadyOffByTheOldSwitch", "XDG_CACHE_HOME", "full", "MESA_GLSL_CACHE_DISABLE", false, ""}),
    [](const ::testing::TestParamInfo<CacheCase>& info) { return std::string(info.param.label); });

// A folder whose every part is missing below the top one is judged by the top folder itself,
// the nearest one there, as the driver would make the rest in it.
TEST(ShaderCacheNearest, AFolderMissingRightBelowTheTopIsJudgedByTheTopFolder) {
  if (access("/", W_OK) != 0) GTEST_SKIP() << "the top folder cannot be written by this account";
  struct statvfs room {};
  ASSERT_EQ(0, statvfs("/", &room));
  if ((room.f_flag & ST_RDONLY) != 0 ||
      static_cast<unsigned long long>(room.f_bavail) * room.f_frsize < SYS_SHADER_CACHE_ROOM)
    GTEST_SKIP() << "the top folder has too little room or is read-only";
  DriverVariables variables;
  const std::string named = "/not-there-" + std::to_string(getpid()) + "/cache";
  ASSERT_FALSE(Fs_Exists(named.c_str()));
  setenv("MESA_SHADER_CACHE_DIR", named.c_str(), 1);
  std::string note;
  EXPECT_FALSE(Sys_TurnOffUnusableShaderCache(&note)) << note;
  EXPECT_EQ(nullptr, getenv("MESA_SHADER_CACHE_DISABLE"));
}

}  // namespace
