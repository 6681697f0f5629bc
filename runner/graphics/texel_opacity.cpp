/*
 * Remembers, block by block, whether a texture's texels are all fully opaque or all fully
 * transparent, so that a quad can be classified without reading pixels again. Note scans pixels
 * and sets or clears one bit per block in two bitmaps; Over and OverQuad combine those bits for an
 * area. Blocks that are mixed or not yet noted have neither bit, which makes the answer unknown.
 */
#include "graphics/texel_opacity.h"

#include <algorithm>
#include <cstring>

TexelOpacity::TexelOpacity(int width, int height)
    : width_(width),
      height_(height),
      across_((width + kBlock - 1) / kBlock),
      down_((height + kBlock - 1) / kBlock),
      words_((across_ + 63) / 64),
      opaque_(static_cast<size_t>(words_) * down_, 0),
      clear_(static_cast<size_t>(words_) * down_, 0) {}

// pixels must point at the texture's first texel, not the rectangle's: blocks touched only in part
// are scanned whole, using absolute coordinates.
void TexelOpacity::Note(const uint8_t* pixels, int pitch, bool sixteen, int x, int y, int w, int h) {
  const int bx0 = std::max(x, 0) / kBlock, by0 = std::max(y, 0) / kBlock;
  const int bx1 = std::min((std::min(x + w, width_) + kBlock - 1) / kBlock, across_);
  const int by1 = std::min((std::min(y + h, height_) + kBlock - 1) / kBlock, down_);
  for (int by = by0; by < by1; ++by)
    for (int bx = bx0; bx < bx1; ++bx) {
      bool opaque = true, clear = true;
      for (int ty = by * kBlock; ty < std::min((by + 1) * kBlock, height_); ++ty) {
        const uint8_t* row = pixels + static_cast<size_t>(ty) * pitch;
        for (int tx = bx * kBlock; tx < std::min((bx + 1) * kBlock, width_); ++tx) {
          unsigned alpha;
          if (sixteen) {
            uint16_t v;
            std::memcpy(&v, row + tx * 2, 2);
            // Spreads the 4-bit alpha over 0..255: 15 gives 255 and 8 gives 136.
            alpha = (v >> 12) * 0x11u;
          } else {
            alpha = row[tx * 4 + 3];
          }
          opaque = opaque && alpha == 255;
          clear = clear && alpha == 0;
        }
      }
      // Each block row starts on a new word: block column 70 is bit 6 of the row's second word.
      const size_t word = static_cast<size_t>(by) * words_ + bx / 64;
      const uint64_t bit = uint64_t(1) << (bx % 64);
      opaque_[word] = opaque ? opaque_[word] | bit : opaque_[word] & ~bit;
      clear_[word] = clear ? clear_[word] | bit : clear_[word] & ~bit;
    }
}

// The answer is per block, so a mixed block at the edge gives unknown even if the texels asked for
// are all opaque.
QuadFacts::Texels TexelOpacity::Over(int x0, int y0, int x1, int y1) const {
  if (x0 < 0 || y0 < 0 || x1 > width_ || y1 > height_ || x0 >= x1 || y0 >= y1) return QuadFacts::kTexelsUnknown;
  const int bx0 = x0 / kBlock, bx1 = (x1 - 1) / kBlock, by0 = y0 / kBlock, by1 = (y1 - 1) / kBlock;
  bool opaque = true, clear = true;
  for (int by = by0; by <= by1 && (opaque || clear); ++by)
    for (int w = bx0 / 64; w <= bx1 / 64; ++w) {
      uint64_t bits = ~uint64_t(0);
      if (w == bx0 / 64) bits &= ~uint64_t(0) << (bx0 % 64);
      // For columns 3 to 5 the two masks leave bits 3, 4 and 5. Column 63 of a word skips this
      // step, as a shift by 64 is undefined.
      if (w == bx1 / 64 && bx1 % 64 != 63) bits &= ~(~uint64_t(0) << (bx1 % 64 + 1));
      const size_t word = static_cast<size_t>(by) * words_ + w;
      opaque = opaque && (opaque_[word] & bits) == bits;
      clear = clear && (clear_[word] & bits) == bits;
    }
  return opaque ? QuadFacts::kTexelsOpaque : clear ? QuadFacts::kTexelsTransparent : QuadFacts::kTexelsUnknown;
}

QuadFacts::Texels TexelOpacity::OverQuad(const QuadFacts& quad) const {
  int box[4];
  if (!QuadFacts_SampledTexels(quad, width_, height_, box)) return QuadFacts::kTexelsUnknown;
  return Over(box[0], box[1], box[2], box[3]);
}
