// The one 64 × 64 off-screen frame the golden-picture tests draw through the runner's graphics
// layer on the OpenGL device, and the comparison of a frame with a golden picture.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

constexpr int GOLDEN_FRAME_SIZE = 64;

// Made at the first call; false when this machine has no OpenGL 3.3 context.
bool GoldenFrame_Ready();
// The back buffer as 0xAARRGGBB words, row by row.
std::vector<uint32_t> GoldenFrame_Read();
// Writes the frame to <build>/video_golden/<name>.png and compares it with
// tests/video/golden/<name>.png: at most `allowed` pixels may differ by more than 8 in a
// channel (a software renderer's rounding at edges). DW_UPDATE_GOLDEN=1 rewrites the golden.
void GoldenFrame_Compare(const std::string& name, const std::vector<uint32_t>& frame, int allowed);

#define REQUIRE_GOLDEN_FRAME() \
  if (!GoldenFrame_Ready()) GTEST_SKIP() << "no OpenGL 3.3 context on this machine (off-screen driver unavailable)"
