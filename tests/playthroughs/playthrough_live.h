// The running game's state by name, for the steering of a playthrough: given by the runner, which
// holds the game's names (the manifest's) and plays the game in this process.
#pragma once
#include <cstdint>
#include <string>

#include "game/script/script.h"
#include "playthrough_file.h"

namespace playthrough::live {

// The object's index, -1 when the game has none of that name.
int32_t Object(const std::string& name);
// A variable (user or built-in) of an instance; false when the game has no such variable or the
// instance none of it.
bool Read(int64_t instance, const std::string& variable, game::Value* out);
// A global variable; false when the game has none of that name.
bool ReadGlobal(const std::string& name, game::Value* out);
// Whether the value holds the check's comparison (its op and literal).
bool Holds(const game::Value& v, const Check& c);
// Whether the check holds now, with what it read; why it does not (or cannot be read).
bool CheckNow(const Check& c, std::string* value, std::string* why);

}  // namespace playthrough::live
