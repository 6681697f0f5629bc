#include "support/temp_folder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/fs/fs.h"

namespace {

// Removes the root when the last holder of the pipe's write end is gone: this process and the
// forks it made without running another program (the end is closed on exec). The kernel closes
// it however the process ends, a SIGKILL included, so a killed run leaves nothing behind. The
// keeper is a shell in a session of its own (a signal to this process's group does not reach
// it) holding nothing of ours but the read end.
void RemoveWhenTheProcessEnds(const std::string& root) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return;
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
  std::string path = root;
  char shell[] = "/bin/sh", dashC[] = "-c";
  char* argv[] = {shell, dashC, script.data(), path.data(), nullptr};
  char* envp[] = {nullptr};
  pid_t keeper = -1;
  if (posix_spawn(&keeper, shell, &actions, &attributes, argv, envp) != 0)
    ADD_FAILURE() << "no keeper to remove " << root << " when the test program ends";
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  close(ends[0]);
  // The write end stays open, unused, until the process ends.
}

}  // namespace

const std::string& ProcessTempRoot() {
  static const std::string* root = [] {
    std::string base = testing::TempDir();
    if (!base.empty() && base.back() == '/') base.pop_back();
    std::string pattern = base + "/dw_tests_" + std::to_string(static_cast<long>(getpid())) + "_XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!mkdtemp(name.data())) {
      ADD_FAILURE() << "cannot make the process's temporary folder from " << pattern;
      return new std::string(base);
    }
    char resolved[PATH_MAX];
    auto* made = new std::string(realpath(name.data(), resolved) ? resolved : name.data());
    RemoveWhenTheProcessEnds(*made);
    setenv("TEST_TMPDIR", (*made + "/").c_str(), 1);
    return made;
  }();
  return *root;
}

TempFolder::TempFolder(const char* label) {
  std::string base = ProcessTempRoot();
  std::string pattern = base + "/" + label + "_XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (!mkdtemp(name.data())) {
    ADD_FAILURE() << "cannot make a temporary folder from " << pattern;
    path_ = pattern;
    return;
  }
  // Resolved, so comparisons with mapped paths see the same text.
  char resolved[PATH_MAX];
  path_ = realpath(name.data(), resolved) ? resolved : name.data();
}

TempFolder::~TempFolder() {
  // Undo read-only marks tests may have set, then remove everything.
  Fs_DeleteTree(path_.c_str());
}

bool WriteTestFile(const std::string& path, const std::string& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

std::string ReadTestFile(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return "<missing>";
  std::string text;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
  std::fclose(f);
  return text;
}
