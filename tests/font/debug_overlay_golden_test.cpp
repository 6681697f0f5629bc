// The debug overlay drawn over a frame on the off-screen OpenGL device, for each combination of its
// flags: the timing bars with the frame rate, the menu band with the banner and "CLOSE", and the
// open menu's switches. Each run writes its pictures to debug_overlay/ in the build folder;
// DW_UPDATE_GOLDEN=1 rewrites the golden images from them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "core/memory_manager.h"
#include "font/debug_overlay.h"
#include "graphics/render_core.h"
#include "graphics/debug_timing.h"
#include "graphics/display_device.h"
#include "graphics/png_pixels.h"
#include "graphics/window_screen.h"
#include "platform/video/video.h"
#include "support/fuzz_corpus.h"
#include "support/image_encode.h"
#include "support/test_host.h"

namespace {

constexpr int kW = 240, kH = 120;

int32_t g_Flags = 0;
std::vector<uint32_t> g_Read;

// The frame's state made fixed, so the picture does not depend on how long the frame took: the
// whole span is 66,666 µs (the window's width), "Total" covers 40,000 of them, and two markers
// sit inside it.
void FixedFrameState() {
  DebugTimingState& s = g_DebugTiming;
  s.span = 66666.664f;
  s.frameStart = 1000000;
  const DebugTimingMarker markers[] = {{1000000, 1040000, 0xFF000080u, "Total"},
                                       {1005000, 1015000, 0xFF00C000u, "Step"},
                                       {1020000, 1030000, 0xFF804040u, "TimingWait"}};
  s.markerCount = 3;
  for (int i = 0; i < 3; ++i) s.markers[i] = markers[i];
  s.lastFps = 59.998f;
  s.textureSwaps = 3;
  s.drawCalls = 12;
}

void DrawAndRead() {
  FixedFrameState();
  DebugOverlay_Draw(g_Flags, kW, kH);
  GraphicsFlush();
  int w = kW, h = kH;
  uint32_t* px = GR_ReadScreenRect(kW, kH, 0, 0, &w, &h);
  g_Read.assign(static_cast<size_t>(kW) * kH, 0);
  if (!px) return;
  for (int row = 0; row < h && row < kH; ++row)
    for (int x = 0; x < w && x < kW; ++x) g_Read[static_cast<size_t>(row) * kW + x] = px[static_cast<size_t>(row) * w + x];
  MemoryManager_Free(px);
}

// Pixels whose colour channels differ by more than a shading step from the golden image's.
int DifferingPixels(const std::vector<uint32_t>& got, const std::string& golden) {
  std::ifstream in(golden, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<uint32_t> expected;
  int w = 0, h = 0;
  if (!Png_DecodeBGRA(reinterpret_cast<const uint8_t*>(bytes.data()), uint32_t(bytes.size()), &expected, &w, &h) ||
      w != kW || h != kH)
    return kW * kH;
  int differing = 0;
  for (size_t i = 0; i < expected.size(); ++i)
    for (int s = 0; s < 24; s += 8)
      if (std::abs(int((expected[i] >> s) & 0xFF) - int((got[i] >> s) & 0xFF)) > 24) {
        ++differing;
        break;
      }
  return differing;
}

TEST(DebugOverlayGolden, EachFlagCombination) {
  TestGame game;
  game.desc.header.windowWidth = kW;
  game.desc.header.windowHeight = kH;
  game.AddRoom("rRoom");
  TestHost::Options o;
  o.realDevice = true;
  std::optional<TestHost> host;
  host.emplace(o);
  if (!host->Start(game) || !Video_Device()) GTEST_SKIP() << "no off-screen OpenGL device";
  ASSERT_EQ(kW, g_Display.backBufferWidth);
  DebugTiming_SetOverlayDrawer(DrawAndRead);
  struct Case {
    int32_t flags;
    const char* name;
  };
  const Case cases[] = {{kDebugOverlayBars, "overlay_bars"},
                        {kDebugOverlayMenu, "overlay_menu"},
                        {kDebugOverlayMenu | kDebugOverlayMenuOpen, "overlay_menu_open"},
                        {kDebugOverlayMenu | kDebugOverlayBars | kDebugOverlayMenuOpen, "overlay_all"},
                        {0, "overlay_none"}};
  std::vector<uint32_t> none;
  for (const Case& c : cases) {
    g_Flags = c.flags;
    g_Read.clear();
    host->Step(1);
    ASSERT_EQ(static_cast<size_t>(kW) * kH, g_Read.size()) << c.name << ": the frame's end never drew the overlay";
    const std::string written = WriteBuildPicture("debug_overlay", c.name, g_Read, kW, kH, false);
    const std::string golden =
        (TestSourcePath(__FILE__).parent_path() / "golden" / (std::string(c.name) + ".png")).string();
    if (std::getenv("DW_UPDATE_GOLDEN") && !written.empty())
      std::filesystem::copy_file(written, golden, std::filesystem::copy_options::overwrite_existing);
    EXPECT_LE(DifferingPixels(g_Read, golden), kW * kH / 400) << c.name << ": see " << written;
    if (c.flags == 0) none = g_Read;
  }
  DebugTiming_SetOverlayDrawer(nullptr);
  // Without flags nothing is drawn over the frame: the picture is one colour.
  ASSERT_FALSE(none.empty());
  for (uint32_t p : none) ASSERT_EQ(none[0] & 0xFFFFFFu, p & 0xFFFFFFu);
  host.reset();
}

}  // namespace
