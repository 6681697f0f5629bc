// The motion grid's path search across a grid the size of a large ship (90 x 56 cells, 30% of
// them blocked, start and goal in opposite corners), against a plain breadth-first search over
// the same cells written here: a queue, a distance per cell and a walk back from the goal. The
// grid search should stay within twice the plain search's time.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "gamedata/game_path.h"
#include "gamedata/path_table.h"
#include "room/motion_grid.h"

namespace {

constexpr int32_t kH = 90, kV = 56, kCell = 16;

struct Ship {
  std::vector<int8_t> blocked;  // column by column, as the motion grid keeps its cells
  int32_t sh = 1, sv = 1, gh = kH - 2, gv = kV - 2;
};

// The plain search: four neighbours, distances in a vector, and the route walked back.
size_t PlainSearch(const Ship& s, std::vector<int32_t>& dist, std::vector<int32_t>& queue,
                   std::vector<int32_t>& route) {
  dist.assign(kH * kV, -1);
  queue.clear();
  route.clear();
  const int32_t start = s.sh * kV + s.sv, goal = s.gh * kV + s.gv;
  dist[start] = 0;
  queue.push_back(start);
  for (size_t head = 0; head < queue.size(); ++head) {
    const int32_t c = queue[head];
    if (c == goal) break;
    const int32_t h = c / kV, v = c % kV;
    const int32_t next[4] = {h > 0 ? c - kV : -1, h + 1 < kH ? c + kV : -1, v > 0 ? c - 1 : -1,
                             v + 1 < kV ? c + 1 : -1};
    for (int32_t n : next) {
      if (n < 0 || s.blocked[n] || dist[n] >= 0) continue;
      dist[n] = dist[c] + 1;
      queue.push_back(n);
    }
  }
  if (dist[goal] < 0) return 0;
  for (int32_t c = goal; c != start;) {
    route.push_back(c);
    const int32_t h = c / kV, v = c % kV;
    const int32_t next[4] = {h > 0 ? c - kV : -1, h + 1 < kH ? c + kV : -1, v > 0 ? c - 1 : -1,
                             v + 1 < kV ? c + 1 : -1};
    for (int32_t n : next) {
      if (n >= 0 && dist[n] == dist[c] - 1) {
        c = n;
        break;
      }
    }
  }
  return route.size();
}

// Fixed random walls: the first seed from 7 on whose walls leave the corners joined.
Ship Walls(uint32_t seed) {
  Ship s;
  s.blocked.assign(kH * kV, 0);
  for (int8_t& cell : s.blocked) {
    seed = seed * 1664525u + 1013904223u;
    cell = (seed >> 8) % 100 < 30 ? 1 : 0;
  }
  s.blocked[s.sh * kV + s.sv] = 0;
  s.blocked[s.gh * kV + s.gv] = 0;
  return s;
}

const Ship& TheShip() {
  static Ship ship = [] {
    std::vector<int32_t> dist, queue, route;
    for (uint32_t seed = 7;; ++seed) {
      Ship s = Walls(seed);
      if (PlainSearch(s, dist, queue, route) != 0) return s;
    }
  }();
  return ship;
}

void BM_PlainBreadthFirst(benchmark::State& state) {
  const Ship& s = TheShip();
  std::vector<int32_t> dist, queue, route;
  for (auto _ : state) benchmark::DoNotOptimize(PlainSearch(s, dist, queue, route));
  if (PlainSearch(s, dist, queue, route) == 0) state.SkipWithError("the corners are not joined");
  state.counters["route"] = static_cast<double>(route.size());
}
BENCHMARK(BM_PlainBreadthFirst);

void BM_MotionGridPath(benchmark::State& state) {
  const Ship& s = TheShip();
  const int32_t id = MotionGrid_Create(0, 0, kH, kV, kCell, kCell);
  CGrid* grid = MotionGrid_Get(id);
  for (int32_t i = 0; i < kH * kV; ++i) grid->cells[i] = s.blocked[i] ? -1 : 0;
  const int32_t path = PathTable_Add();
  const bool diagonal = state.range(0) != 0;
  const auto x = [](int32_t h) { return h * kCell + kCell / 2; };
  bool found = false;
  for (auto _ : state) {
    found = MotionGrid_Path(grid, path, x(s.sh), x(s.sv), x(s.gh), x(s.gv), diagonal);
    benchmark::DoNotOptimize(found);
  }
  if (!found) state.SkipWithError("no route");
  state.counters["points"] = PathTable_Get(path)->GetPointCount();
  MotionGrid_Destroy(id);
}
BENCHMARK(BM_MotionGridPath)->Arg(0)->Arg(1);

}  // namespace
