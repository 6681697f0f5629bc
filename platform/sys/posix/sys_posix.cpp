// POSIX clocks, calendar, environment and signals.
#include <errno.h>
#include <locale.h>
#include <malloc.h>
#include <pwd.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <dirent.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/utsname.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/sys/sys.h"
#include "platform/sys/posix/sys_posix_time.h"

namespace {

// Set from a signal handler: a lock-free atomic is the only shared state such a handler may touch.
std::atomic<bool> g_StopRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free);

// The crash text and exit code, fixed before the handlers are installed.
const char* g_CrashMessage = "";
std::size_t g_CrashMessageLength = 0;
int g_CrashExitCode = 1;

// A signal may reach another thread of the process and leave this one asleep; waking this often
// bounds how late a stop request is noticed.
constexpr int64_t kWaitSliceNs = 4000000;

// The system may end a sleep up to the thread's timer slack late (50 microseconds unless set) so
// that wake-ups group together. The frame wait spins through the timer's usual lateness to start
// frames on time, so a thread that waits here asks once for the finest slack: the spin shrinks by
// about as much as the slack did.
void UseFineTimerSlack() {
  thread_local bool fine = false;
  if (fine) return;
  fine = true;
  prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
}

void OnStopSignal(int) { g_StopRequested.store(true, std::memory_order_relaxed); }

// A write into a pipe or socket whose reader has gone fails with EPIPE once the signal is handled;
// the signal itself does nothing.
void OnBrokenPipe(int) {}

void OnCrashSignal(int) {
  // Only async-signal-safe calls: write and _exit.
  (void)!write(STDOUT_FILENO, g_CrashMessage, g_CrashMessageLength);
  _exit(g_CrashExitCode);
}

// Text a signal handler may read at any moment, whole however long: made while the guard's handler
// is not installed. What it replaces is kept, since a handler already running on another thread
// may still be reading it.
struct SignalText {
  const char* bytes = "";
  std::size_t length = 0;
  void Set(const std::string& text) {
    static std::vector<std::unique_ptr<char[]>> replaced;
    replaced.push_back(std::make_unique<char[]>(text.size() + 1));
    std::memcpy(replaced.back().get(), text.data(), text.size());
    bytes = replaced.back().get();
    length = text.size();
  }
};

// What the bus-fault guard knows, set while its handler is not installed.
struct BusFaultGuard {
  bool active = false;
  SignalText folder;     // resolved, with a trailing slash
  SignalText recovered;  // said once when a page of the folder's files was replaced
  SignalText fatal;      // said before any other bus fault ends the process
  int log = -1;
  uintptr_t pageSize = 4096;
  std::atomic<bool> told{false};
};
BusFaultGuard g_BusFaultGuard;

void SayOnFault(const SignalText& text) {
  (void)!write(STDERR_FILENO, text.bytes, text.length);
  if (g_BusFaultGuard.log >= 0) (void)!write(g_BusFaultGuard.log, text.bytes, text.length);
}

uintptr_t HexAt(const char** at) {
  uintptr_t value = 0;
  for (;; ++*at) {
    const char c = **at;
    const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (digit < 0) return value;
    value = value * 16 + static_cast<uintptr_t>(digit);
  }
}

// One line of /proc/self/maps ("start-end perms offset dev inode   path"): whether it maps `address`
// from a file under the guarded folder, and with which access.
bool LineMapsGuardedFile(const char* line, uintptr_t address, int* access) {
  const char* at = line;
  const uintptr_t start = HexAt(&at);
  if (*at++ != '-') return false;
  const uintptr_t end = HexAt(&at);
  if (address < start || address >= end || *at++ != ' ') return false;
  *access = (at[0] == 'r' ? PROT_READ : 0) | (at[1] == 'w' ? PROT_WRITE : 0);
  for (int field = 0; field < 4; ++field) {  // perms, offset, dev, inode
    while (*at && *at != ' ') ++at;
    while (*at == ' ') ++at;
  }
  const auto& folder = g_BusFaultGuard.folder;
  return std::strncmp(at, folder.bytes, folder.length) == 0;
}

// Reads the process's map with no allocation, as a signal handler must.
bool MappedFromGuardedFolder(uintptr_t address, int* access) {
  const int fd = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char chunk[4096];
  char line[8192];
  std::size_t length = 0;
  bool found = false;
  while (!found) {
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    for (ssize_t i = 0; i < n && !found; ++i) {
      if (chunk[i] != '\n') {
        if (length < sizeof line - 1) line[length++] = chunk[i];
        continue;
      }
      line[length] = '\0';
      found = LineMapsGuardedFile(line, address, access);
      length = 0;
    }
  }
  close(fd);
  return found;
}

void OnBusFault(int signal, siginfo_t* info, void*) {
  // Only async-signal-safe calls (open, read, write, mmap, sigaction, raise) and no allocation.
  const int savedErrno = errno;
  if (g_BusFaultGuard.active && info && info->si_code > 0) {
    const uintptr_t address = reinterpret_cast<uintptr_t>(info->si_addr);
    int access = 0;
    if (MappedFromGuardedFolder(address, &access)) {
      // The page the file system could not give is replaced by one of the process's own: the
      // driver finds it empty, as a cache that knows nothing, and what it writes there stays in
      // memory. The faulting access runs again on return and succeeds.
      const uintptr_t pageSize = g_BusFaultGuard.pageSize;
      void* page = reinterpret_cast<void*>(address & ~(pageSize - 1));
      if (mmap(page, pageSize, access | PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) == page) {
        if (!g_BusFaultGuard.told.exchange(true)) SayOnFault(g_BusFaultGuard.recovered);
        errno = savedErrno;
        return;
      }
    }
  }
  if (g_BusFaultGuard.active) SayOnFault(g_BusFaultGuard.fatal);
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  raise(signal);
}

// The folder as the kernel names the files under it: links of the part that exists resolved.
std::string ResolvedFolder(const std::string& folder) {
  std::string existing = folder, rest;
  while (!existing.empty()) {
    char resolved[PATH_MAX];
    if (realpath(existing.c_str(), resolved)) {
      std::string whole = std::string(resolved) + rest;
      if (whole.empty() || whole.back() != '/') whole += '/';
      return whole;
    }
    const std::size_t slash = existing.find_last_of('/');
    if (slash == std::string::npos) break;
    rest = existing.substr(slash) + rest;
    existing.resize(slash);
  }
  return folder.empty() || folder.back() == '/' ? folder : folder + '/';
}

void Install(int signal, void (*handler)(int)) {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  // Interrupted reads and waits of other code resume, as they would without a handler.
  action.sa_flags = SA_RESTART;
  sigaction(signal, &action, nullptr);
}

}  // namespace

int64_t SysPosix_ToNs(const timespec& ts) { return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec; }

timespec SysPosix_FromNs(int64_t ns) {
  return timespec{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
}

namespace {

// A fixed "C" locale for time formatting, so that texts never follow the process locale.
locale_t FormatLocale() {
  static locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return locale;
}

void ToFields(const tm& t, SysCalendarTime* out) {
  out->year = t.tm_year + 1900;
  out->month = t.tm_mon + 1;
  out->day = t.tm_mday;
  out->hour = t.tm_hour;
  out->minute = t.tm_min;
  out->second = t.tm_sec;
  out->weekday = t.tm_wday;
  out->dayOfYear = t.tm_yday;
  out->daylightSaving = t.tm_isdst;
}

// False when the year or month does not fit the library's form.
bool FromFields(const SysCalendarTime& f, tm* out) {
  const int64_t year = static_cast<int64_t>(f.year) - 1900;
  const int64_t month = static_cast<int64_t>(f.month) - 1;
  if (year < INT_MIN || month < INT_MIN) return false;
  *out = tm{};
  out->tm_year = static_cast<int>(year);
  out->tm_mon = static_cast<int>(month);
  out->tm_mday = f.day;
  out->tm_hour = f.hour;
  out->tm_min = f.minute;
  out->tm_sec = f.second;
  out->tm_wday = f.weekday;
  out->tm_yday = f.dayOfYear;
  out->tm_isdst = f.daylightSaving;
  return true;
}

}  // namespace

int64_t Sys_MonotonicNanoseconds() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return SysPosix_ToNs(ts);
}

int64_t Sys_UnixSeconds() { return static_cast<int64_t>(time(nullptr)); }

void Sys_ReturnFreedMemory() { malloc_trim(0); }

void Sys_Wait(int64_t microseconds) {
  if (microseconds <= 0) return;
  UseFineTimerSlack();
  // Slices end at absolute times, so waking between them adds no drift to the whole wait.
  const int64_t deadline = Sys_MonotonicNanoseconds() + microseconds * 1000;
  while (!Sys_StopRequested()) {
    const int64_t now = Sys_MonotonicNanoseconds();
    if (now >= deadline) return;
    const timespec until = SysPosix_FromNs(std::min(deadline, now + kWaitSliceNs));
    // A signal cuts the slice short; the loop then looks at the stop flag again.
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr);
  }
}

bool Sys_SplitTime(int64_t seconds, bool utc, SysCalendarTime* out) {
  static_assert(sizeof(time_t) >= sizeof(int64_t), "every second count is a time_t");
  const time_t t = static_cast<time_t>(seconds);
  tm fields;
  if ((utc ? gmtime_r(&t, &fields) : localtime_r(&t, &fields)) == nullptr) return false;
  // The full year must fit the field.
  if (fields.tm_year > INT_MAX - 1900) return false;
  ToFields(fields, out);
  return true;
}

bool Sys_JoinTime(const SysCalendarTime& fields, bool utc, int64_t* seconds) {
  tm copy;
  if (!FromFields(fields, &copy)) return false;
  errno = 0;
  const time_t t = utc ? timegm(&copy) : mktime(&copy);
  // −1 is also the last second of 1969; only the error number tells the two apart.
  if (t == static_cast<time_t>(-1) && errno != 0) return false;
  *seconds = static_cast<int64_t>(t);
  return true;
}

std::string Sys_FormatTime(const SysCalendarTime& fields, const char* format) {
  tm t;
  if (!format || !FromFields(fields, &t)) return std::string();
  locale_t locale = FormatLocale();
  std::string text(1024, '\0');
  for (;;) {
    size_t n = locale ? strftime_l(text.data(), text.size(), format, &t, locale)
                      : strftime(text.data(), text.size(), format, &t);
    // 0 means the room was too small, or the text is empty.
    if (n > 0 || text.size() >= 65536) {
      text.resize(n);
      return text;
    }
    text.resize(text.size() * 2);
  }
}

bool Sys_GetEnv(const char* name, std::string* value) {
  const char* v = name ? getenv(name) : nullptr;  // the environment is UTF-8 already
  if (!v) return false;
  *value = v;
  return true;
}

std::string Sys_ProgramPath() {
  char buffer[4096];
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

void Sys_InstallStopHandlers() {
  Install(SIGTERM, OnStopSignal);
  Install(SIGINT, OnStopSignal);
  // The terminal the game was started from closed: the game ends as for a terminate, saving what it
  // saves at its end, instead of dying where it stands.
  Install(SIGHUP, OnStopSignal);
  // Output into a pipe nobody reads any more (a launcher or terminal that closed its end) is lost,
  // not the game: such a write fails as a full disk's does. A handler rather than ignoring the
  // signal, which a program the game starts would inherit; a handler goes back to the default there.
  Install(SIGPIPE, OnBrokenPipe);
}

bool Sys_StopRequested() { return g_StopRequested.load(std::memory_order_relaxed); }

void Sys_InstallCrashHandlers(const char* message, int exitCode) {
  g_CrashMessage = message ? message : "";
  g_CrashMessageLength = std::strlen(g_CrashMessage);
  g_CrashExitCode = exitCode;
  for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) Install(signal, OnCrashSignal);
}

bool Sys_GuardHoldsLogCopy() { return g_BusFaultGuard.log >= 0; }

void Sys_GuardMappedFolder(const std::string& folder, const std::string& recovered, const std::string& fatal,
                           int logDescriptor) {
  if (folder.empty()) return;
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(SIGBUS, &action, nullptr);  // never a half-changed guard under a running handler
  BusFaultGuard& guard = g_BusFaultGuard;
  guard.folder.Set(ResolvedFolder(folder));
  guard.recovered.Set(recovered);
  guard.fatal.Set(fatal);
  // A copy of its own: the log's descriptor may be closed, and its number given to another file.
  if (guard.log >= 0) close(guard.log);
  guard.log = logDescriptor >= 0 ? fcntl(logDescriptor, F_DUPFD_CLOEXEC, 0) : -1;
  if (const long size = sysconf(_SC_PAGESIZE); size > 0) guard.pageSize = static_cast<uintptr_t>(size);
  guard.told = false;
  guard.active = true;
  action.sa_handler = nullptr;
  action.sa_sigaction = OnBusFault;
  // A fault inside the handler (its own reading of the map) is not held back.
  action.sa_flags = SA_SIGINFO | SA_NODEFER;
  sigaction(SIGBUS, &action, nullptr);
}

int Sys_NicenessForLevel(int level) {
  switch (level) {
    case -3: return 19;
    case -2: return 10;
    case -1: return 5;
    case 1: return -5;
    case 2: return -10;
    // The highest level stays an ordinary time-shared priority.
    case 3: return -15;
    default: return 0;
  }
}

bool Sys_SetSchedulingPriority(int level) {
  return setpriority(PRIO_PROCESS, 0, Sys_NicenessForLevel(level)) == 0;
}

bool Sys_OsVersion(int* major, int* minor) {
  struct utsname name;
  if (uname(&name) != 0) return false;
  int a = 0, b = 0;
  if (sscanf(name.release, "%d.%d", &a, &b) != 2) return false;
  *major = a;
  *minor = b;
  return true;
}

std::string Sys_UserLocale() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = getenv(variable);
    if (value && *value) return value;
  }
  return "";
}

bool Sys_NetworkConnected(const char* interfacesFolder) {
  const std::string folder = interfacesFolder ? interfacesFolder : "/sys/class/net";
  DIR* dir = opendir(folder.c_str());
  if (!dir) return false;
  bool connected = false;
  while (struct dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == ".." || name == "lo") continue;
    FILE* f = fopen((folder + "/" + name + "/operstate").c_str(), "r");
    if (!f) continue;
    char state[32] = {};
    const bool read = fgets(state, sizeof state, f) != nullptr;
    fclose(f);
    if (read && strncmp(state, "up", 2) == 0) {
      connected = true;
      break;
    }
  }
  closedir(dir);
  return connected;
}

namespace {

// The folder Mesa's disk cache uses, as its own lookup finds it: the account's home comes from
// the account database, not from HOME. Empty when there is none (the driver then keeps no cache).
std::string ShaderCacheFolder() {
  for (const char* name : {"MESA_SHADER_CACHE_DIR", "MESA_GLSL_CACHE_DIR"})
    if (const char* set = getenv(name); set && *set) return set;
  if (const char* cacheHome = getenv("XDG_CACHE_HOME"); cacheHome && *cacheHome)
    return std::string(cacheHome) + "/mesa_shader_cache";
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir) return "";
  return std::string(found->pw_dir) + "/.cache/mesa_shader_cache";
}

bool SwitchedOn(const char* name) {
  const char* set = getenv(name);
  if (!set) return false;
  const std::string v = set;
  return v == "1" || v == "true" || v == "TRUE" || v == "yes" || v == "y" || v == "on";
}

}  // namespace

std::string Sys_ShaderCacheInUse() {
  if (SwitchedOn("MESA_SHADER_CACHE_DISABLE") || SwitchedOn("MESA_GLSL_CACHE_DISABLE")) return "";
  return ShaderCacheFolder();
}

bool Sys_TurnOffUnusableShaderCache(std::string* note) {
  const std::string folder = Sys_ShaderCacheInUse();
  if (folder.empty()) return false;
  // The driver makes the folders it lacks: what counts is the nearest one that is there.
  std::string existing = folder;
  struct stat entry {};
  while (stat(existing.c_str(), &entry) != 0) {
    const std::size_t slash = existing.find_last_of('/');
    if (slash == std::string::npos || slash == 0) {
      existing = "/";
      break;
    }
    existing.resize(slash);
  }
  std::string why;
  struct statvfs room {};
  if (stat(existing.c_str(), &entry) != 0 || !S_ISDIR(entry.st_mode)) {
    why = "is not a folder";
  } else if (access(existing.c_str(), W_OK) != 0) {
    why = std::string("cannot be written (") + std::strerror(errno) + ")";
  } else if (statvfs(existing.c_str(), &room) != 0) {
    why = std::string("cannot be measured (") + std::strerror(errno) + ")";
  } else if ((room.f_flag & ST_RDONLY) != 0) {
    why = "is on a read-only file system";
  } else if (static_cast<unsigned long long>(room.f_bavail) * room.f_frsize < SYS_SHADER_CACHE_ROOM) {
    why = "has " + std::to_string(static_cast<unsigned long long>(room.f_bavail) * room.f_frsize / 1024) + " KiB free";
  } else {
    return false;
  }
  setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
  if (note)
    *note = "The GL driver's shader cache folder " + folder + " " + why + ": its disk cache is off for this run";
  return true;
}
