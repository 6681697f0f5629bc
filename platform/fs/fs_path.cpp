// Path text operations shared by every back end: they never touch the file system.
#include "platform/fs/fs.h"

#include <utility>

std::string FsPath_ToSlashes(const char* name) {
  std::string s = name ? name : "";
  for (char& c : s) {
    if (c == '\\') c = '/';
  }
  return s;
}

// The result is built in place: a kept component is appended after a slash and ".." cuts back to
// the slash before the last one (no component holds a slash). Every file a game names is
// normalised several times on its way to the disk, and a list of copied components per call cost
// more than the rest of the mapping's text work.
bool FsPath_Normalise(const std::string& path, std::string* out) {
  std::string result;
  result.reserve(path.size() + 1);
  std::size_t i = 0;
  while (i < path.size()) {
    std::size_t j = path.find('/', i);
    if (j == std::string::npos) j = path.size();
    const char* part = path.data() + i;
    const std::size_t length = j - i;
    i = j + 1;
    if (length == 0 || (length == 1 && part[0] == '.')) continue;
    if (length == 2 && part[0] == '.' && part[1] == '.') {
      if (result.empty()) return false;  // would climb above the root
      result.resize(result.rfind('/'));
      continue;
    }
    result += '/';
    result.append(part, length);
  }
  if (result.empty()) result.assign(1, '/');
  *out = std::move(result);
  return true;
}

// The root is compared in place, its one trailing slash left out by length: a trimmed copy per
// call was a heap block for every path a game opens, several times over.
bool FsPath_IsWithin(const std::string& root, const std::string& path) {
  const std::size_t length = root.size() > 1 && root.back() == '/' ? root.size() - 1 : root.size();
  if (length == 1 && root[0] == '/') return !path.empty() && path[0] == '/';
  if (path.compare(0, length, root, 0, length) != 0) return false;
  // The prefix must end at a component boundary: "/a/save" does not contain "/a/saveX".
  return path.size() == length || path[length] == '/';
}

std::string FsPath_TrimSlash(const std::string& path) {
  if (path.size() > 1 && path.back() == '/') return path.substr(0, path.size() - 1);
  return path;
}
