// The words of the four sides and corners of a ship-frame rectangle, and angle conversions.
#include "game/utilities/utilities.h"
#include "game/generated/builtins.h"
#include "game/generated/startup_scripts.h"

namespace game {

// Turns quarter turns into side words and back: indexes 0 to 3 and angles 0 to 270 both run Fore,
// Port, Aft, Starboard. The index comes from a whole-number division, so 179 gives 1.
GAME_SCRIPT(DegreesToIndex) { return static_cast<double>(Arg(0).Int() / 90); }

GAME_SCRIPT(DirectionIndexToWords) {
  Value i = Arg(0);
  if (i == 0) return "Fore";
  if (i == 1) return "Port";
  if (i == 2) return "Aft";
  if (i == 3) return "Starboard";
  return "";
}

// Nothing is wrapped first: 360 or -90 is reported, then gives the empty string.
GAME_SCRIPT(DegreesToWords) {
  Value degrees = Arg(0);
  if (degrees == 0) return "Fore";
  if (degrees == 90) return "Port";
  if (degrees == 180) return "Aft";
  if (degrees == 270) return "Starboard";
  Crash(Value("Degrees to words called on ") + string_format(degrees, 10, 10) + " which is not a multiple of 90");
  return "";
}

// Gives -1 for a non-string or an unknown word, because 0 already means Fore.
GAME_SCRIPT(WordsToDegrees) {
  Value word = Arg(0);
  if (!word.IsString()) return -1;
  if (word == "Fore") return 0;
  if (word == "Port") return 90;
  if (word == "Aft") return 180;
  if (word == "Starboard") return 270;
  return -1;
}

GAME_SCRIPT(CornerIndexToWords) {
  Value i = Arg(0);
  if (i == 0) return "ForeStar";
  if (i == 1) return "ForePort";
  if (i == 2) return "AftPort";
  if (i == 3) return "AftStar";
  return "";
}

}  // namespace game
