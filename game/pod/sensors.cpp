// What the pod's sensors reach: an instance or a point within its sensor range, its vision range,
// and the empty hook that ships' sensors and windows call when they detect the pod.
#include "game/pod/pod.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/utilities_scripts.h"

namespace game {

namespace sensors_local {

// A point at exactly the range is outside it.
bool PointInRange(const Value& x, const Value& y) {
  if (!Exists(oPlayerShip)) return false;
  Value pod = Global(gv::PlayerShip);
  return point_distance(x, y, On(pod, bv::x), On(pod, bv::y)) < On(pod, iv::SensorRange);
}

}  // namespace sensors_local

// The second argument plays no part. Given an object, any of its instances in range counts.
GAME_SCRIPT(IsInSensorRange) {
  Value result = false;
  for (With w(Arg(0)); w.Next();)
    if (sensors_local::PointInRange(Self(bv::x), Self(bv::y))) result = true;
  return result;
}

GAME_SCRIPT(XYIsInSensorRange) { return sensors_local::PointInRange(Arg(0), Arg(1)); }

GAME_SCRIPT(PlayerShipVisionRange) {
  if (!Exists(oPlayerShip)) return -1;
  return On(Global(gv::PlayerShip), iv::VisionRange);
}

// Ships call it as they detect the pod; nothing more happens here.
GAME_SCRIPT(PlayerShipWasTargeted) { return {}; }

}  // namespace game
