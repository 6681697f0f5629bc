// The fixed contents of each module kind, given at the end of generation in the order of the
// ship's module list: the pilot at the bridge, the turrets' registration and timings, a fuel
// barrel in every thruster, the glass of a window, the faction of a sensor's heat radius, the
// shops of a station and loot in loot rooms. A security camera with its bypass panel can be put in
// a module on request.
#include "game/shipgen/contents.h"
#include "game/generated/liberation_scripts.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"

namespace game {
namespace contents_modules_local {

void AddPilot(const Value& module) {
  Value pilot = CreateEnemyOnShip(SelfId(), On(module, iv::Fore), On(module, iv::Starboard));
  On(module, iv::MyPilot) = pilot;
  On(pilot, iv::Name) = "Pilot " + On(pilot, iv::Name);
  On(pilot, iv::Controlling) = module;
  On(pilot, iv::MyImageAngle) = Self(iv::AngleOffset);
  Self(iv::MyPilot) = pilot;
}

void RegisterTurret(const Value& module) {
  On(module, iv::MyPilot) = oNoone;
  On(module, iv::FiringCooldown) = Self(iv::FiringCooldown);
  On(module, iv::AimingTime) = Self(iv::AimingTime);
  Self(iv::Turret)[Self(iv::TurretCount)] = module;
  On(module, iv::TurretIndex) = Self(iv::TurretCount);
  Self(iv::TurretCount) += 1;
}

void AddFuelBarrel(const Value& module) {
  Value barrel = instance_create(Self(bv::x), Self(bv::y), oFuelBarrel);
  On(module, iv::MyBarrel) = barrel;
  On(barrel, iv::MyThruster) = module;
  CopyTheLattersParentAndPosition(barrel, module);
  AddToParentsContents(barrel);
  On(barrel, iv::MyImageAngle) = Self(iv::AngleOffset);
}

// The glass stands in the window's outer wall, which it replaces.
void AddWindowGlass(const Value& module) {
  Value glass = CreateContentsOnTopOf(oWindowGlass, module);
  On(module, iv::MyWindow) = glass;
  Value angle = On(module, iv::MyImageAngle);
  On(glass, iv::MyImageAngle) = angle;
  Value distance = Self(iv::ModuleWidth) / 2 - 16;
  On(glass, iv::Fore) += lengthdir_x(distance, angle);
  On(glass, iv::Starboard) += lengthdir_y(distance, angle);
  if (angle == 0) On(module, iv::ForeWall) = 0;
  else if (angle == 90) On(module, iv::PortWall) = 0;
  else if (angle == 180) On(module, iv::AftWall) = 0;
  else if (angle == 270) On(module, iv::StarboardWall) = 0;
  On(glass, iv::MyModule) = module;
}

}  // namespace contents_modules_local

// Kinds are told by their exact object: a derived kind never takes its parent's row.
GAME_SCRIPT(AddContentsToModule) {
  using namespace contents_modules_local;
  Value module = Arg(0);
  Value kind = On(module, bv::object_index);
  if (kind == oBridgeModule) {
    AddPilot(module);
  } else if (kind == oTurretModule) {
    RegisterTurret(module);
  } else if (kind == oThrusterModule) {
    AddFuelBarrel(module);
    Self(iv::ThrusterCount) += 1;
    AddLootToModule(module);
  } else if (kind == oStationSingleModule) {
    StockAllShops(module);
  } else if (kind == oWindowModule) {
    AddWindowGlass(module);
    DebugLog("Type == oWindowModule", "AddLootToModule");
    AddLootToModule(module);
  } else if (kind == oSensorModule) {
    On(On(module, iv::MyRadius), iv::FactionIndex) = Self(iv::FactionIndex);
    DebugLog("Type == oSensorModule", "AddLootToModule");
    AddLootToModule(module);
  } else if (kind == oPracticeTerminalModule) {
    // The practice terminal's room holds nothing else.
  } else if (!Self(iv::Station)) {
    if (On(module, iv::DecoSprite) == On(Self(iv::FactionObject), iv::LootRoom)) {
      On(module, iv::MyImageAngle) = choose(0, 90, 180, 270);
      DebugLog("else if Station == false", "AddLootToModule");
      AddLootToModule(module);
    }
  }
  return {};
}

GAME_SCRIPT(AddCameraToModule) {
  Value module = Arg(0), level = Arg(1);
  Value camera = instance_create(Self(bv::x), Self(bv::y), oSecurityCamera);
  On(camera, iv::Security) = level;
  CopyTheLattersParentAndPosition(camera, module);
  AddToParentsContents(camera);

  // The camera sits in a corner; its panel goes behind one of the two walls meeting there.
  Value angle = choose(0, 90, 180, 270);
  On(camera, iv::MyImageAngle) = angle;
  Value foreChange = -96, starboardChange = -96, first = "Aft", second = "Port";
  if (angle == 180) foreChange = 96, starboardChange = 96, first = "Fore", second = "Starboard";
  else if (angle == 90) foreChange = -96, starboardChange = 96, first = "Aft", second = "Starboard";
  else if (angle == 270) foreChange = 96, starboardChange = -96, first = "Fore", second = "Port";
  On(camera, iv::Fore) += foreChange;
  On(camera, iv::Starboard) += starboardChange;

  Value side = first;
  Value neighbour = AdjacentModuleInDirection(module, first);
  if (!Exists(neighbour) || DoorwayInDirectionByWords(module, first) == 1) {
    side = second;
    neighbour = AdjacentModuleInDirection(module, second);
  }
  if (Exists(neighbour) && DoorwayInDirectionByWords(module, side) != 1) {
    Value panel = instance_create(Self(bv::x), Self(bv::y), oBypassPanel);
    CopyTheLattersParentAndPosition(panel, module);
    AddToParentsContents(panel);
    On(panel, iv::MyCamera) = camera;
    Value distance = On(neighbour, iv::Corridor) ? 224 : 160;
    if (side == "Fore") {
      On(panel, iv::Fore) += distance;
      On(panel, iv::MyImageAngle) = 0;
    } else if (side == "Aft") {
      On(panel, iv::Fore) -= distance;
      On(panel, iv::MyImageAngle) = 180;
    } else if (side == "Starboard") {
      On(panel, iv::Starboard) += distance;
      On(panel, iv::MyImageAngle) = 270;
    } else if (side == "Port") {
      On(panel, iv::Starboard) -= distance;
      On(panel, iv::MyImageAngle) = 90;
    }
  }
  Value sector = On(module, iv::Sector);
  if (On(sector, iv::InteriorType) == "Corridor") On(sector, iv::InteriorType) = "Room";
  return {};
}

}  // namespace game
