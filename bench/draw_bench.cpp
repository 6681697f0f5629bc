// Drawing throughput on the real device, off-screen on the software renderer: textured
// quads through the vertex batch, the cost of a batch broken by a texture or blend change, and the
// cost of switching the render target.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "bench_device.h"

#include "graphics/device_texture.h"
#include "graphics/display_device.h"
#include "graphics/draw_state.h"
#include "graphics/frame.h"
#include "graphics/window.h"
#include "graphics/render_core.h"
#include "graphics/surfaces.h"
#include "graphics/texture_quads.h"
#include "graphics/texture_slots.h"
#include "platform/video/video.h"

namespace {
int g_slot = -1, g_other = -1;

bool Ready() {
  if (!BenchDeviceReady()) return false;
  if (g_slot < 0) {
    std::vector<uint32_t> pixels(16 * 16, 0xFF80C0FFu);
    g_slot = GR_Texture_CreateFromPixels(16, 16, reinterpret_cast<const uint8_t*>(pixels.data()),
                                         static_cast<uint32_t>(pixels.size() * 4));
    std::fill(pixels.begin(), pixels.end(), 0xFFFFC080u);
    g_other = GR_Texture_CreateFromPixels(16, 16, reinterpret_cast<const uint8_t*>(pixels.data()),
                                          static_cast<uint32_t>(pixels.size() * 4));
  }
  return true;
}

// Waits for the device to finish what it was given, so that a frame's cost is all counted.
void Sync() { benchmark::DoNotOptimize(GR_GetPixel(0, 0)); }
}  // namespace

static void BM_TexturedQuadsPerFrame(benchmark::State& state) {
  if (!Ready()) {
    state.SkipWithError("no OpenGL 3.3 context (off-screen driver unavailable)");
    return;
  }
  const int quads = static_cast<int>(state.range(0));
  for (auto _ : state) {
    Start_Frame();
    for (int i = 0; i < quads; ++i)
      GR_Texture_DrawExt(g_slot, 8, 8, static_cast<float>(i % 620 + 10), static_cast<float>(i / 620 * 8 % 460 + 10), 1,
                         1, static_cast<float>(i % 7) * 0.1f, 0xFFFFFF, 1.0);
    GraphicsFlush();
    Sync();
    End_Frame(false);
  }
  state.SetItemsProcessed(state.iterations() * quads);
  state.counters["draw_calls"] = g_DrawCallCount;
}
BENCHMARK(BM_TexturedQuadsPerFrame)->Arg(10000)->Unit(benchmark::kMillisecond);

// A frame of 90 small figures of eight quads each, as a crowd of skeletons draws them, the first
// `breaks` of them each ending the batch: by a change of texture (kind 0), where each such figure
// samples the other of two textures alike in size, or of blend mode (kind 1), where it draws
// additively, or by nothing but drawing the batch so far (kind 2): the draw call without a change of
// state. The quads are 8 pixels square and as many in every frame, so the difference from no
// breaks is what the batches cost the renderer, not their pixels.
static void BM_BatchBreaksPerFrame(benchmark::State& state) {
  if (!Ready()) {
    state.SkipWithError("no OpenGL 3.3 context (off-screen driver unavailable)");
    return;
  }
  const int breaks = static_cast<int>(state.range(0));
  const bool blend = state.range(1) == 1, flushOnly = state.range(1) == 2;
  constexpr int kFigures = 90, kQuads = 8;
  for (auto _ : state) {
    Start_Frame();
    for (int f = 0; f < kFigures; ++f) {
      const bool other = f < breaks && f % 2 == 1;
      if (blend) GR_SetBlendMode(other ? 1 : 0);
      if (flushOnly && f < breaks) GraphicsFlush();
      const int slot = !blend && !flushOnly && other ? g_other : g_slot;
      for (int q = 0; q < kQuads; ++q)
        GR_Texture_DrawExt(slot, 8, 8, static_cast<float>(f % 15 * 40 + q * 4 + 10),
                           static_cast<float>(f / 15 * 70 + q * 3 + 10), 1, 1, 0, 0xFFFFFF, 1.0);
    }
    GR_SetBlendMode(0);
    GraphicsFlush();
    Sync();
    End_Frame(false);
  }
  state.counters["draw_calls"] = g_DrawCallCount;
  state.counters["breaks"] = breaks;
}
BENCHMARK(BM_BatchBreaksPerFrame)
    ->ArgsProduct({{0, 30, 60, 90}, {0, 1, 2}})
    ->ArgNames({"breaks", "kind"})
    ->Unit(benchmark::kMicrosecond);

static void BM_RenderTargetSwitch(benchmark::State& state) {
  if (!Ready()) {
    state.SkipWithError("no OpenGL 3.3 context (off-screen driver unavailable)");
    return;
  }
  const int32_t surface = GR_Surface_Create(256, 256, -1);
  Start_Frame();
  for (auto _ : state) {
    GR_Surface_SetTarget(0, surface);
    GR_Texture_DrawSimple(g_slot, 0, 0);
    GR_Surface_ResetTarget();
    GR_Texture_DrawSimple(g_slot, 0, 0);
  }
  GraphicsFlush();
  Sync();
  End_Frame(false);
  GR_Surface_Free(surface, true);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RenderTargetSwitch)->Unit(benchmark::kMicrosecond);
