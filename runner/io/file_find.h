// The file search of scripts over the save area and the bundle, and file attributes.
#pragma once

// Attribute bits as scripts know them.
constexpr int FILE_ATTR_READONLY = 1;
constexpr int FILE_ATTR_HIDDEN = 2;    // a dot name
constexpr int FILE_ATTR_SYSTEM = 4;    // never set here
constexpr int FILE_ATTR_DIRECTORY = 16;
constexpr int FILE_ATTR_ARCHIVE = 32;  // every regular file, as a freshly written file has it
constexpr int FILE_ATTR_MASK = 0x37;

struct FindList {
  char** names;  // runner-heap texts
  int count;
  int capacity;
  int index;
  bool active;
};
extern FindList g_FindList;

// Frees every name; count and index 0, not active.
void FindList_Clear(FindList* list);
// Adds the entries matching each pattern (the last component may hold * and ?, compared
// ignoring case), save-area pattern first, each name once, in name order within a folder.
// A folder is taken only when the mask has 16; other entries when the mask has no bit but 16,
// or shares one with the entry.
void File_FindCollect(FindList* list, const char* savePattern, const char* bundlePattern, int mask);
// Attribute bits of the path masked with 0x37, or 0 when nothing is there.
int File_GetAttributes(const char* path);

// The search of the script builtins, kept in g_FindList. Starting one drops the one before; the
// first name, or "" when nothing matches.
const char* File_FindFirst(const char* pattern, int mask);
// The next name, or "" at the end and when no search runs.
const char* File_FindNext();
// Ends the search.
void File_FindClose();
// Attribute bits of a file as it is found for reading (save area first, then bundle); 0 when it
// is in neither.
int File_GetAttributesByName(const char* name);
