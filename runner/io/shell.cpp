#include "io/shell.h"

#include <cstring>
#include <string>

#include "core/memory_manager.h"
#include "platform/fs/fs.h"
#include "platform/process/process.h"
#include "value/script_value.h"

namespace {

char* g_TempDirectory = nullptr;
char* g_TempDirectoryForGetter = nullptr;

char* CopyRange(const char* start, std::size_t n) {
  auto* s = static_cast<char*>(MM_Alloc(n + 1));
  if (n > 0) std::memcpy(s, start, n);
  s[n] = '\0';
  return s;
}

// The last backslash, else the last slash.
const char* LastSeparator(const char* path) {
  const char* p = Path_FindLastChar(path, '\\');
  return p ? p : Path_FindLastChar(path, '/');
}

}  // namespace

bool Shell_Execute(const char* file, const char* parameters, const char* directory) {
  if (!file || !*file) return false;
  std::string folder = directory ? directory : "";
  std::string target = FsPath_ToSlashes(file);
  std::string located = (target[0] == '/' || folder.empty()) ? target : folder + "/" + target;
  if (Fs_IsExecutable(located.c_str())) {
    return Process_Launch(located, Process_SplitParameters(parameters), folder, false);
  }
  return Process_OpenWithDesktop(target, folder);
}

bool Shell_ExecuteProgram(const char* program, const char* parameters, const char* directory, bool wait) {
  if (!program || !*program) return false;
  return Process_Launch(program, Process_SplitParameters(parameters), directory ? directory : "", wait);
}

bool Shell_ExecuteHere(const char* file, const char* parameters) {
  return Shell_Execute(file, parameters, Fs_CurrentDirectory().c_str());
}

bool Shell_ExecuteProgramHere(const char* program, const char* parameters, bool wait) {
  return Shell_ExecuteProgram(program, parameters, Fs_CurrentDirectory().c_str(), wait);
}

char* File_GetCurrentDirectory() { return String_Duplicate(Fs_CurrentDirectory().c_str()); }

bool File_Exists(const char* name) { return name && Fs_IsFile(FsPath_ToSlashes(name).c_str()); }

bool File_IsDotEntry(const char* name) {
  return name && (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0);
}

bool Directory_Exists(const char* path) { return path && Fs_IsDirectory(FsPath_ToSlashes(path).c_str()); }

bool Directory_CreateOne(const char* path) { return path && Fs_CreateDirectory(FsPath_ToSlashes(path).c_str()); }

bool Directory_CreateRecursive(const char* path) {
  if (!path || !*path) return false;
  std::string p = path;
  if (p.size() >= 2 && (p.back() == '\\' || p.back() == '/')) p.pop_back();
  if (p.size() == 2 && p[1] == ':') return true;  // a bare drive
  if (Directory_Exists(p.c_str())) return true;
  char* parent = Path_GetDirectory(p.c_str());
  bool parentOk;
  if (std::strcmp(parent, p.c_str()) == 0) {
    parentOk = true;
  } else if (parent[0] == '\0') {
    parentOk = p[0] == '/';  // "/x": the parent is the root; a bare relative name is not created
  } else {
    parentOk = Directory_CreateRecursive(parent);
  }
  MemoryManager_Free(parent);
  return parentOk && Directory_CreateOne(p.c_str());
}

bool File_DeleteDirectoryTreeNarrow(const char* path) {
  return path && Fs_DeleteTree(FsPath_ToSlashes(path).c_str());
}

void Directory_Destroy(const char* path) {
  if (path) File_DeleteDirectoryTreeNarrow(path);
}

char* File_GetTempDirectory() {
  std::string folder = Fs_TempFolder() + "/";
  MemoryManager_Free(g_TempDirectory);
  g_TempDirectory = String_Duplicate(folder.c_str());
  MemoryManager_Free(g_TempDirectoryForGetter);
  g_TempDirectoryForGetter = String_Duplicate(folder.c_str());
  return String_Duplicate(folder.c_str());
}

void File_InitTempDirectory() { MemoryManager_Free(File_GetTempDirectory()); }

const char* File_GetCachedTempDirectory() { return g_TempDirectoryForGetter ? g_TempDirectoryForGetter : ""; }

const char* Path_FindLastChar(const char* text, char c) {
  if (!text) return nullptr;
  const char* p = text + std::strlen(text);
  while (p > text) {
    --p;
    // Step back over continuation bytes to the start of the character.
    while (p > text && (static_cast<unsigned char>(*p) & 0xC0) == 0x80) --p;
    if (*p == c) return p;
  }
  return nullptr;
}

char* Path_GetDirectory(const char* path) {
  const char* cut = LastSeparator(path);
  if (!cut) return String_Duplicate("");
  return CopyRange(path, static_cast<std::size_t>(cut - path));
}

char* Path_GetFileName(const char* path) {
  if (!path) return String_Duplicate("");
  const char* cut = LastSeparator(path);
  return String_Duplicate(cut ? cut + 1 : path);
}

char* Path_GetDrive(const char* path) {
  if (path && path[0] && path[1] == ':') return CopyRange(path, 2);
  return String_Duplicate("");
}

char* Path_GetExtension(const char* path) {
  if (!path) return String_Duplicate("");
  const char* cut = LastSeparator(path);
  const char* name = cut ? cut + 1 : path;
  const char* dot = std::strrchr(name, '.');
  return String_Duplicate(dot ? dot : "");
}

void Path_StripTrailingBackslash(char* path) {
  if (!path) return;
  std::size_t n = std::strlen(path);
  if (n >= 2 && path[n - 1] == '\\') path[n - 1] = '\0';
}
