// Missiles and the point targets they fly at. A missile with a target is not steered: from its
// first step it has a fixed flight time and is placed each step on a blend between the straight
// line of its launch velocity and where its target now is, so it arrives when the time runs out
// wherever the target went. On the way, any ship it comes inside of (but its firer's and the one
// the player is in) loses the module under it, and the missile ends there. One missile at a time
// homes on the pod; the pod is named free again as soon as that missile gives up or ends.
#include "game/ships/ships.h"
#include "game/generated/stations_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/effects_scripts.h"
#include "game/generated/builtins.h"
#include "game/generated/camera_scripts.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/player_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"
#include "game/generated/pod_scripts.h"

namespace game {

namespace missiles_local {

// A launcher that is gone leaves no kind and no name behind: its victim is treated as hit by a
// non-ship and the log lines name nobody.
Value KindOf(const Value& instance) {
  return Truth(instance_exists(instance)) ? Value(On(instance, bv::object_index)) : Value();
}
Value NameOf(const Value& instance) {
  Value name = Truth(instance_exists(instance)) ? Value(On(instance, iv::Name)) : Value("");
  return name.IsString() ? name : Value("");
}

// The pod no longer has this missile after it, so it may be fired at again.
void ReleasePod(const Value& missile) {
  Value pod = Global(gv::PlayerShip);
  if (Truth(Exists(pod)) && On(pod, iv::TargetingMissile) == missile) On(pod, iv::TargetingMissile) = oNoone;
}

// Every generated ship the missile is inside of, but its firer's and the one the player is in,
// loses the module under the missile; a hit ends the missile.
void PassThroughShips() {
  Value missile = SelfId();
  Value x = Self(bv::x), y = Self(bv::y);
  Value firer = Self(iv::Firer);
  Value playersShip = PlayerParent();
  for (With w(oShip); w.Next();) {
    Value ship = SelfId();
    if (!(int64(Self(iv::Generated)) > 0) || ship == firer || ship == playersShip) continue;
    if (!(PointDistanceSquared(Self(bv::x), Self(bv::y), x, y) < sqr(Self(iv::Radius)))) continue;
    Self(iv::TargetedByOtherShip) = 1;
    Value module = ModuleAt(GetFore(x, y, ship), GetStarboard(x, y, ship), ship);
    if (module == oNoone) continue;
    WakeModule(module);
    DestroyModule(module, "missile");
    On(missile, iv::Target) = oNoone;
    On(missile, iv::Destroy) = 1;
  }
}

// A module of another ship than the firer's, or the pod; a whole ship is only hit on the way in.
void Strike() {
  Value target = Self(iv::Target), firer = Self(iv::Firer);
  if (Truth(IsInstanceOf(target, oStandardModule)) && On(target, iv::Parent) != firer) {
    Value victim = On(target, iv::Parent);
    if (KindOf(firer) == oShip) ShipATargetShipB(victim, firer);
    else On(victim, iv::FleeSignal) = 1;
    DebugLog(NameOf(victim), " hit by missile from ", NameOf(firer), " and targeting", "MissileTarget");
    if (victim != PlayerParent())
      BlackBoxLog(NameOf(victim) + " damaged by missile from " + NameOf(firer) + ".");
    DestroyModule(target, "missile");
  } else if (target == Global(gv::PlayerShip)) {
    if (Truth(Exists(firer))) BlackBoxLog(NameOf(target) + " hit by missile from " + NameOf(firer));
    else BlackBoxLog(NameOf(target) + " hit by missile");
    for (With w(target); w.Next();) {
      Self(iv::DamageSignal) = 1;
      Self(iv::DamageSpeedX) = lengthdir_x(Global(gv::SpeedLimit) / 2, Self(iv::MyImageAngle));
      Self(iv::DamageSpeedY) = lengthdir_y(Global(gv::SpeedLimit) / 2, Self(iv::MyImageAngle));
    }
  }
}

}  // namespace missiles_local

GAME_EVENT(oMissile, Create, 0) {
  InitialiseVelocities();
  Self(iv::Parent) = SelfId();
  Self(bv::depth) = Global(gv::ExplosionDepth);
  InitialiseOffScreenCull();
  SetScale(2);
  Self(iv::ThrustIndex) = 0;
  Self(iv::TimeToHit) = 1;
  Self(iv::Initialised) = 0;
  GiveParticleTrail(sVapourParticle, 512, 0.5);
  SetMyParticleTrailColour(16777215, 4235519);
  return {};
}

// A step of no game time (the game paused) leaves the missile where it is: its speed would be
// its move divided by nothing.
GAME_EVENT(oMissile, Step, 0) {
  using namespace missiles_local;
  Self(iv::Destroy) = 0;
  if (Self(iv::Initialised) == 0) {
    Self(iv::xSpeedOriginal) += lengthdir_x(Global(gv::SpeedLimit) / 10, Self(iv::MyImageAngle));
    Self(iv::ySpeedOriginal) += lengthdir_y(Global(gv::SpeedLimit) / 10, Self(iv::MyImageAngle));
    Self(iv::xStart) = Self(bv::x);
    Self(iv::yStart) = Self(bv::y);
    Self(iv::xSpeed) = Self(iv::xSpeedOriginal);
    Self(iv::ySpeed) = Self(iv::ySpeedOriginal);
    Value target = Self(iv::Target);
    if (Truth(Exists(target)) && target != Global(gv::PlayerShip))
      Self(iv::TimeToHit) = clamp(point_distance(Self(bv::x), Self(bv::y), On(target, bv::x), On(target, bv::y)) /
                                      (Global(gv::SpeedLimit) / 2),
                                  Self(iv::TimeToHit) / 4, Self(iv::TimeToHit));
    Self(iv::RemainingTimeToHit) = Self(iv::TimeToHit);
    Self(iv::Initialised) = 1;
  }
  PassThroughShips();
  if (!Truth(Exists(Self(iv::Target))) && Self(iv::Target) != oNoone) {
    Reactivate(Self(iv::Target));
    if (!Truth(Exists(Self(iv::Target)))) Self(iv::Target) = oNoone;
  }
  Value target = Self(iv::Target);
  if (target != oNoone) {
    if (Truth(IsInstanceOf(target, oStandardModule))) On(On(target, iv::Parent), iv::MissileClose) = 1;
    if (target == Global(gv::PlayerShip)) {
      if (Truth(PlayerShipIsDamaged()) || Truth(PlayerShipIsDockedAtStation())) {
        Self(iv::Target) = oNoone;
        ReleasePod(SelfId());
      } else {
        On(target, iv::TargetingMissile) = SelfId();
        Value viewSize = 2 * point_distance(Self(bv::x), Self(bv::y), On(target, bv::x), On(target, bv::y));
        if (On(oCamera, iv::ZoomPriority) != On(oCamera, iv::MissileZoomPriority) ||
            viewSize < Self(bv::view_hview)[0]) {
          EndManualZoom();
          ZoomToViewSize(viewSize, On(oCamera, iv::MissileZoomPriority));
        }
      }
    }
  }
  target = Self(iv::Target);
  if (target == oNoone) {
    Self(bv::x) += PerSecond(Self(iv::xSpeed));
    Self(bv::y) += PerSecond(Self(iv::ySpeed));
    Self(iv::MyImageAngle) = point_direction(0, 0, Self(iv::xSpeed), Self(iv::ySpeed));
    OffScreenCull();
  } else if (Self(iv::RemainingTimeToHit) > 0) {
    Value dt = GameSecondsPassed();
    if (dt > 0) {
      Self(iv::RemainingTimeToHit) -= dt;
      Value flown = Self(iv::TimeToHit) - Self(iv::RemainingTimeToHit);
      Value freeX = Self(iv::xStart) + flown * Self(iv::xSpeedOriginal);
      Value freeY = Self(iv::yStart) + flown * Self(iv::ySpeedOriginal);
      Value targetX = On(target, bv::x), targetY = On(target, bv::y);
      Value newX = lerp(freeX, targetX, flown / Self(iv::TimeToHit));
      Value newY = lerp(freeY, targetY, flown / Self(iv::TimeToHit));
      Self(iv::xSpeed) = (newX - Self(bv::x)) / dt;
      Self(iv::ySpeed) = (newY - Self(bv::y)) / dt;
      Self(iv::MyImageAngle) = point_direction(Self(bv::x), Self(bv::y), targetX, targetY);
      Self(bv::x) = newX;
      Self(bv::y) = newY;
    }
  } else {
    Strike();
    Self(iv::Destroy) = 1;
  }
  LeaveParticleTrail(1, IsAnywhereNearScreen(SelfId()));
  if (Self(iv::Destroy) > 0.5) {
    ReleasePod(SelfId());
    instance_destroy();
  }
  return {};
}

GAME_EVENT(oMissile, Draw, 0) {
  Self(bv::image_angle) = Self(iv::MyImageAngle);
  if (Self(bv::view_hview)[0] < 75000) {
    draw_sprite_ext(sBlueThrust, Self(iv::ThrustIndex), Self(bv::x), Self(bv::y), 10, 1, Self(bv::image_angle),
                    Global(gv::FriendlyBlue), 0.3);
    Self(iv::ThrustIndex) += 15 * GameSecondsPassed();
    DrawSpriteNormally();
  }
  DrawAsIconAtViewSize(sMissileIcon, 10000, Self(bv::image_angle));
  Value target = Self(iv::Target);
  if (Truth(Exists(target)) && Truth(IsInstanceOf(target, oStandardModule))) DrawModuleWarning(target);
  return {};
}

GAME_EVENT(oTarget, Create, 0) {
  InitialiseVelocities();
  SetScale(5);
  return {};
}

GAME_EVENT(oTarget, Collision, 154) {
  instance_destroy();
  return {};
}

// With the player's own ship excluded, only the ship nearest the point is searched, and of its
// modules the nearest within the player's click range; else a marker is left at the point.
GAME_SCRIPT(AcquireTargetAt) {
  Value x = Arg(0), y = Arg(1), ownShip = Arg(2);
  Value result = oNoone;
  Value ship = NearestInstance(x, y, oShip, ownShip);
  if (Truth(instance_exists(ship))) {
    Value best = -1;
    Value range = On(Global(gv::Player), iv::TargetingClickRange);
    for (Self(iv::i) = 0; Self(iv::i) < On(ship, iv::ModuleCount); Self(iv::i) += 1) {
      Value module = On(ship, iv::ModuleList)[Self(iv::i)];
      Value moduleX = GetX(On(module, iv::Fore), On(module, iv::Starboard), ship);
      Value moduleY = GetY(On(module, iv::Fore), On(module, iv::Starboard), ship);
      Value d = PointDistanceSquared(x, y, moduleX, moduleY);
      if (d < sqr(range) && (best == -1 || d < best)) {
        best = d;
        result = module;
      }
    }
  }
  if (result == oNoone) result = instance_create(x, y, oTarget);
  return result;
}

// Callers that honour the firing delay test it first; this script does not.
GAME_SCRIPT(FireMissileAt) {
  Value target = Arg(0), ship = Arg(1);
  Value pod = Global(gv::PlayerShip);
  Value targetX = On(target, bv::x), targetY = On(target, bv::y);
  if (target != pod && !Truth(Exists(target)) && Truth(IsInstanceOf(target, oStandardModule))) {
    Value targetShip = On(target, iv::Parent);
    targetX = GetX(On(target, iv::Fore), On(target, iv::Starboard), targetShip);
    targetY = GetY(On(target, iv::Fore), On(target, iv::Starboard), targetShip);
    On(targetShip, iv::TargetedByOtherShip) = 1;
  }
  if (target == pod && (Truth(PlayerShipIsDamaged()) || On(pod, iv::TargetingMissile) != oNoone)) return {};
  Self(iv::MyMissile) = instance_create(Self(bv::x), Self(bv::y), oMissile);
  Value missile = Self(iv::MyMissile);
  audio_play_sound(aMissileLaunch, 1, false);
  On(missile, iv::Firer) = ship;
  Value angle = point_direction(Self(bv::x), Self(bv::y), targetX, targetY);
  On(missile, iv::MyImageAngle) = angle;
  On(missile, iv::xSpeedOriginal) = On(ship, iv::xSpeed);
  On(missile, iv::ySpeedOriginal) = On(ship, iv::ySpeed);
  bool marker = On(target, bv::object_index) == oTarget;
  if (marker) {
    On(missile, iv::xSpeedOriginal) = On(missile, iv::xSpeedOriginal) + lengthdir_x(2 * Global(gv::SpeedLimit), angle);
    On(missile, iv::ySpeedOriginal) = On(missile, iv::ySpeedOriginal) + lengthdir_y(2 * Global(gv::SpeedLimit), angle);
  }
  if (target == pod) On(missile, iv::TimeToHit) = 0.1;
  On(missile, iv::Target) = marker ? Value(oNoone) : target;
  Self(iv::SecondsUntilFiring) = Self(iv::FiringCooldown);
  return {};
}

// The turret met first wins a tie; a ship without turrets only takes the target.
GAME_SCRIPT(TargetAndFireMissileAt) {
  Value ship = Arg(0), target = Arg(1);
  On(ship, iv::Target) = target;
  Value nearest = oNoone;
  Value best = 0;
  for (With w(oTurretModule); w.Next();) {
    if (Self(iv::Parent) != ship) continue;
    Value d = DistanceBetweenSquared(SelfId(), target);
    if (nearest == oNoone || d < best) {
      nearest = SelfId();
      best = d;
    }
  }
  if (nearest != oNoone)
    for (With w(nearest); w.Next();) FireMissileAt(target, Self(iv::Parent));
  return {};
}

GAME_SCRIPT(ShipATargetShipB) {
  On(Arg(0), iv::Target) = Arg(1);
  return {};
}

GAME_SCRIPT(FireMissileAtMouse) {
  Crash("FireMissileAtMouse is deprecated");
  return {};
}

}  // namespace game
