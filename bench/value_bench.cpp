// Per-operation cost of the value core: strings, arithmetic, comparison and arrays.
#include <benchmark/benchmark.h>

#include "value/ref_array.h"
#include "value/script_value.h"
#include "value/value_compare.h"
#include "value/value_ops.h"

namespace {

// Builds the operands before the timed loop, then times one operation on script values per
// iteration, or one whole array fill, together with the release of any string or array it left in
// its target. Strings and arrays kept across iterations are released after the loop, outside the
// measured time. The scalar and string benchmarks hand their results to DoNotOptimize so that the
// compiler can't drop the work.
ScriptValue Real(double d) {
  ScriptValue v;
  ScriptValue_InitReal(&v, d);
  return v;
}

ScriptValue Text(const char* text) {
  ScriptValue v;
  ScriptValue_InitString(&v, text);
  v.flags = 0;
  return v;
}

// source keeps its string until after the loop, so a pass times only the assignment to target and
// its release, not the making of a string from text.
void BM_StringAssignRelease(benchmark::State& state) {
  ScriptValue source = Text("a shared string");
  ScriptValue target;
  ScriptValue_InitUndefined(&target);
  for (auto _ : state) {
    ScriptValue_Assign(&target, &source);
    ScriptValue_Release(&target);
    benchmark::DoNotOptimize(target);
  }
  ScriptValue_Release(&source);
}
BENCHMARK(BM_StringAssignRelease);

void BM_StringSetRelease(benchmark::State& state) {
  ScriptValue v;
  ScriptValue_InitUndefined(&v);
  for (auto _ : state) {
    ScriptValue_SetString(&v, "a new string holder");
    ScriptValue_Release(&v);
    benchmark::DoNotOptimize(v);
  }
}
BENCHMARK(BM_StringSetRelease);

void BM_RealAdd(benchmark::State& state) {
  ScriptValue a = Real(1.5), b = Real(2.25), out;
  for (auto _ : state) {
    ScriptValue_Add(&out, &a, &b);
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_RealAdd);

void BM_RealPlusIntConstant(benchmark::State& state) {
  ScriptValue a = Real(1.5), out;
  for (auto _ : state) {
    ScriptValue_AddInt(&out, &a, 3);
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_RealPlusIntConstant);

void BM_StringAdd(benchmark::State& state) {
  ScriptValue a = Text("hello, "), b = Text("world"), out;
  for (auto _ : state) {
    ScriptValue_Add(&out, &a, &b);
    ScriptValue_Release(&out);
    benchmark::DoNotOptimize(out);
  }
  ScriptValue_Release(&a);
  ScriptValue_Release(&b);
}
BENCHMARK(BM_StringAdd);

void BM_CompareReals(benchmark::State& state) {
  // In doubles 0.1 + 0.2 is 0.30000000000000004, not 0.3, so a test for exact equality can't
  // settle this comparison.
  ScriptValue a = Real(0.1 + 0.2), b = Real(0.3);
  for (auto _ : state) benchmark::DoNotOptimize(ScriptValue_Compare(&a, &b, g_MathEpsilon));
}
BENCHMARK(BM_CompareReals);

void BM_CompareStrings(benchmark::State& state) {
  // The names share their first 12 characters and differ in the 13th, so a comparison from the
  // left has to run to the end.
  ScriptValue a = Text("oSpaceStation"), b = Text("oSpaceStatiom");
  for (auto _ : state) benchmark::DoNotOptimize(ScriptValue_Compare(&a, &b, g_MathEpsilon));
  ScriptValue_Release(&a);
  ScriptValue_Release(&b);
}
BENCHMARK(BM_CompareStrings);

// The owner writes in place into an array of the given length.
void BM_ArrayWriteInPlace(benchmark::State& state) {
  const int32_t length = static_cast<int32_t>(state.range(0));
  ScriptValue a;
  ScriptValue_InitUndefined(&a);
  ScriptValue x = Real(1);
  // Writing the last element first, index 999 for a length of 1000, brings the array to full
  // length before timing, so no timed write goes past its end.
  ScriptValue_WriteElement(&a, &x, length - 1);
  int32_t i = 0;
  for (auto _ : state) {
    x.real = i;
    ScriptValue_WriteElement(&a, &x, i);
    if (++i == length) i = 0;
  }
  ScriptValue_Release(&a);
}
BENCHMARK(BM_ArrayWriteInPlace)->Arg(1000);

// A value that shares an array of the given length writes one element: it copies the whole array first.
void BM_ArrayCopyOnWrite(benchmark::State& state) {
  const int32_t length = static_cast<int32_t>(state.range(0));
  ScriptValue a, b;
  ScriptValue_InitUndefined(&a);
  ScriptValue_InitUndefined(&b);
  ScriptValue x = Real(1);
  for (int32_t i = 0; i < length; ++i) ScriptValue_WriteElement(&a, &x, i);
  for (auto _ : state) {
    // b must share a's array again on each pass; otherwise only the first write would have a
    // shared array to copy.
    ScriptValue_Assign(&b, &a);
    ScriptValue_WriteElement(&b, &x, 0);
    ScriptValue_Release(&b);
  }
  ScriptValue_Release(&a);
  // Counts the elements copied, not the single write: at length 1000 one iteration adds 1000
  // items.
  state.SetItemsProcessed(state.iterations() * length);
}
BENCHMARK(BM_ArrayCopyOnWrite)->Arg(16)->Arg(1000);

// A fresh array filled element by element, then released.
void BM_ArrayFill(benchmark::State& state) {
  const int32_t length = static_cast<int32_t>(state.range(0));
  ScriptValue x = Real(2);
  for (auto _ : state) {
    ScriptValue a;
    ScriptValue_InitUndefined(&a);
    for (int32_t i = 0; i < length; ++i) ScriptValue_WriteElement(&a, &x, i);
    ScriptValue_Release(&a);
  }
  state.SetItemsProcessed(state.iterations() * length);
}
BENCHMARK(BM_ArrayFill)->Arg(1000);

}  // namespace
