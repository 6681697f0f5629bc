// The system services: clocks and the wait, calendar fields, the environment, the program path,
// and the signal handlers (those run in forked children, which they change for good).
#include "platform/sys/sys.h"
#include "platform/sys/posix/sys_posix_time.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <algorithm>
#include <functional>
#include <string>
#include <thread>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Sets TZ for the test and restores it afterwards.
class SysCalendar : public ::testing::Test {
 protected:
  void UseZone(const char* tz) {
    setenv("TZ", tz, 1);
    tzset();
  }
  void SetUp() override {
    hadTz_ = Sys_GetEnv("TZ", &savedTz_);
    UseZone("UTC0");
  }
  void TearDown() override {
    if (hadTz_) setenv("TZ", savedTz_.c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }

 private:
  bool hadTz_ = false;
  std::string savedTz_;
};

SysCalendarTime Fields(int year, int month, int day, int hour, int minute, int second) {
  SysCalendarTime f;
  f.year = year;
  f.month = month;
  f.day = day;
  f.hour = hour;
  f.minute = minute;
  f.second = second;
  return f;
}

TEST_F(SysCalendar, SplitInUtcGivesEveryField) {
  struct Case {
    int64_t seconds;
    int year, month, day, hour, minute, second, weekday, dayOfYear;
  } cases[] = {
      {0, 1970, 1, 1, 0, 0, 0, 4, 0},
      {951782400, 2000, 2, 29, 0, 0, 0, 2, 59},  // a leap day
      {1600000000, 2020, 9, 13, 12, 26, 40, 0, 256},
      {4102444799, 2099, 12, 31, 23, 59, 59, 4, 364},
      {-1, 1969, 12, 31, 23, 59, 59, 3, 364},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    SysCalendarTime f;
    ASSERT_TRUE(Sys_SplitTime(c.seconds, true, &f));
    EXPECT_EQ(c.year, f.year);
    EXPECT_EQ(c.month, f.month);
    EXPECT_EQ(c.day, f.day);
    EXPECT_EQ(c.hour, f.hour);
    EXPECT_EQ(c.minute, f.minute);
    EXPECT_EQ(c.second, f.second);
    EXPECT_EQ(c.weekday, f.weekday);
    EXPECT_EQ(c.dayOfYear, f.dayOfYear);
    EXPECT_EQ(0, f.daylightSaving);
    int64_t back = 0;
    ASSERT_TRUE(Sys_JoinTime(f, true, &back));
    EXPECT_EQ(c.seconds, back);
  }
}

TEST_F(SysCalendar, JoiningCarriesFieldsOverAndIgnoresTheDerivedOnes) {
  struct Case {
    SysCalendarTime fields;
    int64_t seconds;
  } cases[] = {
      {Fields(2016, 2, 30, 0, 0, 0), 1456790400},           // 30 February is 1 March
      {Fields(2015, 1, 62, 10, 0, 0), 1425376800},           // 62 January is 3 March
      {Fields(2015, 2, 3, 10, 0, 28 * 86400), 1425376800},    // seconds carry into days
      {Fields(1970, 13, 1, 0, 0, 0), 31536000},              // month 13 is January next year
      {Fields(1970, 1, 1, 0, 0, -1), -1},                    // the last second of 1969, not an error
  };
  for (const Case& c : cases) {
    SysCalendarTime f = c.fields;
    f.weekday = 6;
    f.dayOfYear = 300;
    int64_t seconds = 0;
    ASSERT_TRUE(Sys_JoinTime(f, true, &seconds)) << c.seconds;
    EXPECT_EQ(c.seconds, seconds);
  }
}

TEST_F(SysCalendar, MomentsBeyondTheLibraryAreRefused) {
  SysCalendarTime f;
  EXPECT_FALSE(Sys_SplitTime(INT64_MAX, true, &f));
  EXPECT_FALSE(Sys_SplitTime(INT64_MIN, false, &f));
  int64_t seconds = 0;
  EXPECT_FALSE(Sys_JoinTime(Fields(INT_MIN, 1, 1, 0, 0, 0), true, &seconds));
  EXPECT_FALSE(Sys_JoinTime(Fields(2000, INT_MIN, 1, 0, 0, 0), true, &seconds));
}

TEST_F(SysCalendar, LocalTimeFollowsTheZone) {
  UseZone("EST5");  // five hours behind UTC, no daylight saving
  SysCalendarTime f;
  ASSERT_TRUE(Sys_SplitTime(1600000000, false, &f));
  EXPECT_EQ(7, f.hour);
  EXPECT_EQ(13, f.day);
  int64_t seconds = 0;
  ASSERT_TRUE(Sys_JoinTime(f, false, &seconds));
  EXPECT_EQ(1600000000, seconds);
  ASSERT_TRUE(Sys_JoinTime(f, true, &seconds));
  EXPECT_EQ(1600000000 - 5 * 3600, seconds);
}

// Fields joined without a word on daylight saving take the zone's rule for that day: winter
// and summer noon in a zone with summer time, and its explicit settings either way.
TEST_F(SysCalendar, JoinedFieldsLeaveDaylightSavingToTheZoneUnlessTold) {
  UseZone("GMT0BST,M3.5.0/1,M10.5.0");  // London's rule, written out
  const struct {
    int month;
    int daylightSaving;  // 99: left as a new record has it
    int64_t seconds;
  } rows[] = {
      {1, 99, 1705320000},           // 15 January noon: no summer time
      {7, 99, 1721041200},           // 15 July noon: summer time, 11:00 UTC
      {7, 1, 1721041200},
      {1, 0, 1705320000},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.month * 100 + row.daylightSaving);
    SysCalendarTime f = Fields(2024, row.month, 15, 12, 0, 0);
    if (row.daylightSaving != 99) f.daylightSaving = row.daylightSaving;
    int64_t seconds = 0;
    ASSERT_TRUE(Sys_JoinTime(f, false, &seconds));
    EXPECT_EQ(row.seconds, seconds);
  }
  EXPECT_GT(0, SysCalendarTime{}.daylightSaving);
}

TEST_F(SysCalendar, FormatFollowsTheCLocale) {
  const SysCalendarTime f = [] {
    SysCalendarTime t;
    Sys_SplitTime(1600000000, true, &t);
    return t;
  }();
  EXPECT_EQ("Sun Sep 13 12:26:40 2020", Sys_FormatTime(f, "%c"));
  EXPECT_EQ("09/13/20", Sys_FormatTime(f, "%x"));
  EXPECT_EQ("12:26:40", Sys_FormatTime(f, "%X"));
  EXPECT_EQ("", Sys_FormatTime(f, ""));
  EXPECT_EQ("", Sys_FormatTime(f, nullptr));
  std::string many;
  for (int i = 0; i < 200; ++i) many += "%c ";
  EXPECT_EQ(200u * 25u, Sys_FormatTime(f, many.c_str()).size());
  std::string tooMany;
  for (int i = 0; i < 3000; ++i) tooMany += "%c ";  // 75,000 characters
  EXPECT_EQ("", Sys_FormatTime(f, tooMany.c_str()));
}

TEST(SysClock, MonotonicClockAndWait) {
  const int64_t a = Sys_MonotonicNanoseconds();
  Sys_Wait(3000);
  const int64_t b = Sys_MonotonicNanoseconds();
  EXPECT_GE(b - a, 3000000);
  Sys_Wait(0);
  Sys_Wait(-5);
  EXPECT_GE(Sys_MonotonicNanoseconds(), b);
  // 2020 or later, and the same second as the C library's clock (or the next one).
  const int64_t now = Sys_UnixSeconds();
  EXPECT_GT(now, 1577836800);
  EXPECT_LE(now, static_cast<int64_t>(time(nullptr)));
}

// A wait's end carries its nanoseconds into seconds exactly, wherever they lie in the second and
// however long the clock has run: nanoseconds fewer than the seconds counted (a deadline just past
// a second, on a clock read after a long uptime) wrap the wrong way under a near divisor, waking a
// second late. Each back to the same reading.
TEST(SysClock, AWaitsEndKeepsItsNanosecondsUnderASecond) {
  struct Case {
    int64_t ns;
    time_t seconds;
    long nanoseconds;
  } cases[] = {
      {0, 0, 0},
      {1, 0, 1},
      {999999999, 0, 999999999},
      {1000000000, 1, 0},
      {1000000001, 1, 1},
      {86400LL * 1000000000 + 5, 86400, 5},                  // a day up, 5 ns past the second
      {86400LL * 1000000000 + 86399, 86400, 86399},          // fewer nanoseconds than seconds
      {86400LL * 1000000000 + 999999999, 86400, 999999999},  // the last of a second
      {int64_t{1} << 62, 4611686018, 427387904},  // 4611686018427387904 ns
  };
  for (const Case& c : cases) {
    const timespec t = SysPosix_FromNs(c.ns);
    EXPECT_EQ(t.tv_sec, c.seconds) << c.ns;
    EXPECT_EQ(t.tv_nsec, c.nanoseconds) << c.ns;
    EXPECT_EQ(SysPosix_ToNs(t), c.ns) << c.ns;
  }
}

// A wait sleeps: its thread spends next to nothing of the processor while the time passes (a wait
// whose slices ended before they began would spin through it).
TEST(SysClock, AWaitSleepsRatherThanSpins) {
  timespec before{}, after{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &before);
  const int64_t start = Sys_MonotonicNanoseconds();
  Sys_Wait(100000);
  const int64_t waited = Sys_MonotonicNanoseconds() - start;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &after);
  EXPECT_GE(waited, 100000000);
  EXPECT_LT(SysPosix_ToNs(after) - SysPosix_ToNs(before), 10000000) << "of a wait of " << waited << " ns";
}

// A thread that waits asks for the finest timer slack, so that its sleeps end close to their
// deadlines. (A new thread takes its creator's slack, so this one starts from the system's
// usual 50 microseconds.)
TEST(SysClock, AWaitingThreadSleepsWithTheFinestSlack) {
  int before = -1, waited = -1;
  std::thread([&] {
    ASSERT_EQ(0, prctl(PR_SET_TIMERSLACK, 50000UL, 0UL, 0UL, 0UL));
    before = prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0);
    Sys_Wait(100);
    waited = prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0);
  }).join();
  EXPECT_EQ(before, 50000);
  EXPECT_EQ(waited, 1);
}

TEST(SysProcess, EnvironmentVariables) {
  setenv("DW_SYS_TEST_SET", "caf\xC3\xA9", 1);
  setenv("DW_SYS_TEST_EMPTY", "", 1);
  unsetenv("DW_SYS_TEST_UNSET");
  std::string value = "old";
  ASSERT_TRUE(Sys_GetEnv("DW_SYS_TEST_SET", &value));
  EXPECT_EQ("caf\xC3\xA9", value);
  ASSERT_TRUE(Sys_GetEnv("DW_SYS_TEST_EMPTY", &value));
  EXPECT_EQ("", value);
  value = "kept";
  EXPECT_FALSE(Sys_GetEnv("DW_SYS_TEST_UNSET", &value));
  EXPECT_FALSE(Sys_GetEnv(nullptr, &value));
  EXPECT_EQ("kept", value);
}

TEST(SysProcess, ProgramPathIsThisTestProgram) {
  const std::string path = Sys_ProgramPath();
  ASSERT_FALSE(path.empty());
  EXPECT_EQ('/', path[0]);
  EXPECT_EQ("/test_platform", path.substr(path.rfind('/')));
}

// The C library's own allocator, which the sanitizers' stands in front of in this program.
extern "C" void* __libc_malloc(size_t);
extern "C" void __libc_free(void*);

int64_t ResidentBytes() {
  long pages = 0, resident = 0;
  FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return -1;
  const int read = std::fscanf(f, "%ld %ld", &pages, &resident);
  std::fclose(f);
  return read == 2 ? static_cast<int64_t>(resident) * sysconf(_SC_PAGESIZE) : -1;
}

// Blocks freed in the middle of the heap (a live block after them keeps the heap from shrinking
// at its end) stay resident until the freed memory is handed back. The live block is the highest
// of those made: a small block made afterwards may be carved from a hole lower down, left by an
// earlier test, and then the freed blocks would lie at the heap's end and go back on their own.
TEST(SysProcess, FreedHeapMemoryGoesBackToTheSystem) {
  constexpr int kBlocks = 1025;
  constexpr size_t kBlock = 64 * 1024;  // below the size the C library maps on its own
  std::vector<void*> blocks;
  for (int i = 0; i < kBlocks; ++i) {
    void* b = __libc_malloc(kBlock);
    ASSERT_NE(b, nullptr);
    std::memset(b, 0x5A, kBlock);
    blocks.push_back(b);
  }
  std::sort(blocks.begin(), blocks.end(), std::less<void*>());
  void* pin = blocks.back();
  blocks.pop_back();
  for (void* b : blocks) __libc_free(b);
  const int64_t held = ResidentBytes();
  Sys_ReturnFreedMemory();
  const int64_t after = ResidentBytes();
  __libc_free(pin);
  ASSERT_GT(held, 0);
  EXPECT_LT(after, held - static_cast<int64_t>((kBlocks - 1) * kBlock) * 3 / 4) << "held " << held << " after " << after;
}

// Runs `body` in a forked child and returns its exit status as waitpid gives it.
template <typename Body>
int InChild(Body body) {
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) _exit(body());
  int status = -1;
  if (child < 0 || waitpid(child, &status, 0) != child) return -1;
  return status;
}

TEST(SysSignals, AStopRequestOnlySetsTheFlagAndEndsAWaitEarly) {
  struct Case {
    int signal;
    bool fromAnotherThread;  // the waiting thread is not interrupted: only the slices notice
  } cases[] = {{SIGTERM, false}, {SIGINT, false}, {SIGTERM, true}, {SIGINT, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.signal << (c.fromAnotherThread ? " from another thread" : ""));
    const int status = InChild([&c] {
      Sys_InstallStopHandlers();
      if (Sys_StopRequested()) return 10;
      std::thread sender;
      if (c.fromAnotherThread) {
        sender = std::thread([&c] {
          while (!Sys_StopRequested()) {
            Sys_Wait(20000);
            raise(c.signal);  // to this thread only
          }
        });
      } else {
        raise(c.signal);
        if (!Sys_StopRequested()) return 11;
      }
      // Far longer than any test may take: returning at all shows the wait was cut short.
      const int64_t start = Sys_MonotonicNanoseconds();
      Sys_Wait(int64_t{3600} * 1000000);
      const bool early = Sys_MonotonicNanoseconds() - start < int64_t{3600} * 1000000000;
      if (sender.joinable()) sender.join();
      return early && Sys_StopRequested() ? 0 : 12;
    });
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(0, WEXITSTATUS(status));
  }
}

// A pipe whose reader has gone: the write fails with EPIPE and the program goes on, no stop asked
// for; a program started from it (here a shell writing into such a pipe) gets the system's default
// back, so it ends as it would have without the game.
TEST(SysSignals, AWriteIntoAPipeWithoutAReaderFailsAndEndsNothing) {
  const int status = InChild([] {
    Sys_InstallStopHandlers();
    int ends[2];
    if (pipe(ends) != 0) return 10;
    close(ends[0]);
    errno = 0;
    if (write(ends[1], "x", 1) != -1 || errno != EPIPE) return 11;
    if (std::fputs("lost\n", fdopen(ends[1], "w")) == EOF) return 12;  // still buffered
    if (Sys_StopRequested()) return 13;
    const int started = InChild([] {
      int again[2];
      if (pipe(again) != 0) return 20;
      close(again[0]);
      dup2(again[1], STDOUT_FILENO);
      execl("/bin/sh", "sh", "-c", "echo x; exit 5", static_cast<char*>(nullptr));
      return 21;
    });
    if (!WIFSIGNALED(started) || WTERMSIG(started) != SIGPIPE) return 14;
    return 0;
  });
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(0, WEXITSTATUS(status)) << "10 + the step that failed";
}

TEST(SysSignals, ACrashWritesTheMessageAndExitsWithTheCode) {
  for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
    SCOPED_TRACE(signal);
    int out[2];
    ASSERT_EQ(0, pipe(out));
    const int status = InChild([&] {
      close(out[0]);
      dup2(out[1], STDOUT_FILENO);
      Sys_InstallCrashHandlers("crashed here\n", 7);
      raise(signal);
      return 0;  // not reached
    });
    close(out[1]);
    char text[64] = {};
    const ssize_t n = read(out[0], text, sizeof text - 1);
    close(out[0]);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(7, WEXITSTATUS(status));
    EXPECT_EQ("crashed here\n", std::string(text, n > 0 ? static_cast<size_t>(n) : 0));
  }
}

// How a child ended and what it said on its standard error: `body` runs there with the log file
// `log` open for appending, its descriptor handed over.
struct ChildWords {
  int status = -1;
  std::string said;
};

ChildWords RunSayingOnStandardError(const std::string& log, const std::function<int(int logFd)>& body) {
  ChildWords out;
  int err[2];
  if (pipe(err) != 0) {
    ADD_FAILURE() << "no pipe for the child's standard error";
    return out;
  }
  out.status = InChild([&] {
    close(err[0]);
    dup2(err[1], STDERR_FILENO);
    return body(open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600));
  });
  close(err[1]);
  char text[4096];
  for (ssize_t n; (n = read(err[0], text, sizeof text)) > 0;) out.said.append(text, static_cast<size_t>(n));
  close(err[0]);
  return out;
}

// The descriptors the process holds open, counted in its own list of them.
static int DescriptorsHeld() {
  int count = 0;
  if (DIR* d = opendir("/proc/self/fd")) {
    while (readdir(d)) ++count;
    closedir(d);
  }
  return count;
}

// Real bus faults (mapped pages past the end of their file, as a full disk leaves a driver's cache
// index): a file under the guarded folder gets pages of memory in their place, read as empty and
// written as usual, and the process goes on, saying so once on standard error and in the log; a
// file elsewhere ends the process by the fault's own signal, after its own words.
TEST(SysSignals, ABusFaultOfTheGuardedFolderIsSurvivedAndAnyOtherIsTold) {
  for (const bool guarded : {true, false}) {
    SCOPED_TRACE(guarded ? "under the guarded folder" : "elsewhere");
    TempFolder folder("bus_fault");
    const std::string log = folder / "log.txt";
    ASSERT_EQ(0, mkdir((folder / "cache").c_str(), 0700));
    ASSERT_EQ(0, mkdir((folder / "other").c_str(), 0700));
    const std::string mapped = folder / (guarded ? "cache/driver/index" : "other/index");
    const auto [status, said] = RunSayingOnStandardError(log, [&](int logFd) {
      // Named through a link, and a folder the driver makes only later.
      if (symlink((folder / "cache").c_str(), (folder / "linked").c_str()) != 0) return 19;
      Sys_GuardMappedFolder(folder / "linked/driver", "survived\n", "ended\n", logFd);
      if (mkdir((folder / "cache/driver").c_str(), 0700) != 0) return 18;
      const int fd = open(mapped.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
      const long pageSize = sysconf(_SC_PAGESIZE);
      if (fd < 0 || ftruncate(fd, 2 * pageSize) != 0) return 20;
      auto* pages = static_cast<volatile char*>(mmap(nullptr, 2 * pageSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
      if (pages == MAP_FAILED || ftruncate(fd, 0) != 0) return 21;
      const int descriptors = DescriptorsHeld();
      // The faulting code may have met an interrupted call just before: the handler's read of the
      // maps must still end at their end, not wait on (the alarm ends a child that hangs there).
      alarm(20);
      errno = EINTR;
      std::atomic_signal_fence(std::memory_order_seq_cst);
      if (pages[0] != 0) return 22;  // past the end of the file: a bus fault
      pages[0] = 5;
      pages[pageSize] = 6;           // the second page faults too
      if (DescriptorsHeld() != descriptors) return 24;  // each fault's look at the maps is closed again
      return pages[0] == 5 && pages[pageSize] == 6 ? 0 : 23;
    });
    if (guarded) {
      ASSERT_TRUE(WIFEXITED(status)) << status << " " << said;
      EXPECT_EQ(0, WEXITSTATUS(status));
      EXPECT_EQ(said.find("survived\n"), said.rfind("survived\n")) << said;
      EXPECT_NE(std::string::npos, said.find("survived\n")) << said;
      EXPECT_EQ("survived\n", ReadTestFile(log));
    } else {
      ASSERT_TRUE(WIFSIGNALED(status)) << status << " " << said;
      EXPECT_EQ(SIGBUS, WTERMSIG(status));
      EXPECT_NE(std::string::npos, said.find("ended\n")) << said;
      EXPECT_EQ("ended\n", ReadTestFile(log));
    }
  }
}

// With standard input closed, the guard's own copy of the log takes descriptor 0: it is held like
// any other (the after-test check asks), given back when the guard is set again without a log, and a
// fault is still told in the log through it.
TEST(SysSignals, TheGuardsCopyOfTheLogMayBeDescriptorZero) {
  TempFolder folder("bus_fault_zero");
  const std::string log = folder / "log.txt";
  ASSERT_EQ(0, mkdir((folder / "cache").c_str(), 0700));
  const auto [status, said] = RunSayingOnStandardError(log, [&](int logFd) {
    close(STDIN_FILENO);
    Sys_GuardMappedFolder(folder / "cache", "survived\n", "ended\n", logFd);
    if (fcntl(STDIN_FILENO, F_GETFD) < 0) return 30;  // the copy went elsewhere: nothing shown
    if (!Sys_GuardHoldsLogCopy()) return 31;
    Sys_GuardMappedFolder(folder / "cache", "survived\n", "ended\n", -1);
    if (Sys_GuardHoldsLogCopy()) return 32;
    if (fcntl(STDIN_FILENO, F_GETFD) >= 0) return 33;  // the copy at 0 not given back
    Sys_GuardMappedFolder(folder / "cache", "survived\n", "ended\n", logFd);
    const int fd = open((folder / "cache/index").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (fd < 0 || ftruncate(fd, pageSize) != 0) return 20;
    auto* pages = static_cast<volatile char*>(mmap(nullptr, pageSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
    if (pages == MAP_FAILED || ftruncate(fd, 0) != 0) return 21;
    alarm(20);
    return pages[0] == 0 ? 0 : 22;
  });
  ASSERT_TRUE(WIFEXITED(status)) << status << " " << said;
  EXPECT_EQ(0, WEXITSTATUS(status)) << said;
  EXPECT_EQ("survived\n", ReadTestFile(log));
}

// The words said on a bus fault name the folder, which may be as long as the system allows a path:
// they are said whole, on standard error and in the log, however long.
TEST(SysSignals, TheWordsOfABusFaultAreSaidWholeHoweverLongTheFolder) {
  for (const bool guarded : {true, false}) {
    SCOPED_TRACE(guarded ? "under the guarded folder" : "elsewhere");
    TempFolder folder("bus_fault_words");
    const std::string log = folder / "log.txt";
    ASSERT_EQ(0, mkdir((folder / "cache").c_str(), 0700));
    // A folder name as long as a path may be, and words about it that run past it.
    std::string deep = folder / "cache";
    while (deep.size() < PATH_MAX - 300) {
      deep += "/" + std::string(200, 'd');
      ASSERT_EQ(0, mkdir(deep.c_str(), 0700)) << deep.size();
    }
    const std::string survived = "The disk of the cache in " + deep + " filled up: the game goes on.\n";
    const std::string ended = "The game ended on a bus error; if the disk of " + deep + " filled up, free some room.\n";
    const std::string mapped = guarded ? deep + "/index" : folder / "index";
    const auto [status, said] = RunSayingOnStandardError(log, [&](int logFd) {
      Sys_GuardMappedFolder(deep, survived, ended, logFd);
      const int fd = open(mapped.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
      const long pageSize = sysconf(_SC_PAGESIZE);
      if (fd < 0 || ftruncate(fd, pageSize) != 0) return 20;
      auto* pages = static_cast<volatile char*>(mmap(nullptr, pageSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
      if (pages == MAP_FAILED || ftruncate(fd, 0) != 0) return 21;
      alarm(20);  // a handler that never ends its look at the maps ends the child
      return pages[0] == 0 ? 0 : 22;
    });
    const std::string& words = guarded ? survived : ended;
    EXPECT_EQ(guarded, WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(1, [&] {
      int n = 0;
      for (size_t at = said.find(words); at != std::string::npos; at = said.find(words, at + 1)) ++n;
      return n;
    }()) << said.size() << " bytes said, " << words.size() << " meant";
    EXPECT_EQ(words, ReadTestFile(log));
  }
}

}  // namespace

namespace {

// A folder laid out like the system's list of network interfaces.
class SysNetwork : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/dw_net_XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    root_ = pattern;
  }
  void TearDown() override { std::system(("rm -rf '" + root_ + "'").c_str()); }
  void Interface(const std::string& name, const char* state) {
    ASSERT_EQ(0, ::mkdir((root_ + "/" + name).c_str(), 0700));
    FILE* f = std::fopen((root_ + "/" + name + "/operstate").c_str(), "w");
    ASSERT_NE(nullptr, f);
    std::fputs(state, f);
    std::fclose(f);
  }
  std::string root_;
};

TEST_F(SysNetwork, OnlyAnInterfaceOtherThanLoopbackThatIsUpCounts) {
  EXPECT_FALSE(Sys_NetworkConnected(root_.c_str()));
  Interface("lo", "up\n");
  EXPECT_FALSE(Sys_NetworkConnected(root_.c_str()));
  Interface("eth0", "down\n");
  EXPECT_FALSE(Sys_NetworkConnected(root_.c_str()));
  Interface("wlan0", "up\n");
  EXPECT_TRUE(Sys_NetworkConnected(root_.c_str()));
  EXPECT_FALSE(Sys_NetworkConnected((root_ + "/missing").c_str()));
}

TEST(SysSystem, KernelVersionAndLocaleAreRead) {
  int major = -1, minor = -1;
  ASSERT_TRUE(Sys_OsVersion(&major, &minor));
  EXPECT_GT(major, 0);
  EXPECT_GE(minor, 0);
  std::string saved[3];
  bool had[3];
  const char* names[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  for (int i = 0; i < 3; ++i) had[i] = Sys_GetEnv(names[i], &saved[i]);
  unsetenv("LC_ALL");
  setenv("LC_MESSAGES", "", 1);
  setenv("LANG", "da_DK.UTF-8", 1);
  EXPECT_EQ("da_DK.UTF-8", Sys_UserLocale());
  // The language of messages, when set, comes before the general one.
  setenv("LC_MESSAGES", "nb_NO.UTF-8", 1);
  EXPECT_EQ("nb_NO.UTF-8", Sys_UserLocale());
  setenv("LC_ALL", "fr_FR", 1);
  EXPECT_EQ("fr_FR", Sys_UserLocale());
  for (int i = 0; i < 3; ++i) {
    if (had[i])
      setenv(names[i], saved[i].c_str(), 1);
    else
      unsetenv(names[i]);
  }
}

}  // namespace
