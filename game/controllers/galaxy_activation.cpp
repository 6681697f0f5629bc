// Only the stations around the camera are awake. The galaxy controller keeps a list of the galaxy
// objects it parked; each step, when the camera's sector window has moved (or a wholesale park
// asked for it), the stations outside the window are parked and the listed ones inside it woken
// and put back at their galactic coordinates. The galaxy save and the redraw of the galaxy
// surface wake everything around their work and park it again after.
// A galaxy controller whose count of parked things was never written holds none.
#include <string>

#include "game/controllers/controllers.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/galaxy_scripts.h"

namespace game {

namespace galaxy_activation_count {
// A count that was never written reads as no entries: compared with an unset value every index
// counts as below it, and a walk over the list would never end.
Value DeactivatedCount() { return Count(Self(iv::DeactivatedObjectCount)); }
}  // namespace galaxy_activation_count
using galaxy_activation_count::DeactivatedCount;


namespace galaxy_activation_local {

// What a sector check says about a thing: its check number, its sectors, the camera's and what
// became of the thing ("#" is a line break in the game's text drawing). The check number and the
// camera's sectors stay the same through one check, so their text is made once per check and
// each thing's text is joined in one piece: the check writes this for every station.
struct SectorCheckText {
  std::string head, tail;
};

SectorCheckText SectorCheckTexts() {
  return {"Check " + string(On(oGalaxy, iv::CameraSectorChecks)).Text() + "#Me: ",
          "#Camera: " + string(On(oCamera, iv::SectorX)).Text() + "," + string(On(oCamera, iv::SectorY)).Text()};
}

Value SectorCheckLog(const SectorCheckText& text, const Value& thing, const char* outcome) {
  return text.head + string(On(thing, iv::SectorX)).Text() + "," + string(On(thing, iv::SectorY)).Text() + text.tail +
         outcome;
}

// Wakes a listed thing the way it was parked.
void Wake(const Value& thing) {
  if (On(thing, bv::object_index) == oStation) ReactivateStation(thing);
  else Reactivate(thing);
}

}  // namespace galaxy_activation_local

GAME_SCRIPT(AdjacentToCameraSector) {
  Value thing = Arg(0);
  return On(thing, iv::SectorX) >= On(oCamera, iv::CameraMinSectorX) &&
         On(thing, iv::SectorX) <= On(oCamera, iv::CameraMaxSectorX) &&
         On(thing, iv::SectorY) >= On(oCamera, iv::CameraMinSectorY) &&
         On(thing, iv::SectorY) <= On(oCamera, iv::CameraMaxSectorY);
}

GAME_SCRIPT(DeactivateAndAddToList) {
  Value thing = Arg(0);
  for (With w(oGalaxy); w.Next();) {
    for (Value i = 0; i < DeactivatedCount(); i += 1)
      if (Self(iv::DeactivatedObjects)[i] == thing) Crash("Deactivating something that's already in the list");
    // The truth rule, not a comparison: a flag never written (undefined) compares above any
    // number, and would count as parked.
    if (!On(thing, iv::Deactivated)) {
      DebugLog("Object deactivated", "ThingSectors");
      Self(iv::DeactivatedObjectCount) = DeactivatedCount();
      Self(iv::DeactivatedObjects)[Self(iv::DeactivatedObjectCount)] = thing;
      On(thing, iv::DeactivatedIndex) = Self(iv::DeactivatedObjectCount);
      Self(iv::DeactivatedObjectCount) += 1;
      On(thing, iv::Deactivated) = true;
      if (On(thing, bv::object_index) == oStation) DeactivateStation(thing);
      else Deactivate(thing);
    }
  }
  return {};
}

// Removal swaps the last entry into the freed slot, so the list order is not kept.
GAME_SCRIPT(ActivateAndRemoveFromList) {
  Value thing = Arg(0);
  for (With w(oGalaxy); w.Next();) {
    if (!On(thing, iv::Deactivated)) continue;
    Value slot = On(thing, iv::DeactivatedIndex);
    Value last = Self(iv::DeactivatedObjects)[Self(iv::DeactivatedObjectCount) - 1];
    Self(iv::DeactivatedObjects)[slot] = last;
    On(last, iv::DeactivatedIndex) = slot;
    Self(iv::DeactivatedObjectCount) -= 1;
    On(thing, iv::Deactivated) = false;
    galaxy_activation_local::Wake(thing);
  }
  return {};
}

GAME_SCRIPT(ActivateNearbyGalaxyElements) {
  Value changed = SetCameraSectorAndCheckIfChanged();
  if (!(changed || int64(Self(iv::ForceActivateNearbyGalaxyElements)) > 0)) return {};
  if (!surface_exists(Self(iv::Surface))) return {};
  DebugLog("Doing sector checks, Camera coords:", On(oCamera, iv::CameraMinSectorX), "-",
           On(oCamera, iv::CameraMaxSectorX), ",", On(oCamera, iv::CameraMinSectorY), "-",
           On(oCamera, iv::CameraMaxSectorY), ",", "StationDeactivation");
  DebugLog("Sector changed and surface exists", "CameraMinSectors");
  using galaxy_activation_local::SectorCheckLog;
  const galaxy_activation_local::SectorCheckText text = galaxy_activation_local::SectorCheckTexts();
  for (With w(oStation); w.Next();) {
    Value station = SelfId();
    if (!AdjacentToCameraSector(station)) {
      Self(iv::ActivationLog) = SectorCheckLog(text, station, "#Deactivating");
      DeactivateAndAddToList(station);
    } else {
      Self(iv::ActivationLog) = SectorCheckLog(text, station, "#Staying active");
    }
  }
  // Bounded by the count at the start: after a removal the same slot holds another entry.
  Value i = 0, n = 0, limit = DeactivatedCount();
  while (i < DeactivatedCount() && n < limit) {
    Value thing = Self(iv::DeactivatedObjects)[i];
    if (AdjacentToCameraSector(thing)) {
      On(thing, iv::ActivationLog) = SectorCheckLog(text, thing, "#Activating");
      ActivateAndRemoveFromList(thing);
      MoveToGalacticCoordinates(thing);
    } else {
      On(thing, iv::ActivationLog) = SectorCheckLog(text, thing, "#Staying deactive");
      i += 1;
    }
    n += 1;
  }
  DebugLog(Self(iv::DeactivatedObjectCount), "ThingSectors");
  Self(iv::ForceActivateNearbyGalaxyElements) = false;
  return {};
}

GAME_SCRIPT(ActivateAllGalaxyObjects) {
  Reactivate(oBlob);
  for (With w(oGalaxy); w.Next();) {
    for (Value i = 0; i < DeactivatedCount(); i += 1) {
      Value thing = Self(iv::DeactivatedObjects)[i];
      On(thing, iv::Deactivated) = false;
      galaxy_activation_local::Wake(thing);
    }
    Self(iv::DeactivatedObjectCount) = 0;
  }
  for (With w(oStation); w.Next();) MoveToGalacticCoordinates(SelfId());
  for (With w(oBlob); w.Next();) MoveToGalacticCoordinates(SelfId());
  DebugLog("Objects activated", "BlobActivation");
  return {};
}

GAME_SCRIPT(DeactivateGalaxyObjects) {
  for (With w(oBlob); w.Next();) Deactivate(SelfId());
  for (With w(oStation); w.Next();) {
    DebugLog("DeactivateGalaxyObjects", "DeactivateGalaxyObjects");
    DeactivateAndAddToList(SelfId());
  }
  // The next step's check wakes the camera's neighbourhood again.
  On(oGalaxy, iv::ForceActivateNearbyGalaxyElements) = true;
  DebugLog("Objects deactivated", "BlobActivation");
  return {};
}

GAME_SCRIPT(ActivateAllStations) {
  for (With w(oGalaxy); w.Next();) {
    Value i = 0;
    while (i < DeactivatedCount()) {
      Value thing = Self(iv::DeactivatedObjects)[i];
      if (On(thing, bv::object_index) == oStation) {
        DebugLog("Station activated", "StationSaving");
        ActivateAndRemoveFromList(thing);
        MoveToGalacticCoordinates(thing);
      } else {
        i += 1;
      }
    }
  }
  return {};
}

GAME_SCRIPT(ActivateStation) {
  Value station = Arg(0);
  for (With w(oGalaxy); w.Next();) {
    for (Value i = 0; i < DeactivatedCount(); i += 1) {
      Value thing = Self(iv::DeactivatedObjects)[i];
      if (thing == station && On(thing, bv::object_index) == oStation) {
        ActivateAndRemoveFromList(thing);
        MoveToGalacticCoordinates(thing);
      }
    }
  }
  return {};
}

}  // namespace game
