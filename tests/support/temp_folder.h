// A fresh folder under the test temporary folder, removed with everything in it at the end.
#pragma once
#include <string>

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
