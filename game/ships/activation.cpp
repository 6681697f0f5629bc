// Sleep and waking of a whole ship with its modules and contents, waking every module before
// damage works on them, the nearest finished ship to a point, and the one rule of which ships
// must stay: culling and stations ask whether a ship is important before they remove it. The
// ship's own step wakes its sleepable modules by need (the pod close enough to collide, a missile
// near, another ship targeting it, modules still to draw) and fades it with its distance from the
// camera; and it counts down the breach check that a new hull breach starts.
// Plain modules stay asleep until the ship's step wakes them; every place that wakes a module does
// it through WakeModule, which stands a module that slept in its ship's frame at once, not where it
// fell asleep.
#include "game/ships/ships.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/pod_scripts.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/stations_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"
#include "game/generated/tutorial_scripts.h"

namespace game {

// Every test runs; any one that holds makes the ship important.
GAME_SCRIPT(IsImportant) {
  Value important = 0;
  for (With w(Arg(0)); w.Next();) {
    Value me = Self(bv::id);
    Value objective = Global(gv::Objective), pausedObjective = Global(gv::PausedObjective);
    Value mission = Global(gv::Mission), pausedMission = Global(gv::PausedMission);
    if (Truth(Exists(objective)) && On(objective, iv::Parent) == me) important = 1;
    if (Truth(Exists(pausedObjective)) && On(pausedObjective, iv::Parent) == me) important = 1;
    if (Truth(Exists(mission)) && (On(mission, iv::Ship) == me || On(mission, iv::ObjectiveShip) == me)) important = 1;
    if (Truth(Exists(pausedMission)) && (On(pausedMission, iv::Ship) == me || On(pausedMission, iv::ObjectiveShip) == me))
      important = 1;
    if (Truth(Exists(Global(gv::Player))) && On(Global(gv::Player), iv::Parent) == me) important = 1;
    if (Truth(Exists(Global(gv::PlayerShip)))) {
      if (On(Global(gv::PlayerShip), iv::Parent) == me) important = 1;
      if (Truth(IsInSensorRange(me, 0))) important = 1;
    }
    if (Truth(InTutorial()) && On(oTutorial, iv::TutorialShip) == me) important = 1;
    if (Self(iv::Generated) == 0) important = 1;
    Value range = On(oCamera, iv::HUDTrackingRange);
    if (abs(Self(bv::x) - On(oCamera, bv::x)) < range && abs(Self(bv::y) - On(oCamera, bv::y)) < range) important = 1;
    if (Self(iv::Intent) == "Create Trade Route" || Self(iv::Intent) == "Liberate") important = 1;
    if (Value(Self(iv::Station)).Int() > 0 && Self(iv::MyStation) == StationWithPlayerOnboard()) important = 1;
  }
  return important;
}

// Station buildings never count; of two ships at one distance the first met stays.
GAME_SCRIPT(NearestGeneratedShip) {
  Value x = Arg(0), y = Arg(1);
  Value nearest = oNoone, best = -1;
  for (With w(oShip); w.Next();) {
    if (!(Value(Self(iv::Generated)).Int() > 0) || Self(iv::Station) != 0) continue;
    Value d = sqr(x - Self(bv::x)) + sqr(y - Self(bv::y));
    if (d < best || nearest == oNoone) {
      nearest = Self(bv::id);
      best = d;
    }
  }
  return nearest;
}

GAME_SCRIPT(DeactivateShip) {
  Value ship = Arg(0);
  for (With w(ship); w.Next();) {
    for (Value i = 0; i < Self(iv::ContentsCount); i += 1) DeactivateThingThatMightHaveAUseHandle(Self(iv::Contents)[i]);
    for (Value i = 0; i < Self(iv::ModuleCount); i += 1) Deactivate(Self(iv::ModuleList)[i]);
    ClearContentsGrid();
    Self(iv::ContentsActive) = 0;
  }
  Deactivate(ship);
  return {};
}

// The ship wakes first: a with-block skips a sleeping instance. Plain modules stay asleep until
// the ship's own step wakes them by need.
GAME_SCRIPT(ReactivateShip) {
  Value ship = Arg(0);
  Reactivate(ship);
  for (With w(ship); w.Next();) {
    for (Value i = 0; i < Self(iv::ContentsCount); i += 1) Reactivate(Self(iv::Contents)[i]);
    for (Value i = 0; i < Self(iv::ModuleCount); i += 1) {
      Value module = Self(iv::ModuleList)[i];
      if (On(module, iv::Deactivatable) == 0) WakeModule(module);
    }
    Self(iv::ContentsActive) = 1;
  }
  return {};
}

GAME_SCRIPT(ActivateMyModules) {
  for (Value i = 0; i < Self(iv::ModuleCount); i += 1) WakeModule(Self(iv::ModuleList)[i]);
  return {};
}

void WakeModule(const Value& module) {
  const bool asleep = !Truth(Exists(module));
  Reactivate(module);
  if (!asleep || !Truth(Exists(module)) || !Truth(Exists(On(module, iv::Parent)))) return;
  for (With w(module); w.Next();) {
    Value ship = Self(iv::Parent);
    Self(iv::xReal) = GetX(Self(iv::Fore), Self(iv::Starboard), ship);
    Self(iv::yReal) = GetY(Self(iv::Fore), Self(iv::Starboard), ship);
    Self(bv::x) = Self(iv::xReal);
    Self(bv::y) = Self(iv::yReal);
    SetImageAngle();
  }
}

// The pass over the modules runs only in a step in which a reason to wake arises or ends, or in
// which another ship overlaps (which alone is no reason to stay awake); between passes the modules
// keep what the last pass gave them. A missile and a targeting ship must raise their flags anew
// every step.
void ShipModuleActivationStage(const Value& close) {
  Self(iv::ModuleActivationCheck) = close;
  Value playerShipClose = 0;
  Value pod = Global(gv::PlayerShip);
  if (Truth(PlayerShipExists()) && On(pod, iv::State) != 1) {
    Value reach = On(pod, iv::Radius) + Self(iv::Radius);
    Value dx = abs(Self(bv::x) - On(pod, bv::x)), dy = abs(Self(bv::y) - On(pod, bv::y));
    if (!(dx + dy > reach) && !(DistanceBetween(Self(bv::id), pod) > reach)) playerShipClose = 1;
  }
  if (playerShipClose != Self(iv::PlayerShipCollisionPossibleLastStep)) Self(iv::ModuleActivationCheck) = 1;
  Self(iv::PlayerShipCollisionPossibleLastStep) = playerShipClose;
  if (Self(iv::MissileClose) != Self(iv::MissileCloseLastStep)) Self(iv::ModuleActivationCheck) = 1;
  if (Self(iv::TargetedByOtherShip) != Self(iv::TargetedByOtherShipLastStep)) Self(iv::ModuleActivationCheck) = 1;
  Value needModulesToDraw = Self(iv::ModulesOnSurface) < Self(iv::ModuleCount) ||
                            Self(iv::ExteriorAlpha) != Self(iv::ExteriorAlphaDesired);
  if (needModulesToDraw != Self(iv::NeedModulesToDrawLastStep)) Self(iv::ModuleActivationCheck) = 1;
  Self(iv::NeedModulesToDrawLastStep) = needModulesToDraw;
  Value camera = oCamera;
  Self(iv::Distance) = abs(Self(bv::x) - On(camera, bv::x)) + abs(Self(bv::y) - On(camera, bv::y));
  if (Self(iv::ModuleActivationCheck) > 0.5) {
    bool awake = playerShipClose.Int() > 0 || needModulesToDraw.Int() > 0 ||
                 Value(Self(iv::MissileClose)).Int() > 0 || Value(Self(iv::TargetedByOtherShip)).Int() > 0;
    for (Value i = 0; i < Count(Self(iv::ModuleCount)); i += 1) {
      Value module = Self(iv::ModuleList)[i];
      if (!(On(module, iv::Deactivatable) > 0.5)) continue;
      if (awake) WakeModule(module);
      else Deactivate(module);
    }
  }
  Self(iv::MissileCloseLastStep) = Self(iv::MissileClose);
  Self(iv::MissileClose) = 0;
  Self(iv::TargetedByOtherShipLastStep) = Self(iv::TargetedByOtherShip);
  Self(iv::TargetedByOtherShip) = 0;
  Value surfaceRange = On(camera, iv::SurfaceRange);
  Self(iv::InSurfaceRange) = Self(iv::Distance) < surfaceRange;
  Value fadeStart = surfaceRange * 0.6;
  Self(iv::Alpha) = 1 - FractionalProgressBetween(Self(iv::Distance), fadeStart, surfaceRange);
}

// Idle at -1; a breach report sets 1, the next step lowers it to 0, the step after logs.
void ShipBreachCountdownStage() {
  if (Self(iv::FramesUntilBreachCheck) == 0) {
    DebugLog("SuckThingsTowardBreaches()", "BreachDoors");
    Self(iv::FramesUntilBreachCheck) = -1;
  } else if (Self(iv::FramesUntilBreachCheck) > 0) {
    Self(iv::FramesUntilBreachCheck) -= 1;
  }
}

}  // namespace game
