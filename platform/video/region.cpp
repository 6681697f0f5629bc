/*
 * Does set arithmetic on half-open pixel rectangles and limits how many pieces a result may have.
 * Region_Union sweeps down band by band and leaves the vertical joining to Region_JoinRows.
 * Region_Minus is the cutting step that Region_Difference and Region_Disjoint repeat. The two
 * capped forms retry with ever coarser input, rounding edges to a grid or merging neighbours, and
 * fall back to one bounding box.
 */
#include "platform/video/region.h"

#include <algorithm>
#include <utility>

void Region_JoinRows(std::span<const PixelRect> rows, std::vector<PixelRect>* out) {
  // out is emptied before rows is read, so rows must not be a view of out.
  out->clear();
  // The last band's rectangles are out's from `band` on.
  size_t band = 0;
  for (size_t r = 0; r < rows.size();) {
    // r to end is one row: the rectangles sharing the same top and bottom.
    size_t end = r + 1;
    while (end < rows.size() && rows[end][1] == rows[r][1] && rows[end][3] == rows[r][3]) ++end;
    const size_t n = end - r;
    // A join needs as many rectangles as the last band has, and that band ending exactly where
    // this row begins; a gap keeps them apart.
    bool same = !out->empty() && out->size() - band == n && (*out)[band][3] == rows[r][1];
    for (size_t k = 0; k < n && same; ++k)
      same = (*out)[band + k][0] == rows[r + k][0] && (*out)[band + k][2] == rows[r + k][2];
    if (same) {
      // Joining only moves the bottoms down: {0,0,4,2} followed by {0,2,4,5} becomes {0,0,4,5}.
      for (size_t k = band; k < out->size(); ++k) (*out)[k][3] = rows[r][3];
    } else {
      band = out->size();
      out->insert(out->end(), rows.begin() + static_cast<std::ptrdiff_t>(r), rows.begin() + static_cast<std::ptrdiff_t>(end));
    }
    r = end;
  }
}

std::vector<PixelRect> Region_Union(std::vector<PixelRect> in) {
  std::erase_if(in, [](const PixelRect& r) { return Rect_IsEmpty(r); });
  // Sorted by top, so the sweep can take rectangles in with a single index that only moves
  // forward.
  std::sort(in.begin(), in.end(), [](const PixelRect& a, const PixelRect& b) { return a[1] < b[1]; });
  std::vector<int> ys;
  for (const PixelRect& r : in) ys.push_back(r[1]), ys.push_back(r[3]);
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  std::vector<PixelRect> rows, active;
  std::vector<std::pair<int, int>> spans;
  size_t next = 0;
  // No edge lies inside a band, so an active rectangle spans its full height. {0,0,4,4} and
  // {2,2,6,6} give the bands 0-2, 2-4 and 4-6, with spans 0-4, 0-6 and 2-6.
  for (size_t k = 0; k + 1 < ys.size(); ++k) {
    const int y0 = ys[k], y1 = ys[k + 1];
    std::erase_if(active, [&](const PixelRect& r) { return r[3] <= y0; });
    while (next < in.size() && in[next][1] <= y0) active.push_back(in[next++]);
    spans.clear();
    for (const PixelRect& r : active) spans.push_back({r[0], r[2]});
    // With spans ordered by left edge, comparing each with the last rectangle written is enough to
    // merge them.
    std::sort(spans.begin(), spans.end());
    // Marks where this band's output starts, so a span is not merged into a rectangle of the band
    // above.
    const size_t first = rows.size();
    for (const auto& [x0, x1] : spans)
      if (rows.size() > first && x0 <= rows.back()[2]) rows.back()[2] = std::max(rows.back()[2], x1);
      else rows.push_back({x0, y0, x1, y1});
  }
  std::vector<PixelRect> out;
  Region_JoinRows(rows, &out);
  return out;
}

void Region_Minus(std::span<const PixelRect> rects, const PixelRect& hole, std::vector<PixelRect>* out) {
  out->clear();
  for (const PixelRect& a : rects) {
    const PixelRect c = Rect_Common(a, hole);
    if (Rect_IsEmpty(c)) {
      out->push_back(a);
      continue;
    }
    // Above and below take the full width, left and right only the shared height, so the parts do
    // not overlap. {0,0,10,10} less {3,3,6,20} shares {3,3,6,10} and leaves {0,0,10,3}, {0,3,3,10}
    // and {6,3,10,10}; the part below is empty.
    const PixelRect parts[4] = {{a[0], a[1], a[2], c[1]}, {a[0], c[3], a[2], a[3]}, {a[0], c[1], c[0], c[3]},
                                {c[2], c[1], a[2], c[3]}};
    for (const PixelRect& q : parts)
      if (!Rect_IsEmpty(q)) out->push_back(q);
  }
}

std::vector<PixelRect> Region_Difference(std::vector<PixelRect> rects, std::span<const PixelRect> holes) {
  std::vector<PixelRect> next;
  for (const PixelRect& h : holes) {
    // Region_Minus clears its output before reading, so the result goes to a second vector and the
    // two are swapped.
    Region_Minus(rects, h, &next);
    rects.swap(next);
  }
  return rects;
}

std::vector<PixelRect> Region_Intersection(std::span<const PixelRect> a, std::span<const PixelRect> b) {
  std::vector<PixelRect> out;
  for (const PixelRect& r : a)
    for (const PixelRect& s : b)
      if (const PixelRect c = Rect_Common(r, s); !Rect_IsEmpty(c)) out.push_back(c);
  return out;
}

std::vector<PixelRect> Region_Disjoint(std::span<const PixelRect> rects) {
  std::vector<PixelRect> out, left, next;
  for (const PixelRect& r : rects) {
    left.assign(1, r);
    // out already covers all earlier rectangles without overlap, so what survives every cut is
    // new; a duplicate leaves nothing.
    for (const PixelRect& p : out) {
      Region_Minus(left, p, &next);
      left.swap(next);
    }
    out.insert(out.end(), left.begin(), left.end());
  }
  return out;
}

namespace {

// a rounded down, and up, to a multiple of g.
int Down(int a, int g) { return a >= 0 ? a / g * g : -((-a + g - 1) / g * g); }
// Integer division truncates toward zero, so Down handles negatives by rounding their magnitude
// up: Down(-3, 8) is -8. Mirroring that gives Up(3, 8) = 8 and Up(-3, 8) = 0.
int Up(int a, int g) { return -Down(-a, g); }

// `rects` merged wherever the box of two adds at most `waste` pixels to what they cover: in order
// from the top, each grown by whatever it meets so, until it meets nothing more.
std::vector<PixelRect> Merged(std::vector<PixelRect> rects, int64_t waste) {
  std::sort(rects.begin(), rects.end(), [](const PixelRect& a, const PixelRect& b) {
    return a[1] != b[1] ? a[1] < b[1] : a[0] < b[0];
  });
  std::vector<PixelRect> out;
  for (PixelRect r : rects) {
    if (Rect_IsEmpty(r)) continue;
    // Starts over after each merge, since the grown box may now meet rectangles already passed
    // over.
    for (bool grown = true; grown;) {
      grown = false;
      for (size_t i = 0; i < out.size(); ++i) {
        const PixelRect& o = out[i];
        // {0,0,4,4} and {5,0,9,4} cover 32 pixels and their box 36, so they merge only when waste
        // is at least 4.
        if (Rect_Area(Rect_Bound(o, r)) > Rect_Area(o) + Rect_Area(r) - Rect_Area(Rect_Common(o, r)) + waste) continue;
        // Must come before the erase, which invalidates the reference o.
        r = Rect_Bound(o, r);
        out.erase(out.begin() + static_cast<std::ptrdiff_t>(i));
        grown = true;
        break;
      }
    }
    out.push_back(r);
  }
  return out;
}

}  // namespace

std::vector<PixelRect> Region_UnionAtMost(const std::vector<PixelRect>& in, const PixelRect& area, size_t most) {
  std::vector<PixelRect> out = Region_Union(in);
  const int extent = std::max(area[2] - area[0], area[3] - area[1]);
  // The grid doubles until few enough pieces remain or it passes the area's longer side: for 100
  // pixels the last grid tried is 128.
  for (int g = 8; out.size() > most && g < 2 * extent; g *= 2) {
    std::vector<PixelRect> coarse;
    // Each grid rounds the original rectangles, not the previous result. At g = 8, {3,5,21,9}
    // becomes {0,0,24,16} before clamping to area.
    for (const PixelRect& r : in)
      coarse.push_back({std::max(area[0], Down(r[0], g)), std::max(area[1], Down(r[1], g)), std::min(area[2], Up(r[2], g)),
                        std::min(area[3], Up(r[3], g))});
    out = Region_Union(std::move(coarse));
  }
  if (out.size() > most) out.assign(1, Region_Bounds(out));  // a grid as coarse as the area itself: its box
  return out;
}

std::vector<PixelRect> Region_MergedAtMost(std::vector<PixelRect> rects, size_t most, int64_t waste) {
  // Empty ones go first because Region_Bounds would count their corners in the final box, and it
  // needs at least one rectangle.
  std::erase_if(rects, [](const PixelRect& r) { return Rect_IsEmpty(r); });
  if (rects.empty()) return rects;
  for (; waste <= (int64_t(1) << 40); waste *= 16) {
    // Merged boxes may still overlap where joining them would waste too much, so they are cut
    // apart before being counted; the cutting can raise the number again.
    std::vector<PixelRect> out = Region_Disjoint(Merged(rects, waste));
    if (out.size() <= most) return out;
  }
  return {Region_Bounds(rects)};
}

std::vector<PixelRect> Region_PairedBoxes(std::span<const PixelRect> rects) {
  std::vector<PixelRect> out;
  // Pairs follow list order, not nearness, so a box may also cover pixels that neither rectangle
  // had. Five rectangles give three.
  for (size_t i = 0; i < rects.size(); i += 2) out.push_back(i + 1 < rects.size() ? Rect_Bound(rects[i], rects[i + 1]) : rects[i]);
  return out;
}
