#include "support/fresh_process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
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

}  // namespace

pid_t StartTestInFreshProcess(const std::string& argument) {
  const std::string test = RunningTestName();
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (test.empty() || n <= 0) return -1;
  self[n] = '\0';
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
  std::string program = self;
  std::vector<char*> argv = {program.data(), const_cast<char*>(filter.c_str()), nullptr};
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

const char* FreshProcessArgument() {
  const char* test = getenv(kTestVariable);
  if (test == nullptr || RunningTestName() != test) return nullptr;
  return getenv(kArgumentVariable);
}
