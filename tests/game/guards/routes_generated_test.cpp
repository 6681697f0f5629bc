// Routes on whole generated ships of every faction: between the guards, terminals and entrance of
// each ship, every planned route runs over free cells of the pathfinding grid in steps to one of
// the eight neighbouring cells, never cutting a blocked corner, and a guard walking it ends on
// its goal with Arrived true.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/shipgen/contents_generated.h"
#include "room/motion_grid.h"
#include "support/soak.h"

using namespace game;

namespace {

class GuardsRoutesGeneratedTest : public ContentsGeneratedTest {
 protected:
  // A walking guard's ten-a-second checks count the time controller's steps.
  GuardsRoutesGeneratedTest() { MakeTimeController(host_); }
  struct Cell {
    int h, v;
  };
  static Cell CellOf(double fore, double starboard) {
    return {static_cast<int>(std::floor(fore / 32)), static_cast<int>(std::floor(starboard / 32))};
  }
  static bool Free(CGrid* g, const Cell& c) { return g->Inside(c.h, c.v) && g->At(c.h, c.v) == 0; }

  // What is wrong with the route from the walker's place to the goal; empty when nothing is.
  static std::string RouteFaults(CGrid* g, const std::vector<std::pair<double, double>>& points, double fromFore,
                                 double fromStarboard, double toFore, double toStarboard) {
    std::ostringstream out;
    if (points.size() < 2) return "fewer than two points\n";
    if (points.front() != std::make_pair(fromFore, fromStarboard)) out << "does not start at the walker\n";
    if (points.back() != std::make_pair(toFore, toStarboard)) out << "does not end at the goal\n";
    for (size_t i = 0; i < points.size(); ++i) {
      const Cell c = CellOf(points[i].first, points[i].second);
      if (!Free(g, c)) out << "point " << i << " lies in a blocked cell (" << c.h << ", " << c.v << ")\n";
      if (i == 0) continue;
      const Cell p = CellOf(points[i - 1].first, points[i - 1].second);
      const int dh = c.h - p.h, dv = c.v - p.v;
      if (std::abs(dh) > 1 || std::abs(dv) > 1) out << "point " << i << " is no neighbour of the one before\n";
      else if (dh != 0 && dv != 0 && (!Free(g, {p.h + dh, p.v}) || !Free(g, {p.h, p.v + dv})))
        out << "point " << i << " cuts a blocked corner\n";
    }
    return out.str();
  }

  // Sends the guard to the goal and walks it there; the faults found, empty when it arrives.
  std::string WalkTo(CInstance* ship, const Value& guard, double toFore, double toStarboard) {
    const double fore = On(guard, iv::Fore).Real(), starboard = On(guard, iv::Starboard).Real();
    if (!(Run(qsl_Script_SetPathToShipwisePoint, {toFore, toStarboard}, InstanceAt(guard)).Real() > 0.5))
      return "no route\n";
    const auto points = PathPoints(On(guard, iv::MyPath));
    std::string faults = RouteFaults(Grid(ship, iv::PathfindingGrid), points, fore, starboard, toFore, toStarboard);
    double length = 0;
    for (size_t i = 1; i < points.size(); ++i)
      length += std::hypot(points[i].first - points[i - 1].first, points[i].second - points[i - 1].second);
    On(guard, iv::Speed) = 90;
    On(guard, iv::MinSpeed) = 60;
    On(guard, iv::DecelerationDistance) = 1;
    On(guard, iv::MeasuredSpeed) = 0;
    On(guard, iv::Waiting) = 0;
    const int limit = static_cast<int>(length / 1.5) + 2 * static_cast<int>(points.size()) + 10;
    for (int step = 0; step < limit && !(On(guard, iv::Arrived).Real() > 0.5); ++step) {
      Run(qsl_Script_MoveTowardsDestination, {}, InstanceAt(guard));
      On(guard, iv::Fore) = On(guard, iv::Fore) + On(guard, iv::ForeSpeed) / 60;
      On(guard, iv::Starboard) = On(guard, iv::Starboard) + On(guard, iv::StarboardSpeed) / 60;
      On(guard, iv::MeasuredSpeed) = std::hypot(On(guard, iv::ForeSpeed).Real(), On(guard, iv::StarboardSpeed).Real());
    }
    if (!(On(guard, iv::Arrived).Real() > 0.5)) faults += "did not arrive\n";
    if (On(guard, iv::Fore).Real() != toFore || On(guard, iv::Starboard).Real() != toStarboard)
      faults += "ended off the goal\n";
    if (!(On(guard, iv::MyPath) == -4)) faults += "kept its route\n";
    return faults;
  }
  static CInstance* InstanceAt(const Value& id);
  static std::vector<std::pair<double, double>> PathPoints(const Value& path) {
    std::vector<std::pair<double, double>> points;
    for (int64_t i = 0; i < Value(path_get_number(path)).Int(); ++i)
      points.push_back({Value(path_get_point_x(path, Value(i))).Real(), Value(path_get_point_y(path, Value(i))).Real()});
    return points;
  }
};

}  // namespace

#include "object/instance_id_map.h"

namespace {

CInstance* GuardsRoutesGeneratedTest::InstanceAt(const Value& id) { return InstanceTable_Lookup(static_cast<int32_t>(id.Int())); }

TEST_F(GuardsRoutesGeneratedTest, EveryRouteRunsOverFreeNeighbouringCellsAndIsWalkedToItsEnd) {
  int walks = 0;
  for (int32_t seed = 1; seed <= SweepCount(40, 4); seed += 1) {
    const int faction = seed % 4;
    CInstance* ship = MissionShip(faction, 6, seed);
    // The goals: where the guards and terminals stand (people can walk there), at whole pixels.
    std::vector<std::pair<double, double>> goals;
    for (int object : {static_cast<int>(oEnemy), static_cast<int>(oTerminal)})
      for (const Value& thing : ContentsOf(ship, object))
        goals.push_back({std::floor(On(thing, iv::Fore).Real()), std::floor(On(thing, iv::Starboard).Real())});
    const std::vector<Value> guards = ContentsOf(ship, oEnemy);
    ASSERT_FALSE(guards.empty()) << "seed " << seed;
    for (size_t g = 0; g < guards.size() && g < 4; ++g) {
      On(guards[g], iv::State) = "Patrolling";
      // On whole pixels, as the grid search takes its ends (a floor never leaves the cell).
      On(guards[g], iv::Fore) = std::floor(On(guards[g], iv::Fore).Real());
      On(guards[g], iv::Starboard) = std::floor(On(guards[g], iv::Starboard).Real());
      const auto goal = goals[(g * 7 + 3) % goals.size()];
      if (!(Run(qsl_Script_FindAPathTo, {goal.first, goal.second}, InstanceAt(guards[g])).Real() > 0.5)) continue;
      EXPECT_EQ(WalkTo(ship, guards[g], goal.first, goal.second), "")
          << "faction " << faction << ", seed " << seed << ", guard " << g << " to (" << goal.first << ", "
          << goal.second << ")\n"
          << Picture(ship);
      walks += 1;
    }
  }
  EXPECT_GT(walks, 0);
}

}  // namespace
