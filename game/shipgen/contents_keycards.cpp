// A keycard of a chosen level laid on the floor of a chosen module, one to two grid units off its
// middle on each axis. It counts only on the ship it was generated on.
#include "game/shipgen/contents.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"

namespace game {

// A module that is not there gets no keycard; developer mode reports it.
GAME_SCRIPT(AddKeycardToModule) {
  Value module = Arg(0), level = Arg(1);
  if (!Exists(module)) {
    if (!DebugExists(module)) Crash("Trying to add keycard to nonexisting module");
    return {};
  }
  Value keycard = instance_create(Self(bv::x), Self(bv::y), oKeycard);
  CopyTheLattersParentAndPosition(keycard, module);
  AddToParentsContents(keycard);
  Value unit = Self(iv::UnitSize);
  Value side = choose(1, -1);
  Value distance = random_range(unit, 2 * unit);
  On(keycard, iv::Fore) += side * distance;
  side = choose(1, -1);
  distance = random_range(unit, 2 * unit);
  On(keycard, iv::Starboard) += side * distance;
  Value ship = On(module, iv::Parent);
  // A plain room shows as a loot room once it holds a keycard.
  if (On(module, bv::object_index) == oStandardModule)
    On(module, iv::DecoSprite) = On(Global(gv::Factions)[On(ship, iv::FactionIndex)], iv::LootRoom);
  Value sector = On(module, iv::Sector);
  if (On(sector, iv::InteriorType) == "Corridor") On(sector, iv::InteriorType) = "Room";
  On(keycard, iv::FactionIndex) = On(ship, iv::FactionIndex);
  On(keycard, iv::Security) = level;
  On(keycard, iv::OriginalShip) = On(keycard, iv::Parent);
  for (With w(keycard); w.Next();) UpdateKeycardUseHandle();
  return {};
}

}  // namespace game
