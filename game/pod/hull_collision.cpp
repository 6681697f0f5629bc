// The pod against ship hulls. The pod meets hulls through its skeleton's bounding polygons and the
// modules' masks, not through the runner's collision events: a pod that runs into a module is
// stepped back out along the way it came and bounced off the face it struck, with a knock, a
// little spin and a short lock-out of the pilot's thrust. A pod that cannot be freed within a
// short distance is put back, its motion relative to the ship reversed and halved, and passes
// through ships until it is clear of them; so does a pod found lying inside a hull. The Foundry
// Brick smashes the module instead of knocking when it hits hard enough.
// The push-back is bounded by the stuck distance in 12 steps; the face struck and the squaring turn
// are shared with the drifting body's bounce in game/ships/hull_faces.h.
#include <cmath>
#include <vector>

#include "game/pod/pod.h"
#include "game/generated/sharing_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"
#include "game/startup/startup.h"
#include "game/ships/hull_faces.h"
#include "game/ships/ships.h"
#include "game/world/ship_frame.h"

namespace game {

namespace hull_collision_local {

// Beyond this the pod counts as stuck; it is pushed back in steps of the second.
constexpr double kStuckDistance = 384, kPushStep = 32;
// A push-back never takes more steps than the stuck distance allows, so a mask that never
// clears cannot hold the step.
constexpr int kMostPushSteps = static_cast<int>(kStuckDistance / kPushStep);
constexpr double kSearchMargin = 153.6;
constexpr double kLeastBounceSpeed = 300;
// Adding 1.5 times the speed into the face sends half of it back out.
constexpr double kPushOut = 1.5;
constexpr double kSmashSpeed = 4000;
constexpr double kSpinShare = 250;
constexpr double kSpinSpeedShareOfLimit = 0.01, kFullKnockShareOfLimit = 0.5;
constexpr double kQuietestKnock = 0.1, kLoudestKnock = 1;
constexpr int kKnockPriority = 2;
constexpr int kBrick = 4;

bool IsSet(const Value& v) { return static_cast<bool>(v); }

// The three-way comparison of two reals with the runtime epsilon, as Value's comparison makes it
// (a NaN difference gives 1).
int CompareReals(double a, double b) {
  const double d = a - b;
  if (g_MathEpsilon >= std::fabs(d)) return 0;
  return d < 0 ? -1 : 1;
}

// abs as the builtin gives it, worked here for a real (std::fabs, a plain real): the hull test
// asks it twice for every module of the ship, each step. Anything else goes to the builtin.
Value AbsOf(const Value& v, SourceLine at = SourceLine::Here()) {
  if (v.IsReal()) return Value(std::fabs(v.Real()));
  return abs(CallArg(v, at));
}

// sqr as the builtin gives it, worked here for a real (the real times itself), with the caller's
// line noted as the call notes it: the hull test squares distances of the pod and of the modules
// near it every step. Anything else goes to the builtin.
Value SqrOf(const Value& v, SourceLine at = SourceLine::Here()) {
  if (!v.IsReal()) return sqr(CallArg(v, at));
  NoteLine(at);
  return Value(v.Real() * v.Real());
}

// Element i of a list, copied out when it is what Value's element read copies as it stands (a
// plain element of an array that has its owner); false for anything else, which that read takes.
[[gnu::always_inline]] inline bool PlainElement(const Value& list, double i, ScriptValue& out) {
  const ScriptValue* raw = list.Raw();
  if (raw->Kind() != KIND_ARRAY || !raw->arr || !raw->arr->owner) return false;
  const ScriptValue* element = RefArray_ElementAt(raw->arr, static_cast<int32_t>(Real_TruncInt64(i)));
  if (!element || !ValueKind_IsPlainCopy(element->Kind())) return false;
  out = *element;
  return true;
}

Value DistanceSquared(const Value& ax, const Value& ay, const Value& bx, const Value& by) {
  return SqrOf(ax - bx) + SqrOf(ay - by);
}

// Generated ships holding the pod within their own radius, in the runner's order, written to
// NearbyShips from index 0.
Value GatherNearbyShips() {
  Value x = Self(bv::x), y = Self(bv::y);
  Value pod = SelfId();
  Value count = 0;
  for (With w(oShip); w.Next();) {
    if (!IsSet(Self(iv::Generated))) continue;
    if (!(DistanceSquared(Self(bv::x), Self(bv::y), x, y) < SqrOf(Self(iv::Radius)))) continue;
    On(pod, iv::NearbyShips)[count] = SelfId();
    count += 1;
  }
  return count;
}

// A module stands for its whole cell of the ship's grid, but its sprite is far smaller than the
// cell (the plain module sprite is 64 pixels across a cell of 256): tested by the sprite's own
// mask, the seam between two modules was open space the pod slipped through. The test stretches
// the plain module mask over the cell, the module's fore along its heading, and puts back the
// mask and scales it draws with.
bool CellMeetsPod(const Value& module, const Value& pod) {
  bool meets = false;
  for (With w(module); w.Next();) {
    const Value ship = Self(iv::Parent);
    const Value width = sprite_get_width(sModuleBackground), height = sprite_get_height(sModuleBackground);
    if (!(width > 0 && height > 0)) {
      meets = IsSet(place_meeting(Self(bv::x), Self(bv::y), pod));
      continue;
    }
    const Value mask = Self(bv::mask_index), xscale = Self(bv::image_xscale), yscale = Self(bv::image_yscale);
    Self(bv::mask_index) = sModuleBackground;
    Self(bv::image_xscale) = On(ship, iv::ModuleLength) / width;
    Self(bv::image_yscale) = On(ship, iv::ModuleWidth) / height;
    meets = IsSet(place_meeting(Self(bv::x), Self(bv::y), pod));
    Self(bv::mask_index) = mask;
    Self(bv::image_xscale) = xscale;
    Self(bv::image_yscale) = yscale;
  }
  return meets;
}

void Knock(const Value& speed) {
  audio_stop_sound(aShipClang);
  Value gain = lerp(kQuietestKnock, kLoudestKnock, speed / (kFullKnockShareOfLimit * Global(gv::SpeedLimit)));
  audio_play_sound(aShipClang, kKnockPriority, false);
  audio_sound_gain(aShipClang, gain, 0);
}

void Smash(const Value& module) {
  Value pod = SelfId();
  for (With w(On(module, iv::Parent)); w.Next();) {
    DestroyModule(module, "Collision");
    UnlockAchievement("ACH_POD_BRICK");
  }
  On(pod, iv::DamageSignal) = 1;
  On(pod, iv::DamageSpeedX) = On(pod, iv::xSpeed);
  On(pod, iv::DamageSpeedY) = On(pod, iv::ySpeed);
}

void SmashOrKnock(const Value& module, const Value& speed) {
  if (speed > kSmashSpeed && Self(iv::SpecialPodType) == kBrick) Smash(module);
  else Knock(speed);
}

// A pod that could not be freed: back where it was, moving off the ship at half the speed it came.
void Stuck(const Value& firstModule, const Value& oldX, const Value& oldY) {
  Value ship = On(firstModule, iv::Parent);
  Value relX = Self(iv::xSpeed) - On(ship, iv::xSpeed), relY = Self(iv::ySpeed) - On(ship, iv::ySpeed);
  Value impact = point_distance(0, 0, relX, relY);
  Self(iv::xReal) = oldX;
  Self(iv::yReal) = oldY;
  Self(bv::x) = Self(iv::xReal);
  Self(bv::y) = Self(iv::yReal);
  Self(iv::xSpeed) = Self(iv::xSpeed) - kPushOut * relX;
  Self(iv::ySpeed) = Self(iv::ySpeed) - kPushOut * relY;
  SmashOrKnock(firstModule, impact);
  Self(iv::CollidingWithShipAfterUndocking) = 1;
  Self(iv::CollisionThrustDelayRemaining) = Self(iv::CollisionThrustDelay);
}

// Off the face of the module on the pod's side, at least at the least bounce speed.
void Bounce(const Value& module) {
  Value ship = On(module, iv::Parent);
  Value toPod = point_direction(On(module, bv::x), On(module, bv::y), Self(bv::x), Self(bv::y));
  Value relative = AsAngle(On(module, bv::image_angle) - toPod);
  Value bounceAngle = AsAngle(On(module, bv::image_angle) + HullFaceTurn(relative));
  Value intoAngle = AsAngle(bounceAngle + 180);
  Self(iv::BounceVectorX) = lengthdir_x(1, intoAngle);
  Self(iv::BounceVectorY) = lengthdir_y(1, intoAngle);
  Self(iv::PlayerSpeedInBouncewardDirection) =
      dot_product(Self(iv::xSpeed) - On(ship, iv::xSpeed), Self(iv::ySpeed) - On(ship, iv::ySpeed),
                  Self(iv::BounceVectorX), Self(iv::BounceVectorY));
  if (DebugLogWanted("BounceAngle"))
    DebugLog("PlayerSpeedInBouncewardDirection: " + string(Self(iv::PlayerSpeedInBouncewardDirection)), "BounceAngle");
  Self(iv::PlayerSpeedInBouncewardDirection) = max(kLeastBounceSpeed, Self(iv::PlayerSpeedInBouncewardDirection));
  Value speed = Self(iv::PlayerSpeedInBouncewardDirection);
  Self(iv::xSpeed) = Self(iv::xSpeed) + lengthdir_x(kPushOut * speed, bounceAngle);
  Self(iv::ySpeed) = Self(iv::ySpeed) + lengthdir_y(kPushOut * speed, bounceAngle);
  Value spinAngle = HullSquaringTurn(Self(bv::image_angle), intoAngle);
  SmashOrKnock(module, speed);
  Self(iv::PlayerSpeedInBouncewardDirection) =
      min(Self(iv::PlayerSpeedInBouncewardDirection), kSpinSpeedShareOfLimit * Global(gv::SpeedLimit));
  Self(iv::Spin) = PerSecond(spinAngle * Self(iv::PlayerSpeedInBouncewardDirection)) / kSpinShare;
  Self(iv::CollisionThrustDelayRemaining) = Self(iv::CollisionThrustDelay);
}

}  // namespace hull_collision_local

// The stop-at-first flag changes nothing: the search always ends at the first module found.
GAME_SCRIPT(PlayerShipTouchingModule) {
  using namespace hull_collision_local;
  Value ship = Arg(0);
  if (!IsSet(PlayerShipExists())) return oNoone;
  Value pod = Global(gv::PlayerShip);
  Value podX = On(pod, bv::x), podY = On(pod, bv::y);
  Value reach = On(pod, iv::DockingOffset) + kSearchMargin;
  Value count = On(ship, iv::ModuleCount);
  Value list = On(ship, iv::ModuleList);
  // Nothing in the search moves the ship, so its frame is read once for all its modules.
  const ShipFrame frame(ship);
  // Nearly every module lies outside the reach: with the pod's values and the module's place all
  // reals, that is told in doubles, with the comparison the values make.
  const bool inReals = podX.IsReal() && podY.IsReal() && reach.IsReal();
  const double podXReal = inReals ? podX.Real() : 0, podYReal = inReals ? podY.Real() : 0;
  const double reachReal = inReals ? reach.Real() : 0;
  // The index counts in whole reals, as the script's i += 1 does; with a real count it is
  // compared in doubles, with the comparison the values make.
  const bool realCount = count.IsReal();
  for (double i = 0; realCount ? CompareReals(i, count.Real()) < 0 : Value(i) < count; i += 1) {
    // Nearly all of the ship's modules are placed and passed over in one run, with nothing else
    // done for them; the run stops at a module it cannot pass over, which is taken below.
    if (realCount && inReals) {
      const ScriptValue* raw = list.Raw();
      if (raw->Kind() == KIND_ARRAY && raw->arr && raw->arr->owner) {
        i = frame.PlaceFarRun(raw->arr, i, count.Real(), podXReal, podYReal, reachReal);
        if (!(CompareReals(i, count.Real()) < 0)) break;
      }
    }
    // list[i]: a plain element of an array with its owner is the record copied, as the read copies it.
    ScriptValue element;
    const bool inPlace = PlainElement(list, i, element);
    double placedX = 0, placedY = 0;
    bool placed = false;
    auto outsideReach = [&] {
      return placed && inReals &&
             (CompareReals(std::fabs(placedX - podXReal), reachReal) > 0 ||
              CompareReals(std::fabs(placedY - podYReal), reachReal) > 0);
    };
    // A record read in place is placed and passed over with no value made for the module.
    if (inPlace) {
      placed = frame.Place(element, placedX, placedY);
      if (outsideReach()) continue;
    }
    Value module = inPlace ? Value(element) : list[Value(i)];
    if (!inPlace) {
      placed = frame.Place(module, placedX, placedY);
      if (outsideReach()) continue;
    }
    Value mx = placed ? Value(placedX) : On(module, bv::x), my = placed ? Value(placedY) : On(module, bv::y);
    if (!(placed && inReals) && (AbsOf(mx - podX) > reach || AbsOf(my - podY) > reach)) continue;
    WakeModule(module);
    if (!(DistanceSquared(mx, my, podX, podY) <= SqrOf(reach))) continue;
    if (CellMeetsPod(module, pod)) return module;
  }
  return oNoone;
}

// The pod's own cell is not looked at: a gap or a docking bay enclosed by modules is inside.
GAME_SCRIPT(PlayerShipOverInteriorModule) {
  Value ship = Arg(0);
  Value pod = Global(gv::PlayerShip);
  Value fore = GetFore(On(pod, bv::x), On(pod, bv::y), ship);
  Value starboard = GetStarboard(On(pod, bv::x), On(pod, bv::y), ship);
  Value column = floor(fore / On(ship, iv::ModuleLength));
  Value row = floor(starboard / On(ship, iv::ModuleWidth));
  Value longCells = On(ship, iv::ModulesLong), wideCells = On(ship, iv::ModulesWide);
  if (column < 0 || !(column < longCells) || row < 0 || !(row < wideCells)) return 0;
  Value grid = On(ship, iv::ModuleGrid);
  auto held = [&](const Value& c, const Value& r) { return grid.At(c, r) != oNoone; };
  bool below = false, above = false, port = false, starboardSide = false;
  for (Value c = 0; c < column && !below; c += 1) below = held(c, row);
  for (Value c = column + 1; c < longCells && !above; c += 1) above = held(c, row);
  for (Value r = 0; r < row && !port; r += 1) port = held(column, r);
  for (Value r = row + 1; r < wideCells && !starboardSide; r += 1) starboardSide = held(column, r);
  return below && above && port && starboardSide;
}

// Straight back along the pod's path relative to the ship (direction 180 when it has none), one
// step at least, until the module's cell no longer meets the pod or the stuck distance is spent.
GAME_SCRIPT(ReversePlayerShipOutOfCollision) {
  using namespace hull_collision_local;
  Value ship = Arg(0), module = Arg(1);
  Value pod = SelfId();
  Value back = AsAngle(point_direction(0, 0, Self(iv::xSpeed) - On(ship, iv::xSpeed),
                                       Self(iv::ySpeed) - On(ship, iv::ySpeed)) + 180);
  Value stepX = lengthdir_x(kPushStep, back), stepY = lengthdir_y(kPushStep, back);
  for (int steps = 0; steps < kMostPushSteps; ++steps) {
    Self(bv::x) = Self(bv::x) + stepX;
    Self(bv::y) = Self(bv::y) + stepY;
    On(pod, iv::xReal) = Self(bv::x);
    On(pod, iv::yReal) = Self(bv::y);
    if (!CellMeetsPod(module, pod)) break;
  }
  return {};
}

GAME_SCRIPT(PlayerShipCanCollideWithShips) {
  using namespace hull_collision_local;
  Value count = GatherNearbyShips();
  Value module = oNoone, ship = oNoone;
  bool inside = false;
  while (count > 0 && ship == oNoone) {
    count -= 1;
    Value candidate = Self(iv::NearbyShips)[count];
    module = PlayerShipTouchingModule(candidate);
    if (module == oNoone) {
      if (IsSet(PlayerShipOverInteriorModule(candidate))) inside = true;
    } else {
      ship = candidate;
    }
  }
  if (module == oNoone && inside) {
    Self(iv::CollidingWithShipAfterUndocking) = 1;
    return {};
  }
  Value oldX = Self(bv::x), oldY = Self(bv::y);
  Value firstModule = oNoone;
  const Value stuckSquared = SqrOf(kStuckDistance);
  if (module != oNoone) {
    if (DebugLogWanted("NewCollision")) DebugLog("Collision Detected", "NewCollision");
    firstModule = module;
    while (!(DistanceSquared(Self(bv::x), Self(bv::y), oldX, oldY) >= stuckSquared)) {
      ReversePlayerShipOutOfCollision(ship, module);
      Value previous = module;
      module = PlayerShipTouchingModule(ship);
      if (module == oNoone) {
        module = previous;
        break;
      }
    }
  }
  if (IsSet(Exists(firstModule)) && DistanceSquared(Self(bv::x), Self(bv::y), oldX, oldY) >= stuckSquared) {
    Stuck(firstModule, oldX, oldY);
    return {};
  }
  if (IsSet(Exists(module))) Bounce(module);
  return {};
}

GAME_SCRIPT(PlayerShipShouldDisableCollision) {
  using namespace hull_collision_local;
  Value x = Self(bv::x), y = Self(bv::y);
  std::vector<Value> near;
  for (With w(oShip); w.Next();)
    if (IsSet(Self(iv::Generated)) && DistanceSquared(Self(bv::x), Self(bv::y), x, y) < sqr(Self(iv::Radius)))
      near.push_back(SelfId());
  for (const Value& ship : near) {
    if (IsSet(Exists(PlayerShipTouchingModule(ship, true)))) return 1;
    if (IsSet(PlayerShipOverInteriorModule(ship))) return 1;
  }
  return 0;
}

}  // namespace game
