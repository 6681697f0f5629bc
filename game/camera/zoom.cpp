// The zoom step: once per step it tunes the zoom's speeds and limits by the winning request's
// priority, eases the view size towards the wanted one with momentum, applies it to view 0,
// turns the view back to north-up while the pod is followed, and re-derives what fades with the
// zoom (the galaxy map, the stations' rocks and stars, the trade routes' scale).
#include "game/camera/camera.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"
#include "game/generated/controls_scripts.h"

namespace game {

namespace {

// How the zoom behaves while one priority wins: the accelerations of growing and shrinking (the
// increase one times the time scale, not below 1, where noted) and the limits it sets, as the
// view heights whose logarithms they are (0: the limit stays normal).
struct ZoomTuning {
  InstanceSlot priority;
  const char* name;
  double increase, decrease;
  bool increaseFollowsTimeScale;
  double minViewSize, maxViewSize;
};

// The galaxy screenshot's minimum is the power 10 itself, above every maximum: the target is
// always the maximum.
constexpr double kAboveEveryMaximum = 1e10;

const ZoomTuning kZoomTunings[] = {
    {iv::FloatingZoomPriority, "FloatingZoomPriority", 0.008, 0.005, false, 0, 0},
    {iv::ManualZoomPriority, "ManualZoomPriority", 0.4, 0.4, false, 0, 0},
    {iv::TravelZoomPriority, "TravelZoomPriority", 0.01, 0.015, true, 6000, 0},
    {iv::DockingZoomPriority, "DockingZoomPriority", 0.01, 0.015, false, 6000, 0},
    {iv::AutopilotModeZoomPriority, "AutopilotModeZoomPriority", 0.06, 0.06, false, 6000, 0},
    {iv::AutopilotZoomPriority, "AutopilotZoomPriority", 0.01, 0.015, false, 6000, 0},
    {iv::MatchTargetZoomPriority, "MatchTargetZoomPriority", 0.01, 0.015, false, 6000, 0},
    {iv::ShipTargetZoomPriority, "ShipTargetZoomPriority", 0.01, 0.01, false, 8000, 0},
    {iv::AirlockEjectZoomPriority, "AirlockEjectZoomPriority", 100, 1, false, 0, 0},
    {iv::MapZoomPriority, "MapZoomPriority", 0.3, 0.3, false, 0, 0},
    {iv::TemporaryZoomPriority, "TemporaryZoomPriority", 0.6, 0.6, false, 0, 0},
    {iv::ObjectPanningZoomPriority, "ObjectPanningZoomPriority", 1, 1, false, 0, 0},
    {iv::GalaxyScreenshotZoomPriority, "GalaxyScreenshotZoomPriority", 5000, 5000, false, kAboveEveryMaximum, 0},
    {iv::MissileZoomPriority, "MissileZoomPriority", 0.1, 0.1, false, 2000, 0},
    {iv::LessUrgentCatchSelfZoomPriority, "LessUrgentCatchSelfZoomPriority", 0.1, 0.004, false, 8000, 0},
    {iv::MissionListingsZoomPriority, "MissionListingsZoomPriority", 0.1, 1, false, 8000, 0},
    {iv::InteriorZoomPriority, "InteriorZoomPriority", 0.05, 0.05, false, 0, 0},
    {iv::LegendsPriority, "LegendsPriority", 0.1, 0.1, false, 0, 0},
    {iv::EnemyAutoZoomPriority, "EnemyAutoZoomPriority", 0.005, 0.0015, false, 700, 1400},
    {iv::CaptureDockingZoomPriority, "CaptureDockingZoomPriority", 1, 1, false, 0, 0},
    {iv::CreditsPriority, "CreditsPriority", 0.0001, 0.0001, false, 0, 0},
    {iv::ShortTermManualZoomPriority, "ShortTermManualZoomPriority", 0.4, 0.4, false, 0, 0},
    {iv::ScanZoomPriority, "ScanZoomPriority", 1, 0, false, 0, 0},
    {iv::DeathZoomPriority, "DeathZoomPriority", 0.02, 0.01, false, 0, 0},
    {iv::CharacterSelectZoomPriority, "CharacterSelectZoomPriority", 0.02, 0.05, false, 0, 0},
    {iv::CatchSelfZoomPriority, "CatchSelfZoomPriority", 0.1, 0.004, false, 8000, 0},
    {iv::TutorialZoomPriority, "TutorialZoomPriority", 0.02, 0.02, false, 0, 0},
    {iv::TutorialSlowZoom, "TutorialSlowZoom", 0.004, 0.01, false, 0, 0},
    {iv::TutorialPodZoomPriority, "TutorialPodZoomPriority", 0.015, 0.015, true, 6000, 0},
    {iv::InstantZoomPriority, "InstantZoomPriority", 5000, 5000, false, 0, 0},
    {iv::EndGamePriority, "EndGamePriority", 0.001, 0.001, false, 0, 0},
};

// The row of the winning priority, if it has one, applied to self (the camera).
void ApplyZoomTuning() {
  for (const ZoomTuning& row : kZoomTunings) {
    if (Self(iv::ZoomPriority) != Self(row.priority)) continue;
    DebugLog(row.name, "ZoomPriority");
    if (row.priority == iv::ShipTargetZoomPriority) DebugLog("Zooming to pursuer", "ChaseZoom");
    Value increase = row.increase;
    if (row.increaseFollowsTimeScale) increase = increase * max(1, Global(gv::TimeScale));
    Self(iv::ViewSizeIncreaseAcceleration) = increase;
    Self(iv::ViewSizeDecreaseAcceleration) = row.decrease;
    if (row.minViewSize == kAboveEveryMaximum) Self(iv::MinViewSizePower) = 10;
    else if (row.minViewSize > 0) Self(iv::MinViewSizePower) = log10(row.minViewSize);
    if (row.maxViewSize > 0) Self(iv::MaxViewSizePower) = log10(row.maxViewSize);
    return;
  }
}

// Turns the view back to north-up the short way, from 30 degrees a second when nearly straight
// to 150 when upside down.
void StraightenView() {
  Self(bv::view_angle)[0] = AsAngle(Self(bv::view_angle)[0]);
  Value angle = Self(bv::view_angle)[0];
  Value change = -angle;
  if (angle > 180) change = 360 - angle;
  Value progress = FractionalProgress(abs(change), 0, 180, 1);
  Value s = RealSecondsPassed();
  Self(iv::StraighteningSpeed) = lerp(30 * s, 150 * s, progress);
  Self(iv::StraighteningSpeed) = min(Self(iv::StraighteningSpeed), abs(change)) * sign(change);
  Self(bv::view_angle)[0] += Self(iv::StraighteningSpeed);
  if (abs(Self(bv::view_angle)[0]) < 0.3) Self(bv::view_angle)[0] = 0;
}

// What fades with the zoom: the galaxy map's surface, the stations' rocks and stars, the trade
// routes' vertical scale; and the time controls' tips when the view grows past the galaxy scale.
void ZoomChanged() {
  Self(iv::ZoomHasChanged) = 1;
  Value heightBefore = Self(bv::view_hport)[0] / Self(iv::OldZoom);
  Value height = Self(bv::view_hview)[0];
  if (heightBefore < 2000000 && height >= 2000000) {
    ShowControlGroup(On(oControls, iv::TimeGroup));
  }
  Self(iv::GalaxySurfaceVanishingViewSize) = 500000;
  Self(iv::GalaxySurfaceFullViewSize) = 2800000;
  Value galaxyAlpha =
      FractionalProgress(height, Self(iv::GalaxySurfaceVanishingViewSize), Self(iv::GalaxySurfaceFullViewSize), 1);
  // The galaxy may be deactivated: only an active one is written, and the stars below fade with
  // the alpha it has (or would have been given).
  for (With w(oGalaxy); w.Next();) {
    Self(bv::image_alpha) = galaxyAlpha;
    galaxyAlpha = Self(bv::image_alpha);
  }
  for (With w(oStation); w.Next();) {
    Self(iv::AsteroidAlpha) = FractionalProgress(height, 750000, 45000, 1);
    Self(iv::StarAlpha) = min(1 - galaxyAlpha, 1 - Self(iv::AsteroidAlpha));
  }
  Global(gv::TradeRouteYScale) = max(1500, 1 / (2 * Self(iv::CurrentZoom)));
}

}  // namespace

// As oCamera, once per step, after the player's zoom controls and the temporary zoom.
GAME_SCRIPT(CameraZooming) {
  DebugLog("ManualZoomMode: " + string(Self(iv::ManualZoomMode)), "ManualZoomMode");
  DebugLog("LeavingManualZoomMode: " + string(Self(iv::LeavingManualZoomMode)), "ManualZoomMode");
  DebugLog("view_wport: " + string(Self(bv::view_wport)[0]), "wport");
  DebugLog("window_get_width(): " + string(window_get_width()), "wport");
  DebugLog("surface_get_width(application_surface): " + string(surface_get_width(Self(bv::application_surface))),
           "wport");
  MaintainManualZoom();
  ApplyZoomTuning();
  Self(iv::MaxViewSize) = power(10, Self(iv::MaxViewSizePower));
  Self(iv::TargetViewSizePower) =
      clamp(Self(iv::TargetViewSizePower), Self(iv::MinViewSizePower), Self(iv::MaxViewSizePower));
  ZoomSmoothlyTo(Self(iv::TargetViewSizePower));
  DebugLog("Object", object_get_name(Self(iv::Object)), "CameraObjects");
  ApplyCurrentZoom();
  if (Self(iv::ZoomPriority) != Self(iv::LastZoomPriority)) {
    DebugLog("LastZoomPriority: " + string(Self(iv::LastZoomPriority)), "ZoomPriority");
    DebugLog("ZoomPriority: " + string(Self(iv::ZoomPriority)), "ZoomPriority");
    // A manual zoom that stops winning ends.
    if (Self(iv::LastZoomPriority) == Self(iv::ManualZoomPriority) ||
        Self(iv::LastZoomPriority) == Self(iv::ShortTermManualZoomPriority))
      Self(iv::ManualZoomMode) = 0;
  }
  Self(iv::LastZoomPriority) = Self(iv::ZoomPriority);
  Self(iv::ZoomPriority) = -1;
  Self(iv::MaxViewSizePower) = Self(iv::NormalMaxViewSizePower);
  Self(iv::MinViewSizePower) = Self(iv::NormalMinViewSizePower);
  if (Self(bv::view_angle)[0] != 0 && Global(gv::TrailerMode) == 0 &&
      (Self(iv::Object) == oPlayerShip || On(oMenu, iv::Mode) == "Character Select"))
    StraightenView();
  DebugLog(Self(bv::view_angle)[0], "view_angle");
  if (Self(iv::OldZoom) != Self(iv::CurrentZoom)) ZoomChanged();
  else Self(iv::ZoomHasChanged) = 0;
  Self(iv::OldZoom) = Self(iv::CurrentZoom);
  DebugLog(StringPrecise(Self(iv::CurrentZoom)), "CurrentZoom");
  return {};
}

GAME_SCRIPT(ApplyCurrentZoom) {
  Self(bv::view_wview)[0] = Self(bv::view_wport)[0] / Self(iv::CurrentZoom);
  Self(bv::view_hview)[0] = Self(bv::view_hport)[0] / Self(iv::CurrentZoom);
  return {};
}

// As oCamera: one step of the view size power towards the target. The rate builds under the
// acceleration of its direction, brakes once the stopping distance reaches what is left, and
// snaps onto the target when a step would pass it.
GAME_SCRIPT(ZoomSmoothlyTo) {
  Value target = Arg(0);
  Value change = target - Self(iv::ViewSizePower);
  if (change > 0 || change < 0) {
    bool growing = change > 0;
    DebugLog("ViewHeightChangeNeeded: " + StringPrecise(change), "InfiniZoom");
    DebugLog("ViewSizeChangeRate: " + StringPrecise(Self(iv::ViewSizeChangeRate)), "InfiniZoom");
    DebugLog(growing ? "Zooming out" : "Zooming in", "InfiniZoom");
    Value acceleration =
        (growing ? Self(iv::ViewSizeIncreaseAcceleration) : Self(iv::ViewSizeDecreaseAcceleration)) *
        RealSecondsPassed();
    bool alreadyMovingThatWay = growing ? Self(iv::ViewSizeChangeRate) > 0 : Self(iv::ViewSizeChangeRate) < 0;
    if (alreadyMovingThatWay) {
      // Brakes once the change left is no larger than the distance needed to stop.
      Value stopping = GetStoppingDistance(abs(Self(iv::ViewSizeChangeRate)), acceleration, 0);
      Value epsilon = math_get_epsilon();
      if (abs(change) - stopping - epsilon <= epsilon) {
        DebugLog(growing ? "Slowing zoom-out" : "Slowing zoom-in", "InfiniZoom");
        acceleration = -acceleration;
      }
    } else {
      Self(iv::ViewSizeChangeRate) = Self(iv::ViewSizeChangeRate) * 0.8;
    }
    if (growing) Self(iv::ViewSizeChangeRate) += acceleration;
    else Self(iv::ViewSizeChangeRate) -= acceleration;
    DebugLog("AccelerationToUse: " + StringPrecise(growing ? acceleration : -acceleration), "InfiniZoom");
    Self(iv::ViewSizePower) += Self(iv::ViewSizeChangeRate);
    DebugLog("Viewsizepower changed", "ConstantPanning");
  }
  // Passing the target, or landing on it exactly, snaps onto it.
  if (sign(change) != sign(target - Self(iv::ViewSizePower))) {
    Self(iv::ViewSizePower) = target;
    Self(iv::ViewSizeChangeRate) = 0;
    DebugLog("Overshot, snapping", "InfiniZoom");
  }
  Self(iv::ViewSizePower) =
      clamp(Self(iv::ViewSizePower), min(Self(iv::MinViewSizePower), Self(iv::NormalMinViewSizePower)),
            max(Self(iv::MaxViewSizePower), Self(iv::NormalMaxViewSizePower)));
  Self(iv::CurrentZoom) = Self(bv::view_hport)[0] / power(10, Self(iv::ViewSizePower));
  DebugLog("view_hview: " + string(Self(bv::view_hview)[0]), "view_hview");
  return {};
}

}  // namespace game
