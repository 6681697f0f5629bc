// What an uploaded texture's texels are known to be, worked out where its pixels are had (each
// upload) so that a draw of a part of it can say, without reading the pixels again, whether every
// texel that part may sample is opaque or every one transparent: for each block of kBlock x kBlock
// texels, whether all of its texels have an alpha of one and whether all have an alpha of zero.
// Blocks are coarse on purpose: a rectangle is answered from the blocks it touches, so its answer
// holds over every texel of it (and may be "mixed" where its blocks hold texels of both outside it).
#pragma once
#include <cstdint>
#include <vector>

#include "platform/video/quad_facts.h"

class TexelOpacity {
 public:
  static constexpr int kBlock = 8;
  TexelOpacity(int width, int height);
  // The texture's pixels after an upload of [x, x + w) x [y, y + h): rows `pitch` bytes apart of the
  // whole texture, four bytes a texel (alpha in the high byte of a little-endian word) or, with
  // `sixteen`, two (alpha in the high nibble). The blocks the rectangle touches are worked out again.
  void Note(const uint8_t* pixels, int pitch, bool sixteen, int x, int y, int w, int h);
  // What the texels [x0, x1) x [y0, y1) are known to be; unknown when the rectangle is empty or
  // reaches past the texture.
  QuadFacts::Texels Over(int x0, int y0, int x1, int y1) const;
  // What the texels a quad of this texture may sample are known to be (QuadFacts_SampledTexels).
  QuadFacts::Texels OverQuad(const QuadFacts& quad) const;
  int Width() const { return width_; }
  int Height() const { return height_; }

 private:
  int width_, height_, across_, down_, words_;
  // A bit a block, 64 blocks a word, `words_` words a row of blocks.
  std::vector<uint64_t> opaque_, clear_;
};
