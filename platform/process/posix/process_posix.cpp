// Starting programs with fork and exec. A program that is not waited for is started
// through an intermediate child that exits at once, so no zombie is left behind; a pipe
// closed on exec tells whether the exec itself succeeded.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <dirent.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/process/process.h"
#include "platform/sys/sys.h"

namespace {

ProcessWaitPump g_WaitPump = nullptr;

// The processes whose parent is this one, from the process table.
std::vector<pid_t> ChildProcesses() {
  std::vector<pid_t> children;
  DIR* proc = opendir("/proc");
  if (!proc) return children;
  const pid_t self = getpid();
  while (dirent* entry = readdir(proc)) {
    char* end = nullptr;
    const long pid = std::strtol(entry->d_name, &end, 10);
    if (pid <= 0 || *end != '\0') continue;
    char path[64], line[512];
    std::snprintf(path, sizeof path, "/proc/%ld/stat", pid);
    FILE* stat = std::fopen(path, "re");
    if (!stat) continue;
    const size_t n = std::fread(line, 1, sizeof line - 1, stat);
    std::fclose(stat);
    line[n] = '\0';
    // "pid (name) state ppid ...": the name may hold anything, so the fields follow the last ')'.
    const char* close = std::strrchr(line, ')');
    char state = 0;
    long parent = 0;
    if (close && std::sscanf(close + 1, " %c %ld", &state, &parent) == 2 && parent == self) {
      children.push_back(static_cast<pid_t>(pid));
    }
  }
  closedir(proc);
  return children;
}

// Runs in the child after fork: only async-signal-safe calls from here on.
// A child that cannot run its program tells the parent why and ends. The parent goes on as soon as
// it reads that, while the child may still stand: so the child first lets go of every descriptor
// it shares with the parent but the report's, or for that moment it would hold what they hold (the
// save folder's lock among them, and a game started again at once would find itself running).
[[noreturn]] void ReportAndEnd(int reportFd) {
  const int e = errno;
  if (reportFd > 3) close_range(3, static_cast<unsigned>(reportFd) - 1, 0);
  close_range(static_cast<unsigned>(reportFd) + 1, ~0u, 0);
  (void)!write(reportFd, &e, sizeof e);
  _exit(127);
}

[[noreturn]] void ExecChild(char* const* argv, const char* folder, int reportFd) {
  if (folder && *folder && chdir(folder) != 0) ReportAndEnd(reportFd);
  execvp(argv[0], argv);
  ReportAndEnd(reportFd);
}

// Reads the exec report: true when the pipe closed without an error number.
bool ExecSucceeded(int readFd) {
  int e = 0;
  ssize_t n;
  do {
    n = read(readFd, &e, sizeof e);
  } while (n < 0 && errno == EINTR);
  close(readFd);
  return n == 0;
}

void SleepMs(int ms) {
  struct timespec ts = {0, ms * 1000000L};
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

}  // namespace

void Process_SetWaitPump(ProcessWaitPump pump) { g_WaitPump = pump; }

std::vector<std::string> Process_SplitParameters(const char* text) {
  std::vector<std::string> out;
  if (!text) return out;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  while (*p) {
    while (*p && *p <= 32) ++p;
    if (!*p) break;
    std::string token;
    bool quoted = false;
    while (*p && (quoted || *p > 32)) {
      if (*p == '"') {
        quoted = !quoted;
      } else {
        token += static_cast<char>(*p);
      }
      ++p;
    }
    out.push_back(std::move(token));
  }
  return out;
}

bool Process_Launch(const std::string& program, const std::vector<std::string>& arguments,
                    const std::string& folder, bool wait) {
  if (program.empty()) return false;
  // Everything the child needs is built before fork.
  std::vector<std::string> storage;
  storage.reserve(arguments.size() + 1);
  storage.push_back(program);
  for (const std::string& a : arguments) storage.push_back(a);
  std::vector<char*> argv;
  for (std::string& s : storage) argv.push_back(s.data());
  argv.push_back(nullptr);
  const char* dir = folder.empty() ? nullptr : folder.c_str();

  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return false;

  pid_t pid = fork();
  if (pid < 0) {
    close(report[0]);
    close(report[1]);
    return false;
  }
  if (pid == 0) {
    close(report[0]);
    if (wait) ExecChild(argv.data(), dir, report[1]);
    // Detached: the grandchild runs the program and is adopted by init.
    pid_t grandchild = fork();
    if (grandchild < 0) ReportAndEnd(report[1]);
    if (grandchild == 0) ExecChild(argv.data(), dir, report[1]);
    _exit(0);
  }
  close(report[1]);
  bool started = ExecSucceeded(report[0]);
  if (!wait) {
    int status;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return started;
  }
  // Wait for the program, keeping the caller's window alive meanwhile.
  int status;
  while (true) {
    pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid || (r < 0 && errno != EINTR)) break;
    if (g_WaitPump) g_WaitPump();
    SleepMs(50);
  }
  return started;
}

bool Process_OpenWithDesktop(const std::string& target, const std::string& folder) {
  if (target.empty()) return false;
  return Process_Launch("xdg-open", {target}, folder, false);
}

bool Process_WaitStoppable(void (*wait)(void* user), void* user) {
  std::vector<pid_t> before = ChildProcesses();
  std::sort(before.begin(), before.end());
  std::atomic<bool> done{false}, stopped{false};
  // The waiting thread sits in the system's wait for the child, which a signal only interrupts
  // to resume: another thread watches for the stop.
  std::thread watcher([&] {
    while (!done.load()) {
      if (Sys_StopRequested()) {
        stopped = true;
        for (pid_t child : ChildProcesses()) {
          if (!std::binary_search(before.begin(), before.end(), child)) kill(child, SIGKILL);
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  wait(user);
  done = true;
  watcher.join();
  // A wait that ends before the watcher first looks (a stop already requested, a quick child) was
  // still stopped: the caller must not take its answer as the player's.
  return !stopped.load() && !Sys_StopRequested();
}
