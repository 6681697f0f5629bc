// Use handles: the prompt instance every usable thing owns. The owner creates it, updates it once
// a step (a handle away from the screen sleeps, so the searches over handles stay short) and
// destroys it; the owner's texts and the keycard prompt go through the scripts here. The two
// searches for the handle under a point and for the nearest usable one follow them.
#include "game/modules/modules.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/camera_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/controllers_scripts.h"

namespace game {

GAME_SCRIPT(CreateUseHandle) {
  Value owner = SelfId();
  Value handle = instance_create(Self(bv::x), Self(bv::y), oUseHandle);
  Self(iv::UseHandle) = handle;
  On(handle, iv::MyObject) = owner;
  for (With w(handle); w.Next();) {
    Self(iv::ThingType) = object_get_name(On(Self(iv::MyObject), bv::object_index));
    Self(iv::InteriorTip) = Arg(0);
    Self(iv::ExteriorTip) = Arg(1);
    Self(iv::UseTip) = Arg(2);
    Self(iv::Interactive) = Arg(3);
    Self(iv::Radius) = Arg(4);
    Self(iv::CursorSprite) = Arg(5);
    Self(bv::depth) = Global(gv::CursorTipCircleDepth);
    Self(iv::OffsetX) = 0;
    Self(iv::OffsetY) = 0;
    Self(iv::DisabledSignal) = 0;
  }
  Self(iv::Activate) = 0;
  return {};
}

GAME_SCRIPT(UpdateUseHandle) {
  Value handle = Self(iv::UseHandle);
  if (handle == oNoone) return {};
  // The runner's no-instance value names no handle whose variables could be read or written.
  bool named = handle != kRunnerNoInstance;
  Value near = false;
  if (named && On(handle, iv::DisabledSignal) > 0.5) near = false;
  else near = IsAnywhereNearScreen(SelfId());
  if (named) On(handle, iv::DisabledSignal) = 0;
  if (near > 0.5 && !(Exists(handle) > 0.5)) {
    if (!named) {
      Crash("UseHandle was 'noone'");
      return {};
    } else {
      Reactivate(handle);
      DebugLog("Use handle activated", "GunCarried");
    }
  } else if (!(near > 0.5) && Exists(handle) > 0.5) {
    Deactivate(handle);
  }
  if (near > 0.5) {
    if (On(oMenu, iv::Mode) == "Inventory") {
      On(handle, bv::x) = Self(bv::x);
      On(handle, bv::y) = Self(bv::y);
      On(handle, bv::visible) = true;
    } else {
      On(handle, bv::visible) = false;
    }
  }
  return {};
}

GAME_SCRIPT(UseHandleUpdatePosition) {
  Self(bv::x) = On(Self(iv::MyObject), bv::x) + Self(iv::OffsetX);
  Self(bv::y) = On(Self(iv::MyObject), bv::y) + Self(iv::OffsetY);
  return {};
}

GAME_SCRIPT(DestroyUseHandle) {
  Value handle = Self(iv::UseHandle);
  if (!(Exists(handle) > 0.5)) Reactivate(handle);
  if (Exists(handle) > 0.5) {
    for (With w(handle); w.Next();) DestroyInstance();
    Self(iv::UseHandle) = oNoone;
  }
  return {};
}

GAME_SCRIPT(UseText) { return Arg(0); }

// Texts written while the handle is asleep or missing are lost; owners whose texts change write
// them again every step.
GAME_SCRIPT(UpdateUseHandleText) {
  Value handle = Self(iv::UseHandle);
  if (!(Exists(handle) > 0.5)) return {};
  On(handle, iv::InteriorTip) = Arg(0);
  On(handle, iv::UseTip) = Arg(1);
  return {};
}

GAME_SCRIPT(SetUseHandleTextToName) {
  UpdateUseHandleText(Self(iv::Name), UseText(Self(iv::Name)));
  return {};
}

GAME_SCRIPT(UpdateKeycardUseHandle) {
  Self(iv::Name) = "Level " + string(Self(iv::Security)) + " keycard for this ship";
  Value name = Self(iv::Name);
  UpdateUseHandleText(name, UseText("Take " + name));
  return {};
}

// Doors carry no prompt text of their own any more; the door locking still calls this.
GAME_SCRIPT(UpdateDoorUseHandle) { return {}; }

// The circle is drawn by the handle itself now; the old entry point stays for its callers.
GAME_SCRIPT(DrawUseHandleCircle) { return {}; }

// The handle the player can use from a point: the pod's handle wins outright whenever it
// qualifies, otherwise the nearest by the owner's position. A handle whose owner is gone (the
// owner destroyed before the player's use controls removed the handle) has no position to
// measure and is skipped.
GAME_SCRIPT(NearestUsableUseHandle) {
  Value x = Arg(0), y = Arg(1);
  Value best = oNoone, bestDistance = -1;
  Value count = instance_number(oUseHandle);
  for (Value i = 0; i < count; i += 1) {
    Value handle = instance_find(oUseHandle, i);
    Value owner = On(handle, iv::MyObject);
    if (!(Exists(owner) > 0.5)) continue;
    Value distance = point_distance(x, y, On(owner, bv::x), On(owner, bv::y));
    if (!(distance < On(handle, iv::Radius))) continue;
    if (!(On(handle, iv::Interactive) > 0.5)) continue;
    if (!(CanInteract(Global(gv::Player), owner) > 0.5)) continue;
    if (On(owner, bv::object_index) == oPlayerShip) return handle;
    if (best == oNoone || distance < bestDistance) {
      best = handle;
      bestDistance = distance;
    }
  }
  return best;
}

// The handle under a point; every handle within reach gets its tip ready, winner or not.
GAME_SCRIPT(NearestUseHandleTo) {
  Value x = Arg(0), y = Arg(1);
  Value best = oNoone, bestDistance = -1;
  Value count = instance_number(oUseHandle);
  for (Value i = 0; i < count; i += 1) {
    Value handle = instance_find(oUseHandle, i);
    Value distance = point_distance(x, y, On(handle, bv::x), On(handle, bv::y));
    if (!(distance < On(handle, iv::Radius))) continue;
    bool qualifies = false;
    for (With w(handle); w.Next();) {
      Self(iv::Tip) = Self(iv::InteriorTip);
      qualifies = Self(iv::Tip) != "";
    }
    if (!qualifies) continue;
    if (best == oNoone || distance < bestDistance) {
      best = handle;
      bestDistance = distance;
    }
  }
  return best;
}

}  // namespace game
