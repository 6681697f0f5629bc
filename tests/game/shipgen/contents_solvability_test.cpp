// Whole generated mission ships can be played through: from the entrance airlock, a boarder who
// walks the ship's grids and passes a door only with the keycards found so far reaches the mission
// objective, and every guard and terminal stands where people can walk. Reachability is worked out
// here from the finished grids, doors and levels, not asked of the generator. The difficulty levels
// are applied by the game's own scripts; the mission scripts they call, which are not built here,
// answer through the stand-ins described in contents_generated.h.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <cmath>
#include <deque>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "contents_generated.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/utilities_scripts.h"
#include "room/motion_grid.h"
#include "support/image_encode.h"
#include "support/soak.h"

using game::Value;
using namespace game;

namespace contents_solvability_local {

// A grid cell: h along the fore axis, v along starboard.
struct Cell {
  int h, v;
  bool operator<(const Cell& o) const { return h != o.h ? h < o.h : v < o.v; }
};

// A door closes the cells it stands across: one cell deep, half a unit to either side of its middle
// along the wall it stands in (the corridor-wide opening of a doorway).
struct Gate {
  std::vector<Cell> cells;
  double level;
};

// What gets a boarder further: a keycard (held by a guard or lying on a floor) gives clearance for
// doors up to its level; a terminal raised above its segment unlocks the doors of its own level.
struct Key {
  Cell at;
  double level;
  bool terminal;
};

class ContentsSolvabilityTest : public ContentsGeneratedTest {
 protected:
  Cell CellAt(CInstance* ship, const Value& thing) const {
    const double unit = Get(ship, iv::UnitSize).Real();
    return {static_cast<int>(std::floor(Get(thing, iv::Fore).Real() / unit)),
            static_cast<int>(std::floor(Get(thing, iv::Starboard).Real() / unit))};
  }
  static bool Walkable(CGrid* grid, const Cell& c) { return grid->Inside(c.h, c.v) && grid->At(c.h, c.v) == 0; }

  Gate GateOf(CInstance* ship, const Value& door) const {
    const double unit = Get(ship, iv::UnitSize).Real(), half = Get(ship, iv::HalfUnit).Real();
    const double fore = Get(door, iv::Fore).Real(), starboard = Get(door, iv::Starboard).Real();
    const bool inForeOrAftWall = std::fmod(Get(door, iv::MyImageAngle).Real(), 180) == 0;
    const double middle = inForeOrAftWall ? starboard : fore;
    const int fixed = static_cast<int>(std::floor((inForeOrAftWall ? fore : starboard) / unit));
    const int first = static_cast<int>(std::floor((middle - half) / unit));
    const int last = static_cast<int>(std::ceil((middle + half) / unit)) - 1;
    Gate gate{{}, Get(door, iv::Security).Real()};
    for (int k = first; k <= last; k += 1) gate.cells.push_back(inForeOrAftWall ? Cell{fixed, k} : Cell{k, fixed});
    return gate;
  }

  // The cells reachable from `start` on the people's grid, passing a door only when its level is
  // within the clearance or unlocked by a terminal.
  static std::set<Cell> Reach(CGrid* grid, const Cell& start, const std::vector<Gate>& gates, double clearance,
                              const std::set<double>& unlocked) {
    std::set<Cell> shut;
    for (const Gate& g : gates)
      if (g.level > clearance && !unlocked.count(g.level)) shut.insert(g.cells.begin(), g.cells.end());
    std::set<Cell> seen;
    if (!Walkable(grid, start) || shut.count(start)) return seen;
    std::deque<Cell> queue{start};
    seen.insert(start);
    while (!queue.empty()) {
      const Cell c = queue.front();
      queue.pop_front();
      for (const Cell& n : {Cell{c.h + 1, c.v}, Cell{c.h - 1, c.v}, Cell{c.h, c.v + 1}, Cell{c.h, c.v - 1}}) {
        if (!Walkable(grid, n) || shut.count(n) || seen.count(n)) continue;
        seen.insert(n);
        queue.push_back(n);
      }
    }
    return seen;
  }

  // Every fault found on one ship, a line each; empty when it plays through.
  std::string Faults(CInstance* ship) {
    std::ostringstream out;
    if (ReportsDuringGeneration() != 0) out << "generation reported " << ReportsDuringGeneration() << " fault(s)\n";
    const std::string error = UnexpectedRunError();
    if (!error.empty()) out << "run-time error: " << error << "\n";
    if (!Get(ship, iv::Generated)) return out.str() + "the ship was not finished\n";
    CGrid* walk = Grid(ship, iv::PathfindingGrid);
    CGrid* collide = Grid(ship, iv::CollisionGrid);
    if (!walk || !collide) return out.str() + "the ship has no grids\n";

    for (int object : {static_cast<int>(oEnemy), static_cast<int>(oTerminal)}) {
      for (const Value& thing : ContentsOf(ship, object)) {
        const Cell c = CellAt(ship, thing);
        if (!Walkable(walk, c) || !Walkable(collide, c))
          out << (object == oEnemy ? "a guard" : "a terminal") << " stands on a blocked cell (" << c.h << ", " << c.v
              << ")\n";
      }
    }

    std::vector<Gate> gates;
    for (const Value& door : ContentsOf(ship, oDoor)) gates.push_back(GateOf(ship, door));
    std::vector<Key> keys;
    for (const Holder& h : Holders()) {
      if (Exists(Value(h.person))) keys.push_back({CellAt(ship, h.person), h.level, false});
      else out << "the holder of a level " << h.level << " keycard is gone\n";
    }
    for (const Value& card : ContentsOf(ship, oKeycard))
      keys.push_back({CellAt(ship, card), Get(card, iv::Security).Real(), false});
    for (const Value& terminal : ContentsOf(ship, oTerminal)) {
      // A terminal's level is unset until the guard pass raises it.
      Value level = Get(terminal, iv::Security);
      if (level.IsNumber() && level > 0) keys.push_back({CellAt(ship, terminal), level.Real(), true});
    }

    Value entrance = On(Value(ship->id), iv::ModuleGrid)(Get(ship, iv::AirlockRow), Get(ship, iv::AirlockColumn));
    if (!Exists(entrance) || !Exists(Get(entrance, iv::MyAirlock))) return out.str() + "the entrance has no airlock\n";
    Value inner = Get(Get(entrance, iv::MyAirlock), iv::InnerDoor);
    if (Exists(inner) && Get(inner, iv::Security) > 0)
      out << "the entrance airlock asks for a level " << Get(inner, iv::Security).Real() << " keycard\n";

    // Walk, take what lies within reach, and walk again until nothing new opens. Each keycard taken
    // was reached through doors below its own level: the clearance was lower when it was found.
    double clearance = 0;
    std::set<double> unlocked;
    std::set<Cell> reached;
    for (;;) {
      reached = Reach(walk, CellAt(ship, entrance), gates, clearance, unlocked);
      double more = clearance;
      std::set<double> opened = unlocked;
      for (const Key& k : keys) {
        if (!reached.count(k.at)) continue;
        if (k.terminal) opened.insert(k.level);
        else more = std::max(more, k.level);
      }
      if (more == clearance && opened == unlocked) break;
      clearance = more;
      unlocked = opened;
    }
    Value objective = Get(ship, iv::Objective);
    if (!Exists(objective)) {
      out << "the ship has no objective\n";
    } else if (!reached.count(CellAt(ship, objective))) {
      out << "the objective, at level " << Get(Get(ship, iv::HighestSecurityModule), iv::Security).Real()
          << ", is out of reach with clearance " << clearance << "\n";
    }
    // A level above 0 means a locked door on every way in: the most secure module cannot be walked
    // into with no keycard at all.
    Value highest = Get(ship, iv::HighestSecurityModule);
    if (Exists(highest) && Get(highest, iv::Security) > 0 &&
        Reach(walk, CellAt(ship, entrance), gates, 0, {}).count(CellAt(ship, highest)))
      out << "the level " << Get(highest, iv::Security).Real() << " module is open to a boarder without a keycard\n";
    return out.str();
  }
};

// A hundred seeds at each of four levels, from the easiest to the random one (the soak runs them
// all, the short run the first batch); each seed gives one of the four factions and one of the
// missions' objectives. The seeds run in batches of 10, each on a fresh test host.
class ContentsSolvabilityAtLevelTest : public ContentsSolvabilityTest,
                                       public testing::WithParamInterface<std::tuple<int, int>> {};

TEST_P(ContentsSolvabilityAtLevelTest, ShipsCanBePlayedThrough) {
  const auto [level, firstSeed] = GetParam();
  for (int32_t seed = firstSeed; seed < firstSeed + 10; seed += 1) {
    const int faction = seed % 4;
    const char* const objectives[7] = {"Steal", "Shipment", "Rescue", "Assassinate", "Capture", "Hijack", "Destroy"};
    const char* objective = objectives[seed % 7];
    CInstance* ship = MissionShip(faction, level, seed, objective);
    EXPECT_EQ(Faults(ship), "") << "level " << level << ", faction " << faction << ", seed " << seed << ", "
                                << objective << "\n"
                                << Picture(ship);
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, ContentsSolvabilityAtLevelTest,
                         testing::Combine(testing::Values(0, 3, 6, 10), testing::Range(1, 1 + 10 * SweepCount(10, 1), 10)));

// A rescue at the easiest level can put the brig in the entrance module itself: the boarder starts
// in the middle of the brig, which must not be walled up by a faction that has no brig art.
TEST_F(ContentsSolvabilityTest, ABrigInTheEntranceModuleLeavesItsMiddleOpen) {
  CInstance* ship = MissionShip(0, 0, 44, "Rescue");
  Value entrance = On(Value(ship->id), iv::ModuleGrid)(Get(ship, iv::AirlockRow), Get(ship, iv::AirlockColumn));
  ASSERT_EQ(Get(ship, iv::HighestSecurityModule).Real(), entrance.Real()) << "seed 44 no longer puts the brig there";
  EXPECT_EQ(Faults(ship), "") << Picture(ship);
}

// One ship of each faction at level 6, painted to build/contents_pictures: fore up, a grid cell
// four pixels; walls dark, doors red, each walkable cell shaded by the lowest clearance with which
// it is reached from the entrance (light for none, darker for each level more, grey when never),
// keycards white, raised terminals cyan, the objective magenta.
TEST_F(ContentsSolvabilityTest, HowFarEachClearanceReachesIsPaintedToAPicture) {
  for (int faction = 0; faction < 4; faction += 1) {
    CInstance* ship = MissionShip(faction, 6, 60 + faction);
    ASSERT_EQ(Faults(ship), "") << "faction " << faction;
    CGrid* walk = Grid(ship, iv::PathfindingGrid);
    std::vector<Gate> gates;
    for (const Value& door : ContentsOf(ship, oDoor)) gates.push_back(GateOf(ship, door));
    Value entrance = On(Value(ship->id), iv::ModuleGrid)(Get(ship, iv::AirlockRow), Get(ship, iv::AirlockColumn));
    const int top = static_cast<int>(Get(ship, iv::Security).Int()) + 1;
    std::map<Cell, int> first;
    for (int clearance = top; clearance >= 0; clearance -= 1)
      for (const Cell& c : Reach(walk, CellAt(ship, entrance), gates, clearance, {})) first[c] = clearance;
    const Cell objective = CellAt(ship, Get(ship, iv::Objective));
    ASSERT_TRUE(first.count(objective)) << "faction " << faction;
    EXPECT_GT(first[objective], 0) << "the objective lies behind a locked door";

    const int scale = 4, width = walk->vcells * scale, height = walk->hcells * scale;
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, 0xFF202020u);
    auto paint = [&](const Cell& c, uint32_t colour) {
      if (!walk->Inside(c.h, c.v)) return;
      for (int py = 0; py < scale; py += 1)
        for (int px = 0; px < scale; px += 1)
          pixels[static_cast<size_t>((walk->hcells - 1 - c.h) * scale + py) * width + c.v * scale + px] = colour;
    };
    for (int h = 0; h < walk->hcells; h += 1)
      for (int v = 0; v < walk->vcells; v += 1) {
        if (!Walkable(walk, {h, v})) continue;
        auto found = first.find({h, v});
        const uint32_t shade = found == first.end() ? 0x70u : static_cast<uint32_t>(0xF0 - 0x90 * found->second / top);
        paint({h, v}, found == first.end() ? 0xFF707070u : 0xFF000000u | shade << 16 | shade << 8 | 0x40u);
      }
    for (const Gate& g : gates)
      for (const Cell& c : g.cells) paint(c, 0xFFD02020u);
    for (const Holder& h : Holders()) paint(CellAt(ship, h.person), 0xFFFFFFFFu);
    for (const Value& card : ContentsOf(ship, oKeycard)) paint(CellAt(ship, card), 0xFFFFFFFFu);
    for (const Value& terminal : ContentsOf(ship, oTerminal)) {
      Value level = Get(terminal, iv::Security);
      if (level.IsNumber() && level > 0) paint(CellAt(ship, terminal), 0xFF20E0E0u);
    }
    paint(objective, 0xFFFF00FFu);
    EXPECT_NE(
        WriteBuildPicture("contents_pictures", "reach_faction" + std::to_string(faction), pixels, width, height, false),
        "")
        << "contents_pictures/reach_faction" << faction;
  }
}

}  // namespace contents_solvability_local
