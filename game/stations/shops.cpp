// The station's shop counters and the stash. A counter hands its goods to the inventory screen:
// using it sorts them, clears its "Special Stock!" label and names it as the shop being browsed.
// The stash does the same for the player's own stashed items, which live on the character, so
// every station's stash shows the same things. The counters are made and filled by the shops'
// stocking; the five kinds differ only in their name.
#include "game/stations/stations.h"
#include "game/generated/liberation_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/ui_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"
#include "game/generated/tutorial_scripts.h"

namespace game {

namespace shops_local {

constexpr double kCounterScale = 0.5;
constexpr double kUseRadius = 64;
// The label hangs this many room pixels below the counter, scaled by the zoom.
constexpr double kLabelDrop = 12;

}  // namespace shops_local

GAME_EVENT(oShop, Create, 0) {
  using namespace shops_local;
  event_inherited();
  Self(bv::depth) = Global(gv::ShopDepth);
  SetScale(kCounterScale);
  Self(iv::ItemCount) = 0;
  Self(iv::Name) = "Shop";
  Self(iv::SpecialStock) = 0;
  return {};
}

GAME_EVENT(oShopGadgets, Create, 0) {
  event_inherited();
  CreateShopUseHandle("Gadget Shop");
  return {};
}

GAME_EVENT(oShopGrenades, Create, 0) {
  event_inherited();
  CreateShopUseHandle("Explosives Shop");
  return {};
}

GAME_EVENT(oShopGuns, Create, 0) {
  event_inherited();
  CreateShopUseHandle("Gun Shop");
  return {};
}

GAME_EVENT(oShopMisc, Create, 0) {
  event_inherited();
  CreateShopUseHandle("Miscellaneous Shop");
  return {};
}

GAME_EVENT(oShopPods, Create, 0) {
  event_inherited();
  CreateShopUseHandle("Pod Shop");
  return {};
}

// The label goes and the shop is the one browsed even when the inventory screen does not open
// (another screen is up, or the tutorial holds it back).
GAME_EVENT(oShop, Step, 0) {
  event_inherited();
  UpdateUseHandle();
  if (Self(iv::Activate)) {
    if (Self(iv::ItemCount) > 1) SortItemArray(Self(iv::Items), Self(iv::ItemCount));
    Self(iv::SpecialStock) = 0;
    ShowInventoryMenu();
    On(Global(gv::Player), iv::BrowsingShop) = SelfId();
    Self(iv::Activate) = 0;
  }
  return {};
}

GAME_EVENT(oShop, Draw, 64) {
  using namespace shops_local;
  event_inherited();
  if (int64(Self(iv::SpecialStock)) > 0 && ShouldShowCharacterAnnotations() && !InTutorial()) {
    SetGUIxGUIy();
    Annotate(Self(iv::GUIx), Self(iv::GUIy) + Value(kLabelDrop) * On(oCamera, iv::CurrentZoom), "Special Stock!",
             Global(gv::ElectricYellow));
  }
  return {};
}

GAME_EVENT(oShop, Destroy, 0) {
  DestroyUseHandle();
  return {};
}

GAME_EVENT(oStash, Create, 0) {
  using namespace shops_local;
  event_inherited();
  Self(bv::depth) = Global(gv::ShopDepth);
  SetScale(kCounterScale);
  Self(iv::Name) = "Stash";
  CreateUseHandle(Self(iv::Name), "", Value("Access ") + Self(iv::Name), 1, kUseRadius, sCursorUse);
  return {};
}

// What is stashed is the character's, not the stash object's.
GAME_EVENT(oStash, Step, 0) {
  event_inherited();
  UpdateUseHandle();
  if (Self(iv::Activate)) {
    for (With p(Global(gv::Player)); p.Next();) {
      if (Self(iv::StashCount) > 1) SortItemArray(Self(iv::Stash), Self(iv::StashCount));
      ShowInventoryMenu();
    }
    On(Global(gv::Player), iv::BrowsingShop) = SelfId();
    Self(iv::Activate) = 0;
  }
  return {};
}

GAME_EVENT(oStash, Destroy, 0) {
  event_inherited();
  DestroyUseHandle();
  return {};
}

}  // namespace game
