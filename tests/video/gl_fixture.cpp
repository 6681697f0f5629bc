#include "gl_fixture.h"

#include <gtest/gtest.h>

#include <vector>
#include <cstdint>
#include <cstddef>

#include "platform/video/gl/gl_device.h"

namespace {
VideoDevice* g_device = nullptr;
const char* g_why = nullptr;
bool g_tried = false;
}  // namespace

VideoDevice* GLTest_Device(const char** whyNot) {
  if (!g_tried) {
    g_tried = true;
    VideoPresentParams params;
    params.width = 64;
    params.height = 64;
    VideoWindowDesc desc;
    desc.clientWidth = 64;
    desc.clientHeight = 64;
    if (!Video_Backend()) g_why = "no video back end linked";
    else if (!Video_Init(true)) g_why = "the off-screen video driver did not start";
    else if (!Video_CreateWindow(desc)) g_why = "no OpenGL 3.3 core context";
    else if (!(g_device = Video_CreateDevice(params))) g_why = "the OpenGL device could not be made";
  }
  if (whyNot) *whyNot = g_why;
  return g_device;
}

int GLTest_ErrorCount() { return g_device ? static_cast<GLDevice*>(g_device)->ErrorCount() : 0; }

std::vector<uint32_t> GLTest_Read(VideoDevice* dev, VideoTexture* target, int x, int y, int w, int h) {
  std::vector<uint32_t> pixels(static_cast<size_t>(w) * h, 0xDEADBEEFu);
  EXPECT_TRUE(dev->ReadPixels(target, x, y, w, h, pixels.data(), w * 4));
  return pixels;
}

void GLTest_SetPixelProjection(VideoDevice* dev, int w, int h) {
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  const float proj[16] = {2.0f / w, 0, 0, 0, 0, -2.0f / h, 0, 0, 0, 0, 1, 0, -1, 1, 0, 1};
  dev->SetTransform(VTS_WORLD, identity);
  dev->SetTransform(VTS_VIEW, identity);
  dev->SetTransform(VTS_PROJECTION, proj);
  dev->SetViewport(0, 0, w, h, 0, 1);
}
