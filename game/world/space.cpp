// Positions in space: every flying object keeps its true position in doubles (xReal, yReal) and
// copies it into the single-precision x, y when it moves; the world is shifted back towards the
// origin whenever the camera strays too far, so nothing near the player is ever far from zero.
// And the distance tests the rest of the game uses between instances and points.
#include "game/world/world.h"
#include "game/startup/startup.h"
#include "game/generated/galaxy_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/factions_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"

namespace game {

// How far the camera may stray from the origin on either axis before the world is re-centred:
// single precision still resolves 1/32 of a unit there.
static constexpr double kRecentreDistance = 500000;

GAME_SCRIPT(UpdateSpacePosition) {
  if (Self(iv::xSpeed) != 0 || Self(iv::ySpeed) != 0 || Self(iv::Spin) != 0) {
    Self(iv::xReal) += PerSecond(Self(iv::xSpeed));
    Self(iv::yReal) += PerSecond(Self(iv::ySpeed));
    Self(iv::MyImageAngle) += PerSecond(Self(iv::Spin));
    // The pod's line is made only while somebody reads its channel: the pod moves every step.
    if (Self(bv::object_index) == oPlayerShip && DebugLogWanted("xReal"))
      DebugLog("Reals:", Self(iv::xReal), Self(iv::yReal), "xReal");
    Self(bv::x) = Self(iv::xReal);
    Self(bv::y) = Self(iv::yReal);
    Self(iv::MeasuredSpeed) = point_distance(0, 0, Self(iv::xSpeed), Self(iv::ySpeed));
  }
  Self(bv::image_angle) = Self(iv::MyImageAngle);
  Self(iv::HitWallLastStep) = 0;
  Self(iv::Updated) = 1;
  return {};
}

GAME_SCRIPT(MoveEverythingToKeepCameraAtZero) {
  if (abs(Self(bv::x)) > kRecentreDistance || abs(Self(bv::y)) > kRecentreDistance) {
    DebugLog("Reset camera to zero", "ThrustDirection");
    ResetCameraToZero();
  }
  return {};
}

// Moves a deactivated instance once, however many of the lists below name it.
static void ShiftDeactivated(const Value& shifted, const Value& in, const Value& dx, const Value& dy) {
  if (SetContains(shifted, in)) return;
  SetAdd(shifted, in);
  SubtractCoordinates(in, dx, dy);
}

GAME_SCRIPT(ResetCameraToZero) {
  for (With camera(oCamera); camera.Next();) {
    DebugLog("Exceeded, resetting from", round(Self(bv::x)), round(Self(bv::y)), "ResetCameraToZero");
    Value dx = Self(bv::x), dy = Self(bv::y);
    for (With w(oEverything); w.Next();) SubtractCoordinates(SelfId(), dx, dy);

    // Deactivated instances are not visited above. Each is moved once, even when it is both a
    // parked mission's ship and one of the galaxy's deactivated objects.
    Value shifted = CreateSet();
    Value paused = Global(gv::PausedMission);
    if (paused != oNoone)
      for (Value i = 0; i < On(paused, iv::PausedShipCount); i += 1)
        ShiftDeactivated(shifted, On(paused, iv::PausedShips)[i], dx, dy);
    for (With w(oGalaxy); w.Next();) {
      for (Value i = 0; i < Self(iv::DeactivatedObjectCount); i += 1)
        ShiftDeactivated(shifted, Self(iv::DeactivatedObjects)[i], dx, dy);
      for (Value i = 0; i < Self(iv::RouteCount); i += 1) CalculateMinMaxForTradeRouteIndex(i);
    }
    // Every other instance of the placed family that the game has deactivated moves as well, or it
    // would jump by the whole shift when it comes back. An active member was already moved with its
    // family above; the registry's others (the parked ship surfaces of the drawing pools) have no
    // place in the world to move.
    Value registry = Global(gv::DeactivatedInstances);
    if (SetExists(registry)) {
      for (Value in = ds_map_find_first(registry); !in.IsUndefined(); in = ds_map_find_next(registry, in))
        if (!instance_exists(in) && IsInstanceOf(in, oEverything)) ShiftDeactivated(shifted, in, dx, dy);
    }
    DestroySet(shifted);

    SetAllFactionLabelPositions();
    for (With w(oCameraFocus); w.Next();) {
      Self(iv::FocusX) -= dx;
      Self(iv::FocusY) -= dy;
    }
    for (With w(oCursor); w.Next();) {
      Self(iv::MovedByCameraThisFrame) = 1;
      Self(bv::x) -= dx;
      Self(bv::y) -= dy;
    }
    Self(bv::x) = 0;
    Self(bv::y) = 0;
    Self(iv::xReal) = 0;
    Self(iv::yReal) = 0;
    Self(bv::view_xview)[0] = Self(bv::x) - Self(bv::view_wview)[0] / 2;
    Self(bv::view_yview)[0] = Self(bv::y) - Self(bv::view_hview)[0] / 2;
  }
  return {};
}

GAME_SCRIPT(DistanceBetween) {
  Value a = Arg(0), b = Arg(1);
  return point_distance(On(a, bv::x), On(a, bv::y), On(b, bv::x), On(b, bv::y));
}

GAME_SCRIPT(DistanceBetweenSquared) {
  Value a = Arg(0), b = Arg(1);
  return PointDistanceSquared(On(a, bv::x), On(a, bv::y), On(b, bv::x), On(b, bv::y));
}

GAME_SCRIPT(PointDistanceSquared) { return sqr(Arg(2) - Arg(0)) + sqr(Arg(3) - Arg(1)); }

GAME_SCRIPT(PositionsWithinRange) {
  Value range = Arg(4);
  return abs(Arg(0) - Arg(2)) <= range && abs(Arg(1) - Arg(3)) <= range;
}

GAME_SCRIPT(RadiusTouching) {
  Value a = Arg(0), b = Arg(1);
  return point_distance(On(a, bv::x), On(a, bv::y), On(b, bv::x), On(b, bv::y)) <
         On(a, iv::Radius) + On(b, iv::Radius);
}

}  // namespace game
