// The destination marker, the noise ring, the vision cone and the developers' debug tools.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game_fixture.h"
#include "code/arg_getters.h"
#include "code/builtin_table.h"
#include "object/instance_id_map.h"
#include "value/random.h"
#include "value/value_convert.h"

using game::Value;
using namespace game;

namespace {

class ControllersObjectsTest : public GameTest {
 protected:
  ControllersObjectsTest() {
    camera_ = Make(oCamera);
    On(camera_->id, iv::CurrentZoom) = 1;
    // The three depths differ so that a depth read back shows which global the object took it
    // from.
    Global(gv::ShipHUDDepth) = -321;
    Global(gv::SoundPingDepth) = -654;
    Global(gv::ShipVisionConeDepth) = -987;
    Global(gv::Player) = oNoone;
  }
  // The marker starts at (7, 8), a place no target uses, so a test can tell a marker that was
  // moved from one left where it was. Without a tracking object it is a fixed point.
  CInstance* Marker(Value ship, Value tracking = oNoone) {
    CInstance* marker = Make(oDestination, 7, 8);
    Run(qsl_Object_oDestination_Create_0, {}, marker);
    On(marker->id, iv::Ship) = ship;
    On(marker->id, iv::TrackingObject) = tracking;
    return marker;
  }
  void Step(CInstance* in) { Run(qsl_Object_oDestination_Step_0, {}, in); }
  double Get(CInstance* in, InstanceSlot slot) { return On(in->id, slot).Real(); }
  double Get(CInstance* in, BuiltinVar var) { return On(in->id, var).Real(); }
  CInstance* camera_;
};

TEST_F(ControllersObjectsTest, AMarkerIsCreatedSmallAndForNoShip) {
  CInstance* marker = Marker(oNoone);
  EXPECT_EQ(Get(marker, bv::depth), -321);
  EXPECT_NEAR(Get(marker, bv::image_xscale), 0.2, 1e-6);
  EXPECT_EQ(Get(marker, iv::Ship), oNoone);
  EXPECT_EQ(Get(marker, iv::TrackingObject), oNoone);
  EXPECT_EQ(Get(marker, iv::PlayersDestination), 0);
}

TEST_F(ControllersObjectsTest, AMarkerFollowsAShipShortOfItOnItsOwnShipsSide) {
  CInstance* ship = Make(oShip, 0, 0);
  CInstance* target = Make(oShip, 100000, 0);
  CInstance* marker = Marker(ship->id, target->id);
  Step(marker);
  // The marker stops 15000 short of a ship, on the line back to its own: 100000 - 15000 = 85000.
  EXPECT_NEAR(Get(marker, bv::x), 85000, 0.01);
  EXPECT_NEAR(Get(marker, bv::y), 0, 0.01);
  EXPECT_EQ(Get(marker, bv::visible), 0);  // nobody the player flies or rides in
  // The target moves to the other axis and the negative side, where the same 15000 must be taken
  // off towards the ship: -40000 becomes -25000.
  On(target->id, bv::y) = -40000;
  On(target->id, bv::x) = 0;
  Step(marker);
  EXPECT_NEAR(Get(marker, bv::x), 0, 0.01);
  EXPECT_NEAR(Get(marker, bv::y), -25000, 0.01);
}

TEST_F(ControllersObjectsTest, AMarkerSitsOnAStationAndStaysWhenItsTargetIsGone) {
  CInstance* ship = Make(oShip, 0, 0);
  CInstance* station = Make(oStation, 5000, 6000);
  CInstance* marker = Marker(ship->id, station->id);
  // A station gets no 15000 offset, so the marker takes its exact place.
  Step(marker);
  EXPECT_EQ(Get(marker, bv::x), 5000);
  EXPECT_EQ(Get(marker, bv::y), 6000);
  host_.Destroy(station);
  // With the target gone the step has nothing to follow and must keep the last place, neither
  // failing nor going back to (7, 8).
  Step(marker);
  EXPECT_EQ(Get(marker, bv::x), 5000);
  EXPECT_EQ(Get(marker, bv::y), 6000);
}

TEST_F(ControllersObjectsTest, AMarkerShowsForTheShipThePlayerIsAboard) {
  CInstance* ship = Make(oShip, 0, 0);
  CInstance* player = Make(oPlayer);
  // Being aboard is the player's Parent equal to the marker's Ship; that match sets
  // PlayersDestination and makes the marker visible.
  On(player->id, iv::Parent) = ship->id;
  Global(gv::Player) = player->id;
  CInstance* marker = Marker(ship->id);
  Step(marker);
  EXPECT_EQ(Get(marker, iv::PlayersDestination), 1);
  EXPECT_EQ(Get(marker, bv::visible), 1);
  EXPECT_EQ(Get(marker, bv::x), 7);  // a fixed point
  // A player who is his own parent is aboard no ship, so the marker hides again on its next step.
  On(player->id, iv::Parent) = player->id;
  Step(marker);
  EXPECT_EQ(Get(marker, bv::visible), 0);
}

// Inherits the globals of the base fixture, of which SoundPingDepth matters here. Its Step hides
// the base one, so a ring is never run through the marker's script.
class ControllersNoiseTest : public ControllersObjectsTest {
 protected:
  CInstance* Ring(double radius) {
    CInstance* ring = Make(oSound);
    Run(qsl_Object_oSound_Create_0, {}, ring);
    // Radius is set after Create, which zeroes it; the first step then turns it into MaxScale.
    On(ring->id, iv::Radius) = radius;
    return ring;
  }
  void Step(CInstance* ring) { Run(qsl_Object_oSound_Step_0, {}, ring); }
};

TEST_F(ControllersNoiseTest, ARingIsHiddenUntilItsFirstStep) {
  CInstance* ring = Ring(512);
  EXPECT_EQ(Get(ring, bv::visible), 0);
  EXPECT_EQ(Get(ring, bv::depth), -654);
  EXPECT_EQ(Get(ring, iv::SpriteRadius), 256);
  Step(ring);
  EXPECT_EQ(Get(ring, bv::visible), 1);
  // The full scale is Radius over SpriteRadius, 512 / 256 = 2. After one step of 1/60 second the
  // ring has grown by a twelfth of that, to about 0.167, and its alpha has dropped from 0.05 to
  // about 0.048.
  EXPECT_EQ(Get(ring, iv::MaxScale), 2);
  EXPECT_NEAR(Get(ring, bv::image_xscale), 2 * (1.0 / 60) / 0.2, 1e-6);
  EXPECT_NEAR(Get(ring, bv::image_alpha), 0.05 * (1 - (1.0 / 60) / 0.4), 1e-6);
}

TEST_F(ControllersNoiseTest, ARingGrowsInAFifthOfASecondAndLastsFourTenthsOfRealTime) {
  Global(gv::TimeScale) = 0.3;  // slow motion does not slow the ring
  CInstance* ring = Ring(256);
  // Twelve steps are 0.2 real seconds, the whole growth. Were the ring's time scaled by 0.3, it
  // would be at 0.06 seconds and far from full size.
  for (int i = 0; i < 12; ++i) Step(ring);
  EXPECT_NEAR(Get(ring, bv::image_xscale), 1, 1e-6);
  for (int i = 12; i < 24; ++i) Step(ring);
  EXPECT_NEAR(Get(ring, iv::SecondsSinceCreation), 0.4, 1e-9);
  EXPECT_NEAR(Get(ring, bv::image_alpha), 0, 1e-6);
  // Growth stops at the full scale, though the ring has lived twice as long as it takes to get
  // there.
  EXPECT_EQ(Get(ring, iv::Scale), 1);
}

TEST_F(ControllersNoiseTest, ASilentRingStaysInvisible) {
  // A radius of 0 gives a full scale of 0 / 256 = 0, so the ring has no size even once its step
  // has made it visible.
  CInstance* ring = Ring(0);
  Step(ring);
  EXPECT_EQ(Get(ring, bv::image_xscale), 0);
}

TEST_F(ControllersObjectsTest, AVisionConeStartsPlain) {
  CInstance* cone = Make(oVisionCone);
  Run(qsl_Object_oVisionCone_Create_0, {}, cone);
  EXPECT_EQ(Get(cone, bv::depth), -987);
  EXPECT_EQ(Get(cone, iv::ConeAlpha), 1);
  EXPECT_EQ(Get(cone, iv::AngryConeAlpha), 0);
}

TEST_F(ControllersObjectsTest, DebugExistsLooksOnlyInDeveloperMode) {
  CInstance* thing = Make(oLoot);
  // The id is copied before the instance is destroyed, since it is all that the script needs and
  // the object should not be read afterwards.
  int32_t gone = thing->id;
  host_.Destroy(thing);
  // Outside developer mode the script answers 1 without looking, even for an instance that is
  // gone.
  EXPECT_EQ(Run(qsl_Script_DebugExists, {gone}).Real(), 1);
  Global(gv::DeveloperMode) = true;
  EXPECT_EQ(Run(qsl_Script_DebugExists, {gone}).Real(), 0);
  CInstance* live = Make(oLoot);
  EXPECT_EQ(Run(qsl_Script_DebugExists, {live->id}).Real(), 1);
}

TEST_F(ControllersObjectsTest, DeveloperToolsAreOffWithoutTheirFlags) {
  // The value 2 is enough for DebugExists to look for real, yet is not the 1 that DebugCreateShip
  // needs, so the check below proves that no ship was made.
  Global(gv::DeveloperMode) = 2;  // only 1 makes ships
  Global(gv::CollisionSensor) = 0;
  Run(qsl_Script_DebugCreateShip);
  EXPECT_EQ(Run(qsl_Script_DebugExists, {oShip}).Real(), 0);

  CInstance* ship = Make(oShip);
  CInstance* player = Make(oPlayer, 50, 60);
  On(player->id, iv::Parent) = ship->id;
  Run(qsl_Script_CollisionSensorInitialise, {}, player);
  EXPECT_EQ(Get(player, iv::CollisionSensorRange), 8);
  EXPECT_EQ(Get(player, iv::UnitSize), 3);
  // The player is aboard a ship, so only the global flag being off keeps the step from filling the
  // grid. A range of 8 gives 16 cells each way, and all must still be 0.
  Run(qsl_Script_CollisionSensorStep, {}, player);
  for (int i = 0; i < 16; ++i)
    for (int j = 0; j < 16; ++j) EXPECT_EQ(On(player->id, iv::CollisionSensor)(i, j).Real(), 0) << i << "," << j;
  EXPECT_EQ(Get(player, iv::StartFore), 0);

  Global(gv::Debug) = false;
  // A value set beforehand shows whether the script ran: had it gone past its flag, MouseFore
  // would have been written over.
  On(player->id, iv::MouseFore) = -1;
  Run(qsl_Script_ShopItemPositionDebugLog, {}, player);
  EXPECT_EQ(Get(player, iv::MouseFore), -1);
  Run(qsl_Script_CreateInteriorDebugMarkerAtXY, {0, 0, ship->id});
  EXPECT_EQ(Run(qsl_Script_DebugExists, {oMarker}).Real(), 0);
}

TEST_F(ControllersObjectsTest, MissingContentsAreNamedFromAnEarlierPass) {
  CInstance* ship = Make(oShip);
  CInstance* door = Make(oDoor);
  CInstance* crate = Make(oLoot);
  On(ship->id, iv::ContentsCount) = 2;
  On(ship->id, iv::Contents)[0] = door->id;
  On(ship->id, iv::Contents)[1] = crate->id;
  // The first pass finds both items present and notes their object names by index. This has to
  // happen while the crate exists, as its name cannot be read from it later.
  Run(qsl_Script_CheckForMissingContents, {}, ship);
  EXPECT_EQ(On(ship->id, iv::ContentsNames)[1].Text(), "oLoot");
  host_.Destroy(crate);
  // The second pass finds the crate gone and takes its name from the list kept by the first.
  Run(qsl_Script_CheckForMissingContents, {}, ship);
  EXPECT_EQ(On(ship->id, iv::MissingContentsName).Text(), "oLoot");
  EXPECT_EQ(LastScriptLine(), "Crash: ContentsMissing \n");
}

TEST_F(ControllersObjectsTest, AMarkerWhoseShipIsGoneRemovesItself) {
  CInstance* ship = Make(oShip);
  CInstance* marker = Marker(ship->id);
  RemakeStartSet(gv::DeactivatedInstances);
  Step(marker);
  // With its ship present the marker must stay. Removal sets the marked flag, and the object can
  // still be read after its step.
  EXPECT_FALSE(marker->marked);
  host_.Destroy(ship);
  Step(marker);
  EXPECT_TRUE(marker->marked);
}

TEST_F(ControllersNoiseTest, AnOldRingRemovesItselfFromItsShip) {
  CInstance* ring = Ring(100);
  // Twenty-four steps bring the ring to 0.4 seconds, its full life, and it is still there; the
  // next step takes it past that and removes it.
  for (int i = 0; i < 24; ++i) Step(ring);
  EXPECT_FALSE(ring->marked);
  Step(ring);
  EXPECT_TRUE(ring->marked);
}

// instance_create as the runner does it, on the host's objects (no Create event runs).
GameHost* g_LootHost = nullptr;
// A builtin body is a plain function that cannot reach the fixture, so the host comes from
// g_LootHost, which must be set before the script runs. The arguments are x, y and object index;
// the result is the new id, or -1 if nothing was made.
void LootInstanceCreate(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* a) {
  CInstance* in = g_LootHost->Create(Arg_GetInt32(a, 2), static_cast<float>(ScriptValue_ToReal(&a[0])),
                                     static_cast<float>(ScriptValue_ToReal(&a[1])));
  ScriptValue_SetReal(r, in ? in->id : -1);
}

TEST_F(ControllersObjectsTest, DebugLootGivesThePlayerMoneyAmmunitionAndAGun) {
  g_LootHost = &host_;
  const BuiltinFunction savedCreate = BuiltinTable_Entry(BuiltinTable_Find("instance_create"))->body;
  BuiltinTable_ReplaceBody("instance_create", LootInstanceCreate);
  CInstance* player = Make(oPlayer, 30, 40);
  Global(gv::Player) = player->id;
  Global(gv::AmmoTypeCount) = 3;
  On(player->id, iv::Money) = 10;
  // Different starting amounts show that the script adds 128 to each type instead of setting it:
  // 0, 1 and 2 become 128, 129 and 130.
  for (int i = 0; i < 3; ++i) On(player->id, iv::Ammo)[i] = i;
  Run(qsl_Script_DebugLoot);
  EXPECT_EQ(Get(player, iv::Money), 5010);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(On(player->id, iv::Ammo)[i].Real(), 128 + i);
  // The gun is made where the player stands.
  CInstance* gun = nullptr;
  // The script hands back no gun, so it is looked for by object index among the ids from 100001 to
  // 100099.
  for (int32_t id = 100001; id < 100100; ++id)
    if (CInstance* in = InstanceTable_Lookup(id); in && in->object_index == oEverythingGun) gun = in;
  // Put back before the ASSERT below, which leaves the test on failure and would otherwise keep
  // the replacement in the table for later tests.
  BuiltinTable_ReplaceBody("instance_create", savedCreate);
  ASSERT_NE(gun, nullptr);
  EXPECT_EQ(Get(gun, bv::x), 30);
  EXPECT_EQ(Get(gun, bv::y), 40);
}

// The creations' fields each read as a number, so a field left unset fails its row: the marker's,
// the ring's and the cone's.
TEST_F(ControllersNoiseTest, EachCreationGivesEveryFieldANumber) {
  // Made here rather than by the fixture's helpers, which set some of these after the creation.
  CInstance* made[] = {Make(oDestination), Make(oSound), Make(oVisionCone)};
  Run(qsl_Object_oDestination_Create_0, {}, made[0]);
  Run(qsl_Object_oSound_Create_0, {}, made[1]);
  Run(qsl_Object_oVisionCone_Create_0, {}, made[2]);
  const Value marker = made[0]->id, ring = made[1]->id, cone = made[2]->id;
  const struct {
    Value id;
    InstanceSlot slot;
    double value;
  } fields[] = {
      {marker, iv::Ship, oNoone},           {marker, iv::PlayersDestination, 0}, {marker, iv::TrackingObject, oNoone},
      {ring, iv::SecondsSinceCreation, 0},  {ring, iv::SpriteRadius, 256},       {ring, iv::Radius, 0},
      {ring, iv::MaxScale, 0},              {cone, iv::ConeAlpha, 1},            {cone, iv::AngryConeAlpha, 0},
  };
  for (const auto& f : fields) {
    const Value v = On(f.id, f.slot);
    EXPECT_TRUE(v.IsNumber()) << "slot " << static_cast<int>(f.slot);
    EXPECT_EQ(v.Real(), f.value) << "slot " << static_cast<int>(f.slot);
  }
}

// The ship spawner's start, read back: its limits (300 modules, 4 ships), a check every 5 seconds,
// the first within a second, the chance at the speed limit, and the rare shipment between 15 and 45
// seconds off.
TEST_F(ControllersObjectsTest, TheShipSpawnerStartsWithItsLimitsAndDelays) {
  // Two of the delays are drawn at random, so several seeds are tried, each on a new spawner; the
  // trace names the seed when a check fails.
  for (uint32_t seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    // Seeded before the script runs, so its draws are the same on every run of the test.
    Random_SetSeed(seed);
    CInstance* spawner = Make(oShipSpawner);
    Run(qsl_Script_InitialiseShipSpawningAndCulling, {}, spawner);
    const std::pair<InstanceSlot, double> figures[] = {
        {iv::MaximumModules, 300}, {iv::MaximumShips, 4}, {iv::SecondsBetweenSpawnChecks, 5},
        {iv::ChanceToSpawnShipAtSpeedLimit, 0.05}, {iv::MinRareShipmentDelay, 15}, {iv::MaxRareShipmentDelay, 45}};
    for (const auto& [slot, value] : figures) EXPECT_EQ(On(spawner->id, slot).Real(), value);
    const double check = On(spawner->id, iv::SecondsUntilNextSpawnCheck).Real();
    // The first check may fall due at once but must come in under a second, so 0 is allowed and 1
    // is not; the shipment's delay may equal either of its limits.
    EXPECT_TRUE(check >= 0 && check < 1) << check;
    const double rare = On(spawner->id, iv::SecondsUntilRareShipment).Real();
    EXPECT_TRUE(rare >= 15 && rare <= 45) << rare;
  }
}

}  // namespace
