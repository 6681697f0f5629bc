// A far ship is drawn as an icon: its module layout rendered once into a pooled 128-pixel icon and
// then drawn every frame centred on the ship, turned with it, at a size that keeps its place on
// screen as the camera zooms out, added onto the scene. Zooming in, the icon keeps the ship's true
// size and fades out while the zoom doubles. A ship carrying a rare shipment pulses a flare in its
// cargo's rarity colour when the view is very far out.
#include "game/ships/ships.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"

namespace game {

namespace ship_icon_local {

// The picture: a square of at least 20 cells more than the ship on each axis, fitted into the
// icon surface, one trace sprite per module at its cell's centre (fore along x).
void Render() {
  Self(iv::CenterOffsetFore) = Self(iv::ModuleLength) * Self(iv::ModulesLong) / 2;
  Self(iv::CenterOffsetStarboard) = Self(iv::ModuleWidth) * Self(iv::ModulesWide) / 2;
  Value cells = max(Self(iv::ModulesWide) + 20, Self(iv::ModulesLong) + 20);
  Value foreMargin = (cells - Self(iv::ModulesLong)) / 2, starboardMargin = (cells - Self(iv::ModulesWide)) / 2;
  Value scale = 1;
  Self(iv::ModuleIconSize) = 32;
  Self(iv::IconSize) = cells * Self(iv::ModuleIconSize);
  if (Self(iv::IconSize) > Global(gv::IconSurfaceSize)) {
    scale = Global(gv::IconSurfaceSize) / Self(iv::IconSize);
    Self(iv::ModuleIconSize) = Self(iv::ModuleIconSize) * scale;
    Self(iv::IconSize) = Global(gv::IconSurfaceSize);
  }
  surface_set_target(On(Self(iv::Icon), iv::MySurface));
  draw_clear_alpha(0, 0);
  for (Value i = 0; i < Self(iv::ModuleCount); i += 1) {
    Value m = Self(iv::ModuleList)[i];
    Value x = (On(m, iv::Row) + foreMargin + 0.5) * Self(iv::ModuleIconSize);
    Value y = (On(m, iv::Column) + starboardMargin + 0.5) * Self(iv::ModuleIconSize);
    Value object = On(m, bv::object_index);
    if (object == oWindowModule) {
      draw_sprite_ext(sWindowModuleTrace, 0, x, y, scale, scale, On(m, iv::MyImageAngle), c_white, 1);
      continue;
    }
    draw_sprite_ext(sModuleTrace, 0, x, y, scale, scale, 0, c_white, 1);
    if (object == oTurretModule) draw_sprite_ext(sTurretTrace, 0, x, y, scale, scale, 0, c_white, 1);
    else if (object == oThrusterModule) draw_sprite_ext(sThrusterTrace, 0, x, y, scale, scale, 0, c_white, 1);
  }
  surface_reset_target();
  Self(iv::IconScale) = 96 / Self(iv::IconSize);
}

// The pulse is the square of the part of the flash left, so it falls fast and then slowly.
void DrawFlare(const Value& fade) {
  Self(iv::IconPulseTimer) -= GameSecondsPassed();
  if (Self(iv::IconPulseTimer) < 0) Self(iv::IconPulseTimer) = Self(iv::IconPulseTime);
  Value zoomAlpha = FractionalProgress(Self(bv::view_hview)[0], 10000, 12000, true);
  DebugLog("FlareZoomAlpha:", zoomAlpha, Self(bv::view_hview)[0], "FlareAlpha");
  Value distance = max(1, 4 * Self(iv::IconDistanceAlpha));
  Value p = FractionalProgress(Self(iv::IconPulseTimer), Self(iv::IconPulseTime) - Self(iv::IconPulseDuration),
                               Self(iv::IconPulseTime), true);
  Value pulse = 1 - SpeedRampsDownLinearly(1 - p);
  Value alpha = 0.8 * distance * max(0.2, fade) * pulse * zoomAlpha;
  Value colour = Global(gv::RarityColours)[On(Self(iv::Objective), iv::Rarity)];
  Value size = 4 * Self(iv::CurrentIconScale);
  draw_sprite_ext(sFriendlyStationStar, 0, Self(bv::x), Self(bv::y), size, size, -Self(bv::view_angle)[0], colour, alpha);
}

}  // namespace ship_icon_local

// A ship with no pooled icon free borrows the live one for this frame only, and renders into it
// again every frame until the pool has one.
GAME_SCRIPT(ShipConfigureAndDrawIcon) {
  Value ship = Arg(0);
  if (!Truth(instance_exists(ship))) Crash("Called ShipConfigureAndDrawIcon on a non-existant or deactivated instance");
  if (On(ship, bv::object_index) != oShip) Crash("Called ShipConfigureAndDrawIcon on a non-oShip instance");
  for (With w(ship); w.Next();) {
    if (!(Self(iv::IconDistanceAlpha) > 0)) {
      if (Truth(instance_exists(Self(iv::Icon)))) {
        FreeShipIcon(Self(iv::Icon));
        Self(iv::Icon) = kRunnerNoInstance;
      }
      continue;
    }
    bool borrowed = false;
    if (!Truth(ShipSurfaceExists(Self(iv::Icon)))) {
      if (Truth(instance_exists(Self(iv::Icon)))) ClearShipSurface(Self(iv::Icon));
      else Self(iv::Icon) = GetPooledShipIcon();
      if (!Truth(instance_exists(Self(iv::Icon)))) {
        Self(iv::Icon) = On(oShipSurfaceManager, iv::LiveIconSurface);
        ClearShipSurface(Self(iv::Icon));
        borrowed = true;
        DebugLog("Grabbing the LiveSurfaceIcon", "ShipSurface");
      }
      ship_icon_local::Render();
    }
    Value fade = 1;
    Self(iv::CurrentIconScale) = Self(iv::IconScale) / On(oCamera, iv::CurrentZoom);
    Value smallest = Self(iv::ModuleWidth) / Self(iv::ModuleIconSize);
    if (Self(iv::CurrentIconScale) <= smallest)
      fade = FractionalProgress(Self(iv::CurrentIconScale), smallest * 0.5, smallest, true);
    Self(iv::CurrentIconScale) = clamp(Self(iv::CurrentIconScale), smallest, 2000);
    Value angle = AsAngle(Self(iv::MyImageAngle) + 315);
    Value side = Global(gv::IconSurfaceSize) * Self(iv::CurrentIconScale);
    Value halfDiagonal = -0.5 * point_distance(0, 0, side, side);
    Self(iv::IconXOffset) = lengthdir_x(halfDiagonal, angle);
    Self(iv::IconYOffset) = lengthdir_y(halfDiagonal, angle);
    Self(iv::IconX) = Self(iv::AnchorX) + Self(iv::CenterOffsetFore) * Self(iv::ForeUnitX) +
                      Self(iv::CenterOffsetStarboard) * Self(iv::StarboardUnitX) + Self(iv::IconXOffset);
    Self(iv::IconY) = Self(iv::AnchorY) + Self(iv::CenterOffsetFore) * Self(iv::ForeUnitY) +
                      Self(iv::CenterOffsetStarboard) * Self(iv::StarboardUnitY) + Self(iv::IconYOffset);
    Self(iv::IconAlpha) = Self(iv::IconDistanceAlpha) * fade;
    draw_set_blend_mode(bm_add);
    draw_surface_ext(On(Self(iv::Icon), iv::MySurface), Self(iv::IconX), Self(iv::IconY), Self(iv::CurrentIconScale),
                     Self(iv::CurrentIconScale), Self(bv::image_angle), c_white, Self(iv::IconAlpha));
    if (Self(iv::ObjectiveType) == "Shipment" &&
        (Truth(Exists(Self(iv::Objective))) || Truth(ObjectIsDeactivated(Self(iv::Objective)))) &&
        Self(iv::IconDistanceAlpha) > 0)
      ship_icon_local::DrawFlare(fade);
    draw_set_blend_mode(bm_normal);
    if (borrowed) Self(iv::Icon) = kRunnerNoInstance;
  }
  return {};
}

}  // namespace game
