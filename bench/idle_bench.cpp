// CPU of an empty 60 Hz room idling through the real runner and its off-screen device, with the
// frame loop's own pacing: the whole process and the main thread, as percent of one core, and
// how evenly the frames come (median and 95th percentile of the frame interval).
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <vector>

#include "bench_scene.h"
#include "room/run_state.h"
#include "tools/container/sample_games.h"

namespace {
double CpuSeconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}
double WallSeconds() { return CpuSeconds(CLOCK_MONOTONIC); }
}  // namespace

static void BM_IdleRoom60Hz(benchmark::State& state) {
  container::GameDataDesc desc = container::MinimalGame();
  desc.rooms[0]->speed = 60;
  BenchScene scene;
  if (!scene.Start(desc, {})) {
    state.SkipWithError("the runner did not start (no off-screen OpenGL device?)");
    return;
  }
  for (int i = 0; i < 60; ++i) Runner_RunFrame();  // settle: caches, first uploads
  const int frames = static_cast<int>(state.range(0));
  std::vector<double> intervals;
  for (auto _ : state) {
    intervals.clear();
    const double wall0 = WallSeconds(), process0 = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID),
                 main0 = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    double last = wall0;
    for (int i = 0; i < frames; ++i) {
      Runner_RunFrame();
      const double now = WallSeconds();
      intervals.push_back((now - last) * 1000);
      last = now;
    }
    const double wall = WallSeconds() - wall0;
    state.SetIterationTime(wall);
    state.counters["process_pct"] = 100 * (CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - process0) / wall;
    state.counters["main_pct"] = 100 * (CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - main0) / wall;
  }
  std::sort(intervals.begin(), intervals.end());
  state.counters["frame_ms_median"] = intervals[intervals.size() / 2];
  state.counters["frame_ms_p95"] = intervals[intervals.size() * 95 / 100];
  state.counters["frame_ms_max"] = intervals.back();
}
BENCHMARK(BM_IdleRoom60Hz)->Arg(600)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
