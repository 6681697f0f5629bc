// The player's own zoom: the zoom controls change the manual view size; once touched, manual zoom
// mode requests that size every step at a priority that beats the automatic zooms and yields to
// the higher ones. Screens with a zoom of their own put the player's size aside and bring it
// back; map mode is the range of zoom in which the galaxy map shows.
#include "game/camera/camera.h"
#include "game/generated/missions_scripts.h"
#include "game/generated/player_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/controls_scripts.h"
#include "game/generated/ui_scripts.h"

namespace game {

namespace {

// One change of the manual size by a zoom control: a new manual zoom starts from the view shown;
// the limit is tested before the change, so the size may end one step past it.
void StepManualZoom(const Value& step) {
  if (Self(iv::ManualZoomMode) == 0) Self(iv::ManualViewSizePower) = Self(iv::ViewSizePower);
  bool allowed = step < 0 ? Self(iv::ManualViewSizePower) > Self(iv::MinViewSizePower)
                          : Self(iv::ManualViewSizePower) < Self(iv::MaxViewSizePower);
  if (!allowed) return;
  Self(iv::ManualViewSizePower) += step;
  ManualZoomChanged();
}

}  // namespace

// As oCamera, first in its step.
GAME_SCRIPT(ZoomControls) {
  Value increment = 0.25;  // a power: the view grows or shrinks about 1.78 times
  if (Self(bv::view_hview)[0] < Self(iv::InteriorViewSize) * 2) increment = 0.12;
  bool menuLetsZoom = int64(On(oMenu, iv::GameRunning)) >= 1 || MenuModeIs("Inventory");
  if (!menuLetsZoom || PlayerIsInMissionListingsMenu() || On(oMenu, iv::InventoryScrollLock) != 0 ||
      Self(iv::ZoomPriority) > Self(iv::ShortTermManualZoomPriority))
    return {};
  // Each control's tip persists until the zoom tip is learnt.
  Value tipFlag = !TipCompleted(On(oTips, iv::ZoomTipIndex));
  ShowControlTip(On(oControls, iv::ZoomIn), "", tipFlag);
  DebugLog(On(oTips, iv::TipProgress)[On(oTips, iv::ZoomTipIndex)], "TipProgress");
  if (ControlPressed(On(oControls, iv::ZoomIn), 1)) StepManualZoom(-increment);
  ShowControlTip(On(oControls, iv::ZoomOut), "", tipFlag);
  if (ControlPressed(On(oControls, iv::ZoomOut), 1)) StepManualZoom(increment);
  // Held gradual controls change the power by a whole power of ten per second of steps.
  increment = 1 / Self(bv::room_speed);
  if (On(oControls, iv::GamepadMode)) ShowControlTip(On(oControls, iv::GradualZoomIn), "Zoom In", tipFlag);
  if (ControlDown(On(oControls, iv::GradualZoomIn), 1)) StepManualZoom(-increment);
  if (On(oControls, iv::GamepadMode)) ShowControlTip(On(oControls, iv::GradualZoomOut), "Zoom Out", tipFlag);
  if (ControlDown(On(oControls, iv::GradualZoomOut), 1)) StepManualZoom(increment);
  DebugLog("ManualViewSizePower" + StringPrecise(Self(iv::ManualViewSizePower)), "ManualViewSizePower");
  DebugLog("ViewSizePower" + StringPrecise(Self(iv::ViewSizePower)), "ManualViewSizePower");
  DebugLog("TargetViewSizePower" + StringPrecise(Self(iv::TargetViewSizePower)), "ManualViewSizePower");
  return {};
}

// As oCamera, after each change of the manual size: five changes complete the zoom tip, and the
// zoom step that follows in the same camera step takes the change.
GAME_SCRIPT(ManualZoomChanged) {
  ProgressTip(On(oTips, iv::ZoomTipIndex), 20);
  Self(iv::ManualZoomMode) = 1;
  ZoomToViewSize(power(10, Self(iv::ManualViewSizePower)), Self(iv::ShortTermManualZoomPriority));
  return {};
}

// As oCamera, first in the zoom step. Without automatic zoom the manual size is always in force.
GAME_SCRIPT(MaintainManualZoom) {
  if (int64(Self(iv::ManualZoomMode)) >= 1 || Global(gv::AutoZoomEnabled) == 0)
    ZoomToViewSize(power(10, Self(iv::ManualViewSizePower)), Self(iv::ShortTermManualZoomPriority));
  return {};
}

GAME_SCRIPT(EndManualZoom) {
  On(oCamera, iv::ManualZoomMode) = 0;
  return {};
}

// With automatic zoom on, such screens rely on their own requests and the manual size is left alone.
GAME_SCRIPT(OverrideManualZoomSize) {
  Value size = Arg(0);
  if (Global(gv::AutoZoomEnabled) != 0) return {};
  if (PlayerExists()) On(Global(gv::Player), iv::ManualViewSizeToRestore) = power(10, On(oCamera, iv::ManualViewSizePower));
  On(oCamera, iv::ManualViewSizePower) = log10(size);
  return {};
}

GAME_SCRIPT(RestorePlayersManualZoomSize) {
  Value defaultSize = Arg(0);
  if (!PlayerExists() || On(Global(gv::Player), iv::ManualViewSizeToRestore) == -1) {
    OverrideManualZoomSize(defaultSize);
  } else {
    OverrideManualZoomSize(On(Global(gv::Player), iv::ManualViewSizeToRestore));
    On(Global(gv::Player), iv::ManualViewSizeToRestore) = -1;
  }
  return {};
}

GAME_SCRIPT(InMapMode) { return On(oCamera, iv::CurrentZoom) < On(oCamera, iv::MinimumNormalZoom); }

GAME_SCRIPT(ToggleMapMode) {
  if (!On(oCamera, iv::MapKeyMode)) return {};
  if (InMapMode()) ZoomToNormal();
  else ZoomToMapMode();
  return {};
}

}  // namespace game
