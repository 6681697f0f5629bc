// Control modules (the bridge, the door computer and the turret are among them): while someone
// mans the controls the use handle is hidden and cannot be used. The door computer spends its
// budget of hacks on the doors of its ship from its seat.
#include "game/modules/modules.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/world_scripts.h"

namespace game {

GAME_EVENT(oControlModules, Step, 0) {
  event_inherited();
  Value handle = Self(iv::UseHandle);
  if (Self(iv::Manned) > 0.5) On(handle, iv::DisabledSignal) = 1;
  On(handle, iv::Interactive) = Self(iv::Manned) == 0 ? 1 : 0;
  return {};
}

GAME_EVENT(oComputerModule, Create, 0) {
  event_inherited();
  Self(iv::Security) = 1;
  Self(iv::Hacks) = 1;
  CreateUseHandle("Door Controls", "", UseText("Door Controls"), 1, 50, sCursorUse);
  return {};
}

GAME_EVENT(oComputerModule, Destroy, 0) {
  DestroyUseHandle();
  return {};
}

GAME_EVENT(oComputerModule, Step, 0) {
  event_inherited();
  UpdateUseHandle();
  return {};
}

GAME_EVENT(oComputerModule, Draw, 0) {
  event_inherited();
  if (On(Self(iv::Parent), iv::InteriorRevealed) == 1) DrawThisSpriteNormally(sComputer);
  return {};
}

}  // namespace game
