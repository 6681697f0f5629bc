// The Foundry's hull: centred rows of one or two blocks, the aft third tapered, and its fixed
// sectors along the edges.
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

namespace hull_foundry_test_local {

class FoundryHullTest : public HullTest {
 protected:
  void Lay(int desired, int32_t seed, bool heatSensors = true) {
    Generate(qsl_Script_GenerateShipShapeForFoundry, 1, desired, heatSensors, seed);
  }
};

TEST_F(FoundryHullTest, OneSegmentIsOneBlockThreeByFive) {
  Lay(1, 7);
  EXPECT_EQ(Picture(),
            ".....\n"
            ".Woo.\n"
            ".BoG.\n"
            ".ooo.\n"
            ".aHo.\n"
            ".ToT.\n"
            ".....\n");
  EXPECT_EQ(ShipReal(iv::RowIndent), 1);
  EXPECT_EQ(ShipReal(iv::ColumnIndent), 0);
  // A ship of one block never tries the turret strip; its narrow sensor row takes one sensor in
  // the middle.
  EXPECT_EQ(Count(oTurretModule), 1);
  EXPECT_EQ(KindAt(2, 2), oSensorModule);
}

TEST_F(FoundryHullTest, FiveSegmentsStartWithOneWideBlock) {
  Lay(5, 7);
  EXPECT_EQ(SegmentPicture(),
            "........\n"
            ".DDDEEE.\n"
            ".DDDEEE.\n"
            ".DDDEEE.\n"
            ".BBBCCC.\n"
            ".BBBCCC.\n"
            ".BBBCCC.\n"
            ".BBBCCC.\n"
            "..AAAA..\n"
            "..AAAA..\n"
            "..AAAA..\n"
            "..AAAA..\n"
            "........\n");
  EXPECT_EQ(Picture(),
            "........\n"
            ".oWooWo.\n"
            ".oooooo.\n"
            ".oBooGo.\n"
            ".oooooo.\n"
            ".HooooH.\n"
            ".oooooo.\n"
            ".oooooo.\n"
            "..oooo..\n"
            "..aooo..\n"
            "..oooo..\n"
            "..TTTT..\n"
            "........\n");
  EXPECT_EQ(ShipReal(iv::ColumnIndent), 1);
  EXPECT_EQ(ShipReal(iv::RowIndent), 2);
  // The rows laid end before the nominal length: the scans lower LastRow, the length stays.
  EXPECT_EQ(ShipReal(iv::LastRow), 11);
  EXPECT_EQ(ShipReal(iv::LengthInModules), 12);
}

TEST_F(FoundryHullTest, SizeByDesiredCount) {
  struct Case {
    int desired;
    double width, length;     // nominal hull
    double columnIndent, rowIndent;
    size_t firstRowBlocks;
  };
  const Case cases[] = {{1, 3, 5, 0, 1, 1},  {2, 3, 8, 0, 1, 1},  {3, 3, 12, 0, 2, 1}, {4, 3, 16, 0, 2, 1},
                        {5, 6, 12, 1, 2, 1}, {6, 6, 12, 1, 2, 2}, {7, 6, 16, 1, 2, 1}, {8, 6, 16, 1, 2, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.desired);
    Lay(c.desired, 11);
    EXPECT_EQ(ShipReal(iv::WidthInModules), c.width);
    EXPECT_EQ(ShipReal(iv::LengthInModules), c.length);
    EXPECT_EQ(ShipReal(iv::ColumnIndent), c.columnIndent);
    EXPECT_EQ(ShipReal(iv::RowIndent), c.rowIndent);
    size_t firstRowBlocks = 0;
    for (const Value& s : Segments()) firstRowBlocks += Value(On(s, iv::AftMost)) == 1;
    EXPECT_EQ(firstRowBlocks, c.firstRowBlocks);
  }
  // Two blocks need a count above 2 before later rows may be 3 long.
  Lay(2, 5);
  EXPECT_EQ(ShipReal(iv::LastRow), 8);
}

TEST_F(FoundryHullTest, InvariantsOverManySeeds) {
  for (int desired = 1; desired <= 12; ++desired) {
    for (int32_t seed = 1; seed <= SweepCount(12, 2); ++seed) {
      SCOPED_TRACE("desired " + std::to_string(desired) + " seed " + std::to_string(seed));
      const bool sensors = seed % 2 == 1;
      Lay(desired, seed, sensors);
      EXPECT_TRUE(Connected());
      EXPECT_EQ(ExtentFaults(), "");
      // Rows are centred and the taper takes both edges or neither: port and starboard mirror.
      const int64_t mirror = Ship(iv::FirstColumn).Int() + Ship(iv::LastColumn).Int();
      for (auto [r, c] : Occupied()) EXPECT_NE(Cell(r, static_cast<int32_t>(mirror - c)), oNoone) << r << "," << c;
      // Only the aft third is tapered.
      const int64_t firstRow = Ship(iv::FirstRow).Int();
      const double taperEnd = std::nearbyint(firstRow + ShipReal(iv::LengthInModules) / 3);
      for (int64_t r = static_cast<int64_t>(taperEnd); r <= Ship(iv::LastRow).Int(); ++r) {
        const int64_t width = Value(Ship(iv::LastColumnInRow)[r]).Int() - Value(Ship(iv::FirstColumnInRow)[r]).Int() + 1;
        EXPECT_TRUE(width == 3 || width == 4 || width == 6) << r;
      }
      // The airlock opens to port on the port-most module of its row, in the aft third.
      EXPECT_EQ(Value(On(Ship(iv::FirstAirlock), iv::MyImageAngle)).Real(), 90);
      EXPECT_EQ(ShipReal(iv::AirlockColumn), Value(Ship(iv::FirstColumnInRow)[Ship(iv::AirlockRow)]).Real());
      EXPECT_EQ(Count(oBridgeModule), 1);
      EXPECT_GE(Count(oTurretModule), 1);
      if (!sensors) { EXPECT_EQ(Count(oSensorModule), 0); }
      // Thrusters across the aft row: two for a 3-wide row, one for a tapered single module, four
      // for a 4- or 6-wide row.
      const int64_t aftWidth =
          Value(Ship(iv::LastColumnInRow)[firstRow]).Int() - Value(Ship(iv::FirstColumnInRow)[firstRow]).Int() + 1;
      int aftThrusters = 0;
      for (auto [r, c] : Occupied()) aftThrusters += r == firstRow && KindAt(r, c) == oThrusterModule;
      EXPECT_EQ(aftThrusters, aftWidth == 1 ? 1 : aftWidth == 3 ? 2 : 4);
      // Hulls whose laid rows span at most 12 rows have no side windows.
      if (ShipReal(iv::LastRow) - firstRow < 12) { EXPECT_TRUE(Placed(oSector1x1Window90).empty()); }
    }
  }
}

TEST_F(FoundryHullTest, ACountBelowOneIsReportedAndLaidOutAsOne) {
  Lay(1, 7);
  const std::string one = Picture();
  Lay(0, 7);
  EXPECT_EQ(Picture(), one);
  EXPECT_NE(LastScriptLine().find("Foundry hull asked for 0 segments, laying out one"), std::string::npos)
      << LastScriptLine();
}

// A larger seeded ship, drawn for a person to look at.
TEST_F(FoundryHullTest, ASeededShipIsDrawnToAPicture) {
  Lay(8, 3);
  EXPECT_TRUE(Connected());
  const std::string file = WritePicturePng("foundry_8_seed3");
  ASSERT_FALSE(file.empty());
  EXPECT_GT(std::filesystem::file_size(file), 100u);
}

}  // namespace hull_foundry_test_local
