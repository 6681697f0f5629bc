// Growing the sectors of one segment from its first module: a sector of a random template with a
// corner on the start module, then, depth first, a further sector from every free neighbouring
// module of the same segment, each joined by one doorway to the sector it grew from. The working
// state is the ship's, shared by every nested call; each call reads it before calling deeper.
#include "game/shipgen/sectors.h"
#include "game/generated/builtins.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"

namespace game {

// After "No sector type fits here" the last template tried is gone, and after "Previous sector
// does not exist" there is no chain to copy: growth from that start module stops there instead of
// going on with an instance that does not exist.
GAME_SCRIPT(CreateSectorsStartingFrom) {
  Value start = Arg(0);
  Self(iv::SectorStartModule) = start;
  if (!(Exists(start) > 0.5) || On(start, iv::Segment) != Self(iv::CurrentSegment)) return {};
  Value existing = On(start, iv::Sector);
  if (Exists(existing) > 0.5) {
    // A sector placed by hand joins the tree the first time growth reaches it.
    if (On(existing, iv::PrecedingSectorCount) != -1) return {};
    Self(iv::ThisSector) = existing;
  } else {
    Value types = Value();
    int32_t count = 0;
    types.Set(count++, oSector1x1Corridor);
    // All three draws are made whatever the ship is.
    Value longRoom = random(1) < 0.6;
    Value wideRoom = random(1) < 0.3 && Self(iv::Practice) == 0;
    Value freight = random(1) < 1 && Self(iv::Practice) == 0;
    if (longRoom) types.Set(count++, oSector1x3Room);
    if (wideRoom) types.Set(count++, oSector2x3Room);
    if (freight) types.Set(count++, oSector3x3Freight);
    Self(iv::SectorTypes) = types;
    Self(iv::SectorIndexToTry) = irandom(count - 1);
    Value placed = TryToPlaceSectorOfType(Self(iv::SectorTypes)[Self(iv::SectorIndexToTry)]);
    for (int32_t tried = 1; !placed && tried < count; ++tried) {
      Self(iv::SectorIndexToTry) = Mod(Self(iv::SectorIndexToTry) + 1, count);
      placed = TryToPlaceSectorOfType(Self(iv::SectorTypes)[Self(iv::SectorIndexToTry)]);
    }
    if (!placed) {
      Crash("No sector type fits here");
      return {};
    }
  }
  Value sector = Self(iv::ThisSector);
  Value previousModule = Self(iv::ModuleFromPreviousSector);
  if (Exists(previousModule) > 0.5) {
    JoinModulesFromAdjacentSectors(Self(iv::SectorStartModule), previousModule, 0);
    Value previous = On(previousModule, iv::Sector);
    if (!(Exists(previous) > 0.5)) {
      Crash("Previous sector does not exist");
      return {};
    }
    // An independent copy: the chains of two sectors never share an array.
    Value chain = Value();
    Value previousChain = On(previous, iv::PrecedingSectors);
    Value count = On(previous, iv::PrecedingSectorCount);
    for (int32_t i = 0; i < previousChain.Length(); ++i) chain.Set(i, previousChain[i]);
    chain.Set(count, previous);
    On(sector, iv::PrecedingSectors) = chain;
    On(sector, iv::PrecedingSectorCount) = count + 1;
  } else {
    On(sector, iv::PrecedingSectorCount) = 0;
    On(sector, iv::Exits) = 1;
  }
  if (Self(iv::Snaking)) CreateSectorsAdjacentToSector(sector);
  return {};
}

GAME_SCRIPT(CreateSectorsAdjacentToSector) {
  Value sector = Arg(0);
  Value aft = On(sector, iv::AftMost), fore = On(sector, iv::ForeMost);
  Value port = On(sector, iv::PortMost), starboard = On(sector, iv::StarboardMost);
  if (fore < aft || starboard < port) Crash("Values backwards");
  Value foreAftFirst = choose(1, 0);
  auto foreAndAft = [&] {
    for (Value k = port; k <= starboard; k += 1) {
      JoinSectorOnInDirection(Self(iv::ModuleGrid)(aft, k), "Aft");
      JoinSectorOnInDirection(Self(iv::ModuleGrid)(fore, k), "Fore");
    }
  };
  auto portAndStarboard = [&] {
    for (Value i = aft; i <= fore; i += 1) {
      JoinSectorOnInDirection(Self(iv::ModuleGrid)(i, port), "Port");
      JoinSectorOnInDirection(Self(iv::ModuleGrid)(i, starboard), "Starboard");
    }
  };
  if (foreAftFirst) {
    foreAndAft();
    portAndStarboard();
  } else {
    portAndStarboard();
    foreAndAft();
  }
  return {};
}

GAME_SCRIPT(JoinSectorOnInDirection) {
  Value module = Arg(0), direction = Arg(1);
  if (!(Exists(module) > 0.5)) {
    Crash("Joining sector onto module that doesn't exist");
    DebugLog("Module didn't exist, couldn't join on sectors", "SectorExistence");
    return {};
  }
  Value row = On(module, iv::Row), column = On(module, iv::Column);
  if (direction == "Aft") row -= 1;
  else if (direction == "Fore") row += 1;
  else if (direction == "Port") column -= 1;
  else if (direction == "Starboard") column += 1;
  else Crash("Invalid direction");
  if (IsInShipBounds(row, column) > 0.5) {
    Value next = Self(iv::ModuleGrid)(row, column);
    if (Exists(next) > 0.5 && On(next, iv::Segment) == Self(iv::CurrentSegment)) {
      Self(iv::ModuleFromPreviousSector) = module;
      CreateSectorsStartingFrom(next);
    }
  }
  return {};
}

// Needs at least one sector in the list.
GAME_SCRIPT(FindAndRemoveClosestDeadEnd) {
  Value best = Self(iv::DeadEnds)[0];
  Value bestIndex = 0;
  for (Value i = 1; i < Self(iv::DeadEndCount); i += 1) {
    Value candidate = Self(iv::DeadEnds)[i];
    if (On(candidate, iv::PrecedingSectorCount) < On(best, iv::PrecedingSectorCount)) {
      best = candidate;
      bestIndex = i;
    }
  }
  for (Value i = bestIndex; i + 1 < Self(iv::DeadEndCount); i += 1) Self(iv::DeadEnds)[i] = Self(iv::DeadEnds)[i + 1];
  Self(iv::DeadEndCount) -= 1;
  Self(iv::DeadEnds)[Self(iv::DeadEndCount)] = oNoone;
  return best;
}

}  // namespace game
