// Which pixels of a render target are known to hold an alpha of one, from the calls made into it:
// what lets a draw of a surface's opaque part hide what lies under it without the surface being
// read back. A pixel is known opaque only after a whole clear to an opaque colour or a draw that
// left its own opaque source there (see Rule_NoteDrawn), and stays so only while every later call
// that may touch it keeps an alpha of one at one; anything else the device cannot follow forgets
// what it touches, or the whole.
//
// A target the world is drawn into takes a mark a sprite, each forgetting a rectangle, and is most
// often cleared whole again before anything asks what it holds: what is forgotten is kept as its
// rectangles (they commute with each other) and worked into the rows only when a pixel is made
// opaque after them, a question needs the rows or the list grows past its bound; a fill drops
// them. A question over pixels one of them touches is answered without them. The bound grows with
// the target, so that a frame of tens of thousands of sprites into the world's surface is dropped
// whole by the next clear rather than worked in thousands at a time: at most a byte a pixel of
// the target (a quarter of what its own texels take), and no more row work than working each in
// as it came, since each rectangle is worked in once at most.
#pragma once
#include <cstdint>
#include <vector>
#include "platform/video/lazy/cover.h"
#include "platform/video/opacity_mask.h"

class DrawnOpacity {
 public:
  DrawnOpacity(int width, int height);
  int Width() const { return width_; }
  int Height() const { return height_; }
  // Every pixel known opaque, or none.
  void Fill(bool opaque);
  // The rectangle's pixels (cut to the target) known opaque, or no longer known.
  void Set(const PixelRect& r) { Mark(r, true); }
  void Unset(const PixelRect& r);
  // The rectangles forgotten and not yet worked into the rows: at most MostForgotten(), a sixteenth
  // of the target's pixels (each kept takes 16 bytes), and never fewer than kLeastForgotten.
  static constexpr size_t kLeastForgotten = 4096;
  size_t MostForgotten() const { return mostForgotten_; }
  size_t Forgotten() const { return forgotten_.size(); }
  // Every pixel of [x0, x1) x [y0, y1) is known opaque (the rectangle cut to the target; an empty one
  // is).
  bool AllOpaque(int x0, int y0, int x1, int y1) const;
  // At most `most` rectangles apart of pixels known opaque within `within`, each made of whole blocks
  // of kBlock x kBlock pixels, the largest found first (each the largest of what the ones before it
  // leave); worked out again only after the mask changed.
  static constexpr int kBlock = 8;
  std::vector<PixelRect> LargestOpaque(const PixelRect& within, int most) const;

 private:
  void Mark(const PixelRect& r, bool opaque);
  // The rows' bits of [x0, x1) x [y0, y1), within the target and not empty.
  void MarkRows(int x0, int y0, int x1, int y1, bool opaque) const;
  // The rectangles forgotten since, worked into the rows.
  void Forget() const;
  int width_, height_, words_;
  size_t mostForgotten_;
  uint64_t changes_ = 0;
  // Of each row: every pixel known opaque (1) or none (0), its bits then not kept; -1: as its bits
  // say. A clear, or a copy or a draw across whole rows, then costs a byte a row. What the rows
  // say, less the rectangles forgotten since (each cut to the target, none empty) and their box.
  mutable std::vector<uint64_t> bits_;
  mutable std::vector<int8_t> rows_;
  mutable std::vector<PixelRect> forgotten_;
  mutable PixelRect forgottenBox_{};
  // What the last Fill left every pixel (1 opaque, 0 not known), while nothing has been marked
  // since; -1 otherwise.
  int8_t filled_ = 0;
  // The last answer of LargestOpaque, and what it was asked over.
  mutable uint64_t askedAt_ = ~uint64_t(0);
  mutable PixelRect asked_{};
  mutable int askedMost_ = 0;
  mutable std::vector<PixelRect> answer_;
};
