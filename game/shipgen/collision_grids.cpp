// The ship's two motion grids: what blocks movement aboard (walls, closed doors, forcefield joiners,
// window glass) and what guards plan their paths through (the same walls and openings, but doors
// never block a planned path). x runs fore along the module rows, y starboard along the columns.
// The pathfinding grid is opened wherever the carved collision grid is open, in one pass over the
// two grids' cell arrays when both are there at the size the cell-by-cell walk covers, else through
// the cell builtins.
#include "game/shipgen/shipgen.h"

#include <cmath>
#include <cstdint>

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
#include "game/script/runner_seam.h"

namespace game {
namespace shipgen_collision_local {

// A grid over the whole module grid, every cell blocked.
Value NewBlockedGrid(const Value& across, const Value& along, const Value& length, const Value& width) {
  Value grid = mp_grid_create(0, 0, across, along, Self(iv::UnitSize), Self(iv::UnitSize));
  mp_grid_add_rectangle(grid, Self(iv::HalfUnit), Self(iv::HalfUnit), length - Self(iv::HalfUnit),
                        width - Self(iv::HalfUnit));
  return grid;
}

// What the carving of one module reads of it, in the order and under the conditions it reads them.
struct ModuleFields {
  Value row, column, mask;
  bool corridor = false;
  bool walls[4] = {};     // fore, starboard, aft, port; read only when the module is no corridor
  bool doorways[4] = {};  // fore, starboard, aft, port
};

// Stamps a module's collision mask into self's collision grid.
void StampMask(const Value& sprite, const Value& angle) {
  AddCollisionMaskToCollisionGrid(sprite, Self(iv::Fore), Self(iv::Starboard), angle, On(Self(iv::Parent), iv::CollisionGrid));
}

// The module's fields as the carving reads them: a module with a collision mask is read no further,
// and the walls are read only for a module that is no corridor.
ModuleFields ReadFields(const Value& module) {
  ModuleFields f;
  f.row = On(module, iv::Row);
  f.column = On(module, iv::Column);
  f.mask = On(module, iv::ModuleCollisionMask);
  if (f.mask != sNull) return f;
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

// Walls and openings of one module into the collision grid.
void CarveModule(const Value& module, const Value& corridorMargin, const Value& wallDepth, const Value& grid) {
  const bool stationModule = On(module, bv::object_index) == oStationModule;
  if (stationModule) DebugLog("Grid start", "StationCollision");
  const ModuleFields f = ReadFields(module);
  Self(iv::AftMost) = f.row * Self(iv::ModuleLength) + Self(iv::HalfUnit);
  Self(iv::PortMost) = f.column * Self(iv::ModuleWidth) + Self(iv::HalfUnit);
  Self(iv::ForeMost) = (f.row + 1) * Self(iv::ModuleLength) - Self(iv::HalfUnit);
  Self(iv::StarboardMost) = (f.column + 1) * Self(iv::ModuleWidth) - Self(iv::HalfUnit);
  const Value aft = Self(iv::AftMost), port = Self(iv::PortMost);
  const Value fore = Self(iv::ForeMost), starboard = Self(iv::StarboardMost);
  const Value& c = corridorMargin;
  const Value& t = wallDepth;
  if (f.mask != sNull) {
    mp_grid_clear_rectangle(grid, aft, port, fore, starboard);
    for (With w(module); w.Next();) StampMask(Self(iv::ModuleCollisionMask), Self(iv::DrawAngle));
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
  if (!f.corridor) {
    for (With w(module); w.Next();) {
      // Neither no instance nor the empty sprite is furniture: the empty sprite is the brig's mask
      // on a faction whose art has no brig, and stamped it would wall up the room's middle.
      if (Value(Self(iv::DecoCollisionMask)) == -4 || Value(Self(iv::DecoCollisionMask)) == sNull) continue;
      StampMask(Self(iv::DecoCollisionMask), Self(iv::DecoAngle));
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

// A grid id or a cell count as the motion-grid builtins read it, when the value is a whole
// number they take as it is; -1 otherwise.
int32_t WholeInt32(const Value& v) {
  if (!v.IsReal()) return -1;
  const double d = v.Real();
  if (!(d >= 0 && d <= INT32_MAX) || std::floor(d) != d) return -1;
  return static_cast<int32_t>(d);
}

// The pathfinding grid is the collision grid as carved so far: each cell the carving left open is
// opened in the fresh pathfinding grid, the cells the collision grid blocks left as they are. Cell
// by cell through the builtins that is two calls for each of the tens of thousands of cells of a
// big ship, every time a ship is made or split; when both grids are there with the columns and
// rows the walk covers, the same cells are opened in place, in one pass over the two cell arrays
// (cell (x, y) lies at the same place of both). False, with nothing done, otherwise.
bool OpenWhereOpen(const Value& collision, const Value& pathfinding, const Value& across, const Value& along) {
  const int32_t from = WholeInt32(collision), to = WholeInt32(pathfinding);
  const int32_t columns = WholeInt32(across), rows = WholeInt32(along);
  if (from < 0 || to < 0 || columns < 0 || rows < 0) return false;
  const CGrid* source = MotionGrid_Get(from);
  CGrid* target = MotionGrid_Get(to);
  if (!source || !target || source == target) return false;
  if (source->hcells != columns || source->vcells != rows || target->hcells != columns || target->vcells != rows)
    return false;
  const int64_t cells = int64_t{columns} * rows;
  for (int64_t i = 0; i < cells; ++i)
    if (source->cells[i] != -1) target->cells[i] = 0;
  return true;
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
  for (Self(iv::i) = 0; Self(iv::i) < Self(iv::ModuleCount); Self(iv::i) += 1)
    CarveModule(Self(iv::ModuleList)[Self(iv::i)], corridorMargin, wallDepth, Self(iv::CollisionGrid));
  Self(iv::PathfindingGrid) = NewBlockedGrid(across, along, length, width);
  // The two grids are read once for the cell copy: the cell builtins change neither variable.
  const Value collision = Self(iv::CollisionGrid), pathfinding = Self(iv::PathfindingGrid);
  if (!OpenWhereOpen(collision, pathfinding, across, along)) {
    for (Value x = 0; x < across; x += 1)
      for (Value y = 0; y < along; y += 1)
        if (mp_grid_get_cell(collision, x, y) != -1) mp_grid_clear_cell(pathfinding, x, y);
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
