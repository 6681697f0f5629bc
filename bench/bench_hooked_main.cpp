// The main of the benchmarks that run game or runner code needing the runner's hooks installed
// first (the error and console hooks a real start installs).
#include <benchmark/benchmark.h>

#include "main/runner_hooks.h"

int main(int argc, char** argv) {
  Runner_InstallHooks();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
