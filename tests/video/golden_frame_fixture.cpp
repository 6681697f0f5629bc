#include "golden_frame_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/memory_manager.h"
#include "graphics/frame.h"
#include "graphics/main_window.h"
#include "graphics/png_pixels.h"
#include "graphics/window_screen.h"
#include "platform/video/video.h"
#include "support/fuzz_corpus.h"
#include "support/image_encode.h"

namespace {
bool g_contextTried = false, g_ready = false;
}  // namespace

bool GoldenFrame_Ready() {
  if (!g_contextTried) {
    g_contextTried = true;
    if (!Video_Backend()) return false;
    Window_Create(GOLDEN_FRAME_SIZE, GOLDEN_FRAME_SIZE, 0, "golden", true);
    g_ready = g_MainWindow.exists && GR_D3D_Init(nullptr, GOLDEN_FRAME_SIZE, GOLDEN_FRAME_SIZE, 0);
  }
  return g_ready;
}

std::vector<uint32_t> GoldenFrame_Read() {
  int w = GOLDEN_FRAME_SIZE, h = GOLDEN_FRAME_SIZE;
  uint32_t* px = GR_ReadScreenRect(w, h, 0, 0, &w, &h);
  EXPECT_NE(px, nullptr);
  if (!px) return {};
  std::vector<uint32_t> out(px, px + GOLDEN_FRAME_SIZE * GOLDEN_FRAME_SIZE);
  MemoryManager_Free(px);
  return out;
}

void GoldenFrame_Compare(const std::string& name, const std::vector<uint32_t>& frame, int allowed) {
  ASSERT_EQ(frame.size(), static_cast<size_t>(GOLDEN_FRAME_SIZE * GOLDEN_FRAME_SIZE));
  const std::string out = WriteBuildPicture("video_golden", name, frame, GOLDEN_FRAME_SIZE, GOLDEN_FRAME_SIZE, false);
  const std::string golden = (TestSourcePath(__FILE__).parent_path() / "golden" / (name + ".png")).string();
  if (std::getenv("DW_UPDATE_GOLDEN") && !out.empty())
    std::filesystem::copy_file(out, golden, std::filesystem::copy_options::overwrite_existing);
  std::ifstream in(golden, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<uint32_t> expected;
  int w = 0, h = 0;
  ASSERT_TRUE(Png_DecodeBGRA(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()),
                             &expected, &w, &h))
      << "no golden picture at " << golden;
  ASSERT_EQ(w, GOLDEN_FRAME_SIZE);
  ASSERT_EQ(h, GOLDEN_FRAME_SIZE);
  int differing = 0;
  for (size_t i = 0; i < expected.size(); ++i)
    for (int s = 0; s < 24; s += 8)
      if (std::abs(static_cast<int>((expected[i] >> s) & 0xFF) - static_cast<int>((frame[i] >> s) & 0xFF)) > 8) {
        ++differing;
        break;
      }
  EXPECT_LE(differing, allowed) << name << ": see " << out;
}
