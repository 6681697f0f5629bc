// Small scripts of a ship's structure: a window glass blocks its rectangle of both collision grids
// while whole and opens it when it breaks; an explosive's two blast radii; and the retired detpack
// highlight.
#include "game/modules/modules.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/builtins.h"
#include "game/generated/instance_variables.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/factions_scripts.h"

#include <cmath>

namespace game {

GAME_SCRIPT(WindowChangesCollisionGrid) {
  Value glass = Arg(0), block = Arg(1);
  for (With w(glass); w.Next();) {
    Value ship = Self(iv::Parent);
    Self(iv::HalfWidth) = On(FactionObjectFromIndex(On(ship, iv::FactionIndex)), iv::WindowWidth) / 2;
    Self(iv::ForeMost) = Self(iv::Fore) + Self(iv::HalfThickness);
    Self(iv::AftMost) = Self(iv::Fore) - Self(iv::HalfThickness);
    Self(iv::StarboardMost) = Self(iv::Starboard) + Self(iv::HalfThickness);
    Self(iv::PortMost) = Self(iv::Starboard) - Self(iv::HalfThickness);
    // Exactly 0 or 180: any other angle lies along the fore axis, however it was written.
    double angle = Value(Self(iv::MyImageAngle)).Real();
    if (angle == 0 || angle == 180) {
      Self(iv::StarboardMost) = Self(iv::Starboard) + Self(iv::HalfWidth);
      Self(iv::PortMost) = Self(iv::Starboard) - Self(iv::HalfWidth);
    } else {
      Self(iv::ForeMost) = Self(iv::Fore) + Self(iv::HalfWidth);
      Self(iv::AftMost) = Self(iv::Fore) - Self(iv::HalfWidth);
    }
    DebugLog("Window changing collision grid, angle is", Self(iv::MyImageAngle), block, Self(iv::AftMost),
             Self(iv::ForeMost), Self(iv::PortMost), Self(iv::StarboardMost), "WindowGrid");
    DebugLog("Differences", Self(iv::ForeMost) - Self(iv::AftMost), Self(iv::StarboardMost) - Self(iv::PortMost),
             "WindowGrid");
    ChangeCollisionGrids(block, true, true, Self(iv::AftMost), Self(iv::PortMost), Self(iv::ForeMost),
                         Self(iv::StarboardMost), ship);
  }
  return {};
}

GAME_SCRIPT(SetBlastRadius) {
  Self(iv::BlastRadius) = Arg(0);
  Self(iv::DiagonalBlastRadius) = Self(iv::BlastRadius) * std::sqrt(0.5);
  return {};
}

GAME_SCRIPT(DetpackHighlightModuleAt) {
  Crash("DetpackHighlightModuleAt is deprecated");
  return {};
}

}  // namespace game
