// Segments, exits, roofs, decorations and loot rooms on hand-built ships.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/shipgen_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "shipgen_fixture.h"

using game::Value;
using namespace game;

// The join that the sectors pass makes, run as a piece of code of its own so the test can call it.
GAME_CODE_(ShipgenRoomsJoin) { return JoinModules(Arg(0), Arg(1), Arg(2)); }

namespace {

// Tests get a ready ship with a hull of 4 by 4 cells and no modules, and lay out rooms on it by
// hand. Rows grow towards fore and columns towards starboard, so (3, 2) lies fore of (2, 2) and
// (2, 1) lies to port of it.
class ShipgenRoomsTest : public ShipgenTest {
 protected:
  ShipgenRoomsTest() { ship_ = Prepared(0); }
  // The ship's faction object is filled in after preparation, as the scripts under test look up
  // roofs, decorations and loot sprites through the faction.
  CInstance* Prepared(int faction) {
    CInstance* ship = NewShip(faction);
    Run(qsl_Script_SetShipDimensions, {4, 4}, ship);
    Run(qsl_Script_PrepareToGenerateShip, {}, ship);
    On(Value(ship->id), iv::FactionObject) = Global(gv::Factions)[faction];
    return ship;
  }
  // CreateModule does not raise the ship's module count, so this helper passes the current count
  // as the list index and then adds one. Without that step the next module would take the same
  // place in the list. A null ship means the fixture's own.
  Value Module(int row, int column, int32_t object = oStandardModule, CInstance* ship = nullptr) {
    ship = ship ? ship : ship_;
    Value id = ship->id;
    Value m = Run(qsl_Script_CreateModule, {row, column, On(id, iv::ModuleCount), object}, ship);
    On(id, iv::ModuleCount) += 1;
    return m;
  }
  // The corner comes first, then the length in rows and the width in columns. The script counts
  // the modules itself, so nothing is added here.
  Value Segment(int row, int column, int length, int width) {
    return Run(qsl_Script_CreateSegmentOfDimensions, {row, column, length, width}, ship_);
  }
  // Without a door the two neighbours are joined by open doorways alone. The result of the join is
  // dropped, so a test that needs the door runs ShipgenRoomsJoin directly.
  void Join(const Value& a, const Value& b, bool door = false) {
    Run(ShipgenRoomsJoin, {a, b, door}, ship_);
  }
  CInstance* ship_;
};

// ---- Segments

TEST_F(ShipgenRoomsTest, ASegmentIsMadeRowByRowFromItsAftPortCorner) {
  // Two rows from row 1 and three columns from column 2 give rows 1 to 2 and columns 2 to 4.
  Value segment = Segment(1, 2, 2, 3);
  EXPECT_EQ(On(segment, iv::AftMost).Real(), 1);
  EXPECT_EQ(On(segment, iv::PortMost).Real(), 2);
  EXPECT_EQ(On(segment, iv::ForeMost).Real(), 2);
  EXPECT_EQ(On(segment, iv::StarboardMost).Real(), 4);
  EXPECT_EQ(On(segment, iv::ModuleCount).Real(), 6);
  EXPECT_EQ(On(segment, iv::SegmentIndex).Real(), 0);
  EXPECT_EQ(Get(ship_, iv::SegmentCount).Real(), 1);
  EXPECT_EQ(Get(ship_, iv::ModuleCount).Real(), 6);
  // Columns run fastest: a whole row is filled from port to starboard before the next row fore of
  // it begins.
  const int cells[6][2] = {{1, 2}, {1, 3}, {1, 4}, {2, 2}, {2, 3}, {2, 4}};
  for (int n = 0; n < 6; ++n) {
    Value m = On(segment, iv::ModuleList)[n];
    EXPECT_EQ(On(m, iv::Row).Real(), cells[n][0]) << n;
    EXPECT_EQ(On(m, iv::Column).Real(), cells[n][1]) << n;
    // The index on the ship and the index in the segment agree here only because this is the
    // ship's first segment.
    EXPECT_EQ(On(m, iv::Index).Real(), n);
    EXPECT_EQ(On(m, iv::IndexInSegment).Real(), n);
    EXPECT_EQ(On(m, iv::Segment).Real(), segment.Real());
    EXPECT_EQ(On(m, bv::object_index).Real(), oStandardModule);
  }
  // Six modules are already aboard, yet the index inside the new segment starts again from 0.
  Value single = Segment(4, 1, 1, 1);
  EXPECT_EQ(On(Value(On(single, iv::ModuleList)[0]), iv::IndexInSegment).Real(), 0);
  EXPECT_EQ(On(single, iv::SegmentIndex).Real(), 1);
}

TEST_F(ShipgenRoomsTest, AnEmptyRectangleIsReportedAndStillRegistered) {
  Value segment = Segment(2, 1, 0, 3);
  // After the fixed text come the aft, port, fore and starboard edges. A length of 0 from row 2
  // puts the fore edge at 2 + 0 - 1 = 1, behind the aft edge, and a width of 3 from column 1 ends
  // at 3.
  EXPECT_NE(LastScriptLine().find("Trying to create segment with a dimension < 1 2 1 1 3"), std::string::npos)
      << LastScriptLine();
  EXPECT_EQ(Get(ship_, iv::SegmentCount).Real(), 1);
  EXPECT_EQ(On(segment, iv::ModuleCount).Real(), 0);
  EXPECT_EQ(Get(ship_, iv::ModuleCount).Real(), 0);
}

TEST_F(ShipgenRoomsTest, TouchingSegmentsGetOneDoorAtTheirFirstTouchingPair) {
  Value aft = Segment(1, 1, 1, 3);
  Value fore = Segment(2, 1, 1, 3);    // touches along three edges
  Value corner = Segment(3, 4, 1, 1);  // meets `fore` only at a corner
  Run(qsl_Script_GenerateSegments, {}, ship_);
  // Three pairs of modules touch, but a pair of segments gets one door, not one for each edge.
  EXPECT_EQ(Get(ship_, iv::DoorCount).Real(), 1);
  Value door = On(Value(ship_->id), iv::Doors)[0];
  Value first = On(aft, iv::ModuleList)[0];
  // The first module of the list meets the other segment fore of it.
  EXPECT_EQ(Value(On(first, iv::ForeDoor)).Real(), door.Real());
  // The array is indexed by the other segment's number: here aft is 0, fore is 1 and corner is 2.
  // Both sides of a join must record it.
  EXPECT_TRUE(On(aft, iv::SegmentsJoined)[1] > 0.5);
  EXPECT_TRUE(On(fore, iv::SegmentsJoined)[0] > 0.5);
  EXPECT_FALSE(On(corner, iv::SegmentsJoined)[1] > 0.5);
  // Joining the segments deals out no security: they stay at -1, while the ship itself is at 0.
  for (const Value& s : {aft, fore, corner}) EXPECT_EQ(On(s, iv::Security).Real(), -1);
  EXPECT_EQ(Get(ship_, iv::Security).Real(), 0);
}

TEST_F(ShipgenRoomsTest, ASingleModuleSegmentGetsNoDoorAndNoExtraDoorway) {
  // With no other module in the segment and no other segment on the ship, neither kind of opening
  // has anywhere to lead.
  Value segment = Segment(2, 2, 1, 1);
  Run(qsl_Script_GenerateSegments, {}, ship_);
  Value m = On(segment, iv::ModuleList)[0];
  for (InstanceSlot s : {iv::ForeDoorway, iv::PortDoorway, iv::AftDoorway, iv::StarboardDoorway}) EXPECT_FALSE(On(m, s) > 0.5);
  EXPECT_EQ(Get(ship_, iv::DoorCount).Real(), 0);
}

TEST_F(ShipgenRoomsTest, ExtraDoorwaysStayInsideTheirSegment) {
  // The segments meet along the line between columns 2 and 3, where two pairs of modules touch,
  // one in each row.
  Value a = Segment(1, 1, 2, 2);
  Value b = Segment(1, 3, 2, 2);
  Run(qsl_Script_GenerateSegments, {}, ship_);
  // Only the door between the two segments crosses from one to the other.
  int crossings = 0;
  for (const Value& s : {a, b}) {
    for (int n = 0; n < 4; ++n) {
      Value m = On(s, iv::ModuleList)[n];
      // Column 2 is the starboard edge of the first segment, so an open starboard doorway there
      // leads into the second. Modules of the second segment lie in columns 3 and 4 and never
      // match, which keeps one crossing from being counted twice.
      if (On(m, iv::StarboardDoorway) > 0.5 && On(m, iv::Column).Real() == 2) ++crossings;
    }
  }
  EXPECT_EQ(crossings, 1);
}

TEST_F(ShipgenRoomsTest, AListEntryThatIsNoModuleIsReportedAndJoinsNothing) {
  Value segment = Segment(1, 1, 1, 2);
  Value lost = On(segment, iv::ModuleList)[1];
  // Only the list entry is overwritten; the module instance stays alive and in the grid.
  On(segment, iv::ModuleList)[1] = oNoone;
  Run(qsl_Script_GenerateSegments, {}, ship_);
  // All the lines are searched, since other lines may follow the report.
  bool reported = false;
  for (const std::string& line : host_.ScriptLines())
    reported |= line.find("Segment 0 .ModuleList[ 1 ] is oNoone") != std::string::npos;
  EXPECT_TRUE(reported);
  // Generation must not destroy a module merely because its segment has lost track of it.
  EXPECT_EQ(Exists(lost).Real(), 1);
}

// Three segments of the same shape: all that accept the sector take one when the count is large;
// a count stops the placing once reached, and a count of 0 is only tested after a placement.
TEST_F(ShipgenRoomsTest, OneModuleSectorsArePlacedUntilTheCountIsReached) {
  Value all = Segment(1, 1, 1, 4), two = Segment(2, 1, 1, 4), none = Segment(3, 1, 1, 4);
  // A count of 99 cannot be reached with four modules, so this gives the number of places that
  // accept the sector. The exact figure is left open and serves as the measure for the next call.
  const double placedAll = Run(qsl_Script_RandomlyPlace1x1SectorsInSegment, {oSector1x1Turret, all, 99}, ship_).Real();
  EXPECT_GT(placedAll, 0);
  EXPECT_LE(placedAll, 4);
  // If the shape accepts fewer than two sectors, the placing ends there and not at the count.
  EXPECT_EQ(Run(qsl_Script_RandomlyPlace1x1SectorsInSegment, {oSector1x1Turret, two, 2}, ship_).Real(), std::min(2.0, placedAll));
  // The sector is placed before the count is compared, so asking for none still yields one.
  EXPECT_EQ(Run(qsl_Script_RandomlyPlace1x1SectorsInSegment, {oSector1x1Turret, none, 0}, ship_).Real(), 1);
}

TEST_F(ShipgenRoomsTest, DestroyingTheSegmentsLeavesTheModules) {
  Segment(1, 1, 2, 2);
  Segment(3, 1, 1, 2);
  Run(qsl_Script_DestroyShipSegments, {ship_->id}, ship_);
  EXPECT_EQ(Get(ship_, iv::SegmentCount).Real(), 0);
  EXPECT_TRUE(LiveOf(oSegment).empty());
  // Four modules from the first segment and two from the second outlive their segments.
  EXPECT_EQ(LiveOf(oStandardModule).size(), 6u);
}

TEST_F(ShipgenRoomsTest, TheDividersSplitExistingModulesIntoBlocks) {
  // The fixture's hull of 4 by 4 is too small to be divided both ways, so this test makes its own
  // ship.
  CInstance* ship = NewShip(0);
  Run(qsl_Script_SetShipDimensions, {6, 8}, ship);
  Run(qsl_Script_PrepareToGenerateShip, {}, ship);
  // The divider only groups modules that exist, so the whole hull is filled first.
  for (int r = 1; r <= 8; ++r)
    for (int c = 1; c <= 6; ++c) Module(r, c, oStandardModule, ship);
  Run(qsl_Script_DivideShipIntoSegmentsOffworld, {}, ship);
  EXPECT_EQ(Get(ship, iv::SegmentsLong).Real(), 2);
  EXPECT_EQ(Get(ship, iv::SegmentLength).Real(), 4);
  const int count = static_cast<int>(Get(ship, iv::SegmentCount).Int());
  // Eight rows make two bands of four, and each band is cut into two blocks across.
  EXPECT_EQ(count, 4);
  int modules = 0;
  for (int s = 0; s < count; ++s) {
    Value segment = On(Value(ship->id), iv::Segments)[s];
    for (int n = 0; n < On(segment, iv::ModuleCount).Int(); ++n) {
      Value m = On(segment, iv::ModuleList)[n];
      // The link must hold both ways. A module listed in two segments can name only one of them,
      // so a double listing fails here, and together with the total of 6 * 8 = 48 this shows that
      // each module lies in exactly one segment.
      EXPECT_EQ(On(m, iv::Segment).Real(), segment.Real());
      EXPECT_EQ(On(m, iv::IndexInSegment).Real(), n);
      EXPECT_GE(On(m, iv::Row).Real(), On(segment, iv::AftMost).Real());
      EXPECT_LE(On(m, iv::Row).Real(), On(segment, iv::ForeMost).Real());
      ++modules;
    }
  }
  EXPECT_EQ(modules, 48);
}

// Bands four rows long, each cut across into blocks at most five wide measured from the band's own
// port-most column: rows 1-4 span columns 1-7 (two blocks, 4 and 3 wide), rows 5-8 columns 2-6
// (one block, though counted from column 1 it would be two).
TEST_F(ShipgenRoomsTest, TheDividerCutsEachBandAcrossByItsOwnWidth) {
  CInstance* ship = NewShip(0);
  Run(qsl_Script_SetShipDimensions, {7, 8}, ship);
  Run(qsl_Script_PrepareToGenerateShip, {}, ship);
  // The cells and the modules are kept in the same order, so that entry i of one belongs to entry
  // i of the other in the last loop.
  std::vector<std::pair<int, int>> cells;
  for (int r = 1; r <= 8; ++r)
    for (int c = r <= 4 ? 1 : 2; c <= (r <= 4 ? 7 : 6); ++c) cells.push_back({r, c});
  std::vector<Value> modules;
  for (auto [r, c] : cells) modules.push_back(Module(r, c, oStandardModule, ship));
  Run(qsl_Script_DivideShipIntoSegments, {}, ship);
  EXPECT_EQ(Get(ship, iv::SegmentsLong).Real(), 2);
  EXPECT_EQ(Get(ship, iv::SegmentLength).Real(), 4);
  // This stops the test at once on a wrong count, because the loop below reads three segments by
  // index.
  ASSERT_EQ(Get(ship, iv::SegmentCount).Real(), 3);
  // Each count is rows times columns: 4 * 4 = 16, 4 * 3 = 12 and 4 * 5 = 20, which add up to all
  // 48 modules. Segments are numbered band by band from aft, and from port within a band.
  const struct {
    double aft, fore, port, starboard, row, column, modules;
  } blocks[] = {{1, 4, 1, 4, 0, 0, 16}, {1, 4, 5, 7, 0, 1, 12}, {5, 8, 2, 6, 1, 0, 20}};
  for (int s = 0; s < 3; ++s) {
    Value segment = On(Value(ship->id), iv::Segments)[s];
    const auto& b = blocks[s];
    EXPECT_EQ(On(segment, iv::AftMost).Real(), b.aft) << s;
    EXPECT_EQ(On(segment, iv::ForeMost).Real(), b.fore) << s;
    EXPECT_EQ(On(segment, iv::PortMost).Real(), b.port) << s;
    EXPECT_EQ(On(segment, iv::StarboardMost).Real(), b.starboard) << s;
    EXPECT_EQ(On(segment, iv::SegmentRow).Real(), b.row) << s;
    EXPECT_EQ(On(segment, iv::SegmentColumn).Real(), b.column) << s;
    EXPECT_EQ(On(segment, iv::ModuleCount).Real(), b.modules) << s;
  }
  for (size_t i = 0; i < cells.size(); ++i) {
    auto [r, c] = cells[i];
    // For example, the module at row 3, column 5 belongs to block 1 and the one at row 6, column 5
    // to block 2, since the second band is not cut.
    const int block = r > 4 ? 2 : c > 4 ? 1 : 0;
    EXPECT_EQ(On(modules[i], iv::Segment).Real(), On(Value(ship->id), iv::Segments)[block].Real()) << r << "," << c;
  }
}

// ---- Exits

TEST_F(ShipgenRoomsTest, ExitsCountDoorwaysThatLeadToANeighbour) {
  Value centre = Module(2, 2);
  Value fore = Module(3, 2), port = Module(2, 1), aft = Module(1, 2), starboard = Module(2, 3);
  // Only the centre's own doorways are opened. The neighbours keep their sides shut, so the count
  // of 4 shows that the module's own flags and the presence of a neighbour are what matter.
  for (InstanceSlot s : {iv::ForeDoorway, iv::PortDoorway, iv::AftDoorway, iv::StarboardDoorway}) On(centre, s) = true;
  EXPECT_EQ(Run(qsl_Script_NumberOfExits, {centre}).Real(), 4);
  Value door = Run(qsl_Script_GiveModuleDoorInDirection, {centre, "Fore"});
  On(door, iv::Open) = false;
  EXPECT_EQ(Run(qsl_Script_NumberOfExits, {centre}).Real(), 4);  // a shut door still counts
  // Just the grid cell is cleared and the aft module itself lives on, which shows that neighbours
  // are looked up through the grid.
  On(Value(ship_->id), iv::ModuleGrid)(1, 2) = oNoone;
  EXPECT_EQ(Run(qsl_Script_NumberOfExits, {centre}).Real(), 3);  // nothing behind the aft doorway
  On(starboard, iv::PortDoorway) = true;
  EXPECT_EQ(Run(qsl_Script_NumberOfExits, {starboard}).Real(), 1);
  (void)fore, (void)port, (void)aft;
}

TEST_F(ShipgenRoomsTest, TheExitSearchSkipsTheSideItCameIn) {
  Value centre = Module(2, 2);
  Value port = Module(2, 1);
  On(centre, iv::PortDoorway) = true;
  Value id = ship_->id;
  // The search passes its state in fields of the ship: the module it stands in, the side it came
  // from and the last exit found. The test fills them in by hand to try a single side.
  On(id, iv::ThisModule) = centre;
  On(id, iv::IgnoreDirection) = "Port";
  On(id, iv::LastExitFoundLeadsToThisModule) = oNoone;
  On(id, iv::DoorDirection) = "";
  // The port doorway is open and leads somewhere, but it is the side to ignore, so the result
  // keeps its starting value.
  Run(qsl_Script_CheckIfModuleLeads, {"Port"}, ship_);
  EXPECT_EQ(Get(ship_, iv::LastExitFoundLeadsToThisModule).Real(), oNoone);
  // With another side ignored the same call finds the port neighbour and notes both the module and
  // the direction.
  On(id, iv::IgnoreDirection) = "Fore";
  Run(qsl_Script_CheckIfModuleLeads, {"Port"}, ship_);
  EXPECT_EQ(Get(ship_, iv::LastExitFoundLeadsToThisModule).Real(), port.Real());
  EXPECT_EQ(Get(ship_, iv::DoorDirection).Text(), "Port");
}

TEST_F(ShipgenRoomsTest, LockingTheFurthestDoorClosesTheModulesLastExit) {
  Value centre = Module(2, 2);
  Value port = Module(2, 1);
  Value fore = Module(3, 2);
  // Both joins are made without doors, so any door found later was made by the locking.
  Join(centre, port);
  Join(centre, fore);
  // The search enters the centre from aft, which leaves fore and port as ways onward. The last
  // argument is the security level that the door receives.
  Run(qsl_Script_LockFurthestUsefulDoorFrom, {centre, "Aft", 2}, ship_);
  EXPECT_EQ(On(centre, iv::ExitDirection).Text(), "Port");  // the last open side in the order wins
  Value door = On(centre, iv::PortDoor);
  ASSERT_EQ(Exists(door).Real(), 1);
  EXPECT_EQ(On(door, iv::Security).Real(), 2);
  // One door is enough: the fore side, also open, is passed over and stays without one.
  EXPECT_FALSE(Exists(On(centre, iv::ForeDoor)) > 0.5);
}

// ---- Roofs and decorations

TEST_F(ShipgenRoomsTest, RoofsComeFromTheFactionByTheModulesExactKind) {
  Value faction = Global(gv::Factions)[0];
  struct Case {
    int32_t object;
    InstanceSlot roof;
  };
  const Case cases[] = {{oBridgeModule, iv::BridgeRoof},
                        {oThrusterModule, iv::ThrusterRoof},
                        {oTurretModule, iv::TurretRoof},
                        {oSensorModule, iv::SensorRoof},
                        {oStandardModule, iv::ModuleRoofA},
                        {oWindowModule, iv::ModuleRoofA}};
  int column = 1;
  for (const Case& c : cases) {
    Value m = Module(1, column++, c.object);
    // Each module starts with another roof and a tint, to show which kinds overwrite the roof. The
    // four special kinds do, while the standard and window modules keep the one they have.
    On(m, iv::ModuleSprite) = On(faction, iv::ModuleRoofB);
    On(m, iv::ModuleTintSprite) = 5;
    Run(qsl_Script_SetExteriorModuleSprite, {m});
    const bool special = c.object != oStandardModule && c.object != oWindowModule;
    EXPECT_EQ(On(m, iv::ModuleSprite).Real(),
              special ? On(faction, c.roof).Real() : On(faction, iv::ModuleRoofB).Real())
        << c.object;
    // The tint is cleared for every kind, including those whose roof is kept.
    EXPECT_EQ(On(m, iv::ModuleTintSprite).Real(), sNull);
  }
  // A standard module without a roof of its own gets the faction's roof A.
  Value plain = Module(2, 1);
  Run(qsl_Script_SetExteriorModuleSprite, {plain});
  EXPECT_EQ(On(plain, iv::ModuleSprite).Real(), On(faction, iv::ModuleRoofA).Real());
  Value station = Module(2, 2, oBridgeModule);
  // The station flag outweighs the kind: even a bridge gets no exterior sprite.
  On(station, iv::Station) = true;
  Run(qsl_Script_SetExteriorModuleSprite, {station});
  EXPECT_EQ(On(station, iv::ModuleSprite).Real(), sNull);
}

// The faction's decoration lists run in parallel: entry e gives a sprite, its collision mask, its
// type and the number in stock. Writing all of them here makes the choice predictable, as just one
// crate entry has any left.
class ShipgenDecorationTest : public ShipgenRoomsTest {
 protected:
  ShipgenDecorationTest() {
    faction_ = Global(gv::Factions)[0];
    // Two crates (one used up) and a plant of another kind.
    const double sprites[3] = {501, 502, 503}, masks[3] = {601, 602, 603}, counts[3] = {0, 2, 5};
    const char* types[3] = {"Crate", "Crate", "Plant"};
    for (int e = 0; e < 3; ++e) {
      On(faction_, iv::DecoSprites)[e] = sprites[e];
      On(faction_, iv::DecoCollisionMasks)[e] = masks[e];
      On(faction_, iv::DecoTypes)[e] = types[e];
      On(faction_, iv::DecoCounts)[e] = counts[e];
    }
    // The count bounds the copying of the stock into a ship, so it has to match the entries
    // written above.
    On(faction_, iv::DecoSpriteCount) = 3;
    // The base constructor has already prepared a ship, but before this stock was written. Keeping
    // that ship would leave the tests with a copy of the old stock.
    ship_ = Prepared(0);  // the ship takes its copy of the stock now
  }
  // A decoration is sought by the room's type, which a freshly made module lacks, so the helper
  // sets it.
  Value Room(int row, int column, int32_t object = oStandardModule) {
    Value m = Module(row, column, object);
    On(m, iv::DecoType) = "Crate";
    return m;
  }
  Value faction_;
};

TEST_F(ShipgenDecorationTest, AnEntryWithStockLeftIsChosenAndTheShipsCopyIsSpent) {
  Value m = Room(1, 1);
  Run(qsl_Script_GiveModuleADecoSprite, {m});
  // Entry 0 is also a crate but has 0 left, so entry 1 with its sprite 502 and mask 602 is the
  // only match.
  EXPECT_EQ(On(m, iv::DecoSprite).Real(), 502);
  EXPECT_EQ(On(m, iv::DecoCollisionMask).Real(), 602);
  // The ship's copy goes from 2 to 1. The freight module below takes the last one, leaving nothing
  // for the third room.
  EXPECT_EQ(Value(On(Value(ship_->id), iv::DecoCountsLeft)[1]).Real(), 1);
  Value freight = Room(1, 2, oFreightModule);
  Run(qsl_Script_GiveModuleADecoSprite, {freight});
  EXPECT_EQ(On(freight, iv::DecoSprite).Real(), 502);
  Value third = Room(1, 3);
  Run(qsl_Script_GiveModuleADecoSprite, {third});
  EXPECT_EQ(On(third, iv::DecoSprite).Real(), sNull);  // this ship's crates are used up
  // The faction's own stock is untouched: the next ship has its crates again.
  EXPECT_EQ(Value(On(faction_, iv::DecoCounts)[1]).Real(), 2);
  // A newly prepared ship copies the faction's count of 2 afresh, so crates are available again
  // even though the first ship has run out.
  CInstance* next = Prepared(0);
  Value again = Module(1, 1, oStandardModule, next);
  On(again, iv::DecoType) = "Crate";
  Run(qsl_Script_GiveModuleADecoSprite, {again});
  EXPECT_EQ(On(again, iv::DecoSprite).Real(), 502);
}

TEST_F(ShipgenDecorationTest, OnlyUndecoratedPlainRoomsAreDecorated) {
  // Each of the four rooms asks for a type in stock and is refused for one reason of its own: its
  // kind, being a corridor, already having a sprite, or being part of a station.
  Value window = Room(1, 1, oWindowModule);
  Value corridor = Room(1, 2);
  On(corridor, iv::Corridor) = true;
  Value decorated = Room(1, 3);
  On(decorated, iv::DecoSprite) = 777;
  Value station = Room(1, 4);
  On(station, iv::Station) = true;
  for (const Value& m : {window, corridor, decorated, station}) Run(qsl_Script_GiveModuleADecoSprite, {m});
  EXPECT_EQ(On(window, iv::DecoSprite).Real(), sNull);
  EXPECT_EQ(On(corridor, iv::DecoSprite).Real(), sNull);
  EXPECT_EQ(On(decorated, iv::DecoSprite).Real(), 777);
  EXPECT_EQ(On(station, iv::DecoSprite).Real(), sNull);
  // A refused room must not use up stock, so both crates are still there.
  EXPECT_EQ(Value(On(Value(ship_->id), iv::DecoCountsLeft)[1]).Real(), 2);
  Value untyped = Module(2, 1);  // DecoType sNull matches no entry
  Run(qsl_Script_GiveModuleADecoSprite, {untyped});
  EXPECT_EQ(On(untyped, iv::DecoSprite).Real(), sNull);
}

// The decoration tells the freight channel it started, the type it looks for in each plain room,
// and, only where stock of that type is left, that it found some.
TEST_F(ShipgenDecorationTest, ItsLinesSayTheTypeSoughtAndWhetherAnyWasFound) {
  // The three rooms cover a crate with one entry used up, a plant with 5 in stock, and a type that
  // has no entry at all.
  Value m = Room(1, 1);
  Value plant = Room(1, 2);
  On(plant, iv::DecoType) = "Plant";
  Value dry = Room(1, 3);
  On(dry, iv::DecoType) = "Statue";
  // Logging is set up after the rooms are made and just before they are decorated, and the channel
  // has to be on the white list for its lines to be kept.
  Run(qsl_Script_DebugLogInitialise, {}, Make(oDebug));
  LogFileInitialise();
  Global(gv::LogToDisk) = true;
  Run(qsl_Script_SetAdd, {Global(gv::LogWhiteList), "FreightDeco"});
  for (const Value& room : {m, plant, dry}) Run(qsl_Script_GiveModuleADecoSprite, {room});
  std::vector<std::string> lines;
  for (int i = 0; i < Global(gv::LogLineCount).Real(); ++i) {
    const std::string line = Global(gv::LogLines)[i].Text();
    // Whatever stands before the channel's bracket is cut off. A line without a bracket would make
    // substr throw and so fail the test.
    lines.push_back(line.substr(line.find('[')));
  }
  // The crate and the plant give three lines each, while the statue stops after two because
  // nothing is found for it.
  const std::vector<std::string> expected = {
      "[FreightDeco] GiveModuleADecoSprite started ", "[FreightDeco] Looking for decos of type Crate ",
      "[FreightDeco] Decos found for type Crate ",   "[FreightDeco] GiveModuleADecoSprite started ",
      "[FreightDeco] Looking for decos of type Plant ", "[FreightDeco] Decos found for type Plant ",
      "[FreightDeco] GiveModuleADecoSprite started ", "[FreightDeco] Looking for decos of type Statue "};
  EXPECT_EQ(lines, expected);
}

// ---- Loot rooms

class ShipgenLootTest : public ShipgenRoomsTest {
 protected:
  // A module counts as turned into a loot room when its decoration sprite equals this one.
  double LootSprite() { return On(Global(gv::Factions)[0], iv::LootRoom).Real(); }
};

TEST_F(ShipgenLootTest, ALockedDeadEndIsRaisedOneLevelBehindANewDoor) {
  Value hall = Module(2, 2);
  Value dead = Module(2, 3);
  // The join leaves an open doorway with no door, and it is the room's only exit, so locking has
  // to create one there.
  Join(hall, dead);
  On(dead, iv::Security) = 1;
  EXPECT_TRUE(Run(qsl_Script_LockOffLootRoom, {dead}, ship_) > 0.5);
  Value door = On(dead, iv::PortDoor);
  ASSERT_EQ(Exists(door).Real(), 1);
  // The level goes from 1 to 2 for the room and its door alike, so the two always need the same
  // clearance.
  EXPECT_EQ(On(dead, iv::Security).Real(), 2);
  EXPECT_EQ(On(door, iv::Security).Real(), 2);
}

TEST_F(ShipgenLootTest, ADoorAlreadyInTheExitIsReused) {
  Value hall = Module(2, 2);
  Value dead = Module(2, 3);
  // The join is run directly because the test needs the door it returns, which the Join helper
  // drops.
  Value door = Run(ShipgenRoomsJoin, {hall, dead, true}, ship_);  // the hall holds the door
  On(dead, iv::Security) = 3;
  EXPECT_TRUE(Run(qsl_Script_LockOffLootRoom, {dead}, ship_) > 0.5);
  // The existing door is raised with the room, from 3 to 4. The room's own port side still holds
  // no door, and a second one in the same opening would make the count below 2.
  EXPECT_EQ(On(door, iv::Security).Real(), 4);
  EXPECT_EQ(On(dead, iv::PortDoor).Real(), oNoone);
  EXPECT_EQ(LiveOf(oDoor).size(), 1u);
}

TEST_F(ShipgenLootTest, BigRoomsAirlockRoomsAndClosedOffRoomsAreNotLocked) {
  Value hall = Module(2, 2);
  Value big = Module(2, 3);
  Join(hall, big);
  // The room is a dead end like those accepted above, so the flag alone makes the difference.
  On(big, iv::BigRoom) = true;
  EXPECT_FALSE(Run(qsl_Script_LockOffLootRoom, {big}, ship_) > 0.5);
  Value lock = Module(3, 2);
  Join(hall, lock);
  Run(qsl_Script_CreateAirlock, {lock, 0, true}, ship_);
  EXPECT_FALSE(Run(qsl_Script_LockOffLootRoom, {lock}, ship_) > 0.5);
  // This module is joined to nothing, so there is no exit in which to put a door.
  Value shut = Module(4, 4);
  EXPECT_FALSE(Run(qsl_Script_LockOffLootRoom, {shut}, ship_) > 0.5);
  // A refusal must leave no trace: none of the three calls may have made a door before giving up.
  EXPECT_TRUE(LiveOf(oDoor).empty());
}

TEST_F(ShipgenLootTest, WithOneSegmentTheFirstDeadEndFromTheEndAndTheMostSecureAreTaken) {
  // A row of five: dead ends at both ends and a thruster dead end hanging off the middle.
  Value row[5];
  // The row is listed from index 0 to 4 and the thruster follows at 5. The walk goes from the end
  // of the list, so the order in which the modules are made decides which dead end is met first.
  for (int c = 0; c < 5; ++c) row[c] = Module(2, c);
  for (int c = 0; c < 4; ++c) Join(row[c], row[c + 1]);
  Value thruster = Module(3, 2, oThrusterModule);
  Join(row[2], thruster);
  On(row[0], iv::Security) = 1;
  On(row[4], iv::Security) = 0;
  // No segment was made, so the count is written by hand; the number of loot rooms wanted is half
  // of it.
  On(Value(ship_->id), iv::SegmentCount) = 1;  // one segment wanted: half a loot room
  Run(qsl_Script_PlaceLootInDeadEnds, {}, ship_);
  EXPECT_EQ(Get(ship_, iv::HighestDeadEndSecurity).Real(), 1);
  EXPECT_DOUBLE_EQ(Get(ship_, iv::DesiredLootRooms).Real(), 0.5);
  // The last dead end of the list (the thruster) is no plain room; row[4] comes first and is taken;
  // row[0] is at the highest level and is taken whatever the count.
  EXPECT_EQ(On(row[4], iv::DecoSprite).Real(), LootSprite());
  EXPECT_EQ(On(row[0], iv::DecoSprite).Real(), LootSprite());
  EXPECT_FALSE(On(row[0], iv::Corridor) > 0.5);
  EXPECT_EQ(On(thruster, iv::DecoSprite).Real(), sNull);
  // The first room already brings the count to 1, above the 0.5 wanted. The second is taken only
  // because its security of 1 equals the highest among the dead ends.
  EXPECT_EQ(Get(ship_, iv::LootRoomsPlaced).Real(), 2);
  // Taking the room also locks it off, which raises its level from 1 to 2.
  EXPECT_EQ(On(row[0], iv::Security).Real(), 2);
}

TEST_F(ShipgenLootTest, DeadEndsOfOneLevelAreAllTaken) {
  Value hub = Module(2, 2);
  // Each end touches only the hub, which has four exits and so is no dead end itself.
  Value ends[4] = {Module(3, 2), Module(2, 1), Module(1, 2), Module(2, 3)};
  for (const Value& e : ends) Join(hub, e);
  // Half of 8 asks for four loot rooms, as many as there are dead ends. All four are also at the
  // same, highest level, so the order of the list cannot leave one out.
  On(Value(ship_->id), iv::SegmentCount) = 8;
  Run(qsl_Script_PlaceLootInDeadEnds, {}, ship_);
  for (const Value& e : ends) {
    EXPECT_EQ(On(e, iv::DecoSprite).Real(), LootSprite());
    // Each end is locked off separately and rises by one level, from 0 to 1.
    EXPECT_EQ(On(e, iv::Security).Real(), 1);
  }
  EXPECT_EQ(On(hub, iv::DecoSprite).Real(), sNull);
}

}  // namespace
