// The stack of devices built for each purpose in front of a recording device: which layers stand
// in it, when a frame's draws reach the device at its bottom, and that taking it apart deletes
// only what was built, handing on what the layers still hold.
#include <gtest/gtest.h>

#include <string>

#include "platform/video/device_stack.h"
#include "platform/video/lazy/lazy_device.h"
#include "platform/video/pass_through_device.h"
#include "platform/video/recording/recording_device.h"

namespace {

// Two frames drawn into the back buffer: a clear and a draw, then a clear alone. Gives the draws
// that had reached the recording device by the first present.
int TwoFrames(VideoDevice* top, const RecordingDevice& bottom) {
  VideoVertexLayout layout;
  layout.Add(VVU_POSITION, VVT_FLOAT3, 0);
  float v[9] = {};
  int w = 0, h = 0;
  top->GetBackBufferSize(&w, &h);
  top->SetRenderState(VRS_ZENABLE, 0);
  top->SetRenderState(VRS_STENCILENABLE, 0);
  top->SetViewport(0, 0, w, h, 0, 1);
  top->Clear(VCLEAR_TARGET, 0, 1, 0);
  top->DrawUser(VPT_TRIANGLELIST, 1, v, layout);
  top->Present();
  const int byFirstPresent = bottom.Count("DrawUser");
  top->Clear(VCLEAR_TARGET, 0, 1, 0);
  top->Present();
  return byFirstPresent;
}

struct StackCase {
  const char* what;
  VideoStackPurpose purpose;
  bool reused;          // the lazy device reuses still pictures
  bool lazy;            // the lazy device stands in front of the bottom
  int byFirstPresent;   // the first frame's draw has reached the bottom at its present
  int drawnInAll;       // once the stack is taken apart
  bool leftOut;         // the stack counts that draw as left out
};

const StackCase kStackCases[] = {
    {"a window hands each frame on at its present", VideoStackPurpose::kWindow, true, true, 1, 1, false},
    {"headless hands each frame on at its present, with nothing reused", VideoStackPurpose::kHeadless, false, true,
     1, 1, false},
    {"the test host hands a frame on a frame late, leaving out what nothing read", VideoStackPurpose::kTestHost,
     true, true, 0, 0, true},
    {"scene capture stacks as a window does", VideoStackPurpose::kSceneCapture, true, true, 1, 1, false},
};

TEST(DeviceStack, EachPurposeStacksItsLayersAndHandsFramesOnAsItShould) {
  for (const StackCase& c : kStackCases) {
    SCOPED_TRACE(c.what);
    RecordingDevice bottom;
    VideoDevice* top = VideoStack_Build(c.purpose, &bottom);
    ASSERT_NE(nullptr, top);
    EXPECT_NE(&bottom, top);
    VideoDevice* lazy = VideoStack_Find(top, VideoStackLayer::kLazy);
    EXPECT_EQ(top, lazy);  // the lazy device heads every stack, reusing still pictures or not
    EXPECT_EQ(c.lazy, lazy != nullptr);
    EXPECT_EQ(c.reused, lazy && static_cast<LazyDevice*>(lazy)->Reuses());
    if (lazy) {
      EXPECT_EQ(&bottom, static_cast<PassThroughDevice*>(lazy)->Inner());
    }
    EXPECT_EQ(&bottom, VideoStack_Find(top, VideoStackLayer::kDrawing));

    EXPECT_EQ(c.byFirstPresent, TwoFrames(top, bottom));
    if (lazy) static_cast<LazyDevice*>(lazy)->Flush();
    EXPECT_EQ(c.leftOut, VideoStack_DrawsLeftOut(top) > 0);
    EXPECT_EQ(lazy ? static_cast<LazyDevice*>(lazy)->LeftOut() : 0, VideoStack_DrawsLeftOut(top));

    EXPECT_EQ(&bottom, VideoStack_TakeApart(top));
    EXPECT_EQ(c.drawnInAll, bottom.Count("DrawUser"));
    EXPECT_EQ(2, bottom.Count("Present"));
  }
}

// What the layers still hold reaches the bottom as they are deleted, the top first, and a device
// the stack was built on is left to its owner even when it hands calls on itself (the capturing
// device of the scenes).
TEST(DeviceStack, TakingApartDeletesOnlyWhatWasBuiltAndHandsOnWhatItHeld) {
  RecordingDevice drawn;
  PassThroughDevice capture(&drawn);
  VideoDevice* top = VideoStack_Build(VideoStackPurpose::kTestHost, &capture);
  ASSERT_NE(&capture, top);
  EXPECT_EQ(&drawn, VideoStack_Find(top, VideoStackLayer::kDrawing));
  top->Clear(VCLEAR_TARGET, 0xFF102030, 1, 0);
  EXPECT_EQ(0, drawn.Count("Clear"));  // the test host's lazy device keeps it for now
  EXPECT_EQ(&capture, VideoStack_TakeApart(top));
  EXPECT_EQ(1, drawn.Count("Clear"));
  // Taken apart once, the stack is gone: the bottom is given back as any other device is.
  EXPECT_EQ(&capture, VideoStack_TakeApart(&capture));
  EXPECT_EQ(nullptr, VideoStack_TakeApart(nullptr));
  EXPECT_EQ(nullptr, VideoStack_Build(VideoStackPurpose::kWindow, nullptr));
  EXPECT_EQ(nullptr, VideoStack_Find(nullptr, VideoStackLayer::kDrawing));
  EXPECT_EQ(0, VideoStack_DrawsLeftOut(nullptr));
}

}  // namespace
