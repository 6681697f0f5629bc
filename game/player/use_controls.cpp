// What the player can use this step: every use handle is walked, mended when its object went to
// sleep or away, listed when in reach, and the nearest usable thing and the nearest loot on the
// ground that the player can touch are offered; "Loot" and "Use" hand them over to be used.
#include "game/player/player.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/controls_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"

namespace game {

namespace use_controls_local {

// One unit toward 0 per step, and 0 once within a unit.
Value Decayed(const Value& offset) { return abs(offset) > 1 ? offset - sign(offset) : Value(0); }

}  // namespace use_controls_local

// Must be called on the played character: Self outside the loop and player inside it are meant to
// be the same record. The early returns come before any clearing, so the previous offers stay as
// they were.
GAME_SCRIPT(PlayerUseControls) {
  using namespace use_controls_local;
  if (On(oCamera, iv::Object) != Global(gv::Player)) return {};
  if (!PlayerExists()) return {};
  if (!InGameMode()) return {};
  // Resetting the count is enough to empty the list. Older entries remain in NearbyHandles, so
  // read it only up to the count.
  Self(iv::NearbyHandleCount) = 0;
  // No distance is below -1, so the first candidate gets in through the oNoone test further down,
  // not through the comparison.
  Value nearestLootDistance = -1;
  Self(iv::NearestLoot) = oNoone;
  Value nearestHandleDistance = -1;
  Value nearestHandle = oNoone;
  for (With w(oUseHandle); w.Next();) {
    Value player = Global(gv::Player);
    Value object = Self(iv::MyObject);
    if (!Exists(object)) {
      // Waking the object and testing again separates one that slept from one that is gone. Either
      // way the loop moves on, so a woken object can be offered from the next step.
      Reactivate(object);
      if (Exists(object)) {
        DebugLog(Self(iv::ThingType) + " was deactivated but its usehandle was not, activating.", "UseHandleExistence");
      } else {
        DebugLog(Self(iv::ThingType) + " was destroyed but its usehandle was not, destroying.", "UseHandleExistence");
        DestroyInstance();
      }
      continue;
    }
    if (Self(iv::Interactive)) {
      UseHandleUpdatePosition();
      // Listing reaches further than offering. With a Radius of 30, a thing less than 48 away on
      // both axes can be listed, but it is offered only when its handle is under 30 in a straight
      // line.
      Value reach = Self(iv::Radius) + 18;
      Value box = max(Difference(On(object, bv::x), On(player, bv::x)), Difference(On(object, bv::y), On(player, bv::y)));
      if (box < reach && CanInteract(player, object)) {
        // Loot stays out of NearbyHandles; it is offered through NearestLoot alone.
        bool loot = IsLootOnTheGround(object) > 0.5;
        if (!loot) {
          Value count = On(player, iv::NearbyHandleCount);
          On(player, iv::NearbyHandles)[count] = SelfId();
          On(player, iv::NearbyHandleCount) = count + 1;
        }
        Value distance = point_distance(Self(bv::x), Self(bv::y), On(player, bv::x), On(player, bv::y));
        if (distance < Self(iv::Radius) && PlayerCanTouchThisObject(object)) {
          // Ammunition is taken from a gun on touch, without a key press and whether or not the
          // gun ends up as the nearest thing.
          if (On(object, bv::object_index) == oGun) PickUpAmmoFromGun(object);
          if (loot) {
            // Distances of 25, 12 and 20 leave the one at 12. On a tie the handle met first is
            // kept.
            if (distance < nearestLootDistance || On(player, iv::NearestLoot) == oNoone) {
              On(player, iv::NearestLoot) = SelfId();
              nearestLootDistance = distance;
            }
          } else if (distance < nearestHandleDistance || nearestHandle == oNoone) {
            nearestHandle = SelfId();
            nearestHandleDistance = distance;
          }
        }
      }
    }
    // Offsets shrink even for handles out of reach or not interactive: 2.5 becomes 1.5, then 0.5,
    // then 0.
    Self(iv::OffsetX) = Decayed(Self(iv::OffsetX));
    Self(iv::OffsetY) = Decayed(Self(iv::OffsetY));
  }
  if (Exists(Self(iv::NearestLoot))) {
    // During the loop NearestLoot holds a handle; here it is exchanged for the handle's object,
    // which is what later readers get.
    Self(iv::NearestLoot) = On(Self(iv::NearestLoot), iv::MyObject);
    if (ControlPressed(On(oControls, iv::Loot))) InteractWith(Self(iv::NearestLoot));
  }
  if (Exists(nearestHandle)) {
    DebugLog("NearestHandle: " + string(nearestHandle), "ShowUseTip");
    Self(iv::UseObject) = On(nearestHandle, iv::MyObject);
    Self(iv::ShowUsePrompt) = true;
    Value use = On(oControls, iv::Use);
    if (ControlPressed(use)) {
      CatchControl(use);
      // Cleared before the interaction, so that an object the interaction makes the character
      // carry is not wiped afterwards.
      Self(iv::CarriedObject) = oNoone;
      DebugLog("oControls.ControlsDown[argument0]", On(oControls, iv::ControlsDown)[use], "Step", On(oTime, iv::Step),
               "DoubleUse");
      // The used handle drops its remaining offset at once instead of shrinking it step by step.
      On(nearestHandle, iv::OffsetX) = 0;
      On(nearestHandle, iv::OffsetY) = 0;
      InteractWith(Self(iv::UseObject));
    }
  } else {
    Self(iv::UseObject) = oNoone;
    Self(iv::ShowUsePrompt) = false;
  }
  return {};
}

// Touch needs both to be aboard the same parent with a clear line between them, or both to be
// aboard nothing, where no line is tested. One inside and one outside, or two different parents,
// gives 0.
GAME_SCRIPT(PlayerCanTouchThisObject) {
  Value object = Arg(0);
  Value player = Global(gv::Player);
  bool playerAboard = HasParent(player) > 0.5, objectAboard = HasParent(object) > 0.5;
  if (playerAboard && objectAboard && On(player, iv::Parent) == On(object, iv::Parent)) {
    // Fore and starboard are positions within a parent, so the two points can be compared only
    // because the parents were found equal.
    return ClearLineBetweenShipWisePoints(On(player, iv::Fore), On(player, iv::Starboard), On(object, iv::Fore),
                                          On(object, iv::Starboard), On(object, iv::Parent))
               ? 1
               : 0;
  }
  return !playerAboard && !objectAboard ? 1 : 0;
}

// The count doubles as the next free index: with a count of 3 the thing goes into entry 3 and the
// count becomes 4.
GAME_SCRIPT(AddToInteractiveThingsArray) {
  Value player = Global(gv::Player);
  Value count = On(player, iv::InteractiveThingCount);
  On(player, iv::InteractiveThings)[count] = Arg(0);
  On(player, iv::InteractiveThingCount) = count + 1;
  return {};
}

}  // namespace game
