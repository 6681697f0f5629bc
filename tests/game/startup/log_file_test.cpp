// The log file: its header, flush blocks, the ring of 1000 lines and the summary lines; a log that
// cannot be written (its name a link out of the save area) is told once and the game goes on.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <cstddef>
#include <sys/stat.h>
#include <unistd.h>

#include "game/generated/globals.h"
#include "game/generated/startup_scripts.h"
#include "game_fixture.h"
#include "platform/fs/fs.h"
#include "support/temp_folder.h"

using game::Value;
using namespace game;

namespace {

class LogFileTest : public GameTest {
 protected:
  std::string Log() {
    std::ifstream in(host_.SaveArea() + "/Logs/Log.txt");
    std::stringstream s;
    s << in.rdbuf();
    std::string text = s.str();
    // The text file layer ends lines the Windows way; compare the lines themselves.
    for (size_t at; (at = text.find("\r\n")) != std::string::npos;) text.erase(at, 1);
    return text;
  }
  void Lines(int n) {
    for (int i = 1; i <= n; ++i) Run(qsl_Script_LogFileLine, {"SaveSystem", "line " + std::to_string(i) + " "});
  }
};

const char* kHeader =
    "=== Thermal Trace Version: 2017.09.21.3. Galaxy Version: 20170822. Log started at: 2017-09-21 08:05:03 UTC. ===\n\n";

TEST_F(LogFileTest, AFreshStartWritesOnlyTheHeader) { EXPECT_EQ(Log(), kHeader); }

TEST_F(LogFileTest, AFlushWithoutLinesWritesNothing) {
  Global(gv::LogToDisk) = true;
  Run(qsl_Script_LogFileWrite);
  EXPECT_EQ(Log(), kHeader);
}

TEST_F(LogFileTest, ThreeLines) {
  Global(gv::LogToDisk) = true;
  host_.SetTimerMicroseconds(2500);
  Lines(3);
  Run(qsl_Script_LogFileWrite);
  EXPECT_EQ(Log(), std::string(kHeader) +
                       "= Flushing log lines at 2017-9-21 8:5:3 UTC =\n"
                       "2 [SaveSystem] line 1 \n2 [SaveSystem] line 2 \n2 [SaveSystem] line 3 \n"
                       "= Wrote 3 lines =\n\n");
  EXPECT_EQ(Global(gv::LogLineCount).Real(), 0);
}

TEST_F(LogFileTest, MoreThanTheRingKeepsTheLastThousandInOrder) {
  Global(gv::LogToDisk) = true;
  Lines(1500);
  Run(qsl_Script_LogFileWrite);
  std::string log = Log();
  EXPECT_EQ(log.find("line 500 \n"), std::string::npos);
  size_t first = log.find("0 [SaveSystem] line 501 \n");
  size_t last = log.find("0 [SaveSystem] line 1500 \n");
  ASSERT_NE(first, std::string::npos);
  ASSERT_NE(last, std::string::npos);
  EXPECT_LT(first, last);
  EXPECT_NE(log.find("= Wrote 1000 of 1500 lines =\n\n"), std::string::npos);
}

TEST_F(LogFileTest, ExactlyAThousand) {
  Global(gv::LogToDisk) = true;
  Lines(1000);
  Run(qsl_Script_LogFileWrite);
  EXPECT_NE(Log().find("line 1000 \n= Wrote 1000 of 1000 lines =\n\n"), std::string::npos);
}

// After a flush the ring starts again at its first line: the next block holds the lines given
// since, in order, and nothing of the block before, whether that block filled the ring or not.
TEST_F(LogFileTest, TheBlockAfterAFlushHoldsOnlyTheLinesSince) {
  for (const int first : {3, 1500}) {
    SCOPED_TRACE(first);
    LogFileInitialise();
    Global(gv::LogToDisk) = true;
    Lines(first);
    Run(qsl_Script_LogFileWrite);
    for (int i = 1; i <= 2; ++i) Run(qsl_Script_LogFileLine, {"SaveSystem", "again " + std::to_string(i)});
    const size_t before = Log().size();
    Run(qsl_Script_LogFileWrite);
    const std::string block = Log().substr(before);
    const size_t firstLine = block.find('\n') + 1;
    EXPECT_EQ(block.substr(firstLine), "0 [SaveSystem] again 1\n0 [SaveSystem] again 2\n= Wrote 2 lines =\n\n");
  }
}

TEST_F(LogFileTest, WhileOffTheRingStays) {
  Global(gv::LogToDisk) = true;
  Lines(2);
  Global(gv::LogToDisk) = false;
  Run(qsl_Script_LogFileWrite);
  EXPECT_EQ(Log(), kHeader);
  EXPECT_EQ(Global(gv::LogLineCount).Real(), 2);
}

TEST_F(LogFileTest, ANewStartReplacesTheOldLog) {
  Global(gv::LogToDisk) = true;
  Lines(2);
  Run(qsl_Script_LogFileWrite);
  LogFileInitialise();
  EXPECT_EQ(Log(), kHeader);
}

// "Logs/Log.txt" a link to a file outside the save area: the file layer refuses the name, so the log
// cannot be written. Neither the start nor a flush raises an error (each used to raise one box per
// line written), the player is told once, whatever the flushes, with "/" between folders, and the
// file the link names keeps its bytes.
TEST_F(LogFileTest, ALogThatCannotBeWrittenIsToldOnceAndTheGameGoesOn) {
  TempFolder elsewhere("log_link_target");
  const std::string target = elsewhere / "theirs.txt";
  ASSERT_TRUE(WriteTestFile(target, "theirs"));
  const std::string log = host_.SaveArea() + "/Logs/Log.txt";
  ASSERT_EQ(0, unlink(log.c_str()));
  ASSERT_EQ(0, symlink(target.c_str(), log.c_str()));
  auto told = [this] {
    int n = 0;
    for (const std::string& line : host_.MainLines())
      if (line.find("The game's log \"Logs/Log.txt\" is not being written") != std::string::npos) ++n;
    return n;
  };
  const int before = told();
  LogFileInitialise();
  Global(gv::LogToDisk) = true;
  for (int flush = 0; flush < 3; ++flush) {
    Lines(4);
    Run(qsl_Script_LogFileWrite);
  }
  EXPECT_TRUE(host_.Errors().Empty()) << host_.Errors().Last();
  EXPECT_EQ(1, told() - before);
  EXPECT_EQ("theirs", ReadTestFile(target));
  EXPECT_EQ(Global(gv::LogLineCount).Real(), 0);
  EXPECT_EQ(Global(gv::LogLineIndex).Real(), 0);
}

// A log the player made read-only is kept as it is, as a read-only options file is: the start
// leaves it, the flushes write nothing to it (their lines go as they would with logging off), and
// the player is told once. Made writable again, the next start writes the log anew.
TEST_F(LogFileTest, AReadOnlyLogIsKeptAndTheRunWritesNone) {
  const std::string log = host_.SaveArea() + "/Logs/Log.txt";
  ASSERT_TRUE(WriteTestFile(log, "mine"));
  ASSERT_EQ(0, chmod(log.c_str(), 0444));
  auto told = [this] {
    int n = 0;
    for (const std::string& line : host_.MainLines())
      n += line.find("\"Logs/Log.txt\" is read-only: the game writes no log of its own there, and leaves the file as it is.") != std::string::npos;
    return n;
  };
  const int before = told();
  LogFileInitialise();
  Global(gv::LogToDisk) = true;
  for (int flush = 0; flush < 2; ++flush) {
    Lines(3);
    Run(qsl_Script_LogFileWrite);
    EXPECT_EQ(Global(gv::LogLineCount).Real(), 0);
  }
  EXPECT_EQ("mine", ReadTestFile(log));
  EXPECT_EQ(1, told() - before);
  EXPECT_TRUE(host_.Errors().Empty()) << host_.Errors().Last();
  ASSERT_EQ(0, chmod(log.c_str(), 0644));
  LogFileInitialise();
  EXPECT_EQ(Log(), kHeader);
}

}  // namespace
