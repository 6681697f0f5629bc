// Starting other programs, folders, plain file tests, the temporary folder and the parts
// of a path. Texts these return are new runner-heap blocks that the caller frees.
#pragma once

// "Opens" a file: an executable runs with the parameters; anything else (a document, an
// address) goes to the desktop's opener. True when it started.
bool Shell_Execute(const char* file, const char* parameters, const char* directory);
// Runs a program with the parameters (split into arguments, never given to a shell) in the
// directory; with `wait`, returns once it ended. False when it could not be started.
bool Shell_ExecuteProgram(const char* program, const char* parameters, const char* directory, bool wait);
// Both of the above, in the current directory.
bool Shell_ExecuteHere(const char* file, const char* parameters);
bool Shell_ExecuteProgramHere(const char* program, const char* parameters, bool wait);

char* File_GetCurrentDirectory();
// True for an existing file that is neither a folder nor a device.
bool File_Exists(const char* name);
bool File_IsDotEntry(const char* name);  // "." and ".."

bool Directory_Exists(const char* path);
bool Directory_CreateOne(const char* path);
// Creates the folder and its missing parents; an empty text or a bare name without a
// separator fails; a bare drive ("C:") or an existing folder succeeds at once.
bool Directory_CreateRecursive(const char* path);
// Deletes the folder with everything in it (links are removed, never followed).
bool File_DeleteDirectoryTreeNarrow(const char* path);
void Directory_Destroy(const char* path);

// $TMPDIR (or "/tmp") with a trailing slash; computed once at start-up and cached.
char* File_GetTempDirectory();
void File_InitTempDirectory();
const char* File_GetCachedTempDirectory();

// Position of the last `c` in the text, stepping over UTF-8 continuation bytes; null when none.
const char* Path_FindLastChar(const char* text, char c);
// The part before the last backslash, else the last slash ("" when none or empty).
char* Path_GetDirectory(const char* path);
// The part after the last backslash, else the last slash, else the whole path.
char* Path_GetFileName(const char* path);
// "C:" when the path starts with a drive letter and a colon, else "".
char* Path_GetDrive(const char* path);
// The extension of the file-name part with its dot ("" when none).
char* Path_GetExtension(const char* path);
// Removes one final backslash from a text of at least two characters, in place.
void Path_StripTrailingBackslash(char* path);
