// The melee weapons: the common parent holds the dash and strike numbers every weapon starts from
// and starts the player's dash when a ready weapon is used with a dash aimed; each weapon sets its
// own numbers, traits, texts and stances, and settles its rarity once on its first step. A thrown
// blade that sticks in somebody rides along with them until it is picked up.
#include "game/items/items.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"

namespace game {

namespace melee_weapons_local {

// The wrench, hammer and longblade keep this text (the hammer puts its own sentence in front); the
// shortblade and the Facebreaker replace it.
const char* const kDashDescription = "Hold the button to aim your dash, release to strike.";

void Traits(std::initializer_list<const char*> traits) {
  for (const char* t : traits) AddTraitToItem(t, SelfId());
}

// Reads Name and Rarity as they stand, so it has to come after Named and after the rarity is set;
// otherwise the handle and the text colour are made from the inherited ones.
void Finish() {
  CreateUseHandle(Self(iv::Name), "", UseText(Self(iv::Name)), 1, 30, 30);
  MatchTextColourToRarity();
}

// BaseName keeps the plain name: when SettleBladeRarity later renames a blade, it changes Name
// alone.
void Named(const char* name) {
  Self(iv::Name) = name;
  Self(iv::BaseName) = Self(iv::Name);
}

// One pose serves idling, running, aiming and throwing; the dash, attack and recovery animations
// are set separately.
void Stance(const char* idle) {
  for (InstanceSlot s : {iv::TorsoIdleAnim, iv::TorsoRunAnim, iv::TorsoAimAnim, iv::TorsoThrowAnim}) Self(s) = idle;
}

// For weapons that strike in the same motion they dash with. The wrench and the hammer don't use
// it: they lunge with WrenchLunge and hit with WrenchSwing.
void Lunge(const char* lunge) {
  Self(iv::TorsoDashAnim) = lunge;
  Self(iv::TorsoAttackAnim) = lunge;
}

// A forced rarity: whatever loot generation gave the weapon, it is of this rarity.
void SettleRarity(double rarity) {
  // Generated makes this a one-time step. It can't be done in Create, because
  // CreateRandomItemOfRarity writes its rarity onto the item after instance_create has returned,
  // and that would overwrite the result.
  if (Truth(Self(iv::Generated))) return;
  Self(iv::Rarity) = rarity;
  MatchTextColourToRarity();
  Self(iv::Generated) = 1;
}

// A blade made rare enough may become armour-piercing; one that stays plain is of rarity 1.
void SettleBladeRarity(double piercingValue, const char* piercingName) {
  // Without this latch the trait would be offered again on every step, and any later change to the
  // price or rarity would be undone.
  if (Truth(Self(iv::Generated))) return;
  // The trait is the sole candidate, so it is certain to be picked unless the item is limited to
  // unlocked traits and this one is still locked for the blade, or the blade already has it.
  if (Self(iv::Rarity) >= 3) AddOneOfTheseTraitsToItemIfUnlocked(SelfId(), "Ignores Armour", 1);
  // Tests the trait, not the draw above, so a blade that got the trait some other way is also
  // repriced and raised: at rarity 1 it becomes max(1, 3) = 3.
  if (Truth(ItemHasTrait(SelfId(), "Ignores Armour"))) {
    Self(iv::Value) = piercingValue * Global(gv::CurrencyMultiplier);
    Self(iv::Rarity) = max(Self(iv::Rarity), 3);
    // A blade already at rarity 4 stays there and keeps its own name.
    if (Self(iv::Rarity) == 3) Self(iv::Name) = piercingName;
  } else {
    // A blade drawn at rarity 3 that could not take the trait drops to 1 here and keeps the price
    // from its Create event.
    Self(iv::Rarity) = 1;
  }
  MatchTextColourToRarity();
  Self(iv::Generated) = 1;
}

// Loose, the blade shows its own sprite; stuck in a person it follows them and shows the stuck one.
void RideAlong(const Value& looseSprite, const Value& stuckSprite) {
  // Set first on every step so that both early returns below leave the loose sprite showing.
  Self(bv::sprite_index) = looseSprite;
  if (Truth(Self(iv::Carried))) {
    // Picking the blade up breaks the link for good; otherwise it would jump back to that person
    // as soon as it was dropped.
    Self(iv::PersonImStuckIn) = oNoone;
    return;
  }
  Value person = Self(iv::PersonImStuckIn);
  // If the person no longer exists, the blade stays where it last followed them to.
  if (!Truth(Exists(person))) return;
  // The position is copied in the coordinates the person is using: Fore and Starboard while they
  // have a parent, x and y while they have none.
  if (Truth(HasParent(person))) {
    Self(iv::Fore) = On(person, iv::Fore);
    Self(iv::Starboard) = On(person, iv::Starboard);
    Self(iv::MyImageAngle) = On(person, iv::MyImageAngle);
  } else {
    Self(bv::x) = On(person, bv::x);
    Self(bv::y) = On(person, bv::y);
    Self(bv::image_angle) = On(person, bv::image_angle);
  }
  Self(bv::sprite_index) = stuckSprite;
}

}  // namespace melee_weapons_local

// The weapons below call this through event_inherited first and then override, so whatever they
// leave out keeps these values: the hammer, for one, takes its stance, lunge and swing from here.
GAME_EVENT(oMeleeWeapon, Create, 0) {
  using namespace melee_weapons_local;
  event_inherited();
  Self(iv::DashSpeed) = 3000;
  Self(iv::Description) = kDashDescription;
  Self(iv::Quote) = "";
  Self(iv::Verb) = "Swing";
  Self(iv::AutoAimTolerance) = 64;
  Self(iv::AimRange) = 256;
  Self(iv::AimDelay) = 0;
  Self(iv::AimMode) = 2;
  SetScale(0.3);
  Self(iv::SwitchOnPickup) = 1;
  Self(iv::Radius) = 15;
  Self(iv::Shop) = oShopMisc;
  Self(iv::AutoDash) = 0;
  Self(iv::SticksInPeople) = 0;
  // Strike multiplies both of the hitter's speed components by this, so 0 stops them dead on a hit
  // and 1 would leave their speed unchanged.
  Self(iv::SpeedRetentionFraction) = 0;
  // Against a shield Strike gives half of this to each side: 200 becomes 100 for the target and
  // 100 for the hitter.
  Self(iv::KnockbackSpeed) = 200;
  // Multiplied by the hitter's speed at impact: a hit at 3000 jolts the screen by 3000 * 0.02 =
  // 60.
  Self(iv::ScreenJoltFactor) = 0.02;
  Self(iv::ScreenshakeAmount) = 15;
  Self(iv::Weight) = 20;
  Self(iv::Deceleration) = 1500;
  Self(iv::BounceSound) = aHeavyMetalBounce;
  Self(iv::BounceSoundRadius) = 256;
  // Strike plays the armour impact sound instead when an enemy target has armour in its kit, but
  // guards still hear it within this weapon's own radius.
  Self(iv::HitHumanSound) = aWrenchClang;
  Self(iv::HitHumanSoundRadius) = 200;
  Self(iv::Value) = 1 * Global(gv::CurrencyMultiplier);
  Self(iv::AttachmentSlot) = "Wrench";
  Self(iv::AttachmentName) = "Weapons/Wrench_1";
  Stance("WrenchIdle");
  Self(iv::TorsoDashAnim) = "WrenchLunge";
  Self(iv::TorsoRecoveryAnim) = "WrenchRecover";
  Self(iv::TorsoAttackAnim) = "WrenchSwing";
  return {};
}

// Only the player dashes: a weapon held by a guard, still recovering, or released with no dash
// aimed, takes the use and does nothing with it.
GAME_EVENT(oMeleeWeapon, Step, 0) {
  event_inherited();
  if (Truth(Self(iv::Activate))) {
    Value owner = Self(iv::Owner);
    if (Self(iv::SecondsUntilReady) <= 0 && Truth(Exists(owner)) && owner == Global(gv::Player) &&
        On(owner, iv::AimDistance) > 0) {
      Self(iv::TimesUsed) += 1;
      // No strike happens here: the weapon raises the signal on its owner and names itself as the
      // item to dash with.
      On(owner, iv::DashSignal) = 1;
      On(owner, iv::DashItem) = SelfId();
      // The wait starts with the dash, whether or not it hits anybody.
      Self(iv::SecondsUntilReady) = Self(iv::SecondsBetweenUses);
    }
    // Cleared even when the use was refused, so a press made during recovery does not fire later
    // by itself.
    Self(iv::Activate) = 0;
  }
  JustPickedUp();
  DebugLog("SecondsUntilReady", Self(iv::SecondsUntilReady), "SecondsUntilReady");
  return {};
}

// Several lines repeat the parent's numbers, so changing a default such as Deceleration or
// BounceSound in oMeleeWeapon does not reach the wrench.
GAME_EVENT(oWrench, Create, 0) {
  using namespace melee_weapons_local;
  event_inherited();
  Named("Wrench");
  Self(iv::Quote) =
      "You can take my wrench from my cold, dead hands, and only really if you already have your own wrench.";
  Self(iv::Rarity) = 0;
  Self(iv::Value) = 1 * Global(gv::CurrencyMultiplier);
  Self(iv::KnockbackSpeed) = 300;
  Self(iv::ScreenJoltFactor) = 0.02;
  Self(iv::ScreenshakeAmount) = 25;
  Self(iv::Weight) = 20;
  Self(iv::SpeedRetentionFraction) = 0;
  Self(iv::HitHumanSound) = aWrenchClangSlow;
  Self(iv::HitHumanSoundRadius) = 150;
  Self(iv::AutoDash) = 0;
  Self(iv::SticksInPeople) = 0;
  Self(iv::AttachmentSlot) = "Wrench";
  Self(iv::AttachmentName) = "Weapons/Wrench_1";
  Stance("WrenchIdle");
  Self(iv::TorsoAttackAnim) = "WrenchSwing";
  Self(iv::Deceleration) = 1500;
  Self(iv::BounceSound) = aHeavyMetalBounce;
  Self(iv::BounceSoundRadius) = 256;
  Traits({"Slow Recovery", "Long Dash Range", "Concussive"});
  Finish();
  return {};
}

GAME_EVENT(oWrench, Step, 0) {
  melee_weapons_local::SettleRarity(0);
  event_inherited();
  return {};
}

GAME_EVENT(oConcussionHammer, Create, 0) {
  using namespace melee_weapons_local;
  event_inherited();
  Named("Concussion Hammer");
  // Builds on the inherited description, so event_inherited must have run; the quote below
  // likewise needs Named to have set the name.
  Self(iv::Description) = Value("Powered non-lethal melee weapon with startling knockback. ") + Self(iv::Description);
  Self(iv::Quote) = Value("Offworld won't kill you, but the ") + Self(iv::Name) + " will make you wish they had.";
  Self(iv::Rarity) = 2;
  Self(iv::Value) = 40 * Global(gv::CurrencyMultiplier);
  Self(iv::KnockbackSpeed) = 1000;
  Self(iv::ScreenJoltFactor) = 0.02;
  Self(iv::ScreenshakeAmount) = 50;
  Self(iv::Weight) = 20;
  Self(iv::SpeedRetentionFraction) = 0;
  Self(iv::HitHumanSoundRadius) = 200;
  Self(iv::AutoDash) = 0;
  Self(iv::SticksInPeople) = 0;
  Traits({"Concussive", "Long Dash Range", "Quick Recovery"});
  Finish();
  Self(iv::HitHumanSound) = aConcussionHammer;
  Self(iv::AttachmentName) = "Weapons/Wrench_2";
  return {};
}

GAME_EVENT(oConcussionHammer, Step, 0) {
  melee_weapons_local::SettleRarity(2);
  event_inherited();
  return {};
}

GAME_EVENT(oDagger, Create, 0) {
  using namespace melee_weapons_local;
  event_inherited();
  Named("Shortblade");
  Self(iv::Description) = "Hold the button down to automatically strike enemies that come into range.";
  Self(iv::Quote) = "The most dangerous weapon is the one they don't know you have.";
  Self(iv::QuoteCredit) = "Sovereign";
  Self(iv::Rarity) = 1;
  Self(iv::Value) = 6 * Global(gv::CurrencyMultiplier);
  Self(iv::KnockbackSpeed) = 100;
  // Two thirds of the usual factor: a hit at 3000 jolts the screen by 40 instead of 60.
  Self(iv::ScreenJoltFactor) = 0.0133333333333333;
  Self(iv::ScreenshakeAmount) = 10;
  Self(iv::Weight) = 5;
  Self(iv::SpeedRetentionFraction) = 0;
  Self(iv::HitHumanSound) = aSwordStab;
  Self(iv::HitHumanSoundRadius) = 200;
  // The one weapon here that sets this to 1, which is why its description tells the player to hold
  // the button rather than release it.
  Self(iv::AutoDash) = 1;
  Self(iv::SticksInPeople) = 1;
  // RideAlong reads this from the first step on, so it has to start out as nobody.
  Self(iv::PersonImStuckIn) = oNoone;
  // The shortblade takes its two sprites from the instance, so one blade can be given a different
  // look; the longblade passes fixed ones.
  Self(iv::NormalSprite) = sDagger;
  Self(iv::StuckSprite) = sSwordStuck;
  Self(iv::AttachmentName) = "Weapons/Wrench_4";
  Stance("KnifeIdle");
  Lunge("KnifeLunge");
  Self(iv::TorsoRecoveryAnim) = "KnifeRecover1";
  Traits({"Lethal", "Quick Recovery", "Short Dash Range", "Quiet Strike"});
  Finish();
  return {};
}

GAME_EVENT(oDagger, Step, 0) {
  using namespace melee_weapons_local;
  SettleBladeRarity(35, "Armour-Piercing Shortblade");
  RideAlong(Self(iv::NormalSprite), Self(iv::StuckSprite));
  // Each use swings the other way: the first recovery, then one of the other two.
  if (Truth(Self(iv::Activate))) {
    if (Self(iv::TorsoRecoveryAnim) == "KnifeRecover1") Self(iv::TorsoRecoveryAnim) = choose("KnifeRecover2", "KnifeRecover3");
    else Self(iv::TorsoRecoveryAnim) = "KnifeRecover1";
  }
  // Has to come after the swap above, because the parent's step clears Activate. The swap
  // therefore also happens on a use that the parent refuses.
  event_inherited();
  return {};
}

GAME_EVENT(oSword, Create, 0) {
  using namespace melee_weapons_local;
  event_inherited();
  Named("Longblade");
  Self(iv::Quote) = "The classiest way to die.";
  Self(iv::QuoteCredit) = "Sovereign";
  Self(iv::Rarity) = 1;
  Self(iv::Value) = 4 * Global(gv::CurrencyMultiplier);
  Self(iv::KnockbackSpeed) = 100;
  Self(iv::ScreenJoltFactor) = 0.02;
  Self(iv::ScreenshakeAmount) = 10;
  Self(iv::Weight) = 20;
  Self(iv::SpeedRetentionFraction) = 0;
  Self(iv::HitHumanSound) = aSwordStab;
  Self(iv::HitHumanSoundRadius) = 200;
  Self(iv::AutoDash) = 0;
  Self(iv::SticksInPeople) = 1;
  Self(iv::PersonImStuckIn) = oNoone;
  Self(iv::AttachmentSlot) = "Wrench";
  Self(iv::AttachmentName) = "Weapons/Wrench_3";
  Stance("SwordIdle");
  Lunge("SwordLunge");
  Self(iv::TorsoRecoveryAnim) = "SwordRecover";
  Traits({"Lethal", "Slow Recovery", "Long Dash Range", "Quiet Strike"});
  Finish();
  return {};
}

GAME_EVENT(oSword, Step, 0) {
  using namespace melee_weapons_local;
  // The parent can run first here, since nothing below looks at Activate.
  event_inherited();
  SettleBladeRarity(40, "Armour-Piercing Longblade");
  RideAlong(sSword, sSwordStuck);
  return {};
}

// It arrives as a used weapon of its first owner, and never rolls a rarity.
GAME_EVENT(oVeveresWeapon, Create, 0) {
  using namespace melee_weapons_local;
  event_inherited();
  Named("Rerodo's Facebreaker");
  Self(iv::Description) = "A freakishly fast, light, quiet and powerful non-lethal melee weapon.";
  Self(iv::Quote) = "Instantly resolves any personnel-related disputes.";
  Self(iv::QuoteCredit) = "Devov Rerodo";
  Self(iv::Rarity) = 4;
  Self(iv::Value) = 400 * Global(gv::CurrencyMultiplier);
  Self(iv::KnockbackSpeed) = 2000;
  Self(iv::ScreenJoltFactor) = 0.02;
  Self(iv::ScreenshakeAmount) = 50;
  Self(iv::Weight) = 20;
  Self(iv::SpeedRetentionFraction) = 0;
  Self(iv::HitHumanSound) = aConcussionHammer;
  Self(iv::HitHumanSoundRadius) = 200;
  Self(iv::AutoDash) = 0;
  Self(iv::SticksInPeople) = 0;
  Self(iv::AttachmentName) = "Weapons/Wrench_5";
  Stance("KnifeIdle");
  Lunge("KnifeLunge");
  Self(iv::TorsoRecoveryAnim) = "KnifeRecover1";
  // GetItemOwnerInfo puts this name in the owner line; for a local item it reads "Previously owned
  // by your character Devov Rerodo."
  Self(iv::OriginalCharacter) = "Devov Rerodo";
  // The count goes on from here, so the player's first dash makes it 348.
  Self(iv::TimesUsed) = 347;
  Traits({"Concussive", "Ignores Armour", "Long Dash Range", "Quick Recovery", "Quiet Strike"});
  Finish();
  return {};
}

}  // namespace game
