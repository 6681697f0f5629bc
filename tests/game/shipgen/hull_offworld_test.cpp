// Offworld Security's hull: square blocks along the fore rows and starboard columns, part of an
// inner band, some blocks cut at their aft-port corner, all mirrored about the diagonal.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/shipgen_scripts.h"
#include "hull_fixture.h"
#include "support/soak.h"

using namespace game;

namespace hull_offworld_test_local {

class OffworldHullTest : public HullTest {
 protected:
  // The seed goes straight to Generate, so the drawings pinned below belong to seed 7. Sensors
  // stay on unless a caller turns them off, as the sweep does for odd seeds.
  void Lay(int desired, int32_t seed, bool heatSensors = true) {
    Generate(qsl_Script_GenerateShipShapeForOffworld, 2, desired, heatSensors, seed);
  }
};

TEST_F(OffworldHullTest, OneSegmentIsOneCutBlockOfFour) {
  Lay(1, 7);
  // The drawing has the fore row first and an empty margin around the hull. The top line is row 5
  // and the next is row 4, which puts B at row 4, column 4.
  EXPECT_EQ(Picture(),
            "......\n"
            ".WHGB.\n"
            ".TooG.\n"
            "..aoH.\n"
            "...TW.\n"
            "......\n");
  EXPECT_EQ(ShipReal(iv::AngleOffset), 315);
  EXPECT_EQ(ShipReal(iv::ModuleCount), 13);  // 16 less the three-module corner
  EXPECT_EQ(KindAt(4, 4), oBridgeModule);
}

TEST_F(OffworldHullTest, FiveSegmentsMakeAnOuterBandOfSix) {
  Lay(5, 7);
  // Nine modules a side is three blocks of three: D, E, F along the fore rows, F, C, A down the
  // starboard columns, and B inside. A, B and D each lose their aft-port module, at row and column
  // (1, 7), (4, 4) and (7, 1), leaving 51 of 54.
  EXPECT_EQ(SegmentPicture(),
            "...........\n"
            ".DDDEEEFFF.\n"
            ".DDDEEEFFF.\n"
            "..DDEEEFFF.\n"
            "....BBBCCC.\n"
            "....BBBCCC.\n"
            ".....BBCCC.\n"
            ".......AAA.\n"
            ".......AAA.\n"
            "........AA.\n"
            "...........\n");
  EXPECT_EQ(Picture(),
            "...........\n"
            ".oooWoooWo.\n"
            ".TooooGoBW.\n"
            "..Hooooooo.\n"
            "....ooooGo.\n"
            "....oooooo.\n"
            ".....ooooW.\n"
            ".......ooo.\n"
            ".......Hoo.\n"
            "........To.\n"
            "...........\n");
}

TEST_F(OffworldHullTest, BlocksByDesiredCount) {
  struct Case {
    int desired;
    double hull;
    size_t blocks, cut;
  };
  // A side of n blocks needs 2n - 1 for the outer band, and the rest are inner. A hull of 9 has n
  // = 3, so 5 outer blocks and 1 inner; a hull of 15 has 9 outer blocks and 1, 3 or 5 inner. From
  // 13 segments on the table stays at 14 blocks.
  const Case cases[] = {{0, 4, 1, 1},  {1, 4, 1, 1},  {2, 4, 1, 1},   {3, 6, 3, 2},   {4, 6, 4, 3},   {5, 9, 6, 3},
                        {6, 9, 6, 3},  {7, 12, 8, 3},  {8, 12, 8, 3},  {9, 15, 10, 3}, {10, 15, 10, 3},
                        {11, 15, 12, 4}, {12, 15, 12, 4}, {13, 15, 14, 4}, {20, 15, 14, 4}};
  for (const Case& c : cases) {
    // Hull size, block count and number of cuts must not depend on the seed, so the same figures
    // are expected for all four.
    for (int32_t seed = 1; seed <= 4; ++seed) {
      SCOPED_TRACE("desired " + std::to_string(c.desired) + " seed " + std::to_string(seed));
      Lay(c.desired, seed);
      EXPECT_EQ(ShipReal(iv::WidthInModules), c.hull);
      EXPECT_EQ(ShipReal(iv::LengthInModules), c.hull);
      const std::vector<Value> segments = Segments();
      EXPECT_EQ(segments.size(), c.blocks);
      // Only the single-block hull uses a block of 4; the larger hulls are built of threes, so a
      // full block holds 16 or 9 modules.
      const double side = c.hull == 4 ? 4 : 3;
      size_t cut = 0;
      for (const Value& s : segments) {
        const double modules = Value(On(s, iv::ModuleCount)).Real();
        if (modules < side * side) {
          ++cut;
          // A cut takes one, three or six modules; thirteen or more segments always cut three.
          const double lost = side * side - modules;
          EXPECT_TRUE(lost == 1 || lost == 3 || lost == 6) << lost;
          if (c.desired >= 13) { EXPECT_EQ(lost, 3); }
          if (c.hull == 4) { EXPECT_TRUE(lost == 3 || lost == 6) << lost; }
        }
      }
      EXPECT_EQ(cut, c.cut);
    }
  }
}

TEST_F(OffworldHullTest, InvariantsOverManySeeds) {
  for (int desired = 1; desired <= 16; ++desired) {
    for (int32_t seed = 1; seed <= SweepCount(10, 2); ++seed) {
      SCOPED_TRACE("desired " + std::to_string(desired) + " seed " + std::to_string(seed));
      // Even seeds lay the hull with heat sensors and odd seeds without.
      const bool sensors = seed % 2 == 0;
      Lay(desired, seed, sensors);
      EXPECT_TRUE(Connected());
      EXPECT_TRUE(MirroredAboutDiagonal());
      EXPECT_EQ(ExtentFaults(), "");
      EXPECT_LE(ShipReal(iv::LastRow) - ShipReal(iv::FirstRow) + 1, 15);
      EXPECT_EQ(Count(oBridgeModule), 1);
      const double hull = ShipReal(iv::WidthInModules);
      // The bridge is on the diagonal: in the fore-most row for a hull of 4, one row further in
      // for the larger ones. A hull of 9 puts it at (8, 8).
      const int32_t bridge = static_cast<int32_t>(ShipReal(iv::LastRow) - (hull > 5 ? 1 : 0));
      EXPECT_EQ(KindAt(bridge, bridge), oBridgeModule);
      EXPECT_EQ(Value(On(Ship(iv::FirstAirlock), iv::MyImageAngle)).Real(), 90);
      EXPECT_EQ(ShipReal(iv::AirlockColumn), Value(Ship(iv::FirstColumnInRow)[Ship(iv::AirlockRow)]).Real());
      if (!sensors) { EXPECT_EQ(Count(oSensorModule), 0); }
      // Thrusters only in the aft half, and on its first row always.
      const double middle = std::ceil((ShipReal(iv::FirstRow) + ShipReal(iv::LastRow)) / 2);
      // A thruster's mirror twin swaps row and column, so one coordinate in the aft half is
      // enough. For rows 1 to 9 the middle is 5, and a thruster at (8, 1) passes by its column.
      for (auto [r, c] : Placed(oSector1x1Thruster)) EXPECT_TRUE(r <= middle || c <= middle);
      const int32_t first = static_cast<int32_t>(ShipReal(iv::FirstRow));
      EXPECT_EQ(KindAt(first, static_cast<int32_t>(Value(Ship(iv::FirstColumnInRow)[first]).Int())), oThrusterModule);
      // Alternative roofs in mirrored pairs.
      for (auto [r, c] : Occupied()) {
        if (Value(On(Cell(r, c), iv::ModuleSprite)) == kRoofB[oFactionOffworld]) {
          EXPECT_EQ(Value(On(Cell(c, r), iv::ModuleSprite)).Real(), kRoofB[oFactionOffworld]);
        }
      }
    }
  }
}

// A larger seeded ship, drawn for a person to look at.
TEST_F(OffworldHullTest, ASeededShipIsDrawnToAPicture) {
  Lay(11, 3);
  EXPECT_TRUE(Connected());
  const std::string file = WritePicturePng("offworld_11_seed3");
  // This has to stop the test, because file_size throws when the path names no file.
  ASSERT_FALSE(file.empty());
  EXPECT_GT(std::filesystem::file_size(file), 100u);
}

}  // namespace hull_offworld_test_local
