// Motion grids: cells set by hand, by rectangles and by instances, and the wave search on
// hand-drawn grids with and without diagonal steps.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <queue>
#include <string>
#include <utility>
#include <vector>
#include <cstdint>
#include <algorithm>

#include "gamedata/game_path.h"
#include "graphics/render_core.h"
#include "graphics/vertex_forms.h"
#include "gamedata/path_table.h"
#include "object/instance.h"
#include "object/instance_id_map.h"
#include "platform/video/recording/recording_device.h"
#include "room/motion_grid.h"
#include "support/builtin_harness.h"
#include "support/test_host.h"
#include "tools/container/sample_games.h"

namespace {

// The side of a square cell in pixels. The drawn points lie 2 and 3 pixels into their cells and
// the random test's lie 1 pixel in, so it must stay larger than 3 for them to fall in the cells
// meant.
constexpr int32_t kCell = 10;

// A room with one object (0 oThing, a 4 x 4 box, or a precise 8 x 8 diagonal line: sprite 1).
struct GridWorld {
  TestGame game;
  GridWorld() {
    game.desc.pages = {{0, container::ColourPng(16, 16, 0xFFFFFFFF)}};
    // The first entry is the box's 4 by 4 image and the second the line's 8 by 8 one; the sprites'
    // frames refer to them by these positions.
    game.desc.pageEntries = {{0, 0, 4, 4, 0, 0, 4, 4, 4, 4, 0}, {0, 0, 8, 8, 0, 0, 8, 8, 8, 8, 0}};
    container::SpriteDesc box;
    box.name = "sBox";
    box.width = box.height = 4;
    // The right and bottom edges are inclusive, so a width of 4 ends at 3: a box placed at x 112
    // covers 112 to 115.
    box.bboxRight = box.bboxBottom = 3;
    box.frames = {0};
    container::SpriteDesc line;
    line.name = "sLine";
    line.width = line.height = 8;
    line.bboxRight = line.bboxBottom = 7;
    line.precise = true;
    line.frames = {1};
    std::vector<uint8_t> mask(64, 0);
    // One byte a pixel, row by row, set where row and column are equal. Only 8 of the 64 pixels
    // are solid, so a precise test and a bounding box test mark different cells.
    for (int i = 0; i < 8; ++i) mask[static_cast<size_t>(i * 8 + i)] = 1;
    line.masks = {mask};
    game.desc.sprites = {box, line};
    game.AddObject("oThing");
    game.desc.objects[0]->sprite = 0;
    game.AddObject("oLine");
    // The objects' indexes, 0 for the thing and 1 for the line, are also the targets that the
    // instance tests pass to mp_grid_add_instances.
    game.desc.objects[1]->sprite = 1;
    game.AddRoom("rRoom");
  }
};

struct Drawn {
  int32_t grid;
  int32_t sx, sy, gx, gy;  // exact start and goal points: 2 and 3 into their cells
};

// '#' blocked, 'S' start, 'G' goal; the grid's top left corner at (100, 200).
Drawn DrawGrid(const std::vector<std::string>& rows) {
  // The first row gives the width for all, so there must be at least one row and none may be
  // shorter than the first.
  const int32_t w = static_cast<int32_t>(rows[0].size()), h = static_cast<int32_t>(rows.size());
  // Zeroed, so that a picture without a 'G' leaves gx at 0. A drawn goal is never below 102, which
  // lets a caller tell the two apart.
  Drawn d{};
  d.grid = static_cast<int32_t>(CallBuiltin(nullptr, nullptr, "mp_grid_create", {100, 200, w, h, kCell, kCell}).Real());
  for (int32_t v = 0; v < h; ++v) {
    for (int32_t c = 0; c < w; ++c) {
      const char ch = rows[static_cast<size_t>(v)][static_cast<size_t>(c)];
      if (ch == '#') CallBuiltin(nullptr, nullptr, "mp_grid_add_cell", {d.grid, c, v});
      // The point is deliberately off the centre: 'S' in cell (0, 0) gives (102, 203), while the
      // centre is (105, 205). A path that snapped its ends to the centres would therefore show.
      if (ch == 'S') d.sx = 100 + c * kCell + 2, d.sy = 200 + v * kCell + 3;
      if (ch == 'G') d.gx = 100 + c * kCell + 2, d.gy = 200 + v * kCell + 3;
    }
  }
  return d;
}

// Keeps the positions only; the speed of each point is dropped.
std::vector<std::pair<float, float>> Points(const CGamePath* path) {
  std::vector<std::pair<float, float>> out;
  for (int i = 0; i < path->GetPointCount(); ++i) out.emplace_back(path->GetPoint(i).x, path->GetPoint(i).y);
  return out;
}

// The point a route puts in a cell it passes through: cell (1, 0) gives (115, 205).
std::pair<float, float> Centre(int32_t h, int32_t v) {
  return {100.0f + h * kCell + kCell / 2, 200.0f + v * kCell + kCell / 2};
}

TEST(MotionGrid, HandDrawnGridsGiveTheirPaths) {
  GridWorld w;
  TestHost host;
  ASSERT_TRUE(host.Start(w.game));
  // One path serves all the cases, so each has to reset it first.
  const int32_t path = PathTable_Add();
  struct Case {
    const char* what;
    std::vector<std::string> rows;
    bool diagonal;
    bool found;
    // Written as column and row, in order from the start to the goal, neither of which is listed.
    std::vector<std::pair<int32_t, int32_t>> between;  // the cells whose centres lie between start and goal
  };
  // In the third case the trace runs back from the goal at (3, 2): left along the bottom row to
  // (0, 2), then up column 0 to the start. Read from the start, that is the listed order. In the
  // second, the step from (1, 0) to (2, 1) would pass the blocked cell (1, 1), so allowing
  // diagonals changes nothing.
  const Case cases[] = {
      {"around a wall", {"S..", "##.", "G.."}, false, true, {{1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}}},
      {"diagonals never cut the wall's corners",
       {"S..", "##.", "G.."},
       true,
       true,
       {{1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}}},
      {"the trace prefers left, then up", {"S...", "....", "...G"}, false, true, {{0, 1}, {0, 2}, {1, 2}, {2, 2}}},
      {"diagonal steps across open ground", {"S...", "....", "...G"}, true, true, {{1, 1}, {2, 2}}},
      {"the same cell: exact start and goal only", {".S."}, true, true, {}},
      {"walled off", {"S#.", "##G"}, true, false, {}},
      // The wave reaches (3, 1) from (2, 0); (2, 2) holds the same step number one less but lies
      // past the blocked corner (3, 2), so the route back must not take it.
      {"the route back obeys the corner rule too",
       {".....", "S#..G", "...#."},
       true,
       true,
       {{0, 0}, {1, 0}, {2, 0}, {3, 1}}},
      {"a one-cell corridor turning a corner", {"S.#", "#..", "##G"}, true, true, {{1, 0}, {1, 1}, {2, 1}}},
      // One cell high: each cell's column is its index, the search's one division by 1.
      {"a grid one cell high", {"G..S."}, true, true, {{2, 0}, {1, 0}}},
  };
  for (const Case& c : cases) {
    Drawn d = DrawGrid(c.rows);
    // Only the ".S." picture gets here. Its goal is one pixel to the right of the start, giving
    // two different points in one cell.
    if (c.rows.size() == 1 && d.gx == 0) d.gx = d.sx + 1, d.gy = d.sy;  // no goal drawn: the same cell
    CGamePath* p = PathTable_Get(path);
    p->Clear();
    // A marker point: a route must replace it, and a failed search must leave it as the path's
    // only point.
    p->AddPoint(-1, -1, 100);
    const double r =
        CallBuiltin(nullptr, nullptr, "mp_grid_path", {d.grid, path, d.sx, d.sy, d.gx, d.gy, c.diagonal}).Real();
    EXPECT_EQ(c.found ? 1.0 : 0.0, r) << c.what;
    if (c.found) {
      std::vector<std::pair<float, float>> expected{{static_cast<float>(d.sx), static_cast<float>(d.sy)}};
      // The exact start, the centres between and the exact goal; the cells of the start and goal
      // add no centres of their own.
      for (auto [h, v] : c.between) expected.push_back(Centre(h, v));
      expected.emplace_back(static_cast<float>(d.gx), static_cast<float>(d.gy));
      EXPECT_EQ(expected, Points(p)) << c.what;
    } else {
      EXPECT_EQ((std::vector<std::pair<float, float>>{{-1.0f, -1.0f}}), Points(p)) << c.what << ": untouched";
    }
    // Whether or not a route was found, the cells must read as drawn again, since the search may
    // leave no step numbers in them.
    for (int32_t v = 0; v < static_cast<int32_t>(c.rows.size()); ++v)
      for (int32_t h = 0; h < static_cast<int32_t>(c.rows[0].size()); ++h) {
        const double cell = CallBuiltin(nullptr, nullptr, "mp_grid_get_cell", {d.grid, h, v}).Real();
        EXPECT_EQ(c.rows[static_cast<size_t>(v)][static_cast<size_t>(h)] == '#' ? -1.0 : 0.0, cell) << c.what;
      }
    CallBuiltin(nullptr, nullptr, "mp_grid_destroy", {d.grid});
  }
}

TEST(MotionGrid, RefusedStartsAndGoals) {
  GridWorld w;
  TestHost host;
  ASSERT_TRUE(host.Start(w.game));
  const int32_t path = PathTable_Add();
  // Three by two cells cover x 100 to 129 and y 200 to 219. In the cases below, 99, 130 and 220
  // are thus the first coordinates outside, and (125, 205) lies in the blocked cell (2, 0).
  const Drawn d = DrawGrid({"S.#", "..G"});
  struct Case {
    const char* what;
    int32_t sx, sy, gx, gy;
  };
  const Case cases[] = {
      {"start left of the grid", 99, 203, d.gx, d.gy},   {"start below the grid", d.sx, 220, d.gx, d.gy},
      {"goal right of the grid", d.sx, d.sy, 130, d.gy}, {"goal in a blocked cell", d.sx, d.sy, 125, 205},
      {"start in a blocked cell", 125, 205, d.gx, d.gy},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(0.0, CallBuiltin(nullptr, nullptr, "mp_grid_path", {d.grid, path, c.sx, c.sy, c.gx, c.gy, 1}).Real())
        << c.what;
    // The path was new and empty, and no refused search may add a point to it.
    EXPECT_EQ(0, PathTable_Get(path)->GetPointCount()) << c.what;
  }
  // No grid was made with this id, and the call must answer 0 as it does for a route that cannot
  // be found.
  EXPECT_EQ(0.0, CallBuiltin(nullptr, nullptr, "mp_grid_path", {d.grid + 5, path, d.sx, d.sy, d.gx, d.gy, 1}).Real())
      << "no such grid";
  // A missing path also gives 0, but is reported as an error, which is read right after the call
  // as the latest one.
  EXPECT_EQ(0.0, CallBuiltin(nullptr, nullptr, "mp_grid_path", {d.grid, 9999, d.sx, d.sy, d.gx, d.gy, 1}).Real());
  EXPECT_EQ("Trying to assign to a non-existing path.", host.Errors().Last());
}

// Every route written on random grids is a chain of open, neighbouring cells whose diagonal steps
// pass no blocked corner, found exactly when a plain search finds one, and without diagonals as
// short as the plain search's.
TEST(MotionGrid, RoutesOnRandomGridsAreSoundAndShortest) {
  GridWorld w;
  TestHost host;
  ASSERT_TRUE(host.Start(w.game));
  const int32_t path = PathTable_Add();
  // Cells are stored column by column: the plain search finds cell (h, v) at h * V + v.
  const int32_t H = 12, V = 9;
  uint32_t seed = 2024;
  // The fixed seed makes every run draw the same grids. The shift drops the low bits, which repeat
  // after short periods in a generator of this kind.
  auto next = [&] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
  int found = 0;
  for (int round = 0; round < 300; ++round) {
    const int32_t id = MotionGrid_Create(0, 0, H, V, kCell, kCell);
    CGrid* g = MotionGrid_Get(id);
    // Written straight into the cells, with about 35 in 100 blocked.
    for (int32_t i = 0; i < H * V; ++i) g->cells[i] = next() % 100 < 35 ? -1 : 0;
    const int32_t sh = static_cast<int32_t>(next() % H), sv = static_cast<int32_t>(next() % V);
    const int32_t gh = static_cast<int32_t>(next() % H), gv = static_cast<int32_t>(next() % V);
    // The draw may have blocked the ends, which would refuse the search outright. Both may also
    // fall on the same cell, which is a valid case.
    g->At(sh, sv) = 0;
    g->At(gh, gv) = 0;
    // Both searches use the same grid, so the second also depends on the first having cleaned up
    // after itself.
    for (bool diagonal : {false, true}) {
      // The plain search: breadth first over open cells, diagonals only past open corners.
      std::vector<int32_t> dist(static_cast<size_t>(H * V), -1);
      std::queue<std::pair<int32_t, int32_t>> q;
      dist[static_cast<size_t>(sh * V + sv)] = 0;
      q.push({sh, sv});
      while (!q.empty()) {
        auto [h, v] = q.front();
        q.pop();
        for (int dh = -1; dh <= 1; ++dh)
          for (int dv = -1; dv <= 1; ++dv) {
            // Skips the cell itself and, without diagonals, the four corner neighbours.
            if ((dh == 0 && dv == 0) || (!diagonal && dh != 0 && dv != 0)) continue;
            const int32_t nh = h + dh, nv = v + dv;
            // A distance of 0 or more means already reached. Breadth first, the first visit is by
            // a shortest way, so it is never overwritten.
            if (!g->Inside(nh, nv) || g->At(nh, nv) == -1 || dist[static_cast<size_t>(nh * V + nv)] >= 0) continue;
            // A diagonal step needs both cells beside it open: from (2, 2) to (3, 3) these are (3,
            // 2) and (2, 3).
            if (dh != 0 && dv != 0 && (g->At(nh, v) == -1 || g->At(h, nv) == -1)) continue;
            dist[static_cast<size_t>(nh * V + nv)] = dist[static_cast<size_t>(h * V + v)] + 1;
            q.push({nh, nv});
          }
      }
      // Stays -1 when the goal was never reached, which is the answer the search under test must
      // match.
      const int32_t shortest = dist[static_cast<size_t>(gh * V + gv)];
      const bool ok =
          MotionGrid_Path(g, path, sh * kCell + 1, sv * kCell + 1, gh * kCell + 1, gv * kCell + 1, diagonal);
      ASSERT_EQ(shortest >= 0, ok) << "round " << round;
      // Open cells hold 0 and blocked ones -1, so any step number left behind would stand out as
      // positive.
      for (int32_t i = 0; i < H * V; ++i) ASSERT_LE(g->cells[i], 0) << "the wave is cleared";
      if (!ok) continue;
      ++found;
      const CGamePath* p = PathTable_Get(path);
      std::vector<std::pair<int32_t, int32_t>> route{{sh, sv}};
      // Leaves out the first and last points, which are the exact start and goal. Those between
      // are centres, and with the grid's corner at the origin a division gives the cell: 35 / 10
      // is 3.
      for (int i = 1; i + 1 < p->GetPointCount(); ++i) {
        const PathPoint centre = p->GetPoint(i);
        route.push_back({static_cast<int32_t>(centre.x) / kCell, static_cast<int32_t>(centre.y) / kCell});
      }
      // When both ends share a cell the route is that one cell; adding the goal again would count
      // a step where the distance is 0.
      if (sh != gh || sv != gv) route.push_back({gh, gv});
      if (!diagonal) {
        // A route of n cells has n - 1 steps, the unit in which the plain search counts.
        EXPECT_EQ(shortest, static_cast<int32_t>(route.size()) - 1) << "round " << round;
      }
      for (size_t i = 1; i < route.size(); ++i) {
        const auto [h0, v0] = route[i - 1];
        const auto [h1, v1] = route[i];
        ASSERT_EQ(0, g->At(h1, v1)) << "round " << round;
        ASSERT_LE(std::abs(h1 - h0), 1);
        ASSERT_LE(std::abs(v1 - v0), 1);
        ASSERT_TRUE(diagonal || h1 == h0 || v1 == v0);
        // Both coordinates changed, so this is a diagonal step and the two cells it passes between
        // must be open.
        if (h1 != h0 && v1 != v0) {
          ASSERT_TRUE(g->At(h1, v0) == 0 && g->At(h0, v1) == 0) << "a cut corner in round " << round;
        }
      }
    }
    MotionGrid_Destroy(id);
  }
  // If hardly any search succeeded, the checks on the routes would pass without having looked at
  // much.
  EXPECT_GT(found, 100) << "the grids leave enough routes to check";
}

// The grid is drawn a filled rectangle a cell, blocked cells red and free ones green, every one
// inside the grid: three by two cells of 10 x 5 from (100, 200), the middle of the top row blocked.
TEST(MotionGrid, DrawingFillsEachCellOnceInsideTheGrid) {
  GridWorld w;
  TestHost host;
  ASSERT_TRUE(host.Start(w.game));
  const int32_t g = static_cast<int32_t>(CallBuiltin(nullptr, nullptr, "mp_grid_create", {100, 200, 3, 2, 10, 5}).Real());
  CallBuiltin(nullptr, nullptr, "mp_grid_add_cell", {g, 1, 0});
  // Sends out whatever was batched earlier before the record is cleared; otherwise it would be
  // counted with the grid's own draws.
  GraphicsFlush();
  host.Device().ClearCalls();
  CallBuiltin(nullptr, nullptr, "mp_grid_draw", {g});
  // The rectangles may still be waiting in a batch, and the device records them only once they are
  // flushed.
  GraphicsFlush();
  std::vector<Vertex24> vertices;
  int32_t draws = 0;
  for (const RecordedCall& call : host.Device().calls) {
    // Other calls, and user draws with a different third argument, are left out, as their data is
    // not read as this vertex form.
    if (call.op != "DrawUser" || call.args[2] != 24) continue;
    ++draws;
    const size_t at = vertices.size();
    // The vertices of all draws are gathered in one list. The division rounds down, so the copy
    // below takes whole vertices only.
    vertices.resize(at + call.data.size() / sizeof(Vertex24));
    std::memcpy(vertices.data() + at, call.data.data(), call.data.size() / sizeof(Vertex24) * sizeof(Vertex24));
  }
  EXPECT_EQ(draws, 6);
  ASSERT_EQ(vertices.size(), 6u * 5) << "a rectangle is five vertices";
  int32_t red = 0, green = 0;
  for (const Vertex24& v : vertices) {
    EXPECT_GE(v.x, 100.0f);
    // The grid ends at x 130 and y 210; the bounds leave a pixel and a half for how far a
    // rectangle's edge may reach.
    EXPECT_LE(v.x, 131.5f);
    EXPECT_GE(v.y, 200.0f);
    EXPECT_LE(v.y, 211.5f);
    // The mask removes the alpha byte, so only the colour itself is compared.
    red += (v.colour & 0xFFFFFFu) == 0xFF0000u ? 1 : 0;
    green += (v.colour & 0xFFFFFFu) == 0x008000u ? 1 : 0;
  }
  // One blocked cell of five vertices is 5, and the five free cells make 25.
  EXPECT_EQ(red, 5);
  EXPECT_EQ(green, 25);
}

TEST(MotionGrid, CreationRectanglesInstancesAndCopies) {
  GridWorld w;
  w.game.Place(0, 0, 112, 205);  // 100001 oThing: box 112..115 x 205..208
  w.game.Place(0, 1, 130, 200);  // 100002 oLine: the diagonal from (130, 200) to (137, 207)
  TestHost host;
  ASSERT_TRUE(host.Start(w.game));
  // Runs a builtin with neither self nor other, so targets that mean one of those need CallBuiltin
  // directly.
  auto call = [](const char* name, std::vector<TestValue> args) { return CallBuiltin(nullptr, nullptr, name, args); };
  // In turn: no columns, a negative row count, a cell width of 0, and two grids whose cell counts
  // do not fit in 32 bits, 100000 * 100000 being ten thousand million.
  for (std::vector<TestValue> bad : std::vector<std::vector<TestValue>>{{0, 0, 0, 5, 10, 10},
                                                                        {0, 0, 5, -1, 10, 10},
                                                                        {0, 0, 5, 5, 0, 10},
                                                                        {0, 0, 100000, 100000, 1, 1},
                                                                        {0, 0, 2147483647, 2147483647, 1, 1}}) {
    EXPECT_EQ(-1.0, call("mp_grid_create", bad).Real());
  }
  EXPECT_FALSE(host.Errors().Empty()) << "a refused grid is reported";
  const int32_t a = static_cast<int32_t>(call("mp_grid_create", {100, 200, 5, 2, 4, 4}).Real());
  const int32_t b = static_cast<int32_t>(call("mp_grid_create", {100, 200, 5, 2, 4, 4}).Real());
  EXPECT_EQ(a + 1, b);
  call("mp_grid_destroy", {a});
  EXPECT_EQ(-1.0, call("mp_grid_get_cell", {a, 0, 0}).Real()) << "a destroyed grid";
  // The other grid still exists, so the freed id is filled before a new one is handed out.
  EXPECT_EQ(a, static_cast<int32_t>(call("mp_grid_create", {100, 200, 5, 2, 4, 4}).Real())) << "its id is reused";

  // Writes the grid as text, a '/' after each row: '#' for -1 and '.' for any other value.
  auto cells = [&](int32_t id, int32_t hcells, int32_t vcells) {
    std::string out;
    for (int32_t v = 0; v < vcells; ++v) {
      for (int32_t h = 0; h < hcells; ++h) out += call("mp_grid_get_cell", {id, h, v}).Real() == -1 ? '#' : '.';
      out += '/';
    }
    return out;
  };
  // With cells of 4 by 4, x 104 to 109 is columns 1 to 2 and y 201 to 203 stays in row 0.
  call("mp_grid_add_rectangle", {a, 109, 203, 104, 201});
  EXPECT_EQ(".##../...../", cells(a, 5, 2));
  // Empties the grid, so that the marks checked next can only come from the second rectangle.
  call("mp_grid_clear_all", {a});
  call("mp_grid_add_rectangle", {a, 104, 201, 109, 203});
  EXPECT_EQ(".##../...../", cells(a, 5, 2)) << "corners in either order";
  // Both corners reach past the grid and are clamped. X 106 falls in column 1, so columns 0 and 1
  // are freed and column 2 keeps its mark.
  call("mp_grid_clear_rectangle", {a, 0, 0, 106, 300});
  EXPECT_EQ("..#../...../", cells(a, 5, 2));
  call("mp_grid_add_rectangle", {a, 97, 197, 97, 197});
  EXPECT_EQ("#.#../...../", cells(a, 5, 2)) << "less than a cell above and left still touches the first";
  call("mp_grid_add_cell", {a, 5, 0});
  call("mp_grid_clear_cell", {a, -1, 0});
  // A cell outside reads -1, just like a blocked one, and so does any cell of a destroyed grid.
  EXPECT_EQ(-1.0, call("mp_grid_get_cell", {a, 5, 0}).Real()) << "outside";

  // Cells of 10 x 5: the box (112..115 x 205..208) lies in cell (1, 1); the line's pixels reach
  // both rows of column 3.
  const int32_t c = static_cast<int32_t>(call("mp_grid_create", {100, 200, 5, 2, 10, 5}).Real());
  call("mp_grid_add_instances", {c, 0, 0});
  EXPECT_EQ("...../.#.../", cells(c, 5, 2));
  // The marks add up: the thing's cell stays blocked beside the two new ones.
  call("mp_grid_add_instances", {c, 1, 1});
  EXPECT_EQ("...#./.#.#./", cells(c, 5, 2));
  // One-pixel cells laid over the top two rows of the line's box, so each cell shows whether a
  // single pixel was hit.
  const int32_t e = static_cast<int32_t>(call("mp_grid_create", {130, 200, 8, 2, 1, 1}).Real());
  call("mp_grid_add_instances", {e, 100002, 1});
  EXPECT_EQ("#......./.#....../", cells(e, 8, 2)) << "precise: only the mask's pixels";
  const int32_t f = static_cast<int32_t>(call("mp_grid_create", {130, 200, 8, 2, 1, 1}).Real());
  call("mp_grid_add_instances", {f, 100002, 0});
  EXPECT_EQ("########/########/", cells(f, 8, 2)) << "boxes: the whole range";
  call("mp_grid_add_instances", {f, 999, 0});
  call("mp_grid_add_instances", {f, -4, 0});
  // Self (-1) and other (-2) each mark the instance they name, called with the thing as self and
  // the line as other.
  CInstance* thing = InstanceTable_Lookup(100001);
  CInstance* line = InstanceTable_Lookup(100002);
  const struct {
    int32_t target;
    const char* marked;
  } sides[] = {{-1, "...../.#.../"}, {-2, "...#./...#./"}};
  for (const auto& side : sides) {
    const int32_t g = static_cast<int32_t>(call("mp_grid_create", {100, 200, 5, 2, 10, 5}).Real());
    CallBuiltin(thing, line, "mp_grid_add_instances", {g, side.target, 0});
    EXPECT_EQ(side.marked, cells(g, 5, 2)) << "target " << side.target;
    call("mp_grid_destroy", {g});
  }

  // The same 5 by 2 size as grid c, which the copy requires; values go over unchanged, -1 for
  // blocked and 0 for free.
  const int32_t ds = static_cast<int32_t>(call("ds_grid_create", {5, 2}).Real());
  call("mp_grid_to_ds_grid", {c, ds});
  EXPECT_EQ(-1.0, call("ds_grid_get", {ds, 1, 1}).Real());
  EXPECT_EQ(0.0, call("ds_grid_get", {ds, 1, 0}).Real());
  EXPECT_EQ(-1.0, call("ds_grid_get", {ds, 3, 0}).Real());
  // Grid e is 8 by 2, so it does not fit and the copy is refused with an error. Each message is
  // checked right after its call, because only the latest one is read.
  call("mp_grid_to_ds_grid", {e, ds});
  EXPECT_EQ("Error, grid sizes do not match (mp_grid_to_ds_grid) ", host.Errors().Last());
  call("mp_grid_to_ds_grid", {77, ds});
  EXPECT_EQ("Invalid source or destination grid", host.Errors().Last());
  call("ds_grid_destroy", {ds});
  MotionGrid_FreeAll();
  EXPECT_EQ(nullptr, MotionGrid_Get(c));
}

// A rectangle fills exactly the cells a cell-by-cell walk over its clamped range fills: corners in
// either order, reaching past any edge, a single cell, the whole grid, on a grid whose corner is
// not at the origin, with blocked and free values and others over what was there.
TEST(MotionGrid, RectanglesFillTheCellsTheirClampedRangeCovers) {
  // The cases run one after another on a grid that is never cleared, so most of them write over
  // earlier values. The 7 and the -2 show that a fill takes any number, not just free and blocked.
  const struct {
    int32_t x1, y1, x2, y2, value;
  } cases[] = {
      {104, 201, 109, 203, -1}, {109, 203, 104, 201, 0},   {0, 0, 1000, 1000, -1},  {120, 207, 120, 207, 0},
      {95, 190, 101, 230, -1},  {125, 205, 500, 205, 0},   {-50, -50, -10, -10, -1}, {130, 240, 131, 241, 0},
      {101, 199, 129, 212, 0},  {117, 203, 117, 250, -1}, {104, 203, 112, 206, 7},  {100, 200, 100, 211, -2},
  };
  // Built directly, without a running game: 7 columns and 4 rows of cells 4 wide and 3 high.
  CGrid grid(100, 200, 7, 4, 4, 3);  // 28 by 12 pixels from (100, 200)
  std::vector<int32_t> want(static_cast<size_t>(grid.cellCount), 0);
  // The grid and the expected copy must start out equal, because every comparison covers all the
  // cells.
  std::fill(grid.cells, grid.cells + grid.cellCount, 0);
  for (const auto& c : cases) {
    // Turns a coordinate into a column or row and clamps it to the grid: x 109 gives 9 / 4 = 2, x
    // 500 gives 100 and is cut to 6, and x 95 gives -1 and is raised to 0.
    auto cell = [](int64_t p, int32_t origin, int32_t size, int32_t count) {
      const int64_t k = (p - origin) / size;
      return static_cast<int32_t>(k < 0 ? 0 : k > count - 1 ? count - 1 : k);
    };
    // Sorting the corners first lets the loops below run upwards whichever corner came first.
    const int32_t h1 = cell(std::min(c.x1, c.x2), 100, 4, 7), h2 = cell(std::max(c.x1, c.x2), 100, 4, 7);
    const int32_t v1 = cell(std::min(c.y1, c.y2), 200, 3, 4), v2 = cell(std::max(c.y1, c.y2), 200, 3, 4);
    for (int32_t h = h1; h <= h2; ++h)
      for (int32_t v = v1; v <= v2; ++v) want[static_cast<size_t>(h * 4 + v)] = c.value;
    // The first case covers columns 1 to 2 and rows 0 to 1, which are the entries 4, 5, 8 and 9.
    MotionGrid_SetRectangle(&grid, c.x1, c.y1, c.x2, c.y2, c.value);
    // Comparing the whole grid also catches a cell changed outside the rectangle.
    EXPECT_EQ(std::vector<int32_t>(grid.cells, grid.cells + grid.cellCount), want)
        << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2;
  }
}

}  // namespace
