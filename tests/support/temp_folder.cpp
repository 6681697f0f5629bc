#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/fs/fs.h"
#include "support/remove_when_process_ends.h"

namespace {
constexpr char kRootPrefix[] = "dw_tests_";
}  // namespace

const std::string& ProcessTempRoot() {
  static const std::string* root = [] {
    std::string base = testing::TempDir();
    if (!base.empty() && base.back() == '/') base.pop_back();
    // A copy of a test program that a test started (a death test's, a fresh process's) works in
    // the folder of the program that started it: what it writes there is for that one to read,
    // and goes when that one ends.
    if (base.substr(base.rfind('/') + 1).rfind(kRootPrefix, 0) == 0) return new std::string(base);
    std::string pattern = base + "/" + kRootPrefix + std::to_string(static_cast<long>(getpid())) + "_XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!mkdtemp(name.data())) {
      ADD_FAILURE() << "cannot make the process's temporary folder from " << pattern;
      return new std::string(base);
    }
    char resolved[PATH_MAX];
    auto* made = new std::string(realpath(name.data(), resolved) ? resolved : name.data());
    if (!RemoveWhenTheProcessEnds(*made))
      ADD_FAILURE() << "no keeper to remove " << *made << " when the test program ends";
    setenv("TEST_TMPDIR", (*made + "/").c_str(), 1);
    return made;
  }();
  return *root;
}

TempFolder::TempFolder(const char* label) {
  std::string base = ProcessTempRoot();
  std::string pattern = base + "/" + label + "_XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (!mkdtemp(name.data())) {
    ADD_FAILURE() << "cannot make a temporary folder from " << pattern;
    path_ = pattern;
    return;
  }
  // Resolved, so comparisons with mapped paths see the same text.
  char resolved[PATH_MAX];
  path_ = realpath(name.data(), resolved) ? resolved : name.data();
}

TempFolder::~TempFolder() {
  // Undo read-only marks tests may have set, then remove everything.
  Fs_DeleteTree(path_.c_str());
}

bool WriteTestFile(const std::string& path, const std::string& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

std::string ReadTestFile(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return "<missing>";
  std::string text;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
  std::fclose(f);
  return text;
}
