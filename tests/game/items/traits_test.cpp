// Traits: what adding one does to the item by its kind, charges, range and damage mask, which
// pairs replace or refuse each other, and how removal closes the list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "items_fixture.h"

using namespace game;

namespace {

// Runs the game's trait scripts on single items and reads the outcome back from the item's own
// variables. A test makes an item, clears what its creation gave it where that would blur the
// result, adds or removes traits through Add and Remove, then checks three things: the figures,
// the trait list and the damage mask. The list and the mask are separate records of an item's
// traits, so a test that starts from a bare item has to clear both.
class TraitsTest : public ItemsTest {
 protected:
  TraitsTest() {
    // The capacity traits read these two globals: "Medium Capacity" on a gun ends with Capacity 3
    // and Uses 3.
    Global(gv::MediumCapacity) = 3;
    Global(gv::HighCapacity) = 5;
    // The range globals are factors on an item's base range. With a base of 400, "Long Range"
    // gives 400 * 1.5 = 600 and "Extreme Range" gives 400 * 2 = 800.
    Global(gv::LongRange) = 1.5;
    Global(gv::ExtremeRange) = 2;
    // Differs from the two capacities above, so a gun that ends with 16 can only have got it from
    // "Rechargeable".
    Global(gv::CapacityForRechargeableGun) = 16;
  }
  // A gun with the figures its kind gives it before any trait (without even the "Lethal" a new
  // gun is made with).
  CInstance* Gun() {
    CInstance* gun = Item(oGun);
    // A count of 0 empties the list as far as TraitsOf is concerned, since it reads no entry at or
    // past the count.
    On(gun->id, iv::TraitCount) = 0;
    // Clearing the list alone is not enough: a damage trait whose bit is already in the mask is
    // refused, so a leftover bit would make a later Add return 0.
    On(gun->id, iv::WeaponDamageMask) = 0;
    // Each figure a trait copies differs from the ordinary one it replaces, so a check can tell
    // whether the copy happened: Noise is 500, against 250 for quiet and 60 for silenced. Kick and
    // DefaultKick are equal on purpose, because "Silenced" lowers the kick only while it is still
    // the default. The sound index starts at 3, above the caps of 2, 1 and 0 that the traits
    // apply.
    const std::pair<InstanceSlot, double> figures[] = {
        {iv::Noise, 500},           {iv::QuietNoise, 250},       {iv::SilencedNoise, 60},
        {iv::GunshotSoundIndex, 3}, {iv::Kick, 10},              {iv::DefaultKick, 10},
        {iv::KickForSilenced, 4},   {iv::KickForShotgun, 20},    {iv::KickForSuperShotgun, 30},
        {iv::RapidFire, 0.2},       {iv::ExtremeRapidFire, 0.1}, {iv::SecondsBetweenUses, 0.5},
        {iv::Projectiles, 1},       {iv::ShotgunProjectiles, 5}, {iv::SuperShotgunProjectiles, 9},
        {iv::Spread, 0},            {iv::ShotgunSpread, 10},     {iv::SuperShotgunSpread, 20},
        {iv::BulletSpeed, 2000},    {iv::HighVelocityBulletSpeed, 4000}, {iv::BulletKnockbackSpeed, 300},
        {iv::Ammo, 12}};
    for (const auto& [slot, value] : figures) On(gun->id, slot) = value;
    return gun;
  }
  // Gives 1 when the trait was taken and 0 when it was refused. The script takes the trait first
  // and the item second, the reverse of the removal script.
  double Add(const char* trait, CInstance* item) { return Run(qsl_Script_AddTraitToItem, {trait, item->id}).Real(); }
  // Gives 1 when the name was on the list and 0 when it was not. A 0 does not mean that nothing
  // changed, as the trait's mask bit is cleared either way.
  double Remove(CInstance* item, const char* trait) {
    return Run(qsl_Script_RemoveTraitFromItemsArray, {item->id, trait}).Real();
  }
  // Returns the names in list order, so comparisons with it also pin the order that additions and
  // removals leave behind.
  std::vector<std::string> TraitsOf(CInstance* item) {
    std::vector<std::string> names;
    for (int i = 0; i < Get(item, iv::TraitCount); ++i) names.push_back(On(item->id, iv::Traits)[i].Text());
    return names;
  }
  // Read as an integer because the tests compare it with combinations of bits, such as 1 | 8.
  int64_t Mask(CInstance* item) { return On(item->id, iv::WeaponDamageMask).Int(); }
};

TEST_F(TraitsTest, ATraitAlreadyHeldOrWithoutEffectIsRefused) {
  CInstance* gun = Gun();
  EXPECT_EQ(Add("Quiet", gun), 1);
  EXPECT_EQ(Get(gun, iv::Noise), 250);
  // The cap for "Quiet" is 1, so the starting index of 3 comes down to 1.
  EXPECT_EQ(Get(gun, iv::GunshotSoundIndex), 1);
  EXPECT_EQ(Add("Quiet", gun), 0);
  // "Loud" changes nothing on a gun and "Sticky" belongs to grenades. Both give 0, and the list
  // check below shows that a refused name is not recorded.
  EXPECT_EQ(Add("Loud", gun), 0);
  EXPECT_EQ(Add("Sticky", gun), 0);
  EXPECT_EQ(TraitsOf(gun), std::vector<std::string>{"Quiet"});
  // Refused like the others, but this one also leaves a report.
  EXPECT_EQ(Add("Shiplocked", gun), 0);
  EXPECT_TRUE(Reported("Shiplocked trait is deprecated"));
}

// Each stronger trait replaces its weaker pair; the weaker one is refused once the stronger is held.
TEST_F(TraitsTest, PairsReplaceOneWayAndRefuseTheOther) {
  struct Case {
    const char *weak, *strong;
  } cases[] = {{"Quiet", "Silenced"},
               {"Rapid Fire", "Extreme Rapid Fire"},
               {"Shotgun", "Super Shotgun"},
               {"Medium Capacity", "High Capacity"}};
  for (const Case& c : cases) {
    // A new gun for each pair, so the list afterwards can hold nothing but what this pair put
    // there.
    CInstance* gun = Gun();
    EXPECT_EQ(Add(c.weak, gun), 1) << c.weak;
    EXPECT_EQ(Add(c.strong, gun), 1) << c.strong;
    // An exact match on the whole list: the stronger trait must have taken the weaker name off,
    // not just joined it.
    EXPECT_EQ(TraitsOf(gun), std::vector<std::string>{c.strong});
    EXPECT_EQ(Add(c.weak, gun), 0) << c.weak;
  }
  CInstance* frazzler = Item(oFrazzler);
  // The range traits work from a base range, so the item is given one first. The script runs on
  // the frazzler itself, passed as the last argument.
  Run(qsl_Script_SetInventoryItemBaseRange, {400}, frazzler);
  EXPECT_EQ(Add("Long Range", frazzler), 1);
  EXPECT_EQ(Get(frazzler, iv::Range), 600);
  EXPECT_EQ(Add("Extreme Range", frazzler), 1);
  // Worked out from the base and not from the range already lengthened: 400 * 2 = 800, where 600 *
  // 2 would have been 1200.
  EXPECT_EQ(Get(frazzler, iv::Range), 800);
  EXPECT_EQ(Add("Long Range", frazzler), 0);
  EXPECT_EQ(TraitsOf(frazzler), std::vector<std::string>{"Extreme Range"});
}

TEST_F(TraitsTest, GunTraitsSetTheirFigures) {
  // One gun takes all the traits in turn, so each step also shows how a trait acts on figures that
  // an earlier one has changed.
  CInstance* gun = Gun();
  EXPECT_EQ(Add("Silenced", gun), 1);
  EXPECT_EQ(Get(gun, iv::Noise), 60);
  EXPECT_EQ(Get(gun, iv::Kick), 4);
  EXPECT_EQ(Add("Super Shotgun", gun), 1);
  EXPECT_EQ(Get(gun, iv::Projectiles), 9);
  EXPECT_EQ(Get(gun, iv::Spread), 20);
  // The shotgun kick replaces the silenced kick of 4 set a few lines above, so here the later
  // trait decides.
  EXPECT_EQ(Get(gun, iv::Kick), 30);
  EXPECT_EQ(Get(gun, iv::GunshotSoundIndex), 0);  // only ever lowered
  EXPECT_EQ(Add("High Velocity", gun), 1);
  EXPECT_EQ(Get(gun, iv::BulletSpeed), 4000);
  // Raised from the 300 that Gun sets.
  EXPECT_EQ(Get(gun, iv::BulletKnockbackSpeed), 600);
  EXPECT_EQ(Add("Needs Armour-Piercing Rounds", gun), 1);
  EXPECT_EQ(Get(gun, iv::AmmoType), 1);
  EXPECT_EQ(Add("Rechargeable", gun), 1);
  // "Rechargeable" turns the gun from ammunition to charges: the 12 rounds from Gun go to 0 and
  // the capacity comes from the global set in the constructor.
  EXPECT_EQ(Get(gun, iv::Capacity), 16);
  EXPECT_EQ(Get(gun, iv::Ammo), 0);
  EXPECT_EQ(Get(gun, iv::Rechargeable), 1);
  // "Needs Armour-Piercing Rounds" was accepted above and is listed when added alone, yet it is
  // missing here: adding "Rechargeable" takes it off the list.
  EXPECT_EQ(TraitsOf(gun), (std::vector<std::string>{"Silenced", "Super Shotgun", "High Velocity", "Rechargeable"}));
}

TEST_F(TraitsTest, ConcussiveTakesTheLethalFlagAndTraitOffAGun) {
  CInstance* gun = Gun();
  EXPECT_EQ(Add("Lethal", gun), 1);
  EXPECT_EQ(Mask(gun), 1);
  EXPECT_EQ(Add("Concussive", gun), 1);
  EXPECT_EQ(TraitsOf(gun), std::vector<std::string>{"Concussive"});
  // Exactly 2, not 1 | 2 = 3: the lethal bit has to go along with the name.
  EXPECT_EQ(Mask(gun), 2);
  EXPECT_EQ(Get(gun, iv::BulletSprite), sConcussiveBullet);
  EXPECT_EQ(Text(gun, iv::QuoteCredit), "Offworld Security");
}

TEST_F(TraitsTest, DamageTraitsReachEveryItemThroughTheMask) {
  CInstance* wrench = Item(oWrench);
  // Without the traits its creation gave it.
  On(wrench->id, iv::TraitCount) = 0;
  // The mask is cleared together with the list, as in Gun; otherwise a bit from the wrench's
  // creation could make the additions below return 0.
  On(wrench->id, iv::WeaponDamageMask) = 0;
  EXPECT_EQ(Add("Lethal", wrench), 1);
  EXPECT_EQ(Add("Ignores Shields", wrench), 1);
  // "Lethal" sets bit 1 and "Ignores Shields" sets bit 8, so the mask is 9.
  EXPECT_EQ(Mask(wrench), 1 | 8);
  // A bit already set changes nothing, so the name is not recorded twice under another route.
  On(wrench->id, iv::WeaponDamageMask) = Value::Int64(16);
  // 16 is the bit for "Frazzler". It was written straight into the mask, so the name is not on the
  // list, and the addition is refused because of the bit alone.
  EXPECT_EQ(Add("Frazzler", wrench), 0);
  EXPECT_EQ(Remove(wrench, "Subverter"), 0);  // never held: the bit is cleared all the same
  // Returns 0 because the name was never listed, yet it clears bit 16, which is why the mask is 0
  // on the next line.
  EXPECT_EQ(Remove(wrench, "Frazzler"), 0);
  EXPECT_EQ(Mask(wrench), 0);
}

TEST_F(TraitsTest, ChargeAndRangeTraitsNeedChargesOrARange) {
  CInstance* gun = Gun();
  EXPECT_EQ(Add("Medium Capacity", gun), 1);
  EXPECT_EQ(Get(gun, iv::Capacity), 3);
  // The capacity trait also fills the item: the charges left rise to the new capacity of 3.
  EXPECT_EQ(Get(gun, iv::Uses), 3);
  CInstance* shield = Item(oStealthShield);
  // Its creation gives it one charge; taken away, it has neither charges nor a range.
  Run(qsl_Script_SetInventoryItemCharges, {-1}, shield);
  // Refused here for want of charges, although the same trait was taken by the gun above.
  EXPECT_EQ(Add("Medium Capacity", shield), 0);
  EXPECT_EQ(Add("Long Range", shield), 0);
  Run(qsl_Script_SetInventoryItemCharges, {2}, shield);
  EXPECT_EQ(Add("Self-Charging", shield), 1);
  // With two charges set, the shield can now take a charge trait.
  EXPECT_EQ(Get(shield, iv::ChargeRate), 0.1);
  EXPECT_EQ(Add("Rechargeable", shield), 0);  // it charges itself
  CInstance* grenade = Item(oGrenade);
  Run(qsl_Script_SetInventoryItemCharges, {1}, grenade);
  EXPECT_EQ(Add("Breach", grenade), 1);
  // Having a charge is not enough for this trait: the grenade has one and still refuses it.
  EXPECT_EQ(Add("Rechargeable", grenade), 0);
}

TEST_F(TraitsTest, GrenadeTriggersAndPayloads) {
  CInstance* grenade = Item(oGrenade);
  EXPECT_EQ(Add("Sticky", grenade), 1);
  // The order matters. A grenade that is already sticky refuses "Proximity", while the second
  // grenade below takes "Proximity" first and "Sticky" after it.
  EXPECT_EQ(Add("Proximity", grenade), 0);
  EXPECT_EQ(Add("Timed", grenade), 1);
  EXPECT_EQ(Text(grenade, iv::Trigger), "Timed");
  CInstance* other = Item(oGrenade);
  EXPECT_EQ(Add("Proximity", other), 1);
  EXPECT_EQ(Add("Sticky", other), 1);
  EXPECT_EQ(Add("Concussive", other), 1);
  EXPECT_EQ(Text(other, iv::DamageType), "Concussive");
  EXPECT_EQ(On(other->id, iv::GrenadeDamageMask).Int(), 2 | 4);
  EXPECT_EQ(Text(other, iv::Quote), "This device profoundly accelerates bedtime.");
  // A gun trait has no effect on a grenade, so it is refused.
  EXPECT_EQ(Add("Shotgun", other), 0);
}

TEST_F(TraitsTest, TeleporterModesMeleeAndPodTraits) {
  CInstance* teleporter = Item(oTeleporter);
  On(teleporter->id, iv::VisitorReturnTime) = 4;
  EXPECT_EQ(Add("Visitor", teleporter), 1);
  EXPECT_EQ(Text(teleporter, iv::Type), "Visitor");
  // The wait between uses is copied from the return time set above, and the return time itself
  // stays at 4.
  EXPECT_EQ(Get(teleporter, iv::SecondsBetweenUses), 4);
  EXPECT_EQ(Get(teleporter, iv::VisitorReturnTime), 4);
  EXPECT_EQ(Get(teleporter, bv::sprite_index), sVisitor);
  CInstance* mystery = Item(oTeleporter);
  // A mysterious teleporter takes the mode but does not show it: Type changes while the sprite
  // stays as it was.
  On(mystery->id, iv::Mysterious) = 1;
  On(mystery->id, bv::sprite_index) = sNull;
  EXPECT_EQ(Add("Sidewinder", mystery), 1);
  EXPECT_EQ(Text(mystery, iv::Type), "Sidewinder");
  EXPECT_EQ(Get(mystery, bv::sprite_index), sNull);
  EXPECT_EQ(Text(mystery, iv::Quote), "");
  // Run on the first teleporter, which is still a visitor, so it gets the visitor's model.
  Run(qsl_Script_SetTeleporterSpritesAndVariables, {}, teleporter);
  EXPECT_EQ(Text(teleporter, iv::AttachmentName), "Weapons/Pistol_8");
  // Each mode sets the model it is held as over whatever the item showed before (a loaded item
  // comes with its old one), and only the visitor's wait follows its return time.
  const struct {
    const char* type;
    const char* attachment;
    double secondsBetweenUses;
  } modes[] = {{"Sidewinder", "Weapons/Pistol_6", 9}, {"Swapper", "Weapons/Pistol_7", 9}, {"Visitor", "Weapons/Pistol_8", 4}};
  for (const auto& m : modes) {
    SCOPED_TRACE(m.type);
    CInstance* t = Item(oTeleporter);
    On(t->id, iv::VisitorReturnTime) = 4;
    // 9 marks the wait as untouched. Sidewinder and Swapper must leave it at 9, while Visitor must
    // replace it with the return time of 4.
    On(t->id, iv::SecondsBetweenUses) = 9;
    On(t->id, iv::Type) = m.type;
    // A model that belongs to none of the three modes, so a match below shows that the script
    // overwrote it.
    On(t->id, iv::AttachmentName) = "Weapons/Wrench_1";
    Run(qsl_Script_SetTeleporterSpritesAndVariables, {}, t);
    EXPECT_EQ(Text(t, iv::AttachmentName), m.attachment);
    EXPECT_EQ(Get(t, iv::SecondsBetweenUses), m.secondsBetweenUses);
  }

  CInstance* sword = Item(oSword);
  On(sword->id, iv::TraitCount) = 0;
  // Both figures start away from what the traits set, 0 against 256 and 200 against 48, so the
  // checks cannot pass on the starting values.
  On(sword->id, iv::AimRange) = 0;
  On(sword->id, iv::HitHumanSoundRadius) = 200;
  EXPECT_EQ(Add("Long Dash Range", sword), 1);
  EXPECT_EQ(Get(sword, iv::AimRange), 256);
  EXPECT_EQ(Add("Quiet Strike", sword), 1);
  EXPECT_EQ(Get(sword, iv::HitHumanSoundRadius), 48);
  // The gun trait "Quiet" is refused even though the sword has just taken "Quiet Strike": the
  // names are matched whole and by kind of item.
  EXPECT_EQ(Add("Quiet", sword), 0);
  CInstance* pod = Item(oReplacementPod);
  EXPECT_EQ(Add("Zadadedi Derud", pod), 1);
  // The third of the four pod names, numbered from 1.
  EXPECT_EQ(Get(pod, iv::SpecialPodType), 3);
  EXPECT_EQ(Text(pod, iv::Name), "Zadadedi Derud");
}

TEST_F(TraitsTest, RemovalMovesTheLastEntryIntoTheGap) {
  CInstance* gun = Gun();
  for (const char* t : {"Quiet", "Rapid Fire", "Shotgun"}) Add(t, gun);
  // The removed trait is the last entry, so there is no gap to fill and the order of the others
  // stays.
  EXPECT_EQ(Remove(gun, "Shotgun"), 1);
  EXPECT_EQ(TraitsOf(gun), (std::vector<std::string>{"Quiet", "Rapid Fire"}));
  Add("High Velocity", gun);
  // The list is now Quiet, Rapid Fire, High Velocity. Taking out the first moves High Velocity
  // into its place, so the order of addition is lost. Code that walks the list while removing from
  // it has to allow for an entry it has not yet seen moving to the current index.
  EXPECT_EQ(Remove(gun, "Quiet"), 1);
  EXPECT_EQ(TraitsOf(gun), (std::vector<std::string>{"High Velocity", "Rapid Fire"}));
  EXPECT_EQ(Run(qsl_Script_ItemHasTrait, {gun->id, "Rapid Fire"}).Real(), 1);
  // With no names to look for the answer is yes.
  EXPECT_EQ(Run(qsl_Script_ItemHasAllTraits, {gun->id}).Real(), 1);
  // One missing name is enough for a no: "Quiet" was removed above.
  EXPECT_EQ(Run(qsl_Script_ItemHasAllTraits, {gun->id, "Rapid Fire", "Quiet"}).Real(), 0);
  EXPECT_EQ(Run(qsl_Script_ItemHasAllTraits, {gun->id, "Rapid Fire", "High Velocity"}).Real(), 1);
}

// Each gun trait on a fresh gun, alone: the figures it copies from the gun's own, the gunshot
// class it caps (a class already below the cap is kept) and the traits left.
TEST_F(TraitsTest, EachGunTraitAloneSetsItsOwnFigures) {
  // Some rows also name figures that the trait must leave alone, such as Noise at 500 for "Rapid
  // Fire" and Kick at 10 for "Quiet".
  const struct {
    const char* trait;
    std::vector<std::pair<InstanceSlot, double>> after;
  } rows[] = {
      {"Quiet", {{iv::Noise, 250}, {iv::GunshotSoundIndex, 1}, {iv::Kick, 10}}},
      {"Silenced", {{iv::Noise, 60}, {iv::GunshotSoundIndex, 0}, {iv::Kick, 4}}},
      {"Rapid Fire", {{iv::SecondsBetweenUses, 0.2}, {iv::GunshotSoundIndex, 1}, {iv::Noise, 500}}},
      {"Extreme Rapid Fire", {{iv::SecondsBetweenUses, 0.1}, {iv::GunshotSoundIndex, 1}}},
      {"Shotgun", {{iv::Projectiles, 5}, {iv::Spread, 10}, {iv::GunshotSoundIndex, 2}, {iv::Kick, 20}}},
      {"Super Shotgun", {{iv::Projectiles, 9}, {iv::Spread, 20}, {iv::GunshotSoundIndex, 2}, {iv::Kick, 30}}},
      {"High Velocity", {{iv::BulletSpeed, 4000}, {iv::BulletKnockbackSpeed, 600}}},
      {"Needs Armour-Piercing Rounds", {{iv::AmmoType, 1}, {iv::Noise, 500}}},
      {"Concussive", {{iv::BulletKnockbackSpeed, 500}, {iv::BulletSprite, sConcussiveBullet}}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.trait);
    CInstance* gun = Gun();
    // Gun does not set the ammunition type, so it is set here. The 1 expected for "Needs
    // Armour-Piercing Rounds" then has to come from the trait.
    On(gun->id, iv::AmmoType) = 0;
    ASSERT_EQ(Add(r.trait, gun), 1);
    // The slot number is printed on failure, since the trace names the trait but not which of its
    // figures was wrong.
    for (const auto& [slot, value] : r.after) EXPECT_EQ(Get(gun, slot), value) << static_cast<int>(slot);
    EXPECT_EQ(TraitsOf(gun), std::vector<std::string>{r.trait});
  }
  // A class already below a cap stays; a knockback already above its floor stays.
  CInstance* quiet = Gun();
  // 0 is below the caps of both traits added next, 1 for "Rapid Fire" and 2 for "Shotgun", so
  // neither may raise it.
  On(quiet->id, iv::GunshotSoundIndex) = 0;
  // Above the 600 that "High Velocity" gives a gun starting at 300.
  On(quiet->id, iv::BulletKnockbackSpeed) = 900;
  EXPECT_EQ(Add("Rapid Fire", quiet), 1);
  EXPECT_EQ(Add("Shotgun", quiet), 1);
  EXPECT_EQ(Get(quiet, iv::GunshotSoundIndex), 0);
  EXPECT_EQ(Add("High Velocity", quiet), 1);
  EXPECT_EQ(Get(quiet, iv::BulletKnockbackSpeed), 900);
  // The silenced kick is only taken over the default one.
  CInstance* kicked = Gun();
  // 12 differs from the DefaultKick of 10, so "Silenced" must not bring it down to its own 4.
  On(kicked->id, iv::Kick) = 12;
  EXPECT_EQ(Add("Silenced", kicked), 1);
  EXPECT_EQ(Get(kicked, iv::Kick), 12);
  // Each replaces its lesser partner; the lesser one is then refused.
  const std::pair<const char*, const char*> pairs[] = {
      {"Quiet", "Silenced"}, {"Rapid Fire", "Extreme Rapid Fire"}, {"Shotgun", "Super Shotgun"}};
  for (const auto& [lesser, greater] : pairs) {
    SCOPED_TRACE(greater);
    CInstance* gun = Gun();
    ASSERT_EQ(Add(lesser, gun), 1);
    ASSERT_EQ(Add(greater, gun), 1);
    EXPECT_EQ(TraitsOf(gun), std::vector<std::string>{greater});
    EXPECT_EQ(Add(lesser, gun), 0);
    // Checked again after the refusal, so that a refused lesser trait neither joins the list nor
    // pushes the greater one out.
    EXPECT_EQ(TraitsOf(gun), std::vector<std::string>{greater});
  }
}

// Each grenade trait: the trigger it names, the payload with its quote and credit (the explosive
// keeps the grenade's own), the sticky flag; a sticky grenade refuses the two triggers it cannot
// have; a launcher takes them as a grenade does.
TEST_F(TraitsTest, EachGrenadeTraitSetsItsTriggerOrPayload) {
  for (const char* trigger : {"Proximity", "Impact", "Timed", "Remote"}) {
    // Four triggers on two kinds of item make eight cases, each on a new item with its list
    // emptied.
    for (int32_t object : {oGrenade, oGrenadeLauncher}) {
      SCOPED_TRACE(std::string(trigger) + " " + std::to_string(object));
      CInstance* grenade = Item(object);
      On(grenade->id, iv::TraitCount) = 0;
      ASSERT_EQ(Add(trigger, grenade), 1);
      EXPECT_EQ(Text(grenade, iv::Trigger), trigger);
      EXPECT_EQ(TraitsOf(grenade), std::vector<std::string>{trigger});
    }
  }
  const struct {
    const char* payload;
    const char* quote;
    const char* credit;
  } payloads[] = {
      {"Concussive", "This device profoundly accelerates bedtime.", "Offworld Security"},
      {"Breach", "If God is dead, he was probably screwing with arconite.", "Foundry"},
      {"Subverter", "'Can you make a grenade that fires hack?'#'Hack is not a thing. But yes.'", "Foundry"},
      {"Explosive", "its own", "its own credit"},
  };
  for (const auto& p : payloads) {
    SCOPED_TRACE(p.payload);
    CInstance* grenade = Item(oGrenade);
    On(grenade->id, iv::TraitCount) = 0;
    // Marker texts, set before the trait is added. Three payloads must overwrite them, and
    // "Explosive" must leave both in place, which is why its row expects the markers themselves.
    On(grenade->id, iv::Quote) = "its own";
    On(grenade->id, iv::QuoteCredit) = "its own credit";
    ASSERT_EQ(Add(p.payload, grenade), 1);
    EXPECT_EQ(Text(grenade, iv::DamageType), p.payload);
    EXPECT_EQ(Text(grenade, iv::Quote), p.quote);
    EXPECT_EQ(Text(grenade, iv::QuoteCredit), p.credit);
  }
  CInstance* sticky = Item(oGrenade);
  On(sticky->id, iv::TraitCount) = 0;
  // Set straight on the grenade and not through Add, so the refusals below can be seen to leave an
  // existing trigger alone.
  On(sticky->id, iv::Trigger) = "Timed";
  ASSERT_EQ(Add("Sticky", sticky), 1);
  EXPECT_EQ(Get(sticky, iv::Sticky), 1);
  EXPECT_EQ(Add("Proximity", sticky), 0);
  EXPECT_EQ(Add("Impact", sticky), 0);
  EXPECT_EQ(Text(sticky, iv::Trigger), "Timed");
  // Being sticky does not rule out every trigger: "Remote" is taken and replaces "Timed".
  EXPECT_EQ(Add("Remote", sticky), 1);
  EXPECT_EQ(Text(sticky, iv::Trigger), "Remote");
}

// Each teleporter kind's look and quote, each melee trait's figure, each pod's type and name.
TEST_F(TraitsTest, EachTeleporterMeleeAndPodTraitSetsItsOwn) {
  const struct {
    const char* type;
    int32_t sprite;
    const char* quote;
  } kinds[] = {
      {"Sidewinder", sSidewinder,
       "The glitch finds a way. Unless it doesn't, in which case you might need to open a door, also try rebooting "
       "it."},
      {"Swapper", sSwapper, "Glitching has a price, but you don't have to be the one to pay it."},
      {"Visitor", sVisitor,
       "Glitching breaks the universe. Sometimes the universe fixes itself. (We're not sure what happens the other "
       "times.)"},
  };
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.type);
    CInstance* teleporter = Item(oTeleporter);
    On(teleporter->id, iv::TraitCount) = 0;
    // A mysterious teleporter would keep its old sprite, and the sprite check below would fail.
    On(teleporter->id, iv::Mysterious) = 0;
    On(teleporter->id, iv::SecondsBetweenUses) = 0;
    // 3 against a wait of 0 set above: the visitor ends with 3 and the other two kinds keep 0.
    On(teleporter->id, iv::VisitorReturnTime) = 3;
    ASSERT_EQ(Add(k.type, teleporter), 1);
    EXPECT_EQ(Text(teleporter, iv::Type), k.type);
    EXPECT_EQ(Get(teleporter, bv::sprite_index), k.sprite);
    EXPECT_EQ(Text(teleporter, iv::Quote), k.quote);
    EXPECT_EQ(Text(teleporter, iv::QuoteCredit), "Glitchers");
    EXPECT_EQ(Get(teleporter, iv::SecondsBetweenUses), std::string(k.type) == "Visitor" ? 3 : 0);
  }
  const struct {
    const char* trait;
    InstanceSlot slot;
    double value;
  } melee[] = {{"Quick Recovery", iv::SecondsBetweenUses, 0.1}, {"Slow Recovery", iv::SecondsBetweenUses, 0.4},
               {"Long Dash Range", iv::AimRange, 256},         {"Short Dash Range", iv::AimRange, 64},
               {"Quiet Strike", iv::HitHumanSoundRadius, 48}};
  for (const auto& m : melee) {
    SCOPED_TRACE(m.trait);
    CInstance* sword = Item(oSword);
    On(sword->id, iv::TraitCount) = 0;
    // No trait in the table sets -5, so the expected value can only come from the trait. That
    // matters because the quick and slow traits, and the long and short ones, write to the same
    // slot.
    On(sword->id, m.slot) = -5;
    ASSERT_EQ(Add(m.trait, sword), 1);
    EXPECT_EQ(Get(sword, m.slot), m.value);
    EXPECT_EQ(TraitsOf(sword), std::vector<std::string>{m.trait});
  }
  // The order is part of the check: a pod's type is its place in this list plus 1, so "Foundry
  // Brick" at index 3 is type 4.
  const char* pods[] = {"Sovereign Coldfire", "Glitchers Tick", "Zadadedi Derud", "Foundry Brick"};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(pods[i]);
    CInstance* pod = Item(oReplacementPod);
    On(pod->id, iv::TraitCount) = 0;
    ASSERT_EQ(Add(pods[i], pod), 1);
    EXPECT_EQ(Get(pod, iv::SpecialPodType), i + 1);
    EXPECT_EQ(Text(pod, iv::Name), pods[i]);
    // The pod's use handle is an instance of its own, and its tips have to carry the pod's name
    // too. Its existence is asserted before anything is read from it.
    const Value handle = On(pod->id, iv::UseHandle);
    ASSERT_GT(Run(qsl_Script_Exists, {handle}).Real(), 0.5);
    EXPECT_EQ(Value(On(handle, iv::InteriorTip)).Text(), pods[i]);
    EXPECT_EQ(Value(On(handle, iv::UseTip)).Text(), pods[i]);
  }
}

// The trait lines of the log, each told once on its channel once the channel is read (a debugger's
// watch can put it on the white-list while the game runs): what the gun rules say, which trait
// reached the damage mask, and the armour trail; a trait that leaves the mask alone tells nothing.
TEST_F(TraitsTest, EachTraitLineIsToldOnceOnItsChannelOnceItIsRead) {
  // The game's one reader of the log, made here when the test world has none.
  if (Run(qsl_Script_Exists, {oDebug}).Real() < 0.5) Run(qsl_Object_oDebug_Create_0, {}, Make(oDebug));
  Global(gv::LogToDisk) = true;
  // Starts from a new white-list, so the three channels added below are the ones being read.
  RemakeStartSet(gv::LogWhiteList);
  Global(gv::LogLineMaxCount) = 1000;
  const char* channels[] = {"IgnoresArmour", "ArmourSword", "DamageMasks"};
  for (const char* channel : channels) Run(qsl_Script_SetAdd, {Global(gv::LogWhiteList), channel});
  // Adds the trait to a new gun and returns the log lines this caused on the three channels, in
  // the order they were written.
  auto told = [&](const char* trait) {
    CInstance* gun = Gun();
    // Reset after the gun is made and just before the trait is added, so lines from making the gun
    // are left out. Count and index go back together because the loop below reads from entry 0 up
    // to the count.
    Global(gv::LogLineCount) = 0;
    Global(gv::LogLineIndex) = 0;
    Add(trait, gun);
    std::vector<std::string> lines;
    for (int64_t i = 0; i < Global(gv::LogLineCount).Int(); ++i) {
      const std::string line = Global(gv::LogLines)[Value(i)].Text();
      for (const char* channel : channels) {
        const std::string tag = std::string("[") + channel + "] ";
        const size_t at = line.find(tag);
        // Drops everything up to and including the tag and puts the bare channel name in front: a
        // line that ends in "[DamageMasks] Applied trait Lethal to damage mask " becomes
        // "DamageMasks Applied trait Lethal to damage mask ". Lines on other channels are skipped.
        if (at != std::string::npos) lines.push_back(channel + (" " + line.substr(at + tag.size())));
      }
    }
    return lines;
  };
  // Whole lists are compared, so order, repeats and the space at the end of each line all count.
  // "Needs Armour-Piercing Rounds" has no "DamageMasks" line because it does not reach the mask.
  const struct {
    const char* trait;
    std::vector<std::string> lines;
  } rows[] = {
      {"Ignores Armour",
       {"IgnoresArmour Adding ignores armour to gun ", "ArmourSword ThisTrait == Ignores Armour ",
        "DamageMasks Applied trait Ignores Armour to damage mask ", "ArmourSword Trait applied "}},
      {"Needs Armour-Piercing Rounds", {"IgnoresArmour adding Needs Armour-Piercing Rounds to gun "}},
      {"Lethal", {"DamageMasks Applied trait Lethal to damage mask "}},
      {"Frazzler", {"DamageMasks Applied trait Frazzler to damage mask "}},
      {"Quiet", {}},
  };
  for (const auto& r : rows) EXPECT_EQ(told(r.trait), r.lines) << r.trait;
  // Read by nobody, the channels get nothing.
  for (const char* channel : channels) Run(qsl_Script_SetRemove, {Global(gv::LogWhiteList), channel});
  // The same trait gave four lines a moment ago, so the empty result comes from the channels
  // having left the white-list.
  EXPECT_TRUE(told("Ignores Armour").empty());
}

}  // namespace
