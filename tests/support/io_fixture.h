// A temporary save area and bundle with the process inside the bundle, as the runner
// runs, and the main console's lines captured.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_folder.h"

class IoFixture : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::string Save(const std::string& name) const { return save_ + "/" + name; }
  std::string Bundle(const std::string& name) const { return bundle_ + "/" + name; }
  // Things that are at a path but cannot be read as a file, even by root: a link to itself and
  // a named pipe (and a file without read permission when the tests run as another user).
  static std::vector<std::string> UnreadableKinds();
  // Puts one of those kinds at the path; true when it is there.
  static bool MakeUnreadable(const std::string& path, const std::string& kind);
  // True while the path still holds the kind it was made with.
  static bool StillUnreadable(const std::string& path, const std::string& kind);
  // True when a captured main-console line contains the text.
  bool Logged(const std::string& text) const;

  TempFolder root_{"io"};
  std::string save_, bundle_;
  std::string savedCwd_;
  std::vector<std::string> lines_;
};
