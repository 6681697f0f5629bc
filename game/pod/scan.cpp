// What the flying pod keeps track of around it: the nearest station (ten times a second) and ship
// (six times a second), and the nearest thing of interest (an airlock or ship nearer than the
// station and within the sensors, else a liberated station); near a friendly station it is pulled
// in and docks. While piloted, the travel zoom keeps the match target, the objective or the home
// station in view.
#include "game/pod/pod.h"
#include "game/generated/missions_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/camera_scripts.h"
#include "game/generated/factions_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/player_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/stations_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"
#include "game/startup/startup.h"

namespace game {

namespace scan_local {

constexpr double kStationSearchSeconds = 0.1;
constexpr double kShipSearchSeconds = 1.0 / 6;
// For a station of radius 1000 the pull starts within 1500 and docking within 750.
constexpr double kPullRadii = 1.5;
constexpr double kDockRadii = 0.75;
constexpr double kPullStrength = 0.1;
constexpr double kHomeZoomSeparations = 3;

// Needs an existing NearestStation. It runs on each scan, not just when the station is searched
// for again, so the distance follows the pod's movement.
void NearStation() {
  Value station = Self(iv::NearestStation);
  On(station, iv::NeedsRocks) = 1;
  Value faction = On(station, iv::FactionIndex);
  if (faction == Global(gv::IndependentFactionIndex)) {
    Self(iv::NearestThing) = station;
    Self(iv::NearestThingDistance) = Self(iv::NearestStationDistance);
  }
  Self(iv::NearestStationDistance) = DistanceBetween(SelfId(), station);
  Value pullRadius = On(station, iv::Radius) * kPullRadii;
  bool playerThere = PlayerExists() && (PlayerIsInPod() || PlayerIsAboardStation(station));
  bool friendly = faction == PlayerFaction() || faction == Global(gv::IndependentFactionIndex);
  // LeavingStation holds off both docking and pull, or a departing pod would be drawn straight
  // back in.
  if (playerThere && friendly && Self(iv::LeavingStation) == 0 && PlayerShipIsAllowedToDockAtStation()) {
    if (Self(iv::NearestStationDistance) < On(station, iv::Radius) * kDockRadii) PlayerShipDockAtStation(station);
    if (Self(iv::NearestStationDistance) < pullRadius) PullTowardsSpaceObject(station, pullRadius, kPullStrength);
  }
  // Outside the friendly test, so the flag clears past the pull radius whatever the faction or the
  // player's whereabouts.
  if (Self(iv::NearestStationDistance) > pullRadius) Self(iv::LeavingStation) = 0;
}

// Runs after NearStation because it compares with the station distance refreshed there, and may
// replace the NearestThing chosen there.
void NearShip() {
  Value ship = Self(iv::NearestShip);
  Self(iv::NearestShipDistance) = point_distance(Self(bv::x), Self(bv::y), On(ship, bv::x), On(ship, bv::y));
  bool nearerThanStation = Self(iv::NearestShipDistance) < Self(iv::NearestStationDistance) &&
                           Self(iv::NearestShipDistance) < Self(iv::SensorRange);
  // With no station around, the ship is accepted whatever its distance, even beyond the sensors.
  if (!nearerThanStation && Self(iv::NearestStation) != oNoone) return;
  // The airlock nearest the pod is preferred to the ship itself, and it is not checked to belong
  // to that ship.
  Value airlock = NearestInstance(Self(bv::x), Self(bv::y), oAirlock, oNoone);
  if (Exists(airlock)) {
    Self(iv::NearestThing) = airlock;
    Self(iv::NearestThingDistance) = DistanceBetween(SelfId(), airlock);
  } else {
    Self(iv::NearestThing) = ship;
    Self(iv::NearestThingDistance) = Self(iv::NearestShipDistance);
  }
}

}  // namespace scan_local

void PodScan() {
  using namespace scan_local;
  // Cleared on each call and rebuilt below, while the station and ship found by the slower
  // searches are kept between them.
  Self(iv::NearestThing) = oNoone;
  if (RealSecondsHavePassedWithOffset(kStationSearchSeconds, SelfId())) {
    Self(iv::NearestStation) = NearestInstance(Self(bv::x), Self(bv::y), oStation, oNoone);
    if (!Exists(Self(iv::NearestStation))) {
      Self(iv::NearestStation) = oNoone;
      // NearStation, which normally clears this flag, does not run without a station.
      Self(iv::LeavingStation) = 0;
    }
  }
  if (Self(iv::NearestStation) != oNoone) NearStation();
  if (RealSecondsHavePassedWithOffset(kShipSearchSeconds, SelfId()))
    Self(iv::NearestShip) = NearestGeneratedShip(Self(bv::x), Self(bv::y));
  // Checked on each call because the ship can vanish between two searches. The -1 marks that there
  // is no ship to measure.
  if (Exists(Self(iv::NearestShip))) NearShip();
  else Self(iv::NearestShipDistance) = -1;
}

// Candidates are tried in the order match target, objective, home, and a later one counts only
// while ZoomTarget is still empty.
void PodTravelZoom() {
  using namespace scan_local;
  Self(iv::ZoomedToSomething) = 0;
  Self(iv::ZoomTarget) = oNoone;
  Value target = Self(iv::MatchTarget);
  if (Exists(target)) {
    // Recorded even when the target is too far off to be zoomed to.
    Self(iv::MatchTargetDistance) = DistanceBetween(SelfId(), target);
    if (Self(iv::MatchTargetDistance) < Self(iv::MaxMatchDistance)) {
      if (DebugLogWanted("TravelZoom")) DebugLog("Zooming to MatchTarget", "TravelZoom");
      Self(iv::ZoomTarget) = target;
    }
  }
  // Without a home station (none chosen yet) only the objective is a candidate.
  Value home = Global(gv::HomeStation);
  bool homeExists = static_cast<bool>(Exists(home));
  Value objective = ObjectiveOrItsShip();
  // An objective farther off than home gives way to home. With a separation of 10000, home at
  // 25000 and the objective at 40000, the test below picks home, as 25000 is under 30000.
  if (Exists(objective) && Self(iv::ZoomTarget) == oNoone &&
      (!homeExists || DistanceBetween(SelfId(), objective) < DistanceBetween(SelfId(), home))) {
    if (DebugLogWanted("TravelZoom")) DebugLog("Zooming to ThisObjective", "TravelZoom");
    Self(iv::ZoomTarget) = objective;
  }
  if (Self(iv::ZoomTarget) == oNoone && homeExists &&
      DistanceBetween(SelfId(), home) < kHomeZoomSeparations * On(oGalaxy, iv::StationSeparation)) {
    if (DebugLogWanted("TravelZoom")) DebugLog("Zooming to HomeStation", "TravelZoom");
    Self(iv::ZoomTarget) = home;
  }
  // With no candidate in reach no zoom is requested here.
  if (Self(iv::ZoomTarget) != oNoone) ZoomToShow(Self(iv::ZoomTarget), On(oCamera, iv::TravelZoomPriority));
}

}  // namespace game
