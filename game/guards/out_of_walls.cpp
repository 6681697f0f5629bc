// Keeping people out of walls, once per position update: a person whose centre lies in a blocked
// cell stops, gives up its route once it has spent the time-scaled limit of updates there, and is
// pushed to the nearest free spot in growing rings; a person outside walls without a route has
// this step's movement undone on an axis where its body edge entered a wall, and ten times a real
// second is nudged a pixel at a time away from walls on the axes, then the diagonals.
#include "game/guards/guards.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"

namespace game {

GAME_SCRIPT(MoveToSpotIfEmpty) {
  Value fore = Arg(0), starboard = Arg(1), requireModule = Arg(2);
  bool allowed = !(requireModule && ModuleAt(fore, starboard, Self(iv::Parent)) == oNoone);
  if (!allowed || CollisionAtShipwisePoint(fore, starboard, Self(iv::Parent))) return 0;
  Self(iv::Fore) = fore;
  Self(iv::Starboard) = starboard;
  return 1;
}

// A guard that must stay aboard (it may not enter the pod) and stands outside every module is
// never pushed; when it is pushed, it lands only inside a module.
GAME_SCRIPT(MovePersonOutOfWalls) {
  if (!HasParent(SelfId())) {
    Self(iv::FramesInsideWall) = 0;
    Self(iv::FramesFailedToRemoveFromWall) = 0;
    return {};
  }
  Value parent = Self(iv::Parent);
  bool stayInModule = IsEnemy(SelfId()) && !EnemyCanEnterPod(SelfId());
  bool escape = !(stayInModule && ModuleAt(Self(iv::Fore), Self(iv::Starboard), parent) == oNoone);
  Value frameLimit = ceil(Global(gv::TimeScale) / 2);
  if (escape && CollisionAtShipwisePoint(Self(iv::Fore), Self(iv::Starboard), parent)) {
    Self(iv::HitWallLastStep) = 0;
    Self(iv::FramesInsideWall) = Count(Self(iv::FramesInsideWall)) + 1;
    if (Self(iv::FramesInsideWall) >= frameLimit) EndRoute();
    Self(iv::ForeSpeed) = 0;
    Self(iv::StarboardSpeed) = 0;
    if (MoveObjectOutOfWalls(SelfId(), 4, 8, stayInModule)) Self(iv::FramesFailedToRemoveFromWall) = 0;
    else Self(iv::FramesFailedToRemoveFromWall) = Count(Self(iv::FramesFailedToRemoveFromWall)) + 1;
    return {};
  }
  Self(iv::FramesInsideWall) = 0;
  Self(iv::FramesFailedToRemoveFromWall) = 0;
  if (Self(iv::State) == "Carried" || path_exists(Self(iv::MyPath))) return {};
  bool moved = static_cast<bool>(RevertMovementOutOfWalls());
  if (moved || !RealSecondsHavePassedWithOffset(0.1, SelfId())) return {};
  if (MovePersonAwayFromWalls(1, 0) || MovePersonAwayFromWalls(-1, 0)) {
    moved = true;
    Self(iv::ForeSpeed) = 0;
    Self(iv::ForeSpeedDesired) = 0;
  }
  if (MovePersonAwayFromWalls(0, 1) || MovePersonAwayFromWalls(0, -1)) {
    moved = true;
    Self(iv::StarboardSpeed) = 0;
    Self(iv::StarboardSpeedDesired) = 0;
  }
  if (moved) return {};
  Value r = Global(gv::Root2Over2);
  const int diagonals[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
  for (const auto& d : diagonals)
    if (MovePersonAwayFromWalls(r * d[0], r * d[1])) break;
  return {};
}

// True as soon as the first probe is blocked, whether or not a pixel could be given.
GAME_SCRIPT(MovePersonAwayFromWalls) {
  Value foreDirection = Arg(0), starboardDirection = Arg(1);
  Value parent = Self(iv::Parent);
  Value result = 0;
  for (int i = 0; i < 32; i += 1) {
    if (!CollisionAtShipwisePoint(Self(iv::Fore) + foreDirection * Self(iv::Radius),
                                  Self(iv::Starboard) + starboardDirection * Self(iv::Radius), parent))
      break;
    result = 1;
    if (!MoveToSpotIfEmpty(Self(iv::Fore) - foreDirection, Self(iv::Starboard) - starboardDirection, false)) break;
  }
  return result;
}

// The starboard edge is tested at the fore the person still has; the speeds stay 0 even when the
// spot reverted to is blocked and the person stays put.
GAME_SCRIPT(RevertMovementOutOfWalls) {
  Value parent = Self(iv::Parent);
  Value foreMove = PerSecond(Self(iv::ForeSpeed)), starboardMove = PerSecond(Self(iv::StarboardSpeed));
  Value foreSign = sign(foreMove), starboardSign = sign(starboardMove);
  Value newFore = Self(iv::Fore), newStarboard = Self(iv::Starboard);
  bool reverted = false;
  if (foreSign != 0 && CollisionAtShipwisePoint(Self(iv::Fore) + foreSign * Self(iv::Radius), Self(iv::Starboard), parent)) {
    reverted = true;
    newFore = Self(iv::Fore) - foreMove;
    Self(iv::ForeSpeed) = 0;
    Self(iv::ForeSpeedDesired) = 0;
  }
  if (starboardSign != 0 &&
      CollisionAtShipwisePoint(Self(iv::Fore), Self(iv::Starboard) + starboardSign * Self(iv::Radius), parent)) {
    reverted = true;
    newStarboard = Self(iv::Starboard) - starboardMove;
    Self(iv::StarboardSpeed) = 0;
    Self(iv::StarboardSpeedDesired) = 0;
  }
  if (reverted) MoveToSpotIfEmpty(newFore, newStarboard, false);
  return reverted;
}

}  // namespace game
