// The cells of zero alpha: what of a blended list of triangles may change a pixel, weighed in cells
// of kCell pixels square from its target's origin (the tiles a software rasteriser bins by), and,
// finer, its large quads weighed in pieces of their page (quad_pieces.cpp). Where every texel the
// pixels of a cell may sample has an alpha of zero, the source there is transparent black, which
// alpha-over leaves unchanged to the bit and adding by the source alpha adds nothing to. A cell is
// kept when a triangle of one w may sample a texel there that is not clear (the coordinates at the
// corners of the cell's part of the triangle's box, the filter's neighbour and a rounding to spare,
// clamped or wrapped as the sampler addresses), or when any other triangle's box touches it.
#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>
#include "platform/video/lazy/cover.h"
#include "platform/video/opacity_mask.h"
#include "platform/video/lazy/kept_call.h"
#include "platform/video/quad_facts.h"

// The cells a blended draw is kept or left out by: the rasteriser's own tiles, so a cell left out
// is work it does not start.
constexpr int kCell = 64;
// The most rectangles a draw within its cells is handed on with: each is the draw's triangles set up again.
constexpr int kMostCellRects = 16;
// The most a draw weighed by its quads' pieces is handed on with: such a draw is mostly a quad or
// two, two triangles set up again for each, and finer rectangles leave out more of its pixels.
constexpr int kMostPieceRects = 64;

// What a draw's cells come to, weighed by `weighing` over its vertices landed at `points` (clip w
// `ws`, each triangle's box `boxes`, Cover_TriangleBoxes of them; `projected` false: they could
// not be followed, and every cell it touches may change):
// kWhole, kNone, or kWithin with `rects` the disjoint rectangles of target pixels holding the cells
// that may change, merged, at most kMostCellRects. `piecesWithin` true: a large quad is weighed
// in pieces of its page too, and goes as it is, its vertices untouched, within the pixels of the
// pieces that may change one (each piece's box on the target rounded out to whole pixels, a
// rounding to spare), merged with the cells of the other triangles into at most kMostPieceRects
// disjoint rectangles: drawn within them, every pixel it draws is the whole draw's to the bit. It
// is left true only when some quad's pieces gave `rects`. `quads`, the quads declared with the
// vertices: a triangle's texels declared transparent are read from its quad before the mask.
Cells CellCoverage_Weigh(const CellWeighing& weighing, bool projected, const std::vector<CoverPoint>& points,
                         const std::vector<double>& ws, std::span<const CoverBox> boxes, const uint8_t* vertices, int count,
                         const VideoVertexLayout& layout, std::vector<PixelRect>* rects, bool* piecesWithin = nullptr,
                         const DrawQuads* quads = nullptr);

// Whether a list of `layout` may have its quads weighed in pieces: nothing but a position, one
// colour (when the weighing has one) and the coordinates, so nothing of a quad's vertex but its
// position and coordinates differs from corner to corner.
inline bool CellCoverage_PiecesLayout(const CellWeighing& weighing, const VideoVertexLayout& layout) {
  return layout.count == (weighing.hasColour ? 3 : 2);
}

// What weighing cells and cutting quads share.
namespace cell_coverage {

// How far a rasteriser's snapping of the corners may move a pixel's sample (in pixels), and its
// interpolation of the coordinates what they sample (in texels).
constexpr double kPixelSlack = 1.0 / 16, kTexelSlack = 1.0 / 64;

// The texel spans [a0, a1) along one axis of a texture `size` texels wide that a sample in it may
// read: clamped to the edge, or wrapped round (at most two spans). 0: not known.
int TexelSpans(int a0, int a1, int size, uint32_t address, std::array<int, 4>* out);

// The page a draw samples: which of its texels a range of coordinates may read, and whether they
// are all clear.
struct PageTexels {
  const OpacityMask& mask;
  uint32_t addressU, addressV;
  // The spans of texels of a page `size` wide that a sample with a coordinate in [a0, a1] may
  // read (see TexelSpans); 0 when not known.
  static int SpansOf(double a0, double a1, int size, uint32_t address, std::array<int, 4>* out);
  // Every texel a sample with coordinates in [u0, u1] x [v0, v1] may read is of alpha zero: declared
  // so by `declared`, the quad the sample's triangle belongs to, or else read from the mask.
  bool ClearBetween(double u0, double v0, double u1, double v1, const QuadFacts* declared = nullptr) const;
};

// The cells of the pixels a draw can reach, each untouched (0), touched by nothing that can change
// it (1) or kept (2).
class CellGrid {
 public:
  explicit CellGrid(const std::array<int, 4>& area);
  uint8_t At(int i, int j) const { return cells_[Index(i, j)]; }
  void Set(int i, int j, uint8_t state) {
    uint8_t& cell = cells_[Index(i, j)];
    kept_ += (state == 2) - (cell == 2);
    cell = state;
  }
  // Every cell of the area is kept: no triangle weighed after can change what the cells come to (in
  // a list of a thousand sprites over the target, most of them come after that).
  bool EveryCellKept() const { return kept_ == cells_.size(); }
  // The cells [i0, i1) x [j0, j1) that pixels from x0 to x1 and y0 to y1 lie in, within the area.
  bool CellsOf(double x0, double y0, double x1, double y1, int range[4]) const;
  // Every cell of a range CellsOf gave is kept.
  bool AllKept(const int range[4]) const;
  // The cells pixels from x0 to x1 and y0 to y1 lie in are kept, a pixel to spare for any rule for
  // pixels on an edge.
  void KeepRect(double x0, double y0, double x1, double y1);
  // What the cells come to, the rectangles of the kept ones in `rects` when some are not.
  Cells Result(std::vector<PixelRect>* rects);
  // The rectangles of the kept cells, a run of a row each, within the area (not merged).
  void KeptRects(std::vector<PixelRect>* out);
  const std::array<int, 4>& Area() const { return area_; }

 private:
  // The pixels of the area in cells [i0, i1) x [j0, j1).
  PixelRect Pixels(int i0, int j0, int i1, int j1) const {
    return {std::max(area_[0], i0 * kCell), std::max(area_[1], j0 * kCell), std::min(area_[2], i1 * kCell),
            std::min(area_[3], j1 * kCell)};
  }
  size_t Index(int i, int j) const { return static_cast<size_t>(j - cy0_) * across_ + (i - cx0_); }
  void RowRuns(bool oneRunARow, std::vector<PixelRect>* out);
  std::array<int, 4> area_;
  int cx0_, cy0_, cx1_, cy1_, across_;
  std::vector<uint8_t> cells_;
  size_t kept_ = 0;  // cells of state 2
};

// In the header: each triangle of a list asks them.
inline bool CellGrid::CellsOf(double x0, double y0, double x1, double y1, int range[4]) const {
  x0 = std::max(x0, double(area_[0])), y0 = std::max(y0, double(area_[1]));
  x1 = std::min(x1, double(area_[2])), y1 = std::min(y1, double(area_[3]));
  if (!(x1 > x0 && y1 > y0)) return false;
  // Within the area every bound is at least 0 and within an int: a cut towards zero is the floor,
  // and one up where it cut something the ceiling (each sprite's two triangles ask this).
  const auto down = [](double v) { return static_cast<int>(v); };
  const auto up = [](double v) {
    const int i = static_cast<int>(v);
    return i < v ? i + 1 : i;
  };
  range[0] = down(x0) / kCell, range[1] = down(y0) / kCell;
  range[2] = (up(x1) + kCell - 1) / kCell, range[3] = (up(y1) + kCell - 1) / kCell;
  range[2] = std::min(range[2], cx1_), range[3] = std::min(range[3], cy1_);
  return range[2] > range[0] && range[3] > range[1];
}

inline bool CellGrid::AllKept(const int r[4]) const {
  for (int j = r[1]; j < r[3]; ++j)
    for (int i = r[0]; i < r[2]; ++i)
      if (cells_[Index(i, j)] != 2) return false;
  return true;
}

// Weighs the quads of one draw in pieces (quad_pieces.cpp); what it works in is kept from one quad of
// the draw to the next so that weighing one allocates nothing new.
class QuadPieces {
 public:
  // The pixels of each quad's kept pieces go into `within`. `declared`: the quads declared with the
  // vertices, a quad for each six of them (or null): what a quad declares of its texels is read
  // before the mask, and where the declaration speaks for every byte of a vertex (a position of three
  // floats, a colour word and two coordinates, nothing else), its shape is read from it rather than
  // from the vertices.
  QuadPieces(const CellWeighing& weighing, const PageTexels& page, const uint8_t* vertices,
             size_t stride, const std::vector<CoverPoint>& points, const std::vector<double>& ws,
             std::span<const CoverBox> boxes, std::vector<PixelRect>* within, const DrawQuads* declared);
  ~QuadPieces();
  // Two triangles from `t` on that halve a parallelogram of one w over one rectangle of
  // coordinates, of one colour: weighed in a grid of that rectangle, the pixels of the pieces that
  // may sample a texel that is not clear put into `within`. False: not such a quad, too many
  // pieces, or one whose every piece is kept (weighed as triangles instead).
  bool Weigh(int t) { return !Small(t) && !Apart(t) && WeighLarge(t); }

 private:
  struct Work;
  // A small quad, a glyph or a sprite, saves too few pixels for the rectangles it would go within
  // (the test of its corners in Shape); its points' box, which bounds the area that test takes,
  // tells most sprites at once (a rounding to spare), before anything else of them is read.
  bool Small(int t) const {
    const std::array<double, 4> b = Cover_BoxesBox(boxes_.subspan(static_cast<size_t>(t / 3), 2));
    return (b[2] - b[0]) * (b[3] - b[1]) * (1 + 1e-9) < kCell * kCell;
  }
  // Halves of two declared quads make one only where they share a point, the diagonal's (a list of
  // sprites asks it between each sprite and the next).
  bool Apart(int t) const {
    if (!fromDeclared_ || t % 6 == 0) return false;
    const QuadFacts &a = declared_->Of(t), &b = declared_->Of(t + 3);
    if (std::memcmp(&a.z, &b.z, sizeof a.z) != 0) return true;
    for (int i = 3; i < 6; ++i)
      for (int j = 0; j < 3; ++j)
        if (std::memcmp(&a.corner[a.order[i]], &b.corner[b.order[j]], sizeof a.corner[0]) == 0) return false;
    return true;
  }
  bool WeighLarge(int t);
  const uint8_t* At(int i) const { return vertices_ + stride_ * static_cast<size_t>(i); }
  bool Shape(int t);
  void Texcoord(int i, float out[2]) const;
  uint32_t ColourWord(int i) const;
  void Position(int i, float out[3]) const;
  bool Same(int i, int j) const;
  bool VertexCorners(int t, int missing[2]);
  bool DeclaredCorners(const QuadFacts& q, int t, int missing[2]);
  bool Grid();
  void WeighPieces(int t, const QuadFacts* declared);
  void Runs();
  void Within();
  const CellWeighing& weighing_;
  const PageTexels& page_;
  const uint8_t* vertices_;
  size_t stride_;
  const std::vector<CoverPoint>& points_;
  const std::vector<double>& ws_;
  std::span<const CoverBox> boxes_;  // each triangle's
  std::vector<PixelRect>* within_;
  const DrawQuads* declared_;
  // The declaration speaks for every byte of the vertices: a quad's shape is read from it.
  bool fromDeclared_;
  int piecesLeft_;
  Work* work_;
};

}  // namespace cell_coverage
