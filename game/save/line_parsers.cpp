// The line parsers the game's text files are read with: a section line ("<Name>") sets the
// reader's ReadMode; a key line is "key = value", read as its key, its value text or its value
// as a number, a boolean or a number within bounds.
#include "game/generated/builtins.h"
#include "game/generated/instance_variables.h"
#include "game/generated/save_scripts.h"

namespace game {

GAME_SCRIPT(LineSetsReadMode) {
  Value line = Arg(0);
  if (!(string_char_at(line, 1) == "<")) return false;
  Self(iv::ReadMode) = string_copy(line, 2, string_length(line) - 2);
  return true;
}

GAME_SCRIPT(Field) {
  Value line = Arg(0);
  Value at = string_pos(" = ", line);
  if (at == 0) return string_copy(line, 1, string_length(line) - 1);
  return string_copy(line, 1, at - 1);
}

GAME_SCRIPT(StringData) {
  Value line = Arg(0);
  Value at = string_pos(" = ", line);
  if (at == 0) return "";
  return string_copy(line, at + 3, string_length(line) - (at + 2));
}

GAME_SCRIPT(NumberData) { return real(StringData(Arg(0))); }

// At least 1, within the comparison tolerance: "0.99" is false, "2" true.
GAME_SCRIPT(BooleanData) { return NumberData(Arg(0)) >= 1; }

// A value outside the bounds gives the default; a bound itself stays.
GAME_SCRIPT(NumberDataWithinLimits) {
  Value number = NumberData(Arg(0));
  if (number < Arg(1) || number > Arg(2)) return Arg(3);
  return number;
}

}  // namespace game
