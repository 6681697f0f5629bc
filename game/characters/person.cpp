// oPerson, the base of everyone who walks aboard, and oLegs, the companion that holds a person's
// legs skeleton. The create event gives every person its movement, body and equipment variables;
// the order matters where a later step overrides an earlier one (the radius ends at 10 and the
// slow-down distance at 1, whatever the initialisers set). The destroy event takes the person's
// items and legs with it.
#include "game/characters/characters.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/ui_scripts.h"
#include "game/generated/world_scripts.h"

namespace game {

namespace person_local {

// The guard kit types of the game's kit enumeration: one flag each.
constexpr int kKitTypes = 14;

// Every item of one of the person's item arrays, woken first so that a deactivated one is found.
void DestroyItems(InstanceSlot items, InstanceSlot count) {
  for (Value i = 0; i < Self(count); i += 1) {
    Value item = Self(items)[i];
    Reactivate(item);
    for (With w(item); w.Next();) DestroyInstance();
  }
}

}  // namespace person_local

GAME_EVENT(oPerson, Create, 0) {
  event_inherited();
  Self(iv::Female) = choose(1, 0);
  InitialiseVelocities();
  InitialisePathfinder();
  InitialiseHumanMovement();
  Self(iv::Dead) = 0;
  Self(iv::Radius) = 10;
  Self(iv::DecelerationDistance) = 1;
  Self(iv::Weight) = 70;
  Self(iv::Squishy) = 1;
  Self(iv::Type) = "Person";
  Self(iv::PassiveInventoryCount) = 0;
  Self(iv::AvoidPersonFore) = 0;
  Self(iv::AvoidPersonStarboard) = 0;
  for (int k = 0; k < person_local::kKitTypes; ++k) Self(iv::Kit)[k] = 0;
  Self(iv::Hacked) = 0;
  Self(iv::InventoryCount) = 0;
  Self(iv::PassiveInventoryCount) = 0;
  Self(iv::MyLegs) = oNoone;
  Self(iv::BodyImpactSoundRadius) = 32;
  Self(iv::FramesInsideWall) = 0;
  return {};
}

// A caller that wants to keep an item takes it out of the arrays before the person goes.
GAME_EVENT(oPerson, Destroy, 0) {
  person_local::DestroyItems(iv::Inventory, iv::InventoryCount);
  person_local::DestroyItems(iv::PassiveInventory, iv::PassiveInventoryCount);
  DestroyMyLegs();
  event_inherited();
  return {};
}

GAME_EVENT(oLegs, Create, 0) {
  InitialiseLegs();
  return {};
}

// The owner draws its legs with its own skeleton; an empty draw event keeps the runner from
// drawing the legs sprite at the legs' own place.
GAME_EVENT(oLegs, Draw, 0) { return {}; }

// Two guards that missions use: a rescue agent held aboard, who starts knocked out, and an
// objective guard, drawn over a red cross, whose removal completes the tip about it.
GAME_EVENT(oRescueAgent, Create, 0) {
  event_inherited();
  InitialiseStateMachine("Unconscious");
  return {};
}

GAME_EVENT(oObjectiveEnemy, Destroy, 0) {
  event_inherited();
  if (Global(gv::Objective) == SelfId()) ProgressTip(On(oTips, iv::ObjectiveEnemyTipIndex), 100);
  return {};
}

// The cross first, so it lies under the guard.
GAME_EVENT(oObjectiveEnemy, Draw, 0) {
  draw_sprite(sRedCross, 0, Self(bv::x), Self(bv::y));
  event_inherited();
  return {};
}

}  // namespace game
