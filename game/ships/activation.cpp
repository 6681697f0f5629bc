// Sleep and waking of a whole ship with its modules and contents, waking every module before
// damage works on them, the nearest finished ship to a point, and the one rule of which ships
// must stay: culling and stations ask whether a ship is important before they remove it.
#include "game/ships/ships.h"
#include "game/generated/awaited_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/pod_scripts.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/stations_scripts.h"
#include "game/generated/utilities_scripts.h"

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
    if (!(Value(Self(iv::Generated)).Int() > 0) || !(Self(iv::Station) == 0)) continue;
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
      if (On(module, iv::Deactivatable) == 0) Reactivate(module);
    }
    Self(iv::ContentsActive) = 1;
  }
  return {};
}

GAME_SCRIPT(ActivateMyModules) {
  for (Value i = 0; i < Self(iv::ModuleCount); i += 1) Reactivate(Self(iv::ModuleList)[i]);
  return {};
}

}  // namespace game
