// The developers' tools for looking inside ships and spawning test material. They answer to the
// developer flags of the start script: DeveloperMode for the developer keys and checks, Debug for
// debug drawing and logging, and CollisionSensor for the player's collision sensor. In normal play
// DebugExists answers true without looking, the sensor only prepares its data and the collision
// grid is drawn only when the camera asks for it.
#include "game/controllers/controllers.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/factions_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"
#include "game/generated/controls_scripts.h"
#include "game/generated/shipgen_scripts.h"

namespace game {

GAME_SCRIPT(DebugExists) {
  if (Global(gv::DeveloperMode)) return Exists(Arg(0));
  return 1;
}

// Gated by its caller: the menu's T key in developer mode, with control held, aboard a ship.
GAME_SCRIPT(DebugLoot) {
  for (With w(Global(gv::Player)); w.Next();) {
    CreateObjectAtLattersOnboardPosition(oEverythingGun, SelfId());
    CatchAnythingUsingKey(84);
    Self(iv::Money) += 5000;
    for (Value i = 0; i < Global(gv::AmmoTypeCount); i += 1) Self(iv::Ammo)[i] += 128;
  }
  return {};
}

GAME_SCRIPT(DebugCreateShip) {
  if (Global(gv::DeveloperMode) != 1) return {};
  Value ship = instance_create(Self(bv::mouse_x), Self(bv::mouse_y), oShip);
  On(ship, iv::FactionIndex) = RandomNonPlayerFactionIndex();
  for (With w(ship); w.Next();) {
    SetVariablesForDifficulty(10);
    GenerateShip();
  }
  DebugLog("Ship size: ", On(ship, iv::ModuleCount), " Desired segments: ", On(ship, iv::DesiredSegmentCount),
           "ShipGenSegments");
  return {};
}

// Module cells are 8 grid cells each way, 3 ship-wise units apart; only free cells are drawn.
GAME_SCRIPT(DrawShipsCollisionGrid) {
  Value ship = Arg(0), alpha = Arg(1);
  Value grid = On(ship, iv::CollisionGrid);
  for (Value i = 0; i < 8 * On(ship, iv::ModulesLong); i += 1) {
    for (Value j = 0; j < 8 * On(ship, iv::ModulesWide); j += 1) {
      if (mp_grid_get_cell(grid, i, j) == -1) continue;
      draw_sprite_ext(sGridSquare64, 0, GetX(3 * i, 3 * j, ship), GetY(3 * i, 3 * j, ship), 0.5, 0.5,
                      On(ship, bv::image_angle), c_white, alpha);
    }
  }
  return {};
}

// The sensor samples a square of 2 × range cells each way around the player.
static constexpr int kSensorRange = 8;

GAME_SCRIPT(CollisionSensorInitialise) {
  Self(iv::CollisionSensorRange) = kSensorRange;
  Self(iv::UnitSize) = 3;
  Self(iv::StartFore) = 0;
  Self(iv::StartStarboard) = 0;
  for (Self(iv::i) = 0; Self(iv::i) < 2 * Self(iv::CollisionSensorRange); Self(iv::i) += 1)
    for (Self(iv::j) = 0; Self(iv::j) < 2 * Self(iv::CollisionSensorRange); Self(iv::j) += 1)
      Self(iv::CollisionSensor)(Self(iv::i), Self(iv::j)) = 0;
  return {};
}

static bool SensorIsOn() { return Global(gv::CollisionSensor) > 0 && HasParent(SelfId()); }

// A whole number of units, cut towards zero.
static Value WholeUnits(const Value& length, const Value& unit) {
  Value units = length / unit;
  return units < 0 ? -floor(-units) : floor(units);
}

GAME_SCRIPT(CollisionSensorStep) {
  if (!SensorIsOn()) return {};
  Value parent = Self(iv::Parent);
  Value unit = Self(iv::UnitSize), range = Self(iv::CollisionSensorRange);
  Value fore = GetFore(Self(bv::x), Self(bv::y), parent);
  Value starboard = GetStarboard(Self(bv::x), Self(bv::y), parent);
  Self(iv::StartFore) = (WholeUnits(fore, unit) - range) * unit;
  Self(iv::StartStarboard) = (WholeUnits(starboard, unit) - range) * unit;
  Value shipUnit = On(parent, iv::UnitSize);
  for (Self(iv::i) = 0; Self(iv::i) < 2 * range; Self(iv::i) += 1) {
    for (Self(iv::j) = 0; Self(iv::j) < 2 * range; Self(iv::j) += 1) {
      Value i = Self(iv::i), j = Self(iv::j);
      Var sample = Self(iv::CollisionSensor)(i, j);
      sample = 0;
      sample += CollisionAtShipwisePoint(Self(iv::StartFore) + i * unit, Self(iv::StartStarboard) + j * unit, parent);
      if (Global(gv::Debug) &&
          mp_grid_get_cell(On(parent, iv::PathfindingGrid), WholeUnits(Self(iv::StartFore) + i * shipUnit, shipUnit),
                           WholeUnits(Self(iv::StartStarboard) + j * shipUnit, shipUnit)) == -1)
        sample += 1;
    }
  }
  return {};
}

GAME_SCRIPT(CollisionSensorDraw) {
  if (!SensorIsOn()) return {};
  Value parent = Self(iv::Parent), unit = Self(iv::UnitSize);
  for (Self(iv::i) = 0; Self(iv::i) < 2 * Self(iv::CollisionSensorRange); Self(iv::i) += 1) {
    for (Self(iv::j) = 0; Self(iv::j) < 2 * Self(iv::CollisionSensorRange); Self(iv::j) += 1) {
      Value i = Self(iv::i), j = Self(iv::j);
      if (Self(iv::CollisionSensor)(i, j) == 0) continue;
      Value fore = Self(iv::StartFore) + i * unit, starboard = Self(iv::StartStarboard) + j * unit;
      draw_sprite_ext(sUnitSquare, 0, GetX(fore, starboard, parent), GetY(fore, starboard, parent), 1.1, 1.1,
                      On(parent, bv::image_angle), c_white, 1);
    }
  }
  return {};
}

GAME_SCRIPT(CreateInteriorDebugMarkerAtXY) {
  if (!Global(gv::Debug)) return {};
  Value x = Arg(0), y = Arg(1), ship = Arg(2);
  Value marker = instance_create(x, y, oMarker);
  On(marker, iv::Parent) = ship;
  On(marker, iv::Fore) = GetFore(x, y, ship);
  On(marker, iv::Starboard) = GetStarboard(x, y, ship);
  AddToParentsContents(marker);
  return {};
}

// Remembers the name of every piece of a ship's contents, so one that vanishes can be named.
GAME_SCRIPT(CheckForMissingContents) {
  for (Value i = 0; i < Self(iv::ContentsCount); i += 1) {
    Value thing = Self(iv::Contents)[i];
    if (Exists(thing)) {
      Self(iv::ContentsNames)[i] = object_get_name(On(thing, bv::object_index));
    } else {
      Self(iv::MissingContentsName) = Self(iv::ContentsNames)[i];
      Crash("ContentsMissing");
    }
  }
  return {};
}

// Grey in the first entry means the old view has nothing to show.
static constexpr int kNothingToShow = 8421504;

GAME_SCRIPT(OldCollisionSensorDraw) {
  if (Self(iv::CollisionColour)(0, 0) == kNothingToShow) return {};
  Value parent = Self(iv::Parent);
  for (Self(iv::i) = 0; Self(iv::i) < On(parent, iv::ModuleLength); Self(iv::i) += 1) {
    for (Self(iv::j) = 0; Self(iv::j) < On(parent, iv::ModuleWidth); Self(iv::j) += 1) {
      Value i = Self(iv::i), j = Self(iv::j);
      draw_sprite_ext(sPixel, 0, GetX(i, j, parent), GetY(i, j, parent), 1, 1, 1, Self(iv::CollisionColour)(i, j), 0.5);
    }
  }
  return {};
}

// How near the mouse must come to a shop item, in ship-wise units, for its offset to be logged.
static constexpr double kShopLogReach = 300;

GAME_SCRIPT(ShopItemPositionDebugLog) {
  if (!Global(gv::Debug)) return {};
  Value parent = Self(iv::Parent);
  Self(iv::MouseFore) = GetFore(Self(bv::mouse_x), Self(bv::mouse_y), parent);
  Self(iv::MouseStarboard) = GetStarboard(Self(bv::mouse_x), Self(bv::mouse_y), parent);
  Value foreOffset = Self(iv::MouseFore) - Self(iv::Fore);
  Value starboardOffset = Self(iv::MouseStarboard) - Self(iv::Starboard);
  if (abs(foreOffset) < kShopLogReach && abs(starboardOffset) < kShopLogReach)
    DebugLog("Fore: " + string(foreOffset), "Starboard: " + string(starboardOffset), "OtherShopPositions");
  return {};
}

}  // namespace game
