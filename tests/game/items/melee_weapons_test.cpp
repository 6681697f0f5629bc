// The melee weapons as their own events make them: each weapon's numbers, traits, texts and
// stances; the use that starts the player's dash only when the weapon is ready and a dash is
// aimed; the one-time rarity roll (forced for the wrench and the hammer, armour-piercing blades from
// rarity 3); the dagger's alternating recovery; a blade stuck in a person riding along. And the
// mystery crate: bought, it turns into an opened loot box at the buyer's feet and a new crate on the
// shelf.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/resources.h"
#include "items_fixture.h"
#include "object/instance.h"

using namespace game;

namespace {

// The tests drive a weapon by hand: they set Activate, run its step event and read the fields of
// the weapon and its owner. The owner's own step is not run, so a DashSignal raised by the weapon
// stays until the test clears it.
class MeleeWeaponsTest : public ItemsTest {
 protected:
  MeleeWeaponsTest() {
    Registry();
    // Replaces the 1 set by the base constructor. The item values expected in these tests are
    // those made with a multiplier of 10, so it has to be set before an item is created.
    Global(gv::CurrencyMultiplier) = 10;
  }
  // Gives the traits in their stored order, so comparing the result with a list checks the order
  // as well as the names.
  std::vector<std::string> TraitsOf(CInstance* item) const {
    std::vector<std::string> traits;
    for (int i = 0; i < Get(item, iv::TraitCount); ++i) traits.push_back(Value(On(item->id, iv::Traits)[i]).Text());
    return traits;
  }
  // Event type 3 with subtype 0 is GameMaker's normal step.
  void Step(CInstance* item) { RunEvent(item, 3, 0); }
  // The player, aboard nowhere, holding the weapon, a dash aimed or not.
  CInstance* Holder(CInstance* weapon, double aimDistance) {
    CInstance* player = Person(oPlayer);
    Global(gv::Player) = player->id;
    On(player->id, iv::AimDistance) = aimDistance;
    On(player->id, iv::DashSignal) = 0;
    On(player->id, iv::DashItem) = oNoone;
    On(weapon->id, iv::Owner) = player->id;
    On(weapon->id, iv::Carried) = 1;
    // Generated reads 1 once a weapon's first step has settled its rarity. Setting it beforehand
    // keeps that roll out of tests about using the weapon, so name, value and rarity stay as
    // created.
    On(weapon->id, iv::Generated) = 1;
    return player;
  }
};

// No step is run here, so these are the figures straight from the create events, before the rarity
// is settled.
TEST_F(MeleeWeaponsTest, EachWeaponIsMadeWithItsOwnNumbersTraitsAndStance) {
  const struct {
    int32_t object;
    const char* name;
    // The rows fill these by position, so a new figure must go into the same place in every row.
    // The mask goes with the traits: Lethal weapons have 1, Concussive ones 2, and the one that
    // also has Ignores Armour has 2 | 4 = 6.
    double rarity, value, knockback, jolt, shake, weight, sound, soundRadius, recovery, aimRange, autoDash, mask;
    std::vector<std::string> traits;
    const char* attachment;
    const char* idle;
    const char* lunge;
    const char* recover;
  } cases[] = {
      {oWrench, "Wrench", 0, 10, 300, 0.02, 25, 20, aWrenchClangSlow, 150, 0.4, 256, 0, 2,
       {"Slow Recovery", "Long Dash Range", "Concussive"}, "Weapons/Wrench_1", "WrenchIdle", "WrenchLunge", "WrenchRecover"},
      {oConcussionHammer, "Concussion Hammer", 2, 400, 1000, 0.02, 50, 20, aConcussionHammer, 200, 0.1, 256, 0, 2,
       {"Concussive", "Long Dash Range", "Quick Recovery"}, "Weapons/Wrench_2", "WrenchIdle", "WrenchLunge", "WrenchRecover"},
      {oDagger, "Shortblade", 1, 60, 100, 0.0133333333333333, 10, 5, aSwordStab, 48, 0.1, 64, 1, 1,
       {"Lethal", "Quick Recovery", "Short Dash Range", "Quiet Strike"}, "Weapons/Wrench_4", "KnifeIdle", "KnifeLunge",
       "KnifeRecover1"},
      {oSword, "Longblade", 1, 40, 100, 0.02, 10, 20, aSwordStab, 48, 0.4, 256, 0, 1,
       {"Lethal", "Slow Recovery", "Long Dash Range", "Quiet Strike"}, "Weapons/Wrench_3", "SwordIdle", "SwordLunge",
       "SwordRecover"},
      {oVeveresWeapon, "Rerodo's Facebreaker", 4, 4000, 2000, 0.02, 50, 20, aConcussionHammer, 48, 0.1, 256, 0, 2 | 4,
       {"Concussive", "Ignores Armour", "Long Dash Range", "Quick Recovery", "Quiet Strike"}, "Weapons/Wrench_5",
       "KnifeIdle", "KnifeLunge", "KnifeRecover1"},
  };
  for (const auto& c : cases) {
    CInstance* w = Item(c.object);
    EXPECT_EQ(Text(w, iv::Name), c.name);
    EXPECT_EQ(Text(w, iv::BaseName), c.name);
    EXPECT_EQ(Get(w, iv::Rarity), c.rarity) << c.name;
    EXPECT_EQ(Get(w, iv::Value), c.value) << c.name;
    EXPECT_EQ(Get(w, iv::KnockbackSpeed), c.knockback) << c.name;
    // The comparison is exact, so the dagger's 0.0133333333333333 must be written with the same
    // digits as the figure its creation sets; a rounder 0.0133 would fail.
    EXPECT_EQ(Get(w, iv::ScreenJoltFactor), c.jolt) << c.name;
    EXPECT_EQ(Get(w, iv::ScreenshakeAmount), c.shake) << c.name;
    EXPECT_EQ(Get(w, iv::Weight), c.weight) << c.name;
    EXPECT_EQ(Get(w, iv::HitHumanSound), c.sound) << c.name;
    EXPECT_EQ(Get(w, iv::HitHumanSoundRadius), c.soundRadius) << c.name;
    EXPECT_EQ(Get(w, iv::SecondsBetweenUses), c.recovery) << c.name;
    EXPECT_EQ(Get(w, iv::AimRange), c.aimRange) << c.name;
    EXPECT_EQ(Get(w, iv::AutoDash), c.autoDash) << c.name;
    EXPECT_EQ(Get(w, iv::WeaponDamageMask), c.mask) << c.name;
    EXPECT_EQ(TraitsOf(w), c.traits) << c.name;
    EXPECT_EQ(Text(w, iv::AttachmentName), c.attachment) << c.name;
    // Idle, run, aim and throw share a single stance; the dash and the recovery have animations of
    // their own.
    for (InstanceSlot s : {iv::TorsoIdleAnim, iv::TorsoRunAnim, iv::TorsoAimAnim, iv::TorsoThrowAnim})
      EXPECT_EQ(Text(w, s), c.idle) << c.name;
    EXPECT_EQ(Text(w, iv::TorsoDashAnim), c.lunge) << c.name;
    EXPECT_EQ(Text(w, iv::TorsoRecoveryAnim), c.recover) << c.name;
    // What every melee weapon shares.
    EXPECT_EQ(Get(w, iv::DashSpeed), 3000) << c.name;
    EXPECT_EQ(Get(w, iv::SpeedRetentionFraction), 0) << c.name;
    EXPECT_EQ(Get(w, iv::SwitchOnPickup), 1) << c.name;
    EXPECT_EQ(Get(w, iv::Shop), oShopMisc) << c.name;
    EXPECT_EQ(Text(w, iv::Verb), "Swing") << c.name;
    EXPECT_EQ(Get(w, iv::AimMode), 2) << c.name;
    EXPECT_EQ(Get(w, iv::AutoAimTolerance), 64) << c.name;
    EXPECT_EQ(Get(w, iv::AimDelay), 0) << c.name;
    EXPECT_EQ(Get(w, iv::Radius), 15) << c.name;
    EXPECT_EQ(Get(w, iv::Deceleration), 1500) << c.name;
    EXPECT_EQ(Get(w, iv::BounceSound), aHeavyMetalBounce) << c.name;
    EXPECT_EQ(Get(w, iv::BounceSoundRadius), 256) << c.name;
    // Only the blades stick in the person they hit; the others keep the shared 0.
    const bool blade = c.object == oDagger || c.object == oSword;
    EXPECT_EQ(Get(w, iv::SticksInPeople), blade ? 1 : 0) << c.name;
  }
  CInstance* hammer = Item(oConcussionHammer);
  EXPECT_EQ(Text(hammer, iv::Description),
            "Powered non-lethal melee weapon with startling knockback. Hold the button to aim your dash, release to strike.");
  EXPECT_EQ(Text(hammer, iv::Quote), "Offworld won't kill you, but the Concussion Hammer will make you wish they had.");
  CInstance* dagger = Item(oDagger);
  EXPECT_EQ(Get(dagger, iv::SticksInPeople), 1);
  // A new blade is stuck in nobody; picking up a stuck one brings back this same oNoone.
  EXPECT_EQ(Get(dagger, iv::PersonImStuckIn), oNoone);
  EXPECT_EQ(Text(dagger, iv::QuoteCredit), "Sovereign");
  CInstance* facebreaker = Item(oVeveresWeapon);
  // This weapon comes with a past: its use count starts at 347 instead of 0.
  EXPECT_EQ(Get(facebreaker, iv::TimesUsed), 347);
  EXPECT_EQ(Text(facebreaker, iv::OriginalCharacter), "Devov Rerodo");
}

// The shared melee figures stand on the parent object itself, which every weapon then overrides in
// part: an instance of the parent (an item a file names by that object) keeps them all.
TEST_F(MeleeWeaponsTest, TheParentObjectItselfHoldsTheSharedFigures) {
  // Several figures differ from the wrench's own, which shows that the parent's events ran and not
  // the wrench's: knock-back is 200 against 300, shake 15 against 25, and the hit sound is
  // aWrenchClang with a radius of 200 against 150.
  CInstance* w = Item(oMeleeWeapon);
  const std::pair<InstanceSlot, double> numbers[] = {
      {iv::DashSpeed, 3000},       {iv::AutoAimTolerance, 64},    {iv::AimRange, 256},
      {iv::AimDelay, 0},           {iv::AimMode, 2},              {iv::SwitchOnPickup, 1},
      {iv::Radius, 15},            {iv::Shop, oShopMisc},         {iv::AutoDash, 0},
      {iv::SticksInPeople, 0},     {iv::SpeedRetentionFraction, 0}, {iv::KnockbackSpeed, 200},
      {iv::ScreenJoltFactor, 0.02}, {iv::ScreenshakeAmount, 15},  {iv::Weight, 20},
      {iv::Deceleration, 1500},    {iv::BounceSound, aHeavyMetalBounce}, {iv::BounceSoundRadius, 256},
      {iv::HitHumanSound, aWrenchClang}, {iv::HitHumanSoundRadius, 200}, {iv::Value, 10},
  };
  // The index in a failure message is the pair's place in the array, counted from 0 row by row: 3
  // is AimDelay.
  for (size_t i = 0; i < std::size(numbers); ++i) EXPECT_EQ(Get(w, numbers[i].first), numbers[i].second) << i;
  const std::pair<InstanceSlot, const char*> texts[] = {
      {iv::Verb, "Swing"},
      {iv::Quote, ""},
      {iv::Description, "Hold the button to aim your dash, release to strike."},
      {iv::AttachmentSlot, "Wrench"},
      {iv::AttachmentName, "Weapons/Wrench_1"},
      {iv::TorsoIdleAnim, "WrenchIdle"},
      {iv::TorsoRunAnim, "WrenchIdle"},
      {iv::TorsoAimAnim, "WrenchIdle"},
      {iv::TorsoThrowAnim, "WrenchIdle"},
      {iv::TorsoDashAnim, "WrenchLunge"},
      {iv::TorsoRecoveryAnim, "WrenchRecover"},
      {iv::TorsoAttackAnim, "WrenchSwing"},
  };
  for (size_t i = 0; i < std::size(texts); ++i) EXPECT_EQ(Text(w, texts[i].first), texts[i].second) << i;
}

TEST_F(MeleeWeaponsTest, AReadyWeaponWithADashAimedStartsOneDashUntilItHasRecovered) {
  CInstance* hammer = Item(oConcussionHammer);  // recovers in a tenth of a second
  // An aim distance above 0 means a dash is aimed. The next test uses 0 for the opposite case.
  CInstance* player = Holder(hammer, 120);
  // With 0 seconds left the weapon is ready, so the first step below has nothing to wait for.
  On(hammer->id, iv::SecondsUntilReady) = 0;
  On(hammer->id, iv::TimesUsed) = 0;
  On(hammer->id, iv::Activate) = 1;
  Step(hammer);
  EXPECT_EQ(Get(player, iv::DashSignal), 1);
  // The player is told which item he dashes with by its id, next to the signal itself.
  EXPECT_EQ(Get(player, iv::DashItem), hammer->id);
  EXPECT_EQ(Get(hammer, iv::TimesUsed), 1);
  EXPECT_EQ(Get(hammer, iv::Activate), 0);
  EXPECT_GT(Get(hammer, iv::SecondsUntilReady), 0);
  // Released again two steps later: still recovering, the use is taken and ignored.
  On(player->id, iv::DashSignal) = 0;
  // An idle step lets the recovery run down a little. This step and the next must together stay
  // shorter than the hammer's 0.1 seconds, or the second use would be accepted.
  Step(hammer);
  On(hammer->id, iv::Activate) = 1;
  Step(hammer);
  EXPECT_EQ(Get(player, iv::DashSignal), 0);
  EXPECT_EQ(Get(hammer, iv::TimesUsed), 1);
  // The request is cleared even though it was refused, so a press during recovery is not saved up
  // and does not start a dash later.
  EXPECT_EQ(Get(hammer, iv::Activate), 0);
}

TEST_F(MeleeWeaponsTest, WithoutAnAimedDashOrInAGuardsHandsAUseDoesNothing) {
  CInstance* wrench = Item(oWrench);
  // The wrench is ready and held by the player, so the aim distance of 0 is the one thing that
  // stops the dash.
  CInstance* player = Holder(wrench, 0);
  On(wrench->id, iv::SecondsUntilReady) = 0;
  On(wrench->id, iv::Activate) = 1;
  Step(wrench);
  EXPECT_EQ(Get(player, iv::DashSignal), 0);
  EXPECT_EQ(Get(wrench, iv::Activate), 0);
  CInstance* guard = Person(oEnemy);
  // The guard does have a dash aimed and the wrench is still ready, which leaves its owner as the
  // reason for the refusal.
  On(guard->id, iv::AimDistance) = 100;
  On(wrench->id, iv::Owner) = guard->id;
  On(wrench->id, iv::Activate) = 1;
  Step(wrench);
  EXPECT_EQ(Get(guard, iv::DashSignal), 0);
  EXPECT_EQ(Get(wrench, iv::Activate), 0);
  // A refused use costs no recovery time: the wrench is ready again at once.
  EXPECT_EQ(Get(wrench, iv::SecondsUntilReady), 0);
}

// Each weapon is given a rarity before its first step, and the step decides what becomes of it.
// The wrench is forced to 0 and the hammer to 2. A blade given 3 or 4 keeps it, gains Ignores
// Armour and rises in value, while one given 0 or 2 ends at 1. The longer name comes with 3 but
// not with 4. The Facebreaker keeps the 1 it is given, and its piercing trait comes from its
// creation.
TEST_F(MeleeWeaponsTest, TheRarityIsSettledOnceOnTheFirstStep) {
  const struct {
    int32_t object;
    // The rarity set before the step, and whether traits must be unlocked to be taken. The second
    // is 0 throughout this table; the next test sets it to 1.
    double given, onlyUnlocked;
    double rarity, value;
    const char* name;
    bool piercing;
  } cases[] = {
      {oWrench, 3, 0, 0, 10, "Wrench", false},
      {oConcussionHammer, 4, 0, 2, 400, "Concussion Hammer", false},
      {oDagger, 4, 0, 4, 350, "Shortblade", true},
      {oDagger, 3, 0, 3, 350, "Armour-Piercing Shortblade", true},
      {oSword, 3, 0, 3, 400, "Armour-Piercing Longblade", true},
      {oDagger, 2, 0, 1, 60, "Shortblade", false},
      {oSword, 0, 0, 1, 40, "Longblade", false},
      {oVeveresWeapon, 1, 0, 1, 4000, "Rerodo's Facebreaker", true},
  };
  for (const auto& c : cases) {
    CInstance* w = Item(c.object);
    On(w->id, iv::Rarity) = c.given;
    On(w->id, iv::OnlyUseUnlockedTraits) = c.onlyUnlocked;
    Step(w);
    EXPECT_EQ(Get(w, iv::Rarity), c.rarity) << c.name << " " << c.given;
    EXPECT_EQ(Get(w, iv::Value), c.value) << c.name << " " << c.given;
    EXPECT_EQ(Text(w, iv::Name), c.name) << c.given;
    EXPECT_EQ(Run(qsl_Script_ItemHasTrait, {w->id, "Ignores Armour"}).Real(), c.piercing ? 1 : 0) << c.name;
    // The Facebreaker's step leaves Generated at 0, while the other weapons mark themselves as
    // settled.
    EXPECT_EQ(Get(w, iv::Generated), c.object == oVeveresWeapon ? 0 : 1) << c.name;
    // Never again: a rarity given later stays.
    On(w->id, iv::Rarity) = 2;
    // A second settling would show here: the wrench would go back to 0 and a blade given 2 would
    // drop to 1.
    Step(w);
    EXPECT_EQ(Get(w, iv::Rarity), 2) << c.name;
  }
}

TEST_F(MeleeWeaponsTest, AnArmourPiercingBladeNeedsTheTraitUnlockedWhenOnlyUnlockedOnesMayBeTaken) {
  CInstance* locked = Item(oDagger);
  On(locked->id, iv::Rarity) = 3;
  On(locked->id, iv::OnlyUseUnlockedTraits) = 1;
  // Asked before the step and before the unlocking below, because the expected rarity depends on
  // the lock status Registry left. If the trait is locked, the blade falls back from 3 to 1.
  const bool unlocked = Run(qsl_Script_TraitIsUnlockedForObject, {"Ignores Armour", oDagger}).Real() > 0.5;
  Step(locked);
  EXPECT_EQ(Get(locked, iv::Rarity), unlocked ? 3 : 1);
  Run(qsl_Script_UnlockTraitForObject, {"Ignores Armour", oDagger});
  // A second dagger is needed, since the first has already settled its rarity and would not take
  // the trait on a later step.
  CInstance* open = Item(oDagger);
  On(open->id, iv::Rarity) = 3;
  On(open->id, iv::OnlyUseUnlockedTraits) = 1;
  Step(open);
  EXPECT_EQ(Get(open, iv::Rarity), 3);
  EXPECT_EQ(Text(open, iv::Name), "Armour-Piercing Shortblade");
}

TEST_F(MeleeWeaponsTest, EachUseOfTheDaggerSwitchesItsRecovery) {
  CInstance* dagger = Item(oDagger);
  Holder(dagger, 100);
  std::vector<std::string> seen;
  // Twelve uses give six at even indexes, where either of two animations may come up, so both have
  // several chances to be seen.
  for (int use = 0; use < 12; ++use) {
    // Without this reset the dagger would still be recovering from the use before, and the request
    // would be dropped without a switch.
    On(dagger->id, iv::SecondsUntilReady) = 0;
    On(dagger->id, iv::Activate) = 1;
    Step(dagger);
    seen.push_back(Text(dagger, iv::TorsoRecoveryAnim));
  }
  bool two = false, three = false;
  for (size_t i = 0; i < seen.size(); ++i) {
    // Creation leaves KnifeRecover1, so the first use (index 0) moves to 2 or 3, the second back
    // to 1, and so on in turn.
    if (i % 2 == 1) EXPECT_EQ(seen[i], "KnifeRecover1") << i;
    else EXPECT_TRUE(seen[i] == "KnifeRecover2" || seen[i] == "KnifeRecover3") << i << " " << seen[i];
    two = two || seen[i] == "KnifeRecover2";
    three = three || seen[i] == "KnifeRecover3";
  }
  EXPECT_TRUE(two && three);
  // A step without a use leaves it.
  Step(dagger);
  // The switch belongs to the use and not to the step, so the animation does not change while the
  // dagger is just held.
  EXPECT_EQ(Text(dagger, iv::TorsoRecoveryAnim), seen.back());
}

// One blade goes through three states in a row: stuck in a guard aboard, stuck in someone adrift,
// then picked up. Each state starts from what the last one left, so the order of the blocks
// matters.
TEST_F(MeleeWeaponsTest, ABladeStuckInAPersonRidesAlongUntilPickedUp) {
  CInstance* ship = Ship();
  for (int32_t object : {oSword, oDagger}) {
    CInstance* blade = Item(object);
    // Marked as settled, so that the steps below deal with the riding and not with the rarity.
    On(blade->id, iv::Generated) = 1;
    CInstance* guard = Aboard(ship, oEnemy, 200, 96);
    On(guard->id, iv::MyImageAngle) = 33;
    On(blade->id, iv::PersonImStuckIn) = guard->id;
    Step(blade);
    // Aboard, the blade takes the guard's place and angle in the ship's own coordinates: fore 200,
    // starboard 96 and angle 33.
    EXPECT_EQ(Get(blade, iv::Fore), 200) << object;
    EXPECT_EQ(Get(blade, iv::Starboard), 96) << object;
    EXPECT_EQ(Get(blade, iv::MyImageAngle), 33) << object;
    // Both blades show the same stuck sprite, so the dagger has to get its own back when it is
    // picked up.
    EXPECT_EQ(Get(blade, bv::sprite_index), sSwordStuck) << object;
    // In space it follows the room position and angle.
    CInstance* adrift = Person(oEnemy);
    On(adrift->id, bv::x) = 4000;
    On(adrift->id, bv::y) = 5000;
    On(adrift->id, bv::image_angle) = 12;
    On(blade->id, iv::PersonImStuckIn) = adrift->id;
    Step(blade);
    EXPECT_EQ(Get(blade, bv::image_angle), 12) << object;
    EXPECT_EQ(Get(blade, bv::sprite_index), sSwordStuck) << object;
    // Picked up: its own sprite again, and the person forgotten.
    On(blade->id, iv::Carried) = 1;
    On(blade->id, iv::Owner) = adrift->id;
    Step(blade);
    EXPECT_EQ(Get(blade, iv::PersonImStuckIn), oNoone) << object;
    // Carried and Owner are enough to end the ride. The sprite returns to the one for this object,
    // not to a shared one.
    EXPECT_EQ(Get(blade, bv::sprite_index), object == oSword ? sSword : sDagger) << object;
  }
}

// ---- The mystery crate ----

class MysteryCrateTest : public MeleeWeaponsTest {
 protected:
  // Asks the instance for its destroyed mark, and counts a null pointer as gone.
  static bool Alive(CInstance* in) { return in && !in->marked; }
  // The crates on sale aboard the ship, as the shops' stocking puts them there.
  std::vector<double> CratesForSale(CInstance* ship) {
    // Reads the ship's contents afresh on each call and needs both the object and ForSale to be 1,
    // so a crate in a buyer's hands is left out.
    std::vector<double> crates;
    for (double id : ContentsOf(ship))
      if (On(Value(id), bv::object_index).Real() == oLootBoxKey && On(Value(id), iv::ForSale).Real() == 1)
        crates.push_back(id);
    return crates;
  }
};

TEST_F(MysteryCrateTest, ACrateIsSoldInTheMiscShopAtAPlainPrice) {
  // The price varies from crate to crate, so twenty are made and each is held to the same limits.
  for (int i = 0; i < 20; ++i) {
    CInstance* crate = Item(oLootBoxKey);
    EXPECT_EQ(Text(crate, iv::Name), "Overpriced Mystery Crate");
    EXPECT_EQ(Get(crate, iv::Shop), oShopMisc);
    EXPECT_EQ(Get(crate, iv::Passive), 1);
    const double value = Get(crate, iv::Value);
    EXPECT_GE(value, 50);
    EXPECT_LE(value, 75);
    // The cast drops a fraction, so 62.5 would be compared with 62 and fail: prices must be whole
    // numbers.
    EXPECT_EQ(value, static_cast<int>(value));
  }
}

// Three loot boxes stand ready to show which ones a purchase clears away: an open one aboard goes,
// a shut one aboard stays, and an open one that is not aboard stays. The buyer's place, 200 and
// 96, is what the new box must take over.
TEST_F(MysteryCrateTest, BoughtItBecomesAnOpenedLootBoxAtTheBuyersFeetAndANewCrateOnTheShelf) {
  CInstance* ship = Ship();
  CInstance* buyer = Aboard(ship, oPlayer, 200, 96);
  Run(qsl_Script_InitialiseInventory, {}, buyer);
  CInstance* older = Aboard(ship, oLootBox, 300, 96, true);
  On(older->id, iv::Open) = 1;
  CInstance* shut = Aboard(ship, oLootBox, 330, 96, true);
  On(shut->id, iv::Open) = 0;
  CInstance* elsewhere = Create(oLootBox);
  On(elsewhere->id, iv::Open) = 1;
  // Its own parent, so this open box belongs to no ship.
  On(elsewhere->id, iv::Parent) = elsewhere->id;
  CInstance* shelf = Create(oShopMisc);
  CInstance* crate = Item(oLootBoxKey);
  // Loose on the shelf, it does nothing.
  Step(crate);
  EXPECT_TRUE(Alive(crate));
  // Also shows that no crate was for sale aboard beforehand, so the one found later comes from the
  // purchase.
  EXPECT_TRUE(CratesForSale(ship).empty());
  // The purchase is set up by hand as its end result: owner, carried flag and the first inventory
  // slot. The count of 1 must match that slot, because the crate has to take itself out again and
  // leave 0.
  On(crate->id, iv::Owner) = buyer->id;
  On(crate->id, iv::Carried) = 1;
  On(buyer->id, iv::Inventory)[0] = crate->id;
  On(buyer->id, iv::InventoryCount) = 1;
  Step(crate);
  EXPECT_FALSE(Alive(crate));
  EXPECT_FALSE(Alive(older));
  EXPECT_TRUE(Alive(shut));
  EXPECT_TRUE(Alive(elsewhere));
  EXPECT_EQ(Get(buyer, iv::InventoryCount), 0);
  // The new box: in the ship's contents, at the buyer's feet, opening, hidden.
  std::vector<double> boxes;
  for (double id : ContentsOf(ship))
    if (On(Value(id), bv::object_index).Real() == oLootBox && id != shut->id) boxes.push_back(id);
  // Stops the test here unless there is exactly one, because boxes[0] is read next. The older box
  // is already gone and the shut one is skipped by its id, so what remains is the new box.
  ASSERT_EQ(boxes.size(), 1u);
  const Value box = boxes[0];
  EXPECT_EQ(On(box, iv::Fore).Real(), 200);
  EXPECT_EQ(On(box, iv::Starboard).Real(), 96);
  const double rarity = On(box, iv::Rarity).Real();
  EXPECT_TRUE(rarity == 2 || rarity == 3) << rarity;
  EXPECT_EQ(On(box, iv::MyImageAngle).Real(), 90);
  EXPECT_EQ(On(box, iv::Activate).Real(), 1);
  EXPECT_EQ(On(box, bv::visible).Real(), 0);
  // A new crate for sale aboard, listed by the misc counter.
  const std::vector<double> fresh = CratesForSale(ship);
  ASSERT_EQ(fresh.size(), 1u);
  EXPECT_EQ(On(shelf->id, iv::ItemCount).Real(), 1);
  // The link runs both ways: the counter lists the crate's id, and the crate names the counter as
  // its shop.
  EXPECT_EQ(Value(On(shelf->id, iv::Items)[0]).Real(), fresh[0]);
  EXPECT_EQ(On(Value(fresh[0]), iv::MyShop).Real(), shelf->id);
}

// Buys 400 crates and counts the boxes of rarity 3, where one in four, or 100, is expected. The
// spread of such a count is about 8.7 (the root of 400 * 0.25 * 0.75), so the margin of 45 is
// roughly five times that, and counts from 56 to 144 pass.
TEST_F(MysteryCrateTest, TheBoxRarityIsTwoThreeTimesOutOfFour) {
  CInstance* ship = Ship();
  CInstance* buyer = Aboard(ship, oPlayer, 200, 96);
  Run(qsl_Script_InitialiseInventory, {}, buyer);
  // The counter the crates are bought at: each purchase puts a new crate on its shelf.
  Create(oShopMisc);
  int threes = 0;
  const int buys = 400;
  for (int i = 0; i < buys; ++i) {
    CInstance* crate = Item(oLootBoxKey);
    On(crate->id, iv::Owner) = buyer->id;
    On(crate->id, iv::Carried) = 1;
    // Slot 0 and the count are filled again for every purchase, since the crate before has emptied
    // them.
    On(buyer->id, iv::Inventory)[0] = crate->id;
    On(buyer->id, iv::InventoryCount) = 1;
    Step(crate);
    for (double id : ContentsOf(ship)) {
      if (On(Value(id), bv::object_index).Real() != oLootBox) continue;
      threes += On(Value(id), iv::Rarity).Real() == 3 ? 1 : 0;
      // Each box must be counted in one round only. Left shut, it would still be aboard after the
      // next purchase and be counted again.
      On(Value(id), iv::Open) = 1;  // opened, so the next purchase clears it away
    }
  }
  EXPECT_GT(threes, buys / 4 - 45);
  EXPECT_LT(threes, buys / 4 + 45);
}

}  // namespace
