/*
 * Sets up a generated galaxy with equipped stations, parks it through the game's own first draw,
 * and tells whether the parking state still agrees with the camera's sector window. BuildGalaxy
 * comes first, as the queries and steps work on the stations it equips; a flight then alternates
 * PlaceCamera, Step and BetweenSteps. The list rocks_ is shared state: GiveRocks adds ids, Sweep
 * drops those whose instance is gone, and Inconsistency walks the rest.
 */
#include "activation_flight_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/galaxy_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "main/frame_loop.h"
#include "object/instance.h"
#include "object/instance_id_map.h"

using namespace game;

namespace activation_flight_fixture {

// A station's ring of rocks, as its step builds it while the camera is near.
constexpr int kRocksPerStation = 6;

// Sets HasRocks once the ring is made, which BetweenSteps reads to decide whether a station needs
// a new one. The flag is not tested here, so a second call would give the station twelve rocks.
void GiveRocks(GameHost& host, CInstance* station, std::vector<int32_t>& rocks) {
  for (int i = 0; i < kRocksPerStation; ++i) {
    CInstance* rock = host.Create(oStationRock, station->x, station->y);
    On(rock->id, iv::MyStation) = station->id;
    rocks.push_back(rock->id);
  }
  On(station->id, iv::HasRocks) = true;
}

// Takes a script value so that an id read straight from an instance variable can be passed. An id
// that no longer resolves counts as not awake, just like a parked instance.
bool Awake(const Value& id) {
  CInstance* in = InstanceTable_Lookup(static_cast<int32_t>(id.Int()));
  return in && in->IsLive() && !in->deactivated;
}

}  // namespace activation_flight_fixture

GalaxyFlightTest::GalaxyFlightTest() {
  // The controllers the step reads, as the game start leaves them: the debug log (nothing goes
  // to disk), the time controller's step count, and a camera close to the player's ship.
  Run(qsl_Object_oDebug_Create_0, {}, Make(oDebug));
  // Set after the create event has run, so this value is the one that stands.
  Global(gv::LogToDisk) = false;
  time_ = Make(oTime);
  On(time_->id, iv::Step) = 0;
  On(camera_->id, iv::ViewSizePower) = 4;
}

void GalaxyFlightTest::BuildGalaxy(uint32_t seed) {
  Generate(seed);
  // No generation is asked for (as the controller's create event leaves it), and the thumbnail of
  // a new galaxy is a one-off of its first steps, not part of flying.
  On(galaxy_->id, iv::NeedToGenerate) = false;
  On(galaxy_->id, iv::ScreenshotStatus) = "Off";
  for (int32_t id : StationList()) {
    CInstance* station = InstanceTable_Lookup(id);
    CInstance* radius = Make(oHeatRadius, station->x, station->y);
    CInstance* turret = Make(oSentryGun, station->x, station->y);
    On(id, iv::MyExterior) = Make(oAsteroidExterior, station->x, station->y)->id;
    On(id, iv::MyRadius) = radius->id;
    On(id, iv::MyTurret) = turret->id;
    On(id, iv::MyDoor) = Make(oDoor, station->x, station->y)->id;
    On(radius->id, iv::Enabled) = true;
    On(turret->id, iv::Enabled) = true;
    // The flag Inconsistency later compares with the list; it starts false because nothing is
    // parked until the draw below.
    On(id, iv::Deactivated) = false;
    activation_flight_fixture::GiveRocks(host_, station, rocks_);
  }
  // The first draw finds no galaxy surface: it draws the whole galaxy and parks it all, and the
  // next step wakes the camera's neighbourhood.
  SetSurfaceExists(false);
  OnGalaxy(qsl_Script_DrawGalaxyToSurface);
  UpdateActiveLists();
  // The rocks made above are destroyed by the parking, so their ids are dropped here, and the
  // calls of the full draw are forgotten before the flight starts.
  Sweep();
  PlaceCamera(0, 0);
}

double GalaxyFlightTest::GalaxyWidth() const { return On(galaxy_->id, iv::Width).Real(); }
double GalaxyFlightTest::GalaxyHeight() const { return On(galaxy_->id, iv::Height).Real(); }
double GalaxyFlightTest::SectorWidth() const { return On(galaxy_->id, iv::SectorWidth).Real(); }
double GalaxyFlightTest::SectorHeight() const { return On(galaxy_->id, iv::SectorHeight).Real(); }

// Galactic coordinates are offsets from the galaxy instance: with the galaxy at (1000, 2000), a
// call with (50, 0) puts the camera at (1050, 2000). The camera's sector window, which
// Inconsistency reads, is not written here.
void GalaxyFlightTest::PlaceCamera(double gx, double gy) {
  camera_->x = static_cast<float>(galaxy_->x + gx);
  camera_->y = static_cast<float>(galaxy_->y + gy);
}

void GalaxyFlightTest::Step() {
  Run(qsl_Object_oGalaxy_Step_0, {}, galaxy_);
  UpdateActiveLists();
}

void GalaxyFlightTest::BetweenSteps() {
  On(time_->id, iv::Step) = ++step_;
  for (int32_t id : StationList()) {
    CInstance* station = InstanceTable_Lookup(id);
    // Parked stations are passed over, since rocks given to one would be reported by Inconsistency
    // as living on.
    if (station && !station->deactivated && !(On(id, iv::HasRocks).Real() > 0.5))
      activation_flight_fixture::GiveRocks(host_, station, rocks_);
  }
  Sweep();
}

void GalaxyFlightTest::Sweep() {
  RemoveDestroyed();
  // Has to follow RemoveDestroyed, because an id is dropped only when the instance table no longer
  // finds it.
  std::erase_if(rocks_, [](int32_t id) { return InstanceTable_Lookup(id) == nullptr; });
  DrawCalls().clear();
}

int64_t GalaxyFlightTest::SectorChecks() const { return On(galaxy_->id, iv::CameraSectorChecks).Int(); }

int GalaxyFlightTest::AwakeStations() const {
  int awake = 0;
  for (int32_t id : StationList()) awake += activation_flight_fixture::Awake(id) ? 1 : 0;
  return awake;
}

std::string GalaxyFlightTest::Inconsistency() {
  using activation_flight_fixture::Awake;
  const double minX = On(camera_->id, iv::CameraMinSectorX).Real(), maxX = On(camera_->id, iv::CameraMaxSectorX).Real();
  const double minY = On(camera_->id, iv::CameraMinSectorY).Real(), maxY = On(camera_->id, iv::CameraMaxSectorY).Real();
  int parked = 0;
  for (int32_t id : StationList()) {
    const double sx = On(id, iv::SectorX).Real(), sy = On(id, iv::SectorY).Real();
    // Both bounds are inclusive: with a window of 2 to 4, sectors 2 and 4 are inside and 5 is not.
    const bool inside = sx >= minX && sx <= maxX && sy >= minY && sy <= maxY;
    const std::string which = "station " + std::to_string(id) + " in sector " + std::to_string(sx) + "," +
                              std::to_string(sy) + ": ";
    if (Awake(id) != inside) return which + (inside ? "parked inside the window" : "awake outside the window");
    for (InstanceSlot satellite : {iv::MyExterior, iv::MyRadius, iv::MyTurret, iv::MyDoor})
      if (Awake(On(id, satellite)) != inside) return which + "a satellite is not parked or woken with it";
    const bool registered =
        Run(qsl_Script_SetContains, {Global(gv::DeactivatedInstances), Value(id)}).Real() > 0.5;
    // Registration must be the opposite of being inside, so it is equality of the two that signals
    // the error. The list flag below follows the same rule.
    if (registered == inside) return which + "the registry disagrees";
    const bool listed = On(id, iv::Deactivated).Real() > 0.5;
    if (listed == inside) return which + "its list flag disagrees";
    if (listed) {
      ++parked;
      // The station stores its own slot, so going from id to slot and back must give the same id.
      // An entry moved without updating its station's index shows up here.
      if (On(galaxy_->id, iv::DeactivatedObjects)[Value(On(id, iv::DeactivatedIndex))].Int() != id)
        return which + "not at its own slot of the list";
    }
  }
  // A parked station's rocks are destroyed, not parked.
  for (int32_t rock : rocks_)
    if (Awake(rock) && !Awake(On(rock, iv::MyStation)))
      return "a rock of parked station " + std::to_string(On(rock, iv::MyStation).Int()) + " lives on";
  // Each parked station has by now been found at its own slot, so a differing count means surplus
  // or missing entries: 5 in the list for 4 parked stations is one entry too many.
  if (On(galaxy_->id, iv::DeactivatedObjectCount).Int() != parked)
    return "the list holds " + std::to_string(On(galaxy_->id, iv::DeactivatedObjectCount).Int()) + " entries for " +
           std::to_string(parked) + " parked stations";
  return "";
}
