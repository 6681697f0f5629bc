// Starting programs with fork and exec. A program that is not waited for is started
// through an intermediate child that exits at once, so no zombie is left behind; a pipe
// closed on exec tells whether the exec itself succeeded.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/process/process.h"

namespace {

ProcessWaitPump g_WaitPump = nullptr;

// Runs in the child after fork: only async-signal-safe calls from here on.
[[noreturn]] void ExecChild(char* const* argv, const char* folder, int reportFd) {
  if (folder && *folder && chdir(folder) != 0) {
    int e = errno;
    (void)!write(reportFd, &e, sizeof e);
    _exit(127);
  }
  execvp(argv[0], argv);
  int e = errno;
  (void)!write(reportFd, &e, sizeof e);
  _exit(127);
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
    if (grandchild < 0) {
      int e = errno;
      (void)!write(report[1], &e, sizeof e);
      _exit(127);
    }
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
