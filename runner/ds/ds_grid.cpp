#include "ds/ds_grid.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "ds/ds_record.h"
#include "core/console.h"
#include "core/memory_manager.h"

bool g_DSGridChecks = true;

void* CDS_Grid2D::operator new(std::size_t size) { return MemoryManager_Alloc(size, __FILE__, __LINE__, true); }
void CDS_Grid2D::operator delete(void* p) { MemoryManager_Free(p); }

CDS_Grid2D::CDS_Grid2D(int32_t width, int32_t height) { SetSize(width, height); }
CDS_Grid2D::~CDS_Grid2D() { Free(); }

static int64_t CellCount(int32_t width, int32_t height) {
  return static_cast<int64_t>(std::max(width, 0)) * std::max(height, 0);
}

bool CDS_Grid2D::SetSize(int32_t width, int32_t height) {
  DSRecords_FreeRange(cells_, static_cast<int32_t>(CellCount(width_, height_)));
  width = std::max(width, 0);
  height = std::max(height, 0);
  bool fits = CellCount(width, height) <= DS_GRID_MAX_CELLS;
  if (!fits) width = height = 0;
  int32_t n = static_cast<int32_t>(CellCount(width, height));
  DSRecords_Resize(&cells_, 0);
  cells_ = DSRecords_NewReals(n);
  width_ = width;
  height_ = height;
  return fits;
}

bool CDS_Grid2D::Resize(int32_t width, int32_t height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (CellCount(width, height) > DS_GRID_MAX_CELLS) return false;
  int32_t n = static_cast<int32_t>(CellCount(width, height));
  ScriptValue* fresh = DSRecords_NewReals(n);
  int32_t w = std::min(width, width_), h = std::min(height, height_);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) DSRecord_Store(&fresh[x + static_cast<int64_t>(y) * width], Cell(x, y));
  DSRecords_FreeRange(cells_, static_cast<int32_t>(CellCount(width_, height_)));
  DSRecords_Resize(&cells_, 0);
  cells_ = fresh;
  width_ = width;
  height_ = height;
  return true;
}

void CDS_Grid2D::CopyFrom(const CDS_Grid2D* other) {
  if (other == this || other == nullptr) return;
  SetSize(other->width_, other->height_);
  int32_t n = static_cast<int32_t>(CellCount(width_, height_));
  for (int32_t i = 0; i < n; ++i) DSRecord_Store(&cells_[i], &other->cells_[i]);
}

void CDS_Grid2D::Clear(const ScriptValue* value) {
  if (cells_ == nullptr) return;
  for (int32_t x = 0; x < width_; ++x)
    for (int32_t y = 0; y < height_; ++y) SetCell(x, y, value);
}

void CDS_Grid2D::SetCell(int32_t x, int32_t y, const ScriptValue* value) { DSRecord_Store(Cell(x, y), value); }

void CDS_Grid2D::ApplyToCell(int op, ScriptValue* cell, const ScriptValue* value) {
  bool cellText = cell->kind == KIND_STRING, valueText = value->kind == KIND_STRING;
  switch (op) {
    case GRID_OP_SET: DSRecord_Store(cell, value); break;
    case GRID_OP_ADD:
      if (cellText && valueText) {
        // Joined in full; the text is built before the cell (which may be the value) is freed.
        const char* a = ScriptValue_GetText(cell);
        const char* b = ScriptValue_GetText(value);
        std::string joined = std::string(a ? a : "") + (b ? b : "");
        ScriptValue_SetString(cell, joined.c_str());
      } else if (cellText || valueText) {
        DSRecord_Store(cell, value);
      } else {
        double sum = DSValue_Real(cell) + DSValue_Real(value);
        ScriptValue_SetReal(cell, sum);
      }
      break;
    case GRID_OP_MULTIPLY:
      if (!cellText && !valueText) {
        double product = DSValue_Real(cell) * DSValue_Real(value);
        ScriptValue_SetReal(cell, product);
      }
      break;
    default: break;
  }
}

bool CDS_Grid2D::ApplyAt(int32_t gridIndex, int op, int32_t x, int32_t y, const ScriptValue* value) {
  if (!InBounds(x, y)) {
    ScriptLog("Grid %d, index out of bounds writing [%d,%d] - size is [%d,%d]\n", gridIndex, x, y, width_, height_);
    return false;
  }
  ApplyToCell(op, Cell(x, y), value);
  return true;
}

// A grid with no cells (one of its sizes 0) has nothing to scan, however large the other size.
GridSpan CDS_Grid2D::ClipRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const {
  if (cells_ == nullptr) return GridSpan{0, -1, 0, -1};
  return GridSpan{std::max(0, std::min(x1, x2)), std::min(std::max(x1, x2), width_ - 1),
                  std::max(0, std::min(y1, y2)), std::min(std::max(y1, y2), height_ - 1)};
}

// Bounds are worked out in doubles and clamped before any conversion, so huge or NaN
// centres and radii give an empty or whole-grid span instead of an overflow.
static int32_t ClampIndex(double v, int32_t limit) {
  if (!(v >= 0.0)) return v < 0.0 ? 0 : -1;
  if (v > static_cast<double>(limit)) return limit;
  return static_cast<int32_t>(v);
}

GridSpan CDS_Grid2D::ClipDisk(double xm, double ym, double r) const {
  if (cells_ == nullptr || std::isnan(xm) || std::isnan(ym) || std::isnan(r)) return GridSpan{0, -1, 0, -1};
  return GridSpan{ClampIndex(std::floor(xm - r), width_), std::min(ClampIndex(std::ceil(xm + r), width_), width_ - 1),
                  ClampIndex(std::floor(ym - r), height_),
                  std::min(ClampIndex(std::ceil(ym + r), height_), height_ - 1)};
}

bool CDS_Grid2D::InDisk(int32_t x, int32_t y, double xm, double ym, double r) {
  double dx = x - xm, dy = y - ym;
  return dx * dx + dy * dy <= r * r;
}

void CDS_Grid2D::ApplyToRegion(int op, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const ScriptValue* value) {
  GridSpan s = ClipRect(x1, y1, x2, y2);
  for (int32_t x = s.x0; x <= s.x1; ++x)
    for (int32_t y = s.y0; y <= s.y1; ++y) ApplyToCell(op, Cell(x, y), value);
}

void CDS_Grid2D::ApplyToDisk(int op, double xm, double ym, double r, const ScriptValue* value) {
  GridSpan s = ClipDisk(xm, ym, r);
  for (int32_t x = s.x0; x <= s.x1; ++x)
    for (int32_t y = s.y0; y <= s.y1; ++y)
      if (InDisk(x, y, xm, ym, r)) ApplyToCell(op, Cell(x, y), value);
}

void CDS_Grid2D::ApplyGridRegion(int op, const CDS_Grid2D* source, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                 int32_t xpos, int32_t ypos) {
  GridSpan s = source->ClipRect(x1, y1, x2, y2);
  int64_t sx = s.x0, ex = s.x1, sy = s.y0, ey = s.y1, px = xpos, py = ypos;
  if (px < 0) {
    sx -= px;
    px = 0;
  }
  if (py < 0) {
    sy -= py;
    py = 0;
  }
  if (cells_ == nullptr || source->cells_ == nullptr) return;
  if (ex - sx + px > width_ - 1) ex = width_ - px + sx - 1;
  if (ey - sy + py > height_ - 1) ey = height_ - py + sy - 1;
  if (sx > ex || sy > ey) return;
  // Walking away from the destination makes a copy within one grid read every source cell
  // before it is overwritten.
  int64_t xStep = sx >= px ? 1 : -1, yStep = sy >= py ? 1 : -1;
  for (int64_t i = 0; i <= ex - sx; ++i) {
    int64_t x = xStep > 0 ? sx + i : ex - i;
    for (int64_t j = 0; j <= ey - sy; ++j) {
      int64_t y = yStep > 0 ? sy + j : ey - j;
      int64_t dx = px + x - sx, dy = py + y - sy;
      if (!source->InBounds(x, y) || !InBounds(dx, dy)) continue;
      ApplyToCell(op, Cell(static_cast<int32_t>(dx), static_cast<int32_t>(dy)),
                  source->Cell(static_cast<int32_t>(x), static_cast<int32_t>(y)));
    }
  }
}

void CDS_Grid2D::GetSum(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ScriptValue* out) const {
  GridSpan s = ClipRect(x1, y1, x2, y2);
  double sum = 0.0;
  for (int32_t x = s.x0; x <= s.x1; ++x)
    for (int32_t y = s.y0; y <= s.y1; ++y) sum += DSValue_Real(Cell(x, y));
  ScriptValue_SetReal(out, sum);
}

void CDS_Grid2D::GetMean(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ScriptValue* out) const {
  GridSpan s = ClipRect(x1, y1, x2, y2);
  double sum = 0.0;
  int64_t n = 0;
  for (int32_t x = s.x0; x <= s.x1; ++x)
    for (int32_t y = s.y0; y <= s.y1; ++y)
      if (Cell(x, y)->kind == KIND_REAL) {
        sum += Cell(x, y)->real;
        ++n;
      }
  ScriptValue_SetReal(out, n == 0 ? 0.0 : sum / static_cast<double>(n));
}

static void DiskRealStats(const CDS_Grid2D& g, double xm, double ym, double r, double* sum, int64_t* n) {
  GridSpan s = g.ClipDisk(xm, ym, r);
  *sum = 0.0;
  *n = 0;
  for (int32_t x = s.x0; x <= s.x1; ++x)
    for (int32_t y = s.y0; y <= s.y1; ++y)
      if (CDS_Grid2D::InDisk(x, y, xm, ym, r) && g.Cell(x, y)->kind == KIND_REAL) {
        *sum += g.Cell(x, y)->real;
        ++*n;
      }
}

void CDS_Grid2D::GetDiskSum(double xm, double ym, double r, ScriptValue* out) const {
  double sum;
  int64_t n;
  DiskRealStats(*this, xm, ym, r, &sum, &n);
  ScriptValue_SetReal(out, sum);
}

void CDS_Grid2D::GetDiskMean(double xm, double ym, double r, ScriptValue* out) const {
  double sum;
  int64_t n;
  DiskRealStats(*this, xm, ym, r, &sum, &n);
  ScriptValue_SetReal(out, n == 0 ? 0.0 : sum / static_cast<double>(n));
}

void CDS_Grid2D::PickExtreme(const GridSpan& s, const double* disk, bool wantMax, const char* warning,
                             ScriptValue* out) const {
  const ScriptValue* best = nullptr;
  bool mixed = false;
  for (int32_t x = s.x0; x <= s.x1; ++x) {
    for (int32_t y = s.y0; y <= s.y1; ++y) {
      if (disk != nullptr && !InDisk(x, y, disk[0], disk[1], disk[2])) continue;
      const ScriptValue* cell = Cell(x, y);
      if (best == nullptr) {
        best = cell;
        continue;
      }
      bool bestText = best->kind == KIND_STRING, cellText = cell->kind == KIND_STRING;
      if (g_DSGridChecks ? bestText != cellText : (!bestText && cellText)) mixed = true;
      int c = DSValue_Compare(best, cell);
      if (wantMax ? c < 0 : c > 0) best = cell;
    }
  }
  if (mixed) ScriptLog("%s", warning);
  if (best != nullptr) DSValue_CopyOut(out, best, false);
}

void CDS_Grid2D::GetMax(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ScriptValue* out) const {
  PickExtreme(ClipRect(x1, y1, x2, y2), nullptr, true,
              "Warning:: ds_grid_get_max called on grid with mix of strings and numerical values\n", out);
}

void CDS_Grid2D::GetMin(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ScriptValue* out) const {
  PickExtreme(ClipRect(x1, y1, x2, y2), nullptr, false,
              "Warning:: ds_grid_get_min called on grid with mix of strings and numerical values\n", out);
}

void CDS_Grid2D::GetDiskMax(double xm, double ym, double r, ScriptValue* out) const {
  double disk[3] = {xm, ym, r};
  PickExtreme(ClipDisk(xm, ym, r), disk, true,
              "Warning:: ds_grid_get_disk_max called on grid with mix of strings and numerical values\n", out);
}

void CDS_Grid2D::GetDiskMin(double xm, double ym, double r, ScriptValue* out) const {
  double disk[3] = {xm, ym, r};
  PickExtreme(ClipDisk(xm, ym, r), disk, false,
              "Warning:: ds_grid_get_disk_min called on grid with mix of strings and numerical values\n", out);
}

bool CDS_Grid2D::FindValue(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const ScriptValue* value, int32_t* fx,
                           int32_t* fy) const {
  GridSpan s = ClipRect(x1, y1, x2, y2);
  for (int32_t x = s.x0; x <= s.x1; ++x)
    for (int32_t y = s.y0; y <= s.y1; ++y)
      if (DSValue_Compare(Cell(x, y), value) == 0) {
        *fx = x;
        *fy = y;
        return true;
      }
  *fx = *fy = -1;
  return false;
}

bool CDS_Grid2D::FindValueDisk(double xm, double ym, double r, const ScriptValue* value, int32_t* fx,
                               int32_t* fy) const {
  GridSpan s = ClipDisk(xm, ym, r);
  for (int32_t x = s.x0; x <= s.x1; ++x)
    for (int32_t y = s.y0; y <= s.y1; ++y)
      if (InDisk(x, y, xm, ym, r) && DSValue_Compare(Cell(x, y), value) == 0) {
        *fx = x;
        *fy = y;
        return true;
      }
  *fx = *fy = -1;
  return false;
}

void CDS_Grid2D::Shuffle(DSRandomInt randomInt) {
  int64_t rounds = CellCount(width_, height_) * 8;
  for (int64_t k = 0; k < rounds; ++k) {
    uint32_t x1 = randomInt(width_);
    uint32_t x2 = randomInt(width_);
    uint32_t y1 = randomInt(height_);
    uint32_t y2 = randomInt(height_);
    if ((x1 == x2 && y1 == y2) || !InBounds(x1, y1) || !InBounds(x2, y2)) continue;
    ScriptValue temp;
    ScriptValue_InitUndefined(&temp);
    DSRecord_Store(&temp, Cell(x1, y1));
    SetCell(x1, y1, Cell(x2, y2));
    SetCell(x2, y2, &temp);
    DSRecord_Free(&temp);
  }
}

void CDS_Grid2D::SortByColumn(int32_t column, int direction) {
  if (column < 0 || column >= width_ || height_ <= 1) return;
  std::vector<int32_t> rows(static_cast<std::size_t>(height_));
  for (int32_t i = 0; i < height_; ++i) rows[i] = i;
  // A merge sort never reads outside the range, even when the comparison with a tolerance
  // is not transitive.
  std::stable_sort(rows.begin(), rows.end(), [&](int32_t a, int32_t b) {
    return DSValue_Compare(Cell(column, a), Cell(column, b)) * direction < 0;
  });
  std::size_t rowBytes = sizeof(ScriptValue) * static_cast<std::size_t>(width_);
  std::vector<unsigned char> copy(rowBytes * static_cast<std::size_t>(height_));
  std::memcpy(copy.data(), cells_, copy.size());
  for (int32_t i = 0; i < height_; ++i)
    if (rows[i] != i) std::memcpy(Cell(0, i), copy.data() + rowBytes * static_cast<std::size_t>(rows[i]), rowBytes);
}

void CDS_Grid2D::Swap(CDS_Grid2D* other) {
  std::swap(width_, other->width_);
  std::swap(height_, other->height_);
  std::swap(cells_, other->cells_);
}
