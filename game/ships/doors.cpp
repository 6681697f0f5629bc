// Doors between a ship's modules: every change of state goes through the toggle, which keeps the
// door's strip in the collision grid, its depth and the ship's door log in step, sounds it for a
// player aboard and asks the ship to check its breaches. Beside it: opening, closing, locking,
// the closing countdowns, the frame-by-frame animation, and people opening doors by walking up to
// them (the player only with a keycard for the door's ship that reaches its level), with the
// pulse of the keycard badges of the level the player lacks.
// The door log keeps the last 64 lines.
#include "game/ships/ships.h"
#include "game/generated/player_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"

namespace game {

namespace doors_local {

// A station lives for hours and its doors toggle all the while: the log keeps its last lines.
constexpr int kDoorLogLines = 64;

void AppendToDoorLog(const Value& line) {
  Value count = Count(Self(iv::DoorLogCount));
  if (!(count < kDoorLogLines)) {
    Value drop = count - (kDoorLogLines - 1);
    for (Value i = drop; i < count; i += 1) Self(iv::DoorLog)[i - drop] = Self(iv::DoorLog)[i];
    count = kDoorLogLines - 1;
  }
  Self(iv::DoorLog)[count] = line;
  Self(iv::DoorLogCount) = count + 1;
}

}  // namespace doors_local

// A door in its first step changes silently, and so does one aboard a ship the player is not on.
GAME_SCRIPT(ToggleDoor) {
  for (With w(Arg(0)); w.Next();) {
    Self(iv::Open) = !(Self(iv::Open) > 0.5);
    AddDoorToCollisionGrid();
    Value open = Self(iv::Open);
    for (With ship(Self(iv::Parent)); ship.Next();)
      doors_local::AppendToDoorLog(Value("Door toggled to open = ") + string(open) + ", adding to collision grid");
    bool audible = PlayerParent() == Self(iv::Parent) && Self(iv::JustCreated) == 0;
    if (Truth(open)) {
      Self(bv::depth) = Global(gv::DoorOpenDepth);
      if (audible) audio_play_sound(aDoorOpen, 2, false);
    } else {
      Self(bv::depth) = Global(gv::DoorClosedDepth);
      if (audible) audio_play_sound(aDoorClose, 2, false);
    }
    DebugLog("Telling parent to check", "BreachDoors");
    TellParentToCheckForBreachesNextFrame();
    Self(iv::Activate) = 0;
  }
  return {};
}

GAME_SCRIPT(OpenDoor) {
  Value door = Arg(0);
  if (On(door, iv::Open) == 0) ToggleDoor(door);
  return {};
}

GAME_SCRIPT(CloseDoor) {
  Value door = Arg(0);
  if (On(door, iv::Open) > 0.5) ToggleDoor(door);
  return {};
}

GAME_SCRIPT(LockDoor) {
  Value door = Arg(0), security = Arg(1);
  for (With w(door); w.Next();) {
    Self(iv::Security) = security;
    UpdateDoorUseHandle();
  }
  CloseDoor(door);
  return {};
}

// A strip two pixels thick through the wall and one grid unit wide: across the ship for a door in
// a fore or aft wall, along it for one in a side wall.
GAME_SCRIPT(AddDoorToCollisionGrid) {
  Value half = On(Self(iv::Parent), iv::HalfUnit);
  if (Self(iv::MyImageAngle) == 0 || Self(iv::MyImageAngle) == 180) {
    Self(iv::Left) = Self(iv::Fore) - 1;
    Self(iv::Right) = Self(iv::Fore) + 1;
    Self(iv::Top) = Self(iv::Starboard) - half;
    Self(iv::Bottom) = Self(iv::Starboard) + half;
  } else {
    Self(iv::Left) = Self(iv::Fore) - half;
    Self(iv::Right) = Self(iv::Fore) + half;
    Self(iv::Top) = Self(iv::Starboard) - 1;
    Self(iv::Bottom) = Self(iv::Starboard) + 1;
  }
  Value grid = On(Self(iv::Parent), iv::CollisionGrid);
  if (Self(iv::Open) > 0.5)
    mp_grid_clear_rectangle(grid, Self(iv::Left), Self(iv::Top), Self(iv::Right), Self(iv::Bottom));
  else
    mp_grid_add_rectangle(grid, Self(iv::Left), Self(iv::Top), Self(iv::Right), Self(iv::Bottom));
  return {};
}

// The breach delay is nothing: the door closes in its next ordinary step.
GAME_SCRIPT(CloseDoorAfterBreachDelay) {
  Value door = Arg(0);
  if (On(door, iv::Open) > 0.5) {
    On(door, iv::NeedsToClose) = 1;
    On(door, iv::SecondsUntilClosing) = 0;
    DebugLog("DoorToSeal.Open, closing time set", "Door Sealing");
  } else {
    DebugLog("DoorToSeal not Open, doing nothing", "Door Sealing");
  }
  return {};
}

// A countdown is never lengthened.
GAME_SCRIPT(CloseDoorNoLaterThan) {
  Value door = Arg(0), seconds = Arg(1);
  if (!Truth(Exists(door))) return {};
  for (With w(door); w.Next();)
    if (Self(iv::SecondsUntilClosing) == -1 || Self(iv::SecondsUntilClosing) > seconds)
      Self(iv::SecondsUntilClosing) = seconds;
  return {};
}

// An empty script.
GAME_SCRIPT(OpenThisDoorIfPlayerCan) { return {}; }

// Speed is per call, not per second.
GAME_SCRIPT(ProgressImageIndex) {
  Value target = Arg(0), speed = Arg(1);
  Value index = Self(bv::image_index);
  if (index < target) {
    if (!(index + speed > target)) Self(bv::image_index) = index + speed;
    else Self(bv::image_index) = target;
  } else if (index > target) {
    if (index - speed < target) Self(bv::image_index) = target;
    else Self(bv::image_index) = index - speed;
  }
  return {};
}

// Guards pass every door; the player passes a secured one only with a keycard for the door's ship
// of its level or above, and otherwise the missing level pulses and a route into the door ends.
GAME_SCRIPT(AutoOpenDoors) {
  Value opener = SelfId();
  if (!Truth(HasParent(opener))) return {};
  Value parent = Self(iv::Parent);
  Value n = instance_number(oDoor);
  for (Value i = 0; i < n; i += 1) {
    Value door = instance_find(oDoor, i);
    if (On(door, iv::Parent) != parent || On(door, bv::object_index) != oDoor) continue;
    for (With w(door); w.Next();) {
      Value range = Self(iv::SensorRange);
      if (abs(On(opener, iv::Fore) - Self(iv::Fore)) > range || abs(On(opener, iv::Starboard) - Self(iv::Starboard)) > range)
        continue;
      bool canOpen = true;
      if (opener == Global(gv::Player) && Self(iv::Security) > 0) {
        Value level = SecurityLevel(opener, Self(iv::OriginalShip));
        const char* verdict = "Secuirty check passed";
        if (level < Self(iv::Security)) {
          canOpen = false;
          On(oTime, iv::SecurityLevelToPulse) = Self(iv::Security);
          On(oTime, iv::SecurityPulseSignal) = 1;
          verdict = "Secuirty check failed";
        }
        DebugLog(verdict, "SecurityLevel(Opener,Parent)", SecurityLevel(opener, Self(iv::OriginalShip)), "Security",
                 Self(iv::Security), "Level1Keycards");
      }
      if (canOpen) {
        Self(iv::OpenSignal) = 1;
      } else if (On(opener, iv::MyPath) != kRunnerNoInstance) {
        DebugLog("Trying to cancel Door Opener's path: ", On(opener, iv::Name), "GuardSecurity");
        for (With o(opener); o.Next();)
          if (!Truth(ClearPathTo(Self(iv::Fore) + PerSecond(Self(iv::ForeSpeed)),
                                 Self(iv::Starboard) + PerSecond(Self(iv::StarboardSpeed)))))
            EndRoute();
      }
    }
  }
  return {};
}

GAME_SCRIPT(ScaleMultiplierForSecurityLevel) {
  Value level = Arg(0);
  if (On(oTime, iv::SecurityLevelToPulse) == level && On(oTime, iv::SecurityScaleBonus) > 0)
    return 1 + On(oTime, iv::SecurityScaleBonus);
  return 1;
}

// Shown while the guard carries a better keycard for its ship than the player does, and only
// where the ship's interior is showing.
GAME_SCRIPT(DrawSecurityLevelBelowMe) {
  if (!(Self(iv::Security) > 0) || !Truth(HasParent(SelfId()))) return {};
  if (!(Self(iv::Security) > SecurityLevel(Global(gv::Player), Self(iv::Parent)))) return {};
  if (!Truth(ShouldDrawOnBoardIcons(Self(iv::Parent)))) return {};
  SetGUIxGUIy();
  draw_set_blend_mode(1);
  Value scale = 0.6 * ScaleMultiplierForSecurityLevel(Self(iv::Security));
  draw_sprite_ext(sKeycard, Self(iv::Security) - 1, Self(iv::GUIx), Self(iv::GUIy) + 27, scale, scale, 0, 16777215, 1);
  draw_set_blend_mode(0);
  return {};
}

}  // namespace game
