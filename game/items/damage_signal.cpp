// The damage signal an attacker raises on its victim, cleared by the victim after reading it.
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"

namespace game {

GAME_SCRIPT(ResetDamageSignal) {
  Self(iv::DamageSignal) = 0;
  Self(iv::DamageMask) = 0;
  return {};
}

}  // namespace game
