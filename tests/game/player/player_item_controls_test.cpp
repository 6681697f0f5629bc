// The player's items from the attack controls, the throw key and the hot keys: aim and use on
// release, use while held, throws, the secondary item handing back to the primary one, the hot
// keys' one assignment a step, and the guard that auto-aim picks.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/player_scripts.h"
#include "game/generated/resources.h"
#include "object/instance.h"
#include "object/instance_id_map.h"
#include "player_controls_fixture.h"

using namespace game;

namespace {

class PlayerItemControlsTest : public PlayerControlsTest {
 protected:
  PlayerItemControlsTest() {
    InState("Free", false);
    MakeInventoryScreenReachable(host_);
    On(id_, iv::AimCancel) = 0;
    On(id_, iv::ThrowMode) = 0;
    On(id_, iv::CursorIsOverAnyInventoryButtonsState) = 0;
    On(id_, iv::PrimaryItem) = oNoone;
    On(id_, iv::SecondaryItem) = oNoone;
    On(id_, iv::CurrentlySelectedItem) = oNoone;
    On(id_, iv::PlayerControlLock) = -1;
    for (int i = 0; i < 10; ++i) On(id_, iv::Inventory)[i] = oNoone;
    On(id_, iv::InventoryCount) = 0;
  }
  void Controls() {
    On(time_->id, iv::CurrentTimeScalePriority) = -1;
    On(time_->id, iv::TargetTimeScale) = 1;
    Frame();
    Do(qsl_Script_PlayerItemControls);
  }
  // An item in the primary slot, with the "Use" action, ready.
  Value Primary(int32_t object, double aimMode) {
    Value item = ItemInSlot(object, 0);
    On(item, iv::AimMode) = aimMode;
    for (InstanceSlot s : {iv::TorsoAimAnim, iv::TorsoThrowAnim, iv::TorsoIdleAnim}) On(item, s) = "Casual_Idle1";
    On(id_, iv::PrimaryItem) = item;
    On(id_, iv::PrimaryAction) = "Use";
    On(id_, iv::CurrentlySelectedItem) = item;
    return item;
  }
  bool Used(const Value& item) {
    bool used = On(item, iv::Activate) > 0.5;
    On(item, iv::Activate) = 0;
    return used;
  }
};

TEST_F(PlayerItemControlsTest, HotKeysAssignOneSecondaryItemAStepAndOnlyForSlotsThatHaveAKey) {
  const struct {
    const char* what;
    int count;
    int primarySlot;
    std::vector<int> keys;
    int assignedSlot;  // -1: none
  } cases[] = {
      {"slot 2", 5, 0, {2}, 2},
      {"slots 2 and 3 together: only 2", 5, 0, {2, 3}, 2},
      {"slot 2 holds the primary: 3 instead", 5, 2, {2, 3}, 3},
      {"slot 1", 5, 0, {1}, 1},
      {"a slot at the count", 3, 0, {3}, -1},
      {"the last slot below the count", 3, 0, {2}, 2},
      {"one slot: no hot key acts", 1, 0, {1}, -1},
      {"slot 9", 12, 0, {9}, 9},
  };
  for (const auto& c : cases) {
    ReleaseAll();
    for (int i = 0; i < 12; ++i) ItemInSlot(oFrazzler, i);
    On(id_, iv::InventoryCount) = c.count;
    On(id_, iv::PrimaryItem) = V(iv::Inventory)[c.primarySlot];
    On(id_, iv::SecondaryItem) = oNoone;
    for (int k : c.keys) Key(kItem1 + k - 1, true);
    Forget();
    Controls();
    // A second assignment in the step would leave its own item in the slot.
    const double want = c.assignedSlot < 0 ? oNoone : V(iv::Inventory)[c.assignedSlot].Real();
    EXPECT_EQ(V(iv::SecondaryItem).Real(), want) << c.what;
    EXPECT_EQ(V(iv::PrimaryItem).Real(), V(iv::Inventory)[c.primarySlot].Real()) << c.what;
  }
}

// The controls object has hot keys for slots 1 to 9 only: a larger inventory reads no tenth.
TEST_F(PlayerItemControlsTest, ALargeInventoryReadsNoHotKeyPastTheNinth) {
  for (int i = 0; i < 14; ++i) ItemInSlot(oFrazzler, i);
  On(id_, iv::InventoryCount) = 14;
  const size_t errors = host_.Errors().Messages().size();
  Controls();
  EXPECT_EQ(host_.Errors().Messages().size(), errors);
  EXPECT_EQ(V(iv::SecondaryItem).Real(), oNoone);
}

TEST_F(PlayerItemControlsTest, TheThrowKeyTogglesThrowModeAndAMovementKeyLeavesIt) {
  Controls();
  EXPECT_EQ(Get(iv::ThrowMode), 0);
  // Throwing starts from the open inventory too, and closes it.
  On(oMenu, iv::Mode) = "Inventory";
  Key(kThrow, true);
  Controls();
  EXPECT_EQ(Get(iv::ThrowMode), 1);
  EXPECT_FALSE(InventoryScreenOpen());
  Key(kThrow, false);
  Controls();
  Key(kThrow, true);
  Controls();
  EXPECT_EQ(Get(iv::ThrowMode), 0);
  Key(kThrow, false);
  Controls();
  Key(kThrow, true);
  Controls();
  ASSERT_EQ(Get(iv::ThrowMode), 1);
  // Held, the game stands still while the player chooses where to throw.
  EXPECT_EQ(On(time_->id, iv::TargetTimeScale).Real(), 0);
  EXPECT_EQ(On(time_->id, iv::CurrentTimeScalePriority).Real(), On(time_->id, iv::ThrowPausePriority).Real());
  Key(kThrow, false);
  Key(kLeft, true);
  Controls();
  EXPECT_EQ(Get(iv::ThrowMode), 0);

  // Aboard a station, or with the cursor over an inventory button, the key does nothing.
  ReleaseAll();
  On(ship_->id, iv::Station) = 1;
  Key(kThrow, true);
  Controls();
  EXPECT_EQ(Get(iv::ThrowMode), 0);
  On(ship_->id, iv::Station) = 0;
  ReleaseAll();
  On(id_, iv::CursorIsOverAnyInventoryButtonsState) = 1;
  Key(kThrow, true);
  Controls();
  EXPECT_EQ(Get(iv::ThrowMode), 0);
}

TEST_F(PlayerItemControlsTest, NothingIsOperatedWhileTheCameraFollowsSomethingElseButTheAimIsCleared) {
  Value item = Primary(oFrazzler, 0);
  CInstance* pod = Make(oPlayerShip);
  On(camera_->id, iv::Object) = pod->id;
  On(id_, iv::AimMode) = 3;
  Button(kAttack, true);
  Key(kThrow, true);
  Controls();
  EXPECT_EQ(Get(iv::AimMode), -1);
  EXPECT_FALSE(Used(item));
  EXPECT_EQ(Get(iv::ThrowMode), 0);
}

// Used in every step while held; any other item than a gun catches its control, which stays caught
// until it is let go, so it is used once a press.
TEST_F(PlayerItemControlsTest, AnItemWithoutAimIsUsedWhileHeldAndOnlyAGunAgainAndAgain) {
  for (int32_t object : {oGun, oFrazzler}) {
    ReleaseAll();
    Value item = Primary(object, 0);
    Button(kAttack, true);
    for (int step = 0; step < 3; ++step) {
      Controls();
      EXPECT_EQ(Used(item), step == 0 || object == oGun) << object << " " << step;
      EXPECT_EQ(Get(iv::AimMode), -1) << step;
    }
    Button(kAttack, false);
    Controls();
    EXPECT_FALSE(Used(item));
  }
}

// Adrift, nothing turns the body but the item: one used without aim turns it, drawn and all, to
// the cursor. Aboard, the walk decides where it faces, and the use leaves that alone.
TEST_F(PlayerItemControlsTest, AnItemWithoutAimUsedAdriftTurnsTheBodyToTheCursor) {
  for (bool adrift : {true, false}) {
    ReleaseAll();
    Value item = Primary(oFrazzler, 0);
    On(id_, iv::Parent) = adrift ? id_ : Value(ship_->id);
    On(id_, iv::MyImageAngle) = 90;
    On(id_, bv::image_angle) = 90;
    CursorAt(Get(bv::x) + 50, Get(bv::y) + 50);
    Button(kAttack, true);
    Controls();
    ASSERT_TRUE(Used(item)) << adrift;
    const double facing = adrift ? 315 : 90;
    EXPECT_NEAR(Get(iv::MyImageAngle), facing, 1e-6) << adrift;
    EXPECT_NEAR(Get(bv::image_angle), facing, 1e-4) << adrift;
    Button(kAttack, false);
  }
  On(id_, iv::Parent) = ship_->id;
}

TEST_F(PlayerItemControlsTest, AnAimedItemAimsWhileHeldAndIsUsedOnRelease) {
  const struct {
    const char* what;
    double aimMode, range, cursorDistance, expectedDistance;
  } cases[] = {
      {"to the cursor", 3, 0, 200, 200},
      {"full range whatever the cursor", 1, 500, 200, 500},
      {"to the cursor within range: shorter", 4, 300, 200, 200},
      {"to the cursor within range: cut", 4, 150, 200, 150},
  };
  for (const auto& c : cases) {
    ReleaseAll();
    Value item = Primary(oFrazzler, c.aimMode);
    On(item, iv::Range) = c.range;
    On(item, iv::AimRange) = 0;
    CursorAt(Get(bv::x) + c.cursorDistance, Get(bv::y));
    Button(kAttack, true);
    Controls();
    EXPECT_FALSE(Used(item)) << c.what;
    EXPECT_EQ(Get(iv::AimMode), c.aimMode) << c.what;
    EXPECT_NEAR(Get(iv::AimDistance), c.expectedDistance, 1e-3) << c.what;
    EXPECT_NEAR(Get(iv::AimDirection), 0, 1e-3) << c.what;
    EXPECT_EQ(Get(iv::ItemToDrawRangeFor), item.Real()) << c.what;
    // Aiming slows time down.
    EXPECT_NEAR(On(time_->id, iv::TargetTimeScale).Real(), On(time_->id, iv::SlowMoScale).Real(), 1e-9) << c.what;
    Button(kAttack, false);
    Controls();
    EXPECT_TRUE(Used(item)) << c.what;
  }
}

TEST_F(PlayerItemControlsTest, AnItemNotReadyShowsNoAimUntilItIsReady) {
  Value item = Primary(oFrazzler, 3);
  On(item, iv::SecondsUntilReady) = 1;
  Button(kAttack, true);
  Controls();
  EXPECT_EQ(Get(iv::AimMode), -1);
  EXPECT_EQ(On(time_->id, iv::TargetTimeScale).Real(), 1);
  On(item, iv::SecondsUntilReady) = 0;
  Controls();
  EXPECT_EQ(Get(iv::AimMode), 3);
}

// Only a gun with extreme rapid fire aims before it is ready, and once ready it fires while held; a
// gun without the trait, or another item with it, waits.
TEST_F(PlayerItemControlsTest, OnlyAnExtremeRapidFireGunAimsBeforeItIsReadyAndFiresWhileHeld) {
  const struct {
    const char* what;
    int32_t object;
    bool trait;
    double ready;  // seconds until ready
    bool aims, used;
  } cases[] = {
      {"a gun, not ready", oGun, false, 1, false, false},
      {"a gun, ready", oGun, false, 0, true, false},
      {"a rapid gun, not ready", oGun, true, 1, true, false},
      {"a rapid gun, ready", oGun, true, 0, true, true},
      {"another item with the trait, not ready", oFrazzler, true, 1, false, false},
  };
  for (const auto& c : cases) {
    ReleaseAll();
    Controls();
    On(id_, iv::AimMode) = -1;
    Value item = Primary(c.object, 3);
    On(item, iv::TraitCount) = c.trait ? 1 : 0;
    On(item, iv::Traits)[0] = c.trait ? "Extreme Rapid Fire" : "Quiet";
    On(item, iv::SecondsUntilReady) = c.ready;
    Used(item);
    Button(kAttack, true);
    Controls();
    EXPECT_EQ(Get(iv::AimMode), c.aims ? 3 : -1) << c.what;
    EXPECT_EQ(Used(item), c.used) << c.what;
  }
}

TEST_F(PlayerItemControlsTest, AfterTheInventoryOpenedNothingIsAimedOrUsedUntilAnAttackIsPressedAgain) {
  Value item = Primary(oFrazzler, 3);
  Button(kAttack, true);
  Controls();
  ASSERT_EQ(Get(iv::AimMode), 3);
  On(id_, iv::AimCancel) = 1;
  Controls();
  EXPECT_EQ(Get(iv::AimMode), -1);
  Button(kAttack, false);
  Controls();
  EXPECT_FALSE(Used(item));
  Button(kAttack, true);
  Controls();
  EXPECT_EQ(Get(iv::AimCancel), 0);
  EXPECT_EQ(Get(iv::AimMode), 3);
}

TEST_F(PlayerItemControlsTest, AMeleeWeaponAimsOnlyAtAGuardAndAnAutoDashStrikesAtOnce) {
  for (bool autoDash : {false, true}) {
    ReleaseAll();
    Value weapon = Primary(oWrench, 2);
    On(weapon, iv::AimRange) = 256;
    On(weapon, iv::AutoAimTolerance) = 64;
    On(weapon, iv::AutoDash) = autoDash;
    CursorAt(Get(bv::x) + 150, Get(bv::y));
    // No guard: no line, and releasing does nothing.
    Button(kAttack, true);
    Controls();
    EXPECT_EQ(Get(iv::AimMode), 2);
    EXPECT_EQ(Get(iv::AimDistance), 0);
    EXPECT_FALSE(Used(weapon));
    Button(kAttack, false);
    Controls();
    EXPECT_FALSE(Used(weapon)) << autoDash;
    // A guard near the aim.
    Value guard = GuardAt(Get(iv::Fore), Get(iv::Starboard));
    On(guard, bv::x) = Get(bv::x) + 100;
    On(guard, bv::y) = Get(bv::y) + 20;
    Button(kAttack, true);
    Controls();
    EXPECT_NEAR(Get(iv::AimDistance), std::hypot(100.0, 20.0), 1e-3);
    EXPECT_NEAR(Get(iv::AimDirection), 360 - std::atan2(20.0, 100.0) * 180 / M_PI, 1e-3);
    EXPECT_EQ(On(V(iv::MyReticule), iv::Target).Real(), guard.Real());
    EXPECT_EQ(Used(weapon), autoDash);
    Button(kAttack, false);
    Controls();
    EXPECT_TRUE(Used(weapon)) << autoDash;
    On(guard, iv::State) = "Down";
  }
}

TEST_F(PlayerItemControlsTest, ThrowModeAimsFarAndThrowsOnRelease) {
  Value item = Primary(oFrazzler, 3);
  On(id_, iv::ThrowMode) = 1;
  CursorAt(Get(bv::x) + 50, Get(bv::y) + 50);
  Button(kAttack, true);
  Controls();
  EXPECT_EQ(Get(iv::AimMode), 5);
  EXPECT_EQ(Get(iv::AimDistance), 4000);
  EXPECT_NEAR(Get(iv::AimDirection), 315, 1e-6);
  EXPECT_EQ(On(item, iv::Owner).Real(), id_.Real());
  Button(kAttack, false);
  Controls();
  // Thrown on release: out of the hands, at full speed (a throw from the attack is not meant to
  // stop at the cursor).
  EXPECT_NE(On(item, iv::Owner).Real(), id_.Real());
  EXPECT_NEAR(std::hypot(Value(On(item, iv::ForeSpeed)).Real(), Value(On(item, iv::StarboardSpeed)).Real()),
              Global(gv::MaxThrowSpeed).Real(), 1e-3);
  EXPECT_EQ(Get(iv::UsedItemSignal), 1);
  EXPECT_EQ(On(item, iv::ThrownBy).Real(), id_.Real());
  EXPECT_EQ(Get(iv::ThrowMode), 0);
  EXPECT_EQ(On(time_->id, iv::TargetTimeScale).Real(), 0.5);
}

// A slot holding an item that is gone opens the inventory and reads nothing of the item.
TEST_F(PlayerItemControlsTest, AnAttackWithAnItemThatIsGoneOpensTheInventory) {
  Primary(oFrazzler, 3);
  // An id no instance has any more.
  On(id_, iv::PrimaryItem) = 999999;
  const size_t errors = host_.Errors().Messages().size();
  Button(kAttack, true);
  Controls();
  EXPECT_TRUE(InventoryScreenOpen());
  EXPECT_EQ(host_.Errors().Messages().size(), errors);
  EXPECT_EQ(Get(iv::AimMode), -1);
}

TEST_F(PlayerItemControlsTest, TheSecondaryItemHandsBackToThePrimaryAGameSecondLater) {
  Value primary = Primary(oFrazzler, 0);
  Value secondary = ItemInSlot(oFrazzler, 1);
  On(id_, iv::CurrentlySelectedItem) = secondary;
  On(id_, iv::SecondsUntilSwitchBackToPrimary) = 1;
  // Time standing still does not count.
  Global(gv::TimeScale) = 0;
  for (int i = 0; i < 10; ++i) Controls();
  EXPECT_EQ(Get(iv::CurrentlySelectedItem), secondary.Real());
  Global(gv::TimeScale) = 1;
  for (int i = 0; i < 59; ++i) Controls();
  EXPECT_EQ(Get(iv::CurrentlySelectedItem), secondary.Real());
  Controls();
  EXPECT_EQ(Get(iv::CurrentlySelectedItem), primary.Real());
}

class AutoAimTest : public PlayerItemControlsTest {
 protected:
  Value Weapon(double aimRange, double tolerance) {
    Value w = ItemInSlot(oWrench, 0);
    On(w, iv::AimRange) = aimRange;
    On(w, iv::AutoAimTolerance) = tolerance;
    return w;
  }
  Value GuardAtRoom(double dx, double dy, const char* state = "Idle") {
    Value g = GuardAt(Get(iv::Fore), Get(iv::Starboard), state);
    On(g, bv::x) = Get(bv::x) + dx;
    On(g, bv::y) = Get(bv::y) + dy;
    return g;
  }
  Value Target(const Value& item) { return Do(qsl_Script_AutoAimTargetForItem, {item}); }
};

TEST_F(AutoAimTest, PicksTheGuardUnderTheCursorOrNearestTheAimWithinRange) {
  const double px = Get(bv::x), py = Get(bv::y);
  Value w = Weapon(256, 64);
  // Nobody aboard.
  CursorAt(px + 100, py);
  EXPECT_EQ(Target(w).Real(), oNoone);
  // Under the cursor, in range.
  Value under = GuardAtRoom(200, 100);
  CursorAt(px + 210, py + 100);
  EXPECT_EQ(Target(w).Real(), under.Real());
  // Under the cursor but out of range: neither search takes it.
  On(w, iv::AimRange) = 200;
  EXPECT_EQ(Target(w).Real(), oNoone);
  On(w, iv::AimRange) = 256;
  On(under, iv::State) = "Down";
  // Near the aim: the smallest miss, ties to the earlier in the contents.
  Value a = GuardAtRoom(100, 10), b = GuardAtRoom(100, -10);
  Value c = GuardAtRoom(100, 30);
  CursorAt(px + 220, py);
  EXPECT_EQ(Target(w).Real(), a.Real());
  On(a, iv::State) = "Unconscious";
  EXPECT_EQ(Target(w).Real(), b.Real());
  On(b, iv::State) = "Carried";
  EXPECT_EQ(Target(w).Real(), c.Real());
  // Outside the tolerance.
  On(w, iv::AutoAimTolerance) = 25;
  EXPECT_EQ(Target(w).Real(), oNoone);
  On(c, iv::State) = "Down";
  // A guard behind at distance d misses by 2d.
  On(w, iv::AutoAimTolerance) = 64;
  Value behind = GuardAtRoom(-31, 0);
  EXPECT_EQ(Target(w).Real(), behind.Real());
  On(behind, bv::x) = px - 32;
  EXPECT_EQ(Target(w).Real(), oNoone);
  On(behind, bv::x) = px - 31;
  // An item without auto-aim range, and a player aboard nothing.
  On(w, iv::AimRange) = 0;
  EXPECT_EQ(Target(w).Real(), oNoone);
  On(w, iv::AimRange) = 256;
  On(id_, iv::Parent) = id_;
  EXPECT_EQ(Target(w).Real(), oNoone);
  On(id_, iv::Parent) = ship_->id;
  EXPECT_EQ(Target(w).Real(), behind.Real());
  // A guard of a derived object never counts.
  On(behind, iv::State) = "Down";
  CInstance* agent = Make(oRescueAgent, static_cast<float>(px + 100), static_cast<float>(py));
  On(agent->id, iv::Parent) = ship_->id;
  On(agent->id, iv::State) = "Idle";
  Run(qsl_Script_AddToParentsContents, {agent->id});
  EXPECT_EQ(Target(w).Real(), oNoone);
}

}  // namespace
