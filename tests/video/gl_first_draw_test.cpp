// A device's first draw, before any viewport is set: it covers the whole back buffer, as the
// viewport a device starts with does, even where the window's own size (which OpenGL's starting
// viewport takes) is smaller. Run in a child process: the second device made on the shared context
// would leave the shared device's bindings behind for the tests after it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "gl_device_fixture.h"
#include "platform/video/gl/gl_device.h"

namespace gl_device_test {
namespace first_draw {

constexpr int kWidth = 128, kHeight = 96;  // larger each way than the 64 x 64 test window

// A second device of kWidth x kHeight on the shared context; the child ends with 2 without one.
GLDevice* SecondDevice() {
  VideoPresentParams params;
  params.width = kWidth;
  params.height = kHeight;
  GLDeviceHost host{};
  GLDevice* dev = GLDevice_Create(host, params);
  if (!dev) {
    std::fprintf(stderr, "no second device\n");
    std::_Exit(2);
  }
  return dev;
}

[[noreturn]] void DrawWholeTargetFirstThing() {
  GLDevice* dev = SecondDevice();
  // A new device has sent its programs no matrix yet, nor any clear on its own (the counts of what
  // it sends start here).
  if (dev->PlainMatrixUploads() != 0 || dev->ClearsSentAlone() != 0) std::_Exit(4);
  dev->SetRenderState(VRS_CULLMODE, VCULL_NONE);
  dev->Clear(VCLEAR_TARGET, kBlack, 1.0f, 0);
  // Clip space corners: with the starting identity transforms the quad is the whole viewport.
  const ColouredVertex v[6] = {{-1, -1, 0.5f, kRed}, {1, -1, 0.5f, kRed}, {1, 1, 0.5f, kRed},
                               {1, 1, 0.5f, kRed},   {-1, 1, 0.5f, kRed}, {-1, -1, 0.5f, kRed}};
  dev->DrawUser(VPT_TRIANGLELIST, 2, v, *Video_LayoutForCode(0x42));
  // The clear owed the back buffer was made for the draw, with it: no frame before copied a part
  // of the back buffer out.
  if (dev->ClearsSentAlone() != 0) std::_Exit(5);
  std::vector<uint32_t> px(static_cast<size_t>(kWidth) * kHeight, 0);
  if (!dev->ReadPixels(nullptr, 0, 0, kWidth, kHeight, px.data(), kWidth * 4)) std::_Exit(3);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      if (px[static_cast<size_t>(y) * kWidth + x] != kRed) {
        std::fprintf(stderr, "pixel (%d, %d) is %08x\n", x, y, px[static_cast<size_t>(y) * kWidth + x]);
        std::_Exit(1);
      }
  std::_Exit(0);
}

TEST(GLDevice, TheFirstDrawCoversABackBufferLargerThanTheWindow) {
  GLTEST_REQUIRE_DEVICE(dev);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(DrawWholeTargetFirstThing(), testing::ExitedWithCode(0), "");
}

// A new device draws as Direct3D's starting states say, none of them set: counter-clockwise
// triangles (on the target) are culled and clockwise ones kept, and once depth testing is turned
// on a rectangle at the depth the buffer holds passes (less or equal).
[[noreturn]] void DrawWithStartingStates() {
  GLDevice* dev = SecondDevice();
  dev->Clear(VCLEAR_TARGET | VCLEAR_ZBUFFER, kBlack, 0.5f, 0);
  // Clip space has y up, the target y down: right then down on the target is clockwise there.
  const ColouredVertex clockwise[3] = {{-0.9f, 0.9f, 0.5f, kRed}, {-0.1f, 0.9f, 0.5f, kRed}, {-0.9f, 0.1f, 0.5f, kRed}};
  const ColouredVertex counter[3] = {{0.1f, 0.9f, 0.5f, kGreen}, {0.1f, 0.1f, 0.5f, kGreen}, {0.9f, 0.9f, 0.5f, kGreen}};
  dev->DrawUser(VPT_TRIANGLELIST, 1, clockwise, *Video_LayoutForCode(0x42));
  dev->DrawUser(VPT_TRIANGLELIST, 1, counter, *Video_LayoutForCode(0x42));
  dev->SetRenderState(VRS_ZENABLE, 1);
  const ColouredVertex below[3] = {{-0.9f, -0.1f, 0.5f, kBlue}, {-0.1f, -0.1f, 0.5f, kBlue}, {-0.9f, -0.9f, 0.5f, kBlue}};
  dev->DrawUser(VPT_TRIANGLELIST, 1, below, *Video_LayoutForCode(0x42));
  std::vector<uint32_t> px(static_cast<size_t>(kWidth) * kHeight, 0);
  if (!dev->ReadPixels(nullptr, 0, 0, kWidth, kHeight, px.data(), kWidth * 4)) std::_Exit(3);
  auto at = [&](double cx, double cy) {
    const int x = static_cast<int>((cx + 1) / 2 * kWidth), y = static_cast<int>((1 - cy) / 2 * kHeight);
    return px[static_cast<size_t>(y) * kWidth + x];
  };
  if (at(-0.7, 0.7) != kRed) std::_Exit(10);    // clockwise: kept
  if (at(0.3, 0.7) != kBlack) std::_Exit(11);   // counter-clockwise: culled
  if (at(-0.7, -0.3) != kBlue) std::_Exit(12);  // at the stored depth: passes
  std::_Exit(0);
}

TEST(GLDevice, ANewDeviceDrawsAsTheStartingStatesSay) {
  GLTEST_REQUIRE_DEVICE(dev);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(DrawWithStartingStates(), testing::ExitedWithCode(0), "");
}

}  // namespace first_draw
}  // namespace gl_device_test
