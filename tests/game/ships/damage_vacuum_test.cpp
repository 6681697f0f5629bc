// The vacuum spreads through open rooms, stops at doors (which it tells to close) and gives a
// walled doorway without a door a door to close.
#include <gtest/gtest.h>

#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/shipgen_scripts.h"
#include "game/generated/world_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/ships_scripts.h"
#include "game/ships/damage_fixture.h"

using namespace game;

namespace {

class DamageVacuumTest : public DamageTest {
 protected:
  bool Marked(CInstance* m) const { return Real(m, iv::VacuumChecked) > 0.5; }
  CInstance* DoorBetween(CInstance* m, InstanceSlot side, double open) {
    CInstance* door = Put(first_, oDoor, 256, 128);
    On(door->id, iv::Open) = open;
    On(door->id, iv::SecondsUntilClosing) = -1;
    On(door->id, iv::NeedsToClose) = 0;
    On(m->id, side) = door->id;
    return door;
  }
};

TEST_F(DamageVacuumTest, ABigRoomWithoutDoorsIsMarkedWhole) {
  ShipFromText({"MM"});
  CInstance* a = Cell(0, 0);
  CInstance* b = Cell(0, 1);
  On(a->id, iv::StarboardWall) = 0;
  On(b->id, iv::PortWall) = 0;
  Run(qsl_Script_SpreadVacuumToAdjacentModules, {}, b);
  EXPECT_TRUE(Marked(a));
  EXPECT_TRUE(Marked(b));
  // From the big room's side, the start itself is marked only when the spread comes back to it.
  for (CInstance* m : {a, b}) On(m->id, iv::VacuumChecked) = 0;
  Run(qsl_Script_SpreadVacuumThroughBigRoom, {}, a);
  EXPECT_TRUE(Marked(a));
  EXPECT_TRUE(Marked(b));
}

TEST_F(DamageVacuumTest, DoorsStopTheSpreadAndOpenOnesAreToldToClose) {
  ShipFromText({"M", "M"});
  CInstance* aft = Cell(0, 0);
  CInstance* fore = Cell(1, 0);
  // A closed door on the aft module's side: no clear path, nothing changes.
  CInstance* shut = DoorBetween(aft, iv::ForeDoor, 0);
  Run(qsl_Script_SpreadVacuumToAdjacentModules, {}, aft);
  EXPECT_FALSE(Marked(fore));
  EXPECT_EQ(Real(shut, iv::NeedsToClose), 0);
  // An open door on the far side is told to close; the room behind it stays unmarked.
  On(aft->id, iv::ForeDoor) = oNoone;
  CInstance* open = DoorBetween(fore, iv::AftDoor, 1);
  Run(qsl_Script_SpreadVacuumToAdjacentModules, {}, aft);
  EXPECT_FALSE(Marked(fore));
  EXPECT_EQ(Real(open, iv::NeedsToClose), 1);
  EXPECT_EQ(Real(open, iv::SecondsUntilClosing), 0);
}

TEST_F(DamageVacuumTest, AWalledDoorwayWithoutADoorGetsOneThatIsToldToClose) {
  ShipFromText({"M", "M"});
  CInstance* aft = Cell(0, 0);
  CInstance* fore = Cell(1, 0);
  Run(qsl_Script_SpreadVacuumToAdjacentModules, {}, aft);
  const Value door = On(fore->id, iv::AftDoor);
  ASSERT_TRUE(Exists(door) > 0.5);
  EXPECT_TRUE(On(fore->id, iv::AftDoorway) > 0.5);
  EXPECT_EQ(On(door, iv::NeedsToClose).Real(), 1);
  EXPECT_FALSE(Marked(fore));
}

// Losing modules clears every module's vacuum mark, on every ship, for a single loss and for a
// batch (which clears them at its first removal).
TEST_F(DamageVacuumTest, LosingModulesClearsEveryVacuumMark) {
  Global(gv::TimeScale) = 1;
  for (bool batch : {false, true}) {
    SCOPED_TRACE(batch ? "a batch" : "a single loss");
    CInstance* other = ShipFromText({"MM"});
    CInstance* ship = ShipFromText({"MMMM", "MMMM", "MMMM"});  // the cells named below are this ship's
    std::vector<CInstance*> modules = LiveOf(oStandardModule);
    for (CInstance* m : modules) On(m->id, iv::VacuumChecked) = true;
    if (batch) {
      On(ship->id, iv::DestroyedModules)[0] = Cell(1, 1)->id;
      On(ship->id, iv::DestroyedModules)[1] = Cell(1, 2)->id;
      On(ship->id, iv::DestroyModuleCount) = 2;
      for (int step = 0; step < 12; ++step) {
        On(oTime, iv::Step) = step;
        if (Run(qsl_Script_RealSecondsHavePassedWithOffset, {0.1, ship->id}, ship).Real() > 0.5) break;
      }
      Run(qsl_Script_DestroyMultipleModules, {"Collision"}, ship);
      ASSERT_EQ(On(ship->id, iv::DestroyModuleCount).Real(), 0);
    } else {
      Run(qsl_Script_DestroyModule, {Cell(1, 1)->id, "Debug"});
    }
    int left = 0;
    for (CInstance* m : LiveOf(oStandardModule)) {
      EXPECT_FALSE(Marked(m)) << m->id;
      left += 1;
    }
    EXPECT_EQ(left, batch ? 12 : 13);
    for (CInstance* s : LiveShips()) Run(qsl_Script_DestroyShip, {s->id});
    (void)other;
  }
}

}  // namespace
