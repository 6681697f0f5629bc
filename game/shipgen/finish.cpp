// Finishing a ship: contents and sprites of every module, the collision grids, guards settled out
// of walls and facing their exits, the centre of mass, anchor, radius, thrust and speed limit, the
// contents parked, the generation-only segments and sectors gone, a name and the generated flag.
#include "game/shipgen/shipgen.h"
#include "game/generated/characters_scripts.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"

namespace game {

GAME_SCRIPT(FinishGeneratingShip) {
  Value ship = SelfId();
  for (Value n = 0; n < Self(iv::ModuleCount); n += 1) {
    Value module = Self(iv::ModuleList)[n];
    AddContentsToModule(module);
    SetRoomSprite(module);
    SetExteriorModuleSprite(module);
    SetFringes(module);
    if (ShipGenerationStepSpoiled()) return {};
  }
  CreateCollisionGrid();
  for (Value n = 0; n < Self(iv::ContentsCount); n += 1) {
    Value thing = Self(iv::Contents)[n];
    On(thing, iv::OriginalShip) = ship;
    if (On(thing, bv::object_index) != oEnemy) continue;
    Value fore = On(thing, iv::Fore), starboard = On(thing, iv::Starboard);
    // The mission's person (Objective; ObjectiveType holds only the mission's word, never a
    // person) is never thrown away: its loss would leave the accepted mission without an
    // objective. It keeps the faction its placement gave it (a captive is independent).
    bool objective = thing == Self(iv::Objective);
    if (CollisionAtShipwisePoint(fore, starboard, ship)) {
      if (MoveObjectOutOfWalls(thing, 8, 9, 1) == 0 && !objective) DestroyContents(thing);
    } else {
      if (!objective) On(thing, iv::FactionIndex) = Self(iv::FactionIndex);
      Value module = ModuleAt(fore, starboard, ship);
      Value exit = On(module, iv::ExitDirection);
      if (exit.IsString() && exit != "") {
        On(thing, iv::MyImageAngle) = WordsToDegrees(exit);
        On(thing, iv::SentrySignal) = true;
      }
    }
  }
  // Contents parked below could no longer be reached to be thrown away: a spoiled step stops here,
  // and its grids go with it.
  if (ShipGenerationStepSpoiled()) {
    mp_grid_destroy(Self(iv::CollisionGrid));
    mp_grid_destroy(Self(iv::PathfindingGrid));
    return {};
  }
  CenterByMass(ship);
  UpdateAnchor();
  SetShipRadius();
  Self(iv::MaxThrust) = Self(iv::ThrusterCount) * Global(gv::ThrusterThrust);
  SetShipSpeedLimit();
  InitialiseContentsGrid();
  DeactivateMyContents();
  DestroyShipSectors(ship);
  DestroyShipSegments(ship);
  On(Self(iv::Parent), iv::TargetModuleSet) = CreateSet();
  if (Value(Self(iv::Name)) == "") {
    Self(iv::Name) = Value(Global(gv::FactionNames)[Self(iv::FactionIndex)]) + " ship " + RandomSurname();
  }
  Self(iv::Generated) = true;
  return {};
}

// A ship without modules has no mean position: it keeps the one it had rather than divide by
// nothing.
GAME_SCRIPT(CenterByMass) {
  for (With w(Arg(0)); w.Next();) {
    if (Self(iv::ModuleCount) <= 0) continue;
    Value fore = 0, starboard = 0;
    for (Value n = 0; n < Self(iv::ModuleCount); n += 1) {
      fore += On(Self(iv::ModuleList)[n], iv::Fore);
      starboard += On(Self(iv::ModuleList)[n], iv::Starboard);
    }
    Self(iv::AverageFore) = fore / Self(iv::ModuleCount);
    Self(iv::AverageStarboard) = starboard / Self(iv::ModuleCount);
  }
  return {};
}

GAME_SCRIPT(InitializeShipAngle) {
  Value angle = Arg(1);
  for (With w(Arg(0)); w.Next();) Self(iv::MyImageAngle) = AsAngle(angle - Self(iv::AngleOffset));
  return {};
}

}  // namespace game
