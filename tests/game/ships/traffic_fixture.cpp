/*
 * Builds a small world for the traffic tests from a time controller, a galaxy controller that
 * lists stations, a pod and a ship spawner. The constructor makes both controllers first, since
 * stations are appended to the galaxy's list and each step advances the time controller's count. A
 * file-level pointer to the current fixture lets the static functions reach it. Spawner comes
 * before Step, which runs the event on the spawner made last.
 */
#include "game/ships/traffic_fixture.h"

#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/shipgen_scripts.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/controllers_scripts.h"
#include "game/script/script.h"
#include "object/instance.h"
#include "object/instance_id_map.h"

using namespace game;

namespace {

TrafficTest* g_Traffic = nullptr;

}  // namespace

TrafficTest* TrafficTest::Current() { return g_Traffic; }

TrafficTest::TrafficTest() {
  g_Traffic = this;
  time_ = Make(oTime);
  On(time_->id, iv::Step) = 0;
  Global(gv::SpeedLimit) = 30000;
  Global(gv::PlayerShip) = oNoone;
  Global(gv::Player) = oNoone;
  galaxy_ = Make(oGalaxy);
  On(galaxy_->id, iv::StationCount) = 0;
  On(galaxy_->id, iv::Stations)[0] = oNoone;
  On(galaxy_->id, iv::StationSeparation) = 100000;
}

TrafficTest::~TrafficTest() {
  g_Traffic = nullptr;
}

CInstance* TrafficTest::Station(double x, double y, int faction) {
  CInstance* station = Make(oStation, static_cast<float>(x), static_cast<float>(y));
  On(station->id, iv::FactionIndex) = faction;
  On(station->id, iv::IncomingShip) = oNoone;
  // The old count is the new entry's index: with two stations listed, the third goes to slot 2 and
  // the count becomes 3.
  Value count = On(galaxy_->id, iv::StationCount);
  On(galaxy_->id, iv::Stations)[count] = station->id;
  On(galaxy_->id, iv::StationCount) = count + 1;
  return station;
}

CInstance* TrafficTest::Pod(double x, double y, double xSpeed, double ySpeed, double sensorRange) {
  CInstance* pod = Make(oPlayerShip, static_cast<float>(x), static_cast<float>(y));
  Value id = pod->id;
  On(id, iv::Parent) = id;
  On(id, iv::xSpeed) = xSpeed;
  On(id, iv::ySpeed) = ySpeed;
  On(id, iv::Speed) = point_distance(0, 0, xSpeed, ySpeed);
  On(id, iv::SensorRange) = sensorRange;
  Global(gv::PlayerShip) = id;
  return pod;
}

CInstance* TrafficTest::Spawner() {
  spawner_ = Spawn(oShipSpawner);
  return spawner_;
}

void TrafficTest::Step() {
  Run(qsl_Object_oShipSpawner_Step_0, {}, spawner_);
  // Raised after the spawner's event, so the first event runs with Step still at 0.
  On(time_->id, iv::Step) = On(time_->id, iv::Step) + 1;
  EndFrame();
}

void TrafficTest::Finish(CInstance* ship) {
  Value id = ship->id;
  // Each call's returned stage feeds the next; a set Generated flag or stage 4 ends the loop, so
  // an already generated ship costs no frame.
  while (!(On(id, iv::Generated) > 0.5) && !(Value(On(id, iv::ShipGenerationStep)) == 4)) {
    EndFrame();
    On(id, iv::ShipGenerationStep) = Run(qsl_Script_GenerateShipInSteps, {On(id, iv::ShipGenerationStep)}, ship);
  }
}

CInstance* TrafficTest::CountedShip(double modules, bool station) {
  CInstance* ship = Make(oShip, 0, 0);
  On(ship->id, iv::Generated) = 1;
  On(ship->id, iv::Station) = station ? 1 : 0;
  On(ship->id, iv::ModuleCount) = modules;
  On(ship->id, iv::ObjectiveType) = oNoone;
  return ship;
}

std::vector<CInstance*> TrafficTest::Ships() {
  std::vector<CInstance*> found;
  if (!g_Traffic) return found;
  // Scanning upward puts the highest id last, and the exact match on oShip leaves out instances of
  // any other object index.
  for (int32_t id = 100001; id <= g_Traffic->host_.LastId(); ++id) {
    CInstance* in = InstanceTable_Lookup(id);
    if (in && in->IsLive() && in->object_index == oShip) found.push_back(in);
  }
  return found;
}
