/*
 * Matches file names against wildcard patterns in the save area and the bundle, and reports
 * attribute bits. File_FindFirst maps one script pattern to both places, gathers all matches into
 * g_FindList at once, and File_FindNext then only steps an index through them. The returned names
 * belong to that list, so they last until the next File_FindFirst or File_FindClose.
 */
#include "io/file_find.h"

#include <fnmatch.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/memory_manager.h"
#include "io/file_slots.h"
#include "io/load_save.h"
#include "core/memory_manager.h"
#include "platform/fs/fs.h"
#include "value/script_value.h"

FindList g_FindList;

namespace {

constexpr int kPath = 1024;

int AttributesOf(const FsEntry& e) {
  int bits = e.isDirectory ? FILE_ATTR_DIRECTORY : FILE_ATTR_ARCHIVE;
  if (e.isReadOnly) bits |= FILE_ATTR_READONLY;
  if (e.isHidden) bits |= FILE_ATTR_HIDDEN;
  return bits & FILE_ATTR_MASK;
}

bool Holds(const FindList* list, const char* name) {
  for (int i = 0; i < list->count; ++i) {
    if (std::strcmp(list->names[i], name) == 0) return true;
  }
  return false;
}

// Doubles the array from 16 and moves the pointers over, so only the old array is freed, not the
// names. The list owns its copy of each name.
void Add(FindList* list, const char* name) {
  if (list->count == list->capacity) {
    int grown = list->capacity == 0 ? 16 : list->capacity * 2;
    auto** names = static_cast<char**>(MM_AllocClear(sizeof(char*) * static_cast<std::size_t>(grown)));
    for (int i = 0; i < list->count; ++i) names[i] = list->names[i];
    MemoryManager_Free(list->names);
    list->names = names;
    list->capacity = grown;
  }
  list->names[list->count++] = String_Duplicate(name);
}

void Collect(FindList* list, const char* pattern, int mask) {
  if (!pattern || !*pattern) return;
  std::string p = FsPath_ToSlashes(pattern);
  std::size_t slash = p.rfind('/');
  std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : p.substr(0, slash));
  std::string wildcard = slash == std::string::npos ? p : p.substr(slash + 1);
  // "*.*" matches names without a dot too.
  if (wildcard == "*.*") wildcard = "*";
  std::vector<FsEntry> entries;
  if (!Fs_List(folder.c_str(), &entries)) return;
  for (const FsEntry& e : entries) {
    if (fnmatch(wildcard.c_str(), e.name.c_str(), FNM_CASEFOLD) != 0) continue;
    int bits = AttributesOf(e);
    // Mask 0 takes files but no folders, 16 takes both, 1 only read-only files, and 17 folders
    // plus read-only files.
    bool take = (bits & FILE_ATTR_DIRECTORY) ? (mask & FILE_ATTR_DIRECTORY) != 0
                                             : ((mask & ~FILE_ATTR_DIRECTORY) == 0 || (bits & mask) != 0);
    // The duplicate test is case-sensitive, unlike the pattern match, so names differing in case
    // are both kept.
    if (take && !Holds(list, e.name.c_str())) Add(list, e.name.c_str());
  }
}

}  // namespace

void FindList_Clear(FindList* list) {
  for (int i = 0; i < list->count; ++i) MemoryManager_Free(list->names[i]);
  MemoryManager_Free(list->names);
  *list = FindList{};
}

void File_FindCollect(FindList* list, const char* savePattern, const char* bundlePattern, int mask) {
  Collect(list, savePattern, mask);
  Collect(list, bundlePattern, mask);
}

int File_GetAttributes(const char* path) {
  FsEntry e;
  // 0 cannot be mistaken for an existing entry, which always has the directory or the archive bit.
  if (!path || !*path || !Fs_Stat(FsPath_ToSlashes(path).c_str(), &e)) return 0;
  return AttributesOf(e);
}

const char* File_FindFirst(const char* pattern, int mask) {
  FindList_Clear(&g_FindList);
  char savePattern[kPath], bundlePattern[kPath];
  LoadSave_MapToSave(savePattern, kPath, pattern);
  LoadSave_MapToBundle(bundlePattern, kPath, pattern);
  File_FindCollect(&g_FindList, savePattern, bundlePattern, mask);
  if (g_FindList.count == 0) return "";
  g_FindList.active = true;
  return g_FindList.names[0];
}

const char* File_FindNext() {
  // The index stops at the last name, so further calls keep giving "". With 3 names it goes 0, 1,
  // 2, and then 2 + 1 >= 3 ends the search.
  if (!g_FindList.active || g_FindList.index + 1 >= g_FindList.count) return "";
  return g_FindList.names[++g_FindList.index];
}

void File_FindClose() {
  if (g_FindList.active) FindList_Clear(&g_FindList);
  g_FindList.active = false;
}

int File_GetAttributesByName(const char* name) {
  char path[kPath];
  return File_ResolveForReading(name, path, kPath) ? File_GetAttributes(path) : 0;
}
