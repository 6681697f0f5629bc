// The movement keys and the slow-motion key, shared by the player's controls, the camera and
// the menus.
#include "game/controls/controls.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/camera_scripts.h"
#include "game/generated/ui_scripts.h"

namespace game {

// "Use" counts as a movement control here: holding it also moves the player.
GAME_SCRIPT(MoveKeyPressed) {
  Value worksInMenus = ArgCount() > 0 ? Arg(0) : Value(0);
  bool held = false;
  for (InstanceSlot control : {iv::MoveLeft, iv::MoveRight, iv::MoveUp, iv::MoveDown, iv::Use})
    if (!held && ControlDown(On(oControls, control), worksInMenus)) held = true;
  if (!held) return 0;
  ProgressTip(On(oTips, iv::WalkControlsTipIndex), PerSecond(80));
  if (On(oCamera, iv::ZoomIndex) < On(oCamera, iv::MinimumNormalZoomIndex)) ZoomToInterior();
  return 1;
}

GAME_SCRIPT(MoveKeysPressedToExitMenu) {
  for (InstanceSlot control : {iv::MoveLeft, iv::MoveRight, iv::MoveUp, iv::MoveDown})
    if (ControlPressed(On(oControls, control), 1)) return 1;
  return 0;
}

GAME_SCRIPT(SlowMoControls) {
  ShowControlTip(On(oControls, iv::SlowMo), "", !TipCompleted(On(oTips, iv::SlowMoTipIndex)));
  if (ControlDown(On(oControls, iv::SlowMo))) {
    SetTimeScale(On(oTime, iv::SlowMoScale), On(oTime, iv::SlowMoKeyPriority), 0.3);
    ProgressTip(On(oTips, iv::SlowMoTipIndex), 80 * RealSecondsPassed());
  }
  return {};
}

}  // namespace game
