// The two-dimensional grid of the ds_grid_* builtins: cell (x, y) is record x + y * width;
// every rectangle and disk scan runs columns outside, rows inside, both ascending.
#pragma once
#include <cstdint>
#include "value/script_value.h"
#include "ds/ds_text.h"
#include "ds/ds_list.h"

// Cell operations of ApplyToCell and the region calls.
enum GridOp : int { GRID_OP_SET = 1, GRID_OP_ADD = 2, GRID_OP_MULTIPLY = 3 };

// Grids above this many cells are refused (made 0 x 0 instead).
constexpr int64_t DS_GRID_MAX_CELLS = int64_t(1) << 26;

// Clipped scan bounds, inclusive; empty when first > last.
struct GridSpan {
  int32_t x0, x1, y0, y1;
};

class CDS_Grid2D {
 public:
  CDS_Grid2D(int32_t width, int32_t height);
  ~CDS_Grid2D();  // Free
  CDS_Grid2D(const CDS_Grid2D&) = delete;
  CDS_Grid2D& operator=(const CDS_Grid2D&) = delete;
  static void* operator new(std::size_t size);
  static void operator delete(void* p);

  // Frees every cell; a new storage of width x height real 0 (none when either is 0).
  // Negative sizes count as 0; more than DS_GRID_MAX_CELLS cells gives 0 x 0 and false.
  bool SetSize(int32_t width, int32_t height);
  void Free() { SetSize(0, 0); }
  // New size keeping the overlapping cells; false (nothing changed) when too large.
  bool Resize(int32_t width, int32_t height);
  // Takes the other's size and copies every cell. Onto itself: nothing.
  void CopyFrom(const CDS_Grid2D* other);
  // Every cell becomes a copy of value.
  void Clear(const ScriptValue* value);
  // Frees cell (x, y) and stores a copy; the caller checks the bounds.
  void SetCell(int32_t x, int32_t y, const ScriptValue* value);
  bool InBounds(int64_t x, int64_t y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
  ScriptValue* Cell(int32_t x, int32_t y) { return &cells_[x + static_cast<int64_t>(y) * width_]; }
  const ScriptValue* Cell(int32_t x, int32_t y) const { return &cells_[x + static_cast<int64_t>(y) * width_]; }

  // Set, add or multiply one cell by the value (other codes do nothing).
  static void ApplyToCell(int op, ScriptValue* cell, const ScriptValue* value);
  // ApplyToCell inside the grid; outside writes the bounds line on the script console. True when applied.
  bool ApplyAt(int32_t gridIndex, int op, int32_t x, int32_t y, const ScriptValue* value);
  void ApplyToRegion(int op, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const ScriptValue* value);
  void ApplyToDisk(int op, double xm, double ym, double r, const ScriptValue* value);
  // Cell operation from the source rectangle onto this grid at (xpos, ypos); source may be this grid.
  void ApplyGridRegion(int op, const CDS_Grid2D* source, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                       int32_t xpos, int32_t ypos);

  // Statistics: out becomes a real (sum, mean) or a copy of the chosen cell (max, min;
  // left alone for an empty region).
  void GetSum(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ScriptValue* out) const;
  void GetMean(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ScriptValue* out) const;
  void GetMax(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ScriptValue* out) const;
  void GetMin(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ScriptValue* out) const;
  void GetDiskSum(double xm, double ym, double r, ScriptValue* out) const;
  void GetDiskMean(double xm, double ym, double r, ScriptValue* out) const;
  void GetDiskMax(double xm, double ym, double r, ScriptValue* out) const;
  void GetDiskMin(double xm, double ym, double r, ScriptValue* out) const;
  // First cell equal to value: found flag, x or y (0, -1, -1 when none).
  bool FindValue(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const ScriptValue* value, int32_t* fx,
                 int32_t* fy) const;
  bool FindValueDisk(double xm, double ym, double r, const ScriptValue* value, int32_t* fx, int32_t* fy) const;

  // width * height * 8 draws of two cells, swapped when different.
  void Shuffle(DSRandomInt randomInt);
  // Reorders whole rows by the values of one column (direction +1 / -1); nothing for column >= width.
  void SortByColumn(int32_t column, int direction);

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  ScriptValue* Cells() { return cells_; }
  const ScriptValue* Cells() const { return cells_; }
  void Swap(CDS_Grid2D* other);

  GridSpan ClipRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const;
  GridSpan ClipDisk(double xm, double ym, double r) const;
  static bool InDisk(int32_t x, int32_t y, double xm, double ym, double r);

  // Text form: a new runner-heap text (the caller frees it with MemoryManager_Free).
  char* WriteText() const;
  // Rebuilds from a text; on any result but DS_TEXT_OK the structure is unchanged.
  DSTextResult ReadText(const char* text, bool legacy);

 private:
  void PickExtreme(const GridSpan& span, const double* disk, bool wantMax, const char* warning, ScriptValue* out) const;
  int32_t width_ = 0;
  int32_t height_ = 0;
  ScriptValue* cells_ = nullptr;
};

// Whether grid warnings judge mixed kinds as with checks on (the default) or as in release mode.
extern bool g_DSGridChecks;
