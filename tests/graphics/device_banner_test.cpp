// Making the device tells each step of the start-up once, in order, with the size asked for and the
// kind of vertex processing the display flags choose.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/console.h"
#include "graphics/display_device.h"
#include "graphics/frame.h"
#include "platform/video/recording/recording_device.h"
#include "platform/video/video.h"

namespace {

std::vector<std::string>* g_BannerLog = nullptr;

class DeviceBanner : public ::testing::Test {
 protected:
  RecordingDevice device;
  std::vector<std::string> log;
  void SetUp() override {
    g_BannerLog = &log;
    Console_SetCaptureHook([](bool main, const char* line) {
      if (main) g_BannerLog->push_back(line);
    });
    Video_SetDevice(&device);
    GR_D3D_SetExitHook([](int) {});
  }
  void TearDown() override {
    GR_Shutdown();
    Video_SetDevice(nullptr);
    Console_SetCaptureHook(nullptr);
    g_BannerLog = nullptr;
  }
};

TEST_F(DeviceBanner, EachStepIsToldOnceInOrder) {
  const struct {
    uint32_t flags;
    const char* processing;
  } cases[] = {{0, "Hardware vertex processing"}, {4, "Software vertex processing"}};
  for (const auto& c : cases) {
    log.clear();
    Video_SetDevice(&device);
    ASSERT_TRUE(GR_D3D_Init(nullptr, 200, 100, c.flags)) << c.flags;
    const std::vector<std::string> steps = {
        "Create D3D9Ex interface\n",
        "Enumerate Adapters\n",
        "Selected Resolution: 200x100\n",
        "Prepare to create device\n",
        std::string("Creating D3D device - ARGB=32bit, D24S8, SwapEffect=Copy, ") + c.processing + "\n",
        "Creating screen render target\n",
        "Get Device Caps\n",
        "Graphics initialisation end...\n",
    };
    size_t after = 0;
    for (const std::string& step : steps) {
      int times = 0;
      size_t at = log.size();
      for (size_t i = 0; i < log.size(); ++i)
        if (log[i] == step) {
          ++times;
          at = i;
        }
      EXPECT_EQ(1, times) << step << " with flags " << c.flags;
      EXPECT_GE(at, after) << step << " out of order";
      after = at;
    }
    GR_Shutdown();
  }
}

// With the alternate sync asked for, a device the driver refuses is asked for once more without
// it; that second one standing, the last fallback (and its banner) is never reached.
RecordingDevice* g_SecondChance = nullptr;
std::vector<bool>* g_SyncAsked = nullptr;
std::vector<VideoDevice*>* g_Destroyed = nullptr;

TEST_F(DeviceBanner, ADeviceRefusedWithTheAlternateSyncIsMadeWithoutIt) {
  const VideoBackend* saved = Video_Backend();
  VideoBackend refusing = saved ? *saved : VideoBackend{};
  refusing.createDevice = [](const VideoPresentParams& params, VideoDeviceCaps*) -> VideoDevice* {
    g_SyncAsked->push_back(params.vsync);
    return params.vsync ? nullptr : g_SecondChance;
  };
  refusing.destroyDevice = [](VideoDevice* d) {
    if (g_Destroyed) g_Destroyed->push_back(d);
  };
  if (!saved) {
    refusing.displayCount = [] { return 0; };
    refusing.displayInfo = [](int, VideoDisplayInfo*) { return false; };
    refusing.isHeadless = [] { return true; };
    refusing.hasWindow = [] { return false; };
  }
  std::vector<bool> asked;
  g_SyncAsked = &asked;
  std::vector<VideoDevice*> destroyed;
  g_Destroyed = &destroyed;
  g_SecondChance = &device;
  Video_SetDevice(nullptr);
  Video_InstallBackend(&refusing);
  const DisplayState before = g_Display;
  const bool savedOption = g_DisplaySwitches.alternateSyncOption;
  g_DisplaySwitches.alternateSyncOption = true;
  g_Display.vsync = false;
  log.clear();
  EXPECT_TRUE(GR_D3D_Init(nullptr, 200, 100, 0));
  EXPECT_EQ((std::vector<bool>{true, false}), asked);
  EXPECT_FALSE(g_Display.alternateSync);
  // Made with the size asked for, it is not reset as a device handed in would be.
  EXPECT_EQ(0, device.Count("Reset"));
  for (const std::string& line : log) EXPECT_EQ(std::string::npos, line.find("D16")) << line;
  // The device the back end made is the runner's own: shutting down gives it back, once.
  EXPECT_TRUE(destroyed.empty());
  GR_Shutdown();
  EXPECT_EQ((std::vector<VideoDevice*>{&device}), destroyed);
  Video_SetDevice(nullptr);
  Video_InstallBackend(saved);
  g_Destroyed = nullptr;
  g_Display.vsync = before.vsync;
  g_Display.alternateSync = before.alternateSync;
  g_DisplaySwitches.alternateSyncOption = savedOption;
  g_SyncAsked = nullptr;
}

// The device is always made without multisampling, whatever level a reset asked for before: the
// level comes back only through a later reset, checked against what the new device supports.
std::vector<int>* g_SamplesAsked = nullptr;

TEST_F(DeviceBanner, ADeviceIsMadeWithoutMultisampling) {
  const VideoBackend* saved = Video_Backend();
  VideoBackend recording = saved ? *saved : VideoBackend{};
  recording.createDevice = [](const VideoPresentParams& params, VideoDeviceCaps*) -> VideoDevice* {
    g_SamplesAsked->push_back(params.multisample);
    return g_SecondChance;
  };
  recording.destroyDevice = [](VideoDevice*) {};
  if (!saved) {
    recording.displayCount = [] { return 0; };
    recording.displayInfo = [](int, VideoDisplayInfo*) { return false; };
    recording.isHeadless = [] { return true; };
    recording.hasWindow = [] { return false; };
  }
  std::vector<int> asked;
  g_SamplesAsked = &asked;
  g_SecondChance = &device;
  Video_SetDevice(nullptr);
  Video_InstallBackend(&recording);
  const int before = g_Display.multisampleType;
  for (const int left : {0, 4}) {
    asked.clear();
    g_Display.multisampleType = left;
    EXPECT_TRUE(GR_D3D_Init(nullptr, 200, 100, 0)) << left;
    EXPECT_EQ(std::vector<int>{0}, asked) << left;
    EXPECT_EQ(0, g_Display.multisampleType) << left;
    GR_Shutdown();
  }
  Video_SetDevice(nullptr);
  Video_InstallBackend(saved);
  g_Display.multisampleType = before;
  g_SamplesAsked = nullptr;
}

}  // namespace
