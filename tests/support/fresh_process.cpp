#include "support/fresh_process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

extern char** environ;

namespace {

constexpr const char kTestVariable[] = "DW_FRESH_PROCESS_TEST";
constexpr const char kArgumentVariable[] = "DW_FRESH_PROCESS_ARGUMENT";

std::string RunningTestName() {
  const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
  if (info == nullptr) return "";
  return std::string(info->test_suite_name()) + "." + info->name();
}

std::string ThisProgram() {
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  return n > 0 ? std::string(self, static_cast<size_t>(n)) : std::string();
}

pid_t StartCopy(const std::string& argument, const std::string& program) {
  const std::string test = RunningTestName();
  if (test.empty() || program.empty()) return -1;
  // Everything the child needs is made before the fork: between fork and exec only calls that
  // take no lock are safe.
  const std::string filter = "--gtest_filter=" + test;
  std::vector<std::string> ownEnvironment = {std::string(kTestVariable) + "=" + test,
                                             std::string(kArgumentVariable) + "=" + argument};
  std::vector<char*> envp;
  for (std::string& e : ownEnvironment) envp.push_back(e.data());
  // Nor the shard of a sharded run: the copy's one test would fall in the first shard only, and in
  // every other the copy would run nothing and answer as a test that passed.
  for (char** e = environ; *e != nullptr; ++e)
    if (std::strncmp(*e, "DW_FRESH_PROCESS_", 17) != 0 && std::strncmp(*e, "GTEST_SHARD_INDEX=", 18) != 0 &&
        std::strncmp(*e, "GTEST_TOTAL_SHARDS=", 19) != 0 && std::strncmp(*e, "GTEST_SHARD_STATUS_FILE=", 24) != 0)
      envp.push_back(*e);
  envp.push_back(nullptr);
  std::string path = program;
  std::vector<char*> argv = {path.data(), const_cast<char*>(filter.c_str()), nullptr};
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    const int devNull = open("/dev/null", O_WRONLY);
    if (devNull >= 0) dup2(devNull, STDOUT_FILENO);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  return child;
}

}  // namespace

pid_t StartTestInFreshProcess(const std::string& argument) { return StartCopy(argument, ThisProgram()); }

int RunTestInFreshProcess(const std::string& argument) {
  const pid_t child = StartTestInFreshProcess(argument);
  if (child <= 0) {
    ADD_FAILURE() << "the copy of the test could not be started";
    return -1;
  }
  int status = 0;
  pid_t waited;
  do waited = waitpid(child, &status, 0);
  while (waited < 0 && errno == EINTR);
  if (waited != child) {
    ADD_FAILURE() << "the copy of the test could not be waited for: " << std::strerror(errno);
    return -1;
  }
  if (!WIFEXITED(status)) {
    ADD_FAILURE() << "the copy of the test did not exit by itself (signal " << WTERMSIG(status) << ")";
    return -1;
  }
  return WEXITSTATUS(status);
}

pid_t StartTestInFreshProcessInItsOwnFolder(const std::string& argument, const std::string& programFolder) {
  const std::string self = ThisProgram();
  const size_t slash = self.rfind('/');
  if (slash == std::string::npos || std::filesystem::exists(programFolder)) return -1;
  const std::string name = self.substr(slash + 1);
  // A hard link or a copy, never a symbolic one: the system names a running program by the path
  // it was started from only then, and the game's folder is that program's.
  if (!LinkShippedFolder(self.substr(0, slash), programFolder, name)) return -1;
  return StartCopy(argument, programFolder + "/" + name);
}

bool LinkShippedFolder(const std::string& from, const std::string& to, const std::string& program) {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::create_directories(to, error);
  if (error) return false;
  for (const fs::directory_entry& entry : fs::directory_iterator(from, error)) {
    const std::string name = entry.path().filename().string();
    const std::string target = to + "/" + name;
    if (entry.is_directory()) {
      if (!LinkShippedFolder(entry.path().string(), target, program)) return false;
      continue;
    }
    const bool isProgram = (entry.status().permissions() & fs::perms::owner_exec) != fs::perms::none;
    if (isProgram && name != program) continue;
    fs::create_hard_link(entry.path(), target, error);
    if (error) fs::copy_file(entry.path(), target, error);
    if (error) return false;
  }
  return !error;
}

const char* FreshProcessArgument() {
  const char* test = getenv(kTestVariable);
  if (test == nullptr || RunningTestName() != test) return nullptr;
  return getenv(kArgumentVariable);
}
