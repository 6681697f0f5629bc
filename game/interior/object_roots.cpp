// The roots of the object tree. oEverything marks every world object unmoved at the start of each
// step; oNotShips gives everything that is no ship the common movement variables when it is made
// and moves it to its place at the end of each step (after every Step handler has seen the
// positions of the step before, and after its ship has moved); oHitableThings adds what a bullet
// needs of the things it can hit: a radius from the bounding box, a life flag and a clear damage
// signal.
#include "game/interior/interior.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/world_scripts.h"

namespace game {

// The camera's re-centring marks what it moved in this step; a ship's end step moves only what it
// did not, so the mark must be cleared here or no ship would ever move.
GAME_EVENT(oEverything, Step, 1) {
  Self(iv::Updated) = 0;
  Self(iv::MovedByCameraThisFrame) = 0;
  return {};
}

GAME_EVENT(oNotShips, Create, 0) {
  InitialiseVelocities();
  return {};
}

GAME_EVENT(oNotShips, Step, 2) {
  UpdatePosition();
  return {};
}

// The radius is taken from the box the instance has now: a child that scales itself afterwards
// works it out again.
GAME_EVENT(oHitableThings, Create, 0) {
  event_inherited();
  Self(iv::Dead) = 0;
  Self(iv::Radius) = (Self(bv::bbox_right) - Self(bv::bbox_left)) / 2;
  ResetDamageSignal();
  return {};
}

}  // namespace game
