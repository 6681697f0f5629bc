// Spending liberations: a liberation ship flies from the player's station nearest to the chosen
// one and liberates it on arrival. And the strongholds: a faction's stronghold may be liberated
// once ten of the stations it owned when the galaxy was made have joined the player.
// A liberation ship is refused without a liberation or a station of the player's to send from.
#include "game/liberation/liberation.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/factions_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/stations_scripts.h"
#include "game/stations/stations.h"

namespace game {

namespace liberation_ships_local {

// Stations of a faction at generation that must be friendly before its stronghold can fall.
constexpr double kStationsForStronghold = 10;

}  // namespace liberation_ships_local

// A ship already on its way to the station (flying, or bursting after its arrival) makes a second
// send do nothing. A send that would spend a liberation there is not, or that has no station of
// the player's to start from, is refused with a log line and spends nothing: the count of
// liberations never falls below 0 and no ship flies from nowhere.
GAME_SCRIPT(SendLiberationShipTo) {
  Value target = Arg(0);
  bool found = false;
  for (With w(oLiberationShip); w.Next();)
    if (Self(iv::DestinationStation) == target) found = true;
  if (found) return {};
  for (With g(oGalaxy); g.Next();) {
    Value count = static_cast<double>(Value(Global(gv::ShipsNeededForLiberation)).Int());
    if (Self(iv::LiberationsAvailable) < count) {
      DebugLog("No liberation ship sent to", On(target, iv::Name), ": liberations available",
               Self(iv::LiberationsAvailable), "Liberation");
      continue;
    }
    Value source = NearestStationOfFaction(On(target, bv::x), On(target, bv::y), PlayerFaction());
    if (source == oNoone) {
      DebugLog("No liberation ship sent to", On(target, iv::Name), ": no station of the player's to send it from",
               "Liberation");
      continue;
    }
    Value ship = oNoone;
    for (Value n = 0; n < count; n += 1) {
      ship = instance_create(0, 0, oLiberationShip);
      On(ship, iv::SourceStation) = source;
      On(ship, iv::DestinationStation) = target;
      Self(iv::LiberationsAvailable) -= 1;
    }
    if (ship != oNoone) {
      On(ship, iv::Liberator) = 1;
      On(ship, iv::Speed) = On(ship, iv::MinSpeed);
    }
  }
  return {};
}

// Every station of the player's faction counts, liberated or the player's from the start.
GAME_SCRIPT(StationsLiberated) {
  using namespace liberation_ships_local;
  Value count = 0;
  ForEachListedStation([&](const Value& station) {
    if (IsFriendly(station)) count += 1;
  });
  return count;
}

GAME_SCRIPT(StationsNeededToLiberateStrongholdForFaction) {
  using namespace liberation_ships_local;
  Value faction = Arg(0);
  Value count = 0;
  ForEachListedStation([&](const Value& station) {
    if (IsFriendly(station) && On(station, iv::OriginalFactionIndex) == faction) count += 1;
  });
  return max(0, kStationsForStronghold - count);
}

// The stronghold the faction owns now; of two, the later in the list.
GAME_SCRIPT(StrongholdForFactionIndex) {
  using namespace liberation_ships_local;
  Value faction = Arg(0);
  Value stronghold = oNoone;
  ForEachListedStation([&](const Value& station) {
    if (On(station, iv::FactionIndex) == faction && On(station, iv::Stronghold)) stronghold = station;
  });
  return stronghold;
}

// Found by the faction it had at generation, judged by the faction it has now.
GAME_SCRIPT(StrongholdForFactionIsLiberated) {
  using namespace liberation_ships_local;
  Value faction = Arg(0);
  Value liberated = 0;
  ForEachListedStation([&](const Value& station) {
    if (On(station, iv::OriginalFactionIndex) == faction && On(station, iv::Stronghold))
      liberated = IsFriendly(station);
  });
  return liberated;
}

}  // namespace game
