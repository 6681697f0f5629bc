// Removes a folder when the process ends, however it ends: a killed process runs no destructor
// and no exit handler. A keeper, a shell in a session of its own (a signal to this process's group
// does not reach it), waits on a pipe whose write end only this process holds, and the forks it
// made without running another program (the end is closed on exec); the kernel closes it however
// the process ends, a SIGKILL included, and the keeper then removes the folder. False when no
// keeper could be started.
#pragma once
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <atomic>
#include <string>

// How many keepers this process started: each holds one descriptor, the pipe's write end, open
// to the process's end.
inline std::atomic<int> g_ProcessEndKeepers{0};

inline bool RemoveWhenTheProcessEnds(const std::string& folder) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ends[0], STDIN_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  std::string script = "cat >/dev/null; rm -rf -- \"$0\"";
  std::string path = folder;
  char shell[] = "/bin/sh", dashC[] = "-c";
  char* argv[] = {shell, dashC, script.data(), path.data(), nullptr};
  char* envp[] = {nullptr};
  pid_t keeper = -1;
  const bool started = posix_spawn(&keeper, shell, &actions, &attributes, argv, envp) == 0;
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  close(ends[0]);
  // The write end stays open, unused, until the process ends.
  if (!started) close(ends[1]);
  else ++g_ProcessEndKeepers;
  return started;
}
