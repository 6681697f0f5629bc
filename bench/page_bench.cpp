// A game-data page from its PNG image to a device texture on the real device (off-screen, the
// software renderer): made at once at load, against checked at load and made on its first draw.
#include <benchmark/benchmark.h>

#include "bench_device.h"

#include <cstdint>
#include <vector>

#include "graphics/device_texture.h"
#include "graphics/display_device.h"
#include "graphics/frame.h"
#include "graphics/window.h"
#include "platform/video/video.h"
#include "tools/container/container_writer.h"

namespace {
bool Ready() { return BenchDeviceReady(); }

// A page of sprite-like content: runs of colour with transparent gaps, so it compresses as
// real pages do.
const std::vector<uint8_t>& Page(int side) {
  static std::vector<uint8_t> png;
  static int made = 0;
  if (made != side) {
    std::vector<uint8_t> rgba(static_cast<size_t>(side) * side * 4);
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x) {
        uint8_t* p = &rgba[(static_cast<size_t>(y) * side + x) * 4];
        const bool solid = ((x / 48) + (y / 48)) % 3 != 0;
        p[0] = static_cast<uint8_t>(x / 8 * 13);
        p[1] = static_cast<uint8_t>(y / 8 * 7);
        p[2] = static_cast<uint8_t>((x ^ y) / 16);
        p[3] = solid ? 255 : 0;
      }
    png = container::EncodePng(side, side, rgba);
    made = side;
  }
  return png;
}
}  // namespace

// Load as it was: decoded, copied to a system copy and uploaded while the game data loads.
static void BM_PageMadeAtLoad(benchmark::State& state) {
  if (!Ready()) {
    state.SkipWithError("no OpenGL 3.3 context (off-screen driver unavailable)");
    return;
  }
  const std::vector<uint8_t>& png = Page(static_cast<int>(state.range(0)));
  std::vector<uint8_t> copy = png;
  for (auto _ : state) {
    TextureImageInfo info;
    CTexture* t = GR_D3D_CreateTextureFromImage(copy.data(), static_cast<uint32_t>(copy.size()), &info, 6);
    benchmark::DoNotOptimize(t);
    GR_D3D_FreeTexture(t);
  }
}
BENCHMARK(BM_PageMadeAtLoad)->Arg(2048)->Unit(benchmark::kMillisecond);

// What loading a page costs now: its chunks are checked, nothing is decoded.
static void BM_PageCheckedAtLoad(benchmark::State& state) {
  if (!Ready()) {
    state.SkipWithError("no OpenGL 3.3 context (off-screen driver unavailable)");
    return;
  }
  const std::vector<uint8_t>& png = Page(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    TextureImageInfo info;
    CTexture* t = GR_D3D_CreatePageTexture(png.data(), static_cast<uint32_t>(png.size()), &info);
    benchmark::DoNotOptimize(t);
    GR_D3D_FreeTexture(t);
  }
}
BENCHMARK(BM_PageCheckedAtLoad)->Arg(2048)->Unit(benchmark::kMillisecond);

// A page checked at load and then drawn once: decoded straight to the device.
static void BM_PageMadeOnFirstDraw(benchmark::State& state) {
  if (!Ready()) {
    state.SkipWithError("no OpenGL 3.3 context (off-screen driver unavailable)");
    return;
  }
  const std::vector<uint8_t>& png = Page(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    CTexture* t = GR_D3D_CreatePageTexture(png.data(), static_cast<uint32_t>(png.size()), nullptr);
    GR_D3D_SetTexture(0, t);
    GR_D3D_SetTexture(0, nullptr);
    benchmark::DoNotOptimize(t->texture);
    GR_D3D_FreeTexture(t);
  }
}
BENCHMARK(BM_PageMadeOnFirstDraw)->Arg(2048)->Unit(benchmark::kMillisecond);
