// New characters made at random: the player object's creation names them and sets their looks;
// here they get a starting kit (hands first, a weapon, one more item), a facing, starting money
// scaled by the galaxy's economy, and sometimes a special pod of a faction whose stronghold is gone.
#include "game/characters/characters.h"
#include "game/generated/liberation_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"

namespace game {

namespace random_characters_local {

constexpr double kStartingAmmo = 24;

// Creates an item at the character's position and puts it into the character's inventory.
Value GiveNewItem(const Value& character, const Value& object) {
  Value item = instance_create(On(character, bv::x), On(character, bv::y), object);
  AddToInventory(item, character);
  return item;
}

}  // namespace random_characters_local

GAME_SCRIPT(CreateRandomCharacter) {
  using namespace random_characters_local;
  Value x = Arg(0), y = Arg(1);
  Value character = instance_create(x, y, oPlayer);
  GiveNewItem(character, oHands);
  if (RandomBoolean(0.9)) {
    GiveNewItem(character, choose(oWrench, oWrench, oDagger, oSword));
  } else {
    Value rarity = choose(0, 1, 1, 2);
    GivePersonAGunOfRarityAndAmmo(character, rarity, kStartingAmmo);
  }
  DebugLog("InventoryCount", On(character, iv::InventoryCount), "NoMeleeWeapon");
  Value second = irandom_range(1, 5);
  if (second == 1) {
    GivePersonAGunOfRarityAndAmmo(character, 1, kStartingAmmo);
  } else {
    Value gadget = GiveNewItem(character, choose(oStealthShield, oTeleporter, oTeleporter, oTeleporter, oGrenade,
                                                 oGrenadeLauncher, oEmergencyShield, oKeyCloner, oSubverter, oFrazzler));
    On(gadget, iv::Rarity) = choose(1, 2, 2);
  }
  AssignAsPrimaryItem(On(character, iv::Inventory)[1], character);
  if (On(character, iv::InventoryCount) > 2) AssignAsSecondaryItem(On(character, iv::Inventory)[2], character);
  On(character, iv::MyImageAngle) = random_range(0, 360);
  Value coins = choose(1, 2, 3, 4, 5);
  On(character, iv::Money) = coins * Global(gv::CurrencyMultiplier);
  On(character, iv::MoneyFromEconomy) = Global(gv::Economy) * Global(gv::CurrencyMultiplier);
  On(character, iv::Money) += On(character, iv::MoneyFromEconomy);

  // A faction beaten (its stronghold gone) unlocks its pod for new characters.
  struct Unlock {
    int32_t faction;
    int podType;
  };
  const Unlock unlocks[] = {{oFactionFoundry, 4}, {oFactionSovereign, 1}, {oFactionGlitchers, 2}, {oFactionOffworld, 3}};
  Value n = 0;
  for (const Unlock& u : unlocks) {
    if (StrongholdForFactionIndex(On(u.faction, iv::FactionIndex)) == oNoone) {
      On(character, iv::SpecialPods)[n] = u.podType;
      n += 1;
    }
  }
  if (RandomBoolean(n / 4)) On(character, iv::SpecialPodType) = On(character, iv::SpecialPods)[irandom(n - 1)];
  return character;
}

GAME_SCRIPT(CreateRandomCharacterNearStation) {
  Value station = Arg(0), direction = Arg(1);
  Value distance = On(oCamera, iv::HUDTrackingRange) * 0.2;
  Value x = On(station, bv::x) + lengthdir_x(distance, direction);
  Value y = On(station, bv::y) + lengthdir_y(distance, direction);
  Value character = CreateRandomCharacter(x, y);
  On(character, iv::MyStation) = station;
  return character;
}

}  // namespace game
