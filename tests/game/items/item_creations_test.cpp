// What each kind of item is made with: every figure and text its create event sets, read back
// with its kind (a figure left unset reads as no number, a text as no string), its scale, its
// depth, and the use handle it makes with that handle's tips, reach and cursor. The figures the
// create takes from the start-up tables (depths, rarity colours, the currency) are given distinct
// values first, so a figure read from the wrong one shows.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/resources.h"
#include "items_fixture.h"

using namespace game;

namespace {

// What an item's use handle must hold. The use text is separate from the interior one because they
// can differ: the keycard's use tip begins with "Take". The numbers come in the order interactive,
// radius, cursor, so the common 1, 25, 30 means interactive 1, radius 25 and cursor sprite 30.
struct CreatedHandle {
  const char* interior;
  const char* exterior;
  const char* use;
  double interactive, radius, cursor;
};

// One row of expectations for a kind of item. Check compares just the fields listed here, so a
// field left out of a row is not verified at all; a new figure in a create event needs an entry
// here before a test covers it.
struct CreatedKind {
  int32_t object;
  const char* what;
  // Fields that must hold numbers. They are compared within 1e-9, so a fraction written out to
  // fifteen digits, such as 0.666666666666667, still matches.
  std::vector<std::pair<InstanceSlot, double>> figures;
  std::vector<std::pair<InstanceSlot, std::string>> texts;
  double scale;  // -1: the create sets none
  CreatedHandle handle;
  // Engine variables such as depth have a slot type of their own, hence the separate list. The
  // default lets a row leave it out.
  std::vector<std::pair<BuiltinVar, double>> builtins = {};
};

// Prepares the globals that create events read, then compares freshly made items with rows of
// expected values.
class ItemCreationsTest : public ItemsTest {
 protected:
  // These must be set before an item is made, because the create event reads them at that moment,
  // and after Registry, so that they stand whatever it fills in. The rows below rely on them: loot
  // lies at depth -17 and keycards at -23, a keycard carries faction 5, and a price of 99 comes
  // out as 297 under the multiplier of 3. TrailerMode 0 keeps bullets at full speed.
  ItemCreationsTest() {
    Registry();
    Global(gv::LootDepth) = -17;
    Global(gv::KeycardDepth) = -23;
    Global(gv::CursorTipCircleDepth) = -41;
    Global(gv::CurrencyMultiplier) = 3;
    Global(gv::TrailerMode) = 0;
    Global(gv::PlayerFactionIndex) = 5;
  }
  // Makes one item of the kind and compares it with the row. Most mismatches are recorded without
  // stopping, so one run shows all the wrong fields of a kind; a missing use handle alone ends the
  // check early.
  void Check(const CreatedKind& k) {
    SCOPED_TRACE(k.what);
    CInstance* item = Item(k.object);
    for (const auto& [slot, expected] : k.figures) {
      const Value v = On(item->id, slot);
      EXPECT_TRUE(v.IsNumber()) << "field " << static_cast<int>(slot);
      // The value is read as a number once its type is known, so an unset field fails on its type
      // and isn't compared as though it held a figure. The slot number in the message tells which
      // field it was.
      if (v.IsNumber()) {
        EXPECT_NEAR(v.Real(), expected, 1e-9) << "field " << static_cast<int>(slot);
      }
    }
    for (const auto& [slot, expected] : k.texts) {
      const Value v = On(item->id, slot);
      EXPECT_TRUE(v.IsString()) << "field " << static_cast<int>(slot);
      if (v.IsString()) {
        EXPECT_EQ(v.Text(), expected) << "field " << static_cast<int>(slot);
      }
    }
    for (const auto& [var, expected] : k.builtins) EXPECT_EQ(Get(item, var), expected) << "variable " << static_cast<int>(var);
    // A scale of 0 is a real expectation, used by the replacement pod, so the test is for a
    // negative value and not for zero.
    if (k.scale >= 0) {
      // The wider tolerance leaves room for a scale held in single precision: 0.35 stored that way
      // is off by about 6e-9, which would fail the 1e-9 used for the Scale field.
      EXPECT_NEAR(Get(item, bv::image_xscale), k.scale, 1e-6);
      EXPECT_NEAR(Get(item, bv::image_yscale), k.scale, 1e-6);
      EXPECT_NEAR(Get(item, iv::Scale), k.scale, 1e-9);
    }
    const Value handle = On(item->id, iv::UseHandle);
    // This has to stop the check, since the lines below read fields of the handle. It returns from
    // Check alone, so the calling test goes on to its next kind.
    ASSERT_TRUE(static_cast<bool>(Exists(handle))) << "a use handle";
    EXPECT_EQ(On(handle, bv::object_index).Real(), oUseHandle);
    // The handle points back to its item, so the pair is linked in both directions.
    EXPECT_EQ(On(handle, iv::MyObject), item->id);
    EXPECT_EQ(On(handle, iv::InteriorTip).Text(), k.handle.interior);
    EXPECT_EQ(On(handle, iv::ExteriorTip).Text(), k.handle.exterior);
    EXPECT_EQ(On(handle, iv::UseTip).Text(), k.handle.use);
    EXPECT_EQ(On(handle, iv::Interactive).Real(), k.handle.interactive);
    EXPECT_EQ(On(handle, iv::Radius).Real(), k.handle.radius);
    EXPECT_EQ(On(handle, iv::CursorSprite).Real(), k.handle.cursor);
  }
  // The expected colour is looked up in the same table the create event uses, so a change to the
  // palette needs no change here; what is tested is that the right rarity's entry was taken.
  double Colour(int rarity) const { return Value(Global(gv::RarityColours))[rarity].Real(); }
};

TEST_F(ItemCreationsTest, TheGrenadesAndTheirLaunchers) {
  // The attachment and torso animations shared by the three launchers in this test. They are kept
  // apart and appended to each row, while the grenade lists its own throwing animations.
  const std::vector<std::pair<InstanceSlot, std::string>> rifleHold = {
      {iv::AttachmentName, "Weapons/Rifle_1"}, {iv::TorsoIdleAnim, "RifleIdle"}, {iv::TorsoRunAnim, "RifleIdle"},
      {iv::TorsoAimAnim, "RifleIdle"},         {iv::TorsoAttackAnim, "RifleShoot"}};
  // The timer and the seconds until detonation both start at 1.5, so an unarmed grenade has its
  // full countdown ahead of it.
  const CreatedKind grenade = {
      oGrenade,
      "grenade",
      {{iv::Armed, 0}, {iv::Shop, oShopGrenades}, {iv::AimMode, 6}, {iv::Sticky, 0}, {iv::RemoteTriggerSignal, 0},
       {iv::ImpactSignal, 0}, {iv::TriggerSprite, sNull}, {iv::BlastRadius, 128}, {iv::TriggerRadius, 64},
       {iv::NoiseRadius, 614.4}, {iv::TimerSeconds, 1.5}, {iv::StuckTo, oNoone}, {iv::SecondsUntilDetonation, 1.5}},
      {{iv::Name, "Grenade"}, {iv::BaseName, "Grenade"}, {iv::Type, "Grenade"},
       {iv::Description, "Hold the button to aim your throw."},
       {iv::Quote, "They bring a knife, you bring a hand grenade. Skip the other steps."}, {iv::QuoteCredit, "Foundry"},
       {iv::TorsoIdleAnim, "ThrowIdle"}, {iv::TorsoRunAnim, "ThrowIdle"}, {iv::TorsoAimAnim, "ThrowIdle"},
       {iv::TorsoThrowAnim, "ThrowIdle"}, {iv::TorsoAttackAnim, "ThrowShoot"}, {iv::TorsoDashAnim, ""},
       {iv::TorsoRecoveryAnim, ""}, {iv::Trigger, ""}, {iv::DamageType, ""}},
      0.35,
      {"Grenade", "", "Grenade", 1, 25, 30}};
  Check(grenade);

  // Not const, unlike the grenade's row, because the rifle hold is added to its texts. That has to
  // happen before Check runs, or those animations would go unverified.
  CreatedKind launcher = {
      oGrenadeLauncher,
      "grenade launcher",
      {{iv::Shop, oShopGrenades}, {iv::AimMode, 6}, {iv::Capacity, 1}, {iv::Uses, 1}, {iv::MaxLaunchSpeed, 5000},
       {iv::Sticky, 0}, {iv::TriggerSprite, sNull}},
      {{iv::Name, "Grenade Launcher"}, {iv::BaseName, "Grenade Launcher"}, {iv::Type, "Grenade"},
       {iv::Description, "Hold the button to aim your shot. Grenade will come to rest at the cursor."},
       {iv::Quote, "What if grenades but faster?"}, {iv::QuoteCredit, "Foundry"}, {iv::TorsoThrowAnim, "ThrowIdle"},
       {iv::TorsoDashAnim, ""}, {iv::TorsoRecoveryAnim, ""}, {iv::Trigger, ""}, {iv::DamageType, ""}},
      0.35,
      {"Grenade Launcher", "", "Grenade Launcher", 1, 25, 30}};
  launcher.texts.insert(launcher.texts.end(), rifleHold.begin(), rifleHold.end());
  Check(launcher);

  CreatedKind everything = {
      oEverythingGun,
      "everything gun",
      {{iv::Shop, oShopGrenades}, {iv::AimMode, 6}, {iv::Rarity, 4}, {iv::Range, 512}, {iv::NoiseRadius, 512},
       {iv::ShotSpeed, 2000}, {iv::SecondsBetweenUses, 0.25}},
      {{iv::Name, "The Everything Gun"}, {iv::BaseName, "The Everything Gun"}, {iv::Type, "Unique"},
       {iv::Description, "Teleports every item in range to itself and then fires them out with violent force."},
       {iv::Quote, "Can you make a gun that fires everything?\r\nThat doesn't even make sense! But yes."},
       {iv::QuoteCredit, "Foundry"}, {iv::TorsoThrowAnim, "ThrowIdle"}, {iv::TorsoDashAnim, ""},
       {iv::TorsoRecoveryAnim, ""}},
      0.35,
      {"The Everything Gun", "", "The Everything Gun", 1, 25, 30}};
  everything.texts.insert(everything.texts.end(), rifleHold.begin(), rifleHold.end());
  Check(everything);

  // The price is written as 99 * 3 to show the currency multiplier set in the constructor; a
  // create that ignored it would give 99. The handle's 25, 30, 45 are the same figures as in the
  // plain gun's row, not the 1, 25, 30 of the other launchers.
  CreatedKind multiball = {
      oGrenadeGun,
      "multiball",
      {{iv::Projectiles, 5}, {iv::Spread, 5}, {iv::Rarity, 4}, {iv::Value, 99 * 3}, {iv::Capacity, 3}, {iv::Uses, 3},
       {iv::LaunchSpeed, 1000}, {iv::Weight, 20}, {iv::KnockbackSpeed, 2000}, {iv::ScreenJoltFactor, 0.02},
       {iv::ScreenshakeAmount, 50}, {iv::SpeedRetentionFraction, 0}, {iv::Generated, 1}, {iv::TextColour, Colour(4)}},
      {{iv::Name, "The Multiball"}, {iv::BaseName, "The Multiball"}, {iv::Description, "Fires 5 grenades at a time."}},
      -1,
      // The handle its gun parent made, its texts then set to the name.
      {"The Multiball", "", "The Multiball", 25, 30, 45}};
  multiball.texts.insert(multiball.texts.end(), rifleHold.begin(), rifleHold.end());
  Check(multiball);
  // Its traits in order: the one every gun is made with, the restocking one, then the three a
  // grenade of its kind has.
  CInstance* gun = Item(oGrenadeGun);
  // Reading up to TraitCount and comparing whole vectors catches a missing, extra or misplaced
  // trait in one step.
  std::vector<std::string> traits;
  for (int i = 0; i < Get(gun, iv::TraitCount); ++i) traits.push_back(On(gun->id, iv::Traits)[i].Text());
  EXPECT_EQ(traits, (std::vector<std::string>{"Lethal", "Restockable", "Timed", "Explosive", "Ignores Armour"}));
}

TEST_F(ItemCreationsTest, TheGun) {
  // Several figures are starting choices among variants: Kick begins equal to DefaultKick, 75, and
  // Noise equal to LoudNoise, 0.6. A change to one of these defaults therefore has to be made in
  // both entries. Spread is missing from the row because it is random and is tested by range
  // below.
  const CreatedKind gun = {
      oGun,
      "gun",
      {{iv::Shop, oShopGuns}, {iv::AimMode, 3}, {iv::GunshotSound, aGunshotQuiet}, {iv::AimRange, 0},
       {iv::AutoAimTolerance, 48}, {iv::Fire, 0}, {iv::NoiseMultiplier, 1024}, {iv::NoiseRadius, 0},
       {iv::CircleFactor, -1}, {iv::Radius, 5}, {iv::Weight, 3}, {iv::Ammo, 0}, {iv::DefaultKick, 75}, {iv::Kick, 75},
       {iv::KickForShotgun, 90}, {iv::KickForSuperShotgun, 115}, {iv::KickForSilenced, 25},
       {iv::BulletKnockbackSpeed, 300}, {iv::BulletSpeed, 3000}, {iv::HighVelocityBulletSpeed, 9000},
       {iv::BulletSprite, sBullet}, {iv::Projectiles, 1}, {iv::GunshotSoundIndex, 3},
       {iv::AmmoType, 0}, {iv::LoudNoise, 0.6}, {iv::QuietNoise, 0.3}, {iv::SilencedNoise, 0.05}, {iv::Noise, 0.6},
       {iv::SecondsBetweenUses, 0.666666666666667}, {iv::RapidFire, 0.333333333333333}, {iv::ExtremeRapidFire, 0.1},
       {iv::ShotgunProjectiles, 8}, {iv::SuperShotgunProjectiles, 16}, {iv::ShotgunSpread, 10},
       {iv::SuperShotgunSpread, 15}, {iv::Rarity, 0}, {iv::TraitCount, 1}},
      {{iv::AttachmentSlot, "Firearm"}, {iv::AttachmentName, "Weapons/Pistol_1"}, {iv::TorsoIdleAnim, "PistolIdle"},
       {iv::TorsoRunAnim, "PistolIdle"}, {iv::TorsoAimAnim, "PistolIdle"}, {iv::TorsoAttackAnim, "PistolShoot"},
       {iv::Type, "Gun"}, {iv::Name, ""}, {iv::Verb, "Fire"},
       {iv::Description, "Hold the button to aim your shot, release to fire."}},
      0.25,
      {"", "", "", 25, 30, 45},
      {{bv::depth, -17}}};
  Check(gun);
  // Traits is an array, which a row of single values can't describe, so its entry is read
  // separately. The count of 1 checked in the row makes this the whole list.
  CInstance* made = Item(oGun);
  EXPECT_EQ(On(made->id, iv::Traits)[0].Text(), "Lethal");
  // The spread is drawn below half a degree.
  for (int i = 0; i < 50; ++i) {
    // Each draw needs a new gun, since the spread is set when the gun is made. Zero is allowed and
    // 0.5 itself is not.
    const double spread = Get(Item(oGun), iv::Spread);
    EXPECT_GE(spread, 0);
    EXPECT_LT(spread, 0.5);
  }
  // A trailer's bullets fly at half speed.
  Global(gv::TrailerMode) = 1;
  // The mode is read when the gun is made, so the change above affects this new one: 3000 becomes
  // 1500. The fixture's constructor sets the mode back to 0 for the next test.
  EXPECT_EQ(Get(Item(oGun), iv::BulletSpeed), 1500);
}

TEST_F(ItemCreationsTest, TheShieldsAndTheSlipstream) {
  // A gadget that isn't running has On at 0 and SecondsOn at -1. The length of the effect appears
  // twice, as the Duration of 3 and in the wording of the description, and the two have to be kept
  // in step.
  const CreatedKind emergency = {
      oEmergencyShield,
      "emergency shield",
      {{iv::Capacity, 1}, {iv::Uses, 1}, {iv::Duration, 3}, {iv::On, 0}, {iv::SecondsOn, -1}},
      {{iv::Name, "Emergency Shield"}, {iv::BaseName, "Emergency Shield"},
       {iv::Description, "Protects you from all damage for 3 seconds per use. Incoming projectiles are reflected."},
       {iv::Quote, "Please don't murder yourselves on our shields while we're trying to save your lives."},
       {iv::QuoteCredit, "Offworld"}, {iv::AttachmentName, "Weapons/Pistol_9"}},
      0.3,
      {"Emergency Shield", "", "Emergency Shield", 1, 25, 30}};
  Check(emergency);
  const CreatedKind stealth = {
      oStealthShield,
      "stealth shield",
      {{iv::StealthArcAngle, 90}, {iv::Capacity, 1}, {iv::Uses, 1}, {iv::Duration, 5}, {iv::On, 0}, {iv::SecondsOn, -1}},
      {{iv::Name, "Stealth Shield"}, {iv::BaseName, "Stealth Shield"},
       {iv::Description,
        "Hides you from all enemies and sentries in the direction you're facing. Activating it consumes one charge and "
        "the shield stays on for 5 seconds."},
       {iv::Quote, "Stealth Shields are cool because now any seemingly empty room could contain your murderer."},
       {iv::QuoteCredit, "Sovereign"}, {iv::AttachmentName, "Weapons/Pistol_9"}},
      0.3,
      {"Stealth Shield", "", "Stealth Shield", 1, 25, 30}};
  Check(stealth);
  // The Duration of 1 agrees with the 10 seconds in the text: time runs ten times slower for the
  // user, so ten seconds for them are one for everybody else.
  const CreatedKind slipstream = {
      oTimeGadget,
      "slipstream",
      {{iv::Capacity, 1}, {iv::Uses, 1}, {iv::Duration, 1}, {iv::On, 0}, {iv::SecondsOn, -1}},
      {{iv::Name, "Slipstream"}, {iv::BaseName, "Slipstream"},
       {iv::Description,
        "Time flows 10x slower and you move 5x faster for 10 seconds - which will feel like 1 to everyone else."},
       {iv::Quote, "What the hell was that?"}, {iv::QuoteCredit, "Everyone"}, {iv::AttachmentName, "Weapons/Pistol_9"}},
      0.3,
      {"Slipstream", "", "Slipstream", 1, 25, 30}};
  Check(slipstream);
}

TEST_F(ItemCreationsTest, TheKeysTrapsTeleportersAndPods) {
  // The 1 in the name has to match the Security of 1. The faction is the player's, 5 from the
  // constructor, and the depth is the keycards' own, -23, where the other kinds checked for depth
  // use -17. No ship is assigned yet, so OriginalShip is oNoone.
  const CreatedKind keycard = {
      oKeycard,
      "keycard",
      {{iv::FactionIndex, 5}, {iv::Security, 1}, {iv::Passive, 1}, {iv::OriginalShip, oNoone},
       {iv::ReportedMissingShip, 0}, {iv::Weight, 0.01}, {iv::Radius, 32}, },
      {{iv::Name, "Level 1 keycard for this ship"},
       {iv::Description, "Opens all doors of this level or lower, on this ship only."}},
      0.3,
      {"Level 1 keycard for this ship", "", "Take Level 1 keycard for this ship", 1, 25, 30},
      {{bv::image_speed, 0}, {bv::depth, -23}}};
  Check(keycard);
  // Range starts equal to BaseRange, here 400; the trap and the teleporter below follow the same
  // rule with 450 and 350.
  const CreatedKind cloner = {
      oKeyCloner,
      "key cloner",
      {{iv::Capacity, 1}, {iv::Uses, 1}, {iv::BaseRange, 400}, {iv::Range, 400}, {iv::AimMode, 1},
       {iv::BeamWidth, 32}},
      {{iv::Name, "Key Cloner"}, {iv::BaseName, "Key Cloner"},
       {iv::Description,
        "Copies a guard's keycard from a distance, even through walls. Hold the button to aim the beam, release to "
        "clone. Only consumes a charge if it did something."},
       {iv::Quote, ""}, {iv::AttachmentName, "Weapons/Pistol_5"}, {iv::TorsoIdleAnim, "Remote"},
       {iv::TorsoRunAnim, "Remote"}, {iv::TorsoAttackAnim, "Remote"}, {iv::TorsoAimAnim, "Remote"}},
      0.3,
      {"Key Cloner", "", "Key Cloner", 1, 25, 30},
      {{bv::depth, -17}}};
  Check(cloner);
  const CreatedKind trap = {
      oGlitchTrap,
      "glitch trap",
      {{iv::Armed, 0}, {iv::AimMode, 4}, {iv::DestinationX, -1}, {iv::DestinationY, -1}, {iv::Capacity, 1},
       {iv::Uses, 1}, {iv::Generated, 0}, {iv::Rarity, 1}, {iv::RadiusAlpha, 0}, {iv::BaseRange, 450}, {iv::Range, 450}},
      {{iv::Name, "Glitch Trap"}, {iv::BaseName, "Glitch Trap"},
       {iv::Description,
        "Places a trap at your feet that teleports enemies to the location you clicked. Can't teleport people into solid "
        "matter, but can teleport them into space."}},
      0.3,
      {"Glitch Trap", "", "Glitch Trap", 1, 25, 30}};
  Check(trap);
  const CreatedKind teleporter = {
      oTeleporter,
      "teleporter",
      {{iv::Capacity, 1}, {iv::Uses, 1}, {iv::BaseRange, 350}, {iv::Range, 350}, {iv::RadiusAlpha, 0},
       {iv::Rarity, 1}, {iv::VisitorReturnTime, 2}, {iv::SecondsBetweenUses, 0}},
      {{iv::Name, "Teleporter"}, {iv::BaseName, "Teleporter"},
       {iv::Description, "Teleporters move you instantly, but each type has unique limitations."}, {iv::Type, ""},
       {iv::AttachmentName, "Weapons/Pistol_6"}},
      0.3,
      {"Teleporter", "", "Teleporter", 1, 25, 30},
      {{bv::depth, -17}}};
  Check(teleporter);
  // The scale really is expected to be 0 here, yet the handle keeps the usual radius of 25, so the
  // reach for using the pod doesn't depend on its scale.
  const CreatedKind pod = {
      oReplacementPod,
      "replacement pod",
      {{iv::Shop, oShopPods}, {iv::SpecialPodType, 0}, {iv::MyStation, oNoone}, {iv::Passive, 1},
       {iv::Rarity, 0}},
      {{iv::Name, "Replacement Pod"}},
      0,
      {"Replacement Pod", "", "Replacement Pod", 1, 25, 30},
      {{bv::depth, -17}}};
  Check(pod);
  // This handle differs from the others in the test: the exterior tip is filled in as well,
  // interactive and radius are 0, and the cursor is named by its sprite. The price is random, so
  // it is left out of the row and drawn repeatedly below.
  const CreatedKind crate = {oLootBoxKey,
                      "mystery crate",
                      {{iv::Shop, oShopMisc}, {iv::Passive, 1}},
                      {{iv::Name, "Overpriced Mystery Crate"}},
                      -1,
                      {"Overpriced Mystery Crate", "Overpriced Mystery Crate", "Overpriced Mystery Crate", 0, 0, sCursorUse}};
  Check(crate);
  // Its price is drawn from 50 to 75, both ends included.
  std::vector<bool> seen(76, false);
  // If the 26 prices are equally likely, the chance that 600 draws miss a given end is
  // (25/26)^600, below one in a billion, so a failure of the last two checks points to the range
  // and not to bad luck.
  for (int i = 0; i < 600; ++i) {
    const double value = Get(Item(oLootBoxKey), iv::Value);
    // These two stop the test because the value becomes an index: seen has 76 entries, 0 to 75,
    // and a price outside the range could write past them.
    ASSERT_GE(value, 50);
    ASSERT_LE(value, 75);
    // The cast drops any fraction, so a price of 74.9 would count as 74; the upper end is marked
    // only by a draw of exactly 75.
    seen[static_cast<size_t>(value)] = true;
  }
  EXPECT_TRUE(seen[50]);
  EXPECT_TRUE(seen[75]);
  // With no figures and a scale of -1, this row checks just the name and the handle. The handle is
  // still required, though its radius is 0.
  const CreatedKind hands = {oHands, "hands", {}, {{iv::Name, "Empty hands"}}, -1, {"", "", "", 0, 0, 30}};
  Check(hands);
}

}  // namespace
