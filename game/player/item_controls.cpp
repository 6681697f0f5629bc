// The player's items in hand: each step the aim starts empty, "Throw" toggles throw mode (which
// holds the game still), the hot keys make an item the secondary one, and the two attack controls
// use, aim or throw the primary and secondary items. A secondary item that was used hands back to
// the primary one a game second later. Auto-aim picks the guard an item aims at by itself.
// The hot keys are slots 1 to 9 only; an attack with an item that is gone opens the inventory
// without reading it.
#include "game/player/player.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/characters_scripts.h"
#include "game/generated/controls_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/stations_scripts.h"
#include "game/generated/ui_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"

namespace game {

namespace item_controls_local {

// The controls object holds hot keys "Item 1" to "Item 9" only.
constexpr int kHotKeys = 9;
constexpr double kSecondsBeforePrimary = 1;
constexpr double kThrowAimDistance = 4000;
constexpr double kAttackTipProgress = 100;
constexpr double kAfterThrowTimeScale = 0.5;
constexpr double kCursorPickRadius = 32;

// An item's AimMode holds one of these, except that kThrow is set by ThrowAction.
// PlayerItemControls uses -1, outside the enum, for no aim in this step.
enum AimModeEnum { kNone = 0, kFullRange = 1, kTargetOnly = 2, kToCursor = 3, kToCursorWithinRange = 4, kThrow = 5,
                   kBounce = 6 };

// Tests the value after conversion to an integer, so a negative value counts as false here.
bool Whole(const Value& v) { return Value(v.Int()) > 0; }

// Only the secondary attack control restarts the countdown; for the primary control this does
// nothing, so callers can pass either one.
void RestartSecondaryCountdown(const Value& control) {
  if (control == On(oControls, iv::SecondaryAttack)) Self(iv::SecondsUntilSwitchBackToPrimary) = kSecondsBeforePrimary;
}

// A character with a parent is left alone. Both angles are written so that the stored one and the
// one in image_angle agree.
void FaceCursorWhenAdrift() {
  if (HasParent(SelfId())) return;
  Self(iv::MyImageAngle) = point_direction(Self(bv::x), Self(bv::y), On(oCursor, bv::x), On(oCursor, bv::y));
  Self(bv::image_angle) = Self(iv::MyImageAngle);
}

// Runs while the control is held. It points the aim at the cursor, fits the distance to the item's
// mode, and then lets an auto-aim target replace both. The item itself is normally used later, by
// the release branch of UseAction.
void Aim(const Value& control, const Value& item, const Value& locked) {
  Value extremeRapidFire = false;
  DebugLog("Aimmode not none", "PauseAim");
  DebugLog("AimCancel", Self(iv::AimCancel), "PauseAim");
  DebugLog("ThisItem.SecondsUntilReady", On(item, iv::SecondsUntilReady), "PauseAim");
  DebugLog("ThisControlLocked", locked, "PauseAim");
  if (On(item, bv::object_index) == oGun && ItemHasTrait(item, "Extreme Rapid Fire")) extremeRapidFire = true;
  if (Self(iv::AimCancel) != 0) return;
  // An item that is not ready cannot be aimed, except a gun with the rapid fire trait, which keeps
  // its aim between shots.
  if (!(On(item, iv::SecondsUntilReady) <= 0 || Whole(extremeRapidFire))) return;
  if (locked != 0) return;
  DebugLog("Passed checks", "PauseAim");
  // The caller read the locked flag before this call, so the release test in UseAction still works
  // with the earlier answer in this step.
  ControlLockSet(control);
  // A time scale already below SlowMoScale, such as the 0 requested by throw mode, is not raised
  // by aiming.
  if (Global(gv::TimeScale) >= On(oTime, iv::SlowMoScale))
    SetTimeScale(On(oTime, iv::SlowMoScale), On(oTime, iv::AimPriority), 0);
  Self(iv::AimDirection) = DirectionFromAndTo(SelfId(), oCursor);
  Self(iv::AimDistance) = DistanceBetween(SelfId(), oCursor);
  PlayerFaceCursor();
  Value mode = On(item, iv::AimMode);
  // With a range of 300 and the cursor 100 away, kFullRange gives 300 while kToCursorWithinRange
  // gives 100. With the cursor 500 away both give 300.
  if (mode == kFullRange) Self(iv::AimDistance) = On(item, iv::Range);
  if (mode == kToCursorWithinRange) Self(iv::AimDistance) = min(Self(iv::AimDistance), On(item, iv::Range));
  Self(iv::ItemToDrawRangeFor) = item;
  DebugLog("AimDistance set in aimmode code", "StealthShieldOn");
  Self(iv::AimMode) = mode;
  DebugLog("AimMode set to ", Self(iv::AimMode), "in controloperates", "AimMode");
  SelectInventoryItem(item);
  RestartSecondaryCountdown(control);
  // The aim pose is taken only if the selection above really made this the selected item.
  if (Self(iv::CurrentlySelectedItem) == item) SetTorsoAnim(On(item, iv::TorsoAimAnim));
  Value target = AutoAimTargetForItem(item);
  if (Exists(target)) {
    // Only the primary item signals the reticule; a secondary item still aims at the target but
    // leaves the reticule unchanged.
    if (item == Self(iv::PrimaryItem)) {
      Value reticule = Self(iv::MyReticule);
      On(reticule, iv::Target) = target;
      On(reticule, iv::OnSignal) = true;
      On(reticule, iv::NoiseRadius) = On(item, iv::HitHumanSoundRadius);
    }
    // This replaces the cursor aim set above, including any distance that was cut to the item's
    // Range.
    Self(iv::AimDirection) = DirectionFromAndTo(SelfId(), target);
    Self(iv::AimDistance) = DistanceBetween(SelfId(), target);
    DebugLog("AimDistance set to AutoAimTarget", "StealthShieldOn");
    // An AutoDash item is used as soon as it has a target, without waiting for the control to be
    // released.
    if (On(item, iv::AutoDash)) {
      DebugLog("AutoDash, activating", "StealthShieldOn");
      UseInventoryItem(item);
    }
  } else if (Self(iv::AimMode) == kTargetOnly) {
    // Without a target the distance must be zero, because UseAction uses an item on release only
    // when AimDistance is above zero.
    Self(iv::AimDistance) = 0;
  }
  // The trait let the aim continue while the gun was not ready, so readiness is tested again
  // before each shot.
  if (Whole(extremeRapidFire) && On(item, iv::SecondsUntilReady) <= 0) UseInventoryItem(item);
}

// Items with no aim mode are used while the control is down. The others are aimed while it is down
// and used on release.
void UseAction(const Value& control, const Value& item, const Value& worksInMenus, const Value& locked) {
  if (ControlDown(control, worksInMenus)) {
    if (On(item, iv::AimMode) == kNone) {
      DebugLog("AimMode == AimModeEnum.None, activating", "StealthShieldOn");
      UseInventoryItem(item);
      // A gun does not catch the control, so holding it down can use the gun again in later steps.
      if (On(item, bv::object_index) != oGun) CatchControl(control);
      // Zero keeps the release test below from using the same item a second time.
      Self(iv::AimDistance) = 0;
      ProgressTip(On(oTips, iv::AttackControlsTipIndex), kAttackTipProgress);
      FaceCursorWhenAdrift();
    } else {
      Aim(control, item, locked);
    }
  }
  if (ControlReleased(control, worksInMenus)) {
    DebugLog("Control rleased, aimcancel false", "InventoryAttack");
    if (Self(iv::AimCancel) == 0 && Self(iv::AimDistance) > 0 && locked == 0) {
      DebugLog("Aimdistance > 0, activating", "StealthShieldOn");
      UseInventoryItem(item);
    }
  }
}

// The aim follows the cursor even when the control is not held, so throw mode has an aim before
// any attack is pressed. Holding the control only locks it, selects the item and restarts the
// countdown.
void ThrowAction(const Value& control, const Value& item, const Value& worksInMenus, const Value& locked) {
  DebugLog("control down and ThisItem.AimMode != AimModeEnum.None", "InventoryAttack");
  if (Self(iv::AimCancel) == 0 && locked == 0) {
    if (ControlDown(control, worksInMenus)) {
      ControlLockSet(control);
      SelectInventoryItem(item);
      RestartSecondaryCountdown(control);
    }
    Self(iv::AimDirection) = DirectionFromAndTo(SelfId(), oCursor);
    // This fixed length serves the aim only; the throw itself goes to the cursor's position.
    Self(iv::AimDistance) = kThrowAimDistance;
    Self(iv::AimMode) = kThrow;
    DebugLog("Torsoanim changed by Aiming", "TorsoChanges");
  }
  if (ControlReleased(control, worksInMenus) && Self(iv::AimCancel) == 0 && Self(iv::AimDirection) != -1 &&
      locked == 0) {
    // The caller has already taken its throw branch, so ordinary use actions return with the next
    // step.
    Self(iv::ThrowMode) = false;
    PlayTorsoAnimOnce("ThrowShoot", On(item, iv::TorsoIdleAnim));
    ThrowInventoryItem(item, On(oCursor, bv::x), On(oCursor, bv::y), false);
    // The item is written to after it was thrown, so ThrowInventoryItem must leave the instance in
    // place.
    On(item, iv::ThrownBy) = SelfId();
    if (Global(gv::TrailerMode) == 0)
      SetTimeScale(kAfterThrowTimeScale, On(oTime, iv::ThrowSlowMoPriority), 1);
  }
}

}  // namespace item_controls_local

GAME_SCRIPT(PlayerItemControls) {
  using namespace item_controls_local;
  // This runs before the camera test, so the aim mode is also cleared while the camera follows
  // something else. AimDistance is not cleared here, which lets a release read the distance set
  // while the control was held.
  Self(iv::AimMode) = -1;
  DebugLog("AimMode set to -1 in itemcontrols", "AimMode");
  if (On(oCamera, iv::Object) != Global(gv::Player)) return {};
  if (!Self(iv::CursorIsOverAnyInventoryButtonsState) && ControlPressed(On(oControls, iv::Throw), InInventoryMenu()) &&
      !PlayerIsAboardAnyStation()) {
    Self(iv::ThrowMode) = Self(iv::ThrowMode) ? 0 : 1;
    // Only entering throw mode closes the inventory; leaving it does not touch the menu.
    if (Self(iv::ThrowMode)) CloseInventoryMenu();
  }
  if (Whole(Self(iv::ThrowMode)) && MoveKeysPressedToExitMenu()) Self(iv::ThrowMode) = false;
  ItemHotKeyControls();
  DebugLog("CursorIsOverAnyInventoryButtonsState", Self(iv::CursorIsOverAnyInventoryButtonsState),
           "CursorIsOverAnyInventoryButtonsState");
  // Hot keys are handled above this return, so they still work over inventory buttons and aboard a
  // station. Attacks and the countdown below do not.
  if (Self(iv::CursorIsOverAnyInventoryButtonsState) || PlayerIsAboardAnyStation()) return {};
  if (Self(iv::ThrowMode)) {
    PlayerFaceCursor();
    Value selected = Self(iv::CurrentlySelectedItem);
    if (selected != oNoone) SetTorsoAnim(On(selected, iv::TorsoThrowAnim));
    ControlOperatesItem(On(oControls, iv::Attack), Self(iv::PrimaryItem), "Throw", true);
    ControlOperatesItem(On(oControls, iv::SecondaryAttack), Self(iv::SecondaryItem), "Throw", true);
    // The hold is requested again in each step spent in throw mode.
    SetTimeScale(0, On(oTime, iv::ThrowPausePriority), 0);
  } else {
    ControlOperatesItem(On(oControls, iv::Attack), Self(iv::PrimaryItem), Self(iv::PrimaryAction), true);
    ControlOperatesItem(On(oControls, iv::SecondaryAttack), Self(iv::SecondaryItem), Self(iv::SecondaryAction), true);
  }
  // From 1, steps of 0.25 game seconds reach 0 on the fourth step, and the primary item is
  // selected again. Aiming or throwing with the secondary control restarts the count while it is
  // held.
  if (Self(iv::CurrentlySelectedItem) != Self(iv::PrimaryItem)) {
    Self(iv::SecondsUntilSwitchBackToPrimary) -= GameSecondsPassed();
    if (Self(iv::SecondsUntilSwitchBackToPrimary) <= 0) {
      DebugLog("SelectInventoryItem PlayerItemControls", "SelectInventoryItem");
      SelectInventoryItem(Self(iv::PrimaryItem));
    }
  } else if (!Exists(Self(iv::CurrentlySelectedItem)) && Self(iv::TorsoLoops)) {
    // Reached when the selected item equals the primary one but does not exist. The TorsoLoops
    // test leaves a torso animation that does not loop to play on.
    SetTorsoAnim(TorsoIdleAnimString());
  }
  DebugLog("AimDistance", Self(iv::AimDistance), "StealthShieldOn");
  return {};
}

// Slots past the ninth have no hot key.
GAME_SCRIPT(ItemHotKeyControls) {
  using namespace item_controls_local;
  bool handled = false;
  Value worksInMenus = MenuModeIs("Inventory");
  // Slot 0 has no key, and the count is an exclusive limit: an InventoryCount of 4 makes keys 1 to
  // 3 work.
  for (int i = 1; i <= kHotKeys && Value(i) < Self(iv::InventoryCount); ++i) {
    if (!ControlPressed(On(oControls, iv::Item)[i], worksInMenus) || handled) continue;
    Value item = Self(iv::Inventory)[i];
    // The key of the primary item changes nothing and does not count as handled, so another key
    // pressed in the same step can still assign its item.
    if (Self(iv::PrimaryItem) != item) {
      AssignAsSecondaryItem(item, SelfId());
      handled = true;
    }
  }
  return {};
}

// Takes the control, the item, the action text and an optional flag for working in menus, which
// defaults to 0. A press prepares the item, then the action text picks UseAction or ThrowAction;
// any other text does nothing more.
GAME_SCRIPT(ControlOperatesItem) {
  using namespace item_controls_local;
  Value control = Arg(0), item = Arg(1), action = Arg(2);
  Value worksInMenus = ArgCount() > 3 ? Arg(3) : Value(0);
  Value locked = ControlLocked(control);
  DebugLog("ThisControl", control, "ThisAction", action, "ThisItem", item, "PlayerControlLock",
           Self(iv::PlayerControlLock), "SecondaryControlFail");
  Value mode = On(oMenu, iv::Mode);
  if ((IsText(mode, "Game") || IsText(mode, "Inventory")) && item != oNoone) {
    if (ControlPressed(control, worksInMenus) && locked == 0) {
      // AimCancel is shared by both attack controls, so a cancelled aim stays cancelled until
      // either one is freshly pressed while unlocked.
      Self(iv::AimCancel) = false;
      // A slot whose item is gone is only reported by opening the inventory; it is not read.
      bool exists = Exists(item) > 0.5;
      if (exists && On(item, iv::SecondsUntilReady) <= 0) SelectInventoryItem(item);
      RestartSecondaryCountdown(control);
      if (!exists) {
        ShowInventoryMenu();
        CatchControl(control);
      }
    }
    if (Exists(item)) {
      if (IsText(action, "Use")) UseAction(control, item, worksInMenus, locked);
      else if (IsText(action, "Throw")) ThrowAction(control, item, worksInMenus, locked);
    }
  }
  DebugLog("AimDirection", Self(iv::AimDirection), "ThrowingAimGone");
  return {};
}

// A guard under the cursor is tried first. Failing that, the guard closest to the line of aim is
// chosen, and oNoone is returned when neither search finds one.
GAME_SCRIPT(AutoAimTargetForItem) {
  using namespace item_controls_local;
  Value item = Arg(0);
  Value target = oNoone;
  if (!HasParent(SelfId()) || item == oNoone || !(On(item, iv::AimRange) > 0)) return oNoone;
  Value cursorX = On(oCursor, bv::x), cursorY = On(oCursor, bv::y);
  target = NearestConsciousEnemyAboard(cursorX, cursorY, Self(iv::Parent), false, oNoone);
  if (Exists(target)) {
    // The guard must be less than 32 from the cursor and closer than AimRange; otherwise the
    // search along the line of aim takes over.
    if (!(point_distance(On(target, bv::x), On(target, bv::y), cursorX, cursorY) < kCursorPickRadius &&
          DistanceBetween(SelfId(), target) < On(item, iv::AimRange)))
      target = oNoone;
  }
  if (Exists(target)) return target;
  Value startX = Self(bv::x), startY = Self(bv::y);
  Value aimDirection = point_direction(startX, startY, cursorX, cursorY);
  target = oNoone;
  // This starts as the largest miss allowed and shrinks to the best miss so far, so each later
  // guard has to beat the one already chosen.
  Value tolerance = On(item, iv::AutoAimTolerance);
  Value ship = Self(iv::Parent);
  for (Value i = 0; i < On(ship, iv::ContentsCount); i += 1) {
    Value guard = On(ship, iv::Contents)[i];
    if (On(guard, bv::object_index) != oEnemy || !IsConscious(guard)) continue;
    Value gx = On(guard, bv::x), gy = On(guard, bv::y);
    Value distance = point_distance(startX, startY, gx, gy);
    // The test point lies on the line of aim, as far out as the guard. A guard 100 away and 10
    // degrees off misses by about 17, and one 200 away at the same angle by about 35, so distant
    // guards need a finer aim.
    Value testX = startX + lengthdir_x(distance, aimDirection), testY = startY + lengthdir_y(distance, aimDirection);
    Value miss = point_distance(gx, gy, testX, testY);
    DebugLog("AimDistance set by autoaim", "StealthShieldOn");
    // The comparison is strict, so on an equal miss the guard earlier in the ship's contents is
    // kept.
    if (miss < tolerance && DistanceBetween(guard, Global(gv::Player)) < On(item, iv::AimRange)) {
      target = guard;
      tolerance = miss;
    }
  }
  return target;
}

}  // namespace game
