// A station's step: what it makes when missing (never the heat radius and the turret in one step),
// when its sensor and turret switch on, the target it keeps, the dock door of a friendly station
// and the refusal message, the exterior's fade and the ring of rocks with its grace time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "galaxy_fixture.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/stations_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "code/builtin_table.h"
#include "object/instance_id_map.h"

using namespace game;

namespace {

class StationStepTest : public GalaxyTest {
 protected:
  StationStepTest() {
    host_.Errors().Clear();
    time_ = Make(oTime);
    menu_ = Make(oMenu);
    Global(gv::TimeScale) = 1;
    Global(gv::PlayerFactionIndex) = 4;
    Global(gv::IndependentFactionIndex) = 4;
    Global(gv::PlayerSensorRange) = 5000;
    Global(gv::PlayerShip) = oNoone;
    Global(gv::Player) = oNoone;
    station_ = Spawn(oStation, 0, 0);
    id_ = station_->id;
    // The camera far away unless a test brings it near.
    camera_->x = 900000;
    camera_->y = 0;
    Due(true);
  }
  void Step() { Run(qsl_Object_oStation_Step_0, {}, station_); }
  // Whether this step is one of the station's quarter-second checks.
  void Due(bool due) {
    const double hash = Run(qsl_Script_HashObjectId, {id_}).Real();
    On(time_->id, iv::Step) = 900 * 1000 - hash + (due ? 0 : 1);
  }
  Value Var(InstanceSlot s) const { return On(id_, s); }
  bool Exists(const Value& v) { return Run(qsl_Script_Exists, {v}).Real() > 0.5; }
  // Both the heat radius and the turret made.
  void Surroundings() {
    Step();
    Step();
  }
  CInstance* Pod(double x) {
    CInstance* pod = Make(oPlayerShip, static_cast<float>(x), 0);
    On(pod->id, iv::State) = 0;
    On(pod->id, iv::LeavingStation) = 0;
    Global(gv::PlayerShip) = pod->id;
    return pod;
  }
  CInstance* time_;
  CInstance* menu_;
  CInstance* station_;
  Value id_;
};

TEST_F(StationStepTest, TheHeatRadiusAndTheTurretAreNeverMadeInOneStep) {
  Step();
  ASSERT_TRUE(Exists(Var(iv::MyExterior)));
  EXPECT_EQ(On(Var(iv::MyExterior), iv::MyStation), id_);
  ASSERT_TRUE(Exists(Var(iv::MyRadius)));
  EXPECT_EQ(On(Var(iv::MyRadius), iv::MyOwner), id_);
  EXPECT_EQ(On(Var(iv::MyRadius), iv::HeatSensorRange).Real(), 15000);
  EXPECT_FALSE(Exists(Var(iv::MyTurret)));
  Step();
  ASSERT_TRUE(Exists(Var(iv::MyTurret)));
  EXPECT_EQ(On(Var(iv::MyTurret), iv::MyOwner), id_);
  // Both gone: the radius comes back first, the turret a step later.
  Kill(InstanceTable_Lookup(static_cast<int32_t>(Var(iv::MyRadius).Int())));
  Kill(InstanceTable_Lookup(static_cast<int32_t>(Var(iv::MyTurret).Int())));
  Step();
  EXPECT_TRUE(Exists(Var(iv::MyRadius)));
  EXPECT_FALSE(Exists(Var(iv::MyTurret)));
  Step();
  EXPECT_TRUE(Exists(Var(iv::MyTurret)));
}

// On while the camera, the pod or the player is within both ranges (squared, strictly), never in
// the tutorial; the turret follows the radius. Off, the radius is only tested at the checks.
TEST_F(StationStepTest, TheSensorIsOnWhileSomethingIsNearAndNeverInTheTutorial) {
  Surroundings();
  const Value radius = Var(iv::MyRadius), turret = Var(iv::MyTurret);
  const double reach = 15000 + 5000;
  const struct {
    double cameraX;
    bool due, tutorial, on;
  } cases[] = {
      {reach + 1, true, false, false},  {reach - 1, false, false, false}, {reach - 1, true, false, true},
      {reach, false, false, false},     {reach - 1, true, true, false},   {reach - 1, false, false, false},
      {reach - 1, true, false, true},
  };
  for (const auto& c : cases) {
    camera_->x = static_cast<float>(c.cameraX);
    Due(c.due);
    SetTutorialStep(host_, c.tutorial ? kTutorialAboardStep : 0);
    Step();
    EXPECT_EQ(On(radius, iv::Enabled).Real(), c.on ? 1 : 0) << c.cameraX << " due " << c.due;
    EXPECT_EQ(On(turret, iv::Enabled).Real(), c.on ? 1 : 0) << c.cameraX;
  }
  SetTutorialStep(host_, 0);
  // The pod near wakes it as well.
  camera_->x = 900000;
  Due(true);
  Step();
  ASSERT_EQ(On(radius, iv::Enabled).Real(), 0);
  Pod(reach - 1);
  Step();
  EXPECT_EQ(On(radius, iv::Enabled).Real(), 1);
}

// The detected ship becomes the target, a nearer one replaces it, a tie keeps it; ships of the
// station's faction, practice ships, the pod and ships beyond the give-up distance are dropped.
TEST_F(StationStepTest, TheTargetIsTheNearestDetectedHostileShipInReach) {
  On(id_, iv::FactionIndex) = 2;
  const auto ship = [&](double x, double faction, double practice = 0) {
    CInstance* s = Make(oShip, static_cast<float>(x), 0);
    On(s->id, iv::FactionIndex) = faction;
    On(s->id, iv::Practice) = practice;
    On(s->id, iv::Radius) = 100;
    On(s->id, iv::TargetedByOtherShip) = 0;
    return s;
  };
  const auto detect = [&](CInstance* s) {
    On(id_, iv::DetectedSignal) = 1;
    On(id_, iv::DetectedObject) = s->id;
    Step();
  };
  CInstance* far = ship(3000, 1);
  detect(far);
  EXPECT_EQ(Var(iv::Target).Real(), far->id);
  EXPECT_EQ(On(far->id, iv::TargetedByOtherShip).Real(), 1);
  EXPECT_EQ(Var(iv::DetectedSignal).Real(), 0);
  CInstance* tie = ship(-3000, 1);
  detect(tie);
  EXPECT_EQ(Var(iv::Target).Real(), far->id);
  CInstance* near = ship(1000, 1);
  detect(near);
  EXPECT_EQ(Var(iv::Target).Real(), near->id);
  for (CInstance* dropped : {ship(500, 2), ship(500, 1, 1), ship(80101, 1)}) {
    On(id_, iv::Target) = oNoone;
    detect(dropped);
    EXPECT_EQ(Var(iv::Target).Real(), oNoone) << dropped->x;
  }
  // Just inside the give-up distance it stays.
  CInstance* edge = ship(80099, 1);
  On(id_, iv::Target) = oNoone;
  detect(edge);
  EXPECT_EQ(Var(iv::Target).Real(), edge->id);
  CInstance* pod = Pod(200);
  On(id_, iv::Target) = oNoone;
  detect(pod);
  EXPECT_EQ(Var(iv::Target).Real(), oNoone);
}

// A friendly station opens for the pod within 1.5 radii (inclusive) when it may dock, refuses
// with the message at every check otherwise, and closes once the pod is farther.
TEST_F(StationStepTest, TheDockDoorOpensForAnAllowedPodAndRefusesOtherwise) {
  On(id_, iv::FactionIndex) = 4;
  On(id_, iv::Radius) = 1000;
  CInstance* door = Spawn(oStationDoor, 0, 0);
  On(id_, iv::MyDoor) = door->id;
  CInstance* pod = Pod(1500);
  // No player: docking is not allowed.
  Step();
  EXPECT_EQ(On(door->id, iv::CurrentAnimation).Text(), "Idle_Closed");
  EXPECT_EQ(On(menu_->id, iv::UpdateText).Text(),
            "As a Defector, you need to complete your mission before independent stations will let you dock.");
  EXPECT_EQ(On(menu_->id, iv::SecondsToShowUpdateFor).Real(), 5);
  On(menu_->id, iv::SecondsToShowUpdateFor) = 0;
  Due(false);
  Step();
  EXPECT_EQ(On(menu_->id, iv::SecondsToShowUpdateFor).Real(), 0);  // only at the checks
  Due(true);
  Step();
  EXPECT_EQ(On(menu_->id, iv::SecondsToShowUpdateFor).Real(), 5);
  // A player who may dock: the door opens at exactly 1.5 radii.
  CInstance* player = Make(oPlayer);
  On(player->id, iv::IsChallengeCharacter) = 0;
  Global(gv::Player) = player->id;
  Step();
  EXPECT_EQ(On(door->id, iv::CurrentAnimation).Text(), "Open");
  // Still opening: nothing more happens; once open and the pod farther, it closes.
  pod->x = 1501;
  Step();
  EXPECT_EQ(On(door->id, iv::CurrentAnimation).Text(), "Open");
  On(door->id, iv::CurrentAnimation) = "Idle_Open";
  On(door->id, iv::AnimationComplete) = 1;
  Step();
  EXPECT_EQ(On(door->id, iv::CurrentAnimation).Text(), "Close");
  // A station of another faction never moves its door.
  On(door->id, iv::CurrentAnimation) = "Idle_Closed";
  On(door->id, iv::AnimationComplete) = 1;
  On(id_, iv::FactionIndex) = 2;
  pod->x = 100;
  Step();
  EXPECT_EQ(On(door->id, iv::CurrentAnimation).Text(), "Idle_Closed");
}

// The exterior fades out while the player is here and back in otherwise, one per game second,
// held between 0 and 1; both requests last one step.
TEST_F(StationStepTest, TheExteriorFadesWhileRequestedAndTheRequestsLastOneStep) {
  On(id_, iv::MyBuilding) = Make(oMarker)->id;
  const double perStep = Run(qsl_Script_GameSecondsPassed).Real();
  On(id_, iv::InRange) = 1;
  Step();
  EXPECT_DOUBLE_EQ(Var(iv::ExteriorAlpha).Real(), 1 - perStep);
  EXPECT_EQ(Var(iv::InRange).Real(), 0);
  EXPECT_EQ(Var(iv::NeedsRocks).Real(), 0);
  On(id_, iv::ExteriorAlpha) = perStep / 2;
  On(id_, iv::InRange) = 1;
  Step();
  EXPECT_EQ(Var(iv::ExteriorAlpha).Real(), 0);
  On(id_, iv::MyBuilding) = oNoone;
  On(id_, iv::ExteriorAlpha) = 1 - perStep / 2;
  Step();
  EXPECT_EQ(Var(iv::ExteriorAlpha).Real(), 1);
}

// Six rocks while requested and the asteroid shows, their orbit within its range; unrequested, they
// go once the three seconds of grace have run down (not refilled by a new request).
TEST_F(StationStepTest, SixRocksComeWhenRequestedAndGoAfterTheirGrace) {
  const auto rocks = [&] { return Live(oStationRock); };
  On(id_, iv::AsteroidAlpha) = 0;
  On(id_, iv::NeedsRocks) = 1;
  Step();
  EXPECT_TRUE(rocks().empty());
  On(id_, iv::AsteroidAlpha) = 1;
  On(id_, iv::NeedsRocks) = 1;
  Step();
  ASSERT_EQ(rocks().size(), 6u);
  for (CInstance* r : rocks()) {
    EXPECT_EQ(On(r->id, iv::MyStation), id_);
    const double d = On(r->id, iv::OrbitDistance).Real();
    EXPECT_GE(d, 4 * 4 * 200.0);
    EXPECT_LE(d, 4 * 5 * 200.0);
    const int32_t sprite = r->sprite_index;
    EXPECT_TRUE(sprite == sStationRockSmall || sprite == sStationRockBig);
    EXPECT_FLOAT_EQ(r->image_xscale, static_cast<float>(On(r->id, iv::Scale).Real()));
  }
  EXPECT_EQ(Var(iv::SecondsToHangOnToRocks).Real(), 3);
  const double perStep = Run(qsl_Script_GameSecondsPassed).Real();
  const int graceSteps = static_cast<int>(std::ceil(3 / perStep - 1e-9));
  for (int n = 0; n < graceSteps - 1; ++n) Step();
  EXPECT_EQ(rocks().size(), 6u);
  On(id_, iv::NeedsRocks) = 1;
  Step();  // requested again: the grace is not refilled
  EXPECT_EQ(Var(iv::HasRocks).Real(), 1);
  Step();
  EXPECT_TRUE(rocks().empty());
  EXPECT_EQ(Var(iv::HasRocks).Real(), 0);
}


// Three rocks in four are small, at one to three times the station's rock scale; the big ones at
// one to two times it. Over twenty rings both kinds show and each keeps to its own range.
TEST_F(StationStepTest, SmallRocksScaleOneToThreeTimesAndBigOnesOneToTwo) {
  const double m = Var(iv::RockScaleMultiplier).Real();
  ASSERT_GT(m, 0);
  for (int ring = 0; ring < 20; ++ring) {
    On(id_, iv::HasRocks) = 0;
    On(id_, iv::AsteroidAlpha) = 1;
    On(id_, iv::NeedsRocks) = 1;
    Step();
  }
  size_t small = 0, big = 0;
  double smallTop = 0, bigTop = 0;
  for (CInstance* r : Live(oStationRock)) {
    const double scale = On(r->id, iv::Scale).Real() / m;
    EXPECT_GE(scale, 1);
    if (r->sprite_index == sStationRockBig) {
      ++big;
      EXPECT_LE(scale, 2);
      bigTop = std::max(bigTop, scale);
    } else {
      ASSERT_EQ(r->sprite_index, sStationRockSmall);
      ++small;
      EXPECT_LE(scale, 3);
      smallTop = std::max(smallTop, scale);
    }
  }
  ASSERT_EQ(small + big, 120u);
  EXPECT_GT(big, 15u);
  EXPECT_GT(small, 70u);
  EXPECT_GT(smallTop, 2.5);
  EXPECT_GT(bigTop, 1.5);
}

// The step's look has no stronghold case: whatever the star look gave, a friendly station is the
// pale blue friendly star at twice its scale (3000 at least) and any other, stronghold or not,
// the white dust at its own scale.
TEST_F(StationStepTest, TheActiveLookReplacesTheStarLookAndHasNoStrongholdCase) {
  struct Case {
    const char* name;
    double faction, stronghold, initialScale;
    int32_t sprite;
    bool paleBlue;
    double scale;
  };
  const Case kCases[] = {
      {"friendly, small star", 4, 0, 1000, sFriendlyStationStar, true, 3000},
      {"friendly stronghold", 4, 1, 2000, sFriendlyStationStar, true, 4000},
      {"hostile", 1, 0, 1200, sDust2, false, 1200},
      {"hostile stronghold", 1, 1, 1200, sDust2, false, 1200},
  };
  Global(gv::PaleFriendlyBlue) = 16299106;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    On(id_, iv::FactionIndex) = c.faction;
    On(id_, iv::Stronghold) = c.stronghold;
    On(id_, iv::InitialStarScale) = c.initialScale;
    station_->image_index = 0;
    Step();
    EXPECT_EQ(station_->sprite_index, c.sprite);
    EXPECT_EQ(static_cast<double>(station_->image_blend), c.paleBlue ? 16299106 : 16777215);
    EXPECT_EQ(Var(iv::Scale).Real(), c.scale);
    EXPECT_FLOAT_EQ(station_->image_xscale, static_cast<float>(c.scale));
    EXPECT_FLOAT_EQ(station_->image_yscale, static_cast<float>(c.scale));
  }
  EXPECT_TRUE(host_.Errors().Empty()) << host_.Errors().Last();
}

namespace {

// What the step holds in its exterior, heat radius and target slots is tested for existence as
// Exists answers it, whatever the value: a live, destroyed or deactivated instance, oNoone with and
// without an instance of that object, an object index with and without instances, or a number that
// names nothing. A missing exterior or heat radius is made again; a target that exists keeps a due
// sensor on.
TEST_F(StationStepTest, EachHeldInstanceExistsAsExistsAnswers) {
  Surroundings();
  const Value radius = Var(iv::MyRadius);
  struct Case {
    const char* name;
    std::function<Value()> make;
  };
  // Near, with a radius, as a target the check keeps.
  const auto made = [&](int32_t object) {
    CInstance* in = Make(object, 100, 0);
    On(in->id, iv::Radius) = 100;
    return Value(in->id);
  };
  const Case kCases[] = {
      {"a live instance", [&] { return made(oMarker); }},
      {"a destroyed instance",
       [&] {
         CInstance* gone = Make(oMarker);
         Kill(gone);
         return Value(gone->id);
       }},
      {"a deactivated instance",
       [&] {
         CInstance* asleep = Make(oMarker);
         asleep->deactivated = true;
         return Value(asleep->id);
       }},
      {"oNoone, none made", [] { return Value(oNoone); }},
      {"oNoone, one made",
       [&] {
         made(oNoone);
         return Value(oNoone);
       }},
      {"an object index with an instance",
       [&] {
         made(oBlob);
         return Value(oBlob);
       }},
      {"an object index without one", [] { return Value(oStationDoor); }},
      {"a number naming nothing", [] { return Value(-4); }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const Value held = c.make();
    const bool exists = Exists(held);
    // The exterior, made again when missing.
    On(id_, iv::MyExterior) = held;
    Step();
    EXPECT_EQ(Var(iv::MyExterior) == held, exists);
    // The target, keeping the due sensor on while it exists (the camera is far).
    On(id_, iv::MyExterior) = Make(oAsteroidExterior)->id;
    On(id_, iv::Target) = held;
    On(radius, iv::Enabled) = 0;
    Due(true);
    Step();
    EXPECT_EQ(On(radius, iv::Enabled).Real(), exists ? 1 : 0);
    On(id_, iv::Target) = oNoone;
    for (CInstance* in : Live(oNoone)) Kill(in);
  }
  EXPECT_TRUE(host_.Errors().Empty()) << host_.Errors().Last();
}

// oNoone's answer is kept only while the step makes nothing: an oNoone made with the exterior in the
// step's second stage is found by the sensor's test of the target in its fourth, and one made with
// the heat radius by the interior stage's test of the building, which then builds none.
TEST_F(StationStepTest, WhatTheStepMakesIsSeenByItsLaterTests) {
  Surroundings();
  const Value radius = Var(iv::MyRadius);
  // instance_create makes an oNoone beside every instance of this object while the test runs.
  static int32_t beside = -1;
  static BuiltinFunction create = nullptr;
  create = BuiltinTable_Entry(BuiltinTable_Find("instance_create"))->body;
  BuiltinTable_ReplaceBody("instance_create", [](ScriptValue* r, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
    create(r, self, other, argc, args);
    if (argc > 2 && args[2].Kind() == KIND_REAL && args[2].real == beside) {
      ScriptValue made, noone[3];
      ScriptValue_InitUndefined(&made);
      ScriptValue_InitReal(&noone[0], 0);
      ScriptValue_InitReal(&noone[1], 0);
      ScriptValue_InitReal(&noone[2], oNoone);
      create(&made, self, other, 3, noone);
    }
  });
  struct Restore {
    ~Restore() { BuiltinTable_ReplaceBody("instance_create", create); }
  } restore;
  // The building's test, the step's first, asks about oNoone before anything is made; the pod
  // and the player are gone (not oNoone), so only the target can keep the sensor on.
  On(id_, iv::MyBuilding) = oNoone;
  CInstance* gone = Make(oMarker);
  Kill(gone);
  Global(gv::PlayerShip) = gone->id;
  Global(gv::Player) = gone->id;
  const struct {
    int32_t object;
    bool inRange;
    double sensor;
  } kCases[] = {{oAsteroidExterior, false, 1}, {oHeatRadius, true, 0}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.object);
    beside = c.object;
    const Value holder = c.object == oHeatRadius ? Var(iv::MyRadius) : Var(iv::MyExterior);
    Kill(InstanceTable_Lookup(static_cast<int32_t>(holder.Int())));
    On(id_, iv::Target) = oNoone;
    On(Var(iv::MyRadius), iv::Enabled) = 0;
    On(id_, iv::InRange) = c.inRange;
    Due(true);
    Step();
    EXPECT_EQ(Live(oNoone).size(), 1u);
    EXPECT_EQ(On(radius, iv::Enabled).Real(), c.sensor);
    EXPECT_EQ(Var(iv::MyBuilding).Real(), oNoone);
    for (CInstance* in : Live(oNoone)) Kill(in);
  }
  beside = -1;
  EXPECT_TRUE(host_.Errors().Empty()) << host_.Errors().Last();
}

}  // namespace

namespace {

// The ring of rocks logs each of its turns on "Rocks" while that channel is read (here white-listed
// for the log file): the lines are the same whether or not anybody reads them, and none is written
// while nobody does.
TEST_F(StationStepTest, TheRockLinesAreLoggedWhileTheirChannelIsRead) {
  On(id_, iv::MyBuilding) = Make(oMarker)->id;
  On(id_, iv::AsteroidAlpha) = 1;
  WatchLog();
  On(id_, iv::InRange) = 1;
  Step();
  EXPECT_TRUE(LogLines("Rocks").empty());
  EXPECT_EQ(Live(oStationRock).size(), 6u);
  Run(qsl_Script_SetAdd, {Global(gv::LogWhiteList), "Rocks"});
  struct Turn {
    const char* name;
    bool inRange, needsRocks;
    double graceLeft;
    std::vector<std::string> lines;
    size_t rocks;
  };
  const Turn kTurns[] = {
      {"requested while the rocks are there", false, true, 3, {"NeedsRocks ", "HasRocks "}, 6},
      {"unrequested, in their grace", false, false, 3, {"NeedsRocks == false ", "HasRocks, destroying "}, 6},
      {"unrequested, the grace over", false, false, 0.001, {"NeedsRocks == false ", "HasRocks, destroying "}, 0},
      {"unrequested, none left", false, false, 3, {"NeedsRocks == false ", "HasRocks == false "}, 0},
      {"the player here, none there", true, false, 3,
       {"InRange, NeedsRocks 1 ", "NeedsRocks ", "HasRocks == false, creating ", "HasRocks "}, 6},
  };
  for (const Turn& t : kTurns) {
    SCOPED_TRACE(t.name);
    const size_t before = LogLines("Rocks").size();
    On(id_, iv::InRange) = t.inRange;
    On(id_, iv::NeedsRocks) = t.needsRocks;
    On(id_, iv::SecondsToHangOnToRocks) = t.graceLeft;
    Step();
    const std::vector<std::string> all = LogLines("Rocks");
    EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()), t.lines);
    EXPECT_EQ(Live(oStationRock).size(), t.rocks);
  }
  EXPECT_TRUE(host_.Errors().Empty()) << host_.Errors().Last();
}

}  // namespace

namespace {

// The heat radius takes the station's faction each step, shows the interior only for the player's
// faction, and glows at the asteroid's alpha, a tenth of it for the player's faction.
TEST_F(StationStepTest, TheHeatRadiusTakesTheStationsFactionAndAlpha) {
  Surroundings();
  const Value radius = Var(iv::MyRadius);
  const struct {
    double faction, asteroidAlpha;
    double showInterior, maxAlpha;
  } kCases[] = {{4, 0.8, 1, 0.08}, {2, 0.8, 0, 0.8}, {4, 0, 1, 0}, {1, 1, 0, 1}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.faction);
    On(id_, iv::FactionIndex) = c.faction;
    On(id_, iv::AsteroidAlpha) = c.asteroidAlpha;
    Step();
    EXPECT_EQ(On(radius, iv::FactionIndex).Real(), c.faction);
    EXPECT_EQ(On(radius, iv::ShowInterior).Real(), c.showInterior);
    EXPECT_DOUBLE_EQ(On(radius, iv::MaxAlpha).Real(), c.maxAlpha);
  }
}

}  // namespace

}  // namespace
