// The Glitchers' hull: blocks in bands from aft to fore, joined by one-module connectors between
// bands and one-row corridors inside a band, with its airlock, bridge, windows and roofs.
#include <gtest/gtest.h>

#include <algorithm>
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

namespace hull_glitchers_test_local {

class GlitchersHullTest : public HullTest {
 protected:
  void Lay(int desired, int32_t seed, bool heatSensors = true) {
    Generate(qsl_Script_GenerateShipShapeForGlitchers, 0, desired, heatSensors, seed);
  }
  // Segments by role: blocks keep their security, links (connectors and corridors) do not.
  std::vector<Value> Blocks() const {
    std::vector<Value> blocks;
    for (const Value& s : Segments())
      if (Value(On(s, iv::HasSecurity)) == 1) blocks.push_back(s);
    return blocks;
  }
  // Links in the empty row between two bands (connectors) and inside a band (corridors): a
  // connector's row holds no block module.
  int Connectors() const {
    int count = 0;
    for (const Value& s : Segments()) {
      if (Value(On(s, iv::HasSecurity)) == 1) continue;
      bool inBand = false;
      for (const Value& b : Blocks())
        if (Value(On(b, iv::AftMost)) <= Value(On(s, iv::AftMost)) && Value(On(s, iv::AftMost)) <= Value(On(b, iv::ForeMost)))
          inBand = true;
      if (!inBand) ++count;
    }
    return count;
  }
  int Links() const { return static_cast<int>(Segments().size() - Blocks().size()); }
};

TEST_F(GlitchersHullTest, OneSegmentIsOneBlockFiveRowsLong) {
  Lay(1, 7);
  EXPECT_EQ(Picture(),
            "........\n"
            ".Woo....\n"
            ".BoH....\n"
            ".oTo....\n"
            ".aoo....\n"
            ".ooo....\n"
            "........\n");
  EXPECT_EQ(ShipReal(iv::WidthDimension), 6);
  EXPECT_EQ(ShipReal(iv::LengthDimension), 6);
  EXPECT_EQ(ShipReal(iv::WidthInModules), 6);  // the width is never shrunk
  EXPECT_EQ(ShipReal(iv::LengthInModules), 5);
  EXPECT_EQ(ShipReal(iv::LastRow), 5);
  EXPECT_EQ(Segments().size(), 1u);
  // The only block carries the airlock, so it is offered no port window.
  EXPECT_TRUE(Placed(oSector1x1Window90).empty());
}

TEST_F(GlitchersHullTest, FiveSegmentsLeaveTheAftSecondSlotEmpty) {
  Lay(5, 7);
  EXPECT_EQ(SegmentPicture(),
            "..............\n"
            ".FFFF..HHH....\n"
            ".FFFF..HHH....\n"
            ".FFFFJJHHH....\n"
            ".FFFF..HHH....\n"
            "..G....I......\n"
            "..BB..DDDD....\n"
            "..BB..DDDD....\n"
            "..BBEEDDDD....\n"
            "..BB..DDDD....\n"
            "...C..........\n"
            ".AAA..........\n"
            ".AAA..........\n"
            ".AAA..........\n"
            "..............\n");
  EXPECT_EQ(Picture(),
            "..............\n"
            ".oWoo..GWo....\n"
            ".ooTB..ooo....\n"
            ".ooooooooo....\n"
            ".oooo..oGT....\n"
            "..o....o......\n"
            "..oo..ToHW....\n"
            "..To..oooo....\n"
            "..oooooTGo....\n"
            "..Wo..oGoo....\n"
            "...o..........\n"
            ".aoo..........\n"
            ".ooW..........\n"
            ".ooo..........\n"
            "..............\n");
  EXPECT_EQ(Blocks().size(), 5u);
  // The second band's slot-2 block has nothing aft of it to connect to.
  EXPECT_EQ(Connectors(), 3);
  EXPECT_EQ(Links() - Connectors(), 2);
  EXPECT_EQ(ShipReal(iv::WidthDimension), 12);
  EXPECT_EQ(ShipReal(iv::LengthDimension), 15);
}

TEST_F(GlitchersHullTest, SizeAndBlocksByDesiredCount) {
  struct Case {
    int desired;
    double width, length;  // requested
    size_t blocks;          // made
    int connectors;
  };
  // 7: the first two bands leave slot 3 empty and the fore-most slot-3 block has no connector;
  // 13: two spare slots leave slot 3 empty in the first two bands, so only 10 blocks fit.
  const Case cases[] = {{1, 6, 6, 1, 0},    {2, 6, 12, 2, 1},   {3, 12, 12, 3, 1},  {5, 12, 15, 5, 3},
                        {7, 15, 15, 7, 4},  {9, 15, 15, 9, 6},  {12, 15, 15, 12, 9}, {13, 15, 15, 10, 7}};
  for (const Case& c : cases) {
    for (int32_t seed = 1; seed <= 5; ++seed) {
      SCOPED_TRACE("desired " + std::to_string(c.desired) + " seed " + std::to_string(seed));
      Lay(c.desired, seed);
      EXPECT_EQ(ShipReal(iv::WidthDimension), c.width);
      EXPECT_EQ(ShipReal(iv::LengthDimension), c.length);
      EXPECT_EQ(Blocks().size(), c.blocks);
      EXPECT_EQ(Connectors(), c.connectors);
    }
  }
}

TEST_F(GlitchersHullTest, InvariantsOverManySeeds) {
  for (int desired = 1; desired <= 14; ++desired) {
    for (int32_t seed = 1; seed <= SweepCount(12, 2); ++seed) {
      SCOPED_TRACE("desired " + std::to_string(desired) + " seed " + std::to_string(seed));
      Lay(desired, seed, seed % 2 == 0);
      EXPECT_TRUE(Connected());
      EXPECT_EQ(ExtentFaults(), "");
      EXPECT_LE(ShipReal(iv::LengthInModules), 15);
      EXPECT_EQ(Count(oBridgeModule), 1);
      EXPECT_LE(Count(oSensorModule), seed % 2 == 0 ? 1 : 0);
      const double firstColumn = ShipReal(iv::FirstColumn);
      for (const Value& b : Blocks()) {
        const double width = Value(On(b, iv::StarboardMost)).Real() - Value(On(b, iv::PortMost)).Real() + 1;
        EXPECT_GE(width, 2);
        EXPECT_LE(width, 4);
        // Every block lies in one of the three slots of four columns.
        const double slotStart = Value(On(b, iv::PortMost)).Real() - firstColumn;
        EXPECT_TRUE(slotStart == 0 || slotStart == 1 || slotStart == 5 || slotStart == 6 || slotStart == 10 ||
                    slotStart == 11);
      }
      for (const Value& s : Segments()) {
        if (Value(On(s, iv::HasSecurity)) == 1) continue;
        EXPECT_EQ(Value(On(s, iv::AftMost)).Real(), Value(On(s, iv::ForeMost)).Real());  // links are one row
        EXPECT_LE(Value(On(s, iv::StarboardMost)).Real() - Value(On(s, iv::PortMost)).Real(), 2);
        EXPECT_EQ(Value(On(s, iv::WindowCount)).Real(), 0);
      }
      // The airlock opens to port on a module of the aft-most block's port column.
      Value airlock = Ship(iv::FirstAirlock);
      EXPECT_EQ(Value(On(airlock, iv::MyImageAngle)).Real(), 90);
      EXPECT_EQ(ShipReal(iv::AirlockColumn), Value(On(Blocks().front(), iv::PortMost)).Real());
      EXPECT_LE(ShipReal(iv::AirlockRow), Value(On(Blocks().front(), iv::ForeMost)).Real());
      // Second roofs on the plain modules of even row + column, and only there.
      for (int64_t n = 0; n < Ship(iv::ModuleCount).Int(); ++n) {
        Value m = Value(Ship(iv::ModuleList)[n]);
        const bool plain = Value(On(m, bv::object_index)) == oStandardModule;
        const bool even = (Value(On(m, iv::Row)).Int() + Value(On(m, iv::Column)).Int()) % 2 == 0;
        EXPECT_EQ(Value(On(m, iv::ModuleSprite)).Real(), plain && even ? kRoofB[oFactionGlitchers] : sNull);
      }
      // Fore windows of one band at least four columns apart.
      std::vector<int32_t> foreWindows;
      for (auto [r, c] : Placed(oSector1x1Window)) foreWindows.push_back(c);
      std::sort(foreWindows.begin(), foreWindows.end());
      for (size_t n = 1; n < foreWindows.size(); ++n) EXPECT_GE(foreWindows[n] - foreWindows[n - 1], 4);
    }
  }
}

// Thrusters and turrets are asked for by count and placed one or two a block until the count is
// reached or every block was tried: a lone block takes one or two of each at most.
TEST_F(GlitchersHullTest, ThrustersAndTurretsStopOnceTheCountIsReached) {
  for (int32_t seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE(seed);
    Lay(1, seed, false);
    EXPECT_GE(Count(oThrusterModule), 1);
    EXPECT_LE(Count(oThrusterModule), 2);
    EXPECT_LE(Count(oTurretModule), 2);
    Lay(12, seed, false);
    // As many thrusters as blocks are asked for, so one more at most is placed.
    EXPECT_GE(Count(oThrusterModule), 2);
    EXPECT_LE(Count(oThrusterModule), static_cast<int32_t>(Blocks().size()) + 1);
    EXPECT_LE(Count(oTurretModule), 7);
  }
}

TEST_F(GlitchersHullTest, ACountBelowOneIsReportedAndLaidOutAsOne) {
  Lay(1, 7);
  const std::string one = Picture();
  Lay(0, 7);
  EXPECT_EQ(Picture(), one);
  EXPECT_NE(LastScriptLine().find("Glitchers hull asked for 0 segments, laying out one"), std::string::npos)
      << LastScriptLine();
}

// A larger seeded ship, drawn for a person to look at.
TEST_F(GlitchersHullTest, ASeededShipIsDrawnToAPicture) {
  Lay(8, 3);
  EXPECT_TRUE(Connected());
  const std::string file = WritePicturePng("glitchers_8_seed3");
  ASSERT_FALSE(file.empty());
  EXPECT_GT(std::filesystem::file_size(file), 100u);
}

}  // namespace hull_glitchers_test_local
