// The item record every item kind shares: its defaults, the small predicates on it, and the two
// setters that give an item its base range and its charges.
#include "game/items/items.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"

namespace game {

// Gives the running instance a full set of item defaults, answers two questions about a thing
// passed in, and sets range and charges. The initialiser and the setters write to self, while the
// predicates read their argument. Initialising overwrites names, charges, range and owner alike,
// so it has to come before a kind's own values, and running it again would wipe them.
GAME_SCRIPT(InventoryItemInitialise) {
  Self(iv::Activate) = 0;
  Self(iv::Carried) = 0;
  Self(iv::Owner) = oNoone;
  Self(iv::Rarity) = 1;
  Self(iv::Value) = 0;
  Self(iv::AimRange) = 0;
  Self(iv::Shop) = oShopGadgets;
  Self(iv::MyShop) = oNoone;
  Self(iv::PersonImStuckIn) = oNoone;
  Self(iv::StuckTo) = oNoone;
  Self(iv::SecondsSinceTeleported) = -1;
  Self(iv::BaseRange) = -1;
  Self(iv::Range) = -1;
  Self(iv::TrailLength) = 0;
  Self(iv::WeaponDamageMask) = 0;
  Self(iv::AutoAimTolerance) = 0;
  Self(iv::AutoAimAngleRange) = 0;
  Self(iv::DashSpeed) = 0;
  Self(iv::AutoDash) = 0;
  Self(iv::SecondsOn) = -1;
  Self(iv::Duration) = -1;
  Self(iv::AimMode) = 0;
  Self(iv::AimDelay) = 0;
  Self(iv::AimTime) = 0;
  Self(iv::AimSprite) = sNull;
  Self(iv::SoldByPlayer) = 0;
  Self(iv::ObjectiveText) = "";
  Self(iv::Mysterious) = 0;
  Self(iv::Generated) = 0;
  Self(iv::ForSale) = 0;
  Self(iv::TraitCount) = 0;
  Self(iv::Shiplocked) = 0;
  // While this is oNoone, the step of a shiplocked item fills it from the item's parent, or else
  // from its owner's.
  Self(iv::LockedToShip) = oNoone;
  Self(iv::ChargeRate) = 0;
  Self(iv::On) = 0;
  Self(iv::Count) = 1;
  Self(iv::Verb) = "Use";
  Self(iv::Grade) = "Standard";
  Self(iv::JustDropped) = 0;
  Self(iv::SwitchOnPickup) = 0;
  Self(iv::AttachmentSlot) = "Firearm";
  Self(iv::AttachmentName) = "Weapons/Pistol_6";
  Self(iv::TorsoIdleAnim) = "PistolIdle";
  Self(iv::TorsoRunAnim) = "PistolIdle";
  Self(iv::TorsoAttackAnim) = "PistolShoot";
  Self(iv::TorsoAimAnim) = "PistolIdle";
  Self(iv::TorsoThrowAnim) = "ThrowIdle";
  Self(iv::TorsoDashAnim) = "";
  Self(iv::TorsoRecoveryAnim) = "";
  // Holds only until the first step, which picks the depth anew from whether the item is carried
  // or has a parent.
  Self(bv::depth) = Global(gv::LootDepth);
  SetSpriteSize();
  Self(iv::InventoryIndex) = -1;
  Self(iv::SecondsUntilReady) = 0;
  Self(iv::SecondsBetweenUses) = 0;
  Self(iv::Passive) = 0;
  Self(iv::Acceleration) = 900;
  // Copies the number once: a kind that later sets Acceleration to 600 still decelerates at 900
  // unless it sets both.
  Self(iv::Deceleration) = Self(iv::Acceleration);
  Self(iv::BounceFactor) = -0.65;
  Self(iv::BounceSound) = aLightMetalBounce;
  Self(iv::BounceSoundRadius) = 128;
  Self(iv::HitHumanSound) = aWrenchClang;
  Self(iv::HumanHitSoundRadius) = 128;
  Self(iv::Uses) = 1;
  Self(iv::Capacity) = -1;
  Self(iv::Rechargeable) = 0;
  Self(iv::Name) = "";
  Self(iv::BaseName) = "";
  Self(iv::Description) = "";
  Self(iv::Quote) = "";
  Self(iv::QuoteCredit) = "";
  ResetInventoryItemSignals();
  Self(iv::TimeSincePickedUp) = 0;
  Self(iv::TextColour) = 16777215;
  Self(iv::StashOnExit) = 0;
  Self(iv::SellOnExit) = 0;
  Self(iv::OnlyUseUnlockedTraits) = 0;
  Self(iv::UnlocksUniqueItem) = 0;
  Self(iv::OriginalOwner) = -1;
  Self(iv::OriginalCharacter) = "";
  Self(iv::TimesUsed) = 0;
  Self(iv::ThrownBy) = oNoone;
  Self(iv::CullCounter) = 0;
  return {};
}

GAME_SCRIPT(IsInventoryItem) { return IsInstanceOf(Arg(0), oInventoryItems); }

// An owner that no longer exists still counts here, so such an item is loot only once its own step
// has reset Owner to oNoone.
GAME_SCRIPT(IsLootOnTheGround) {
  Value thing = Arg(0);
  if (!IsInventoryItem(thing)) return 0;
  if (On(thing, iv::ForSale) != 0) return 0;
  return On(thing, iv::Owner) == oNoone;
}

// No item is ever busy: callers that would refuse to hand over a busy item always go ahead.
GAME_SCRIPT(ItemIsBusy) { return 0; }

GAME_SCRIPT(ResetInventoryItemSignals) {
  Self(iv::ImpactMomentumSignal) = 0;
  return {};
}

// Overwrites Range too, so an extended range must be applied after this call or it is lost.
GAME_SCRIPT(SetInventoryItemBaseRange) {
  Self(iv::BaseRange) = Arg(0);
  Self(iv::Range) = Self(iv::BaseRange);
  return {};
}

// Also fills the item up: with 3 passed, Capacity and Uses both become 3, even if charges had been
// spent. Later use lowers Uses alone.
GAME_SCRIPT(SetInventoryItemCharges) {
  Self(iv::Capacity) = Arg(0);
  Self(iv::Uses) = Self(iv::Capacity);
  return {};
}

}  // namespace game
