// Per-call cost of the maths that compiled game code calls directly in its generation loops.
#include <benchmark/benchmark.h>

#include "value/math_geometry.h"
#include "value/math_random.h"
#include "value/random.h"
#include "value/utf8.h"

// Times single calls to the random, geometry and UTF-8 helpers, passing each result to
// DoNotOptimize so the compiler cannot discard it. The random benchmarks seed before the loop, so
// every run starts from the same state.
static void BM_RandomNext(benchmark::State& state) {
  Random_SetSeed(1);
  for (auto _ : state) benchmark::DoNotOptimize(Random_Next());
}
BENCHMARK(BM_RandomNext);

static void BM_IRandomRange(benchmark::State& state) {
  Random_SetSeed(1);
  for (auto _ : state) benchmark::DoNotOptimize(Math_IRandomRange(-50, 50));
}
BENCHMARK(BM_IRandomRange);

static void BM_PointDirection(benchmark::State& state) {
  float x = 0.0f;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Math_PointDirection(0.0f, 0.0f, x, 7.5f));
    // A changing argument keeps the result from being computed once and reused.
    x += 0.25f;
  }
}
BENCHMARK(BM_PointDirection);

static void BM_LengthdirPair(benchmark::State& state) {
  float direction = 0.0f;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Math_LengthdirX(100.0f, direction));
    benchmark::DoNotOptimize(Math_LengthdirY(100.0f, direction));
    direction += 1.5f;
  }
}
BENCHMARK(BM_LengthdirPair);

static void BM_UTF8Length(benchmark::State& state) {
  // Mixes ASCII with a two-byte and a three-byte character, so the text has three more bytes than
  // code points.
  const char* text = "Station Kh\xC3\xA9ronis \xE2\x80\x94 sector 7, docking bay 12";
  for (auto _ : state) benchmark::DoNotOptimize(UTF8_Length(text));
}
BENCHMARK(BM_UTF8Length);
