// One projectile of a shot: a bullet made from the gun's figures, or for a grenade gun a timed
// explosive grenade, sent off in a direction. Aboard a ship it moves in the ship's frame at its
// full speed and takes its first step at once; in space it keeps 0.9 of the bullet's speed (0.8
// of a grenade's) on top of the firer's velocity, and the firer is pushed back by the rest.
#include "game/items/items.h"
#include "game/generated/effects_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/instance_variables.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"

#include <cmath>

namespace game {

namespace gun_firing_local {

constexpr int kStepEvent = 3;
constexpr int kNormalStep = 0;
constexpr int kMuzzleFlash = 13, kConcussiveMuzzleFlash = 14;
constexpr int kConcussiveBit = 1;
constexpr double kMuzzleOffset = 30;
constexpr double kBulletShareInSpace = 0.9, kGrenadeShareInSpace = 0.8;

// The gun's holder when it has a live one, else the gun itself: a gun lying loose, or one whose
// holder is gone, is its own firer and never reaches a dead owner.
Value FirerOf(const Value& gun) {
  Value owner = On(gun, iv::Owner);
  return Truth(Exists(owner)) ? owner : gun;
}

// In space the projectile keeps `share` of `speed` on top of the firer's velocity before the
// push, and the firer takes the rest as recoil, opposite to the projectile.
void LaunchInSpace(const Value& projectile, const Value& firer, const Value& speed, double share) {
  for (With w(projectile); w.Next();) {
    Value back = std::fmod((Value(Self(iv::MyImageAngle)) + 180).Real(), 360.0);
    Self(iv::xSpeed) = lengthdir_x(speed * share, Self(iv::MyImageAngle));
    Self(iv::ySpeed) = lengthdir_y(speed * share, Self(iv::MyImageAngle));
    if (!Truth(Exists(firer))) continue;
    Self(iv::xSpeed) += On(firer, iv::xSpeed);
    Self(iv::ySpeed) += On(firer, iv::ySpeed);
    On(firer, iv::xSpeed) += lengthdir_x(speed * (1 - share), back);
    On(firer, iv::ySpeed) += lengthdir_y(speed * (1 - share), back);
  }
}

void PlaceAboard(const Value& projectile, const Value& firer) {
  CopyTheLattersParentAndPosition(projectile, firer);
  AddToParentsContents(projectile);
  for (With w(projectile); w.Next();) SetImageAngle();
}

}  // namespace gun_firing_local

GAME_SCRIPT(GunFiresBulletInDirection) {
  using namespace gun_firing_local;
  Value gun = Arg(0), direction = Arg(1);
  if (!Truth(Exists(gun))) return {};
  if (On(gun, bv::object_index) == oGrenadeGun) {
    GunFiresGrenadeInDirection(gun, direction);
    return {};
  }
  Value bullet = instance_create(On(gun, bv::x), On(gun, bv::y), oBullet);
  On(bullet, iv::MyImageAngle) = direction;
  On(bullet, iv::BulletDamageMask) = On(gun, iv::WeaponDamageMask);
  On(bullet, iv::KnockbackSpeed) = On(gun, iv::BulletKnockbackSpeed);
  On(bullet, iv::NormalBulletSpeed) = On(gun, iv::BulletSpeed);
  On(bullet, bv::sprite_index) = On(gun, iv::BulletSprite);
  Value firer = FirerOf(gun);
  On(bullet, iv::Firer) = firer;
  if (Truth(Exists(firer))) On(bullet, iv::FirerName) = On(firer, iv::Name);
  DebugLog("ThisBullet.NormalBulletSpeed", On(bullet, iv::NormalBulletSpeed), "BulletSpeed");
  if (Truth(HasParent(firer))) {
    PlaceAboard(bullet, firer);
    Value effect = Truth(GetDamageFlag(On(bullet, iv::BulletDamageMask), kConcussiveBit)) ? kConcussiveMuzzleFlash
                                                                                          : kMuzzleFlash;
    CreateParticlesOnShipWithOffset(effect, On(bullet, iv::Fore), On(bullet, iv::Starboard),
                                    On(bullet, iv::MyImageAngle), kMuzzleOffset, On(bullet, iv::Parent));
    for (With w(bullet); w.Next();) {
      Self(iv::ForeSpeed) = lengthdir_x(Self(iv::NormalBulletSpeed), Self(iv::MyImageAngle));
      Self(iv::StarboardSpeed) = lengthdir_y(Self(iv::NormalBulletSpeed), Self(iv::MyImageAngle));
      DebugLog("ThisBullet.ForeSpeed in withbullet", Self(iv::ForeSpeed), "BulletSpeed");
      event_perform(kStepEvent, kNormalStep);
    }
  } else {
    LaunchInSpace(bullet, firer, On(bullet, iv::NormalBulletSpeed), kBulletShareInSpace);
  }
  return {};
}

// The grenade keeps no record of its firer. A grenade launched in space is not armed: only a
// grenade that starts aboard is armed at launch.
GAME_SCRIPT(GunFiresGrenadeInDirection) {
  using namespace gun_firing_local;
  Value gun = Arg(0), direction = Arg(1);
  if (!Truth(Exists(gun))) return {};
  Value speed = On(gun, iv::LaunchSpeed) * random_range(0.8, 1.2);
  Value grenade = instance_create(On(gun, bv::x), On(gun, bv::y), oGrenade);
  for (With w(grenade); w.Next();) {
    AddTraitToItem("Timed", SelfId());
    AddTraitToItem("Explosive", SelfId());
    SetGrenadeSprites();
    Self(iv::Generated) = 1;
    Self(iv::MyImageAngle) = direction;
  }
  Value firer = FirerOf(gun);
  if (Truth(HasParent(firer))) {
    PlaceAboard(grenade, firer);
    CreateParticlesOnShipWithOffset(kMuzzleFlash, On(grenade, iv::Fore), On(grenade, iv::Starboard),
                                    On(grenade, iv::MyImageAngle), kMuzzleOffset, On(grenade, iv::Parent));
    for (With w(grenade); w.Next();) {
      Self(iv::Armed) = 1;
      Self(iv::ForeSpeed) = lengthdir_x(speed, Self(iv::MyImageAngle));
      Self(iv::StarboardSpeed) = lengthdir_y(speed, Self(iv::MyImageAngle));
      event_perform(kStepEvent, kNormalStep);
    }
  } else {
    LaunchInSpace(grenade, firer, speed, kGrenadeShareInSpace);
  }
  return {};
}

}  // namespace game
