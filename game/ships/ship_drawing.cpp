// A ship drawn as a whole: its draw event decides how much of its icon shows, draws the trade
// route, the icon and the surfaces, and lays its faction's turrets, thrusters and siege turret
// over the hull. Large ships are drawn from a few pooled surfaces that the modules fill a few per
// frame; once full they are composited with the ship, and the hull fades to the interior and back
// by emptying and refilling them in the other look.
#include "game/ships/ships.h"
#include "game/generated/player_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"

namespace game {

namespace ship_drawing_local {

// ExteriorAlpha moves towards ExteriorAlphaDesired on real time: slow motion does not slow it.
// Returns -1 when it fell, 1 when it rose, 0 when it stayed.
int FadeExterior() {
  if (Self(iv::ExteriorAlpha) > Self(iv::ExteriorAlphaDesired)) {
    Self(iv::ExteriorAlpha) = clamp(Self(iv::ExteriorAlpha) - RealSecondsPassed() / Self(iv::ExteriorAlphaFadeOutTime), 0, 1);
    return -1;
  }
  if (Self(iv::ExteriorAlpha) < Self(iv::ExteriorAlphaDesired)) {
    Self(iv::ExteriorAlpha) = clamp(Self(iv::ExteriorAlpha) + RealSecondsPassed() / Self(iv::ExteriorAlphaFadeInTime), 0, 1);
    return 1;
  }
  return 0;
}

void Composite() {
  Value alpha = Self(iv::ExteriorAlpha) * (1 - Self(iv::IconAlpha));
  if (Truth(DrawingInteriorToSurface(Self(bv::id)))) alpha = 1;
  for (Value i = 0; i < Self(iv::ShipSurfaceCount); i += 1) {
    Value surface = Self(iv::ShipSurfaces)[i];
    if (!Truth(ShipSurfaceExists(surface))) continue;
    Value angle = Self(iv::MyImageAngle);
    if (angle > -1 && angle < 1) angle += 360;
    Value fore = On(surface, iv::Fore), starboard = On(surface, iv::Starboard);
    Value x = Self(iv::AnchorX) + fore * Self(iv::ForeUnitX) + starboard * Self(iv::StarboardUnitX);
    Value y = Self(iv::AnchorY) + fore * Self(iv::ForeUnitY) + starboard * Self(iv::StarboardUnitY);
    Value height = On(surface, iv::Height), width = On(surface, iv::Width);
    draw_surface_general(On(surface, iv::MySurface), 0, 0, height, width, x, y, 1 / Self(iv::SurfaceScale),
                         1 / Self(iv::SurfaceScale), angle, c_white, c_white, c_white, c_white, alpha);
    if (Truth(Global(gv::Debug))) {
      draw_set_colour(c_white);
      draw_set_alpha(0.5);
      Value foreX = x + height * Self(iv::ForeUnitX), foreY = y + height * Self(iv::ForeUnitY);
      Value starX = x + width * Self(iv::StarboardUnitX), starY = y + width * Self(iv::StarboardUnitY);
      Value farX = foreX + width * Self(iv::StarboardUnitX), farY = foreY + width * Self(iv::StarboardUnitY);
      draw_line(x, y, foreX, foreY);
      draw_line(x, y, starX, starY);
      draw_line(farX, farY, foreX, foreY);
      draw_line(farX, farY, starX, starY);
    }
  }
}

void Allocate() {
  if (Self(iv::ModuleCount) < Global(gv::MinModulesForSurface)) {
    Self(iv::UseSurfaces) = 0;
    return;
  }
  Value offset = Global(gv::ShipSurfaceModuleOffset), size = Global(gv::ShipSurfaceSize);
  Value length = (Self(iv::ModulesLong) - 2 * offset) * Self(iv::ModuleLength) * Self(iv::SurfaceScale);
  Value breadth = (Self(iv::ModulesWide) - 2 * offset) * Self(iv::ModuleWidth) * Self(iv::SurfaceScale);
  Value across = ceil(breadth / size), along = ceil(length / size);
  Value me = Self(bv::id);
  Self(iv::ShipSurfaceCount) = 0;
  for (Value i = 0; i < along; i += 1) {
    for (Value j = 0; j < across; j += 1) {
      if (!Truth(ShipSurfaceHasModules(me, i, j))) continue;
      Value surface = GetPooledShipSurface();
      if (Truth(instance_exists(surface))) {
        Self(iv::ShipSurfaces)[Self(iv::ShipSurfaceCount)] = surface;
        Self(iv::ShipSurfaceCount) += 1;
        DebugLog("Ship ", me, " received surface: ", surface, "ShipSurface");
        ShipConfigureNewSurface(surface, me, i, j);
      } else {
        DebugLog("Ship ", me, " did not get a surface", "ShipSurface");
        Self(iv::UseSurfaces) = 0;
      }
    }
  }
  ShipRedrawAllSurfaces(me);
}

void DrawHeld() {
  Value me = Self(bv::id);
  for (Value i = 0; i < Self(iv::ShipSurfaceCount); i += 1) {
    if (!Truth(ShipSurfaceExists(Self(iv::ShipSurfaces)[i]))) {
      ShipRedrawAllSurfaces(me);
      break;
    }
  }
  if (Self(iv::ModulesOnSurface) < Self(iv::ModuleCount))
    Self(iv::ModulesOnSurface) += Global(gv::ModulesDrawnToSurfacePerFrame);
  if (Self(iv::ModulesOnSurface) >= Self(iv::ModuleCount)) {
    if (Self(iv::ExteriorAlpha) > Self(iv::ExteriorAlphaDesired)) {
      FadeExterior();
      if (Self(iv::ExteriorAlpha) <= 0) {
        Self(iv::ExteriorAlphaDesired) = 0;
        Self(iv::ExteriorAlpha) = 0;
        Self(iv::SurfaceMode) = "Interior";
        ShipRedrawAllSurfaces(me);
      }
    } else if (Self(iv::ExteriorAlpha) < Self(iv::ExteriorAlphaDesired)) {
      FadeExterior();
      if (Self(iv::SurfaceMode) == "Interior") {
        Self(iv::SurfaceMode) = "Exterior";
        ShipRedrawAllSurfaces(me);
      }
    }
    Composite();
    return;
  }
  // Still filling: a change of look is made at once.
  if (Self(iv::ExteriorAlphaDesired) == 0 && Self(iv::SurfaceMode) == "Exterior") {
    ShipRedrawAllSurfaces(me);
    Self(iv::SurfaceMode) = "Interior";
    Self(iv::ExteriorAlpha) = Self(iv::ExteriorAlphaDesired);
  } else if (Self(iv::ExteriorAlphaDesired) == 1 && Self(iv::SurfaceMode) == "Interior") {
    ShipRedrawAllSurfaces(me);
    Self(iv::SurfaceMode) = "Exterior";
    Self(iv::ExteriorAlpha) = Self(iv::ExteriorAlphaDesired);
  }
}

// Turrets and thrusters of the ship's faction over the hull, fading with it.
void DrawOverlays() {
  Value faction = Global(gv::Factions)[Self(iv::FactionIndex)];
  Value alpha = Self(iv::ExteriorAlpha);
  for (Value i = 0; i < Self(iv::ModuleCount); i += 1) {
    Value m = Self(iv::ModuleList)[i];
    Value object = On(m, bv::object_index);
    if (object == oTurretModule) {
      draw_sprite_ext(On(faction, iv::TurretSprite), 0, On(m, bv::x), On(m, bv::y), On(m, bv::image_xscale),
                      On(m, bv::image_yscale), Mod(On(m, iv::Heading) + Self(iv::MyImageAngle), 360), c_white, alpha);
    } else if (object == oThrusterModule) {
      draw_sprite_ext(On(faction, iv::ThrusterSprite), 0, On(m, bv::x), On(m, bv::y), On(m, bv::image_xscale),
                      On(m, bv::image_yscale), On(m, iv::ThrustAngle), c_white, alpha);
    }
  }
  Value bridge = Self(iv::Bridge);
  if (Value(Self(iv::Siege)).Int() > 0 && Truth(Exists(bridge)))
    draw_sprite_ext(sSiegeTurret, 0, On(bridge, bv::x), On(bridge, bv::y), On(bridge, bv::image_xscale),
                    On(bridge, bv::image_yscale), Self(iv::MyImageAngle) + Self(iv::AngleOffset), c_white, alpha);
}

}  // namespace ship_drawing_local

GAME_SCRIPT(ShipConfigureAndDrawSurfaces) {
  Value ship = Arg(0);
  if (!Truth(instance_exists(ship))) Crash("Called ShipDrawToSurface on a non-existant or deactivated instance");
  if (On(ship, bv::object_index) != oShip) Crash("Called ShipDrawToSurface on a non-oShip instance");
  for (With w(ship); w.Next();) {
    if (Global(gv::Surfaces) < 1 || Self(iv::InSurfaceRange) < 1 || Self(iv::UseSurfaces) < 1) {
      ShipFreeAllSurfaces(Self(bv::id));
      DebugLog(Value("ModulesOnSurface set to -1 because we have no surfaces, step ") + string(Self(iv::Step)),
               "ModuleHidden");
      Self(iv::ModulesOnSurface) = -1;
      ship_drawing_local::FadeExterior();
    } else if (Self(iv::ShipSurfaceCount) > 0) {
      ship_drawing_local::DrawHeld();
    } else {
      ship_drawing_local::Allocate();
    }
  }
  return {};
}

// Only ships founding or liberating a route draw it; fleeing ones show their icon all the same.
GAME_EVENT(oShip, Draw, 0) {
  Self(iv::Step) += 1;
  if (Self(iv::Generated) == 0) return {};
  Self(iv::IconDistanceAlpha) = 0;
  Self(iv::IconAlpha) = 0;
  Value pod = Global(gv::PlayerShip);
  if (Self(iv::Station) == 0 && Truth(Exists(pod))) {
    Value range = On(pod, iv::SensorRange);
    Self(iv::IconDistanceAlpha) = FractionalProgress(DistanceBetween(Self(bv::id), pod), range, range / 2, true);
  }
  if (Truth(Global(gv::DeveloperMode))) Self(iv::IconDistanceAlpha) = 1;
  if (Self(iv::Intent) == "Create Trade Route" || Self(iv::Intent) == "Liberate") {
    DrawTradeRouteBetween(Self(iv::SourceStation), Self(bv::id));
    Self(iv::IconDistanceAlpha) = 1;
  } else if (Self(iv::Intent) == "Flee") {
    Self(iv::IconDistanceAlpha) = 1;
  }
  if (Self(iv::Station) == 0 && On(oTutorial, iv::TutorialShip) != Self(bv::id)) ShipConfigureAndDrawIcon(Self(bv::id));
  if (Self(iv::IconAlpha) < 1) {
    ShipConfigureAndDrawSurfaces(Self(bv::id));
    if (Self(iv::ExteriorAlpha) > 0) ship_drawing_local::DrawOverlays();
  }
  Self(iv::InteriorRevealed) = ShipInteriorIsRevealed(Self(bv::id));
  if (PlayerParent() == Self(bv::id)) {
    DebugLog("InteriorRevealed", Self(iv::InteriorRevealed), "InvisibleMen");
    DebugLog("ExteriorAlpha", Self(iv::ExteriorAlpha), "InvisibleMen");
  }
  if (Truth(Global(gv::Debug))) {
    draw_set_font(fDebugLarge);
    draw_set_alpha(1);
  }
  DebugLog(Value("Intent: ") + string(Self(iv::Intent)), "Intent");
  return {};
}

// The sprite is 128 pixels long with its origin at the middle of its left edge, so stretched by
// the distance over 128 it runs from one point to the other; it is never thinner than 1500 times
// its 16 pixels, and keeps at least 8 screen pixels however far the view zooms out.
GAME_SCRIPT(DrawTradeRouteBetween) {
  Value from = Arg(0), to = Arg(1);
  Value colour = ArgCount() > 2 ? Arg(2) : Value(c_white);
  Value fx = On(from, bv::x), fy = On(from, bv::y), tx = On(to, bv::x), ty = On(to, bv::y);
  Value length = point_distance(fx, fy, tx, ty) / 128;
  Value thickness = max(1500, 1 / (On(oCamera, iv::CurrentZoom) * 2));
  draw_sprite_ext(sTradeRoute, 0, fx, fy, length, thickness, point_direction(fx, fy, tx, ty), colour, 1);
  return {};
}

}  // namespace game
