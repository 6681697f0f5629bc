// Save files that are not files: each one replaced by a link to a file outside the save area, a
// link to nothing, a folder or a named pipe. Starting or loading with it never hangs (a watchdog
// ends the test program rather than let it wait), never reads or writes through to the outside
// file, and never loses what was there without a word: the thing is still in its place, or set
// aside, and the main log names it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/save_scripts.h"
#include "game/save/save.h"
#include "galaxy_save_fixture.h"
#include "support/temp_folder.h"

using namespace game;

namespace hostile_files {
namespace {

enum class Kind { kLinkOut, kDangling, kFolder, kPipe };

const char* KindName(Kind k) {
  switch (k) {
    case Kind::kLinkOut: return "link to an outside file";
    case Kind::kDangling: return "dangling link";
    case Kind::kFolder: return "folder";
    case Kind::kPipe: return "named pipe";
  }
  return "?";
}

// A start that waits on a pipe would hold the whole test run: the program ends, failing, instead.
extern "C" void WatchdogFired(int) {
  const char said[] = "hostile save files: the game waited on a save file; ending the test program\n";
  (void)!write(2, said, sizeof said - 1);
  _exit(3);
}

class Watchdog {
 public:
  explicit Watchdog(unsigned seconds) {
    old_ = std::signal(SIGALRM, WatchdogFired);
    alarm(seconds);
  }
  ~Watchdog() {
    alarm(0);
    std::signal(SIGALRM, old_);
  }

 private:
  void (*old_)(int);
};

// What stands at a path, as lstat tells it, with a link's own text.
std::string WhatIsAt(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return "nothing";
  if (S_ISLNK(st.st_mode)) {
    char target[4096];
    const ssize_t n = readlink(path.c_str(), target, sizeof target);
    return "link to " + std::string(target, n > 0 ? static_cast<size_t>(n) : 0);
  }
  if (S_ISDIR(st.st_mode)) return "folder";
  if (S_ISFIFO(st.st_mode)) return "pipe";
  if (S_ISREG(st.st_mode)) return "file";
  return "other";
}

struct Outside {
  std::string bytes;
  timespec modified;
};

Outside Look(const std::string& path) {
  struct stat st {};
  stat(path.c_str(), &st);
  return {ReadTestFile(path), st.st_mtim};
}

class HostileSaveFilesTest : public GalaxySaveTest {
 protected:
  HostileSaveFilesTest() : outside_("hostile_outside") {
    outsideFile_ = outside_ / "precious.txt";
    EXPECT_TRUE(WriteTestFile(outsideFile_, "VersionNumber = 20170822\r\nnot the game's\r\n"));
    // An old time, so that any write through the link shows in the time as well as the bytes.
    const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    utimensat(AT_FDCWD, outsideFile_.c_str(), old, 0);
  }

  // Puts the hostile thing at a save-area path, its folders made first; what stands there after.
  std::string Plant(const std::string& relative, Kind kind) {
    const std::string full = host_.SaveArea() + "/" + relative;
    std::filesystem::create_directories(std::filesystem::path(full).parent_path());
    switch (kind) {
      case Kind::kLinkOut: EXPECT_EQ(symlink(outsideFile_.c_str(), full.c_str()), 0); break;
      case Kind::kDangling: EXPECT_EQ(symlink((outside_ / "gone.txt").c_str(), full.c_str()), 0); break;
      case Kind::kFolder: std::filesystem::create_directories(full + "/inside"); break;
      case Kind::kPipe: EXPECT_EQ(mkfifo(full.c_str(), 0666), 0); break;
    }
    return WhatIsAt(full);
  }

  TempFolder outside_;
  std::string outsideFile_;
};

// A file of the save area, how the game starts or loads with it and saves again, where the game
// sets aside what it cannot use ("" when it only keeps it in place), and the name its notice
// gives ("" for a picture the game takes again, which it only leaves alone).
struct Case {
  const char* file;
  std::function<void()> run;
  const char* asidePath;
  const char* said;
};

TEST_F(HostileSaveFilesTest, NoSaveFileThatIsNoFileHangsLeaksOrIsLostUnsaid) {
  SetEnemyFactions(1);
  Make(oMenu);
  Make(oMusic);
  Make(oTime);
  On(galaxy_->id, iv::GalaxySlots) = 3;
  Global(gv::UniqueItemCount) = 0;
  const Case cases[] = {
      {"Options.txt",
       [this] {
         Run(qsl_Script_LoadOptions);
         Run(qsl_Script_SaveOptions);
       },
       "", "Options.txt"},
      {"Progress.dat",
       [this] {
         Run(qsl_Script_LoadProgress);
         Run(qsl_Script_SaveProgress);
       },
       "", "Progress.dat"},
      {"Galaxy 1/Galaxy.txt",
       [this] {
         Seed(3);
         On(galaxy_->id, iv::GalaxyFolder) = "Galaxy 1\\";
         OnGalaxy(qsl_Script_LoadOrCreateGalaxy);
         OnGalaxy(qsl_Script_SaveGalaxy);
       },
       "Galaxy 1 (set aside 1)/Galaxy.txt", "\"Galaxy 1"},
      {"Galaxy 1/Galaxy.png", [this] { Run(qsl_Script_LoadGalaxyThumbnails); }, "", ""},
  };
  Watchdog watchdog(120);
  for (const Case& c : cases) {
    for (Kind kind : {Kind::kLinkOut, Kind::kDangling, Kind::kFolder, Kind::kPipe}) {
      SCOPED_TRACE(std::string(c.file) + " as a " + KindName(kind));
      std::filesystem::remove_all(host_.SaveArea());
      std::filesystem::create_directories(host_.SaveArea());
      SaveNotice_Forget();
      const std::string planted = Plant(c.file, kind);
      const Outside before = Look(outsideFile_);
      const size_t linesBefore = host_.MainLines().size();

      c.run();

      const Outside after = Look(outsideFile_);
      EXPECT_EQ(after.bytes, before.bytes);
      EXPECT_EQ(after.modified.tv_sec, before.modified.tv_sec);
      EXPECT_EQ(after.modified.tv_nsec, before.modified.tv_nsec);
      EXPECT_FALSE(std::filesystem::exists(outside_ / "gone.txt"));
      const std::string name = c.said;
      const std::string inPlace = WhatIsAt(host_.SaveArea() + "/" + c.file);
      const std::string aside = *c.asidePath ? WhatIsAt(host_.SaveArea() + "/" + c.asidePath) : "nothing";
      EXPECT_TRUE(inPlace == planted || aside == planted) << "in its place: " << inPlace << ", set aside: " << aside;
      // The player's notice, not only the runner's own line about a file it could not open.
      std::vector<std::string> said(host_.MainLines().begin() + static_cast<std::ptrdiff_t>(linesBefore), host_.MainLines().end());
      if (!name.empty())
        EXPECT_TRUE(std::any_of(said.begin(), said.end(), [&](const std::string& l) {
          return l.find(name) != std::string::npos && l.rfind("ERROR!!!", 0) != 0;
        })) << "nothing said of " << name;
      EXPECT_TRUE(host_.Errors().Empty()) << host_.Errors().Last();
    }
  }
}

}  // namespace
}  // namespace hostile_files
