// Loot pickups lying aboard: ammunition, money, the coolant and thruster upgrades and the
// mission's objective package. The player's side only marks a pickup taken (Collected); the
// pickup's own next step gives what it holds and removes it. Ammunition waits, marked, until the
// player can carry more of its type.
#include "game/interior/interior.h"
#include "game/generated/effects_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/player_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/ui_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"

namespace game {

namespace loot_local {

// Passed as the sixth argument of CreateUseHandle, where the consoles pass a cursor sprite.
constexpr double kHandleSixth = 30;
// A flat amount added to the pod's HeatLoss, so each further upgrade is a smaller percentage of
// what is already there.
constexpr double kCoolantGain = 0.3;
constexpr double kWhite = 16777215;

}  // namespace loot_local

GAME_EVENT(oLoot, Create, 0) {
  InitialiseVelocities();
  Self(iv::Collected) = 0;
  Self(bv::depth) = Global(gv::LootDepth);
  SetScale(0.5);
  Self(iv::Radius) = 32;
  Self(iv::MyImageAngle) = random(360);
  SetStandardAccelerations();
  Self(iv::ForSale) = 0;
  return {};
}

GAME_EVENT(oLoot, Step, 0) {
  GetSucked();
  AccelerateToDesiredSpeed();
  return {};
}

// A pickup aboard a ship whose interior is hidden is not drawn; one aboard nothing always is.
GAME_EVENT(oLoot, Draw, 0) {
  // HasParent is tested first, so the ship's InteriorRevealed is read only when there is a ship.
  if (Truth(HasParent(SelfId())) && !Truth(On(Self(iv::Parent), iv::InteriorRevealed))) return {};
  DrawSpriteNormally();
  return {};
}

GAME_EVENT(oLootAmmo, Create, 0) {
  event_inherited();
  // The defaults are four rounds of type 1. The handle is made with empty texts, and the update
  // call comes last, once the type, the amount and the handle are all in place.
  Self(iv::AmmoType) = 1;
  Self(iv::Ammo) = 4;
  CreateUseHandle("", "", "", 1, 25, loot_local::kHandleSixth);
  UpdateAmmoUseHandleAndSprite();
  return {};
}

GAME_EVENT(oLootAmmo, Destroy, 0) {
  DestroyUseHandle();
  return {};
}

GAME_EVENT(oLootAmmo, Step, 0) {
  event_inherited();
  UpdateUseHandle();
  CheckForForcefieldsIfMoving();
  // The test looks at what the player holds now, not at the sum: with 9 held and a maximum of 10
  // it passes, and GivePlayerAmmo is handed the whole amount. At the maximum Collected stays set,
  // so the test is repeated each step until there is room.
  if (Truth(Self(iv::Collected)) &&
      On(Global(gv::Player), iv::Ammo)[Self(iv::AmmoType)] < Global(gv::MaxAmmo)) {
    PlaySound(aGunCockFinish);
    GivePlayerAmmo(Self(iv::Ammo), Self(iv::AmmoType));
    DestroyContents(SelfId());
  }
  return {};
}

GAME_EVENT(oLootAmmo, Draw, 0) {
  event_inherited();
  // Everything below is a debug aid: a line to the ship's origin, drawn only when there is a ship,
  // and the Sucking value 20 units under the pickup.
  if (!Truth(Global(gv::Debug))) return {};
  if (Truth(HasParent(SelfId())))
    draw_line(Self(bv::x), Self(bv::y), On(Self(iv::Parent), bv::x), On(Self(iv::Parent), bv::y));
  draw_text(Self(bv::x), Self(bv::y) + 20, string(Self(iv::Sucking)));
  return {};
}

GAME_EVENT(oLootMoney, Create, 0) {
  event_inherited();
  // Both ends of the range are included, so a multiplier of 50 gives 50, 100, 150 or 200.
  Self(iv::Value) = Global(gv::CurrencyMultiplier) * irandom_range(1, 4);
  // The name and the prompt are fixed from Value at this point. Changing Value afterwards alters
  // what is paid and logged on pickup, but not the prompt.
  Self(iv::Name) = NumberToCurrency(Self(iv::Value));
  CreateUseHandle(Self(iv::Name), "", "", 0, 25, loot_local::kHandleSixth);
  return {};
}

GAME_EVENT(oLootMoney, Destroy, 0) {
  DestroyUseHandle();
  return {};
}

GAME_EVENT(oLootMoney, Step, 0) {
  event_inherited();
  UpdateUseHandle();
  if (Truth(Self(iv::Collected))) {
    PlaySound(aGunCockFinish);
    Value player = Global(gv::Player);
    // There is no upper limit to check, so money is paid in the first step that finds it
    // collected. The pickup is destroyed last, after its Value has been read for both the payment
    // and the log.
    On(player, iv::Money) = On(player, iv::Money) + Self(iv::Value);
    ShowLog(NumberToCurrency(Self(iv::Value)), On(player, bv::x), On(player, bv::y));
    DestroyContents(SelfId());
  }
  return {};
}

GAME_EVENT(oLootCoolant, Create, 0) {
  event_inherited();
  Self(iv::Name) = "Coolant Upgrade";
  CreateUseHandle(Self(iv::Name), "", UseText(Value("Take ") + Self(iv::Name)), 1, 35, loot_local::kHandleSixth);
  return {};
}

GAME_EVENT(oLootCoolant, Destroy, 0) {
  DestroyUseHandle();
  return {};
}

// Without a pod the upgrade is lost.
GAME_EVENT(oLootCoolant, Step, 0) {
  event_inherited();
  UpdateUseHandle();
  if (Self(iv::Collected) == 1) {
    Value pod = Global(gv::PlayerShip);
    if (Truth(Exists(pod))) {
      // The percentage must be worked out before HeatLoss is raised, as it is relative to the old
      // rate. At 1.5 it is 100 * 0.3 / 1.5 = 20; taken after the raise to 1.8 it would come out as
      // 17. The next upgrade, starting from 1.8, does report 17.
      Value gain = string(round(100 * loot_local::kCoolantGain / On(pod, iv::HeatLoss)));
      On(pod, iv::HeatLoss) = On(pod, iv::HeatLoss) + loot_local::kCoolantGain;
      BlackBoxLog(Value(On(Global(gv::Player), iv::Name)) + " picked up " + Self(iv::Name) +
                  ", ship heat now dissipates " + gain + "% faster");
      ShowLog(Value("Picked up ") + Self(iv::Name) + ", ship heat now dissipates " + gain + "% faster", Self(bv::x),
              Self(bv::y));
      ProgressTip(On(oTips, iv::CoolantUpgradeTipIndex), 100);
    }
    CollectLoot();
  }
  return {};
}

GAME_EVENT(oLootThruster, Create, 0) {
  event_inherited();
  Self(iv::Name) = "Thruster Upgrade";
  CreateUseHandle(Self(iv::Name), "", "Take Thruster Upgrade", 1, 35, loot_local::kHandleSixth);
  return {};
}

GAME_EVENT(oLootThruster, Destroy, 0) {
  DestroyUseHandle();
  return {};
}

GAME_EVENT(oLootThruster, Step, 0) {
  event_inherited();
  UpdateUseHandle();
  // Unlike the coolant step, this one changes no value of the pod itself; the whole pickup is left
  // to CollectLoot.
  if (Self(iv::Collected) == 1) CollectLoot();
  return {};
}

GAME_EVENT(oObjectiveLoot, Create, 0) {
  event_inherited();
  Self(iv::Name) = "Objective Package";
  CreateUseHandle(Self(iv::Name), "", UseText(Value("Take ") + Self(iv::Name)), 1, 35, loot_local::kHandleSixth);
  return {};
}

// A package destroyed before it was taken is lost to the mission.
GAME_EVENT(oObjectiveLoot, Destroy, 0) {
  // Collected tells a loss from a pickup: a package removed after being taken still has it set, so
  // no message appears and Objective is left alone here. A package that is not the current
  // objective also goes without a message.
  if (Global(gv::Objective) == SelfId() && Self(iv::Collected) == 0) {
    ShowUpdate("Package destroyed. Oh well!", 5);
    // Reset so that the global does not keep the id of an instance that is going away.
    Global(gv::Objective) = oNoone;
  }
  DestroyUseHandle();
  return {};
}

GAME_EVENT(oObjectiveLoot, Step, 0) {
  event_inherited();
  UpdateUseHandle();
  if (Self(iv::Collected) == 1) {
    ProgressTip(On(oTips, iv::ObjectiveLootTipIndex), 100);
    CollectLoot();
  }
  return {};
}

// Drawn even where the ship's interior is hidden: the player must find it.
GAME_EVENT(oObjectiveLoot, Draw, 0) {
  // The cross is drawn first and so lies beneath the package. The inherited draw is not called,
  // since a loot draw with the hidden-interior check would leave the package out.
  draw_sprite_ext(sRedCross, 0, Self(bv::x), Self(bv::y), 1, 1, 0, Self(bv::image_blend), 1);
  DrawSpriteNormally();
  return {};
}

}  // namespace game
