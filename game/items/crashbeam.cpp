// The crashbeam: an aimed gadget that switches off the electronics lying in a 3-pixel strip
// straight ahead of its holder, up to its range and through walls. Every active sentry and every
// guard with electronic kit in the strip gets a damage signal carrying only the crashbeam's flag;
// what they do with it is theirs to decide in their next step. One charge and one sound pay for
// the whole beam, and a beam that reached nothing costs nothing.
#include "game/items/items.h"
#include "game/generated/sharing_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/world_scripts.h"

namespace game {

namespace crashbeam_local {

constexpr double kFrazzlerFlag = 4;
constexpr int kEmergencyShieldKit = 9;

bool StateIs(const char* name) {
  Value state = Self(iv::State);
  return state.IsString() && state == name;
}

void Generate() {
  AddTraitToItem("Medium Capacity", SelfId());
  SetCapacityAndRangeFromRarity(1.5);
  SetValueForChargesAndRange(1.5);
  InventoryItemNameReflectsCharge();
  SetUseHandleTextToName();
  SetRarityFromChargeTraits();
  MatchTextColourToRarity();
  Self(iv::Generated) = 1;
}

// Runs with the target as self: whether it lies in the beam of the crashbeam `me`.
bool InBeam(const Value& me) { return InGadgetStrip(me, On(me, iv::Owner)); }

// Returns false when the last charge was spent and the crashbeam is gone.
bool Fire() {
  Value me = SelfId();
  bool hit = false;
  Value mask = DamageMaskFromFlags(kFrazzlerFlag);
  for (With w(oSentryGun); w.Next();) {
    if (StateIs("Off")) continue;
    if (!InBeam(me)) continue;
    SetDamageSignal(SelfId(), mask);
    hit = true;
  }
  for (With w(oEnemy); w.Next();) {
    if (!Truth(GuardCanBeHacked(SelfId()))) continue;
    if (!InBeam(me)) continue;
    SetDamageSignal(SelfId(), mask);
    hit = true;
    if (Truth(GuardHasShield(SelfId())) || Truth(Self(iv::Kit)[kEmergencyShieldKit]))
      UnlockAchievement("ACH_DEFENCELESS");
  }
  if (!hit) return true;
  Self(iv::TimesUsed) += 1;
  Self(iv::Uses) -= 1;
  audio_play_sound(aCrashbeam, 2, false);
  return !Truth(GadgetIsUsedUp());
}

}  // namespace crashbeam_local

GAME_EVENT(oFrazzler, Create, 0) {
  event_inherited();
  Self(iv::Name) = "Crashbeam";
  Self(iv::BaseName) = Self(iv::Name);
  Self(iv::Description) =
      "Turns off turrets, shields and any electronic guard kit, even through walls. Hold down the button to aim, "
      "release to crash. Only uses up a charge if successful.";
  Self(iv::Quote) = "If it took three years to make it, it takes one click to break it.";
  SetInventoryItemCharges(1);
  SetInventoryItemBaseRange(300);
  SetScale(0.3);
  Self(bv::depth) = Global(gv::LootDepth);
  CreateUseHandle(Self(iv::Name), "", UseText(Self(iv::Name)), 1, 25, 30);
  Self(iv::AimMode) = 1;
  Self(iv::BeamWidth) = 3;
  Self(iv::AttachmentName) = "Weapons/Pistol_3";
  for (InstanceSlot s : {iv::TorsoIdleAnim, iv::TorsoRunAnim, iv::TorsoAttackAnim, iv::TorsoAimAnim}) Self(s) = "Remote";
  Self(iv::Generated) = 0;
  return {};
}

// A request it cannot serve (lying loose, no charge, a signal other than 1) is dropped.
GAME_EVENT(oFrazzler, Step, 0) {
  ChargedGadgetStep(crashbeam_local::Generate, crashbeam_local::Fire);
  return {};
}

}  // namespace game
