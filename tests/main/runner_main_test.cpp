#include "main/runner_main.h"

#include <gtest/gtest.h>

TEST(RunnerMain, MissingGameDataEndsWithExitCodeOne) {
  char arg0[] = "runner";
  char arg1[] = "-game";
  char arg2[] = "/nonexistent/data.win";
  char* argv[] = {arg0, arg1, arg2};
  EXPECT_EQ(1, Runner_Main(3, argv));
}
