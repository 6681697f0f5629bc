// What a bullet's hit does. A hit thing always gets the bullet's damage signal; a shield carried
// by a plain guard or the player (not hacked) sends the bullet straight away from its bearer at
// the same speed; otherwise the bullet stops, a guard is pushed along the shot and turned toward
// it, and sparks, blood and the armour sound follow. At a wall, a window pane just behind it takes
// the damage, or the wall sparks.
#include "game/items/bullet.h"
#include "game/items/items.h"
#include "game/generated/sharing_scripts.h"
#include "game/generated/effects_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"

namespace game {

namespace bullet_hits_local {

constexpr int kConcussiveBit = 1, kIgnoresArmourBit = 2;
constexpr int kArmourKit = 5;
constexpr int kSparks = 1, kConcussiveSparks = 2, kBlood = 3, kConcussiveBody = 4, kDeflected = 5;
// A wall spark flies back along the bounce unless that is within this of the flight itself.
constexpr double kHeadOnSparkAngle = 60;
// Glass is looked for this far behind the wall the line test stopped at.
constexpr double kGlassProbe = 16;

bool MaskHas(int bit) { return Truth(GetDamageFlag(Self(iv::BulletDamageMask), bit)); }

// Particles at a room point, given in the ship's frame so that they move with the ship.
void ParticlesAtRoomPoint(int kind, const Value& x, const Value& y) {
  Value ship = Self(iv::Parent);
  CreateParticlesOnShip(kind, GetFore(x, y, ship), GetStarboard(x, y, ship), Self(iv::MyImageAngle), ship);
}

// The bullet leaves straight away from the bearer's centre, whatever its angle of incidence.
void Reflect(const BulletStep& s, const Value& thing, bool aboard) {
  Value bullet = SelfId();
  SetHorizontalAndVertical();
  for (With w(thing); w.Next();) SetHorizontalAndVertical();
  Self(iv::Speed) = point_distance(0, 0, Self(iv::HorizontalSpeed), Self(iv::VerticalSpeed));
  Self(iv::MyImageAngle) =
      point_direction(On(thing, iv::Horizontal), On(thing, iv::Vertical), Self(iv::Horizontal), Self(iv::Vertical));
  Self(iv::HorizontalSpeed) = lengthdir_x(Self(iv::Speed), Self(iv::MyImageAngle));
  Self(iv::VerticalSpeed) = lengthdir_y(Self(iv::Speed), Self(iv::MyImageAngle));
  Self(iv::TrailLength) = 0;
  for (With w(thing); w.Next();) RestoreFromHorizontalAndVertical();
  for (With w(bullet); w.Next();) RestoreFromHorizontalAndVertical();
  if (aboard) ParticlesAtRoomPoint(kDeflected, s.hitX, s.hitY);
  if (On(thing, bv::object_index) == oPlayer) UnlockAchievement("ACH_BUBBLE");
}

// Half of the guard's own velocity stays; the push is along the bullet's flight.
void KnockGuardBack(const Value& guard, int kind, const BulletStep& s, bool aboard) {
  Value bullet = SelfId();
  SetHorizontalAndVertical();
  for (With w(guard); w.Next();) SetHorizontalAndVertical();
  Value push = Self(iv::KnockbackSpeed), angle = Self(iv::MyImageAngle);
  On(guard, iv::MyImageAngle) = point_direction(Self(iv::HorizontalSpeed), Self(iv::VerticalSpeed), 0, 0);
  On(guard, iv::HorizontalSpeed) = On(guard, iv::HorizontalSpeed) * 0.5 + lengthdir_x(push, angle);
  On(guard, iv::VerticalSpeed) = On(guard, iv::VerticalSpeed) * 0.5 + lengthdir_y(push, angle);
  for (With w(guard); w.Next();) RestoreFromHorizontalAndVertical();
  for (With w(bullet); w.Next();) RestoreFromHorizontalAndVertical();
  if (aboard) {
    if (Truth(Value(On(guard, iv::Kit)[kArmourKit])) && !MaskHas(kIgnoresArmourBit)) {
      ParticlesAtRoomPoint(kDeflected, s.hitX, s.hitY);
      PlaySound(aArmourImpact);
    } else {
      CreateParticlesOnShip(kind, On(guard, iv::Fore), On(guard, iv::Starboard), Self(iv::MyImageAngle),
                            Self(iv::Parent));
    }
    if (kind == kBlood && !Truth(Exists(On(guard, iv::BloodSplatter))))
      On(guard, iv::BloodSplatter) = CreateBloodSplatter(On(guard, iv::Fore), On(guard, iv::Starboard), Self(iv::Parent));
  }
  if (guard == Self(iv::Firer) && Value(On(guard, iv::SwappedTimer)) > 0) UnlockAchievement("ACH_STRANGE_JUSTICE");
}

}  // namespace bullet_hits_local

void BulletHitsThing(BulletStep& s, const Value& thing) {
  using namespace bullet_hits_local;
  Value name = object_get_name(On(thing, bv::object_index));
  DebugLog("ThingWeShot confirmed: " + name, "oWindowGlass");
  DebugLog("Hit a " + name + " after " + string(s.marched) + " pixels.", "ShotPrecision");
  const bool aboard = Truth(HasParent(SelfId()));
  Value object = On(thing, bv::object_index);
  const bool reflected = (object == oEnemy || object == oPlayer) && !Truth(On(thing, iv::Hacked)) &&
                         Truth(GuardHasShield(thing));
  SetDamageSignal(thing, Self(iv::BulletDamageMask));
  if (reflected) {
    Reflect(s, thing, aboard);
    return;
  }
  const int kind = MaskHas(kConcussiveBit) ? kConcussiveBody : kBlood;
  BlackBoxLog(TextOf(Self(iv::FirerName)) + " shot " + TextOf(On(thing, iv::Name)) + ".");
  s.hitSomething = true;
  if (Truth(IsInstanceOf(thing, oEnemy))) {
    KnockGuardBack(thing, kind, s, aboard);
  } else if (object == oPlayer && aboard) {
    CreateParticlesOnShip(kind, On(thing, iv::Fore), On(thing, iv::Starboard), Self(iv::MyImageAngle), Self(iv::Parent));
    if (kind == kBlood) CreateBloodSplatter(On(thing, iv::Fore), On(thing, iv::Starboard), Self(iv::Parent));
  } else if (aboard) {
    ParticlesAtRoomPoint(kSparks, s.hitX, s.hitY);
  }
}

// Only aboard: the wall test runs only there.
void BulletHitsWall(BulletStep& s) {
  using namespace bullet_hits_local;
  Value reach = s.distance + kGlassProbe;
  Value pane = instance_position(Self(bv::x) + lengthdir_x(reach, s.direction),
                                 Self(bv::y) + lengthdir_y(reach, s.direction), oWindowGlass);
  if (Truth(Exists(pane))) {
    SetDamageSignal(pane, Self(iv::BulletDamageMask));
    return;
  }
  const int kind = MaskHas(kConcussiveBit) ? kConcussiveSparks : kSparks;
  Value spark = AsAngle(Self(iv::BounceAngle) + 180);
  Value difference = abs(AngleBetween(Self(iv::MyImageAngle), spark));
  DebugLog("Bounce Diff", difference, "ParticleBug");
  if (difference < kHeadOnSparkAngle) spark = Self(iv::MyImageAngle);
  CreateParticlesOnShip(kind, Self(iv::ImpactFore), Self(iv::ImpactStarboard), spark, Self(iv::Parent));
}

}  // namespace game
