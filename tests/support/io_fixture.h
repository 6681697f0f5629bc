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
  // True when a captured main-console line contains the text.
  bool Logged(const std::string& text) const;

  TempFolder root_{"io"};
  std::string save_, bundle_;
  std::string savedCwd_;
  std::vector<std::string> lines_;
};
