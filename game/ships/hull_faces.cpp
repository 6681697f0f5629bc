/*
 * Works purely on angles in degrees, sorting a direction into quarter-turn sectors or reducing a
 * turn to the nearest hull axis.
 */
#include "game/ships/hull_faces.h"

#include "game/generated/utilities_scripts.h"

namespace game {

namespace hull_faces_local {

constexpr double kSquareWithin = 45;

}  // namespace hull_faces_local

// The sector for 0 straddles the wrap, so 350 and 20 both give 0.
Value HullFaceTurn(const Value& relativeAngle) {
  if (relativeAngle > 315) return 0;
  if (relativeAngle > 225) return 90;
  if (relativeAngle > 135) return 180;
  if (relativeAngle > 45) return 270;
  return 0;
}

// With heading 10 and into 80 the gap of 70 exceeds 45, so into becomes -10 and the turn is -20.
Value HullSquaringTurn(const Value& heading, Value into) {
  using namespace hull_faces_local;
  while (AngleFromAndTo(heading, into) > kSquareWithin) into -= 90;
  while (AngleFromAndTo(heading, into) < -kSquareWithin) into += 90;
  return AngleFromAndTo(heading, into);
}

}  // namespace game
