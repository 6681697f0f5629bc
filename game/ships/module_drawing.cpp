// A module draws itself into one of its ship's surfaces or straight into the room: its roof from
// outside, or its floor, a big room's exits and its decoration from inside, every sprite placed and
// turned in the ship's frame. Doorways and decorations painted into a surface leave its alpha as it
// is, so that they colour the floor without changing where the surface is opaque.
#include "game/ships/ships.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/shipgen_scripts.h"
#include "game/generated/world_scripts.h"

namespace game {

namespace module_drawing_local {

// Roofs and floors drawn straight into the room are enlarged by a 256th, so that neighbouring
// modules meet without a seam.
constexpr double kOverdraw = 1.00390625;

// A surface is laid out in the ship's frame, fore along x and starboard along y, unturned; in the
// room the sprite sits at the module and turns with the ship.
void DrawAtShipWiseAngle(const Value& sprite, const Value& angle, const Value& overdraw) {
  if (sprite == sNull) return;
  Value scale = 1;
  if (Truth(Self(iv::DrawToSurface))) {
    Self(iv::DrawScale) = On(Self(iv::Parent), iv::SurfaceScale);
    Value surface = Self(iv::CurrentShipSurface);
    Self(iv::DrawHorizontal) = (Self(iv::Fore) - On(surface, iv::Fore)) * Self(iv::DrawScale);
    Self(iv::DrawVertical) = (Self(iv::Starboard) - On(surface, iv::Starboard)) * Self(iv::DrawScale);
    Self(iv::DrawingAngle) = angle;
  } else {
    Self(iv::DrawScale) = 1;
    Self(iv::DrawHorizontal) = Self(bv::x);
    Self(iv::DrawVertical) = Self(bv::y);
    Self(iv::DrawingAngle) = Mod(angle + On(Self(iv::Parent), iv::MyImageAngle), 360);
    scale = overdraw;
  }
  draw_sprite_ext(sprite, 0, Self(iv::DrawHorizontal), Self(iv::DrawVertical),
                  Self(bv::image_xscale) * Self(iv::DrawScale) * scale, Self(bv::image_yscale) * Self(iv::DrawScale) * scale,
                  Self(iv::DrawingAngle), c_white, Self(bv::image_alpha));
  ChangeAlphaAgain();
}

}  // namespace module_drawing_local

GAME_SCRIPT(DrawModule) {
  if (!Truth(On(Self(iv::Parent), iv::InSurfaceRange))) return {};
  if (Truth(ModuleShouldDrawExterior())) DrawModuleExterior();
  else DrawModuleInterior();
  return {};
}

GAME_SCRIPT(DrawModuleExterior) {
  OverdrawSpritesAtShipWiseAngle(Self(iv::ModuleSprite), 0, module_drawing_local::kOverdraw);
  ChangeAlphaAgain();
  DrawFringes();
  return {};
}

// The decoration is drawn at half scale whatever the module's own, which is put back after.
GAME_SCRIPT(DrawModuleInterior) {
  OverdrawSpritesAtShipWiseAngle(Self(iv::RoomSprite), Self(iv::DrawAngle), module_drawing_local::kOverdraw);
  if (Truth(Self(iv::BigRoom))) {
    if (Truth(Self(iv::ForeDoorway)) && Truth(Self(iv::ForeWall))) DrawExitAtAngle(0);
    if (Truth(Self(iv::PortDoorway)) && Truth(Self(iv::PortWall))) DrawExitAtAngle(90);
    if (Truth(Self(iv::AftDoorway)) && Truth(Self(iv::AftWall))) DrawExitAtAngle(180);
    if (Truth(Self(iv::StarboardDoorway)) && Truth(Self(iv::StarboardWall))) DrawExitAtAngle(270);
  }
  Value scale = Self(iv::Scale);
  SetScale(0.5);
  if (Self(iv::DecoSprite) != sNull) {
    DontChangeAlpha();
    DrawSpritesAtShipWiseAngle(Self(iv::DecoSprite), Self(iv::DecoAngle));
  }
  SetScale(scale);
  ChangeAlphaAgain();
  DrawFringes();
  return {};
}

GAME_SCRIPT(DrawExitAtAngle) {
  if (Self(iv::DoorwaySprite) == sNull) return {};
  DontChangeAlpha();
  DrawSpritesAtShipWiseAngle(Self(iv::DoorwaySprite), Arg(0));
  return {};
}

GAME_SCRIPT(DrawSpritesAtShipWiseAngle) {
  module_drawing_local::DrawAtShipWiseAngle(Arg(0), Arg(1), 1);
  return {};
}

GAME_SCRIPT(OverdrawSpritesAtShipWiseAngle) {
  module_drawing_local::DrawAtShipWiseAngle(Arg(0), Arg(1), Arg(2));
  return {};
}

GAME_SCRIPT(DontChangeAlpha) {
  draw_set_colour_write_enable(true, true, true, false);
  return {};
}

GAME_SCRIPT(ChangeAlphaAgain) {
  draw_set_colour_write_enable(true, true, true, true);
  return {};
}

}  // namespace game
