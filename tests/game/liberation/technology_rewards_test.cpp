// The names and icons of stations' technologies, and what unlocking a station's technology pays:
// the economy and, with a player present, a windfall.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "galaxy_fixture.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/liberation_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/save_scripts.h"

using namespace game;

namespace {

class TechnologyRewardsTest : public GalaxyTest {
 protected:
  TechnologyRewardsTest() {
    // The unique items are listed afresh, as the game's start lists them.
    Global(gv::UniqueItemCount) = 0;
    Run(qsl_Script_SetupItemIndexAndNameArrays);
    Run(qsl_Script_SetDefaultLockStatusForTechnologies);
    Global(gv::Economy) = 0;
    Global(gv::CurrencyMultiplier) = 1;
    Global(gv::EconomyBoostWindfallMultiplier) = 50;
    station_ = MakeStation(0, 0, 1);
  }
  std::string Name(int32_t object, const char* trait) {
    On(station_->id, iv::ObjectToUnlock) = object;
    On(station_->id, iv::TraitToUnlock) = trait;
    return Run(qsl_Script_GetNameOfStationsTechnology, {station_->id}).Text();
  }
  CInstance* station_ = nullptr;
};

TEST_F(TechnologyRewardsTest, NamesOfStationsTechnologies) {
  const struct {
    int32_t object;
    const char* trait;
    const char* name;
  } cases[] = {
      {oNoone, "Silenced", ""},
      {oConcussionHammer, "", "Concussion Hammers"},
      {oSword, "", "Longblades"},
      {oGun, "Silenced", "Silenced Guns"},
      {oGun, "Ignores Armour", "Armour-Piercing Guns"},
      {oDagger, "Ignores Armour", "Armour-Piercing Shortblades"},
      {oGun, "Extreme Rapid Fire", "Automatic Guns"},
      {oGun, "Super Shotgun", "Super Shotguns"},
      {oTeleporter, "Visitor", "Visitor Teleporters"},
      {oGrenadeLauncher, "Remote", "Remote Grenade Launchers"},
      {oFrazzler, "Long Range", "Long Range Crashbeams"},
      {oReplacementPod, "Zadadedi Derud", "The Zadadedi Derud"},
  };
  for (const auto& c : cases) EXPECT_EQ(Name(c.object, c.trait), c.name) << c.name;
}

TEST_F(TechnologyRewardsTest, IconsOfTechnologies) {
  const struct {
    int32_t object;
    const char* trait;
    int32_t icon;
  } cases[] = {
      {oGun, "Quiet", sPistol},
      {oGun, "Concussive", sConcussivePistol},
      {oGrenadeLauncher, "Timed", sGrenadeCoreExplosive},
      {oGrenadeLauncher, "Breach", sGrenadeCoreBreach},
      {oSword, "Ignores Armour", sSword},
      {oFrazzler, "", sCrashbeam},
      {oTeleporter, "visitor", sSidewinder},
      {oTeleporter, "Swapper", sSwapper},
      {oReplacementPod, "Foundry Brick", sPlayerShipFoundry},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Run(qsl_Script_GetTechIconForObjectAndTrait, {c.object, c.trait}).Real(), c.icon) << c.trait;
}

TEST_F(TechnologyRewardsTest, UnlockingPaysTheBoostAndAWindfall) {
  On(station_->id, iv::ObjectToUnlock) = oTeleporter;
  On(station_->id, iv::TraitToUnlock) = "Long Range";
  On(station_->id, iv::EconomyBoost) = 2;
  CInstance* player = Make(oPlayer);
  On(player->id, iv::Money) = 10;
  Global(gv::Player) = player->id;
  ASSERT_EQ(Run(qsl_Script_ObjectIsUnlocked, {oTeleporter}).Real(), 0);
  Run(qsl_Script_UnlockTechnologyOfStation, {station_->id});
  EXPECT_EQ(Run(qsl_Script_ObjectIsUnlocked, {oTeleporter}).Real(), 1);
  EXPECT_EQ(Run(qsl_Script_TraitIsUnlockedForObject, {"Long Range", oTeleporter}).Real(), 1);
  EXPECT_EQ(Global(gv::Economy).Real(), 2);
  EXPECT_EQ(On(player->id, iv::Money).Real(), 110);
  // A trait the object does not have leaves the plain object as the technology.
  On(station_->id, iv::ObjectToUnlock) = oWrench;
  On(station_->id, iv::TraitToUnlock) = "Quiet";
  On(station_->id, iv::EconomyBoost) = 0;
  Run(qsl_Script_UnlockTechnologyOfStation, {station_->id});
  EXPECT_EQ(On(station_->id, iv::TraitToUnlock).Text(), "");
  EXPECT_EQ(Global(gv::Economy).Real(), 2);
  // Given no station at all it pays nothing.
  Run(qsl_Script_UnlockTechnologyOfStation, {oNoone});
  EXPECT_EQ(Global(gv::Economy).Real(), 2);
}

// Any boost above nothing pays, the smallest included: the economy rises by it and the player gets
// it times the windfall multiplier.
TEST_F(TechnologyRewardsTest, ABoostOfOnePaysAndNoneDoesNot) {
  CInstance* player = Make(oPlayer);
  Global(gv::Player) = player->id;
  On(station_->id, iv::ObjectToUnlock) = oNoone;
  const struct {
    double boost, economy, money;
  } cases[] = {{1, 1, 60}, {0, 0, 10}};
  for (const auto& c : cases) {
    Global(gv::Economy) = 0;
    On(player->id, iv::Money) = 10;
    On(station_->id, iv::EconomyBoost) = c.boost;
    Run(qsl_Script_UnlockTechnologyOfStation, {station_->id});
    EXPECT_EQ(Global(gv::Economy).Real(), c.economy) << c.boost;
    EXPECT_EQ(On(player->id, iv::Money).Real(), c.money) << c.boost;
  }
}

// Finding a unique item for the first time unlocks its entry of the unique list, and only its own;
// one found again stays as it is.
TEST_F(TechnologyRewardsTest, AUniqueItemFoundIsUnlockedInItsOwnEntryOnce) {
  ASSERT_GE(Global(gv::UniqueItemCount).Real(), 2);
  const Value first = Global(gv::UniqueItems)[0], second = Global(gv::UniqueItems)[1];
  Global(gv::UniqueItemsUnlocked)[0] = 0;
  Global(gv::UniqueItemsUnlocked)[1] = 0;
  Run(qsl_Script_UnlockUniqueItem, {second});
  EXPECT_EQ(Value(Global(gv::UniqueItemsUnlocked)[0]).Real(), 0);
  EXPECT_EQ(Value(Global(gv::UniqueItemsUnlocked)[1]).Real(), 1);
  Run(qsl_Script_UnlockUniqueItem, {second});
  EXPECT_EQ(Value(Global(gv::UniqueItemsUnlocked)[1]).Real(), 1);
  Run(qsl_Script_UnlockUniqueItem, {first});
  EXPECT_EQ(Value(Global(gv::UniqueItemsUnlocked)[0]).Real(), 1);
}

// The progress file is written at the first find, and the game's own reader takes the unlock back
// from it; a find of one already unlocked writes nothing.
TEST_F(TechnologyRewardsTest, AUniqueItemsFirstFindIsWrittenToTheProgressFile) {
  ASSERT_GE(Global(gv::UniqueItemCount).Real(), 2);
  const Value second = Global(gv::UniqueItems)[1];
  const Value progress = Value("Progress") + Global(gv::SaveFileExtension);
  Global(gv::UniqueItemsUnlocked)[0] = 0;
  Global(gv::UniqueItemsUnlocked)[1] = 0;
  Global(gv::UniqueItemsDefaultUnlocked)[0] = 0;
  Global(gv::UniqueItemsDefaultUnlocked)[1] = 0;
  file_delete(progress);
  Run(qsl_Script_UnlockUniqueItem, {second});
  ASSERT_EQ(file_exists(progress).Real(), 1);
  Global(gv::UniqueItemsUnlocked)[1] = 0;
  Run(qsl_Script_LoadProgress, {}, galaxy_);
  EXPECT_EQ(Value(Global(gv::UniqueItemsUnlocked)[0]).Real(), 0);
  EXPECT_EQ(Value(Global(gv::UniqueItemsUnlocked)[1]).Real(), 1);
  file_delete(progress);
  Run(qsl_Script_UnlockUniqueItem, {second});
  EXPECT_EQ(file_exists(progress).Real(), 0);
}

// The icon table whole: each object's own icon (with a trait no override names), then each of its
// overrides, row by row.
TEST_F(TechnologyRewardsTest, TheIconTableRowByRow) {
  struct Row {
    int32_t object, icon;
    std::vector<std::pair<const char*, int32_t>> overrides;
  };
  const std::vector<std::pair<const char*, int32_t>> grenades = {
      {"Breach", sGrenadeCoreBreach}, {"Concussive", sGrenadeCoreConcussion}, {"Remote", sGrenadeRemote}};
  const Row rows[] = {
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
      {oGrenade, sGrenadeCoreExplosive, grenades},
      {oGrenadeLauncher, sGrenadeCoreExplosive, grenades},
      {oEmergencyShield, sEmergencyShield, {}},
      {oReplacementPod,
       sPlayerShip,
       {{"Foundry Brick", sPlayerShipFoundry},
        {"Sovereign Coldfire", sPlayerShipSovereign},
        {"Glitchers Tick", sPlayerShipGlitchers},
        {"Zadadedi Derud", sPlayerShipOffworld}}},
      {oWrench, sCrashbeam, {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.object);
    EXPECT_EQ(Run(qsl_Script_GetTechIconForObjectAndTrait, {r.object, "No Such Trait"}).Real(), r.icon);
    EXPECT_EQ(Run(qsl_Script_GetTechIconForObjectAndTrait, {r.object, ""}).Real(), r.icon);
    for (const auto& [trait, icon] : r.overrides)
      EXPECT_EQ(Run(qsl_Script_GetTechIconForObjectAndTrait, {r.object, trait}).Real(), icon) << trait;
  }
}

// The names' rules one a row: the plain "trait noun" with an "s", the shotguns by the trait alone,
// the two renamed traits, and the pods' proper names with "The" and no "s".
TEST_F(TechnologyRewardsTest, TheTechnologyNamesRules) {
  const std::string gun = Run(qsl_Script_GetNameFromObjectIndex, {oGun}).Text();
  const struct {
    const char* trait;
    std::string name;
  } cases[] = {
      {"Silenced", "Silenced " + gun + "s"},
      {"Shotgun", "Shotguns"},
      {"Super Shotgun", "Super Shotguns"},
      {"Ignores Armour", "Armour-Piercing " + gun + "s"},
      {"Extreme Rapid Fire", "Automatic " + gun + "s"},
      {"Sovereign Coldfire", "The Sovereign Coldfire"},
      {"Glitchers Tick", "The Glitchers Tick"},
      {"Zadadedi Derud", "The Zadadedi Derud"},
      {"Foundry Brick", "The Foundry Brick"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Run(qsl_Script_GetTechNameForObjectAndTrait, {oGun, c.trait}).Text(), c.name) << c.trait;
}

}  // namespace
