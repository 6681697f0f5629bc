// The liberation choices: which hostile stations may be liberated next. They are worked out from
// nothing at every search: the strongholds whose faction has lost enough stations, every hostile
// station within the connect range of a friendly one, each friendly station's nearest hostile
// station, and top-up passes of nearest stations until a small target is met. The same pass over
// the stations reads each station's defector challenge from its file, afresh every time.
#include "game/liberation/liberation.h"
#include "game/generated/builtins.h"
#include "game/generated/factions_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/save_scripts.h"
#include "game/generated/tutorial_scripts.h"
#include "game/generated/world_scripts.h"
#include "game/stations/stations.h"

namespace game {

namespace choices_local {

// The top-up brings the choices up to this many, or to the number of hostile stations when there
// are fewer.
constexpr double kChoiceTarget = 4;

// A station's defector challenge, read from its file; the id tells a named (special) defector from
// a numbered one, which is shown with a "#" before it ("\#", as a bare "#" breaks the line).
void ReadChallenge(const Value& station) {
  Value file = On(station, iv::ChallengeFilename);
  On(station, iv::ChallengeName) = LoadCharacterNameFromChallengeFile(file);
  On(station, iv::ChallengeDescription) = LoadMissionDescriptionFromCharacterFile(file);
  On(station, iv::ChallengeFactionIndex) = LoadMissionFactionIndexFromCharacterFile(file);
  Value id = ChallengeIDFromFilename(file);
  On(station, iv::DefectorID) = id;
  if (real(id) == 0 && id != "000") {
    On(station, iv::DefectorID) = " " + id;
    On(station, iv::SpecialChallenge) = 1;
  } else {
    On(station, iv::DefectorID) = " \\#" + id;
  }
}

// The hostile station nearest to a friendly one among those `counts` lets in; an equal distance
// keeps the earlier station. oNoone when there is none.
template <class Counts>
Value NearestHostile(const Value& friendly, const Value& hostileCount, Counts counts) {
  Value nearest = oNoone;
  Value nearestDistance = -1;
  for (Value h = 0; h < hostileCount; h += 1) {
    Value hostile = Self(iv::HostileStations)[h];
    Value d = DistanceBetween(friendly, hostile);
    if (!counts(hostile, d)) continue;
    if (nearest == oNoone || d < nearestDistance) {
      nearest = hostile;
      nearestDistance = d;
    }
  }
  return nearest;
}

}  // namespace choices_local

GAME_SCRIPT(AddStationToLiberationChoices) {
  Value station = Arg(0);
  if (On(station, iv::CanBeLiberated) == 0) {
    for (With g(oGalaxy); g.Next();) {
      Self(iv::LiberationStations)[Self(iv::LiberationStationsCount)] = station;
      Self(iv::LiberationStationsCount) += 1;
    }
    On(station, iv::CanBeLiberated) = 1;
  }
  return {};
}

// The working lists are the running instance's own. A list entry that names no station any more is
// left out of the search.
GAME_SCRIPT(FindLiberatableStations) {
  using namespace choices_local;
  Value friendlyCount = 0, hostileCount = 0;
  On(oGalaxy, iv::LiberationStationsCount) = 0;
  for (Value i = 0; i < On(oGalaxy, iv::StationCount); i += 1) {
    Value station = On(oGalaxy, iv::Stations)[i];
    if (!NamesStation(station)) continue;
    On(station, iv::CanBeLiberated) = 0;
    if (IsFriendly(station)) {
      Self(iv::FriendlyStations)[friendlyCount] = station;
      friendlyCount += 1;
    } else {
      Self(iv::HostileStations)[hostileCount] = station;
      hostileCount += 1;
    }
    On(station, iv::SpecialChallenge) = 0;
    // A station without a defector has the empty name, which names no file: asking the file system
    // about it cost most of a search.
    Value file = On(station, iv::ChallengeFilename);
    if (file != "" && file_exists(file)) ReadChallenge(station);
  }

  for (Value h = 0; h < hostileCount; h += 1) {
    Value hostile = Self(iv::HostileStations)[h];
    if (On(hostile, iv::Stronghold) && StationsNeededToLiberateStrongholdForFaction(On(hostile, iv::FactionIndex)) <= 0)
      AddStationToLiberationChoices(hostile);
  }

  Value range = On(oGalaxy, iv::StationConnectRange);
  for (Value f = 0; f < friendlyCount; f += 1) {
    Value friendly = Self(iv::FriendlyStations)[f];
    Value nearest = NearestHostile(friendly, hostileCount, [&](const Value& hostile, const Value& d) {
      if (On(hostile, iv::CanBeLiberated) == 0 && d <= range && !On(hostile, iv::Stronghold))
        AddStationToLiberationChoices(hostile);
      return true;
    });
    if (nearest != oNoone && !On(nearest, iv::Stronghold)) AddStationToLiberationChoices(nearest);
  }

  Value target = min(hostileCount, kChoiceTarget);
  Value passesLeft = target;
  while (On(oGalaxy, iv::LiberationStationsCount) < target && passesLeft > 0) {
    passesLeft -= 1;
    for (Value f = 0; f < friendlyCount; f += 1) {
      Value friendly = Self(iv::FriendlyStations)[f];
      Value nearest = NearestHostile(friendly, hostileCount, [](const Value& hostile, const Value&) {
        return On(hostile, iv::CanBeLiberated) == 0;
      });
      if (nearest != oNoone && !On(nearest, iv::Stronghold)) AddStationToLiberationChoices(nearest);
    }
  }

  for (With g(oGalaxy); g.Next();) {
    for (Value i = 0; i < Self(iv::LiberationStationsCount); i += 1) {
      if (On(Self(iv::LiberationStations)[i], iv::Stronghold)) On(oMissionComputer, iv::ResetListings) = 1;
    }
  }
  return {};
}

}  // namespace game
