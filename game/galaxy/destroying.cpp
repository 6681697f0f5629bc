// Tearing the current galaxy down before another is generated or loaded: every galaxy object,
// ship, person, item and leftover effect goes in a fixed order, the controller's routes and map
// surface are cleared and the factions and tips are set up afresh. Nothing here touches files:
// the saved galaxies and the rest of the save area stay as they are.
#include "game/galaxy/galaxy.h"
#include "game/generated/ui_scripts.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/factions_scripts.h"

namespace game {

// Counted before anything goes; an instance of a child object counts for its parents too.
GAME_SCRIPT(DestroyObjectsOfType) {
  Value object = Arg(0);
  Value expected = ArgCount() > 1 ? Arg(1) : Value(1);
  Value count = instance_number(object);
  Value destroyed = 0;
  for (With w(object); w.Next();) {
    DestroyInstance();
    destroyed += 1;
  }
  if (expected == 0 && count > 0)
    DebugLog(count, "instances of", object_get_name(object), "exist when none expected", "Error");
  DebugLog("Destroyed ", destroyed, " of ", count, " ", object_get_name(object), "GalaxyGen");
  return {};
}

GAME_SCRIPT(DestroyTheGalaxy) {
  ActivateAllGalaxyObjects();
  DebugLog("Players before destroying galaxy", instance_number(oPlayer), "DestroyingPlayers");
  instance_activate_all();
  DestroyObjectsOfType(oBlob);
  DestroyObjectsOfType(oRegion);
  DestroyObjectsOfType(oStation);
  for (With w(oShip); w.Next();) DestroyShip(SelfId());
  DestroyObjectsOfType(oMission);
  DestroyObjectsOfType(oPlayerShip);
  DestroyObjectsOfType(oPerson);
  DestroyObjectsOfType(oInventoryItems);
  DestroyObjectsOfType(oLoot);
  for (int32_t leftover : {oPlayer, oEnemy, oLegs, oKeycard, oLootBox, oLootBoxLid, oTeleporterReturn,
                           oTeleporterSnakePath, oBloodSplatter, oParticleBurst, oShipModule, oSector, oSegment})
    DestroyObjectsOfType(leftover, 0);
  DestroyObjectsOfType(oFactions);
  for (int32_t leftover : {oReticule, oUseHandle, oParticleTrail, oAsteroidExterior, oHeatRadius, oStationDoor,
                           oStationTurret})
    DestroyObjectsOfType(leftover, 0);
  for (With galaxy(oGalaxy); galaxy.Next();) {
    surface_free(Self(iv::Surface));
    Self(iv::RouteCount) = 0;
    Self(iv::LiberationStationsCount) = 0;
  }
  SetUpFactions();
  Global(gv::Economy) = 0;
  for (With tips(oTips); tips.Next();) SetUpAllTips();
  DebugLog("Players after destroying galaxy", instance_number(oPlayer), "DestroyingPlayers");
  Value deactivated = Global(gv::DeactivatedInstances);
  for (Value id = ds_map_find_first(deactivated); !id.IsUndefined(); id = ds_map_find_next(deactivated, id)) {
    if (On(id, bv::object_index) == oShipSurface) continue;
    DebugLog("Still deactive: ", id, " type: ", object_get_name(On(id, bv::object_index)), " active: ", Exists(id),
             "DeactivatedObjects");
  }
  return {};
}

}  // namespace game
