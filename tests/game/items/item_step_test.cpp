// The shared item step: following the owner (an owner gone leaves the item dropped, a parked one
// keeps it), the cooldown (six times as fast for the player in its speed state), the end of a
// throw, flight that tests every person but Vevere, the pod catching the objective, the ship lock
// and a sold item's end.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "sound_record.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/resources.h"
#include "items_fixture.h"
#include "object/instance_id_map.h"

using namespace game;

namespace {

class ItemStepTest : public ItemsTest {
 protected:
  ItemStepTest() {
    Global(gv::PlayerShip) = oNoone;
    Global(gv::Objective) = oNoone;
    On(time_->id, iv::SpeedItemScale) = 0.2;
  }
  // A standing person in an item's way: radius 16, weight 70.
  CInstance* InTheWay(CInstance* ship, int32_t object, double fore, double starboard) {
    CInstance* person = Aboard(ship, object, fore, starboard);
    On(person->id, iv::Radius) = 16;
    On(person->id, iv::Weight) = 70;
    On(person->id, iv::State) = "Free";
    On(person->id, iv::MeasuredSpeed) = 0;
    On(person->id, iv::Hacked) = 0;
    On(person->id, iv::PanicSignal) = 0;
    StartPersonKit(person->id);
    return person;
  }
  void Step(CInstance* item) { Run(qsl_Script_InventoryItemStep, {}, item); }
  static bool Gone(int32_t id) {
    CInstance* in = InstanceTable_Lookup(id);
    return !in || in->marked;
  }
};

TEST_F(ItemStepTest, ACarriedItemFollowsItsOwnerAndAGoneOwnerLeavesItDropped) {
  CInstance* item = Item(oGun);
  On(item->id, iv::Carried) = 1;
  Step(item);
  EXPECT_EQ(Get(item, iv::Carried), 0);
  CInstance* guard = Make(oEnemy, 300, 400);
  On(guard->id, iv::Parent) = guard->id;
  On(item->id, iv::Owner) = guard->id;
  On(item->id, iv::Carried) = 1;
  Step(item);
  EXPECT_EQ(Get(item, bv::x), 300);
  EXPECT_EQ(Get(item, bv::y), 400);
  host_.Destroy(guard);
  Step(item);
  EXPECT_EQ(Get(item, iv::Owner), oNoone);
  EXPECT_EQ(Get(item, iv::Carried), 0);
  EXPECT_FALSE(AnyReport());
}

// A guard parked with its ship's contents is still there: its item stays carried and follows it.
TEST_F(ItemStepTest, AnItemFollowsAParkedOwner) {
  CInstance* guard = Make(oEnemy, 300, 400);
  On(guard->id, iv::Parent) = guard->id;
  CInstance* item = Item(oGun);
  On(item->id, iv::Owner) = guard->id;
  On(item->id, iv::Carried) = 1;
  Run(qsl_Script_Deactivate, {guard->id});
  ASSERT_TRUE(Asleep(guard));
  Step(item);
  EXPECT_EQ(Get(item, iv::Owner), guard->id);
  EXPECT_EQ(Get(item, iv::Carried), 1);
  EXPECT_EQ(Get(item, bv::x), 300);
  EXPECT_EQ(Get(item, bv::y), 400);
}

TEST_F(ItemStepTest, TheCooldownRunsSixTimesAsFastForThePlayerInItsSpeedState) {
  CInstance* player = Make(oPlayer);
  On(player->id, iv::Parent) = player->id;
  Global(gv::Player) = player->id;
  On(player->id, iv::SpeedState) = 1;
  struct Case {
    double owner, before, after;
  } cases[] = {{oNoone, 0.5, 0.5 - 1.0 / 60}, {static_cast<double>(player->id), 0.5, 0.5 - 6.0 / 60},
               {oNoone, 0, 0}, {oNoone, -0.2, -0.2}, {oNoone, 0.01, 0.01 - 1.0 / 60}};
  for (const Case& c : cases) {
    CInstance* item = Item(oGun);
    On(item->id, iv::Owner) = c.owner;
    On(item->id, iv::Carried) = 1;
    On(item->id, iv::SecondsUntilReady) = c.before;
    Step(item);
    EXPECT_NEAR(Get(item, iv::SecondsUntilReady), c.after, 1e-12) << c.before;
  }
}

TEST_F(ItemStepTest, AFlyingItemHitsEveryPersonButVevereAndSpins) {
  CInstance* ship = Ship();
  // Just out of touch of a gun (radius 5) at the start, reached within the step.
  CInstance* guard = InTheWay(ship, oEnemy, 72, 50);
  CInstance* vevere = InTheWay(ship, oVevere, 72, 150);  // never hit
  CInstance* item = Aboard(ship, oGun, 50, 50, true);
  CInstance* other = Aboard(ship, oGun, 50, 150, true);
  for (CInstance* flying : {item, other}) {
    On(flying->id, iv::Weight) = 1;  // lighter than a gun is made, so that it glances
    On(flying->id, iv::ForeSpeed) = 300;
    On(flying->id, iv::StarboardSpeed) = 0;
    On(flying->id, iv::ThrownBy) = guard->id;
    Step(flying);
  }
  EXPECT_EQ(Get(guard, iv::PanicSignal), 1);  // a light item glances off a guard
  EXPECT_LT(Get(item, iv::ForeSpeed), 0);     // and comes back off them
  EXPECT_EQ(Get(vevere, iv::PanicSignal), 0);
  EXPECT_GT(Get(other, iv::ForeSpeed), 280);  // braking only
  EXPECT_LT(Get(other, iv::ForeSpeed), 300);
  EXPECT_EQ(Get(other, iv::Speed), 300);
  EXPECT_EQ(Get(other, iv::Spin), 450);
  EXPECT_EQ(Get(other, iv::ThrownBy), oNoone);  // sliding along one axis: the throw is over
  // At rest with no spin, nothing flies and no person is tried.
  On(other->id, iv::ForeSpeed) = 0;
  On(other->id, iv::Spin) = 0;
  On(other->id, iv::Speed) = 7;
  Step(other);
  EXPECT_EQ(Get(other, iv::Speed), 7);
  EXPECT_EQ(Get(other, bv::depth), -5);
}

TEST_F(ItemStepTest, ThePodCatchesOnlyTheObjectiveFloatingOverIt) {
  CInstance* pod = Make(oPlayerShip, 500, 500);
  Global(gv::PlayerShip) = pod->id;
  On(pod->id, iv::State) = 0;
  On(pod->id, iv::AnchorX) = 500;
  On(pod->id, iv::AnchorY) = 500;
  On(pod->id, iv::MyImageAngle) = 0;
  On(pod->id, iv::ContentsCount) = 0;
  forcefieldUnderPoint = pod->id;  // whatever asks what lies under the item finds the pod
  CInstance* loot = Item(oFrazzler);
  On(loot->id, iv::Parent) = loot->id;
  Step(loot);
  EXPECT_EQ(Get(loot, iv::Parent), loot->id);
  EXPECT_EQ(Get(pod, iv::ContentsCount), 0);
  EXPECT_EQ(Get(loot, bv::depth), -30);
  // The objective 120 ahead of the pod's anchor and 40 to port: held inside the pod's hold.
  CInstance* objective = Item(oFrazzler);
  objective->x = 620;
  objective->y = 460;
  On(objective->id, iv::Parent) = objective->id;
  On(objective->id, iv::Name) = "Prototype";
  Global(gv::Objective) = objective->id;
  On(pod->id, iv::State) = 1;
  Step(objective);
  EXPECT_EQ(Get(objective, iv::Parent), objective->id);  // the pod is not flying
  On(pod->id, iv::State) = 0;
  SoundRecorder recorder;
  Step(objective);
  EXPECT_EQ(Get(objective, iv::Parent), pod->id);
  EXPECT_EQ(Get(pod, iv::ContentsCount), 1);
  EXPECT_EQ(On(pod->id, iv::Contents)[0], objective->id);
  EXPECT_EQ(Get(objective, iv::Fore), 92);
  EXPECT_EQ(Get(objective, iv::Starboard), -16);
  EXPECT_EQ(recorder.played.size(), 1u);
}

TEST_F(ItemStepTest, AShipLockedItemGoesWhenItLeavesItsShipAndASoldItemGoes) {
  CInstance* ship = Ship();
  On(ship->id, iv::OriginalID) = ship->id;
  CInstance* item = Aboard(ship, oGun, 50, 50, true);
  On(item->id, iv::Shiplocked) = 1;
  Step(item);
  EXPECT_EQ(Get(item, iv::LockedToShip), ship->id);
  EXPECT_FALSE(Gone(item->id));
  On(item->id, iv::Parent) = item->id;  // now floating in space
  const int32_t id = item->id;
  Step(item);
  EXPECT_TRUE(Gone(id));
  CInstance* sold = Item(oGun);
  On(sold->id, iv::Parent) = sold->id;
  On(sold->id, iv::SoldByPlayer) = 1;
  const int32_t soldId = sold->id;
  Step(sold);
  EXPECT_TRUE(Gone(soldId));
}

TEST_F(ItemStepTest, TeleporterReturnPoints) {
  CInstance* person = Make(oPlayer);
  EXPECT_EQ(Run(qsl_Script_AnyExistingTeleporterReturn, {person->id}).Real(), 0);
  CInstance* point = Make(oTeleporterReturn);
  On(point->id, iv::Owner) = person->id;
  EXPECT_EQ(Run(qsl_Script_AnyExistingTeleporterReturn, {person->id}).Real(), 1);
  EXPECT_EQ(Run(qsl_Script_AnyExistingTeleporterReturn, {oNoone}).Real(), 0);
}

}  // namespace
