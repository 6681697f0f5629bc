// A flying item against one person: whether it reaches them within this step (a coarse reach,
// then a walk along its path), and what the hit does by the item's momentum: a glance off a
// shield or a soft hit, a push, a stagger, a knock-out. The item always bounces back off them.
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

namespace impacts_local {

// Particle bursts of a hit.
constexpr int kGlanceBurst = 6, kPushBurst = 7, kKnockoutBurst = 10, kLethalKnockoutBurst = 11;
// The bounce factor is scaled down: an item comes off a person at a small share of its speed.
constexpr double kBounceScale = 0.1;
constexpr int kLethalFlag = 0;

struct Probe {
  bool hit = false;
  double x = 0, y = 0, stepX = 0, stepY = 0;
};

// Walks the item's path of this step in steps of half the smaller radius; an item that starts the
// step touching the person never hits them.
Probe SweepAlongPath(const Value& item, const Value& object) {
  Probe p;
  const double objectRadius = Value(On(object, iv::Radius)).Real();
  const double itemRadius = Value(On(item, iv::Radius)).Real();
  const double ox = Value(On(object, iv::Horizontal)).Real(), oy = Value(On(object, iv::Vertical)).Real();
  const double touching = objectRadius + itemRadius;
  const Value stepLength = max(1, min(objectRadius / 2, itemRadius / 2));
  const double steps = (PerSecond(On(item, iv::Speed)) / stepLength).Real();
  p.stepX = lengthdir_x(stepLength, On(item, iv::Direction)).Real();
  p.stepY = lengthdir_y(stepLength, On(item, iv::Direction)).Real();
  p.x = Value(On(item, iv::Horizontal)).Real();
  p.y = Value(On(item, iv::Vertical)).Real();
  auto touches = [&] { return point_distance(ox, oy, p.x, p.y).Real() < touching; };
  if (touches()) return p;
  for (double i = 0; !p.hit && i < steps; i += 1) {
    p.x += p.stepX;
    p.y += p.stepY;
    if (touches()) p.hit = true;
  }
  return p;
}

// The person is pushed along the item's flight, turned to face where it came from, and by the
// momentum staggered or knocked out; a thrown blade cuts whoever is not the player's character.
int Push(const Value& item, const Value& object) {
  Value flightDirection = On(item, iv::Direction);
  Value momentum = On(item, iv::ImpactMomentumSignal);
  Value pushSpeed = momentum / On(object, iv::Weight);
  for (With w(item); w.Next();) {
    PlayBounceSound(Self(iv::HitHumanSound));
    HumanHitSoundAlertNearbyGuards();
  }
  On(object, iv::HorizontalSpeed) = lengthdir_x(pushSpeed, flightDirection);
  On(object, iv::VerticalSpeed) = lengthdir_y(pushSpeed, flightDirection);
  On(object, iv::MyImageAngle) = Mod(flightDirection + 180, 360);
  int burst = kPushBurst;
  const bool objectIsPlayer = On(object, bv::object_index) == oPlayer;
  if (IsInstanceOf(item, oMeleeWeapon) && !objectIsPlayer) {
    SetDamageSignal(object, On(item, iv::WeaponDamageMask));
    if (On(item, iv::SticksInPeople)) On(item, iv::PersonImStuckIn) = object;
  }
  if (momentum > Global(gv::KnockoutMomentum)) {
    burst = kKnockoutBurst;
    SetDamageSignal(object, On(item, iv::WeaponDamageMask));
    BlackBoxLog(TextOf(On(item, iv::Name)) + " knocked out " + TextOf(On(object, iv::Name)));
    if (objectIsPlayer && On(item, bv::object_index) == oWrench && On(item, iv::ThrownBy) == object)
      UnlockAchievement("ACH_WELL_DONE");
  } else if (IsEnemy(object)) {
    On(object, iv::StaggerSignal) = 1;
    BlackBoxLog(TextOf(On(item, iv::Name)) + " staggered " + TextOf(On(object, iv::Name)));
  }
  if (burst == kKnockoutBurst && GetDamageFlag(On(item, iv::WeaponDamageMask), kLethalFlag)) burst = kLethalKnockoutBurst;
  CreateParticlesOnShip(burst, On(item, iv::Horizontal), On(item, iv::Vertical),
                        point_direction(0, 0, On(item, iv::HorizontalSpeed), On(item, iv::VerticalSpeed)),
                        On(object, iv::Parent));
  return burst;
}

void GlanceOff(const Value& item, const Value& object) {
  BlackBoxLog(TextOf(On(item, iv::Name)) + " hit " + TextOf(On(object, iv::Name)));
  if (IsEnemy(object)) On(object, iv::PanicSignal) = 1;
  for (With w(item); w.Next();) {
    PlayBounceSound(Self(iv::BounceSound));
    CreateParticlesOnShip(kGlanceBurst, Self(iv::Horizontal), Self(iv::Vertical),
                          point_direction(0, 0, Self(iv::HorizontalSpeed), Self(iv::VerticalSpeed)), Self(iv::Parent));
    BounceSoundDistractNearbyGuards();
  }
}

// The item comes back off the person, away from them, at the bounce factor's share of its speed.
void Bounce(const Value& item, const Value& object) {
  Value direction = point_direction(On(item, iv::Horizontal), On(item, iv::Vertical), On(object, iv::Horizontal),
                                    On(object, iv::Vertical));
  Value speed = On(item, iv::Speed) * (On(item, iv::BounceFactor) * kBounceScale);
  On(item, iv::HorizontalSpeed) = lengthdir_x(speed, direction);
  On(item, iv::VerticalSpeed) = lengthdir_y(speed, direction);
}

void Resolve(const Value& item, const Value& object, const Probe& probe, bool isPerson) {
  DebugLog(On(item, iv::Name), " -> ", On(object, iv::Name), ": HitSomeone?", "Stagger");
  if (On(item, iv::TrailLength) != 0) {
    DebugLog("TrailLength set to zero in item impact, was", On(item, iv::TrailLength), "TrailLength");
  }
  On(item, iv::TrailLength) = 0;
  On(item, iv::Horizontal) = probe.x - probe.stepX;
  On(item, iv::Vertical) = probe.y - probe.stepY;
  for (With w(item); w.Next();) {
    Self(iv::MeasuredSpeed) = Self(iv::Speed);
    SetImpactMomentum();
  }
  const bool shielded = IsEnemy(object) && On(object, iv::Hacked) == 0 && GuardHasShield(object);
  if (isPerson && !shielded && Value(On(item, iv::ImpactMomentumSignal)) > Global(gv::StunMomentum)) Push(item, object);
  else GlanceOff(item, object);
  Bounce(item, object);
  Value type = On(item, iv::Type);
  if (type.IsString() && type == "Grenade") {
    On(item, iv::ImpactSignal) = 1;
    if (ItemHasTrait(item, "Sticky") && IsEnemy(object)) On(item, iv::StuckTo) = object;
  }
}

}  // namespace impacts_local

// Runs as the person (the item step's loop over people); the item's frame-neutral copy, speed and
// direction are the item step's, the person's copy is made and written back here.
GAME_SCRIPT(InventoryItemImpactsObject) {
  Value item = Arg(0), object = Arg(1);
  if (!CanInteract(object, item)) return {};
  const bool isPerson = IsInstanceOf(object, oPerson) > 0.5;
  if (isPerson && !IsConscious(object)) return {};
  for (With w(object); w.Next();) SetHorizontalAndVertical();
  DebugLog("flying item speed: ", On(item, iv::Speed), ", object speed: ", On(object, iv::MeasuredSpeed), "Stagger");
  Value distance = point_distance(On(object, iv::Horizontal), On(object, iv::Vertical), On(item, iv::Horizontal),
                                  On(item, iv::Vertical));
  Value reach = On(object, iv::Radius) + On(item, iv::Radius) + PerSecond(On(item, iv::Speed)) +
                PerSecond(On(object, iv::MeasuredSpeed));
  if (distance < reach) {
    impacts_local::Probe probe = impacts_local::SweepAlongPath(item, object);
    if (probe.hit) impacts_local::Resolve(item, object, probe, isPerson);
  }
  for (With w(object); w.Next();) RestoreFromHorizontalAndVertical();
  return {};
}

}  // namespace game
