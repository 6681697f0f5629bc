/*
 * Runs a body in a forked child under another account and lets the parent wait for it. One byte
 * through a pipe signals readiness; the exit code carries the result.
 */
#include "support/other_account.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

bool OtherAccount_Possible() { return geteuid() == 0; }

OtherAccountProcess::OtherAccountProcess(const std::string& folder,
                                         const std::function<int(const std::function<void()>& ready)>& body,
                                         uid_t account) {
  int ready[2];
  if (pipe(ready) != 0) return;
  // Empties the stdio buffers, so the child cannot print the parent's pending text again.
  std::fflush(nullptr);
  pid_ = fork();
  if (pid_ < 0) {
    close(ready[0]);
    close(ready[1]);
    return;
  }
  if (pid_ == 0) {
    close(ready[0]);
    if (chdir(folder.c_str()) != 0) _exit(120);
    // The user is changed last: after setuid the child no longer has the right to change its
    // groups.
    if (account != static_cast<uid_t>(-1) &&
        (setgroups(0, nullptr) != 0 || setgid(account) != 0 || setuid(account) != 0))
      _exit(121);
    const int code = body([&] {
      const char one = 1;
      (void)!write(ready[1], &one, 1);
    });
    // Skips the exit handlers and static destructors inherited from the test program.
    _exit(code);
  }
  // With the parent's write end closed, a child that dies early gives WaitReady end-of-file
  // instead of a blocked read.
  close(ready[1]);
  readyPipe_ = ready[0];
}

OtherAccountProcess::~OtherAccountProcess() {
  Stop();
  if (readyPipe_ >= 0) close(readyPipe_);
}

void OtherAccountProcess::Stop() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  Wait();
}

bool OtherAccountProcess::WaitReady() {
  if (readyPipe_ < 0) return false;
  char one = 0;
  ssize_t n;
  do n = read(readyPipe_, &one, 1);
  while (n < 0 && errno == EINTR);
  return n == 1;
}

int OtherAccountProcess::Wait() {
  if (pid_ <= 0) return -1;
  int status = 0;
  pid_t done;
  do done = waitpid(pid_, &status, 0);
  while (done < 0 && errno == EINTR);
  // Once reaped, the number may be reused, so Stop must not signal it.
  pid_ = -1;
  return done > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int OtherAccount_HoldRunningLock(const std::function<void()>& ready) {
  const int fd = open(".running.lock", O_RDONLY | O_CLOEXEC);
  if (fd < 0 || flock(fd, LOCK_EX | LOCK_NB) != 0) return 1;
  ready();
  while (true) pause();
}
