// Loot in a ship's modules: a box in every loot room and, one time in eight, money or ammunition
// in a thruster, window or sensor module. None in the tutorial, and none in the module that holds
// a stolen, shipped or rescued objective.
#include "game/shipgen/contents.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/tutorial_scripts.h"

namespace game {

GAME_SCRIPT(AddLootToModule) {
  Value module = Arg(0);
  if (InTutorial()) return {};
  DebugLog("AddLootToModule:", module, "AddLootToModule");
  Value type = Self(iv::ObjectiveType);
  if (module == Self(iv::HighestSecurityModule) && type.IsString() &&
      (type.Text() == "Steal" || type.Text() == "Shipment" || type.Text() == "Rescue"))
    return {};

  bool lootRoom = On(module, iv::DecoSprite) == On(Self(iv::FactionObject), iv::LootRoom);
  Value loot = oLootBox;
  if (!lootRoom) {
    DebugLog("Not cargo module, adding ammo", "CargoSecurity");
    if (!RandomBoolean(0.125)) return {};
    loot = choose(oLootMoney, oLootMoney, oLootAmmo);
  }
  Value made = instance_create(Self(bv::x), Self(bv::y), loot);
  CopyTheLattersParentAndPosition(made, module);
  if (loot == oLootMoney || loot == oLootAmmo) {
    On(made, iv::Fore) += random_range(-64, 64);
    On(made, iv::Starboard) += random_range(-64, 64);
  }
  AddToParentsContents(made);
  On(module, iv::LootType) = loot;
  if (lootRoom) {
    // The box's decoration turns to face the way in.
    if (On(module, iv::AftDoorway)) On(module, iv::DecoAngle) = 180;
    else if (On(module, iv::StarboardDoorway)) On(module, iv::DecoAngle) = 270;
    else if (On(module, iv::PortDoorway)) On(module, iv::DecoAngle) = 90;
  }
  if (loot == oLootBox) On(made, iv::MyImageAngle) = On(module, iv::DecoAngle);
  return {};
}

GAME_SCRIPT(PlaceLootInSectorIfPossible) {
  Value sector = Arg(0);
  bool changed = false;
  for (Value i = 0; i < Self(iv::ModuleCount); i += 1) {
    Value module = Self(iv::ModuleList)[i];
    if (On(module, iv::Sector) == sector && On(module, bv::object_index) == oStandardModule &&
        On(module, iv::DecoSprite) == sNull) {
      On(module, iv::DecoSprite) = On(Self(iv::FactionObject), iv::LootRoom);
      On(module, iv::Corridor) = false;
      changed = true;
    }
  }
  return changed;
}

GAME_SCRIPT(RandomModuleInSector) {
  Value sector = Arg(0);
  std::vector<Value> found;
  for (Value i = 0; i < Self(iv::ModuleCount); i += 1) {
    Value module = Self(iv::ModuleList)[i];
    if (On(module, iv::Sector) == sector) found.push_back(module);
  }
  if (found.empty()) return oNoone;
  return found[irandom(static_cast<int>(found.size()) - 1).Int()];
}

}  // namespace game
