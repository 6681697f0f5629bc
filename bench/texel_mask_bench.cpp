// What one upload of a glyph cache's cell costs the opacity mask of its page (opacity_mask.h): the
// cell's texels worked out on the mask alone, and on a copy of it first, as the runner's upload does
// while the device (or a draw it keeps) still holds the mask handed with the last upload.
//   build-bench/bin/texel_mask_bench
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/video/opacity_mask.h"

namespace {

// args: the page's side, and whether the mask is still held elsewhere (copied before the upload).
void BM_CellUpload(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  const bool held = state.range(1) != 0;
  constexpr int kCell = 16;
  std::vector<uint32_t> page(static_cast<size_t>(side) * side, 0x00FFFFFFu);
  auto mask = std::make_shared<OpacityMask>(side, side);
  mask->Upload(VFMT_A8R8G8B8, 0, 0, side, side, reinterpret_cast<const uint8_t*>(page.data()), side * 4);
  std::vector<uint32_t> cell(kCell * kCell, 0xFF000000u);
  std::shared_ptr<const OpacityMask> holder;
  int at = 0;
  for (auto _ : state) {
    if (held) holder = mask;
    if (mask.use_count() > 1) mask = std::make_shared<OpacityMask>(*mask);
    const int x = at % (side / kCell) * kCell, y = at / (side / kCell) % (side / kCell) * kCell;
    mask->Upload(VFMT_A8R8G8B8, x, y, kCell, kCell, reinterpret_cast<const uint8_t*>(cell.data()), kCell * 4);
    benchmark::DoNotOptimize(mask->Whole());
    ++at;
  }
}
BENCHMARK(BM_CellUpload)->ArgsProduct({{512, 1024, 2048}, {0, 1}});

}  // namespace
