// Files and folders of the host system. Paths are UTF-8 with '/' separators; the runner
// maps the game's Windows-style names into these before calling (runner/io/load_save.h).
// The POSIX back end writes atomically, falls back to a case-insensitive match, lists folders
// sorted and confines a path by whole components.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// One entry of a folder listing or a status query.
struct FsEntry {
  std::string name;          // bare name (no folder part)
  bool isDirectory = false;
  bool isReadOnly = false;   // the owner may not write it
  bool isHidden = false;     // a dot name
};

// --- Pure path text operations (no system calls) ---

// Copy of `name` with every backslash turned into a slash.
std::string FsPath_ToSlashes(const char* name);
// `path` (absolute) with "//" and "." removed and ".." applied; false when ".." climbs above "/".
bool FsPath_Normalise(const std::string& path, std::string* out);
// True when `path` is `root` or lies below it, comparing whole components (both normalised).
bool FsPath_IsWithin(const std::string& root, const std::string& path);
// `path` with one trailing slash removed, except for "/" itself.
std::string FsPath_TrimSlash(const std::string& path);

// --- Places ---

std::string Fs_CurrentDirectory();      // without a trailing slash
bool Fs_SetCurrentDirectory(const char* folder);
std::string Fs_ProgramFolder();         // folder of the running program, without a trailing slash
// $XDG_DATA_HOME, else $HOME/.local/share, else the account's home (from the password
// database) + "/.local/share", else the temporary folder's; no trailing slash.
std::string Fs_UserDataFolder();
// The home folder of the account the process runs as, from the password database; empty when
// it has none.
std::string Fs_AccountHome();
// Why files cannot be written into the folder (missing, not a folder, no permission, read-only,
// full), in the system's words; empty when they can.
std::string Fs_FolderWriteProblem(const char* folder);
// $TMPDIR, else "/tmp"; no trailing slash.
std::string Fs_TempFolder();

// --- Queries ---

bool Fs_Exists(const char* path);        // anything at the path, links not followed
bool Fs_IsFile(const char* path);        // a regular file (links followed)
bool Fs_IsDirectory(const char* path);   // a folder (links followed)
bool Fs_CanRead(const char* path);       // a regular file that opens for reading
bool Fs_IsExecutable(const char* path);  // a regular file the user may run
// Status of the path (links followed); false when nothing is there.
bool Fs_Stat(const char* path, FsEntry* entry);
// The entries of a folder sorted by name (byte order), without "." and "..", and without
// the temporary files of unfinished atomic writes; false when it cannot be read.
bool Fs_List(const char* folder, std::vector<FsEntry>* entries);
// Under the existing folder `root`, the path of `relative` (slash-separated, no "..") in
// which every component that does not exist exactly is replaced by the first entry, in name
// order, that matches it ignoring ASCII case; components with no match are kept as given.
std::string Fs_MatchCase(const std::string& root, const std::string& relative);
// True when every existing prefix of `path` resolves, through links, to a place within
// the resolved `root`.
bool Fs_ResolvesWithin(const std::string& root, const std::string& path);

// --- Whole files ---

// Reads the whole regular file; false when it cannot be opened or read.
bool Fs_ReadWhole(const char* path, std::vector<unsigned char>* bytes);
// Writes the bytes through an atomic writer: the old file stays whole until the new one is complete.
bool Fs_WriteWhole(const char* path, const void* bytes, std::size_t size);
// Adds the bytes at the end of the regular file (made when missing); false when it cannot be
// written, and then the file keeps its old length.
bool Fs_AppendWhole(const char* path, const void* bytes, std::size_t size);

// --- Streams ---

// Opens a file for reading as an unbuffered stream without waiting: a named pipe opens at once,
// before any writer has opened its end (Fs_ReadStoppable then waits for the bytes). Null on failure.
std::FILE* Fs_OpenStreamForReading(const char* path);
// Opens a file for writing from its start as a buffered stream, emptied: a file made anew takes its
// folder's mode (as the whole-file writes' do), one already there keeps its own; `ownersOnly` makes
// either the owner's alone (0600 for a new one; one there of this account loses every access of the
// group and others), whatever the folder's mode. A link under the name is not followed and anything
// but a plain file is refused, so a log never writes into what the name leads to elsewhere; a file
// with other names too (a hard link) is left to them and the name gets a new file. Null on failure,
// with the reason in errno.
std::FILE* Fs_OpenStreamForWriting(const char* path, bool ownersOnly);
// How a stoppable read ended: every byte asked for came, the stream ended first, reading failed,
// or a stop was requested (Sys_StopRequested) while it waited for bytes.
enum class FsReadEnd { kWhole, kEnd, kFailed, kStopped };
// Reads `size` bytes of an unbuffered stream as fread does, but a wait for bytes a pipe has not
// brought yet ends once a stop is requested, however long its writer takes. The bytes read.
std::size_t Fs_ReadStoppable(std::FILE* file, void* bytes, std::size_t size, FsReadEnd* end);

// --- Changes ---

// A new folder is as open as the one it is made in, within the process's mask: one made in a
// folder of its owner's alone is its owner's alone too.
bool Fs_CreateDirectory(const char* path);     // one level; true when it exists afterwards
bool Fs_CreateDirectories(const char* path);   // with missing parents; true when it exists afterwards
bool Fs_DeleteFile(const char* path);          // a file or a link, never a folder
bool Fs_Rename(const char* from, const char* to);
// Deletes the folder and everything in it; links are removed, never followed. Stops at the
// first failure (false), leaving what was not yet visited.
bool Fs_DeleteTree(const char* path);
// Makes a file writable by its owner.
bool Fs_MakeWritable(const char* path);
// Takes every access away from the group and others on a folder or file of this account (links
// followed), leaving the owner's own as they are; false when it is another account's or cannot be
// changed. `modeBefore` (when given) gets its permission bits as they were.
bool Fs_MakeOwnersOnly(const char* path, unsigned* modeBefore = nullptr);

// --- Advisory lock ---

// An advisory lock (flock) on the file at `path`, made when missing, held until the process ends
// or lets go of its locks: the kernel lets it go however the process ends, so a crash never leaves
// it held. The file is opened for reading when its mode forbids writing (either kind of descriptor
// holds the lock) and made the owner's alone (0600), since whoever may open it may hold it. When
// another process holds it, `holder` (when given) names that process and its account as far as the
// system tells; kHeldByAnotherAccount when that process acts for an account other than this one.
// What stands under the name and is not a plain file (a link, a folder, a pipe), a file known by
// another name as well (a hard link: the player's file elsewhere, whose mode is never changed), or
// another account's file this one cannot open, is replaced by a new file, but never while any
// process holds a lock on it (the system's list of locks is read first): kNotAFile for a folder that
// holds entries, which is kept.
enum class FsLock { kTaken, kHeldByAnother, kHeldByAnotherAccount, kUnavailable, kNotAFile };
struct FsLockHolder {
  long long pid = 0;       // 0 when the system does not tell
  bool otherAccount = false;
  std::string account;     // the account's name, or its number when it has none
};
FsLock Fs_LockForProcess(const char* path, FsLockHolder* holder = nullptr);
// Lets go of every lock this process took (a run that ends before its process does).
void Fs_ReleaseProcessLocks();

// --- Atomic writer ---

// A file being written: the bytes go to a temporary file beside the target, which replaces
// the target only on commit; a crash before that leaves the old file whole. The new file keeps
// the mode of the one it replaces; a file made anew gets its folder's (each class may read and
// write it as far as it may the folder), within the process's mask, as does one an append makes.
struct FsAtomicFile;
// Starts writing `path` (its folder must exist); null when the temporary file cannot be made.
FsAtomicFile* FsAtomic_Open(const char* path);
bool FsAtomic_Write(FsAtomicFile* file, const void* bytes, std::size_t size);
// Flushes to the disk and renames over the target; frees the writer. False on any failure
// (the target then keeps its old content).
bool FsAtomic_Commit(FsAtomicFile* file);
// Removes the temporary file and frees the writer; the target is untouched.
void FsAtomic_Abort(FsAtomicFile* file);
// The system's error number of this thread's last failed write (the atomic writer, an append, a
// folder made), 0 when none has failed since the last atomic write or append began.
int Fs_LastWriteError();
// What kind of problem an error number of a failed write is, and the system's words for it.
enum class FsWriteProblem { kNone, kFull, kTooLarge, kNoPermission, kReadOnly, kMissingFolder, kOther };
FsWriteProblem Fs_WriteProblemOf(int error);
std::string Fs_ErrorText(int error);
// For tests: from now on every atomic write and append fails with the error number `error` before
// it touches the disk, as a full, read-only or forbidden folder would fail it; 0 ends it.
void Fs_InjectWriteFault(int error);

// For tests: the system calls of the whole-file reads and writes, renames, deletes and folders made
// that a test can make fail one at a time. From now on the `nth` call (from 1) of that kind fails with
// the error number `error` as the system would fail it; kCount or an `nth` of 0 ends it. FsCallFaultFired
// tells whether the armed call has failed since.
enum class FsCall { kOpen, kRead, kWrite, kSync, kClose, kRename, kDelete, kMakeFolder, kCount };
void Fs_InjectCallFault(FsCall call, int nth, int error);
bool Fs_CallFaultFired();

// True for names of the temporary files the atomic writer makes.
bool FsAtomic_IsTemporaryName(const char* name);
// Removes the temporary files that writes which never ended (their process was killed) left
// in the folder `root` and every folder below it: regular files with the writer's temporary
// names, last modified before `modifiedBefore` (seconds since 1970), so that a write still
// under way in another process keeps its file. The root may be reached through a link; links
// below it are never followed. Returns the number of files removed.
int FsAtomic_RemoveStale(const char* root, int64_t modifiedBefore);
