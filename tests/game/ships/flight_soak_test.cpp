// A seeded soak of ships in flight: traffic of generated-like ships flies between stations of
// other factions by autopilot for ten simulated minutes (a few in the short run), colliding where
// their courses cross, docking and being replaced; every ship's books stay sound, no position
// stops being a number, and nothing is reported through Crash.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "every_channel_log.h"
#include "thing_records.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/flight_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/ships/flight_fixture.h"
#include "object/instance.h"
#include "object/instance_id_map.h"
#include "support/fuzz_corpus.h"
#include "support/soak.h"
#include "value/random.h"

using namespace game;

namespace ships_soak_local {

class ShipsFlightSoakTest : public FlightTest {
 protected:
  // A ship of the faction on course for the station, delivering.
  CInstance* Traffic(double faction, double x, double y, CInstance* station) {
    CInstance* ship = FlyingShip({"MEM", "MBM", "MEM"}, x, y);
    On(ship->id, iv::FactionIndex) = faction;
    On(ship->id, iv::Intent) = "Deliver";
    On(ship->id, iv::AlarmTime) = 30;
    Run(qsl_Script_SetCourseForStation, {station->id}, ship);
    return ship;
  }
  // One step as the runner runs it for ships: every ship's begin step (which clears the camera's
  // move mark), its step, then its modules' (the thrusters push), then every ship's end step
  // (moving it).
  void StepAll() {
    for (CInstance* ship : LiveShips()) RunEvent(ship, 3, 1);
    for (CInstance* ship : LiveShips()) StepShip(ship);
    for (CInstance* ship : LiveShips())
      for (int64_t i = 0; i < On(ship->id, iv::ModuleCount).Int(); ++i) {
        CInstance* module = InstanceTable_Lookup(static_cast<int32_t>(On(ship->id, iv::ModuleList)[static_cast<double>(i)].Int()));
        if (Alive(module) && !Asleep(module)) RunEvent(module, 3, 0);
      }
    for (CInstance* ship : LiveShips()) RunEvent(ship, 3, 2);
  }
};

TEST_F(ShipsFlightSoakTest, TenMinutesOfTrafficKeepTheShipsSound) {
  const int steps = SweepCount(10 * 60 * 60, 20 * 60);
  Random_SetSeed(4242);
  std::vector<CInstance*> stations = {Station(1, 0, 0), Station(2, 60000, 0), Station(3, 30000, 50000),
                                      Station(2, -40000, 30000)};
  Traffic(1, 0, 2000, stations[1]);
  Traffic(2, 60000, 2000, stations[0]);
  Traffic(3, 30000, 48000, stations[3]);
  int docked = 0;
  std::string faults;
  for (int step = 0; step < steps && faults.empty(); ++step) {
    StepAll();
    // A ship that docked is replaced by one from where it arrived, bound for another station.
    while (LiveShips().size() < 3) {
      ++docked;
      CInstance* from = stations[docked % stations.size()];
      CInstance* to = stations[(docked + 1) % stations.size()];
      Traffic(Real(from, iv::FactionIndex) == 1 ? 3 : 1, Real(from, bv::x), Real(from, bv::y) + 3000, to);
    }
    if (step % 600 != 0) continue;
    for (CInstance* ship : LiveShips()) {
      const std::string f = DamageFaults(ship->id);
      if (!f.empty()) faults += "step " + std::to_string(step) + ": " + f;
      for (InstanceSlot s : {iv::xSpeed, iv::ySpeed, iv::xSpeedDesired, iv::ySpeedDesired})
        if (!std::isfinite(Real(ship, s))) faults += "step " + std::to_string(step) + ": a speed is not a number\n";
      if (!std::isfinite(Real(ship, bv::x)) || !std::isfinite(Real(ship, bv::y)))
        faults += "step " + std::to_string(step) + ": a position is not a number\n";
    }
  }
  EXPECT_EQ(faults, "");
  EXPECT_EQ(Reports(), 0);
  EXPECT_GT(docked, 0);  // the ships flew and arrived
}

// Twenty seconds of the same traffic with every channel the game names logged: each line the
// autopilot, the intents, the thrust, the collisions and the docking write, with its words and
// figures, is the golden one; and every field of the ships two seconds in.
TEST_F(ShipsFlightSoakTest, TwentySecondsOfTrafficWriteTheirGoldenLogLines) {
  Random_SetSeed(4242);
  std::vector<CInstance*> stations = {Station(1, 0, 0), Station(2, 60000, 0), Station(3, 30000, 50000),
                                      Station(2, -40000, 30000)};
  const std::vector<CInstance*> ships = {Traffic(1, 0, 2000, stations[1]), Traffic(2, 60000, 2000, stations[0]),
                                         Traffic(3, 30000, 48000, stations[3])};
  every_channel_log::Start(host_.SaveArea());
  // Every field of every ship and its modules two seconds in, before the camera's distance culls
  // them.
  for (int step = 0; step < 2 * 60; ++step) StepAll();
  thing_records::Book book(stations[0]->id);
  for (CInstance* ship : ships) {
    ASSERT_TRUE(Alive(ship));
    book.Add(ship->id);
    for (int64_t i = 0; i < On(ship->id, iv::ModuleCount).Int(); ++i) book.Add(On(ship->id, iv::ModuleList)[static_cast<double>(i)]);
  }
  book.ExpectGolden(TestSourcePath(__FILE__).parent_path() / "golden" / "traffic_records.txt");
  for (int step = 2 * 60; step < 20 * 60; ++step) StepAll();
  every_channel_log::ExpectGolden(every_channel_log::Lines(stations[0]->id, host_.SaveArea()),
                                  TestSourcePath(__FILE__).parent_path() / "golden" / "traffic_log.txt");
}

}  // namespace ships_soak_local
