// What a station's technology gives: its name and icon on the liberation screen and in the
// liberation message, and, once it is the player's, the unlock of its item object and trait for
// the shops and its economy boost (a raise of the economy and a windfall for the player). A unique
// item found for the first time is recorded for later galaxies.
#include "game/liberation/liberation.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/player_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/save_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/stations/stations.h"

namespace game {

namespace technology_rewards_local {

// The pod traits are proper names, shown with "The" and no plural.
bool IsPodTrait(const Value& trait) {
  return trait == "Sovereign Coldfire" || trait == "Glitchers Tick" || trait == "Zadadedi Derud" ||
         trait == "Foundry Brick";
}

struct IconOverride {
  const char* trait;
  int32_t sprite;
};

struct IconRow {
  int32_t object;
  int32_t sprite;
  std::initializer_list<IconOverride> overrides;
};

const IconRow kIcons[] = {
    {oStealthShield, sStealthShield, {}},
    {oSubverter, sSubverter, {}},
    {oKeyCloner, sKeyCloner, {}},
    {oConcussionHammer, sConcussionHammer, {}},
    {oGlitchTrap, sGlitchTrap, {}},
    {oTimeGadget, sSlipstream, {}},
    {oTeleporter, sSidewinder, {{"Visitor", sVisitor}, {"Swapper", sSwapper}}},
    {oGun,
     sPistol,
     {{"Concussive", sConcussivePistol},
      {"Ignores Armour", sPiercingRifle},
      {"Extreme Rapid Fire", sAutomaticRifle},
      {"Silenced", sSlenderRifle},
      {"Super Shotgun", sShotgun}}},
    {oDagger, sDagger, {}},
    {oSword, sSword, {}},
    {oGrenade,
     sGrenadeCoreExplosive,
     {{"Breach", sGrenadeCoreBreach}, {"Concussive", sGrenadeCoreConcussion}, {"Remote", sGrenadeRemote}}},
    {oGrenadeLauncher,
     sGrenadeCoreExplosive,
     {{"Breach", sGrenadeCoreBreach}, {"Concussive", sGrenadeCoreConcussion}, {"Remote", sGrenadeRemote}}},
    {oEmergencyShield, sEmergencyShield, {}},
    {oReplacementPod,
     sPlayerShip,
     {{"Foundry Brick", sPlayerShipFoundry},
      {"Sovereign Coldfire", sPlayerShipSovereign},
      {"Glitchers Tick", sPlayerShipGlitchers},
      {"Zadadedi Derud", sPlayerShipOffworld}}},
};

}  // namespace technology_rewards_local

GAME_SCRIPT(GetTechNameForObjectAndTrait) {
  using namespace technology_rewards_local;
  Value object = Arg(0), trait = Arg(1);
  Value noun = GetNameFromObjectIndex(object);
  Value name = trait + " " + noun;
  if (trait == "Shotgun" || trait == "Super Shotgun") name = trait;
  if (trait == "Ignores Armour") name = "Armour-Piercing " + noun;
  if (trait == "Extreme Rapid Fire") name = "Automatic " + noun;
  if (IsPodTrait(trait)) name = "The " + trait;
  else name = name + "s";
  return name;
}

GAME_SCRIPT(GetNameOfStationsTechnology) {
  Value station = Arg(0);
  Value object = On(station, iv::ObjectToUnlock);
  if (object == oNoone) return "";
  Value trait = On(station, iv::TraitToUnlock);
  if (trait == "") return GetNameFromObjectIndex(object) + "s";
  return GetTechNameForObjectAndTrait(object, trait);
}

GAME_SCRIPT(GetTechIconForObjectAndTrait) {
  using namespace technology_rewards_local;
  Value object = Arg(0), trait = Arg(1);
  for (const IconRow& row : kIcons) {
    if (object != row.object) continue;
    Value icon = row.sprite;
    for (const IconOverride& o : row.overrides)
      if (trait == o.trait) icon = o.sprite;
    return icon;
  }
  return sCrashbeam;
}

// Called once per station, when its technology becomes the player's: a second call pays the boost
// again. Given no station (a galaxy that found no home station hands on oNoone) it unlocks and pays
// nothing and says so.
GAME_SCRIPT(UnlockTechnologyOfStation) {
  Value station = Arg(0);
  if (!NamesStation(station)) {
    DebugLog("UnlockTechnologyOfStation given no station:", station, "ShopUnlocks");
    return {};
  }
  Value object = On(station, iv::ObjectToUnlock);
  if (object == oNoone) {
    DebugLog("ObjectToUnlock = onoone", "ShopUnlocks");
  } else {
    UnlockObject(object);
    DebugLog("ObjectIsUnlocked after unlocking", ObjectIsUnlocked(object), object_get_name(object), "ShopUnlocks");
    Value text = GetNameFromObjectIndex(object) + " unlocked";
    if (UnlockTraitForObject(On(station, iv::TraitToUnlock), object)) text = On(station, iv::TraitToUnlock) + " " + text;
    else On(station, iv::TraitToUnlock) = "";
    DebugLog("UnlockTech", text, "ShopUnlocks");
  }
  Value boost = On(station, iv::EconomyBoost);
  if (boost > 0) {
    Global(gv::Economy) = Global(gv::Economy) + boost;
    if (PlayerExists()) {
      Value player = Global(gv::Player);
      On(player, iv::Money) = On(player, iv::Money) + boost * Global(gv::EconomyBoostWindfallMultiplier) *
                                                           Global(gv::CurrencyMultiplier);
    }
  }
  return {};
}

GAME_SCRIPT(UnlockUniqueItem) {
  Value object = Arg(0);
  for (Value i = 0; i < Global(gv::UniqueItemCount); i += 1) {
    if (Global(gv::UniqueItems)[i] == object && Global(gv::UniqueItemsUnlocked)[i] == 0) {
      DebugLog("Unlocking unique item:", object_get_name(object), "SaveSystem");
      Global(gv::UniqueItemsUnlocked)[i] = 1;
      SaveProgress();
      break;
    }
  }
  return {};
}

}  // namespace game
