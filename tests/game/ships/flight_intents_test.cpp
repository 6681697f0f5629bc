// A ship in flight: the seconds left until it reaches a station of another faction and the capture
// zoom, giving up without bridge or thrusters, arrival by intent, the speed cap of each intent,
// and the flee signal turned into a flight to a safe station.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/flight_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/galaxy_scripts.h"
#include "game/generated/ships_scripts.h"
#include "game/ships/flight_fixture.h"
#include "support/temp_folder.h"

using namespace game;

namespace ships_flight_local {

class ShipsFlightTest : public FlightTest {
 protected:
  ShipsFlightTest() {
    On(oCamera, iv::ZoomPriority) = 0;
    On(oCamera, iv::CaptureDockingZoomPriority) = 7;
    On(oCamera, iv::InteriorViewSize) = 3000;
  }
  // A ship of faction 1 at (1000, 1000) with a bridge and two thrusters, nobody aboard.
  CInstance* Flier(double y = 1000) {
    CInstance* ship = FlyingShip({"BEE"}, 1000, y);
    On(ship->id, iv::FactionIndex) = 1;
    On(ship->id, iv::ContentsMustStayActive) = 1;
    On(ship->id, iv::AlarmTime) = 30;
    return ship;
  }
  void Course(CInstance* ship, CInstance* station) { Run(qsl_Script_SetCourseForStation, {station->id}, ship); }
};

// Whole seconds; a speed cap below 1 counts as 1; with the alarm up the same count is the alarm's.
TEST_F(ShipsFlightTest, TheSecondsLeftUntilAStationOfAnotherFaction) {
  struct Case {
    double speedToUse, alarm, seconds;
  } cases[] = {{500, 0, 2}, {0.5, 0, 1234}, {500, 1, 2}, {1234, 0, 1}, {2000, 1, 0}};
  double y = 1000;
  for (const Case& c : cases) {
    CInstance* ship = Flier(y);
    CInstance* station = Station(2, 1000 + 1234, y);
    y += 100000;
    Course(ship, station);
    On(ship->id, iv::xSpeed) = 100;
    On(ship->id, iv::SpeedToUse) = c.speedToUse;
    On(ship->id, iv::Alarm) = c.alarm;
    StepShip(ship);
    EXPECT_EQ(Real(ship, iv::TimeRemaining), c.seconds) << c.speedToUse;
    EXPECT_EQ(Real(ship, iv::AlarmSecondsLeft), c.alarm == 1 ? c.seconds : -1) << c.speedToUse;
  }
}

// Only a moving ship heading for a station not of the player's faction counts.
TEST_F(ShipsFlightTest, NoCountForThePlayersStationOrAtRest) {
  CInstance* ship = Flier();
  CInstance* home = Station(4, 1000 + 5000, 1000);
  Course(ship, home);
  On(ship->id, iv::xSpeed) = 100;
  StepShip(ship);
  EXPECT_EQ(Real(ship, iv::TimeRemaining), -1);
  CInstance* enemy = Station(2, 1000 + 5000, 1000);
  Course(ship, enemy);
  On(ship->id, iv::xSpeed) = 0;
  On(ship->id, iv::ySpeed) = 0;
  StepShip(ship);
  EXPECT_EQ(Real(ship, iv::TimeRemaining), -1);
}

// Under half a second left (that is, none) the camera is asked for a view of 20000 at the capture
// priority.
TEST_F(ShipsFlightTest, TheCaptureZoomAsTheShipArrives) {
  CInstance* ship = Flier();
  Course(ship, Station(2, 1000 + 1234, 1000));
  On(ship->id, iv::xSpeed) = 100;
  On(ship->id, iv::SpeedToUse) = 500;
  StepShip(ship);
  EXPECT_EQ(Real(camera_, iv::ZoomPriority), 0);
  On(ship->id, iv::SpeedToUse) = 5000;
  StepShip(ship);
  EXPECT_EQ(Real(ship, iv::TimeRemaining), 0);
  EXPECT_EQ(Real(camera_, iv::ZoomPriority), 7);
  EXPECT_NEAR(Real(camera_, iv::TargetViewSizePower), std::log10(20000), 1e-9);
}

TEST_F(ShipsFlightTest, WithoutBridgeOrThrustersTheShipStopsFlying) {
  struct Case {
    const char* ship;
  } cases[] = {{"BMM"}, {"MEE"}};
  for (const Case& c : cases) {
    CInstance* ship = FlyingShip({c.ship}, 1000, 1000);
    On(ship->id, iv::Intent) = "Deliver";
    Course(ship, Station(2, 9000, 1000));
    StepShip(ship);
    EXPECT_EQ(Real(ship, iv::Autopilot), 0) << c.ship;
    EXPECT_EQ(Real(ship, iv::Arrived), 0) << c.ship;
    EXPECT_EQ(On(ship->id, iv::Intent).Text(), "") << c.ship;
    EXPECT_EQ(Real(ship, iv::DestinationObject), oNoone) << c.ship;
  }
}

// A delivering, fleeing or player-sent ship docks at its station on arrival and is gone; without
// a station its intent is cleared; a patrolling ship just stops there.
TEST_F(ShipsFlightTest, ArrivalByIntent) {
  struct Case {
    const char* intent;
    bool toStation, docks;
    const char* intentAfter;
  } cases[] = {
      {"Deliver", true, true, ""},         {"Flee", true, true, ""},
      {"PlayerAutopilot", true, true, ""}, {"Deliver", false, false, ""},
      {"Patrol", true, false, "Patrol"},   {"Create Trade Route", false, false, ""},
  };
  // A dock, and each intent cleared for want of a station, is said on the docking channel.
  Global(gv::LogToDisk) = true;
  Run(qsl_Script_SetAdd, {Global(gv::LogWhiteList), "DockAtStation"});
  const auto linesFrom = [](int64_t from) {
    std::vector<std::string> out;
    for (int64_t i = from; i < Value(Global(gv::LogLineCount)).Int(); ++i) {
      const std::string line = Value(Global(gv::LogLines)[static_cast<double>(i)]).Text();
      if (line.find("[DockAtStation]") != std::string::npos) out.push_back(line.substr(line.find(' ') + 1));
    }
    return out;
  };
  double y = 1000;
  for (const Case& c : cases) {
    CInstance* ship = Flier(y);
    CInstance* station = Station(2, 1100, y);
    y += 100000;
    if (c.toStation) Course(ship, station);
    else Run(qsl_Script_AutopilotTo, {1100.0, Real(ship, bv::y)}, ship);
    On(ship->id, iv::Intent) = c.intent;
    const int64_t logged = Value(Global(gv::LogLineCount)).Int();
    StepShip(ship);
    EXPECT_EQ(Alive(ship), !c.docks) << c.intent;
    std::vector<std::string> said;
    if (c.docks) said = {"[DockAtStation] Dock at station called "};
    if (!c.toStation && std::string(c.intent) == "Deliver")
      said = {"[DockAtStation] Setting intent to nothing because destinationobject is noone "};
    if (std::string(c.intent) == "Create Trade Route")
      said = {"[DockAtStation] Setting intent to nothing because destinationobject is noone 2 "};
    EXPECT_EQ(linesFrom(logged), said) << c.intent;
    if (c.docks) continue;
    EXPECT_EQ(Real(ship, iv::Arrived), 1) << c.intent;
    EXPECT_EQ(Real(ship, iv::DestinationObject), oNoone) << c.intent;
    EXPECT_EQ(Real(ship, iv::HeadingToStation), 0) << c.intent;
    if (std::string(c.intent) != "Create Trade Route") {
      EXPECT_EQ(On(ship->id, iv::Intent).Text(), c.intentAfter) << c.intent;
    }
  }
}

// The cap of each intent; "Create Trade Route" and "Liberate" keep the one the ship had.
TEST_F(ShipsFlightTest, EachIntentSetsItsSpeedCap) {
  struct Case {
    const char* intent;
    double speed, moveFreely;
  } cases[] = {
      {"Deliver", 12000, 0},         {"Flee", 21000, 0}, {"Patrol", 12000, 1},           {"PlayerAutopilot", 300000, 0},
      {"", 21000, 1},                {"Dance", 21000, 1}, {"Create Trade Route", 777, 0}, {"Liberate", 777, 0},
  };
  double y = 1000;
  for (const Case& c : cases) {
    CInstance* ship = Flier(y);
    Course(ship, Station(2, 90000, y));
    y += 100000;
    On(ship->id, iv::Intent) = c.intent;
    On(ship->id, iv::SpeedToUse) = 777;
    StepShip(ship);
    EXPECT_EQ(Real(ship, iv::SpeedToUse), c.speed) << c.intent;
    EXPECT_EQ(Real(ship, iv::MoveFreely), c.moveFreely) << c.intent;
    EXPECT_EQ(On(ship->id, iv::Intent).Text(), c.intent);
  }
}

// Fleeing goes to the ship's flee station, else to its faction's nearest station, else nowhere
// but still as "Flee"; a dead ship only drops the signal; a ship without alarm time keeps it.
TEST_F(ShipsFlightTest, TheFleeSignal) {
  CInstance* near = Station(1, 5000, 1000);
  Station(1, 50000, 1000);
  CInstance* refuge = Station(1, 90000, 1000);
  Station(2, 1500, 1000);
  struct Case {
    const char* intent;
    bool fleeStation, dead, alarmTime;
    double target;  // 0 nowhere, 1 the flee station, 2 the nearest of its faction
  } cases[] = {
      {"Patrol", true, false, true, 1}, {"Patrol", false, false, true, 2}, {"Stop", true, false, true, 1},
      {"", true, false, true, 2},       {"Patrol", true, true, true, 0},   {"Patrol", true, false, false, 0},
  };
  for (const Case& c : cases) {
    CInstance* ship = Flier();
    On(ship->id, iv::Intent) = c.intent;
    On(ship->id, iv::FleeStation) = c.fleeStation ? refuge->id : oNoone;
    On(ship->id, iv::Dead) = c.dead ? 1 : 0;
    On(ship->id, iv::AlarmTime) = c.alarmTime ? 30 : -1;
    On(ship->id, iv::FleeSignal) = 1;
    StepShip(ship);
    const bool flees = !c.dead && c.alarmTime;
    EXPECT_EQ(On(ship->id, iv::Intent).Text(), flees ? "Flee" : c.intent) << c.intent << c.dead << c.alarmTime;
    EXPECT_EQ(Real(ship, iv::FleeSignal), c.alarmTime ? 0 : 1);
    const double expected = c.target == 1 ? refuge->id : c.target == 2 ? near->id : oNoone;
    EXPECT_EQ(Real(ship, iv::DestinationObject), expected) << c.intent << c.fleeStation;
    if (flees) {
      EXPECT_EQ(Real(ship, iv::SpeedToUse), 21000);
    }
    Run(qsl_Script_CancelAutopilot, {}, ship);
  }
}

TEST_F(ShipsFlightTest, AFleeingShipOfAFactionWithoutStationsFleesNowhere) {
  CInstance* ship = Flier();
  On(ship->id, iv::FactionIndex) = 3;
  On(ship->id, iv::Intent) = "Patrol";
  On(ship->id, iv::FleeSignal) = 1;
  StepShip(ship);
  EXPECT_EQ(On(ship->id, iv::Intent).Text(), "Flee");
  EXPECT_EQ(Real(ship, iv::Autopilot), 0);
}

// A capture ship whose course was cancelled raises the flee signal and, with alarm time, flees in the
// same step.
TEST_F(ShipsFlightTest, ACaptureShipWithoutItsStationFlees) {
  CInstance* home = Station(1, 5000, 1000);
  CInstance* ship = Flier();
  On(ship->id, iv::Intent) = "Create Trade Route";
  Run(qsl_Script_CancelAutopilot, {}, ship);  // its course was cancelled, not ended by arrival
  StepShip(ship);
  EXPECT_EQ(On(ship->id, iv::Intent).Text(), "Flee");
  EXPECT_EQ(Real(ship, iv::DestinationObject), home->id);
  EXPECT_EQ(Real(ship, iv::FleeSignal), 0);
}

// A delivering ship whose route can no longer be flown (its autopilot off, or its bridge or freight
// hold gone) disrupts the trade route between its two stations once: the route goes from both
// stations and the galaxy's table, the galaxy is saved, and the intent is cleared, so the next step
// flies at the plain speed limit and moves freely. A ship whose autopilot gives up for want of a
// bridge clears its intent before the route is looked at; a ship on no trade route breaks none.
TEST_F(ShipsFlightTest, ADeliveryThatCanNoLongerBeFlownDisruptsItsTradeRoute) {
  On(galaxy_->id, iv::GalaxyFilename) = "Galaxy.txt";
  On(galaxy_->id, iv::Over) = 0;
  On(galaxy_->id, iv::LiberationProgress) = 0;
  On(galaxy_->id, iv::LiberationsAvailable) = 0;
  On(galaxy_->id, iv::ColourA) = 0;
  On(galaxy_->id, iv::ColourB) = 0;
  On(galaxy_->id, iv::BackgroundVapourCloud) = sNull;
  On(galaxy_->id, iv::RouteCount) = 0;
  On(galaxy_->id, iv::DeactivatedObjectCount) = 0;
  On(galaxy_->id, iv::Surface) = -4;
  const std::string file = host_.SaveArea() + "/Galaxy.txt";
  auto link = [&](CInstance* a, CInstance* b) { Run(qsl_Script_CreateTradeRouteBetween, {a->id, b->id}, galaxy_); };
  enum Lost { kNothing, kBridge, kFreight };
  struct Case {
    Lost lost;
    bool autopilot, onRoute, broken;
  } cases[] = {
      {kNothing, true, true, false}, {kFreight, true, true, true},  {kNothing, false, true, true},
      {kBridge, false, true, true},  {kBridge, true, true, false},  {kFreight, true, false, false},
  };
  const char* const lostNames[] = {"nothing lost", "bridge lost", "freight lost"};
  double y = 1000;
  for (const Case& c : cases) {
    const std::string what =
        std::string(lostNames[c.lost]) + (c.autopilot ? ", flying" : ", idle") + (c.onRoute ? "" : ", off route");
    // Each station keeps another route, so that neither is left without one and taken.
    std::vector<CInstance*> stations;
    for (double x : {0.0, 90000.0})
      for (double dy : {0.0, 30000.0}) {
        stations.push_back(Station(1, x, y + dy));
        const Value id = stations.back()->id;
        On(id, iv::ConnectionCount) = 0;
        for (InstanceSlot satellite : {iv::MyExterior, iv::MyRadius, iv::MyTurret, iv::MyDoor}) On(id, satellite) = oNoone;
        // Where waking the galaxy for the save puts it back: where it stands.
        On(id, iv::GalacticX) = On(id, bv::x) - On(galaxy_->id, bv::x);
        On(id, iv::GalacticY) = On(id, bv::y) - On(galaxy_->id, bv::y);
      }
    CInstance* source = stations[0];
    CInstance* destination = stations[2];
    link(source, destination);
    link(source, stations[1]);
    link(destination, stations[3]);
    CInstance* ship = FlyingShip({"BEEF"}, 1000, y);
    y += 100000;
    Run(qsl_Script_InitialiseContentsGrid, {}, ship);  // as generation leaves it: a loss wakes the contents
    if (c.lost == kBridge) Run(qsl_Script_DestroyModule, {Cell(0, 0)->id, "missile"});
    if (c.lost == kFreight) Run(qsl_Script_DestroyModule, {Cell(0, 3)->id, "missile"});
    On(ship->id, iv::FactionIndex) = 1;
    On(ship->id, iv::AlarmTime) = 30;
    On(ship->id, iv::Intent) = "Deliver";
    On(ship->id, iv::SourceStation) = source->id;
    On(ship->id, iv::TradeRouteDestination) = c.onRoute ? Value(destination->id) : Value(oNoone);
    // Idle: its course was cancelled (not ended by arrival, after which it would have docked).
    Course(ship, destination);
    if (!c.autopilot) Run(qsl_Script_CancelAutopilot, {}, ship);
    On(ship->id, iv::FleeSignal) = 0;  // the alarm of a lost module would send it fleeing
    std::filesystem::remove(file);
    const double routes = Real(galaxy_, iv::RouteCount);
    host_.Errors().Clear();
    StepShip(ship);
    EXPECT_TRUE(host_.Errors().Empty()) << what << ": " << host_.Errors().Last();
    const bool kept = !c.broken && c.lost != kBridge;
    EXPECT_EQ(On(ship->id, iv::Intent).Text(), kept ? "Deliver" : "") << what;
    EXPECT_EQ(Real(galaxy_, iv::RouteCount), routes - (c.broken ? 1 : 0)) << what;
    EXPECT_EQ(Real(source, iv::ConnectionCount), c.broken ? 1 : 2) << what;
    EXPECT_EQ(Real(destination, iv::ConnectionCount), c.broken ? 1 : 2) << what;
    EXPECT_EQ(std::filesystem::exists(file), c.broken) << what;
    if (c.broken) {
      EXPECT_NE(ReadTestFile(file).find("FactionIndex = 1"), std::string::npos) << what;
      for (CInstance* s : {source, destination}) EXPECT_EQ(Real(s, iv::FactionIndex), 1) << what;
      StepShip(ship);
      EXPECT_EQ(Real(ship, iv::SpeedToUse), 21000) << what;
      EXPECT_EQ(Real(ship, iv::MoveFreely), 1) << what;
    }
    Run(qsl_Script_CancelAutopilot, {}, ship);
  }
}

}  // namespace ships_flight_local
