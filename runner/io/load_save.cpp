#include "io/load_save.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/console.h"
#include "core/memory_manager.h"
#include "platform/fs/fs.h"

namespace {

std::string g_SaveFolder;    // absolute, normalised, trailing slash
std::string g_BundleFolder;  // absolute, normalised, trailing slash
// The two without their trailing slash ("/" stays), as every mapping places names under them: made
// once rather than a string per mapping.
std::string g_SaveRoot;
std::string g_BundleRoot;
std::string g_WorkingDirectory;
PathListEntry* g_PathLists[2] = {nullptr, nullptr};
bool g_SaveAreaReported = false;  // once per save area
std::string g_LastWriteCause;

std::string CauseOf(int error) {
  switch (Fs_WriteProblemOf(error)) {
    case FsWriteProblem::kNone: return "it could not be written";
    case FsWriteProblem::kFull: return "the disk is full";
    case FsWriteProblem::kTooLarge: return "the file is larger than this system lets the game write";
    case FsWriteProblem::kNoPermission: return "the game has no permission to write in the save folder";
    case FsWriteProblem::kReadOnly: return "the save folder is on a read-only file system";
    case FsWriteProblem::kMissingFolder: return "the save folder is missing and cannot be made";
    case FsWriteProblem::kOther: break;
  }
  return "the system says: " + Fs_ErrorText(error);
}

// A save area that takes no files would lose every save without a word; it is said once, on the
// main log and on standard error, since the log itself may live in that folder.
bool ReportSaveAreaProblem() {
  if (g_SaveAreaReported || g_SaveFolder.empty()) return false;
  const std::string folder = FsPath_TrimSlash(g_SaveFolder);
  const std::string problem = Fs_FolderWriteProblem(folder.c_str());
  if (problem.empty()) return false;
  g_SaveAreaReported = true;
  MainLog("Saved files cannot be written into the folder %s: %s\n", folder.c_str(), problem.c_str());
  std::fprintf(stderr, "Saved files cannot be written into the folder %s: %s\n", folder.c_str(), problem.c_str());
  return true;
}

// Absolute, normalised form of a host path; false when ".." climbs above the root.
bool AbsoluteOf(const std::string& path, std::string* out, const std::string* current = nullptr) {
  if (!path.empty() && path[0] == '/') return FsPath_Normalise(path, out);
  const std::string folder = current ? std::string() : Fs_CurrentDirectory();
  const std::string& from = current ? *current : folder;
  // Joined in one block: adding the parts one after another made a string for each.
  std::string joined;
  joined.reserve(from.size() + 1 + path.size());
  joined.append(from).append(1, '/').append(path);
  return FsPath_Normalise(joined, out);
}

std::string FolderWithSlash(const char* folder) {
  std::string abs;
  if (!AbsoluteOf(FsPath_ToSlashes(folder), &abs)) abs = "/";
  if (abs.back() != '/') abs += '/';
  return abs;
}

// A game name as one path component: separators and control characters dropped, never
// "." or "..", never empty.
std::string SafeComponent(const char* name) {
  std::string out;
  for (const char* p = name ? name : ""; *p; ++p) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (c < 32 || c == '/' || c == '\\' || c == ':') continue;
    out += static_cast<char>(c);
  }
  if (out.empty() || out == "." || out == "..") out = "game";
  return out;
}

// Part of `path` below `root` ("" for the root itself), without a leading slash.
std::string RelativeTo(const std::string& root, const std::string& path) {
  const std::size_t length = root.size() > 1 && root.back() == '/' ? root.size() - 1 : root.size();
  if (path.size() <= length) return "";
  return path.substr(length == 1 && root[0] == '/' ? 1 : length + 1);
}

// `relative` placed under the folder `root` (without its trailing slash), matching missing
// components ignoring case; "" when a link leads out of the folder.
std::string PlaceUnder(const std::string& root, const std::string& relative) {
  std::string path = relative.empty() ? root : Fs_MatchCase(root, relative);
  if (!Fs_ResolvesWithin(root, path)) return "";
  return path;
}

bool Fits(const std::string& s, char* dst, int capacity) {
  if (!dst || capacity <= 0) return false;
  if (static_cast<int>(s.size()) + 1 > capacity) {
    dst[0] = '\0';
    return false;
  }
  std::memcpy(dst, s.c_str(), s.size() + 1);
  return true;
}

bool WithinPrefixEntry(const PathListEntry* e, const std::string& path) {
  return e->prefix && FsPath_IsWithin(FsPath_ToSlashes(e->text), path);
}

}  // namespace

void LoadSave_InitForGame(const char* gameName) {
  std::string save = Fs_UserDataFolder() + "/" + SafeComponent(gameName);
  LoadSave_SetFolders(save.c_str(), Fs_ProgramFolder().c_str());
}

void LoadSave_SetFolders(const char* saveFolder, const char* bundleFolder) {
  g_SaveFolder = FolderWithSlash(saveFolder);
  g_BundleFolder = FolderWithSlash(bundleFolder);
  g_SaveRoot = FsPath_TrimSlash(g_SaveFolder);
  g_BundleRoot = FsPath_TrimSlash(g_BundleFolder);
  g_WorkingDirectory = g_BundleFolder;
  g_SaveAreaReported = false;
}

bool LoadSave_CheckSaveArea() { return !ReportSaveAreaProblem() && !g_SaveAreaReported; }

const char* Platform_GetGameFolder() { return g_BundleFolder.c_str(); }
const char* Platform_GetSaveFolder() { return g_SaveFolder.c_str(); }

void LoadSave_SetWorkingDirectory(const char* folder) {
  g_WorkingDirectory = (folder && *folder) ? FolderWithSlash(folder) : std::string();
}

const char* LoadSave_GetWorkingDirectory() { return g_WorkingDirectory.c_str(); }

bool PathList_Contains(PathListId list, const char* path) {
  if (!path || !g_PathLists[list]) return false;
  std::string p = FsPath_ToSlashes(path);
  for (const PathListEntry* e = g_PathLists[list]; e; e = e->next) {
    if (FsPath_ToSlashes(e->text) == p || WithinPrefixEntry(e, p)) return true;
  }
  return false;
}

bool PathList_ContainsPrefix(PathListId list, const char* path) {
  if (!path || !g_PathLists[list]) return false;
  std::string p = FsPath_ToSlashes(path);
  for (const PathListEntry* e = g_PathLists[list]; e; e = e->next) {
    if (WithinPrefixEntry(e, p)) return true;
  }
  return false;
}

void PathList_Add(PathListId list, const char* text, bool prefix) {
  if (!text) return;
  auto* e = static_cast<PathListEntry*>(MM_AllocClear(sizeof(PathListEntry)));
  std::size_t n = std::strlen(text);
  e->text = static_cast<char*>(MM_Alloc(n + 1));
  std::memcpy(e->text, text, n + 1);
  e->prefix = prefix;
  e->next = g_PathLists[list];
  g_PathLists[list] = e;
}

int64_t PathList_Entries() {
  int64_t n = 0;
  for (const PathListEntry* head : g_PathLists)
    for (const PathListEntry* e = head; e; e = e->next) ++n;
  return n;
}

void PathList_ClearAll() {
  for (PathListEntry*& head : g_PathLists) {
    while (head) {
      PathListEntry* next = head->next;
      MemoryManager_Free(head->text);
      MemoryManager_Free(head);
      head = next;
    }
  }
}

void LoadSave_MapToBundle(char* dst, int capacity, const char* name) {
  if (dst && capacity > 0) dst[0] = '\0';
  if (!name || g_BundleFolder.empty()) return;
  // The current folder is asked once: a relative name is made absolute from it too.
  std::string current = Fs_CurrentDirectory();
  std::string full;
  if (!AbsoluteOf(FsPath_ToSlashes(name), &full, &current)) return;
  std::string result;
  // Already in the bundle: unchanged, so mapping twice gives the same path.
  if (FsPath_IsWithin(g_BundleFolder, full)) {
    result = PlaceUnder(g_BundleRoot, RelativeTo(g_BundleFolder, full));
  } else if (!g_WorkingDirectory.empty() && FsPath_IsWithin(g_WorkingDirectory, full)) {
    result = PlaceUnder(g_BundleRoot, RelativeTo(g_WorkingDirectory, full));
  } else if (FsPath_IsWithin(current, full)) {
    result = PlaceUnder(g_BundleRoot, RelativeTo(current, full));
  } else if (PathList_Contains(PATHLIST_OPEN_PICKED, full.c_str())) {
    // A picked folder (a friend's shared content, say) is not ours: a link inside it may point
    // anywhere, and only what stays within the folder once links are followed is read.
    result = full;
    for (const PathListEntry* e = g_PathLists[PATHLIST_OPEN_PICKED]; e; e = e->next) {
      if (!WithinPrefixEntry(e, full)) continue;
      if (!Fs_ResolvesWithin(FsPath_ToSlashes(e->text), full)) {
        MainLog("Error! not allowing read of '%s': it leads out of '%s'\n", full.c_str(), e->text);
        result.clear();
      }
      break;
    }
  }
  Fits(result, dst, capacity);
}

namespace {

// LoadSave_MapToSave with the line it logs (a redirection warned of, or a refusal) given back in
// `said` instead of logged: empty when it has nothing to say.
void MapToSaveHeld(char* dst, int capacity, const char* name, std::string* said) {
  if (dst && capacity > 0) dst[0] = '\0';
  if (!name || g_SaveFolder.empty()) return;
  std::string current = Fs_CurrentDirectory();
  std::string full;
  bool normal = AbsoluteOf(FsPath_ToSlashes(name), &full, &current);
  bool picked = normal && PathList_Contains(PATHLIST_SAVE_PICKED, full.c_str());
  std::string result;
  bool placed = true;
  if (!normal) {
    placed = false;
  } else if (FsPath_IsWithin(g_SaveFolder, full)) {
    // Already in the save area: unchanged, so mapping twice gives the same path.
    result = PlaceUnder(g_SaveRoot, RelativeTo(g_SaveFolder, full));
  } else if (!g_WorkingDirectory.empty() && FsPath_IsWithin(g_WorkingDirectory, full)) {
    // The game's own folder before the current one: the process may run from anywhere
    // (even "/"), and a path the game built from its folder must land at the same place.
    result = PlaceUnder(g_SaveRoot, RelativeTo(g_WorkingDirectory, full));
  } else if (FsPath_IsWithin(current, full)) {
    result = PlaceUnder(g_SaveRoot, RelativeTo(current, full));
  } else {
    placed = false;
  }
  if (placed && picked && !result.empty()) said->append("Warning! Save location - redirected to: '").append(result).append("'\n");
  if (!placed && picked) result = full;
  if (result.empty() || !Fits(result, dst, capacity)) {
    said->append("Error! not allowing save with filename '").append(normal ? full : std::string(name)).append("'\n");
  }
}

void SayHeld(const std::string& said) {
  if (!said.empty()) MainLog("%s", said.c_str());
}

}  // namespace

void LoadSave_MapToSave(char* dst, int capacity, const char* name) {
  std::string said;
  MapToSaveHeld(dst, capacity, name, &said);
  SayHeld(said);
}

FILE* File_OpenUtf8(const char* path, const char* mode) {
  if (!path || !*path || !mode) return nullptr;
  return std::fopen(path, mode);
}

unsigned char* LoadSave_ReadWholeFile(const char* path, int* size) {
  if (size) *size = 0;
  std::vector<unsigned char> bytes;
  if (!path || !*path || !Fs_ReadWhole(path, &bytes)) return nullptr;
  if (bytes.size() > 0x7FFFFFFEu) return nullptr;  // sizes travel as int32
  // Every byte of a file's block is written just below, so only an empty file's one byte is
  // cleared (a large file costs a pass over its memory per copy).
  auto* block = static_cast<unsigned char*>(bytes.empty() ? MM_AllocClear(1) : MM_Alloc(bytes.size()));
  if (!block) return nullptr;
  if (!bytes.empty()) std::memcpy(block, bytes.data(), bytes.size());
  if (size) *size = static_cast<int>(bytes.size());
  return block;
}

bool LoadSave_FileExistsAt(const char* path) { return path && *path && Fs_CanRead(path); }

uint32_t FilePos_Get(int64_t position) { return static_cast<uint32_t>(position); }

unsigned char* LoadSave_ReadSaveFile(const char* name, int* size) {
  char path[2048];
  LoadSave_MapToSave(path, sizeof path, name);
  return LoadSave_ReadWholeFile(path, size);
}

unsigned char* LoadSave_ReadBundleFile(const char* name, int* size) {
  char path[2048];
  LoadSave_MapToBundle(path, sizeof path, name);
  return LoadSave_ReadWholeFile(path, size);
}

bool LoadSave_SaveFileExists(const char* name) {
  char path[2048];
  LoadSave_MapToSave(path, sizeof path, name);
  return LoadSave_FileExistsAt(path);
}

bool LoadSave_BundleFileExists(const char* name) {
  char path[2048];
  LoadSave_MapToBundle(path, sizeof path, name);
  return LoadSave_FileExistsAt(path);
}

// The save area is asked first, as reading finds a file: the player's files are there, and asking
// the bundle first cost, for each of them, a look through the bundle's folder for a name matching
// it in another case. What the save-area mapping says is said only when the answer came from
// asking both, as it was when the bundle came first.
bool LoadSave_FileExists(const char* name) {
  char path[2048];
  std::string said;
  MapToSaveHeld(path, sizeof path, name, &said);
  const bool inSave = LoadSave_FileExistsAt(path);
  if (inSave && said.empty()) return true;
  if (LoadSave_BundleFileExists(name)) return true;
  SayHeld(said);
  return inSave;
}

bool LoadSave_WouldReplaceUnread(const char* name, bool gotBytes) {
  char path[2048];
  LoadSave_MapToSave(path, sizeof path, name);
  if (path[0] && Fs_Exists(path) && (!gotBytes || !Fs_CanRead(path))) return true;
  if (gotBytes) return false;
  LoadSave_MapToBundle(path, sizeof path, name);
  return path[0] && Fs_Exists(path);
}

namespace {

// The write at a path the save-area mapping gave: a file made read-only is refused, the folders are
// made, and a failure is given its cause and said once for the save area.
bool WriteMapped(const char* path, const void* bytes, int size) {
  if (size < 0 || (size > 0 && !bytes)) return false;
  FsEntry entry;
  if (Fs_Stat(path, &entry) && !entry.isDirectory && entry.isReadOnly) {
    g_LastWriteCause = "the file is read-only";
    return false;
  }
  File_CreateDirectoryFor(path);
  if (Fs_WriteWhole(path, bytes, static_cast<std::size_t>(size))) return true;
  g_LastWriteCause = CauseOf(Fs_LastWriteError());
  ReportSaveAreaProblem();
  return false;
}

}  // namespace

bool LoadSave_WriteSaveFile(const char* name, const void* bytes, int size) {
  char path[2048];
  LoadSave_MapToSave(path, sizeof path, name);
  if (!path[0]) {
    g_LastWriteCause = "its name leads out of the save folder";
    return false;
  }
  return WriteMapped(path, bytes, size);
}

// Only a path as a mapping gives it (absolute, normalised: no empty, "." or ".." component) is
// taken as it stands: anything else could climb out of the folder through "..". Read in place, as
// it is asked at every save.
bool LoadSave_IsSavePath(const char* path) {
  if (!path || path[0] != '/' || g_SaveRoot.empty()) return false;
  for (const char* part = path + 1;; ++part) {
    const char* end = std::strchr(part, '/');
    const std::size_t length = end ? static_cast<std::size_t>(end - part) : std::strlen(part);
    if (length == 0 || (part[0] == '.' && (length == 1 || (length == 2 && part[1] == '.')))) return false;
    if (!end) break;
    part = end;
  }
  if (g_SaveRoot == "/") return true;
  const std::size_t root = g_SaveRoot.size();
  return std::strncmp(path, g_SaveRoot.c_str(), root) == 0 && (path[root] == '/' || path[root] == '\0');
}

bool LoadSave_WriteSavePath(const char* path, const void* bytes, int size) {
  // The links along it are followed again: a folder may have been swapped for one leading out of
  // the area since the path was mapped.
  if (LoadSave_IsSavePath(path) && Fs_ResolvesWithin(g_SaveRoot, path)) return WriteMapped(path, bytes, size);
  return LoadSave_WriteSaveFile(path, bytes, size);
}

std::string LoadSave_LastWriteCause() { return g_LastWriteCause; }

int LoadSave_ClearUnfinishedFolder(const char* name) {
  char path[2048];
  LoadSave_MapToSave(path, sizeof path, name);
  std::vector<FsEntry> entries;
  // The listing leaves out the temporary files: anything it gives is something else.
  if (!path[0] || !Fs_IsDirectory(path) || !Fs_List(path, &entries) || !entries.empty()) return -1;
  return FsAtomic_RemoveStale(path, INT64_MAX);
}

bool LoadSave_SaveFileIsReadOnly(const char* name) {
  char path[2048];
  LoadSave_MapToSave(path, sizeof path, name);
  FsEntry entry;
  return path[0] && Fs_Stat(path, &entry) && !entry.isDirectory && entry.isReadOnly;
}

bool LoadSave_DeleteSaveFile(const char* name) {
  char path[2048];
  LoadSave_MapToSave(path, sizeof path, name);
  return path[0] && Fs_DeleteFile(path);
}

bool File_CreateDirectoryFor(const char* path) {
  if (!path) return false;
  char folder[2048];
  std::size_t n = std::strlen(path);
  if (n >= sizeof folder) return false;
  std::memcpy(folder, path, n + 1);
  char* cut = std::strrchr(folder, '\\');
  if (!cut) cut = std::strrchr(folder, '/');
  if (!cut) return false;
  *cut = '\0';
  if (folder[0] == '\0') return true;  // the root folder
  return Fs_CreateDirectories(FsPath_ToSlashes(folder).c_str());
}
