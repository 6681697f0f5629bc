/*
 * Shares one lazily made window and device among the tests, copies its back buffer out, and checks
 * such a copy against a stored picture.
 */
#include "golden_frame_fixture.h"

#include <filesystem>

#include "core/memory_manager.h"
#include "graphics/frame.h"
#include "graphics/window.h"
#include "graphics/window_screen.h"
#include "platform/video/video.h"
#include "support/fuzz_corpus.h"
#include "support/golden_picture.h"
#include "support/image_encode.h"

namespace {
bool g_contextTried = false, g_ready = false;
}  // namespace

bool GoldenFrame_Ready() {
  if (!g_contextTried) {
    // Set before the attempt, so a failed start is remembered and later calls return false without
    // retrying.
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
  // ASSERT_NE would not compile in a function that returns a value, so the null case returns an
  // empty frame.
  EXPECT_NE(px, nullptr);
  if (!px) return {};
  std::vector<uint32_t> out(px, px + GOLDEN_FRAME_SIZE * GOLDEN_FRAME_SIZE);
  MemoryManager_Free(px);
  return out;
}

void GoldenFrame_Compare(const std::string& name, const std::vector<uint32_t>& frame, int allowed) {
  // That empty frame fails here (0 against 4096 words), before any picture is written.
  ASSERT_EQ(frame.size(), static_cast<size_t>(GOLDEN_FRAME_SIZE * GOLDEN_FRAME_SIZE));
  const std::string out = WriteBuildPicture("video_golden", name, frame, GOLDEN_FRAME_SIZE, GOLDEN_FRAME_SIZE, false);
  CompareGoldenPicture(TestSourcePath(__FILE__).parent_path() / "golden" / (name + ".png"), out, frame,
                       GOLDEN_FRAME_SIZE, GOLDEN_FRAME_SIZE, 8, allowed);
}
