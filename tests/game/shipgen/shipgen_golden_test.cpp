// Whole generated ships: golden pictures of small seeded ships (module grid, segments, doors,
// airlocks and loot rooms, and the digests of both grids), invariants over a hundred seeds per
// faction, and a picture of a ship's grids written to the build folder. Each faction's own hull
// shape lays its ship out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "code/builtin_table.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/shipgen_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/startup/crash.h"
#include "object/instance.h"
#include "object/instance_id_map.h"
#include "room/motion_grid.h"
#include "shipgen_fixture.h"
#include "support/image_encode.h"
#include "value/random.h"
#include "support/soak.h"

using game::Value;
using namespace game;

namespace {

class ShipgenGoldenTest : public ShipgenTest {
 protected:
  CInstance* Generated(int faction, int32_t seed) {
    EndFrame();
    Random_SetSeed(seed);
    CInstance* ship = NewShip(faction);
    GenerateAtOnce(ship);
    return ship;
  }
  CGrid* Grid(CInstance* ship, InstanceSlot which) {
    return MotionGrid_Get(static_cast<int32_t>(Get(ship, which).Int()));
  }
  std::string Digests(CInstance* ship) {
    char text[64];
    std::snprintf(text, sizeof text, "%016llx %016llx",
                  static_cast<unsigned long long>(GridChecksum(static_cast<int32_t>(Get(ship, iv::CollisionGrid).Int()))),
                  static_cast<unsigned long long>(GridChecksum(static_cast<int32_t>(Get(ship, iv::PathfindingGrid).Int()))));
    return text;
  }
};

TEST_F(ShipgenGoldenTest, ASeededShipOfTheFirstFaction) {
  CInstance* ship = Generated(0, 5);
  EXPECT_EQ(Picture(ship),
            "..........................................\n"
            "..........................................\n"
            "..........................................\n"
            "......+#++#+.........+#++#++#+............\n"
            "......#b  b#.........#d  d  d#............\n"
            "......+ ++ +.........+ ++ ++ +............\n"
            "......+ ++ ++#++#++#++ ++ ++ +............\n"
            "......#b  b| e  e  e |d  d  d#............\n"
            "......+#++ ++#++#++#++ ++ ++ +............\n"
            "......+#++ +.........+ ++ ++ +............\n"
            "......#b  b#.........#d##d##d#............\n"
            "......+ ++ +.........+ ++ ++ +............\n"
            "......+ ++ +.........+ ++ ++=+............\n"
            "......#b##b#.........#d  d##$#............\n"
            "......+#++=+.........+#++#++#+............\n"
            ".........+ +..............................\n"
            ".........#c#..............................\n"
            ".........+ +..............................\n"
            "...+#++#++=+..............................\n"
            "...@a##a  a#..............................\n"
            "...+ ++ ++ +..............................\n"
            "...+ ++ ++ +..............................\n"
            "...#a##a  a#..............................\n"
            "...+ ++ ++ +..............................\n"
            "...+ ++ ++ +..............................\n"
            "...#a  a  a#..............................\n"
            "...+#++#++#+..............................\n"
            "..........................................\n"
            "..........................................\n"
            "..........................................\n");
  EXPECT_EQ(Digests(ship), "1d4fe7fc903f510b 1d4fe7fc903f510b");
}

// A band split in two: the segments beside each other share one door, each band's segment has a
// locked loot room behind its own door, and the airlock opens to port from the aft segment.
TEST_F(ShipgenGoldenTest, ASeededShipOfOffworldSecurityWithASplitBand) {
  CInstance* ship = Generated(2, 12);
  EXPECT_EQ(Picture(ship),
            "........................\n"
            "........................\n"
            "........................\n"
            "...+#++#++#++#++#++#+...\n"
            "...#b  b  b| c  c  c#...\n"
            "...+ ++ ++#++#++#++ +...\n"
            "...+ ++ ++#++#++#++ +...\n"
            "...#b  b##$##c  c  c#...\n"
            "...+#++ ++=++ ++#++ +...\n"
            "......+ ++ ++ ++#++ +...\n"
            "......#b  b##c##$| c#...\n"
            "......+#++#++#++#++ +...\n"
            "............+#++#++=+...\n"
            "............@a  a##a#...\n"
            "............+ ++ ++ +...\n"
            "............+ ++ ++ +...\n"
            "............#a##a  a#...\n"
            "............+#++ ++ +...\n"
            "...............+ ++ +...\n"
            "...............#a  a#...\n"
            "...............+#++#+...\n"
            "........................\n"
            "........................\n"
            "........................\n");
  EXPECT_EQ(Digests(ship), "57e2f6234a401583 57e2f6234a401583");
}

// The cells of a grid reached from the openings of the ship's docking airlocks, moving between
// free cells that share a side.
std::vector<char> ReachedFromAirlocks(CInstance* ship, CGrid* grid) {
  std::vector<char> reached(grid->cellCount, 0);
  std::deque<std::pair<int, int>> open;
  const double unit = On(Value(ship->id), iv::UnitSize).Real();
  const int count = static_cast<int>(On(Value(ship->id), iv::ContentsCount).Int());
  for (int n = 0; n < count; ++n) {
    Value thing = On(Value(ship->id), iv::Contents)[n];
    if (!(On(thing, bv::object_index) == oAirlock) || On(thing, iv::Breach) > 0.5) continue;
    const int h = static_cast<int>((On(thing, iv::ForeLeft).Real() + On(thing, iv::ForeRight).Real()) / 2 / unit);
    const int v = static_cast<int>((On(thing, iv::StarTop).Real() + On(thing, iv::StarBottom).Real()) / 2 / unit);
    if (grid->Inside(h, v) && grid->At(h, v) == 0) open.push_back({h, v});
  }
  while (!open.empty()) {
    auto [h, v] = open.front();
    open.pop_front();
    if (!grid->Inside(h, v) || grid->At(h, v) != 0 || reached[h * grid->vcells + v]) continue;
    reached[h * grid->vcells + v] = 1;
    open.push_back({h + 1, v});
    open.push_back({h - 1, v});
    open.push_back({h, v + 1});
    open.push_back({h, v - 1});
  }
  return reached;
}

// An instance not destroyed, whether active or parked with a finished ship's contents.
bool Stands(const Value& id) {
  if (!id.IsNumber() || id == oNoone) return false;
  CInstance* in = InstanceTable_Lookup(static_cast<int32_t>(id.Int()));
  return in && !in->marked;
}

// The grid scripts of the damage and window code, as their callers are promised they behave, and
// the grid's stamp of the collision-mask instance: a mask's shape is the sprite's, which the host
// does not have; here every mask is one unit square about the instance's point, so that where a
// mask was stamped shows in the grid.
void StampSquareMask(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* args) {
  ScriptValue_SetReal(r, 0);
  Value grid(args[0]), mask(args[1]);
  CGrid* g = MotionGrid_Get(static_cast<int32_t>(grid.Int()));
  if (!g) return;
  const double half = g->cellWidth / 2.0;
  Value x = On(mask, bv::x), y = On(mask, bv::y);
  mp_grid_add_rectangle(grid, x - half, y - half, x + half, y + half);
}

// The two grids as the collision-grid pass must leave them, worked out again, cell by cell, from
// the ship's modules (their cells, walls, doorways, corridors and masks) and contents (closed
// doors, forcefield joiners, window glass and docking airlocks). 1 is blocked.
struct ExpectedGrids {
  int hcells = 0, vcells = 0;
  double unit = 1;
  std::vector<char> collision, paths;
  // Every cell the rectangle touches, its corners in either order.
  void Mark(std::vector<char>& cells, double x1, double y1, double x2, double y2, char value) const {
    auto cell = [&](double at, int count) { return std::clamp(static_cast<int>(std::floor(at / unit)), 0, count - 1); };
    const int h1 = cell(std::min(x1, x2), hcells), h2 = cell(std::max(x1, x2), hcells);
    const int v1 = cell(std::min(y1, y2), vcells), v2 = cell(std::max(y1, y2), vcells);
    for (int h = h1; h <= h2; ++h)
      for (int v = v1; v <= v2; ++v) cells[h * vcells + v] = value;
  }
  void SquareMask(double fore, double starboard) {
    Mark(collision, fore - unit / 2, starboard - unit / 2, fore + unit / 2, starboard + unit / 2, 1);
  }
};

ExpectedGrids ExpectGrids(CInstance* ship) {
  Value id = ship->id;
  ExpectedGrids e;
  e.unit = On(id, iv::UnitSize).Real();
  const double half = On(id, iv::HalfUnit).Real();
  const double moduleLength = On(id, iv::ModuleLength).Real(), moduleWidth = On(id, iv::ModuleWidth).Real();
  const double length = On(id, iv::ModulesLong).Real() * moduleLength;
  const double width = On(id, iv::ModulesWide).Real() * moduleWidth;
  e.hcells = static_cast<int>(std::lround(length / e.unit));
  e.vcells = static_cast<int>(std::lround(width / e.unit));
  e.collision.assign(static_cast<size_t>(e.hcells) * e.vcells, 1);
  const double c = e.unit * (On(id, iv::ModuleWidthGrid).Real() - On(id, iv::CorridorWidthGrid).Real()) / 2;
  const double t = (On(id, iv::ModuleWidthGrid).Real() - On(id, iv::RoomWidthGrid).Real() - 2) * e.unit * 0.5;
  const int count = static_cast<int>(On(id, iv::ModuleCount).Int());
  for (int n = 0; n < count; ++n) {
    Value m = On(id, iv::ModuleList)[n];
    const double row = On(m, iv::Row).Real(), column = On(m, iv::Column).Real();
    const double aft = row * moduleLength + half, port = column * moduleWidth + half;
    const double fore = (row + 1) * moduleLength - half, starboard = (column + 1) * moduleWidth - half;
    const double atFore = On(m, iv::Fore).Real(), atStarboard = On(m, iv::Starboard).Real();
    if (!(Value(On(m, iv::ModuleCollisionMask)) == sNull)) {
      e.Mark(e.collision, aft, port, fore, starboard, 0);
      e.SquareMask(atFore, atStarboard);
      continue;
    }
    const bool corridor = On(m, iv::Corridor) > 0.5;
    if (!corridor) {
      e.Mark(e.collision, aft, port, fore, starboard, 0);
      if (On(m, iv::ForeWall) > 0.5) e.Mark(e.collision, fore - t, port, fore, starboard, 1);
      if (On(m, iv::StarboardWall) > 0.5) e.Mark(e.collision, aft, starboard - t, fore, starboard, 1);
      if (On(m, iv::AftWall) > 0.5) e.Mark(e.collision, aft, port, aft + t, starboard, 1);
      if (On(m, iv::PortWall) > 0.5) e.Mark(e.collision, aft, port, fore, port + t, 1);
    }
    if (On(m, iv::ForeDoorway) > 0.5) e.Mark(e.collision, aft + c, port + c, fore, starboard - c, 0);
    if (On(m, iv::StarboardDoorway) > 0.5) e.Mark(e.collision, aft + c, port + c, fore - c, starboard, 0);
    if (On(m, iv::AftDoorway) > 0.5) e.Mark(e.collision, aft, port + c, fore - c, starboard - c, 0);
    if (On(m, iv::PortDoorway) > 0.5) e.Mark(e.collision, aft + c, port, fore - c, starboard - c, 0);
    if (!corridor && !(Value(On(m, iv::DecoCollisionMask)) == -4)) e.SquareMask(atFore, atStarboard);
  }
  e.paths = e.collision;
  const int contents = static_cast<int>(On(id, iv::ContentsCount).Int());
  for (int n = 0; n < contents; ++n) {
    Value x = On(id, iv::Contents)[n];
    Value kind = On(x, bv::object_index);
    const double atFore = On(x, iv::Fore).Real(), atStarboard = On(x, iv::Starboard).Real();
    if (kind == oDoor && !(On(x, iv::Open) > 0.5)) {
      const double angle = On(x, iv::MyImageAngle).Real();
      if (angle == 0 || angle == 180)
        e.Mark(e.collision, atFore - 1, atStarboard - half, atFore + 1, atStarboard + half, 1);
      else
        e.Mark(e.collision, atFore - half, atStarboard - 1, atFore + half, atStarboard + 1, 1);
    } else if (kind == oForcefieldJoiner) {
      for (auto* grid : {&e.collision, &e.paths})
        e.Mark(*grid, atFore - 1, atStarboard - 1, atFore + 1, atStarboard + 1, 1);
    } else if (kind == oWindowGlass) {
      // The strip under the glass: as thick as the glass across the window, as long as the
      // faction's windows along it.
      const double thick = On(x, iv::HalfThickness).Real();
      const double along = On(Value(Global(gv::Factions)[On(id, iv::FactionIndex)]), iv::WindowWidth).Real() / 2;
      const double angle = On(x, iv::MyImageAngle).Real();
      const bool across = angle == 0 || angle == 180;
      const double halfFore = across ? thick : along, halfStarboard = across ? along : thick;
      for (auto* grid : {&e.collision, &e.paths})
        e.Mark(*grid, atFore - halfFore, atStarboard - halfStarboard, atFore + halfFore - 1,
               atStarboard + halfStarboard - 1, 1);
    } else if (kind == oAirlock && !(On(x, iv::Breach) > 0.5)) {
      const double angle = On(x, iv::MyImageAngle).Real() * M_PI / 180;
      const double pointFore = atFore + std::round(4 * half * std::cos(angle) * 1e9) / 1e9;
      const double pointStarboard = atStarboard - std::round(4 * half * std::sin(angle) * 1e9) / 1e9;
      for (auto* grid : {&e.collision, &e.paths})
        e.Mark(*grid, pointFore - half - 1, pointStarboard - half - 1, pointFore + half + 1, pointStarboard + half + 1,
               0);
    }
  }
  return e;
}

// The first few cells where a grid differs from what it must hold, each with the module over it.
std::string Disagreements(CInstance* ship, const char* name, CGrid* grid, const std::vector<char>& expected,
                          int perModule) {
  std::string out;
  int found = 0;
  for (int h = 0; h < grid->hcells; ++h)
    for (int v = 0; v < grid->vcells; ++v) {
      const bool blocked = grid->At(h, v) != 0;
      if (blocked == (expected[h * grid->vcells + v] != 0)) continue;
      if (++found > 8) continue;
      Value m = On(Value(ship->id), iv::ModuleGrid)(h / perModule, v / perModule);
      out += std::string(name) + " cell " + std::to_string(h) + "," + std::to_string(v) +
             (blocked ? " blocked" : " free") + ", module " + std::to_string(h / perModule) + "," +
             std::to_string(v / perModule) +
             (Exists(m) > 0.5 ? (On(m, iv::Corridor) > 0.5 ? " (corridor)" : " (room)") : " (none)") + "\n";
    }
  if (found > 8) out += "... " + std::to_string(found) + " cells in all\n";
  return out;
}

// Ships whose rooms are decorated from a table of every kind of decoration the sectors ask for,
// all but one with a collision mask, and whose grid scripts do what they promise.
class ShipgenInvariantsTest : public ShipgenGoldenTest {
 protected:
  ShipgenInvariantsTest() {
    savedStamp_ = BuiltinTable_Entry(BuiltinTable_Find("mp_grid_add_instances"))->body;
    BuiltinTable_ReplaceBody("mp_grid_add_instances", StampSquareMask);
    const char* kinds[6] = {"Medical", "Security", "Other", "Living", "Brig", "Big"};
    for (int f = 0; f < 5; ++f) {
      Value faction = Global(gv::Factions)[f];
      for (int e = 0; e < 6; ++e) {
        On(faction, iv::DecoSprites)[e] = 930 + e;
        On(faction, iv::DecoCollisionMasks)[e] = e == 2 ? Value(-4) : Value(940 + e);
        On(faction, iv::DecoTypes)[e] = kinds[e];
        On(faction, iv::DecoCounts)[e] = 1000000;
      }
      On(faction, iv::DecoSpriteCount) = 6;
    }
  }
  CInstance* Generated(int faction, int32_t seed) {
    EndFrame();
    Random_SetSeed(seed);
    CInstance* ship = NewShip(faction);
    if (settings_) settings_(ship->id);
    GenerateAtOnce(ship);
    return ship;
  }
  void ExpectInvariants(int faction, int32_t seed, int* masked, int* sentries);
  // The generation settings of the ships, over those of an easy ship.
  void (*settings_)(const Value& id) = nullptr;
  ~ShipgenInvariantsTest() override { BuiltinTable_ReplaceBody("mp_grid_add_instances", savedStamp_); }
  BuiltinFunction savedStamp_ = nullptr;
};

// One generated ship: generation ran through without a run-time error or a fault report, every
// module is listed where it stands and can be reached from a docking airlock along the paths
// guards plan, every loot room is locked behind a door, and both grids hold exactly what the
// modules, their doorways and masks and the ship's contents make. Counts the rooms whose
// decoration mask the grids had to show, and the sentry guns aboard.
void ShipgenInvariantsTest::ExpectInvariants(int faction, int32_t seed, int* masked, int* sentries) {
  const size_t errorsBefore = host_.Errors().Messages().size();
  const long long faultsBefore = Crash_ReportCount();
  CInstance* ship = Generated(faction, seed);
  SCOPED_TRACE("faction " + std::to_string(faction) + " seed " + std::to_string(seed) + "\n" + Picture(ship));
  Value id = ship->id;
  ASSERT_TRUE(Get(ship, iv::Generated) > 0.5);
  EXPECT_EQ(host_.Errors().Messages().size(), errorsBefore) << host_.Errors().Last();
  EXPECT_EQ(Crash_ReportCount(), faultsBefore);
  CGrid* collision = Grid(ship, iv::CollisionGrid);
  CGrid* paths = Grid(ship, iv::PathfindingGrid);
  ASSERT_NE(collision, nullptr);
  ASSERT_NE(paths, nullptr);
  const int perModule =
      static_cast<int>(std::lround(Get(ship, iv::ModuleLength).Real() / Get(ship, iv::UnitSize).Real()));
  const ExpectedGrids expected = ExpectGrids(ship);
  ASSERT_EQ(collision->hcells, expected.hcells);
  ASSERT_EQ(collision->vcells, expected.vcells);
  ASSERT_EQ(paths->cellCount, collision->cellCount);
  EXPECT_EQ(Disagreements(ship, "collision", collision, expected.collision, perModule), "");
  EXPECT_EQ(Disagreements(ship, "paths", paths, expected.paths, perModule), "");
  const std::vector<char> reached = ReachedFromAirlocks(ship, paths);
  const double lootSprite = On(Value(On(id, iv::FactionObject)), iv::LootRoom).Real();
  const int count = static_cast<int>(Get(ship, iv::ModuleCount).Int());
  int airlocks = 0;
  for (int n = 0; n < count; ++n) {
    Value m = On(id, iv::ModuleList)[n];
    ASSERT_EQ(Exists(m).Real(), 1);
    EXPECT_EQ(On(m, iv::Index).Real(), n);
    *masked += !(Value(On(m, iv::DecoCollisionMask)) == -4) && !(On(m, iv::Corridor) > 0.5);
    const int row = static_cast<int>(On(m, iv::Row).Int()), column = static_cast<int>(On(m, iv::Column).Int());
    EXPECT_EQ(Value(On(id, iv::ModuleGrid)(row, column)).Real(), m.Real());
    airlocks += Exists(On(m, iv::MyAirlock)) > 0.5;
    // Every module can be reached from an airlock along the paths guards plan.
    bool reachable = false;
    for (int h = row * perModule; h < (row + 1) * perModule; ++h)
      for (int v = column * perModule; v < (column + 1) * perModule; ++v)
        reachable |= reached[h * paths->vcells + v] != 0;
    EXPECT_TRUE(reachable) << "module " << n << " at " << row << "," << column;
    // A loot room is locked: every way in has a door of the room's level, its own or its
    // neighbour's, and there is a way in.
    if (On(m, iv::DecoSprite).Real() == lootSprite) {
      const InstanceSlot doorway[4] = {iv::ForeDoorway, iv::PortDoorway, iv::AftDoorway, iv::StarboardDoorway};
      const InstanceSlot own[4] = {iv::ForeDoor, iv::PortDoor, iv::AftDoor, iv::StarboardDoor};
      const InstanceSlot facing[4] = {iv::AftDoor, iv::StarboardDoor, iv::ForeDoor, iv::PortDoor};
      const int dr[4] = {1, 0, -1, 0}, dc[4] = {0, -1, 0, 1};
      int waysIn = 0;
      for (int d = 0; d < 4; ++d) {
        Value next = On(id, iv::ModuleGrid)(row + dr[d], column + dc[d]);
        if (!(On(m, doorway[d]) > 0.5) || !(Exists(next) > 0.5)) continue;
        ++waysIn;
        Value door = Stands(On(m, own[d])) ? Value(On(m, own[d])) : Value(On(next, facing[d]));
        EXPECT_TRUE(Stands(door)) << "loot room " << n << " side " << d;
        if (Stands(door)) { EXPECT_EQ(On(door, iv::Security).Real(), On(m, iv::Security).Real()) << "loot room " << n; }
      }
      EXPECT_GE(waysIn, 1) << "loot room " << n;
    }
  }
  EXPECT_GE(airlocks, 1);
  const Value sentryObject = On(Value(On(id, iv::FactionObject)), iv::SentryObject);
  for (int n = 0; n < static_cast<int>(Get(ship, iv::ContentsCount).Int()); ++n)
    *sentries += On(Value(On(id, iv::Contents)[n]), bv::object_index) == sentryObject;
  if (!HasFailure()) DiscardShip(ship);
}

// Over a hundred seeds of each faction in the soak, with the settings of an easy ship.
TEST_F(ShipgenInvariantsTest, InvariantsHoldOverManySeedsForEveryFaction) {
  int masked = 0, sentries = 0;
  for (int faction = 0; faction < 4 && !HasFailure(); ++faction)
    for (int32_t seed = 1; seed <= SweepCount(100, 5) && !HasFailure(); ++seed) ExpectInvariants(faction, seed, &masked, &sentries);
  EXPECT_GT(masked, 0);
  EXPECT_EQ(sentries, 0);
}

// Large ships with every kind of guard aboard: sentry guns in each segment, heat sensors, a
// warzone and clusters of four.
TEST_F(ShipgenInvariantsTest, InvariantsHoldForLargeShipsFullOfGuards) {
  settings_ = [](const Value& id) {
    On(id, iv::DesiredSegmentCount) = 8;
    On(id, iv::SentriesPerSegment) = 1;
    On(id, iv::HasHeatSensors) = true;
    On(id, iv::Warzone) = true;
    On(id, iv::MinGuardsPerCluster) = 4;
  };
  int masked = 0, sentries = 0;
  for (int faction = 0; faction < 4 && !HasFailure(); ++faction)
    for (int32_t seed = 1; seed <= SweepCount(25, 3) && !HasFailure(); ++seed) ExpectInvariants(faction, seed, &masked, &sentries);
  EXPECT_GT(masked, 0);
  EXPECT_GT(sentries, 0);
}

TEST_F(ShipgenGoldenTest, AShipsGridsArePaintedToAPicture) {
  for (int faction = 0; faction < 4; ++faction) {
    CInstance* ship = Generated(faction, 40 + faction);
    CGrid* collision = Grid(ship, iv::CollisionGrid);
    CGrid* paths = Grid(ship, iv::PathfindingGrid);
    ASSERT_NE(collision, nullptr);
    // Left the collision grid, right the pathfinding grid; fore up; each cell 4 pixels; free
    // cells tinted by the segment of the module over them, loot rooms gold.
    const int scale = 4, gap = 8;
    const int width = (collision->vcells * 2) * scale + gap, height = collision->hcells * scale;
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, 0xFF202020u);
    Value id = ship->id;
    const double lootSprite = On(Value(On(id, iv::FactionObject)), iv::LootRoom).Real();
    const double moduleLength = Get(ship, iv::ModuleLength).Real(), unit = Get(ship, iv::UnitSize).Real();
    const int perModule = static_cast<int>(moduleLength / unit);
    int painted = 0;
    for (int panel = 0; panel < 2; ++panel) {
      CGrid* grid = panel == 0 ? collision : paths;
      for (int h = 0; h < grid->hcells; ++h) {
        for (int v = 0; v < grid->vcells; ++v) {
          uint32_t colour = 0xFF202020u;
          if (grid->At(h, v) == 0) {
            Value m = On(id, iv::ModuleGrid)(h / perModule, v / perModule);
            colour = 0xFF808080u;
            if (Exists(m) > 0.5) {
              const uint32_t seg = static_cast<uint32_t>(Value(On(m, iv::Segment)).Int() * 2654435761u);
              colour = 0xFF000000u | (0x606060u + (seg & 0x7F7F7Fu));
              if (On(m, iv::DecoSprite).Real() == lootSprite) colour = 0xFFE0B000u;
            }
            ++painted;
          }
          for (int py = 0; py < scale; ++py)
            for (int px = 0; px < scale; ++px) {
              const int x = panel * (grid->vcells * scale + gap) + v * scale + px;
              const int y = (grid->hcells - 1 - h) * scale + py;
              pixels[static_cast<size_t>(y) * width + x] = colour;
            }
        }
      }
    }
    EXPECT_GT(painted, 0);
    EXPECT_NE(
        WriteBuildPicture("shipgen_pictures", "ship_faction" + std::to_string(faction), pixels, width, height, false),
        "")
        << "shipgen_pictures/ship_faction" << faction;
  }
}

}  // namespace
