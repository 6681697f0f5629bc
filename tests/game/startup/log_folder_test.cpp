// The logs in the save area as a player finds them, the real game started headless as the player
// ("nobody" when the test runs as root, who may write anywhere): a game log the player made
// read-only is kept and told, as a read-only options file is; a game log that cannot be written (its
// folder read-only or a file, its disk full) is told, with "/" between folders, and the game plays
// on; and the folder of the logs, left open to other accounts, is narrowed as the save folder is,
// the main log the player's alone whatever the folder's mode.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "support/other_account.h"
#include "support/temp_folder.h"
#include "support/virtual_display.h"

#ifdef DW_GAME_PROGRAM

namespace {

std::string LogFolderFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

unsigned LogFolderMode(const std::string& path) {
  struct stat entry {};
  return stat(path.c_str(), &entry) == 0 ? entry.st_mode & 07777 : 07777;
}

std::string LogFolderOctal(unsigned mode) {
  char text[8];
  std::snprintf(text, sizeof text, "0%03o", mode);
  return text;
}

uid_t LogFolderPlayer() { return OtherAccount_Possible() ? kOtherAccountId : static_cast<uid_t>(-1); }

// Gives the player everything under the save area (the test's own account keeps it otherwise).
void GiveSaveAreaToPlayer(const std::string& data) {
  if (LogFolderPlayer() == static_cast<uid_t>(-1)) return;
  EXPECT_EQ(0, lchown(data.c_str(), kOtherAccountId, kOtherAccountId));
  for (const auto& e : std::filesystem::recursive_directory_iterator(data))
    EXPECT_EQ(0, lchown(e.path().c_str(), kOtherAccountId, kOtherAccountId)) << e.path();
}

constexpr const char* kNotWritten = "The game's log \"Logs/Log.txt\" is not being written (";

struct LogFolderCase {
  const char* label;
  bool smallDisk;  // "Logs" is a small file system of its own, filled (mounting it needs root)
  // Before the start, on the save area's "Logs" (a folder there, or the mount); after, what stands.
  void (*arrange)(const std::string& logs);
  const char* told;  // the line about the game's log on standard error and in the main log; "" none
  void (*check)(const std::string& logs, const std::string& mainLog);
};

const LogFolderCase kLogFolders[] = {
    {"AReadOnlyGameLog", false,
     [](const std::string& logs) {
       ASSERT_TRUE(WriteTestFile(logs + "/Log.txt", "mine"));
       ASSERT_EQ(0, chmod((logs + "/Log.txt").c_str(), 0444));
     },
     "\"Logs/Log.txt\" is read-only: the game writes no log of its own there, and leaves the file as it is.",
     [](const std::string& logs, const std::string&) {
       EXPECT_EQ("mine", LogFolderFile(logs + "/Log.txt"));
       EXPECT_EQ("0444", LogFolderOctal(LogFolderMode(logs + "/Log.txt")));
       chmod((logs + "/Log.txt").c_str(), 0644);
     }},
    {"AReadOnlyLogsFolder", false,
     [](const std::string& logs) { ASSERT_EQ(0, chmod(logs.c_str(), 0500)); },
     "The game's log \"Logs/Log.txt\" is not being written (the game has no permission to write in the save "
     "folder): the game goes on without it.",
     [](const std::string& logs, const std::string&) {
       EXPECT_FALSE(std::filesystem::exists(logs + "/Log.txt"));
       chmod(logs.c_str(), 0700);
     }},
    {"APlainFileForTheLogsFolder", false,
     [](const std::string& logs) {
       ASSERT_EQ(0, rmdir(logs.c_str()));
       ASSERT_TRUE(WriteTestFile(logs, "notes"));
     },
     "The game's log \"Logs/Log.txt\" is not being written (the save folder is missing and cannot be made): the "
     "game goes on without it.",
     [](const std::string& logs, const std::string&) { EXPECT_EQ("notes", LogFolderFile(logs)); }},
    {"ALogsFolderOnAFullDisk", true,
     [](const std::string& logs) {
       // Filled to the last block: a file the game does not know.
       std::FILE* filler = std::fopen((logs + "/filler.bin").c_str(), "wb");
       ASSERT_NE(nullptr, filler);
       const std::vector<char> block(4096, 'x');
       while (std::fwrite(block.data(), 1, block.size(), filler) == block.size() && std::fflush(filler) == 0) {
       }
       std::fclose(filler);
     },
     "The game's log \"Logs/Log.txt\" is not being written (the disk is full): the game goes on without it.",
     [](const std::string& logs, const std::string&) { EXPECT_FALSE(std::filesystem::exists(logs + "/Log.txt")); }},
    {"ALogsFolderOpenToOthers", false,
     [](const std::string& logs) {
       ASSERT_EQ(0, chmod(logs.c_str(), 0755));
       // Readable by others, and by the group alone.
       ASSERT_TRUE(WriteTestFile(logs + "/Log.txt", "an older build's"));
       ASSERT_EQ(0, chmod((logs + "/Log.txt").c_str(), 0644));
       ASSERT_TRUE(WriteTestFile(logs + "/Main.txt", "an older build's"));
       ASSERT_EQ(0, chmod((logs + "/Main.txt").c_str(), 0640));
     },
     "",
     [](const std::string& logs, const std::string& mainLog) {
       EXPECT_EQ("0700", LogFolderOctal(LogFolderMode(logs)));
       EXPECT_EQ("0600", LogFolderOctal(LogFolderMode(logs + "/Main.txt")));
       EXPECT_EQ("0600", LogFolderOctal(LogFolderMode(logs + "/Log.txt")));
       EXPECT_NE(std::string::npos, mainLog.find("was open to other accounts (mode 0755); it is now yours alone (mode 0700)"))
           << mainLog;
     }},
    // The logs' names as second names of files of the player's outside the save area (a save
    // folder copied with hard links, as a backup tool makes them): each log is a file of its own,
    // and the files outside keep their bytes and their mode.
    {"LogsHardLinkedToFilesElsewhere", false,
     [](const std::string& logs) {
       for (const char* name : {"Main", "Log"}) {
         const std::string outside = logs + "/../../" + name + " notes.txt";
         ASSERT_TRUE(WriteTestFile(outside, std::string("the player's ") + name + " notes"));
         ASSERT_EQ(0, chmod(outside.c_str(), 0644));
         ASSERT_EQ(0, link(outside.c_str(), (logs + "/" + name + ".txt").c_str())) << std::strerror(errno);
       }
     },
     "",
     [](const std::string& logs, const std::string& mainLog) {
       for (const char* name : {"Main", "Log"}) {
         SCOPED_TRACE(name);
         const std::string outside = logs + "/../../" + name + " notes.txt";
         EXPECT_EQ(std::string("the player's ") + name + " notes", LogFolderFile(outside));
         EXPECT_EQ("0644", LogFolderOctal(LogFolderMode(outside)));
         struct stat entry {};
         ASSERT_EQ(0, stat((logs + "/" + name + ".txt").c_str(), &entry));
         EXPECT_EQ(1u, entry.st_nlink);
         EXPECT_EQ(0600u, entry.st_mode & 07777);
       }
       EXPECT_NE(std::string::npos, mainLog.find("Lumo Games Runner")) << mainLog;
     }},
};

void PrintTo(const LogFolderCase& c, std::ostream* out) { *out << c.label; }

class LogFolder : public testing::TestWithParam<LogFolderCase> {};

TEST_P(LogFolder, IsKeptOrToldAndTheGamePlaysOn) {
  const LogFolderCase& c = GetParam();
  if (c.smallDisk && geteuid() != 0) GTEST_SKIP() << "not root: no file system can be mounted";
  TempFolder folder("log_folder");
  // The player goes through the test program's folders to the save area, and no further: they may
  // be passed through, not listed, for the run.
  struct OpenToPass {
    std::string path;
    unsigned before;
    explicit OpenToPass(const std::string& p) : path(p), before(LogFolderMode(p)) { chmod(path.c_str(), 0711); }
    ~OpenToPass() { chmod(path.c_str(), before); }
  };
  const OpenToPass root(ProcessTempRoot()), own(folder.Path());
  // The player starts the game from wherever the build is: a folder on its way closed to others (a
  // checkout made under mktemp -d) is opened to be passed through, nothing more: no listing, no
  // reading. It stays so, for the shards of this test run at once, each starting the game there.
  const std::filesystem::path program = std::filesystem::absolute(DW_GAME_PROGRAM);
  for (std::filesystem::path p = program.parent_path(); !p.empty() && p != p.root_path(); p = p.parent_path()) {
    const unsigned mode = LogFolderMode(p.string());
    if ((mode & 0001) == 0) chmod(p.c_str(), mode | 0011);
  }
  const std::string data = folder / "data";
  const std::string area = data + "/Driftwake";
  const std::string logs = area + "/Logs";
  std::filesystem::create_directories(logs);
  std::filesystem::create_directories(folder / "home");
  ASSERT_EQ(0, chmod(area.c_str(), 0700));
  ASSERT_EQ(0, chmod(logs.c_str(), 0700));
  // Let go before the folder is removed, however the test ends.
  struct Unmount {
    std::string path;
    ~Unmount() {
      if (!path.empty()) umount(path.c_str());
    }
  } unmount;
  if (c.smallDisk) {
    ASSERT_EQ(0, mount("tmpfs", logs.c_str(), "tmpfs", 0, "size=64k,mode=0700")) << std::strerror(errno);
    unmount.path = logs;
  }
  c.arrange(logs);
  GiveSaveAreaToPlayer(data);
  if (LogFolderPlayer() != static_cast<uid_t>(-1)) {
    ASSERT_EQ(0, chown((folder / "home").c_str(), kOtherAccountId, kOtherAccountId));
  }
  const std::vector<std::string> env = {"HOME=" + std::string(folder / "home"), "XDG_DATA_HOME=" + data, "DISPLAY=",
                                        "ASAN_OPTIONS=detect_leaks=0"};
  const ChildRun run = RunChild({DW_GAME_PROGRAM, "-headless"}, env, folder.Path(), 240, nullptr, {}, LogFolderPlayer());
  ASSERT_TRUE(run.started);
  EXPECT_EQ(0, run.exitCode) << run.err;
  // The game played its start all the same: a galaxy made and saved.
  EXPECT_TRUE(std::filesystem::exists(area + "/Galaxy 1/Galaxy.txt")) << run.err;
  const std::string mainLog = LogFolderFile(logs + "/Main.txt");
  if (*c.told) {
    EXPECT_NE(std::string::npos, run.err.find(std::string(c.told) + "\n")) << run.err;
    // Where the main log can be written, it holds what the player was told.
    if (!mainLog.empty()) {
      EXPECT_NE(std::string::npos, mainLog.find(c.told)) << mainLog;
    }
  } else {
    EXPECT_EQ(std::string::npos, run.err.find("Log.txt")) << run.err;
  }
  EXPECT_EQ(std::string::npos, run.err.find("Logs\\")) << "a path spelt with \"\\\": " << run.err;
  c.check(logs, mainLog);
}

INSTANTIATE_TEST_SUITE_P(Logs, LogFolder, testing::ValuesIn(kLogFolders),
                         [](const testing::TestParamInfo<LogFolderCase>& info) { return std::string(info.param.label); });

}  // namespace

#endif
