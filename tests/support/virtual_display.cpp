/*
 * Starts the processes a test needs and collects what became of them. A VirtualDisplay keeps an
 * Xvfb server alive for its own lifetime and learns the display number from it through a pipe.
 * RunChild puts together an environment and redirections, starts a program, polls it until it ends
 * or its time is up, then reads its output files back into the result.
 */
#include "support/virtual_display.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace {

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

VirtualDisplay::VirtualDisplay(int width, int height) {
  int fds[2];
  if (pipe(fds) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Descriptor 3 is the one the -displayfd argument below tells the server to write its number to.
  posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const std::string size = std::to_string(width) + "x" + std::to_string(height) + "x24";
  std::vector<std::string> args = {"Xvfb", "-displayfd", "3", "-screen", "0", size, "-nolisten", "tcp"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawnp(&pid, "Xvfb", &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  pid_ = pid;
  posix_spawn_file_actions_destroy(&actions);
  // While the parent held this writing end, the loop below would get no end of file from a server
  // that died early and would wait for the timeout.
  close(fds[1]);
  // The server writes its display number once it takes connections.
  std::string number;
  char c;
  pollfd p{fds[0], POLLIN, 0};
  while (pid_ > 0 && poll(&p, 1, 20000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  if (!number.empty()) name_ = ":" + number;
}

VirtualDisplay::~VirtualDisplay() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  // Reaps the server, so it is gone, with no zombie left, when the destructor returns.
  waitpid(pid_, nullptr, 0);
}

bool ProgramOnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path ? path : "/usr/bin");
  for (std::string folder; std::getline(folders, folder, ':');)
    if (!folder.empty() && access((folder + "/" + program).c_str(), X_OK) == 0) return true;
  return false;
}

ChildRun RunChild(const std::vector<std::string>& args, const std::vector<std::string>& env, const std::string& folder,
                  int seconds, const std::function<bool()>& stopWhen, const std::vector<int>& intoClosedPipes,
                  uid_t account) {
  ChildRun run;
  std::vector<std::string> environment;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    bool replaced = false;
    // The compared part includes the equals sign, so HOME=/x replaces HOME=/root but leaves
    // HOMEDIR=/y alone. Each change must therefore contain one.
    for (const std::string& change : env)
      if (entry.compare(0, change.find('=') + 1, change, 0, change.find('=') + 1) == 0) replaced = true;
    if (!replaced) environment.push_back(entry);
  }
  for (const std::string& change : env)
    if (change.back() != '=') environment.push_back(change);
  // These pointers lead into the strings of `environment`, which must stay unchanged until the
  // child has started.
  std::vector<char*> envp;
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> argsCopy = args;
  std::vector<char*> argv;
  for (std::string& a : argsCopy) argv.push_back(a.data());
  argv.push_back(nullptr);
  const std::string outPath = folder + "/stdout.txt", errPath = folder + "/stderr.txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Both ends are closed on exec, so the child keeps only the writing end it is given.
  int pipeEnds[2] = {-1, -1};
  // These actions come after the file redirections, so for a listed descriptor the pipe takes the
  // place of the file.
  if (!intoClosedPipes.empty()) {
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) return run;
    for (const int fd : intoClosedPipes) posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], fd);
  }
  pid_t pid = -1;
  if (account == static_cast<uid_t>(-1)) {
    // Unlike the display's start, this does not search PATH: the first argument must be a path to
    // the program.
    run.started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0;
  } else {
    // No spawn attribute changes the account: the child opens its outputs, drops to the account
    // and starts the program itself.
    const int outFd = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // Both files are opened before the fork with the test's own rights, so the account needs no
    // write access to the folder.
    const int errFd = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    std::fflush(nullptr);
    pid = fork();
    if (pid == 0) {
      const int nothing = open("/dev/null", O_RDONLY);
      // dup2 leaves the new descriptors open across exec, while the originals close. Failures here
      // show up as exit codes of a started child: 126 for redirection, 125 for the account, 127
      // for exec.
      if (nothing < 0 || dup2(nothing, 0) < 0 || dup2(outFd, 1) < 0 || dup2(errFd, 2) < 0) _exit(126);
      for (const int fd : intoClosedPipes)
        if (dup2(pipeEnds[1], fd) < 0) _exit(126);
      // The user id goes last, since without root the process could no longer change its groups.
      // The account's number serves as the group id too.
      if (setgroups(0, nullptr) != 0 || setgid(account) != 0 || setuid(account) != 0) _exit(125);
      execve(argv[0], argv.data(), envp.data());
      _exit(127);
    }
    run.started = pid > 0;
    if (outFd >= 0) close(outFd);
    if (errFd >= 0) close(errFd);
  }
  posix_spawn_file_actions_destroy(&actions);
  if (pipeEnds[0] >= 0) {
    close(pipeEnds[0]);
    close(pipeEnds[1]);
  }
  if (!run.started) return run;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  int status = 0;
  bool ended = false;
  while (!ended) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      ended = true;
      // Marks a timeout, so the result keeps exit code -1 and signal 0 instead of reporting the
      // SIGKILL.
      status = -1;
      break;
    }
    if (!run.stopped && stopWhen && stopWhen()) {
      // Sent once; the loop goes on waiting, and a child that ignores it is killed at the
      // deadline.
      kill(pid, SIGTERM);
      run.stopped = true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  // A child that SIGTERM ends directly gives signal 15 and exit code -1; one that catches it and
  // exits with 0 gives exit code 0.
  if (status != -1 && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  if (status != -1 && WIFSIGNALED(status)) run.signal = WTERMSIG(status);
  run.out = ReadWhole(outPath);
  run.err = ReadWhole(errPath);
  return run;
}
