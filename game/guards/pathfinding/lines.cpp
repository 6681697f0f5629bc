// Straight lines and grid routes between two points of a ship's frame, all on its CollisionGrid,
// so closed doors block them. A line is sampled every `step` pixels from its start: the samples
// at distances 0, step, 2 step ... below its length count, so the end point itself only when the
// length is not a whole number of steps. The first blocked sample is left in the caller's
// ImpactFore and ImpactStarboard (-1, -1 for a clear line), and the stepped test also leaves the
// direction a thing travelling the line leaves the wall in, BounceAngle (-1 for a clear line).
// A step of 0 or below is reported and answers blocked.
#include "game/guards/guards.h"

#include <cstdint>
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/instance_variables.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"

namespace game {

namespace lines_local {

struct Walk {
  bool blocked = false;
  Value fore, starboard, previousFore, previousStarboard, direction;
};

// The samples from the start while they are free and below the line's length. The ship's grid is
// looked up once for all of them.
Walk WalkLine(const Value& fromFore, const Value& fromStarboard, const Value& toFore, const Value& toStarboard,
              const Value& ship, const Value& step) {
  Walk w;
  Value grid = On(ship, iv::CollisionGrid);
  w.direction = point_direction(fromFore, fromStarboard, toFore, toStarboard);
  Value count = point_distance(fromFore, fromStarboard, toFore, toStarboard) / step;
  Value foreStep = lengthdir_x(step, w.direction), starboardStep = lengthdir_y(step, w.direction);
  w.fore = fromFore;
  w.starboard = fromStarboard;
  w.previousFore = fromFore;
  w.previousStarboard = fromStarboard;
  // Samples a pixel or two apart mostly fall in the cell of the sample before, already found
  // free: only a cell not yet seen free is asked of the grid, which does not change during a walk.
  bool seen = false;
  int64_t freeColumn = 0, freeRow = 0;
  auto blockedHere = [&] {
    const int64_t column = w.fore.Int() / kGridUnit, row = w.starboard.Int() / kGridUnit;
    if (seen && column == freeColumn && row == freeRow) return false;
    if (BlockedInGrid(grid, w.fore, w.starboard)) return true;
    seen = true;
    freeColumn = column;
    freeRow = row;
    return false;
  };
  Value i = 0;
  while (!blockedHere() && i < count) {
    w.previousFore = w.fore;
    w.previousStarboard = w.starboard;
    w.fore += foreStep;
    w.starboard += starboardStep;
    i += 1;
  }
  w.blocked = i < count;
  return w;
}

}  // namespace lines_local

GAME_SCRIPT(ClearLineBetweenShipWisePoints) {
  Self(iv::ImpactFore) = -1;
  Self(iv::ImpactStarboard) = -1;
  lines_local::Walk w = lines_local::WalkLine(Arg(0), Arg(1), Arg(2), Arg(3), Arg(4), 1);
  if (!w.blocked) return 1;
  Self(iv::ImpactFore) = w.fore;
  Self(iv::ImpactStarboard) = w.starboard;
  return 0;
}

// A step of 0 would sample the start forever and a negative one would count no samples at all
// and call any line clear; both are reported and the line answers blocked at its start, turned
// back the way it came.
GAME_SCRIPT(ClearLineBetweenShipWisePointsWithStep) {
  Value fromFore = Arg(0), fromStarboard = Arg(1), toFore = Arg(2), toStarboard = Arg(3), ship = Arg(4), step = Arg(5);
  Self(iv::ImpactFore) = -1;
  Self(iv::ImpactStarboard) = -1;
  Self(iv::BounceAngle) = -1;
  if (!(step > 0)) {
    Crash("Line test with a step that is not above zero: ", step);
    Self(iv::ImpactFore) = fromFore;
    Self(iv::ImpactStarboard) = fromStarboard;
    Self(iv::BounceAngle) = AsAngle(point_direction(fromFore, fromStarboard, toFore, toStarboard) + 180);
    return 0;
  }
  lines_local::Walk w = lines_local::WalkLine(fromFore, fromStarboard, toFore, toStarboard, ship, step);
  if (!w.blocked) return 1;
  Self(iv::ImpactFore) = w.fore;
  Self(iv::ImpactStarboard) = w.starboard;
  // Which axis the wall lies across: stepping back along fore alone frees the sample, or along
  // starboard alone; a corner or a start inside a wall sends it straight back.
  if (!CollisionAtShipwisePoint(w.previousFore, w.starboard, ship))
    Self(iv::BounceAngle) = point_direction(toFore, fromStarboard, fromFore, toStarboard);
  else if (!CollisionAtShipwisePoint(w.fore, w.previousStarboard, ship))
    Self(iv::BounceAngle) = point_direction(fromFore, toStarboard, toFore, fromStarboard);
  else
    Self(iv::BounceAngle) = AsAngle(w.direction + 180);
  return 0;
}

// A route through a closed door does not count: the collision grid holds the doors.
GAME_SCRIPT(ClearPathTo) {
  Value targetFore = Arg(0), targetStarboard = Arg(1);
  Value parent = Self(iv::Parent);
  Value path = path_add();
  Value result = 0;
  if (!CollisionAtShipwisePoint(targetFore, targetStarboard, parent) &&
      mp_grid_path(On(parent, iv::CollisionGrid), path, Self(iv::Fore), Self(iv::Starboard), targetFore,
                   targetStarboard, true))
    result = 1;
  DeletePath(path);
  return result;
}

GAME_SCRIPT(CollisionPathFromAndTo) {
  Value path = path_add();
  Value result = mp_grid_path(On(Arg(4), iv::CollisionGrid), path, Arg(0), Arg(1), Arg(2), Arg(3), true);
  DeletePath(path);
  return result;
}

GAME_SCRIPT(StopBeforeCollision) { return {}; }

}  // namespace game
