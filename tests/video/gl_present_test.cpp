#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "gl_fixture.h"
#include "platform/video/gl/gl_device.h"

// How a frame reaches the window: through OpenGL (a copy into the window's buffer and a swap) or,
// on a software renderer, as a picture the window layer puts into the window; both must show the
// same pixels.
namespace present_test {
struct PresentCase {
  const char* name;
  GLPresentFacts facts;
  GLPresentWay way;
};

GLPresentFacts Windowed() {
  GLPresentFacts f;
  f.pictureHost = f.softwareRenderer = true;
  f.drawableWidth = f.backWidth = 1440;
  f.drawableHeight = f.backHeight = 900;
  return f;
}
template <typename Change>
GLPresentFacts WindowedBut(Change change) {
  GLPresentFacts f = Windowed();
  change(f);
  return f;
}

// The window the device presents to in the picture test: its buffer, and what was put in it.
struct FakeWindow {
  int width = 0, height = 0;
  bool offer = true;  // the window layer has a picture to offer
  bool shows = true;  // and putting it into the window works
  std::vector<uint32_t> buffer;
  std::vector<uint32_t> shown;
  int swaps = 0;
};
FakeWindow* g_window = nullptr;

GLDeviceHost FakeHost(bool pictures) {
  GLDeviceHost h{};
  h.swap = [] { ++g_window->swaps; };
  h.drawableSize = [](int* w, int* hh) { *w = g_window->width, *hh = g_window->height; };
  h.setSwapInterval = [](int) {};
  h.offscreen = false;
  if (pictures) {
    h.pictureBuffer = [](int w, int hh, int* pitch) -> void* {
      if (!g_window->offer) return nullptr;
      // Rows padded past the width, as a shared X image may be.
      *pitch = (w + 3) * 4;
      g_window->buffer.assign(static_cast<size_t>(w + 3) * hh, 0xDEADBEEFu);
      return g_window->buffer.data();
    };
    h.showPicture = [] {
      if (!g_window->shows) return false;
      const int w = g_window->width;
      g_window->shown.clear();
      for (int y = 0; y < g_window->height; ++y)
        for (int x = 0; x < w; ++x) g_window->shown.push_back(g_window->buffer[static_cast<size_t>(y) * (w + 3) + x]);
      return true;
    };
  }
  return h;
}

// The window's own OpenGL buffer, rows top first.
std::vector<uint32_t> ReadWindowBuffer(int w, int h) {
  std::vector<uint32_t> rows(static_cast<size_t>(w) * h);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadPixels(0, 0, w, h, GL_BGRA, GL_UNSIGNED_BYTE, rows.data());
  std::vector<uint32_t> top(rows.size());
  for (int y = 0; y < h; ++y)
    std::memcpy(&top[static_cast<size_t>(y) * w], &rows[static_cast<size_t>(h - 1 - y) * w], static_cast<size_t>(w) * 4);
  return top;
}

struct ColouredVertex {
  float x, y, z;
  uint32_t colour;
};

// An uneven frame over the whole 64 × 64 back buffer: a clear, two triangles, a part clear.
void DrawFrame(VideoDevice* dev) {
  dev->SetRenderTarget(0, nullptr);
  GLTest_SetPixelProjection(dev, 64, 64);
  dev->Clear(VCLEAR_TARGET, 0xFF203040u, 1.0f, 0);
  dev->SetRenderState(VRS_CULLMODE, VCULL_NONE);
  dev->SetRenderState(VRS_ALPHABLENDENABLE, 0);
  dev->SetTexture(0, nullptr);
  const ColouredVertex v[6] = {{2, 3, 0, 0xFFFF0000u},   {40, 6, 0, 0xFF00FF00u},  {10, 30, 0, 0xFF0000FFu},
                               {50, 10, 0, 0xFFFFFF00u}, {60, 50, 0, 0xFFFF00FFu}, {30, 58, 0, 0xFF00FFFFu}};
  dev->DrawUser(VPT_TRIANGLELIST, 2, v, *Video_LayoutForCode(0x42));
  dev->SetViewport(40, 3, 17, 9, 0, 1);
  dev->Clear(VCLEAR_TARGET, 0xFF123456u, 1.0f, 0);
  dev->SetViewport(0, 0, 64, 64, 0, 1);
}
}  // namespace present_test

namespace {
using namespace present_test;

TEST(GLPresent, ThePictureIsUsedOnlyOnASoftwareRendererOneToOne) {
  const PresentCase cases[] = {
      {"a software renderer's window of the frame's size", Windowed(), GLPresentWay::kPicture},
      {"an off-screen window", WindowedBut([](GLPresentFacts& f) { f.offscreen = true; }), GLPresentWay::kSwapOnly},
      {"a window of no size yet", WindowedBut([](GLPresentFacts& f) { f.drawableWidth = 0; }),
       GLPresentWay::kSwapOnly},
      {"a window of no height yet", WindowedBut([](GLPresentFacts& f) { f.drawableHeight = 0; }),
       GLPresentWay::kSwapOnly},
      {"a renderer on a graphics card", WindowedBut([](GLPresentFacts& f) { f.softwareRenderer = false; }),
       GLPresentWay::kCopyAndSwap},
      {"a window layer with no pictures", WindowedBut([](GLPresentFacts& f) { f.pictureHost = false; }),
       GLPresentWay::kCopyAndSwap},
      {"a wider window (a scaled copy)", WindowedBut([](GLPresentFacts& f) { f.drawableWidth = 1920; }),
       GLPresentWay::kCopyAndSwap},
      {"a taller window", WindowedBut([](GLPresentFacts& f) { f.drawableHeight = 1080; }),
       GLPresentWay::kCopyAndSwap},
  };
  for (const PresentCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(GLDevice_ChoosePresent(c.facts), c.way);
  }
}

TEST(GLPresent, SoftwareRenderersAreKnownByName) {
  EXPECT_TRUE(GLDevice_IsSoftwareRenderer("llvmpipe (LLVM 15.0.6, 256 bits)"));
  EXPECT_TRUE(GLDevice_IsSoftwareRenderer("softpipe"));
  EXPECT_TRUE(GLDevice_IsSoftwareRenderer("Mesa DRI Software Rasterizer"));
  EXPECT_FALSE(GLDevice_IsSoftwareRenderer("Mesa Intel(R) UHD Graphics 620 (KBL GT2)"));
  EXPECT_FALSE(GLDevice_IsSoftwareRenderer("AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49)"));
}

// A present leaves at most its own frame in flight, as a window's swap chain does: by the time the
// next frame is presented, a long frame before it is finished, though the next frame's drawing
// asks nothing of the first's. So for an off-screen window, whose swap waits for nothing, and for
// the picture a software renderer presents (its read of the back buffer waits for the whole frame).
TEST(GLPresent, APresentLeavesOnlyItsOwnFrameInFlight) {
  GLTEST_REQUIRE_DEVICE(dev);
  GLDevice* gl = static_cast<GLDevice*>(dev);
  FakeWindow window;
  window.width = window.height = 64;
  g_window = &window;
  GLDeviceHost offscreen{};
  offscreen.offscreen = true;
  const bool software = GLDevice_IsSoftwareRenderer(dev->Caps().description);
  for (const bool picture : {false, true}) {
    if (picture && !software) continue;
    SCOPED_TRACE(picture ? "the picture" : "off-screen");
    gl->SetHost(picture ? FakeHost(true) : offscreen);
    VideoTexture* big = dev->CreateTexture(2048, 2048, VFMT_A8R8G8B8, true);
    ASSERT_NE(big, nullptr);
    dev->SetRenderTarget(0, big);
    GLTest_SetPixelProjection(dev, 2048, 2048);
    dev->SetRenderState(VRS_CULLMODE, VCULL_NONE);
    dev->SetRenderState(VRS_ALPHABLENDENABLE, 1);
    dev->SetRenderState(VRS_SRCBLEND, VBLEND_SRCALPHA);
    dev->SetRenderState(VRS_DESTBLEND, VBLEND_INVSRCALPHA);
    dev->SetTexture(0, nullptr);
    // Eight half-transparent layers over the whole of the 2048-pixel target: a frame's worth of
    // work that a software renderer takes a while over.
    for (int layer = 0; layer < 8; ++layer) {
      const uint32_t c = 0x80000000u | static_cast<uint32_t>(layer * 0x1F0D07);
      const ColouredVertex v[6] = {{0, 0, 0, c},    {2048, 0, 0, c},    {0, 2048, 0, c},
                                   {2048, 0, 0, c}, {2048, 2048, 0, c}, {0, 2048, 0, c}};
      dev->DrawUser(VPT_TRIANGLELIST, 2, v, *Video_LayoutForCode(0x42));
    }
    dev->SetRenderTarget(0, nullptr);
    dev->SetRenderState(VRS_ALPHABLENDENABLE, 0);
    GLsync layered = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    ASSERT_TRUE(dev->Present());
    DrawFrame(dev);
    ASSERT_TRUE(dev->Present());
    GLint status = GL_UNSIGNALED;
    glGetSynciv(layered, GL_SYNC_STATUS, 1, nullptr, &status);
    EXPECT_EQ(status, GL_SIGNALED);
    glDeleteSync(layered);
    dev->DestroyTexture(big);
  }
  gl->SetHost(offscreen);
  g_window = nullptr;
  EXPECT_EQ(GLTest_ErrorCount(), 0);
}

// The same frame presented each way: the picture put into the window holds exactly what the copy
// through OpenGL leaves in the window's buffer, and what a read of the back buffer gives. When the
// window layer cannot give or show a picture, the copy through OpenGL is made after all.
TEST(GLPresent, ThePictureShowsWhatTheCopyThroughOpenGLShows) {
  GLTEST_REQUIRE_DEVICE(dev);
  GLDevice* gl = static_cast<GLDevice*>(dev);
  if (!GLDevice_IsSoftwareRenderer(dev->Caps().description)) GTEST_SKIP() << "not a software renderer";
  FakeWindow window;
  window.width = window.height = 64;
  g_window = &window;

  gl->SetHost(FakeHost(false));
  DrawFrame(dev);
  ASSERT_TRUE(dev->Present());
  EXPECT_EQ(window.swaps, 1);
  const std::vector<uint32_t> copied = ReadWindowBuffer(64, 64);
  const std::vector<uint32_t> back = GLTest_Read(dev, nullptr, 0, 0, 64, 64);
  EXPECT_EQ(copied, back);
  EXPECT_NE(copied[20 * 64 + 20], 0xFF203040u);  // the triangles are in the frame

  // Clear the window's buffer so that only a new copy through OpenGL could fill it again.
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT);
  const std::vector<uint32_t> blank = ReadWindowBuffer(64, 64);
  ASSERT_NE(blank, copied);
  gl->SetHost(FakeHost(true));
  DrawFrame(dev);
  ASSERT_TRUE(dev->Present());
  EXPECT_EQ(window.swaps, 1);  // no swap: the picture is the present
  EXPECT_EQ(window.shown, copied);
  EXPECT_EQ(ReadWindowBuffer(64, 64), blank);  // nothing copied through OpenGL

  for (int refusal = 0; refusal < 2; ++refusal) {
    SCOPED_TRACE(refusal == 0 ? "no picture offered" : "the picture not shown");
    window.offer = refusal != 0;
    window.shows = false;
    window.shown.clear();
    const int swaps = window.swaps;
    DrawFrame(dev);
    ASSERT_TRUE(dev->Present());
    EXPECT_EQ(window.swaps, swaps + 1);
    EXPECT_TRUE(window.shown.empty());
    EXPECT_EQ(ReadWindowBuffer(64, 64), copied);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glClear(GL_COLOR_BUFFER_BIT);
  }

  // The test device's own host: off-screen again.
  GLDeviceHost offscreen{};
  offscreen.offscreen = true;
  gl->SetHost(offscreen);
  g_window = nullptr;
  EXPECT_EQ(GLTest_ErrorCount(), 0);
}
}  // namespace
