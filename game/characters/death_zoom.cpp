// After a death or a capture the camera zooms out to the galaxy map's size; once it has nearly
// arrived a short countdown in real seconds eases the death card in, and then a new life starts.
#include "game/characters/characters.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/camera_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/player_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"

namespace game {

namespace death_zoom_local {

// How close the view's height must come to the map's view size before the countdown runs.
constexpr double kArrivedWithin = 1000;

}  // namespace death_zoom_local

GAME_SCRIPT(StartDeathZoom) {
  On(oMenu, iv::Mode) = "Death Zoom";
  On(oMenu, iv::DeathZoomTimeRemaining) = On(oMenu, iv::DeathZoomTime);
  return {};
}

GAME_SCRIPT(DeathZoom) {
  ZoomToViewSize(On(oCamera, iv::MapViewSize), On(oCamera, iv::DeathZoomPriority));
  if (!(Difference(Self(bv::view_hview)[0], On(oCamera, iv::MapViewSize)) < death_zoom_local::kArrivedWithin)) return {};
  if (Self(iv::DeathZoomTimeRemaining) > 0) {
    Self(iv::DeathZoomTimeRemaining) -= RealSecondsPassed();
    if (Exists(Global(gv::Player)))
      SetDeathGUIProgress(Global(gv::Player), 1 - Self(iv::DeathZoomTimeRemaining) / Self(iv::DeathZoomTime));
  } else {
    DebugLog("start a new life called from Death Zoom", "RemoveFromContentsTooMuch");
    StartANewLife();
  }
  return {};
}

}  // namespace game
