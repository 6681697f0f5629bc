// Throwing: the item leaves the thrower's list, then flies toward the target. Aboard, it flies in
// the ship's frame, and a throw meant to land at the target is given just the speed its braking
// brings to rest there; in space it keeps the thrower's drift and pushes the thrower back.
#include <cmath>

#include "game/items/items.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"
#include "game/generated/ui_scripts.h"

namespace game {

namespace throwing_local {

// In space the thrower is pushed back three times harder than the item's share of the momentum.
constexpr double kRecoilFactor = 3;
constexpr double kThrowTipProgress = 100;

}  // namespace throwing_local

// Runs as the thrower, who holds the item.
GAME_SCRIPT(ThrowInventoryItem) {
  Value item = Arg(0), targetX = Arg(1), targetY = Arg(2), stopAtTarget = Arg(3);
  Value thrower = SelfId();
  Reactivate(item);
  if (On(item, bv::object_index) == oGrenade) On(item, iv::Armed) = 1;
  if (thrower == Global(gv::Player)) {
    Self(iv::UsedItemSignal) = 1;
    On(item, iv::StashOnExit) = 1;
  }
  // A thrown gun carries one round out of its owner's supply, for whoever picks it up.
  for (With w(item); w.Next();) {
    Value type = Self(iv::Type), owner = Self(iv::Owner);
    if (type.IsString() && type == "Gun" && Exists(owner) &&
        Value(On(owner, iv::Ammo)[Self(iv::AmmoType)]) > 0) {
      On(owner, iv::Ammo)[Self(iv::AmmoType)] -= 1;
      Self(iv::Ammo) = 1;
    }
  }
  EjectFromInventory(item);
  if (Exists(oTips)) ProgressTip(On(oTips, iv::ThrowControlsTipIndex), throwing_local::kThrowTipProgress);

  Value direction = static_cast<float>(point_direction(Self(bv::x), Self(bv::y), targetX, targetY).Real());
  Value speed = Global(gv::MaxThrowSpeed);
  Value recoilDirection = Mod(direction + 180, 360);
  Value recoilSpeed = 0;
  if (HasParent(thrower)) {
    if (stopAtTarget) {
      Value distance = point_distance(Self(bv::x), Self(bv::y), targetX, targetY);
      speed = min(Global(gv::MaxThrowSpeed), sqrt(2 * distance * On(item, iv::Deceleration)));
    }
    direction = AsAngle(direction - On(Self(iv::Parent), iv::MyImageAngle));
  } else {
    Self(iv::MyImageAngle) = direction;
    Self(bv::image_angle) = direction;
    recoilSpeed = speed * (On(item, iv::Weight) / Self(iv::Weight)) * throwing_local::kRecoilFactor;
  }
  SetHorizontalAndVertical();
  for (With w(item); w.Next();) {
    SetHorizontalAndVertical();
    Self(iv::HorizontalSpeed) = lengthdir_x(speed, direction);
    Self(iv::VerticalSpeed) = lengthdir_y(speed, direction);
    if (!HasParent(SelfId())) {
      Self(iv::HorizontalSpeed) += On(thrower, iv::HorizontalSpeed);
      Self(iv::VerticalSpeed) += On(thrower, iv::VerticalSpeed);
    }
    RestoreFromHorizontalAndVertical();
  }
  Self(iv::HorizontalSpeed) += lengthdir_x(recoilSpeed, recoilDirection);
  Self(iv::VerticalSpeed) += lengthdir_y(recoilSpeed, recoilDirection);
  RestoreFromHorizontalAndVertical();
  Value name = Self(iv::Name), itemName = On(item, iv::Name);
  BlackBoxLog(TextOf(name) + " threw " + TextOf(itemName));
  return {};
}

}  // namespace game
