// The colour each clause's texts are drawn in, on the board, the mission's heads-up reminder and
// the new-client page.
#include "game/missions/missions.h"
#include "game/generated/builtins.h"

namespace game {

// A type outside 1 to 5 (0 is no clause) gives no colour: its callers ask only for a real clause.
GAME_SCRIPT(GetColourForSpecialMissionType) {
  Value type = Arg(0);
  if (type == 1) return make_colour_rgb(104, 97, 204);  // Silent
  if (type == 2) return make_colour_rgb(214, 0, 0);     // Bloodless
  if (type == 3) return make_colour_rgb(0, 167, 255);   // Pacifist
  if (type == 4) return make_colour_rgb(0, 191, 85);    // Enigma
  if (type == 5) return make_colour_rgb(150, 150, 150);  // Ghost
  return {};
}

}  // namespace game
