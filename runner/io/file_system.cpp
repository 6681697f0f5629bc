#include "io/file_system.h"

#include <cstddef>
#include <cstring>

#include "io/file_slots.h"
#include "io/load_save.h"
#include "io/shell.h"
#include "core/console.h"
#include "core/memory_manager.h"
#include "platform/fs/fs.h"

namespace {

constexpr int kPath = 1024;
ParameterCountFn g_ParameterCount = nullptr;
ParameterAtFn g_ParameterAt = nullptr;

// The folder part of a name, or of where it is found when the name has none.
std::string FolderPart(const char* name) {
  char* folder = Path_GetDirectory(name);
  std::string out = folder;
  MemoryManager_Free(folder);
  if (out.empty()) {
    char path[kPath];
    if (File_ResolveForReading(name, path, kPath)) {
      char* mapped = Path_GetDirectory(path);
      out = mapped;
      MemoryManager_Free(mapped);
    }
  }
  return out;
}

}  // namespace

bool FileSystem_Exists(const char* name) { return LoadSave_FileExists(name); }

bool FileSystem_Rename(const char* from, const char* to) {
  char oldPath[2048], newPath[2048];
  LoadSave_MapToSave(oldPath, sizeof oldPath, from);
  LoadSave_MapToSave(newPath, sizeof newPath, to);
  return oldPath[0] && newPath[0] && Fs_Rename(oldPath, newPath);
}

bool FileSystem_Copy(const char* source, const char* destination) {
  char from[kPath], to[kPath];
  File_ResolveForReading(source, from, kPath);
  LoadSave_MapToSave(to, kPath, destination);
  File_CreateDirectoryFor(to);
  int size = 0;
  unsigned char* bytes = LoadSave_ReadWholeFile(from, &size);
  if (!bytes) bytes = LoadSave_ReadBundleFile(source, &size);
  if (!bytes) {
    MainLog("Unable to open source file %s\n", source ? source : "");
    return false;
  }
  const bool ok = to[0] && Fs_WriteWhole(to, bytes, static_cast<std::size_t>(size));
  MemoryManager_Free(bytes);
  if (!ok) MainLog("Unable to open destination file %s\n", destination ? destination : "");
  return ok;
}

bool FileSystem_DirectoryExists(const char* name) {
  char path[kPath];
  LoadSave_MapToSave(path, kPath, name);
  if (path[0] && Directory_Exists(path)) return true;
  LoadSave_MapToBundle(path, kPath, name);
  return path[0] && Directory_Exists(path);
}

bool FileSystem_DirectoryCreate(const char* name) {
  char path[kPath];
  LoadSave_MapToSave(path, kPath, name);
  return path[0] && Directory_CreateRecursive(path);
}

FolderRemoval FileSystem_DirectoryDestroy(const char* name) {
  if (!name || !*name) return FolderRemoval::kEmptyName;
  char path[kPath];
  LoadSave_MapToSave(path, kPath, name);
  const std::string root = FsPath_TrimSlash(Platform_GetSaveFolder());
  const std::string target = FsPath_TrimSlash(path);
  if (!path[0] || !FsPath_IsWithin(root, target) || !Fs_ResolvesWithin(root, target)) {
    return FolderRemoval::kOutsideSaveArea;
  }
  if (target == root) return FolderRemoval::kSaveArea;
  Directory_Destroy(target.c_str());
  return FolderRemoval::kRemoved;
}

std::string FileSystem_NamePath(const char* name) {
  std::string folder = FolderPart(name);
  if (!folder.empty()) folder += '\\';
  return folder;
}

std::string FileSystem_NameFolder(const char* name) {
  std::string folder = FolderPart(name);
  if (folder.size() > 1 && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
  return folder;
}

std::string FileSystem_ChangeExtension(const char* name, const char* extension) {
  if (!name) return "";
  const char* ext = extension ? extension : "";
  if (const char* dot = std::strrchr(name, '.')) return std::string(name, static_cast<std::size_t>(dot - name)) + ext;
  if (*ext && ext[0] != '.') return std::string(name) + "." + ext;
  return std::string(name) + ext;
}

void FileSystem_SetParameterSource(ParameterCountFn count, ParameterAtFn at) {
  g_ParameterCount = count;
  g_ParameterAt = at;
}

int FileSystem_ParameterCount() { return g_ParameterCount ? g_ParameterCount() : 0; }

const char* FileSystem_Parameter(int index) {
  const int count = FileSystem_ParameterCount();
  return index >= 0 && index < count && g_ParameterAt ? g_ParameterAt(index) : nullptr;
}
