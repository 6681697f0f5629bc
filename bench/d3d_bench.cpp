// 3D drawing costs: one vertex element written by the validating and by the fast writer
// (goals: under 25 ns and under 10 ns), submitting a frozen buffer of 30,000 triangles (under
// 50 µs of CPU), and a model's second draw with the same texture (under 20 µs). The writers run
// on their own; the draws on a device that only notes its calls (the goals) and again on the
// real device, off-screen on the software renderer.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench_device.h"
#include "code/builtin_table.h"
#include "graphics/builtins_3d.h"
#include "graphics/display_device.h"
#include "graphics/frame.h"
#include "graphics/model3d.h"
#include "graphics/render_core.h"
#include "graphics/texture_slots.h"
#include "graphics/vertex_buffer.h"
#include "platform/video/recording/recording_device.h"
#include "platform/video/video.h"
#include "value/script_value.h"

namespace {
// The runner's own share of a draw is measured on a device that only notes the call; the real
// device adds the software renderer's work, which a graphics card would do instead.
RecordingDevice* g_recording = nullptr;

bool UseRecordingDevice() {
  if (!g_recording) {
    g_recording = new RecordingDevice();
    Video_SetDevice(g_recording);
    GR_D3D_SetExitHook([](int) {});
    if (!GR_D3D_Init(nullptr, 640, 480, 0)) return false;
  }
  return true;
}

void DoneWithRecordingDevice() {
  if (!g_recording) return;
  GraphicsFlush();
  GR_Shutdown();
  Video_SetDevice(nullptr);
  delete g_recording;
  g_recording = nullptr;
}

// A frame now and then, so neither device's list of commands grows without end.
void NextFrame(benchmark::State& state, int* count) {
  if (++*count % 256 != 0) return;
  state.PauseTiming();
  End_Frame(false);
  if (g_recording) g_recording->ClearCalls();
  Start_Frame();
  state.ResumeTiming();
}

bool Ready(benchmark::State& state, bool real) {
  if (real ? BenchDeviceReady() : UseRecordingDevice()) return true;
  state.SkipWithError("no drawing device for this benchmark");
  return false;
}

BuiltinFunction Body(const char* name) {
  if (BuiltinTable_Find("vertex_begin") < 0) {
    InitVertexFormatFunctions();
    InitVertexBufferFunctions();
  }
  return BuiltinTable_Entry(BuiltinTable_Find(name))->body;
}

// vertex_position_3d into a format of that one element, so each call ends a vertex.
void WriteElements(benchmark::State& state, bool validating) {
  Function_Vertex_Rebind(validating);
  const BuiltinFunction write = Body("vertex_position_3d");
  VertexFormat_Begin();
  VertexFormat_Add(VF_FLOAT3, VU_POSITION);
  CVertexFormat* format = VertexFormat_Get(VertexFormat_End());
  const int index = VertexBuffer_Create(1 << 20);
  CVertexBuffer* buffer = VertexBuffer_Get(index);
  VertexBuffer_Begin(buffer, format);
  ScriptValue args[4], result;
  ScriptValue_InitReal(&args[0], index);
  for (int i = 1; i < 4; ++i) ScriptValue_InitReal(&args[i], i * 1.5);
  ScriptValue_InitUndefined(&result);
  for (auto _ : state) {
    write(&result, nullptr, nullptr, 4, args);
    // Start again before the buffer has to grow: the goal is the write, not the growth.
    if (buffer->length > (1u << 20) - 64) VertexBuffer_Begin(buffer, format);
  }
  benchmark::DoNotOptimize(buffer->data[0]);
  state.SetItemsProcessed(state.iterations());
  VertexBuffer_Delete(index);
  VertexFormat_Delete(static_cast<uint32_t>(format->id));
  Function_Vertex_Rebind(true);
}
}  // namespace

static void BM_ValidatingVertexWriter(benchmark::State& state) { WriteElements(state, true); }
BENCHMARK(BM_ValidatingVertexWriter);

static void BM_FastVertexWriter(benchmark::State& state) { WriteElements(state, false); }
BENCHMARK(BM_FastVertexWriter);

static void BM_SubmitFrozenBuffer30000Triangles(benchmark::State& state) {
  if (!Ready(state, state.range(0) != 0)) return;
  VertexFormat_Begin();
  VertexFormat_Add(VF_FLOAT3, VU_POSITION);
  VertexFormat_Add(VF_COLOUR, VU_COLOUR);
  CVertexFormat* format = VertexFormat_Get(VertexFormat_End());
  const int index = VertexBuffer_Create(90000 * 16);
  CVertexBuffer* buffer = VertexBuffer_Get(index);
  VertexBuffer_Begin(buffer, format);
  struct V {
    float x, y, z;
    uint32_t colour;
  };
  V* v = reinterpret_cast<V*>(buffer->data);
  for (int i = 0; i < 90000; ++i)
    v[i] = V{static_cast<float>(i % 3 == 1 ? 1 : 0), static_cast<float>(i % 3 == 2 ? 1 : 0), 0, 0xFF808080u};
  buffer->length = 90000 * 16;
  buffer->vertexCount = 90000;
  VertexBuffer_End(buffer);
  VertexBuffer_Freeze(buffer);
  Start_Frame();
  int submits = 0;
  for (auto _ : state) {
    VertexBuffer_Submit(buffer, VPT_TRIANGLELIST, -1);
    NextFrame(state, &submits);
  }
  End_Frame(false);
  state.SetItemsProcessed(state.iterations() * 30000);
  VertexBuffer_Delete(index);
  VertexFormat_Delete(static_cast<uint32_t>(format->id));
}
BENCHMARK(BM_SubmitFrozenBuffer30000Triangles)->ArgName("real_device")->Arg(0)->Unit(benchmark::kMicrosecond);

static void BM_ModelSecondDrawSameTexture(benchmark::State& state) {
  if (!Ready(state, state.range(0) != 0)) return;
  std::vector<uint32_t> pixels(16 * 16, 0xFF80C0FFu);
  const int texture =
      GR_Texture_CreateFromPixels(16, 16, reinterpret_cast<const uint8_t*>(pixels.data()), 16 * 16 * 4);
  C3DModel* model = Model_Get(Model_Create());
  for (int i = 0; i < 4; ++i) {
    ModelCommand block;
    block.kind = MODEL_BLOCK;
    const float corners[8] = {i * 10.0f, 0, 0, i * 10.0f + 8, 8, 8, 1, 1};
    for (int k = 0; k < 8; ++k) block.p[k].f = corners[k];
    model->commands.push_back(block);
  }
  Start_Frame();
  Model_Draw(model, 0, 0, 0, texture);  // the first draw records
  int draws = 0;
  for (auto _ : state) {
    Model_Draw(model, 10, 20, 30, texture);
    NextFrame(state, &draws);
  }
  End_Frame(false);
  Model_FreeAll();
  GR_Texture_Free(texture);
}
BENCHMARK(BM_ModelSecondDrawSameTexture)->ArgName("real_device")->Arg(0)->Unit(benchmark::kMicrosecond);

// The same two on the real device, after the recording device is put away.
static void BM_LeaveRecordingDevice(benchmark::State& state) {
  DoneWithRecordingDevice();
  for (auto _ : state) {
  }
}
BENCHMARK(BM_LeaveRecordingDevice)->Iterations(1);

static void BM_SubmitFrozenBuffer30000TrianglesReal(benchmark::State& state) { BM_SubmitFrozenBuffer30000Triangles(state); }
BENCHMARK(BM_SubmitFrozenBuffer30000TrianglesReal)->ArgName("real_device")->Arg(1)->Unit(benchmark::kMicrosecond);

static void BM_ModelSecondDrawSameTextureReal(benchmark::State& state) { BM_ModelSecondDrawSameTexture(state); }
BENCHMARK(BM_ModelSecondDrawSameTextureReal)->ArgName("real_device")->Arg(1)->Unit(benchmark::kMicrosecond);
