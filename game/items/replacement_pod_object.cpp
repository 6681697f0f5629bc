// The pod shop's pod: not a tool but an offer that follows the player's pod every step (a new pod
// when it is lost, towing it back when it is away, a fresh one when it is docked, or a special
// pod), and on purchase changes the pod at once, docked at the shop's station, and goes away. The
// offer shows the pod it sells, and a new pod wears the skin the offer showed.
// The player's use of a shop item refuses an offer with no station.
#include "game/items/items.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/pod_scripts.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"
#include "game/generated/player_scripts.h"

namespace game {

namespace replacement_pod_object_local {

constexpr double kFullTank = 100;

struct SpecialPrice {
  const char* trait;
  double value;
};
// The first of these traits the offer has sets its price.
constexpr SpecialPrice kSpecialPrices[] = {
    {"Zadadedi Derud", 20}, {"Sovereign Coldfire", 40}, {"Glitchers Tick", 30}, {"Foundry Brick", 40}};
constexpr double kSpecialRarity = 3;

void Generate() {
  Self(iv::Value) = 10;
  Self(iv::Rarity) = 0;
  Self(iv::Description) = "Replaces your current pod.";
  PlayerShipSetTypeAndSkin(Self(iv::SpecialPodType), "default");
  for (const SpecialPrice& p : kSpecialPrices) {
    if (!ItemHasTrait(SelfId(), p.trait)) continue;
    Self(iv::Rarity) = kSpecialRarity;
    Self(iv::Value) = p.value;
    break;
  }
  Self(iv::Value) = Self(iv::Value) * Global(gv::CurrencyMultiplier);
  MatchTextColourToRarity();
  DebugLog(skeleton_skin_get(), "PodShop");
  Self(iv::Generated) = 1;
}

// The pod is made at the station and shown already docked there.
void MakeNewPod(const Value& station, bool replacing) {
  Global(gv::PlayerShip) = instance_create(On(station, iv::xReal), On(station, iv::yReal), oPlayerShip);
  Value pod = Global(gv::PlayerShip);
  if (replacing) On(pod, iv::SpecialPodType) = Self(iv::SpecialPodType);
  Value skin = skeleton_skin_get();
  for (With w(pod); w.Next();) {
    PlayerShipSetTypeAndSkin(Self(iv::SpecialPodType), skin);
    PlayerShipDockAtStation(station);
    Self(iv::InstantDock) = 1;
    Self(iv::HidePlayerShip) = 1;
  }
  On(Global(gv::Player), iv::MaxFuel) = kFullTank;
  SavePlayerIfOnStation();
}

void ReplacePod(const Value& station) {
  if (Exists(Global(gv::PlayerShip))) DestroyContents(Global(gv::PlayerShip));
  MakeNewPod(station, true);
}

void RecoverPod(const Value& station) {
  RepairPlayerPod();
  for (With w(Global(gv::PlayerShip)); w.Next();) {
    Self(iv::xReal) = On(station, iv::xReal);
    Self(iv::yReal) = On(station, iv::yReal);
    PlayerShipDockAtStation(station);
    Self(iv::InstantDock) = 1;
    Self(iv::HidePlayerShip) = 1;
  }
  On(Global(gv::Player), iv::MaxFuel) = kFullTank;
  SavePlayerIfOnStation();
}

}  // namespace replacement_pod_object_local

GAME_EVENT(oReplacementPod, Create, 0) {
  event_inherited();
  Self(iv::Name) = "Replacement Pod";
  SetScale(0);
  Self(bv::depth) = Global(gv::LootDepth);
  Self(iv::Shop) = oShopPods;
  Self(iv::SpecialPodType) = 0;
  CreateUseHandle(Self(iv::Name), "", UseText(Self(iv::Name)), 1, 25, 30);
  Self(iv::MyStation) = oNoone;
  Self(iv::Passive) = 1;
  Self(iv::Rarity) = 0;
  return {};
}

// The offer is read again in the step of the purchase, so a pod lost in between is replaced rather
// than towed. An offer with no station to put the pod at changes no pod; the shop refuses to sell
// one (the player's use of a shop item), so this is only reached by an item given outright.
GAME_EVENT(oReplacementPod, Step, 0) {
  using namespace replacement_pod_object_local;
  event_inherited();
  bool destroy = false;
  if (Self(iv::Generated) == 0) Generate();
  Value station = Self(iv::MyStation);
  const bool atStation = Truth(Exists(station));
  const Value multiplier = Global(gv::CurrencyMultiplier);
  if (Self(iv::SpecialPodType) != 0) {
    if (JustPickedUp() == 1) {
      if (atStation) ReplacePod(station);
      destroy = true;
    }
  } else if (!Exists(Global(gv::PlayerShip))) {
    Self(iv::Value) = 20 * multiplier;
    Self(iv::Name) = "Replacement Pod";
    Self(iv::Description) = "Buy a new pod to replace the one you sub-optimally cared for.";
    if (JustPickedUp() == 1) {
      if (atStation) MakeNewPod(station, false);
      destroy = true;
    }
  } else if (!PlayerShipIsDockedAtStation()) {
    skeleton_skin_set("Skin1");
    Self(iv::Value) = 10 * multiplier;
    Self(iv::Name) = "Recover Pod";
    Self(iv::Description) = "Have your pod towed back here and repaired.";
    if (JustPickedUp() == 1) {
      if (atStation) RecoverPod(station);
      destroy = true;
    }
  } else {
    Self(iv::Value) = 20 * multiplier;
    Self(iv::Name) = "Breacher Pod";
    Self(iv::Description) = "If you lose your pod but somehow make it back here, this is what it costs to replace.";
    if (JustPickedUp() == 1) {
      if (atStation) ReplacePod(station);
      destroy = true;
    }
  }
  if (destroy) {
    RemoveFromOwnersInventory(SelfId());
    DestroyContents(SelfId());
  }
  return {};
}

}  // namespace game
