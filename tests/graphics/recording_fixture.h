// Graphics tests on the recording device: every call the graphics code makes is kept.
#pragma once
#include <gtest/gtest.h>

#include "graphics/display_device.h"
#include "graphics/frame.h"
#include "graphics/gpu_state.h"
#include "graphics/render_core.h"
#include "platform/video/recording/recording_device.h"
#include "platform/video/video.h"

class RecordingTest : public ::testing::Test {
 protected:
  RecordingDevice device;
  void SetUp() override {
    Video_SetDevice(&device);
    GR_D3D_SetExitHook([](int) {});
    ASSERT_TRUE(GR_D3D_Init(nullptr, 640, 480, 0));
    device.ClearCalls();
  }
  void TearDown() override {
    GraphicsFlush();
    GR_Shutdown();
    Video_SetDevice(nullptr);
  }
};
