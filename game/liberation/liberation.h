// The liberation campaign: the questions asked of its state (is the war won, is any hostile
// station left, is a station the last hostile one or the last of its faction) and the flash that
// marks a stronghold's liberation. Scripts are reached through their generated wrappers
// (liberation_scripts.h).
#pragma once
#include "game/generated/liberation_scripts.h"
#include "game/script/runtime_constants.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/script/script.h"
#include "game/stations/stations.h"

namespace game {

// Each station of the galaxy controller's list, in list order, for every galaxy controller there
// is (one in the game; none visits nothing). An entry that names no station any more (one gone
// without its destroy event) is passed over, as every other walk of the list does.
template <class Visit>
void ForEachListedStation(Visit visit) {
  for (With g(oGalaxy); g.Next();) {
    for (Value i = 0; i < Self(iv::StationCount); i += 1) {
      Value station = Self(iv::Stations)[i];
      if (NamesStation(station)) visit(station);
    }
  }
}

}  // namespace game
