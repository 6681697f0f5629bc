// POSIX files and folders.
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/fs/fs.h"
#include "platform/sys/alive_count.h"
#include "platform/sys/sys.h"

namespace {

// Temporary files of the atomic writer: ".<name>.dwtmp-XXXXXX" beside the target.
constexpr const char* kTempMarker = ".dwtmp-";

std::string ParentOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// A new file is as open as the folder it is made in: each class may read and write it as far
// as it may read and write the folder (a folder of its owner's alone gives a file of its owner's
// alone). The process's mask still applies.
mode_t NewFileMode(const std::string& folder) {
  struct stat entry {};
  if (stat(folder.c_str(), &entry) != 0 || !S_ISDIR(entry.st_mode)) return 0666;
  return (entry.st_mode & 0666) | S_IRUSR | S_IWUSR;
}

// A new folder is as open as the one it is made in (its owner may always use it); the process's
// mask still applies, so a folder open to all that others may write gives one they may not.
mode_t NewFolderMode(const std::string& parent) {
  struct stat entry {};
  if (stat(parent.c_str(), &entry) != 0 || !S_ISDIR(entry.st_mode)) return 0777;
  return (entry.st_mode & 0777) | S_IRWXU;
}

std::string BaseOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool EqualsIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
    if (x != y) return false;
  }
  return true;
}

// realpath of a path that may exist. realpath asks the kernel about each component in turn (one
// lookup from the top per component); the kernel's own name for the opened path is the same
// answer from one lookup. realpath answers where that name cannot be had (no /proc, a folder
// removed while open).
bool Resolve(const char* path, char* resolved) {
  const int fd = open(path, O_PATH | O_CLOEXEC);
  if (fd < 0) return false;
  char link[32];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = readlink(link, resolved, PATH_MAX - 1);
  close(fd);
  if (n > 0 && n < PATH_MAX - 1 && resolved[0] == '/') {
    resolved[n] = '\0';
    if (std::strstr(resolved, " (deleted)") == nullptr) return true;
  }
  return realpath(path, resolved) != nullptr;
}

// True for an absolute path without empty, "." or ".." components (one trailing slash aside): the
// form FsPath_Normalise gives, told without making it.
bool IsNormal(const std::string& path) {
  if (path.empty() || path[0] != '/') return false;
  if (path.size() == 1) return true;
  for (std::size_t i = 1; i <= path.size();) {
    std::size_t j = path.find('/', i);
    if (j == std::string::npos) j = path.size();
    const std::size_t length = j - i;
    if (length == 0 && j != path.size()) return false;
    if ((length == 1 && path[i] == '.') || (length == 2 && path[i] == '.' && path[i + 1] == '.')) return false;
    i = j + 1;
  }
  return true;
}

// True when a name that did not resolve leads nowhere (missing, below a file, a loop of links,
// through which nothing opens or is made), so that the walk up may go on; any other failure (a
// folder this account may not enter, a link into one) leaves where the name leads unknown.
bool Missing(int error) { return error == ENOENT || error == ENOTDIR || error == ELOOP; }

// realpath of the longest existing prefix of a path (a relative one from the working folder),
// followed by the rest as given; "" when a name on the way is there but where it leads cannot be
// told: taken as missing, a link into a folder of another account's would be judged by its own
// place.
std::string ResolveExistingPrefix(const std::string& path) {
  char resolved[PATH_MAX];
  // Most paths asked about are there: answered without copying the path to walk it up.
  if (Resolve(path.c_str(), resolved)) return resolved;
  if (!Missing(errno)) return std::string();
  if (path == "/" || path.empty()) return path;
  // Moves the last name of the prefix to the front of the rest. A relative name whose first folder
  // is missing is placed in the working folder ("."), which is resolved as any other prefix.
  auto splitLast = [](std::string* prefix, std::string* rest) {
    const std::size_t slash = prefix->rfind('/');
    *rest = (slash == std::string::npos ? "/" + *prefix : prefix->substr(slash)) + *rest;
    *prefix = slash == std::string::npos ? "." : slash == 0 ? "/" : prefix->substr(0, slash);
  };
  std::string prefix = path, rest;
  splitLast(&prefix, &rest);
  while (true) {
    if (Resolve(prefix.c_str(), resolved)) {
      std::string r(resolved);
      if (!rest.empty()) r = (r == "/" ? "" : r) + rest;
      return r;
    }
    if (!Missing(errno) || prefix == ".") return std::string();
    if (prefix == "/" || prefix.empty()) return path;
    splitLast(&prefix, &rest);
  }
}

// Calls `visit` with every name in the folder but "." and ".."; false when it cannot be read. The
// entries are read straight into a buffer on the stack: a directory stream takes a heap block of
// tens of kilobytes for every folder read, which cost more than the reading.
template <class Visit>
bool ForEachName(const char* folder, Visit visit) {
  const int fd = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  alignas(8) char buffer[8192];
  bool ok = true;
  while (true) {
    const ssize_t n = getdents64(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    if (n == 0) break;
    for (ssize_t at = 0; at < n;) {
      const auto* entry = reinterpret_cast<const struct dirent64*>(buffer + at);
      at += entry->d_reclen;
      const char* name = entry->d_name;
      if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
      visit(name);
    }
  }
  close(fd);
  return ok;
}

thread_local int t_LastWriteError = 0;
int g_InjectedWriteFault = 0;

// The call a test armed to fail, how many calls of its kind are still to pass, and whether it failed.
FsCall g_FaultCall = FsCall::kCount;
int g_FaultCountdown = 0;
int g_FaultError = 0;
bool g_FaultFired = false;

// True (with errno set) when this call of the kind is the one a test armed to fail.
bool CallFails(FsCall call) {
  if (call != g_FaultCall || g_FaultCountdown <= 0) return false;
  if (--g_FaultCountdown > 0) return false;
  g_FaultFired = true;
  g_FaultCall = FsCall::kCount;
  errno = g_FaultError;
  return true;
}

// A write as the system makes it; while a test has a write armed to fail, each write before it takes
// at most a few bytes, as a slow device's does, so that the failure comes after part of the bytes.
ssize_t WriteSome(int fd, const void* bytes, std::size_t size) {
  if (g_FaultCall == FsCall::kWrite && g_FaultCountdown > 0) {
    if (CallFails(FsCall::kWrite)) return -1;
    if (size > 4096) size = 4096;
  }
  return write(fd, bytes, size);
}

// Keeps the error of a failed write for whoever reports it; returns false for the caller to pass on.
bool WriteFailed(int error) {
  t_LastWriteError = error;
  return false;
}

// Below a save area folders are seldom more than a few deep; this bounds the open folders.
constexpr int kMaxSweepDepth = 64;

// Sweeps one open folder (the handle is taken over) and the real folders below it. Every step
// goes through the folder's handle with links refused, so a name replaced by a link while the
// sweep runs leads nowhere.
int RemoveStaleIn(int folderFd, int64_t modifiedBefore, int depth) {
  DIR* dir = fdopendir(folderFd);
  if (!dir) {
    close(folderFd);
    return 0;
  }
  const int fd = dirfd(dir);
  int removed = 0;
  while (dirent* d = readdir(dir)) {
    if (std::strcmp(d->d_name, ".") == 0 || std::strcmp(d->d_name, "..") == 0) continue;
    struct stat st;
    if (fstatat(fd, d->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      if (depth >= kMaxSweepDepth) continue;
      const int child = openat(fd, d->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (child >= 0) removed += RemoveStaleIn(child, modifiedBefore, depth + 1);
    } else if (S_ISREG(st.st_mode) && FsAtomic_IsTemporaryName(d->d_name) &&
               static_cast<int64_t>(st.st_mtime) < modifiedBefore && unlinkat(fd, d->d_name, 0) == 0) {
      ++removed;
    }
  }
  closedir(dir);
  return removed;
}

}  // namespace

std::string Fs_CurrentDirectory() {
  char buffer[PATH_MAX];
  if (!getcwd(buffer, sizeof buffer)) return ".";
  return buffer;
}

bool Fs_SetCurrentDirectory(const char* folder) { return folder && chdir(folder) == 0; }

std::string Fs_ProgramFolder() {
  char buffer[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return Fs_CurrentDirectory();
  buffer[n] = '\0';
  return ParentOf(buffer);
}

std::string Fs_UserDataFolder() {
  std::string v;
  // The XDG rules ignore a relative value.
  if (Sys_GetEnv("XDG_DATA_HOME", &v) && !v.empty() && v[0] == '/') return FsPath_TrimSlash(v);
  if (Sys_GetEnv("HOME", &v) && !v.empty()) return FsPath_TrimSlash(v) + "/.local/share";
  // Without the variables (a service, a cron job) the account's home still holds the saves;
  // the current folder would scatter them wherever the program was started from.
  const std::string home = Fs_AccountHome();
  return (home.empty() ? Fs_TempFolder() : home) + "/.local/share";
}

std::string Fs_AccountHome() {
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::string buffer(size > 0 ? static_cast<std::size_t>(size) : 16384, '\0');
  struct passwd entry;
  struct passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir ||
      found->pw_dir[0] != '/') {
    return std::string();
  }
  return FsPath_TrimSlash(found->pw_dir);
}

std::string Fs_FolderWriteProblem(const char* folder) {
  if (!folder || !*folder) return "no folder";
  // A folder not made yet is made on the first write: what matters then is the nearest one
  // above it that is there.
  std::string at = FsPath_TrimSlash(folder);
  struct stat st;
  while (stat(at.c_str(), &st) != 0) {
    if (errno != ENOENT && errno != ENOTDIR) return std::strerror(errno);
    const std::string parent = ParentOf(at);
    if (parent == at || parent.empty() || parent == ".") return std::strerror(ENOENT);
    at = parent;
  }
  if (!S_ISDIR(st.st_mode)) return at == FsPath_TrimSlash(folder) ? "it is a file, not a folder" : at + " is a file, not a folder";
  if (access(at.c_str(), W_OK | X_OK) != 0) return std::strerror(errno);
  struct statvfs space;
  if (statvfs(at.c_str(), &space) == 0) {
    if (space.f_flag & ST_RDONLY) return std::strerror(EROFS);
    if (space.f_bavail == 0) return std::strerror(ENOSPC);
  }
  return std::string();
}

std::string Fs_TempFolder() {
  std::string v;
  if (Sys_GetEnv("TMPDIR", &v) && !v.empty()) return FsPath_TrimSlash(v);
  return "/tmp";
}

bool Fs_Exists(const char* path) {
  struct stat st;
  return path && lstat(path, &st) == 0;
}

bool Fs_IsFile(const char* path) {
  struct stat st;
  return path && stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

bool Fs_IsDirectory(const char* path) {
  struct stat st;
  return path && *path && stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

namespace {
// Opens a regular file for reading, or answers -1. The type is taken from the opened file, not
// from a look before opening: a pipe put in the file's place between the two would block the
// open until something wrote to it. Not blocking makes the open come back at once whatever is
// there, and on a regular file it changes nothing that follows.
int OpenRegularForReading(const char* path, struct stat* st) {
  if (!path || !*path) return -1;
  const int fd = CallFails(FsCall::kOpen) ? -1 : open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return -1;
  if (fstat(fd, st) != 0 || !S_ISREG(st->st_mode)) {
    close(fd);
    return -1;
  }
  return fd;
}
}  // namespace

std::FILE* Fs_OpenStreamForReading(const char* path) {
  if (!path || !*path) return nullptr;
  // Without O_NONBLOCK, opening a pipe waits for its writer through every signal (the stop
  // handlers restart it). The flag is kept: the stoppable read waits in poll instead.
  const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  std::FILE* file = fdopen(fd, "rb");
  if (!file) {
    close(fd);
    return nullptr;
  }
  std::setvbuf(file, nullptr, _IONBF, 0);
  return file;
}

std::FILE* Fs_OpenStreamForWriting(const char* path, bool ownersOnly) {
  if (!path || !*path) {
    errno = ENOENT;
    return nullptr;
  }
  // Not blocking: a pipe put where the file was must fail the open, not hang the game.
  const mode_t mode = ownersOnly ? 0600 : NewFileMode(ParentOf(path));
  constexpr int kFlags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  int fd = open(path, kFlags, mode);
  if (fd < 0) return nullptr;
  struct stat entry {};
  // A file with a second name elsewhere (a hard link) is the player's there too: emptied or
  // narrowed, it would change where it stands. The name is given a file of its own instead, the
  // file under its other names left as it was.
  if (fstat(fd, &entry) == 0 && S_ISREG(entry.st_mode) && entry.st_nlink > 1) {
    close(fd);
    if (unlink(path) != 0) return nullptr;
    fd = open(path, kFlags | O_EXCL, mode);
    if (fd < 0) return nullptr;
  }
  if (fstat(fd, &entry) != 0 || !S_ISREG(entry.st_mode) || ftruncate(fd, 0) != 0) {
    const int error = S_ISREG(entry.st_mode) ? errno : EISDIR;
    close(fd);
    errno = error;
    return nullptr;
  }
  // One there already, made by an older build or in a folder open to others, is narrowed too.
  if (ownersOnly && entry.st_uid == geteuid()) fchmod(fd, entry.st_mode & 07700);
  std::FILE* file = fdopen(fd, "w");
  if (!file) {
    const int error = errno;
    close(fd);
    errno = error;
  }
  return file;
}

std::size_t Fs_ReadStoppable(std::FILE* file, void* bytes, std::size_t size, FsReadEnd* end) {
  // The stop handlers restart an interrupted read, so a plain read on a pipe waits for its writer
  // through any signal: the wait is made in slices instead, the stop flag looked at between them.
  constexpr int kSliceMs = 50;
  const int fd = file ? fileno(file) : -1;
  auto* at = static_cast<unsigned char*>(bytes);
  std::size_t got = 0;
  *end = FsReadEnd::kWhole;
  if (fd < 0) {
    *end = FsReadEnd::kFailed;
    return 0;
  }
  while (got < size) {
    if (Sys_StopRequested()) {
      *end = FsReadEnd::kStopped;
      return got;
    }
    pollfd ready{fd, POLLIN, 0};
    const int n = poll(&ready, 1, kSliceMs);
    if (n == 0 || (n < 0 && errno == EINTR)) continue;
    if (n < 0) {
      *end = FsReadEnd::kFailed;
      return got;
    }
    const ssize_t read_now = read(fd, at + got, size - got);
    if (read_now > 0) {
      got += static_cast<std::size_t>(read_now);
    } else if (read_now == 0) {
      *end = FsReadEnd::kEnd;
      return got;
    } else if (errno != EINTR && errno != EAGAIN) {
      *end = FsReadEnd::kFailed;
      return got;
    }
  }
  return got;
}

bool Fs_CanRead(const char* path) {
  struct stat st;
  const int fd = OpenRegularForReading(path, &st);
  if (fd < 0) return false;
  close(fd);
  return true;
}

bool Fs_IsExecutable(const char* path) { return Fs_IsFile(path) && access(path, X_OK) == 0; }

bool Fs_Stat(const char* path, FsEntry* entry) {
  struct stat st;
  if (!path || stat(path, &st) != 0) return false;
  entry->name = BaseOf(FsPath_TrimSlash(path));
  entry->isDirectory = S_ISDIR(st.st_mode);
  entry->isReadOnly = (st.st_mode & S_IWUSR) == 0;
  entry->isHidden = !entry->name.empty() && entry->name[0] == '.';
  return true;
}

bool Fs_List(const char* folder, std::vector<FsEntry>* entries) {
  entries->clear();
  DIR* dir = folder ? opendir(folder) : nullptr;
  if (!dir) return false;
  std::string base = FsPath_TrimSlash(folder);
  if (base != "/") base += '/';
  while (dirent* d = readdir(dir)) {
    if (std::strcmp(d->d_name, ".") == 0 || std::strcmp(d->d_name, "..") == 0) continue;
    if (FsAtomic_IsTemporaryName(d->d_name)) continue;
    FsEntry e;
    if (!Fs_Stat((base + d->d_name).c_str(), &e)) {
      // A dangling link: listed as a plain entry.
      e = FsEntry{};
    }
    e.name = d->d_name;
    e.isHidden = d->d_name[0] == '.';
    entries->push_back(std::move(e));
  }
  closedir(dir);
  std::sort(entries->begin(), entries->end(),
            [](const FsEntry& a, const FsEntry& b) { return a.name < b.name; });
  return true;
}

std::string Fs_MatchCase(const std::string& root, const std::string& relative) {
  std::string current = FsPath_TrimSlash(root);
  // A path that is there as given matches every component as it is: one look-up instead of one
  // per component. When it is not there and every folder above its last component is there as
  // given, that component is the one missing, and the look-up has said so already.
  bool wholeMissing = false;
  {
    // Built in one block: a new string per component was a heap block each.
    std::string exact = current;
    exact.reserve(current.size() + relative.size() + 1);
    for (std::size_t i = 0; i < relative.size();) {
      std::size_t j = relative.find('/', i);
      if (j == std::string::npos) j = relative.size();
      if (j > i) {
        if (exact == "/") exact.clear();
        exact += '/';
        exact.append(relative, i, j - i);
      }
      i = j + 1;
    }
    if (exact.size() > current.size()) {
      if (Fs_Exists(exact.c_str())) return exact;
      wholeMissing = true;
    }
  }
  std::size_t i = 0;
  bool searching = true;  // once a component is missing, nothing below it can exist
  bool asGiven = true;    // every component so far is there exactly as given
  while (i <= relative.size()) {
    std::size_t j = relative.find('/', i);
    if (j == std::string::npos) j = relative.size();
    std::string part = relative.substr(i, j - i);
    i = j + 1;
    if (part.empty()) {
      if (j == relative.size()) break;
      continue;
    }
    // The last component with only empty ones after it ends the path the first look-up tried.
    const bool last = relative.find_first_not_of('/', j) == std::string::npos;
    std::string exact = (current == "/" ? "" : current) + "/" + part;
    if (searching && ((last && asGiven && wholeMissing) || !Fs_Exists(exact.c_str()))) {
      // Only the names are compared, so the folder is read without looking each entry up; of
      // names that differ only in case, the first in sorted order is taken, as a listing gives.
      std::string match;
      ForEachName(current.c_str(), [&](const char* name) {
        if (FsAtomic_IsTemporaryName(name) || !EqualsIgnoringCase(name, part)) return;
        if (match.empty() || name < match) match = name;
      });
      asGiven = false;
      if (match.empty()) searching = false;
      else exact = (current == "/" ? "" : current) + "/" + match;
    }
    current = exact;
    if (j == relative.size()) break;
  }
  return current;
}

bool Fs_ResolvesWithin(const std::string& root, const std::string& path) {
  const std::string given = FsPath_TrimSlash(root);
  // Where the path leads: the root's own answer, when the walk comes up to it, is the one the
  // kernel gives for the root, so the path is resolved once whatever the root turns out to be.
  std::string normal;
  if (!FsPath_Normalise(ResolveExistingPrefix(path), &normal)) return false;
  // A resolved place holds no link, and the unresolved rest of a normal path no "." or "..": when
  // the path leads below the root as given, every component of the root is a real folder, so the
  // root resolves to itself and the kernel need not be asked about it (the usual case: each file
  // a game opens is checked several times on its way).
  if (FsPath_IsWithin(given, normal) && IsNormal(path)) return true;
  return FsPath_IsWithin(ResolveExistingPrefix(given), normal);
}

bool Fs_ReadWhole(const char* path, std::vector<unsigned char>* bytes) {
  bytes->clear();
  struct stat st;
  const int fd = OpenRegularForReading(path, &st);
  if (fd < 0) return false;
  // Room for the whole file at once: growing by doubling copies a large file over and over.
  if (st.st_size > 0) bytes->reserve(static_cast<std::size_t>(st.st_size));
  unsigned char chunk[32768];
  bool ok = true;
  while (true) {
    ssize_t n = CallFails(FsCall::kRead) ? -1 : read(fd, chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    if (n == 0) break;
    bytes->insert(bytes->end(), chunk, chunk + n);
  }
  close(fd);
  return ok;
}

bool Fs_WriteWhole(const char* path, const void* bytes, std::size_t size) {
  FsAtomicFile* file = FsAtomic_Open(path);
  if (!file) return false;
  if (!FsAtomic_Write(file, bytes, size)) {
    FsAtomic_Abort(file);
    return false;
  }
  return FsAtomic_Commit(file);
}

bool Fs_AppendWhole(const char* path, const void* bytes, std::size_t size) {
  t_LastWriteError = 0;
  if (!path || !*path || (size > 0 && !bytes)) return false;
  if (g_InjectedWriteFault) return WriteFailed(g_InjectedWriteFault);
  // Not blocking: a pipe put where the file was must fail the write, not hang the game.
  const int fd = CallFails(FsCall::kOpen)
                     ? -1
                     : open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, NewFileMode(ParentOf(path)));
  if (fd < 0) return WriteFailed(errno);
  struct stat entry;
  if (fstat(fd, &entry) != 0 || !S_ISREG(entry.st_mode)) {
    close(fd);
    return false;
  }
  const off_t before = entry.st_size;
  const unsigned char* p = static_cast<const unsigned char*>(bytes);
  bool ok = true;
  while (size > 0) {
    const ssize_t n = WriteSome(fd, p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = WriteFailed(errno);
      break;
    }
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  // Part of the bytes would read back as a cut line: the file goes back to what it was.
  if (!ok && ftruncate(fd, before) != 0) ok = false;
  if ((CallFails(FsCall::kClose) ? (close(fd), -1) : close(fd)) != 0) {
    // Bytes the system failed to keep at the close may read back cut as well: the file goes back too.
    const int error = errno;
    if (ok && truncate(path, before) != 0) ok = false;
    ok = WriteFailed(error);
  }
  return ok;
}

bool Fs_CreateDirectory(const char* path) {
  if (!path || !*path) return false;
  if (!CallFails(FsCall::kMakeFolder) && mkdir(path, NewFolderMode(ParentOf(FsPath_TrimSlash(path)))) == 0) return true;
  const int error = errno;
  return Fs_IsDirectory(path) || WriteFailed(error);
}

bool Fs_CreateDirectories(const char* path) {
  if (!path || !*path) return false;
  std::string p = FsPath_TrimSlash(path);
  if (Fs_IsDirectory(p.c_str())) return true;
  std::string parent = ParentOf(p);
  if (parent != p && parent != "." && !Fs_IsDirectory(parent.c_str())) {
    if (!Fs_CreateDirectories(parent.c_str())) return false;
  }
  return Fs_CreateDirectory(p.c_str());
}

bool Fs_DeleteFile(const char* path) {
  struct stat st;
  if (!path || lstat(path, &st) != 0 || S_ISDIR(st.st_mode)) return false;
  return !CallFails(FsCall::kDelete) && unlink(path) == 0;
}

bool Fs_Rename(const char* from, const char* to) {
  return from && to && !CallFails(FsCall::kRename) && rename(from, to) == 0;
}

bool Fs_MakeWritable(const char* path) {
  struct stat st;
  if (!path || stat(path, &st) != 0) return false;
  return chmod(path, st.st_mode | S_IWUSR) == 0;
}

bool Fs_MakeOwnersOnly(const char* path, unsigned* modeBefore) {
  if (modeBefore) *modeBefore = 0;
  if (!path || !*path) return false;
  const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat entry {};
  bool ok = fstat(fd, &entry) == 0 && entry.st_uid == geteuid();
  if (ok && modeBefore) *modeBefore = entry.st_mode & 07777;
  if (ok && (entry.st_mode & 077) != 0) ok = fchmod(fd, entry.st_mode & 07700) == 0;
  close(fd);
  return ok;
}

bool Fs_DeleteTree(const char* path) {
  struct stat st;
  if (!path || lstat(path, &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  DIR* dir = opendir(path);
  if (!dir) return false;
  std::string base = FsPath_TrimSlash(path);
  bool ok = true;
  while (dirent* d = readdir(dir)) {
    if (std::strcmp(d->d_name, ".") == 0 || std::strcmp(d->d_name, "..") == 0) continue;
    std::string child = base + "/" + d->d_name;
    struct stat cs;
    if (lstat(child.c_str(), &cs) != 0) {
      ok = false;
      break;
    }
    if (S_ISDIR(cs.st_mode)) {
      if (!Fs_DeleteTree(child.c_str())) {
        ok = false;
        break;
      }
    } else if (unlink(child.c_str()) != 0) {  // a link is removed, not followed
      ok = false;
      break;
    }
  }
  closedir(dir);
  return ok && rmdir(path) == 0;
}

namespace {
// The locks this process holds, by path, with the open file each is held by.
std::vector<std::pair<std::string, int>>& HeldLocks() {
  static std::vector<std::pair<std::string, int>> held;
  return held;
}
}  // namespace

namespace {
// What /proc/locks says of a file: no lock on it, a lock held by another process (named in `holder`
// with its account when the list gives its number), or nothing known (the list cannot be read).
enum class LocksSeen { kNone, kHeld, kUnknown };

LocksSeen LocksOn(const struct stat& file, FsLockHolder* holder) {
  *holder = FsLockHolder{};
  FILE* locks = fopen("/proc/locks", "re");
  if (!locks) return LocksSeen::kUnknown;
  char line[256];
  bool held = false;
  while (fgets(line, sizeof line, locks)) {
    // "1: FLOCK  ADVISORY  WRITE 1234 08:01:56789 0 EOF"; a waiter's line ("1: -> FLOCK ...") does
    // not parse, and the lock it waits for has a line of its own.
    char kind[16];
    unsigned major = 0, minor = 0;
    unsigned long long inode = 0;
    long long process = 0;
    if (sscanf(line, "%*d: %15s %*s %*s %lld %x:%x:%llu", kind, &process, &major, &minor, &inode) != 5) continue;
    if (inode != file.st_ino || major != ::major(file.st_dev) || minor != ::minor(file.st_dev) || process == getpid())
      continue;
    // Any kind of lock counts as held; a process of another pid namespace is listed without its
    // number, and is held all the same.
    held = true;
    if (process > 0 && holder->pid == 0) holder->pid = process;
  }
  fclose(locks);
  if (!held) return LocksSeen::kNone;
  if (holder->pid == 0) return LocksSeen::kHeld;
  // The account a process acts as is the effective one of its "Uid:" line.
  FILE* status = fopen(("/proc/" + std::to_string(holder->pid) + "/status").c_str(), "re");
  if (!status) return LocksSeen::kHeld;
  while (fgets(line, sizeof line, status)) {
    unsigned long real = 0, effective = 0;
    if (sscanf(line, "Uid: %lu %lu", &real, &effective) == 2) {
      holder->otherAccount = effective != geteuid();
      std::vector<char> buffer(16384);
      passwd entry{};
      passwd* named = nullptr;
      if (getpwuid_r(static_cast<uid_t>(effective), &entry, buffer.data(), buffer.size(), &named) == 0 && named &&
          named->pw_name)
        holder->account = named->pw_name;
      else
        holder->account = std::to_string(effective);
      break;
    }
  }
  fclose(status);
  return LocksSeen::kHeld;
}

// A plain file known by this one name only: what the lock may be taken on and made private.
bool LockFileAlone(const struct stat& entry) { return S_ISREG(entry.st_mode) && entry.st_nlink == 1; }

// A lock held on what the lock's name holds, as the caller is told of it: a file of another account
// (or an entry no process of this account opened) is held by another account when the holder is
// not named.
FsLock HeldBy(const FsLockHolder& holder, bool othersFile) {
  return holder.otherAccount || (holder.pid == 0 && othersFile) ? FsLock::kHeldByAnotherAccount
                                                                : FsLock::kHeldByAnother;
}

// What is not a plain file under the lock's name (a link, to a file or to nothing, a folder, a pipe)
// is no copy's lock: opened without following links it fails, and a copy would run beside another.
// A file with a second name (a hard link) is a file of the player's elsewhere as well: taken as the
// lock, its mode would be changed where it stands. Either is removed, so a plain file can be made in
// its place, unless a process holds a lock on it (a folder or a pipe can be locked) or the list of
// locks cannot be read; a link itself is never locked (a lock on what it names is that file's), and
// removing a hard link's name leaves the file under its other names as it was. A folder with
// entries is the player's and is kept: kNotAFile. False with `*result` the answer when the entry
// stays.
bool ClearTheLockName(const char* path, const struct stat& entry, FsLock* result, FsLockHolder* holder) {
  if (!S_ISLNK(entry.st_mode)) {
    FsLockHolder found;
    switch (LocksOn(entry, &found)) {
      case LocksSeen::kNone: break;
      case LocksSeen::kHeld:
        *holder = found;
        *result = HeldBy(found, entry.st_uid != geteuid());
        return false;
      case LocksSeen::kUnknown: *result = FsLock::kUnavailable; return false;
    }
  }
  const bool gone = (S_ISDIR(entry.st_mode) ? rmdir(path) : unlink(path)) == 0 || errno == ENOENT;
  if (gone) return true;
  *result = errno == ENOTEMPTY || errno == EEXIST ? FsLock::kNotAFile : FsLock::kUnavailable;
  return false;
}

// Opens the lock file for writing when its mode allows, else for reading: a descriptor of either
// kind holds the same lock, so a mode that forbids writing cannot switch the rule off. A file of
// this account that forbids even reading is given back to its owner first; one of another account
// that this one cannot open is replaced, since no process of this account can hold a lock on it,
// but only while no process of any account holds one: a copy of the game running as that account
// keeps its folder. -1 with `*result` the answer when no plain file could be opened.
int OpenLockFile(const char* path, FsLock* result, FsLockHolder* holder) {
  constexpr int kFlags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
  *result = FsLock::kUnavailable;
  struct stat entry {};
  if (lstat(path, &entry) == 0 && !LockFileAlone(entry) && !ClearTheLockName(path, entry, result, holder)) return -1;
  int fd = open(path, O_RDWR | O_CREAT | kFlags, 0600);
  if (fd < 0 && errno == EACCES) fd = open(path, O_RDONLY | kFlags);
  if (fd < 0 && errno == EACCES) {
    if (lstat(path, &entry) != 0 || !S_ISREG(entry.st_mode)) return -1;
    if (entry.st_uid != geteuid() || !LockFileAlone(entry)) {
      FsLockHolder found;
      switch (LocksOn(entry, &found)) {
        case LocksSeen::kNone: break;
        case LocksSeen::kHeld:
          *holder = found;
          *result = HeldBy(found, entry.st_uid != geteuid());
          return -1;
        case LocksSeen::kUnknown: return -1;
      }
      if (unlink(path) != 0) return -1;
      fd = open(path, O_RDWR | O_CREAT | O_EXCL | kFlags, 0600);
    } else {
      if (fchmodat(AT_FDCWD, path, 0600, AT_SYMLINK_NOFOLLOW) != 0) return -1;
      fd = open(path, O_RDWR | kFlags);
    }
  }
  if (fd < 0) return -1;
  // Only a plain file is a lock: a folder or a pipe put there since the look above opens too.
  struct stat opened {};
  if (fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
    close(fd);
    return -1;
  }
  return fd;
}

// True when the name still leads to the file held open: another copy may have removed it (as a
// link or another account's file) and made its own in its place meanwhile.
bool NameStillLeadsTo(const char* path, int fd) {
  struct stat named {}, held {};
  return lstat(path, &named) == 0 && fstat(fd, &held) == 0 && named.st_dev == held.st_dev &&
         named.st_ino == held.st_ino;
}
}  // namespace

FsLock Fs_LockForProcess(const char* path, FsLockHolder* holder) {
  if (holder) *holder = FsLockHolder{};
  if (!path || !*path) return FsLock::kUnavailable;
  // A lock is held by one open file, and a second open of the same file in this process would find
  // it held: a process that starts its game again asks once more for what it holds already.
  for (const auto& [held, fd] : HeldLocks())
    if (held == path) return FsLock::kTaken;
  // Two copies that each replace what they found could each lock a file of their own: a lock counts
  // once the name still leads to its file, else the look starts again with what is there now.
  constexpr int kAttempts = 4;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    FsLock result = FsLock::kUnavailable;
    FsLockHolder found;
    // Closed on exec, so no program the game starts holds the lock after the game has ended.
    const int fd = OpenLockFile(path, &result, &found);
    if (fd < 0) {
      if (holder) *holder = found;
      return result;
    }
    // Whoever may open the file may hold its lock: it is the owner's alone. A file given a second
    // name since the look is left as it is, and the look starts again with what is there now.
    struct stat entry {};
    const bool looked = fstat(fd, &entry) == 0;
    if (looked && !LockFileAlone(entry)) {
      close(fd);
      continue;
    }
    if (looked && entry.st_uid == geteuid() && (entry.st_mode & 07777) != 0600) fchmod(fd, 0600);
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
      if (!NameStillLeadsTo(path, fd)) {
        close(fd);
        continue;
      }
      HeldLocks().emplace_back(path, fd);  // the file stays open while the lock is held
      return FsLock::kTaken;
    }
    const int error = errno;
    const bool named = error == EWOULDBLOCK && LocksOn(entry, &found) == LocksSeen::kHeld && found.pid > 0;
    close(fd);
    if (error != EWOULDBLOCK) return FsLock::kUnavailable;
    if (holder && named) *holder = found;
    return named && found.otherAccount ? FsLock::kHeldByAnotherAccount : FsLock::kHeldByAnother;
  }
  return FsLock::kUnavailable;
}

void Fs_ReleaseProcessLocks() {
  for (const auto& [held, fd] : HeldLocks()) close(fd);
  HeldLocks().clear();
}

// --- Atomic writer ---

struct FsAtomicFile {
  int fd;
  std::string target;
  std::string temp;
  bool failed;
  AliveCount<FsAtomicFile> alive;
};

FsAtomicFile* FsAtomic_Open(const char* path) {
  t_LastWriteError = 0;
  if (!path || !*path) return nullptr;
  std::string target = path;
  std::string temp = ParentOf(target) + "/." + BaseOf(target) + kTempMarker + "XXXXXX";
  std::vector<char> name(temp.begin(), temp.end());
  name.push_back('\0');
  if (g_InjectedWriteFault) {
    WriteFailed(g_InjectedWriteFault);
    return nullptr;
  }
  int fd = CallFails(FsCall::kOpen) ? -1 : mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) {
    WriteFailed(errno);
    return nullptr;
  }
  // mkostemp makes 0600: the file that replaces another keeps its mode, and a new one gets its
  // folder's, within the process's mask.
  struct stat existing {};
  if (stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
    fchmod(fd, existing.st_mode & 07777);
  } else {
    mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, NewFileMode(ParentOf(target)) & ~mask);
  }
  return new FsAtomicFile{fd, target, name.data(), false};
}

bool FsAtomic_Write(FsAtomicFile* file, const void* bytes, std::size_t size) {
  if (!file || file->failed) return false;
  const unsigned char* p = static_cast<const unsigned char*>(bytes);
  while (size > 0) {
    ssize_t n = WriteSome(file->fd, p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      file->failed = true;
      return WriteFailed(errno);
    }
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool FsAtomic_Commit(FsAtomicFile* file) {
  if (!file) return false;
  bool ok = !file->failed;
  if (ok && (CallFails(FsCall::kSync) || fsync(file->fd) != 0)) ok = WriteFailed(errno);
  if ((CallFails(FsCall::kClose) ? (close(file->fd), -1) : close(file->fd)) != 0 && ok) ok = WriteFailed(errno);
  if (ok && (CallFails(FsCall::kRename) || rename(file->temp.c_str(), file->target.c_str()) != 0)) ok = WriteFailed(errno);
  if (!ok) {
    unlink(file->temp.c_str());
  } else {
    // Make the rename itself durable.
    int dfd = open(ParentOf(file->target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
      fsync(dfd);
      close(dfd);
    }
  }
  delete file;
  return ok;
}

void FsAtomic_Abort(FsAtomicFile* file) {
  if (!file) return;
  close(file->fd);
  unlink(file->temp.c_str());
  delete file;
}

int Fs_LastWriteError() { return t_LastWriteError; }

void Fs_InjectWriteFault(int error) { g_InjectedWriteFault = error; }

void Fs_InjectCallFault(FsCall call, int nth, int error) {
  g_FaultCall = nth > 0 ? call : FsCall::kCount;
  g_FaultCountdown = nth;
  g_FaultError = error;
  g_FaultFired = false;
}

bool Fs_CallFaultFired() { return g_FaultFired; }

FsWriteProblem Fs_WriteProblemOf(int error) {
  switch (error) {
    case 0: return FsWriteProblem::kNone;
    case ENOSPC:
    case EDQUOT: return FsWriteProblem::kFull;
    case EFBIG: return FsWriteProblem::kTooLarge;
    case EACCES:
    case EPERM: return FsWriteProblem::kNoPermission;
    case EROFS: return FsWriteProblem::kReadOnly;
    case ENOENT:
    case ENOTDIR: return FsWriteProblem::kMissingFolder;
    default: return FsWriteProblem::kOther;
  }
}

std::string Fs_ErrorText(int error) { return std::strerror(error); }

bool FsAtomic_IsTemporaryName(const char* name) {
  if (!name || name[0] != '.') return false;
  const char* marker = std::strstr(name, kTempMarker);
  return marker && std::strlen(marker) == std::strlen(kTempMarker) + 6;
}

int FsAtomic_RemoveStale(const char* root, int64_t modifiedBefore) {
  if (!root || !*root) return 0;
  const int fd = open(root, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  return fd < 0 ? 0 : RemoveStaleIn(fd, modifiedBefore, 0);
}
