// What the lazy device needs to tell that a draw hides everything under it: which texels of an
// uploaded texture are fully opaque, and whether a draw's triangles, in target pixels, cover a
// rectangle whole.
#pragma once
#include <array>
#include <cstdint>
#include <vector>
#include "platform/video/video_device.h"

// One bit a texel: set where the last upload put an alpha of one. Texels never uploaded count as
// not opaque.
class OpacityMask {
 public:
  OpacityMask(int width, int height);
  // Rows of pixels in the texture's format (A8R8G8B8 or A4R4G4B4), `pitch` bytes apart.
  void Upload(VideoFormat format, int x, int y, int width, int height, const uint8_t* pixels, int pitch);
  // Every texel of the rectangle [x0, x1) x [y0, y1) is opaque (the rectangle is cut to the texture).
  bool AllOpaque(int x0, int y0, int x1, int y1) const;

 private:
  int width_, height_, words_;
  std::vector<uint64_t> bits_;
};

struct CoverPoint {
  float x, y;
};
// The triangles of a list that hold the rectangle [x0, x1] x [y0, y1] whole, as indices of their
// vertices: one triangle that does, or two after each other that share an edge and make a convex
// quad that does; empty when none does.
std::vector<std::array<int, 3>> Cover_Find(const std::vector<CoverPoint>& points, int primitiveType, float x0,
                                           float y0, float x1, float y1);
