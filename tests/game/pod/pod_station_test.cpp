// Stations and the pod: the scan finds the nearest station and ship and the nearest thing of
// interest; a friendly station pulls the pod in within one and a half radii and docks it within
// three quarters; who may dock; docking (from an airlock too), the approach into the bay and the
// door's timing, damage discarded, the instant dock, and leaving through the dock lift's request.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/pod_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/utilities_scripts.h"
#include "object/instance.h"
#include "pod_fixture.h"
#include "station_interior_fixture.h"

using namespace game;

namespace {

class PodStationTest : public PodTest {
 protected:
  PodStationTest() {
    Global(gv::IndependentFactionIndex) = 5;
    Global(gv::HomeStation) = oNoone;
    pod_ = NewPod(0, 0);
    id_ = pod_->id;
    pilot_ = Pilot(pod_);
    PodStep(pod_, 2);
  }
  // A station of a faction at a distance due east, of radius 1000, with its interior built.
  CInstance* StationAt(double distance, double faction) {
    CInstance* station = Make(oStation, static_cast<float>(distance), 0);
    RunEvent(station, 0, 0);
    const Value id = station->id;
    On(id, iv::Parent) = id;
    On(id, iv::FactionIndex) = faction;
    On(id, iv::Radius) = 1000;
    On(id, iv::Name) = "Halcyon";
    On(id, iv::ExteriorAlpha) = 1;
    On(id, iv::MyBuilding) = Make(oMarker)->id;
    // Its dock door, shut.
    On(id, iv::MyDoor) = Spawn(oStationDoor)->id;
    return station;
  }
  // The station's door: its state, and its movement run to the end as its steps would.
  static std::string DoorState(const Value& station) { return On(On(station, iv::MyDoor), iv::CurrentAnimation).Text(); }
  static bool DoorDone(const Value& station) { return On(On(station, iv::MyDoor), iv::AnimationComplete).Real() > 0.5; }
  static void FinishDoor(const Value& station) {
    const Value door = On(station, iv::MyDoor);
    const std::string state = On(door, iv::CurrentAnimation).Text();
    if (state == "Open") On(door, iv::CurrentAnimation) = "Idle_Open";
    if (state == "Close") On(door, iv::CurrentAnimation) = "Idle_Closed";
    On(door, iv::AnimationComplete) = 1;
  }
  // Steps until the station search has run (ten times a second).
  void Search() { PodStep(pod_, 7); }
  void At(double x) {
    pod_->x = static_cast<float>(x);
    pod_->y = 0;
    On(id_, iv::xReal) = x;
    On(id_, iv::yReal) = 0;
    On(id_, iv::xSpeed) = 0;
    On(id_, iv::ySpeed) = 0;
  }
  double Get(InstanceSlot slot) const { return On(id_, slot).Real(); }
  CInstance *pod_, *pilot_;
  Value id_;
};

TEST_F(PodStationTest, AFriendlyStationPullsThePodInAndDocksItDeeperIn) {
  CInstance* station = StationAt(100000, 5);
  At(100000 - 5000);
  Search();
  EXPECT_EQ(On(id_, iv::NearestStation), station->id);
  EXPECT_EQ(On(id_, iv::NearestThing), station->id);  // liberated stations are of interest
  const struct {
    double distance;
    bool pulled, docked;
  } cases[] = {{1600, false, false}, {1510, false, false}, {1490, true, false}, {900, true, false},
               {760, true, false},   {740, true, true},    {700, true, true}};
  for (const auto& c : cases) {
    At(100000 - c.distance);
    RunEvent(pod_, 3, 0);
    EXPECT_EQ(Get(iv::xSpeed) > 0, c.pulled) << c.distance;
    EXPECT_EQ(Get(iv::NewState), c.docked ? 2 : 0) << c.distance;
  }
  EXPECT_EQ(On(id_, iv::DockedStation), station->id);
}

TEST_F(PodStationTest, APodLeavingAStationIsNeitherPulledNorDockedUntilItIsClear) {
  StationAt(100000, 5);
  At(100000 - 5000);
  Search();
  On(id_, iv::LeavingStation) = 1;
  At(100000 - 700);
  RunEvent(pod_, 3, 0);
  EXPECT_EQ(Get(iv::xSpeed), 0);
  EXPECT_EQ(Get(iv::NewState), 0);
  EXPECT_EQ(Get(iv::LeavingStation), 1);
  At(100000 - 1600);
  RunEvent(pod_, 3, 0);
  EXPECT_EQ(Get(iv::LeavingStation), 0);
}

TEST_F(PodStationTest, WhichStationsDockThePodAndWhichAreOfInterest) {
  const struct {
    const char* what;
    double faction;
    bool docks, ofInterest;
  } cases[] = {
      {"the player's own faction", 4, true, false},
      {"liberated", 5, true, true},
      {"hostile", 2, false, false},
  };
  for (const auto& c : cases) {
    CInstance* station = StationAt(100000, c.faction);
    At(100000 - 5000);
    Search();
    EXPECT_EQ(On(id_, iv::NearestThing), c.ofInterest ? Value(station->id) : Value(oNoone)) << c.what;
    At(100000 - 700);
    RunEvent(pod_, 3, 0);
    EXPECT_EQ(Get(iv::NewState), c.docks ? 2 : 0) << c.what;
    On(id_, iv::State) = 0;
    On(id_, iv::NewState) = 0;
    On(id_, iv::PreviousState) = 0;
    station->x = 1e8;
  }
}

// A ship is of interest (its nearest airlock, else the ship) only while it is nearer than the
// nearest station and within the sensors: as near as the station, or at the sensors' edge, it is not.
TEST_F(PodStationTest, AShipIsOfInterestOnlyNearerThanTheStationAndWithinTheSensors) {
  CInstance* station = StationAt(1000, 2);  // hostile: of no interest itself
  const struct {
    const char* what;
    double ship, sensors;
    bool ofInterest;
  } cases[] = {
      {"nearer than the station", 999, 30000, true},
      {"as near as the station", 1000, 30000, false},
      {"nearer, just within the sensors", 999, 1000, true},
      {"nearer, at the sensors' edge", 999, 999, false},
  };
  for (const auto& c : cases) {
    At(0);
    CInstance* ship = Make(oMarker, static_cast<float>(-c.ship), 0);
    On(id_, iv::NearestStation) = station->id;
    On(id_, iv::NearestStationDistance) = 1000;
    On(id_, iv::NearestShip) = ship->id;
    On(id_, iv::SensorRange) = c.sensors;
    // The nearest station and ship are as set here: no scan this step.
    ClockBeforeScans(pod_, false);
    PodStep(pod_);
    EXPECT_EQ(Get(iv::NearestShipDistance), c.ship) << c.what;
    const Value thing = On(id_, iv::NearestThing);
    if (c.ofInterest) {
      ASSERT_NE(thing, Value(oNoone)) << c.what;
      EXPECT_TRUE(thing == Value(ship->id) || On(thing, bv::object_index) == Value(oAirlock)) << c.what;
      EXPECT_GT(Get(iv::NearestThingDistance), 0) << c.what;
    } else {
      EXPECT_EQ(thing, Value(oNoone)) << c.what;
    }
    ship->x = 1e8;
  }
}

TEST_F(PodStationTest, AChallengeCharacterMayDockOnlyOnceItsWorkIsDone) {
  EXPECT_EQ(Run(qsl_Script_PlayerShipIsAllowedToDockAtStation).Real(), 1);
  On(pilot_->id, iv::IsChallengeCharacter) = 1;
  On(pilot_->id, iv::PersonalMissionState) = 0;
  EXPECT_EQ(Run(qsl_Script_PlayerShipIsAllowedToDockAtStation).Real(), 1);  // no mission
  CInstance* mission = Make(oMission);
  Global(gv::Mission) = mission->id;
  On(mission->id, iv::Type) = "Assassinate";
  On(mission->id, iv::AssassinationCompleted) = 0;
  EXPECT_EQ(Run(qsl_Script_PlayerShipIsAllowedToDockAtStation).Real(), 0);
  On(mission->id, iv::AssassinationCompleted) = 1;
  EXPECT_EQ(Run(qsl_Script_PlayerShipIsAllowedToDockAtStation).Real(), 1);
  On(mission->id, iv::AssassinationCompleted) = 0;
  On(pilot_->id, iv::PersonalMissionState) = 3;
  EXPECT_EQ(Run(qsl_Script_PlayerShipIsAllowedToDockAtStation).Real(), 1);
  On(pilot_->id, iv::PersonalMissionState) = 0;
  // The objective secured in the pod.
  CInstance* objective = Make(oMarker);
  Global(gv::Objective) = objective->id;
  On(objective->id, iv::Parent) = id_;
  EXPECT_EQ(Run(qsl_Script_PlayerShipIsAllowedToDockAtStation).Real(), 1);
  On(objective->id, iv::Parent) = objective->id;
  EXPECT_EQ(Run(qsl_Script_PlayerShipIsAllowedToDockAtStation).Real(), 0);
  Global(gv::Player) = oNoone;
  EXPECT_EQ(Run(qsl_Script_PlayerShipIsAllowedToDockAtStation).Real(), 0);
}

TEST_F(PodStationTest, DockingRecordsItselfAndUnlocksOutOfGasOnTheReserve) {
  WatchAchievements();
  CInstance* box = Make(oBlackBox);
  On(box->id, iv::BlackBoxCount) = 0;
  for (double emergency : {0.0, 1.0}) {
    ForgetCalls();
    CInstance* station = StationAt(100000, 5);
    On(id_, iv::State) = 0;
    On(id_, iv::NewState) = 0;
    On(id_, iv::EmergencyFuel) = emergency;
    Run(qsl_Script_PlayerShipDockAtStation, {station->id}, pod_);
    EXPECT_EQ(Get(iv::NewState), 2);
    EXPECT_EQ(CallsOf("UnlockAchievement").size(), emergency ? 1u : 0u);
    if (emergency) {
      EXPECT_EQ(CallsOf("UnlockAchievement")[0].args[0].Text(), "ACH_OUT_OF_GAS");
    }
    const Value line = On(box->id, iv::BlackBoxText)[On(box->id, iv::BlackBoxCount) - 1];
    EXPECT_NE(line.Text().find("Player's Ship docked at Halcyon"), std::string::npos) << line.Text();
    // A second request in state 2 does nothing.
    On(id_, iv::State) = 2;
    On(id_, iv::Autopilot) = 1;
    ForgetCalls();
    Run(qsl_Script_PlayerShipDockAtStation, {station->id}, pod_);
    EXPECT_EQ(Get(iv::Autopilot), 1);
  }
}

TEST_F(PodStationTest, APodDockedAtAnAirlockLeavesItForTheStation) {
  CInstance* ship = Ship(0, 51);
  CInstance* airlock = nullptr;
  for (CInstance* a : AirlocksOf(ship))
    if (On(a->id, iv::Dockable).Real() == 1 && On(a->id, iv::Breach).Real() == 0) airlock = a;
  ASSERT_NE(airlock, nullptr);
  On(camera_->id, iv::Object) = oNoone;
  On(pilot_->id, iv::Controlling) = oNoone;
  Run(qsl_Script_DockWithAirlock, {airlock->id}, pod_);
  PodStep(pod_, 1);
  ASSERT_EQ(Get(iv::State), 1);
  CInstance* station = StationAt(100000, 5);
  Run(qsl_Script_PlayerShipDockAtStation, {station->id, 1}, pod_);
  EXPECT_EQ(On(id_, iv::Parent), id_);
  EXPECT_NEAR(std::hypot(Get(iv::xSpeed), Get(iv::ySpeed)), 0, 1e-6);
  EXPECT_EQ(Get(iv::NewState), 2);
  EXPECT_EQ(Get(iv::InstantDock), 1);
  EXPECT_EQ(Get(iv::HidePlayerShip), 1);
}

class PodStationDockedTest : public PodStationTest {
 protected:
  PodStationDockedTest() {
    // Docking builds the station's interior: a ship made by its creation, whose generation
    // defaults read the kit tables the start fills before any controller exists, seated and
    // furnished from what the start gives the stations.
    RunStartTables();
    Run(PrepareStationInteriors);
    // Set with the start's faction table: a faction's character may visit a new interior.
    Global(gv::EnemyFactionCount) = 4;
    // A station of the player's faction whose interior is not built yet: docking builds it, as it
    // does in the game for a station whose building has not been made.
    station_ = StationAt(100000, 4);
    sid_ = station_->id;
    On(sid_, iv::MyBuilding) = oNoone;
    At(100000 - 20);
    Run(qsl_Script_PlayerShipDockAtStation, {sid_}, pod_);
    ForgetCalls();
  }
  CInstance* station_;
  Value sid_;
};

TEST_F(PodStationDockedTest, ThePodEntersTheBayOnlyOnceTheDoorHasOpened) {
  PodStep(pod_);  // the flying state's last step
  PodStep(pod_);  // the entering step: the door starts to open
  EXPECT_EQ(Get(iv::State), 2);
  EXPECT_EQ(DoorState(sid_), "Open");
  EXPECT_FALSE(DoorDone(sid_));
  EXPECT_EQ(Get(iv::CompletedDocking), 0);
  EXPECT_EQ(On(sid_, iv::NeedsRocks).Real(), 1);
  // Near and slow, but the door still opening: pulled on.
  At(100000 - 31);
  On(id_, iv::MeasuredSpeed) = 0;
  RunEvent(pod_, 3, 0);
  EXPECT_EQ(Get(iv::CompletedDocking), 0);
  EXPECT_GT(Get(iv::xSpeed), 0);
  // The door open, but 32 away: pulled on.
  FinishDoor(sid_);
  At(100000 - 32);
  RunEvent(pod_, 3, 0);
  EXPECT_EQ(Get(iv::CompletedDocking), 0);
  // 31 away: in the bay, the door closed behind it, the pod hidden and mended, the pilot aboard.
  At(100000 - 31);
  On(id_, iv::EmergencyFuel) = 1;
  On(id_, iv::Fuel) = 5;
  ForgetCalls();
  RunEvent(pod_, 3, 0);
  EXPECT_EQ(Get(iv::CompletedDocking), 1);
  EXPECT_EQ(DoorState(sid_), "Close");
  // Hidden, mended and aboard only once the door has shut behind it.
  EXPECT_EQ(Get(iv::HidePlayerShip), 0);
  FinishDoor(sid_);
  RunEvent(pod_, 3, 0);
  EXPECT_EQ(Get(iv::HidePlayerShip), 1);
  EXPECT_EQ(On(sid_, iv::InRange).Real(), 1);
  EXPECT_EQ(Get(iv::EmergencyFuel), 0);
  EXPECT_EQ(Get(iv::MaxFuel), 70);
  EXPECT_EQ(Get(iv::Fuel), 70);
  // The pilot walks into the station's building, at the station.
  EXPECT_EQ(On(pilot_->id, iv::Parent), On(sid_, iv::MyBuilding));
  EXPECT_EQ(pilot_->x, station_->x);
  EXPECT_EQ(On(camera_->id, iv::Object), pilot_->id);
  EXPECT_EQ(pod_->x, station_->x);
  // Damage does not reach it.
  On(id_, iv::DamageSignal) = 1;
  PodStep(pod_);
  EXPECT_EQ(Get(iv::DamageSignal), 0);
  EXPECT_EQ(Get(iv::State), 2);
}

TEST_F(PodStationDockedTest, TheDockLiftsRequestLetsThePodOutOnceTheStationShowsItsOutside) {
  PodStep(pod_, 3);
  FinishDoor(sid_);
  At(100000 - 10);
  PodStep(pod_);
  ASSERT_EQ(Get(iv::CompletedDocking), 1);
  FinishDoor(sid_);
  PodStep(pod_);
  On(pilot_->id, iv::Controlling) = oNoone;
  On(camera_->id, iv::Object) = pilot_->id;
  Run(qsl_Script_UndockFromStation);
  EXPECT_EQ(Get(iv::StationUndockSignal), 1);
  EXPECT_EQ(Get(iv::LeavingStation), 1);
  EXPECT_EQ(On(pilot_->id, iv::Controlling), id_);
  EXPECT_EQ(On(camera_->id, iv::Object).Real(), oPlayerShip);
  // Held behind the shut door while the station's outside is still fading in.
  On(sid_, iv::ExteriorAlpha) = 0.5;
  // Left open, the door is shut at once, without its closing movement.
  On(On(sid_, iv::MyDoor), iv::CurrentAnimation) = "Idle_Open";
  ForgetCalls();
  PodStep(pod_);
  EXPECT_EQ(Get(iv::HidePlayerShip), 1);
  EXPECT_EQ(Get(iv::UndockingFromStation), 0);
  EXPECT_EQ(DoorState(sid_), "Idle_Closed");
  EXPECT_TRUE(DoorDone(sid_));
  // The outside shown: the interior goes, the door opens and the pod shows.
  On(sid_, iv::ExteriorAlpha) = 1;
  const Value building = On(sid_, iv::MyBuilding);
  PodStep(pod_);
  EXPECT_EQ(Get(iv::UndockingFromStation), 1);
  EXPECT_EQ(Get(iv::HidePlayerShip), 0);
  EXPECT_FALSE(static_cast<bool>(Run(qsl_Script_Exists, {building})));
  EXPECT_EQ(Animation(pod_), "Idle");
  // Flying once the door has opened.
  PodStep(pod_);
  EXPECT_EQ(Get(iv::State), 2);
  EXPECT_EQ(DoorState(sid_), "Open");
  FinishDoor(sid_);
  PodStep(pod_);
  EXPECT_EQ(Get(iv::State), 0);
}

TEST_F(PodStationDockedTest, AnInstantDockMendsAndHidesThePodInItsFirstStep) {
  // Far from the station, flying.
  On(id_, iv::State) = 0;
  On(id_, iv::NewState) = 0;
  At(50000);
  PodStep(pod_);
  ASSERT_EQ(Get(iv::State), 0);
  Run(qsl_Script_PlayerShipDockAtStation, {sid_, 1}, pod_);
  PodStep(pod_);  // the flying state's last step
  On(id_, iv::EmergencyFuel) = 1;
  On(id_, iv::Fuel) = 5;
  PodStep(pod_);
  EXPECT_EQ(Get(iv::EmergencyFuel), 0);  // mended on entering (and again in the bay, with nothing to mend)
  EXPECT_EQ(Get(iv::MaxFuel), 70);
  EXPECT_EQ(Get(iv::HidePlayerShip), 1);
  EXPECT_EQ(Get(iv::CompletedDocking), 1);
  EXPECT_EQ(Get(iv::InstantDock), 0);
  EXPECT_EQ(On(id_, iv::NearestStation), sid_);
  EXPECT_EQ(pod_->x, station_->x);
}

}  // namespace

