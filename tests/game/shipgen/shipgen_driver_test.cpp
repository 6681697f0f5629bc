// The generation driver: at once and in steps, what each step runs, the flags that skip passes,
// and a step whose work reports a fault throwing the ship away and laying it out again.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "code/arg_getters.h"
#include "code/builtin_table.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/shipgen_scripts.h"
#include "game/generated/startup_scripts.h"
#include "object/instance.h"
#include "object/instance_id_map.h"
#include "game/generated/utilities_scripts.h"
#include "game/shipgen/shipgen.h"
#include "shipgen_fixture.h"
#include "value/random.h"

using game::Value;
using namespace game;

// The factions' hull layouts as pieces of their own.
GAME_CODE_(ShipgenGlitchersHull) { return GenerateShipShapeForGlitchers(); }
GAME_CODE_(ShipgenFoundryHull) { return GenerateShipShapeForFoundry(); }
GAME_CODE_(ShipgenOffworldHull) { return GenerateShipShapeForOffworld(); }
GAME_CODE_(ShipgenSovereignHull) { return GenerateShipShapeForSovereign(); }

namespace {

class ShipgenDriverTest : public ShipgenTest {
 protected:
  bool SawCrash(const std::string& text) const {
    for (const std::string& line : host_.ScriptLines())
      if (line.find("Crash: " + text) != std::string::npos) return true;
    return false;
  }
};

TEST_F(ShipgenDriverTest, AtOnceRunsEveryStepAndFinishesTheShip) {
  CInstance* ship = NewShip(0);
  EXPECT_EQ(Run(qsl_Script_GenerateShipInSteps, {0}, ship).Real(), 4);
  EXPECT_TRUE(Get(ship, iv::Generated) > 0.5);
  EXPECT_GT(Get(ship, iv::ModuleCount).Real(), 0);
  EXPECT_EQ(Get(ship, iv::SegmentCount).Real(), 0);
  EXPECT_TRUE(LiveOf(oSegment).empty());
  EXPECT_EQ(Get(ship, iv::OriginalShip).Real(), ship->id);
  EXPECT_EQ(Get(ship, iv::Name).Text(), "Glitchers ship Reyes");
  EXPECT_EQ(Get(ship, iv::FactionObject).Real(), Value(Global(gv::Factions)[0]).Real());
  // The finishing pass gave every module its room sprites and the ship its contents grid.
  for (Value n = 0; n < Get(ship, iv::ModuleCount); n += 1) {
    Value m = On(Value(ship->id), iv::ModuleList)[n];
    EXPECT_FALSE(On(m, iv::RoomSprite) == sNull) << n.Real();
    EXPECT_EQ(On(m, iv::DoorwaySprite).Real(), 960);
  }
  EXPECT_EQ(Get(ship, iv::ContentsGrid).Length(), (Get(ship, iv::ModulesLong) * Get(ship, iv::ModulesWide)).Real());
}

// Steps on a practice ship, whose layout is the same small one whatever the faction.
TEST_F(ShipgenDriverTest, StepsReturnTheNextStepAndTheThirdFinishes) {
  CInstance* ship = NewShip(1);
  On(Value(ship->id), iv::Practice) = true;
  ForgetCalls();
  EXPECT_EQ(Run(qsl_Script_GenerateShipInSteps, {1}, ship).Real(), 2);
  EXPECT_FALSE(Get(ship, iv::Generated) > 0.5);
  EXPECT_GT(Get(ship, iv::SegmentCount).Real(), 0);
  EXPECT_EQ(Run(qsl_Script_GenerateShipInSteps, {2.0}, ship).Real(), 3);
  EXPECT_FALSE(Get(ship, iv::ContentsGrid).IsArray());
  EXPECT_FALSE(Get(ship, iv::Generated) > 0.5);
  EXPECT_EQ(Run(qsl_Script_GenerateShipInSteps, {3}, ship).Real(), 4);
  EXPECT_TRUE(Get(ship, iv::ContentsGrid).IsArray());
  EXPECT_TRUE(Get(ship, iv::Generated) > 0.5);
  EXPECT_EQ(Run(qsl_Script_GenerateShipInSteps, {4}, ship).Real(), 4);
}

TEST_F(ShipgenDriverTest, StepOneCentresTheHullOnItsModules) {
  CInstance* ship = NewShip(2);
  Run(qsl_Script_GenerateShipInSteps, {1}, ship);
  double fore = 0, starboard = 0;
  const int count = static_cast<int>(Get(ship, iv::ModuleCount).Int());
  for (int n = 0; n < count; ++n) {
    Value m = On(Value(ship->id), iv::ModuleList)[n];
    fore += On(m, iv::Fore).Real();
    starboard += On(m, iv::Starboard).Real();
  }
  EXPECT_DOUBLE_EQ(Get(ship, iv::AverageFore).Real(), fore / count);
  EXPECT_DOUBLE_EQ(Get(ship, iv::AverageStarboard).Real(), starboard / count);
}

TEST_F(ShipgenDriverTest, AStepOutsideTheRangeOnlyCountsOn) {
  CInstance* ship = NewShip(0);
  ForgetCalls();
  EXPECT_EQ(Run(qsl_Script_GenerateShipInSteps, {7}, ship).Real(), 8);
  EXPECT_EQ(Get(ship, iv::ModuleCount).Real(), 0);
}

// Each faction's hull layout, run on its own outside the driver.
const ScriptFunction kHullOf[4] = {ShipgenGlitchersHull, ShipgenFoundryHull, ShipgenOffworldHull, ShipgenSovereignHull};

TEST_F(ShipgenDriverTest, EachFactionHasItsOwnHullShape) {
  for (int f = 0; f < 4; ++f) {
    Random_SetSeed(31);
    CInstance* driven = NewShip(f);
    Run(qsl_Script_GenerateShipInSteps, {1}, driven);
    Random_SetSeed(31);
    CInstance* direct = NewShip(f);
    Run(kHullOf[f], {}, direct);
    EXPECT_EQ(Picture(driven), Picture(direct)) << f;
    EXPECT_EQ(Get(driven, iv::FactionObject).Real(), Value(Global(gv::Factions)[f]).Real());
    EXPECT_GT(Get(driven, iv::ModuleCount).Real(), 0);
  }
}

// Which layout a ship got: the standard practice ship fills 10 cells, the tutorial's 2.
TEST_F(ShipgenDriverTest, APracticeShipIsLaidOutByThePracticeGeneratorAndGetsNoLootRooms) {
  CInstance* ship = NewShip(3);
  On(Value(ship->id), iv::Practice) = true;
  GenerateAtOnce(ship);
  EXPECT_EQ(Get(ship, iv::ModuleCount).Real(), 10);
  EXPECT_EQ(Get(ship, iv::WidthDimension).Real(), 5);
  EXPECT_EQ(Picture(ship).find('$'), std::string::npos) << Picture(ship);

  CInstance* tutorial = NewShip(3);
  On(Value(tutorial->id), iv::Practice) = true;
  On(Value(tutorial->id), iv::PracticeTutorialShip) = true;
  GenerateAtOnce(tutorial);
  EXPECT_EQ(Get(tutorial, iv::ModuleCount).Real(), 2);
  EXPECT_EQ(Get(tutorial, iv::WidthDimension).Real(), 3);
}

// The ship's terminals as the finishing pass finds them, before it puts the segments and sectors
// away: how many stand outside every segment's entrance sector, and the most that share one
// entrance sector. The guards' clusters give each cluster segment's entrance sector one terminal;
// only the ship's own terminal pass puts terminals anywhere else.
struct TerminalCensus {
  bool taken = false;
  int terminals = 0, outsideEntrances = 0, mostInOneEntrance = 0;
};
TerminalCensus g_Census;
// Taken when the ship makes its collision grid, before the finishing pass puts the segments away.
void TakeTerminalCensus(const Value& ship) {
  g_Census = TerminalCensus{};
  g_Census.taken = true;
  std::vector<double> entrances;
  for (Value n = 0; n < On(ship, iv::SegmentCount); n += 1) {
    Value entrance = On(On(ship, iv::Segments)[n], iv::EntranceModule);
    if (Exists(entrance) > 0.5) entrances.push_back(On(entrance, iv::Sector).Real());
  }
  std::vector<int> inEntrance(entrances.size(), 0);
  g_Census.terminals = static_cast<int>(Value(On(ship, iv::TerminalCount)).Int());
  for (int n = 0; n < g_Census.terminals; ++n) {
    const double sector = On(Value(On(On(ship, iv::Terminals)[n], iv::Module)), iv::Sector).Real();
    auto at = std::find(entrances.begin(), entrances.end(), sector);
    if (at == entrances.end())
      ++g_Census.outsideEntrances;
    else
      ++inEntrance[at - entrances.begin()];
  }
  for (int c : inEntrance) g_Census.mostInOneEntrance = std::max(g_Census.mostInOneEntrance, c);
}
BuiltinFunction g_GridCreate = nullptr;
void CensusGridCreate(ScriptValue* r, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (self && self->object_index == oShip) TakeTerminalCensus(Value(self->id));
  g_GridCreate(r, self, other, argc, args);
}

// A station building and the tutorial's ship skip the ship's terminal pass: their only terminals
// are the clusters' one in each entrance sector. The same ship without either flag gets terminals
// elsewhere too.
TEST_F(ShipgenDriverTest, StationBuildingsAndTheTutorialShipGetNoTerminals) {
  struct Case {
    const char* what;
    InstanceSlot flag;
    bool set;
  };
  const Case cases[] = {{"plain ship", iv::Station, false},
                        {"station building", iv::Station, true},
                        {"tutorial ship", iv::Tutorial, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Random_SetSeed(4);
    CInstance* ship = NewShip(0);
    On(Value(ship->id), c.flag) = c.set;
    g_Census = TerminalCensus{};
    g_GridCreate = BuiltinTable_Entry(BuiltinTable_Find("mp_grid_create"))->body;
    BuiltinTable_ReplaceBody("mp_grid_create", CensusGridCreate);
    GenerateAtOnce(ship);
    BuiltinTable_ReplaceBody("mp_grid_create", g_GridCreate);
    ASSERT_TRUE(Get(ship, iv::Generated) > 0.5);
    ASSERT_TRUE(g_Census.taken);
    if (!c.set) {
      EXPECT_GT(g_Census.outsideEntrances, 0);
    } else {
      EXPECT_GT(g_Census.terminals, 0);
      EXPECT_EQ(g_Census.outsideEntrances, 0);
      EXPECT_EQ(g_Census.mostInOneEntrance, 1);
    }
  }
}

TEST_F(ShipgenDriverTest, AtOnceAndInStepsGiveTheSameShipForTheSameSeed) {
  for (int32_t seed : {3, 17, 2024}) {
    for (int f = 0; f < 4; ++f) {
      Random_SetSeed(seed);
      CInstance* once = NewShip(f);
      GenerateAtOnce(once);
      Random_SetSeed(seed);
      CInstance* stepped = NewShip(f);
      GenerateInSteps(stepped);
      EXPECT_EQ(Picture(once), Picture(stepped)) << "seed " << seed << " faction " << f;
      EXPECT_EQ(GridChecksum(static_cast<int32_t>(Get(once, iv::CollisionGrid).Int())),
                GridChecksum(static_cast<int32_t>(Get(stepped, iv::CollisionGrid).Int())));
      EXPECT_EQ(GridChecksum(static_cast<int32_t>(Get(once, iv::PathfindingGrid).Int())),
                GridChecksum(static_cast<int32_t>(Get(stepped, iv::PathfindingGrid).Int())));
    }
  }
}

// The room-sprite pass of the finishing step, reporting a fault while faults are left. The first
// time it also stands for contents that placed the essential object and cleared the request.
int g_FailuresLeft = 0;
// A fault in the finishing pass, as the ship makes its collision grid.
BuiltinFunction g_FaultGridCreate = nullptr;
void FailingGridCreate(ScriptValue* r, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (g_FailuresLeft > 0 && self && self->object_index == oShip) {
    --g_FailuresLeft;
    On(Value(self->id), iv::EssentialObject) = oNoone;
    Crash("No sector type fits here");
  }
  g_FaultGridCreate(r, self, other, argc, args);
}
// Each practice layout places the practice terminal's sector once, last: the layouts are counted
// there, and a layout asked to go wrong gets an empty segment too.
BuiltinFunction g_InstanceCreate = nullptr;
int g_PracticeLayouts = 0;
bool g_EmptySegmentFirst = false;
void CountingInstanceCreate(ScriptValue* r, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (argc > 2 && Arg_GetReal(args, 2) == oSector1x1PracticeTerminal) {
    ++g_PracticeLayouts;
    if (g_EmptySegmentFirst && g_FailuresLeft > 0) {
      --g_FailuresLeft;
      CreateSegmentOfDimensions(1, 1, 0, 3);
    }
  }
  g_InstanceCreate(r, self, other, argc, args);
}

// Every module the ship lists is alive, in its cell, and no module of an earlier layout remains.
void ExpectOnlyTheLastLayout(CInstance* ship) {
  Value id = ship->id;
  const int count = static_cast<int>(On(id, iv::ModuleCount).Int());
  // The practice terminal's room is a module of its own kind.
  EXPECT_EQ(static_cast<int>(ShipgenTest::LiveOf(oStandardModule).size() + ShipgenTest::LiveOf(oPracticeTerminalModule).size()),
            count);
  for (int n = 0; n < count; ++n) {
    Value m = On(id, iv::ModuleList)[n];
    ASSERT_EQ(Exists(m).Real(), 1) << n;
    EXPECT_EQ(Value(On(id, iv::ModuleGrid)(On(m, iv::Row), On(m, iv::Column))).Real(), m.Real());
  }
  EXPECT_TRUE(ShipgenTest::LiveOf(oSegment).empty());
}

// Faults are injected into practice ships: their layout is the same small one whatever the faction.
class ShipgenFaultTest : public ShipgenDriverTest {
 protected:
  ShipgenFaultTest() {
    g_FaultGridCreate = BuiltinTable_Entry(BuiltinTable_Find("mp_grid_create"))->body;
    BuiltinTable_ReplaceBody("mp_grid_create", FailingGridCreate);
    g_InstanceCreate = BuiltinTable_Entry(BuiltinTable_Find("instance_create"))->body;
    BuiltinTable_ReplaceBody("instance_create", CountingInstanceCreate);
    g_FailuresLeft = 0;
    g_PracticeLayouts = 0;
    g_EmptySegmentFirst = false;
  }
  ~ShipgenFaultTest() override {
    BuiltinTable_ReplaceBody("mp_grid_create", g_FaultGridCreate);
    BuiltinTable_ReplaceBody("instance_create", g_InstanceCreate);
  }
  int Layouts() const { return g_PracticeLayouts; }
  CInstance* PracticeShip(int faction) {
    CInstance* ship = NewShip(faction);
    On(Value(ship->id), iv::Practice) = true;
    return ship;
  }
};

TEST_F(ShipgenFaultTest, AFaultInAStepDiscardsTheShipAndLaysItOutAgain) {
  g_FailuresLeft = 1;
  CInstance* ship = PracticeShip(0);
  EXPECT_EQ(Run(qsl_Script_GenerateShipInSteps, {0}, ship).Real(), 4);
  EXPECT_TRUE(SawCrash("No sector type fits here"));
  EXPECT_EQ(Layouts(), 2);
  EXPECT_EQ(Get(ship, iv::Name).Text(), "Glitchers ship Reyes");
  EXPECT_TRUE(Get(ship, iv::Generated) > 0.5);
  ExpectOnlyTheLastLayout(ship);
}

TEST_F(ShipgenFaultTest, AFaultInALaterFrameLaysTheHullOutAgainAndStepsOn) {
  g_FailuresLeft = 1;
  CInstance* ship = PracticeShip(1);
  EXPECT_EQ(Run(qsl_Script_GenerateShipInSteps, {1}, ship).Real(), 2);
  EXPECT_EQ(Run(qsl_Script_GenerateShipInSteps, {2}, ship).Real(), 3);
  // The contents step fails: the hull is laid out again now and the next frames step on.
  EXPECT_EQ(Run(qsl_Script_GenerateShipInSteps, {3}, ship).Real(), 2);
  EXPECT_FALSE(Get(ship, iv::Generated) > 0.5);
  EXPECT_EQ(Layouts(), 2);
  // Nothing of the discarded layout is named any more: its bridge, freight and objective went.
  for (InstanceSlot slot : {iv::Bridge, iv::Freight, iv::Objective}) {
    const Value named = Get(ship, slot);
    EXPECT_TRUE(named == oNoone || Exists(named).Real() == 1) << static_cast<int>(slot);
  }
  EXPECT_EQ(Run(qsl_Script_GenerateShipInSteps, {2}, ship).Real(), 3);
  EXPECT_EQ(Run(qsl_Script_GenerateShipInSteps, {3}, ship).Real(), 4);
  EXPECT_TRUE(Get(ship, iv::Generated) > 0.5);
  ExpectOnlyTheLastLayout(ship);
}

// A mission ship laid out in steps whose contents step fails: the hull laid out again at once names
// its own bridge, and no freight module or objective of the layout that went.
TEST_F(ShipgenFaultTest, AMissionShipsDiscardedLayoutLeavesOnlyTheNewBridgeNamed) {
  CInstance* ship = NewShip(1);
  On(Value(ship->id), iv::ObjectiveType) = "Steal";
  EXPECT_EQ(Run(qsl_Script_GenerateShipInSteps, {1}, ship).Real(), 2);
  EXPECT_EQ(Run(qsl_Script_GenerateShipInSteps, {2}, ship).Real(), 3);
  const Value bridge = Get(ship, iv::Bridge);
  ASSERT_EQ(Exists(bridge).Real(), 1);
  g_FailuresLeft = 1;
  EXPECT_EQ(Run(qsl_Script_GenerateShipInSteps, {3}, ship).Real(), 2);
  EXPECT_TRUE(SawCrash("No sector type fits here"));
  EXPECT_EQ(Exists(bridge).Real(), 0);
  // The hull laid out again at once names its own bridge.
  EXPECT_NE(Get(ship, iv::Bridge), bridge);
  EXPECT_EQ(Exists(Get(ship, iv::Bridge)).Real(), 1);
  for (InstanceSlot slot : {iv::Bridge, iv::Freight, iv::Objective}) {
    const Value named = Get(ship, slot);
    EXPECT_TRUE(named == oNoone || Exists(named).Real() == 1) << static_cast<int>(slot) << " names " << named.Real();
  }
  EXPECT_EQ(Run(qsl_Script_GenerateShipInSteps, {2}, ship).Real(), 3);
  EXPECT_EQ(Run(qsl_Script_GenerateShipInSteps, {3}, ship).Real(), 4);
  EXPECT_TRUE(Get(ship, iv::Generated) > 0.5);
}

TEST_F(ShipgenFaultTest, AnEmptySegmentIsNeverKept) {
  g_EmptySegmentFirst = true;
  g_FailuresLeft = 1;
  CInstance* ship = PracticeShip(2);
  GenerateAtOnce(ship);
  EXPECT_TRUE(SawCrash("Trying to create segment with a dimension < 1"));
  EXPECT_EQ(Layouts(), 2);
  EXPECT_TRUE(Get(ship, iv::Generated) > 0.5);
  ExpectOnlyTheLastLayout(ship);
}

TEST_F(ShipgenFaultTest, AFaultThatAlwaysComesBackEndsAfterTheLastTry) {
  g_FailuresLeft = 1000000;
  CInstance* ship = PracticeShip(0);
  EXPECT_EQ(Run(qsl_Script_GenerateShipInSteps, {0}, ship).Real(), 4);
  EXPECT_EQ(Layouts(), kShipRegenerationLimit + 1);
  EXPECT_TRUE(Get(ship, iv::Generated) > 0.5);
  ExpectOnlyTheLastLayout(ship);
}

TEST_F(ShipgenFaultTest, TheEssentialObjectSurvivesADiscardedLayout) {
  g_FailuresLeft = 1;
  CInstance* ship = PracticeShip(0);
  On(Value(ship->id), iv::EssentialObject) = oComputerModule;
  GenerateAtOnce(ship);
  EXPECT_EQ(Layouts(), 2);
  EXPECT_EQ(Get(ship, iv::EssentialObject).Real(), oComputerModule);
  EXPECT_GE(Get(ship, iv::EssentialI).Real(), 1);
}

TEST_F(ShipgenFaultTest, AMissionShipKeepsItsObjectiveKindThroughADiscardedLayout) {
  g_FailuresLeft = 1;
  CInstance* ship = NewShip(1);
  On(Value(ship->id), iv::ObjectiveType) = "Steal";
  GenerateAtOnce(ship);
  EXPECT_TRUE(SawCrash("No sector type fits here"));
  ASSERT_TRUE(Get(ship, iv::Generated) > 0.5);
  EXPECT_EQ(Get(ship, iv::ObjectiveType), Value("Steal"));
  // The objective of the kept layout, not one that went with the discarded contents.
  EXPECT_EQ(Exists(Get(ship, iv::Objective)).Real(), 1);
}

TEST_F(ShipgenDriverTest, GenerateShipIsGenerationAtOnce) {
  CInstance* ship = NewShip(3);
  EXPECT_TRUE(Run(qsl_Script_GenerateShip, {}, ship).IsUndefined());
  EXPECT_TRUE(Get(ship, iv::Generated) > 0.5);
}

}  // namespace
