// Questions about the campaign's state, answered from the galaxy controller's station list as it
// is at the moment of the call: nothing is cached and nothing in the galaxy changes. A station is
// friendly when it belongs to the player's faction (a liberated one does); every other station is
// hostile, whoever owns it. The flash that accompanies a stronghold's liberation is here too.
// Each question is one pass over the list, passing over entries that name no station: whether the
// war is won (only with the developer flag on, and never without a stronghold), whether any hostile
// station is left, whether a station is the last hostile one or the last of its faction (none of
// its faction reported).
#include "game/liberation/liberation.h"
#include "game/generated/builtins.h"
#include "game/generated/camera_scripts.h"
#include "game/generated/factions_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/stations/stations.h"

namespace game {

namespace campaign_queries_local {

constexpr double kFlashShakeMagnitude = 100;
constexpr double kFlashShakeSeconds = 2;
constexpr double kFlashShakeDirection = 0;
constexpr double kFlashShakeVariance = 360;

}  // namespace campaign_queries_local

// The war counts as won only with the developer flag on, and only when at least one stronghold is
// listed: a galaxy without strongholds is never won.
GAME_SCRIPT(AllStrongholdsLiberated) {
  using namespace campaign_queries_local;
  if (Global(gv::DeveloperShortcut) == 0) return false;
  bool strongholdFound = false, allLiberated = true;
  ForEachListedStation([&](const Value& station) {
    if (!On(station, iv::Stronghold)) return;
    strongholdFound = true;
    if (!IsFriendly(station)) allLiberated = false;
  });
  return strongholdFound && allLiberated;
}

// Every hostile station counts, strongholds and stations out of reach for now included.
GAME_SCRIPT(AnyStationsLeftToLiberate) {
  using namespace campaign_queries_local;
  bool any = false;
  ForEachListedStation([&](const Value& station) {
    if (!IsFriendly(station)) any = true;
  });
  return any;
}

// True when no hostile station other than the given one is listed, so also when none is hostile.
GAME_SCRIPT(IsLastHostileStation) {
  using namespace campaign_queries_local;
  Value given = Arg(0);
  bool last = true;
  ForEachListedStation([&](const Value& station) {
    if (!IsFriendly(station) && station != given) last = false;
  });
  return last;
}

// Counts the listed stations of the given station's faction, whatever that faction is; the given
// station counts itself when it is listed. None at all is reported and answers false.
GAME_SCRIPT(IsLastStationOfFaction) {
  using namespace campaign_queries_local;
  Value given = Arg(0);
  int count = 0;
  ForEachListedStation([&](const Value& station) {
    if (On(station, iv::FactionIndex) == On(given, iv::FactionIndex)) ++count;
  });
  if (count == 1) return true;
  if (count == 0) Crash("Found no station of station's faction, which doesn't make much sense.");
  return false;
}

GAME_SCRIPT(CreateLiberationExplosionAt) {
  using namespace campaign_queries_local;
  Value x = Arg(0), y = Arg(1);
  Value explosion = instance_create(x, y, oLiberationExplosion);
  Screenshake(kFlashShakeMagnitude, kFlashShakeSeconds, kFlashShakeDirection, kFlashShakeVariance);
  return explosion;
}

}  // namespace game
