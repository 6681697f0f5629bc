// A body drifting in space bounces off the hulls of ships rather than passing through them: the
// module under it gives the side it hit, the speed into that side comes back out at half, and a
// spin turns the body square with the hull. Stations and ships still being generated are ignored,
// and so is the ship the body has just left.
#include <vector>

#include "game/player/player.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"
#include "game/ships/hull_faces.h"

namespace game {

namespace hull_bounce_local {

// The speed out of the hull is the speed in times (1.5 - 1): half.
constexpr double kPushOut = 1.5;
constexpr double kSpinShare = 4;
constexpr double kCapShareOfSpeedLimit = 0.01;

// Ships near enough on both axes, not stations, finished, and not the one just left.
Value CollectCandidates() {
  Value x = Self(bv::x), y = Self(bv::y), left = Self(iv::ShipWeJustLeft);
  std::vector<Value> found;
  for (With w(oShip); w.Next();) {
    if (Value(Value(Self(iv::Generated)).Int()) > 0 && !Self(iv::Station) &&
        abs(Self(bv::x) - x) < Self(iv::Radius) && abs(Self(bv::y) - y) < Self(iv::Radius) && SelfId() != left)
      found.push_back(SelfId());
  }
  Value count = 0;
  for (const Value& ship : found) {
    Self(iv::NearbyShips)[count] = ship;
    count += 1;
  }
  return count;
}

}  // namespace hull_bounce_local

// Returns the speed into the hull relative to its ship: capped when the body bounced, as found
// (0 or less) when it was moving away, 0 when no module lies under it.
GAME_SCRIPT(CollideWithShips) {
  using namespace hull_bounce_local;
  Value count = CollectCandidates();
  Value module = oNoone;
  Value result = 0;
  while (count > 0 && module == oNoone) {
    count -= 1;
    Value ship = Self(iv::NearbyShips)[count];
    module = ModuleAt(GetFore(Self(bv::x), Self(bv::y), ship), GetStarboard(Self(bv::x), Self(bv::y), ship), ship);
  }
  if (module == oNoone) return result;
  Value ship = On(module, iv::Parent);
  Self(iv::ModuleWeJustLeft) = module;
  Value d = point_direction(On(module, bv::x), On(module, bv::y), Self(bv::x), Self(bv::y));
  Value r = AsAngle(On(module, bv::image_angle) - d);
  Value outward = AsAngle(On(module, bv::image_angle) + HullFaceTurn(r));
  Value inward = AsAngle(outward + 180);
  Self(iv::BounceVectorX) = lengthdir_x(1, inward);
  Self(iv::BounceVectorY) = lengthdir_y(1, inward);
  Value u = dot_product(Self(iv::xSpeed) - On(ship, iv::xSpeed), Self(iv::ySpeed) - On(ship, iv::ySpeed),
                        Self(iv::BounceVectorX), Self(iv::BounceVectorY));
  DebugLog("PlayerSpeedInBouncewardDirection: " + string(u), "BounceAngle");
  if (u > 0) {
    Self(iv::xSpeed) = Self(iv::xSpeed) + lengthdir_x(kPushOut * u, outward);
    Self(iv::ySpeed) = Self(iv::ySpeed) + lengthdir_y(kPushOut * u, outward);
    Value turn = HullSquaringTurn(Self(bv::image_angle), inward);
    u = min(u, kCapShareOfSpeedLimit * Global(gv::SpeedLimit));
    Self(iv::Spin) = PerSecond(turn * u) / kSpinShare;
  }
  result = u;
  return result;
}

}  // namespace game
