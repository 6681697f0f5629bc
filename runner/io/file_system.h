// Whole files and folders by script name, the parts of file names, and the program's
// parameters. Only the save area is ever changed; a file is found for reading in the save
// area first, then in the bundle.
#pragma once
#include <string>

// True when the file is in the bundle or in the save area.
bool FileSystem_Exists(const char* name);
// Renames a file of the save area; false when either name maps nowhere or the rename fails.
bool FileSystem_Rename(const char* from, const char* to);
// Copies a file found for reading (or the bundle's) into the save area, making its folders
// first; false, after logging which side failed, when nothing was copied.
bool FileSystem_Copy(const char* source, const char* destination);
// True when the folder is in the save area or in the bundle.
bool FileSystem_DirectoryExists(const char* name);
// Creates the folder and its missing parents in the save area.
bool FileSystem_DirectoryCreate(const char* name);

// What FileSystem_DirectoryDestroy did: a whole tree goes only from strictly inside the save
// area, so a null or empty name, one that leads out (through links too) and the save area
// itself are refused.
enum class FolderRemoval { kRemoved, kEmptyName, kOutsideSaveArea, kSaveArea };
FolderRemoval FileSystem_DirectoryDestroy(const char* name);

// The folder part of a name, or of where the file is found when the name has none: with a
// final backslash (Path), or without a final separator (Folder); "" when there is none.
std::string FileSystem_NamePath(const char* name);
std::string FileSystem_NameFolder(const char* name);
// The name with its extension replaced, or the extension added (a dot first unless it has
// one); "" for a null name, and a null extension is empty.
std::string FileSystem_ChangeExtension(const char* name, const char* extension);

// The program's parameter list, kept by the command-line parser, which plugs itself in here
// (none plugged: no parameters).
using ParameterCountFn = int (*)();
using ParameterAtFn = const char* (*)(int index);
void FileSystem_SetParameterSource(ParameterCountFn count, ParameterAtFn at);
int FileSystem_ParameterCount();
// Parameter `index`, or null outside 0 to count - 1.
const char* FileSystem_Parameter(int index);
