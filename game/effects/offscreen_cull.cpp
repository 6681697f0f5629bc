// Bullets and missiles nobody can see do not fly on for ever: each counts the game seconds it has
// spent continuously away from the screen and asks its own step to destroy it past the limit.
// The limit is over 2 game seconds.
#include "game/effects/effects.h"
#include "game/generated/camera_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"

namespace game {

GAME_SCRIPT(InitialiseOffScreenCull) {
  Self(iv::SecondsOffScreen) = 0;
  Self(iv::SecondsBeforeCullingOffScreen) = 2;
  return {};
}

GAME_SCRIPT(OffScreenCull) {
  if (static_cast<bool>(IsAnywhereNearScreen(SelfId()))) {
    Self(iv::SecondsOffScreen) = 0;
    return {};
  }
  Self(iv::SecondsOffScreen) = IncreaseTimer(Self(iv::SecondsOffScreen));
  if (Self(iv::SecondsOffScreen) > Self(iv::SecondsBeforeCullingOffScreen)) {
    DebugLog("Bullet offscreen too long, destroying", "Space Culling");
    Self(iv::Destroy) = 1;
  }
  return {};
}

}  // namespace game
