// A ship's size, radius and speeds, the decoration list's fallback entry, a module's decoration
// by index, and taking back a module a hull shape has just made.
#include "game/shipgen/sectors.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/controllers_scripts.h"

namespace game {

GAME_SCRIPT(SetShipSize) {
  Self(iv::DesiredSegmentCount) = Arg(0);
  return {};
}

GAME_SCRIPT(SetShipRadius) {
  Self(iv::Radius) = max(Self(iv::ModulesLong), Self(iv::ModulesWide)) * max(Self(iv::ModuleWidth), Self(iv::ModuleLength));
  return {};
}

// A ship without modules has no thruster share: it turns at the slowest rate instead of dividing
// by zero.
GAME_SCRIPT(SetShipSpeedLimit) {
  Self(iv::TopSpeed) = Global(gv::BigShipSpeedLimit);
  Self(iv::PatrolSpeed) = Global(gv::BigShipCruiseSpeed);
  Value progress = 0;
  if (Self(iv::ModuleCount) > 0) {
    Value share = Value(Self(iv::ThrusterCount)) / Self(iv::ModuleCount);
    progress = FractionalProgress(share, 0.05, 0.333333333333333, 1);
  }
  Self(iv::TurnSpeed) = lerp(45, 120, progress);
  return {};
}

GAME_SCRIPT(SetUpDecoSprites) {
  Self(iv::DecoSprites)[0] = sNull;
  Self(iv::DecoCounts)[0] = 0;
  Self(iv::DecoTypes)[0] = "Other";
  // Entry 0 is there for lookups by index; nothing is left to choose at random.
  Self(iv::DecoSpriteCount) = 0;
  return {};
}

GAME_SCRIPT(SetModuleDecoSpriteFromIndex) {
  Value module = Arg(0), entry = Arg(1), faction = Arg(2);
  On(module, iv::DecoSprite) = On(faction, iv::DecoSprites)[entry];
  On(module, iv::DecoCollisionMask) = On(faction, iv::DecoCollisionMasks)[entry];
  return {};
}

// A module that does not exist has no cell or list entries to give back: the report is made and
// nothing else changes.
GAME_SCRIPT(UndoModuleCreation) {
  Value module = Arg(0);
  if (!(Exists(module) > 0.5)) {
    Crash("trying to undo a module that doesn't exist");
    return {};
  }
  Self(iv::ModuleGrid)(On(module, iv::Row), On(module, iv::Column)) = oNoone;
  Value index = On(module, iv::Index);
  Value last = Self(iv::ModuleList)[Self(iv::ModuleCount) - 1];
  Self(iv::ModuleList)[index] = last;
  On(last, iv::Index) = index;
  Self(iv::ModuleCount) -= 1;
  Value segment = On(module, iv::Segment);
  if (Exists(segment) > 0.5) {
    Value inSegment = On(module, iv::IndexInSegment);
    Value lastInSegment = On(segment, iv::ModuleList)[On(segment, iv::ModuleCount) - 1];
    On(segment, iv::ModuleList)[inSegment] = lastInSegment;
    On(lastInSegment, iv::IndexInSegment) = inSegment;
    On(segment, iv::ModuleCount) -= 1;
  }
  for (With w(module); w.Next();) DestroyInstance();
  return {};
}

GAME_SCRIPT(DistanceFromObjectiveModule) { return {}; }

GAME_SCRIPT(TurnAnyBoringRoomsIntoCorridorsAt) { return {}; }

}  // namespace game
