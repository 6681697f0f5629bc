// Sprites loaded from files: a save area and bundle (IoFixture), a 256 × 256 recording device
// and a fresh sprite table, and a way to put image bytes where the loaders look.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "graphics/display_device.h"
#include "graphics/frame.h"
#include "platform/video/recording/recording_device.h"
#include "platform/video/video.h"
#include "sprite/sprite_table.h"
#include "support/image_encode.h"
#include "support/io_fixture.h"
#include "support/temp_folder.h"

class SpriteFileFixture : public IoFixture {
 protected:
  void SetUp() override {
    IoFixture::SetUp();
    Video_SetDevice(&device_);
    GR_D3D_SetExitHook([](int) {});
    ASSERT_TRUE(GR_D3D_Init(nullptr, 256, 256, 0));
    SpriteTable_Init();
  }
  void TearDown() override {
    SpriteTable_Shutdown();
    GR_Shutdown();
    Video_SetDevice(nullptr);
    IoFixture::TearDown();
  }
  void Write(const std::string& path, const Bytes& b) {
    ASSERT_TRUE(WriteTestFile(path, std::string(b.begin(), b.end())));
  }
  RecordingDevice device_;
};
