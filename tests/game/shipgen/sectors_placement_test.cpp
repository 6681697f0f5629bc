// Placing one sector: the eight orientations around the start module, attachment to the modules,
// and placement by hand.
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/shipgen_scripts.h"
#include "sectors_fixture.h"
#include "value/math_random.h"
#include "value/random.h"

using namespace game;

namespace sectors_placement_test_local {

// Places single sectors and checks which modules they cover and what those modules take over from
// them. PlaceFrom goes the way growth does, where the start module may lie anywhere in the sector
// and the first orientation tried is drawn at random. ManuallyPlaceSector instead takes a fixed
// row and column. Both leave their results on the ship: the list and count of sectors and the
// reveal time, with ThisSector read after the growth kind of placement.
class SectorPlacementTest : public SectorsTest {
 protected:
  // Growth's view: placing from the module at (row, column) within its segment.
  Value PlaceFrom(int row, int column, int32_t sectorTemplate) {
    // The script takes its start module and segment from the ship, so both must be set before the
    // call. Reading the segment from the module itself keeps the two in agreement.
    On(ship_->id, iv::SectorStartModule) = Module(row, column);
    On(ship_->id, iv::CurrentSegment) = On(Module(row, column), iv::Segment);
    return OnShip(qsl_Script_TryToPlaceSectorOfType, {sectorTemplate});
  }
  Value ThisSector() { return On(ship_->id, iv::ThisSector); }
  // Rows come first, then columns, both ends inclusive: {1, 3, 3, 4} is rows 1 to 3 and columns 3
  // to 4.
  std::array<double, 4> Bounds(const Value& s) {
    return {On(s, iv::AftMost).Real(), On(s, iv::ForeMost).Real(), On(s, iv::PortMost).Real(),
            On(s, iv::StarboardMost).Real()};
  }
};

TEST_F(SectorPlacementTest, ASingleModuleSectorAlwaysFitsAFreeModule) {
  for (int seed = 1; seed <= 8; ++seed) {
    BuildShip({"aaa", "aaa"});
    Random_SetSeed(seed);
    EXPECT_EQ(PlaceFrom(1, 2, oSector1x1Corridor).Real(), 1) << seed;
    // The seed changes which orientation is tried first, but for a single module every orientation
    // covers the same cell.
    EXPECT_EQ(Bounds(ThisSector()), (std::array<double, 4>{1, 1, 2, 2})) << seed;
    EXPECT_EQ(On(Module(1, 2), iv::Sector).Real(), ThisSector().Real());
  }
}

TEST_F(SectorPlacementTest, ALongSectorFollowsTheOnlyRoomItHas) {
  // Only the two modules starboard of the start module are free and of its segment.
  BuildShip({"bbbb", "aaab", "bbbb"});
  // No seed is set, because whichever orientation is tried first, just one position along row 2
  // fits.
  EXPECT_EQ(PlaceFrom(2, 1, oSector1x3Room).Real(), 1);
  EXPECT_EQ(Bounds(ThisSector()), (std::array<double, 4>{2, 2, 1, 3}));
  for (int c = 1; c <= 3; ++c) EXPECT_EQ(On(Module(2, c), iv::Sector).Real(), ThisSector().Real());
}

TEST_F(SectorPlacementTest, TheFirstOrientationThatFitsFromTheDrawnOffsetWins) {
  // Around the start module (row 3, column 3) a 2 x 3 sector fits only two of its eight
  // orientations: 1 (rows 1 to 3, columns 3 and 4) and 6 (rows 3 and 4, columns 1 to 3).
  const std::vector<std::string> picture = {"aaa.", "aaaa", "..aa", "..aa"};
  const std::array<double, 4> one = {1, 3, 3, 4}, six = {3, 4, 1, 3};
  std::set<int> offsets;
  int ones = 0, sixes = 0;
  // Runs at least 40 seeds and then goes on until all eight offsets have been drawn; the assertion
  // below stops the search after 400.
  for (int seed = 1; seed <= 40 || offsets.size() < 8; ++seed) {
    ASSERT_LE(seed, 400);
    BuildShip(picture);
    // The offset is the draw after the one the new sector's creation makes.
    Random_SetSeed(seed);
    // Making a sector uses up one random number, as the script's own creation does, so the next
    // draw is the offset the script will get. The seed is then set again so that the real
    // placement starts from the same point.
    Spawn(oSectorDebug);
    const int offset = static_cast<int>(Math_IRandom64(7));
    offsets.insert(offset);
    Random_SetSeed(seed);
    ASSERT_EQ(PlaceFrom(3, 3, oSector2x3Room).Real(), 1);
    // In ring order from the offset, orientation 1 comes before 6 for offsets 7, 0 and 1.
    const bool oneFirst = offset == 7 || offset <= 1;
    // From offset 7 the ring runs 7, 0, 1 and stops at orientation 1. From offset 2 it runs 2, 3,
    // 4, 5, 6 and stops at orientation 6.
    EXPECT_EQ(Bounds(ThisSector()), oneFirst ? one : six) << "seed " << seed << " offset " << offset;
    (oneFirst ? ones : sixes) += 1;
  }
  EXPECT_TRUE(offsets.count(5));
  EXPECT_GT(ones, 0);
  EXPECT_GT(sixes, 0);
}

TEST_F(SectorPlacementTest, ASectorThatFitsNowhereIsDestroyedAndNotListed) {
  BuildShip({"a"});
  EXPECT_EQ(PlaceFrom(1, 1, oSector1x3Room).Real(), 0);
  // The ship's variable still names the sector that was tried, so its value alone does not show
  // success; the result or a liveness check does.
  EXPECT_FALSE(Live(ThisSector()));
  EXPECT_EQ(On(ship_->id, iv::SectorCount).Real(), 0);
  EXPECT_EQ(On(Module(1, 1), iv::Sector).Real(), oNoone);
  // The reveal time moves on when a sector is attached, not when one is tried.
  EXPECT_EQ(On(ship_->id, iv::CurrentRevealTime).Real(), 0);
}

TEST_F(SectorPlacementTest, AFreightSectorOpensUpAroundItsCentre) {
  BuildShip({"aaa", "aaa", "aaa"});
  // A start value other than zero separates the two uses: the modules get 4, the value before the
  // step, and the ship moves on to 5.
  On(ship_->id, iv::CurrentRevealTime) = 4;
  ASSERT_EQ(PlaceFrom(1, 1, oSector3x3Freight).Real(), 1);
  Value sector = ThisSector();
  const std::string deco = On(sector, iv::DecoType).Text();
  EXPECT_EQ(On(ship_->id, iv::CurrentRevealTime).Real(), 5);
  EXPECT_EQ(On(ship_->id, iv::SectorCount).Real(), 1);
  for (int r = 1; r <= 3; ++r)
    for (int c = 1; c <= 3; ++c) {
      Value m = Module(r, c);
      // Only this module has neighbours in the sector on all four sides; it gets "Big" instead of
      // the sector's own decoration.
      const bool centre = r == 2 && c == 2;
      EXPECT_EQ(On(m, iv::DecoType).Text(), centre ? "Big" : deco) << r << "," << c;
      EXPECT_EQ(On(m, iv::RevealTime).Real(), 4);
      EXPECT_EQ(On(m, iv::BigRoom).Real(), 1);
      EXPECT_EQ(On(m, iv::Corridor).Real(), 0);
      // Sides inside the sector are open and its outline is closed, so module (1, 1) opens fore
      // and starboard and nowhere else.
      EXPECT_EQ(On(m, iv::ForeDoorway).Real(), r < 3 ? 1 : 0) << r << "," << c;
      EXPECT_EQ(On(m, iv::AftDoorway).Real(), r > 1 ? 1 : 0) << r << "," << c;
      EXPECT_EQ(On(m, iv::PortDoorway).Real(), c > 1 ? 1 : 0) << r << "," << c;
      EXPECT_EQ(On(m, iv::StarboardDoorway).Real(), c < 3 ? 1 : 0) << r << "," << c;
    }
}

TEST_F(SectorPlacementTest, ABridgeBecomesTheObjectiveOnlyOfAHijack) {
  for (const char* objective : {"Hijack", "Steal"}) {
    BuildShip({"a"});
    On(ship_->id, iv::ObjectiveType) = objective;
    Value old = Module(1, 1);
    ASSERT_EQ(OnShip(qsl_Script_ManuallyPlaceSector, {oSector1x1Bridge, 1, 1}).Real(), 1);
    // Placing a bridge replaces the module in the cell with a new instance, so the cell has to be
    // looked up again; the earlier id is dead.
    Value bridge = Module(1, 1);
    EXPECT_FALSE(Live(old));
    EXPECT_EQ(On(bridge, bv::object_index).Real(), oBridgeModule);
    EXPECT_EQ(On(bridge, iv::Sector).Real(), On(ship_->id, iv::Sectors)[0].Real());
    // The bridge is placed the same way for both objectives; what differs is whether the ship
    // records it as the objective.
    EXPECT_EQ(On(ship_->id, iv::Objective).Real(), std::string(objective) == "Hijack" ? bridge.Real() : oNoone)
        << objective;
  }
}

TEST_F(SectorPlacementTest, AModuleKeepsTheDecorationItAlreadyHas) {
  BuildShip({"a", "a"});
  // Set before the sector is placed, since attachment fills in the decoration of a module that has
  // none, as the other cell shows with "Brig".
  On(Module(1, 1), iv::DecoType) = "Medical";
  ASSERT_EQ(OnShip(qsl_Script_ManuallyPlaceSector, {oSector1x1Cell, 1, 1}).Real(), 1);
  ASSERT_EQ(OnShip(qsl_Script_ManuallyPlaceSector, {oSector1x1Cell, 2, 1}).Real(), 1);
  EXPECT_EQ(On(Module(1, 1), iv::DecoType).Text(), "Medical");
  EXPECT_EQ(On(Module(2, 1), iv::DecoType).Text(), "Brig");
  // Sectors placed by hand are not yet part of a growth chain; they are numbered as attached.
  EXPECT_EQ(On(On(Module(2, 1), iv::Sector), iv::PrecedingSectorCount).Real(), -1);
  EXPECT_EQ(On(Module(1, 1), iv::RevealTime).Real(), 0);
  EXPECT_EQ(On(Module(2, 1), iv::RevealTime).Real(), 1);
}

TEST_F(SectorPlacementTest, ACorridorMarksItsModulesAndTheAngleIsHandedDown) {
  BuildShip({"a", "a", "a", "a"});
  // The given cell is the aft end and the sector extends fore from it, so row 1 covers rows 1 to 3
  // and leaves row 4 for the window.
  ASSERT_EQ(OnShip(qsl_Script_ManuallyPlaceSector, {oSector1x3Corridor, 1, 1}).Real(), 1);
  ASSERT_EQ(OnShip(qsl_Script_ManuallyPlaceSector, {oSector1x1Window90, 4, 1}).Real(), 1);
  for (int r = 1; r <= 3; ++r) EXPECT_EQ(On(Module(r, 1), iv::Corridor).Real(), 1);
  EXPECT_EQ(On(Module(4, 1), iv::Corridor).Real(), 0);
  // The angle passes from the sector to the module, which has also been replaced by a window
  // module.
  EXPECT_EQ(On(Module(4, 1), iv::MyImageAngle).Real(), 90);
  EXPECT_EQ(On(Module(4, 1), bv::object_index).Real(), oWindowModule);
  // The sector's outer sides stay closed.
  EXPECT_EQ(On(Module(3, 1), iv::ForeDoorway).Real(), 0);
  // This is the same side as the one above, seen from row 4. Placing two sectors next to each
  // other does not join them.
  EXPECT_EQ(On(Module(4, 1), iv::AftDoorway).Real(), 0);
}

TEST_F(SectorPlacementTest, PlacingByHandNeedsThreeFreeModulesOfOneSegment) {
  struct Case {
    std::vector<std::string> picture;
    bool placed;
  } cases[] = {
      {{"aa", "aa", "aa", "aa", "aa", "aa"}, true},
      {{"aa", "ab", "aa", "aa", "aa", "aa"}, false},  // row 5 of column 2 is another segment's
      {{"aa", "a.", "aa", "aa", "aa", "aa"}, false},  // an empty cell
      {{"aa", "aa", "aa", "aa", "aa", "aa"}, false},  // a module that has a sector (set below)
      {{"aa", "aa", "aa", "aa"}, false},              // past the fore-most row
  };
  // Numbers the cases, both to label failures and to pick out the fourth, whose picture is the
  // same as the first.
  int n = 0;
  for (const Case& c : cases) {
    BuildShip(c.picture);
    // Must come after BuildShip, which creates the modules. Row 6 is the last of the three needed,
    // so the check has to reach the far end.
    if (n == 3) On(Module(6, 2), iv::Sector) = Spawn(oSector1x1Corridor)->id;
    const int rows = static_cast<int>(c.picture.size());
    // Six-row ships are tried from row 4, needing rows 4 to 6. The four-row ship starts at row 3,
    // so its third module would be in row 5, past the hull.
    Value placed = OnShip(qsl_Script_ManuallyPlaceSector, {oSector1x3Room, rows > 4 ? 4 : 3, 2});
    EXPECT_EQ(placed.Real(), c.placed ? 1 : 0) << n;
    if (c.placed)
      for (int r = 4; r <= 6; ++r) EXPECT_EQ(On(Module(r, 2), iv::Sector).Real(), On(ship_->id, iv::Sectors)[0].Real());
    else
      EXPECT_EQ(On(ship_->id, iv::SectorCount).Real(), 0) << n;
    ++n;
  }
}

}  // namespace sectors_placement_test_local
