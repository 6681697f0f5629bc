// Turrets that fire missiles at ships: the station's invisible turret and the ships' turret
// modules share one behaviour. The owner chooses the target; each turret aims at the nearest
// module of it that no other turret of the owner is aiming at (the owner's set of targeted
// modules), waits its aiming time and fires, with a pulsing warning over the module meanwhile.
// With nothing to shoot at it sweeps its aim to and fro around a rest heading.
// The owner's set is its TargetModuleSet.
#include "game/stations/stations.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"

namespace game {

namespace station_turret_local {

constexpr double kAimingJitter = 0.1;
constexpr double kTurnSpeed = 360;
constexpr double kEaseDegrees = 10;
constexpr double kLeastTurnSpeed = 1;
constexpr double kWarningWidth = 256;
constexpr int kPodDamaged = 3;

// The nearest module of the ship no turret of the owner aims at yet; the first module when every
// one is taken (two turrets then share it, and the log says so).
Value ChooseModule(const Value& ship, const Value& set) {
  Value best = oNoone;
  Value bestDistance = 0;
  for (Value n = 0; n < On(ship, iv::ModuleCount); n += 1) {
    Value module = On(ship, iv::ModuleList)[n];
    if (SetContains(set, module)) continue;
    Value mx = GetX(On(module, iv::Fore), On(module, iv::Starboard), ship);
    Value my = GetY(On(module, iv::Fore), On(module, iv::Starboard), ship);
    Value d = PointDistanceSquared(Self(bv::x), Self(bv::y), mx, my);
    if (best == oNoone || d < bestDistance) {
      best = module;
      bestDistance = d;
    }
  }
  if (best == oNoone) {
    DebugLog("Failed to find untargeted module", "StationTurret");
    best = On(ship, iv::ModuleList)[0];
  }
  return best;
}

void Release(const Value& set) {
  SetRemove(set, Self(iv::ModuleTarget));
  Self(iv::ModuleTarget) = oNoone;
}

void Sweep(const Value& rest) {
  if (Self(iv::SecondsUntilNextTurn) > 0) {
    Self(iv::SecondsUntilNextTurn) -= GameSecondsPassed();
  } else {
    Self(iv::PreviousHeading) = Self(iv::Heading);
    if (Self(iv::DesiredHeading) != rest) {
      Self(iv::DesiredHeading) = rest;
      Self(iv::SecondsUntilNextTurn) = random_range(4, 8);
    } else {
      Value glance = random_range(20, 70);
      Value side = choose(-1, 1);
      Self(iv::DesiredHeading) = rest + side * glance;
      Self(iv::SecondsUntilNextTurn) = random_range(2, 4);
    }
  }
  Value togo = AngleFromAndTo(Self(iv::Heading), Self(iv::DesiredHeading));
  if (abs(togo) < 1) {
    Self(iv::Heading) = Self(iv::DesiredHeading);
    return;
  }
  // The turn eases in and out over its first and last ten degrees.
  Value nearEnd = min(abs(AngleFromAndTo(Self(iv::PreviousHeading), Self(iv::Heading))), abs(togo));
  Value speed = kTurnSpeed;
  if (nearEnd < kEaseDegrees) speed = max(kLeastTurnSpeed, Value(kTurnSpeed) * nearEnd / kEaseDegrees);
  Value step = min(speed * GameSecondsPassed(), abs(togo)) * sign(togo);
  Self(iv::Heading) = Mod(Self(iv::Heading) + step, 360);
}

}  // namespace station_turret_local

GAME_SCRIPT(TurretInitialise) {
  Self(iv::ModuleTarget) = oNoone;
  Self(iv::SecondsUntilFiring) = 0;
  Self(iv::Heading) = 0;
  Self(iv::PulsePhase) = 0;
  Self(iv::SecondsUntilNextTurn) = 0;
  Self(iv::PreviousHeading) = 0;
  Self(iv::DesiredHeading) = 0;
  return {};
}

GAME_SCRIPT(TurretBehaviour) {
  using namespace station_turret_local;
  Value enabled = Arg(0), target = Arg(1), owner = Arg(2), set = Arg(3), ownerAngle = Arg(4), rest = Arg(5);
  Self(iv::SecondsUntilFiring) = DecreaseTimer(Self(iv::SecondsUntilFiring));
  Self(iv::PulsePhase) -= GameSecondsPassed();
  if (Self(iv::PulsePhase) < 0) Self(iv::PulsePhase) = 1;
  if (!(enabled > 0.5)) return {};
  const bool targetExists = static_cast<bool>(Exists(target));
  if (Self(iv::ModuleTarget) == oNoone) {
    if (targetExists) {
      if (On(target, bv::object_index) == oShip) {
        if (On(target, iv::Generated) == 1 && On(target, iv::Station) == 0 && On(target, iv::ModuleCount) > 0) {
          Value module = ChooseModule(target, set);
          Self(iv::ModuleTarget) = module;
          SetAdd(set, module);
        }
      } else {
        Self(iv::ModuleTarget) = target;
      }
      if (Self(iv::ModuleTarget) != oNoone) {
        Value jitter = random_range(-kAimingJitter, kAimingJitter);
        Self(iv::SecondsUntilFiring) = Self(iv::AimingTime) + jitter;
      }
    }
  } else if (!targetExists) {
    Release(set);
  }
  Value pod = Global(gv::PlayerShip);
  if (Self(iv::ModuleTarget) == pod && On(pod, iv::State) == kPodDamaged) Self(iv::ModuleTarget) = oNoone;
  Value aimed = Self(iv::ModuleTarget);
  if (Exists(aimed)) {
    Self(iv::Heading) = point_direction(Self(bv::x), Self(bv::y), On(aimed, bv::x), On(aimed, bv::y)) - ownerAngle;
    if (!(Self(iv::SecondsUntilFiring) > 0)) {
      DebugLog("Firing missile!", "StationTurret");
      if (aimed == pod) BlackBoxLog(Value(On(owner, iv::Name)) + " fired a missile at " + On(pod, iv::Name));
      FireMissileAt(aimed, owner);
      Release(set);
    }
  } else if (aimed != oNoone) {
    Release(set);
  }
  if (!targetExists) Sweep(rest);
  return {};
}

GAME_SCRIPT(DrawModuleWarning) {
  using namespace station_turret_local;
  Value module = Arg(0);
  Value shrink = ArgCount() > 1 ? Arg(1) : Value(0);
  Value strength = ArgCount() > 2 ? Arg(2) : Value(1);
  Value scale = Value(kWarningWidth) / sprite_get_width(sModuleWarning) - Value(0.1) * shrink;
  Value alpha = Value(0.25) + Value(0.75) * strength;
  draw_sprite_ext(sModuleWarning, 0, On(module, bv::x), On(module, bv::y), scale, scale,
                  On(On(module, iv::Parent), iv::MyImageAngle), c_white, alpha);
  return {};
}

GAME_SCRIPT(TurretDrawModuleWarning) {
  Value aimed = Self(iv::ModuleTarget);
  if (Exists(aimed) && IsInstanceOf(aimed, oStandardModule) && ShipInteriorIsRevealed(On(aimed, iv::Parent)))
    DrawModuleWarning(aimed, Self(iv::PulsePhase), Value(1) - Self(iv::SecondsUntilFiring) / Self(iv::AimingTime));
  return {};
}

GAME_EVENT(oStationTurret, Create, 0) {
  event_inherited();
  Self(bv::depth) = Global(gv::ShipOverlayDepth);
  TurretInitialise();
  Self(iv::Enabled) = 1;
  Self(iv::FiringCooldown) = 1.1;
  Self(iv::AimingTime) = 1;
  return {};
}

GAME_EVENT(oStationTurret, Step, 0) {
  event_inherited();
  Value owner = Self(iv::MyOwner);
  Self(bv::x) = On(owner, bv::x);
  Self(bv::y) = On(owner, bv::y);
  TurretBehaviour(Self(iv::Enabled), On(owner, iv::Target), owner, On(owner, iv::TargetModuleSet),
                  On(owner, iv::MyImageAngle), 0);
  if (Self(iv::Enabled) == 0) {
    // Off, the turret lets go of its module; once its station's set is gone, it goes too.
    if (SetExists(On(owner, iv::TargetModuleSet))) {
      SetRemove(On(owner, iv::TargetModuleSet), Self(iv::ModuleTarget));
      Self(iv::ModuleTarget) = oNoone;
    } else {
      DestroyInstance();
    }
  }
  return {};
}

GAME_EVENT(oStationTurret, Destroy, 0) {
  if (Self(iv::ModuleTarget) != oNoone) {
    SetRemove(On(Self(iv::MyOwner), iv::TargetModuleSet), Self(iv::ModuleTarget));
    Self(iv::ModuleTarget) = oNoone;
  }
  return {};
}

GAME_EVENT(oStationTurret, Draw, 0) {
  event_inherited();
  TurretDrawModuleWarning();
  return {};
}

}  // namespace game
