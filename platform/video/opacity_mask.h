// Which texels of an uploaded texture are fully opaque and which are fully clear, and how high an
// alpha each small block of them may reach, worked out once where an upload's pixels are had: the
// runner's upload (runner/graphics/device_texture.cpp) makes it and hands it to the device with
// the upload (VideoDevice::UpdateTexture), so that the batcher's declaration of each quad's texels
// (Over, OverQuad) and the lazy device's rules (which read it texel by texel, without reading the
// page back) read the one mask; a device handed an upload with no mask works one out the same way.
// Once handed on a mask is not changed: the next upload works on a copy where it is still held.
#pragma once
#include <cstdint>
#include <vector>
#include "platform/video/quad_facts.h"
#include "platform/video/video_device.h"

// Of a row of pixels kept 64 to a word, the bits of word `w` (one from x0 >> 6 to (x1 - 1) >> 6)
// that lie in [x0, x1).
inline uint64_t RowBits_Within(int w, int x0, int x1) {
  uint64_t bits = ~uint64_t(0);
  if (w == x0 >> 6) bits &= ~uint64_t(0) << (x0 & 63);
  if (w == (x1 - 1) >> 6 && (x1 & 63)) bits &= ~uint64_t(0) >> (64 - (x1 & 63));
  return bits;
}

// Two bits a texel: whether the last upload put an alpha of one there, and whether it put an alpha
// of zero. Texels never uploaded count as neither. And a byte for each block of kPeakBlock x
// kPeakBlock texels: at least the highest alpha in it (255 until an upload covers it whole; one
// covering part of it can only raise it), for the texels too faint for an added layer to change.
class OpacityMask {
 public:
  OpacityMask(int width, int height);
  // Rows of pixels in the texture's format (A8R8G8B8 or A4R4G4B4), `pitch` bytes apart.
  void Upload(VideoFormat format, int x, int y, int width, int height, const uint8_t* pixels, int pitch);
  // Every texel of the rectangle [x0, x1) x [y0, y1) is opaque (the rectangle is cut to the texture).
  bool AllOpaque(int x0, int y0, int x1, int y1) const { return All(bits_, x0, y0, x1, y1); }
  // Every texel of the rectangle has an alpha of zero (the rectangle is cut to the texture).
  bool AllClear(int x0, int y0, int x1, int y1) const { return All(clear_, x0, y0, x1, y1); }
  // The texels of [x0, x1) clear in every row of [y0, y1), a bit each as a row holds them (the
  // rectangle cut to the texture; no row left: every bit set), for AllSetIn over [x0, x1).
  void ClearAcross(int x0, int y0, int x1, int y1, std::vector<uint64_t>* out) const;
  // Every bit of [x0, x1) (cut to the texture) is set in a row ClearAcross made.
  bool AllSetIn(const std::vector<uint64_t>& row, int x0, int x1) const { return All(row, x0, 0, x1, 1); }
  static constexpr int kPeakBlock = 4;
  // For each column of blocks, the highest alpha any texel of [x0, x1) x [y0, y1) may have there (the
  // rectangle cut to the texture, widened to whole blocks; no row left: zero), for PeakIn.
  void PeakAcross(int x0, int y0, int x1, int y1, std::vector<uint8_t>* out) const;
  // The highest of a row PeakAcross made over the blocks [x0, x1) (in texels, cut to the texture) lies in.
  int PeakIn(const std::vector<uint8_t>& row, int x0, int x1) const;
  int Width() const { return width_; }
  int Height() const { return height_; }

  // Blocks of kBlock x kBlock texels, for an answer over a quad's texels that reads a few words:
  // what the texels [x0, x1) x [y0, y1) are known to be from the blocks the rectangle touches, so
  // that it holds over every texel of it (and may be "mixed" where its blocks hold texels of both
  // outside it); unknown when the rectangle is empty or reaches past the texture, and until one
  // upload has covered the whole texture.
  static constexpr int kBlock = 8;
  QuadFacts::Texels Over(int x0, int y0, int x1, int y1) const;
  // What the texels a quad of this texture may sample are known to be (QuadFacts_SampledTexels).
  QuadFacts::Texels OverQuad(const QuadFacts& quad) const;
  // One upload has covered the whole texture.
  bool Whole() const { return whole_; }

 private:
  bool All(const std::vector<uint64_t>& plane, int x0, int y0, int x1, int y1) const;
  // The blocks of [x0, x1) x [y0, y1), from the texels' bits.
  void NoteBlocks(int x0, int y0, int x1, int y1);
  int width_, height_, words_;
  std::vector<uint64_t> bits_, clear_;
  int blocksAcross_;
  std::vector<uint8_t> peak_;
  // A bit a block of kBlock texels, 64 blocks a word, `blockWords_` words a row of blocks.
  int across_, down_, blockWords_;
  std::vector<uint64_t> opaqueBlocks_, clearBlocks_;
  bool whole_ = false;
};
