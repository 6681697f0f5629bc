// A first start with the home folder on a full file system of 32 KiB: the game runs in a window of
// a virtual display, tells the player that saved files cannot be written, and does not die in the
// GL driver, whose disk cache (under the cache home there) is turned off and said so once in the
// main log. Mounting the small file system needs root.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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

}  // namespace

#endif
