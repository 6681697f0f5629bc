// Preparing a ship and its module grid: sizes, reserved rows, the empty grid, the ship's own
// decoration stock; modules made, replaced and listed; guards put aboard.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/shipgen_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "shipgen_fixture.h"

using game::Value;
using namespace game;

namespace {

// Each ship in these tests is built by calling the scripts with that ship as the running instance,
// so their results are read back from the ship's own fields.
class ShipgenPrepareTest : public ShipgenTest {
 protected:
  // Width and length count hull cells only; the border is added by the scripts. The size is set
  // first because the rows that preparation reserves depend on it.
  CInstance* Prepared(double width, double length, int faction = 0) {
    CInstance* ship = NewShip(faction);
    Run(qsl_Script_SetShipDimensions, {width, length}, ship);
    Run(qsl_Script_PrepareToGenerateShip, {}, ship);
    return ship;
  }
};

TEST_F(ShipgenPrepareTest, DimensionsAreRoundedAndBorderedByOneEmptyCell) {
  struct Case {
    double width, length;
    double wide, long_, lastColumn, lastRow, central;
  };
  // The size is rounded to whole cells and the border adds two, so 2.6 by 4.4 becomes 3 by 4 and
  // then 5 by 6. The central column is the midpoint of the first and last columns and is not
  // rounded: (1 + 4) / 2 gives 2.5.
  const Case cases[] = {
      {3, 5, 5, 7, 3, 5, 2},
      {4, 5, 6, 7, 4, 5, 2.5},
      {2.6, 4.4, 5, 6, 3, 4, 2},
      {1, 1, 3, 3, 1, 1, 1},
  };
  for (const Case& c : cases) {
    CInstance* ship = NewShip(0);
    Run(qsl_Script_SetShipDimensions, {c.width, c.length}, ship);
    EXPECT_EQ(Get(ship, iv::ModulesWide).Real(), c.wide) << c.width;
    EXPECT_EQ(Get(ship, iv::ModulesLong).Real(), c.long_) << c.length;
    // Row and column 0 belong to the border, so the hull starts at 1 whatever its size.
    EXPECT_EQ(Get(ship, iv::FirstColumn).Real(), 1);
    EXPECT_EQ(Get(ship, iv::FirstRow).Real(), 1);
    EXPECT_EQ(Get(ship, iv::LastColumn).Real(), c.lastColumn);
    EXPECT_EQ(Get(ship, iv::LastRow).Real(), c.lastRow);
    EXPECT_EQ(Get(ship, iv::CentralColumn).Real(), c.central) << c.width;
  }
}

TEST_F(ShipgenPrepareTest, TheBridgeMovesBackAWindowRowOnShipsLongerThanSeven) {
  CInstance* seven = Prepared(3, 5);  // 7 rows with the border
  EXPECT_EQ(Get(seven, iv::FrontI).Real(), 5);
  EXPECT_EQ(Get(seven, iv::BridgeI).Real(), 5);
  EXPECT_FALSE(Get(seven, iv::FrontWindow) > 0.5);
  // Six hull rows make 8 with the border. The last hull row is 6, so a bridge at 5 leaves one row
  // ahead of it for the window.
  CInstance* eight = Prepared(3, 6);
  EXPECT_EQ(Get(eight, iv::BridgeI).Real(), 5);
  EXPECT_TRUE(Get(eight, iv::FrontWindow) > 0.5);
  EXPECT_EQ(Get(eight, iv::BackRowI).Real(), 1);
  EXPECT_EQ(Get(eight, iv::ComputerI).Real(), 1);
  EXPECT_EQ(Get(eight, iv::CentralK).Real(), 2);
  EXPECT_EQ(Get(eight, iv::LastSensorPlacedOnRow).Real(), -8);
  EXPECT_EQ(Get(eight, iv::Bridge).Real(), oNoone);
  // The test names no essential object for this ship, so its row stays at -1, which is no row of
  // the grid.
  EXPECT_EQ(Get(eight, iv::EssentialI).Real(), -1);
}

TEST_F(ShipgenPrepareTest, TheGridStartsEmptyAndTheAirlockRowLiesInTheHull) {
  // Many ships are made because one airlock row inside the hull could be luck.
  for (int n = 0; n < 20; ++n) {
    CInstance* ship = Prepared(3, 4);
    // A hull of 3 by 4 has a grid of 5 columns and 6 rows, so this walk covers the border cells
    // too.
    for (int r = 0; r < 6; ++r)
      for (int c = 0; c < 5; ++c) EXPECT_EQ(Value(On(Value(ship->id), iv::ModuleGrid)(r, c)).Real(), oNoone);
    const double row = Get(ship, iv::AirlockI).Real();
    EXPECT_GE(row, 1);
    // Rows 0 and 5 are border, which leaves 1 to 4 for the airlock.
    EXPECT_LE(row, 4);
  }
}

// Each ship takes its own copy of its faction's decoration stock; a faction that never wrote its
// count of decorations gives an empty stock instead of a walk without end.
TEST_F(ShipgenPrepareTest, TheDecorationStockIsCopiedAndAnUnsetCountGivesNone) {
  // The stock has to be written before the ship is prepared, since the copy is made during
  // preparation.
  Value faction = Global(gv::Factions)[0];
  On(faction, iv::DecoSpriteCount) = 2;
  On(faction, iv::DecoCounts)[0] = 3;
  On(faction, iv::DecoCounts)[1] = 5;
  CInstance* stocked = Prepared(3, 4);
  Value stock = On(Value(stocked->id), iv::DecoCountsLeft);
  EXPECT_EQ(Value(stock[0]).Real(), 3);
  EXPECT_EQ(Value(stock[1]).Real(), 5);
  // The two counts are still in the faction's array; only the number that bounds the copying is
  // unset.
  On(faction, iv::DecoSpriteCount) = Value();
  CInstance* bare = Prepared(3, 4);
  // With nothing copied, the field never becomes an array.
  EXPECT_FALSE(Value(On(Value(bare->id), iv::DecoCountsLeft)).IsArray());
  EXPECT_TRUE(host_.Errors().Empty()) << host_.Errors().Last();
}

TEST_F(ShipgenPrepareTest, TheEssentialRowAvoidsTheBridgeUnlessTheHullIsOneRowLong) {
  for (int n = 0; n < 20; ++n) {
    CInstance* ship = NewShip(0);
    // The essential object is read during preparation, so it must be set earlier. That is why this
    // test runs both scripts itself instead of calling Prepared.
    On(Value(ship->id), iv::EssentialObject) = oComputerModule;
    Run(qsl_Script_SetShipDimensions, {3, 6}, ship);
    Run(qsl_Script_PrepareToGenerateShip, {}, ship);
    EXPECT_NE(Get(ship, iv::EssentialI).Real(), Get(ship, iv::BridgeI).Real());
  }
  // One hull row leaves nowhere else to go, so the essential module has to share the bridge's row.
  CInstance* single = NewShip(0);
  On(Value(single->id), iv::EssentialObject) = oComputerModule;
  Run(qsl_Script_SetShipDimensions, {3, 1}, single);
  Run(qsl_Script_PrepareToGenerateShip, {}, single);
  EXPECT_EQ(Get(single, iv::EssentialI).Real(), Get(single, iv::BridgeI).Real());
}

TEST_F(ShipgenPrepareTest, GridSizesComeFromTheFactionAndStationModulesAre26CellsSquare) {
  Value foundry = Global(gv::Factions)[1];
  On(foundry, iv::UnitSize) = 24;
  On(foundry, iv::HalfUnit) = 12;
  On(foundry, iv::ModuleWidthGrid) = 10;
  On(foundry, iv::CorridorWidthGrid) = 4;
  CInstance* ship = Prepared(2, 2, 1);
  EXPECT_EQ(Get(ship, iv::MyFaction).Real(), foundry.Real());
  // The width is 10 cells of 24 units. The length of 192 is 8 such cells, a number this test does
  // not set itself.
  EXPECT_EQ(Get(ship, iv::ModuleWidth).Real(), 240);
  EXPECT_EQ(Get(ship, iv::ModuleLength).Real(), 192);
  EXPECT_EQ(Get(ship, iv::CorridorWidthGrid).Real(), 4);
  CInstance* station = NewShip(1);
  // The flag must be set before SetGridSizes runs, because it makes the script use 26 cells in
  // place of the faction's 10.
  On(Value(station->id), iv::Station) = true;
  // A station's building is one cell, sized before its grid as the building's creation sizes it.
  Run(qsl_Script_SetShipDimensions, {1, 1}, station);
  Run(qsl_Script_SetGridSizes, {}, station);
  EXPECT_EQ(Get(station, iv::ModuleWidth).Real(), 26 * 24);
  EXPECT_EQ(Get(station, iv::ModuleLength).Real(), 26 * 24);
  EXPECT_EQ(Get(station, iv::RoomWidthGrid).Real(), 26);
  // Only the room size is fixed for stations; the corridor width still comes from the faction.
  EXPECT_EQ(Get(station, iv::CorridorWidthGrid).Real(), 4);
}

TEST_F(ShipgenPrepareTest, ShipColoursAreInTheirRanges) {
  for (int n = 0; n < 50; ++n) {
    // The upper bound is the largest colour that fits in three bytes.
    const int64_t colour = Run(qsl_Script_RandomShipExteriorColour).Int();
    EXPECT_GE(colour, 0);
    EXPECT_LE(colour, 0xFFFFFF);
  }
}

TEST_F(ShipgenPrepareTest, ObsoleteScriptsOnlyReport) {
  Run(qsl_Script_SetFirstAndLastRowsAndColumns);
  EXPECT_NE(LastScriptLine().find("Crash: Obsolete"), std::string::npos);
  Run(qsl_Script_CreateNewModule);
  EXPECT_NE(LastScriptLine().find("CreateNewModule is deprecated"), std::string::npos);
}

TEST_F(ShipgenPrepareTest, ModulesTakeTheirCellListIndexAndPlaceAboard) {
  CInstance* ship = Prepared(3, 3);
  Value id = ship->id;
  // The arguments are row, column, list index and kind. The position is the middle of the cell:
  // with cells of 256 units, row 2 gives 2.5 * 256 = 640 and column 3 gives 3.5 * 256 = 896.
  Value m = Run(qsl_Script_CreateModule, {2, 3, 0, oStandardModule}, ship);
  EXPECT_EQ(On(m, iv::Fore).Real(), 640);
  EXPECT_EQ(On(m, iv::Starboard).Real(), 896);
  EXPECT_EQ(On(m, iv::Parent).Real(), ship->id);
  EXPECT_EQ(On(m, iv::Index).Real(), 0);
  EXPECT_EQ(Value(On(id, iv::ModuleGrid)(2, 3)).Real(), m.Real());
  EXPECT_EQ(Value(On(id, iv::ModuleList)[0]).Real(), m.Real());
  EXPECT_EQ(Get(ship, iv::ModuleCount).Real(), 0);  // the caller counts
  // A bridge, and below it a freight module, is also recorded in a field of its own on the ship.
  Value bridge = Run(qsl_Script_CreateModule, {1, 1, 1, oBridgeModule}, ship);
  EXPECT_EQ(Get(ship, iv::Bridge).Real(), bridge.Real());
  Value freight = Run(qsl_Script_CreateModule, {1, 2, 2, oFreightModule}, ship);
  EXPECT_EQ(Get(ship, iv::Freight).Real(), freight.Real());
}

TEST_F(ShipgenPrepareTest, ReplacingAModuleKeepsItsPlaceOpeningsSegmentAndAirlock) {
  CInstance* ship = Prepared(3, 3);
  // One row long and two wide, so entry 1 of the list is the module at row 1, column 2.
  Value segment = Run(qsl_Script_CreateSegmentOfDimensions, {1, 1, 1, 2}, ship);
  Value old = On(segment, iv::ModuleList)[1];
  On(old, iv::PortDoorway) = true;
  On(old, iv::Security) = 3;
  // The airlock goes on side 270. The test opens only the port doorway by hand, so the starboard
  // one checked below belongs to the airlock.
  Value airlock = Run(qsl_Script_CreateAirlock, {old, 270, true}, ship);
  Value made = Run(qsl_Script_ReplaceModule, {old, oThrusterModule}, ship);
  // The old instance is gone, so every place that held its id must now hold the new one: the
  // segment's list, the grid, the ship's list and the airlock.
  EXPECT_EQ(Exists(old).Real(), 0);
  EXPECT_EQ(Value(On(segment, iv::ModuleList)[1]).Real(), made.Real());
  EXPECT_EQ(Value(On(Value(ship->id), iv::ModuleGrid)(1, 2)).Real(), made.Real());
  EXPECT_EQ(Value(On(Value(ship->id), iv::ModuleList)[1]).Real(), made.Real());
  EXPECT_TRUE(On(made, iv::PortDoorway) > 0.5);
  EXPECT_TRUE(On(made, iv::StarboardDoorway) > 0.5);
  EXPECT_EQ(On(made, iv::Security).Real(), 3);
  EXPECT_EQ(On(made, iv::Segment).Real(), segment.Real());
  EXPECT_EQ(On(made, iv::IndexInSegment).Real(), 1);
  EXPECT_EQ(On(made, iv::MyAirlock).Real(), airlock.Real());
  EXPECT_EQ(On(airlock, iv::MyModule).Real(), made.Real());
}

TEST_F(ShipgenPrepareTest, ReplacingAModuleOutsideAnySegmentUpdatesOnlyTheShip) {
  CInstance* ship = Prepared(2, 2);
  Value old = Run(qsl_Script_CreateModule, {1, 1, 0, oStandardModule}, ship);
  Value made = Run(qsl_Script_ReplaceModule, {old, oWindowModule}, ship);
  EXPECT_EQ(Value(On(Value(ship->id), iv::ModuleGrid)(1, 1)).Real(), made.Real());
  // The old module had no segment, and the new one must not gain one.
  EXPECT_EQ(On(made, iv::Segment).Real(), oNoone);
}

TEST_F(ShipgenPrepareTest, AGuardPutAboardJoinsTheShipsContents) {
  CInstance* ship = Prepared(2, 2);
  // Prepared leaves this field alone, and the guard's faction and look are taken from it.
  On(Value(ship->id), iv::FactionObject) = Global(gv::Factions)[0];
  Value guard = Run(qsl_Script_CreateEnemyOnShip, {ship->id, 100, 200}, ship);
  EXPECT_EQ(On(guard, bv::object_index).Real(), oEnemy);
  EXPECT_EQ(On(guard, iv::OriginalShip).Real(), ship->id);
  EXPECT_EQ(On(guard, iv::Fore).Real(), 100);
  EXPECT_EQ(On(guard, iv::Starboard).Real(), 200);
  EXPECT_EQ(Value(On(Value(ship->id), iv::Contents)[0]).Real(), guard.Real());
  // Dressed in the ship's faction's look, and of that faction.
  const Value faction = Global(gv::Factions)[0];
  EXPECT_EQ(On(guard, iv::FactionObject), faction);
  EXPECT_EQ(On(guard, iv::FactionIndex), On(faction, iv::FactionIndex));
  // A guard may be of either sex, so the expected skin is chosen by the guard's own flag.
  const InstanceSlot skin = On(guard, iv::Female) > 0.5 ? iv::FemaleSkin : iv::MaleSkin;
  EXPECT_EQ(On(guard, iv::Skin).Text(), On(faction, skin).Text());
}

}  // namespace
