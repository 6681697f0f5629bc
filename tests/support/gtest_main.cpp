// Entry of every test program.
#include <gtest/gtest.h>

#include "main/runner_hooks.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // As the runner's start does: lower layers reach higher ones only through these.
  Runner_InstallHooks();
  return RUN_ALL_TESTS();
}
