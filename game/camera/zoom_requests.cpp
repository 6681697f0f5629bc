// Zoom requests: whoever wants a view size asks for it at one of the camera's named priorities;
// the best request since the last zoom step wins, the later of equals. The fixed requests, the
// fits of an instance or a ship's segment, the temporary zoom, the zoom-level requests and the
// zooms that fit a distance or a number of pixels are built on the one base request.
#include "game/camera/camera.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"

namespace game {

// A view of no height (or less) has no logarithm and would turn the view into NaN: such a
// request is logged like any other and then ignored.
GAME_SCRIPT(ZoomToViewSize) {
  Value size = Arg(0), priority = Arg(1);
  for (With w(oCamera); w.Next();) {
    DebugLog("NewPriority", priority, "Current ZoomPriority", Self(iv::ZoomPriority), "TargetViewSizePower",
             Self(iv::TargetViewSizePower), "ZoomPriority");
    if (!(size > 0)) continue;
    if (priority >= Self(iv::ZoomPriority)) {
      Self(iv::TargetViewSizePower) = log10(size);
      Self(iv::ZoomPriority) = priority;
    }
  }
  return {};
}

GAME_SCRIPT(ZoomToInterior) {
  ZoomToViewSize(1400, On(oCamera, iv::InteriorZoomPriority));
  return {};
}

GAME_SCRIPT(ZoomToStationInterior) {
  ZoomToViewSize(600, On(oCamera, iv::InteriorZoomPriority));
  return {};
}

GAME_SCRIPT(ZoomToDialog) {
  ZoomToViewSize(400, On(oCamera, iv::DialogZoomPriority));
  return {};
}

// A view 2.3 times as high as the instance is far from the centre keeps it on screen with a margin.
// The instance the camera follows stands at the centre, where any view shows it: it asks for the
// smallest, as a request of no height would be refused and leave the view as large as it was.
GAME_SCRIPT(ZoomToShow) {
  Value instance = Arg(0), priority = Arg(1);
  for (With w(oCamera); w.Next();) {
    if (!Exists(instance)) continue;
    Value size = point_distance(Self(bv::x), Self(bv::y), On(instance, bv::x), On(instance, bv::y)) * 2.3;
    if (!(size > 0) && Self(iv::Object) == instance) size = power(10, Self(iv::MinViewSizePower));
    ZoomToViewSize(size, priority);
  }
  return {};
}

// Grows (or shrinks) the view until every module of the instance's segment fits on screen, with
// a margin of 80 room units; the zoom step limits sizes at this priority.
GAME_SCRIPT(ZoomToShowAllEnemiesOnBoardMyShip) {
  Value instance = Arg(0);
  if (HasParent(instance)) {
    Value ship = On(instance, iv::Parent);
    if (On(ship, iv::Station) == 0) {
      bool found = false;
      Value m = 0;
      Value portWidth = Self(bv::view_wport)[0], portHeight = Self(bv::view_hport)[0];
      Value aspect = portHeight / portWidth;  // the horizontal distances measured against the height
      Value segment = GetSegmentObjectIsIn(instance);
      for (Value i = 0; i < On(ship, iv::ModuleCount); i += 1) {
        Value module = On(ship, iv::ModuleList)[i];
        SetGUIxGUIyOf(module);
        if (On(module, iv::Segment) != segment) continue;
        Value guiX = On(module, iv::GUIx), guiY = On(module, iv::GUIy);
        Value beyond = max((guiX - portWidth) * aspect, -guiX * aspect, guiY - portHeight, -guiY);
        m = found ? max(m, beyond) : beyond;
        found = true;
      }
      if (found) {
        m = m / On(oCamera, iv::CurrentZoom) + 80;
        ZoomToViewSize(Self(bv::view_hview)[0] + m, On(oCamera, iv::EnemyAutoZoomPriority));
        DebugLog("Zooming to show enemies", "ZoomPriority");
      }
    }
  }
  DebugLog(Self(bv::view_hview)[0], "EnemyZoomSize");
  return {};
}

GAME_SCRIPT(TemporaryAutoZoom) {
  Value instance = Arg(0), seconds = Arg(1);
  for (With w(oCamera); w.Next();) {
    Self(iv::TemporaryViewObject) = instance;
    Self(iv::OriginalViewSize) = Self(bv::view_hview)[0];
    Self(iv::TemporaryZoomDuration) = seconds;
    Self(iv::TemporaryZoomTimeLeft) = Self(iv::TemporaryZoomDuration);
  }
  return {};
}

// Shows the instance for five seconds; the game goes on meanwhile.
GAME_SCRIPT(PauseAndZoomToShow) {
  Value instance = Arg(0);
  if (Exists(instance)) {
    DebugLog("calling TemporaryAutoZoom", "TemporaryAutoZoom");
    TemporaryAutoZoom(instance, 5);
  }
  return {};
}

// As oCamera every step: the instance for the first half of the time, the height the zoom started
// from for the second, counted in real seconds whatever the time scale.
GAME_SCRIPT(TemporaryZoomStep) {
  if (Self(iv::TemporaryZoomTimeLeft) <= 0) return {};
  if (Self(iv::TemporaryZoomTimeLeft) <= Self(iv::TemporaryZoomDuration) / 2)
    ZoomToViewSize(Self(iv::OriginalViewSize), Self(iv::TemporaryZoomPriority));
  else
    ZoomToShow(Self(iv::TemporaryViewObject), Self(iv::TemporaryZoomPriority));
  Self(iv::TemporaryZoomTimeLeft) -= RealSecondsPassed();
  return {};
}

// The zoom-level requests: each picks an entry of the camera's zoom levels.
static void RequestZoomIndex(InstanceSlot level) {
  On(oCamera, iv::ZoomIndex) = On(oCamera, level);
  On(oCamera, iv::SmoothZoom) = 1;
}

GAME_SCRIPT(ZoomAllTheWayOut) {
  RequestZoomIndex(iv::MinimumZoomLevel);
  return {};
}

GAME_SCRIPT(UndockZoom) {
  RequestZoomIndex(iv::UndockZoomIndex);
  return {};
}

GAME_SCRIPT(ZoomToMapMode) {
  RequestZoomIndex(iv::DefaultGalacticZoomLevel);
  return {};
}

GAME_SCRIPT(ZoomToNormal) {
  Crash("Obsolete");
  RequestZoomIndex(iv::MinimumNormalZoomIndex);
  return {};
}

// The zoom at which twice the distance fits the port's height less 100 pixels; a distance of 0
// counts as 1.
GAME_SCRIPT(ZoomNeededToFitDistanceOnScreen) {
  Value distance = Arg(0);
  if (distance == 0) distance = 1;
  return (Self(bv::view_hport)[0] - 100) / (2 * distance);
}

// The zoom at which that many room units fill the port's height. Fitting no room units at all
// has no zoom: the zoom in force is the answer.
GAME_SCRIPT(ZoomNeededToFitPixelsOnScreen) {
  Value pixels = Arg(0);
  if (pixels == 0) return On(oCamera, iv::CurrentZoom);
  return Self(bv::view_hport)[0] / pixels;
}

GAME_SCRIPT(AutoZoomPossible) { return On(oCamera, iv::Object) == oPlayerShip; }

// Kept for its callers; fitting the pod's surroundings on screen is no longer done.
GAME_SCRIPT(AutoZoomToFitOnScreen) { return {}; }

}  // namespace game
