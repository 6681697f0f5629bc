// The script utilities every other part of the game calls: sets, lists and arrays, maths and
// geometry, direction words, easing and pulses, timers and game time, text and time strings,
// and instance checks. Each is a compiled script, called through its generated wrapper
// (`Exists(id)`, `SetAdd(set, value)` ...) that utilities_scripts.h declares; each file includes
// the slot tables and the other folders' script headers it uses.
#pragma once
#include "game/generated/utilities_scripts.h"
#include "game/script/runtime_constants.h"

struct ScriptValue;

namespace game {

// What SetContains(set, member) answers, 1 or 0, worked on the two records without a call where
// the set is a map named by a real and the member's mark is a number; -1 for anything else, which
// only the script answers (its builtins report what is wrong). For callers that ask it many times
// a step of values they already hold.
int SetContainsInPlace(const ScriptValue* set, const ScriptValue* member);

// SetContainsInPlace for a member that is a text, with the answer kept per text: asked again with
// the same set value, the same map there unchanged (its generation) and the same comparison
// epsilon, it answers what it answered before without building the text or hashing it. -1 as
// SetContainsInPlace, and then nothing is kept.
int SetContainsTextInPlace(const ScriptValue* set, const char* member);

// What HashObjectId answers for an id read as a whole number (its spread of ids over 100000 steps).
int64_t HashOfObjectId(int64_t id);

}  // namespace game
