// The contents list of a whole generated ship: everything generation put aboard is listed once,
// and the list stays true to what stands aboard as things are added, removed, put to sleep and
// woken.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/resources.h"
#include "modules_ship_fixture.h"
#include "object/instance_id_map.h"

using namespace game;

namespace {

class ModulesShipContentsTest : public ModulesShipTest {
 protected:
  void Remove(const Value& thing) { Run(qsl_Script_RemoveFromParentsContents, {thing}); }
  bool Listed(CInstance* ship, const Value& thing) {
    const std::vector<Value> members = Members(ship);
    return std::any_of(members.begin(), members.end(), [&](const Value& m) { return m.Real() == thing.Real(); });
  }
  // What a ship keeps awake while its contents sleep: airlocks, the pod, the played character
  // and the objectives.
  bool StaysAwake(CInstance* ship, const Value& m) {
    const int32_t object = ObjectOf(m);
    if (object == oAirlock || object == oPlayerShip) return true;
    if (object == oPlayer) return !(On(m, iv::Resting) > 0.5);
    return m.Real() == On(ship->id, iv::Objective).Real() || m.Real() == Global(gv::Objective).Real();
  }
  static bool HasHandle(const Value& m) {
    Value handle = On(m, iv::UseHandle);
    return handle.IsNumber() && !(handle == oNoone) && !Destroyed(handle);
  }
};

TEST_F(ModulesShipContentsTest, EveryFactionsShipListsWhatStandsAboardOnce) {
  for (int faction = 0; faction < 4; ++faction) {
    for (int32_t seed = 1; seed <= 6; ++seed) {
      // Some with sentry guns, some with heat sensors.
      CInstance* ship = GeneratedShip(faction, seed, seed % 3 == 0 ? 1 : 0, seed % 2 == 0);
      SCOPED_TRACE("faction " + std::to_string(faction) + " seed " + std::to_string(seed) + "\n" + Picture(ship));
      EXPECT_EQ(ContentsFaults(ship), "");
      EXPECT_GT(Members(ship).size(), 0u);
      // The doors and airlocks each module names are aboard and listed.
      for (const Value& m : Modules(ship)) {
        for (InstanceSlot side : {iv::ForeDoor, iv::PortDoor, iv::AftDoor, iv::StarboardDoor, iv::MyAirlock}) {
          Value thing = On(m, side);
          if (thing == oNoone || Destroyed(thing)) continue;
          EXPECT_TRUE(Listed(ship, thing)) << "module " << m.Int() << " names " << thing.Int();
        }
      }
      EXPECT_TRUE(Reports().empty()) << Reports().front();
    }
  }
}

// A finished ship sleeps with its contents, all but its airlocks and its objective, and each
// sleeper's use prompt sleeps with it.
TEST_F(ModulesShipContentsTest, AFinishedShipsContentsSleepButTheAirlocksAndObjective) {
  CInstance* ship = GeneratedShip(1, 8);
  EXPECT_FALSE(On(ship->id, iv::ContentsActive) > 0.5);
  int asleep = 0, awake = 0;
  for (const Value& m : Members(ship)) {
    SCOPED_TRACE("member " + std::to_string(m.Int()) + " of object " + std::to_string(ObjectOf(m)));
    EXPECT_EQ(Asleep(m), !StaysAwake(ship, m));
    if (Asleep(m) && HasHandle(m)) { EXPECT_TRUE(Asleep(On(m, iv::UseHandle))); }
    (Asleep(m) ? asleep : awake) += 1;
  }
  EXPECT_GT(asleep, 0);
  EXPECT_GT(awake, 0);
}

TEST_F(ModulesShipContentsTest, ThingsAddedAndRemovedKeepTheListTrue) {
  CInstance* ship = GeneratedShip(0, 5);
  const std::vector<Value> modules = Modules(ship);
  ASSERT_GE(modules.size(), 3u);
  const size_t before = Members(ship).size();

  // New things on top of three modules join at the end, in order, with the module's place.
  std::vector<Value> added;
  for (size_t n = 0; n < 3; ++n) added.push_back(PutOnTopOf(oLootBox, modules[n]));
  std::vector<Value> members = Members(ship);
  ASSERT_EQ(members.size(), before + 3);
  for (size_t n = 0; n < 3; ++n) {
    EXPECT_EQ(members[before + n].Real(), added[n].Real());
    EXPECT_EQ(On(added[n], iv::Fore).Real(), On(modules[n], iv::Fore).Real());
    EXPECT_EQ(On(added[n], iv::Starboard).Real(), On(modules[n], iv::Starboard).Real());
  }
  EXPECT_EQ(ContentsFaults(ship), "");

  // Removing from the front, the middle and the end: each leaves, the last member fills its slot,
  // and the one removed is aboard nothing.
  const std::vector<Value> gone = {members[0], members[members.size() / 2], members.back()};
  for (const Value& thing : gone) {
    const Value last = Members(ship).back();
    const int64_t slot = On(thing, iv::ContentsIndex).Int();
    Remove(thing);
    SCOPED_TRACE("removed " + std::to_string(thing.Int()));
    EXPECT_FALSE(Listed(ship, thing));
    EXPECT_EQ(On(thing, iv::Parent).Real(), thing.Real());
    if (!(last.Real() == thing.Real())) { EXPECT_EQ(Members(ship)[static_cast<size_t>(slot)].Real(), last.Real()); }
    EXPECT_EQ(ContentsFaults(ship), "");
  }
  EXPECT_EQ(Members(ship).size(), before);
  EXPECT_TRUE(Reports().empty()) << Reports().front();

  // Removing one that has already left is reported and changes nothing; it is aboard nothing, so
  // only the pod would be reported for that.
  On(gone[1], iv::Parent) = ship->id;
  const std::vector<Value> kept = Members(ship);
  Remove(gone[1]);
  EXPECT_EQ(Reports().size(), 1u);
  EXPECT_EQ(Members(ship).size(), kept.size());
  EXPECT_EQ(ContentsFaults(ship), "");
}

// A member asleep with its ship is woken to leave, and stays awake.
TEST_F(ModulesShipContentsTest, ASleepingMemberWakesToLeave) {
  CInstance* ship = GeneratedShip(2, 11);
  Value sleeper = oNoone;
  for (const Value& m : Members(ship))
    if (Asleep(m)) sleeper = m;
  ASSERT_FALSE(sleeper == oNoone);
  Remove(sleeper);
  EXPECT_FALSE(Asleep(sleeper));
  EXPECT_FALSE(Listed(ship, sleeper));
  EXPECT_EQ(ContentsFaults(ship), "");
  EXPECT_TRUE(Reports().empty()) << Reports().front();
}

TEST_F(ModulesShipContentsTest, WakingAndSleepingFollowTheList) {
  CInstance* ship = GeneratedShip(3, 4);
  CInstance* player = PlayerAboard(ship, On(Modules(ship)[0], iv::Fore).Real(), On(Modules(ship)[0], iv::Starboard).Real());
  CInstance* resting = Make(oPlayer);
  On(resting->id, iv::Parent) = ship->id;
  On(resting->id, iv::Resting) = 1;
  On(resting->id, iv::UseHandle) = oNoone;
  Run(qsl_Script_AddToParentsContents, {resting->id});

  // Boarding wakes everything listed.
  Run(qsl_Script_ActivateMyContents, {}, ship);
  EXPECT_TRUE(On(ship->id, iv::ContentsActive) > 0.5);
  for (const Value& m : Members(ship)) EXPECT_FALSE(Asleep(m)) << m.Int();

  // Leaving puts all but the airlocks, the played character and the objectives back to sleep,
  // with their prompts; the list itself does not change.
  const std::vector<Value> before = Members(ship);
  Run(qsl_Script_DeactivateMyContents, {}, ship);
  EXPECT_FALSE(On(ship->id, iv::ContentsActive) > 0.5);
  EXPECT_FALSE(Asleep(player->id));
  EXPECT_TRUE(Asleep(resting->id));
  for (const Value& m : Members(ship)) {
    EXPECT_EQ(Asleep(m), !StaysAwake(ship, m)) << m.Int();
    if (Asleep(m) && HasHandle(m)) { EXPECT_TRUE(Asleep(On(m, iv::UseHandle))) << m.Int(); }
  }
  const std::vector<Value> after = Members(ship);
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i].Real(), before[i].Real());
  EXPECT_EQ(ContentsFaults(ship), "");

  // Waking again wakes the members; their prompts wake when their owners next come near.
  Run(qsl_Script_ActivateMyContents, {}, ship);
  for (const Value& m : Members(ship)) EXPECT_FALSE(Asleep(m)) << m.Int();
  EXPECT_EQ(ContentsFaults(ship), "");
}

// The nearest member of an exact object, among everything a generated ship holds.
TEST_F(ModulesShipContentsTest, TheNearestMemberOfAnObjectIsTheNearestListed) {
  CInstance* ship = GeneratedShip(1, 21);
  Run(qsl_Script_ActivateMyContents, {}, ship);
  for (const Value& m : Modules(ship)) {
    const double x = On(m, bv::x).Real() + 37, y = On(m, bv::y).Real() - 11;
    for (int32_t object : {oDoor, oAirlock, oEnemy}) {
      Value got = Run(qsl_Script_NearestContentsOfType, {x, y, object, ship->id});
      double best = -1;
      for (const Value& c : Members(ship)) {
        if (ObjectOf(c) != object) continue;
        const double d = std::hypot(On(c, bv::x).Real() - x, On(c, bv::y).Real() - y);
        if (best < 0 || d < best) best = d;
      }
      if (best < 0) {
        EXPECT_EQ(got.Real(), oNoone);
        continue;
      }
      ASSERT_EQ(ObjectOf(got), object);
      EXPECT_NEAR(std::hypot(On(got, bv::x).Real() - x, On(got, bv::y).Real() - y), best, 1e-6);
    }
  }
}

// A noise a guard makes aboard shows as a ring that joins the ship's contents at the end; a lesser
// noise right beside it shows nothing.
TEST_F(ModulesShipContentsTest, ANoiseAboardJoinsTheListAsARing) {
  CInstance* ship = GeneratedShip(0, 12);
  Run(qsl_Script_ActivateMyContents, {}, ship);
  Value guard = oNoone;
  for (const Value& m : Members(ship))
    if (ObjectOf(m) == oEnemy) guard = m;
  ASSERT_FALSE(guard == oNoone);
  CInstance* self = InstanceTable_Lookup(static_cast<int32_t>(guard.Int()));
  const double fore = On(guard, iv::Fore).Real(), starboard = On(guard, iv::Starboard).Real();
  const size_t before = Members(ship).size();
  Run(qsl_Script_VisualiseSoundInsideShip, {fore, starboard, 200, ship->id, true}, self);
  std::vector<Value> members = Members(ship);
  ASSERT_EQ(members.size(), before + 1);
  const Value ring = members.back();
  EXPECT_EQ(ObjectOf(ring), oSound);
  EXPECT_EQ(On(ring, iv::Parent).Real(), ship->id);
  EXPECT_EQ(On(ring, iv::Fore).Real(), fore);
  EXPECT_EQ(On(ring, iv::Starboard).Real(), starboard);
  EXPECT_EQ(On(ring, iv::Radius).Real(), 200);
  Run(qsl_Script_VisualiseSoundInsideShip, {fore + 10, starboard, 100, ship->id, false}, self);
  EXPECT_EQ(Members(ship).size(), before + 1);
  EXPECT_EQ(ContentsFaults(ship), "");
}

}  // namespace
