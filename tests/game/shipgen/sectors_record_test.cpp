// The sector record's defaults, the ship's sector list, and the fit tests of a sector's rectangle.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/shipgen_scripts.h"
#include "sectors_fixture.h"

using namespace game;

namespace sectors_record_test_local {

// Runs the sector scripts on spawned sectors and small ships, then reads the instance variables
// they leave behind. BuildShip takes a picture in which letters name segments (a is segment 0) and
// a dot is an empty cell; its last string is row 1, the aft end, and columns count from 1 at port.
// Rectangle makes a sector with its four bounds set by hand, so the answers of the fit tests
// depend on the ship's modules and their segments. A sector counts as placed only once a module's
// Sector or the ship's list names it.
class SectorRecordTest : public SectorsTest {
 protected:
  // A sector with no template values, covering rows aft..fore and columns port..starboard.
  Value Rectangle(int aft, int fore, int port, int starboard) {
    Value s = Spawn(oSectorDebug)->id;
    On(s, iv::AftMost) = aft;
    On(s, iv::ForeMost) = fore;
    On(s, iv::PortMost) = port;
    On(s, iv::StarboardMost) = starboard;
    return s;
  }
};

TEST_F(SectorRecordTest, APlainCorridorStartsFromTheDefaults) {
  Value s = Spawn(oSector1x1Corridor)->id;
  EXPECT_EQ(On(s, iv::InteriorType).Text(), "Corridor");
  EXPECT_EQ(On(s, iv::ModuleType).Real(), oStandardModule);
  EXPECT_EQ(On(s, iv::MyImageAngle).Real(), 0);
  EXPECT_EQ(On(s, iv::SpecialModuleForeInset).Real(), -1);
  EXPECT_EQ(On(s, iv::SpecialModuleStarboardInset).Real(), -1);
  EXPECT_EQ(On(s, iv::PrecedingSectorCount).Real(), -1);
  // The count starts at -1 while the list already holds one oNoone entry, so the count cannot be
  // read as the list's length.
  EXPECT_EQ(On(s, iv::PrecedingSectors)[0].Real(), oNoone);
  EXPECT_EQ(On(s, iv::Security).Real(), 0);
  EXPECT_EQ(On(s, iv::Exits).Real(), 0);
  // The kind is drawn at random, so the test can ask only that it is one of the five.
  const std::string deco = On(s, iv::DecoType).Text();
  EXPECT_TRUE(deco == "Medical" || deco == "Security" || deco == "Other" || deco == "Living" || deco == "Brig")
      << deco;
}

TEST_F(SectorRecordTest, LivingQuartersAreDrawnTwiceAsOftenAsEachOtherKind) {
  CInstance* sector = Spawn(oSector);
  Value s = sector->id;
  std::map<std::string, int> seen;
  const int draws = 6000;
  for (int i = 0; i < draws; ++i) {
    // Running the script again on the same instance draws a new kind, so one sector serves for all
    // the samples.
    Run(qsl_Script_InitialiseSector, {}, sector);
    ++seen[On(s, iv::DecoType).Text()];
  }
  // This must come before the lookups below, because operator[] on a map adds a missing key and
  // would hide a kind that was never drawn.
  ASSERT_EQ(seen.size(), 5u);
  // Living has two shares of six and the others one each: about 2000 and 1000 of 6000 draws. The
  // margins, 180 and 150 draws, are about five standard deviations, wide enough for a test that
  // sets no seed.
  EXPECT_NEAR(seen["Living"] / double(draws), 1.0 / 3, 0.03);
  for (const char* kind : {"Medical", "Security", "Other", "Brig"}) EXPECT_NEAR(seen[kind] / double(draws), 1.0 / 6, 0.025) << kind;
}

TEST_F(SectorRecordTest, TheListGrowsByOneWithoutCheckingForDuplicates) {
  BuildShip({"a"});
  Value s = Spawn(oSector1x1Corridor)->id;
  OnShip(qsl_Script_AddSectorToSectorList, {s});
  EXPECT_EQ(On(ship_->id, iv::SectorCount).Real(), 1);
  EXPECT_EQ(On(ship_->id, iv::Sectors)[0].Real(), s.Real());
  OnShip(qsl_Script_AddSectorToSectorList, {s});
  EXPECT_EQ(On(ship_->id, iv::SectorCount).Real(), 2);
  EXPECT_EQ(On(ship_->id, iv::Sectors)[1].Real(), s.Real());
}

TEST_F(SectorRecordTest, DestroyingTheSectorsEmptiesTheCountButKeepsTheStaleElements) {
  BuildShip({"a"});
  // A ship whose list is still empty must come through the script with its count at 0.
  OnShip(qsl_Script_DestroyShipSectors, {ship_->id});
  EXPECT_EQ(On(ship_->id, iv::SectorCount).Real(), 0);

  Value sectors[3];
  for (Value& s : sectors) {
    s = Spawn(oSector1x1Corridor)->id;
    OnShip(qsl_Script_AddSectorToSectorList, {s});
  }
  OnShip(qsl_Script_DestroyShipSectors, {ship_->id});
  EXPECT_EQ(On(ship_->id, iv::SectorCount).Real(), 0);
  // The array keeps its three ids although the count is 0, so code that walks the list must stop
  // at SectorCount and not at the array's length.
  EXPECT_EQ(Value(On(ship_->id, iv::Sectors)).Length(), 3);
  for (const Value& s : sectors) EXPECT_FALSE(Live(s));
}

TEST_F(SectorRecordTest, ASingleFreeModuleHasSpace) {
  BuildShip({"a"});
  Value s = Rectangle(1, 1, 1, 1);
  EXPECT_EQ(OnShip(qsl_Script_SpaceForSector, {s}).Real(), 1);
  EXPECT_EQ(OnShip(qsl_Script_SectorIsWithinSegment, {s, Segment(0)}).Real(), 1);
}

TEST_F(SectorRecordTest, ARectangleReachingPastTheShipHasNoSpace) {
  BuildShip({"a", "a"});
  // The ship is two rows by one column, and each rectangle oversteps one side: fore to row 3, aft
  // to row 0, starboard to column 2.
  EXPECT_EQ(OnShip(qsl_Script_SpaceForSector, {Rectangle(1, 3, 1, 1)}).Real(), 0);
  EXPECT_EQ(OnShip(qsl_Script_SpaceForSector, {Rectangle(0, 1, 1, 1)}).Real(), 0);
  EXPECT_EQ(OnShip(qsl_Script_SpaceForSector, {Rectangle(1, 2, 1, 2)}).Real(), 0);
}

TEST_F(SectorRecordTest, AnEmptyCellOrATakenModuleLeavesNoSpace) {
  // Column 1 holds, aft to fore: a free module, an empty cell, a module that has a sector.
  BuildShip({"a", ".", "a"});
  On(Module(3, 1), iv::Sector) = Spawn(oSector1x1Corridor)->id;
  // This rectangle meets both obstacles at once; the two single cells after it show that row 1 is
  // free and that the taken module is enough to refuse.
  EXPECT_EQ(OnShip(qsl_Script_SpaceForSector, {Rectangle(1, 3, 1, 1)}).Real(), 0);
  EXPECT_EQ(OnShip(qsl_Script_SpaceForSector, {Rectangle(1, 1, 1, 1)}).Real(), 1);
  EXPECT_EQ(OnShip(qsl_Script_SpaceForSector, {Rectangle(3, 3, 1, 1)}).Real(), 0);
}

TEST_F(SectorRecordTest, FreeModulesOfTwoSegmentsHaveSpaceButAreNotWithinEither) {
  BuildShip({"ab"});
  // The rectangle covers column 1 of segment 0 and column 2 of segment 1. Space asks only for free
  // modules, while the segment test wants every cell in the one segment.
  Value s = Rectangle(1, 1, 1, 2);
  EXPECT_EQ(OnShip(qsl_Script_SpaceForSector, {s}).Real(), 1);
  EXPECT_EQ(OnShip(qsl_Script_SectorIsWithinSegment, {s, Segment(0)}).Real(), 0);
  EXPECT_EQ(OnShip(qsl_Script_SectorIsWithinSegment, {s, Segment(1)}).Real(), 0);
}

TEST_F(SectorRecordTest, FindingAnAdjacentModuleTakesOnlyAFreeOneInsideTheGrid) {
  BuildShip({"a.a"});
  On(Module(1, 3), iv::Sector) = Spawn(oSector1x1Corridor)->id;
  struct Case {
    int row, column;
    // In order: a free module, the empty cell, the taken module, one step aft, one step past
    // starboard, and far outside. The last three must give oNoone and not an out-of-range read.
    bool found;
  } cases[] = {{1, 1, true}, {1, 2, false}, {1, 3, false}, {0, 1, false}, {1, 4, false}, {5, 9, false}};
  for (const Case& c : cases) {
    Value found = OnShip(qsl_Script_FindAdjacentModuleAt, {c.row, c.column});
    if (c.found) EXPECT_EQ(found.Real(), Module(c.row, c.column).Real()) << c.row << "," << c.column;
    else EXPECT_EQ(found.Real(), oNoone) << c.row << "," << c.column;
  }
}

TEST_F(SectorRecordTest, TheHullsBoundsAreInsideAndOneStepBeyondIsNot) {
  BuildShip({"aaa", "aaa"});  // rows 1 and 2, columns 1 to 3
  struct Case {
    int row, column;
    bool inside;
  } cells[] = {{1, 3}, {0, 1}, {2, 4}, {2, 1}, {3, 2}, {1, 0}};
  // Entries pair with cells by position, so both arrays must keep the same length and order.
  bool expected[] = {true, false, false, true, false, false};
  int n = 0;
  for (Case& c : cells) c.inside = expected[n++];
  for (const Case& c : cells)
    EXPECT_EQ(OnShip(qsl_Script_IsInShipBounds, {c.row, c.column}).Real(), c.inside ? 1 : 0) << c.row << "," << c.column;
  // The arguments are first row, last row, first column, last column. This is the whole hull; each
  // call below moves a single bound one step out.
  EXPECT_EQ(OnShip(qsl_Script_AreaIsInShipBounds, {1, 2, 1, 3}).Real(), 1);
  EXPECT_EQ(OnShip(qsl_Script_AreaIsInShipBounds, {1, 3, 1, 3}).Real(), 0);
  EXPECT_EQ(OnShip(qsl_Script_AreaIsInShipBounds, {0, 2, 1, 3}).Real(), 0);
  EXPECT_EQ(OnShip(qsl_Script_AreaIsInShipBounds, {1, 2, 0, 3}).Real(), 0);
  EXPECT_EQ(OnShip(qsl_Script_AreaIsInShipBounds, {1, 2, 1, 4}).Real(), 0);
}

TEST_F(SectorRecordTest, AClosedDoorIsSignalledToCloseWithItsLevel) {
  BuildShip({"a", "a"});
  Value door = OnShip(qsl_Script_GiveModuleClosedDoor, {Module(1, 1), "Fore", 2});
  ASSERT_TRUE(Made(door));
  EXPECT_EQ(On(door, iv::Activate).Real(), 1);
  EXPECT_EQ(On(door, iv::Security).Real(), 2);
  EXPECT_EQ(On(Module(1, 1), iv::ForeDoor).Real(), door.Real());
  // A closed door still makes a doorway, so the module has both the door's id and the doorway flag
  // on that side.
  EXPECT_EQ(On(Module(1, 1), iv::ForeDoorway).Real(), 1);
}

}  // namespace sectors_record_test_local
