// A ship that lost modules is regrouped into the pieces whose modules still touch side by side:
// every piece becomes a new oShip with its modules and whatever stands in them, the pieces are
// pushed away from the blast, and the old ship instance takes over the most significant piece (the
// one with the bridge, else the largest, else the first made) so that it keeps its identity.
// Whatever no piece took is disposed of; the player left in space is flung clear.
// Modules a split's pass limit leaves untaken are reported and destroyed.
#include "game/ships/ships.h"

#include <cmath>

#include "game/generated/missions_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/shipgen_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"

namespace game {

namespace splitting_local {

constexpr int kPassLimit = 500;
constexpr int kReportAbove = 450;

// A real that is a whole number from 0 up to a grid's size: the loop 0, 1, 2 ... while below it
// walks exactly the places 0 to it less one.
bool WholeCount(const Value& v) {
  if (!v.IsReal()) return false;
  const double d = v.Real();
  return d >= 0 && d <= 1 << 20 && std::floor(d) == d;
}

// The first module of self's list that no piece has taken yet; oNoone when the scan finds none.
Value FirstUnchecked() {
  Value scans = 0, index = 0, found = oNoone;
  bool have = false;
  while (index < Self(iv::ModuleCount) && !have && scans < kPassLimit) {
    scans += 1;
    Value module = Self(iv::ModuleList)[index];
    if (!Truth(On(module, iv::BreakChecked))) {
      found = module;
      have = true;
    } else {
      index += 1;
    }
  }
  if (scans > kReportAbove) Crash("Too many break checks");
  return found;
}

// Sets up the new piece made for `first` and its connected modules, self being the ship split.
void MakePiece(const Value& piece, const Value& first, const Value& explosionX, const Value& explosionY) {
  On(piece, iv::FragmentSignificance) = 0;
  On(piece, bv::image_angle) = Self(bv::image_angle);
  On(piece, iv::MyImageAngle) = Self(iv::MyImageAngle);
  On(piece, iv::FactionIndex) = Self(iv::FactionIndex);
  On(piece, iv::FactionObject) = Self(iv::FactionObject);
  On(piece, iv::Practice) = Self(iv::Practice);
  On(piece, iv::CheckItemsOnPlayerExit) = Self(iv::CheckItemsOnPlayerExit);
  MakeModulesConnectedToABelongToParentB(first, piece);
  On(piece, iv::OldAnchorX) = Self(iv::AnchorX);
  On(piece, iv::OldAnchorY) = Self(iv::AnchorY);
  Value split = SelfId();
  for (With w(piece); w.Next();) {
    CenterByMass(SelfId());
    UpdateAnchor();
    // The piece's position moves to its own centre of mass while its frame stays where the old
    // ship's was; the drawn position follows at once, or the second anchor would not see it.
    Self(iv::xReal) -= Self(iv::AnchorX) - Self(iv::OldAnchorX);
    Self(iv::yReal) -= Self(iv::AnchorY) - Self(iv::OldAnchorY);
    Self(bv::x) = Self(iv::xReal);
    Self(bv::y) = Self(iv::yReal);
    UpdateAnchor();
    SetGridSizes();
    SetShipRadius();
    SetShipSpeedLimit();
    InitialiseContentsGrid();
    Self(iv::MaxThrust) = Self(iv::ThrusterCount) * Global(gv::ThrusterThrust);
    Self(iv::TargetModuleSet) = CreateSet();
    Self(iv::Generated) = true;
    Value direction = point_direction(explosionX, explosionY, On(first, bv::x), On(first, bv::y));
    Value r = random(0.5);
    Self(iv::xSpeed) = On(split, iv::xSpeed) + lengthdir_x((r + 0.5) * 600, direction);
    r = random(0.5);
    Self(iv::ySpeed) = On(split, iv::ySpeed) + lengthdir_y((r + 0.5) * 600, direction);
    if (Truth(Exists(Self(iv::Bridge)))) {
      if (On(split, iv::ThrusterCount) > 0) {
        Value a = Self(iv::ModuleCount) / 104;
        Value b = (Self(iv::ThrusterCount) / Self(iv::ModuleCount)) / 0.25;
        Value c = 1 + a / (3 * b + 0.0001);
        Self(iv::SpeedLimit) = Global(gv::SpeedLimit) / c;
      } else {
        Self(iv::SpeedLimit) = 0;
      }
      Self(iv::xSpeedDesired) = On(split, iv::xSpeedDesired);
      Self(iv::ySpeedDesired) = On(split, iv::ySpeedDesired);
      if (Truth(Exists(On(split, iv::Target)))) Self(iv::Target) = On(split, iv::Target);
    } else {
      Self(iv::Dead) = true;
      Self(iv::xSpeedDesired) = Self(iv::xSpeed);
      Self(iv::ySpeedDesired) = Self(iv::ySpeed);
      Value spinDraw = random(2);
      Self(iv::Spin) = PerSecond(round((1 - spinDraw) * (Self(iv::xSpeed) + Self(iv::ySpeed)) * 0.6));
      Self(iv::SpeedLimit) = 0;
    }
    if (Self(iv::FragmentSignificance) == 0) Self(iv::FragmentSignificance) = Self(iv::ModuleCount);
  }
}

// What no piece took: a guard dies where it stood (and stays in the room), a teleporter's
// return point is left alone, the player is flung from the blast, anything else is removed.
void DisposeOfLeftBehind(const Value& explosionX, const Value& explosionY, const Value& cause) {
  for (Value i = 0; i < Count(Self(iv::ContentsCount)); i += 1) {
    Value thing = Self(iv::Contents)[i];
    if (Truth(HasParent(thing))) continue;
    for (With w(thing); w.Next();) {
      if (Self(bv::object_index) == oEnemy) {
        BlackBoxLog(Self(iv::Name) + " was killed in a " + cause + " explosion.");
        KillEnemy(SelfId());
        Self(bv::visible) = false;
      } else if (SelfId() != Global(gv::Player)) {
        if (Self(bv::object_index) != oTeleporterReturn) {
          DestroyUseHandle();
          DestroyPossiblyDisabledInstance(SelfId());
        }
      } else {
        Value direction = point_direction(explosionX, explosionY, Self(bv::x), Self(bv::y));
        Value q = random_range(0, 10);
        Self(iv::xSpeed) = On(Self(iv::Parent), iv::xSpeed) + lengthdir_x(6000 + q, direction);
        q = random_range(0, 10);
        Self(iv::ySpeed) = On(Self(iv::Parent), iv::ySpeed) + lengthdir_y(6000 + q, direction);
        Self(iv::Bleeding) = true;
      }
    }
  }
}

// Self takes the kept piece's modules, contents and turrets in their order, so the indexes the
// piece gave stay true, and exchanges grids with it so the piece carries the old ones away.
void TakeOver(const Value& kept) {
  Value self = SelfId();
  for (Value r = 0; r < Self(iv::ModulesLong); r += 1)
    for (Value c = 0; c < Self(iv::ModulesWide); c += 1)
      Self(iv::ModuleGrid)(r, c) = On(kept, iv::ModuleGrid)(r, c);
  for (Value i = 0; i < On(kept, iv::ModuleCount); i += 1) {
    Value module = On(kept, iv::ModuleList)[i];
    Self(iv::ModuleList)[i] = module;
    On(module, iv::Parent) = self;
  }
  Self(iv::ModuleCount) = On(kept, iv::ModuleCount);
  for (Value i = 0; i < Count(On(kept, iv::ContentsCount)); i += 1) {
    Value thing = On(kept, iv::Contents)[i];
    Self(iv::Contents)[i] = thing;
    // The names travel with their entries, so a later report names the right thing.
    Self(iv::ContentsNames)[i] = On(kept, iv::ContentsNames)[i];
    On(thing, iv::Parent) = self;
  }
  Self(iv::ContentsCount) = Count(On(kept, iv::ContentsCount));
  for (Value i = 0; i < On(kept, iv::TurretCount); i += 1) {
    Value turret = On(kept, iv::Turret)[i];
    Self(iv::Turret)[i] = turret;
    On(turret, iv::Parent) = self;
  }
  Self(iv::TurretCount) = On(kept, iv::TurretCount);
  Self(iv::ThrusterCount) = On(kept, iv::ThrusterCount);
  Self(iv::xSpeed) = On(kept, iv::xSpeed);
  Self(iv::ySpeed) = On(kept, iv::ySpeed);
  Self(iv::xSpeedDesired) = On(kept, iv::xSpeedDesired);
  Self(iv::ySpeedDesired) = On(kept, iv::ySpeedDesired);
  Value collision = Self(iv::CollisionGrid), pathfinding = Self(iv::PathfindingGrid);
  Self(iv::CollisionGrid) = On(kept, iv::CollisionGrid);
  Self(iv::PathfindingGrid) = On(kept, iv::PathfindingGrid);
  On(kept, iv::CollisionGrid) = collision;
  On(kept, iv::PathfindingGrid) = pathfinding;
  Self(iv::ExteriorAlpha) = 1;
  Self(iv::SurfaceMode) = "Exterior";
  ShipFreeAllSurfaces(self);
  Value mission = Global(gv::Mission);
  if (Truth(Exists(mission)) && On(mission, iv::ObjectiveShip) == kept) SetObjectiveShip(self);
}

// Destroys self as an empty shell: what it lists now belongs to other ships.
void DestroyEmptied() {
  Self(iv::ModuleCount) = 0;
  Self(iv::ContentsCount) = 0;
  DestroyInstance();
}

}  // namespace splitting_local

// The pass limit can stop the piece loop before every module is given away; those modules would
// stay in the room naming this ship but listed by none, never culled. They are reported once and
// destroyed before the pieces take over.
GAME_SCRIPT(SplitShip) {
  using namespace splitting_local;
  Value explosionX = Arg(0), explosionY = Arg(1), cause = Arg(2);
  for (Value i = 0; i < Self(iv::ModuleCount); i += 1) On(Self(iv::ModuleList)[i], iv::BreakChecked) = false;
  Self(iv::TotalModulesChecked) = 0;
  Self(iv::ShipsCreated) = 0;
  Value kept = oNoone, keptSignificance = 0, passes = 0;
  while (Self(iv::TotalModulesChecked) < Self(iv::ModuleCount) && passes < kPassLimit) {
    passes += 1;
    Value first = FirstUnchecked();
    if (first == oNoone) continue;
    Value piece = instance_create(Self(bv::x), Self(bv::y), oShip);
    Self(iv::NewShip)[Self(iv::ShipsCreated)] = piece;
    MakePiece(piece, first, explosionX, explosionY);
    if (On(piece, iv::FragmentSignificance) > keptSignificance || kept == oNoone) {
      kept = piece;
      keptSignificance = On(piece, iv::FragmentSignificance);
    }
    Self(iv::ShipsCreated) += 1;
  }
  if (passes > kReportAbove) Crash("Too many unchecked module loops");
  if (Self(iv::TotalModulesChecked) < Self(iv::ModuleCount)) {
    Crash("Split left modules that no piece took; destroying them");
    for (Value i = 0; i < Self(iv::ModuleCount); i += 1) {
      Value module = Self(iv::ModuleList)[i];
      if (!Truth(On(module, iv::BreakChecked))) DestroyPossiblyDisabledInstance(module);
    }
  }
  SetInteriorVisibilityTo(false);
  DebugLog("SplitShip 1", "Ship Hiding");
  Value split = SelfId();
  for (Value i = 0; i < Count(Self(iv::ContentsCount)); i += 1) {
    Value thing = Self(iv::Contents)[i];
    On(thing, iv::Parent) = thing;
  }
  for (Value i = 0; i < Self(iv::ShipsCreated); i += 1) {
    Value piece = Self(iv::NewShip)[i];
    LatterTakesFormersContentsIfOnBoard(split, piece);
    for (With w(piece); w.Next();) CreateCollisionGrid();
  }
  for (With w(oPlayerShip); w.Next();)
    if (Self(iv::State) == 1 && Truth(HasParent(SelfId())))
      ChangeCollisionGrids(false, true, true, Self(iv::AftMost), Self(iv::PortMost), Self(iv::ForeMost),
                           Self(iv::StarboardMost), Self(iv::Parent));
  for (Value i = 0; i < Self(iv::ShipsCreated); i += 1)
    LatterTakesFormersContentsIfOnCollisionGrid(split, Self(iv::NewShip)[i]);
  DisposeOfLeftBehind(explosionX, explosionY, cause);
  if (Truth(Exists(kept))) {
    TakeOver(kept);
    for (With w(kept); w.Next();) DestroyEmptied();
  } else {
    DestroyEmptied();
  }
  DebugLog(string(Self(iv::ShipsCreated)), "Split Sucking");
  for (Value i = 0; i < Self(iv::ShipsCreated); i += 1) {
    if (!Truth(Exists(Self(iv::NewShip)[i]))) Self(iv::NewShip)[i] = split;
    for (With w(Self(iv::NewShip)[i]); w.Next();) {
      for (Value m = 0; m < Self(iv::ModuleCount); m += 1) AddBreachFringes(Self(iv::ModuleList)[m]);
      if (Truth(instance_exists(Self(iv::Icon)))) FreeShipIcon(Self(iv::Icon));
      Self(iv::Icon) = kRunnerNoInstance;
    }
  }
  Value player = Global(gv::Player);
  if (Truth(Exists(player)) && On(player, iv::Parent) != player) {
    for (With w(On(player, iv::Parent)); w.Next();) {
      DebugLog("SplitShip 2", "Ship Hiding");
      SetInteriorVisibilityTo(true);
    }
  }
  for (Value i = 0; i < Self(iv::ShipsCreated); i += 1) {
    for (With w(Self(iv::NewShip)[i]); w.Next();) {
      Self(iv::OriginalID) = On(split, iv::OriginalID);
      for (Value c = 0; c < Count(Self(iv::ContentsCount)); c += 1) {
        Value guard = Self(iv::Contents)[c];
        if (On(guard, bv::object_index) != oEnemy) continue;
        for (With g(guard); g.Next();) {
          Value n = path_get_number(Self(iv::MyPath));
          Value endFore = path_get_point_x(Self(iv::MyPath), n - 1);
          Value endStarboard = path_get_point_y(Self(iv::MyPath), n - 1);
          if (!Truth(FindAPathTo(endFore, endStarboard))) EndRoute();
          else SetPathToShipwisePoint(endFore, endStarboard);
        }
      }
    }
  }
  return {};
}

// A breadth-first walk over the growing module list of the piece: modules whose cells share a
// side belong together, whatever doors or walls stand between them.
// The piece's grid is emptied from its last cell down: a new piece has no grid yet, and written
// from the first cell its rows would grow a cell at a time and its row table a row at a time;
// from the last, each is made at its full length by its first write. Nothing reads the grid
// between the writes, and every cell below the ship's length and width is written either way.
// A length or width that is not a whole number is walked as before.
GAME_SCRIPT(MakeModulesConnectedToABelongToParentB) {
  Value first = Arg(0), piece = Arg(1);
  const Value length = Self(iv::ModulesLong), width = Self(iv::ModulesWide);
  if (splitting_local::WholeCount(length) && splitting_local::WholeCount(width)) {
    for (Value r = length - 1; !(r < 0); r -= 1)
      for (Value c = width - 1; !(c < 0); c -= 1) On(piece, iv::ModuleGrid)(r, c) = oNoone;
  } else {
    for (Value r = 0; r < Self(iv::ModulesLong); r += 1)
      for (Value c = 0; c < Self(iv::ModulesWide); c += 1) On(piece, iv::ModuleGrid)(r, c) = oNoone;
  }
  On(piece, iv::ModulesLong) = Self(iv::ModulesLong);
  On(piece, iv::ModulesWide) = Self(iv::ModulesWide);
  AddModuleToNewShipIfItExists(first, piece);
  for (Value i = 0; i < On(piece, iv::ModuleCount) && Self(iv::TotalModulesChecked) < Self(iv::ModuleCount); i += 1) {
    Value module = On(piece, iv::ModuleList)[i];
    Value row = On(module, iv::Row), column = On(module, iv::Column);
    if (row - 1 > -1) AddModuleToNewShipIfItExists(Self(iv::ModuleGrid)(row - 1, column), piece);
    if (row + 1 < Self(iv::ModulesLong)) AddModuleToNewShipIfItExists(Self(iv::ModuleGrid)(row + 1, column), piece);
    if (column - 1 > -1) AddModuleToNewShipIfItExists(Self(iv::ModuleGrid)(row, column - 1), piece);
    if (column + 1 < Self(iv::ModulesWide)) AddModuleToNewShipIfItExists(Self(iv::ModuleGrid)(row, column + 1), piece);
  }
  return {};
}

// The piece with the bridge weighs more than any piece can by its modules, so it is the one the
// split ship keeps.
GAME_SCRIPT(AddModuleToNewShipIfItExists) {
  Value module = Arg(0), piece = Arg(1);
  if (!Truth(Exists(module)) || Truth(On(module, iv::BreakChecked))) return {};
  Value count = On(piece, iv::ModuleCount);
  On(piece, iv::ModuleList)[count] = module;
  On(piece, iv::ModuleGrid)(On(module, iv::Row), On(module, iv::Column)) = module;
  On(module, iv::Index) = count;
  On(piece, iv::ModuleCount) = count + 1;
  Value object = On(module, bv::object_index);
  if (object == oThrusterModule) On(piece, iv::ThrusterCount) += 1;
  if (object == oTurretModule) {
    Value turrets = On(piece, iv::TurretCount);
    On(piece, iv::Turret)[turrets] = module;
    On(module, iv::TurretIndex) = turrets;
    On(piece, iv::TurretCount) = turrets + 1;
  }
  if (object == oBridgeModule) {
    On(piece, iv::Bridge) = module;
    On(piece, iv::FragmentSignificance) = Self(iv::ModuleCount) + 1;
  }
  if (object == oFreightModule) On(piece, iv::Freight) = module;
  On(module, iv::BreakChecked) = true;
  Self(iv::TotalModulesChecked) += 1;
  On(module, iv::Parent) = piece;
  return {};
}

namespace splitting_local {

void Take(const Value& thing, const Value& latter) {
  On(thing, iv::Parent) = latter;
  AddToParentsContents(thing);
  if (thing == Global(gv::Objective)) SetObjectiveShip(latter);
}

}  // namespace splitting_local

// The airlocks and the docked pod follow the module they hang on; anything else follows the module
// it stands in, and an airlock's door follows its airlock even when it stands outside the piece.
GAME_SCRIPT(LatterTakesFormersContentsIfOnBoard) {
  Value former = Arg(0), latter = Arg(1);
  for (With w(oAirlock); w.Next();) {
    Value module = Self(iv::MyModule);
    if (Truth(Exists(module)) && On(module, iv::Parent) == latter) {
      Self(iv::Parent) = latter;
      AddToParentsContents(SelfId());
    }
  }
  for (With w(oPlayerShip); w.Next();) {
    Value airlock = Self(iv::MyAirlock);
    if (!Truth(Exists(airlock)) || Self(iv::State) != 1 || Truth(Self(iv::Leaving))) continue;
    Value module = On(airlock, iv::MyModule);
    if (Truth(Exists(module)) && On(module, iv::Parent) == latter) {
      Self(iv::Parent) = latter;
      AddToParentsContents(SelfId());
    }
  }
  for (Value i = 0; i < Count(On(former, iv::ContentsCount)); i += 1) {
    Value thing = On(former, iv::Contents)[i];
    if (!Truth(Exists(thing))) {
      Crash("Missing contents");
      continue;
    }
    Value object = On(thing, bv::object_index);
    if (object == oAirlock || object == oPlayerShip) continue;
    bool aboard = Truth(Exists(ModuleAt(On(thing, iv::Fore), On(thing, iv::Starboard), latter)));
    if (!aboard && object == oDoor) {
      Value airlock = On(thing, iv::MyAirlock);
      Value module = On(airlock, iv::MyModule);
      aboard = Truth(Exists(airlock)) && Truth(Exists(module)) && On(module, iv::Parent) == latter;
    }
    if (aboard) splitting_local::Take(thing, latter);
  }
  return {};
}

// Only what no piece took yet is looked at, so nothing gets a second parent.
GAME_SCRIPT(LatterTakesFormersContentsIfOnCollisionGrid) {
  Value former = Arg(0), latter = Arg(1);
  for (Value i = 0; i < Count(On(former, iv::ContentsCount)); i += 1) {
    Value thing = On(former, iv::Contents)[i];
    if (!Truth(Exists(thing)) || On(thing, iv::Parent) != thing) continue;
    bool kind = Truth(IsInstanceOf(thing, oPerson)) || Truth(IsInstanceOf(thing, oInventoryItems));
    if (kind && !Truth(CollisionAtShipwisePoint(On(thing, iv::Fore), On(thing, iv::Starboard), latter)))
      splitting_local::Take(thing, latter);
  }
  return {};
}

}  // namespace game
