// oGalaxy: the galaxy as a whole. Its variables hold the galaxy's state that generation, loading
// and saving fill; each step it runs a generation the menu asked for, or else the activation of
// stations around the camera, the faction highlight under the mouse and the thumbnail picture of
// a new galaxy; it draws the pre-drawn galaxy, the vapour cloud and the trade routes in view, and
// the "Home" label on the map.
#include "game/controllers/controllers.h"
#include "game/save/save.h"
#include "game/generated/characters_scripts.h"
#include "game/generated/player_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/effects_scripts.h"
#include "game/generated/builtins.h"
#include "game/generated/camera_scripts.h"
#include "game/generated/controls_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/stations_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"
#include "game/generated/galaxy_scripts.h"
#include "game/generated/ui_scripts.h"
#include "game/generated/tutorial_scripts.h"

namespace game {

namespace galaxy_controller_local {

// The runner's "no surface".
constexpr int kNoSurface = -4;
// The largest thumbnail side in pixels.
constexpr int kThumbnailSize = 1024;

}  // namespace galaxy_controller_local

GAME_EVENT(oGalaxy, Create, 0) {
  event_inherited();
  GalaxyCreationDefaults();
  Self(bv::depth) = Global(gv::GalaxySurfaceDepth);
  Self(iv::StationToLiberate) = oNoone;
  Self(iv::ShipsCaptured) = 0;
  Self(iv::LiberationProgress) = 0;
  Self(iv::LiberationsAvailable) = 0;
  Self(iv::WhitelistOption) = true;
  Self(iv::MaxStations) = 115;
  Self(iv::MinStations) = 100;
  Self(iv::RouteCount) = 0;
  Self(iv::StationCount) = 0;
  Self(iv::CameraSectorChecks) = 0;
  Self(iv::ColoursFilename) = Self(bv::working_directory) + "Galaxy Colours.txt";
  Self(iv::ColourCount) = 0;
  Self(iv::ColourA) = RandomGalaxyColour();
  Self(iv::ColourB) = RandomGalaxyColour();
  Self(iv::Over) = false;
  Self(iv::GalacticAverageBlobX) = 0;
  Self(iv::GalacticAverageBlobY) = 0;
  Self(iv::ForceActivateNearbyGalaxyElements) = true;
  Self(iv::BackgroundVapourCloud) = sNull;
  Self(iv::GalaxySlots) = 3;
  Self(iv::Surface) = galaxy_controller_local::kNoSurface;
  Self(iv::GalaxyFolder) = "Galaxy 1\\";
  Self(iv::DeactivatedObjectCount) = 0;
  Self(iv::ScreenshotStatus) = "Off";
  Self(iv::SectorHeight) = 1000000;
  // Sectors have the shape of the screen the game started on.
  Self(iv::SectorWidth) = Self(iv::SectorHeight) / Self(bv::view_hport)[0] * Self(bv::view_wport)[0];
  Self(iv::xMin) = 0;
  Self(iv::xMax) = 0;
  Self(iv::yMin) = 0;
  Self(iv::yMax) = 0;
  Self(iv::LiberationStationsCount) = 0;
  Self(iv::NeedToGenerate) = false;
  Self(iv::GenerateFile) = "";
  SetUpBackgroundLayers();
  return {};
}

GAME_EVENT(oGalaxy, Step, 0) {
  // A generation the menu asked for takes the whole step.
  if (Self(iv::NeedToGenerate) > 0.5) {
    Self(iv::NeedToGenerate) = false;
    GenerateGalaxy(Self(iv::GenerateFile));
    InitialGalaxyView();
    StartANewLife();
    return {};
  }
  ActivateNearbyGalaxyElements();
  DebugLog(Self(iv::StationCount), "StationCount");

  // The faction whose station is nearest the mouse on the zoomed-out map is highlighted.
  if (TimesPerSecond(5)) {
    On(oFactions, iv::Highlighted) = false;
    if (On(oCamera, iv::ViewSizePower) > 6.7 && !ControlDown(On(oControls, iv::Thrust)) &&
        !ControlDown(On(oControls, iv::Brake))) {
      Value candidate = oNoone;
      Value best = Self(bv::view_hview)[0] / 8;
      for (Value i = 0; i < Self(iv::StationCount); i += 1) {
        Value station = Self(iv::Stations)[i];
        Value distance = abs(On(station, bv::x) - Self(bv::mouse_x)) + abs(On(station, bv::y) - Self(bv::mouse_y));
        if (distance < best) {
          candidate = station;
          best = distance;
        }
      }
      if (candidate != oNoone && !InTutorial() && On(candidate, iv::FactionIndex) > -1)
        On(Global(gv::Factions)[On(candidate, iv::FactionIndex)], iv::Highlighted) = true;
    }
  }

  // The thumbnail is taken one step after it was prepared: the camera has zoomed out by then and
  // the HUD is hidden.
  if (Self(iv::ScreenshotStatus) == "Taking") {
    Value size = min(galaxy_controller_local::kThumbnailSize, Self(bv::view_wport)[0], Self(bv::view_hport)[0]);
    Value left = (Self(bv::view_wport)[0] - size) / 2;
    Value top = (Self(bv::view_hport)[0] - size) / 2;
    Value file = Self(iv::GalaxyFolder) + "Galaxy.png";
    screen_save_part(file, left, top, size, size);
    Value galaxyNumber = real(string_replace(Self(iv::GalaxyFolder), "Galaxy ", ""));
    Value previous = EarlierGalaxyThumbnail(galaxyNumber);
    if (previous != sNull) sprite_delete(previous);
    Self(iv::GalaxySprites)[galaxyNumber] = sprite_add(file, 1, false, false, 0, 0);
    On(oMenu, iv::HUD) = true;
    Self(iv::ScreenshotStatus) = "Off";
  }
  if (Self(iv::ScreenshotStatus) == "Preparing") {
    Self(iv::ScreenshotStatus) = "Taking";
    On(oMenu, iv::HUD) = false;
    ZoomToViewSize(On(oCamera, iv::MapViewSize), On(oCamera, iv::GalaxyScreenshotZoomPriority));
  }
  return {};
}

GAME_EVENT(oGalaxy, Draw, 0) {
  // Never drawn yet, or lost with the graphics device.
  if (!surface_exists(Self(iv::Surface))) DrawGalaxyToSurface();
  draw_surface_ext(Self(iv::Surface), Self(bv::x), Self(bv::y), Self(iv::SurfaceScale), Self(iv::SurfaceScale), 0,
                   c_white, Self(bv::image_alpha));
  draw_set_blend_mode(bm_add);
  Value cloudScale = Self(iv::LargestSide) / 600;
  draw_sprite_ext(Self(iv::BackgroundVapourCloud), 0, Self(bv::x) + Self(iv::GalacticAverageBlobX),
                  Self(bv::y) + Self(iv::GalacticAverageBlobY), cloudScale, cloudScale, 0,
                  make_colour_hsv(colour_get_hue(Self(bv::background_colour)), 255, 128), 1);
  Value left = Self(bv::view_xview)[0], top = Self(bv::view_yview)[0];
  Value right = left + Self(bv::view_wview)[0], bottom = top + Self(bv::view_hview)[0];
  for (Value i = 0; i < Self(iv::RouteCount); i += 1) {
    if (!(Self(iv::TradeRouteMaxX)[i] > left && Self(iv::TradeRouteMinX)[i] < right &&
          Self(iv::TradeRouteMaxY)[i] > top && Self(iv::TradeRouteMinY)[i] < bottom))
      continue;
    Value source = Self(iv::RouteSources)[i];
    Value faction = Global(gv::Factions)[On(source, iv::FactionIndex)];
    // The player's own routes stay visible; the others show faintly until highlighted.
    Value baseAlpha = On(source, iv::FactionIndex) == Global(gv::IndependentFactionIndex) ? Value(0.3) : Value(0.1);
    Value alpha = lerp(baseAlpha, 0.4, On(faction, iv::FadeInFraction));
    if (alpha > 0)
      DrawTradeRouteFrom(source, Self(iv::ConnectionScales)[i], Self(iv::ConnectionAngles)[i], alpha,
                         On(faction, iv::CurrentRouteColour));
  }
  draw_set_blend_mode(bm_normal);
  return {};
}

GAME_EVENT(oGalaxy, Draw, 64) {
  if (!(int64(On(oMenu, iv::HUD)) > 0 && On(oMenu, iv::Mode) == "Game" && InMapMode() && PlayerExists() &&
        !InTutorial()))
    return {};
  SetGUIxGUIyOf(Global(gv::HomeStation));
  Annotate(On(Global(gv::HomeStation), iv::GUIx), On(Global(gv::HomeStation), iv::GUIy), "Home",
           Global(gv::AppealingGreen));
  return {};
}

}  // namespace game
