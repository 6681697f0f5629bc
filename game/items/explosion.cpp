// Explosions of grenades: aboard a ship (people, barrels, sentry guns and doors within the radius,
// walls in the way of a harmful blast; window glass tested against its rectangle) and in space
// (people with no ship). A blast raises damage signals and pushes people away; the ship, effect
// and guard code do the rest. A breach grenade aboard destroys its module instead.
#include "game/items/items.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/effects_scripts.h"
#include "game/generated/camera_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"

#include <cmath>

namespace game {

namespace explosion_local {

constexpr double kLethal = 0, kConcussive = 1, kSubverter = 5;
constexpr double kCentreKnockback = 1500;
constexpr double kWindowMargin = 1;

Value EffectType(const Value& mask) {
  if (Truth(GetDamageFlag(mask, kConcussive))) return 19;
  if (Truth(GetDamageFlag(mask, kSubverter))) return 20;
  return 18;
}

// The running person is pushed away from (fromA, fromB), in the frame those are given in: at 1500
// at the centre, falling to nothing at the radius. A person right at the centre goes backwards.
void KnockBack(const Value& fromA, const Value& fromB, const Value& a, const Value& b, const Value& radius) {
  Value d2 = PointDistanceSquared(a, b, fromA, fromB);
  Value speed = kCentreKnockback * FractionalProgress(sqrt(d2), radius, 0, 1);
  Value direction = d2 == 0 ? Value(Self(iv::MyImageAngle) + 180) : Value(point_direction(fromA, fromB, a, b));
  KnockAFellaBack(SelfId(), speed, direction);
}

}  // namespace explosion_local

GAME_SCRIPT(ExplodeInSpace) {
  Value x = Arg(0), y = Arg(1), xSpeed = Arg(2), ySpeed = Arg(3), breach = Arg(4), mask = Arg(5), radius = Arg(6);
  bool harmful = Truth(HasAnyOfDamageFlags(mask, explosion_local::kLethal, explosion_local::kConcussive));
  for (With w(oPerson); w.Next();) {
    if (Truth(HasParent(SelfId()))) continue;
    if (!(PointDistanceSquared(Self(bv::x), Self(bv::y), x, y) < radius * radius)) continue;
    SetDamageSignal(SelfId(), mask);
    explosion_local::KnockBack(x, y, Self(bv::x), Self(bv::y), radius);
  }
  CreateExplosionInSpaceWithVelocity(x, y, xSpeed, ySpeed, explosion_local::EffectType(mask));
  audio_play_sound(harmful || Truth(breach) ? aExplosion : aHackBeep, 1, false);
  return {};
}

// Only the people the blast reaches are pushed.
GAME_SCRIPT(ExplodeOnShip) {
  Value fore = Arg(0), starboard = Arg(1), breach = Arg(2), mask = Arg(3), radius = Arg(4), noise = Arg(5),
        ship = Arg(6);
  if (breach.IsNumber() && std::trunc(breach.Real()) > 0 && Truth(Exists(ship))) {
    for (With w(ship); w.Next();) {
      ActivateMyModules();
      ActivateMyContents();
    }
    Value module = ModuleAt(Self(iv::Fore), Self(iv::Starboard), Self(iv::Parent));
    DestroyModule(module, Self(iv::Name));
    AlertAllGuardsInShipwiseRadius(fore, starboard, noise, ship, false);
    return {};
  }
  bool harmful = Truth(HasAnyOfDamageFlags(mask, explosion_local::kLethal, explosion_local::kConcussive));
  bool concussive = Truth(GetDamageFlag(mask, explosion_local::kConcussive));
  Screenshake(harmful ? 100 : 2, 0.5, 0, 360);
  for (With w(oPerson); w.Next();) {
    if (!Truth(IsInExplosion(fore, starboard, radius, harmful, ship))) continue;
    SetDamageSignal(SelfId(), mask);
    if (harmful) explosion_local::KnockBack(fore, starboard, Self(iv::Fore), Self(iv::Starboard), radius);
  }
  for (int32_t object : {oFuelBarrel, oSentryGun, oDoor})
    for (With w(object); w.Next();)
      if (Truth(IsInExplosion(fore, starboard, radius, harmful, ship))) SetDamageSignal(SelfId(), mask);
  if (harmful) DamageWindowsInRadius(fore, starboard, radius, mask, ship);
  CreateExplosionAboardShipAt(ship, fore, starboard, explosion_local::EffectType(mask));
  CreateExplosionScorch(fore, starboard, ship);
  if (concussive) {
    audio_play_sound(aConcussionGrenade, 1, false);
    AlertAllGuardsInShipwiseRadius(fore, starboard, noise, ship, false);
  } else if (harmful) {
    audio_play_sound(aExplosion, 1, false);
    AlertAllGuardsInShipwiseRadius(fore, starboard, noise, ship, false);
  } else {
    audio_play_sound(aSubverterGrenade, 1, false);
  }
  return {};
}

// Run as the candidate. On the radius is outside.
GAME_SCRIPT(IsInExplosion) {
  Value fore = Arg(0), starboard = Arg(1), radius = Arg(2), clearLine = Arg(3), ship = Arg(4);
  if (!Truth(CanInteractWithShip(SelfId(), ship))) return 0;
  if (!Truth(HasParent(SelfId()))) return 0;
  if (!(PointDistanceSquared(Self(iv::Fore), Self(iv::Starboard), fore, starboard) < radius * radius)) return 0;
  if (!Truth(clearLine)) return 1;
  return Truth(ClearLineBetweenShipWisePoints(Self(iv::Fore), Self(iv::Starboard), fore, starboard, ship)) ? 1 : 0;
}

// A window is long and thin: it is reached when the blast covers the nearest point just outside
// its rectangle on the blast's side, with a clear line to it; on the radius counts as reached.
GAME_SCRIPT(DamageWindowsInRadius) {
  Value fore = Arg(0), starboard = Arg(1), radius = Arg(2), mask = Arg(3), ship = Arg(4);
  for (With w(oWindowGlass); w.Next();) {
    if (Self(iv::Parent) != ship || !Truth(HasParent(SelfId()))) continue;
    Value angle = Self(iv::MyImageAngle);
    Value halfLength = Self(iv::CollisionLength) / 2, halfWidth = Self(iv::CollisionWidth) / 2;
    Value hf = abs(lengthdir_x(halfLength, angle)) + abs(lengthdir_x(halfWidth, angle + 90));
    Value hs = abs(lengthdir_y(halfLength, angle)) + abs(lengthdir_y(halfWidth, angle + 90));
    Self(iv::AftMost) = Self(iv::Fore) - hf;
    Self(iv::ForeMost) = Self(iv::Fore) + hf;
    Self(iv::PortMost) = Self(iv::Starboard) - hs;
    Self(iv::StarboardMost) = Self(iv::Starboard) + hs;
    Value aft = Self(iv::AftMost), foreMost = Self(iv::ForeMost), port = Self(iv::PortMost),
          star = Self(iv::StarboardMost);
    if (!(fore < aft) && !(fore > foreMost) && !(starboard < port) && !(starboard > star)) {
      SetDamageSignal(SelfId(), mask);
      continue;
    }
    if (!(fore + radius >= aft && fore - radius <= foreMost && starboard + radius >= port && starboard - radius <= star))
      continue;
    Value nf = min(max(fore, aft - explosion_local::kWindowMargin), foreMost + explosion_local::kWindowMargin);
    Value ns = min(max(starboard, port - explosion_local::kWindowMargin), star + explosion_local::kWindowMargin);
    if (PointDistanceSquared(fore, starboard, nf, ns) <= radius * radius &&
        Truth(ClearLineBetweenShipWisePoints(fore, starboard, nf, ns, ship)))
      SetDamageSignal(SelfId(), mask);
  }
  return {};
}

}  // namespace game
