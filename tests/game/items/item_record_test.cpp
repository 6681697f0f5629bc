// The item record's defaults and predicates, and the item objects' shared events: the end step's
// signal reset and culling of forgotten items in space, the trail drawn behind a sliding item,
// and the bare hands that run no shared step.
#include <gtest/gtest.h>

#include <string>

#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/resources.h"
#include "items_fixture.h"
#include "object/instance_id_map.h"

using namespace game;

namespace {

class ItemRecordTest : public ItemsTest {};

TEST_F(ItemRecordTest, AFreshItemHasTheCommonDefaults) {
  // Every kind of item has a create event of its own on top of these, so the parent itself shows
  // them.
  for (int32_t object : {oInventoryItems}) {
    CInstance* item = Item(object);
    const std::pair<InstanceSlot, double> reals[] = {
        {iv::Rarity, 1},     {iv::Uses, 1},        {iv::Capacity, -1},      {iv::Range, -1},
        {iv::BaseRange, -1}, {iv::TraitCount, 0},  {iv::Owner, oNoone},     {iv::Carried, 0},
        {iv::Value, 0},      {iv::SecondsOn, -1},  {iv::InventoryIndex, -1}, {iv::Deceleration, 900},
        {iv::BounceFactor, -0.65}, {iv::Shop, oShopGadgets}, {iv::TextColour, 16777215}, {iv::OriginalOwner, -1},
        {iv::ThrownBy, oNoone}, {iv::CullCounter, 0}, {iv::ImpactMomentumSignal, 0}, {iv::WeaponDamageMask, 0},
        // Not used, aimed, stuck, sold, timed or charged yet.
        {iv::Activate, 0}, {iv::AimRange, 0}, {iv::MyShop, oNoone}, {iv::PersonImStuckIn, oNoone},
        {iv::StuckTo, oNoone}, {iv::SecondsSinceTeleported, -1}, {iv::TrailLength, 0}, {iv::AutoAimTolerance, 0},
        {iv::AutoAimAngleRange, 0}, {iv::DashSpeed, 0}, {iv::AutoDash, 0}, {iv::Duration, -1}, {iv::AimMode, 0},
        {iv::AimDelay, 0}, {iv::AimTime, 0}, {iv::AimSprite, sNull}, {iv::SoldByPlayer, 0}, {iv::Mysterious, 0},
        {iv::Generated, 0}, {iv::ForSale, 0}, {iv::Shiplocked, 0}, {iv::LockedToShip, oNoone}, {iv::ChargeRate, 0},
        {iv::On, 0}, {iv::Count, 1}, {iv::JustDropped, 0}, {iv::SwitchOnPickup, 0}, {iv::SecondsUntilReady, 0},
        {iv::SecondsBetweenUses, 0}, {iv::Passive, 0}, {iv::Acceleration, 900}, {iv::BounceSound, aLightMetalBounce},
        {iv::BounceSoundRadius, 128}, {iv::HitHumanSound, aWrenchClang}, {iv::HumanHitSoundRadius, 128},
        {iv::Rechargeable, 0}, {iv::TimeSincePickedUp, 0}, {iv::StashOnExit, 0}, {iv::SellOnExit, 0},
        {iv::OnlyUseUnlockedTraits, 0}, {iv::UnlocksUniqueItem, 0}, {iv::TimesUsed, 0}};
    // Each a number: a field the create left unset would read as no number at all.
    for (const auto& [slot, expected] : reals) {
      EXPECT_TRUE(Value(On(item->id, slot)).IsNumber()) << static_cast<int>(slot);
      EXPECT_EQ(Get(item, slot), expected) << object << " " << static_cast<int>(slot);
    }
    for (InstanceSlot slot : {iv::Name, iv::BaseName, iv::Description, iv::Quote, iv::QuoteCredit, iv::ObjectiveText,
                              iv::TorsoDashAnim, iv::TorsoRecoveryAnim, iv::OriginalCharacter}) {
      EXPECT_TRUE(Value(On(item->id, slot)).IsString()) << static_cast<int>(slot);
      EXPECT_EQ(Text(item, slot), "") << object;
    }
    const std::pair<InstanceSlot, const char*> texts[] = {
        {iv::Grade, "Standard"},         {iv::TorsoIdleAnim, "PistolIdle"}, {iv::TorsoRunAnim, "PistolIdle"},
        {iv::TorsoAttackAnim, "PistolShoot"}, {iv::TorsoAimAnim, "PistolIdle"}, {iv::TorsoThrowAnim, "ThrowIdle"}};
    for (const auto& [slot, expected] : texts) EXPECT_EQ(Text(item, slot), expected) << static_cast<int>(slot);
    EXPECT_EQ(Text(item, iv::AttachmentSlot), "Firearm");
    EXPECT_EQ(Text(item, iv::AttachmentName), "Weapons/Pistol_6");
    EXPECT_EQ(Text(item, iv::Verb), "Use");
    EXPECT_EQ(Get(item, bv::depth), -5);
  }
}

TEST_F(ItemRecordTest, LootOnTheGroundIsAnOwnerlessItemNotForSale) {
  CInstance* item = Item(oFrazzler);
  EXPECT_EQ(Run(qsl_Script_IsInventoryItem, {item->id}).Real(), 1);
  EXPECT_EQ(Run(qsl_Script_IsLootOnTheGround, {item->id}).Real(), 1);
  On(item->id, iv::ForSale) = 1;
  EXPECT_EQ(Run(qsl_Script_IsLootOnTheGround, {item->id}).Real(), 0);
  CInstance* door = Make(oDoor);
  EXPECT_EQ(Run(qsl_Script_IsInventoryItem, {door->id}).Real(), 0);
  EXPECT_EQ(Run(qsl_Script_IsLootOnTheGround, {door->id}).Real(), 0);
  EXPECT_EQ(Run(qsl_Script_ItemIsBusy, {item->id}).Real(), 0);
  Run(qsl_Script_SetInventoryItemBaseRange, {400}, item);
  Run(qsl_Script_SetInventoryItemCharges, {3}, item);
  EXPECT_EQ(Get(item, iv::Range), 400);
  EXPECT_EQ(Get(item, iv::Uses), 3);
  EXPECT_EQ(Get(item, iv::Capacity), 3);
}

TEST_F(ItemRecordTest, TheBareHandsAreNamedAndNeverRunTheSharedStep) {
  CInstance* hands = Item(oHands);
  EXPECT_EQ(Text(hands, iv::Name), "Empty hands");
  On(hands->id, iv::SecondsUntilReady) = 1;
  RunEvent(hands, 3, 0);
  EXPECT_EQ(Get(hands, iv::SecondsUntilReady), 1);
  CInstance* gun = Item(oGun);
  On(gun->id, iv::SecondsUntilReady) = 1;
  RunEvent(gun, 3, 0);
  EXPECT_NEAR(Get(gun, iv::SecondsUntilReady), 1 - 1.0 / 60, 1e-12);
}

// Off screen in space, an item goes on the third check in a row; aboard a ship, carried or the
// objective it stays. The checks fall on one step in every fifteen at sixty steps a second, so
// sixty steps hold four.
TEST_F(ItemRecordTest, AForgottenItemInSpaceIsCulledOnTheThirdCheck) {
  Global(gv::Objective) = oNoone;
  Global(gv::PausedObjective) = oNoone;
  View().wview = 1920;
  View().hview = 1080;
  CInstance* ship = Ship();
  // A ship in play has the collision grid its generation makes, which an item aboard is kept out
  // of the walls of: here an open floor of 32-pixel cells.
  On(ship->id, iv::CollisionGrid) = mp_grid_create(0, 0, 8, 8, 32, 32);
  struct Case {
    const char* what;
    bool aboard, carried, objective, onScreen;
    bool culled;
  } cases[] = {{"far in space", false, false, false, false, true},
               {"aboard a ship", true, false, false, false, false},
               {"carried", false, true, false, false, false},
               {"the objective", false, false, true, false, false},
               {"in sight", false, false, false, true, false}};
  for (const Case& c : cases) {
    CInstance* item = c.aboard ? Aboard(ship, oGun, 10, 10, true) : Item(oGun);
    const double x = c.onScreen ? On(camera_->id, bv::x).Real() : 1e6;
    On(item->id, bv::x) = x;
    On(item->id, bv::y) = c.onScreen ? On(camera_->id, bv::y).Real() : 1e6;
    On(item->id, iv::Carried) = c.carried;
    if (c.objective) Global(gv::Objective) = item->id;
    const int32_t id = item->id;
    auto gone = [id] {
      CInstance* in = InstanceTable_Lookup(id);
      return !in || in->marked;
    };
    int checks = 0;
    for (int step = 0; step < 60 && !gone(); ++step) {
      On(time_->id, iv::Step) = step;
      RunEvent(item, 3, 2);
      if (!gone()) checks = static_cast<int>(Get(item, iv::CullCounter));
    }
    EXPECT_EQ(gone(), c.culled) << c.what;
    // Two failed checks counted, and the third destroys it.
    EXPECT_EQ(checks, c.culled ? 2 : 0) << c.what;
    Global(gv::Objective) = oNoone;
  }
  // Zoomed out this far, even an item in sight is too small to matter.
  View().hview = 3000;
  CInstance* tiny = Item(oGun);
  for (int step = 0; step < 60; ++step) {
    On(time_->id, iv::Step) = step;
    RunEvent(tiny, 3, 2);
  }
  EXPECT_TRUE(tiny->marked);
  mp_grid_destroy(On(ship->id, iv::CollisionGrid));
}

TEST_F(ItemRecordTest, ASlidingItemAboardDrawsATrailThatGrowsAndStopsAtOnce) {
  CInstance* ship = Ship();
  On(ship->id, iv::InteriorRevealed) = 1;
  CInstance* item = Aboard(ship, oGun, 10, 10, true);
  LogChannels({"TrailLength"});
  On(item->id, iv::ForeSpeed) = 400;
  On(item->id, iv::StarboardSpeed) = 0;
  DeviceCalls().clear();
  RunEvent(item, 8, 0);
  // 400 px/s over a sixtieth of a second, up to a quarter of the speed.
  EXPECT_NEAR(Get(item, iv::TrailLength), 400.0 / 60, 1e-9);
  ASSERT_FALSE(DeviceCalls("draw_sprite_ext").empty());
  EXPECT_EQ(DeviceCalls("draw_sprite_ext")[0].args[0], std::to_string(sBulletTrail));
  On(item->id, iv::TrailLength) = 500;
  RunEvent(item, 8, 0);
  EXPECT_EQ(Get(item, iv::TrailLength), 100);
  On(item->id, iv::ForeSpeed) = 0;
  RunEvent(item, 8, 0);
  EXPECT_EQ(Get(item, iv::TrailLength), 0);
  EXPECT_EQ(Lines().back(), "[TrailLength] TrailLength set to zero in itemdraw, was 100 ");
  // Hidden inside an unrevealed ship, or carried, nothing is drawn.
  On(ship->id, iv::InteriorRevealed) = 0;
  DeviceCalls().clear();
  RunEvent(item, 8, 0);
  On(ship->id, iv::InteriorRevealed) = 1;
  On(item->id, iv::Carried) = 1;
  RunEvent(item, 8, 0);
  EXPECT_TRUE(DeviceCalls().empty());
}

}  // namespace
