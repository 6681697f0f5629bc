// Routes of a person aboard a ship: a path planned on the ship's PathfindingGrid with diagonal
// steps (first point the person's own position, last the target, cell centres between), kept in
// the person's route state. A person owns at most one route path at a time, and only its owner
// ever deletes it: the owner of each route path is recorded when the planner hands it over
// (RouteOwners, by path id), so a person whose stale id was since given to someone else's route
// ends its own route without touching theirs.
// A guard that must stay aboard and is sent where no module stands goes to the nearest reachable
// airlock; a RouteOwners entry lives only while its route does.
#include "game/guards/guards.h"
#include "game/generated/player_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"

namespace game {

namespace planning_local {

// The owners are kept in a map by the path id itself, an entry only while its route lives: path
// ids only grow in this runner, and a table by the id's remainder handed a held route's record to a
// route made 32000 ids later, so that the older one, ended, leaked its path.
Value RouteOwnerMap(bool make) {
  Value owners = Global(gv::RouteOwners);
  if (owners.IsNumber() && ds_exists(owners, ds_type_map)) return owners;
  if (!make) return oNoone;
  owners = ds_map_create();
  Global(gv::RouteOwners) = owners;
  return owners;
}

Value RouteOwner(const Value& path) {
  if (!path.IsNumber() || path < 0) return oNoone;
  Value owners = RouteOwnerMap(false);
  if (owners == oNoone || !ds_map_exists(owners, path)) return oNoone;
  return ds_map_find_value(owners, path);
}

void SetRouteOwner(const Value& path, const Value& owner) {
  if (!path.IsNumber() || path < 0) return;
  Value owners = RouteOwnerMap(owner != oNoone);
  if (owners == oNoone) return;
  if (ds_map_exists(owners, path)) ds_map_delete(owners, path);
  if (owner != oNoone) ds_map_add(owners, path, owner);
}

// The airlocks among the ship's contents, in contents order, for which a route from the airlock
// to the point exists; `better` chooses among them (the first such airlock is always taken).
template <class Better>
Value BestAirlock(const Value& fore, const Value& starboard, const Value& ship, Better better) {
  Value best = oNoone;
  for (With w(ship); w.Next();) {
    for (Value i = 0; i < Count(Self(iv::ContentsCount)); i += 1) {
      Value airlock = Self(iv::Contents)[i];
      if (On(airlock, bv::object_index) != oAirlock) continue;
      Value path = path_add();
      if (mp_grid_path(Self(iv::PathfindingGrid), path, On(airlock, iv::Fore), On(airlock, iv::Starboard), fore,
                       starboard, true) &&
          better(airlock, path, best == oNoone))
        best = airlock;
      DeletePath(path);
    }
  }
  return best;
}

}  // namespace planning_local

GAME_SCRIPT(InitialisePathfinder) {
  Self(iv::MyPath) = -4;
  Self(iv::PathProgress) = 0;
  Self(iv::Arrived) = 1;
  Self(iv::DestinationObject) = oNoone;
  Self(iv::DestinationFore) = -1;
  Self(iv::DestinationStarboard) = -1;
  Self(iv::PathDirection) = Self(bv::image_angle);
  Self(iv::ForeSpeedUnit) = 0;
  Self(iv::StarboardSpeedUnit) = 0;
  return {};
}

// A value that names no path is ignored, and so is someone else's route: only its owner may end
// it. The answer is always -4, no path.
GAME_SCRIPT(DeletePath) {
  Value path = Arg(0);
  if (!path_exists(path)) return -4;
  Value owner = planning_local::RouteOwner(path);
  if (owner != oNoone && owner != SelfId()) {
    Crash("Not deleting a path that is another person's route: ", path);
    return -4;
  }
  path_delete(path);
  planning_local::SetRouteOwner(path, oNoone);
  return -4;
}

// A path id held but not owned (deleted behind the person's back and handed to another route
// since) is let go without deleting anything.
GAME_SCRIPT(EndRoute) {
  Self(iv::ForeSpeedUnit) = 0;
  Self(iv::StarboardSpeedUnit) = 0;
  Value path = Self(iv::MyPath);
  if (planning_local::RouteOwner(path) == SelfId()) DeletePath(path);
  Self(iv::MyPath) = -4;
  Self(iv::DestinationObject) = oNoone;
  Self(iv::ForeSpeedDesired) = 0;
  Self(iv::StarboardSpeedDesired) = 0;
  DebugLog("End route", "Chasing");
  return {};
}

GAME_SCRIPT(FindAPathTo) {
  Value path = path_add();
  Value found = mp_grid_path(On(Self(iv::Parent), iv::PathfindingGrid), path, Self(iv::Fore), Self(iv::Starboard),
                             Arg(0), Arg(1), true);
  DeletePath(path);
  return found;
}

// The old route ends whatever happens. A guard that must stay aboard (it may not enter the pod)
// and is sent where no module stands goes to the reachable airlock nearest that point instead,
// one cell inside it.
GAME_SCRIPT(SetPathToShipwisePoint) {
  Value targetFore = Arg(0), targetStarboard = Arg(1);
  Value path = path_add();
  EndRoute();
  Value parent = Self(iv::Parent);
  if (IsEnemy(SelfId()) && !EnemyCanEnterPod(SelfId()) && ModuleAt(targetFore, targetStarboard, parent) == oNoone) {
    Value airlock = NearestAirlockToPoint(Self(iv::Fore), Self(iv::Starboard), targetFore, targetStarboard, parent);
    if (airlock == oNoone) {
      DebugLog("Enemy can't path to non-existant module, no nearby airlock found", "EnemyPath");
      DeletePath(path);
      return 0;
    }
    DebugLog("Enemy path changed from non-existant module (", targetFore, ", ", targetStarboard,
             ") to nearest airlock: (", On(airlock, iv::Fore), ", ", On(airlock, iv::Starboard), ")", "EnemyPath");
    targetFore = On(airlock, iv::Fore) - lengthdir_x(32, On(airlock, iv::MyImageAngle));
    targetStarboard = On(airlock, iv::Starboard) - lengthdir_y(32, On(airlock, iv::MyImageAngle));
  }
  if (mp_grid_path(On(parent, iv::PathfindingGrid), path, Self(iv::Fore), Self(iv::Starboard), targetFore,
                   targetStarboard, true)) {
    Self(iv::PathProgress) = 0;
    Self(iv::Arrived) = 0;
    Self(iv::MyPath) = path;
    planning_local::SetRouteOwner(path, SelfId());
    Self(iv::ForeSpeedDesired) = 0;
    Self(iv::StarboardSpeedDesired) = 0;
    Self(iv::PathFore) = Self(iv::Fore);
    Self(iv::PathStarboard) = Self(iv::Starboard);
    return 1;
  }
  DeletePath(path);
  return 0;
}

// Unlike the planner, an unreachable target leaves the route the person is on.
GAME_SCRIPT(RushToLocation) {
  if (FindAPathTo(Arg(0), Arg(1))) return SetPathToShipwisePoint(Arg(0), Arg(1));
  return 0;
}

GAME_SCRIPT(PlayerPathfindingTo) {
  Value x = Arg(0), y = Arg(1);
  Self(iv::DestinationObject) = oNoone;
  Self(iv::DestinationFore) = GetFore(x, y, Self(iv::Parent));
  Self(iv::DestinationStarboard) = GetStarboard(x, y, Self(iv::Parent));
  SetPathToShipwisePoint(Self(iv::DestinationFore), Self(iv::DestinationStarboard));
  return {};
}

// Re-plans only when the body has moved, unless forced (a force counts when its whole part is
// at least 1).
GAME_SCRIPT(PathToPlayersBody) {
  bool force = ArgCount() > 0 && Arg(0).IsNumber() && Arg(0).Int() >= 1;
  if (!PlayerExists()) return {};
  Value player = Global(gv::Player);
  if (force || Self(iv::DestinationFore) != On(player, iv::Fore) ||
      Self(iv::DestinationStarboard) != On(player, iv::Starboard)) {
    Self(iv::DestinationFore) = On(player, iv::Fore);
    Self(iv::DestinationStarboard) = On(player, iv::Starboard);
    SetPathToShipwisePoint(Self(iv::DestinationFore), Self(iv::DestinationStarboard));
  }
  return {};
}

// The shortest route from an airlock to the point; equal lengths keep the earlier airlock.
GAME_SCRIPT(NearestAirlock) {
  Value bestLength = 0;
  return planning_local::BestAirlock(Arg(0), Arg(1), Arg(2), [&](const Value&, const Value& path, bool first) {
    Value length = path_get_length(path);
    if (!first && !(length < bestLength)) return false;
    bestLength = length;
    return true;
  });
}

// Among the airlocks from which the start can be reached, the one nearest the target in a
// straight line; the first reachable one is taken before any comparison.
GAME_SCRIPT(NearestAirlockToPoint) {
  Value toFore = Arg(2), toStarboard = Arg(3);
  Value bestDistance = 0;
  return planning_local::BestAirlock(Arg(0), Arg(1), Arg(4), [&](const Value& airlock, const Value&, bool first) {
    Value d = sqr(On(airlock, iv::Fore) - toFore) + sqr(On(airlock, iv::Starboard) - toStarboard);
    if (!first && !(d < bestDistance)) return false;
    bestDistance = d;
    return true;
  });
}

GAME_SCRIPT(RushingToLocation) { return {}; }

}  // namespace game
