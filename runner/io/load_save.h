// The bundle (the game's own folder, read only) and the save area (a per-user folder
// the game writes): how a script's file name becomes a path in either, and the whole-file
// operations every loader uses. This is the one place the game's Windows-style names
// ("Logs\\Log.txt") are mapped to host paths.
// A file of a folder picked for reading (a friend's installed content) is read only when it
// resolves within that folder through its links.
// LoadSave_InitForGame and LoadSave_SetFolders pick the save area and bundle;
// LoadSave_CheckSaveArea (at start-up, and again after a failed save-area write) says once when the
// save area cannot take files. A file that is there but cannot be read is never opened for
// appending or updating, and an ini document read from nothing in its place is never written back
// (LoadSave_WouldReplaceUnread).
#pragma once
#include <cstdint>
#include <cstdio>

// Save area `$XDG_DATA_HOME/<game name>/` (default `~/.local/share/<game name>/`) and the bundle
// in the program's folder. The game name is reduced to one safe path component.
void LoadSave_InitForGame(const char* gameName);
// Sets both folders directly (test hosts, the data file's folder as the bundle); each is made
// absolute and normalised and keeps a trailing slash.
void LoadSave_SetFolders(const char* saveFolder, const char* bundleFolder);
// False when files cannot be written into the save area (read-only, full, a file in its place);
// the first such finding for a save area is said on the main log and standard error, naming the
// folder. A failed save-area write checks again.
bool LoadSave_CheckSaveArea();
// The bundle and save folders with a trailing slash.
const char* Platform_GetGameFolder();
const char* Platform_GetSaveFolder();
// The `working_directory` text names the bundle; null or "" unsets it.
void LoadSave_SetWorkingDirectory(const char* folder);
const char* LoadSave_GetWorkingDirectory();

// Paths the user picked in a dialog (exact entries) and "temprloc" folders (prefix entries).
struct PathListEntry {
  PathListEntry* next;
  char* text;   // runner-heap copy
  bool prefix;  // matches every path it begins (whole components)
};
enum PathListId { PATHLIST_OPEN_PICKED = 0, PATHLIST_SAVE_PICKED = 1 };
bool PathList_Contains(PathListId list, const char* path);
bool PathList_ContainsPrefix(PathListId list, const char* path);
void PathList_Add(PathListId list, const char* text, bool prefix);
// Frees both lists (shutdown, tests).
void PathList_ClearAll();
// Entries in both lists: what the player picked stays readable (or writable) for the process.
int64_t PathList_Entries();

// Writes the bundle (save-area) path of `name` into dst, or "" when the name is refused:
// it leads outside both places, through a link out of the place, or does not fit `capacity`.
void LoadSave_MapToBundle(char* dst, int capacity, const char* name);
void LoadSave_MapToSave(char* dst, int capacity, const char* name);

// Opens a host path as it stands (no mapping); null on failure.
FILE* File_OpenUtf8(const char* path, const char* mode);
// New runner-heap block of max(size, 1) bytes holding the file; null when it cannot be read.
unsigned char* LoadSave_ReadWholeFile(const char* path, int* size);
// True when the path opens for reading.
bool LoadSave_FileExistsAt(const char* path);
// Low 32 bits of a file position.
uint32_t FilePos_Get(int64_t position);

// Map the name, then read the whole file (runner-heap block, null when missing).
unsigned char* LoadSave_ReadSaveFile(const char* name, int* size);
unsigned char* LoadSave_ReadBundleFile(const char* name, int* size);
bool LoadSave_SaveFileExists(const char* name);
bool LoadSave_BundleFileExists(const char* name);
// True when the file is in the bundle or in the save area (either mapping may log, as each does).
bool LoadSave_FileExists(const char* name);
// After reading the name (`gotBytes`: whether either place gave its bytes), true when writing
// the save-area file would replace one that is there but was not read: the save-area copy is
// unreadable, or nothing was read though something is at either place.
bool LoadSave_WouldReplaceUnread(const char* name, bool gotBytes);
// Maps into the save area, creates the folders, writes atomically (a temporary file renamed
// over the old one); false when refused or not written. A file made read-only is refused, as the
// system refuses to open one for writing: the rename would replace it all the same.
bool LoadSave_WriteSaveFile(const char* name, const void* bytes, int size);
// The same for a path already mapped into the save area (a writable handle's), written where it
// stands: mapped again it could lead elsewhere, once a file of the name in another case had been
// made meanwhile. A path outside the save area (a bundle file opened to be written) is mapped as a
// name is.
bool LoadSave_WriteSavePath(const char* path, const void* bytes, int size);
// True for an absolute, normalised path within the save area.
bool LoadSave_IsSavePath(const char* path);
// Whether the save-area file of the name is there and made read-only (its owner may not write it),
// which a save never replaces.
bool LoadSave_SaveFileIsReadOnly(const char* name);
// A folder of the save area that holds nothing but the temporary files of writes that never ended
// (their process was killed): those files are removed and their count given, 0 for a folder that
// holds nothing at all. -1, changing nothing, when the folder is not there or holds anything else.
// Only for a save area no other process writes into (the game's start holds it alone).
int LoadSave_ClearUnfinishedFolder(const char* name);
// Why the last write into the save area failed, in words a player reads ("the disk is full"); ""
// when none has failed. A write that works leaves it as it was.
std::string LoadSave_LastWriteCause();
// Maps into the save area and deletes the file.
bool LoadSave_DeleteSaveFile(const char* name);
// Creates the folder part of a path (cut at its last backslash, else slash) with its parents;
// false without a separator or when the folder does not exist afterwards.
bool File_CreateDirectoryFor(const char* path);
