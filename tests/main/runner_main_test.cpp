#include "main/runner_main.h"

#include <gtest/gtest.h>

#include <string>

#include "core/memory_log.h"
#include "support/temp_folder.h"

TEST(RunnerMain, MissingGameDataEndsWithExitCodeOne) {
  char arg0[] = "runner";
  char arg1[] = "-game";
  char arg2[] = "/nonexistent/data.win";
  char* argv[] = {arg0, arg1, arg2};
  EXPECT_EQ(1, Runner_Main(3, argv));
}

// The allocation log keeps its records in memory until it is full: a run that ends, even one
// that could not start its game, leaves every record made on the way in the file.
TEST(RunnerMain, AnEndedRunLeavesTheAllocationLogWritten) {
  TempFolder folder("runner_main_memlog");
  std::string log = folder / "memory.log";
  char arg0[] = "runner";
  char arg1[] = "-game";
  char arg2[] = "/nonexistent/data.win";
  char arg3[] = "-memlog";
  char* argv[] = {arg0, arg1, arg2, arg3, log.data()};
  EXPECT_EQ(1, Runner_Main(5, argv));
  const std::string written = ReadTestFile(log);
  MemLog_Close();
  EXPECT_NE("<missing>", written);
  EXPECT_FALSE(written.empty());
}
