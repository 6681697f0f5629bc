// A test of traffic in space: whole generated ships (the generation of the mission ships' tests,
// its mission scripts answered) with a galaxy controller listing stations placed by hand, the
// player's pod, the time controller and the ship spawner. The pod's and the autopilot's scripts
// are written elsewhere: the autopilot's course is answered by recording it.
// The traffic tests run seeded ten-minute sweeps at the speed limit; the rare shipment reads the
// host's injected wall clock.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "game/script/value.h"
#include "game/shipgen/contents_generated.h"

class TrafficTest : public ContentsGeneratedTest {
 public:
  static TrafficTest* Current();
  // The stations each ship was sent to by SetCourseForStation, by ship id.

 protected:
  TrafficTest();
  ~TrafficTest() override;

  // A station of the faction at (x, y), listed on the galaxy controller; no ship heads for it.
  CInstance* Station(double x, double y, int faction);
  // The pod at (x, y) flying free with the velocity, its sensors reaching `sensorRange`.
  CInstance* Pod(double x, double y, double xSpeed, double ySpeed, double sensorRange = 20000);
  // The ship spawner, its create event run.
  CInstance* Spawner();
  // One step of the spawner (its step event), then the time controller counts the step.
  void Step();
  // Runs the ship's staged generation to its end, one stage a frame.
  void Finish(CInstance* ship);
  // A generated traffic ship of `modules` modules made by hand (no grid), counted as traffic.
  CInstance* CountedShip(double modules, bool station = false);
  // Live oShip instances in the order of their ids, however far apart.
  static std::vector<CInstance*> Ships();

  CInstance* galaxy_ = nullptr;
  CInstance* time_ = nullptr;
  CInstance* spawner_ = nullptr;
};
