// The Sovereign's hull: square blocks chained along the diagonal, mirrored connectors between them,
// the two diagonal tips cut, and sectors in mirrored pairs.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "code/builtin_table.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/shipgen_scripts.h"
#include "hull_fixture.h"
#include "support/soak.h"

using namespace game;

namespace hull_sovereign_test_local {

class SovereignHullTest : public HullTest {
 protected:
  void Lay(int desired, int32_t seed, bool heatSensors = true) {
    Generate(qsl_Script_GenerateShipShapeForSovereign, 3, desired, heatSensors, seed);
  }
};

TEST_F(SovereignHullTest, OneSegmentIsOneSquareOfFourWithItsTipsCut) {
  Lay(1, 7);
  EXPECT_EQ(Picture(),
            "......\n"
            ".WHo..\n"
            ".TGBo.\n"
            ".ToGH.\n"
            "..TTW.\n"
            "......\n");
  EXPECT_EQ(ShipReal(iv::ShipDimension), 4);
  EXPECT_EQ(ShipReal(iv::AngleOffset), 315);
  EXPECT_EQ(ShipReal(iv::ModuleCount), 14);
  EXPECT_EQ(Segments().size(), 1u);
  // The airlock's module (since made the fore window) is in the port column, above the aft-most row.
  EXPECT_EQ(ShipReal(iv::AirlockColumn), 1);
  EXPECT_EQ(ShipReal(iv::AirlockRow), 4);
  EXPECT_EQ(Value(On(Cell(4, 1), iv::MyAirlock)), Value(Ship(iv::FirstAirlock)));
  EXPECT_EQ(Value(On(Ship(iv::FirstAirlock), iv::MyImageAngle)).Real(), 90);
}

TEST_F(SovereignHullTest, ThreeSquaresChainAlongTheDiagonal) {
  Lay(5, 7);
  EXPECT_EQ(SegmentPicture(),
            "...........\n"
            ".......EE..\n"
            ".....FFEEE.\n"
            ".....FFEEE.\n"
            "....BBBGG..\n"
            "..CCBBBGG..\n"
            "..CCBBB....\n"
            ".AAADD.....\n"
            ".AAADD.....\n"
            "..AA.......\n"
            "...........\n");
  EXPECT_EQ(Picture(),
            "...........\n"
            ".......Wo..\n"
            ".....Hoooo.\n"
            ".....GoBoW.\n"
            "....ooooo..\n"
            "..WooooGH..\n"
            "..Toooo....\n"
            ".aoooo.....\n"
            ".TooTW.....\n"
            "..To.......\n"
            "...........\n");
  // Square 0, square 1, the first junction's connectors, square 2, the second junction's.
  EXPECT_EQ(Segments().size(), 7u);
  // The side window is on the first connector of the first junction, mirrored.
  EXPECT_EQ(Placed(oSector1x1Window).size(), 2u);
  EXPECT_EQ(Placed(oSector1x1Window270).size(), 2u);
  EXPECT_EQ(KindAt(5, 2), oWindowModule);
  EXPECT_EQ(KindAt(2, 5), oWindowModule);
}

TEST_F(SovereignHullTest, SquaresByDesiredCount) {
  // Squares: 1 for a count of 1, 2 for 2 to 4, 3 for 5 to 7, 4 for 8 to 10; each junction adds two
  // connectors.
  const std::pair<int, size_t> cases[] = {{1, 1}, {2, 2}, {4, 2}, {5, 3}, {7, 3}, {8, 4}, {10, 4}};
  for (auto [desired, squares] : cases) {
    SCOPED_TRACE(desired);
    Lay(desired, 3);
    EXPECT_EQ(Segments().size(), squares + 2 * (squares - 1));
    // A chain of fewer than three squares has no side window.
    const size_t windows = Placed(oSector1x1Window).size();
    EXPECT_GE(windows, 1u);
    EXPECT_LE(windows, squares >= 3 ? 2u : 1u);
  }
}

TEST_F(SovereignHullTest, LongChainsAreTrimmedToTwentyThreeModulesWhereTheyCanBe) {
  for (int desired : {19, 20, 22, 23}) {
    for (int32_t seed = 1; seed <= 8; ++seed) {
      SCOPED_TRACE("desired " + std::to_string(desired) + " seed " + std::to_string(seed));
      Lay(desired, seed, false);
      const int squares = (desired + 2 + 2) / 3;
      double sum = 0;
      for (int n = 0; n < squares; ++n) {
        const double size = Value(Ship(iv::SegmentSize)[n]).Real();
        EXPECT_TRUE(size == 3 || size == 4);
        sum += size;
      }
      EXPECT_EQ(ShipReal(iv::ShipDimension), sum);
      EXPECT_LE(sum, std::max(23, 3 * squares));
      EXPECT_EQ(ShipReal(iv::LastRow), sum);
      EXPECT_EQ(ShipReal(iv::LastColumn), sum);
    }
  }
}

// Each square's size chosen as the first or the last choice offered, so the sum is known: seven
// squares of 4 are trimmed to exactly 23 from the fore end, seven of 3 are left as they are.
void ChooseLast(ScriptValue* r, CInstance*, CInstance*, int argc, ScriptValue* args) {
  ScriptValue_SetReal(r, ScriptValue_ToReal(&args[argc - 1]));
}
void ChooseFirst(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* args) {
  ScriptValue_SetReal(r, ScriptValue_ToReal(&args[0]));
}

TEST_F(SovereignHullTest, AChainOfFoursLosesOneModuleASquareFromTheForeEndDownToTwentyThree) {
  const BuiltinFunction saved = BuiltinTable_Entry(BuiltinTable_Find("choose"))->body;
  const struct {
    BuiltinFunction choose;
    std::vector<double> sizes;
  } cases[] = {{ChooseLast, {4, 4, 3, 3, 3, 3, 3}}, {ChooseFirst, {3, 3, 3, 3, 3, 3, 3}}};
  for (const auto& c : cases) {
    BuiltinTable_ReplaceBody("choose", c.choose);
    Lay(19, 1, false);
    BuiltinTable_ReplaceBody("choose", saved);
    std::vector<double> sizes;
    double sum = 0;
    for (size_t n = 0; n < c.sizes.size(); ++n) {
      sizes.push_back(Value(Ship(iv::SegmentSize)[static_cast<double>(n)]).Real());
      sum += sizes.back();
    }
    EXPECT_EQ(sizes, c.sizes);
    EXPECT_EQ(ShipReal(iv::ShipDimension), sum);
  }
}

TEST_F(SovereignHullTest, InvariantsOverManySeeds) {
  for (int desired = 1; desired <= 16; ++desired) {
    for (int32_t seed = 1; seed <= SweepCount(10, 2); ++seed) {
      SCOPED_TRACE("desired " + std::to_string(desired) + " seed " + std::to_string(seed));
      const bool sensors = seed % 2 == 0;
      Lay(desired, seed, sensors);
      EXPECT_TRUE(Connected());
      EXPECT_TRUE(MirroredAboutDiagonal());
      EXPECT_EQ(ExtentFaults(), "");
      const int32_t first = static_cast<int32_t>(ShipReal(iv::FirstRow)), last = static_cast<int32_t>(ShipReal(iv::LastRow));
      EXPECT_EQ(first, 1);
      EXPECT_EQ(Cell(first, first), oNoone);
      EXPECT_EQ(Cell(last, last), oNoone);
      // The bridge is the one unpaired sector, on the diagonal inside the last square.
      EXPECT_EQ(Count(oBridgeModule), 1);
      const int32_t bridge = last - (ShipReal(iv::ShipDimension) > 5 ? 2 : 1);
      EXPECT_EQ(KindAt(bridge, bridge), oBridgeModule);
      // The aft-most thruster pair is always attempted beside the cut tip.
      EXPECT_EQ(KindAt(1, 2), oThrusterModule);
      EXPECT_EQ(KindAt(2, 1), oThrusterModule);
      if (!sensors) { EXPECT_EQ(Count(oSensorModule), 0); }
      // Sectors other than the bridge come in mirrored pairs, except on the diagonal.
      for (auto [r, c] : Occupied()) {
        const int32_t kind = KindAt(r, c);
        if (kind == oBridgeModule || kind == oSensorModule || r == c) continue;
        EXPECT_EQ(KindAt(c, r), kind) << r << "," << c;
      }
      // Second roofs on mirrored pairs.
      for (auto [r, c] : Occupied()) {
        if (Value(On(Cell(r, c), iv::ModuleSprite)) == kRoofB[oFactionSovereign]) {
          EXPECT_EQ(Value(On(Cell(c, r), iv::ModuleSprite)).Real(), kRoofB[oFactionSovereign]);
        }
      }
    }
  }
}

TEST_F(SovereignHullTest, ACountBelowOneIsReportedAndLaidOutAsOne) {
  Lay(1, 7);
  const std::string one = Picture();
  Lay(0, 7);
  EXPECT_EQ(Picture(), one);
  EXPECT_NE(LastScriptLine().find("Sovereign hull asked for 0 segments, laying out one"), std::string::npos)
      << LastScriptLine();
}

// A larger seeded ship, drawn for a person to look at.
TEST_F(SovereignHullTest, ASeededShipIsDrawnToAPicture) {
  Lay(8, 3);
  EXPECT_TRUE(Connected());
  const std::string file = WritePicturePng("sovereign_8_seed3");
  ASSERT_FALSE(file.empty());
  EXPECT_GT(std::filesystem::file_size(file), 100u);
}

}  // namespace hull_sovereign_test_local
