// Which tips make sense now: each step the tips controller rewrites the enabled flag of most tips
// from the player's situation. A tip about a kind of thing needs one on screen, but only one such
// search runs per step, in rotation; the other tips keep the answer of their last turn.
// Also the learning operations: progress, completion and dismissal from anywhere.
#include "game/ui/ui.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/camera_scripts.h"
#include "game/generated/factions_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/player_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"

namespace game {

namespace tip_enabling_local {

constexpr double kThrustTipViewHeight = 3000;
constexpr double kEjectTipSeconds = 400;
constexpr double kRemoteControlTipSeconds = 200;

}  // namespace tip_enabling_local

// As oTips: the check asked for in this place of the pass; performed only when the rotation has
// come round to it, otherwise the tip's flag from its last turn stands.
GAME_SCRIPT(TipObjectOnScreen) {
  Value tip = Arg(0);
  Value answer = Self(iv::TipEnabled)[tip];
  if (Self(iv::CheckToDoThisFrame) == Self(iv::CheckIndex)) {
    answer = 0;
    if (Self(iv::TipPriority)[tip] > 0 && Exists(NearestTipObjectOnScreen(tip))) answer = 1;
  }
  Self(iv::CheckIndex) += 1;
  return answer;
}

// As oTips. The rows run in a fixed order: a condition asks for its on-screen check only when its
// earlier parts hold, and the checks asked for number the rotation's turns.
GAME_SCRIPT(SetTipsEnabledStatus) {
  using namespace tip_enabling_local;
  Self(iv::CheckIndex) = 1;

  Value player = Global(gv::Player), pod = Global(gv::PlayerShip);
  Value followed = On(oCamera, iv::Object);
  bool playerDown = false, playerFloating = false, cameraOnPlayerAboard = false, hasItemsToSwitch = false,
       playerIsBleeding = false;
  Value heldItemObject = 0, controlledObject = oNoone;
  if (Exists(player)) {
    Value state = On(player, iv::State);
    playerDown = state == "Unconscious" || state == "Carried";
    playerFloating = state == "Floating";
    if (!playerDown) {
      cameraOnPlayerAboard = followed == player && static_cast<bool>(HasParent(player));
      Value inventory = On(player, iv::Inventory);
      if (inventory.IsArray()) {
        // An empty slot holds no item, and a gone item has no object to name.
        Value item = inventory[On(player, iv::InventorySelection)];
        if (Exists(item)) heldItemObject = On(item, bv::object_index);
      }
      hasItemsToSwitch = On(player, iv::InventoryCount) > 2;
      controlledObject = PlayerControllingObject();
      playerIsBleeding = static_cast<bool>(On(player, iv::Bleeding));
    }
  }
  bool heatSensorInView = Exists(pod) && static_cast<bool>(On(pod, iv::HeatSensorOnScreen));
  bool onFoot = cameraOnPlayerAboard && controlledObject == oNoone;
  bool podView = followed == oPlayerShip && !playerIsBleeding;
  bool piloting = controlledObject == oPlayerShip;
  bool missionExists = static_cast<bool>(Exists(Global(gv::Mission)));
  bool heldGun = heldItemObject == oGun;
  bool noGamepad = On(oControls, iv::GamepadMode) == 0;

  auto set = [](InstanceSlot key, bool on) { Self(iv::TipEnabled)[Self(key)] = on ? 1 : 0; };
  auto onScreen = [](InstanceSlot key) { return static_cast<bool>(TipObjectOnScreen(Self(key))); };
  auto flag = [](InstanceSlot key) { return Value(Self(iv::TipEnabled)[Self(key)]); };

  set(iv::ThrustTipIndex, podView && noGamepad && Value(Self(bv::view_hview)[0]) > kThrustTipViewHeight);
  set(iv::ZoomTipIndex, podView);
  set(iv::MaxThrustTipIndex, podView);
  set(iv::CharacterSelectTipIndex, On(oMenu, iv::Mode) == "Character Select");
  DebugLog("TipEnabled[CharacterSelectTipIndex]", flag(iv::CharacterSelectTipIndex), "CharSelectTip");
  DebugLog("oMenu.Mode", On(oMenu, iv::Mode), "CharSelectTip");
  set(iv::ScanTipIndex, piloting);
  set(iv::StopTipIndex, piloting);
  set(iv::AutopilotTipIndex, podView && static_cast<bool>(InMapMode()));
  DebugLog("TipEnabled[DockingTipIndex]", flag(iv::DockingTipIndex), "DockingTipPossible",
           Self(iv::DockingTipPossible), "TipIndexes");

  // Near a station of another faction the tip says where missions are, near the player's own where
  // to shop; never both.
  Value station = Exists(pod) ? Value(On(pod, iv::NearestStation)) : Value(oNoone);
  if (Exists(pod) && Exists(station)) {
    Value faction = On(station, iv::FactionIndex);
    DebugLog("global.PlayerShip.NearestStation.FactionIndex", faction, "PlayerFaction()", PlayerFaction(),
             "FriendlyStations");
    if (faction != PlayerFaction()) {
      set(iv::EnemyStationTipIndex, onScreen(iv::EnemyStationTipIndex));
      set(iv::FriendlyStationTipIndex, false);
    } else {
      set(iv::FriendlyStationTipIndex, onScreen(iv::FriendlyStationTipIndex));
      set(iv::EnemyStationTipIndex, false);
    }
  } else {
    set(iv::FriendlyStationTipIndex, false);
    set(iv::EnemyStationTipIndex, false);
  }
  DebugLog(Self(iv::CurrentTipIndex), Self(iv::FriendlyStationTipIndex), "TipEnabled[FriendlyStationTipIndex]",
           flag(iv::FriendlyStationTipIndex), "StationTipBouncing");

  set(iv::WalkControlsTipIndex, cameraOnPlayerAboard);
  set(iv::InventoryTipIndex, onFoot && hasItemsToSwitch && noGamepad);
  set(iv::GuardTipIndex, onFoot && onScreen(iv::GuardTipIndex));
  set(iv::AttackControlsTipIndex, onFoot && onScreen(iv::GuardTipIndex));
  set(iv::ThrowControlsTipIndex, onFoot);
  set(iv::ShootingTipIndex, onFoot && heldGun);
  set(iv::DoorComputerTipIndex, onFoot && onScreen(iv::DoorComputerTipIndex));
  set(iv::DoorComputerControlTipIndex,
      controlledObject == Self(iv::TipObject)[Self(iv::DoorComputerControlTipIndex)]);
  set(iv::ThrusterUpgradeTipIndex, onFoot && onScreen(iv::ThrusterUpgradeTipIndex));
  set(iv::CoolantUpgradeTipIndex, onFoot && onScreen(iv::CoolantUpgradeTipIndex));
  set(iv::KeycardLootTipIndex, onFoot && onScreen(iv::KeycardLootTipIndex));
  set(iv::ObjectiveLootTipIndex, onFoot && onScreen(iv::ObjectiveLootTipIndex));
  set(iv::ObjectiveEnemyTipIndex, onFoot && onScreen(iv::ObjectiveEnemyTipIndex));
  set(iv::MissionComputerArrowTipIndex,
      podView && !missionExists && piloting && onScreen(iv::MissionComputerArrowTipIndex));
  set(iv::ObjectiveArrowTipIndex, podView && missionExists && piloting);
  set(iv::CarriedTipIndex, playerDown);
  set(iv::SlowMoTipIndex, onFoot);
  set(iv::FastMoTipIndex, piloting && static_cast<bool>(InMapMode()));
  set(iv::FuelBarrelTipIndex, onFoot && onScreen(iv::FuelBarrelTipIndex) && heldGun);
  set(iv::EjectTipIndex, podView && piloting && Self(iv::SecondsPlayed) > kEjectTipSeconds);
  set(iv::FloatingTipIndex, !podView && !playerIsBleeding && !cameraOnPlayerAboard && !piloting && heldGun);
  set(iv::RemoteControlTipIndex,
      Exists(pod) && (playerFloating || (!piloting && Self(iv::SecondsPlayed) > kRemoteControlTipSeconds)));
  set(iv::HeatSensorTipIndex, heatSensorInView);
  set(iv::EmptyPodDockingTipIndex, static_cast<bool>(Value(Self(iv::EmptyPodTryingToDock))));

  Self(iv::EmptyPodTryingToDock) = 0;
  Self(iv::CheckToDoThisFrame) = Mod(Self(iv::CheckToDoThisFrame) + 1, Self(iv::CheckIndex));
  return {};
}

// Learning, reported from anywhere in the game. Nothing bounds the progress: a tip raised past
// 100 is still learned.
GAME_SCRIPT(ProgressTip) {
  On(oTips, iv::TipProgress)[Arg(0)] += Arg(1);
  return {};
}

GAME_SCRIPT(TipCompleted) { return !(On(oTips, iv::TipProgress)[Arg(0)] < 100); }

GAME_SCRIPT(DismissTip) {
  On(oTips, iv::TipProgress)[Arg(0)] = 100;
  return {};
}

}  // namespace game
