// Whether a ship shows its hull or its rooms, and how a module draws itself now. Revealing the
// interior wakes what is aboard; the fade between the two looks belongs to the ship's drawing.
#include "game/ships/ships.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"

namespace game {

namespace interior_local {

// Whether a ship drawn through surfaces shows its hull: only while it is wholly opaque.
bool SurfacesInUse(const Value& ship) {
  return Value(Global(gv::Surfaces)).Int() > 0 && Truth(On(ship, iv::UseSurfaces));
}

bool ShowsExterior(const Value& ship) {
  if (SurfacesInUse(ship)) return On(ship, iv::ExteriorAlpha) == 1;
  return On(ship, iv::ExteriorAlphaDesired) == 1;
}

}  // namespace interior_local

GAME_SCRIPT(SetInteriorVisibilityTo) {
  if (Truth(Arg(0))) {
    Self(iv::ExteriorAlphaDesired) = 0;
    ActivateMyContents();
  } else {
    Self(iv::ExteriorAlphaDesired) = 1;
  }
  return {};
}

GAME_SCRIPT(DrawingInteriorToSurface) {
  for (With w(Arg(0)); w.Next();) {
    Value mode = Self(iv::SurfaceMode);
    return mode.IsString() && mode == "Interior";
  }
  return 0;
}

// A module drawn into a surface takes that surface's look; one drawn straight over a surface-drawn
// hull shows its room as soon as the hull starts to fade.
GAME_SCRIPT(ModuleShouldDrawExterior) {
  Value ship = Self(iv::Parent);
  Value mode;
  if (Truth(Self(iv::DrawToSurface))) mode = Truth(DrawingInteriorToSurface(ship)) ? "Interior" : "Exterior";
  else mode = interior_local::ShowsExterior(ship) ? "Exterior" : "Interior";
  DebugLog(mode, "SurfacelessDrawMode");
  return mode == "Exterior";
}

GAME_SCRIPT(ShipInteriorIsRevealed) { return !interior_local::ShowsExterior(Arg(0)); }

GAME_SCRIPT(NormalContents) {
  Value thing = Arg(0);
  Value object = On(thing, bv::object_index);
  if (object == oAirlock || object == oPlayerShip || object == oPlayer || thing == Global(gv::Objective)) return 0;
  if (object_get_parent(object) == oLoot) return 0;
  return 1;
}

}  // namespace game
