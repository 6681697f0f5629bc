// A guard preview made for a mission's ship aboard the guards' test ship: made by its creation as
// one of its parent's contents, far behind the parent, scaled up, named by its role, and equipped
// from the ship's kit for that role.
#include <gtest/gtest.h>

#include <string>

#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/missions_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/guards/guard_fixture.h"

using namespace game;

namespace {

class GuardPreviewTest : public GuardTest {
 protected:
  GuardPreviewTest() {
    Run(qsl_Script_InitialiseEnums);
    Global(gv::GuardDropsShiplocked) = 0;
    Global(gv::FactionSpriteMap) = ds_map_create();
    foundry_ = Create(oFactionFoundry);
    On(foundry_->id, iv::FactionIndex) = 1;
  }
  CInstance* foundry_ = nullptr;
};

TEST_F(GuardPreviewTest, APreviewIsMadeBehindItsParentWithTheKitOfItsRole) {
  const Value ship = open_->id;
  On(ship, iv::FactionObject) = foundry_->id;
  for (int role = 0; role < 4; ++role)
    for (int k = 0; k < 14; ++k) On(ship, iv::GuardKit)(role, k) = 0;
  On(ship, iv::GuardKit)(2, 5) = 1;  // the boss is armoured
  On(ship, iv::GuardKit)(0, 0) = 1;
  CInstance* parent = Guard(open_, 300, 128);
  const Value before = On(ship, iv::ContentsCount);
  const Value preview = Run(qsl_Script_CreateGuardPreview, {2, ship, parent->id});
  ASSERT_TRUE(Run(qsl_Script_Exists, {preview}).Real() > 0.5);
  EXPECT_EQ(On(preview, bv::object_index).Real(), oEnemy);
  EXPECT_EQ(On(preview, iv::Parent).Real(), ship.Real());
  EXPECT_EQ(On(ship, iv::ContentsCount).Real(), before.Real() + 1);
  EXPECT_EQ(On(preview, iv::Fore).Real(), -99999);
  EXPECT_EQ(On(preview, iv::MyImageAngle).Real(), 0);
  EXPECT_EQ(On(preview, iv::Role).Real(), 2);
  EXPECT_EQ(On(preview, iv::Name).Text(), "Guard Type 2");
  EXPECT_EQ(On(preview, iv::FactionObject).Real(), foundry_->id);
  // The boss's row, not guard A's: armour and no gun, so the Foundry's wrench.
  EXPECT_EQ(On(preview, iv::Kit)[5].Real(), 1);
  EXPECT_EQ(On(preview, iv::Kit)[0].Real(), 0);
  const Value held = On(preview, iv::Inventory)[On(preview, iv::InventorySelection)];
  EXPECT_EQ(On(held, bv::object_index).Real(), oWrench);
  // Dressing in the faction's look sets the figure up again at a person's usual scale; the board's
  // drawing gives it its own scale each frame.
  const Value guard = Run(qsl_Script_CreateGuardPreview, {0, ship, parent->id});
  EXPECT_EQ(On(guard, iv::FactionObject).Real(), foundry_->id);
  EXPECT_EQ(On(guard, bv::image_xscale).Real(), 0.25);
  EXPECT_EQ(On(guard, iv::Kit)[0].Real(), 1);
  EXPECT_EQ(On(On(guard, iv::Inventory)[On(guard, iv::InventorySelection)], bv::object_index).Real(), oGun);
}

}  // namespace
