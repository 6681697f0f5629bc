// Using a thing: one script looks at what it was given and takes the controls, opens it, buys or
// takes it, collects it, picks up a body or steals a keycard. Most effects are signals that the
// thing's own step acts on. Beside it letting go of what the character carries.
// A carried body already gone is only let go of.
#include "game/player/player.h"
#include "game/generated/effects_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/controls_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/ui_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/tutorial_scripts.h"

namespace game {

namespace interaction_local {

constexpr double kUpdateSeconds = 3;
constexpr double kShortOfMoneySeconds = 4;

void ShowOnBoardControls() {
  ShowControlGroup(On(oControls, iv::OnBoardInteractionGroup));
  ShowControlGroup(On(oControls, iv::UseGroup));
}

void UseConsole(const Value& console) {
  bool bridge = On(console, bv::object_index) == oBridgeModule;
  Value ship = On(console, iv::Parent);
  // Both refusals concern the bridge alone; other control modules can be sat in whatever the state
  // of the thrusters. With both reasons present, the thruster message is the one shown.
  if (bridge && !(On(ship, iv::ThrusterCount) > 0)) {
    ShowUpdate("This ship's thrusters have been destroyed.", kUpdateSeconds);
  } else if (bridge && On(ship, iv::Practice)) {
    ShowUpdate("You cannot pilot ships in Practice Mode.", kUpdateSeconds);
  } else {
    ShowControlGroup(On(oControls, iv::ShipControlsGroup));
    ShowControlGroup(On(oControls, iv::UseGroup));
    SitIn(console);
  }
}

// The shop's list closes over the sold entry with its last one.
void RemoveFromShop(const Value& shop, const Value& item) {
  // Selling B from A, B, C, D moves D into slot 1 and drops the count to 3, leaving A, D, C. The
  // shop's order is not kept, so an index held from before the sale may point at another item.
  Value index = -1;
  for (Value i = 0; i < On(shop, iv::ItemCount); i += 1)
    if (On(shop, iv::Items)[i] == item) index = i;
  if (index != -1) On(shop, iv::Items)[index] = On(shop, iv::Items)[On(shop, iv::ItemCount) - 1];
  On(shop, iv::ItemCount) = On(shop, iv::ItemCount) - 1;
}

// Payment is settled first and storage second. An item bought with a full inventory is therefore
// already paid for when it lands on the cursor.
void TakeItem(const Value& item) {
  bool take = true;
  if (On(item, iv::ForSale)) {
    if (On(item, bv::object_index) == oReplacementPod && !Exists(On(item, iv::MyStation))) {
      // A pod on offer with no station has nowhere to put the pod: it is not sold.
      take = false;
    } else if (Self(iv::Money) < On(item, iv::Value)) {
      // Money equal to the price is enough. With 30 against a price of 50 the message says 20
      // short and nothing changes hands.
      take = false;
      ShowUpdate("Can't afford it, " + NumberToCurrency(On(item, iv::Value) - Self(iv::Money)) + " short.",
                 kShortOfMoneySeconds);
    } else {
      Self(iv::Money) -= On(item, iv::Value);
      // Clearing this makes a later use of the item a plain pick-up rather than a second charge.
      On(item, iv::ForSale) = false;
      RemoveFromShop(On(item, iv::MyShop), item);
      On(On(item, iv::UseHandle), iv::UseTip) = UseText(On(item, iv::Name));
      // Moving the item to the buyer brings the distance measured below to 0, so a purchase does
      // not set off the teleport effect.
      On(item, iv::Fore) = Self(iv::Fore);
      On(item, iv::Starboard) = Self(iv::Starboard);
      ShowLog("Bought " + On(item, iv::Name) + " for " + NumberToCurrency(On(item, iv::Value)), On(item, bv::x),
              On(item, bv::y));
    }
  } else {
    ShowLog("Picked up " + On(item, iv::Name), On(item, bv::x), On(item, bv::y));
  }
  if (!take) return;
  // Passive items need no free slot: with 4 of 4 slots used, a passive item still goes in, while
  // any other opens the inventory menu and waits on the cursor.
  if (On(item, iv::Passive) || Self(iv::InventoryCount) < Self(iv::InventorySlots)) {
    if (HasParent(item) &&
        point_distance(Self(iv::Fore), Self(iv::Starboard), On(item, iv::Fore), On(item, iv::Starboard)) >
            Global(gv::NormalItemPickUpRange)) {
      PlaySound(aTeleport);
      PlayTeleportEffectOnShip(On(item, iv::Fore), On(item, iv::Starboard), Self(iv::Fore), Self(iv::Starboard),
                               Self(iv::Parent), 0, 1, 0, 1);
    } else {
      PlaySound(aSteal);
    }
    AddToInventory(item, SelfId());
    SavePlayerIfOnStation();
  } else {
    ShowInventoryMenu();
    Self(iv::CursorItem) = item;
  }
}

void UseGuard(const Value& guard) {
  Value parent = On(guard, iv::Parent);
  // A conscious guard outside a station yields a keycard at the guard's own security level, and
  // only to someone aboard the same ship. Other guards go on to be carried. HasParent is tested
  // before the parent is read.
  if (IsConscious(guard) && (!HasParent(guard) || !On(parent, iv::Station))) {
    if (Self(iv::Parent) == parent) {
      Value level = SecurityLevel(guard, Self(iv::Parent));
      DebugLog("GuardsSecurityLevel", level, "SecurityLevel");
      GiveThisPersonAKeycard(SelfId(), level);
    }
    return;
  }
  // Stops a second carrier from claiming a body that is already held.
  if (IsText(On(guard, iv::State), "Carried")) return;
  // The link is kept on both sides and DropCarriedObject undoes both. PlayerStateFree changes to
  // Carrying when it finds CarriedObject set.
  Self(iv::CarriedObject) = guard;
  On(guard, iv::Carrier) = SelfId();
  On(guard, iv::BloodScale) = 0;
  ShowOnBoardControls();
}

void UseDoor(const Value& door) {
  Value ship = On(door, iv::OriginalShip);
  bool canOpen = true;
  // A door with no original ship opens for anyone. Otherwise the level must reach the door's:
  // Security 2 accepts 2 or more. A refusal shows no message.
  if (ship != oNoone) canOpen = SecurityLevel(Global(gv::Player), ship) >= On(door, iv::Security);
  if (canOpen) On(door, iv::Activate) = true;
}

}  // namespace interaction_local

GAME_SCRIPT(InteractWith) {
  using namespace interaction_local;
  Value thing = Arg(0);
  if (!Exists(thing)) return {};
  Value object = On(thing, bv::object_index);
  // This is the immediate parent, so an object two levels below oLoot or oControlModules does not
  // match those branches.
  Value parent = object_get_parent(object);
  // Tested before the parent groups, so this terminal is activated rather than sat in, whatever
  // its parent is.
  if (object == oPracticeTerminalModule) {
    On(thing, iv::Activate) = true;
  } else if (parent == oControlModules) {
    UseConsole(thing);
  } else if (object == oNavComputer) {
    Self(iv::Controlling) = thing;
  } else if (object == oMissionComputer || object == oPracticeTerminal) {
    On(thing, iv::Activate) = true;
  } else if (parent == oLoot) {
    PlaySound(aSteal);
    On(thing, iv::Collected) = true;
  } else if (IsInventoryItem(thing)) {
    TakeItem(thing);
  } else if (object == oPlayerShip) {
    DebugLog("Interacting with pod", "RemoveFromContentsTooMuch");
    // In practice mode the pod ends the session instead of leaving, and that signal goes to the
    // global player rather than to the pod.
    if (PlayerInPracticeMode(SelfId())) On(Global(gv::Player), iv::EndPracticeModeSignal) = true;
    else On(thing, iv::Leaving) = true;
  } else if (object == oSensorModule) {
    On(thing, iv::Manned) = !On(thing, iv::Manned);
    audio_play_sound(aHackBeep, 1, false);
  } else if (object == oEnemy) {
    UseGuard(thing);
  } else if (object == oDoor) {
    UseDoor(thing);
  } else {
    // The fallback for objects without a branch of their own; a new usable object that responds to
    // Activate needs no change here.
    On(thing, iv::Activate) = true;
  }
  return {};
}

// A carried thing that is already gone (destroyed earlier in the step) is only let go of: there
// is nothing left to push.
GAME_SCRIPT(DropCarriedObject) {
  Value speed = Arg(0), direction = Arg(1);
  Value carried = Self(iv::CarriedObject);
  interaction_local::ShowOnBoardControls();
  if (Exists(carried)) {
    // Direction is in the ship's axes and the push adds to the speed the body already has. Speed 4
    // at direction 0 adds 4 to ForeSpeed and turns the body to 180, facing back along the push; at
    // 270 the 4 goes to StarboardSpeed.
    On(carried, iv::ForeSpeed) += lengthdir_x(speed, direction);
    On(carried, iv::StarboardSpeed) += lengthdir_y(speed, direction);
    On(carried, iv::MyImageAngle) = direction + 180;
    On(carried, iv::Carrier) = oNoone;
    On(carried, bv::depth) = Global(gv::ShipCrewDepth);
  }
  Self(iv::CarriedObject) = oNoone;
  return {};
}

}  // namespace game
