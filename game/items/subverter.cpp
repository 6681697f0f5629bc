// The subverter: an aimed gadget that turns electronics against their owner. A release sends a
// damage signal with only the subverter's flag to every sentry and hackable guard not yet turned
// and every secured door lying in a 32-pixel strip straight ahead of the holder, up to its range,
// through walls. One charge and one sound pay for the whole strip; a miss costs nothing. The last
// charge of a subverter that is not rechargeable takes it away at once (a self-charging one too:
// this test is its own, not the timed gadgets').
#include "game/items/items.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/world_scripts.h"

namespace game {

namespace subverter_local {

constexpr double kSubverterFlag = 5;
constexpr int kRarityOfTextColour = 2;

void Generate() {
  SetCapacityAndRangeFromRarity(1);
  SetValueForChargesAndRange(3);
  ShiplockedIfLowRarity();
  InventoryItemNameReflectsCharge();
  SetUseHandleTextToName();
  SetRarityFromChargeTraits();
  MatchTextColourToRarity();
  Self(iv::Generated) = 1;
}

// Runs with the target as self: whether it lies in the strip of the subverter `me`.
bool InStrip(const Value& me) { return InGadgetStrip(me, On(me, iv::Owner)); }

// Returns false when the last charge was spent and the subverter is gone.
bool Fire() {
  Value me = SelfId();
  bool hit = false;
  Value mask = DamageMaskFromFlags(kSubverterFlag);
  for (With w(oSentryGun); w.Next();) {
    if (Self(iv::Hacked) != 0 || !InStrip(me)) continue;
    SetDamageSignal(SelfId(), mask);
    hit = true;
  }
  for (With w(oEnemy); w.Next();) {
    if (!Truth(GuardCanBeHacked(SelfId())) || !InStrip(me)) continue;
    SetDamageSignal(SelfId(), mask);
    hit = true;
  }
  for (With w(oDoor); w.Next();) {
    if (!(Value(Self(iv::Security)) > 0) || !InStrip(me)) continue;
    SetDamageSignal(SelfId(), mask);
    hit = true;
  }
  if (!hit) return true;
  Self(iv::TimesUsed) += 1;
  Self(iv::Uses) -= 1;
  audio_play_sound(aSubverter, 2, false);
  if (Value(Self(iv::Uses)) < 1 && !Truth(Self(iv::Rechargeable))) {
    RemoveFromOwnersInventory(me);
    DestroyContents(me);
    return false;
  }
  return true;
}

}  // namespace subverter_local

GAME_EVENT(oSubverter, Create, 0) {
  event_inherited();
  Self(iv::Name) = "Subverter";
  Self(iv::BaseName) = Self(iv::Name);
  Self(iv::Description) =
      "Makes turrets, shields, and other electronics work against their owner. Hold down the button to aim, release "
      "to subvert. Only uses up a charge if successful.";
  Self(iv::Quote) = "All you need to know about Foundry engineers is that they made 'Allegiance' a variable.";
  SetInventoryItemCharges(1);
  SetInventoryItemBaseRange(300);
  CreateUseHandle(Self(iv::Name), "", UseText(Self(iv::Name)), 1, 25, 30);
  SetScale(0.3);
  Self(bv::depth) = Global(gv::LootDepth);
  Self(iv::AimMode) = 1;
  Self(iv::BeamWidth) = 32;
  Self(iv::AttachmentName) = "Weapons/Pistol_4";
  Self(iv::TextColour) = Global(gv::RarityColours)[subverter_local::kRarityOfTextColour];
  return {};
}

// A release it cannot serve (lying loose, no charge, a signal other than 1) is dropped.
GAME_EVENT(oSubverter, Step, 0) {
  ChargedGadgetStep(subverter_local::Generate, subverter_local::Fire);
  return {};
}

}  // namespace game
