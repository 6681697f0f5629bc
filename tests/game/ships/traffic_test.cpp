// Traffic around the pod: the spawner's first values, the limits of traffic, the chance that
// follows the pod's speed, where a spawned ship appears and where it is bound, and seeded runs
// that keep every limit over many spawn checks.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "game/generated/tutorial_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/shipgen_scripts.h"
#include "game/ships/traffic_fixture.h"
#include "game/startup/crash.h"
#include "support/soak.h"
#include "value/random.h"

using namespace game;

namespace traffic_local {


class TrafficSpawnTest : public TrafficTest {
 protected:
  TrafficSpawnTest() {
    // Outside the rare shipment's window unless a test opens it: the registry of unique items is empty.
    Global(gv::UniqueItemCount) = 0;
    Global(gv::RareShipmentType) = oNoone;
  }
  double Var(CInstance* in, InstanceSlot slot) const { return On(in->id, slot).Real(); }
  // Steps the spawner for so many game seconds at 60 steps a second.
  void StepFor(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) Step();
  }
  // Makes every spawn check spawn (the chance at the pod's speed is above 1).
  void SureChance() { On(spawner_->id, iv::ChanceToSpawnShipAtSpeedLimit) = 1000; }
};

TEST_F(TrafficSpawnTest, TheSpawnerStartsWithItsLimitsAndAFirstCheckWithinASecond) {
  for (uint32_t seed = 1; seed <= static_cast<uint32_t>(SweepCount(200, 20)); ++seed) {
    Random_SetSeed(seed);
    CInstance* spawner = Spawner();
    EXPECT_EQ(Var(spawner, iv::MaximumModules), 300);
    EXPECT_EQ(Var(spawner, iv::MaximumShips), 4);
    EXPECT_EQ(Var(spawner, iv::SecondsBetweenSpawnChecks), 5);
    EXPECT_EQ(Var(spawner, iv::ChanceToSpawnShipAtSpeedLimit), 0.05);
    EXPECT_EQ(Var(spawner, iv::MinRareShipmentDelay), 15);
    EXPECT_EQ(Var(spawner, iv::MaxRareShipmentDelay), 45);
    const double check = Var(spawner, iv::SecondsUntilNextSpawnCheck);
    EXPECT_TRUE(check >= 0 && check < 1) << check;
    const double rare = Var(spawner, iv::SecondsUntilRareShipment);
    EXPECT_TRUE(rare >= 15 && rare <= 45) << rare;
    Doom(spawner);
  }
}

TEST_F(TrafficSpawnTest, TheRetiredScriptsOnlyReport) {
  const struct {
    ScriptFunction script;
    const char* message;
  } cases[] = {{qsl_Script_CullShipsAtIntervals, "CullShipsAtIntervals replaced by oShip self-culling"},
               {qsl_Script_CanCreatePatrollingShip, "CanCreatePatrillingShip is deprecated"},
               {qsl_Script_CanCreateTradeShip, "CanCreateTradeShip is deprecated"}};
  for (const auto& c : cases) {
    const long long before = Crash_ReportCount();
    Run(c.script);
    EXPECT_EQ(Crash_ReportCount(), before + 1) << c.message;
    bool said = false;
    for (const std::string& line : host_.ScriptLines()) said = said || line.find(c.message) != std::string::npos;
    EXPECT_TRUE(said) << c.message;
  }
  EXPECT_TRUE(Ships().empty());
}

// A station's patrol ship is made on the station's spawning circle at a place the pod cannot see,
// its own faction's, sent from the station to patrol for a bounty or a rescue; with every one of the
// twelve places in sight, none is made. A trade ship leaves the station for one of its routes.
TEST_F(TrafficSpawnTest, APatrolShipStartsOutOfSightAndATradeShipHeadsDownARoute) {
  CInstance* station = Station(0, 0, 2);
  On(station->id, iv::SpawnRange) = 100000;
  Pod(100000, 0, 0, 0, 20000);  // sees one place of the circle at most
  for (uint32_t seed : {1u, 2u, 3u}) {
    Random_SetSeed(seed);
    const size_t before = Ships().size();
    Run(qsl_Script_CreatePatrollingShip, {}, station);
    ASSERT_EQ(Ships().size(), before + 1) << seed;
    CInstance* ship = Ships().back();
    EXPECT_EQ(On(station->id, iv::MyShip).Real(), ship->id);
    EXPECT_NEAR(std::hypot(ship->x, ship->y), 100000, 1);
    EXPECT_GT(std::hypot(ship->x - 100000, ship->y), 20000) << seed;
    EXPECT_EQ(On(ship->id, iv::FactionIndex).Real(), 2);
    EXPECT_EQ(On(ship->id, iv::SourceStation).Real(), station->id);
    EXPECT_EQ(On(ship->id, iv::Intent).Text(), "Patrol");
    const std::string objective = On(ship->id, iv::ObjectiveType).Text();
    EXPECT_TRUE(objective == "Bounty" || objective == "Rescue Agent") << objective;
    // Laid out whole at once, as a ship of the station's faction.
    EXPECT_EQ(On(ship->id, iv::Generated).Real(), 1) << seed;
    EXPECT_GT(On(ship->id, iv::ModuleCount).Real(), 0) << seed;
    EXPECT_EQ(On(ship->id, iv::FactionObject).Real(), Global(gv::Factions)[2].Real()) << seed;
  }
  // The first place tried in sight: the next one, a twelfth of a turn on, is taken.
  for (uint32_t seed : {4u, 5u}) {
    Random_SetSeed(seed);
    const double start = random(360).Real();
    const double rad = start * M_PI / 180;
    Pod(100000 * std::cos(rad), -100000 * std::sin(rad), 0, 0, 20000);
    Random_SetSeed(seed);
    Run(qsl_Script_CreatePatrollingShip, {}, station);
    CInstance* ship = Ships().back();
    const double placed = std::atan2(-ship->y, ship->x) * 180 / M_PI;
    EXPECT_NEAR(std::fmod(placed - start + 720, 360), 30, 1e-3) << seed;
  }
  // Every place in sight.
  Pod(0, 0, 0, 0, 1000000);
  const size_t before = Ships().size();
  Run(qsl_Script_CreatePatrollingShip, {}, station);
  EXPECT_EQ(Ships().size(), before);

  CInstance* destination = Station(500000, 0, 2);
  On(station->id, iv::Connections)[0] = destination->id;
  On(station->id, iv::ConnectionCount) = 1;
  Run(qsl_Script_CreateTradeShip, {}, station);
  ASSERT_EQ(Ships().size(), before + 1);
  CInstance* trader = Ships().back();
  EXPECT_EQ(On(trader->id, iv::FactionIndex).Real(), 2);
  EXPECT_EQ(On(trader->id, iv::SourceStation).Real(), station->id);
  EXPECT_EQ(On(trader->id, iv::Intent).Text(), "Deliver");
  EXPECT_EQ(On(trader->id, iv::HeadingToStation).Real(), 1);
  EXPECT_EQ(On(trader->id, iv::TradeRouteDestination).Real(), destination->id);
  EXPECT_EQ(On(trader->id, iv::DestinationObject).Real(), destination->id);
  EXPECT_EQ(On(trader->id, iv::Generated).Real(), 1);
  EXPECT_GT(On(trader->id, iv::ModuleCount).Real(), 0);
  EXPECT_EQ(On(trader->id, iv::FactionObject).Real(), Global(gv::Factions)[2].Real());
}

TEST_F(TrafficSpawnTest, TooManyShipsCountsGeneratedTrafficStrictly) {
  Spawner();
  const struct {
    std::vector<double> modules;
    int stations, ungenerated;
    double expected;
  } cases[] = {
      {{10, 10, 10, 10}, 0, 0, 0},       // four ships are allowed
      {{10, 10, 10, 10, 10}, 0, 0, 1},   // a fifth is too many
      {{120, 120, 120}, 0, 0, 1},        // 360 modules are too many
      {{100, 100, 100}, 0, 0, 0},        // exactly 300 are not
      {{10, 10, 10, 10}, 3, 0, 0},       // station buildings are not traffic
      {{10, 10, 10, 10}, 0, 2, 0},       // nor are ships still being generated
      {{}, 0, 0, 0},
  };
  for (const auto& c : cases) {
    std::vector<CInstance*> made;
    for (double m : c.modules) made.push_back(CountedShip(m));
    for (int s = 0; s < c.stations; ++s) made.push_back(CountedShip(500, true));
    for (int u = 0; u < c.ungenerated; ++u) {
      made.push_back(CountedShip(200));
      On(made.back()->id, iv::Generated) = 0;
    }
    EXPECT_EQ(Run(qsl_Script_TooManyShips).Real(), c.expected) << c.modules.size() << " ships";
    for (CInstance* in : made) Doom(in);
  }
}

TEST_F(TrafficSpawnTest, APodAtRestOrDockedSpawnsNothing) {
  Station(30000, 0, 0);
  struct Case {
    double speed;
    bool docked;
  } cases[] = {{0, false}, {30000, true}};
  for (const Case& c : cases) {
    CInstance* pod = Pod(0, 0, c.speed, 0);
    if (c.docked) On(pod->id, iv::Parent) = Station(-500000, 0, 0)->id;
    Spawner();
    // Checks every five game seconds for a minute, the pod at the speed limit: a chance above 1.
    SureChance();
    StepFor(60);
    EXPECT_TRUE(Ships().empty()) << "speed " << c.speed << " docked " << c.docked;
    EXPECT_TRUE(Var(spawner_, iv::SecondsUntilNextSpawnCheck) > 0);
    Doom(spawner_);
    Doom(pod);
  }
}

TEST_F(TrafficSpawnTest, AtTheBridgeTheChanceFollowsTheShipFlown) {
  Station(30000, 0, 0);
  CInstance* pod = Pod(0, 0, 0, 0);
  CInstance* flown = CountedShip(10);
  On(pod->id, iv::Parent) = flown->id;
  CInstance* player = Make(oPlayer);
  CInstance* bridge = Make(oBridgeModule);
  On(player->id, iv::Parent) = flown->id;
  On(player->id, iv::Controlling) = bridge->id;
  Global(gv::Player) = player->id;
  On(flown->id, iv::MeasuredSpeed) = 30000;
  Spawner();
  SureChance();
  StepFor(1.1);
  EXPECT_EQ(Ships().size(), 2u);  // the ship flown and the one spawned
  On(flown->id, iv::MeasuredSpeed) = 0;
  Station(60000, 0, 1);
  StepFor(5.1);
  EXPECT_EQ(Ships().size(), 2u);
}

// The ship appears 1.3 sensor ranges ahead of the pod along its velocity and up to one sensor
// range to a side, belongs to its destination station's faction (never the player's) and sets
// course for it with the intent "Deliver".
TEST_F(TrafficSpawnTest, SpawnedShipsAppearAheadOfThePodBoundForAStationOfAnotherFaction) {
  const int seeds = SweepCount(40, 6);
  std::set<int> sides;
  for (int seed = 1; seed <= seeds; ++seed) {
    Random_SetSeed(static_cast<uint32_t>(seed));
    const double heading = (seed * 47) % 360;
    const double range = 15000 + 1000 * (seed % 5);
    CInstance* pod = Pod(1000 * seed, -500 * seed, 20000 * std::cos(heading * M_PI / 180),
                         -20000 * std::sin(heading * M_PI / 180), range);
    std::vector<CInstance*> stations = {Station(1000 * seed + 50000, 0, 4), Station(1000 * seed, 90000, seed % 4),
                                        Station(0, -200000, (seed + 1) % 4), Station(1000 * seed + 900000, 0, 1)};
    CInstance* spawner = Spawner();
    const Value made = Run(qsl_Script_SpawnShip, {}, spawner);
    ASSERT_NE(made.Real(), oNoone) << "seed " << seed;
    CInstance* ship = Ships().back();
    ASSERT_EQ(ship->id, made.Real());
    // Where: along the travel direction and across it.
    const double dx = ship->x - pod->x, dy = ship->y - pod->y;
    const double ux = std::cos(heading * M_PI / 180), uy = -std::sin(heading * M_PI / 180);
    const double along = dx * ux + dy * uy, across = -dx * uy + dy * ux;
    EXPECT_NEAR(along, 1.3 * range, 0.5) << "seed " << seed;
    EXPECT_TRUE(std::fabs(across) < range + 0.5) << "seed " << seed;
    sides.insert(across > 0 ? 1 : -1);
    // Whither: a station within three separations, not of the player's faction, now awaiting it.
    const double destination = On(made, iv::DestinationObject).Real();
    EXPECT_EQ(On(made, iv::HeadingToStation).Real(), 1) << "seed " << seed;
    CInstance* station = nullptr;
    for (CInstance* s : stations)
      if (s->id == destination) station = s;
    ASSERT_NE(station, nullptr) << "seed " << seed;
    EXPECT_NE(Var(station, iv::FactionIndex), 4);
    EXPECT_LT(std::hypot(station->x - pod->x, station->y - pod->y), 300000);
    EXPECT_EQ(Var(station, iv::IncomingShip), made.Real());
    EXPECT_EQ(Var(ship, iv::FactionIndex), Var(station, iv::FactionIndex));
    EXPECT_EQ(On(made, iv::Intent).Text(), "Deliver");
    const double facing = Var(ship, iv::MyImageAngle) + Var(ship, iv::AngleOffset);
    const double toStation = std::atan2(-(station->y - ship->y), station->x - ship->x) * 180 / M_PI;
    EXPECT_NEAR(std::remainder(facing - toStation, 360), 0, 1e-3) << "seed " << seed;
    // Its generation goes on in its own steps and finishes.
    EXPECT_FALSE(Var(ship, iv::Generated) > 0.5);
    Finish(ship);
    EXPECT_GT(Var(ship, iv::ModuleCount), 0) << "seed " << seed;
    EXPECT_EQ(ReportsDuringGeneration(), 0);
    DiscardShip(ship);
    for (CInstance* s : stations) Doom(s);
    Doom(spawner);
    Doom(pod);
    On(galaxy_->id, iv::StationCount) = 0;
  }
  if (seeds >= 6) {
    EXPECT_EQ(sides.size(), 2u);
  }
}

TEST_F(TrafficSpawnTest, AStationAwaitingALivingShipGetsNoOtherAndNoStationNoShip) {
  CInstance* pod = Pod(0, 0, 30000, 0);
  CInstance* spawner = Spawner();
  // Only the player's own station is near: nobody is sent.
  Station(40000, 0, 4);
  EXPECT_EQ(Run(qsl_Script_SpawnShip, {}, spawner).Real(), oNoone);
  CInstance* station = Station(50000, 0, 2);
  const Value first = Run(qsl_Script_SpawnShip, {}, spawner);
  ASSERT_NE(first.Real(), oNoone);
  // Still being generated, the first ship keeps its station.
  EXPECT_EQ(Run(qsl_Script_SpawnShip, {}, spawner).Real(), oNoone);
  EXPECT_EQ(Ships().size(), 1u);
  Finish(Ships().back());
  EXPECT_EQ(Run(qsl_Script_SpawnShip, {}, spawner).Real(), oNoone);
  // Once it is gone the station takes another.
  Run(qsl_Script_DestroyShip, {first});
  EndFrame();
  const Value second = Run(qsl_Script_SpawnShip, {}, spawner);
  EXPECT_NE(second.Real(), oNoone);
  EXPECT_EQ(Var(station, iv::IncomingShip), second.Real());
  (void)pod;
}

TEST_F(TrafficSpawnTest, TheTutorialAndPracticeStopSpawningButNotTheCountdown) {
  Station(50000, 0, 1);
  Pod(0, 0, 30000, 0);
  for (const char* held : {"InTutorial", "PlayerInPracticeMode"}) {
    Spawner();
    SureChance();
    const bool practice = std::string(held) == "PlayerInPracticeMode";
    CInstance* player = nullptr;
    if (practice) {
      // Practising as practice mode leaves the player: a practice ship and the terminal it came from.
      player = Make(oPlayer);
      On(player->id, iv::Controlling) = oNoone;
      On(player->id, iv::Parent) = player->id;
      On(player->id, iv::PracticeShip) = player->id;
      On(player->id, iv::PracticeTerminal) = Make(oPracticeTerminal)->id;
      Global(gv::Player) = player->id;
    } else {
      SetTutorialStep(host_, kTutorialAboardStep);
    }
    const double rare = Var(spawner_, iv::SecondsUntilRareShipment);
    StepFor(20);
    EXPECT_TRUE(Ships().empty()) << held;
    EXPECT_LT(Var(spawner_, iv::SecondsUntilNextSpawnCheck), -18) << held;
    EXPECT_EQ(Var(spawner_, iv::SecondsUntilRareShipment), rare) << held;
    if (practice) On(player->id, iv::PracticeShip) = oNoone;
    else SetTutorialStep(host_, 0);
    Step();
    EXPECT_EQ(Ships().size(), 1u) << held;
    EXPECT_EQ(Var(spawner_, iv::SecondsUntilNextSpawnCheck), 5);
    for (CInstance* s : Ships()) Run(qsl_Script_DestroyShip, {s->id});
    EndFrame();
    Doom(spawner_);
    Global(gv::Player) = oNoone;
  }
}

TEST_F(TrafficSpawnTest, WithoutAPodChecksComeAndGoEveryFiveSeconds) {
  Station(50000, 0, 1);
  Spawner();
  SureChance();
  On(spawner_->id, iv::SecondsUntilNextSpawnCheck) = 0.5;
  int checks = 0;
  double last = Var(spawner_, iv::SecondsUntilNextSpawnCheck);
  for (int i = 0; i < 60 * 30; ++i) {
    Step();
    const double now = Var(spawner_, iv::SecondsUntilNextSpawnCheck);
    checks += now > last;
    last = now;
  }
  EXPECT_EQ(checks, 6);
  EXPECT_TRUE(Ships().empty());
}

// A seeded run of ten game minutes with the pod at the speed limit among stations: ships keep
// coming while the traffic allows, the generated traffic never passes its limits by more than the
// one ship a check may add, every station awaits at most one ship, and nothing is reported.
TEST_F(TrafficSpawnTest, TenMinutesAtTheSpeedLimitKeepTrafficWithinItsLimits) {
  const int seeds = SweepCount(6, 1);
  for (int seed = 1; seed <= seeds; ++seed) {
    Random_SetSeed(static_cast<uint32_t>(seed));
    CInstance* pod = Pod(0, 0, 30000, 0);
    std::vector<CInstance*> stations;
    for (int s = 0; s < 12; ++s) stations.push_back(Station(150000 * std::cos(s * 0.5), 150000 * std::sin(s * 0.5), s % 5));
    Spawner();
    // Every check spawns while the traffic allows: the limits, not the chance, hold it back.
    SureChance();
    const long long reports = Crash_ReportCount();
    int most = 0;
    for (int i = 0; i < 60 * 600; ++i) {
      Step();
      for (CInstance* s : Ships()) Finish(s);
      // Round a circle among the stations once a minute, at the speed limit.
      const double t = i / 3600.0 * 2 * M_PI;
      pod->x = static_cast<float>(100000 * std::cos(t));
      pod->y = static_cast<float>(-100000 * std::sin(t));
      On(pod->id, iv::xSpeed) = -30000 * std::sin(t);
      On(pod->id, iv::ySpeed) = -30000 * std::cos(t);
      int traffic = 0;
      double modules = 0;
      for (CInstance* s : Ships()) {
        traffic += 1;
        modules += Var(s, iv::ModuleCount);
        ASSERT_NE(Var(s, iv::FactionIndex), 4) << "seed " << seed << " step " << i;
      }
      most = std::max(most, traffic);
      ASSERT_LE(traffic, 5) << "seed " << seed << " step " << i;
      if (traffic > 0) {
        ASSERT_LE(modules - Var(Ships().back(), iv::ModuleCount), 300);
      }
      std::set<double> awaited;
      for (CInstance* st : stations) {
        const Value incoming = On(st->id, iv::IncomingShip);
        if (!(incoming == oNoone) && Exists(incoming) > 0.5) {
          ASSERT_TRUE(awaited.insert(incoming.Real()).second);
        }
      }
    }
    EXPECT_EQ(most, 5) << "seed " << seed;
    EXPECT_EQ(Crash_ReportCount(), reports) << "seed " << seed;
    for (CInstance* s : Ships()) Run(qsl_Script_DestroyShip, {s->id});
    EndFrame();
    for (CInstance* s : stations) Doom(s);
    Doom(spawner_);
    Doom(pod);
    On(galaxy_->id, iv::StationCount) = 0;
  }
}

// The same seed gives the same traffic: the same ships at the same points, of the same size and
// faction; another seed gives other traffic.
TEST_F(TrafficSpawnTest, ASeedGivesTheSameTrafficAgain) {
  auto run = [&](uint32_t seed) {
    Random_SetSeed(seed);
    CInstance* pod = Pod(0, 0, 30000, 0);
    std::vector<CInstance*> stations;
    for (int s = 0; s < 6; ++s) stations.push_back(Station(100000 * s, 50000 * (s % 2), s % 4));
    Spawner();
    SureChance();
    std::vector<double> seen;
    for (int i = 0; i < 60 * 60; ++i) {
      Step();
      for (CInstance* s : Ships()) Finish(s);
      pod->x = pod->x + 500;
    }
    for (CInstance* s : Ships()) {
      seen.insert(seen.end(), {s->x, s->y, Var(s, iv::ModuleCount), Var(s, iv::FactionIndex)});
      Run(qsl_Script_DestroyShip, {s->id});
    }
    EndFrame();
    for (CInstance* s : stations) Doom(s);
    Doom(spawner_);
    Doom(pod);
    On(galaxy_->id, iv::StationCount) = 0;
    return seen;
  };
  const std::vector<double> first = run(11);
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(run(11), first);
  EXPECT_NE(run(12), first);
}

}  // namespace traffic_local
