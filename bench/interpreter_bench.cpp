// The interpreter's dispatch: a loop of int add, compare and branch (six instructions an
// iteration; items are instructions), and a script call with its return (items are calls).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "code/frame_profiler.h"
#include "tools/bytecode/assembler.h"
#include "value/script_value.h"
#include "vm/interpreter.h"
#include "vm/vm_calls.h"

namespace {

// Times whole script runs through the interpreter, then the cost of guarded profiler hooks. Buffer
// assembles bytecode text once, outside the timed loop, and Run executes it from the start, so one
// benchmark iteration covers kLoop turns of the script's own loop. The call benchmark also
// installs BenchScripts, which hands the interpreter its empty callee.
constexpr int kLoop = 100000;

std::unique_ptr<VMBuffer> Buffer(const std::string& source) {
  const bytecode::Assembled a = bytecode::Assemble(source);
  return std::make_unique<VMBuffer>(a.code.data(), static_cast<uint32_t>(a.code.size()));
}

void Run(VMBuffer* buffer) { VM_Execute(buffer, 0, "bench", nullptr, nullptr, nullptr, nullptr, 4, 0, nullptr); }

void BM_AddCompareBranch(benchmark::State& state) {
  // The dup leaves the counter on the stack while the compare consumes its copy; popz.i drops the
  // counter after the last turn.
  auto loop = Buffer("push.i 0\ntop: push.i 1\nadd.i.i\ndup.i\npush.i " + std::to_string(kLoop) +
                     "\nset.i.i mode=1\nbt top\npopz.i\nexit.i\n");
  for (auto _ : state) Run(loop.get());
  state.SetItemsProcessed(state.iterations() * int64_t(kLoop) * 6);
}
BENCHMARK(BM_AddCompareBranch)->Unit(benchmark::kMillisecond);

// Borrowed from the local that owns it in BM_CallAndReturn.
VMBuffer* g_Empty = nullptr;
bool BenchScripts(int32_t index, VMScriptCode* out) {
  if (index != 0) return false;
  out->buffer = g_Empty;
  out->name = "empty";
  return true;
}

void BM_CallAndReturn(benchmark::State& state) {
  auto empty = Buffer("exit.i\n");
  g_Empty = empty.get();
  VM_SetScriptSource(BenchScripts);
  // popz.v discards each call's result, uncovering the counter for the add.
  auto loop = Buffer("push.i 0\ntop: call.i 100000 field=0 id=100000\npopz.v\npush.i 1\nadd.i.i\ndup.i\npush.i " +
                     std::to_string(kLoop) + "\nset.i.i mode=1\nbt top\npopz.i\nexit.i\n");
  for (auto _ : state) Run(loop.get());
  // Only calls are counted, so the time per item includes the loop's own add, compare and branch.
  state.SetItemsProcessed(state.iterations() * int64_t(kLoop));
  // Uninstalled before the callee's buffer is destroyed on return.
  VM_SetScriptSource(nullptr);
}
BENCHMARK(BM_CallAndReturn)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// The instrumented places' test with the profiler off: one byte read per Push and Pop.
void BM_ProfilerPushPopOff(benchmark::State& state) {
  profiler_active = 0;
  for (auto _ : state) {
    if (profiler_active) g_FrameProfiler.Push(0, 1);
    // Makes the compiler read profiler_active again for the second test instead of reusing the
    // first.
    benchmark::ClobberMemory();
    if (profiler_active) g_FrameProfiler.Pop();
  }
}
BENCHMARK(BM_ProfilerPushPopOff);

void BM_ProfilerPushPopOn(benchmark::State& state) {
  g_FrameProfiler.Start(nullptr, 0);
  g_FrameProfiler.SetEnabled(true);
  g_FrameProfiler.BeginFrame();
  for (auto _ : state) {
    if (profiler_active) g_FrameProfiler.Push(0, 1);
    if (profiler_active) g_FrameProfiler.Pop();
  }
  g_FrameProfiler.Shutdown();
}
BENCHMARK(BM_ProfilerPushPopOn);

}  // namespace
