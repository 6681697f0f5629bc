/*
 * Keeps one 64 × 64 OpenGL device for the whole test program, with helpers to set it up, read it
 * back and compare pictures. The first GLTest_Device call makes the device or notes why it could
 * not; later calls hand back that same result. GLTest_ErrorCount looks at the stored device too,
 * so it gives 0 until such a call has succeeded.
 */
#include "gl_fixture.h"

#include <gtest/gtest.h>

#include <vector>
#include <cstdint>
#include <cstddef>
#include <cstdio>
#include <utility>

#include "platform/video/device_stack.h"
#include "platform/video/gl/gl_device.h"
#include "support/golden_picture.h"

namespace {
VideoDevice* g_device = nullptr;
const char* g_why = nullptr;
bool g_tried = false;
}  // namespace

VideoDevice* GLTest_Device(const char** whyNot) {
  if (!g_tried) {
    // Set before the attempt, so a failed start is not tried again by the next test.
    g_tried = true;
    VideoPresentParams params;
    params.width = 64;
    params.height = 64;
    VideoWindowDesc desc;
    desc.clientWidth = 64;
    desc.clientHeight = 64;
    // Each step needs the one before; the chain stops at the first failure, and g_why stays null
    // on success.
    if (!Video_Backend()) g_why = "no video back end linked";
    else if (!Video_Init(true)) g_why = "the off-screen video driver did not start";
    else if (!Video_CreateWindow(desc)) g_why = "no OpenGL 3.3 core context";
    // The OpenGL device itself, behind the devices a run without a window draws through.
    else if (!(g_device = VideoStack_Find(Video_CreateDevice(params), VideoStackLayer::kDrawing)))
      g_why = "the OpenGL device could not be made";
  }
  if (whyNot) *whyNot = g_why;
  return g_device;
}

int GLTest_ErrorCount() { return g_device ? static_cast<GLDevice*>(g_device)->ErrorCount() : 0; }

std::vector<uint32_t> GLTest_Read(VideoDevice* dev, VideoTexture* target, int x, int y, int w, int h) {
  // A failed read does not stop the test: the caller still gets w * h pixels, with this fill
  // wherever nothing was written.
  std::vector<uint32_t> pixels(static_cast<size_t>(w) * h, 0xDEADBEEFu);
  EXPECT_TRUE(dev->ReadPixels(target, x, y, w, h, pixels.data(), w * 4));
  return pixels;
}

void GLTest_SetPixelProjection(VideoDevice* dev, int w, int h) {
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  // Gives x' = 2x / w - 1 and y' = 1 - 2y / h: for w = 64, x = 16 lands at -0.5, and y = 0 at the
  // top edge, 1.
  const float proj[16] = {2.0f / w, 0, 0, 0, 0, -2.0f / h, 0, 0, 0, 0, 1, 0, -1, 1, 0, 1};
  dev->SetTransform(VTS_WORLD, identity);
  dev->SetTransform(VTS_VIEW, identity);
  dev->SetTransform(VTS_PROJECTION, proj);
  dev->SetViewport(0, 0, w, h, 0, 1);
}

void GLTest_PutBackStartingStates(VideoDevice* dev) {
  for (auto [state, value] : {std::pair{VRS_ALPHABLENDENABLE, 0u}, {VRS_SRCBLEND, uint32_t(VBLEND_ONE)},
                              {VRS_DESTBLEND, uint32_t(VBLEND_ZERO)}, {VRS_CULLMODE, uint32_t(VCULL_CCW)}})
    dev->SetRenderState(state, value);
  // Only stage 0 is put back; a test that changes another stage's sampler must undo that itself.
  for (auto [type, value] : {std::pair{VSS_ADDRESSU, VTADDRESS_WRAP}, {VSS_ADDRESSV, VTADDRESS_WRAP},
                             {VSS_MAGFILTER, VTEXF_POINT}, {VSS_MINFILTER, VTEXF_POINT}})
    dev->SetSamplerState(0, type, value);
}

std::string GLTest_FirstDifference(const std::vector<uint32_t>& want, const std::vector<uint32_t>& got, const char* wantName,
                                   const char* gotName, int tolerance) {
  // Keeps got[i] below within range.
  if (want.size() != got.size()) return "sizes differ";
  for (size_t i = 0; i < want.size(); ++i)
    if (PixelDistance(want[i], got[i]) > tolerance) {
      char text[128];
      // The index runs row by row: in a 64-wide picture, pixel 130 is x 2, y 2.
      std::snprintf(text, sizeof text, "pixel %zu: %s %08X, %s %08X", i, wantName, want[i], gotName, got[i]);
      return text;
    }
  return {};
}
