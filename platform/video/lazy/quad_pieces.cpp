// The quad's pieces, finer than cells under the same conditions: a quad of the list (two
// triangles after each other halving a rectangle of coordinates along its diagonal, of one w and
// one colour, the layout nothing but a position, a colour and the coordinates, each coordinate of
// its corners a function of u alone or of v alone) is weighed in the page's texels: a grid of its
// rectangle of coordinates, lines a power of two of texels apart (at least 8, and 8 pixels across
// on the target; coarser until a draw's pieces are at most 16384), clipped to the part over the
// target. A piece is kept when a texel it may sample (the coordinates at its corners widened by
// two snaps of a corner, the filter's neighbour, a rounding, clamped or wrapped) is not clear, or,
// added by its alpha, not so faint that what it adds through the vertices' colour rounds away (the
// mask's block peaks); kept pieces next to each other along a row, and rows of the same runs, go as
// one run; a quad whose every piece is kept is weighed as its triangles are. A quad's shape (which
// of its vertices is which corner, its rectangle of coordinates, its colour) is read from what the
// draw declared of it where the declaration speaks for every byte of the vertices, and from the
// bytes for a draw whose quads were not declared; both decide the same, the declaration agreeing
// with the vertices to the bit (see quad_facts.h). A piece's texels are
// read first from what its quad declared of them (known opaque or transparent over every texel it
// may sample); a quad declared neither, a piece reaching past the texels it declares for, or a draw
// whose quads were not declared (raw vertices, a replayed scene), reads the mask, which knows each
// texel: the gaps between a page's shown texels are per-texel detail no declaration gives. Why this form: the
// pages laid over space are star fields whose shown texels lie all over them, so the bounds of a
// quad's shown texels are nearly its whole rectangle, and only a grid finds the gaps between them.
// The quad is not cut: it goes as it is, its vertices untouched, within the pixels of its kept runs
// (each run's box on the target, rounded out), so every pixel it draws is shaded as the whole draw
// shades it; its corners must then lie near enough the target for their rounding to be known (see
// kCoverFarthestCorner). Corners not a function of u alone or of v alone (a quad slanted in its own
// space) stay weighed in cells.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>

#include "platform/video/lazy/cell_coverage.h"

namespace cell_coverage {

namespace {
// The most pieces a draw's quads are weighed in, and the least a piece spans on the target: each
// piece is work for every quad, and the runs are rectangles the draw is set up again for.
constexpr int kMostPieces = 16384;
constexpr double kPieceMinPixels = 8;

// The lines of the grid along one axis, from `lo` to `hi` of [r0, r1]: the ends as they are when
// they are the rectangle's own.
bool Lines(double lo, double hi, float r0, float r1, int size, double pixelsPerTexel, double least,
           std::vector<float>* out) {
  double step = 8;
  while (step * pixelsPerTexel < least && step < 4 * size) step *= 2;
  out->clear();
  out->push_back(lo <= r0 ? r0 : static_cast<float>(lo));
  for (double k = std::floor(lo * size / step) + 1; k * step / size < hi; ++k) {
    const float f = static_cast<float>(k * step / size);
    if (f > out->back() && f < (hi >= r1 ? r1 : static_cast<float>(hi))) out->push_back(f);
    if (out->size() > static_cast<size_t>(kMostPieces) + 1) break;
  }
  const float end = hi >= r1 ? r1 : static_cast<float>(hi);
  if (end > out->back()) out->push_back(end);
  return out->size() >= 2;
}

// Whether a vertex is a position of three floats, a colour word and two coordinates and nothing
// else, every byte of it one a quad's declaration speaks for.
bool DeclaredEveryByte(const CellWeighing& weighing, size_t stride) {
  if (!weighing.hasColour || weighing.position.type != VVT_FLOAT3 || weighing.colour.type != VVT_COLOUR ||
      weighing.uv.type != VVT_FLOAT2)
    return false;
  const size_t at[3] = {weighing.position.offset, weighing.colour.offset, weighing.uv.offset};
  const size_t size[3] = {3 * sizeof(float), 4, 2 * sizeof(float)};
  if (stride != size[0] + size[1] + size[2]) return false;
  for (int a = 0; a < 3; ++a) {
    if (at[a] + size[a] > stride) return false;
    for (int b = a + 1; b < 3; ++b)
      if (at[a] < at[b] + size[b] && at[b] < at[a] + size[a]) return false;
  }
  return true;
}

}  // namespace

// One quad's shape on the page and the target, and the grid it is weighed in.
struct QuadPieces::Work {
  float tc[6][2];
  float su0, su1, sv0, sv1;
  uint32_t colour;  // every vertex's colour word, where the layout has one
  int corner[4];  // corner c of the rectangle: bit 0 at the highest u, bit 1 at the highest v
  CoverPoint s[4];
  float p[4][3];
  double du, dv, jxu, jyu, jxv, jyv, uX, uY, vX, vY;
  double lu0, lu1, lv0, lv1;  // the part of the rectangle over the target
  int nu, nv;
  bool all;
  std::vector<float> us, vs;
  std::vector<uint8_t> keep;
  std::array<std::vector<uint64_t>, 2> clearRows;
  std::array<std::vector<uint8_t>, 2> peakRows;
  std::vector<std::array<int, 4>> columns;
  std::vector<int> columnSpans;
  // Runs of pieces: [i0, i1) x [j0, j1) of the grid.
  std::vector<PixelRect> rowRuns, runs;

  // Where the quad puts the grid's corner (a, b) on the target.
  std::array<double, 2> OnTarget(int a, int b) const {
    return {s[0].x + jxu * (us[a] - su0) + jxv * (vs[b] - sv0), s[0].y + jyu * (us[a] - su0) + jyv * (vs[b] - sv0)};
  }
};

QuadPieces::QuadPieces(const CellWeighing& weighing, const PageTexels& page, const uint8_t* vertices,
                       size_t stride, const std::vector<CoverPoint>& points, const std::vector<double>& ws,
                       std::span<const CoverBox> boxes, std::vector<PixelRect>* within, const DrawQuads* declared)
    : weighing_(weighing), page_(page), vertices_(vertices), stride_(stride), points_(points), ws_(ws), boxes_(boxes),
      within_(within), declared_(declared),
      fromDeclared_(declared && DeclaredEveryByte(weighing, stride)),
      piecesLeft_(kMostPieces), work_(new Work) {}

QuadPieces::~QuadPieces() { delete work_; }

bool QuadPieces::WeighLarge(int t) {
  Work& w = *work_;
  if (!Shape(t)) return false;
  if (!(w.lu1 > w.lu0 && w.lv1 > w.lv0)) return true;  // nothing of it on the target
  // A corner far off the target lands where a float's rounding leaves it, a pixel or more off
  // for a quad millions of pixels across, both here and in the renderer: its pieces' pixels are not
  // known to a rounding, and its cells are weighed instead (before any grid is laid over it).
  for (const CoverPoint& c : w.s)
    if (!Cover_Near(c)) return false;
  if (!Grid()) return false;
  // A quad the declaration speaks for begins at a multiple of six vertices.
  WeighPieces(t, declared_ && t % 6 == 0 ? &declared_->Of(t) : nullptr);
  // Weighed as its triangles where it loses nothing of the target.
  if (w.all && w.us.front() == w.su0 && w.us.back() == w.su1 && w.vs.front() == w.sv0 && w.vs.back() == w.sv1)
    return false;
  piecesLeft_ -= w.nu * w.nv;
  Runs();
  Within();
  return true;
}

// What vertex i holds: its texture coordinates, its colour word, where it lies, and whether it is
// vertex j to the bit; read from the declaration where it speaks for every byte of the vertices.
void QuadPieces::Texcoord(int i, float out[2]) const {
  if (fromDeclared_) {
    const std::array<float, 2> uv = declared_->Of(i).Texcoord(i % 6);
    out[0] = uv[0], out[1] = uv[1];
  } else {
    std::memcpy(out, At(i) + weighing_.uv.offset, 2 * sizeof(float));
  }
}

uint32_t QuadPieces::ColourWord(int i) const {
  if (fromDeclared_) return declared_->Of(i).Colour(i % 6);
  uint32_t word;
  std::memcpy(&word, At(i) + weighing_.colour.offset, 4);
  return word;
}

void QuadPieces::Position(int i, float out[3]) const {
  if (fromDeclared_) {
    const std::array<float, 3> p = declared_->Of(i).Position(i % 6);
    out[0] = p[0], out[1] = p[1], out[2] = p[2];
  } else {
    std::memcpy(out, At(i) + weighing_.position.offset, 3 * sizeof(float));
  }
}

bool QuadPieces::Same(int i, int j) const {
  if (!fromDeclared_) return std::memcmp(At(i), At(j), stride_) == 0;
  float a[3], b[3], ta[2], tb[2];
  Position(i, a), Position(j, b), Texcoord(i, ta), Texcoord(j, tb);
  return std::memcmp(a, b, sizeof a) == 0 && std::memcmp(ta, tb, sizeof ta) == 0 && ColourWord(i) == ColourWord(j);
}

// Which vertex from `t` is which corner, read vertex by vertex: each on a corner of the rectangle of
// their coordinates, vertices on one corner alike to the bit.
bool QuadPieces::VertexCorners(int t, int missing[2]) {
  Work& w = *work_;
  for (int k = 0; k < 6; ++k) Texcoord(t + k, w.tc[k]);
  w.su0 = w.tc[0][0], w.su1 = w.tc[0][0], w.sv0 = w.tc[0][1], w.sv1 = w.tc[0][1];
  for (const auto& q : w.tc)
    w.su0 = std::min(w.su0, q[0]), w.su1 = std::max(w.su1, q[0]), w.sv0 = std::min(w.sv0, q[1]), w.sv1 = std::max(w.sv1, q[1]);
  if (!(w.su1 > w.su0 && w.sv1 > w.sv0)) return false;
  std::fill(w.corner, w.corner + 4, -1);
  for (int k = 0; k < 6; ++k) {
    if ((w.tc[k][0] != w.su0 && w.tc[k][0] != w.su1) || (w.tc[k][1] != w.sv0 && w.tc[k][1] != w.sv1)) return false;
    const int c = (w.tc[k][0] == w.su1 ? 1 : 0) | (w.tc[k][1] == w.sv1 ? 2 : 0);
    if (w.corner[c] >= 0 && !Same(w.corner[c], t + k)) return false;
    w.corner[c] = t + k;
    missing[k / 3] |= 1 << c;
  }
  for (int c : w.corner)
    if (c < 0) return false;
  return true;
}

// Which vertex is which corner as quad `q`, from its vertex 0 at `t`, declared it: each vertex the
// corner `order` says, one corner of the rectangle for each declared one.
bool QuadPieces::DeclaredCorners(const QuadFacts& q, int t, int missing[2]) {
  Work& w = *work_;
  int seen = 0;
  for (uint8_t c : q.order) seen |= 1 << c;
  if (seen != 15) return false;
  const float lu = std::min(q.u0, q.u1), hu = std::max(q.u0, q.u1), lv = std::min(q.v0, q.v1), hv = std::max(q.v0, q.v1);
  if (!(hu > lu && hv > lv)) return false;
  w.su0 = lu, w.su1 = hu, w.sv0 = lv, w.sv1 = hv;
  for (int k = 0; k < 6; ++k) {
    const std::array<float, 2> uv = q.Texcoord(k);
    w.tc[k][0] = uv[0], w.tc[k][1] = uv[1];
    const int c = (uv[0] == hu ? 1 : 0) | (uv[1] == hv ? 2 : 0);
    w.corner[c] = t + k;
    missing[k / 3] |= 1 << c;
  }
  return true;
}

// Whether the six vertices from `t` are a quad that can be weighed in pieces, and its shape: read
// from what the quads declared where they speak for every byte of the vertices, else from the bytes.
bool QuadPieces::Shape(int t) {
  Work& w = *work_;
  const bool colour = weighing_.hasColour;
  const DrawQuads* declared = fromDeclared_ ? declared_ : nullptr;
  // (A small one, or halves of two declared quads apart, were turned away before: Small, Apart.)
  for (int k = 1; k < 6; ++k)
    if (ws_[t + k] != ws_[t]) return false;
  if (colour) {
    for (int k = 1; k < 6; ++k)
      if (ColourWord(t + k) != ColourWord(t)) return false;
    w.colour = ColourWord(t);
  }
  int missing[2] = {0, 0};
  if (declared && t % 6 == 0) {
    if (!DeclaredCorners(declared->Of(t), t, missing)) return false;
  } else {
    if (!VertexCorners(t, missing)) return false;
  }
  // Each triangle three corners, the one each lacks opposite the other's: halves along a diagonal.
  for (int& m : missing) {
    m = 15 & ~m;
    if (m == 0 || (m & (m - 1))) return false;
  }
  if ((missing[0] | missing[1]) != 9 && (missing[0] | missing[1]) != 6) return false;
  const CoverPoint* s = w.s;
  for (int c = 0; c < 4; ++c) w.s[c] = points_[w.corner[c]];
  // A small quad, a glyph or a sprite, saves too few pixels for the rectangles it would go within.
  if (std::abs((double(s[1].x) - s[0].x) * (double(s[2].y) - s[0].y) - (double(s[1].y) - s[0].y) * (double(s[2].x) - s[0].x)) <
      kCell * kCell)
    return false;
  // Each coordinate of its corners a function of u alone or of v alone: under one w the corners
  // are then a parallelogram on the target too, and every point of the quad lands where the map
  // from its coordinates (OnTarget) puts it.
  for (int c = 0; c < 4; ++c) Position(w.corner[c], w.p[c]);
  for (int k = 0; k < 3; ++k)
    if (!(w.p[0][k] == w.p[2][k] && w.p[1][k] == w.p[3][k]) && !(w.p[0][k] == w.p[1][k] && w.p[2][k] == w.p[3][k])) return false;
  // The target's pixel from the coordinates, and back.
  w.du = double(w.su1) - w.su0, w.dv = double(w.sv1) - w.sv0;
  w.jxu = (double(s[1].x) - s[0].x) / w.du, w.jyu = (double(s[1].y) - s[0].y) / w.du;
  w.jxv = (double(s[2].x) - s[0].x) / w.dv, w.jyv = (double(s[2].y) - s[0].y) / w.dv;
  const double det = w.jxu * w.jyv - w.jxv * w.jyu;
  if (!(std::abs(det * w.du * w.dv) > 1e-3)) return false;
  w.uX = w.jyv / det, w.uY = -w.jxv / det, w.vX = -w.jyu / det, w.vY = w.jxu / det;
  // Each triangle's turn as the rectangle's corners go round: halves of one quad turn the same way.
  const auto turn = [&](int first) {
    const float(*q)[2] = w.tc + first;
    return (double(q[1][0]) - q[0][0]) * (double(q[2][1]) - q[0][1]) - (double(q[1][1]) - q[0][1]) * (double(q[2][0]) - q[0][0]);
  };
  const double turnA = turn(0), turnB = turn(3);
  if (turnA == 0 || (turnA > 0) != (turnB > 0)) return false;
  // The part of the rectangle over the target, a pixel to spare.
  const std::array<int, 4>& area = weighing_.area;
  w.lu0 = 1e300, w.lu1 = -1e300, w.lv0 = 1e300, w.lv1 = -1e300;
  for (double x : {area[0] - 1.0, area[2] + 1.0})
    for (double y : {area[1] - 1.0, area[3] + 1.0}) {
      const double u = w.su0 + w.uX * (x - s[0].x) + w.uY * (y - s[0].y), v = w.sv0 + w.vX * (x - s[0].x) + w.vY * (y - s[0].y);
      w.lu0 = std::min(w.lu0, u), w.lu1 = std::max(w.lu1, u), w.lv0 = std::min(w.lv0, v), w.lv1 = std::max(w.lv1, v);
    }
  w.lu0 = std::max(w.lu0, double(w.su0)), w.lu1 = std::min(w.lu1, double(w.su1));
  w.lv0 = std::max(w.lv0, double(w.sv0)), w.lv1 = std::min(w.lv1, double(w.sv1));
  return true;
}

// The grid's lines, coarser while the draw's pieces would be too many.
bool QuadPieces::Grid() {
  Work& w = *work_;
  const int pw = page_.mask.Width(), ph = page_.mask.Height();
  for (double least = kPieceMinPixels;; least *= 2) {
    if (least > 1024) return false;
    if (!Lines(w.lu0, w.lu1, w.su0, w.su1, pw, std::hypot(w.jxu, w.jyu) / pw, least, &w.us) ||
        !Lines(w.lv0, w.lv1, w.sv0, w.sv1, ph, std::hypot(w.jxv, w.jyv) / ph, least, &w.vs))
      return false;
    if ((int64_t(w.us.size()) - 1) * (int64_t(w.vs.size()) - 1) <= piecesLeft_) break;
  }
  w.nu = static_cast<int>(w.us.size()) - 1, w.nv = static_cast<int>(w.vs.size()) - 1;
  return true;
}

// Which pieces may change a pixel (`keep`), and whether all may; `declared`, what the quad from
// `t` declared, read before the mask.
void QuadPieces::WeighPieces(int t, const QuadFacts* declared) {
  Work& w = *work_;
  const OpacityMask& mask = page_.mask;
  const int pw = mask.Width(), ph = mask.Height();
  const int nu = w.nu, nv = w.nv;
  // How far the coordinates move over the rasteriser's snapping of both draws' corners.
  const double mu = 2 * kPixelSlack * (std::abs(w.uX) + std::abs(w.uY)), mv = 2 * kPixelSlack * (std::abs(w.vX) + std::abs(w.vY));
  // Added by its alpha, a texel of alpha a gives every channel at most a * va / 255 times the
  // vertices' colour, and alpha that squared (in steps): under half a step it rounds away, as a
  // whole draw's does (see the blend rule), so a piece sampling only texels that faint changes
  // nothing either. `faint`: the highest such alpha (0: only the clear ones).
  int faint = 0;
  if (weighing_.added && weighing_.hasColour) {
    const uint32_t word = w.colour;  // 0xAARRGGBB
    const int c[4] = {int(word & 0xFF), int(word >> 8 & 0xFF), int(word >> 16 & 0xFF), int(word >> 24)};  // blue, green, red, alpha
    const int most = std::max({c[0], c[1], c[2]});
    for (int a = 255; a > 0 && !faint; --a) {
      const int source = (a * c[3] + 254) / 255;
      if (source * std::max(most, source) <= 127) faint = a;
    }
  }
  // The texels the declaration speaks for. Within them, a piece of clear texels changes nothing,
  // and one of opaque texels (each of the highest peak) changes nothing only where every alpha is
  // faint.
  int says[4] = {0, 0, 0, 0};
  if (!declared || declared->texels == QuadFacts::kTexelsUnknown || !QuadFacts_SampledTexels(*declared, pw, ph, says))
    declared = nullptr;
  const bool declaredClear = declared && (declared->texels == QuadFacts::kTexelsTransparent || faint >= 255);
  const auto spokenFor = [&](int nx, const std::array<int, 4>& xs, int ny, const std::array<int, 4>& ys) {
    return declared && nx == 1 && ny == 1 && xs[0] >= says[0] && xs[1] <= says[2] && ys[0] >= says[1] &&
           ys[1] <= says[3];
  };
  // A row of pieces samples the same rows of texels: those rows' clear texels, ANDed into one row
  // of bits once (when a piece of the row is not spoken for), answer each piece of it with a word or
  // two (and the rows' peaks, a faint one).
  w.keep.assign(static_cast<size_t>(nu) * nv, 0);
  w.all = true;
  // Only the texels some piece of the row may sample are ANDed.
  std::array<int, 4> row{};
  const int rowSpans = PageTexels::SpansOf(w.us.front() - mu, w.us.back() + mu, pw, page_.addressU, &row);
  int rowX0 = 0, rowX1 = pw;
  if (rowSpans == 1) rowX0 = row[0], rowX1 = row[1];
  // Each column of pieces samples the same texels across in every row.
  w.columns.resize(static_cast<size_t>(nu));
  w.columnSpans.resize(static_cast<size_t>(nu));
  for (int i = 0; i < nu; ++i) w.columnSpans[i] = PageTexels::SpansOf(w.us[i] - mu, w.us[i + 1] + mu, pw, page_.addressU, &w.columns[i]);
  for (int j = 0; j < nv; ++j) {
    std::array<int, 4> ys{};
    const int ny = PageTexels::SpansOf(w.vs[j] - mv, w.vs[j + 1] + mv, ph, page_.addressV, &ys);
    bool rowRead = false;
    const auto readRow = [&] {
      for (int b = 0; b < ny; ++b) {
        mask.ClearAcross(rowX0, ys[2 * b], rowX1, ys[2 * b + 1], &w.clearRows[b]);
        if (faint) mask.PeakAcross(rowX0, ys[2 * b], rowX1, ys[2 * b + 1], &w.peakRows[b]);
      }
      rowRead = true;
    };
    for (int i = 0; i < nu; ++i) {
      const std::array<int, 4>& xs = w.columns[i];
      const int nx = ny ? w.columnSpans[i] : 0;
      if (spokenFor(nx, xs, ny, ys)) {
        w.keep[static_cast<size_t>(j) * nu + i] = !declaredClear;
        w.all = w.all && !declaredClear;
        continue;
      }
      if (!rowRead) readRow();
      bool clear = nx > 0;
      for (int a = 0; a < nx && clear; ++a)
        for (int b = 0; b < ny && clear; ++b) clear = mask.AllSetIn(w.clearRows[b], xs[2 * a], xs[2 * a + 1]);
      if (!clear && faint && nx > 0) {
        clear = true;
        for (int a = 0; a < nx && clear; ++a)
          for (int b = 0; b < ny && clear; ++b) clear = mask.PeakIn(w.peakRows[b], xs[2 * a], xs[2 * a + 1]) <= faint;
      }
      w.keep[static_cast<size_t>(j) * nu + i] = !clear;
      w.all = w.all && !clear;
    }
  }
}

// Kept pieces next to each other along a row go as one, and rows of the same runs as one, so a
// quad goes within few rectangles.
void QuadPieces::Runs() {
  Work& w = *work_;
  const int nu = w.nu, nv = w.nv;
  w.rowRuns.clear();
  for (int j = 0; j < nv; ++j)
    for (int i = 0; i < nu;) {
      if (!w.keep[static_cast<size_t>(j) * nu + i]) {
        ++i;
        continue;
      }
      int end = i + 1;
      while (end < nu && w.keep[static_cast<size_t>(j) * nu + end]) ++end;
      w.rowRuns.push_back({i, j, end, j + 1});
      i = end;
    }
  Region_JoinRows(w.rowRuns, &w.runs);
}

// The pixels of the runs, the quad handed on as it is within them: every pixel whose centre lies
// within a rounding of a run's box on the target. A pixel outside them all has its centre in a
// piece that samples only clear (or too faint) texels, with the corners' snapping to spare (see
// WeighPieces), or off the quad; what the coordinates are there is the whole quad's own, as the quad
// itself is drawn.
void QuadPieces::Within() {
  Work& w = *work_;
  const std::array<int, 4>& area = weighing_.area;
  constexpr double kSpare = 2 * kPixelSlack;
  for (const PixelRect& r : w.runs) {
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (int b : {r[1], r[3]})
      for (int a : {r[0], r[2]}) {
        const auto [x, y] = w.OnTarget(a, b);
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
      }
    // Pixel i's centre is at i + 0.5.
    const PixelRect px = {static_cast<int>(std::max(double(area[0]), std::floor(x0 - 0.5 - kSpare))),
                          static_cast<int>(std::max(double(area[1]), std::floor(y0 - 0.5 - kSpare))),
                          static_cast<int>(std::min(double(area[2]), std::floor(x1 - 0.5 + kSpare) + 1)),
                          static_cast<int>(std::min(double(area[3]), std::floor(y1 - 0.5 + kSpare) + 1))};
    if (px[2] > px[0] && px[3] > px[1]) within_->push_back(px);
  }
}

}  // namespace cell_coverage
