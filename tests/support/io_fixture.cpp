#include "support/io_fixture.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <string>
#include <vector>

#include "io/load_save.h"
#include "core/console.h"
#include "platform/fs/fs.h"

namespace {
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

bool IoFixture::Logged(const std::string& text) const {
  for (const std::string& line : lines_) {
    if (line.find(text) != std::string::npos) return true;
  }
  return false;
}
