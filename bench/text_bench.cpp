// Text per call in a texture-page font of 96 glyphs (characters 32 to 127 on one sheet, as the
// container's fonts are): draw_text of a 40-character line through the text layer into the
// vertex batch, and string_width of the same line. Headless, on the recording device, so the
// figures are the runner's own work.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "font/font.h"
#include "font/font_table.h"
#include "font/text_layout.h"
#include "graphics/display_device.h"
#include "graphics/frame.h"
#include "graphics/render_core.h"
#include "graphics/texture_slots.h"
#include "platform/video/recording/recording_device.h"
#include "platform/video/video.h"

namespace {
const char* const kLine = "The quick brown fox jumps over a lazy do";  // 40 characters
static_assert(sizeof("The quick brown fox jumps over a lazy do") == 41);

RecordingDevice* Device() {
  static RecordingDevice* device = [] {
    auto* d = new RecordingDevice();
    Video_SetDevice(d);
    GR_D3D_SetExitHook([](int) {});
    GR_D3D_Init(nullptr, 640, 480, 0);
    Font_Init();
    auto font = std::make_unique<CFontQF>();
    std::vector<uint8_t> coverage(256 * 128, 255);
    const int slot = GR_Texture_CreateFromAlpha(256, 128, coverage.data());
    font->ownEntry = std::make_unique<TexturePageEntry>(
        TexturePageEntry{0, 0, 256, 128, 0, 0, 256, 128, 256, 128, static_cast<int16_t>(slot)});
    font->pageEntry = font->ownEntry.get();
    for (int c = 32; c < 128; ++c) {
      const int16_t w = static_cast<int16_t>(6 + c % 5);
      font->glyphs.push_back({static_cast<uint16_t>(c), static_cast<int16_t>((c - 32) % 24 * 10),
                              static_cast<int16_t>((c - 32) / 24 * 16), w, 14, static_cast<int16_t>(w + 1), 0, 0});
    }
    font->kerning.assign(font->glyphs.size(), {});
    font->lineHeight = 14;
    Text_SetFont(FontTable_Add(std::move(font)));
    return d;
  }();
  return device;
}
}  // namespace

static void BM_DrawText40(benchmark::State& state) {
  RecordingDevice* device = Device();
  int drawn = 0;
  for (auto _ : state) {
    Text_Draw(10, 10, kLine, -1, -1);
    // Keep the device's record of flushed batches from growing through the run.
    if (++drawn % 256 == 0) {
      state.PauseTiming();
      GraphicsFlush();
      device->ClearCalls();
      state.ResumeTiming();
    }
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DrawText40);

static void BM_StringWidth40(benchmark::State& state) {
  Device();
  for (auto _ : state) benchmark::DoNotOptimize(Text_GetWidth(kLine, -1, -1));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StringWidth40);
