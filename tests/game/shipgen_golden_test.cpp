// Whole generated ships: golden pictures of small seeded ships (module grid, segments, doors,
// airlocks and loot rooms, and the digests of both grids), invariants over a hundred seeds per
// faction, and a picture of a ship's grids written to the build folder. Each faction's own hull
// shape lays its ship out.
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <deque>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "game/generated/awaited_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/shipgen_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "room/motion_grid.h"
#include "shipgen_fixture.h"
#include "support/image_encode.h"
#include "value/random.h"

using game::Value;
using namespace game;

namespace {

// Whole ships are generated from fixed seeds and then compared with stored pictures and checksums,
// checked cell by cell against their modules, or painted to PNG files. Generated() sets the seed
// and runs the generator to its end, and the other helpers read the finished ship. Grid cells are
// addressed as h along fore and v along starboard, and flat arrays over them use h * vcells + v. A
// module covers a square of grid cells, so dividing a cell's position by the cells per module
// gives the module's row and column.
class ShipgenGoldenTest : public ShipgenTest {
 protected:
  CInstance* Generated(int faction, int32_t seed) {
    // The seed comes before NewShip, so that any random draw from the ship's creation onwards
    // repeats. Seeding later would let earlier draws change the stored pictures.
    Random_SetSeed(seed);
    CInstance* ship = NewShip(faction);
    GenerateAtOnce(ship);
    return ship;
  }
  CGrid* Grid(CInstance* ship, InstanceSlot which) {
    // The instance holds only a number for its grid, which is looked up here. The tests that use
    // the pointer check for null themselves.
    return MotionGrid_Get(static_cast<int32_t>(Get(ship, which).Int()));
  }
  std::string Digests(CInstance* ship) {
    // Two sums of 16 hex digits and a space take 33 characters and the terminator. The zero
    // padding keeps both sums at full width, as in the one starting with 0f in the second golden
    // ship.
    char text[64];
    std::snprintf(text, sizeof text, "%016llx %016llx",
                  static_cast<unsigned long long>(GridChecksum(static_cast<int32_t>(Get(ship, iv::CollisionGrid).Int()))),
                  static_cast<unsigned long long>(GridChecksum(static_cast<int32_t>(Get(ship, iv::PathfindingGrid).Int()))));
    return text;
  }
};

TEST_F(ShipgenGoldenTest, ASeededShipOfTheFirstFaction) {
  // Each module takes three by three characters, with fore at the top, so this picture of 30 lines
  // by 42 characters shows a grid of 10 rows and 14 columns.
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
            "......+=++ +.........+ ++ ++=+............\n"
            "......#$##b#.........#d  d##$#............\n"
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
  // The two sums are equal: on this freshly generated ship the collision and pathfinding grids
  // have the same checksum. They also react to changes in single cells that the coarser picture
  // may not show.
  EXPECT_EQ(Digests(ship), "72a90ecd96daeb4b 72a90ecd96daeb4b");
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
  EXPECT_EQ(Digests(ship), "0f902483b18e59b9 0f902483b18e59b9");
}

// The cells of a grid reached from the openings of the ship's docking airlocks, moving between
// free cells that share a side.
std::vector<char> ReachedFromAirlocks(CInstance* ship, CGrid* grid) {
  // Callers index the result in the same way, h * vcells + v, so it must be used with a grid of
  // the same width.
  std::vector<char> reached(grid->cellCount, 0);
  std::deque<std::pair<int, int>> open;
  const double unit = On(Value(ship->id), iv::UnitSize).Real();
  const int count = static_cast<int>(On(Value(ship->id), iv::ContentsCount).Int());
  for (int n = 0; n < count; ++n) {
    Value thing = On(Value(ship->id), iv::Contents)[n];
    // Breaches are airlocks too, but they are passed over, so a module that could be entered only
    // through a breach counts as unreached.
    if (!(On(thing, bv::object_index) == oAirlock) || On(thing, iv::Breach) > 0.5) continue;
    // The cell is the middle of the airlock's two ends on each axis, cut down to a whole cell.
    // With a unit of 32, ends that average 816 give 25.5 and so cell 25.
    const int h = static_cast<int>((On(thing, iv::ForeLeft).Real() + On(thing, iv::ForeRight).Real()) / 2 / unit);
    const int v = static_cast<int>((On(thing, iv::StarTop).Real() + On(thing, iv::StarBottom).Real()) / 2 / unit);
    // An opening that is off the grid or blocked starts nothing. If that holds for all of them, no
    // cell is reached.
    if (grid->Inside(h, v) && grid->At(h, v) == 0) open.push_back({h, v});
  }
  while (!open.empty()) {
    auto [h, v] = open.front();
    open.pop_front();
    // Cells are checked when taken out, not when put in, so a cell may wait in the queue several
    // times but is expanded once, which ends the loop. Inside has to come first, because At and
    // the index need a cell on the grid.
    if (!grid->Inside(h, v) || grid->At(h, v) != 0 || reached[h * grid->vcells + v]) continue;
    reached[h * grid->vcells + v] = 1;
    open.push_back({h + 1, v});
    open.push_back({h - 1, v});
    open.push_back({h, v + 1});
    open.push_back({h, v - 1});
  }
  return reached;
}

// GoogleTest skips names that start with DISABLED_ unless asked to run them. A full run generates
// 4 * 100 = 400 ships.
TEST_F(ShipgenGoldenTest, DISABLED_InvariantsHoldOverManySeedsForEveryFaction) {
  for (int faction = 0; faction < 4; ++faction) {
    for (int32_t seed = 1; seed <= 100; ++seed) {
      CInstance* ship = Generated(faction, seed);
      // Every failure below is printed with the faction, the seed and the picture, which is enough
      // to generate the same ship again.
      SCOPED_TRACE("faction " + std::to_string(faction) + " seed " + std::to_string(seed) + "\n" + Picture(ship));
      Value id = ship->id;
      ASSERT_TRUE(Get(ship, iv::Generated) > 0.5);
      CGrid* collision = Grid(ship, iv::CollisionGrid);
      CGrid* paths = Grid(ship, iv::PathfindingGrid);
      // The asserts leave the test on a null grid, before the flood fill and the loops below read
      // through the pointers.
      ASSERT_NE(collision, nullptr);
      ASSERT_NE(paths, nullptr);
      const std::vector<char> reached = ReachedFromAirlocks(ship, paths);
      const double lootSprite = On(Value(On(id, iv::FactionObject)), iv::LootRoom).Real();
      // This has to equal ModuleLength divided by UnitSize, which the picture test works out from
      // the ship. If either changes, all the cell sums below go wrong.
      const int perModule = 8;
      std::vector<char> underModule(paths->cellCount, 0);
      const int count = static_cast<int>(Get(ship, iv::ModuleCount).Int());
      int airlocks = 0;
      for (int n = 0; n < count; ++n) {
        Value m = On(id, iv::ModuleList)[n];
        ASSERT_EQ(Exists(m).Real(), 1);
        // A module's place is held in three ways, by its index in the list, its row and column,
        // and its cell in the grid, and all three must agree.
        EXPECT_EQ(On(m, iv::Index).Real(), n);
        const int row = static_cast<int>(On(m, iv::Row).Int()), column = static_cast<int>(On(m, iv::Column).Int());
        EXPECT_EQ(Value(On(id, iv::ModuleGrid)(row, column)).Real(), m.Real());
        airlocks += Exists(On(m, iv::MyAirlock)) > 0.5;
        // Every module can be reached from an airlock along the paths guards plan.
        const int centreH = row * perModule + perModule / 2, centreV = column * perModule + perModule / 2;
        // The cell tested is the module's middle: row 2 gives 2 * 8 + 4 = 20.
        EXPECT_TRUE(reached[centreH * paths->vcells + centreV]) << "module " << n << " at " << row << "," << column;
        // The grids agree with the module: its floor inside the walls is free, its corners blocked.
        for (int h = row * perModule; h < (row + 1) * perModule; ++h)
          for (int v = column * perModule; v < (column + 1) * perModule; ++v) {
            // Each cell under a module is marked here, and the last pass of this loop body looks
            // at the cells left unmarked.
            underModule[h * paths->vcells + v] = 1;
            // For row 2 the edge cells are h = 16 and h = 23.
            const bool edgeH = h == row * perModule || h == (row + 1) * perModule - 1;
            const bool edgeV = v == column * perModule || v == (column + 1) * perModule - 1;
            // This covers the inner six by six cells. Edge cells that are not corners depend on
            // the doorways and are left to the check of the sides.
            if (!edgeH && !edgeV) EXPECT_EQ(paths->At(h, v), 0) << h << "," << v;
            if (edgeH && edgeV) EXPECT_NE(paths->At(h, v), 0) << h << "," << v;
            // The rule runs one way: what blocks a path must also block movement, while the
            // collision grid may block cells that paths can cross.
            if (paths->At(h, v) != 0) EXPECT_NE(collision->At(h, v), 0) << h << "," << v;
          }
        // A side without a doorway is a solid wall in both grids.
        struct Side {
          InstanceSlot doorway;
          int h0, v0, dh, dv;
        };
        // Fore is the higher h, so top is the last cell line of the module: row 2 has bottom 16
        // and top 23.
        const int top = (row + 1) * perModule - 1, left = column * perModule;
        const int bottom = row * perModule, right = (column + 1) * perModule - 1;
        // Each side is a starting cell and a step. Fore and aft walk along v, port and starboard
        // along h, eight cells each with both corners.
        const Side sides[4] = {{iv::ForeDoorway, top, left, 0, 1},
                               {iv::PortDoorway, bottom, left, 1, 0},
                               {iv::AftDoorway, bottom, left, 0, 1},
                               {iv::StarboardDoorway, bottom, right, 1, 0}};
        for (const Side& side : sides) {
          if (On(m, side.doorway) > 0.5) continue;
          for (int step = 0; step < perModule; ++step)
            EXPECT_NE(paths->At(side.h0 + side.dh * step, side.v0 + side.dv * step), 0);
        }
        // A loot room is locked: a door stands in its way in, one level above the room it was.
        if (On(m, iv::DecoSprite).Real() == lootSprite) {
          int doors = 0;
          // First come the doors held in the loot room's own slots.
          for (InstanceSlot slot : {iv::ForeDoor, iv::PortDoor, iv::AftDoor, iv::StarboardDoor})
            doors += Exists(On(m, slot)) > 0.5;
          const char* words[4] = {"Fore", "Port", "Aft", "Starboard"};
          // The door may instead be held by the module next door, in the slot that faces back: the
          // neighbour to fore, one row up, holds it as its aft door.
          const InstanceSlot facing[4] = {iv::AftDoor, iv::StarboardDoor, iv::ForeDoor, iv::PortDoor};
          const int dr[4] = {1, 0, -1, 0}, dc[4] = {0, -1, 0, 1};
          for (int d = 0; d < 4; ++d) {
            Value next = On(id, iv::ModuleGrid)(row + dr[d], column + dc[d]);
            // A neighbour's door counts only if its security equals the loot room's. A door with
            // the level of the room outside would not lock it.
            if (Exists(next) > 0.5 && Exists(On(next, facing[d])) > 0.5 &&
                Value(On(Value(On(next, facing[d])), iv::Security)).Real() == On(m, iv::Security).Real())
              ++doors;
            (void)words[d];
          }
          EXPECT_GE(doors, 1) << "loot room " << n;
        }
      }
      // This counts modules with an airlock, and a ship needs at least one to be entered at all.
      EXPECT_GE(airlocks, 1);
      // Cells outside every module are blocked in both grids, but for the airlocks' openings.
      for (int h = 0; h < paths->hcells; ++h)
        for (int v = 0; v < paths->vcells; ++v)
          if (!underModule[h * paths->vcells + v] && !reached[h * paths->vcells + v]) {
            // Reached cells are left out because the airlocks' openings lie outside the modules
            // and are free. Any other free cell out here is a hole that no path leads to.
            EXPECT_NE(paths->At(h, v), 0) << h << "," << v;
            EXPECT_NE(collision->At(h, v), 0) << h << "," << v;
          }
      // The expectations above do not stop the test, so one bad ship lists all its faults and the
      // run then ends before the next seed.
      if (HasFailure()) return;
    }
  }
}

// Where the test program lives: <build>/bin/test_game.
std::string BuildFolder() {
  char path[PATH_MAX] = {};
  // readlink adds no terminator, so the string is built from the returned length. One byte is held
  // back from the buffer's size.
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  std::string exe = n > 0 ? std::string(path, static_cast<size_t>(n)) : std::string(".");
  // Two names are cut off the end: /x/build/bin/test_game becomes /x/build. The fallback "." has
  // no slash and stays as it is, which means the current folder.
  for (int up = 0; up < 2; ++up) exe = exe.substr(0, exe.find_last_of('/'));
  return exe;
}

TEST_F(ShipgenGoldenTest, AShipsGridsArePaintedToAPicture) {
  const std::string folder = BuildFolder() + "/shipgen_pictures";
  // On a second run the folder is already there and mkdir fails without effect. The result that
  // counts is that of writing each file below.
  mkdir(folder.c_str(), 0755);
  for (int faction = 0; faction < 4; ++faction) {
    CInstance* ship = Generated(faction, 40 + faction);
    CGrid* collision = Grid(ship, iv::CollisionGrid);
    CGrid* paths = Grid(ship, iv::PathfindingGrid);
    ASSERT_NE(collision, nullptr);
    // Left the collision grid, right the pathfinding grid; fore up; each cell 4 pixels; free
    // cells tinted by the segment of the module over them, loot rooms gold.
    const int scale = 4, gap = 8;
    // Two panels and the gap make the width. A grid of 40 by 40 cells gives 40 * 2 * 4 + 8 = 328
    // by 160 pixels.
    const int width = (collision->vcells * 2) * scale + gap, height = collision->hcells * scale;
    // Blocked cells are painted in this same dark grey, so they blend with the gap between the
    // panels.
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
            // Whole division finds the module over a cell: with 8 cells to a module, h = 20 lies
            // in row 2.
            Value m = On(id, iv::ModuleGrid)(h / perModule, v / perModule);
            // Plain grey stays on free cells with no module over them, such as the opening outside
            // an airlock.
            colour = 0xFF808080u;
            if (Exists(m) > 0.5) {
              // The multiplication scatters segment values that lie close together, so that
              // neighbouring segments tend to get clearly different tints.
              const uint32_t seg = static_cast<uint32_t>(Value(On(m, iv::Segment)).Int() * 2654435761u);
              // Each colour byte is 0x60 plus at most 0x7F, so it ends between 0x60 and 0xDF:
              // never as dark as a blocked cell, and never carrying over into the next byte.
              colour = 0xFF000000u | (0x606060u + (seg & 0x7F7F7Fu));
              if (On(m, iv::DecoSprite).Real() == lootSprite) colour = 0xFFE0B000u;
            }
            ++painted;
          }
          for (int py = 0; py < scale; ++py)
            for (int px = 0; px < scale; ++px) {
              const int x = panel * (grid->vcells * scale + gap) + v * scale + px;
              // Image rows run downwards while h grows towards fore, so the order is turned round:
              // the highest h lands on y = 0.
              const int y = (grid->hcells - 1 - h) * scale + py;
              pixels[static_cast<size_t>(y) * width + x] = colour;
            }
        }
      }
    }
    // Free cells of both panels are counted together, so this catches a ship whose grids are
    // blocked throughout.
    EXPECT_GT(painted, 0);
    const std::string file = folder + "/ship_faction" + std::to_string(faction) + ".png";
    EXPECT_TRUE(WriteFramePng(file, pixels, width, height, false)) << file;
  }
}

}  // namespace
