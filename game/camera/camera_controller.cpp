// oCamera: one instance that owns view 0. Each step it chooses what it follows, runs the zoom,
// panning, straightening and local colour in a fixed order, and at the end of the step sits on
// its target plus the pan and shake offsets and centres view 0 on itself; it draws a debug frame
// in the room and the tracking arrows and a debug read-out on the GUI layer.
#include "game/camera/camera.h"
#include "game/generated/missions_scripts.h"
#include "game/generated/player_scripts.h"
#include "game/generated/pod_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/ui_scripts.h"
#include "game/generated/tutorial_scripts.h"

namespace game {

namespace {

// The zoom priorities, counted from 0 upwards in this order: a later one overrides an earlier one.
const InstanceSlot kZoomPriorities[] = {
    iv::FloatingZoomPriority,         iv::ManualZoomPriority,          iv::TravelZoomPriority,
    iv::ShipApproachZoomPriority,     iv::DockingZoomPriority,         iv::AutopilotModeZoomPriority,
    iv::AutopilotZoomPriority,        iv::MatchTargetZoomPriority,     iv::ShipTargetZoomPriority,
    iv::AirlockEjectZoomPriority,     iv::MapZoomPriority,             iv::TemporaryZoomPriority,
    iv::ObjectPanningZoomPriority,    iv::GalaxyScreenshotZoomPriority, iv::MissileZoomPriority,
    iv::LessUrgentCatchSelfZoomPriority, iv::MissionListingsZoomPriority, iv::InteriorZoomPriority,
    iv::LegendsPriority,              iv::DialogZoomPriority,          iv::EnemyAutoZoomPriority,
    iv::CaptureDockingZoomPriority,   iv::CreditsPriority,             iv::ShortTermManualZoomPriority,
    iv::ScanZoomPriority,             iv::DeathZoomPriority,           iv::CharacterSelectZoomPriority,
    iv::CatchSelfZoomPriority,        iv::TutorialZoomPriority,        iv::TutorialSlowZoom,
    iv::TutorialPodZoomPriority,      iv::InstantZoomPriority,         iv::EndGamePriority,
};

// Pixels per room unit of the camera's zoom levels, from the whole galaxy to close up.
const double kZoomLevels[] = {0.00004, 0.0001, 0.00025, 0.001, 0.05, 0.1, 0.25, 0.5, 1, 1.5};

}  // namespace

GAME_SCRIPT(CameraInitialise) {
  Self(bv::depth) = Global(gv::CameraDepth);
  Self(iv::Parent) = SelfId();
  Self(bv::background_colour) = 0;

  // Following and panning.
  Self(iv::Object) = oCameraFocus;
  Self(iv::xOffset) = 0;
  Self(iv::yOffset) = 0;
  Self(iv::ShakeOffsetX) = 0;
  Self(iv::ShakeOffsetY) = 0;
  Self(iv::xSpeed) = 0;
  Self(iv::ySpeed) = 0;
  Self(iv::CameraDistance) = 1;
  Self(iv::PanFactor) = 0;
  Self(iv::PanDirection) = 0;
  Self(iv::PanMode) = 0;
  Self(iv::AutoPan) = 0;

  // View size and zoom.
  Self(iv::NormalMaxViewSizePower) = 7.2;
  Self(iv::NormalMaxViewSize) = power(10, Self(iv::NormalMaxViewSizePower));
  Self(iv::NormalMinViewSizePower) = log10(400);
  Self(iv::ViewSizePower) = Self(iv::NormalMaxViewSizePower);
  Self(iv::TargetViewSizePower) = Self(iv::ViewSizePower);
  Self(iv::ViewSizeChangeRate) = 0;
  Self(iv::ViewSizeIncreaseAcceleration) = 0.3;
  Self(iv::ViewSizeDecreaseAcceleration) = 0.3;
  Self(iv::MaxViewSizePower) = Self(iv::NormalMaxViewSizePower);
  Self(iv::MaxViewSize) = Self(iv::NormalMaxViewSize);
  Self(iv::MinViewSizePower) = Self(iv::NormalMinViewSizePower);
  Self(iv::MapViewSize) = Self(iv::NormalMaxViewSize);
  Self(iv::InteriorViewSize) = 1500;
  Self(iv::GalaxySurfaceVanishingViewSize) = 500000;
  Self(iv::GalaxySurfaceFullViewSize) = 2800000;
  Self(iv::StraightenViewFrom) = 700000;
  Self(iv::ZoomPriority) = -1;
  Self(iv::LastZoomPriority) = -1;
  Self(iv::ManualZoomMode) = 0;
  Self(iv::LeavingManualZoomMode) = 0;
  Self(iv::ManualViewSizePower) = Self(iv::NormalMaxViewSizePower);
  Self(iv::SecondsInManualZoomMode) = 0;
  Self(iv::TemporaryViewObject) = 0;
  Self(iv::TemporaryZoomDuration) = 0;
  Self(iv::TemporaryZoomTimeLeft) = 0;
  Self(iv::OriginalViewSize) = Self(bv::view_hview)[0];
  for (int i = 0; i < static_cast<int>(sizeof kZoomLevels / sizeof kZoomLevels[0]); ++i)
    Self(iv::ZoomLevel)[i] = kZoomLevels[i];
  Self(iv::MinimumZoomLevel) = 0;
  Self(iv::DefaultGalacticZoomLevel) = 1;
  Self(iv::MinimumNormalZoomIndex) = 4;
  Self(iv::MinimumNormalZoom) = Self(iv::ZoomLevel)[Self(iv::MinimumNormalZoomIndex)];
  Self(iv::ZoomIndex) = 4;
  Self(iv::UndockZoomIndex) = 6;
  Self(iv::CurrentZoom) = Self(iv::ZoomLevel)[Self(iv::ZoomIndex)];
  Self(iv::OldZoom) = Self(iv::CurrentZoom);
  Self(iv::ZoomHasChanged) = 0;
  Self(iv::SmoothZoom) = 0;
  Self(iv::MapKeyMode) = 0;
  for (int i = 0; i < static_cast<int>(sizeof kZoomPriorities / sizeof kZoomPriorities[0]); ++i)
    Self(kZoomPriorities[i]) = i;

  // Local colour and the camera's galaxy sector.
  Self(iv::LocalColourHasEverBeenSet) = 0;
  Self(iv::SecondsSinceColourChange) = 0;
  Self(iv::LocalColour) = 0;
  Self(iv::VapourColour) = 0;
  Self(iv::OldLocalColour) = 0;
  Self(iv::TargetLocalColour) = 0;
  Self(iv::SectorX) = 0;
  Self(iv::SectorY) = 0;
  Self(iv::CameraMinSectorX) = 0;
  Self(iv::CameraMaxSectorX) = 0;
  Self(iv::CameraMinSectorY) = 0;
  Self(iv::CameraMaxSectorY) = 0;

  // HUD, tracking and debug.
  Self(iv::HUDTrackingRange) = 100000;
  Self(iv::SurfaceRange) = Self(iv::HUDTrackingRange);
  Self(iv::SurfacesCreated) = 0;
  Self(iv::AnyShipsInRange) = 0;
  Self(iv::MissionBeaconInRange) = 0;
  Self(iv::SecondsToShowCollisionGrid) = 0;
  Global(gv::TradeRouteYScale) = 1500;

  ApplyCurrentZoom();
  return {};
}

GAME_SCRIPT(CameraDebugReports) {
  DebugLog("global.Mission", Global(gv::Mission), "global.Mission");
  DebugLog("Exists(global.Mission)", Exists(Global(gv::Mission)), "global.Mission");
  // Page Up and Page Down turn the view by hand, a degree a step.
  if (keyboard_check(33)) Self(bv::view_angle)[0] -= 1;
  if (keyboard_check(34)) Self(bv::view_angle)[0] += 1;
  DebugLog(instance_number(oScalingBackgroundLayer), "ScalingLayerCount");
  DebugLog(string_format(Self(iv::CurrentZoom), 2, 5) + " at " + string(Self(iv::CameraDistance)), "Zoom");
  for (With w(oStation); w.Next();) DebugLog("MyBuilding exists?", Exists(Self(iv::MyBuilding)), "StationBuildings");
  Value objective = Global(gv::Objective);
  if (Exists(objective) || ObjectIsDeactivated(objective))
    DebugLog("Obj parent", On(objective, iv::Parent), "pod", Global(gv::PlayerShip), "ObjectiveParent");
  return {};
}

GAME_EVENT(oCamera, Create, 0) {
  CameraInitialise();
  return {};
}

GAME_EVENT(oCamera, Step, 1) {
  if (RealSecondsHavePassedWithOffset(0.1, SelfId())) HandleWindowResized();
  if (!Exists(Self(iv::Object))) Self(iv::Object) = SelfId();
  MoveEverythingToKeepCameraAtZero();
  return {};
}

GAME_EVENT(oCamera, Step, 0) {
  DebugLog(round(Self(bv::x)), round(Self(bv::y)), "CameraXY");
  DebugLog("Ships: " + string(instance_number(oShip)), "NumberOfShips");
  Self(iv::Updated) = 0;
  Value object = Self(iv::Object);
  if (Exists(object)) {
    DebugLog(object_get_name(On(object, bv::object_index)), "CameraObject349082309");
    Self(iv::xSpeed) = On(object, iv::xSpeed);
    Self(iv::ySpeed) = On(object, iv::ySpeed);
  } else {
    Self(iv::Object) = oCameraFocus;
  }
  DebugLog(Global(gv::Difficulty), "Difficulty");
  ZoomControls();
  TemporaryZoomStep();
  CameraZooming();
  CameraPanning();
  if (ViewNeedsStraightening()) RotateViewTo(0);
  SetLocalColour();
  CameraDebugReports();
  return {};
}

GAME_EVENT(oCamera, Step, 2) {
  Value object = Self(iv::Object);
  bool found = false;
  if (object != SelfId()) {
    for (With w(object); w.Next();) {
      // Each followed instance is placed for this step first, unless it has been already.
      UpdatePosition();
      found = true;
    }
  }
  if (found) {
    Self(bv::x) = On(object, bv::x) + Self(iv::xOffset) + Self(iv::ShakeOffsetX);
    Self(bv::y) = On(object, bv::y) + Self(iv::yOffset) + Self(iv::ShakeOffsetY);
  }
  // A shake lasts one step, whether or not there was anything to follow.
  Self(iv::ShakeOffsetX) = 0;
  Self(iv::ShakeOffsetY) = 0;
  Self(bv::view_xview)[0] = Self(bv::x) - Self(bv::view_wview)[0] / 2;
  Self(bv::view_yview)[0] = Self(bv::y) - Self(bv::view_hview)[0] / 2;
  return {};
}

GAME_EVENT(oCamera, Draw, 0) {
  if (Global(gv::Debug)) {
    Self(iv::Margin) = Self(bv::view_hview)[0] * 0.001;
    Self(iv::LeftX) = Self(bv::view_xview)[0] + Self(iv::Margin);
    Self(iv::RightX) = Self(bv::view_xview)[0] + Self(bv::view_wview)[0] - Self(iv::Margin);
    Self(iv::TopY) = Self(bv::view_yview)[0] + Self(iv::Margin);
    Self(iv::BottomY) = Self(bv::view_yview)[0] + Self(bv::view_hview)[0] - Self(iv::Margin);
    draw_line(Self(iv::LeftX), Self(iv::TopY), Self(iv::RightX), Self(iv::TopY));
    draw_line(Self(iv::RightX), Self(iv::TopY), Self(iv::RightX), Self(iv::BottomY));
    draw_line(Self(iv::RightX), Self(iv::BottomY), Self(iv::LeftX), Self(iv::BottomY));
    draw_line(Self(iv::LeftX), Self(iv::BottomY), Self(iv::LeftX), Self(iv::TopY));
  }
  if (Self(iv::SecondsToShowCollisionGrid) > 0) {
    if (PlayerExists() && HasParent(Global(gv::Player))) {
      // The grid fades out during its last second.
      DrawShipsCollisionGrid(On(Global(gv::Player), iv::Parent), Self(iv::SecondsToShowCollisionGrid));
    }
    Self(iv::SecondsToShowCollisionGrid) -= RealSecondsPassed();
  }
  return {};
}

// The objective's arrow, or the home station's while the player flies the pod; while the camera
// is on the pod without the player, the arrow points to the player instead.
static void DrawMissionArrows() {
  Value green = Global(gv::AppealingGreen);
  Value object = Self(iv::Object);
  if (InTutorial()) {
    Value target = GetTutorialTrackingObject();
    if (target != oNoone) TrackingArrow(target, green, 0, 1);
    return;
  }
  if (object == oPlayerShip && !PlayerIsInPod()) {
    TrackingArrow(Global(gv::Player), c_white, 0, 1);
    return;
  }
  Value objective = Global(gv::Objective);
  if (object == oPlayerShip) {
    Value candidate = Global(gv::HomeStation);
    if (Exists(objective) && On(objective, iv::Parent) != Global(gv::PlayerShip)) candidate = objective;
    // A deactivated home station is brought back so that its arrow can be drawn.
    if (candidate == Global(gv::HomeStation) && !Exists(Global(gv::HomeStation)))
      ActivateAndRemoveFromList(Global(gv::HomeStation));
    DebugLog("oCamera.DockingZoomPriority", Self(iv::DockingZoomPriority), "oCamera.ZoomPriority",
             Self(iv::ZoomPriority), "ZoomPriority");
  }
  if (!PlayerExists()) return;
  if (Exists(objective) && !ObjectiveIsInPlayersInventory(1) && On(objective, iv::Parent) != Global(gv::PlayerShip)) {
    TrackingArrow(objective, green, 0, 1);
    Self(iv::TrackingSomething) = 1;
    if (HasParent(objective)) On(On(objective, iv::Parent), iv::Tracked) = 1;
  } else if (PlayerIsInPod()) {
    TrackingArrow(Global(gv::HomeStation), green, 0, 1);
  }
}

GAME_EVENT(oCamera, Draw, 64) {
  Self(iv::TrackingSomething) = 0;
  Self(iv::ScreenCenterX) = Global(gv::ScreenWidth) / 2;
  Self(iv::ScreenCenterY) = Global(gv::ScreenHeight) / 2;
  draw_set_blend_mode(1);
  Self(iv::MissionBeaconInRange) = 0;
  Self(iv::AnyShipsInRange) = 0;
  if (InGameMode()) DrawMissionArrows();
  draw_set_blend_mode(0);
  if (Global(gv::Debug)) {
    draw_set_colour(c_white);
    draw_set_alpha(1);
    draw_set_font(0);
    draw_set_halign(fa_right);
    Value left = Global(gv::ScreenWidth) - 100;
    draw_text(left, 100, "ViewSizePower: " + string(Self(iv::ViewSizePower)));
    draw_text(left, 120, "view_hview: " + string(Self(bv::view_hview)[0]));
    draw_text(left, 140, "Difficulty: " + string(Global(gv::Difficulty)));
  }
  return {};
}

}  // namespace game
