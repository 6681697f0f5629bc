// Choosing an airlock for the pod among every airlock awake in space: the one facing the pod
// nearest a point within a range (else the one nearest the pod, whatever it faces), and the
// dockable one nearest the pod.
#include "game/pod/pod.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"

namespace game {

namespace airlock_choice_local {

// An airlock faces the pod when its outward direction lies within this of the way to the pod.
constexpr double kFacingLimit = 120;

}  // namespace airlock_choice_local

// Returns the runner's no-instance value when there is no airlock at all; among airlocks at the
// same distance the first met wins.
GAME_SCRIPT(NearestAirlockFacingPlayerShip) {
  using namespace airlock_choice_local;
  Value x = Arg(0), y = Arg(1), range = Arg(2);
  Value pod = Global(gv::PlayerShip);
  Value podX = On(pod, bv::x), podY = On(pod, bv::y);
  Value best = oNoone;
  Value bestSquared = sqr(range);
  for (With w(oAirlock); w.Next();) {
    Value squared = PointDistanceSquared(x, y, Self(bv::x), Self(bv::y));
    if (!(squared < bestSquared)) continue;
    Value toPod = point_direction(Self(bv::x), Self(bv::y), podX, podY);
    if (abs(AngleFromAndTo(Self(bv::image_angle), toPod)) <= kFacingLimit) {
      best = SelfId();
      bestSquared = squared;
    }
  }
  if (best == oNoone) best = instance_nearest(podX, podY, oAirlock);
  return best;
}

GAME_SCRIPT(NearestDockableAirlockToPlayerShip) {
  Value pod = Global(gv::PlayerShip);
  Value best = oNoone, bestSquared = -1;
  for (With w(oAirlock); w.Next();) {
    if (!Self(iv::Dockable)) continue;
    Value squared = DistanceBetweenSquared(SelfId(), pod);
    if (best == oNoone || squared < bestSquared) {
      best = SelfId();
      bestSquared = squared;
    }
  }
  return best;
}

}  // namespace game
