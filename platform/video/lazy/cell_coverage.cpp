#include "platform/video/lazy/cell_coverage.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>

namespace cell_coverage {

int TexelSpans(int a0, int a1, int size, uint32_t address, std::array<int, 4>* out) {
  if (a0 >= 0 && a1 <= size) {
    (*out)[0] = a0, (*out)[1] = a1;
    return 1;
  }
  if (address == VTADDRESS_CLAMP) {
    (*out)[0] = std::clamp(a0, 0, size - 1), (*out)[1] = std::clamp(a1, (*out)[0] + 1, size);
    return 1;
  }
  if (address != VTADDRESS_WRAP) return 0;
  if (a1 - a0 >= size) {
    (*out)[0] = 0, (*out)[1] = size;
    return 1;
  }
  const int start = ((a0 % size) + size) % size, end = start + (a1 - a0);
  (*out)[0] = start, (*out)[1] = std::min(end, size);
  if (end <= size) return 1;
  (*out)[2] = 0, (*out)[3] = end - size;
  return 2;
}

int PageTexels::SpansOf(double a0, double a1, int size, uint32_t address, std::array<int, 4>* out) {
  if (a0 > a1) std::swap(a0, a1);
  const double t0 = std::floor(a0 * size - 0.5 - kTexelSlack), t1 = std::floor(a1 * size + 0.5 + kTexelSlack) + 1;
  // Past a few pages' widths a sample is no longer known to the texel.
  const double far = 1 << 20;
  if (!(std::abs(t0) < far && std::abs(t1) < far)) return 0;
  return TexelSpans(static_cast<int>(t0), static_cast<int>(t1), size, address, out);
}

bool PageTexels::ClearBetween(double u0, double v0, double u1, double v1, const QuadFacts* declared) const {
  std::array<int, 4> xs{}, ys{};
  const int nx = SpansOf(u0, u1, mask.Width(), addressU, &xs), ny = SpansOf(v0, v1, mask.Height(), addressV, &ys);
  if (!nx || !ny) return false;
  if (declared && nx == 1 && ny == 1 &&
      QuadFacts_Declares(*declared, QuadFacts::kTexelsTransparent, mask.Width(), mask.Height(), xs[0], ys[0], xs[1],
                         ys[1]))
    return true;
  for (int a = 0; a < nx; ++a)
    for (int b = 0; b < ny; ++b)
      if (!mask.AllClear(xs[2 * a], ys[2 * b], xs[2 * a + 1], ys[2 * b + 1])) return false;
  return true;
}

CellGrid::CellGrid(const std::array<int, 4>& area)
    : area_(area), cx0_(area[0] / kCell), cy0_(area[1] / kCell), cx1_((area[2] + kCell - 1) / kCell),
      cy1_((area[3] + kCell - 1) / kCell), across_(cx1_ - cx0_),
      cells_(static_cast<size_t>(across_) * (cy1_ - cy0_), 0) {}

void CellGrid::KeepRect(double x0, double y0, double x1, double y1) {
  int r[4];
  if (!CellsOf(x0 - 1, y0 - 1, x1 + 1, y1 + 1, r)) return;
  for (int j = r[1]; j < r[3]; ++j)
    for (int i = r[0]; i < r[2]; ++i) Set(i, j, 2);
}

// Runs of cells along each row from a kept cell to the last kept one before a cell that need not
// be drawn (untouched cells may join a run: nothing is drawn there anyway), as rectangles of the
// area's pixels, a row of cells after another.
void CellGrid::RowRuns(bool oneRunARow, std::vector<PixelRect>* out) {
  out->clear();
  for (int j = cy0_; j < cy1_; ++j)
    for (int i = cx0_; i < cx1_;) {
      if (At(i, j) != 2) {
        ++i;
        continue;
      }
      int end = i + 1, last = i + 1;
      for (; end < cx1_ && (oneRunARow || At(end, j) != 1); ++end)
        if (At(end, j) == 2) last = end + 1;
      out->push_back(Pixels(i, j, last, j + 1));
      i = end;
    }
}

Cells CellGrid::Result(std::vector<PixelRect>* rects) {
  int touched = 0, kept = 0;
  for (uint8_t c : cells_) touched += c != 0, kept += c == 2;
  if (kept == 0) return Cells::kNone;
  if (kept == touched) return Cells::kWhole;
  // Rows of the same runs go as one rectangle; one run a row when that leaves too many.
  std::vector<PixelRect> rows;
  RowRuns(false, &rows);
  Region_JoinRows(rows, rects);
  if (rects->size() > kMostCellRects) {
    RowRuns(true, &rows);
    Region_JoinRows(rows, rects);
  }
  // Still too many: neighbouring ones go together, each the box of both, until few enough.
  while (rects->size() > kMostCellRects) *rects = Region_PairedBoxes(*rects);
  return Cells::kWithin;
}

void CellGrid::KeptRects(std::vector<PixelRect>* out) {
  for (int j = cy0_; j < cy1_; ++j)
    for (int i = cx0_; i < cx1_;) {
      if (At(i, j) != 2) {
        ++i;
        continue;
      }
      int end = i + 1;
      while (end < cx1_ && At(end, j) == 2) ++end;
      out->push_back(Pixels(i, j, end, j + 1));
      i = end;
    }
}

namespace {

// Weighs the cells triangle `t` of one w touches by the texels its pixels there may sample; every
// cell its box touches is kept for a triangle of more than one w, or of no area. A triangle whose
// cells are all kept already changes nothing (in a list of a thousand sprites, most of them): true
// for such a triangle, one that changes nothing whatever is weighed after it (a cell once kept stays
// kept).
bool WeighTriangle(int t, const std::vector<CoverPoint>& points, const std::vector<double>& ws, const CoverBox& box,
                   const uint8_t* vertices, size_t stride, size_t uvOffset, const PageTexels& page,
                   const QuadFacts* declared, CellGrid* grid) {
  if (grid->EveryCellKept()) return true;
  const CoverPoint &a = points[t], &b = points[t + 1], &c = points[t + 2];
  const double qx0 = box[0], qx1 = box[2], qy0 = box[1], qy1 = box[3];
  int r[4];
  if (!grid->CellsOf(qx0 - 1, qy0 - 1, qx1 + 1, qy1 + 1, r) || grid->AllKept(r)) return true;
  // Under one w the coordinates are an affine function of the pixel across the triangle: over a
  // rectangle of pixel centres they lie between those at its corners.
  const double area = (double(b.x) - a.x) * (double(c.y) - a.y) - (double(b.y) - a.y) * (double(c.x) - a.x);
  if (ws[t] != ws[t + 1] || ws[t + 1] != ws[t + 2] || !(std::abs(area) > 1e-6)) {
    grid->KeepRect(qx0, qy0, qx1, qy1);
    return false;
  }
  float tc[3][2];
  for (int k = 0; k < 3; ++k) std::memcpy(tc[k], vertices + stride * static_cast<size_t>(t + k) + uvOffset, 2 * sizeof(float));
  const auto at3 = [&](double x, double y, int axis) {
    const double lb = ((x - a.x) * (double(c.y) - a.y) - (y - a.y) * (double(c.x) - a.x)) / area;
    const double lc = ((double(b.x) - a.x) * (y - a.y) - (double(b.y) - a.y) * (x - a.x)) / area;
    return (1 - lb - lc) * tc[0][axis] + lb * tc[1][axis] + lc * tc[2][axis];
  };
  for (int j = r[1]; j < r[3]; ++j)
    for (int i = r[0]; i < r[2]; ++i) {
      if (grid->At(i, j) == 2) continue;
      // The pixel centres of the cell that may lie in the triangle's box.
      const double x0 = std::max(i * kCell + 0.5, qx0 - kPixelSlack), x1 = std::min((i + 1) * kCell - 0.5, qx1 + kPixelSlack);
      const double y0 = std::max(j * kCell + 0.5, qy0 - kPixelSlack), y1 = std::min((j + 1) * kCell - 0.5, qy1 + kPixelSlack);
      if (x0 > x1 || y0 > y1) continue;
      double u0 = 1e300, v0 = 1e300, u1 = -1e300, v1 = -1e300;
      for (double x : {x0 - kPixelSlack, x1 + kPixelSlack})
        for (double y : {y0 - kPixelSlack, y1 + kPixelSlack}) {
          const double u = at3(x, y, 0), v = at3(x, y, 1);
          u0 = std::min(u0, u), u1 = std::max(u1, u), v0 = std::min(v0, v), v1 = std::max(v1, v);
        }
      grid->Set(i, j, page.ClearBetween(u0, v0, u1, v1, declared) ? 1 : 2);
    }
  return false;
}

}  // namespace
}  // namespace cell_coverage

Cells CellCoverage_Weigh(const CellWeighing& weighing, bool projected, const std::vector<CoverPoint>& points,
                         const std::vector<double>& ws, std::span<const CoverBox> boxes, const uint8_t* vertices, int count,
                         const VideoVertexLayout& layout, std::vector<PixelRect>* rects, bool* piecesWithin,
                         const DrawQuads* quads) {
  using namespace cell_coverage;
  rects->clear();
  const bool within = piecesWithin && *piecesWithin;
  if (piecesWithin) *piecesWithin = false;
  if (!projected) return Cells::kWhole;
  CellGrid grid(weighing.area);
  const PageTexels page{*weighing.mask, weighing.addressU, weighing.addressV};
  const size_t stride = static_cast<size_t>(layout.stride);
  const bool piecesLayout = within && CellCoverage_PiecesLayout(weighing, layout);
  std::vector<PixelRect> pieceRects;
  const DrawQuads* declared = quads && quads->count * 6 == count ? quads : nullptr;
  QuadPieces pieces(weighing, page, vertices, stride, points, ws, boxes, &pieceRects, declared);
  const CoverBox* unchanging = nullptr;  // the box of the last triangle weighed, where it changed nothing
  for (int t = 0; t + 3 <= count; t += 3) {
    if (piecesLayout && t + 6 <= count && pieces.Weigh(t)) {
      t += 3;
      continue;
    }
    // A triangle of the same box as one before it that changed nothing changes nothing either: the
    // cells that box touches were all kept, and still are (a sprite's halves share their box).
    const CoverBox& box = boxes[static_cast<size_t>(t / 3)];
    if (unchanging && box == *unchanging) continue;
    unchanging = WeighTriangle(t, points, ws, box, vertices, stride, weighing.uv.offset, page,
                               declared ? &declared->Of(t) : nullptr, &grid)
                     ? &box
                     : nullptr;
  }
  if (!pieceRects.empty()) {
    grid.KeptRects(&pieceRects);
    *rects = Region_UnionAtMost(pieceRects, weighing.area, kMostPieceRects);
    *piecesWithin = true;
    return Cells::kWithin;
  }
  return grid.Result(rects);
}
