// Motion grids: a rectangle of the room cut into equal cells, each free (0) or blocked (-1), and
// a breadth-first wave search over them that writes the fewest-moves route into a path resource.
#pragma once
#include <cstdint>

class CInstance;

class CGrid {
 public:
  CGrid(int32_t left, int32_t top, int32_t hcells, int32_t vcells, int32_t cellWidth, int32_t cellHeight);
  virtual ~CGrid();
  CGrid(const CGrid&) = delete;
  CGrid& operator=(const CGrid&) = delete;

  int32_t left, top, cellWidth, cellHeight, hcells, vcells;
  int32_t* cells;  // column by column: cell (h, v) is cells[h * vcells + v]
  int32_t cellCount;

  bool Inside(int32_t h, int32_t v) const { return h >= 0 && h < hcells && v >= 0 && v < vcells; }
  int32_t& At(int32_t h, int32_t v) { return cells[h * vcells + v]; }
  int32_t At(int32_t h, int32_t v) const { return cells[h * vcells + v]; }
};

// The most cells a grid may have: a larger request is refused rather than exhausting memory.
constexpr int64_t kMotionGridMaxCells = int64_t{1} << 24;

// A new grid's id, or -1 (reported) when a cell count or cell size is not positive or the grid
// would be larger than kMotionGridMaxCells.
int32_t MotionGrid_Create(int32_t left, int32_t top, int32_t hcells, int32_t vcells, int32_t cellWidth,
                          int32_t cellHeight);
// The grid of an id; null for a negative id, one beyond the table or an empty slot.
CGrid* MotionGrid_Get(int32_t id);
void MotionGrid_Destroy(int32_t id);
// Deletes every grid and frees the table (shutdown, tests).
void MotionGrid_FreeAll();

void MotionGrid_ClearAll(CGrid* grid);
void MotionGrid_SetRectangle(CGrid* grid, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t value);
// Blocks the cells covered by the target's instances (self and other for -1 and -2).
void MotionGrid_AddInstances(CGrid* grid, CInstance* self, CInstance* other, int32_t target, bool precise);
// Searches from the start point to the goal point; on success writes the route into the path
// (exact start, centres of the cells between, exact goal) and returns true. A diagonal move never
// passes the corner of a blocked cell, in the search and in the route written.
bool MotionGrid_Path(CGrid* grid, int32_t path, int32_t xstart, int32_t ystart, int32_t xgoal, int32_t ygoal,
                     bool allowDiagonal);
void MotionGrid_Draw(const CGrid* grid);
// Copies the cells into a data-structure grid of the same size; reports a missing grid or a size
// mismatch.
void MotionGrid_ToDSGrid(int32_t id, int32_t dsGrid);
