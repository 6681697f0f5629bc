// Doors on generated ships: who holds an open door open, unlocking by a subverting hit, the
// airlock door handing its use on, the closing timer, and the door's cells in the collision grid
// following it over many seeds; a stale contents entry and a big-room sealer are reported once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/interior_scripts.h"
#include "game/generated/items_scripts.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/resources.h"
#include "game/script/script.h"
#include "game/startup/crash.h"
#include "interior_fixture.h"

using namespace game;

namespace {

class DoorTest : public InteriorTest {
 protected:
  std::vector<Value> OrdinaryDoors(CInstance* ship) {
    std::vector<Value> doors;
    for (const Value& d : ContentsOf(ship, oDoor))
      if (On(d, iv::MyAirlock) == oNoone) doors.push_back(d);
    return doors;
  }
  void StepDoor(const Value& door) { RunOn(qsl_Object_oDoor_Step_0, door); }
  // An ordinary door that, opened with nobody near, closes again in its next step.
  Value FreeDoor(CInstance* ship) {
    for (const Value& d : OrdinaryDoors(ship)) {
      Run(qsl_Script_OpenDoor, {d});
      StepDoor(d);
      if (On(d, iv::Open) == 0) return d;
    }
    return oNoone;
  }
};

TEST_F(DoorTest, OnlyAPlainGuardOrThePlayerStandingInAnOpenDoorHoldsItOpen) {
  CInstance* ship = Ship(11);
  const Value door = FreeDoor(ship);
  ASSERT_FALSE(door == oNoone);
  const double fore = On(door, iv::Fore).Real(), starboard = On(door, iv::Starboard).Real();
  struct Case {
    const char* what;
    int32_t object;  // -1: the player
    double dFore, dStarboard;
    bool staysOpen;
  };
  const Case cases[] = {
      {"guard 31.9 on both axes", oEnemy, 31.9, 31.9, true},
      {"guard -31.9 on both axes", oEnemy, -31.9, -31.9, true},
      {"guard 32 fore", oEnemy, 32, 0, false},
      {"guard 32 starboard", oEnemy, 0, 32, false},
      {"player 31.9", -1, 31.9, -31.9, true},
      {"player 32 on both", -1, 32, 32, false},
      {"rescue agent", oRescueAgent, 0, 0, false},
      {"objective guard", oObjectiveEnemy, 0, 0, false},
      {"ammunition", oLootAmmo, 0, 0, false},
      {"fuel barrel", oFuelBarrel, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Run(qsl_Script_OpenDoor, {door});
    ASSERT_EQ(On(door, iv::Open).Real(), 1);
    Value thing = c.object < 0 ? PutPlayer(ship, fore + c.dFore, starboard + c.dStarboard)
                               : PutAboard(ship, c.object, fore + c.dFore, starboard + c.dStarboard);
    StepDoor(door);
    EXPECT_EQ(On(door, iv::Open).Real(), c.staysOpen ? 1 : 0);
    Run(qsl_Script_DestroyContents, {thing});
    EndFrame();
    Global(gv::Player) = oNoone;
  }
}

TEST_F(DoorTest, ASubvertingHitUnlocksALockedDoorAndLeavesItClosed) {
  CInstance* ship = Ship(12);
  const Value door = FreeDoor(ship);
  ASSERT_FALSE(door == oNoone);
  struct Case {
    std::vector<int> flags;
    double security;
  };
  const Case cases[] = {{{5}, 0}, {{0, 2}, 3}, {{4}, 3}, {{0, 5}, 0}};
  for (const Case& c : cases) {
    Run(qsl_Script_LockDoor, {door, 3});
    ASSERT_EQ(On(door, iv::Open).Real(), 0);
    Value mask = 0;
    for (int f : c.flags) mask = Run(qsl_Script_SetDamageFlag, {mask, f, 1});
    Run(qsl_Script_SetDamageSignal, {door, mask});
    StepDoor(door);
    EXPECT_EQ(On(door, iv::Security).Real(), c.security) << c.flags.size();
    EXPECT_EQ(On(door, iv::Open).Real(), 0);
    EXPECT_EQ(On(door, iv::DamageSignal).Real(), 0);
  }
}

TEST_F(DoorTest, AnAirlockDoorPassesItsUseToTheAirlock) {
  CInstance* ship = Ship(13);
  Value door = oNoone;
  for (const Value& d : ContentsOf(ship, oDoor))
    if (!(On(d, iv::MyAirlock) == oNoone)) door = d;
  ASSERT_FALSE(door == oNoone);
  const Value airlock = On(door, iv::MyAirlock);
  const double open = On(door, iv::Open).Real();
  On(airlock, iv::Activate) = 0;
  On(door, iv::Activate) = 1;
  StepDoor(door);
  EXPECT_EQ(On(airlock, iv::Activate).Real(), 1);
  EXPECT_EQ(On(airlock, iv::SecondsUntilAutoOpenAgain).Real(), 1);
  EXPECT_EQ(On(door, iv::Activate).Real(), 0);
  EXPECT_EQ(On(door, iv::Open).Real(), open);
}

// A waiting open signal stays set while the timer runs; at its end a door that must close closes.
TEST_F(DoorTest, AClosingTimerHoldsTheDoorUntilItRunsOut) {
  CInstance* ship = Ship(14);
  const Value door = FreeDoor(ship);
  ASSERT_FALSE(door == oNoone);
  Run(qsl_Script_OpenDoor, {door});
  Run(qsl_Script_CloseDoorAfterBreachDelay, {door});
  On(door, iv::SecondsUntilClosing) = 0.5;
  On(door, iv::OpenSignal) = 1;
  int steps = 0;
  while (On(door, iv::Open) == 1 && steps < 100) {
    StepDoor(door);
    steps += 1;
    if (On(door, iv::SecondsUntilClosing) > 0) {
      EXPECT_EQ(On(door, iv::OpenSignal).Real(), 1);
    }
  }
  EXPECT_EQ(steps, 30);
  EXPECT_EQ(On(door, iv::OpenSignal).Real(), 0);
  EXPECT_EQ(On(door, iv::NeedsToClose).Real(), 0);
}

// Every ordinary door in its first steps (some closing without a sound), then opened and closed
// again: its strip in the collision grid follows it.
TEST_F(DoorTest, EveryDoorsCellsFollowItsOpenOverManySeeds) {
  for (int32_t seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    CInstance* ship = Ship(seed, seed % 4);
    std::vector<Value> doors = ContentsOf(ship, oDoor);
    ASSERT_FALSE(doors.empty());
    for (const Value& d : doors) StepDoor(d);
    for (int round = 0; round < 3; ++round) {
      for (const Value& d : doors) {
        // An airlock's doors are its own business: its chamber keeps its cells as it likes.
        if (!(On(d, iv::MyAirlock) == oNoone)) continue;
        const bool open = On(d, iv::Open) > 0.5;
        const double l = On(d, iv::Left).Real(), t = On(d, iv::Top).Real(), r = On(d, iv::Right).Real(),
                     b = On(d, iv::Bottom).Real();
        if (open) EXPECT_TRUE(NoneBlocked(ship, iv::CollisionGrid, l, t, r, b)) << On(d, iv::Fore).Real();
        else EXPECT_TRUE(AllBlocked(ship, iv::CollisionGrid, l, t, r, b)) << On(d, iv::Fore).Real();
      }
      for (const Value& d : doors)
        if (On(d, iv::MyAirlock) == oNoone) Run(round == 0 ? qsl_Script_OpenDoor : qsl_Script_CloseDoor, {d});
    }
    DiscardShip(ship);
  }
}

TEST_F(DoorTest, AStaleContentsEntryIsReportedOncePerNameAndSkipped) {
  CInstance* ship = Ship(15);
  const Value door = FreeDoor(ship);
  ASSERT_FALSE(door == oNoone);
  const Value gone = PutAboard(ship, oLootMoney, 0, 0);
  const double index = On(ship->id, iv::ContentsCount).Real() - 1;
  On(ship->id, iv::ContentsNames)[index] = "Ghost Crate";
  Run(qsl_Script_DestroyContents, {gone});
  // The contents list still names it, as a list gone stale does.
  On(ship->id, iv::Contents)[index] = gone;
  On(ship->id, iv::ContentsCount) = index + 1;
  const long long before = Crash_ReportCount();
  for (int i = 0; i < 3; ++i) {
    Run(qsl_Script_OpenDoor, {door});
    StepDoor(door);
    EXPECT_EQ(On(door, iv::Open).Real(), 0);
  }
  EXPECT_EQ(Crash_ReportCount() - before, 1);
  EXPECT_EQ(ReportsNaming("Non existing contents in door block check: Ghost Crate"), 1);
  EXPECT_EQ(On(ship->id, iv::MissingThingName), Value("Ghost Crate"));
}

TEST_F(DoorTest, ABigRoomSealerIsReportedOnceNotEveryFrame) {
  CInstance* ship = Ship(16);
  const Value door = OrdinaryDoors(ship).front();
  On(ship->id, iv::InteriorRevealed) = 1;
  On(door, iv::BigRoomSealer) = 1;
  const long long before = Crash_ReportCount();
  for (int i = 0; i < 4; ++i) RunOn(qsl_Object_oDoor_Draw_0, door);
  EXPECT_EQ(Crash_ReportCount() - before, 1);
}

}  // namespace
