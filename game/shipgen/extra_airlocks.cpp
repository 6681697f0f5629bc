// One extra airlock for a ship of high security, on an outer wall of a plain module in a segment
// of low security, away from windows and other airlocks.
#include "game/shipgen/sectors.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"

namespace game {

// Gathers the ship's secured segments whose level lies from 1 up to a third of the ship's own,
// then offers them one by one to AddAirlockToSegment until one reports success. That method tries
// the segment's modules and their four sides in random order, asking AnyModuleInDirection whether
// a side faces open space. It must run after segments and security levels are set, and before
// FinishGeneratingShip destroys the segments. A ship below level 4, or without a suitable segment
// or wall, is left unchanged.
GAME_SCRIPT(AddAdditionalAirlocks) {
  const bool qualifies = Self(iv::Security) >= 4;
  // A third of the ship's level, so the extra way in never opens deep inside the ship.
  Value highest = floor(Value(Self(iv::Security)) / 3);
  Value candidates = Value();
  int32_t count = 0;
  for (Value n = 0; n < Self(iv::SegmentCount); n += 1) {
    Value segment = Self(iv::Segments)[n];
    if (qualifies && On(segment, iv::Security) >= 1 && On(segment, iv::Security) <= highest && On(segment, iv::HasSecurity))
      candidates.Set(count++, segment);
  }
  if (count == 0) return {};
  Value start = irandom_range(0, count - 1);
  // Wraps round from the random start so each candidate gets one try: with 3 candidates and start
  // 2, the order is 2, 0, 1.
  for (int32_t k = 0; k < count; ++k)
    if (AddAirlockToSegment(candidates[(start.Int() + k) % count]) > 0.5) break;
  return {};
}

GAME_SCRIPT(AddAirlockToSegment) {
  Value result = 0;
  for (With segment(Arg(0)); segment.Next();) {
    DebugLog("Adding Airlock to segment:", Self(iv::ModuleCount), "Airlocks");
    bool hasAirlock = false;
    for (Value n = 0; n < Self(iv::ModuleCount); n += 1)
      if (On(Self(iv::ModuleList)[n], iv::MyAirlock) != oNoone) hasAirlock = true;
    if (hasAirlock) {
      DebugLog("Segment already has an airlock, doing nothing", "Airlocks");
      break;
    }
    Value order = RandomIndexArray(Self(iv::ModuleCount));
    // The break below leaves only the loop over sides, so the result test is what stops further
    // modules from getting an airlock too.
    for (Value n = 0; n < Self(iv::ModuleCount) && !result; n += 1) {
      Value module = Self(iv::ModuleList)[order[n]];
      Value first = irandom_range(0, 3);
      for (int k = 0; k < 4; ++k) {
        Value direction = Mod(first + k, 4);
        if (On(module, bv::object_index) != oStandardModule) continue;
        if (AnyModuleInDirection(module, DirectionIndexToWords(direction)) > 0.5) continue;
        if (NearbyWindowOrAirlock(module) > 0.5) continue;
        DebugLog("AddingAirlock", "Airlocks");
        CreateAirlock(module, direction * 90, 0);
        // GiveModuleADecoSprite skips corridors, so clearing the mark stops that test from ruling
        // this module out.
        On(module, iv::Corridor) = 0;
        result = 1;
        break;
      }
    }
  }
  return result;
}

GAME_SCRIPT(AnyModuleInDirection) {
  Value module = Arg(0), direction = Arg(1);
  int rowStep = 0, columnStep = 0;
  if (direction == "Fore") rowStep = 1;
  else if (direction == "Port") columnStep = -1;
  else if (direction == "Aft") rowStep = -1;
  else if (direction == "Starboard") columnStep = 1;
  Value ship = On(module, iv::Parent);
  Value row = On(module, iv::Row) + rowStep, column = On(module, iv::Column) + columnStep;
  // Looks past empty cells to the grid's edge, so a module across a gap also blocks the side.
  while (row >= 0 && row < On(ship, iv::ModulesLong) && column >= 0 && column < On(ship, iv::ModulesWide)) {
    if (On(ship, iv::ModuleGrid)(row, column) != oNoone) return 1;
    row += rowStep;
    column += columnStep;
  }
  return 0;
}

GAME_SCRIPT(AddAirlockToShip) { return {}; }

GAME_SCRIPT(AddModulesToLatestSegment) {
  Crash("AddModulesToLatestSegment is deprecated");
  return {};
}

}  // namespace game
