// The fixed registry of the item objects that shops, loot and rewards deal in, the traits each of
// them can carry (one technology per pair of object and trait; the empty name is the object
// itself) with their default lock status and faction, and the unique items.
// The registry is a flat list read once at the start.
#include "game/items/items.h"
#include "game/generated/globals.h"
#include "game/generated/resources.h"

namespace game {

namespace {

constexpr int kNoFaction = -1;
constexpr int F = oFactionFoundry, O = oFactionOffworld, G = oFactionGlitchers, S = oFactionSovereign, N = kNoFaction;

// One row of the registration list: an item object (no trait name), or a trait of the object
// registered last with its default lock status (0 unlocked from the start, 1 or 2 locked and
// handed out by that priority, -1 never) and its faction, or none for a row that names none.
struct Registration {
  int object;
  const char* trait;
  int status;
  int faction;
};
constexpr Registration Item(int object) { return {object, nullptr, 0, kNoFaction}; }
constexpr Registration Trait(const char* name, int status, int faction) { return {0, name, status, faction}; }

// The capacity and range traits of the charged gadgets, in the order each registers them.
#define DW_CAPACITY_TRAITS(rechargeable, medium, f) \
  Trait("Rechargeable", rechargeable, f), Trait("Self-Charging", -1, f), Trait("Medium Capacity", medium, f), \
      Trait("High Capacity", 2, f)
#define DW_RANGE_TRAITS(f) Trait("Long Range", 2, f), Trait("Extreme Range", 2, f)

constexpr Registration kRegistrations[] = {
    Item(oHands),
    Item(oWrench), Trait("", 0, F),
    Item(oGun), Trait("Quiet", 0, N), Trait("Rapid Fire", 0, N), Trait("Shotgun", 0, N), Trait("Silenced", 1, S),
    Trait("Extreme Rapid Fire", 2, S), Trait("Super Shotgun", 2, F), Trait("Concussive", 2, O),
    Trait("Ignores Armour", 2, S),
    Item(oGrenade), Trait("", -1, S),
    Item(oGrenadeLauncher), Trait("Timed", 0, N), Trait("Impact", 2, F), Trait("Remote", 2, F),
    Trait("Proximity", -1, F), Trait("Explosive", 0, N), Trait("Concussive", 2, O), Trait("Breach", 2, F),
    Trait("Subverter", 2, F), Trait("Restockable", 2, F), Trait("Self-Charging", -1, F),
    Trait("Medium Capacity", 0, F), Trait("High Capacity", 2, F),
    Item(oTeleporter), Trait("Rechargeable", 2, G), Trait("Sidewinder", 1, G), Trait("Visitor", 2, G),
    Trait("Swapper", 2, G), Trait("Self-Charging", -1, G), Trait("Medium Capacity", 2, G),
    Trait("High Capacity", 2, G), DW_RANGE_TRAITS(G),
    Item(oFrazzler), DW_CAPACITY_TRAITS(1, 0, F), DW_RANGE_TRAITS(F),
    Item(oGlitchTrap), DW_CAPACITY_TRAITS(2, 0, G), DW_RANGE_TRAITS(G),
    Item(oSubverter), DW_CAPACITY_TRAITS(2, 2, S), DW_RANGE_TRAITS(S),
    Item(oKeyCloner), DW_CAPACITY_TRAITS(2, 2, O), DW_RANGE_TRAITS(O),
    Item(oStealthShield), DW_CAPACITY_TRAITS(2, 0, S),
    Item(oEmergencyShield), DW_CAPACITY_TRAITS(2, 0, O),
    Item(oTimeGadget), DW_CAPACITY_TRAITS(2, 0, S),
    Item(oSword), Trait("", 0, S), Trait("Ignores Armour", 2, S),
    Item(oDagger), Trait("", 0, S), Trait("Ignores Armour", 2, S),
    Item(oConcussionHammer), Trait("", 2, O),
    Item(oReplacementPod), Trait("", 0, N), Trait("Sovereign Coldfire", 2, S), Trait("Glitchers Tick", 2, G),
    Trait("Zadadedi Derud", 2, O), Trait("Foundry Brick", 2, F),
};
#undef DW_CAPACITY_TRAITS
#undef DW_RANGE_TRAITS

void RegisterItem(const Value& object) {
  Global(gv::ItemIndexes)[Global(gv::ItemCount)] = object;
  Global(gv::ItemCount) += 1;
}

}  // namespace

GAME_SCRIPT(SetupItemIndexAndNameArrays) {
  Global(gv::ItemCount) = 0;
  Global(gv::TraitCount) = 0;
  for (const Registration& r : kRegistrations) {
    if (!r.trait) RegisterItem(r.object);
    else if (r.faction == kNoFaction) SetupTraitForLatestObject(r.trait, r.status);
    else SetupTraitForLatestObject(r.trait, r.status, r.faction);
  }
  AddUniqueItem(oVeveresWeapon, 1);
  AddUniqueItem(oGrenadeGun, 1);
  AddUniqueItem(oEverythingGun, 0);
  return {};
}

GAME_SCRIPT(AddUniqueItem) {
  Value object = Arg(0), unlocked = Arg(1);
  Value i = Global(gv::UniqueItemCount);
  Global(gv::UniqueItemCount) += 1;
  Global(gv::UniqueItems)[i] = object;
  RegisterItem(object);
  Global(gv::UniqueItemsInUse)[i] = 0;
  Global(gv::UniqueItemsDefaultUnlocked)[i] = unlocked;
  Global(gv::UniqueItemsUnlocked)[i] = unlocked;
  return {};
}

// Registers a trait of the item object registered last; a call without a faction stores oNoone.
GAME_SCRIPT(SetupTraitForLatestObject) {
  Value t = Global(gv::TraitCount);
  Global(gv::Traits)[t] = Arg(0);
  Global(gv::ObjectForTrait)[t] = Global(gv::ItemIndexes)[Global(gv::ItemCount) - 1];
  Global(gv::TraitDefaultLockStatus)[t] = Arg(1);
  Global(gv::TraitFactionObject)[t] = ArgCount() > 2 ? Arg(2) : Value(oNoone);
  Global(gv::TraitCount) += 1;
  return {};
}

}  // namespace game
