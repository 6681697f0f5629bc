// A reset the device refuses is told once with its code; the alternate sync is given up and the
// reset tried once more, then the multisampling, told once, and tried a last time: that refusal fails
// the reset.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/console.h"
#include "draw_fixture.h"
#include "graphics/display_device.h"

namespace {

std::vector<std::string>* g_ResetLog = nullptr;

class RefusedReset : public DrawTest {
 protected:
  std::vector<std::string> log;
  DisplayState saved;
  void SetUp() override {
    DrawTest::SetUp();
    saved = g_Display;
    g_ResetLog = &log;
    Console_SetCaptureHook([](bool main, const char* line) {
      if (main) g_ResetLog->push_back(line);
    });
  }
  void TearDown() override {
    Console_SetCaptureHook(nullptr);
    g_ResetLog = nullptr;
    device.failResets = false;
    g_Display = saved;
    DrawTest::TearDown();
  }
  int Told(const std::string& line) const {
    int n = 0;
    for (const std::string& l : log) n += l == line;
    return n;
  }
};

TEST_F(RefusedReset, IsToldWithItsCodeAndTriedWithoutTheAlternateSyncAndTheMultisampling) {
  for (const bool alternateSync : {false, true}) {
    log.clear();
    g_Display.alternateSync = alternateSync;
    g_Display.multisampleType = 4;
    g_Display.multisampleMask = 0xFFFFFFFFu;
    device.failResets = true;
    EXPECT_FALSE(GR_D3D_Reset()) << alternateSync;
    EXPECT_EQ(1, Told("Reset() Failed: 88760868\n")) << alternateSync;
    EXPECT_EQ(1, Told("Change SWAP+Multisample type effect, try Reset() again\n")) << alternateSync;
    EXPECT_FALSE(g_Display.alternateSync) << alternateSync;
    EXPECT_EQ(0, g_Display.multisampleType) << alternateSync;
  }
}

}  // namespace
