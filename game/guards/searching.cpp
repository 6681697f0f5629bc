// A guard who has lost the player chooses the next module to rush into: through a doorway it stands
// at, in the direction the player was last seen moving, or the next module of its search list
// from a random start, panicking when none has a free spot. The module it came from is never
// chosen by the first two.
#include "game/guards/guards.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"

namespace game {

namespace searching_local {

bool RushInto(const Value& module) {
  return Truth(RushToEmptyPositionInModule(On(module, iv::Fore), On(module, iv::Starboard), Self(iv::Parent)));
}

bool Searchable(const Value& next) { return next != oNoone && next != Self(iv::PreviousModule); }

}  // namespace searching_local

// The reach round a doorway is a square, not a circle; a room's side needs its wall flag too.
GAME_SCRIPT(SearchNearDoorway) {
  Value module = Self(iv::CurrentModule);
  if (module == oNoone) return 0;
  Value relFore = Self(iv::Fore) - On(module, iv::Fore);
  Value relStarboard = Self(iv::Starboard) - On(module, iv::Starboard);
  for (Value i = 0; i < 4; i += 1) {
    if (!DoorwayInDirectionByIndex(module, i)) continue;
    Value word = DirectionIndexToWords(i);
    Value angle = WordsToDegrees(word);
    Value offset, range;
    if (On(module, iv::Corridor)) {
      offset = 32;
      range = 32;
    } else {
      if (!WallInDirectionByIndex(module, i)) continue;
      offset = 96;
      range = 48;
    }
    Value doorFore = lengthdir_x(offset, angle), doorStarboard = lengthdir_y(offset, angle);
    if (!PositionsWithinRange(relFore, relStarboard, doorFore, doorStarboard, range)) continue;
    Value next = ModuleInDirection(module, word);
    if (searching_local::Searchable(next) && searching_local::RushInto(next)) return 1;
  }
  return 0;
}

// The hunted direction is used once, whether or not it leads anywhere.
GAME_SCRIPT(SearchPlayersMovementDirection) {
  Value module = Self(iv::CurrentModule);
  if (module == oNoone) return {};
  Value result = 0;
  if (Self(iv::DirectionToHunt) != -1) {
    Value i = Mod(round(AsAngle(Self(iv::DirectionToHunt)) / 90), 4);
    Self(iv::DirectionToHunt) = -1;
    Value next = ModuleInDirection(module, DirectionIndexToWords(i));
    if (searching_local::Searchable(next) && DoorwayInDirectionByIndex(module, i))
      result = searching_local::RushInto(next) ? 1 : 0;
  }
  return result;
}

// Each listed module is tried once, in list order from a random start, wrapping round; an empty
// list tries none.
GAME_SCRIPT(SearchNewModuleOrPanic) {
  Value count = Count(Self(iv::SearchModulesCount));
  Value index = RandomIntRangeClamp(0, count - 1);
  bool rushed = false;
  for (Value tried = 0; tried < count && !rushed; tried += 1) {
    rushed = searching_local::RushInto(Self(iv::SearchModules)[index]);
    index = Mod(index + 1, count);
  }
  if (!rushed) ChangeStateTo("Panicking");
  return {};
}

}  // namespace game
