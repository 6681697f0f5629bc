// The galaxy map: every nebula blob and station drawn once, additively and at a reduced scale,
// into one square surface that the galaxy controller then draws stretched back over the galaxy
// each frame; and the view a game opens with on a galaxy.
#include "game/galaxy/galaxy.h"
#include "game/stations/stations.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/camera_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/stations_scripts.h"
#include "game/generated/world_scripts.h"
#include "game/generated/controllers_scripts.h"

namespace game {

namespace {

// The share of its star's size a station is drawn at on the map.
constexpr double kMapStarShare = 0.8;

}  // namespace

// The surface keeps the alpha of its clear: the drawing writes colour only, so the map is opaque
// whatever the sprites' alpha.
GAME_SCRIPT(DrawGalaxyToSurface) {
  if (!surface_exists(Self(iv::Surface))) Self(iv::Surface) = surface_create(Self(iv::SurfaceSize), Self(iv::SurfaceSize));
  surface_set_target(Self(iv::Surface));
  draw_clear(Self(bv::background_colour));
  draw_set_blend_mode(bm_add);
  DontChangeAlpha();
  ActivateAllGalaxyObjects();
  Value sumX = 0, sumY = 0, n = 0;
  for (With w(oBlob); w.Next();) {
    DrawToGalaxySurface();
    sumX += Self(bv::x);
    sumY += Self(bv::y);
    n += 1;
  }
  if (n > 0) {
    Self(iv::GalacticAverageBlobX) = sumX / n - Self(bv::x);
    Self(iv::GalacticAverageBlobY) = sumY / n - Self(bv::y);
  }
  // Stations upright at 0.8 of their star's size; afterwards their scale is their star's scale.
  for (With w(oStation); w.Next();) {
    SetStationStarLook();
    Self(bv::image_yscale) = Self(bv::image_yscale) * kMapStarShare;
    Self(bv::image_xscale) = Self(bv::image_xscale) * kMapStarShare;
    Value angle = Self(bv::image_angle);
    Self(bv::image_angle) = 0;
    DrawToGalaxySurface();
    SetScale(Self(iv::StarScale));
    Self(bv::image_angle) = angle;
  }
  ChangeAlphaAgain();
  draw_set_blend_mode(bm_normal);
  surface_reset_target();
  DeactivateGalaxyObjects();
  return {};
}

GAME_SCRIPT(DrawToGalaxySurface) {
  Value scale = On(oGalaxy, iv::SurfaceScale);
  draw_sprite_ext(floor(Self(bv::sprite_index)), floor(Self(bv::image_index)), Self(iv::GalacticX) / scale,
                  Self(iv::GalacticY) / scale, Self(bv::image_xscale) / scale, Self(bv::image_yscale) / scale,
                  Self(bv::image_angle), floor(Self(bv::image_blend)), Self(bv::image_alpha));
  return {};
}

GAME_SCRIPT(InitialGalaxyView) {
  ZoomToViewSize(On(oCamera, iv::MapViewSize), On(oCamera, iv::InstantZoomPriority));
  CameraJumpToObject(Global(gv::HomeStation));
  return {};
}

// Each station's star is laid on the window as the map draws it: upright, centred on the station's
// place (the stars' sprites have their origin in their middle), at the map's share of its star's
// size and the view's scale.
bool MapStarMeets(const Value& left, const Value& top, const Value& right, const Value& bottom) {
  Value toWindow = Self(bv::view_hport)[0] / Self(bv::view_hview)[0];
  for (With galaxy(oGalaxy); galaxy.Next();) {
    for (Value i = 0; i < Self(iv::StationCount); i += 1) {
      Value station = Self(iv::Stations)[i];
      if (!NamesStation(station)) continue;
      Value sprite, scale, blend;
      StationStarLook(station, &sprite, &scale, &blend);
      Value size = abs(scale) * kMapStarShare * toWindow;
      Value x = GUIxOfXY(On(station, bv::x), On(station, bv::y)), y = GUIyOfXY(On(station, bv::x), On(station, bv::y));
      Value halfWidth = sprite_get_width(sprite) * size / 2, halfHeight = sprite_get_height(sprite) * size / 2;
      if (x - halfWidth < right && left < x + halfWidth && y - halfHeight < bottom && top < y + halfHeight) return true;
    }
  }
  return false;
}

}  // namespace game
