// Use handles: created with their owner's texts, asleep while the owner is away from the screen or
// disabled for the step, following the owner in the inventory, destroyed with it; and the two
// searches for the handle under a point and the nearest usable one.
#include <gtest/gtest.h>

#include <string>

#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/resources.h"
#include "modules_fixture.h"
#include "object/instance_id_map.h"

using namespace game;

namespace {

class ModulesUseHandleTest : public ModulesTest {
 protected:
  ModulesUseHandleTest() {
    // Ship and camera share the point (1000, 1000), so a thing placed at fore 10, starboard 20
    // stands at (1010, 1020), near enough to the camera for its handle to be awake. Tests that
    // need a far owner must move it away themselves.
    ship_ = Ship(1000, 1000);
    On(camera_->id, bv::x) = 1000;
    On(camera_->id, bv::y) = 1000;
  }
  // A thing aboard with a handle of the given texts and radius.
  CInstance* Owner(double fore, double starboard, const char* tip = "Crate", double radius = 32, int32_t object = oLoot) {
    CInstance* owner = Aboard(ship_, object, fore, starboard);
    // The tip serves as the interior text and, with "Open " before it, as the use text; "Crate"
    // gives "Open Crate". The std::string is needed because two C strings cannot be joined with +.
    // The 1 makes the handle interactive, which the search for a usable handle requires.
    Run(qsl_Script_CreateUseHandle, {tip, "", std::string("Open ") + tip, 1, radius, sCursorUse}, owner);
    return owner;
  }
  CInstance* HandleOf(CInstance* owner) {
    // The owner holds its handle as an instance id in a script number, so it is narrowed to an
    // integer before the lookup.
    return InstanceTable_Lookup(static_cast<int32_t>(On(owner->id, iv::UseHandle).Int()));
  }
  // Writes the position of this one instance. An owner's handle stays where it was until an update
  // script moves it, which the inventory test relies on.
  void MoveTo(CInstance* in, double x, double y) {
    On(in->id, bv::x) = x;
    On(in->id, bv::y) = y;
  }
  CInstance* ship_;
};

TEST_F(ModulesUseHandleTest, CreationLinksOwnerAndHandleAndTakesTheTexts) {
  CInstance* crate = Aboard(ship_, oLoot, 10, 20);
  // Raised beforehand so that the last expectation shows creation clearing it, not a field that
  // was 0 all along.
  On(crate->id, iv::Activate) = 1;
  Run(qsl_Script_CreateUseHandle, {"Crate", "Outside", "Open Crate", 1, 32, sCursorUse}, crate);
  CInstance* handle = HandleOf(crate);
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(handle->object_index, oUseHandle);
  EXPECT_EQ(Real(handle, iv::MyObject), crate->id);
  EXPECT_EQ(On(handle->id, iv::ThingType).Text(), "oLoot");
  EXPECT_EQ(On(handle->id, iv::InteriorTip).Text(), "Crate");
  EXPECT_EQ(On(handle->id, iv::ExteriorTip).Text(), "Outside");
  EXPECT_EQ(On(handle->id, iv::UseTip).Text(), "Open Crate");
  EXPECT_EQ(Real(handle, iv::Interactive), 1);
  EXPECT_EQ(Real(handle, iv::Radius), 32);
  EXPECT_EQ(Real(handle, iv::CursorSprite), sCursorUse);
  EXPECT_EQ(Real(handle, bv::depth), -20);
  EXPECT_EQ(Real(handle, iv::OffsetX), 0);
  EXPECT_EQ(Real(handle, iv::DisabledSignal), 0);
  EXPECT_EQ(Real(handle, bv::x), Real(crate, bv::x));
  EXPECT_EQ(Real(crate, iv::Activate), 0);
}

TEST_F(ModulesUseHandleTest, AHandleSleepsWhileItsOwnerIsFarAndWakesWhenItIsNear) {
  CInstance* crate = Owner(10, 20);
  CInstance* handle = HandleOf(crate);
  // Three view widths from the camera's x puts the owner well off the screen whatever the size of
  // the view.
  MoveTo(crate, 1000 + 3 * View().wview, 1000);
  Run(qsl_Script_UpdateUseHandle, {}, crate);
  EXPECT_TRUE(Asleep(handle));
  // A second update with the owner still away checks that sleep is decided afresh from the
  // distance and not toggled by each call.
  Run(qsl_Script_UpdateUseHandle, {}, crate);
  EXPECT_TRUE(Asleep(handle));
  MoveTo(crate, 1010, 1020);
  Run(qsl_Script_UpdateUseHandle, {}, crate);
  EXPECT_FALSE(Asleep(handle));
}

TEST_F(ModulesUseHandleTest, ADisabledHandleSleepsForTheStepHoweverNearItsOwner) {
  CInstance* crate = Owner(10, 20);
  CInstance* handle = HandleOf(crate);
  // The signal lasts for one update: that update puts the handle to sleep and sets the signal back
  // to 0, so the next one wakes it. Whoever wants a handle kept disabled has to raise the signal
  // again before each update.
  On(handle->id, iv::DisabledSignal) = 1;
  Run(qsl_Script_UpdateUseHandle, {}, crate);
  EXPECT_TRUE(Asleep(handle));
  EXPECT_EQ(Real(handle, iv::DisabledSignal), 0);
  Run(qsl_Script_UpdateUseHandle, {}, crate);
  EXPECT_FALSE(Asleep(handle));
}

TEST_F(ModulesUseHandleTest, InTheInventoryANearHandleFollowsItsOwnerElsewhereItHidesWhereItIs) {
  CInstance* crate = Owner(10, 20);
  CInstance* handle = HandleOf(crate);
  // Still close to the camera at (1000, 1000), so the handle stays awake and the menu's mode alone
  // decides what happens to it.
  MoveTo(crate, 1100, 1200);
  On(menu_->id, iv::Mode) = "Game";
  // Set to visible first so that the 0 expected after the update must have been written by it. The
  // handle's x stays at 1010, the place of creation, although its owner is now at 1100; in the
  // inventory the same update shows it and brings it to (1100, 1200).
  On(handle->id, bv::visible) = 1;
  Run(qsl_Script_UpdateUseHandle, {}, crate);
  EXPECT_EQ(Real(handle, bv::visible), 0);
  EXPECT_EQ(Real(handle, bv::x), 1010);
  On(menu_->id, iv::Mode) = "Inventory";
  Run(qsl_Script_UpdateUseHandle, {}, crate);
  EXPECT_EQ(Real(handle, bv::visible), 1);
  EXPECT_EQ(Real(handle, bv::x), 1100);
  EXPECT_EQ(Real(handle, bv::y), 1200);
}

TEST_F(ModulesUseHandleTest, TheRunnersNoInstanceValueIsReportedWhenNear) {
  CInstance* crate = Aboard(ship_, oLoot, 10, 20);
  // This value is distinct from oNoone, which marks an owner without a handle and passes without a
  // report in the next test. The owner is near the camera, where the update goes on to use the
  // handle and finds the wrong value.
  On(crate->id, iv::UseHandle) = -4;
  Run(qsl_Script_UpdateUseHandle, {}, crate);
  EXPECT_TRUE(Reported("UseHandle was 'noone'"));
}

// Both scripts must accept oNoone in UseHandle and leave it there, so an owner that never made a
// handle can still run its usual update and destruction.
TEST_F(ModulesUseHandleTest, AnOwnerWithoutAHandleIsLeftAlone) {
  CInstance* crate = Aboard(ship_, oLoot, 10, 20);
  Run(qsl_Script_UpdateUseHandle, {}, crate);
  Run(qsl_Script_DestroyUseHandle, {}, crate);
  EXPECT_EQ(Real(crate, iv::UseHandle), oNoone);
  EXPECT_FALSE(Reported("UseHandle was 'noone'"));
}

TEST_F(ModulesUseHandleTest, DestroyingAnOwnerWhoseHandleSleepsStillDestroysTheHandle) {
  CInstance* crate = Owner(10, 20);
  CInstance* handle = HandleOf(crate);
  // Put to sleep directly, without moving the owner. Destruction has to reach a sleeping instance
  // as well, or the handle would outlive its owner. Afterwards the handle is marked and the
  // owner's UseHandle is back to oNoone, so no stale id remains.
  handle->deactivated = 1;
  Run(qsl_Script_DestroyUseHandle, {}, crate);
  EXPECT_TRUE(handle->marked);
  EXPECT_EQ(Real(crate, iv::UseHandle), oNoone);
}

TEST_F(ModulesUseHandleTest, TextsReachTheHandleOnlyWhileItIsAwake) {
  CInstance* keycard = Owner(10, 20, "Keycard");
  CInstance* handle = HandleOf(keycard);
  On(keycard->id, iv::Security) = 2;
  // The script builds the name from the security level, stores it in the keycard, then hands it to
  // the handle: level 2 gives "Level 2 keycard for this ship" as the tip and the same text after
  // "Take " as the use text.
  Run(qsl_Script_UpdateKeycardUseHandle, {}, keycard);
  EXPECT_EQ(On(keycard->id, iv::Name).Text(), "Level 2 keycard for this ship");
  EXPECT_EQ(On(handle->id, iv::InteriorTip).Text(), "Level 2 keycard for this ship");
  EXPECT_EQ(On(handle->id, iv::UseTip).Text(), "Take Level 2 keycard for this ship");

  On(keycard->id, iv::Name) = "Wrench";
  // Unlike the keycard script, this one copies the name unchanged into both texts, so the use text
  // has no verb before it.
  Run(qsl_Script_SetUseHandleTextToName, {}, keycard);
  EXPECT_EQ(On(handle->id, iv::InteriorTip).Text(), "Wrench");
  EXPECT_EQ(On(handle->id, iv::UseTip).Text(), "Wrench");

  handle->deactivated = 1;
  Run(qsl_Script_UpdateUseHandleText, {"Lost", "Lost too"}, keycard);
  EXPECT_EQ(On(handle->id, iv::InteriorTip).Text(), "Wrench");
}

TEST_F(ModulesUseHandleTest, UseTextGivesItsArgumentBack) {
  EXPECT_EQ(Run(qsl_Script_UseText, {""}).Text(), "");
  EXPECT_EQ(Run(qsl_Script_UseText, {"Fly the ship"}).Text(), "Fly the ship");
}

class ModulesNearestHandleTest : public ModulesUseHandleTest {
 protected:
  ModulesNearestHandleTest() {
    player_ = Aboard(ship_, oPlayer, 0, 0);
    // The search for a usable handle depends on which ship the player is aboard, so the player
    // must be registered before any query. Both searches return the handle's instance id, or
    // oNoone.
    Global(gv::Player) = player_->id;
  }
  double Usable(double x, double y) { return Run(qsl_Script_NearestUsableUseHandle, {x, y}).Real(); }
  double Under(double x, double y) { return Run(qsl_Script_NearestUseHandleTo, {x, y}).Real(); }
  CInstance* player_;
};

TEST_F(ModulesNearestHandleTest, NoHandleWithinReachGivesNone) {
  EXPECT_EQ(Usable(1000, 1000), oNoone);
  EXPECT_EQ(Under(1000, 1000), oNoone);
  // The first pair of queries runs with no handles at all; this one exists but lies 300 away with
  // a radius of 32, so it must give the same answer.
  Owner(300, 0);
  EXPECT_EQ(Usable(1000, 1000), oNoone);
  EXPECT_EQ(Under(1000, 1000), oNoone);
}

TEST_F(ModulesNearestHandleTest, ReachIsStrictlyInsideTheRadius) {
  // The handle is at x 1030 with radius 30. From 1000 the distance is exactly 30 and does not
  // count; from 1000.5 it is 29.5 and does.
  CInstance* crate = Owner(30, 0, "Crate", 30);
  EXPECT_EQ(Usable(1000, 1000), oNoone);
  EXPECT_EQ(Under(1000, 1000), oNoone);
  EXPECT_EQ(Usable(1000.5, 1000), HandleOf(crate)->id);
  EXPECT_EQ(Under(1000.5, 1000), HandleOf(crate)->id);
}

TEST_F(ModulesNearestHandleTest, TheNearestWinsAndEqualDistancesKeepTheFirst) {
  // The first two lie 20 to either side of the point and the third 10 away. Once the third is out
  // of reach the other two tie, and the one created first must win.
  CInstance* first = Owner(20, 0);
  Owner(-20, 0);
  CInstance* nearer = Owner(0, 10);
  EXPECT_EQ(Usable(1000, 1000), HandleOf(nearer)->id);
  EXPECT_EQ(Under(1000, 1000), HandleOf(nearer)->id);
  On(nearer->id, bv::x) = 5000;  // the owner moves; its handle stays where it was drawn
  // Moved by hand because no update runs here. With owner and handle both at 5000, the result does
  // not depend on which of the two places a search measures from.
  On(HandleOf(nearer)->id, bv::x) = 5000;
  EXPECT_EQ(Usable(1000, 1000), HandleOf(first)->id);
  EXPECT_EQ(Under(1000, 1000), HandleOf(first)->id);
}

TEST_F(ModulesNearestHandleTest, ThePodsHandleWinsWheneverItQualifies) {
  CInstance* crate = Owner(5, 0);
  // Five times as far away as the crate, but within its radius of 64, so it wins by being the
  // pod's. Clearing Interactive takes that preference away and the crate is found; clearing the
  // crate's too leaves nothing usable, while the search under the point still returns the crate,
  // the nearer of the two.
  CInstance* pod = Owner(25, 0, "Pod", 64, oPlayerShip);
  EXPECT_EQ(Usable(1000, 1000), HandleOf(pod)->id);
  On(HandleOf(pod)->id, iv::Interactive) = 0;
  EXPECT_EQ(Usable(1000, 1000), HandleOf(crate)->id);
  On(HandleOf(crate)->id, iv::Interactive) = 0;
  EXPECT_EQ(Usable(1000, 1000), oNoone);
  // The handle under a point asks nothing of use.
  EXPECT_EQ(Under(1000, 1000), HandleOf(crate)->id);
}

TEST_F(ModulesNearestHandleTest, HandlesAboardAnotherShipAreNotUsable) {
  // The second ship lies on the same point, so the crate is 5 away and well within 32. Distance
  // cannot be what rules it out.
  CInstance* other = Ship(1000, 1000);
  CInstance* crate = Aboard(other, oLoot, 5, 0);
  Run(qsl_Script_CreateUseHandle, {"Crate", "", "Open Crate", 1, 32, sCursorUse}, crate);
  EXPECT_EQ(Usable(1000, 1000), oNoone);
  On(player_->id, iv::Parent) = player_->id;  // the player in space
  EXPECT_EQ(Usable(1000, 1000), oNoone);
}

TEST_F(ModulesNearestHandleTest, AHandleWithoutATipIsSkippedUnderThePointButGetsItsTipWritten) {
  CInstance* silent = Owner(0, 5, "");
  CInstance* crate = Owner(0, 20, "Crate");
  // Each Tip starts with a value other than the one expected, so both changes must come from the
  // search itself. The silent handle is nearer, 5 against 20, yet loses, and its old tip is still
  // overwritten: a handle passed over is not left untouched.
  On(HandleOf(crate)->id, iv::Tip) = "";
  On(HandleOf(silent)->id, iv::Tip) = "old";
  EXPECT_EQ(Under(1000, 1000), HandleOf(crate)->id);
  EXPECT_EQ(On(HandleOf(crate)->id, iv::Tip).Text(), "Crate");
  EXPECT_EQ(On(HandleOf(silent)->id, iv::Tip).Text(), "");
}

TEST_F(ModulesNearestHandleTest, AHandleWhoseOwnerIsGoneIsSkipped) {
  CInstance* gone = Owner(0, 2);
  CInstance* crate = Owner(0, 20);
  // At 2 the lost owner's handle would beat the one at 20 on distance, so finding the farther one
  // shows it was skipped.
  Doom(gone);
  EXPECT_EQ(Usable(1000, 1000), HandleOf(crate)->id);
}

TEST_F(ModulesNearestHandleTest, SleepingHandlesAreNotSeen) {
  CInstance* crate = Owner(0, 2);
  // The handle is 2 away and otherwise qualifies, so its sleep alone hides it from both searches.
  HandleOf(crate)->deactivated = 1;
  EXPECT_EQ(Usable(1000, 1000), oNoone);
  EXPECT_EQ(Under(1000, 1000), oNoone);
}

}  // namespace
