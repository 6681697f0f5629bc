// A ship's share of the surface pool: one surface for each square region of its frame that holds
// a module, the region written into the surface when it is lent, which modules reach into which
// region (a module with a fringe reaches half a module further), and emptying or giving back all
// of a ship's surfaces, after which every module draws itself again.
#include "game/ships/ships.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/shipgen_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"

namespace game {

namespace ship_surfaces_local {

// Every module wakes and is drawn into the surfaces again from the first.
void RestartModules(const Value& ship) {
  On(ship, iv::ModulesOnSurface) = -1;
  for (Value k = 0; k < Count(On(ship, iv::ModuleCount)); k += 1) {
    Value module = On(ship, iv::ModuleList)[k];
    WakeModule(module);
    On(module, iv::AlreadyDrawnToSurface) = 0;
  }
}

}  // namespace ship_surfaces_local

// The bounds are reals, not rounded: a row at a region's edge is tested by both regions.
GAME_SCRIPT(ShipSurfaceHasModules) {
  Value ship = Arg(0), i = Arg(1), j = Arg(2);
  Value size = Global(gv::ShipSurfaceSize);
  Value foreFirst = i * size / On(ship, iv::ModuleLength);
  Value foreLast = min(On(ship, iv::ModulesLong) - 1, (i + 1) * size / On(ship, iv::ModuleLength));
  Value starFirst = j * size / On(ship, iv::ModuleWidth);
  Value starLast = min(On(ship, iv::ModulesWide) - 1, (j + 1) * size / On(ship, iv::ModuleWidth));
  DebugLog("Checking Modules", foreFirst, ",", starFirst, " - ", foreLast, ",", starLast, "SurfaceTest");
  Value grid = On(ship, iv::ModuleGrid);
  for (Value r = foreFirst; r <= foreLast; r += 1)
    for (Value c = starFirst; c <= starLast; c += 1)
      if (grid.At(floor(r), floor(c)) != oNoone) return 1;
  return 0;
}

// The corner is not scaled while the far edge is; at the scale of 1 every ship has, they agree.
GAME_SCRIPT(ShipConfigureNewSurface) {
  Value surface = Arg(0), ship = Arg(1), i = Arg(2), j = Arg(3);
  if (!Truth(ShipSurfaceExists(surface))) {
    Crash("Called ShipConfigureNewSurface with non-existant or deactivated ShipSurface");
    return {};
  }
  if (!Truth(instance_exists(ship))) {
    Crash("Called ShipConfigureNewSurface with non-existant or deactivated Ship");
    return {};
  }
  Value size = Global(gv::ShipSurfaceSize), offset = Global(gv::ShipSurfaceModuleOffset);
  On(surface, iv::Fore) = i * size + offset * On(ship, iv::ModuleLength);
  On(surface, iv::Starboard) = j * size + offset * On(ship, iv::ModuleWidth);
  Value length = (On(ship, iv::ModulesLong) - offset) * On(ship, iv::ModuleLength) * On(ship, iv::SurfaceScale);
  Value breadth = (On(ship, iv::ModulesWide) - offset) * On(ship, iv::ModuleWidth) * On(ship, iv::SurfaceScale);
  On(surface, iv::Width) = min(size, breadth - On(surface, iv::Starboard));
  On(surface, iv::Height) = min(size, length - On(surface, iv::Fore));
  On(surface, iv::ModuleWidth) = On(ship, iv::ModuleWidth);
  On(surface, iv::ModuleLength) = On(ship, iv::ModuleLength);
  return {};
}

// Rectangles that only touch do not overlap.
GAME_SCRIPT(ShipSurfaceOverlapsModule) {
  Value surface = Arg(0), module = Arg(1);
  if (!Truth(ShipSurfaceExists(surface))) {
    Crash("Called ShipSurfaceOverlapsModule with non-existant ShipSurface");
    return 0;
  }
  if (!Truth(instance_exists(module))) {
    Crash("Called ShipSurfaceOverlapsModule with non-existant Module");
    return 0;
  }
  Value fringe = Truth(ModuleHasFringe(module)) ? Global(gv::ShipSurfaceModuleOffset) : Value(0);
  Value length = On(surface, iv::ModuleLength), width = On(surface, iv::ModuleWidth);
  Value fore = On(module, iv::Fore), starboard = On(module, iv::Starboard);
  Value reachFore = length / 2 + fringe * length, reachStarboard = width / 2 + fringe * width;
  Value surfaceFore = On(surface, iv::Fore), surfaceStarboard = On(surface, iv::Starboard);
  return RectanglesOverlap(surfaceFore, surfaceFore + On(surface, iv::Height), surfaceStarboard,
                           surfaceStarboard + On(surface, iv::Width), fore - reachFore, fore + reachFore,
                           starboard - reachStarboard, starboard + reachStarboard);
}

GAME_SCRIPT(ShipRedrawAllSurfaces) {
  Value ship = Arg(0);
  for (Value k = 0; k < Count(On(ship, iv::ShipSurfaceCount)); k += 1) {
    Value surface = On(ship, iv::ShipSurfaces)[k];
    if (Truth(Exists(surface))) ClearShipSurface(surface);
  }
  ship_surfaces_local::RestartModules(ship);
  return {};
}

GAME_SCRIPT(ShipFreeAllSurfaces) {
  Value ship = Arg(0);
  for (Value k = 0; k < Count(On(ship, iv::ShipSurfaceCount)); k += 1) {
    Value surface = On(ship, iv::ShipSurfaces)[k];
    if (!Truth(instance_exists(surface))) continue;
    DebugLog("Ship ", ship, " freed surface ", surface, "ShipSurface");
    FreeShipSurface(surface);
  }
  On(ship, iv::ShipSurfaceCount) = 0;
  ship_surfaces_local::RestartModules(ship);
  return {};
}

// The first surface found lost redraws the whole ship; the rest are not looked at.
GAME_SCRIPT(ValidateAllShipSurfaces) {
  Value ship = Arg(0);
  if (!Truth(instance_exists(ship))) Crash("Called ValidateAllShipSurfaces with non-existant Ship");
  for (With w(ship); w.Next();) {
    for (Value k = 0; k < Count(Self(iv::ShipSurfaceCount)); k += 1) {
      Value surface = Self(iv::ShipSurfaces)[k];
      if (!Truth(instance_exists(surface))) {
        Crash("Ship has a non-existant ShipSurface");
        continue;
      }
      if (!Truth(surface_exists(On(surface, iv::MySurface)))) {
        ShipRedrawAllSurfaces(ship);
        return {};
      }
    }
  }
  return {};
}

}  // namespace game
