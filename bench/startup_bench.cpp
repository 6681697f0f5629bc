// The game program's headless start, from launch to exit, as a player's first start is: a
// fresh save area each time, the program's own files beside it; and as every later start is: over
// a save area that a first start filled, so the galaxy is loaded rather than generated (goal: no
// slower than a first start). The wall time of each start and the largest peak resident memory of
// the started programs.
// DW_STARTUP_PROGRAM names another build's program to time instead.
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

namespace {

const char* Program() {
  // Another build's program, named in DW_STARTUP_PROGRAM, is timed instead (before and after).
  const char* other = getenv("DW_STARTUP_PROGRAM");
  const char* program = other && *other ? other : DW_DRIFTWAKE_PROGRAM;
  return *program && access(program, X_OK) == 0 ? program : nullptr;
}

// One headless start over the save area; false when it did not exit with code 0.
bool StartOnce(const char* program, const char* saveArea, double* seconds, long* peakKb) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) {
    setenv("XDG_DATA_HOME", saveArea, 1);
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
  *seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  *peakKb = std::max(*peakKb, usage.ru_maxrss);
  return waited && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

static void BM_HeadlessStart(benchmark::State& state) {
  const char* program = Program();
  if (!program) {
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
    double seconds = 0;
    const bool ok = StartOnce(program, folder, &seconds, &peakKb);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    if (!ok) {
      state.SkipWithError("the headless start did not exit with code 0");
      break;
    }
    state.SetIterationTime(seconds);
  }
  state.counters["peak_MB"] = static_cast<double>(peakKb) / 1024.0;
}
BENCHMARK(BM_HeadlessStart)
    ->Iterations(1)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Later starts: one untimed first start fills the save area, and each timed start loads its galaxy.
static void BM_HeadlessStartLoading(benchmark::State& state) {
  const char* program = Program();
  if (!program) {
    state.SkipWithError("the game program was not built beside the benchmarks");
    return;
  }
  char folder[] = "/tmp/startup_bench.XXXXXX";
  if (!mkdtemp(folder)) {
    state.SkipWithError("no temporary folder for the save area");
    return;
  }
  long peakKb = 0;
  double seconds = 0;
  bool ok = StartOnce(program, folder, &seconds, &peakKb);
  for (auto _ : state) {
    if (!ok || !(ok = StartOnce(program, folder, &seconds, &peakKb))) {
      state.SkipWithError("the headless start did not exit with code 0");
      break;
    }
    state.SetIterationTime(seconds);
  }
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  state.counters["peak_MB"] = static_cast<double>(peakKb) / 1024.0;
}
BENCHMARK(BM_HeadlessStartLoading)
    ->Iterations(1)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
