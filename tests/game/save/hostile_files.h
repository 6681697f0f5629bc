// Files that are not files, for the tests that plant them where the game keeps its own: a link to
// a file outside the save area, a link to nothing, a folder or a named pipe, a watchdog that ends
// the test program rather than let a read wait on a pipe, and what stands at a path afterwards.
#pragma once
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace hostile_files {

enum class Kind { kLinkOut, kDangling, kFolder, kPipe };

inline const char* KindName(Kind k) {
  switch (k) {
    case Kind::kLinkOut: return "link to an outside file";
    case Kind::kDangling: return "dangling link";
    case Kind::kFolder: return "folder";
    case Kind::kPipe: return "named pipe";
  }
  return "?";
}

// A start that waits on a pipe would hold the whole test run: the program ends, failing, instead.
inline void WatchdogFired(int) {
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
inline std::string WhatIsAt(const std::string& path) {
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

inline Outside Look(const std::string& path) {
  struct stat st {};
  stat(path.c_str(), &st);
  return {ReadTestFile(path), st.st_mtim};
}

// An outside file the hostile links lead to, and what standing at a save-area path looks like.
class Hostile {
 public:
  // `bytes` are what the outside file holds: a reader that followed a link out would take them.
  explicit Hostile(const std::string& bytes = "VersionNumber = 20170822\r\nnot the game's\r\n")
      : outside_("hostile_outside") {
    file_ = outside_ / "precious.txt";
    EXPECT_TRUE(WriteTestFile(file_, bytes));
    // An old time, so that any write through the link shows in the time as well as the bytes.
    const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    utimensat(AT_FDCWD, file_.c_str(), old, 0);
  }

  // Puts the hostile thing at a path, its folders made first; what stands there after.
  std::string Plant(const std::string& full, Kind kind) {
    std::filesystem::create_directories(std::filesystem::path(full).parent_path());
    switch (kind) {
      case Kind::kLinkOut: EXPECT_EQ(symlink(file_.c_str(), full.c_str()), 0); break;
      case Kind::kDangling: EXPECT_EQ(symlink((outside_ / "gone.txt").c_str(), full.c_str()), 0); break;
      case Kind::kFolder: std::filesystem::create_directories(full + "/inside"); break;
      case Kind::kPipe: EXPECT_EQ(mkfifo(full.c_str(), 0666), 0); break;
    }
    before_ = Look(file_);
    return WhatIsAt(full);
  }

  // Nothing outside the save area was written or made.
  void ExpectOutsideUntouched() {
    const Outside after = Look(file_);
    EXPECT_EQ(after.bytes, before_.bytes);
    EXPECT_EQ(after.modified.tv_sec, before_.modified.tv_sec);
    EXPECT_EQ(after.modified.tv_nsec, before_.modified.tv_nsec);
    EXPECT_FALSE(std::filesystem::exists(outside_ / "gone.txt"));
  }

 private:
  TempFolder outside_;
  std::string file_;
  Outside before_;
};

// The player's notice among main-log lines: a line naming the file that is not the runner's own
// line about a file it could not open.
inline bool Said(const std::vector<std::string>& lines, size_t from, const std::string& name) {
  return std::any_of(lines.begin() + static_cast<std::ptrdiff_t>(from), lines.end(), [&](const std::string& l) {
    return l.find(name) != std::string::npos && l.rfind("ERROR!!!", 0) != 0;
  });
}

inline constexpr Kind kKinds[] = {Kind::kLinkOut, Kind::kDangling, Kind::kFolder, Kind::kPipe};

}  // namespace hostile_files
