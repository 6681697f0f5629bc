// The devices a game run on the off-screen OpenGL device draws through, for each way the test host
// is asked to draw: the platform's stack for a run without a window when nothing is asked, the
// host's own stack on the OpenGL device itself otherwise, and never one lazy device behind another.
#include <gtest/gtest.h>

#include "platform/video/device_stack.h"
#include "platform/video/lazy/lazy_device.h"
#include "platform/video/pass_through_device.h"
#include "platform/video/video.h"
#include "support/test_host.h"

namespace {

struct RunCase {
  const char* what;
  bool drawOnlyWhatIsRead, asWindow, drawEverything;
  bool reused;  // the run's device heads with a lazy device reusing still pictures
  int lazy;     // lazy devices between the top and the OpenGL device
};

const RunCase kRunCases[] = {
    {"nothing asked: as a run without a window, the lazy device alone", false, false, false, false, 1},
    {"only what is read: the test host's stack", true, false, false, true, 1},
    {"as a window: the window's stack", false, true, false, true, 1},
    {"everything: the OpenGL device alone", false, false, true, false, 0},
};

TEST(RunDevices, EachWayOfDrawingStacksItsDevicesOnceOnTheOpenGLDevice) {
  for (const RunCase& c : kRunCases) {
    SCOPED_TRACE(c.what);
    TestHost::Options options;
    options.realDevice = true;
    options.displayWidth = 320;
    options.displayHeight = 240;
    options.drawOnlyWhatIsRead = c.drawOnlyWhatIsRead;
    options.asWindow = c.asWindow;
    options.drawEverything = c.drawEverything;
    TestHost host(options);
    TestGame game;
    game.AddRoom("rEmpty");
    if (!host.Start(game) || !Video_Device()) GTEST_SKIP() << "no off-screen OpenGL device";
    ASSERT_EQ(2, host.Step(2));
    VideoDevice* top = Video_Device();
    const auto* heading = dynamic_cast<const LazyDevice*>(top);
    EXPECT_EQ(c.reused, heading && heading->Reuses());
    int lazy = 0;
    VideoDevice* device = top;
    for (; dynamic_cast<PassThroughDevice*>(device); device = static_cast<PassThroughDevice*>(device)->Inner())
      if (device == VideoStack_Find(device, VideoStackLayer::kLazy)) ++lazy;
    EXPECT_EQ(c.lazy, lazy);
    EXPECT_EQ(device, VideoStack_Find(top, VideoStackLayer::kDrawing));
    host.End();
  }
}

}  // namespace
