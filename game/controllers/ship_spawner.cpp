// The ship spawner: one controller whose events run the traffic scripts of the ships in space,
// which keep their timers and chances in its variables.
#include "game/controllers/controllers.h"
#include "game/generated/awaited_scripts.h"

namespace game {

GAME_EVENT(oShipSpawner, Create, 0) {
  InitialiseShipSpawningAndCulling();
  return {};
}

GAME_EVENT(oShipSpawner, Step, 0) {
  SpawnShipsAtIntervals();
  return {};
}

}  // namespace game
