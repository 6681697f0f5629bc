/*
 * Turns uploaded pixels into bits per texel and summaries per block, then answers for a rectangle
 * by testing whole words instead of pixels. Upload writes the texel planes, then the peak bytes,
 * and last has NoteBlocks derive the block bits from the planes. Over reads just the block bits,
 * All and ClearAcross the texel bits, PeakAcross the peak bytes. Doubt falls one way: a mixed
 * block has neither bit, and a partly covered block keeps its old peak if that is higher.
 */
#include "platform/video/opacity_mask.h"

#include <algorithm>

// Initialisers run in the order the header declares the members, and several read earlier ones:
// clear_ is sized from bits_, peak_ needs blocksAcross_, the block planes need blockWords_ and
// down_. Sizes round up so that a partial word or block at the edge has its own entry: a width of
// 100 takes 2 words, 25 peak blocks and 13 blocks of kBlock.
OpacityMask::OpacityMask(int width, int height)
    : width_(width), height_(height), words_((width + 63) / 64), bits_(static_cast<size_t>(words_) * height, 0),
      clear_(bits_.size(), 0), blocksAcross_((width + kPeakBlock - 1) / kPeakBlock),
      peak_(static_cast<size_t>(blocksAcross_) * ((height + kPeakBlock - 1) / kPeakBlock), 255),
      across_((width + kBlock - 1) / kBlock),
      down_((height + kBlock - 1) / kBlock),
      blockWords_((across_ + 63) / 64),
      opaqueBlocks_(static_cast<size_t>(blockWords_) * down_, 0),
      clearBlocks_(opaqueBlocks_.size(), 0) {}

// The rectangle must lie within the texture, as rows and columns index the planes directly.
// `pixels` points at the texel for (x, y), not at the texture's origin.
void OpacityMask::Upload(VideoFormat format, int x, int y, int width, int height, const uint8_t* pixels, int pitch) {
  const bool four = format == VFMT_A4R4G4B4;
  const int bytes = four ? 2 : 4;
  auto opaque = [&](const uint8_t* texel) -> uint64_t {
    // In A4R4G4B4 the low half of byte 1 is red and is masked off, so 0xF3 there still counts as
    // opaque.
    return four ? (texel[1] & 0xF0) == 0xF0 : texel[3] == 0xFF;
  };
  auto clear = [&](const uint8_t* texel) -> uint64_t { return four ? (texel[1] & 0xF0) == 0 : texel[3] == 0; };
  // The old bit is dropped before the new one goes in, so a later upload can also turn a bit off.
  // Column 70 is bit 6 of word 1.
  const auto set = [](uint64_t* plane, int at, uint64_t bit) {
    plane[at >> 6] = (plane[at >> 6] & ~(uint64_t(1) << (at & 63))) | bit << (at & 63);
  };
  for (int r = 0; r < height; ++r) {
    const uint8_t* row = pixels + static_cast<size_t>(pitch) * r;
    uint64_t* bits = bits_.data() + static_cast<size_t>(words_) * (y + r);
    uint64_t* clears = clear_.data() + static_cast<size_t>(words_) * (y + r);
    int c = 0;
    // Texel by texel up to a word's start, whole words, then texel by texel to the end: a page is
    // uploaded whole at start-up, and its mask is made then.
    for (; c < width && ((x + c) & 63); ++c) {
      set(bits, x + c, opaque(row + c * bytes));
      set(clears, x + c, clear(row + c * bytes));
    }
    // With x = 10 and width = 200, the first loop takes 54 texels to reach column 64, this one
    // writes columns 64 to 191 as two words, and the last takes the remaining 18. A whole word can
    // be overwritten unread because the upload supplies all 64 of its texels.
    for (; c + 64 <= width; c += 64) {
      uint64_t word = 0, none = 0;
      const uint8_t* texel = row + c * bytes;
      for (int k = 0; k < 64; ++k) word |= opaque(texel + k * bytes) << k, none |= clear(texel + k * bytes) << k;
      bits[(x + c) >> 6] = word;
      clears[(x + c) >> 6] = none;
    }
    for (; c < width; ++c) {
      set(bits, x + c, opaque(row + c * bytes));
      set(clears, x + c, clear(row + c * bytes));
    }
  }
  // Each block the upload touches: the highest alpha it put there, over the block's own when it
  // left some of the block's texels as they were. A block row's texels are read row by row, as
  // they lie in memory.
  const int bx0 = x / kPeakBlock, bx1 = (x + width - 1) / kPeakBlock;
  std::vector<uint8_t> most(static_cast<size_t>(bx1 - bx0 + 1));
  const int alphaAt = four ? 1 : 3;
  // Each pass handles one row of blocks, and the inner loop advances r. For y = 6 and height = 5,
  // the first pass takes rows 6 and 7, the second rows 8 to 10.
  for (int r = 0; r < height;) {
    const int by = (y + r) / kPeakBlock;
    const int top = by * kPeakBlock, bottom = std::min((by + 1) * kPeakBlock, height_);
    std::fill(most.begin(), most.end(), uint8_t(0));
    for (const int last = std::min(height, bottom - y); r < last; ++r) {
      const uint8_t* texel = pixels + static_cast<size_t>(pitch) * r + alphaAt;
      uint8_t* block = most.data() - bx0;
      // The byte holding alpha rises with it in either format: a block's highest is taken, then
      // widened. Texel by texel up to a block's start, whole blocks, then texel by texel to the end.
      const auto take = [&](int column, uint8_t a) {
        // Widens four bits to eight so that both formats share one scale: 15 becomes 255 and 10
        // becomes 170.
        if (four) a = static_cast<uint8_t>((a >> 4) * 17);
        uint8_t& m = block[column / kPeakBlock];
        if (a > m) m = a;
      };
      int c = x;
      const int end = x + width;
      for (; c < end && c % kPeakBlock; ++c, texel += bytes) take(c, *texel);
      // The loop below names exactly four texels a block, so it must be rewritten if kPeakBlock
      // changes.
      static_assert(kPeakBlock == 4);
      for (; c + kPeakBlock <= end; c += kPeakBlock, texel += kPeakBlock * bytes)
        take(c, std::max(std::max(texel[0], texel[bytes]), std::max(texel[2 * bytes], texel[3 * bytes])));
      for (; c < end; ++c, texel += bytes) take(c, *texel);
    }
    // `bottom` is already cut to the texture, so a short last row of blocks can still count as
    // covered; the width is treated alike below.
    const bool rowsWhole = y <= top && y + height >= bottom;
    uint8_t* peaks = peak_.data() + static_cast<size_t>(by) * blocksAcross_;
    for (int bx = bx0; bx <= bx1; ++bx) {
      const bool whole = rowsWhole && x <= bx * kPeakBlock && x + width >= std::min((bx + 1) * kPeakBlock, width_);
      const uint8_t got = most[static_cast<size_t>(bx - bx0)];
      // Only a fully covered block may have its peak lowered; otherwise a texel the upload left
      // alone may still hold the old highest alpha.
      peaks[bx] = whole ? got : std::max(peaks[bx], got);
    }
  }
  // Must follow the texel loops, since it reads the bits they wrote.
  NoteBlocks(x, y, x + width, y + height);
  // Stays set once reached. Two uploads of half the texture each do not set it.
  whole_ = whole_ || (x <= 0 && y <= 0 && x + width >= width_ && y + height >= height_);
}

void OpacityMask::NoteBlocks(int x0, int y0, int x1, int y1) {
  // A block of kBlock texels never straddles a word of the texels' bits.
  static_assert(64 % kBlock == 0);
  // Rounds outward to whole blocks: columns 5 to 16 touch blocks 0 to 2, and each is judged over
  // all its texels, including those outside the upload.
  const int bx1 = (std::min(x1, width_) + kBlock - 1) / kBlock, by1 = (std::min(y1, height_) + kBlock - 1) / kBlock;
  for (int by = std::max(y0, 0) / kBlock; by < by1; ++by)
    for (int bx = std::max(x0, 0) / kBlock; bx < bx1; ++bx) {
      const int tx0 = bx * kBlock, ty0 = by * kBlock;
      const int tx1 = std::min(tx0 + kBlock, width_), ty1 = std::min(ty0 + kBlock, height_);
      const bool opaque = All(bits_, tx0, ty0, tx1, ty1), clear = All(clear_, tx0, ty0, tx1, ty1);
      const size_t word = static_cast<size_t>(by) * blockWords_ + bx / 64;
      const uint64_t bit = uint64_t(1) << (bx % 64);
      opaqueBlocks_[word] = opaque ? opaqueBlocks_[word] | bit : opaqueBlocks_[word] & ~bit;
      clearBlocks_[word] = clear ? clearBlocks_[word] | bit : clearBlocks_[word] & ~bit;
    }
}

QuadFacts::Texels OpacityMask::Over(int x0, int y0, int x1, int y1) const {
  // Refuses a rectangle that reaches outside, where All would cut it.
  if (!whole_ || x0 < 0 || y0 < 0 || x1 > width_ || y1 > height_ || x0 >= x1 || y0 >= y1)
    return QuadFacts::kTexelsUnknown;
  const int bx0 = x0 / kBlock, bx1 = (x1 - 1) / kBlock, by0 = y0 / kBlock, by1 = (y1 - 1) / kBlock;
  bool opaque = true, clear = true;
  for (int by = by0; by <= by1 && (opaque || clear); ++by)
    for (int w = bx0 / 64; w <= bx1 / 64; ++w) {
      // The range here counts blocks, not texels: columns 5 to 29 give blocks 0 to 3, so the mask
      // is 0xF.
      const uint64_t bits = RowBits_Within(w, bx0, bx1 + 1);
      const size_t word = static_cast<size_t>(by) * blockWords_ + w;
      opaque = opaque && (opaqueBlocks_[word] & bits) == bits;
      clear = clear && (clearBlocks_[word] & bits) == bits;
    }
  // Both cannot be true: at least one block was read, and no block has both bits.
  return opaque ? QuadFacts::kTexelsOpaque : clear ? QuadFacts::kTexelsTransparent : QuadFacts::kTexelsUnknown;
}

QuadFacts::Texels OpacityMask::OverQuad(const QuadFacts& quad) const {
  int box[4];
  if (!QuadFacts_SampledTexels(quad, width_, height_, box)) return QuadFacts::kTexelsUnknown;
  return Over(box[0], box[1], box[2], box[3]);
}

// An empty rectangle gives true. Through AllSetIn, `plane` may be a single row of words_ words,
// which is why y then runs from 0 to 1.
bool OpacityMask::All(const std::vector<uint64_t>& plane, int x0, int y0, int x1, int y1) const {
  x0 = std::max(x0, 0), y0 = std::max(y0, 0), x1 = std::min(x1, width_), y1 = std::min(y1, height_);
  if (x0 >= x1 || y0 >= y1) return true;
  const int first = x0 >> 6, last = (x1 - 1) >> 6;
  for (int y = y0; y < y1; ++y) {
    const uint64_t* bits = plane.data() + static_cast<size_t>(words_) * y;
    for (int w = first; w <= last; ++w) {
      const uint64_t want = RowBits_Within(w, x0, x1);
      if ((bits[w] & want) != want) return false;
    }
  }
  return true;
}

void OpacityMask::ClearAcross(int x0, int y0, int x1, int y1, std::vector<uint64_t>* out) const {
  out->assign(static_cast<size_t>(words_), ~uint64_t(0));
  x0 = std::max(x0, 0), y0 = std::max(y0, 0), x1 = std::min(x1, width_), y1 = std::min(y1, height_);
  if (x0 >= x1) return;
  const int first = x0 >> 6, last = (x1 - 1) >> 6;
  for (int y = y0; y < y1; ++y) {
    const uint64_t* bits = clear_.data() + static_cast<size_t>(words_) * y;
    // Whole words are combined unmasked, so bits just outside [x0, x1) may be cleared too; the row
    // speaks only for the columns asked for.
    for (int w = first; w <= last; ++w) (*out)[static_cast<size_t>(w)] &= bits[w];
  }
}

// Columns of blocks outside the rectangle stay zero, which does not mean they are faint, so PeakIn
// should be asked only within the same [x0, x1).
void OpacityMask::PeakAcross(int x0, int y0, int x1, int y1, std::vector<uint8_t>* out) const {
  out->assign(static_cast<size_t>(blocksAcross_), 0);
  x0 = std::max(x0, 0), y0 = std::max(y0, 0), x1 = std::min(x1, width_), y1 = std::min(y1, height_);
  if (x0 >= x1 || y0 >= y1) return;
  const int first = x0 / kPeakBlock, last = (x1 - 1) / kPeakBlock;
  for (int by = y0 / kPeakBlock; by <= (y1 - 1) / kPeakBlock; ++by) {
    const uint8_t* row = peak_.data() + static_cast<size_t>(by) * blocksAcross_;
    for (int bx = first; bx <= last; ++bx) (*out)[static_cast<size_t>(bx)] = std::max((*out)[static_cast<size_t>(bx)], row[bx]);
  }
}

int OpacityMask::PeakIn(const std::vector<uint8_t>& row, int x0, int x1) const {
  x0 = std::max(x0, 0), x1 = std::min(x1, width_);
  int most = 0;
  if (x0 >= x1) return most;
  for (int bx = x0 / kPeakBlock; bx <= (x1 - 1) / kPeakBlock; ++bx) most = std::max<int>(most, row[static_cast<size_t>(bx)]);
  return most;
}
