// The ships in space: the lookups that tie a ship's module grid to its own frame, the neighbours,
// doors and walls of a module by direction, the contents grid of who stands in each cell, sleep
// and waking of a whole ship with its importance, destroying a ship with everything aboard, the
// oShip object with its step order and culling, and the ship's drawing through pooled surfaces
// and icons (the pool manager, a ship's regions, room sprites, module drawing, the icon, the
// zoom-dependent icons and the trade-route line). Scripts are reached through their generated
// wrappers (ships_scripts.h); each file includes the slot tables and the other folders' script
// headers it uses.
#pragma once
#include "game/generated/ships_scripts.h"
#include "game/script/runtime_constants.h"
#include "game/script/source_line.h"
#include "game/script/value.h"

namespace game {

// floor as the builtin gives it (the real's floor, as a plain real), worked here for a real: the
// lookups take it at every call. Anything else goes to the builtin, with the caller's line.
Value FloorOf(const Value& v, SourceLine at = SourceLine::Here());

// What traffic and the rare shipment share, run with the spawner as self: a random station of
// another faction than the player's within three station separations of the pod and without a
// living incoming ship gets a new oShip as its IncomingShip, 1.3 sensor ranges ahead of the pod
// and up to one sensor range to a random side. Returns the ship, or oNoone (48) when there is no
// such station; `destination` is left naming the station chosen (or oNoone).
Value CreateShipAheadOfPod(Value& destination);

}  // namespace game

namespace game {

// Wakes a module of a ship; one that was asleep stands in its ship's frame at once. It kept the
// place it fell asleep at while the ship flew on, and what reads it before the next end step
// (drawing, a missile or the pod meeting the hull, the damage that woke it) would find it there.
void WakeModule(const Value& module);

// Stages of the ship's step event, run from it in their fixed order with the ship as self; they
// are steps of that event, not scripts of their own.
Value ShipProximityStage();                          // targets.cpp: 1 when another ship overlaps
void ShipTargetStage();                              // targets.cpp: choosing and marking the target
void ShipItemsOnPlayerExitStage();                   // secured_check.cpp
void ShipGuardCountStage();                          // secured_check.cpp
void ShipModuleActivationStage(const Value& close);  // activation.cpp: waking modules, fading
void ShipBreachCountdownStage();                     // activation.cpp
void ShipAutopilotStage();                           // flight_intents.cpp
bool ShipArrivalStage();                             // flight_intents.cpp: true once the ship docked
void ShipIntentStage();                              // flight_intents.cpp: speed by intent, fleeing
void ShipThrustStage();                              // thrust.cpp: thrust, speed caps, engine sounds

}  // namespace game
