// One off-screen OpenGL device for the whole test program; tests skip when none can be had.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/video/video.h"

// The shared device, or null (with the reason) when this machine has no OpenGL.
VideoDevice* GLTest_Device(const char** whyNot);
// The device's OpenGL error count (tests expect it unchanged).
int GLTest_ErrorCount();

#define GLTEST_REQUIRE_DEVICE(dev)                                   \
  const char* why_ = nullptr;                                        \
  VideoDevice* dev = GLTest_Device(&why_);                           \
  if (!dev) GTEST_SKIP() << "no OpenGL 3.3 context: " << why_

// A pixel-space orthographic projection with row 0 at the top over a w × h viewport, as the runner
// sets for a view.
void GLTest_SetPixelProjection(VideoDevice* dev, int w, int h);

// Reads a width × height block of BGRA pixels of a target (null: back buffer).
std::vector<uint32_t> GLTest_Read(VideoDevice* dev, VideoTexture* target, int x, int y, int w, int h);

// The device is shared by every test of the program: puts back the blend, cull and sampler states
// the others take as its starting state.
void GLTest_PutBackStartingStates(VideoDevice* dev);

// The first pixel that differs between two equal-sized pictures (in a channel by more than
// `tolerance`), as text naming both sides, or empty.
std::string GLTest_FirstDifference(const std::vector<uint32_t>& want, const std::vector<uint32_t>& got, const char* wantName,
                                   const char* gotName, int tolerance = 0);
