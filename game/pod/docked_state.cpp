// The pod clamped to a ship's airlock (state 1): it fills its tank on arrival, follows its airlock
// to whichever ship holds it, keeps its use handle on the pilot seat, heals the player who comes
// back within reach (who drops what it carries on arriving), and leaves when it is hit, when its
// airlock is gone or when the player is no longer aboard its ship.
#include "game/pod/pod.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/player_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"
#include "game/generated/tutorial_scripts.h"

namespace game {

namespace docked_state_local {

constexpr double kHealingDistance = 112;
constexpr double kThrownOffSpeed = 3000;
constexpr double kLeavingSpeed = 500;

}  // namespace docked_state_local

GAME_SCRIPT(PlayerShipStateDocked) {
  using namespace docked_state_local;
  if (EnteringState()) {
    Self(iv::Fuel) = Self(iv::MaxFuel);
    Self(bv::depth) = Global(gv::PlayerShipDockedDepth);
    skeleton_animation_set(Self(iv::EmergencyFuel) ? "DamagedDock" : "Dock");
    Self(iv::AnimationLoops) = 0;
  }
  if (Value(Value(Self(iv::DamageSignal)).Int()) > 0 && Global(gv::GodMode) == 0)
    UndockAtSpeedAndAngle(kThrownOffSpeed, 0);
  if (!StayingInThisState()) return {};
  Self(iv::InteriorAlpha) += GameSecondsPassed();
  UpdateUseHandle();
  PlayerShipSetUseHandlePosition();
  Value airlock = Self(iv::MyAirlock);
  if (Exists(airlock)) {
    Self(iv::Parent) = On(airlock, iv::Parent);
    On(airlock, iv::DockedSignal) = 1;
    DebugLog("DockedSignal sent", "DockedEject");
  } else {
    Self(iv::Leaving) = 1;
  }
  Value player = Global(gv::Player);
  Value distance = DistanceBetween(SelfId(), player);
  if (distance <= kHealingDistance) {
    HealPlayerIfBleeding(1);
    if (Self(iv::PlayerDistance) > kHealingDistance) {
      for (With w(player); w.Next();)
        if (Value(Self(iv::State)).IsString() && Self(iv::State) == "Carrying") DropCarriedObject(0, Self(iv::MyImageAngle));
    }
  }
  Self(iv::PlayerDistance) = distance;
  if (PlayerParent() != Self(iv::Parent) && !PlayerInPracticeMode()) Self(iv::Leaving) = 1;
  if (Self(iv::Leaving)) {
    DebugLog("Undock called from leaving", "RemoveFromContentsTooMuch");
    UndockAtSpeedAndAngle(kLeavingSpeed, 0);
  }
  return {};
}

GAME_SCRIPT(PlayerShipSeatFore) {
  Value angle = Self(iv::MyImageAngle);
  return Self(iv::Fore) + lengthdir_x(Self(iv::SeatForeOffset), angle) +
         lengthdir_x(Self(iv::SeatStarboardOffset), angle - 90);
}

GAME_SCRIPT(PlayerShipSeatStarboard) {
  Value angle = Self(iv::MyImageAngle);
  return Self(iv::Starboard) + lengthdir_y(Self(iv::SeatForeOffset), angle) +
         lengthdir_y(Self(iv::SeatStarboardOffset), angle - 90);
}

GAME_SCRIPT(PlayerShipSetUseHandlePosition) {
  Value handle = Self(iv::UseHandle);
  if (Exists(handle) && On(handle, bv::visible) && HasParent(SelfId())) {
    Value fore = PlayerShipSeatFore(), starboard = PlayerShipSeatStarboard();
    On(handle, bv::x) = GetX(fore, starboard, Self(iv::Parent));
    On(handle, bv::y) = GetY(fore, starboard, Self(iv::Parent));
  }
  return {};
}

}  // namespace game
