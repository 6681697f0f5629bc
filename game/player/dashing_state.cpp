// The melee dash: the player lunges along his aim with the weapon that started it, sweeps each
// step's path for a guard in front of him, swings as one comes near and hits the first he reaches
// with a clear line. A wall, or the weapon's reach, brakes the dash; it ends at walking pace.
// A dash whose weapon is gone is a lunge that brakes at once.
#include "game/player/player.h"
#include "game/generated/effects_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/camera_scripts.h"
#include "game/generated/characters_scripts.h"
#include "game/generated/controls_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"

namespace game {

namespace dashing_local {

// Half the hit radius, so the circles checked along the path overlap and leave no gap between
// them.
constexpr double kSweepSpacing = 16;
constexpr double kHitRadius = 32;
constexpr double kSwingRange = 80;
constexpr double kSwingFrame = 60;
constexpr double kHalfArc = 90;
// Braking for range starts this far before the weapon's reach: with a reach of 500, once more than
// 372 is covered. With no weapon the reach is 0 and the threshold -128, which is already passed at
// the start.
constexpr double kBrakingMargin = 128;
constexpr double kLeastBraking = 750;
constexpr double kWallBrakingFactor = 40;
constexpr double kRangeBrakingFactor = 20;
constexpr double kStopShare = 0.2;
constexpr double kTorsoRateAfterHit = 0.2;

// The weapon may be gone before the dash ends: then there is nothing to hit with and no reach to
// run out, so the dash is a lunge that brakes at once.
bool WeaponHere() { return Exists(Self(iv::DashItem)) > 0.5; }

Value Reach() { return WeaponHere() ? Value(On(Self(iv::DashItem), iv::AimRange)) : Value(0); }

void Enter() {
  Value weapon = Self(iv::DashItem);
  if (WeaponHere()) Self(iv::Speed) = On(weapon, iv::DashSpeed);
  Self(iv::SeenAsThreat) = 1;
  Self(iv::DashDirection) = Self(iv::AimDirection);
  // Fore and Starboard are measured along the ship, so its angle is taken off the aim: an aim of
  // 100 on a ship turned by 30 gives 70. The result is set once, so later aiming does not bend the
  // dash.
  Self(iv::ShipwiseDashDirection) = Self(iv::DashDirection) - On(Self(iv::Parent), iv::MyImageAngle);
  Self(iv::ForeSpeed) = lengthdir_x(Self(iv::Speed), Self(iv::ShipwiseDashDirection));
  Self(iv::StarboardSpeed) = lengthdir_y(Self(iv::Speed), Self(iv::ShipwiseDashDirection));
  Self(iv::ForeSpeedDesired) = 0;
  Self(iv::StarboardSpeedDesired) = 0;
  // Holds the torso animation still, because SwingAt sets the frame from the distance to the
  // guard.
  Self(iv::TorsoRate) = 0;
  Self(iv::OriginalFore) = Self(iv::Fore);
  Self(iv::OriginalStarboard) = Self(iv::Starboard);
  Self(iv::HitSomeoneYet) = 0;
  Self(iv::HitWallYet) = 0;
  if (WeaponHere()) SetTorsoAnim(On(weapon, iv::TorsoDashAnim));
}

Value CheckFore(const Value& distance) { return Self(iv::Fore) + lengthdir_x(distance, Self(iv::ShipwiseDashDirection)); }
Value CheckStarboard(const Value& distance) {
  return Self(iv::Starboard) + lengthdir_y(distance, Self(iv::ShipwiseDashDirection));
}

// Only poses the swing and deals no damage. For a guard in the front half, the frame runs from 0
// at a distance of 80, through 30 at 40, to 60 at 0.
void SwingAt(const Value& guard) {
  if (guard == oNoone) return;
  Value d = point_distance(Self(iv::Fore), Self(iv::Starboard), On(guard, iv::Fore), On(guard, iv::Starboard));
  Value a = point_direction(Self(iv::Fore), Self(iv::Starboard), On(guard, iv::Fore), On(guard, iv::Starboard));
  if (abs(angle_difference(Self(iv::ShipwiseDashDirection), a)) < kHalfArc && d <= kSwingRange)
    Self(iv::TorsoFrame) = lerp(0, kSwingFrame, FractionalProgress(d, kSwingRange, 0, true));
}

// Stay calls this only while the weapon exists and nobody has been hit. At speed 1200 and a step
// of 1/30 second the path is 40 long: the loop tests 0, 16 and 32, and the end at 40 is tested
// after it.
void SweepAndHit() {
  SetTimeScale(1, On(oTime, iv::DashPriority));
  Value stepLength = point_distance(0, 0, Self(iv::ForeSpeed), Self(iv::StarboardSpeed)) * GameSecondsPassed();
  Value found = oNoone, atFore = 0, atStarboard = 0;
  for (Value distance = 0; distance <= stepLength && found == oNoone; distance += kSweepSpacing) {
    atFore = CheckFore(distance);
    atStarboard = CheckStarboard(distance);
    found = EnemyToHitAtLocationOnBoard(atFore, atStarboard, Self(iv::Parent), kHitRadius);
  }
  // The loop can stop short of the path's end, so the end gets its own test.
  if (found == oNoone) {
    atFore = CheckFore(stepLength);
    atStarboard = CheckStarboard(stepLength);
    found = EnemyToHitAtLocationOnBoard(atFore, atStarboard, Self(iv::Parent), kHitRadius);
  }
  // With nobody in reach, the nearest guard is used for the pose, so the swing can begin before
  // the hit.
  Self(iv::EnemyToSwingAt) = found;
  if (found == oNoone)
    Self(iv::EnemyToSwingAt) = NearestConsciousEnemyAboard(Self(iv::Fore), Self(iv::Starboard), Self(iv::Parent), true,
                                                           oNoone);
  DebugLog("Enemy hit after final check", found, "EnemyToHit");
  DebugLog("TorsoFrame", Self(iv::TorsoFrame), "TorsoFrame");
  Self(iv::MyImageAngle) = Self(iv::ShipwiseDashDirection);
  SwingAt(Self(iv::EnemyToSwingAt));
  if (found == oNoone) return;
  // A blocked line leaves HitSomeoneYet at 0, so the sweep runs again on the next step of the
  // dash.
  if (!ClearLineBetweenShipWisePoints(Self(iv::Fore), Self(iv::Starboard), On(found, iv::Fore), On(found, iv::Starboard),
                                      Self(iv::Parent)))
    return;
  Value weapon = Self(iv::DashItem);
  Self(iv::Fore) = atFore;
  Self(iv::Starboard) = atStarboard;
  Self(iv::TorsoFrame) = kSwingFrame;
  MeleeAttack(SelfId(), weapon, found);
  // Stops further sweeps, so one dash lands one hit. The weapon's wait is set beside it, and a
  // dash that misses does not set it here.
  Self(iv::HitSomeoneYet) = 1;
  On(weapon, iv::SecondsUntilReady) = On(weapon, iv::SecondsBetweenUses);
  Self(iv::TorsoRate) = kTorsoRateAfterHit;
  DebugLog("Enemy actually hit", found, "EnemyToHit");
}

// Deceleration follows speed but has a floor: factor 20 at speed 600 gives 12000, while at speed
// 30 it gives 600 and 750 is used instead, so the slow end does not drag on.
void Brake(const Value& factor, const Value& speed) {
  Self(iv::ForeSpeedDesired) = 0;
  Self(iv::StarboardSpeedDesired) = 0;
  Self(iv::Deceleration) = max(kLeastBraking, factor * speed);
  AccelerateToDesiredSpeed();
}

void Stay() {
  Value covered = point_distance(Self(iv::OriginalFore), Self(iv::OriginalStarboard), Self(iv::Fore), Self(iv::Starboard));
  if (Self(iv::HitSomeoneYet) == 0 && WeaponHere()) SweepAndHit();
  // Taken before braking, so a slowdown made in this step counts towards ending the dash only in
  // the next.
  Value speed = point_distance(0, 0, Self(iv::ForeSpeed), Self(iv::StarboardSpeed));
  // HitWallYet remembers the first contact: the sound plays once, and wall braking goes on even
  // when the contact is over.
  if (Value(Value(Self(iv::HitWallLastStep)).Int()) > 0 && Self(iv::HitWallYet) == 0) {
    Self(iv::HitWallYet) = 1;
    PlaySound(aBodyImpact);
  }
  if (Self(iv::HitWallYet)) Brake(kWallBrakingFactor, speed);
  else if (covered > Reach() - kBrakingMargin) Brake(kRangeBrakingFactor, speed);
  // With a running speed of 200, the dash ends by itself below 40; from 40 up to 200 a movement
  // key ends it.
  if (speed < kStopShare * Self(iv::RunningSpeed)) ChangeStateTo("Free");
  else if (speed < Self(iv::RunningSpeed) && MoveKeyPressed()) ChangeStateTo("Free");
  CheckForForcefieldsIfMoving();
  PickUpLootAutomatically();
  SlowMoControls();
  AutoOpenDoors();
  AlignViewAngleToParentShip();
  AnimateLegsOnGround();
}

}  // namespace dashing_local

GAME_SCRIPT(PlayerStateDashing) {
  using namespace dashing_local;
  if (IsSuddenlyInSpace(SelfId())) ChangeStateTo("Floating");
  if (Self(iv::Resting)) ChangeStateTo("Resting");
  if (EnteringState()) Enter();
  if (StayingInThisState()) Stay();
  // The 1 forces the knock-out over a state requested above, such as "Free" from a finished dash.
  PlayerHandleDamageSignal(1);
  if (Exists(Self(iv::Controlling))) ChangeStateTo("Controlling");
  if (Self(iv::Sucking)) {
    DebugLog("Sucking signal received, transitioning", "WindowBreach");
    ChangeStateTo("Sucking");
  }
  if (Self(iv::Ejected)) ChangeStateTo("Floating");
  if (Exists(Self(iv::CarriedObject))) ChangeStateTo("Carrying");
  if (Self(iv::Teleported)) ChangeStateTo("Free");
  // Runs whichever way the dash ends. The torso rate, left at 0 or 0.2, goes back to 1, and
  // DashItem is emptied so it does not outlast the dash.
  if (ExitingState()) {
    Self(bv::image_blend) = c_white;
    Self(iv::DashItem) = oNoone;
    Self(iv::DashDirection) = -1;
    Self(iv::TorsoRate) = 1;
  }
  return {};
}

// The direction is taken from where the attacker stands and the distance from the point checked,
// so nobody beside or behind the attacker is hit.
GAME_SCRIPT(EnemyToHitAtLocationOnBoard) {
  Value fore = Arg(0), starboard = Arg(1), ship = Arg(2), range = Arg(3);
  Value candidate = NearestConsciousEnemyAboard(fore, starboard, ship, true, oNoone);
  if (!Exists(candidate)) return oNoone;
  Value cf = On(candidate, iv::Fore), cs = On(candidate, iv::Starboard);
  Value direction = point_direction(Self(iv::Fore), Self(iv::Starboard), cf, cs);
  // angle_difference handles the wrap at 360: a dash at 350 and a guard at 20 are 30 apart, inside
  // the arc.
  if (abs(angle_difference(Self(iv::ShipwiseDashDirection), direction)) < dashing_local::kHalfArc &&
      point_distance(fore, starboard, cf, cs) < range)
    return candidate;
  return oNoone;
}

GAME_SCRIPT(CanSwingMeleeWeapon) {
  Self(iv::SwingHit) = 0;
  Value animation = skeleton_animation_get();
  // SwingHit is cleared on every call, but people can be hit only during this animation.
  if (IsText(animation, "WrenchSwing")) CanHitPeople();
  return {};
}

}  // namespace game
