// Cargo crates: a crate makes its lid in its first step aboard a ship; the player's use opens it
// once, swinging the lid and laying one item of the crate's rarity on the floor (a rare
// shipment's item, a friend's shared item, or a random one), and the inventory opens on it. An
// invisible crate (bought as a mystery crate) is gone with its lid as soon as it is open.
// A crate nothing can fill is reported and stays open and empty.
#include "game/interior/interior.h"
#include "game/generated/sharing_scripts.h"
#include "game/generated/effects_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"
#include "game/generated/ui_scripts.h"

namespace game {

namespace loot_box_local {

constexpr double kHandleSixth = 30;
constexpr double kLidFramesPerSecond = 30;

// Chooses and lays out the crate's item; oNoone when no source gave one.
Value MakeLoot() {
  Value loot = oNoone;
  if (Truth(Self(iv::IsRareShipment)) && Truth(IsRareShipmentAvailable(false))) {
    loot = instance_create(0, 0, Global(gv::RareShipmentType));
    On(loot, iv::UnlocksUniqueItem) = 1;
  }
  if (!Truth(Exists(loot)) && Self(iv::Rarity) < 4 && Truth(Self(iv::Workshop)) &&
      Global(gv::Objective) != SelfId())
    loot = GetRandomWorkshopItemForRarity(Self(iv::Rarity));
  if (!Truth(Exists(loot))) {
    if (Self(iv::LootTypeOverride) == oNoone) {
      Self(iv::Rarity) = max(1, Self(iv::Rarity));
      loot = CreateRandomItemOfRarity(Self(iv::Rarity));
    } else {
      loot = instance_create(0, 0, Self(iv::LootTypeOverride));
    }
  }
  return loot;
}

}  // namespace loot_box_local

GAME_EVENT(oLootBox, Create, 0) {
  event_inherited();
  SetScale(0.5);
  Self(iv::Open) = 0;
  Self(iv::Activate) = 0;
  Self(bv::depth) = Global(gv::LootBoxDepth);
  Self(iv::MyLid) = oNoone;
  Self(iv::Name) = "Cargo Crate";
  CreateUseHandle(Self(iv::Name), "", Value("Open ") + Self(iv::Name), 1, 32, loot_box_local::kHandleSixth);
  Self(iv::MyLoot) = oNoone;
  Self(iv::Rarity) = GetRandomRarity(1, 4);
  Self(iv::Workshop) = GetRandomChanceOfWorkshopForRarity(Self(iv::Rarity));
  Self(iv::LootTypeOverride) = oNoone;
  Self(iv::IsRareShipment) = 0;
  Self(iv::Suckable) = 0;
  return {};
}

GAME_EVENT(oLootBox, Destroy, 0) {
  DestroyUseHandle();
  return {};
}

// A crate nothing could fill is reported and stays open and empty: nothing of the missing item is
// read or handed on.
GAME_EVENT(oLootBox, Step, 0) {
  event_inherited();
  if (Self(iv::MyLid) == oNoone && Truth(HasParent(SelfId()))) {
    Self(iv::MyLid) = CreateContentsOnTopOf(oLootBoxLid, SelfId());
    On(Self(iv::MyLid), iv::MyImageAngle) = Self(iv::MyImageAngle);
    On(Self(iv::MyLid), iv::Rarity) = Self(iv::Rarity);
    On(Self(iv::MyLid), bv::visible) = Self(bv::visible);
  }
  if (Self(iv::MyLid) != oNoone && Truth(Self(iv::Activate)) && Self(iv::Open) == 0) {
    PlaySound(aLootBoxOpen);
    On(Self(iv::MyLid), iv::Opening) = 1;
    Self(iv::Open) = 1;
    Self(iv::Activate) = 0;
    Value loot = loot_box_local::MakeLoot();
    Self(iv::MyLoot) = loot;
    On(Self(iv::MyLid), iv::Rarity) = Self(iv::Rarity);
    if (Truth(Exists(loot))) {
      CopyTheLattersParentAndPosition(loot, SelfId());
      AddToParentsContents(loot);
      if (Global(gv::Objective) == SelfId() && Truth(Exists(Global(gv::Mission)))) {
        Global(gv::Objective) = loot;
        MakeItemMysterious(loot);
      }
      On(loot, iv::Rarity) = Self(iv::Rarity);
      if (On(loot, iv::Rarity) == 4 && On(loot, iv::Mysterious) == 0) UnlockAchievement("ACH_GOLD_TEXT");
      if (!Truth(PlayerOrItemIsLocal(loot))) UnlockAchievement("ACH_HEIRLOOM");
      ShowInventoryMenu();
      On(Global(gv::Player), iv::CursorItem) = loot;
    } else {
      Crash("Failed to create loot");
    }
    On(Self(iv::UseHandle), iv::Interactive) = 0;
  }
  Self(iv::Activate) = 0;
  UpdateUseHandle();
  if (!Truth(Self(bv::visible)) && Truth(Self(iv::Open))) {
    if (Self(iv::MyLid) != oNoone) DestroyContents(Self(iv::MyLid));
    DestroyContents(SelfId());
  }
  return {};
}

GAME_EVENT(oLootBoxLid, Create, 0) {
  event_inherited();
  Self(bv::depth) = Global(gv::LootBoxLidDepth);
  Self(bv::image_speed) = 0;
  Self(iv::Opening) = 0;
  SetScale(0.5);
  Self(iv::Suckable) = 0;
  return {};
}

GAME_EVENT(oLootBoxLid, Step, 0) {
  event_inherited();
  if (!Truth(Self(iv::Opening))) return {};
  Self(bv::image_speed) = loot_box_local::kLidFramesPerSecond * RealSecondsPassed();
  Value index = Self(bv::image_index), speed = Self(bv::image_speed);
  if (index <= 1 && index + speed > 1) ShowInventoryMenu();
  if (index + speed > Self(bv::image_number) - 1) {
    Self(iv::Opening) = 0;
    Self(bv::image_index) = Self(bv::image_number) - 1;
    Self(bv::image_speed) = 0;
  }
  return {};
}

GAME_EVENT(oLootBoxLid, Draw, 0) {
  draw_self();
  if (Truth(Global(gv::Debug))) {
    draw_set_alpha(1);
    draw_text(Self(bv::x), Self(bv::y), string(Self(iv::Rarity)));
  }
  return {};
}

}  // namespace game
