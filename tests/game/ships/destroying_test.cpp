// Destroying a ship with its modules, sectors and everything aboard, asleep or awake, and one
// member of a ship's contents.
#include <gtest/gtest.h>

#include <vector>

#include "game/generated/controllers_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/ships/ships_fixture.h"

using namespace game;

namespace ships_destroying_local {

// Runs the destroy scripts on a small ship, then checks which instances are still alive, what the
// ship's counts say and which error reports were raised. The constructor gives each test a fresh
// ship with modules and a sector, and the tests put contents aboard themselves. Contents are
// linked both ways, by the ship's list and by each member's parent, and several tests break or
// bypass that link to see what is reported.
class ShipsDestroyingTest : public ShipsTest {
 protected:
  ShipsDestroyingTest() {
    ship_ = NewShip(1, 3);
    // Column 1 of 0 to 2 gets the bridge, with a standard module on either side.
    for (int c = 0; c < 3; ++c) modules_.push_back(AddModule(ship_, c == 1 ? oBridgeModule : oStandardModule, 0, c));
    sector_ = Make(oSector);
    // The sector is linked by hand in both directions, and the count has to match the one filled
    // slot.
    On(sector_->id, iv::Parent) = ship_->id;
    On(ship_->id, iv::Sectors)[0] = sector_->id;
    On(ship_->id, iv::SectorCount) = 1;
  }
  CInstance* ship_;
  std::vector<CInstance*> modules_;
  CInstance* sector_;
};

TEST_F(ShipsDestroyingTest, ASleepingShipGoesWithEverythingAboard) {
  std::vector<CInstance*> aboard = {Put(ship_, oEnemy, 10, 10), Put(ship_, oLoot, 20, 20), Put(ship_, oDoor, 30, 30)};
  Run(qsl_Script_DeactivateShip, {ship_->id});
  // Without this check the test could pass on an awake ship and miss the sleeping case.
  ASSERT_TRUE(Asleep(ship_));
  Run(qsl_Script_DestroyShip, {ship_->id});
  EXPECT_FALSE(Alive(ship_));
  for (CInstance* m : modules_) EXPECT_FALSE(Alive(m));
  EXPECT_FALSE(Alive(sector_));
  for (CInstance* in : aboard) EXPECT_FALSE(Alive(in));
  EXPECT_TRUE(NamingAsParent(ship_).empty());
  // The counts are read through the pointer after the ship is destroyed, so its variables must
  // still be readable then.
  EXPECT_EQ(Real(ship_, iv::ContentsCount), 0);
  EXPECT_EQ(Real(ship_, iv::ModuleCount), 0);
  EXPECT_EQ(Real(ship_, iv::SectorCount), 0);
  EXPECT_FALSE(AnyReport());
}

TEST_F(ShipsDestroyingTest, AnEmptyShipIsSimplyDestroyed) {
  CInstance* bare = NewShip(1, 1);
  Run(qsl_Script_DestroyShip, {bare->id});
  EXPECT_FALSE(Alive(bare));
  EXPECT_FALSE(AnyReport());
}

// A member destroyed without leaving the list, and one another ship holds, are reported and then
// dropped from this ship's list: the loop ends, and the rest aboard still goes.
TEST_F(ShipsDestroyingTest, AMemberThatIsGoneOrBelongsElsewhereIsReportedAndTheLoopEnds) {
  CInstance* other = NewShip(1, 1, 64, 5000, 5000);
  CInstance* gone = Put(ship_, oLoot, 10, 10);
  CInstance* stray = Put(ship_, oEnemy, 20, 20);
  CInstance* crate = Put(ship_, oLoot, 30, 30);
  Doom(gone);
  // Only the parent changes: the stray stays in this ship's list, so list and parent disagree.
  On(stray->id, iv::Parent) = other->id;
  Run(qsl_Script_DestroyShip, {ship_->id});
  EXPECT_TRUE(Reported("Contents oLoot destroyed without removing itself from my contents"));
  EXPECT_TRUE(Reported("Contents oEnemy does not have me as its parent"));
  EXPECT_FALSE(Alive(ship_));
  EXPECT_FALSE(Alive(crate));
  EXPECT_EQ(Real(ship_, iv::ContentsCount), 0);
  // This report would mean that the ship itself went while its list still had entries.
  EXPECT_FALSE(Reported("Destroying a ship without destroying its contents first"));
}

TEST_F(ShipsDestroyingTest, DestroyingAMemberTakesItOutOfTheListFirst) {
  CInstance* crate = Put(ship_, oLoot, 10, 10);
  CInstance* guard = Put(ship_, oEnemy, 20, 20);
  Run(qsl_Script_DestroyContents, {crate->id});
  EXPECT_FALSE(Alive(crate));
  EXPECT_EQ(Real(ship_, iv::ContentsCount), 1);
  // The guard must sit in slot 0, so the crate leaves no gap in the list.
  EXPECT_EQ(On(ship_->id, iv::Contents)[0].Real(), guard->id);
  // Something aboard nothing is destroyed without touching any list.
  CInstance* loose = Make(oLoot);
  On(loose->id, iv::Parent) = loose->id;
  Run(qsl_Script_DestroyContents, {loose->id});
  EXPECT_FALSE(Alive(loose));
  EXPECT_EQ(Real(ship_, iv::ContentsCount), 1);
}

TEST_F(ShipsDestroyingTest, ThePodAboardGoesWithTheShip) {
  CInstance* pod = Put(ship_, oPlayerShip, 10, 10);
  // The existence script takes no argument, so the pod is made the player's ship through this
  // global.
  Global(gv::PlayerShip) = pod->id;
  Run(qsl_Script_DestroyShip, {ship_->id});
  EXPECT_FALSE(Alive(pod));
  EXPECT_EQ(Run(qsl_Script_PlayerShipExists).Real(), 0);
}

TEST_F(ShipsDestroyingTest, AShipDestroyedWithContentsStillAboardIsReported) {
  Put(ship_, oLoot, 10, 10);
  // Destroying the instance directly skips the script that empties the contents first.
  Run(qsl_Script_DestroyInstance, {}, ship_);
  EXPECT_TRUE(Reported("Destroying a ship without destroying its contents first"));
  EXPECT_FALSE(Alive(ship_));
}

}  // namespace ships_destroying_local
