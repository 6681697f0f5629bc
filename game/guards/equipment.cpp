// A guard's equipment follows from its kit: the kit row its ship grants to its role is copied into
// the guard, an armoured guard wears its faction's armour, an explosive one the backpack charge,
// and every guard gets exactly one weapon: the gun its first gun kit names, or a sword (Sovereign)
// or a wrench when it has none. Guards never carry anything worth selling: every weapon given here
// is standard and worthless.
#include "game/guards/guards.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/characters_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"

namespace game {

namespace equipment_local {

constexpr int kKitCount = 14;
constexpr int kKitGun = 0;
constexpr int kKitShotgun = 1;
constexpr int kKitConcussiveGun = 2;
constexpr int kKitConcussiveShotgun = 3;
constexpr int kGuardGunAmmo = 12;

bool Present(int kit) { return Value(Self(iv::Kit)[kit]) > 0.5; }

// A gun of rarity 0 with the traits given; the gun is completed after its traits so that its
// name, looks and sound follow them.
Value GunWithTraits(std::initializer_list<const char*> traits) {
  Value gun = GivePersonAGunOfRarityAndAmmo(SelfId(), 0, kGuardGunAmmo);
  for (const char* trait : traits) AddTraitToItem(trait, gun);
  if (Truth(Global(gv::GuardDropsShiplocked))) AddTraitToItem("Shiplocked", gun);
  GenerateGun(gun);
  return gun;
}

Value MeleeWeapon() {
  const bool sovereign = Self(iv::FactionIndex) == On(oFactionSovereign, iv::FactionIndex);
  Value weapon = instance_create(Self(bv::x), Self(bv::y), sovereign ? oSword : oWrench);
  AddToInventory(weapon, SelfId());
  if (Truth(Global(gv::GuardDropsShiplocked))) {
    AddTraitToItem("Shiplocked", weapon);
    On(weapon, iv::Name) = Value("Shiplocked ") + On(weapon, iv::Name);
  }
  return weapon;
}

Value OneWeapon() {
  if (Present(kKitShotgun)) return GunWithTraits({"Shotgun"});
  if (Present(kKitConcussiveShotgun)) return GunWithTraits({"Shotgun", "Concussive", "Rechargeable"});
  if (Present(kKitGun)) return GunWithTraits({});
  if (Present(kKitConcussiveGun)) return GunWithTraits({"Concussive", "Rechargeable"});
  return MeleeWeapon();
}

}  // namespace equipment_local

// The script does not test HasEquipment itself: the guard's step calls it only while it is false,
// and a second direct call would give a second weapon.
GAME_SCRIPT(GiveGuardEquipment) {
  using namespace equipment_local;
  Value guard = Arg(0);
  Value source;
  if (ArgCount() >= 2) {
    source = Arg(1);
    DebugLog("parent override", source, "GuardPreviews");
  } else {
    source = On(guard, iv::Parent);
    DebugLog("using real parent", source, "GuardPreviews");
  }
  DebugLog("give guard equipment", "GuardPreviews");
  for (With w(guard); w.Next();) {
    Self(iv::FactionObject) = On(source, iv::FactionObject);
    for (int k = 0; k < kKitCount; ++k) {
      Self(iv::Kit)[k] = Value(On(source, iv::GuardKit)(Self(iv::Role), k));
      Value name = Global(gv::KitNames)[k];
      if (Present(k)) DebugLog("Added ", name, "to guard", "GuardPreviews");
      else DebugLog(name, "is false for ship", source, "GuardPreviews");
    }
    ResetRecognizingPlayer();
    // The skeleton is rebuilt for the armour, which clears the backpack: armour first.
    if (Present(kKitArmour)) {
      Value faction = Self(iv::FactionObject);
      InitialiseSpineAnimation(On(faction, iv::ArmourSkin), On(faction, iv::ArmourHead), On(faction, iv::ArmourLegs));
    }
    if (Present(kKitExplosive)) SetAttachment("Backpack", "BackpackExplosive");
    Value weapon = OneWeapon();
    On(weapon, iv::Rarity) = 0;
    On(weapon, iv::Value) = 0;
    DebugLog("Guard inventory count", Self(iv::InventoryCount), "GuardWeaponsGone");
    Self(iv::InventorySelection) = Self(iv::InventoryCount) - 1;
    Value held = Self(iv::Inventory)[Self(iv::InventorySelection)];
    SetAttachment(On(held, iv::AttachmentSlot), On(held, iv::AttachmentName));
    Self(iv::HasEquipment) = true;
  }
  return {};
}

}  // namespace game
