// A ship's radius and speeds, decoration entries, taking back a module, extra airlocks, doors and
// the grid doorway pass.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/shipgen_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"
#include "object/instance_id_map.h"
#include "sectors_fixture.h"
#include "value/random.h"

using namespace game;

namespace sectors_ship_test_local {

// Tests the scripts that work on a ship whose grid is already built: its size and speeds, its
// decoration, removing modules, and adding airlocks, doors and doorways. ShipSizeTest lets tests
// search the script output, and the later fixtures build on it with helpers for segment levels and
// for the doorway pass. Tests build the ship first, then write the variables a script reads, seed
// the generator where the outcome is random, and run the script. BuildShip starts afresh, so such
// settings must follow it, and Airlocks() then lists only the airlocks of the current ship.
class ShipSizeTest : public SectorsTest {
 protected:
  // Matches part of a line, so a test can give just the telling words of a message.
  bool Reported(const std::string& text) {
    for (const std::string& line : host_.ScriptLines())
      if (line.find(text) != std::string::npos) return true;
    return false;
  }
};

TEST_F(ShipSizeTest, TheRadiusIsTheLongerGridSideTimesTheLargerModuleSide) {
  BuildShip({"a"});
  On(ship_->id, iv::ModulesLong) = 8;
  On(ship_->id, iv::ModulesWide) = 5;
  On(ship_->id, iv::ModuleLength) = 128;
  On(ship_->id, iv::ModuleWidth) = 96;
  OnShip(qsl_Script_SetShipRadius);
  // The longer side is 8 modules and the larger module side 128, so the radius is 8 * 128 = 1024.
  EXPECT_EQ(On(ship_->id, iv::Radius).Real(), 1024);
  // Wider than long, with the wider module side across: each larger one counts.
  On(ship_->id, iv::ModulesLong) = 3;
  On(ship_->id, iv::ModulesWide) = 7;
  On(ship_->id, iv::ModuleLength) = 64;
  On(ship_->id, iv::ModuleWidth) = 80;
  OnShip(qsl_Script_SetShipRadius);
  // Here the width supplies both factors: 7 * 80 = 560.
  EXPECT_EQ(On(ship_->id, iv::Radius).Real(), 560);
  OnShip(qsl_Script_SetShipSize, {5});
  EXPECT_EQ(On(ship_->id, iv::DesiredSegmentCount).Real(), 5);
}

TEST_F(ShipSizeTest, MoreThrustersTurnTheShipFaster) {
  struct Case {
    int thrusters, modules;
    // The turn speed follows thrusters / modules: 45 up to a ratio of 0.05, 120 from a third
    // upward, and a straight line between. 2/40 sits on the lower limit and 10/30 on the upper;
    // 5/30 lies about 0.41 of the way, giving 45 + 30.9.
    double turn;
  } cases[] = {{2, 40, 45}, {0, 10, 45}, {10, 30, 120}, {20, 30, 120}, {5, 30, 45 + 75 * ((5.0 / 30 - 0.05) / (0.333333333333333 - 0.05))}};
  BuildShip({"a"});
  for (const Case& c : cases) {
    On(ship_->id, iv::ThrusterCount) = c.thrusters;
    On(ship_->id, iv::ModuleCount) = c.modules;
    OnShip(qsl_Script_SetShipSpeedLimit);
    EXPECT_NEAR(On(ship_->id, iv::TurnSpeed).Real(), c.turn, 1e-6) << c.thrusters << "/" << c.modules;
    EXPECT_EQ(On(ship_->id, iv::TopSpeed).Real(), 21000);
    EXPECT_EQ(On(ship_->id, iv::PatrolSpeed).Real(), 12000);
  }
  // Reads what the last case left on the ship, so 5 thrusters for 30 modules must stay the last
  // entry of the table.
  EXPECT_NEAR(On(ship_->id, iv::TurnSpeed).Real(), 75.9, 0.05);
}

TEST_F(ShipSizeTest, AShipWithoutModulesTurnsAtTheSlowestRate) {
  BuildShip({"a"});
  On(ship_->id, iv::ThrusterCount) = 0;
  // With no modules the ratio has a zero divisor; the script must still settle on 45 and report no
  // error.
  On(ship_->id, iv::ModuleCount) = 0;
  OnShip(qsl_Script_SetShipSpeedLimit);
  EXPECT_EQ(On(ship_->id, iv::TurnSpeed).Real(), 45);
  EXPECT_TRUE(host_.Errors().Messages().empty());
}

TEST_F(ShipSizeTest, AFactionWithoutDecorationGetsOneEntryToLookUp) {
  Run(qsl_Script_SetUpDecoSprites, {}, faction_);
  // The count is 0, yet entry 0 is filled, so code that looks up index 0 without checking the
  // count still finds a value.
  EXPECT_EQ(On(faction_->id, iv::DecoSpriteCount).Real(), 0);
  EXPECT_EQ(On(faction_->id, iv::DecoTypes)[0].Text(), "Other");
  EXPECT_EQ(On(faction_->id, iv::DecoSprites)[0].Real(), sNull);
  EXPECT_EQ(On(faction_->id, iv::DecoCounts)[0].Real(), 0);
}

TEST_F(ShipSizeTest, AModuleTakesItsDecorationByIndex) {
  BuildShip({"a"});
  // The two values differ so that a mix-up of sprite and mask would show.
  On(faction_->id, iv::DecoSprites)[2] = 77;
  On(faction_->id, iv::DecoCollisionMasks)[2] = 78;
  Run(qsl_Script_SetModuleDecoSpriteFromIndex, {Module(1, 1), 2, faction_->id});
  EXPECT_EQ(On(Module(1, 1), iv::DecoSprite).Real(), 77);
  EXPECT_EQ(On(Module(1, 1), iv::DecoCollisionMask).Real(), 78);
}

TEST_F(ShipSizeTest, TakingBackAModuleMovesTheLastEntryIntoItsPlace) {
  BuildShip({"aaaaa"});
  // Both ids are kept before the call, since the grid cell of the removed module no longer leads
  // to it afterwards.
  Value taken = Module(1, 3), last = Module(1, 5);
  OnShip(qsl_Script_UndoModuleCreation, {taken});
  EXPECT_FALSE(Live(taken));
  EXPECT_EQ(Module(1, 3).Real(), oNoone);
  EXPECT_EQ(On(ship_->id, iv::ModuleCount).Real(), 4);
  // Column 3 held index 2. The last entry, column 5 at index 4, fills the gap and its own Index
  // changes with it, so the list is no longer in column order.
  EXPECT_EQ(On(ship_->id, iv::ModuleList)[2].Real(), last.Real());
  EXPECT_EQ(On(last, iv::Index).Real(), 2);
  // The segment keeps a list and count of its own, and IndexInSegment has to follow the same move
  // there.
  EXPECT_EQ(On(Segment(0), iv::ModuleCount).Real(), 4);
  EXPECT_EQ(On(Segment(0), iv::ModuleList)[2].Real(), last.Real());
  EXPECT_EQ(On(last, iv::IndexInSegment).Real(), 2);
  EXPECT_EQ(Value(On(ship_->id, iv::ModuleList)).Length(), 5);  // the array keeps its length

  // The list now holds columns 1, 2, 5, 4, so this removes the module that was just moved, from
  // its new index 2. Entry 1 must stay untouched.
  OnShip(qsl_Script_UndoModuleCreation, {last});
  EXPECT_EQ(On(ship_->id, iv::ModuleCount).Real(), 3);
  EXPECT_EQ(Module(1, 5).Real(), oNoone);
  EXPECT_EQ(On(ship_->id, iv::ModuleList)[1].Real(), Module(1, 2).Real());
}

TEST_F(ShipSizeTest, TakingBackAMissingModuleIsReportedAndChangesNothing) {
  BuildShip({"aa"});
  OnShip(qsl_Script_UndoModuleCreation, {oNoone});
  // The complaint goes to the script output; the error list stays empty.
  EXPECT_TRUE(Reported("trying to undo a module that doesn't exist"));
  EXPECT_EQ(On(ship_->id, iv::ModuleCount).Real(), 2);
  EXPECT_TRUE(host_.Errors().Messages().empty());
}

class ExtraAirlockTest : public ShipSizeTest {
 protected:
  // A chain of segments a - b - c ... along the picture's rows, each level one above the last.
  void Levels(std::initializer_list<int> levels) {
    // The first number goes to segment 0, the picture's a. Only the levels are written; the
    // segments are not joined.
    int i = 0;
    for (int level : levels) On(Segment(i++), iv::Security) = level;
  }
  void Add() { OnShip(qsl_Script_AddAdditionalAirlocks); }
};

TEST_F(ExtraAirlockTest, OnlyAShipOfLevelFourOrMoreGetsOne) {
  for (int shipLevel : {3, 4}) {
    BuildShip({"...", ".b.", "...", ".a.", "..."});
    Levels({0, 1});
    On(ship_->id, iv::Security) = shipLevel;
    Add();
    EXPECT_EQ(Airlocks().size(), shipLevel >= 4 ? 1u : 0u) << shipLevel;
  }
}

TEST_F(ExtraAirlockTest, ASegmentWithoutSecurityOrTooDeepIsNoCandidate) {
  struct Case {
    int shipLevel, segmentLevel;
    // The results agree with a limit of a third of the ship's level: 2 of 6 and 3 of 9 get an
    // airlock, 2 of 4 and 3 of 8 do not. A level 1 segment fails here for want of security alone,
    // and a level 0 segment gets none even on a level 5 ship.
    bool hasSecurity, gets;
  } cases[] = {{4, 1, false, false}, {4, 2, true, false}, {6, 2, true, true}, {9, 3, true, true}, {8, 3, true, false},
               {5, 0, true, false}};
  for (const Case& c : cases) {
    BuildShip({"...", ".b.", "...", ".a.", "..."});
    Levels({0, c.segmentLevel});
    On(Segment(1), iv::HasSecurity) = c.hasSecurity;
    On(ship_->id, iv::Security) = c.shipLevel;
    Add();
    EXPECT_EQ(Airlocks().size(), c.gets ? 1u : 0u) << c.shipLevel << " " << c.segmentLevel;
  }
}

TEST_F(ExtraAirlockTest, AnAirlockGoesOnAnOuterWallFacingOpenSpace) {
  for (int seed = 1; seed <= 10; ++seed) {
    BuildShip({"aaa", "a.a", "aaa"});
    Random_SetSeed(seed);
    ASSERT_EQ(OnShip(qsl_Script_AddAirlockToSegment, {Segment(0)}).Real(), 1);
    ASSERT_EQ(Airlocks().size(), 1u);
    const Airlock call = Airlocks()[0];
    Value m = call.module;
    // The angle names the wall: 0 fore, 180 aft, 90 port, 270 starboard. Module(1, 2) at angle 0
    // would open onto the hole at (2, 2), with Module(3, 2) beyond it, so fore airlocks may sit
    // only in row 3.
    const int row = static_cast<int>(On(m, iv::Row).Int()), column = static_cast<int>(On(m, iv::Column).Int());
    // No module lies anywhere beyond the wall, so the centre's ring never faces inward.
    if (call.angle == 0) { EXPECT_EQ(row, 3); }
    if (call.angle == 180) { EXPECT_EQ(row, 1); }
    if (call.angle == 90) { EXPECT_EQ(column, 1); }
    if (call.angle == 270) { EXPECT_EQ(column, 3); }
    EXPECT_EQ(On(m, iv::Corridor).Real(), 0);
  }
}

TEST_F(ExtraAirlockTest, ASegmentThatHasAnAirlockGetsNoSecondAndDrawsNothing) {
  BuildShip({"aa"});
  // One module with an airlock closes the whole segment, although Module(1, 1) is still free.
  On(Module(1, 2), iv::MyAirlock) = Spawn(oAirlock)->id;
  // The refusal has to come before any random choice, because a draw used up here would shift the
  // later draws of a seeded ship.
  Random_SetSeed(5);
  EXPECT_EQ(OnShip(qsl_Script_AddAirlockToSegment, {Segment(0)}).Real(), 0);
  EXPECT_EQ(Airlocks().size(), 1u);
  // The next draw is the one a fresh generator gives first.
  const double next = Run(qsl_Script_RandomBoolean, {0.5}).Real();
  Random_SetSeed(5);
  EXPECT_EQ(Run(qsl_Script_RandomBoolean, {0.5}).Real(), next);
}

TEST_F(ExtraAirlockTest, AnyModuleFurtherOutBlocksThatWall) {
  BuildShip({"a", ".", "a"});
  // Row 2 is empty and the module found is in row 3, so the search goes on past empty cells
  // instead of stopping at the neighbour.
  EXPECT_EQ(OnShip(qsl_Script_AnyModuleInDirection, {Module(1, 1), "Fore"}).Real(), 1);
  EXPECT_EQ(OnShip(qsl_Script_AnyModuleInDirection, {Module(1, 1), "Aft"}).Real(), 0);
  EXPECT_EQ(OnShip(qsl_Script_AnyModuleInDirection, {Module(1, 1), "Port"}).Real(), 0);
  EXPECT_EQ(OnShip(qsl_Script_AnyModuleInDirection, {Module(3, 1), "Aft"}).Real(), 1);
  EXPECT_EQ(OnShip(qsl_Script_AnyModuleInDirection, {Module(3, 1), "Starboard"}).Real(), 0);
}

TEST_F(ExtraAirlockTest, NoAirlockBesideAWindowOrNearAnotherAirlockOrOnAModuleKind) {
  // Every module is within two cells of the window, or is one.
  BuildShip({"aaa"});
  // The arguments are the sector kind, then row and column.
  OnShip(qsl_Script_ManuallyPlaceSector, {oSector1x1Window, 1, 2});
  EXPECT_EQ(OnShip(qsl_Script_AddAirlockToSegment, {Segment(0)}).Real(), 0);

  // A module two cells from another segment's airlock cannot take one; three cells away it can.
  BuildShip({"a.bb"});
  // Column 3 is two cells from this airlock and column 4 three, so segment 1 has one possible
  // module and the test needs no seed. The airlock spawned here is counted by Airlocks() and comes
  // first, which puts the new one at index 1.
  On(Module(1, 1), iv::MyAirlock) = Spawn(oAirlock)->id;
  EXPECT_EQ(OnShip(qsl_Script_AddAirlockToSegment, {Segment(1)}).Real(), 1);
  ASSERT_EQ(Airlocks().size(), 2u);
  EXPECT_EQ(Airlocks()[1].module, Module(1, 4).Real());

  BuildShip({"a"});
  OnShip(qsl_Script_ManuallyPlaceSector, {oSector1x1Thruster, 1, 1});
  EXPECT_EQ(OnShip(qsl_Script_AddAirlockToSegment, {Segment(0)}).Real(), 0);
  EXPECT_TRUE(Airlocks().empty());
}

TEST_F(ExtraAirlockTest, OfTwoCandidatesOnlyOneGetsTheAirlock) {
  for (int seed = 1; seed <= 6; ++seed) {
    // Segment b is at row 7 and c at row 4. Three cells are enough between airlocks, so nearness
    // would not stop a second one; the limit of one per call does.
    BuildShip({"....", ".b..", "....", "....", "..c.", "....", "....", "a..."});
    Levels({0, 1, 1});
    On(ship_->id, iv::Security) = 5;
    Random_SetSeed(seed);
    Add();
    EXPECT_EQ(Airlocks().size(), 1u) << seed;
  }
  EXPECT_EQ(Run(qsl_Script_AddAirlockToShip).IsUndefined(), true);
  Run(qsl_Script_AddModulesToLatestSegment);
  EXPECT_TRUE(Reported("AddModulesToLatestSegment is deprecated"));
}

// Adds nothing to its base; it gives the door test a suite name of its own.
class DoorsTest : public ShipSizeTest {};

TEST_F(DoorsTest, ADoorIsDressedInItsShipsFactionArt) {
  BuildShip({"a"});
  // The call passes only a module; Parent and OriginalShip must still come out as that module's
  // ship.
  Value door = Run(qsl_Script_AddDoorToModule, {Module(1, 1)});
  ASSERT_TRUE(Live(door));
  EXPECT_EQ(On(door, bv::object_index).Real(), oDoor);
  EXPECT_EQ(On(door, iv::Parent).Real(), ship_->id);
  EXPECT_EQ(On(door, iv::OriginalShip).Real(), ship_->id);
  EXPECT_EQ(On(door, iv::ThisModule).Real(), Module(1, 1).Real());
  EXPECT_EQ(On(door, bv::sprite_index).Real(), sNull);
  // The expected frame comes from running the script as the door itself, so the door's id is first
  // turned back into an instance.
  EXPECT_EQ(On(door, iv::LastFrame).Real(),
            Run(qsl_Script_LastFrameOfOurSprite, {}, InstanceTable_Lookup(static_cast<int32_t>(door.Int()))).Real());
  EXPECT_EQ(On(door, iv::Fore).Real(), On(Module(1, 1), iv::Fore).Real());
}

class DoorwayPassTest : public ShipSizeTest {
 protected:
  // Sets the ship variables that the pass reads and clears those it writes, so it is needed again
  // after each BuildShip. Rows and columns count from 1, so -1 as airlock row or as AftDoorK
  // matches nothing and switches that rule off.
  void Prepare(int airlockRow) {
    const Value ship = ship_->id;
    On(ship, iv::ExtraAftDoorsPerModule) = 0.5;
    On(ship, iv::AftDoorK) = -1;
    On(ship, iv::DoorPlaced) = 0;
    On(ship, iv::ChanceToSkipLateralDoor) = 0.7;
    On(ship, iv::Indent) = 1;
    On(ship, iv::AirlockI) = airlockRow;
    On(ship, iv::AirlockPlaced) = 0;
    On(ship, iv::RandomlyAddAirlockToThisModule) = 0;
  }
  void Pass() {
    // Follows the ship's own list, and the order matters: flags such as AirlockPlaced stay on the
    // ship from one module to the next.
    for (int n = 0; n < On(ship_->id, iv::ModuleCount).Int(); ++n)
      OnShip(qsl_Script_AddDoorwaysAndAirlocksToModule, {Value(On(ship_->id, iv::ModuleList)[n])});
  }
};

TEST_F(DoorwayPassTest, APlainGridOpensSidewaysAndAftByChance) {
  int aftDoorways = 0;
  for (int seed = 1; seed <= 10; ++seed) {
    BuildShip({"aaa", "a.a", "aaa"});
    Prepare(-1);
    Random_SetSeed(seed);
    Pass();
    // The port-most column never opens to port, every other module always does unless skipped
    // after an aft doorway; no module opens aft onto an empty cell.
    for (int r = 1; r <= 3; ++r) EXPECT_EQ(On(Module(r, 1), iv::PortDoorway).Real(), 0);
    // Module(3, 2) and Module(1, 2) face the hole at (2, 2), so neither may open toward it.
    EXPECT_EQ(On(Module(3, 2), iv::AftDoorway).Real(), 0);
    EXPECT_EQ(On(Module(1, 2), iv::ForeDoorway).Real(), 0);
    for (int r = 2; r <= 3; ++r)
      for (int c = 1; c <= 3; ++c)
        if (Live(Module(r, c)) && On(Module(r, c), iv::AftDoorway)) {
          ++aftDoorways;
          // A doorway belongs to both modules: the aft side of row r and the fore side of row r -
          // 1 must open together.
          EXPECT_EQ(On(Module(r - 1, c), iv::ForeDoorway).Real(), 1);
        }
    EXPECT_TRUE(Airlocks().empty());
  }
  // Counted over all ten seeds, because aft doorways open by chance and a single ship might have
  // few or none.
  EXPECT_GT(aftDoorways, 0);
}

TEST_F(DoorwayPassTest, TheFirstAftDoorwayNeverSkipsItsPortDoorway) {
  int skipped = 0;
  for (int seed = 1; seed <= 12; ++seed) {
    BuildShip({"aa", "aa", "aa"});
    Prepare(-1);
    On(ship_->id, iv::AftDoorK) = 2;  // the spine: column 2 always opens aft, and nothing else does
    On(ship_->id, iv::ExtraAftDoorsPerModule) = 0;
    Random_SetSeed(seed);
    Pass();
    // Row 1 lies above the grid's border row, so its spine module opens aft first (onto the
    // empty border cell, which is left alone).
    for (int r = 1; r <= 3; ++r) EXPECT_EQ(On(Module(r, 2), iv::AftDoorway).Real(), 1);
    // Module(1, 2) opens aft first, so its port doorway is certain, and with it the starboard side
    // of Module(1, 1).
    EXPECT_EQ(On(Module(1, 2), iv::PortDoorway).Real(), 1) << seed;
    EXPECT_EQ(On(Module(1, 1), iv::StarboardDoorway).Real(), 1) << seed;
    // Twelve seeds with rows 2 and 3 give 24 chances to skip; at 0.7 about 17 are expected. The
    // limits leave room for luck, and staying below 24 shows that skipping is not certain.
    for (int r = 2; r <= 3; ++r)
      if (!On(Module(r, 2), iv::PortDoorway)) ++skipped;
  }
  // The later aft doorways skip their port doorways now and then (seven times in ten).
  EXPECT_GT(skipped, 8);
  EXPECT_LT(skipped, 24);
}

TEST_F(DoorwayPassTest, TheAirlockRowTakesOneAirlockOnAHullSide) {
  BuildShip({"aaa", "aaa"});
  Prepare(2);
  OnShip(qsl_Script_ManuallyPlaceSector, {oSector1x1Window, 2, 1});
  Pass();
  // The window in column 1 is passed over; column 3 of the same row takes it, on the starboard side.
  ASSERT_EQ(Airlocks().size(), 1u);
  EXPECT_EQ(Airlocks()[0].module, Module(2, 3).Real());
  EXPECT_EQ(Airlocks()[0].angle, 270);
  // The flag is set once an airlock is placed, which keeps the rest of the row from taking
  // another.
  EXPECT_EQ(On(ship_->id, iv::AirlockPlaced).Real(), 1);

  BuildShip({"aaa", "aaa"});
  Prepare(2);
  Pass();
  ASSERT_EQ(Airlocks().size(), 1u);
  // Without the window the port end comes first and takes the airlock on its port side, angle 90,
  // so Module(2, 3) gets none.
  EXPECT_EQ(Airlocks()[0].module, Module(2, 1).Real());
  EXPECT_EQ(Airlocks()[0].angle, 90);
}

}  // namespace sectors_ship_test_local
