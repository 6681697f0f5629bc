// Items: the damage mask and signal, the item record and its defaults, traits, the registry of
// item objects, traits and unique items with their lock status, and the item objects' shared
// events. Scripts are reached through their generated wrappers (items_scripts.h); each file
// includes the slot tables and the other folders' headers it uses. Lists and tables walk their
// counts through `Count`, so a count never set (a person never given an inventory, the registry
// before the game's start built it) counts as none instead of running on without end.
#pragma once
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/world_scripts.h"
#include "game/script/runtime_constants.h"
#include "game/script/value.h"

namespace game {

// Whether the item running the script carries the named trait.
inline bool SelfHasTrait(const char* trait) { return ItemHasTrait(SelfId(), trait) == 1; }

// Whether the trait rules know the name at all (a name they know may still not fit an item).
bool IsTraitName(const Value& name);

// A name in a log line: a name that is no text adds nothing.
inline Value TextOf(const Value& v) { return v.IsString() ? v : Value(""); }

// Runs with the target as self: whether it lies in the strip the aimed gadget `gadget` casts ahead
// of `holder`, its range long and its beam wide, through walls.
inline bool InGadgetStrip(const Value& gadget, const Value& holder) {
  return Truth(ObjectIsInPersonsRectangularAimZone(SelfId(), holder, On(gadget, iv::Range), On(gadget, iv::BeamWidth)));
}

// The opening of a gadget's step, run with the gadget as self: the parent item's step, then
// `generate` (which rolls the kind and traits and marks the gadget generated) while it is not
// generated yet, then the pick-up check.
void OpenGadgetStep(void (*generate)());
// The whole step of a charged gadget fired on release (the crashbeam's and the subverter's): the
// opening above, then, when it is carried, asked (`Activate` exactly 1) and holding a charge,
// `fire`, which gives false when it spent the last charge and the gadget is gone, ending the step;
// otherwise the request is cleared, served or not.
void ChargedGadgetStep(void (*generate)(), bool (*fire)());

// Whether the stash turns an item away for this owner (a simulation's character, or the player
// while the tutorial's character is played), and whether a sale is turned away (the tutorial):
// callers that would first take the item out of an inventory ask before they let go of it.
bool StashRefuses(const Value& owner);
bool SaleRefuses();

}  // namespace game
