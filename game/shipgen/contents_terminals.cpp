// Terminals against the walls of a ship's modules: a spread over the whole ship with a chance per
// module and at most five per segment, one for certain in a given sector, and one on request. Each
// terminal is registered with its module, its ship and its segment, and faces into its module.
#include "game/shipgen/contents.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"

namespace game {
namespace contents_terminals_local {

// Writes the names of the module's sides that have a wall and no doorway into the ship's
// PossibleWalls (fore, aft, port, starboard) and gives their count; slots past it are left over.
Value WorkOutPossibleWalls(const Value& module) {
  Value n = 0;
  struct Side {
    const char* name;
    InstanceSlot wall, doorway;
  };
  const Side sides[4] = {{"Fore", iv::ForeWall, iv::ForeDoorway},
                         {"Aft", iv::AftWall, iv::AftDoorway},
                         {"Port", iv::PortWall, iv::PortDoorway},
                         {"Starboard", iv::StarboardWall, iv::StarboardDoorway}};
  for (const Side& side : sides) {
    if (On(module, side.wall) && !On(module, side.doorway)) {
      Self(iv::PossibleWalls)[n] = side.name;
      n += 1;
    }
  }
  return n;
}

}  // namespace contents_terminals_local

GAME_SCRIPT(AddTerminalsToShip) {
  using namespace contents_terminals_local;
  DebugLog("Adding Terminals", "GuardsAtTerminals");
  Value order = RandomIndexArray(Self(iv::ModuleCount));
  for (Value i = 0; i < Self(iv::ModuleCount); i += 1) {
    Value k = order[i];
    Value module = Self(iv::ModuleList)[k];
    Value segment = On(module, iv::Segment);
    Value chance = On(segment, iv::TerminalCount) < 5 ? 0.7 : 0;
    if (On(module, iv::Corridor)) continue;
    if (On(module, iv::Security) != On(segment, iv::Security)) continue;
    if (!RandomBoolean(chance)) continue;
    Value n = WorkOutPossibleWalls(module);
    DebugLog("Module:", k, "PossibleWalls:", n, "TerminalDebug");
    if (n > 0) {
      Value w = irandom_range(0, n - 1);
      DebugLog("Adding terminal to module in addterminalstoship", "GuardsAtTerminals");
      AddTerminalToModule(module, Self(iv::PossibleWalls)[w]);
    }
  }
  if (Self(iv::HasIntel)) {
    // A ship that got no terminal here has nowhere to keep its intel: the step ends without it
    // rather than marking an instance that is not there.
    if (!(Self(iv::TerminalCount) > 0)) return {};
    Value terminal = Self(iv::Terminals)[irandom_range(0, Self(iv::TerminalCount) - 1)];
    On(terminal, iv::HasIntel) = true;
  }
  return {};
}

GAME_SCRIPT(AddTerminalsToSector) {
  using namespace contents_terminals_local;
  Value sector = Arg(0);
  bool added = false;
  Value foreExtent = On(sector, iv::ForeMost) - On(sector, iv::AftMost) + 1;
  Value foreOrder = RandomIndexArray(foreExtent);
  Value starboardExtent = On(sector, iv::StarboardMost) - On(sector, iv::PortMost) + 1;
  Value starboardOrder = RandomIndexArray(starboardExtent);
  for (Value i = 0; i < foreExtent && !added; i += 1) {
    for (Value j = 0; j < starboardExtent && !added; j += 1) {
      Value f = foreOrder[i] + On(sector, iv::AftMost);
      Value s = starboardOrder[j] + On(sector, iv::PortMost);
      Value module = Self(iv::ModuleGrid)(f, s);
      Value n = IsInstanceOf(module, oWindowModule) ? Value(0) : WorkOutPossibleWalls(module);
      DebugLog("Module:", f, ",", s, "PossibleWalls:", n, "TerminalDebug");
      if (n > 0) {
        Value w = irandom_range(0, n - 1);
        AddTerminalToModule(module, Self(iv::PossibleWalls)[w]);
        added = true;
      }
    }
  }
  return {};
}

// A module that is not there gets no terminal: after the report the new terminal is taken back and
// the script gives no instance, so nothing is registered for a module that does not exist.
GAME_SCRIPT(AddTerminalToModule) {
  Value module = Arg(0), wall = Arg(1);
  Value terminal = instance_create(Self(bv::x), Self(bv::y), oTerminal);
  On(terminal, iv::Module) = module;
  On(terminal, bv::sprite_index) =
      On(Global(gv::Factions)[On(On(module, iv::Parent), iv::FactionIndex)], iv::TerminalSprite);
  if (!Exists(module)) {
    Crash("Module we're trying to add a terminal to does not exist");
    for (With w(terminal); w.Next();) instance_destroy();
    return oNoone;
  }
  On(module, iv::Terminal) = terminal;
  CopyTheLattersParentAndPosition(terminal, module);
  AddToParentsContents(terminal);
  On(terminal, iv::OriginalShip) = On(terminal, iv::Parent);
  for (With w(On(terminal, iv::Parent)); w.Next();) {
    Self(iv::Terminals)[Self(iv::TerminalCount)] = terminal;
    Self(iv::TerminalCount) += 1;
  }
  DebugLog("Adding terminal to segment", "GuardsAtTerminals");
  Value segment = On(module, iv::Segment);
  On(segment, iv::Terminals)[On(segment, iv::TerminalCount)] = terminal;
  On(segment, iv::TerminalCount) += 1;
  DebugLog("ThisModule.Segment.TerminalCount", On(segment, iv::TerminalCount), "GuardsAtTerminals");

  // On the Glitchers' ships a terminal stands 48 from the module's middle, on the others 80.
  Value distance = On(On(module, iv::Parent), iv::FactionIndex) == On(oFactionGlitchers, iv::FactionIndex) ? 48 : 80;
  if (wall == "Fore") {
    On(terminal, iv::Fore) += distance;
    On(terminal, iv::MyImageAngle) = 180;
  } else if (wall == "Aft") {
    On(terminal, iv::Fore) -= distance;
    On(terminal, iv::MyImageAngle) = 0;
  } else if (wall == "Starboard") {
    On(terminal, iv::Starboard) += distance;
    On(terminal, iv::MyImageAngle) = 90;
  } else if (wall == "Port") {
    On(terminal, iv::Starboard) -= distance;
    On(terminal, iv::MyImageAngle) = 270;
  }
  return terminal;
}

GAME_SCRIPT(AddTerminalToModuleWithChance) {
  Value module = Arg(0), chance = Arg(1), wall = Arg(2);
  if (On(module, iv::Terminal) != oNoone) return false;
  Value count = On(On(module, iv::Segment), iv::TerminalCount);
  if (count < 2) chance = 1;
  else if (count >= 4) chance = 0;
  if (RandomBoolean(chance)) {
    AddTerminalToModule(module, wall);
    return true;
  }
  return false;
}

}  // namespace game
