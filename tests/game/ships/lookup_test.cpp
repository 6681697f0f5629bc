// The module under a ship position, the frame's unit vectors, and the sides of a module by
// direction, on small hand-built ships.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>
#include <string>

#include "game/generated/controllers_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/ships/ships_fixture.h"
#include "object/property_map.h"
#include "variable/slot_lookup.h"

using namespace game;

namespace ships_lookup_local {

class ShipsLookupTest : public ShipsTest {
 protected:
  // A 4 by 3 ship of 64-pixel cells, every cell but (2, 2) holding a module.
  ShipsLookupTest() {
    ship_ = NewShip(4, 3);
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 3; ++c)
        if (!(r == 2 && c == 2)) modules_[r][c] = AddModule(ship_, oStandardModule, r, c);
  }
  double At(double fore, double starboard) { return Run(qsl_Script_ModuleAt, {fore, starboard, ship_->id}).Real(); }
  double Id(int r, int c) const { return modules_[r][c]->id; }
  CInstance* ship_;
  CInstance* modules_[4][3] = {};
};

TEST_F(ShipsLookupTest, ModuleAtReadsTheCellThatHoldsThePosition) {
  struct Case {
    double fore, starboard;
    int row, column;  // -1: no module
  } cases[] = {
      {0, 0, 0, 0},        {63.9, 64, 0, 1},    {-0.5, 10, -1, -1},  {3 * 64 + 1, 0, 3, 0},
      {4 * 64, 0, -1, -1}, {10, 3 * 64, -1, -1}, {10, -0.01, -1, -1}, {2 * 64 + 5, 2 * 64 + 5, -1, -1},
      {255.99, 191.99, 3, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.fore) + "," + std::to_string(c.starboard));
    EXPECT_EQ(At(c.fore, c.starboard), c.row < 0 ? oNoone : Id(c.row, c.column));
  }
  EXPECT_FALSE(AnyReport());
}

TEST_F(ShipsLookupTest, ModuleAtReportsAParentThatIsMissingOrNoShip) {
  Run(qsl_Script_ModuleAt, {10, 10, 999999});
  EXPECT_TRUE(Reported("Parent doesn't exist"));
  EXPECT_TRUE(Reported("Parent not a ship"));
  CInstance* station = Make(oStation);
  Run(qsl_Script_ModuleAt, {10, 10, station->id});
  EXPECT_EQ(Reports(), 2);  // "not a ship" again, shown once
  // A sleeping ship is reported missing, but its grid still answers.
  Run(qsl_Script_Deactivate, {ship_->id});
  EXPECT_EQ(At(70, 10), Id(1, 0));
}

// The lookup worked in doubles (real positions, a ship by its real id) answers as the general way,
// which a ship id given as a 64-bit integer takes: every position of a table on every ship state of
// another, the sizes and cells of the state put in place by hand. The game's own calls, through the
// script's wrapper and its quick entry, answer the same.
TEST_F(ShipsLookupTest, ModuleAtInRealsAnswersAsTheGeneralWay) {
  ASSERT_GT(g_MathEpsilon, 0);
  const double positions[][2] = {
      {0, 0},      {63.9, 64},   {-0.5, 10},        {3 * 64 + 1, 0},   {4 * 64, 0},    {10, 3 * 64},
      {10, -0.01}, {130, 130},   {255.99, 191.99},  {-64, -64},        {1e12, 5},      {5, -1e12},
      // A negative zero is at 0, and so on the first row.
      {-0.0, 10},  {10, -0.0},
      {NAN, 10},   {10, NAN},    {INFINITY, 10},    {-INFINITY, 10},   {191.99, 127.9}, {192, 128},
      // Columns about the packing stride of 32000: past it, the packed index reads a later row.
      {10, 64 * 31999 + 1},         {10, 64 * 32000 + 1},          {70, 64 * 32000 + 1},
      {130, 64 * 32001.0 + 1},      {10, 64 * 64000.0 + 1},
  };
  const double id = ship_->id;
  Value grid = On(id, iv::ModuleGrid);
  Value textGrid = grid;
  textGrid.Set(1, 1, "text");
  struct State {
    const char* name;
    std::function<void()> put;
  };
  const std::vector<State> states = {
      {"as built", [] {}},
      // Three rows and a hair: the fourth row's cells are past the edge within the epsilon.
      {"rows a hair past three", [&] { On(id, iv::ModulesLong) = 3 + 1e-12; }},
      {"columns a hair past two", [&] { On(id, iv::ModulesWide) = 2 + 1e-12; }},
      {"rows a hair short of four", [&] { On(id, iv::ModulesLong) = 4 - 1e-12; }},
      {"cells a hair longer", [&] { On(id, iv::ModuleLength) = 64.00000000001; }},
      {"cells half as wide", [&] { On(id, iv::ModuleWidth) = 32; }},
      {"a text in a cell", [&] { On(id, iv::ModuleGrid) = textGrid; }},
      {"no grid", [&] { On(id, iv::ModuleGrid) = 0; }},
      {"zero-length cells", [&] { On(id, iv::ModuleLength) = 0; }},
      {"columns past the packing stride", [&] { On(id, iv::ModulesWide) = 1e6; }},
      // Sizes held as 64-bit integers (as a script's int64() leaves them) are no reals to read
      // where they lie: each is divided or compared as the general way does.
      {"cells 64 long as an integer", [&] { On(id, iv::ModuleLength) = Value::Int64(64); }},
      {"cells 32 wide as an integer", [&] { On(id, iv::ModuleWidth) = Value::Int64(32); }},
      {"four rows as an integer", [&] { On(id, iv::ModulesLong) = Value::Int64(4); }},
      {"two columns as an integer", [&] { On(id, iv::ModulesWide) = Value::Int64(2); }},
      // With a wide epsilon a row within it of the ship's length is past the edge: row 4 of four
      // and a half, and column 2 of two and a half, find no module.
      {"a wide epsilon over half cells", [&] {
         g_MathEpsilon = 0.75;
         On(id, iv::ModulesLong) = 4.5;
         On(id, iv::ModulesWide) = 2.5;
       }},
  };
  const double epsilon = g_MathEpsilon;
  for (const State& state : states) {
    state.put();
    for (const auto& p : positions) {
      SCOPED_TRACE(std::string(state.name) + " at " + std::to_string(p[0]) + "," + std::to_string(p[1]));
      const Value fast = Run(qsl_Script_ModuleAt, {p[0], p[1], id});
      const Value general = Run(qsl_Script_ModuleAt, {p[0], p[1], Value::Int64(static_cast<int64_t>(id))});
      const Value called = ModuleAt(p[0], p[1], id);
      for (const Value* v : {&fast, &called}) {
        EXPECT_EQ(v->Raw()->kind, general.Raw()->kind);
        EXPECT_EQ(*v == general, true);
        if (v->IsString()) {
          EXPECT_EQ(v->Text(), general.Text());
        }
      }
    }
    g_MathEpsilon = epsilon;
    On(id, iv::ModulesLong) = 4;
    On(id, iv::ModulesWide) = 3;
    On(id, iv::ModuleLength) = 64;
    On(id, iv::ModuleWidth) = 64;
    On(id, iv::ModuleGrid) = grid;
  }
  EXPECT_FALSE(AnyReport());
  // A place given as 64-bit integers (a script's int64()) is no real to read where it lies: the
  // answer is the general way's, whichever of the two it is.
  const int64_t places[][2] = {{70, 10}, {10, 70}, {130, 70}, {300, 10}};
  for (const auto& p : places)
    for (int which = 0; which < 2; ++which) {
      SCOPED_TRACE(std::to_string(p[0]) + "," + std::to_string(p[1]) + (which == 0 ? " fore" : " starboard"));
      const Value fore = which == 0 ? Value::Int64(p[0]) : Value(double(p[0]));
      const Value starboard = which == 1 ? Value::Int64(p[1]) : Value(double(p[1]));
      const Value fast = Run(qsl_Script_ModuleAt, {fore, starboard, id});
      const Value general = Run(qsl_Script_ModuleAt, {double(p[0]), double(p[1]), Value::Int64(static_cast<int64_t>(id))});
      EXPECT_EQ(fast.Raw()->kind, general.Raw()->kind);
      EXPECT_TRUE(fast == general);
    }
  // The cell a hair past three rows is no module, though the grid holds one there.
  On(id, iv::ModulesLong) = 3 + 1e-12;
  EXPECT_EQ(At(3 * 64 + 1, 0), oNoone);
  On(id, iv::ModulesLong) = 4 - 1e-12;
  EXPECT_EQ(At(3 * 64 + 1, 0), Id(3, 0));
  // Column 32000 of row 0 packs as row 1's first cell, and is read there; column 31999 lies past
  // row 0's end, which the element read gives as 0.
  On(id, iv::ModulesWide) = 1e6;
  EXPECT_EQ(At(10, 64 * 32000 + 1), Id(1, 0));
  EXPECT_EQ(At(10, 64 * 31999 + 1), 0);
}

// A parent past the range of instance ids, or below it, answers as the general way gives it, the
// same parent given as a 64-bit integer.
TEST_F(ShipsLookupTest, ModuleAtInRealsLeavesParentsPastAnInstanceIdToTheGeneralWay) {
  const double id = ship_->id, wrap = 4294967296.0;
  const double parents[] = {id + wrap, id - wrap, id + 2 * wrap, -1, 0, oShip};
  for (double parent : parents) {
    SCOPED_TRACE(std::to_string(parent));
    const Value fast = Run(qsl_Script_ModuleAt, {70, 10, parent});
    const Value general = Run(qsl_Script_ModuleAt, {70, 10, Value::Int64(static_cast<int64_t>(parent))});
    const Value called = ModuleAt(70, 10, parent);
    for (const Value* v : {&fast, &called}) {
      EXPECT_EQ(v->Raw()->kind, general.Raw()->kind);
      EXPECT_EQ(*v == general, true);
    }
  }
  // The general way reads the id by its low 32 bits, and finds the ship by them.
  EXPECT_EQ(Run(qsl_Script_ModuleAt, {70, 10, Value::Int64(static_cast<int64_t>(id + wrap))}).Real(), Id(1, 0));
}

// Where a field was last found is a guess shared by every instance, and another kind of instance
// leaves it pointing wherever its own map keeps the field. With each field's guess in turn on an
// entry of the ship's map that holds something else (or nothing), the lookup still reads the
// ship's own field. One field at a time, so that the other guesses still hold.
TEST_F(ShipsLookupTest, ModuleAtReadsTheShipsFieldsPastAWrongGuess) {
  for (InstanceSlot field : {iv::ModuleLength, iv::ModuleWidth, iv::ModulesLong, iv::ModulesWide, iv::ModuleGrid}) {
    const int32_t slot = static_cast<int32_t>(field);
    SCOPED_TRACE(slot);
    EXPECT_EQ(ModuleAt(10, 10, ship_->id).Real(), Id(0, 0));
    const CObjectPropertyMap* map = ship_->propertyMap;
    ASSERT_NE(map, nullptr);
    const int32_t own = map->Find(slot);
    ASSERT_GE(own, 0);
    const ScriptValue* right = map->entries[own].value;
    int32_t wrong = -1;
    for (int32_t j = 0; j <= map->mask && wrong < 0; ++j) {
      const PropertyMapEntry& e = map->entries[j];
      const bool alike = e.hash != 0 && e.value->Kind() == right->Kind() && e.value->i64 == right->i64;
      if (j != own && !alike) wrong = j;
    }
    ASSERT_GE(wrong, 0);
    g_InstanceSlotHints.index[slot] = wrong;
    EXPECT_EQ(ModuleAt(70, 130, ship_->id).Real(), Id(1, 2));
    g_InstanceSlotHints.index[slot] = wrong;
    EXPECT_EQ(ModuleAt(70, 3 * 64 + 1, ship_->id).Real(), oNoone);
    g_InstanceSlotHints.index[slot] = wrong;
    EXPECT_EQ(Run(qsl_Script_ModuleAt, {3 * 64 + 1, 10, ship_->id}).Real(), Id(3, 0));
  }
  EXPECT_FALSE(AnyReport());
}

// A parent that is no ship or is gone is reported by the real-valued call as by the general one.
TEST_F(ShipsLookupTest, ModuleAtInRealsLeavesAWrongParentToTheReports) {
  // A station that carries a ship's sizes and grid is still no ship: reported, and its grid read.
  CInstance* station = Make(oStation);
  for (InstanceSlot s : {iv::ModuleLength, iv::ModuleWidth, iv::ModulesLong, iv::ModulesWide, iv::ModuleGrid})
    On(station->id, s) = On(ship_->id, s);
  EXPECT_EQ(Run(qsl_Script_ModuleAt, {10, 10, station->id}).Real(), Id(0, 0));
  EXPECT_TRUE(Reported("Parent not a ship"));
  CInstance* gone = Make(oShip);
  const double id = gone->id;
  host_.Destroy(gone);
  EXPECT_EQ(Run(qsl_Script_ModuleAt, {10, 10, id}).Real(), oNoone);
  EXPECT_TRUE(Reported("Parent doesn't exist"));
}

// The game's calls go through the script's quick entry, which leaves both parents to the script
// and its reports.
TEST_F(ShipsLookupTest, TheGamesCallsLeaveAWrongParentToTheReports) {
  CInstance* station = Make(oStation);
  for (InstanceSlot s : {iv::ModuleLength, iv::ModuleWidth, iv::ModulesLong, iv::ModulesWide, iv::ModuleGrid})
    On(station->id, s) = On(ship_->id, s);
  EXPECT_EQ(ModuleAt(10, 10, station->id).Real(), Id(0, 0));
  EXPECT_TRUE(Reported("Parent not a ship"));
  EXPECT_FALSE(Reported("Parent doesn't exist"));
  CInstance* gone = Make(oShip);
  const double id = gone->id;
  host_.Destroy(gone);
  EXPECT_EQ(ModuleAt(10, 10, id).Real(), oNoone);
  EXPECT_TRUE(Reported("Parent doesn't exist"));
  EXPECT_EQ(ModuleAt(70, 10, ship_->id).Real(), Id(1, 0));
  EXPECT_EQ(Reports(), 2);
}

TEST_F(ShipsLookupTest, ThereIsAModuleForASleepingModuleNotForADestroyedOne) {
  Run(qsl_Script_Deactivate, {Id(1, 1)});
  EXPECT_EQ(Run(qsl_Script_ThereIsAModuleAt, {100, 100, ship_->id}).Real(), 1);
  Run(qsl_Script_DestroyContents, {Id(1, 2)});
  EXPECT_EQ(Run(qsl_Script_ThereIsAModuleAt, {100, 150, ship_->id}).Real(), 0);
  EXPECT_EQ(Run(qsl_Script_ThereIsAModuleAt, {2 * 64 + 5, 2 * 64 + 5, ship_->id}).Real(), 0);
  EXPECT_EQ(Run(qsl_Script_ThereIsAModuleAt, {-1, 0, ship_->id}).Real(), 0);
}

TEST_F(ShipsLookupTest, UnitVectorsPointForeAndToStarboard) {
  struct Case {
    double angle, foreX, foreY, starX, starY;
  } cases[] = {{0, 1, 0, 0, 1},
               {90, 0, -1, 1, 0},
               {180, -1, 0, 0, -1},
               {-300, 0.5, -std::sqrt(3.0) / 2, std::sqrt(3.0) / 2, 0.5},
               {60, 0.5, -std::sqrt(3.0) / 2, std::sqrt(3.0) / 2, 0.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    Run(qsl_Script_SetForeAndStarboardUnits, {c.angle}, ship_);
    EXPECT_NEAR(Real(ship_, iv::ForeUnitX), c.foreX, 1e-6);
    EXPECT_NEAR(Real(ship_, iv::ForeUnitY), c.foreY, 1e-6);
    EXPECT_NEAR(Real(ship_, iv::StarboardUnitX), c.starX, 1e-6);
    EXPECT_NEAR(Real(ship_, iv::StarboardUnitY), c.starY, 1e-6);
  }
}

TEST_F(ShipsLookupTest, NeighboursByDirectionStayInsideTheHullsBounds) {
  struct Case {
    int row, column;
    const char* word;
    int toRow, toColumn;  // -1: oNoone
  } cases[] = {
      {1, 1, "Fore", 2, 1}, {1, 1, "Aft", 0, 1},  {1, 1, "Port", 1, 0},  {1, 1, "Starboard", 1, 2},
      {3, 0, "Fore", -1, -1},  // last row: nothing further fore
      {0, 0, "Port", -1, -1},  // first column
      {1, 2, "Fore", -1, -1},  // an empty cell inside the bounds
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.word) + " of " + std::to_string(c.row) + "," + std::to_string(c.column));
    EXPECT_EQ(Run(qsl_Script_AdjacentModuleInDirection, {Id(c.row, c.column), c.word}, ship_).Real(),
              c.toRow < 0 ? oNoone : Id(c.toRow, c.toColumn));
  }
  EXPECT_FALSE(AnyReport());
  // Bounds narrower than the grid: a row the grid has but the hull may not take.
  On(ship_->id, iv::LastRow) = 2;
  EXPECT_EQ(Run(qsl_Script_AdjacentModuleInDirection, {Id(2, 0), "Fore"}, ship_).Real(), oNoone);
}

TEST_F(ShipsLookupTest, AnUnknownWordOrAMissingModuleIsReported) {
  EXPECT_EQ(Run(qsl_Script_AdjacentModuleInDirection, {Id(1, 1), "fore"}, ship_).Real(), Id(1, 1));
  EXPECT_TRUE(Reported("No valid direction supplied to AdjacentModuleInDirection"));
  EXPECT_EQ(Run(qsl_Script_AdjacentModuleInDirection, {oNoone, "Fore"}, ship_).Real(), oNoone);
  EXPECT_TRUE(Reported("Warning: AdjacentModuleInDirection called on a module that doesn't exist. Is it oNoone? 1"));
  // A module destroyed since: it has no row left to step from, whichever way is asked.
  const double gone = Id(1, 1);
  Doom(modules_[1][1]);
  for (const char* word : {"Fore", "Aft", "Port", "Starboard"}) {
    SCOPED_TRACE(word);
    EXPECT_EQ(Run(qsl_Script_AdjacentModuleInDirection, {gone, word}, ship_).Real(), oNoone);
  }
  EXPECT_TRUE(Reported("Warning: AdjacentModuleInDirection called on a module that doesn't exist. Is it oNoone? 0"));
}

TEST_F(ShipsLookupTest, DoorsDoorwaysAndWallsBySide) {
  CInstance* m = modules_[1][1];
  CInstance* door = Make(oDoor);
  On(m->id, iv::PortDoor) = door->id;
  On(m->id, iv::AftDoorway) = 1;
  EXPECT_EQ(Run(qsl_Script_DoorInDirection, {m->id, "Aft"}).Real(), oNoone);
  EXPECT_EQ(Run(qsl_Script_DoorInDirection, {m->id, "Port"}).Real(), door->id);
  EXPECT_EQ(Run(qsl_Script_DoorInDirection, {m->id, "Up"}).Real(), oNoone);
  EXPECT_EQ(Run(qsl_Script_DoorwayInDirectionByWords, {m->id, "Aft"}).Real(), 1);
  EXPECT_EQ(Run(qsl_Script_DoorwayInDirectionByWords, {m->id, "aft"}).Real(), 0);
  struct Case {
    double index;
    double wall, doorway;
  } cases[] = {{0, 1, 0}, {1, 1, 0}, {2, 1, 1}, {3, 1, 0}, {4, 0, 0}, {-1, 0, 0}, {2.00000000001, 1, 1}, {2.5, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(Run(qsl_Script_WallInDirectionByIndex, {m->id, c.index}).Real(), c.wall);
    EXPECT_EQ(Run(qsl_Script_DoorwayInDirectionByIndex, {m->id, c.index}).Real(), c.doorway);
  }
  EXPECT_FALSE(AnyReport());
}

}  // namespace ships_lookup_local
