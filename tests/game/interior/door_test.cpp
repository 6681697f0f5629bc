// Doors on generated ships: who holds an open door open, unlocking by a subverting hit, the
// airlock door handing its use on, the closing timer, and the door's cells in the collision grid
// following it over many seeds; a stale contents entry and a big-room sealer are reported once.
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/interior_scripts.h"
#include "game/generated/items_scripts.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/resources.h"
#include "game/script/script.h"
#include "game/startup/crash.h"
#include "interior_fixture.h"
#include "object/instance.h"
#include "object/instance_id_map.h"
#include "support/soak.h"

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

// The door's picture is moved only by its step: held open it winds from its last frame (closed) down
// to the open frame 7 by its speed a step without passing it, and once shut it winds back up. The
// test host loads no faction art, so the last frame is set as an 18-frame door strip gives it.
TEST_F(DoorTest, ItsPictureWindsToTheOpenFrameAndBackWithoutOvershooting) {
  CInstance* ship = Ship(11);
  const Value door = FreeDoor(ship);
  ASSERT_FALSE(door == oNoone);
  const double fore = On(door, iv::Fore).Real(), starboard = On(door, iv::Starboard).Real();
  On(door, iv::LastFrame) = 17;
  const struct {
    double speed;
    std::vector<double> opening, closing;
  } cases[] = {
      {1, {16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 7, 7}, {8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 17, 17}},
      {4, {13, 9, 7, 7}, {11, 15, 17, 17}},
      {20, {7, 7}, {17, 17}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.speed);
    On(door, bv::image_index) = 17;
    On(door, iv::AnimationSpeed) = c.speed;
    Run(qsl_Script_OpenDoor, {door});
    ASSERT_EQ(On(door, iv::Open).Real(), 1);
    Value player = PutPlayer(ship, fore, starboard);
    std::vector<double> seen;
    for (size_t k = 0; k < c.opening.size(); ++k) {
      StepDoor(door);
      seen.push_back(On(door, bv::image_index).Real());
    }
    EXPECT_EQ(seen, c.opening);
    EXPECT_EQ(On(door, iv::DesiredFrame).Real(), 7);
    Run(qsl_Script_DestroyContents, {player});
    EndFrame();
    Global(gv::Player) = oNoone;
    // The step that finds nobody in the doorway shuts it after its picture has moved.
    StepDoor(door);
    EXPECT_EQ(On(door, iv::Open).Real(), 0);
    EXPECT_EQ(On(door, bv::image_index).Real(), 7);
    seen.clear();
    for (size_t k = 0; k < c.closing.size(); ++k) {
      StepDoor(door);
      seen.push_back(On(door, bv::image_index).Real());
    }
    EXPECT_EQ(seen, c.closing);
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

// A shut door of a level shows its lock over itself, as large as the level's pulse makes it, in
// the door's alpha, while the player's card is below the level; once the card reaches it, only the
// pulse shows, as an open padlock three times the pulse's growth, opaque. An open door, a door of no
// level, or a hidden interior shows none of it. With debugging on the closing timer is written on
// it in the inventory font at full alpha.
TEST_F(DoorTest, AShutDoorOfALevelShowsItsLockOrItsPulseByThePlayersCard) {
  CInstance* ship = Ship(16);
  const Value door = OrdinaryDoors(ship).front();
  MakeTimeController(host_);
  PutPlayer(ship, 0, 0);
  On(ship->id, iv::InteriorRevealed) = 1;
  On(door, bv::image_angle) = 90;
  On(door, bv::image_xscale) = 2;
  On(door, bv::image_alpha) = 0.75;
  On(door, iv::Security) = 2;
  On(oTime, iv::SecurityLevelToPulse) = 2;
  const double x = On(door, bv::x).Real(), y = On(door, bv::y).Real();
  const auto drawn = [&] {
    host_.ClearCalls();
    RunOn(qsl_Object_oDoor_Draw_0, door);
    std::vector<std::vector<double>> out;
    for (const HostCall& c : host_.Calls("draw_sprite_ext")) {
      std::vector<double> args;
      for (const std::string& a : c.args) args.push_back(std::stod(a));
      if (args[0] == sLockLevel || args[0] == sUnlockedIcon) out.push_back(args);
    }
    return out;
  };
  const struct {
    const char* what;
    double card, bonus, frame, security, revealed;
    std::vector<double> icon;  // empty: none
  } rows[] = {
      {"locked out, pulsing", 1, 0.5, -1, 2, 1, {double(sLockLevel), 1, x, y, 3, 3, 90, 16777215, 0.75}},
      {"locked out", 1, 0, -1, 2, 1, {double(sLockLevel), 1, x, y, 2, 2, 90, 16777215, 0.75}},
      {"cleared, pulsing", 2, 0.5, -1, 2, 1, {double(sUnlockedIcon), 0, x, y, 1.5, 1.5, 90, 16777215, 1}},
      {"cleared above", 3, 0.5, -1, 2, 1, {double(sUnlockedIcon), 0, x, y, 1.5, 1.5, 90, 16777215, 1}},
      {"cleared, still", 2, 0, -1, 2, 1, {}},
      {"opening", 1, 0.5, 0, 2, 1, {}},
      {"no level", 0, 0.5, -1, 0, 1, {}},
      {"hidden", 1, 0.5, -1, 2, 0, {}},
      {"half revealed", 1, 0.5, -1, 2, 0.5, {}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    GivePlayerKeycard(ship->id, r.card);
    On(oTime, iv::SecurityScaleBonus) = r.bonus;
    On(door, iv::Security) = r.security;
    On(oTime, iv::SecurityLevelToPulse) = r.security;
    On(door, bv::image_index) = r.frame < 0 ? On(door, iv::LastFrame) : Value(r.frame);
    On(ship->id, iv::InteriorRevealed) = r.revealed;
    const auto icons = drawn();
    if (r.icon.empty()) {
      EXPECT_TRUE(icons.empty());
      continue;
    }
    ASSERT_EQ(icons.size(), 1u);
    ASSERT_EQ(icons[0].size(), r.icon.size());
    for (size_t k = 0; k < r.icon.size(); ++k) EXPECT_NEAR(icons[0][k], r.icon[k], 0.006) << k;
  }
  On(ship->id, iv::InteriorRevealed) = 1;
  On(door, iv::SecondsUntilClosing) = 2.5;
  Global(gv::Debug) = 1;
  host_.ClearCalls();
  RunOn(qsl_Object_oDoor_Draw_0, door);
  Global(gv::Debug) = 0;
  std::vector<std::string> debug;
  for (const HostCall& c : host_.AllCalls())
    if (c.name == "draw_set_font" || c.name == "draw_set_alpha" || c.name == "draw_text")
      debug.push_back(c.name + " " + c.args.back());
  EXPECT_EQ(debug, (std::vector<std::string>{"draw_set_font " + std::to_string(fInventory), "draw_set_alpha 1",
                                             "draw_text 2.50"}));
}

}  // namespace

namespace {

// The stated check of an open door, one pass over the contents asking each entry's existence, object
// and position as the scripts ask them: whether someone holds the door, and the names of the entries
// that are gone, in list order.
struct StatedCheck {
  bool blocked = false;
  std::vector<Value> missing;
};
StatedCheck CheckAsStated(const Value& door) {
  StatedCheck out;
  const Value ship = On(door, iv::Parent);
  const Value fore = On(door, iv::Fore), starboard = On(door, iv::Starboard);
  Value count = On(ship, iv::ContentsCount);
  if (!count.IsNumber()) count = 0;
  const Value contents = On(ship, iv::Contents);
  for (Value i = 0; i < count; i += 1) {
    Value thing = contents[i];
    if (!(instance_exists(thing.Int()) && thing > 0)) {
      out.missing.push_back(On(ship, iv::ContentsNames)[i]);
      continue;
    }
    if (!(On(thing, bv::object_index) == oEnemy) && !(thing == Global(gv::Player))) continue;
    if (abs(On(thing, iv::Fore) - fore) < 32 && abs(On(thing, iv::Starboard) - starboard) < 32) out.blocked = true;
  }
  return out;
}


// The door's own pass looks each instance id up once; over seeded contents lists holding guards and
// the player on and around the 32-pixel edge, other things, destroyed and deactivated entries, object
// indexes, texts, negative and fractional ids, a fractional count and a count past the list's end,
// it answers as the stated pass: the same door held or closed, the same entries reported gone.
TEST_F(DoorTest, TheDoorsOwnPassAnswersAsTheStatedCheckOverSeededContents) {
  const double kOffsets[] = {0, 31.9, -31.9, 32, -32, 31.99999999999, 32.00000000001, 20, 47, -80};
  const int32_t kThings[] = {oEnemy, oEnemy, oEnemy, oRescueAgent, oObjectiveEnemy, oLootAmmo, oFuelBarrel};
  int held = 0, closed = 0, gone = 0;
  for (int seed = 1; seed <= SweepCount(40, 8); ++seed) {
    SCOPED_TRACE(seed);
    CInstance* ship = Ship(100 + seed);
    const Value door = FreeDoor(ship);
    if (door == oNoone) continue;
    const double fore = On(door, iv::Fore).Real(), starboard = On(door, iv::Starboard).Real();
    uint32_t state = static_cast<uint32_t>(seed) * 2654435761u;
    auto draw = [&state](uint32_t n) {
      state = state * 1664525u + 1013904223u;
      return (state >> 8) % n;
    };
    const int extra = 3 + static_cast<int>(draw(10));
    for (int k = 0; k < extra; ++k) {
      const double dFore = kOffsets[draw(std::size(kOffsets))];
      const double dStarboard = kOffsets[draw(std::size(kOffsets))];
      const uint32_t kind = draw(10);
      if (kind == 0 && Global(gv::Player) == oNoone) {
        PutPlayer(ship, fore + dFore, starboard + dStarboard);
        continue;
      }
      const Value thing = PutAboard(ship, kThings[draw(std::size(kThings))], fore + dFore, starboard + dStarboard);
      const double index = On(ship->id, iv::ContentsCount).Real() - 1;
      if (kind == 1) {
        // Destroyed, its entry left behind under a name of its own.
        On(ship->id, iv::ContentsNames)[index] = "Gone " + std::to_string(seed) + "-" + std::to_string(k);
        Run(qsl_Script_DestroyContents, {thing});
        On(ship->id, iv::Contents)[index] = thing;
        On(ship->id, iv::ContentsCount) = index + 1;
      } else if (kind == 2) {
        InstanceTable_Lookup(static_cast<int32_t>(thing.Int()))->deactivated = true;
      } else if (kind == 3) {
        const Value kOthers[] = {Value(oEnemy), Value(oNoone), Value("text"), Value(), Value(-5),
                                 thing + 0.4, thing - 0.4};
        On(ship->id, iv::Contents)[index] = kOthers[draw(std::size(kOthers))];
        On(ship->id, iv::ContentsNames)[index] = "Odd " + std::to_string(seed) + "-" + std::to_string(k);
      }
    }
    const uint32_t countKind = draw(4);
    const double count = On(ship->id, iv::ContentsCount).Real();
    if (countKind == 1) On(ship->id, iv::ContentsCount) = count - 0.5;
    if (countKind == 2) On(ship->id, iv::ContentsCount) = count + 2;
    Run(qsl_Script_OpenDoor, {door});
    ASSERT_EQ(On(door, iv::Open).Real(), 1);
    const StatedCheck expected = CheckAsStated(door);
    // An entry past the list's end has a number or nothing for its name, and the report cannot join
    // either to its text: the runtime says so, and the check goes on.
    const bool unnamed = std::any_of(expected.missing.begin(), expected.missing.end(),
                                     [](const Value& name) { return !name.IsString(); });
    StepDoor(door);
    if (unnamed) {
      const std::string joined = host_.Errors().Last();
      EXPECT_TRUE(joined == "unable to add a number to string" || joined.rfind("invalid type for +=", 0) == 0)
          << joined;
    }
    EXPECT_EQ(On(door, iv::Open).Real(), expected.blocked ? 1 : 0);
    (expected.blocked ? held : closed) += 1;
    if (!expected.missing.empty()) {
      EXPECT_EQ(On(ship->id, iv::MissingThingName), expected.missing.back());
    }
    for (const Value& name : expected.missing) {
      if (!name.IsString()) continue;
      EXPECT_EQ(ReportsNaming("Non existing contents in door block check: " + name.Text()), 1) << name.Text();
      ++gone;
    }
    for (const Value& thing : ContentsOf(ship, oEnemy))
      if (CInstance* in = InstanceTable_Lookup(static_cast<int32_t>(thing.Int()))) in->deactivated = false;
    Global(gv::Player) = oNoone;
    DiscardShip(ship);
  }
  // The seeds reach both answers and the reports.
  EXPECT_GT(held, 0);
  EXPECT_GT(closed, 0);
  EXPECT_GT(gone, 0);
}

// One look-up of an instance id answers as the builtin and the reads through the id: live, then
// deactivated (not there for instance_exists, still read), then destroyed (neither); an object
// index or a text is no instance id.
TEST_F(DoorTest, AnInstanceLookedUpOnceAnswersAsTheScriptsAsk) {
  CInstance* ship = Ship(21);
  const Value guard = PutAboard(ship, oEnemy, 123, 45);
  auto agrees = [&](const Value& id, const char* when) {
    SCOPED_TRACE(when);
    const InstanceRef ref(id);
    ASSERT_TRUE(ref.IsInstanceId());
    EXPECT_EQ(ref.Live(), static_cast<bool>(instance_exists(id.Int())));
    const Value fore = On(id, iv::Fore), object = On(id, bv::object_index);
    EXPECT_EQ(ref.Get(iv::Fore).IsUndefined(), fore.IsUndefined());
    if (!fore.IsUndefined()) {
      EXPECT_EQ(ref.Get(iv::Fore), fore);
    }
    EXPECT_EQ(ref.Get(bv::object_index).IsUndefined(), object.IsUndefined());
    if (ref.Live()) {
      EXPECT_EQ(Value(ref.ObjectIndex()), object);
    }
  };
  agrees(guard, "live");
  agrees(guard + 0.4, "a fractional id");
  EXPECT_TRUE(InstanceRef(guard).Live());
  CInstance* in = InstanceTable_Lookup(static_cast<int32_t>(guard.Int()));
  in->deactivated = true;
  agrees(guard, "deactivated");
  EXPECT_FALSE(InstanceRef(guard).Live());
  EXPECT_EQ(InstanceRef(guard).Get(iv::Fore), Value(123));
  in->deactivated = false;
  Run(qsl_Script_DestroyContents, {guard});
  agrees(guard, "destroyed");
  EXPECT_TRUE(InstanceRef(guard).Get(iv::Fore).IsUndefined());
  for (const Value& other : {Value(oEnemy), Value(oNoone), Value("text"), Value(), Value(-5)})
    EXPECT_FALSE(InstanceRef(other).IsInstanceId());
}

// A door as its creation leaves it, every figure it sets read back (what a debugger attached reads
// of a door nothing has touched yet): each slot holds a stray figure first, so a figure left unset
// shows.
TEST_F(DoorTest, ANewDoorIsMadeOpenUnlockedAndBelongingToNoAirlock) {
  Global(gv::DoorOpenDepth) = -13;
  CInstance* in = Make(oDoor, 40, 50);
  const struct {
    InstanceSlot slot;
    double value;
  } made[] = {{iv::Activate, 0},       {iv::Highlighted, 0},     {iv::Open, 1},
              {iv::AnimationSpeed, 1}, {iv::DesiredFrame, -1},   {iv::LastFrame, 0},
              {iv::SecondsUntilClosing, -1}, {iv::NeedsToClose, 0}, {iv::Security, 0},
              {iv::SensorRange, 48},   {iv::OpenSignal, 0},      {iv::MyAirlock, double(oNoone)},
              {iv::BigRoomSealer, 0},  {iv::Suckable, 0},        {iv::OriginalShip, double(oNoone)},
              {iv::JustCreated, 1},    {iv::SealerReported, 0},  {iv::DamageSignal, 0},
              {iv::DamageMask, 0}};
  for (const auto& m : made) On(in->id, m.slot) = 777;
  RunOn(qsl_Object_oDoor_Create_0, in->id);
  for (size_t k = 0; k < std::size(made); ++k) EXPECT_EQ(On(in->id, made[k].slot).Real(), made[k].value) << "row " << k;
  EXPECT_EQ(On(in->id, iv::Name).Text(), "Door");
  EXPECT_EQ(in->depth, -13);
  EXPECT_EQ(in->image_speed, 0);
  EXPECT_EQ(in->image_xscale, 0.5);
  EXPECT_EQ(in->image_yscale, 0.5);
}

}  // namespace
