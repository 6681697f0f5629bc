// The fixed pools of render surfaces that ships borrow: sixteen of 2048 pixels for ships drawn
// through surfaces and sixteen of 128 for icons, each wrapped in an oShipSurface, plus the live
// icon that a ship borrows for one frame when every icon is lent. A free instance sleeps in its
// pool's stack; taking it wakes and clears it, giving it back puts it to sleep again. Surfaces are
// made by the first clearing that finds none, and made again after the device has lost them.
#include "game/ships/ships.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"

namespace game {

namespace surface_pools_local {

constexpr int kStackType = 3;

Value NewPooledSurface() {
  return instance_create(Global(gv::CenterX), Global(gv::CenterY), oShipSurface);
}

// Clears the instance's surface to transparent, making it at `size` pixels when it has none.
void ClearOrMake(const Value& surface, const Value& size, const char* created, const char* failed) {
  if (!Truth(surface_exists(On(surface, iv::MySurface)))) {
    On(surface, iv::MySurface) = surface_create(size, size);
    DebugLog(created, On(surface, iv::MySurface), "ShipSurface");
  }
  if (Truth(surface_exists(On(surface, iv::MySurface)))) {
    surface_set_target(On(surface, iv::MySurface));
    draw_clear_alpha(0, 0);
    surface_reset_target();
  } else {
    Crash(failed);
  }
}

// Gives a pooled instance back: one already free is reported and left asleep, one that does not
// exist is reported; neither touches the stack.
bool CanGiveBack(const Value& surface, const char* alreadyFree, const char* missing) {
  if (Truth(instance_exists(surface))) return true;
  Reactivate(surface);
  if (Truth(instance_exists(surface))) {
    Crash(alreadyFree);
    Deactivate(surface);
  } else {
    Crash(missing);
  }
  return false;
}

}  // namespace surface_pools_local

GAME_EVENT(oShipSurface, Create, 0) {
  Self(iv::MySurface) = oNoone;
  return {};
}

GAME_EVENT(oShipSurface, Destroy, 0) {
  if (Truth(surface_exists(Self(iv::MySurface)))) {
    surface_free(Self(iv::MySurface));
    show_debug_message("Ship Surface freed");
  }
  return {};
}

// No surface is made here: the first draw makes them all.
GAME_EVENT(oShipSurfaceManager, Create, 0) {
  using surface_pools_local::NewPooledSurface;
  Self(iv::SurfacesAllocated) = 0;
  Self(iv::FreeSurfaces) = ds_stack_create();
  Self(iv::FreeSurfaceCount) = 0;
  for (Value i = 0; i < Global(gv::ShipSurfaceCount); i += 1) {
    Self(iv::AllSurfaces)[i] = NewPooledSurface();
    Deactivate(Self(iv::AllSurfaces)[i]);
    ds_stack_push(Self(iv::FreeSurfaces), Self(iv::AllSurfaces)[i]);
    Self(iv::FreeSurfaceCount) += 1;
  }
  Self(iv::FreeIcons) = ds_stack_create();
  Self(iv::FreeIconCount) = 0;
  for (Value i = 0; i < Global(gv::IconSurfaceCount); i += 1) {
    Self(iv::AllIcons)[i] = NewPooledSurface();
    Deactivate(Self(iv::AllIcons)[i]);
    ds_stack_push(Self(iv::FreeIcons), Self(iv::AllIcons)[i]);
    Self(iv::FreeIconCount) += 1;
  }
  Self(iv::LiveIconSurface) = NewPooledSurface();
  return {};
}

// Once: every pooled instance is woken, given its surface and put to sleep, lent or not.
GAME_EVENT(oShipSurfaceManager, Draw, 0) {
  if (Self(iv::SurfacesAllocated) != 0) return {};
  for (Value i = 0; i < Global(gv::ShipSurfaceCount); i += 1) {
    Reactivate(Self(iv::AllSurfaces)[i]);
    ClearShipSurface(Self(iv::AllSurfaces)[i]);
    Deactivate(Self(iv::AllSurfaces)[i]);
  }
  for (Value i = 0; i < Global(gv::IconSurfaceCount); i += 1) {
    Reactivate(Self(iv::AllIcons)[i]);
    ClearShipIcon(Self(iv::AllIcons)[i]);
    Deactivate(Self(iv::AllIcons)[i]);
  }
  Self(iv::SurfacesAllocated) = 1;
  return {};
}

GAME_EVENT(oShipSurfaceManager, Destroy, 0) {
  using surface_pools_local::kStackType;
  if (Truth(ds_exists(Self(iv::FreeSurfaces), kStackType))) ds_stack_destroy(Self(iv::FreeSurfaces));
  for (Value i = 0; i < Global(gv::ShipSurfaceCount); i += 1) {
    Reactivate(Self(iv::AllSurfaces)[i]);
    for (With w(Self(iv::AllSurfaces)[i]); w.Next();) DestroyInstance();
  }
  if (Truth(ds_exists(Self(iv::FreeIcons), kStackType))) ds_stack_destroy(Self(iv::FreeIcons));
  for (Value i = 0; i < Global(gv::IconSurfaceCount); i += 1) {
    Reactivate(Self(iv::AllIcons)[i]);
    for (With w(Self(iv::AllIcons)[i]); w.Next();) DestroyInstance();
  }
  for (With w(Self(iv::LiveIconSurface)); w.Next();) DestroyInstance();
  return {};
}

GAME_SCRIPT(GetPooledShipSurface) {
  if (On(oShipSurfaceManager, iv::FreeSurfaceCount) > 0) {
    Value surface = ds_stack_pop(On(oShipSurfaceManager, iv::FreeSurfaces));
    On(oShipSurfaceManager, iv::FreeSurfaceCount) -= 1;
    Reactivate(surface);
    ClearShipSurface(surface);
    return surface;
  }
  DebugLog("No free ship surfaces available", "ShipSurface");
  return kRunnerNoInstance;
}

// An icon is cleared as a ship surface is: one whose surface was lost comes back at 2048 pixels,
// not 128. Kept as the game has it; this device never loses surfaces on its own, only the test
// hook that stands in for a device reset does.
GAME_SCRIPT(GetPooledShipIcon) {
  if (On(oShipSurfaceManager, iv::FreeIconCount) > 0) {
    Value icon = ds_stack_pop(On(oShipSurfaceManager, iv::FreeIcons));
    On(oShipSurfaceManager, iv::FreeIconCount) -= 1;
    Reactivate(icon);
    ClearShipSurface(icon);
    return icon;
  }
  DebugLog("No free icon surfaces available", "ShipSurface");
  return kRunnerNoInstance;
}

GAME_SCRIPT(FreeShipSurface) {
  Value surface = Arg(0);
  if (!surface_pools_local::CanGiveBack(surface, "Tried to free deactivated surface", "Tried to free non-existant surface"))
    return {};
  Deactivate(surface);
  On(surface, iv::Parent) = oNoone;
  ds_stack_push(On(oShipSurfaceManager, iv::FreeSurfaces), surface);
  On(oShipSurfaceManager, iv::FreeSurfaceCount) += 1;
  return {};
}

GAME_SCRIPT(FreeShipIcon) {
  Value icon = Arg(0);
  if (!surface_pools_local::CanGiveBack(icon, "Tried to free deactivated icon", "Tried to free non-existant icon"))
    return {};
  Deactivate(icon);
  ds_stack_push(On(oShipSurfaceManager, iv::FreeIcons), icon);
  On(oShipSurfaceManager, iv::FreeIconCount) += 1;
  return {};
}

GAME_SCRIPT(ClearShipSurface) {
  Value surface = Arg(0);
  if (!Truth(Exists(surface))) {
    Crash("Tried to clear a non-existant or deactive oShipSurface");
    return {};
  }
  surface_pools_local::ClearOrMake(surface, Global(gv::ShipSurfaceSize), "Created surface: ", "Failed to create ship surface");
  return {};
}

GAME_SCRIPT(ClearShipIcon) {
  Value icon = Arg(0);
  if (!Truth(instance_exists(icon))) {
    Crash("Tried to clear a non-existant or deactive Icon");
    return {};
  }
  surface_pools_local::ClearOrMake(icon, Global(gv::IconSurfaceSize), "Created icon: ", "Failed to create ship icon");
  return {};
}

GAME_SCRIPT(ShipSurfaceExists) {
  Value surface = Arg(0);
  return Truth(Exists(surface)) && Truth(surface_exists(On(surface, iv::MySurface)));
}

}  // namespace game
