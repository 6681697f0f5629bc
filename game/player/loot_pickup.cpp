// Loot and keycards are picked up by touch. The player only flags the nearest loot it touches;
// the loot finishes the pick-up in its own step. Keycards lying loose within reach go straight
// into the inventory. Goods for sale in a shop are never taken by touch.
// Keycards, and the rescuer in death.cpp, go by creation order, taken from the ids since a
// with-loop does not promise it.
#include <algorithm>
#include <vector>

#include "game/player/player.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"
#include "game/generated/items_scripts.h"

namespace game {

namespace loot_pickup_local {

constexpr double kKeycardReach = 32;

}  // namespace loot_pickup_local

GAME_SCRIPT(PickUpLootAutomatically) {
  Value me = SelfId();
  Value loot = instance_nearest(Self(bv::x), Self(bv::y), oLoot);
  if (instance_exists(loot) && On(loot, iv::ForSale) == 0 && RadiusTouching(loot, me) && CanInteract(loot, me))
    On(loot, iv::Collected) = 1;
  // Taken in creation order: ids grow as instances are made, and a with-loop does not promise it.
  std::vector<Value> taken;
  Value x = Self(bv::x), y = Self(bv::y);
  for (With w(oKeycard); w.Next();) {
    if (Self(iv::Carried) == 0 && CanInteract(SelfId(), me) &&
        point_distance(Self(bv::x), Self(bv::y), x, y) < loot_pickup_local::kKeycardReach)
      taken.push_back(SelfId());
  }
  std::sort(taken.begin(), taken.end(), [](const Value& a, const Value& b) { return a.Real() < b.Real(); });
  for (const Value& keycard : taken) AddToInventory(keycard, me);
  return {};
}

GAME_SCRIPT(CollectLoot) {
  DestroyContents(SelfId());
  return {};
}

// The nearest instance of the object (or its children) to the point when it lies within the
// range, the range itself included; otherwise oNoone.
GAME_SCRIPT(NearestObjectOfTypeInRange) {
  Value x = Arg(0), y = Arg(1), object = Arg(2), range = Arg(3);
  Value nearest = instance_nearest(x, y, object);
  if (instance_exists(nearest) && point_distance(x, y, On(nearest, bv::x), On(nearest, bv::y)) <= range) return nearest;
  return oNoone;
}

}  // namespace game
