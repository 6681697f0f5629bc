// The game program's headless start, from launch to exit, as a player's first start is: a
// fresh save area each time, the program's own files beside it. The wall time of each start
// and the largest peak resident memory of the started programs.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#ifndef DW_DRIFTWAKE_PROGRAM
#define DW_DRIFTWAKE_PROGRAM ""
#endif

static void BM_HeadlessStart(benchmark::State& state) {
  // Another build's program, named in DW_STARTUP_PROGRAM, is timed instead (before and after).
  const char* other = getenv("DW_STARTUP_PROGRAM");
  const char* program = other && *other ? other : DW_DRIFTWAKE_PROGRAM;
  if (!*program || access(program, X_OK) != 0) {
    state.SkipWithError("the game program was not built beside the benchmarks");
    return;
  }
  long peakKb = 0;
  for (auto _ : state) {
    char folder[] = "/tmp/startup_bench.XXXXXX";
    if (!mkdtemp(folder)) {
      state.SkipWithError("no temporary folder for the save area");
      break;
    }
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
      setenv("XDG_DATA_HOME", folder, 1);
      const int quiet = open("/dev/null", O_WRONLY);
      if (quiet >= 0) {
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
      }
      execl(program, program, "-headless", static_cast<char*>(nullptr));
      _exit(127);
    }
    int status = 0;
    rusage usage{};
    const bool waited = child > 0 && wait4(child, &status, 0, &usage) == child;
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    if (!waited || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("the headless start did not exit with code 0");
      break;
    }
    state.SetIterationTime(wall.count());
    peakKb = std::max(peakKb, usage.ru_maxrss);
  }
  state.counters["peak_MB"] = static_cast<double>(peakKb) / 1024.0;
}
BENCHMARK(BM_HeadlessStart)
    ->Iterations(1)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
