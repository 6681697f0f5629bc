// The data files beside the program, each missing or of the wrong kind (a folder or a pipe in its
// place, or empty): the real game starts from a copy of its folder, headless, and says what is
// wrong in one line naming the file, and never crashes. Without its controls the game cannot be
// played, so it ends there; without a name list it goes on with a fallback name.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/sys/sys.h"
#include "support/fresh_process.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

struct DataCase {
  const char* label;
  const char* file;  // beside the program
  const char* kind;  // "missing", "folder", "empty" or "pipe"
  const char* told;  // the one line's text (the file's path follows it where the game gives it)
  bool namesPath;    // the line names the file by its whole path
};

void PrintTo(const DataCase& c, std::ostream* out) { *out << c.label; }

class DataFilesBesideTheProgram : public ::testing::TestWithParam<DataCase> {};

TEST_P(DataFilesBesideTheProgram, AFileMissingOrOfTheWrongKindIsToldInOneLineAndNothingCrashes) {
  const DataCase& c = GetParam();
  TempFolder folder("data_files");
  const std::string self = Sys_ProgramPath();
  const fs::path bin = fs::path(folder.Path()) / "bin";
  ASSERT_TRUE(LinkShippedFolder(self.substr(0, self.rfind('/')), bin.string(), "driftwake"));
  const fs::path file = bin / c.file;
  fs::remove_all(file);
  const std::string kind = c.kind;
  if (kind == "folder") {
    ASSERT_TRUE(fs::create_directory(file));
  }
  if (kind == "empty") {
    ASSERT_TRUE(WriteTestFile(file.string(), ""));
  }
  if (kind == "pipe") {
    ASSERT_EQ(0, mkfifo(file.c_str(), 0644));
  }
  const std::string home = folder / "home", err = folder / "err.txt";
  fs::create_directories(home);

  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int none = open("/dev/null", O_WRONLY);
    dup2(none, 1);
    dup2(e, 2);
    setenv("HOME", home.c_str(), 1);
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_CONFIG_HOME");
    if (chdir(bin.c_str()) != 0) _exit(126);
    execl((bin / "driftwake").c_str(), "driftwake", "-headless", static_cast<char*>(nullptr));
    _exit(127);
  }
  ASSERT_GT(child, 0);
  int status = 0;
  bool ended = false;
  const int64_t start = Sys_MonotonicNanoseconds();
  while (!ended && Sys_MonotonicNanoseconds() - start < int64_t{120} * 1000000000) {
    ended = waitpid(child, &status, WNOHANG) == child;
    if (!ended) Sys_Wait(10000);
  }
  if (!ended) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
  }
  ASSERT_TRUE(ended) << "the start did not end (a pipe read without end?)";
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(0, WEXITSTATUS(status));
  // The version line, then the one line about the file.
  std::vector<std::string> lines;
  std::istringstream text(ReadTestFile(err));
  for (std::string line; std::getline(text, line);)
    if (line.find("Lumo Games Runner") == std::string::npos) lines.push_back(line);
  ASSERT_EQ(1u, lines.size()) << ReadTestFile(err);
  EXPECT_NE(std::string::npos, lines[0].find(c.told)) << lines[0];
  if (c.namesPath) {
    EXPECT_NE(std::string::npos, lines[0].find(file.string())) << lines[0];
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, DataFilesBesideTheProgram,
    ::testing::Values(
        DataCase{"ControlsMissing", "DefaultControls.txt", "missing", "are missing or no file", true},
        DataCase{"ControlsAFolder", "DefaultControls.txt", "folder", "are missing or no file", true},
        DataCase{"ControlsAPipe", "DefaultControls.txt", "pipe", "are missing or no file", true},
        DataCase{"ControlsEmpty", "DefaultControls.txt", "empty", "is damaged: it binds no control", true},
        DataCase{"ForenamesMissing", "Forenames.txt", "missing", "The name list Forenames.txt is missing or empty", false},
        DataCase{"ForenamesAFolder", "Forenames.txt", "folder", "The name list Forenames.txt is missing or empty", false},
        DataCase{"ForenamesAPipe", "Forenames.txt", "pipe", "The name list Forenames.txt is missing or empty", false},
        DataCase{"SurnamesEmpty", "Surnames.txt", "empty", "The name list Surnames.txt is missing or empty", false},
        DataCase{"SurnamesAPipe", "Surnames.txt", "pipe", "The name list Surnames.txt is missing or empty", false}),
    [](const ::testing::TestParamInfo<DataCase>& info) { return std::string(info.param.label); });

}  // namespace
