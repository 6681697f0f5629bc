// The wave search against the plain version it was rewritten from: the same answer and, point for
// point, the same path over many random grids, starts and goals, with and without diagonal steps.
// Routes, the game's behaviour and its recorded pictures depend on the exact path, so any change of
// tie-breaking, corner rule or failure result shows here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "gamedata/game_path.h"
#include "gamedata/path_table.h"
#include "room/motion_grid.h"
#include "support/test_host.h"

namespace motion_grid_reference {

// The search as first written, kept as the yardstick: in place in a copy of the cells, a ring
// queue, a pass over the whole grid to clear the wave. Returns whether a route was found and, when
// it was, the route's points.
bool ReferencePath(int32_t left, int32_t top, int32_t hcells, int32_t vcells, int32_t cw, int32_t ch,
                   std::vector<int32_t> cells, int32_t xs, int32_t ys, int32_t xg, int32_t yg, bool diag,
                   std::vector<PathPoint>* out) {
  auto cellOf = [&](int32_t x, int32_t y, int32_t* h, int32_t* v) {
    const int64_t rx = int64_t{x} - left, ry = int64_t{y} - top;
    if (rx < 0 || rx >= int64_t{cw} * hcells || ry < 0 || ry >= int64_t{ch} * vcells) return false;
    *h = static_cast<int32_t>(rx / cw);
    *v = static_cast<int32_t>(ry / ch);
    return true;
  };
  auto at = [&](int32_t h, int32_t v) -> int32_t& { return cells[static_cast<size_t>(h * vcells + v)]; };
  auto inside = [&](int32_t h, int32_t v) { return h >= 0 && h < hcells && v >= 0 && v < vcells; };
  int32_t sh, sv, gh, gv;
  if (!cellOf(xs, ys, &sh, &sv) || at(sh, sv) == -1) return false;
  if (!cellOf(xg, yg, &gh, &gv) || at(gh, gv) == -1) return false;
  std::vector<int32_t> ring(4096);
  uint32_t head = 0, tail = 0, count = 0;
  auto push = [&](int32_t c) {
    if (count == ring.size()) {
      std::vector<int32_t> grown(ring.size() * 2);
      for (uint32_t i = 0; i < count; ++i) grown[i] = ring[(head + i) & (ring.size() - 1)];
      ring.swap(grown);
      head = 0;
      tail = count;
    }
    ring[tail] = c;
    tail = (tail + 1) & static_cast<uint32_t>(ring.size() - 1);
    ++count;
  };
  at(sh, sv) = 1;
  push(sh * vcells + sv);
  bool found = false;
  while (count > 0) {
    const int32_t cell = ring[head];
    head = (head + 1) & static_cast<uint32_t>(ring.size() - 1);
    --count;
    const int32_t h = cell / vcells, v = cell % vcells;
    if (h == gh && v == gv) {
      found = true;
      break;
    }
    const int32_t w = at(h, v) + 1;
    const bool l = inside(h - 1, v) && at(h - 1, v) == 0, r = inside(h + 1, v) && at(h + 1, v) == 0;
    const bool u = inside(h, v - 1) && at(h, v - 1) == 0, d = inside(h, v + 1) && at(h, v + 1) == 0;
    const bool ld = inside(h - 1, v + 1) && at(h - 1, v + 1) == 0, lu = inside(h - 1, v - 1) && at(h - 1, v - 1) == 0;
    const bool rd = inside(h + 1, v + 1) && at(h + 1, v + 1) == 0, ru = inside(h + 1, v - 1) && at(h + 1, v - 1) == 0;
    auto enter = [&](int32_t nh, int32_t nv) {
      at(nh, nv) = w;
      push(nh * vcells + nv);
    };
    if (l) enter(h - 1, v);
    if (r) enter(h + 1, v);
    if (u) enter(h, v - 1);
    if (d) enter(h, v + 1);
    if (!diag) continue;
    if (ld && l && d) enter(h - 1, v + 1);
    if (lu && l && u) enter(h - 1, v - 1);
    if (rd && r && d) enter(h + 1, v + 1);
    if (ru && r && u) enter(h + 1, v - 1);
  }
  if (!found) return false;
  std::vector<PathPoint> route{{static_cast<float>(xg), static_cast<float>(yg), 100.0f}};
  static const int kSteps[8][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, 1}, {1, 1}, {-1, -1}, {1, -1}};
  int32_t h = gh, v = gv;
  while (h != sh || v != sv) {
    const int32_t want = at(h, v) - 1;
    bool moved = false;
    for (int k = 0; k < (diag ? 8 : 4) && !moved; ++k) {
      const int32_t nh = h + kSteps[k][0], nv = v + kSteps[k][1];
      if (!inside(nh, nv) || at(nh, nv) != want) continue;
      if (k >= 4 && (at(nh, v) == -1 || at(h, nv) == -1)) continue;
      h = nh;
      v = nv;
      moved = true;
    }
    if (!moved || (h == sh && v == sv)) break;
    route.push_back({static_cast<float>(int64_t{left} + int64_t{h} * cw + cw / 2),
                     static_cast<float>(int64_t{top} + int64_t{v} * ch + ch / 2), 100.0f});
  }
  route.push_back({static_cast<float>(xs), static_cast<float>(ys), 100.0f});
  std::reverse(route.begin(), route.end());
  *out = route;
  return true;
}

std::vector<PathPoint> PointsOf(const CGamePath* p) {
  std::vector<PathPoint> out;
  for (int i = 0; i < p->GetPointCount(); ++i) out.push_back(p->GetPoint(i));
  return out;
}

struct Draws {
  uint32_t seed;
  uint32_t Next() { return (seed = seed * 1664525u + 1013904223u) >> 8; }
  int32_t Below(int32_t n) { return static_cast<int32_t>(Next() % static_cast<uint32_t>(n)); }
};

// A point of the search: mostly inside the grid at any offset into its cell, now and then just
// outside an edge.
int32_t Coordinate(Draws& r, int32_t origin, int32_t cells, int32_t size) {
  const int32_t pick = r.Below(20);
  if (pick == 0) return origin - 1 - r.Below(size);
  if (pick == 1) return origin + cells * size + r.Below(size);
  return origin + r.Below(cells * size);
}

TEST(MotionGridReference, EveryRouteIsTheOneThePlainSearchFinds) {
  TestGame game;
  game.AddRoom("rRoom");
  TestHost host;
  ASSERT_TRUE(host.Start(game));
  const int32_t path = PathTable_Add();
  Draws r{91};
  int found = 0, refused = 0, longest = 0;
  for (int round = 0; round < 600; ++round) {
    // Thin strips, small rooms and now and then a grid larger than the queue's first size, so the
    // wave outgrows it; walls from none to most of the grid; any origin and cell size.
    const int32_t hcells = round % 50 == 0 ? 70 + r.Below(40) : 1 + r.Below(24);
    const int32_t vcells = round % 50 == 0 ? 60 + r.Below(30) : 1 + r.Below(18);
    const int32_t cw = 1 + r.Below(40), ch = 1 + r.Below(40);
    const int32_t left = r.Below(400) - 200, top = r.Below(400) - 200;
    const int32_t walls = r.Below(60);
    const int32_t id = MotionGrid_Create(left, top, hcells, vcells, cw, ch);
    CGrid* g = MotionGrid_Get(id);
    ASSERT_NE(nullptr, g);
    for (int32_t i = 0; i < g->cellCount; ++i) g->cells[i] = r.Below(100) < walls ? -1 : 0;
    const std::vector<int32_t> before(g->cells, g->cells + g->cellCount);
    // Several searches on one grid: each must start from the cells as they were, not from what
    // the one before left.
    for (int search = 0; search < 6; ++search) {
      const int32_t xs = Coordinate(r, left, hcells, cw), ys = Coordinate(r, top, vcells, ch);
      int32_t xg = Coordinate(r, left, hcells, cw), yg = Coordinate(r, top, vcells, ch);
      if (search == 5) xg = xs, yg = ys;  // start and goal in one cell
      for (bool diag : {false, true}) {
        // A path that holds a marker point: a failed search must leave it as it was.
        CGamePath* p = PathTable_Get(path);
        const PathPoint marker{-7.0f, -9.0f, 50.0f};
        p->Load(1, true, 4, &marker, 1);
        std::vector<PathPoint> expected;
        const bool want = ReferencePath(left, top, hcells, vcells, cw, ch, before, xs, ys, xg, yg, diag, &expected);
        const bool got = MotionGrid_Path(g, path, xs, ys, xg, yg, diag);
        ASSERT_EQ(want, got) << "round " << round << " search " << search << " diagonal " << diag;
        ASSERT_TRUE(std::equal(before.begin(), before.end(), g->cells)) << "the cells are as before, round " << round;
        const std::vector<PathPoint> points = PointsOf(PathTable_Get(path));
        if (!got) {
          ++refused;
          ASSERT_EQ(1u, points.size()) << "round " << round;
          EXPECT_EQ(-7.0f, points[0].x);
          EXPECT_EQ(1, PathTable_Get(path)->GetKind()) << "a failed search leaves the path alone";
          continue;
        }
        ++found;
        longest = std::max(longest, static_cast<int>(points.size()));
        ASSERT_EQ(expected.size(), points.size()) << "round " << round << " search " << search << " diagonal " << diag;
        for (size_t i = 0; i < points.size(); ++i) {
          ASSERT_EQ(expected[i].x, points[i].x) << "point " << i << " round " << round << " search " << search;
          ASSERT_EQ(expected[i].y, points[i].y) << "point " << i << " round " << round << " search " << search;
          ASSERT_EQ(100.0f, points[i].speed);
        }
        EXPECT_EQ(0, PathTable_Get(path)->GetKind());
        EXPECT_FALSE(PathTable_Get(path)->GetClosed());
      }
    }
    MotionGrid_Destroy(id);
  }
  // The draws must cover both answers and long routes, or the comparison proves little.
  EXPECT_GT(found, 1500);
  EXPECT_GT(refused, 1000);
  EXPECT_GT(longest, 60);
}

}  // namespace motion_grid_reference
