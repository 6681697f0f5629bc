// The registry of item objects, traits and unique items the game builds once at its start, and the
// lock status a galaxy sets on it: defaults, queries that take the last match, unlocking a trait
// with its object (and the teleporter's default mode), and the developer's unlock-everything.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game/generated/globals.h"
#include "game/generated/items_scripts.h"
#include "game/generated/resources.h"
#include "items_fixture.h"

using namespace game;

namespace {

// The fixture builds the registry in its constructor, so each test starts from freshly set default
// locks. Tests then change the locks through the game's reset and unlock scripts and read the
// result in two ways: through the query scripts, by object or by trait name and object, and
// straight from the global tables, by index. One trait index addresses the name, object, default
// status, faction and unlocked flag alike, which is why fixed positions such as 7, 15, 23 and 24
// appear in the checks.
class RegistryTest : public ItemsTest {
 protected:
  RegistryTest() { Registry(); }
  double Object(int32_t object) { return Run(qsl_Script_ObjectIsUnlocked, {object}).Real(); }
  double TraitOf(const char* trait, int32_t object) {
    return Run(qsl_Script_TraitIsUnlockedForObject, {trait, object}).Real();
  }
  // Reads the flag by index rather than by name, so two traits that share a name can be told
  // apart.
  double TraitNumberUnlocked(int i) { return Global(gv::TraitsUnlocked)[i].Real(); }
};

TEST_F(RegistryTest, TheTablesHoldTwentyObjectsSeventySevenTraitsAndThreeUniques) {
  EXPECT_EQ(Global(gv::ItemCount).Real(), 20);
  EXPECT_EQ(Global(gv::TraitCount).Real(), 77);
  EXPECT_EQ(Global(gv::UniqueItemCount).Real(), 3);
  const int uniques[] = {oVeveresWeapon, oGrenadeGun, oEverythingGun};
  // The uniques fill the last three of the 20 item slots, in the order of their own table: u = 2
  // is slot 19, oEverythingGun.
  for (int u = 0; u < 3; ++u) {
    EXPECT_EQ(Global(gv::ItemIndexes)[17 + u].Real(), uniques[u]);
    EXPECT_EQ(Global(gv::UniqueItems)[u].Real(), uniques[u]);
    EXPECT_EQ(Global(gv::UniqueItemsInUse)[u].Real(), 0);
  }
  EXPECT_EQ(Global(gv::UniqueItemsUnlocked)[2].Real(), 0);
  EXPECT_EQ(Global(gv::UniqueItemsDefaultUnlocked)[0].Real(), 1);
  EXPECT_EQ(Global(gv::UniqueItemsDefaultUnlocked)[1].Real(), 1);
  EXPECT_EQ(Global(gv::ItemIndexes)[0].Real(), oHands);
  EXPECT_EQ(Global(gv::ObjectForTrait)[0].Real(), oWrench);
  for (int t = 1; t <= 8; ++t) EXPECT_EQ(Global(gv::ObjectForTrait)[t].Real(), oGun) << t;
  EXPECT_EQ(Global(gv::ObjectForTrait)[76].Real(), oReplacementPod);
  // The name alone does not identify a trait: "Concussive" is index 7 for the gun and index 15 for
  // the grenade launcher.
  EXPECT_EQ(Global(gv::Traits)[7].Text(), "Concussive");
  EXPECT_EQ(Global(gv::Traits)[15].Text(), "Concussive");
  EXPECT_EQ(Global(gv::ObjectForTrait)[15].Real(), oGrenadeLauncher);
}

TEST_F(RegistryTest, StatusesAndFactionsAddUpAsRegistered) {
  std::map<int, int> byStatus, byFaction;
  std::vector<int> emptyNames, noFaction;
  for (int t = 0; t < 77; ++t) {
    const int status = static_cast<int>(Global(gv::TraitDefaultLockStatus)[t].Real());
    const int faction = static_cast<int>(Global(gv::TraitFactionObject)[t].Real());
    ++byStatus[status];
    // Factions are tallied for positive statuses only, so their sum 12 + 11 + 13 + 15 = 51 has to
    // match the 3 + 48 traits of status 1 and 2.
    if (status > 0) ++byFaction[faction];
    if (Global(gv::Traits)[t].Text().empty()) emptyNames.push_back(t);
    // A trait without a faction must have status 0; the reverse does not hold, as 15 traits have
    // status 0 and only 6 lack a faction.
    if (faction == oNoone) {
      noFaction.push_back(t);
      EXPECT_EQ(status, 0) << t;
    }
  }
  EXPECT_EQ(byStatus, (std::map<int, int>{{-1, 11}, {0, 15}, {1, 3}, {2, 48}}));
  EXPECT_EQ(byFaction, (std::map<int, int>{{oFactionFoundry, 12}, {oFactionOffworld, 11}, {oFactionGlitchers, 13},
                                           {oFactionSovereign, 15}}));
  EXPECT_EQ(emptyNames, (std::vector<int>{0, 9, 67, 69, 71, 72}));
  EXPECT_EQ(noFaction, (std::vector<int>{1, 2, 3, 10, 14, 72}));
}

TEST_F(RegistryTest, TheResetUnlocksTheDefaultTraitsAndTheirObjectsOnly) {
  // No reset is run here, because building the registry already leaves the defaults in place. The
  // first two uniques answer 0 although their default flag is 1, so that flag does not decide this
  // query. oShip is not registered and answers 0 as well.
  for (int32_t o : {oHands, oGrenade, oTeleporter, oSubverter, oKeyCloner, oConcussionHammer, oVeveresWeapon, oGrenadeGun,
                    oEverythingGun, oShip})
    EXPECT_EQ(Object(o), 0) << o;
  for (int32_t o : {oWrench, oGun, oGrenadeLauncher, oFrazzler, oGlitchTrap, oStealthShield, oEmergencyShield,
                    oTimeGadget, oSword, oDagger, oReplacementPod})
    EXPECT_EQ(Object(o), 1) << o;
  EXPECT_EQ(TraitOf("Quiet", oGun), 1);
  EXPECT_EQ(TraitOf("Silenced", oGun), 0);
  EXPECT_EQ(TraitOf("Quiet", oWrench), 0);
  EXPECT_EQ(Global(gv::UniqueItemsInUse)[1].Real(), 0);
}

TEST_F(RegistryTest, EveryResetWritesTheSameLines) {
  LogChannels({"ShopUnlocks", "Uniques"});
  for (int reset = 1; reset <= 2; ++reset) {
    // Marks a unique as in use so that the zero read after the reset shows it was cleared.
    Global(gv::UniqueItemsInUse)[0] = 1;
    Run(qsl_Script_SetDefaultLockStatusForTechnologies);
    // Lines pile up over the resets, so equal output means 41 after the first and 82 after the
    // second.
    EXPECT_EQ(LinesOn("ShopUnlocks"), reset * 41);
    EXPECT_EQ(LinesOn("Uniques"), reset);
    EXPECT_EQ(Global(gv::UniqueItemsInUse)[0].Real(), 0);
  }
  // Trait 0, the wrench's, has an empty name, hence the two spaces before "for".
  EXPECT_EQ(Lines()[0], "[ShopUnlocks] DefaultLockStatus unlocked object  for Wrench ");
}

TEST_F(RegistryTest, UnlockingATeleporterTraitGivesItsDefaultModeUnlessItHasAMode) {
  LogChannels({"LockedStatus"});
  struct Case {
    const char* trait;
    double sidewinder, visitor;
    // "Long Range" is no mode, so Sidewinder comes with it; "Visitor" is one, so Sidewinder stays
    // locked. The last number is how many LockedStatus lines the unlocking writes.
    int queries;
  } cases[] = {{"Long Range", 1, 0, 4}, {"Visitor", 0, 1, 3}, {"Sidewinder", 1, 0, 1}};
  for (const Case& c : cases) {
    // Locks the mode of the previous case again; left unlocked, it would count as the mode the
    // teleporter already has.
    Run(qsl_Script_SetDefaultLockStatusForTechnologies);
    const int before = LinesOn("LockedStatus");
    EXPECT_EQ(Run(qsl_Script_UnlockTraitForObject, {c.trait, oTeleporter}).Real(), 1) << c.trait;
    EXPECT_EQ(LinesOn("LockedStatus") - before, c.queries) << c.trait;
    EXPECT_EQ(TraitNumberUnlocked(23), c.sidewinder) << c.trait;  // "Sidewinder"
    EXPECT_EQ(TraitNumberUnlocked(24), c.visitor) << c.trait;     // "Visitor"
    EXPECT_EQ(Object(oTeleporter), 1) << c.trait;
  }
}

TEST_F(RegistryTest, ATraitIsFoundByItsObjectAndAnUnknownOneChangesNothing) {
  EXPECT_EQ(Run(qsl_Script_UnlockTraitForObject, {"Concussive", oGrenadeLauncher}).Real(), 1);
  EXPECT_EQ(TraitNumberUnlocked(15), 1);
  EXPECT_EQ(TraitNumberUnlocked(7), 0);
  EXPECT_EQ(Run(qsl_Script_UnlockTraitForObject, {"Quiet", oWrench}).Real(), 0);
  EXPECT_TRUE(Reported("Couldn't find trait  Quiet  to unlock"));
  EXPECT_EQ(Object(oConcussionHammer), 0);
  // oNoone is passed over without a report, while an unregistered object such as oShip gives two:
  // one for the failed search and one for the check that follows the unlocking.
  Run(qsl_Script_UnlockObject, {oNoone});
  EXPECT_FALSE(Reported("Couldn't find object  oNoone  to unlock"));
  Run(qsl_Script_UnlockObject, {oShip});
  EXPECT_TRUE(Reported("Couldn't find object  oShip  to unlock"));
  EXPECT_TRUE(Reported("Object not unlocked right after unlocking it"));
  Run(qsl_Script_UnlockObject, {oEverythingGun});
  EXPECT_EQ(Object(oEverythingGun), 1);
}

TEST_F(RegistryTest, UnlockingEverythingLeavesTheNeverTraitsAndTheUniquesLocked) {
  Run(qsl_Script_UnlockEverything);
  // The sign of the default status decides: the 11 traits at -1 stay locked and the other 66 open.
  for (int t = 0; t < 77; ++t)
    EXPECT_EQ(TraitNumberUnlocked(t), Global(gv::TraitDefaultLockStatus)[t].Real() >= 0 ? 1 : 0) << t;
  for (int32_t o : {oHands, oGrenade, oVeveresWeapon, oGrenadeGun, oEverythingGun}) EXPECT_EQ(Object(o), 0) << o;
  // These four were locked after the reset, so the unlocking is what opened them.
  for (int32_t o : {oTeleporter, oSubverter, oKeyCloner, oConcussionHammer}) EXPECT_EQ(Object(o), 1) << o;
  EXPECT_EQ(Global(gv::UniqueItemsUnlocked)[2].Real(), 0);
}

}  // namespace
