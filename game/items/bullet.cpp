// The bullet: one fired shot of a gun or a sentry gun, flying in its ship's frame or in space.
// Each step it works out how far it flies, stops short at a wall of the ship's grid (one line
// test, which also finds window glass), finds the nearest hittable thing on that stretch by
// marching along it a pixel at a time, and hands a hit to bullet_hits.cpp. The end step it
// inherits moves it by the speeds this step leaves.
// The march's per-pixel log lines are built only when the log keeps them; a bullet with no speed is
// destroyed.
#include "game/items/bullet.h"
#include "game/items/items.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/effects_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"

#include <vector>

namespace game {

namespace bullet_local {

// A bullet's own firer is safe from it for this many pixels of flight.
constexpr double kFirerSafeDistance = 64;
constexpr double kWallSampleStep = 1;

// The squared test of DistanceToHitableThingLessThan, made here without a script call: it runs
// for every hittable thing of the world for every bullet every step, and rejects nearly all.
// (A thing without a number for its radius is left to the script.)
bool WithinReach(double bx, double by, const Value& x, const Value& y, const Value& radius, double reach) {
  const double dx = x.Real() - bx, dy = y.Real() - by, r = radius.Real() + reach;
  return dx * dx + dy * dy < r * r;
}

constexpr const char* kPrecision = "ShotPrecision";

// Whether the debug log keeps lines of the channel: only lines white-listed for the log file are
// kept (its on-screen channel is never a bullet's). The march's lines, one or two per pixel
// flown near a thing, are built only then.
bool Kept(const char* channel) {
  return Truth(Exists(oDebug)) && Truth(Global(gv::LogToDisk)) && Truth(SetContains(Global(gv::LogWhiteList), channel));
}

struct Candidate {
  Value id;
  Value x, y, radius;
  Value edge;  // the last measured distance to its edge
};

// The things the stretch may reach, in instance order: aboard the same ship (or both in space),
// never glass (the wall test finds it), a plain guard only while conscious, the firer only after
// the bullet has flown clear of it, and near enough by a squared test.
std::vector<Candidate> Candidates(const Value& bullet, const Value& reach) {
  std::vector<Candidate> out;
  Value firer = Self(iv::Firer), travelled = Self(iv::DistanceTravelled);
  Value bx = Self(bv::x), by = Self(bv::y);
  const double fx = bx.Real(), fy = by.Real(), r = reach.Real();
  for (With w(oHitableThings); w.Next();) {
    Value x = Self(bv::x), y = Self(bv::y), radius = Self(iv::Radius);
    Value thing = SelfId();
    if (radius.IsNumber() ? !WithinReach(fx, fy, x, y, radius, r)
                          : !Truth(DistanceToHitableThingLessThan(thing, bullet, reach)))
      continue;
    if (!Truth(CanInteract(bullet, thing))) continue;
    Value object = Self(bv::object_index);
    if (object == oWindowGlass) continue;
    if (object == oEnemy && !Truth(IsConscious(thing))) continue;
    if (thing == firer && travelled < kFirerSafeDistance) continue;
    out.push_back({thing, x, y, radius, point_distance(bx, by, x, y) - radius});
  }
  return out;
}

struct March {
  Value thing = oNoone;
  Value hitX = -1, hitY = -1;
  Value marched = 0;
};

// Samples every pixel of the stretch; at each the nearest candidate by edge distance is taken
// (the earlier one on a tie, even one dropped at that sample), and a thing the bullet has started
// to move away from is dropped for the rest of the step.
March MarchAlong(std::vector<Candidate> candidates, const Value& distance, const Value& direction) {
  March m;
  const bool logSamples = Kept(kPrecision);
  Value x = Self(bv::x), y = Self(bv::y);
  std::vector<Candidate> kept;
  while (m.marched <= distance && m.thing == oNoone && !candidates.empty()) {
    Value sx = x + lengthdir_x(m.marched, direction);
    Value sy = y + lengthdir_y(m.marched, direction);
    const Candidate* nearest = nullptr;
    Value smallest;
    kept.clear();
    for (const Candidate& c : candidates) {
      Value d = point_distance(sx, sy, c.x, c.y) - c.radius;
      if (d <= c.edge) kept.push_back({c.id, c.x, c.y, c.radius, d});
      if (nearest == nullptr || d < smallest) {
        nearest = &c;
        smallest = d;
      }
    }
    m.hitX = sx;
    m.hitY = sy;
    if (logSamples) DebugLog("ThingWeShot found: " + object_get_name(On(nearest->id, bv::object_index)), kPrecision);
    Value centre = point_distance(sx, sy, nearest->x, nearest->y);
    if (centre > nearest->radius) {
      if (logSamples)
        DebugLog("Nearest thing is further than its radius, " + string(centre) + " away with radius " +
                   string(nearest->radius) + ". I'm " + string(Self(iv::TrailLength) + m.marched) + " pixels in.",
               kPrecision);
    } else {
      m.thing = nearest->id;
    }
    m.marched += 1;
    candidates.swap(kept);
  }
  return m;
}

// The speed of this step: aboard, other shooters' bullets slow down in slow motion (the player's
// keep theirs); in space, the length of the velocity.
void SetStepSpeed(bool aboard) {
  if (aboard) {
    Self(iv::BulletSpeed) = Self(iv::NormalBulletSpeed);
    if (Self(iv::Firer) != Global(gv::Player) && Value(Global(gv::TimeScale)) < 1) {
      Self(iv::BulletSpeed) = Self(iv::NormalBulletSpeed) * Self(iv::SlowMoBulletSpeedMultiplier);
      if (Truth(Self(iv::FirstStep)))
        DebugLog("BulletSpeed after SlowMoBulletSpeedMultiplier", Self(iv::BulletSpeed), "BulletSpeed");
    }
  } else {
    Self(iv::BulletSpeed) = point_distance(0, 0, Self(iv::xSpeed), Self(iv::ySpeed));
    if (Truth(Self(iv::FirstStep)))
      DebugLog("BulletSpeed after point_distance(0,0,xSpeed,ySpeed)", Self(iv::BulletSpeed), "BulletSpeed");
  }
}

// A bullet with no speed (never given one) would divide by zero here; it is destroyed instead.
bool Renormalise() {
  SetHorizontalAndVertical();
  Value length = point_distance(0, 0, Self(iv::HorizontalSpeed), Self(iv::VerticalSpeed));
  if (!(Value(Self(iv::BulletSpeed)) > 0) || !(length > 0)) {
    Crash("A bullet with no speed was destroyed");
    return false;
  }
  Value factor = length / Self(iv::BulletSpeed);
  Self(iv::HorizontalSpeed) = Self(iv::HorizontalSpeed) / factor;
  Self(iv::VerticalSpeed) = Self(iv::VerticalSpeed) / factor;
  RestoreFromHorizontalAndVertical();
  return true;
}

}  // namespace bullet_local

GAME_EVENT(oBullet, Create, 0) {
  Self(iv::Firer) = oNoone;
  Self(iv::NormalBulletSpeed) = 0;
  Self(iv::SlowMoBulletSpeedMultiplier) = 0.5;
  Self(iv::BulletSpeed) = Self(iv::NormalBulletSpeed);
  Self(iv::FirstStep) = 1;
  Self(iv::KnockbackSpeed) = 200;
  Self(iv::Destroy) = 0;
  InitialiseVelocities();
  InitialiseOffScreenCull();
  Self(iv::Suckable) = 0;
  Self(bv::depth) = Global(gv::PersonalBulletDepth);
  Self(iv::FirerName) = "Gun";
  Self(iv::TrailSpriteLength) = sprite_get_width(sBulletTrail);
  Self(iv::TrailLength) = 0;
  Self(iv::DistanceTravelled) = 0;
  return {};
}

GAME_EVENT(oBullet, Step, 0) {
  using namespace bullet_local;
  event_inherited();
  Value me = SelfId();
  const bool aboard = Truth(HasParent(me));
  SetStepSpeed(aboard);
  Value seconds = GameSecondsPassed();
  BulletStep s;
  s.distance = Self(iv::BulletSpeed) * seconds;
  s.direction = Self(bv::image_angle);
  s.hitSomething = false;
  Value firer = Self(iv::Firer);
  if (Truth(Exists(firer)))
    DebugLog("DistanceFromFirer", point_distance(Self(bv::x), Self(bv::y), On(firer, bv::x), On(firer, bv::y)),
             "ShotPrecision");
  DebugLog("DirectionToTravel", s.direction, "ShotPrecision");
  if (aboard) {
    Self(iv::ForeSpeed) = lengthdir_x(Self(iv::BulletSpeed), Self(iv::MyImageAngle));
    Self(iv::StarboardSpeed) = lengthdir_y(Self(iv::BulletSpeed), Self(iv::MyImageAngle));
    if (Truth(Self(iv::FirstStep))) {
      DebugLog("BulletSpeed after ForeSpeed", Self(iv::BulletSpeed), "BulletSpeed");
      DebugLog("ForeSpeed", Self(iv::ForeSpeed), "BulletSpeed");
    }
    Value fore = Self(iv::Fore), starboard = Self(iv::Starboard);
    if (!Truth(ClearLineBetweenShipWisePointsWithStep(fore, starboard, fore + Self(iv::ForeSpeed) * seconds,
                                                      starboard + Self(iv::StarboardSpeed) * seconds,
                                                      Self(iv::Parent), kWallSampleStep))) {
      s.hitSomething = true;
      s.distance = point_distance(fore, starboard, Self(iv::ImpactFore), Self(iv::ImpactStarboard));
      DebugLog("gonna hit a wall, reducing DistanceToTravel", "ShotPrecision");
    }
  }
  DebugLog("DistanceToTravel", s.distance, "ShotPrecision");
  std::vector<Candidate> candidates = Candidates(me, s.distance);
  DebugLog("xy", Self(bv::x), Self(bv::y), "ShotPrecision");
  March m = MarchAlong(std::move(candidates), s.distance, s.direction);
  s.hitX = m.hitX;
  s.hitY = m.hitY;
  s.marched = m.marched;
  if (Truth(Exists(m.thing))) BulletHitsThing(s, m.thing);
  else if (s.hitSomething) BulletHitsWall(s);
  Self(iv::TrailLength) += s.distance;
  Self(iv::DistanceTravelled) += s.distance;
  if (s.hitSomething) {
    DebugLog("HitSomething", "ShotPrecision");
    Self(iv::Destroy) = 1;
  }
  OffScreenCull();
  bool destroy = Truth(Self(iv::Destroy));
  if (!destroy) destroy = !Renormalise();
  if (destroy) {
    DebugLog("Destroy", "ShotPrecision");
    DestroyContents(me);
  }
  Self(iv::Destroy) = 0;
  Self(iv::FirstStep) = 0;
  return {};
}

// The trail grows behind the bullet with the distance flown, up to a fifth of the trail sprite,
// and starts again from nothing at a reflection.
GAME_EVENT(oBullet, Draw, 0) {
  Value scale = min(0.2, Self(iv::TrailLength) / Self(iv::TrailSpriteLength));
  draw_sprite_ext(sBulletTrail, 0, Self(bv::x), Self(bv::y), scale, 1, Self(bv::image_angle), c_white, 1);
  DrawSpriteNormally();
  return {};
}

}  // namespace game
