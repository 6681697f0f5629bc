#include "ds/ds_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

namespace {

std::string g_saveFolder = ".";
std::string g_bundleFolder = ".";

// Backslashes become slashes; absolute names, empty components and ".." are refused, so
// a script's name always stays inside its folder.
bool MapName(const char* name, const std::string& folder, std::string* path) {
  if (name == nullptr || name[0] == '\0') return false;
  std::string rel(name);
  for (char& c : rel)
    if (c == '\\') c = '/';
  if (rel[0] == '/') return false;
  std::size_t start = 0;
  while (start <= rel.size()) {
    std::size_t end = rel.find('/', start);
    if (end == std::string::npos) end = rel.size();
    std::string part = rel.substr(start, end - start);
    if (part.empty() || part == "..") return false;
    start = end + 1;
  }
  *path = folder + "/" + rel;
  return true;
}

bool ReadPath(const std::string& path, std::string* bytes) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return false;
  bytes->clear();
  char chunk[65536];
  std::size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes->append(chunk, n);
  bool ok = std::ferror(f) == 0;
  std::fclose(f);
  return ok;
}

void MakeParents(const std::string& path) {
  for (std::size_t i = 1; i < path.size(); ++i)
    if (path[i] == '/') ::mkdir(path.substr(0, i).c_str(), 0755);
}

}  // namespace

void DSFile_SetFolders(const char* saveFolder, const char* bundleFolder) {
  g_saveFolder = saveFolder != nullptr ? saveFolder : ".";
  g_bundleFolder = bundleFolder != nullptr ? bundleFolder : ".";
}

bool DSFile_ReadSave(const char* name, std::string* bytes) {
  std::string path;
  return MapName(name, g_saveFolder, &path) && ReadPath(path, bytes);
}

bool DSFile_Read(const char* name, std::string* bytes) {
  if (DSFile_ReadSave(name, bytes)) return true;
  std::string path;
  return MapName(name, g_bundleFolder, &path) && ReadPath(path, bytes);
}

// Written beside the target and renamed over it, so a failed write never loses the old file.
bool DSFile_WriteSave(const char* name, const void* data, std::size_t size) {
  std::string path;
  if (!MapName(name, g_saveFolder, &path)) return false;
  MakeParents(path);
  std::string temp = path + ".tmp";
  FILE* f = std::fopen(temp.c_str(), "wb");
  if (f == nullptr) return false;
  bool ok = std::fwrite(data, 1, size, f) == size;
  ok = (std::fflush(f) == 0) && ok;
  ok = (std::fclose(f) == 0) && ok;
  if (ok) ok = std::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) std::remove(temp.c_str());
  return ok;
}

std::string DSFile_MachineIdentity() {
  std::string id;
  if (!ReadPath("/etc/machine-id", &id) && !ReadPath("/var/lib/dbus/machine-id", &id)) return "NOT SUPPORTED";
  while (!id.empty() && (id.back() == '\n' || id.back() == '\r' || id.back() == ' ')) id.pop_back();
  return id.empty() ? "NOT SUPPORTED" : id;
}
