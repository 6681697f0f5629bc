// Growing the sectors of a segment: the tree of sectors from the segment's first module, its
// chains and joins, sectors placed by hand taken into it, and a seeded ship as a picture.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/shipgen_scripts.h"
#include "sectors_fixture.h"
#include "value/random.h"

using namespace game;

namespace sectors_growth_test_local {

// Builds small ships from pictures, runs segment growth on them under chosen random seeds, and
// checks the tree of sectors that results. The state under test sits in instance variables of the
// ship, its modules and its sectors, read and written through On. A test calls BuildShip first,
// because ship_ is null until then, next sets overrides such as Practice, then the seed, then
// grows. The main check compares doorways between sectors with the sector count, since a tree of n
// sectors has n - 1 joins. Tests that call a growth script directly first set the ship variables
// it works from.
class SectorGrowthTest : public SectorsTest {
 protected:
  int SectorCount() { return static_cast<int>(On(ship_->id, iv::SectorCount).Int()); }
  Value Sector(int i) { return On(ship_->id, iv::Sectors)[i]; }
  // Doorways between modules of two different sectors (each counted once).
  int JoinsBetweenSectors() {
    // Looking fore and starboard from each module visits every shared side once. The flag is read
    // on the near module, not on the one facing it.
    int joins = 0;
    for (int r = 1; r <= rows_; ++r)
      for (int c = 1; c <= columns_; ++c) {
        Value m = Module(r, c);
        if (!Live(m)) continue;
        // At the last row or column these read the empty border around the ship, so the lookup
        // stays inside the grid and gives a value that is not live.
        Value fore = Module(r + 1, c), starboard = Module(r, c + 1);
        // Two modules that both still have no sector compare equal here, so a doorway between them
        // does not count as a join.
        if (Live(fore) && On(m, iv::ForeDoorway) && !(On(fore, iv::Sector) == On(m, iv::Sector))) ++joins;
        if (Live(starboard) && On(m, iv::StarboardDoorway) && !(On(starboard, iv::Sector) == On(m, iv::Sector)))
          ++joins;
      }
    return joins;
  }
  // Errors raised while a script runs are kept apart from the lines a script prints itself, so a
  // test can expect a printed report and still require this to hold.
  bool NoRunErrors() { return host_.Errors().Messages().empty(); }
  bool Reported(const std::string& text) {
    for (const std::string& line : host_.ScriptLines())
      if (line.find(text) != std::string::npos) return true;
    return false;
  }
};

TEST_F(SectorGrowthTest, ASegmentOfOneModuleIsOneCorridor) {
  BuildShip({"a"});
  GrowAllSegments();
  ASSERT_EQ(SectorCount(), 1);
  Value s = Sector(0);
  EXPECT_EQ(On(s, bv::object_index).Real(), oSector1x1Corridor);
  EXPECT_EQ(On(s, iv::PrecedingSectorCount).Real(), 0);
  // The first sector of a tree counts one exit beyond its joins: here it has 1 although no side of
  // its module is open.
  EXPECT_EQ(On(s, iv::Exits).Real(), 1);
  for (InstanceSlot d : {iv::ForeDoorway, iv::PortDoorway, iv::AftDoorway, iv::StarboardDoorway})
    EXPECT_EQ(On(Module(1, 1), d).Real(), 0);
}

TEST_F(SectorGrowthTest, AStraightSegmentBecomesAChainOfSectors) {
  for (int seed = 1; seed <= 12; ++seed) {
    BuildShip({"a", "a", "a", "a", "a"});
    Random_SetSeed(seed);
    GrowAllSegments();
    const int n = SectorCount();
    // At least two sectors means that no single sector covered all five modules.
    ASSERT_GE(n, 2) << seed;
    for (int i = 0; i < n; ++i) {
      Value s = Sector(i);
      EXPECT_EQ(On(s, iv::PrecedingSectorCount).Real(), i) << seed;
      // The chain lists ancestors from the root down, so sector 3 of a straight segment holds
      // sectors 0, 1 and 2 in that order.
      for (int j = 0; j < i; ++j) EXPECT_EQ(On(s, iv::PrecedingSectors)[j].Real(), Sector(j).Real()) << seed;
      // Each sector but the last has the join to its parent and the one to its child.
      EXPECT_EQ(On(s, iv::Exits).Real(), i + 1 < n ? 2 : 1) << seed;
    }
    EXPECT_EQ(JoinsBetweenSectors(), n - 1) << seed;
  }
}

TEST_F(SectorGrowthTest, FiveSingleCorridorsChainFromTheAftModule) {
  // Declared outside the loop because its final value tells whether the search succeeded: a hit
  // leaves it at 60 or less, and running out leaves it at 61.
  int seed = 1;
  for (; seed <= 60; ++seed) {
    BuildShip({"a", "a", "a", "a", "a"});
    On(ship_->id, iv::Practice) = 1;
    Random_SetSeed(seed);
    GrowAllSegments();
    // Five sectors on five modules must be one module each. Leaving at once keeps this ship in
    // place for the checks below.
    if (SectorCount() == 5) break;
  }
  ASSERT_LE(seed, 60) << "no seed gave five single corridors";
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(On(Sector(i), bv::object_index).Real(), oSector1x1Corridor);
    // Growth starts at the aft module, so sector i lies in row i + 1: sector 0 in row 1, sector 4
    // in row 5.
    EXPECT_EQ(On(Module(i + 1, 1), iv::Sector).Real(), Sector(i).Real());
    EXPECT_EQ(On(Sector(i), iv::PrecedingSectorCount).Real(), i);
    EXPECT_EQ(On(Module(i + 1, 1), iv::RevealTime).Real(), i);
  }
  for (int j = 0; j < 4; ++j) EXPECT_EQ(On(Sector(4), iv::PrecedingSectors)[j].Real(), Sector(j).Real());
  // Row 3 is the middle of the chain, joined to its parent on the aft side and to its child on the
  // fore side.
  EXPECT_EQ(On(Module(3, 1), iv::ForeDoorway).Real(), 1);
  EXPECT_EQ(On(Module(3, 1), iv::AftDoorway).Real(), 1);
}

TEST_F(SectorGrowthTest, ChainsAreCopiesThatDoNotShareTheirArrays) {
  BuildShip({"a", "a", "a"});
  On(ship_->id, iv::Practice) = 1;
  Random_SetSeed(3);
  GrowAllSegments();
  ASSERT_GE(SectorCount(), 2);
  Value first = Sector(0), second = Sector(1);
  On(second, iv::PrecedingSectors)[0] = 12345;
  // The root has no ancestors, so its first slot is still oNoone. With a shared array the 12345
  // written through the second sector would show up here.
  EXPECT_EQ(On(first, iv::PrecedingSectors)[0].Real(), oNoone);
}

TEST_F(SectorGrowthTest, AModuleAlreadyInTheTreeStopsGrowthWithoutAJoin) {
  BuildShip({"aa"});
  Value placed = Spawn(oSector1x1Corridor)->id;
  // A count of zero or more marks a sector as part of a tree; one placed by hand has -1 until
  // growth reaches it. The 2 makes this sector look already chained.
  On(placed, iv::PrecedingSectorCount) = 2;
  On(Module(1, 2), iv::Sector) = placed;
  On(ship_->id, iv::CurrentSegment) = Segment(0);
  On(ship_->id, iv::ModuleFromPreviousSector) = Module(1, 1);
  OnShip(qsl_Script_CreateSectorsStartingFrom, {Module(1, 2)});
  // The sector was spawned directly and never attached by a placement script, so the ship's count
  // would rise only if growth had added one.
  EXPECT_EQ(SectorCount(), 0);
  EXPECT_EQ(On(Module(1, 2), iv::PortDoorway).Real(), 0);
  EXPECT_EQ(On(Module(1, 1), iv::StarboardDoorway).Real(), 0);
  EXPECT_EQ(On(placed, iv::Exits).Real(), 0);
}

TEST_F(SectorGrowthTest, ASectorPlacedByHandIsJoinedOnceAndGrownAround) {
  for (int seed = 1; seed <= 10; ++seed) {
    BuildShip({"aaa", "aaa", "aaa"});
    On(ship_->id, iv::Practice) = 1;
    ASSERT_EQ(OnShip(qsl_Script_ManuallyPlaceSector, {oSector1x1Office, 2, 2}).Real(), 1);
    // Sectors are listed in the order they are attached, so the office is number 0 although it is
    // not the root of the tree.
    Value office = Sector(0);
    Random_SetSeed(seed);
    GrowAllSegments();
    // Growth starts at the segment's first module, in row 1, and the office sits in row 2. It is
    // therefore reached through at least one other sector, and its count goes from -1 to 1 or
    // more.
    EXPECT_GE(On(office, iv::PrecedingSectorCount).Real(), 1) << seed;
    // Joins form a tree over every sector: one per sector but the first.
    const int n = SectorCount();
    EXPECT_EQ(JoinsBetweenSectors(), n - 1) << seed;
    double exits = 0;
    for (int i = 0; i < n; ++i) exits += On(Sector(i), iv::Exits).Real();
    // Each join adds an exit to both of its sectors and the root has one extra, which gives 2(n -
    // 1) + 1. With 9 sectors, 8 joins make 16 and the total is 17.
    EXPECT_EQ(exits, 2 * n - 1) << seed;
    for (int r = 1; r <= 3; ++r)
      for (int c = 1; c <= 3; ++c) EXPECT_TRUE(Live(On(Module(r, c), iv::Sector))) << seed;
  }
}

TEST_F(SectorGrowthTest, GrowthNeverCrossesIntoAnotherSegment) {
  for (int seed = 1; seed <= 6; ++seed) {
    // The last string is row 1, so segment b fills row 1 and column 3 and wraps around the
    // two-by-two block of a.
    BuildShip({"aab", "aab", "bbb"});
    Random_SetSeed(seed);
    GrowAllSegments();
    for (int r = 1; r <= 3; ++r)
      for (int c = 1; c <= 3; ++c) {
        Value m = Module(r, c);
        Value sector = On(m, iv::Sector);
        for (int i = 0; i < SectorCount(); ++i) ASSERT_TRUE(Live(sector));
        // Every module of the sector's rectangle is of the module's own segment.
        for (Value i = On(sector, iv::AftMost); i <= On(sector, iv::ForeMost); i += 1)
          for (Value k = On(sector, iv::PortMost); k <= On(sector, iv::StarboardMost); k += 1)
            EXPECT_EQ(On(Module(i.Int(), k.Int()), iv::Segment).Real(), On(m, iv::Segment).Real());
      }
    // Segment a's modules (rows 2 and 3, columns 1 and 2) open nowhere into segment b.
    EXPECT_EQ(On(Module(3, 2), iv::StarboardDoorway).Real(), 0) << seed;
    EXPECT_EQ(On(Module(2, 2), iv::StarboardDoorway).Real(), 0) << seed;
    EXPECT_EQ(On(Module(2, 1), iv::AftDoorway).Real(), 0) << seed;
    EXPECT_EQ(On(Module(2, 2), iv::AftDoorway).Real(), 0) << seed;
  }
}

TEST_F(SectorGrowthTest, PracticeShipsGrowNoWideRoomsOrFreight) {
  std::set<double> kinds, practiceKinds;
  for (int seed = 1; seed <= 25; ++seed)
    for (int practice = 0; practice <= 1; ++practice) {
      BuildShip({"aaaa", "aaaa", "aaaa", "aaaa"});
      On(ship_->id, iv::Practice) = practice;
      Random_SetSeed(seed);
      GrowAllSegments();
      for (int i = 0; i < SectorCount(); ++i)
        (practice ? practiceKinds : kinds).insert(On(Sector(i), bv::object_index).Real());
    }
  // Ordinary ships have to produce both kinds within these 25 seeds; otherwise their absence from
  // practice ships would prove nothing.
  EXPECT_TRUE(kinds.count(oSector3x3Freight));
  EXPECT_TRUE(kinds.count(oSector2x3Room));
  EXPECT_FALSE(practiceKinds.count(oSector3x3Freight));
  EXPECT_FALSE(practiceKinds.count(oSector2x3Room));
  // Shows that practice ships still get sectors longer than one module, so the limit is on width
  // and freight.
  EXPECT_TRUE(practiceKinds.count(oSector1x3Room));
}

TEST_F(SectorGrowthTest, EveryReachableModuleGetsASectorOverManySeeds) {
  const std::vector<std::string> picture = {".aab.", "aaabb", "aa.bb", "cccbb", ".cc.."};
  for (int seed = 1; seed <= 30; ++seed) {
    BuildShip(picture);
    Random_SetSeed(seed);
    GrowAllSegments();
    for (int r = 1; r <= rows_; ++r)
      for (int c = 1; c <= columns_; ++c) {
        Value m = Module(r, c);
        if (!Live(m)) continue;
        Value sector = On(m, iv::Sector);
        // An assertion that ends the test, since the bounds below are read from this sector.
        ASSERT_TRUE(Live(sector)) << seed << " " << r << "," << c;
        EXPECT_GE(On(sector, iv::PrecedingSectorCount).Real(), 0);
        EXPECT_TRUE(On(sector, iv::AftMost) <= r && On(sector, iv::ForeMost) >= r && On(sector, iv::PortMost) <= c &&
                    On(sector, iv::StarboardMost) >= c);
      }
    // One tree per segment.
    EXPECT_EQ(JoinsBetweenSectors(), SectorCount() - 3) << seed;
    EXPECT_TRUE(NoRunErrors()) << seed;
  }
}

TEST_F(SectorGrowthTest, ASeededShipsSectorsAsAPicture) {
  BuildShip({".aab.", "aaabb", "aaabb", "cccbb", ".cc.."});
  // Segments grow one after another, so the letters run in blocks: a to c in segment a, d to j in
  // b, k to o in c. The picture depends on the exact order of random draws, and one draw more or
  // less during growth can change it.
  Random_SetSeed(7);
  GrowAllSegments();
  // Segment a (top left) holds a two-by-three room; the segments meet only through closed sides.
  EXPECT_EQ(Picture(SectorLetter),
            ". b c|i .\n"
            "    -\n"
            "a a a|h j\n"
            "        -\n"
            "a a a|g f\n"
            "- - - -\n"
            "o n m|d e\n"
            "  -\n"
            ". k l . .\n");
  const std::string file = WritePicture("seeded_ship_sectors");
  EXPECT_FALSE(file.empty());
}

TEST_F(SectorGrowthTest, TheClosestDeadEndIsTheOneWithTheShortestChain) {
  BuildShip({"a"});
  Value a = Spawn(oSector1x1Corridor)->id, b = Spawn(oSector1x1Corridor)->id, c = Spawn(oSector1x1Corridor)->id;
  On(a, iv::PrecedingSectorCount) = 3;
  // Sectors b and c tie at 1, which also tests which of two equal chains is picked.
  On(b, iv::PrecedingSectorCount) = 1;
  On(c, iv::PrecedingSectorCount) = 1;
  const Value ship = ship_->id;
  On(ship, iv::DeadEnds)[0] = a;
  On(ship, iv::DeadEnds)[1] = b;
  On(ship, iv::DeadEnds)[2] = c;
  On(ship, iv::DeadEndCount) = 3;
  // The earlier entry wins the tie, so b is returned and not c.
  EXPECT_EQ(OnShip(qsl_Script_FindAndRemoveClosestDeadEnd).Real(), b.Real());
  EXPECT_EQ(On(ship, iv::DeadEndCount).Real(), 2);
  EXPECT_EQ(On(ship, iv::DeadEnds)[0].Real(), a.Real());
  // The entry after the removed one moves down and the freed last slot is cleared: a, b, c becomes
  // a, c, oNoone.
  EXPECT_EQ(On(ship, iv::DeadEnds)[1].Real(), c.Real());
  EXPECT_EQ(On(ship, iv::DeadEnds)[2].Real(), oNoone);
}

TEST_F(SectorGrowthTest, AModuleNoSectorFitsIsReportedAndGrowthStopsThere) {
  // The module lies outside the rows the hull may use, so not even a single corridor fits.
  BuildShip({"a", "a"});
  On(ship_->id, iv::LastRow) = 1;
  On(ship_->id, iv::CurrentSegment) = Segment(0);
  On(ship_->id, iv::ModuleFromPreviousSector) = Module(1, 1);
  OnShip(qsl_Script_CreateSectorsStartingFrom, {Module(2, 1)});
  EXPECT_TRUE(Reported("No sector type fits here"));
  EXPECT_EQ(SectorCount(), 0);
  // The side towards the previous module stays shut, so a failed placement leaves no doorway into
  // a module without a sector.
  EXPECT_EQ(On(Module(2, 1), iv::AftDoorway).Real(), 0);
  EXPECT_TRUE(NoRunErrors());
}

TEST_F(SectorGrowthTest, AMissingPreviousSectorIsReportedAndNotChained) {
  BuildShip({"a", "a"});
  On(ship_->id, iv::CurrentSegment) = Segment(0);
  On(ship_->id, iv::ModuleFromPreviousSector) = Module(1, 1);  // which has no sector
  OnShip(qsl_Script_CreateSectorsStartingFrom, {Module(2, 1)});
  EXPECT_TRUE(Reported("Previous sector does not exist"));
  // The sector is still placed despite the report. Stopping here on a wrong count keeps the next
  // line from reading an entry that is not there.
  ASSERT_EQ(SectorCount(), 1);
  EXPECT_EQ(On(Sector(0), iv::PrecedingSectorCount).Real(), -1);
  // The streamed message is evaluated only when the check fails, and then the list has an entry,
  // so index 0 is valid.
  EXPECT_TRUE(NoRunErrors()) << host_.Errors().Messages()[0];
}

TEST_F(SectorGrowthTest, JoiningOntoAMissingModuleIsReported) {
  BuildShip({"a"});
  On(ship_->id, iv::CurrentSegment) = Segment(0);
  OnShip(qsl_Script_JoinSectorOnInDirection, {oNoone, "Fore"});
  EXPECT_TRUE(Reported("Joining sector onto module that doesn't exist"));
  EXPECT_EQ(SectorCount(), 0);
}

}  // namespace sectors_growth_test_local
