// The standard module: every room of a ship is one, or one of its children, which run these events
// first. Its Create gives a module every variable it owns; its step picks the depth; its draw puts
// the module once into its ship's pooled surfaces and draws it directly only while the surfaces are
// incomplete or the hull is fading.
#include "game/modules/modules.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/shipgen_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/world_scripts.h"

namespace game {

GAME_EVENT(oStandardModule, Create, 0) {
  Self(bv::depth) = Global(gv::ShipHullDepth);
  InitialiseVelocities();
  Self(iv::Radius) = 128;
  Self(iv::Manned) = 0;
  Self(iv::Warning) = 0;
  Self(iv::Station) = 0;
  Self(iv::Type) = "Module";
  Self(iv::Sector) = oNoone;
  Self(iv::Terminal) = oNoone;
  Self(iv::AlreadyDrawnToSurface) = 0;
  Self(iv::BigRoom) = 0;
  Self(iv::Corridor) = 0;
  Self(iv::Corner) = 0;
  Self(iv::Deactivatable) = 1;
  Self(iv::Segment) = oNoone;
  Self(iv::IndexInSegment) = -1;
  Self(iv::SegmentRow) = -1;
  Self(iv::SegmentColumn) = -1;
  // The reveal order of the sector placement counts from 0 on every module.
  Self(iv::RevealTime) = 0;
  Self(iv::DecoType) = sNull;
  Self(iv::DecoCollisionMask) = -4;
  Self(bv::sprite_index) = sModuleBackground;
  Self(iv::Security) = 0;
  Self(iv::ModuleSprite) = sNull;
  Self(iv::RoomSprite) = sNull;
  Self(iv::RoomSpriteTint) = sNull;
  Self(iv::DecoSprite) = sNull;
  Self(iv::CollisionSprite) = sNull;
  // Only a station building's module replaces its walls with a mask: left unset, the variable
  // reads as sprite 0, which the collision grids would stamp over the whole module (doorways and
  // the inner airlock door's line included) in both grids.
  Self(iv::ModuleCollisionMask) = sNull;
  SetScale(1);
  Self(iv::DecoAngle) = 0;
  Self(iv::DrawAngle) = 0;
  Self(iv::DrawToSurface) = 0;
  Self(iv::ForeDoorway) = 0;
  Self(iv::StarboardDoorway) = 0;
  Self(iv::AftDoorway) = 0;
  Self(iv::PortDoorway) = 0;
  Self(iv::ForeDoor) = oNoone;
  Self(iv::StarboardDoor) = oNoone;
  Self(iv::AftDoor) = oNoone;
  Self(iv::PortDoor) = oNoone;
  Self(iv::ForeWall) = 1;
  Self(iv::StarboardWall) = 1;
  Self(iv::AftWall) = 1;
  Self(iv::PortWall) = 1;
  InitialiseFringes();
  Self(iv::VacuumChecked) = 0;
  Self(iv::MyAirlock) = oNoone;
  Self(iv::ExitDirection) = "";
  Self(iv::CurrentShipSurface) = oNoone;
  return {};
}

GAME_EVENT(oStandardModule, Step, 0) {
  DebugLog("StandardModuleStep", "StandardModuleStep");
  Self(bv::depth) = ModuleShouldDrawExterior() > 0.5 ? Global(gv::ShipHullDepth) : Global(gv::ShipFloorFeaturesDepth);
  return {};
}

GAME_EVENT(oStandardModule, Draw, 0) {
  Value ship = Self(iv::Parent);
  if (!(On(ship, iv::InSurfaceRange) > 0.5)) return {};
  if (Self(iv::Index) <= On(ship, iv::ModulesOnSurface) && Self(iv::AlreadyDrawnToSurface) == 0) {
    Self(iv::DrawToSurface) = 1;
    for (Value i = 0; i < On(ship, iv::ShipSurfaceCount); i += 1) {
      Value surface = On(ship, iv::ShipSurfaces)[i];
      if (!(ShipSurfaceExists(surface) > 0.5)) {
        Crash("Tried to draw module to non-existant surface");
        continue;
      }
      Self(iv::CurrentShipSurface) = surface;
      if (ShipSurfaceOverlapsModule(Self(iv::CurrentShipSurface), SelfId()) > 0.5) {
        surface_set_target(On(surface, iv::MySurface));
        Self(bv::image_alpha) = 1;
        DrawModule();
        surface_reset_target();
      }
    }
    Self(iv::AlreadyDrawnToSurface) = 1;
  }
  if ((On(ship, iv::ModulesOnSurface) < On(ship, iv::ModuleCount) ||
       On(ship, iv::ExteriorAlpha) != On(ship, iv::ExteriorAlphaDesired)) &&
      On(ship, bv::visible) > 0.5) {
    Self(bv::image_alpha) = 1 - On(ship, iv::IconAlpha);
    Self(iv::DrawToSurface) = 0;
    DrawModule();
  }
  return {};
}

}  // namespace game
