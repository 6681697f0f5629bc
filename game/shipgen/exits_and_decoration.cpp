// Per-module scripts of the generator: a module's exits counted and followed, its roof from its
// faction's art, and a decoration for its room from the faction's table, spent from the ship's own
// copy of the stock.
#include "game/shipgen/shipgen.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"

namespace game {

GAME_SCRIPT(NumberOfExits) {
  Value module = Arg(0);
  Value exits = 0;
  for (const char* word : {"Fore", "Port", "Aft", "Starboard"}) exits += ClearRouteToModuleInDirection(module, word, 0);
  return exits;
}

GAME_SCRIPT(CheckIfModuleLeads) {
  Value direction = Arg(0);
  if (ClearRouteToModuleInDirection(Self(iv::ThisModule), direction, 0) &&
      Value(Self(iv::IgnoreDirection)) != direction) {
    Self(iv::LastExitFoundLeadsToThisModule) = ModuleInDirection(Self(iv::ThisModule), direction);
    Self(iv::DoorDirection) = direction;
  }
  return {};
}

GAME_SCRIPT(IsANormalRoom) {
  Crash("Obsolete");
  return {};
}

GAME_SCRIPT(SetExteriorModuleSprite) {
  for (With w(Arg(0)); w.Next();) {
    if (Self(iv::Station)) continue;
    Self(iv::ModuleTintSprite) = sNull;
    Value faction = Global(gv::Factions)[Self(iv::FactionIndex)];
    Value kind = Self(bv::object_index);
    if (kind == oBridgeModule) Self(iv::ModuleSprite) = On(faction, iv::BridgeRoof);
    else if (kind == oThrusterModule) Self(iv::ModuleSprite) = On(faction, iv::ThrusterRoof);
    else if (kind == oTurretModule) Self(iv::ModuleSprite) = On(faction, iv::TurretRoof);
    else if (kind == oSensorModule) Self(iv::ModuleSprite) = On(faction, iv::SensorRoof);
    else if (Value(Self(iv::ModuleSprite)) == sNull) Self(iv::ModuleSprite) = On(faction, iv::ModuleRoofA);
  }
  return {};
}

// The stock spent is the ship's copy (made when the ship was prepared), not the faction's own
// table, which would otherwise run dry for every later ship of the run.
GAME_SCRIPT(GiveModuleADecoSprite) {
  DebugLog("GiveModuleADecoSprite started", "FreightDeco");
  for (With w(Arg(0)); w.Next();) {
    Value kind = Self(bv::object_index);
    if (!(kind == oStandardModule || kind == oFreightModule) || Self(iv::Corridor) ||
        Value(Self(iv::DecoSprite)) != sNull || Self(iv::Station))
      continue;
    Value faction = Global(gv::Factions)[Self(iv::FactionIndex)];
    Value ship = Self(iv::Parent);
    Value found = 0;
    DebugLog("Looking for decos of type", Self(iv::DecoType), "FreightDeco");
    for (Value e = 0; e < On(faction, iv::DecoSpriteCount); e += 1) {
      if (On(ship, iv::DecoCountsLeft)[e] > 0 && Value(On(faction, iv::DecoTypes)[e]) == Self(iv::DecoType)) {
        Self(iv::PossibleDecoIndexes)[found] = e;
        found += 1;
      }
    }
    if (found > 0) {
      DebugLog("Decos found for type", Self(iv::DecoType), "FreightDeco");
      Value choice = Self(iv::PossibleDecoIndexes)[irandom(found - 1)];
      Self(iv::DecoSprite) = On(faction, iv::DecoSprites)[choice];
      Self(iv::DecoCollisionMask) = On(faction, iv::DecoCollisionMasks)[choice];
      On(ship, iv::DecoCountsLeft)[choice] -= 1;
    }
  }
  return {};
}

}  // namespace game
