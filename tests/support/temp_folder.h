// A fresh folder under the test temporary folder, removed with everything in it at the end.
// Every test program's folders lie inside one of its own that a keeper process removes when the
// program ends, a kill included (ProcessTempRoot; the keeper in remove_when_process_ends.h, which
// the store files fuzzer's folder uses too).
#pragma once
#include <string>

// This process's own folder under the test temporary folder, made at the first call, which also
// points the test temporary folder (TEST_TMPDIR) into it: it goes, with whatever is left in it,
// when the process ends in any way, a kill included. Every TempFolder is made inside it. A copy
// of a test program that a test started works in its starter's folder instead.
const std::string& ProcessTempRoot();

class TempFolder {
 public:
  explicit TempFolder(const char* label);
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // Absolute path without a trailing slash.
  const std::string& Path() const { return path_; }
  // Path of a name inside the folder.
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Writes a whole file (creating nothing else); false on failure.
bool WriteTestFile(const std::string& path, const std::string& bytes);
// The whole file, or "<missing>" when it cannot be read.
std::string ReadTestFile(const std::string& path);
