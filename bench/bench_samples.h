// Timing of the game benchmarks that run on the game test host: the thread's processor time (on a
// machine that others share, waiting for the processor is not counted), and each iteration timed
// on its own with the median and 99th percentile of the samples reported as counters.
#pragma once
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <vector>

inline double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// What a window of ThreadSeconds() - ThreadSeconds() with nothing in it reads (the median of
// many): reading the thread's clock is a system call, and part of each of the two reads falls
// inside the window it bounds. A benchmark whose samples are a few microseconds takes it off each
// sample, so that they count the work and not the clock.
inline double EmptyWindowSeconds() {
  std::vector<double> empty(4001);
  for (double& e : empty) {
    const double start = ThreadSeconds();
    e = ThreadSeconds() - start;
  }
  std::nth_element(empty.begin(), empty.begin() + empty.size() / 2, empty.end());
  return empty[empty.size() / 2];
}

// The median and 99th percentile of the samples, in the unit the benchmark reports (seconds
// scaled by `scale`).
inline void Percentiles(benchmark::State& state, std::vector<double>& samples, double scale) {
  if (samples.empty()) return;
  std::sort(samples.begin(), samples.end());
  state.counters["p50"] = samples[samples.size() / 2] * scale;
  state.counters["p99"] = samples[std::min(samples.size() - 1, samples.size() * 99 / 100)] * scale;
}

// Times one call of the work per iteration and reports its p50 and p99 in microseconds.
template <class Work>
void TimeEachIteration(benchmark::State& state, Work&& work) {
  std::vector<double> samples;
  for (auto _ : state) {
    const double start = ThreadSeconds();
    work();
    const double took = ThreadSeconds() - start;
    state.SetIterationTime(took);
    samples.push_back(took);
  }
  Percentiles(state, samples, 1e6);
  state.SetLabel("p50, p99 in us");
}
