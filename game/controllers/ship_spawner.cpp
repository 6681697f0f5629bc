// The ship spawner: one controller whose events run the traffic scripts of the ships in space,
// which keep their timers and chances in its variables. Ships far away remove themselves, so the
// spawner keeps no culling settings.
#include "game/controllers/controllers.h"
#include "game/generated/builtins.h"
#include "game/generated/instance_variables.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/startup_scripts.h"

namespace game {

GAME_EVENT(oShipSpawner, Create, 0) {
  InitialiseShipSpawningAndCulling();
  return {};
}

GAME_EVENT(oShipSpawner, Step, 0) {
  SpawnShipsAtIntervals();
  return {};
}

// The first check comes within a game second of the start; the rare shipment's countdown is drawn
// last, from the delays set just before it.
GAME_SCRIPT(InitialiseShipSpawningAndCulling) {
  Self(iv::MaximumModules) = 300;
  Self(iv::MaximumShips) = 4;
  Self(iv::SecondsUntilNextSpawnCheck) = random(1);
  Self(iv::SecondsBetweenSpawnChecks) = 5;
  Self(iv::ChanceToSpawnShipAtSpeedLimit) = 0.05;
  Self(iv::MinRareShipmentDelay) = 15;
  Self(iv::MaxRareShipmentDelay) = 45;
  Self(iv::SecondsUntilRareShipment) = random_range(Self(iv::MinRareShipmentDelay), Self(iv::MaxRareShipmentDelay));
  return {};
}

GAME_SCRIPT(CullShipsAtIntervals) {
  Crash("CullShipsAtIntervals replaced by oShip self-culling");
  return {};
}

}  // namespace game
