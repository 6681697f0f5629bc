// Two ships whose outlines come close: the five modules of each nearest the other ship are tested
// pair by pair; touching ships are thrown apart (the lighter one harder), and ships that meet fast
// queue the touching modules for their end step's batch removal.
#include "game/ships/ships.h"

#include <initializer_list>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/world_scripts.h"
#include "game/world/ship_frame.h"

namespace game {

namespace ship_collision_local {

constexpr double kContact = 307.2;
// sqr(kContact), as the builtin squares it.
constexpr double kContactSquared = kContact * kContact;
constexpr double kWreckingSpeed = 4000;
constexpr double kBounce = 500;

void Queue(const Value& ship, const Value& module) {
  Value count = On(ship, iv::DestroyModuleCount);
  On(ship, iv::DestroyedModules)[count] = module;
  On(ship, iv::DestroyModuleCount) = count + 1;
}

// Whether every value is a real: the worked forms below take only reals, where the scripts'
// arithmetic cannot report anything.
bool AllReal(std::initializer_list<const Value*> values) {
  for (const Value* v : values)
    if (!v->IsReal()) return false;
  return true;
}

// An instance and its position, read once for several distances while it does not move.
struct Placed {
  explicit Placed(const Value& instance) : id(instance) {
    const InstanceRef ref(instance);
    worked = ref.IsInstanceId() && ref.Found();
    if (!worked) return;
    x = ref.Get(bv::x);
    y = ref.Get(bv::y);
    worked = AllReal({&x, &y});
  }
  // An instance just placed here, at the position reads of its x and y give.
  Placed(const Value& instance, double placedX, double placedY)
      : id(instance), x(placedX), y(placedY), worked(true) {}
  Value id, x, y;
  bool worked = false;  // found by id at a real position
};

// DistanceBetweenSquared(a, b), worked here for two instances found by id at real positions:
// sqr of each difference as the builtin squares a real, summed. Anything else goes to the script.
Value DistanceSquared(const Placed& a, const Placed& b) {
  if (a.worked && b.worked) {
    const double dx = (b.x - a.x).Real(), dy = (b.y - a.y).Real();
    return Value(dx * dx) + Value(dy * dy);
  }
  return DistanceBetweenSquared(a.id, b.id);
}

}  // namespace ship_collision_local

// A bounded queue never holds more than n + 1 modules; the list comes out farthest first. The
// thing's position is read once: placing a module moves only that module.
GAME_SCRIPT(FindModulesNearestObject) {
  using ship_collision_local::Placed;
  Value ship = Arg(0), thing = Arg(1), n = Arg(2);
  Value list = ds_list_create();
  for (With w(ship); w.Next();) {
    Value queue = ds_priority_create();
    const Placed target(thing);
    // Placing a module writes only that module, so the ship's frame is read once for all of them.
    const ShipFrame frame(SelfId());
    for (Value i = 0; i < Self(iv::ModuleCount); i += 1) {
      Value module = Self(iv::ModuleList)[i];
      double x, y;
      const Placed placed = frame.Place(module, x, y) ? Placed(module, x, y) : Placed(module);
      ds_priority_add(queue, module, ship_collision_local::DistanceSquared(placed, module == thing ? placed : target));
      if (ds_priority_size(queue) > n) ds_priority_delete_max(queue);
    }
    while (!Truth(ds_priority_empty(queue))) ds_list_add(list, ds_priority_delete_max(queue));
    ds_priority_destroy(queue);
  }
  return list;
}

// The kick is added whatever the ships' relative motion, so ships still overlapping next step are
// pushed again. Distance and masses are raised to 1, so nothing divides by zero.
GAME_SCRIPT(CheckShipCollision) {
  using namespace ship_collision_local;
  Value a = Arg(0), b = Arg(1);
  Value collided = 0;
  Value nearA = FindModulesNearestObject(a, b, 5);
  Value nearB = FindModulesNearestObject(b, a, 5);
  Value relative = point_distance(0, 0, On(a, iv::xSpeed) - On(b, iv::xSpeed), On(a, iv::ySpeed) - On(b, iv::ySpeed));
  // The two short lists and their modules' positions are read once: the pair loop writes only
  // the ships' batches.
  std::vector<Placed> placedB;
  for (Value j = 0, size = ds_list_size(nearB); j < size; j += 1) placedB.emplace_back(ds_list_find_value(nearB, j));
  for (Value i = 0, size = ds_list_size(nearA); i < size; i += 1) {
    Value ma = ds_list_find_value(nearA, i);
    const Placed placedA(ma);
    for (const Placed& placed : placedB) {
      const Value& mb = placed.id;
      if (!(DistanceSquared(placedA, placed) < kContactSquared)) continue;
      collided = 1;
      if (relative > kWreckingSpeed) {
        Queue(a, ma);
        Queue(b, mb);
      }
    }
  }
  if (collided == 1) {
    Value d = max(1, point_distance(On(a, bv::x), On(a, bv::y), On(b, bv::x), On(b, bv::y)));
    Value nx = (On(b, bv::x) - On(a, bv::x)) / d, ny = (On(b, bv::y) - On(a, bv::y)) / d;
    Value ratio = clamp(max(1, On(a, iv::ModuleCount)) / max(1, On(b, iv::ModuleCount)), 0.1, 10);
    On(b, iv::xSpeed) += nx * kBounce * ratio;
    On(b, iv::ySpeed) += ny * kBounce * ratio;
    On(b, iv::xSpeedDesired) = On(b, iv::xSpeed);
    On(b, iv::ySpeedDesired) = On(b, iv::ySpeed);
    On(a, iv::xSpeed) -= nx * kBounce / ratio;
    On(a, iv::ySpeed) -= ny * kBounce / ratio;
    On(a, iv::xSpeedDesired) = On(a, iv::xSpeed);
    On(a, iv::ySpeedDesired) = On(a, iv::ySpeed);
    audio_play_sound(aShipClang, 2, false);
  }
  ds_list_destroy(nearA);
  ds_list_destroy(nearB);
  return collided;
}

}  // namespace game
