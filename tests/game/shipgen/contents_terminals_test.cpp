// Terminals against module walls: where one stands and which way it faces, how they spread over a
// ship (a chance per module, at most five per segment, never in corridors or in modules of another
// level than their segment's), one for certain per entrance sector, the chance by segment count,
// and the intel terminal, including a ship that has none to give it.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "contents_fixture.h"
#include "contents_ship.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/shipgen_scripts.h"
#include "value/random.h"

using namespace game;

namespace {

class ContentsTerminalsTest : public ContentsShipTest {
 protected:
  ContentsTerminalsTest() { Random_SetSeed(7); }
  // A 3 × 3 ship in one segment: one sector of rooms.
  void NineRooms(int faction = 1) {
    MakeShip(3, 3, faction);
    CInstance* seg = AddSegment();
    for (int r = 0; r < 3; r += 1)
      for (int c = 0; c < 3; c += 1) AddModule(oStandardModule, r, c, seg);
    AddSector(0, 2, 0, 2);
  }
};

TEST_F(ContentsTerminalsTest, ATerminalStandsAgainstItsWallFacingIntoTheModule) {
  struct Case {
    int faction;
    const char* wall;
    double fore, starboard, angle;
  };
  // Module middle: fore 384, starboard 384 (row 1, column 1). Faction 0 is the Glitchers.
  const Case cases[] = {{0, "Fore", 384 + 48, 384, 180},   {1, "Fore", 384 + 80, 384, 180},
                        {1, "Aft", 384 - 80, 384, 0},      {1, "Starboard", 384, 384 + 80, 90},
                        {1, "Port", 384, 384 - 80, 270},   {0, "Port", 384, 384 - 48, 270},
                        {1, "Nowhere", 384, 384, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.wall) + " faction " + std::to_string(c.faction));
    NineRooms(c.faction);
    CInstance* module = modules_[4];
    Set(module, iv::MyImageAngle, 0);
    Value terminal = OnShip(qsl_Script_AddTerminalToModule, {module->id, c.wall});
    EXPECT_EQ(Get(terminal, iv::Fore).Real(), c.fore);
    EXPECT_EQ(Get(terminal, iv::Starboard).Real(), c.starboard);
    if (c.angle >= 0) { EXPECT_EQ(Get(terminal, iv::MyImageAngle).Real(), c.angle); }
    EXPECT_EQ(On(terminal, bv::sprite_index).Real(), 10 + c.faction);
    EXPECT_EQ(Get(terminal, iv::Module).Real(), module->id);
    EXPECT_EQ(Get(module, iv::Terminal).Real(), Value(terminal).Real());
    EXPECT_EQ(Get(terminal, iv::OriginalShip).Real(), ship_->id);
    modules_.clear();
    segments_.clear();
  }
}

TEST_F(ContentsTerminalsTest, TerminalsAreListedOnTheShipAndTheSegmentInPlacementOrder) {
  NineRooms();
  Value first = OnShip(qsl_Script_AddTerminalToModule, {modules_[0]->id, "Fore"});
  Value second = OnShip(qsl_Script_AddTerminalToModule, {modules_[8]->id, "Aft"});
  EXPECT_EQ(Get(ship_, iv::TerminalCount).Real(), 2);
  EXPECT_EQ(Get(ship_, iv::Terminals)[0].Real(), first.Real());
  EXPECT_EQ(Get(ship_, iv::Terminals)[1].Real(), second.Real());
  EXPECT_EQ(Get(segments_[0], iv::TerminalCount).Real(), 2);
  EXPECT_EQ(Get(segments_[0], iv::Terminals)[1].Real(), second.Real());
  EXPECT_EQ(Contents(oTerminal).size(), 2u);
}

// The report names the missing module; nothing is registered and no terminal is left behind.
TEST_F(ContentsTerminalsTest, AMissingModuleGetsNoTerminal) {
  NineRooms();
  const double before = instance_number(oTerminal).Real();
  Value result = OnShip(qsl_Script_AddTerminalToModule, {oNoone, "Fore"});
  EXPECT_TRUE(Reported("Module we're trying to add a terminal to does not exist"));
  EXPECT_EQ(result.Real(), oNoone);
  EXPECT_EQ(Get(ship_, iv::TerminalCount).Real(), 0);
  EXPECT_TRUE(Contents(oTerminal).empty());
  // The terminal made before the module was checked is gone from the world, not only unlisted.
  EXPECT_EQ(instance_number(oTerminal).Real(), before);
}

TEST_F(ContentsTerminalsTest, TheShipWideSpreadKeepsToItsRules) {
  for (int seed = 0; seed < 60; seed += 1) {
    Random_SetSeed(seed);
    NineRooms();
    // A corridor, a module above its segment's level and a module whose walls all hold doorways.
    Set(modules_[1], iv::Corridor, 1);
    Set(modules_[2], iv::Security, 1);
    for (InstanceSlot s : {iv::ForeDoorway, iv::AftDoorway, iv::PortDoorway, iv::StarboardDoorway})
      Set(modules_[3], s, 1);
    OnShip(qsl_Script_AddTerminalsToShip);
    EXPECT_LE(Get(segments_[0], iv::TerminalCount).Real(), 5);
    EXPECT_GE(Get(segments_[0], iv::TerminalCount).Real(), 1) << "seed " << seed;
    for (int k : {1, 2, 3}) EXPECT_EQ(Get(modules_[k], iv::Terminal).Real(), oNoone) << "seed " << seed;
    for (CInstance* m : modules_) {
      Value t = Get(m, iv::Terminal);
      if (t == oNoone) continue;
      // It stands against a wall that has no doorway.
      double angle = Get(t, iv::MyImageAngle).Real();
      InstanceSlot wall = angle == 180 ? iv::ForeWall : angle == 0 ? iv::AftWall : angle == 90 ? iv::StarboardWall : iv::PortWall;
      InstanceSlot door = angle == 180 ? iv::ForeDoorway : angle == 0 ? iv::AftDoorway : angle == 90 ? iv::StarboardDoorway : iv::PortDoorway;
      EXPECT_EQ(Get(m, wall).Real(), 1);
      EXPECT_EQ(Get(m, door).Real(), 0);
    }
    modules_.clear();
    segments_.clear();
  }
}

TEST_F(ContentsTerminalsTest, ASegmentWithFiveTerminalsGetsNoMoreFromTheSpreadButOneFromItsSector) {
  NineRooms();
  Set(segments_[0], iv::TerminalCount, 5);
  OnShip(qsl_Script_AddTerminalsToShip);
  EXPECT_EQ(Get(segments_[0], iv::TerminalCount).Real(), 5);
  CInstance* sector = AddSector(0, 0, 0, 0);
  Set(modules_[0], iv::Corridor, 1);  // no corridor or level test for the sector's terminal
  Set(modules_[0], iv::Security, 3);
  OnShip(qsl_Script_AddTerminalsToSector, {sector->id});
  EXPECT_EQ(Get(segments_[0], iv::TerminalCount).Real(), 6);
  EXPECT_NE(Get(modules_[0], iv::Terminal).Real(), oNoone);
}

TEST_F(ContentsTerminalsTest, ASectorGetsExactlyOneTerminalAndNoneInAWindow) {
  MakeShip(1, 3, 1);
  CInstance* seg = AddSegment();
  CInstance* window = AddModule(oWindowModule, 0, 0, seg);
  CInstance* open = AddModule(oStandardModule, 0, 1, seg);
  CInstance* room = AddModule(oStandardModule, 0, 2, seg);
  for (InstanceSlot s : {iv::ForeDoorway, iv::AftDoorway, iv::PortDoorway, iv::StarboardDoorway}) Set(open, s, 1);
  CInstance* sector = AddSector(0, 0, 0, 2);
  for (int i = 0; i < 20; i += 1) {
    OnShip(qsl_Script_AddTerminalsToSector, {sector->id});
    EXPECT_EQ(Get(window, iv::Terminal).Real(), oNoone);
    EXPECT_EQ(Get(open, iv::Terminal).Real(), oNoone);
    EXPECT_EQ(Get(ship_, iv::TerminalCount).Real(), i + 1);
  }
  EXPECT_NE(Get(room, iv::Terminal).Real(), oNoone);
}

TEST_F(ContentsTerminalsTest, TheChanceOfAnExtraTerminalFollowsTheSegmentsCount) {
  struct Case {
    int count;
    double chance;
    bool always, never;
  };
  const Case cases[] = {{0, 0, true, false}, {1, 0.01, true, false}, {2, 0, false, true}, {3, 1, true, false},
                        {4, 1, false, true}, {6, 1, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE("count " + std::to_string(c.count));
    NineRooms();
    Set(segments_[0], iv::TerminalCount, c.count);
    Value added = OnShip(qsl_Script_AddTerminalToModuleWithChance, {modules_[0]->id, c.chance, "Fore"});
    EXPECT_EQ(added.Real(), c.always ? 1 : 0);
    EXPECT_EQ(Get(segments_[0], iv::TerminalCount).Real(), c.count + (c.always ? 1 : 0));
    // A module that has a terminal gets no second one.
    Set(segments_[0], iv::TerminalCount, 0);
    Set(modules_[1], iv::Terminal, ship_->id);
    EXPECT_EQ(OnShip(qsl_Script_AddTerminalToModuleWithChance, {modules_[1]->id, 1, "Fore"}).Real(), 0);
    modules_.clear();
    segments_.clear();
  }
}

TEST_F(ContentsTerminalsTest, AnIntelShipMarksOneTerminal) {
  NineRooms();
  Set(ship_, iv::HasIntel, 1);
  OnShip(qsl_Script_AddTerminalsToShip);
  int marked = 0;
  for (int i = 0; i < Get(ship_, iv::TerminalCount).Int(); i += 1) marked += Get(Get(ship_, iv::Terminals)[i], iv::HasIntel) == 1;
  EXPECT_EQ(marked, 1);
}

// With nowhere to put it the intel step ends cleanly: no report, no error, nothing marked.
TEST_F(ContentsTerminalsTest, AnIntelShipWithoutTerminalsEndsTheStepCleanly) {
  NineRooms();
  for (CInstance* m : modules_) Set(m, iv::Corridor, 1);
  Set(ship_, iv::HasIntel, 1);
  OnShip(qsl_Script_AddTerminalsToShip);
  EXPECT_EQ(Get(ship_, iv::TerminalCount).Real(), 0);
  EXPECT_TRUE(host_.Errors().Empty());
  EXPECT_TRUE(Contents(oTerminal).empty());
}

}  // namespace
