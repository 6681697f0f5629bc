// Which texels of an uploaded texture are fully opaque and which are fully clear, and how high an
// alpha each small block of them may reach: what the lazy device's rules read of a page's texels
// without reading the page back.
#pragma once
#include <cstdint>
#include <vector>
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

 private:
  bool All(const std::vector<uint64_t>& plane, int x0, int y0, int x1, int y1) const;
  int width_, height_, words_;
  std::vector<uint64_t> bits_, clear_;
  int blocksAcross_;
  std::vector<uint8_t> peak_;
};
