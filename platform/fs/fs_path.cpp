// Path text operations shared by every back end: they never touch the file system.
#include "platform/fs/fs.h"

#include <vector>

std::string FsPath_ToSlashes(const char* name) {
  std::string s = name ? name : "";
  for (char& c : s) {
    if (c == '\\') c = '/';
  }
  return s;
}

bool FsPath_Normalise(const std::string& path, std::string* out) {
  std::vector<std::string> parts;
  std::size_t i = 0;
  while (i < path.size()) {
    std::size_t j = path.find('/', i);
    if (j == std::string::npos) j = path.size();
    std::string part = path.substr(i, j - i);
    i = j + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (parts.empty()) return false;  // would climb above the root
      parts.pop_back();
      continue;
    }
    parts.push_back(std::move(part));
  }
  std::string result;
  for (const std::string& part : parts) {
    result += '/';
    result += part;
  }
  *out = result.empty() ? "/" : result;
  return true;
}

bool FsPath_IsWithin(const std::string& root, const std::string& path) {
  std::string r = FsPath_TrimSlash(root);
  if (r == "/") return !path.empty() && path[0] == '/';
  if (path.compare(0, r.size(), r) != 0) return false;
  // The prefix must end at a component boundary: "/a/save" does not contain "/a/saveX".
  return path.size() == r.size() || path[r.size()] == '/';
}

std::string FsPath_TrimSlash(const std::string& path) {
  if (path.size() > 1 && path.back() == '/') return path.substr(0, path.size() - 1);
  return path;
}
