// Keycards for persons: a card carries a security level and the ship whose doors it opens.
#include "game/guards/guards.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"

namespace game {

// The card of a ship that has split serves every piece: it names the id they share.
GAME_SCRIPT(GivePersonSecurityLevelForShip) {
  Value person = Arg(0), level = Arg(1), ship = Arg(2);
  if (Exists(ship) && On(ship, bv::object_index) == oShip) ship = On(ship, iv::OriginalID);
  Value card = instance_create(0, 0, oKeycard);
  On(card, iv::Security) = level;
  On(card, iv::OriginalShip) = ship;
  for (With w(card); w.Next();) UpdateKeycardUseHandle();
  AddToInventory(card, person);
  return {};
}

}  // namespace game
