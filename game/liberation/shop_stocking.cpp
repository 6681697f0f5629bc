// The shops of a station building: five counters and the stash in a row in its single module, and
// on the counters one good for every unlocked technology whose item object is unlocked too, an
// overpriced special good when one is due, and a crate key. Stocking first destroys every counter
// there is, and the building's own row even while it is parked, with the goods still on it; goods
// already bought are no longer listed and stay.
#include <algorithm>
#include <vector>

#include "game/liberation/liberation.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"

namespace game {

namespace shop_stocking_local {

// The row of counters: from this far aft of the module, this far apart, this far to starboard.
constexpr double kFirstFore = -160;
constexpr double kSpacing = 64;
constexpr double kStarboard = 128;
constexpr double kCounterAngle = 90;
constexpr double kUseRadius = 64;
// A special good costs this many times its value.
constexpr double kSpecialMarkup = 3;
// A plain gun good comes loaded with this much ammunition.
constexpr double kPlainGunAmmo = 12;
constexpr double kStepEvent = 3;

const int32_t kCounters[] = {oShopMisc, oShopGadgets, oShopGuns, oShopGrenades, oShopPods};

}  // namespace shop_stocking_local

GAME_SCRIPT(MakeBuyable) {
  On(Arg(0), iv::ForSale) = 1;
  return {};
}

GAME_SCRIPT(CreateShopUseHandle) {
  using namespace shop_stocking_local;
  Self(iv::Name) = Arg(0);
  CreateUseHandle(Self(iv::Name), "", "Browse " + Self(iv::Name), 1, kUseRadius, sCursorUse);
  return {};
}

// A roll above the good's own rarity raises it; it never lowers it.
GAME_SCRIPT(CreateShopItemAt) {
  using namespace shop_stocking_local;
  Value object = Arg(0), parent = Arg(1);
  Value good = instance_create(0, 0, object);
  On(good, iv::Parent) = parent;
  AddToParentsContents(good);
  On(good, iv::Fore) = 0;
  On(good, iv::Starboard) = 0;
  Value roll = choose(0, 0, 1, 1, 1, 1, 2, 2, 3);
  On(good, iv::Rarity) = max(On(good, iv::Rarity), roll);
  On(good, iv::OnlyUseUnlockedTraits) = 1;
  MakeBuyable(good);
  if (IsInstanceOf(good, oGun) && On(good, iv::Rechargeable) == 0 && !(On(good, iv::ChargeRate) > 1e-10))
    On(good, iv::Ammo) = kPlainGunAmmo;
  return good;
}

// With no counter of the good's kind the good is listed nowhere but stays for sale aboard.
GAME_SCRIPT(AddItemToItsShop) {
  Value good = Arg(0);
  Value shop = instance_find(On(good, iv::Shop), 0);
  On(good, iv::MyShop) = shop;
  On(shop, iv::Items)[On(shop, iv::ItemCount)] = good;
  On(shop, iv::ItemCount) = On(shop, iv::ItemCount) + 1;
  return {};
}

// A parked counter's goods are parked with it; each is woken before it goes, as the destruction
// reaches live instances only.
GAME_SCRIPT(DestroyShop) {
  Value shop = Arg(0);
  if (ObjectIsDeactivated(shop)) Reactivate(shop);
  for (With w(shop); w.Next();) {
    for (Value j = 0; j < Self(iv::ItemCount); j += 1) {
      Value good = Self(iv::Items)[j];
      if (ObjectIsDeactivated(good)) Reactivate(good);
      DestroyContents(good);
    }
  }
  DestroyContents(shop);
  return {};
}

GAME_SCRIPT(StockAllShops) {
  using namespace shop_stocking_local;
  Value module = Arg(0);
  Value building = On(module, iv::Parent);
  std::vector<Value> old, oldStashes;
  for (With w(oShop); w.Next();) old.push_back(SelfId());
  // A building keeps its contents parked until someone boards it, out of reach of the with-loop
  // above: its own counters and stash are found in its contents, or a restock made then would
  // leave the old row with its goods under the new one, to wake with it when the player boards.
  for (Value i = 0; i < On(building, iv::ContentsCount); i += 1) {
    Value thing = On(building, iv::Contents)[i];
    Value object = On(thing, bv::object_index);
    if (object == oStash) oldStashes.push_back(thing);
    for (int32_t counter : kCounters)
      if (object == counter && std::find(old.begin(), old.end(), thing) == old.end()) old.push_back(thing);
  }
  for (const Value& shop : old) DestroyShop(shop);
  for (const Value& stash : oldStashes) {
    if (ObjectIsDeactivated(stash)) Reactivate(stash);
    DestroyContents(stash);
  }

  Value fore = On(module, iv::Fore) + kFirstFore;
  Value starboard = On(module, iv::Starboard) + kStarboard;
  auto place = [&](int32_t object) {
    Self(iv::NewShop) = CreateContentsOnTopOf(object, module);
    Value made = Self(iv::NewShop);
    On(made, iv::MyImageAngle) = kCounterAngle;
    On(made, iv::Fore) = fore;
    On(made, iv::Starboard) = starboard;
  };
  for (int32_t counter : kCounters) {
    place(counter);
    fore = fore + kSpacing;
  }
  place(oStash);
  On(building, iv::Stash) = Self(iv::NewShop);

  for (Value i = 0; i < Global(gv::TraitCount); i += 1) {
    Value trait = Global(gv::Traits)[i];
    if (trait == "Medium Capacity") continue;
    if (Global(gv::TraitsUnlocked)[i] != 1) continue;
    Value object = Global(gv::ObjectForTrait)[i];
    if (!ObjectIsUnlocked(object)) continue;
    Value good = CreateShopItemAt(object, building);
    AddItemToItsShop(good);
    if (AddTraitToItem(trait, good)) DebugLog("Added", trait, "to", GetNameFromObjectIndex(object), "ShopUnlocks");
    else DebugLog("Failed to Add", trait, "to", GetNameFromObjectIndex(object), "ShopUnlocks");
    if (On(good, bv::object_index) == oReplacementPod) On(good, iv::MyStation) = On(building, iv::MyStation);
  }

  if (Global(gv::SpecialItemDue)) {
    Value good = CreateRandomItemOfRarity(choose(2, 2, 3));
    On(good, iv::Parent) = building;
    AddToParentsContents(good);
    for (With w(good); w.Next();) {
      event_perform(kStepEvent, 0);
      Self(iv::Value) = Self(iv::Value) * kSpecialMarkup;
      Self(iv::Name) = "Overpriced " + Self(iv::Name);
      SetUseHandleTextToName();
    }
    MakeBuyable(good);
    On(good, iv::Shop) = oShopMisc;
    AddItemToItsShop(good);
    Global(gv::SpecialItemDue) = 0;
    On(oShopMisc, iv::SpecialStock) = 1;
  }

  AddItemToItsShop(CreateShopItemAt(oLootBoxKey, building));
  return {};
}

GAME_SCRIPT(RestockAllShops) {
  for (With w(oStationSingleModule); w.Next();) StockAllShops(SelfId());
  return {};
}

}  // namespace game
