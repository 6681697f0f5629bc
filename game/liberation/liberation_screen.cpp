// The liberation screen, a mode of the menu controller drawn over the galaxy map every frame while
// the menu's mode is "Liberation". Entering it makes the station it was opened from the home
// station, hides the defector icons and marks the stations that can be liberated now. Each frame
// the screen decides whether a liberation can be chosen, places every station on the GUI layer,
// finds the station under the pointer, fades the defector icons with it, passes over the stations
// to draw them, and leaves back to the game on the back button or a movement control.
#include "game/liberation/liberation.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/camera_scripts.h"
#include "game/generated/controls_scripts.h"
#include "game/generated/factions_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/save_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/ui_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"

namespace game {

namespace liberation_screen_local {

// A station must lie nearer than this many GUI pixels to the pointer to be hovered.
constexpr double kHoverRadius = 64;
// The defector icons fade by this much opacity per real second.
constexpr double kIconFadeSpeed = 4;
constexpr double kBaseIconScale = 0.6;
// The star markers of the player's stations while a liberation can be chosen.
constexpr double kChoosingStarScale = 0.5;
constexpr double kChoosingStarAlpha = 0.65;
// The strip of the back button: its top this many pixels above the bottom of the screen, this high;
// the button takes this percentage of the strip's width.
constexpr double kBackStripFromBottom = 150;
constexpr double kBackStripHeight = 30;
constexpr double kBackButtonWidth = 8;
// The view size the camera returns to on leaving, and the manual zoom size without a stored one.
constexpr double kInteriorViewSize = 600;

}  // namespace liberation_screen_local

// While the screen is shown a further call changes nothing: the nav computer calls it every step.
GAME_SCRIPT(EnterLiberationMode) {
  Value station = Arg(0);
  if (On(oMenu, iv::Mode) == "Liberation") return {};
  On(oGalaxy, iv::DefectorIconAlpha) = 0;
  Global(gv::HomeStation) = station;
  On(oMenu, iv::Mode) = "Liberation";
  FindLiberatableStations();
  EndManualZoom();
  return {};
}

// Run by the menu's draw-GUI event with the menu as self; the whole screen is drawn with the
// galaxy controller as self. Its locals live for one frame.
GAME_SCRIPT(LiberationMenuDrawGUI) {
  using namespace liberation_screen_local;
  for (With g(oGalaxy); g.Next();) {
    Value hoverRadius = kHoverRadius;
    Value hoveredStation = oNoone;
    Value nearestDistance = hoverRadius;
    Value backPressed = false;
    Value canLiberate = EnoughShipsToLiberate();
    if (canLiberate && Exists(Global(gv::Mission))) {
      ShowUpdate("Finish or abort your mission before liberating a station.", 1);
      canLiberate = false;
    }
    On(oCamera, iv::AutoPan) = true;
    On(oMusic, iv::PeaceSignal) = true;
    Value friendlyStarAlpha = 1;
    Value stationIconAlpha = 1;
    Value baseIconScale = kBaseIconScale;
    Value friendlyStarScale = 1;
    if (canLiberate) {
      friendlyStarScale = kChoosingStarScale;
      friendlyStarAlpha = kChoosingStarAlpha;
    }

    // While a liberation can be chosen only the stations the player does not hold yet are picked.
    Value stationNumber = 0, currentStation = oNoone, mouseDistance = 0;
    for (stationNumber = 0; stationNumber < Self(iv::StationCount); stationNumber += 1) {
      currentStation = Self(iv::Stations)[stationNumber];
      SetGUIxGUIyOf(currentStation);
      if (!(IsFriendly(currentStation) && canLiberate)) {
        mouseDistance = point_distance(On(currentStation, iv::GUIx), On(currentStation, iv::GUIy),
                                       On(oControls, iv::MouseGUIx), On(oControls, iv::MouseGUIy));
        if (mouseDistance < nearestDistance) {
          hoveredStation = currentStation;
          nearestDistance = mouseDistance;
        }
      }
      if (Global(gv::Debug) > 0.5)
        draw_text(On(currentStation, iv::GUIx), On(currentStation, iv::GUIy),
                  ChallengeIDFromFilename(On(currentStation, iv::ChallengeFilename)));
    }

    Value hoveredIsFriendly = 0;
    if (!(hoveredStation == oNoone)) hoveredIsFriendly = IsFriendly(hoveredStation);
    Value iconFadeSpeed = kIconFadeSpeed;
    if (hoveredIsFriendly) Self(iv::DefectorIconAlpha) += RealSecondsPassed() * iconFadeSpeed;
    else Self(iv::DefectorIconAlpha) -= RealSecondsPassed() * iconFadeSpeed;
    Self(iv::DefectorIconAlpha) = clamp(Self(iv::DefectorIconAlpha), 0, 1);

    // The pass that draws the stations: each starts from the base scale and its faction's object.
    Value stationIconScale = baseIconScale, stationFaction = oNoone;
    for (stationNumber = 0; stationNumber < Self(iv::StationCount); stationNumber += 1) {
      currentStation = Self(iv::Stations)[stationNumber];
      stationIconScale = baseIconScale;
      stationFaction = FactionObjectFromIndex(On(currentStation, iv::FactionIndex));
    }

    // The back button along the bottom of the screen; the movement controls leave as well, even in
    // trailer mode, so the screen never holds the player.
    CreateContainer(0, 100 - PixelToScreenHeightPercent(kBackStripFromBottom), 100,
                    PixelToScreenHeightPercent(kBackStripHeight), 10, 10);
    if (Global(gv::TrailerMode) == 0) {
      if (CustomBackButton("Back", "Game", 0, 0, kBackButtonWidth, 100)) backPressed = true;
    }
    if (MoveKeysPressedToExitMenu() || backPressed) {
      DebugLog("trying to leave lib menu", "ControlOverrides");
      EndManualZoom();
      ZoomToStationInterior();
      RestorePlayersManualZoomSize(kInteriorViewSize);
      On(oCamera, iv::PanMode) = 0;
      On(oCamera, iv::AutoPan) = 0;
      On(Global(gv::Player), iv::Controlling) = oNoone;
      On(oMenu, iv::Mode) = "Game";
    }
  }
  return {};
}

}  // namespace game
