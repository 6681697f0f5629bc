// Keycards for persons: a card carries a security level and the ship whose doors it opens. A card
// given to a guard makes the guard a pickpocket's mark: its use handle offers to steal it.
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

// A level below 1 is the caller's mistake: it is reported and the card is still given.
GAME_SCRIPT(GiveThisPersonAKeycard) {
  Value person = Arg(0), level = Arg(1);
  Value card = instance_create(0, 0, oKeycard);
  On(card, iv::OriginalShip) = On(person, iv::Parent);
  On(card, iv::Security) = level;
  for (With w(card); w.Next();) UpdateKeycardUseHandle();
  if (level < 1) Crash("Trying to give someone a level", On(card, iv::Security), "keycard, makes no sense");
  AddToInventory(card, person);
  if (IsInstanceOf(person, oEnemy)) {
    Value handle = On(person, iv::UseHandle);
    On(handle, iv::Interactive) = true;
    On(handle, iv::UseTip) = "Steal keycard";
  }
  return {};
}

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
