// The key cloner: an aimed gadget whose release copies, through walls, the keycard level of every
// guard, keycard (loose or carried) and terminal in its 32-pixel beam whose level for its ship is
// above the holder's own for that ship. Each such target gives the holder a new keycard of its
// level; the holder's level is read again for each target, so a later target only gives a card
// while it still outranks the newest one. One charge and one beep pay for the whole beam, and a
// beam that copied nothing costs nothing.
#include "game/items/items.h"
#include "game/generated/effects_scripts.h"
#include "game/generated/builtins.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/world_scripts.h"

namespace game {

namespace key_cloner_local {

constexpr double kCloneParticles = 17;

void Generate() {
  SetCapacityAndRangeFromRarity(2);
  SetValueForChargesAndRange(1);
  ShiplockedIfLowRarity();
  InventoryItemNameReflectsCharge();
  SetUseHandleTextToName();
  SetRarityFromChargeTraits();
  MatchTextColourToRarity();
  Self(iv::Generated) = 1;
}

// Runs with the target as self: whether it lies in the beam of the key cloner `me` and outranks
// the holder on the target's ship, its level being `level`.
bool Copyable(const Value& me, const Value& owner, const Value& level) {
  return level > SecurityLevel(owner, Self(iv::OriginalShip)) && InGadgetStrip(me, owner);
}

// Runs with the target as self: the holder's new card, and the burst at the target pointing along
// the aim in the frame of `ship`.
void Copy(const Value& owner, const Value& ship) {
  GivePersonSecurityLevelForShip(owner, Self(iv::Security), Self(iv::OriginalShip));
  CreateParticlesOnShip(kCloneParticles, Self(iv::Fore), Self(iv::Starboard),
                        On(owner, bv::image_angle) - On(Self(iv::Parent), iv::MyImageAngle), ship);
}

// Returns false when the last charge was spent and the key cloner is gone.
bool Clone() {
  Value owner = Self(iv::Owner);
  Value me = SelfId();
  bool cloned = false;
  for (With w(oEnemy); w.Next();) {
    if (!Copyable(me, owner, SecurityLevel(SelfId(), Self(iv::OriginalShip)))) continue;
    Copy(owner, Self(iv::Parent));
    cloned = true;
  }
  // A keycard in someone's hands has no ship of its own; its burst goes on the holder's ship.
  for (With w(oKeycard); w.Next();) {
    if (!Copyable(me, owner, Self(iv::Security))) continue;
    Copy(owner, On(owner, iv::Parent));
    cloned = true;
  }
  for (With w(oTerminal); w.Next();) {
    if (!Copyable(me, owner, Self(iv::Security))) continue;
    Copy(owner, Self(iv::Parent));
    cloned = true;
  }
  if (!cloned) return true;
  Self(iv::TimesUsed) += 1;
  Self(iv::Uses) -= 1;
  PlaySound(aHackBeep);
  if (Value(Self(iv::Uses)) < 1 && Self(iv::Rechargeable) == 0) {
    RemoveFromOwnersInventory(me);
    DestroyContents(me);
    return false;
  }
  return true;
}

}  // namespace key_cloner_local

GAME_EVENT(oKeyCloner, Create, 0) {
  event_inherited();
  Self(iv::Name) = "Key Cloner";
  Self(iv::BaseName) = Self(iv::Name);
  Self(iv::Description) =
      "Copies a guard's keycard from a distance, even through walls. Hold the button to aim the beam, release to "
      "clone. Only consumes a charge if it did something.";
  Self(iv::Quote) = "";
  SetInventoryItemCharges(1);
  SetInventoryItemBaseRange(400);
  SetScale(0.3);
  Self(bv::depth) = Global(gv::LootDepth);
  CreateUseHandle(Self(iv::Name), "", UseText(Self(iv::Name)), 1, 25, 30);
  Self(iv::AimMode) = 1;
  Self(iv::BeamWidth) = 32;
  Self(iv::AttachmentName) = "Weapons/Pistol_5";
  for (InstanceSlot s : {iv::TorsoIdleAnim, iv::TorsoRunAnim, iv::TorsoAttackAnim, iv::TorsoAimAnim}) Self(s) = "Remote";
  return {};
}

// No cooldown: any step with a charge can clone. A release it cannot serve is dropped. Its use asks
// `Carried` above 0.5 (a comparison), where the crashbeam and subverter ask it be true, so it keeps
// its own step rather than ChargedGadgetStep.
GAME_EVENT(oKeyCloner, Step, 0) {
  using namespace key_cloner_local;
  OpenGadgetStep(Generate);
  if (Value(Self(iv::Carried)) > 0.5 && Self(iv::Activate) == 1 && Value(Self(iv::Uses)) >= 1) {
    if (!Clone()) return {};
  }
  Self(iv::Activate) = 0;
  return {};
}

// The beam and its range are drawn by the holder while aiming; the item draws as any item.
GAME_EVENT(oKeyCloner, Draw, 0) {
  event_inherited();
  return {};
}

}  // namespace game
