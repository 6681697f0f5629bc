// A first start with the home folder on a full file system of 32 KiB: the game runs in a window of
// a virtual display, tells the player that saved files cannot be written, and does not die in the
// GL driver, whose disk cache (under the cache home there) is turned off and said so once in the
// main log; and a cache disk that something else fills one second after the start, as small as
// the driver's cache is kept off for, or large enough that it is on. Mounting the small file
// systems needs root.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/soak.h"
#include "support/temp_folder.h"
#include "support/virtual_display.h"

#ifdef DW_GAME_PROGRAM

namespace {

std::string ReadWholeFullDiskFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

int CountIn(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(FullDiskStart, AFirstStartOnAFullHomeRunsAndTellsThePlayer) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
  if (!ProgramOnPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
  TempFolder folder("full_disk_start");
  const std::string small = folder / "small";
  std::filesystem::create_directories(small);
  if (mount("tmpfs", small.c_str(), "tmpfs", 0, "size=32k") != 0) GTEST_SKIP() << "this machine does not let the test mount";
  const std::string home = small + "/home";
  std::filesystem::create_directories(home);
  {
    FILE* fill = std::fopen((small + "/fill").c_str(), "wb");
    const std::vector<char> block(1024, 'x');
    while (fill && std::fwrite(block.data(), 1, block.size(), fill) == block.size() && std::fflush(fill) == 0) {
    }
    if (fill) std::fclose(fill);
  }
  VirtualDisplay display(1280, 720);
  ASSERT_FALSE(display.Name().empty()) << "the virtual display did not start";
  // The main log's lines also go to a file outside the full disk, where the test can read them.
  const std::string log = folder / "main.txt";
  const std::vector<std::string> args = {DW_GAME_PROGRAM, "-debugoutput", log};
  const std::vector<std::string> env = {"HOME=" + home, "XDG_CACHE_HOME=" + home + "/.cache", "XDG_DATA_HOME=",
                                        "MESA_SHADER_CACHE_DIR=", "MESA_SHADER_CACHE_DISABLE=",
                                        "DISPLAY=" + display.Name(), "ASAN_OPTIONS=detect_leaks=0"};
  auto running = [&log, seen = 0]() mutable {
    if (ReadWholeFullDiskFile(log).find("Entering main loop.") == std::string::npos) return false;
    return ++seen > 20;  // two seconds of frames
  };
  const ChildRun run = RunChild(args, env, folder.Path(), 240, running);
  umount2(small.c_str(), MNT_DETACH);
  ASSERT_TRUE(run.started);
  EXPECT_TRUE(run.stopped) << "the game never reached its main loop:\n" << run.err;
  EXPECT_EQ(0, run.exitCode) << run.err;
  EXPECT_EQ(std::string::npos, run.err.find("BUS")) << run.err;
  EXPECT_NE(std::string::npos, run.err.find("Saved files cannot be written into the folder")) << run.err;
  const std::string lines = ReadWholeFullDiskFile(log);
  EXPECT_EQ(1, CountIn(lines, "The GL driver's shader cache folder " + home + "/.cache/mesa_shader_cache has ")) << lines;
  EXPECT_NE(std::string::npos, lines.find("its disk cache is off for this run"));
}

// The cache home on a 20 MiB disk with 3 MiB used, which something else fills one second after
// the game starts (a write of the driver's cache index to a page the full disk cannot give once
// ended the game on a bus error). Run as the player's game runs: a window on a virtual display,
// the driver's own variables unset. On a disk with room for the whole cache instead, the driver's
// cache stays on and the fill meets it: the game goes on, and says so when the driver's mapping
// met the full disk.
void RunWithTheCacheDiskFilledAfterOneSecond(const char* label, int sizeMiB, int usedMiB, bool cacheStaysOn) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
  if (!ProgramOnPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
  TempFolder folder(label);
  const std::string cache = folder / "cache";
  std::filesystem::create_directories(cache);
  if (mount("tmpfs", cache.c_str(), "tmpfs", 0, ("size=" + std::to_string(sizeMiB) + "m").c_str()) != 0)
    GTEST_SKIP() << "this machine does not let the test mount";
  struct Unmount {
    std::string path;
    ~Unmount() { umount2(path.c_str(), MNT_DETACH); }
  } unmount{cache};
  auto allocate = [](const std::string& path, off_t bytes) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    const bool ok = fd >= 0 && posix_fallocate(fd, 0, bytes) == 0;
    if (fd >= 0) close(fd);
    return ok;
  };
  if (usedMiB > 0) {
    ASSERT_TRUE(allocate(cache + "/used", off_t{usedMiB} << 20));
  }
  const std::string home = folder / "home";
  std::filesystem::create_directories(home);
  VirtualDisplay display(1280, 720);
  ASSERT_FALSE(display.Name().empty()) << "the virtual display did not start";
  const std::string log = folder / "main.txt";
  const std::vector<std::string> args = {DW_GAME_PROGRAM, "-debugoutput", log};
  const std::vector<std::string> env = {"HOME=" + home, "XDG_CACHE_HOME=" + cache, "XDG_DATA_HOME=",
                                        "MESA_SHADER_CACHE_DIR=", "MESA_SHADER_CACHE_DISABLE=", "MESA_GLSL_CACHE_DIR=",
                                        "MESA_GLSL_CACHE_DISABLE=", "DISPLAY=" + display.Name(),
                                        "ASAN_OPTIONS=detect_leaks=0"};
  const auto launched = std::chrono::steady_clock::now();
  bool filled = false;
  int framesAfter = 0;
  auto running = [&]() {
    if (!filled && std::chrono::steady_clock::now() - launched >= std::chrono::seconds(1)) {
      struct statvfs room {};
      filled = statvfs(cache.c_str(), &room) == 0 &&
               (room.f_bavail == 0 || allocate(cache + "/fill", static_cast<off_t>(room.f_bavail * room.f_frsize)));
    }
    if (!filled || ReadWholeFullDiskFile(log).find("Entering main loop.") == std::string::npos) return false;
    return ++framesAfter > 30;  // three seconds of frames on the full disk
  };
  const ChildRun run = RunChild(args, env, folder.Path(), 240, running);
  ASSERT_TRUE(run.started);
  EXPECT_TRUE(filled) << "the disk was not filled";
  EXPECT_TRUE(run.stopped) << "the game did not live on with its cache disk full:\n" << run.err;
  EXPECT_EQ(0, run.exitCode) << run.err;
  EXPECT_EQ(std::string::npos, run.err.find("BUS")) << run.err;
  EXPECT_EQ(std::string::npos, run.err.find("ended on a bus error")) << run.err;
  const std::string lines = ReadWholeFullDiskFile(log);
  const std::string off = "The GL driver's shader cache folder " + cache + "/mesa_shader_cache has ";
  if (cacheStaysOn) {
    EXPECT_EQ(0, CountIn(lines, off)) << lines;
    // The fill may come before the driver first maps its index, or after: only then is it told.
    const std::string told = "The disk of the GL driver's shader cache in " + cache + "/mesa_shader_cache filled up";
    EXPECT_LE(CountIn(run.err, told), 1) << run.err;
  } else {
    EXPECT_EQ(1, CountIn(lines, off)) << lines;
  }
}

TEST(FullDiskStart, ACacheDiskWithLittleRoomFilledDuringTheStartLeavesTheGameRunning) {
  RunWithTheCacheDiskFilledAfterOneSecond("cache_disk_fills", 20, 3, false);
}

// A disk with room for the whole cache meets the fill with the cache on: a second game run and a
// gigabyte of memory for the file system, so in the soak only.
TEST(FullDiskStart, AnAmpleCacheDiskFilledDuringTheStartLeavesTheGameRunning) {
  if (!SoakRun()) GTEST_SKIP() << "in the soak run only (DW_SOAK=1)";
  RunWithTheCacheDiskFilledAfterOneSecond("ample_cache_disk_fills", 1100, 0, true);
}

}  // namespace

#endif
