// Render targets on the OpenGL device: a draw sampling its own target, whole copies into the back
// buffer, and targets that hold no storage until their pixels are needed.
#include <gtest/gtest.h>


#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "gl_device_fixture.h"
#include "platform/video/recording/recording_device.h"
#include "support/fresh_process.h"

namespace gl_device_test {

// A draw that samples the target it draws into reads a copy of that target as it stood, one copy a
// draw; one that samples another target makes none. The quad drawn mirrored left to right over its
// own target shows the halves swapped, which it could not if it read what it was writing.
TEST(GLDevice, ADrawSamplingItsOwnTargetReadsOneCopyOfIt) {
  GLTEST_REQUIRE_DEVICE(dev);
  auto* gl = static_cast<GLDevice*>(dev);
  constexpr uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u;
  VideoTexture* target = dev->CreateTexture(64, 64, VFMT_A8R8G8B8, true);
  VideoTexture* other = dev->CreateTexture(64, 64, VFMT_A8R8G8B8, true);
  ASSERT_NE(target, nullptr);
  ASSERT_NE(other, nullptr);
  auto paintHalves = [&] {
    ClearRect(dev, target, kRed, 0, 0, 32, 64);
    ClearRect(dev, target, kGreen, 32, 0, 32, 64);
  };
  const TexturedVertex mirrored[6] = {{0, 0, 0.5f, 0xFFFFFFFFu, 1, 0},  {64, 0, 0.5f, 0xFFFFFFFFu, 0, 0},
                                      {64, 64, 0.5f, 0xFFFFFFFFu, 0, 1}, {64, 64, 0.5f, 0xFFFFFFFFu, 0, 1},
                                      {0, 64, 0.5f, 0xFFFFFFFFu, 1, 1},  {0, 0, 0.5f, 0xFFFFFFFFu, 1, 0}};
  auto drawInto = [&](VideoTexture* into) {
    dev->SetRenderTarget(0, into);
    GLTest_SetPixelProjection(dev, 64, 64);
    dev->SetRenderState(VRS_CULLMODE, VCULL_NONE);
    dev->SetRenderState(VRS_ALPHABLENDENABLE, 0);
    dev->SetSamplerState(0, VSS_MINFILTER, VTEXF_POINT);
    dev->SetSamplerState(0, VSS_MAGFILTER, VTEXF_POINT);
    dev->SetTexture(0, target);
    ASSERT_TRUE(dev->DrawUser(VPT_TRIANGLELIST, 2, mirrored, *Video_LayoutForCode(0x142)));
  };
  const struct {
    const char* name;
    VideoTexture* into;
    int draws, copies;
    uint32_t left, right;  // pixels (8, 8) and (56, 8) of where it drew
  } cases[] = {{"over itself", target, 1, 1, kGreen, kRed},
               {"over itself twice", target, 2, 2, kRed, kGreen},
               {"into another target", other, 1, 0, kGreen, kRed}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    paintHalves();
    const int before = gl->FeedbackCopies();
    for (int i = 0; i < c.draws; ++i) drawInto(c.into);
    EXPECT_EQ(gl->FeedbackCopies() - before, c.copies);
    dev->SetTexture(0, nullptr);
    EXPECT_EQ(GLTest_Read(dev, c.into, 8, 8, 1, 1)[0], c.left);
    EXPECT_EQ(GLTest_Read(dev, c.into, 56, 8, 1, 1)[0], c.right);
  }
  dev->SetRenderTarget(0, nullptr);
  dev->DestroyTexture(target);
  dev->DestroyTexture(other);
  EXPECT_EQ(GLTest_ErrorCount(), 0);
}

// The copy a draw over its own target samples is kept for the next such draw and made again for
// a target of another size or format: the draw after it still lands. Each target is drawn over
// itself mirrored, one size after another and back again, and each shows its halves swapped.
TEST(GLDevice, ADrawSamplingItsOwnTargetLandsWhenTheCopyIsMadeAgainForAnotherSize) {
  GLTEST_REQUIRE_DEVICE(dev);
  auto* gl = static_cast<GLDevice*>(dev);
  constexpr uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u;
  const int errorsBefore = GLTest_ErrorCount();
  const struct {
    int size;
    VideoFormat format;
  } targets[] = {{64, VFMT_A8R8G8B8}, {32, VFMT_A8R8G8B8}, {32, VFMT_A4R4G4B4}, {64, VFMT_A8R8G8B8}};
  for (const auto& t : targets) {
    SCOPED_TRACE(::testing::Message() << t.size << " format " << t.format);
    VideoTexture* target = dev->CreateTexture(t.size, t.size, t.format, true);
    ASSERT_NE(target, nullptr);
    const int half = t.size / 2;
    const float n = static_cast<float>(t.size);
    ClearRect(dev, target, kRed, 0, 0, half, t.size);
    ClearRect(dev, target, kGreen, half, 0, half, t.size);
    const TexturedVertex mirrored[6] = {{0, 0, 0.5f, 0xFFFFFFFFu, 1, 0}, {n, 0, 0.5f, 0xFFFFFFFFu, 0, 0},
                                        {n, n, 0.5f, 0xFFFFFFFFu, 0, 1}, {n, n, 0.5f, 0xFFFFFFFFu, 0, 1},
                                        {0, n, 0.5f, 0xFFFFFFFFu, 1, 1}, {0, 0, 0.5f, 0xFFFFFFFFu, 1, 0}};
    dev->SetRenderTarget(0, target);
    dev->SetViewport(0, 0, t.size, t.size, 0, 1);
    GLTest_SetPixelProjection(dev, t.size, t.size);
    dev->SetRenderState(VRS_CULLMODE, VCULL_NONE);
    dev->SetRenderState(VRS_ALPHABLENDENABLE, 0);
    dev->SetSamplerState(0, VSS_MINFILTER, VTEXF_POINT);
    dev->SetSamplerState(0, VSS_MAGFILTER, VTEXF_POINT);
    dev->SetTexture(0, target);
    const int copies = gl->FeedbackCopies();
    ASSERT_TRUE(dev->DrawUser(VPT_TRIANGLELIST, 2, mirrored, *Video_LayoutForCode(0x142)));
    EXPECT_EQ(gl->FeedbackCopies() - copies, 1);
    dev->SetTexture(0, nullptr);
    dev->SetRenderTarget(0, nullptr);
    EXPECT_EQ(GLTest_Read(dev, target, 2, 2, 1, 1)[0], kGreen);
    EXPECT_EQ(GLTest_Read(dev, target, t.size - 3, 2, 1, 1)[0], kRed);
    EXPECT_EQ(GLTest_ErrorCount(), errorsBefore);
    dev->DestroyTexture(target);
  }
}

// The copy a draw over its own target keeps goes with the device: a device made again (a display
// reset, a window made anew) gives back every copy the old one held. The device is made, used and
// destroyed in a new process of its own (the program's shared device is never destroyed), which
// then exits through the leak checker of the test build: a copy left behind fails its exit.
TEST(GLDevice, TheCopiesADrawOverItsOwnTargetKeptGoWithTheDevice) {
  if (FreshProcessArgument()) {
    VideoPresentParams params;
    params.width = params.height = 64;
    VideoWindowDesc desc;
    desc.clientWidth = desc.clientHeight = 64;
    if (!Video_Backend() || !Video_Init(true) || !Video_CreateWindow(desc)) std::exit(kFreshProcessCannotRunHere);
    auto* gl = static_cast<GLDevice*>(VideoStack_Find(Video_CreateDevice(params), VideoStackLayer::kDrawing));
    if (!gl) std::exit(kFreshProcessCannotRunHere);
    // Two stages sampling their own target: a copy kept for each.
    VideoTexture* targets[2] = {gl->CreateTexture(64, 64, VFMT_A8R8G8B8, true),
                                gl->CreateTexture(32, 32, VFMT_A8R8G8B8, true)};
    if (!targets[0] || !targets[1]) std::exit(4);
    const TexturedVertex quad[6] = {{0, 0, 0.5f, 0xFFFFFFFFu, 0, 0},  {64, 0, 0.5f, 0xFFFFFFFFu, 1, 0},
                                    {64, 64, 0.5f, 0xFFFFFFFFu, 1, 1}, {64, 64, 0.5f, 0xFFFFFFFFu, 1, 1},
                                    {0, 64, 0.5f, 0xFFFFFFFFu, 0, 1},  {0, 0, 0.5f, 0xFFFFFFFFu, 0, 0}};
    for (int s = 0; s < 2; ++s) {
      gl->SetRenderTarget(0, targets[s]);
      GLTest_SetPixelProjection(gl, 64, 64);
      gl->SetRenderState(VRS_CULLMODE, VCULL_NONE);
      gl->SetTexture(0, nullptr);
      gl->SetTexture(1, nullptr);
      gl->SetTexture(s, targets[s]);
      if (!gl->DrawUser(VPT_TRIANGLELIST, 2, quad, *Video_LayoutForCode(0x142))) std::exit(5);
    }
    if (gl->FeedbackCopies() != 2) std::exit(6);
    Video_DestroyDevice();
    std::exit(0);
  }
  const int code = RunTestInFreshProcess("device");
  if (code == kFreshProcessCannotRunHere) GTEST_SKIP() << "no OpenGL device could be made here";
  EXPECT_EQ(code, 0) << "4: no target, 5: a draw refused, 6: not one copy a stage; "
                                       "otherwise the leak checker's exit (its report is above)";
}

// The recording device the graphics code's tests draw on refuses a texture exactly where the
// OpenGL device does, so what those tests see of a refused size is what a player's device does.
TEST(GLDevice, TheRecordingDeviceRefusesTheTextureSizesTheOpenGLDeviceRefuses) {
  GLTEST_REQUIRE_DEVICE(dev);
  RecordingDevice recording;
  const int sizes[][2] = {{0, 8}, {8, 0}, {0, 0}, {-1, 8}, {8, -1}, {1, 1}, {8, 8}};
  for (const auto& size : sizes)
    for (bool target : {false, true}) {
      SCOPED_TRACE(::testing::Message() << size[0] << " by " << size[1] << (target ? " target" : ""));
      VideoTexture* gl = dev->CreateTexture(size[0], size[1], VFMT_A8R8G8B8, target);
      VideoTexture* recorded = recording.CreateTexture(size[0], size[1], VFMT_A8R8G8B8, target);
      EXPECT_EQ(gl != nullptr, recorded != nullptr);
      if (gl) dev->DestroyTexture(gl);
      if (recorded) recording.DestroyTexture(recorded);
    }
}

// What follows a whole copy of a target into the back buffer, and where each of the two must
// then read: the copy owes nothing to when, or whether, the device makes it.
struct CopyCase {
  const char* name;
  void (*after)(VideoDevice* dev, VideoTexture* source, VideoTexture* other);
  // Expected pixels (4, 4), (12, 12) and (44, 44) of the back buffer and of the source.
  uint32_t back[3], source[3];
};

// The source is green with a red square from (8, 8) to (16, 16); the back buffer starts black.
TEST(GLDevice, AWholeCopyIntoTheBackBufferReadsAsACopyWhateverFollows) {
  GLTEST_REQUIRE_DEVICE(dev);
  const CopyCase cases[] = {
      {"nothing", [](VideoDevice*, VideoTexture*, VideoTexture*) {}, {kGreen, kRed, kGreen}, {kGreen, kRed, kGreen}},
      {"the source cleared whole",
       [](VideoDevice* d, VideoTexture* s, VideoTexture*) { ClearRect(d, s, kBlue, 0, 0, 64, 64); },
       {kGreen, kRed, kGreen}, {kBlue, kBlue, kBlue}},
      {"the source cleared in part",
       [](VideoDevice* d, VideoTexture* s, VideoTexture*) { ClearRect(d, s, kBlue, 0, 0, 8, 8); },
       {kGreen, kRed, kGreen}, {kBlue, kRed, kGreen}},
      {"the source drawn on",
       [](VideoDevice* d, VideoTexture* s, VideoTexture*) {
         d->SetRenderTarget(0, s);
         ColouredVertex v[6] = {{40, 40, 0, kBlue}, {48, 40, 0, kBlue}, {48, 48, 0, kBlue},
                                {48, 48, 0, kBlue}, {40, 48, 0, kBlue}, {40, 40, 0, kBlue}};
         d->DrawUser(VPT_TRIANGLELIST, 2, v, *Video_LayoutForCode(0x42));
       },
       {kGreen, kRed, kGreen}, {kGreen, kRed, kBlue}},
      {"the back buffer drawn on",
       [](VideoDevice* d, VideoTexture*, VideoTexture*) {
         d->SetRenderTarget(0, nullptr);
         ColouredVertex v[6] = {{40, 40, 0, kBlue}, {48, 40, 0, kBlue}, {48, 48, 0, kBlue},
                                {48, 48, 0, kBlue}, {40, 48, 0, kBlue}, {40, 40, 0, kBlue}};
         d->DrawUser(VPT_TRIANGLELIST, 2, v, *Video_LayoutForCode(0x42));
       },
       {kGreen, kRed, kBlue}, {kGreen, kRed, kGreen}},
      {"the back buffer cleared in part",
       [](VideoDevice* d, VideoTexture*, VideoTexture*) { ClearRect(d, nullptr, kBlue, 40, 40, 8, 8); },
       {kGreen, kRed, kBlue}, {kGreen, kRed, kGreen}},
      {"the back buffer cleared whole",
       [](VideoDevice* d, VideoTexture*, VideoTexture*) { ClearRect(d, nullptr, kBlue, 0, 0, 64, 64); },
       {kBlue, kBlue, kBlue}, {kGreen, kRed, kGreen}},
      {"pixels written into the source",
       [](VideoDevice* d, VideoTexture* s, VideoTexture*) {
         const std::vector<uint32_t> blue(8 * 8, kBlue);  // as the device reads back
         d->UpdateTexture(s, 0, 0, 0, 8, 8, blue.data(), 8 * 4);
       },
       {kGreen, kRed, kGreen}, {kBlue, kRed, kGreen}},
      {"another target copied into the source",
       [](VideoDevice* d, VideoTexture* s, VideoTexture* o) {
         const int r[4] = {0, 0, 64, 64};
         d->StretchRect(o, r, s, r, false);
       },
       {kGreen, kRed, kGreen}, {kWhite, kWhite, kWhite}},
      {"another whole copy into the back buffer",
       [](VideoDevice* d, VideoTexture*, VideoTexture* o) {
         const int r[4] = {0, 0, 64, 64};
         d->StretchRect(o, r, nullptr, r, false);
       },
       {kWhite, kWhite, kWhite}, {kGreen, kRed, kGreen}},
      {"a part copy of the other target over the back buffer",
       [](VideoDevice* d, VideoTexture*, VideoTexture* o) {
         const int r[4] = {0, 0, 8, 8};
         d->StretchRect(o, r, nullptr, r, false);
       },
       {kWhite, kRed, kGreen}, {kGreen, kRed, kGreen}},
      {"the back buffer copied into the other target",
       [](VideoDevice* d, VideoTexture*, VideoTexture* o) {
         const int r[4] = {0, 0, 64, 64};
         d->StretchRect(nullptr, r, o, r, false);
         ClearRect(d, nullptr, kWhite, 0, 0, 64, 64);
         d->StretchRect(o, r, nullptr, r, false);
       },
       {kGreen, kRed, kGreen}, {kGreen, kRed, kGreen}},
  };
  GLTest_SetPixelProjection(dev, 64, 64);
  dev->SetRenderState(VRS_CULLMODE, VCULL_NONE);
  dev->SetRenderState(VRS_ALPHABLENDENABLE, 0);
  dev->SetTexture(0, nullptr);
  const int whole[4] = {0, 0, 64, 64};
  for (const CopyCase& c : cases) {
    SCOPED_TRACE(c.name);
    VideoTexture* source = dev->CreateTexture(64, 64, VFMT_A8R8G8B8, true);
    VideoTexture* other = dev->CreateTexture(64, 64, VFMT_A8R8G8B8, true);
    ASSERT_TRUE(source && other);
    ClearRect(dev, nullptr, kBlack, 0, 0, 64, 64);
    ClearRect(dev, other, kWhite, 0, 0, 64, 64);
    ClearRect(dev, source, kGreen, 0, 0, 64, 64);
    ClearRect(dev, source, kRed, 8, 8, 8, 8);
    dev->SetRenderTarget(0, nullptr);
    ASSERT_TRUE(dev->StretchRect(source, whole, nullptr, whole, false));
    c.after(dev, source, other);
    dev->SetRenderTarget(0, nullptr);
    const std::vector<uint32_t> back = GLTest_Read(dev, nullptr, 0, 0, 64, 64);
    const std::vector<uint32_t> own = GLTest_Read(dev, source, 0, 0, 64, 64);
    const int at[3] = {4 * 64 + 4, 12 * 64 + 12, 44 * 64 + 44};
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(back[static_cast<size_t>(at[i])], c.back[i]) << "back buffer, point " << i;
      EXPECT_EQ(own[static_cast<size_t>(at[i])], c.source[i]) << "source, point " << i;
    }
    // Taking the source away leaves the back buffer as it was.
    dev->DestroyTexture(source);
    const std::vector<uint32_t> kept = GLTest_Read(dev, nullptr, 0, 0, 64, 64);
    EXPECT_EQ(kept, back);
    dev->DestroyTexture(other);
  }
  EXPECT_EQ(GLTest_ErrorCount(), 0);
}

// A render target holds no storage while it is only ever cleared to transparent black (a pooled
// surface waiting to be lent, whose clears the window's stack leaves out); the first use that needs
// its pixels gives it storage that reads as transparent black wherever that use put nothing.
TEST(GLDevice, ATargetHoldsNoStorageUntilItsPixelsAreNeeded) {
  GLTEST_REQUIRE_DEVICE(gl_);
  StackOver stack(gl_);
  VideoDevice* dev = stack.top;
  GLTest_SetPixelProjection(dev, 64, 64);
  dev->SetRenderState(VRS_CULLMODE, VCULL_NONE);
  dev->SetRenderState(VRS_ALPHABLENDENABLE, 0);
  dev->SetTexture(0, nullptr);
  VideoTexture* red = dev->CreateTexture(64, 64, VFMT_A8R8G8B8, true);
  ASSERT_NE(red, nullptr);
  ClearRect(dev, red, kRed, 0, 0, 64, 64);
  using Use = void (*)(VideoDevice*, VideoTexture* target, VideoTexture* red);
  const struct {
    const char* name;
    Use use;
    uint32_t at8, at40;  // pixels (8, 8) and (40, 40) of the target afterwards
  } cases[] = {
      {"read", [](VideoDevice* d, VideoTexture* t, VideoTexture*) { GLTest_Read(d, t, 0, 0, 1, 1); }, 0, 0},
      {"cleared whole to a colour",
       [](VideoDevice* d, VideoTexture* t, VideoTexture*) { ClearRect(d, t, kGreen, 0, 0, 64, 64); }, kGreen, kGreen},
      {"cleared in part", [](VideoDevice* d, VideoTexture* t, VideoTexture*) { ClearRect(d, t, kGreen, 0, 0, 16, 16); },
       kGreen, 0},
      {"drawn into",
       [](VideoDevice* d, VideoTexture* t, VideoTexture*) {
         d->SetRenderTarget(0, t);
         const ColouredVertex v[6] = {{0, 0, 0, kBlue},  {16, 0, 0, kBlue},  {16, 16, 0, kBlue},
                                      {16, 16, 0, kBlue}, {0, 16, 0, kBlue}, {0, 0, 0, kBlue}};
         d->DrawUser(VPT_TRIANGLELIST, 2, v, *Video_LayoutForCode(0x42));
       },
       kBlue, 0},
      {"uploaded in part",
       [](VideoDevice* d, VideoTexture* t, VideoTexture*) {
         const std::vector<uint32_t> white(16 * 16, kWhite);
         d->UpdateTexture(t, 0, 0, 0, 16, 16, white.data(), 16 * 4);
       },
       kWhite, 0},
      {"copied into in part",
       [](VideoDevice* d, VideoTexture* t, VideoTexture* r) {
         const int rect[4] = {0, 0, 16, 16};
         d->StretchRect(r, rect, t, rect, false);
       },
       kRed, 0},
      {"copied from",
       [](VideoDevice* d, VideoTexture* t, VideoTexture* r) {
         const int rect[4] = {0, 0, 64, 64};
         d->StretchRect(t, rect, r, rect, false);
         EXPECT_EQ(GLTest_Read(d, r, 40, 40, 1, 1)[0], 0u) << "what it copied is transparent black";
         ClearRect(d, r, kRed, 0, 0, 64, 64);
       },
       0, 0},
      {"bound to be sampled", [](VideoDevice* d, VideoTexture* t, VideoTexture*) { d->SetTexture(0, t); }, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    VideoTexture* target = dev->CreateTexture(64, 64, VFMT_A8R8G8B8, true);
    ASSERT_NE(target, nullptr);
    // Cleared as a pool clears a surface when it makes it, lends it and gives it back.
    for (int i = 0; i < 3; ++i) ClearRect(dev, target, 0, 0, 0, 64, 64);
    dev->SetRenderTarget(0, nullptr);
    stack.Flush();
    EXPECT_TRUE(target->storageOwed);
    c.use(dev, target, red);
    stack.Flush();
    EXPECT_FALSE(target->storageOwed);
    dev->SetTexture(0, nullptr);
    dev->SetRenderTarget(0, nullptr);
    EXPECT_EQ(GLTest_Read(dev, target, 8, 8, 1, 1)[0], c.at8);
    EXPECT_EQ(GLTest_Read(dev, target, 40, 40, 1, 1)[0], c.at40);
    dev->DestroyTexture(target);
  }
  dev->DestroyTexture(red);
  EXPECT_EQ(GLTest_ErrorCount(), 0);
}

}  // namespace gl_device_test
