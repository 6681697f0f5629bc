// People: the person base object and its legs, the two skeletons every person is drawn from, the
// animation setters and each step's frames, random looks; and the roster's small rules and names.
// Scripts are reached through their generated wrappers (characters_scripts.h); each file includes
// the slot tables and the other folders' headers it uses.
#pragma once
#include "game/generated/characters_scripts.h"
#include "game/script/runtime_constants.h"
#include "game/script/value.h"

namespace game {
// Whether a character of this name would have no file of its own: a file is saved under it, or a
// character in the room other than `except` is saved under the same file (the file name, not the
// name, is what two characters must not share: names that differ only in a folder separator or in
// letter case share one file).
bool CharacterNameTaken(const Value& name, const Value& except);
}  // namespace game
