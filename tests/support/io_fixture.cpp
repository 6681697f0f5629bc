/*
 * Sets up a separate save folder and bundle for each test, enters the bundle and collects
 * main-console lines in `lines_`, which Logged searches. TearDown undoes the hook and the working
 * directory. The static helpers create and recognise unreadable paths by the same kind names.
 */
#include "support/io_fixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <string>
#include <vector>

#include "io/load_save.h"
#include "core/console.h"
#include "platform/fs/fs.h"

namespace {
// The hook lambda captures nothing, so it reaches the running test's `lines_` through this
// pointer.
std::vector<std::string>* g_Lines = nullptr;
}  // namespace

void IoFixture::SetUp() {
  save_ = root_ / "save";
  bundle_ = root_ / "bundle";
  ASSERT_TRUE(Fs_CreateDirectories(save_.c_str()));
  ASSERT_TRUE(Fs_CreateDirectories(bundle_.c_str()));
  savedCwd_ = Fs_CurrentDirectory();
  ASSERT_EQ(0, chdir(bundle_.c_str()));
  LoadSave_SetFolders(save_.c_str(), bundle_.c_str());
  Console_SetHeadless(true);
  g_Lines = &lines_;
  Console_SetCaptureHook([](bool mainConsole, const char* line) {
    if (mainConsole && g_Lines) g_Lines->push_back(line);
  });
}

void IoFixture::TearDown() {
  Console_SetCaptureHook(nullptr);
  g_Lines = nullptr;
  PathList_ClearAll();
  (void)!chdir(savedCwd_.c_str());
}

std::vector<std::string> IoFixture::UnreadableKinds() {
  std::vector<std::string> kinds = {"link loop", "pipe"};
  // Root can read a file whatever its permission bits, so this kind would not be unreadable.
  if (geteuid() != 0) kinds.push_back("no permission");
  return kinds;
}

bool IoFixture::MakeUnreadable(const std::string& path, const std::string& kind) {
  if (kind == "link loop") return symlink(path.c_str(), path.c_str()) == 0;
  if (kind == "pipe") return mkfifo(path.c_str(), 0600) == 0;
  return WriteTestFile(path, "kept") && chmod(path.c_str(), 0) == 0;
}

bool IoFixture::StillUnreadable(const std::string& path, const std::string& kind) {
  struct stat entry;
  // lstat looks at the entry itself; stat would follow the looping link and fail.
  if (lstat(path.c_str(), &entry) != 0) return false;
  if (kind == "link loop") return S_ISLNK(entry.st_mode);
  if (kind == "pipe") return S_ISFIFO(entry.st_mode);
  // Size 4 is the "kept" that MakeUnreadable wrote, so a rewritten file of another length is
  // noticed.
  return S_ISREG(entry.st_mode) && (entry.st_mode & 0777) == 0 && entry.st_size == 4;
}

bool IoFixture::Logged(const std::string& text) const {
  for (const std::string& line : lines_) {
    if (line.find(text) != std::string::npos) return true;
  }
  return false;
}
