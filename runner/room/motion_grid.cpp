#include "room/motion_grid.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/memory_manager.h"
#include "core/run_error.h"
#include "ds/ds_grid.h"
#include "ds/ds_tables.h"
#include "gamedata/game_path.h"
#include "gamedata/path_table.h"
#include "graphics/shapes.h"
#include "object/instance.h"
#include "object/instance_id_map.h"
#include "room/game_object.h"
#include "room/game_room.h"
#include "room/instance_collision.h"
#include "room/object_table.h"
#include "room/run_state.h"

namespace {

std::vector<CGrid*> g_Grids;

// The wave's queue, shared by all grids. The wave enters a cell only while it holds 0 and marks it
// at once, so one search pushes each cell at most once: a plain array as long as the grid never
// wraps, pushes need no capacity test, and once the search is over the array lists every cell the
// wave marked, which is all the reset has to visit. Its capacity only grows.
struct CellQueue {
  std::vector<int32_t> cells;
  uint32_t tail = 0;  // after a search: how many cells it marked

  void Begin(int32_t cellCount) {
    // A few slots past the grid: a neighbour not taken is still written at the tail.
    const size_t need = static_cast<size_t>(cellCount) + 8;
    if (cells.size() < need) cells.resize(need);
    tail = 0;
  }
};
CellQueue g_Queue;
// The route being written, kept between searches so that a search allocates nothing once warm.
std::vector<PathPoint> g_Route;

// Whether the point lies on the grid; its cell when it does. Sums are taken in 64 bits so a grid
// near the edge of the coordinate range cannot wrap.
bool CellOf(const CGrid* g, int32_t x, int32_t y, int32_t* h, int32_t* v) {
  const int64_t rx = int64_t{x} - g->left, ry = int64_t{y} - g->top;
  if (rx < 0 || rx >= int64_t{g->cellWidth} * g->hcells) return false;
  if (ry < 0 || ry >= int64_t{g->cellHeight} * g->vcells) return false;
  *h = static_cast<int32_t>(rx / g->cellWidth);
  *v = static_cast<int32_t>(ry / g->cellHeight);
  return true;
}

// A column or row of a room coordinate by truncating division, kept inside 0..count-1.
int32_t Clamp64(int64_t value, int32_t count) {
  if (value < 0) return 0;
  return value > count - 1 ? count - 1 : static_cast<int32_t>(value);
}

// Wave marks are positive, walls -1 and free cells 0: every marked cell is on the queue, so setting
// those back to 0 clears the marks and touches nothing else, however large the grid.
void ResetWave(CGrid* g) {
  int32_t* const cells = g->cells;
  const int32_t* const marked = g_Queue.cells.data();
  for (uint32_t i = 0, n = g_Queue.tail; i < n; ++i) cells[marked[i]] = 0;
}

// Division by a grid's column height, as a multiply: exact for every 32-bit dividend and every
// divisor from 2 up (the reciprocal rounded up in 64 bits); 1 would overflow it and divides nothing. The wave splits every cell it takes into column and row,
// and a hardware divide there cost a fifth of a search.
struct Divider {
  explicit Divider(uint32_t d) : divisor(d), reciprocal(UINT64_MAX / d + 1) {}
  uint32_t Quotient(uint32_t n) const {
    if (divisor == 1) return n;
    return static_cast<uint32_t>((static_cast<unsigned __int128>(reciprocal) * n) >> 64);
  }
  uint32_t divisor;
  uint64_t reciprocal;
};

void Block(CGrid* g, CInstance* in, bool precise) {
  if (in->bbox_dirty) Compute_BoundingBox(in, true);
  const int32_t h1 = Clamp64((int64_t{in->bbox_left} - g->left) / g->cellWidth, g->hcells);
  const int32_t h2 = Clamp64((int64_t{in->bbox_right} - g->left) / g->cellWidth, g->hcells);
  const int32_t v1 = Clamp64((int64_t{in->bbox_top} - g->top) / g->cellHeight, g->vcells);
  const int32_t v2 = Clamp64((int64_t{in->bbox_bottom} - g->top) / g->cellHeight, g->vcells);
  for (int32_t h = h1; h <= h2; ++h) {
    for (int32_t v = v1; v <= v2; ++v) {
      int32_t& cell = g->At(h, v);
      if (!precise) {
        cell = -1;
        continue;
      }
      if (cell == -1) continue;
      const float x1 = static_cast<float>(int64_t{g->left} + int64_t{h} * g->cellWidth);
      const float y1 = static_cast<float>(int64_t{g->top} + int64_t{v} * g->cellHeight);
      const float x2 = x1 + static_cast<float>(g->cellWidth - 1), y2 = y1 + static_cast<float>(g->cellHeight - 1);
      if (Instance_CollisionRectangle(in, x1, y1, x2, y2, true)) cell = -1;
    }
  }
}

}  // namespace

CGrid::CGrid(int32_t l, int32_t t, int32_t hc, int32_t vc, int32_t cw, int32_t ch)
    : left(l), top(t), cellWidth(cw), cellHeight(ch), hcells(hc), vcells(vc), cells(nullptr), cellCount(hc * vc) {
  cells = static_cast<int32_t*>(MM_AllocClear(sizeof(int32_t) * static_cast<size_t>(cellCount)));
}

CGrid::~CGrid() { MemoryManager_Free(cells); }

int32_t MotionGrid_Create(int32_t left, int32_t top, int32_t hcells, int32_t vcells, int32_t cellWidth,
                          int32_t cellHeight) {
  if (hcells <= 0 || vcells <= 0 || cellWidth <= 0 || cellHeight <= 0) {
    RunError_Report("mp_grid_create: cell counts and cell sizes must be positive", false);
    return -1;
  }
  if (int64_t{hcells} * vcells > kMotionGridMaxCells) {
    RunError_Report("mp_grid_create: the grid has too many cells", false);
    return -1;
  }
  CGrid* grid = new CGrid(left, top, hcells, vcells, cellWidth, cellHeight);
  for (size_t i = 0; i < g_Grids.size(); ++i) {
    if (!g_Grids[i]) {
      g_Grids[i] = grid;
      return static_cast<int32_t>(i);
    }
  }
  g_Grids.push_back(grid);
  return static_cast<int32_t>(g_Grids.size() - 1);
}

CGrid* MotionGrid_Get(int32_t id) {
  if (id < 0 || static_cast<size_t>(id) >= g_Grids.size()) return nullptr;
  return g_Grids[static_cast<size_t>(id)];
}

void MotionGrid_Destroy(int32_t id) {
  CGrid* grid = MotionGrid_Get(id);
  if (!grid) return;
  delete grid;
  g_Grids[static_cast<size_t>(id)] = nullptr;
}

void MotionGrid_FreeAll() {
  for (CGrid* grid : g_Grids) delete grid;
  g_Grids.clear();
  g_Grids.shrink_to_fit();
}

void MotionGrid_ClearAll(CGrid* grid) { std::memset(grid->cells, 0, sizeof(int32_t) * grid->cellCount); }

void MotionGrid_SetRectangle(CGrid* g, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t value) {
  const int32_t h1 = Clamp64((int64_t{x1 < x2 ? x1 : x2} - g->left) / g->cellWidth, g->hcells);
  const int32_t h2 = Clamp64((int64_t{x1 < x2 ? x2 : x1} - g->left) / g->cellWidth, g->hcells);
  const int32_t v1 = Clamp64((int64_t{y1 < y2 ? y1 : y2} - g->top) / g->cellHeight, g->vcells);
  const int32_t v2 = Clamp64((int64_t{y1 < y2 ? y2 : y1} - g->top) / g->cellHeight, g->vcells);
  // Each column's run of cells is filled from its own start: written through the grid, every
  // store could have changed the grid's own fields, which were read again at every cell. A free
  // or blocked cell (0 or -1) is one byte repeated, so those runs are set as bytes.
  int32_t* const cells = g->cells;
  const int64_t vcells = g->vcells;
  const bool bytes = value == 0 || value == -1;
  for (int32_t h = h1; h <= h2; ++h) {
    int32_t* const column = cells + h * vcells;
    if (bytes) std::memset(column + v1, value & 0xFF, sizeof(int32_t) * static_cast<size_t>(v2 - v1 + 1));
    else std::fill(column + v1, column + v2 + 1, value);
  }
}

void MotionGrid_AddInstances(CGrid* grid, CInstance* self, CInstance* other, int32_t target, bool precise) {
  if (target == -1 || target == -2) {
    CInstance* in = target == -1 ? self : other;
    if (in) Block(grid, in, precise);
    return;
  }
  if (target == -3) {
    CGameRoom* room = Run_CurrentRoom();
    if (!room) return;
    for (CInstance* in = room->active.first; in; in = in->depth_next) Block(grid, in, precise);
    return;
  }
  if (target >= 100000) {
    CInstance* in = InstanceTable_Lookup(target);
    if (in && in->IsLive()) Block(grid, in, precise);
    return;
  }
  if (CGameObject* object = target >= 0 ? ObjectTable_Get(target) : nullptr)
    for (CInstance* in : object->AllInstances()) Block(grid, in, precise);
}

bool MotionGrid_Path(CGrid* g, int32_t pathIndex, int32_t xstart, int32_t ystart, int32_t xgoal, int32_t ygoal,
                     bool diag) {
  CGamePath* path = PathTable_Exists(pathIndex) ? PathTable_Get(pathIndex) : nullptr;
  if (!path) {
    RunError_Report("Trying to assign to a non-existing path.", false);
    return false;
  }
  int32_t sh, sv, gh, gv;
  if (!CellOf(g, xstart, ystart, &sh, &sv) || g->At(sh, sv) == -1) return false;
  if (!CellOf(g, xgoal, ygoal, &gh, &gv) || g->At(gh, gv) == -1) return false;
  g_Queue.Begin(g->cellCount);
  const int32_t vc = g->vcells;
  const int32_t lastColumn = g->hcells - 1, lastRow = vc - 1;
  int32_t* const cells = g->cells;
  int32_t* const queue = g_Queue.cells.data();
  const int32_t goal = gh * vc + gv;
  const Divider byColumn(static_cast<uint32_t>(vc));
  uint32_t head = 0, tail = 0;
  cells[sh * vc + sv] = 1;
  queue[tail++] = sh * vc + sv;
  bool found = false;
  while (head < tail) {
    const int32_t cell = queue[head++];
    if (cell == goal) {
      found = true;
      break;
    }
    const int32_t h = static_cast<int32_t>(byColumn.Quotient(static_cast<uint32_t>(cell))), v = cell - h * vc;
    const int32_t w = cells[cell] + 1;
    // Which neighbours were free before this cell changes any of them. A diagonal is entered
    // without a branch on its own cell: its index is always written at the tail, which moves on
    // only when it is taken, and its mark is written either way (the new one or the one it held).
    // (Doing the same for the four sides, with an edge reading this cell instead, measured slower
    // on a ship's grid: its open floors make those branches easy to foresee.)
    const bool left = h > 0 && cells[cell - vc] == 0, right = h < lastColumn && cells[cell + vc] == 0;
    const bool up = v > 0 && cells[cell - 1] == 0, down = v < lastRow && cells[cell + 1] == 0;
    auto enter = [&](bool take, int32_t c) {
      queue[tail] = c;
      tail += take ? 1u : 0u;
      cells[c] = take ? w : cells[c];
    };
    if (left) {
      queue[tail++] = cell - vc;
      cells[cell - vc] = w;
    }
    if (right) {
      queue[tail++] = cell + vc;
      cells[cell + vc] = w;
    }
    if (up) {
      queue[tail++] = cell - 1;
      cells[cell - 1] = w;
    }
    if (down) {
      queue[tail++] = cell + 1;
      cells[cell + 1] = w;
    }
    if (!diag) continue;
    // A diagonal is read only when both cells beside its corner were free, and those lie inside
    // the grid, so the diagonal does too.
    if (left && down) enter(cells[cell - vc + 1] == 0, cell - vc + 1);
    if (left && up) enter(cells[cell - vc - 1] == 0, cell - vc - 1);
    if (right && down) enter(cells[cell + vc + 1] == 0, cell + vc + 1);
    if (right && up) enter(cells[cell + vc - 1] == 0, cell + vc - 1);
  }
  g_Queue.tail = tail;
  if (found) {
    // The route is gathered from the goal back and handed to the path in one piece, so the path
    // measures itself once rather than once a point.
    std::vector<PathPoint>& route = g_Route;
    route.clear();
    route.push_back({static_cast<float>(xgoal), static_cast<float>(ygoal), 100.0f});
    int32_t h = gh, v = gv;
    static const int kSteps[8][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, 1}, {1, 1}, {-1, -1}, {1, -1}};
    while (h != sh || v != sv) {
      const int32_t want = g->At(h, v) - 1;
      bool moved = false;
      for (int k = 0; k < (diag ? 8 : 4) && !moved; ++k) {
        const int32_t nh = h + kSteps[k][0], nv = v + kSteps[k][1];
        if (!g->Inside(nh, nv) || g->At(nh, nv) != want) continue;
        // The route takes no diagonal the wave could not: both cells beside the corner are open.
        if (k >= 4 && (g->At(nh, v) == -1 || g->At(h, nv) == -1)) continue;
        h = nh;
        v = nv;
        moved = true;
      }
      if (!moved) break;  // cannot happen: every reached cell was entered from a neighbour one less
      if (h == sh && v == sv) break;
      const float cx = static_cast<float>(int64_t{g->left} + int64_t{h} * g->cellWidth + g->cellWidth / 2);
      const float cy = static_cast<float>(int64_t{g->top} + int64_t{v} * g->cellHeight + g->cellHeight / 2);
      route.push_back({cx, cy, 100.0f});
    }
    route.push_back({static_cast<float>(xstart), static_cast<float>(ystart), 100.0f});
    std::reverse(route.begin(), route.end());
    path->Load(0, false, path->GetPrecision(), route.data(), static_cast<int32_t>(route.size()));
  }
  ResetWave(g);
  return found;
}

void MotionGrid_Draw(const CGrid* g) {
  for (int32_t h = 0; h < g->hcells; ++h) {
    for (int32_t v = 0; v < g->vcells; ++v) {
      const uint32_t colour = g->At(h, v) == -1 ? 255u : 32768u;
      const float x1 = static_cast<float>(int64_t{g->left} + int64_t{h} * g->cellWidth);
      const float y1 = static_cast<float>(int64_t{g->top} + int64_t{v} * g->cellHeight);
      GR_Draw_RectangleColour(x1, y1, x1 + static_cast<float>(g->cellWidth), y1 + static_cast<float>(g->cellHeight),
                              colour, colour, colour, colour, false);
    }
  }
}

void MotionGrid_ToDSGrid(int32_t id, int32_t dsGrid) {
  const CGrid* g = MotionGrid_Get(id);
  auto* ds = static_cast<CDS_Grid2D*>(DSTable_Lookup(DSTable_Of(DS_TYPE_GRID), dsGrid));
  if (!g || !ds) {
    RunError_Report("Invalid source or destination grid", false);
    return;
  }
  if (ds->Width() != g->hcells || ds->Height() != g->vcells) {
    RunError_Report("Error, grid sizes do not match (mp_grid_to_ds_grid) ", false);
    return;
  }
  for (int32_t v = 0; v < g->vcells; ++v) {
    for (int32_t h = 0; h < g->hcells; ++h) {
      ScriptValue value;
      ScriptValue_InitReal(&value, g->At(h, v));
      ds->SetCell(h, v, &value);
    }
  }
}
