// The registry of parked instances. The runner's existence test cannot see a deactivated
// instance, so game code parks, wakes and destroys its instances only through these scripts,
// which keep every parked id in one global set that any script can ask. A station is parked
// together with its satellites, and its decorative rocks are destroyed rather than parked.
// Exists is false for a parked instance, so the script ExistsOrIsDeactivated
// (game/utilities/instance_checks.cpp) is the test for a person or item that may be parked with its
// ship's contents.
#include "game/controllers/controllers.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"

namespace game {

// The id is recorded while the instance still exists; afterwards the existence test would fail.
GAME_SCRIPT(Deactivate) {
  Value thing = Arg(0);
  if (Exists(thing)) {
    SetAdd(Global(gv::DeactivatedInstances), thing);
    instance_deactivate_object(thing);
  }
  return {};
}

// The runner wakes it first, so that the existence test guarding the removal sees it. Given an
// object index, every instance of it wakes but only the object index leaves the set.
GAME_SCRIPT(Reactivate) {
  Value thing = Arg(0);
  instance_activate_object(thing);
  if (Exists(thing)) SetRemove(Global(gv::DeactivatedInstances), thing);
  return {};
}

GAME_SCRIPT(RemoveFromDeactive) {
  Value thing = Arg(0);
  if (Exists(thing)) SetRemove(Global(gv::DeactivatedInstances), thing);
  return {};
}

GAME_SCRIPT(DestroyInstance) {
  if (ArgCount() > 0) Crash("DestroyInstance() was given an argument, should be run on self instead");
  SetRemove(Global(gv::DeactivatedInstances), Self(bv::id));
  instance_destroy();
  return {};
}

GAME_SCRIPT(ObjectIsDeactivated) { return SetContains(Global(gv::DeactivatedInstances), Arg(0)); }

GAME_SCRIPT(DeactivateStation) {
  for (With w(Arg(0)); w.Next();) {
    if (Exists(Self(iv::MyExterior))) Deactivate(Self(iv::MyExterior));
    if (Exists(Self(iv::MyRadius))) {
      On(Self(iv::MyRadius), iv::Enabled) = false;
      Deactivate(Self(iv::MyRadius));
    }
    if (Exists(Self(iv::MyTurret))) {
      On(Self(iv::MyTurret), iv::Enabled) = false;
      Deactivate(Self(iv::MyTurret));
    }
    if (Exists(Self(iv::MyDoor))) Deactivate(Self(iv::MyDoor));
    // The station's own step builds its rocks again while it has none.
    Value station = Self(bv::id);
    for (With rocks(oStationRock); rocks.Next();)
      if (Self(iv::MyStation) == station) DestroyInstance();
    Self(iv::HasRocks) = false;
    Deactivate(SelfId());
  }
  return {};
}

// The satellites are woken without existence tests: waking what is not there does nothing. Their
// switches and the rocks come back with the station's own step.
GAME_SCRIPT(ReactivateStation) {
  Value station = Arg(0);
  Reactivate(station);
  for (With w(station); w.Next();) {
    Reactivate(Self(iv::MyExterior));
    Reactivate(Self(iv::MyRadius));
    Reactivate(Self(iv::MyTurret));
    Reactivate(Self(iv::MyDoor));
  }
  return {};
}

}  // namespace game
