#include "platform/video/lazy/drawn_opacity.h"

#include <algorithm>

DrawnOpacity::DrawnOpacity(int width, int height)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), words_((width_ + 63) / 64),
      mostForgotten_(std::max(kLeastForgotten, static_cast<size_t>(width_) * static_cast<size_t>(height_) / 16)),
      rows_(static_cast<size_t>(height_), 0) {}

void DrawnOpacity::Fill(bool opaque) {
  // The back buffer forgets its opacity at nearly every draw: once is enough.
  if (filled_ == int8_t(opaque)) return;
  ++changes_;
  filled_ = int8_t(opaque);
  forgotten_.clear();
  std::fill(rows_.begin(), rows_.end(), int8_t(opaque));
}

void DrawnOpacity::Unset(const PixelRect& r) {
  const int x0 = std::max(r[0], 0), y0 = std::max(r[1], 0), x1 = std::min(r[2], width_), y1 = std::min(r[3], height_);
  if (x0 >= x1 || y0 >= y1) return;
  if (x0 == 0 && y0 == 0 && x1 == width_ && y1 == height_) return Fill(false);
  ++changes_;
  filled_ = -1;
  // Kept as it is, up to a bound past which the rows take them all at once.
  if (forgotten_.size() >= mostForgotten_) Forget();
  const PixelRect cut = {x0, y0, x1, y1};
  forgottenBox_ = forgotten_.empty() ? cut : Rect_Bound(forgottenBox_, cut);
  forgotten_.push_back(cut);
}

void DrawnOpacity::Forget() const {
  for (const PixelRect& r : forgotten_) MarkRows(r[0], r[1], r[2], r[3], false);
  forgotten_.clear();
}

void DrawnOpacity::Mark(const PixelRect& r, bool opaque) {
  const int x0 = std::max(r[0], 0), y0 = std::max(r[1], 0), x1 = std::min(r[2], width_), y1 = std::min(r[3], height_);
  if (x0 >= x1 || y0 >= y1) return;
  // The whole target (a draw or a copy over all of it, the commonest mark): what a fill leaves.
  if (x0 == 0 && y0 == 0 && x1 == width_ && y1 == height_) return Fill(opaque);
  ++changes_;
  filled_ = -1;
  // What was forgotten before goes first: this may make some of it opaque again.
  Forget();
  MarkRows(x0, y0, x1, y1, opaque);
}

void DrawnOpacity::MarkRows(int x0, int y0, int x1, int y1, bool opaque) const {
  const bool across = x0 == 0 && x1 == width_;
  const int first = x0 >> 6, last = (x1 - 1) >> 6;
  // Every row takes the same bits: the words at the ends are partly within, those between wholly.
  const uint64_t head = RowBits_Within(first, x0, x1), tail = RowBits_Within(last, x0, x1);
  for (int y = y0; y < y1; ++y) {
    int8_t& state = rows_[static_cast<size_t>(y)];
    if (state == int8_t(opaque)) continue;
    if (across) {
      state = int8_t(opaque);
      continue;
    }
    // The bits are made when a row first needs them.
    if (bits_.empty()) bits_.resize(static_cast<size_t>(words_) * height_);
    uint64_t* row = bits_.data() + static_cast<size_t>(words_) * y;
    if (state >= 0) std::fill(row, row + words_, state ? ~uint64_t(0) : 0);
    state = -1;
    if (opaque) {
      row[first] |= head;
      for (int w = first + 1; w < last; ++w) row[w] = ~uint64_t(0);
      row[last] |= tail;
    } else {
      row[first] &= ~head;
      for (int w = first + 1; w < last; ++w) row[w] = 0;
      row[last] &= ~tail;
    }
  }
}

bool DrawnOpacity::AllOpaque(int x0, int y0, int x1, int y1) const {
  x0 = std::max(x0, 0), y0 = std::max(y0, 0), x1 = std::min(x1, width_), y1 = std::min(y1, height_);
  if (x0 >= x1 || y0 >= y1) return true;
  if (!forgotten_.empty()) {
    // Over all of what was forgotten: not all opaque. Near it, the rows are asked once it is in them.
    const PixelRect& f = forgottenBox_;
    if (x0 <= f[0] && y0 <= f[1] && x1 >= f[2] && y1 >= f[3]) return false;
    if (x0 < f[2] && f[0] < x1 && y0 < f[3] && f[1] < y1) Forget();
  }
  const int first = x0 >> 6, last = (x1 - 1) >> 6;
  for (int y = y0; y < y1; ++y) {
    const int8_t state = rows_[static_cast<size_t>(y)];
    if (state == 0) return false;
    if (state == 1) continue;
    const uint64_t* row = bits_.data() + static_cast<size_t>(words_) * y;
    for (int w = first; w <= last; ++w) {
      const uint64_t want = RowBits_Within(w, x0, x1);
      if ((row[w] & want) != want) return false;
    }
  }
  return true;
}

std::vector<PixelRect> DrawnOpacity::LargestOpaque(const PixelRect& within, int most) const {
  if (askedAt_ == changes_ && asked_ == within && askedMost_ == most) return answer_;
  askedAt_ = changes_, asked_ = within, askedMost_ = most;
  answer_.clear();
  Forget();
  // The whole blocks within the rectangle, and which of them are opaque throughout.
  const int bx0 = (std::max(within[0], 0) + kBlock - 1) / kBlock, by0 = (std::max(within[1], 0) + kBlock - 1) / kBlock;
  const int bx1 = std::min(within[2], width_) / kBlock, by1 = std::min(within[3], height_) / kBlock;
  if (bx0 >= bx1 || by0 >= by1) return answer_;
  const int across = bx1 - bx0, down = by1 - by0;
  std::vector<uint8_t> full(static_cast<size_t>(across) * down);
  bool any = false;
  for (int by = 0; by < down; ++by) {
    // A row of blocks with a row known opaque nowhere holds no full block; one whose rows are all
    // known opaque throughout is full.
    int lowest = 1;
    for (int y = (by0 + by) * kBlock; y < (by0 + by + 1) * kBlock; ++y) lowest = std::min<int>(lowest, rows_[size_t(y)]);
    if (lowest == 0) continue;
    for (int bx = 0; bx < across; ++bx) {
      const bool whole = lowest == 1 || AllOpaque((bx0 + bx) * kBlock, (by0 + by) * kBlock, (bx0 + bx + 1) * kBlock,
                                                  (by0 + by + 1) * kBlock);
      full[static_cast<size_t>(by) * across + bx] = whole;
      any = any || whole;
    }
  }
  if (!any) return answer_;
  // Each time, the largest rectangle of full blocks, row by row over the heights of the columns of
  // full blocks ending in the row (a stack of rising heights); its blocks are then taken.
  std::vector<int> height(static_cast<size_t>(across)), stack;
  for (int n = 0; n < most; ++n) {
    int64_t best = 0;
    PixelRect found{};
    std::fill(height.begin(), height.end(), 0);
    for (int by = 0; by < down; ++by) {
      for (int bx = 0; bx < across; ++bx) {
        int& h = height[static_cast<size_t>(bx)];
        h = full[static_cast<size_t>(by) * across + bx] ? h + 1 : 0;
      }
      stack.clear();
      for (int bx = 0; bx <= across; ++bx) {
        const int h = bx < across ? height[static_cast<size_t>(bx)] : 0;
        while (!stack.empty() && height[static_cast<size_t>(stack.back())] >= h) {
          const int top = height[static_cast<size_t>(stack.back())];
          stack.pop_back();
          const int left = stack.empty() ? 0 : stack.back() + 1;
          const int64_t area = int64_t(top) * (bx - left);
          if (area > best) best = area, found = {left, by - top + 1, bx, by + 1};
        }
        stack.push_back(bx);
      }
    }
    if (best == 0) break;
    for (int by = found[1]; by < found[3]; ++by)
      for (int bx = found[0]; bx < found[2]; ++bx) full[static_cast<size_t>(by) * across + bx] = 0;
    answer_.push_back({(bx0 + found[0]) * kBlock, (by0 + found[1]) * kBlock, (bx0 + found[2]) * kBlock,
                       (by0 + found[3]) * kBlock});
  }
  return answer_;
}
