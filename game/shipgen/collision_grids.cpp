// The ship's two motion grids: what blocks movement aboard (walls, closed doors, forcefield joiners,
// window glass) and what guards plan their paths through (the same walls and openings, but doors
// never block a planned path). x runs fore along the module rows, y starboard along the columns.
#include "game/shipgen/shipgen.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/generated/awaited_scripts.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"

namespace game {
namespace shipgen_collision_local {

// A grid over the whole module grid, every cell blocked.
Value NewBlockedGrid(const Value& across, const Value& along, const Value& length, const Value& width) {
  Value grid = mp_grid_create(0, 0, across, along, Self(iv::UnitSize), Self(iv::UnitSize));
  mp_grid_add_rectangle(grid, Self(iv::HalfUnit), Self(iv::HalfUnit), length - Self(iv::HalfUnit),
                        width - Self(iv::HalfUnit));
  return grid;
}

// The bounding box of a collision-mask stamp, in pixels of the ship's frame.
struct Stamp {
  double left, top, right, bottom;
};

// What the carving of one module reads of it, in the order and under the conditions it reads them.
struct ModuleFields {
  Value module;
  Value row, column, mask;
  bool corridor = false;
  bool walls[4] = {};     // fore, starboard, aft, port; read only when the module is no corridor
  bool doorways[4] = {};  // fore, starboard, aft, port
};

// Where the carving of one module goes: into the collision grid, with every collision-mask stamp
// noted and the module's fields kept; or, replayed, into the fresh pathfinding grid with the
// stamps left out and no log lines (see CreateCollisionGrid), from the fields kept.
struct Carving {
  Value grid;
  std::vector<Stamp>* stamps = nullptr;  // null when replayed
  std::vector<ModuleFields>* fields = nullptr;
};

// Stamps a module's collision mask and notes the box of every mask instance stamped.
void StampMask(const Value& sprite, const Value& angle, std::vector<Stamp>* stamps) {
  AddCollisionMaskToCollisionGrid(sprite, Self(iv::Fore), Self(iv::Starboard), angle, On(Self(iv::Parent), iv::CollisionGrid));
  for (With w(oCollisionMask); w.Next();)
    stamps->push_back({Self(bv::bbox_left).Real(), Self(bv::bbox_top).Real(), Self(bv::bbox_right).Real(),
                       Self(bv::bbox_bottom).Real()});
}

// The module's fields as the carving reads them: a module with a collision mask is read no further,
// and the walls are read only for a module that is no corridor.
ModuleFields ReadFields(const Value& module) {
  ModuleFields f;
  f.module = module;
  f.row = On(module, iv::Row);
  f.column = On(module, iv::Column);
  f.mask = On(module, iv::ModuleCollisionMask);
  if (!(f.mask == sNull)) return f;
  f.corridor = static_cast<bool>(On(module, iv::Corridor));
  if (!f.corridor) {
    f.walls[0] = static_cast<bool>(On(module, iv::ForeWall));
    f.walls[1] = static_cast<bool>(On(module, iv::StarboardWall));
    f.walls[2] = static_cast<bool>(On(module, iv::AftWall));
    f.walls[3] = static_cast<bool>(On(module, iv::PortWall));
  }
  f.doorways[0] = static_cast<bool>(On(module, iv::ForeDoorway));
  f.doorways[1] = static_cast<bool>(On(module, iv::StarboardDoorway));
  f.doorways[2] = static_cast<bool>(On(module, iv::AftDoorway));
  f.doorways[3] = static_cast<bool>(On(module, iv::PortDoorway));
  return f;
}

// Walls and openings of one module into the collision grid. The replay carves from the fields
// the carving into the collision grid kept: between the two nothing writes a module's variables
// (the stamps move only the collision-mask instances), so reading them again would give the same
// values, and each read of a module's variable is a look into that module's own memory, hundreds of
// modules apart. A module whose place in the list no longer holds the module kept is read again.
void CarveModule(const Value& module, const Value& corridorMargin, const Value& wallDepth, const Carving& carving,
                 const ModuleFields* kept = nullptr) {
  const Value& grid = carving.grid;
  const bool replay = carving.stamps == nullptr;
  const bool stationModule = On(module, bv::object_index) == oStationModule && !replay;
  if (stationModule) DebugLog("Grid start", "StationCollision");
  const ModuleFields f = kept && kept->module == module ? *kept : ReadFields(module);
  if (carving.fields) carving.fields->push_back(f);
  Self(iv::AftMost) = f.row * Self(iv::ModuleLength) + Self(iv::HalfUnit);
  Self(iv::PortMost) = f.column * Self(iv::ModuleWidth) + Self(iv::HalfUnit);
  Self(iv::ForeMost) = (f.row + 1) * Self(iv::ModuleLength) - Self(iv::HalfUnit);
  Self(iv::StarboardMost) = (f.column + 1) * Self(iv::ModuleWidth) - Self(iv::HalfUnit);
  const Value aft = Self(iv::AftMost), port = Self(iv::PortMost);
  const Value fore = Self(iv::ForeMost), starboard = Self(iv::StarboardMost);
  const Value& c = corridorMargin;
  const Value& t = wallDepth;
  if (!(f.mask == sNull)) {
    mp_grid_clear_rectangle(grid, aft, port, fore, starboard);
    if (!replay)
      for (With w(module); w.Next();) StampMask(Self(iv::ModuleCollisionMask), Self(iv::DrawAngle), carving.stamps);
    return;
  }
  if (!f.corridor) {
    mp_grid_clear_rectangle(grid, aft, port, fore, starboard);
    if (f.walls[0]) mp_grid_add_rectangle(grid, fore - t, port, fore, starboard);
    if (f.walls[1]) mp_grid_add_rectangle(grid, aft, starboard - t, fore, starboard);
    if (f.walls[2]) mp_grid_add_rectangle(grid, aft, port, aft + t, starboard);
    if (f.walls[3]) mp_grid_add_rectangle(grid, aft, port, fore, port + t);
  }
  if (f.doorways[0]) {
    if (stationModule) DebugLog("ForeDoorway", "StationCollision");
    mp_grid_clear_rectangle(grid, aft + c, port + c, fore, starboard - c);
  }
  if (f.doorways[1]) mp_grid_clear_rectangle(grid, aft + c, port + c, fore - c, starboard);
  if (f.doorways[2]) mp_grid_clear_rectangle(grid, aft, port + c, fore - c, starboard - c);
  if (f.doorways[3]) mp_grid_clear_rectangle(grid, aft + c, port, fore - c, starboard - c);
  if (!f.corridor && !replay) {
    for (With w(module); w.Next();) {
      // Neither no instance nor the empty sprite is furniture: the empty sprite is the brig's mask
      // on a faction whose art has no brig, and stamped it would wall up the room's middle.
      if (Value(Self(iv::DecoCollisionMask)) == -4 || Value(Self(iv::DecoCollisionMask)) == sNull) continue;
      StampMask(Self(iv::DecoCollisionMask), Self(iv::DecoAngle), carving.stamps);
    }
  }
}

// The opening of a docking airlock: a square just beyond it, in the direction it faces.
void OpenAirlock(const Value& airlock) {
  DebugLog("Airlock found, clearing grid", "AirlockCollision");
  Value reach = Self(iv::HalfUnit) * 4;
  Value angle = On(airlock, iv::MyImageAngle);
  Value fore = On(airlock, iv::Fore) + lengthdir_x(reach, angle);
  Value starboard = On(airlock, iv::Starboard) + lengthdir_y(reach, angle);
  Value half = Self(iv::HalfUnit) + 1;
  On(airlock, iv::ForeLeft) = fore - half;
  On(airlock, iv::StarTop) = starboard - half;
  On(airlock, iv::ForeRight) = fore + half;
  On(airlock, iv::StarBottom) = starboard + half;
  mp_grid_clear_rectangle(Self(iv::CollisionGrid), On(airlock, iv::ForeLeft), On(airlock, iv::StarTop),
                          On(airlock, iv::ForeRight), On(airlock, iv::StarBottom));
  mp_grid_clear_rectangle(Self(iv::PathfindingGrid), On(airlock, iv::ForeLeft), On(airlock, iv::StarTop),
                          On(airlock, iv::ForeRight), On(airlock, iv::StarBottom));
  On(airlock, iv::ClearedCollisionGrid) = true;
}

// The pathfinding grid is the collision grid as carved so far: each cell the carving left open is
// opened in the fresh, blocked pathfinding grid. Cell by cell that is two builtin calls for each
// of the tens of thousands of cells of a big ship, every time a ship is made or split. When the
// fresh grid is blocked from corner to corner (its blocked rectangle covers every cell) and the
// cells are whole pixels wide, the same result comes from carving the same modules into it again,
// a few operations a module: the operations ask nothing of the cells, so the same operations on
// the same start give the same cells. Only the collision-mask stamps are not repeated (each
// stamp is made once); the cells within a box around each stamp are copied one by one instead,
// which is what the cell copy gives there. Copying any other cell would change nothing either.
bool CanReplay(const Value& pathfinding, const Value& across, const Value& along) {
  const Value unit = Self(iv::UnitSize);
  if (!unit.IsReal() || !(unit.Real() >= 1) || std::floor(unit.Real()) != unit.Real()) return false;
  return mp_grid_get_cell(pathfinding, 0, 0) == -1 && mp_grid_get_cell(pathfinding, across - 1, along - 1) == -1;
}

void ReplayInto(const Value& pathfinding, const Value& corridorMargin, const Value& wallDepth,
                const std::vector<ModuleFields>& fields) {
  for (Value m = 0; m < Self(iv::ModuleCount); m += 1) {
    const size_t k = static_cast<size_t>(m.Int());
    CarveModule(Self(iv::ModuleList)[m], corridorMargin, wallDepth, {pathfinding, nullptr, nullptr},
                k < fields.size() ? &fields[k] : nullptr);
  }
}

// Each stamp's box widened by a cell on every side, so that no rounding of its edges into cells
// leaves a stamped cell out.
void CopyStampedCells(const Value& collision, const Value& pathfinding, const std::vector<Stamp>& stamps,
                      const Value& across, const Value& along) {
  const double unit = Value(Self(iv::UnitSize)).Real();
  const double lastX = across.Real() - 1, lastY = along.Real() - 1;
  for (const Stamp& stamp : stamps) {
    const double x1 = std::max(0.0, std::floor(stamp.left / unit) - 1), x2 = std::min(lastX, std::floor(stamp.right / unit) + 1);
    const double y1 = std::max(0.0, std::floor(stamp.top / unit) - 1), y2 = std::min(lastY, std::floor(stamp.bottom / unit) + 1);
    for (double x = x1; x <= x2; x += 1) {
      for (double y = y1; y <= y2; y += 1) {
        const Value px = x * unit, py = y * unit;
        if (mp_grid_get_cell(collision, x, y) == -1) mp_grid_add_rectangle(pathfinding, px, py, px, py);
        else mp_grid_clear_cell(pathfinding, x, y);
      }
    }
  }
}

}  // namespace shipgen_collision_local

GAME_SCRIPT(CreateCollisionGrid) {
  using namespace shipgen_collision_local;
  Value length = Self(iv::ModulesLong) * Self(iv::ModuleLength);
  Value width = Self(iv::ModulesWide) * Self(iv::ModuleWidth);
  Value across = InGridUnits(length), along = InGridUnits(width);
  Value corridorMargin = Self(iv::UnitSize) * (Self(iv::ModuleWidthGrid) - Self(iv::CorridorWidthGrid)) / 2;
  Value wallDepth = (Self(iv::ModuleWidthGrid) - Self(iv::RoomWidthGrid) - 2) * Self(iv::UnitSize) * 0.5;
  Self(iv::CollisionGrid) = NewBlockedGrid(across, along, length, width);
  std::vector<Stamp> stamps;
  std::vector<ModuleFields> fields;
  for (Self(iv::i) = 0; Self(iv::i) < Self(iv::ModuleCount); Self(iv::i) += 1)
    CarveModule(Self(iv::ModuleList)[Self(iv::i)], corridorMargin, wallDepth, {Self(iv::CollisionGrid), &stamps, &fields});
  Self(iv::PathfindingGrid) = NewBlockedGrid(across, along, length, width);
  // The two grids are read once for the cell copy: the cell builtins change neither variable,
  // and a ship of a few hundred modules has tens of thousands of cells.
  const Value collision = Self(iv::CollisionGrid), pathfinding = Self(iv::PathfindingGrid);
  if (CanReplay(pathfinding, across, along)) {
    ReplayInto(pathfinding, corridorMargin, wallDepth, fields);
    CopyStampedCells(collision, pathfinding, stamps, across, along);
  } else {
    for (Value x = 0; x < across; x += 1)
      for (Value y = 0; y < along; y += 1)
        if (!(mp_grid_get_cell(collision, x, y) == -1)) mp_grid_clear_cell(pathfinding, x, y);
  }
  for (Self(iv::i) = 0; Self(iv::i) < Self(iv::ContentsCount); Self(iv::i) += 1) {
    Value thing = Self(iv::Contents)[Self(iv::i)];
    Value kind = On(thing, bv::object_index);
    if (kind == oDoor) {
      if (On(thing, iv::Open)) continue;
      for (With w(thing); w.Next();) AddDoorToCollisionGrid();
      Self(iv::DoorLog)[Self(iv::DoorLogCount)] = "Added a closed door to collision grid at creation";
      Self(iv::DoorLogCount) += 1;
    } else if (kind == oForcefieldJoiner) {
      AddForcefieldJoinerToCollisionGrid(thing);
    } else if (kind == oWindowGlass) {
      WindowChangesCollisionGrid(thing, true);
    } else if (kind == oAirlock && !On(thing, iv::Breach)) {
      OpenAirlock(thing);
    }
  }
  return {};
}

}  // namespace game
