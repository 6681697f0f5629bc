// Dropping the points of a route that a straight line lets the walker skip: a point goes when the
// line from the point before it to the one after it, sampled every pixel, meets no blocked cell of
// the collision grid. The first point asked for and the last point of the path always stay.
#include "game/guards/guards.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/startup_scripts.h"

namespace game {

GAME_SCRIPT(SimplifyPathFrom) {
  Value n = Arg(0);
  Value path = Self(iv::MyPath);
  Value fore = path_get_point_x(path, n), starboard = path_get_point_y(path, n);
  while (n + 2 < path_get_number(path) &&
         ClearLineBetweenShipWisePointsWithStep(fore, starboard, path_get_point_x(path, n + 2),
                                                path_get_point_y(path, n + 2), Self(iv::Parent), 1)) {
    path_delete_point(path, n + 1);
    if (Global(gv::Player) == SelfId()) DebugLog("Deleted point " + string(n + 1), "PathSimplification");
  }
  return {};
}

// The count is read again before each call: every call may shorten the path.
GAME_SCRIPT(SimplifyWholePath) {
  for (Value i = 0; i < path_get_number(Self(iv::MyPath)); i += 1) SimplifyPathFrom(i);
  return {};
}

// Each deletion brings the next point to index n + 2, which is then tried from where the person
// stands.
GAME_SCRIPT(LookToSimplifyPathFrom) {
  Value k = Arg(0) + 2;
  Value path = Self(iv::MyPath);
  while (k < path_get_number(path) &&
         ClearLineBetweenShipWisePointsWithStep(Self(iv::Fore), Self(iv::Starboard), path_get_point_x(path, k),
                                                path_get_point_y(path, k), Self(iv::Parent), 1))
    path_delete_point(path, k - 1);
  return {};
}

}  // namespace game
