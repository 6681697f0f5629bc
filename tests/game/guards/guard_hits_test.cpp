// Guards taking hits: the kit and the damage flags decide between a reflected, stopped, hacking,
// knocking-out and killing hit (with the signal, the state asked for and the mission's counts);
// knockouts and deaths are counted once; an explosive guard blows up aboard only; loot, thrown
// items, air adrift, culling, the emergency shield, the push of a blow and the retired entry point.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "bursts_seen.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/resources.h"
#include "game/guards/guards.h"
#include "guard_fixture.h"

using namespace game;

namespace {

// Flag numbers for Script_SetDamageFlag, not masks. kLethal itself is 0, the same as an empty
// mask, so a number must go through that script before it can serve as a damage signal.
constexpr int kLethal = 0, kConcussive = 1, kIgnoresArmour = 2, kIgnoresShields = 3, kFrazzler = 4, kSubverter = 5;

// Gives each test a mission with zeroed tallies and guards whose kit is known exactly. A test
// either calls one script with a guard as the running instance and reads the fields it left
// behind, or uses Step to see the whole step act on them.
class GuardHitsTest : public GuardTest {
 protected:
  GuardHitsTest() {
    mission_ = Make(oMission);
    for (InstanceSlot s : {iv::Kills, iv::Knockouts, iv::NonTargetKills, iv::NonTargetKnockouts, iv::LivingWitnesses})
      On(mission_->id, s) = 0;
    // The mission's ship is the open one, the same ship that Equipped puts guards on and names as
    // their OriginalShip.
    On(mission_->id, iv::Ship) = open_->id;
    Global(gv::Mission) = mission_->id;
    // With no objective set, every guard counts as a non-target, so a kill or knockout raises two
    // tallies until a test names an objective.
    Global(gv::Objective) = oNoone;
    Global(gv::PausedObjective) = oNoone;
  }
  // A guard of the mission's ship in "Sentry", with the kits given and nothing else.
  CInstance* Equipped(std::initializer_list<int> kits) {
    CInstance* g = Guard(open_, 300, 128);
    On(g->id, iv::OriginalShip) = open_->id;
    // All three state fields agree, so a NewState other than "Sentry" after a hit can only be a
    // request made by the code under test.
    On(g->id, iv::State) = "Sentry";
    On(g->id, iv::NewState) = "Sentry";
    On(g->id, iv::PreviousState) = "Sentry";
    // All 14 slots are cleared before the given ones are set, so nothing left by the guard's
    // creation can change how a hit turns out.
    for (int k = 0; k < 14; ++k) On(g->id, iv::Kit)[k] = 0;
    for (int k : kits) On(g->id, iv::Kit)[k] = 1;
    return g;
  }
  // Adds the flags one at a time to a mask that starts at 0. The order of the list does not matter
  // to the callers, and an empty list gives 0.
  Value MaskOf(std::initializer_list<int> flags) {
    Value mask = 0;
    for (int f : flags) mask = Run(qsl_Script_SetDamageFlag, {mask, f, 1});
    return mask;
  }
  // Runs the handler alone, without the rest of the guard's step. The stagger and panic signals
  // therefore stay set for the test to read, whereas a full step would have cleared them.
  void Hit(CInstance* g, std::initializer_list<int> flags) {
    Run(qsl_Script_SetDamageSignal, {g->id, MaskOf(flags)});
    Run(qsl_Script_EnemyHandleDamageSignal, {}, g);
  }
  double Count(InstanceSlot s) const { return On(mission_->id, s).Real(); }
  static double Get(CInstance* in, InstanceSlot slot) { return On(in->id, slot).Real(); }
  static double KitOf(CInstance* in, int k) { return Value(On(in->id, iv::Kit)[k]).Real(); }
  // Looks through the whole room, not one ship, so a grenade left anywhere is found.
  std::vector<Value> Grenades() const {
    std::vector<Value> found;
    for (int i = 0; i < instance_number(oGrenade).Real(); ++i) found.push_back(instance_find(oGrenade, i));
    return found;
  }

  CInstance* mission_ = nullptr;
  // Mark starts a new stretch and Made returns the bursts since then, which lets one watch serve
  // all the cases of a table.
  BurstWatch watch_;
  // The effects of the bursts made since the mark, each following the guard it was made on.
  std::vector<double> Particles(CInstance* guard) const {
    std::vector<double> effects;
    for (const SeenBurst& b : watch_.Made()) {
      EXPECT_EQ(b.follow, guard->id);
      effects.push_back(b.effect);
    }
    return effects;
  }
};

// Each row hits a fresh guard once. Gadget effects come before the judgement of the damage: in the
// first row the frazzler removes the shield, so the lethal flag of the same hit meets no
// protection and kills. In the second the subverter leaves the shield kit in place but sets
// Hacked, which makes the shield useless, and the guard dies as well. The heat sensor is lost to
// the hack.
TEST_F(GuardHitsTest, TheKitAndTheFlagsDecideWhatAHitDoes) {
  struct Case {
    const char* what;
    std::vector<int> kits, flags;
    bool hacked;  // before the hit
    const char* outcome;  // "dead", "out", "stagger", "panic" or "" for nothing
    bool hackedAfter;
    // Kits expected after the hit. A kit missing here but present in kits was removed by the hit,
    // and one that was in neither must not appear.
    std::vector<int> kitsLeft;
    // Burst effects in the order they were made. The rows expect 16 where a frazzler strips
    // something and 15 where a subverter hacks; a gadget that finds nothing to act on makes no
    // burst.
    std::vector<double> particles;
  } cases[] = {
      {"a frazzler strips the shield and the lethal hit kills", {kKitShield}, {kFrazzler, kLethal}, false, "dead", false, {}, {16}},
      {"a subverter hacks the shield and the lethal hit kills", {kKitShield, kKitHeatSensor}, {kSubverter, kLethal}, false, "dead", true, {kKitShield}, {15}},
      {"a subverter alone only hacks", {kKitShield, kKitHeatSensor}, {kSubverter}, false, "", true, {kKitShield}, {15}},
      {"a frazzler ignores a lone death glitch", {kKitDeathGlitch}, {kFrazzler}, false, "", false, {kKitDeathGlitch}, {}},
      {"a frazzler clears every gadget and the hack", {kKitShield, kKitSoftShield, kKitEmergencyShield, kKitHeatSensor, kKitDeathGlitch, kKitGlitchDash, kKitArmour}, {kFrazzler}, true, "", false, {kKitArmour}, {16}},
      {"armour stops a shield-ignoring hit and the shield makes it panic", {kKitArmour, kKitShield}, {kLethal, kIgnoresShields}, false, "panic", false, {kKitArmour, kKitShield}, {}},
      {"armour alone staggers", {kKitArmour}, {kLethal}, false, "stagger", false, {kKitArmour}, {}},
      {"armour-ignoring damage kills through armour", {kKitArmour}, {kLethal, kIgnoresArmour}, false, "dead", false, {kKitArmour}, {}},
      {"a shield turns a concussive hit with panic", {kKitShield}, {kConcussive}, false, "panic", false, {kKitShield}, {}},
      {"a hacked shield staggers instead of panicking when armour stops it", {kKitShield, kKitArmour}, {kConcussive, kIgnoresShields}, true, "stagger", true, {kKitShield, kKitArmour}, {}},
      {"a hacked shield lets a hit through", {kKitShield}, {kConcussive}, true, "out", true, {kKitShield}, {}},
      {"lethal wins over concussive", {}, {kLethal, kConcussive}, false, "dead", false, {}, {}},
      {"concussive knocks out", {}, {kConcussive}, false, "out", false, {}, {}},
      {"neither flag does nothing", {}, {kIgnoresArmour}, false, "", false, {}, {}},
      {"a stopped hit without either flag signals nothing", {kKitArmour}, {kIgnoresShields}, false, "", false, {kKitArmour}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    watch_.Mark();
    // The mission is shared by all rows, so its tallies must go back to 0 or a kill from one row
    // would be counted in the next.
    for (InstanceSlot s : {iv::Kills, iv::Knockouts, iv::NonTargetKills, iv::NonTargetKnockouts}) On(mission_->id, s) = 0;
    CInstance* g = Equipped({});
    // The row's kits are a vector while Equipped takes an initializer list, so the kits are set
    // here on a guard made bare. The mask below is built in place for the same reason.
    for (int k : c.kits) On(g->id, iv::Kit)[k] = 1;
    On(g->id, iv::Hacked) = c.hacked ? 1 : 0;
    Run(qsl_Script_SetDamageSignal, {g->id, [&] {
          Value mask = 0;
          for (int f : c.flags) mask = Run(qsl_Script_SetDamageFlag, {mask, f, 1});
          return mask;
        }()});
    Run(qsl_Script_EnemyHandleDamageSignal, {}, g);
    const std::string outcome = c.outcome;
    EXPECT_EQ(Get(g, iv::Dead), outcome == "dead" ? 1 : 0);
    EXPECT_EQ(Get(g, iv::Conscious), outcome == "dead" || outcome == "out" ? 0 : 1);
    EXPECT_EQ(Get(g, iv::StaggerSignal), outcome == "stagger" ? 1 : 0);
    EXPECT_EQ(Get(g, iv::PanicSignal), outcome == "panic" ? 1 : 0);
    // The handler only asks for a state. State itself changes later, in the guard's step, so
    // NewState is the field to check here.
    EXPECT_EQ(On(g->id, iv::NewState).Text(), outcome == "dead" || outcome == "out" ? "Down" : "Sentry");
    EXPECT_EQ(Count(iv::Kills), outcome == "dead" ? 1 : 0);
    EXPECT_EQ(Count(iv::NonTargetKills), outcome == "dead" ? 1 : 0);
    EXPECT_EQ(Count(iv::Knockouts), outcome == "out" ? 1 : 0);
    EXPECT_EQ(Count(iv::NonTargetKnockouts), outcome == "out" ? 1 : 0);
    EXPECT_EQ(Get(g, iv::Hacked), c.hackedAfter ? 1 : 0);
    // Every slot is compared, not just those in the row, so a kit wrongly gained fails as well as
    // one wrongly lost.
    for (int k = 0; k < 14; ++k)
      EXPECT_EQ(KitOf(g, k), std::count(c.kitsLeft.begin(), c.kitsLeft.end(), k) ? 1 : 0) << "kit " << k;
    EXPECT_EQ(Particles(g), c.particles);
  }
}

// A soft shield lasts for one damaging hit. A mask with neither the lethal nor the concussive flag
// leaves it whole, the first concussive hit breaks it and only staggers the guard, and the second
// finds no protection and knocks the guard out.
TEST_F(GuardHitsTest, ASoftShieldStopsTheFirstHitAndBreaksButNotForAGadget) {
  CInstance* g = Equipped({kKitSoftShield});
  // A pure subverter hit hacks nothing it can reach but does not break the soft shield.
  Hit(g, {kIgnoresArmour});
  EXPECT_EQ(KitOf(g, kKitSoftShield), 1);
  Hit(g, {kConcussive});
  EXPECT_EQ(Get(g, iv::StaggerSignal), 1);  // the soft shield is not the Shield kit
  EXPECT_EQ(Get(g, iv::PanicSignal), 0);
  EXPECT_EQ(KitOf(g, kKitSoftShield), 0);
  EXPECT_EQ(Get(g, iv::Conscious), 1);
  Hit(g, {kConcussive});
  EXPECT_EQ(Get(g, iv::Conscious), 0);
  EXPECT_EQ(Count(iv::Knockouts), 1);
  EXPECT_EQ(Run(qsl_Script_GuardHasShield, {g->id}).Real(), 0);
}

// Sets the signal and leaves the handling to the step, which has to turn the hit into a signal and
// the signal into a new State within one frame. Both guards take the same lethal hit, so the
// different states come from the kit alone.
TEST_F(GuardHitsTest, AStoppedHitSendsTheGuardToStaggerOrPanicInItsStep) {
  CInstance* armoured = Equipped({kKitArmour});
  CInstance* shielded = Equipped({kKitShield});
  for (CInstance* g : {armoured, shielded}) Run(qsl_Script_SetDamageSignal, {g->id, MaskOf({kLethal})});
  Step({armoured, shielded});
  EXPECT_EQ(State(armoured), "Stagger");
  EXPECT_EQ(State(shielded), "Panicking");
  // The step consumed the signal and the one-step signals.
  for (CInstance* g : {armoured, shielded}) {
    EXPECT_EQ(Get(g, iv::DamageSignal), 0);
    EXPECT_EQ(Get(g, iv::StaggerSignal), 0);
    EXPECT_EQ(Get(g, iv::Dead), 0);
  }
}

TEST_F(GuardHitsTest, AnUnconsciousGuardAsksForDownEveryTimeWithOrWithoutASignal) {
  CInstance* g = Equipped({});
  // Cleared directly instead of by a knockout, so the request for "Down" can only come from the
  // handler noticing an unconscious guard, with no damage signal set.
  On(g->id, iv::Conscious) = 0;
  Run(qsl_Script_EnemyHandleDamageSignal, {}, g);
  EXPECT_EQ(On(g->id, iv::NewState).Text(), "Down");
  Step({g});
  EXPECT_EQ(State(g), "Down");
}

// Knockouts and kills are exclusive tallies: a guard is in one of them at most. The first guard
// goes from 1 knockout and 0 kills to 0 and 1 when it is killed, and later calls on the dead guard
// leave both as they are.
TEST_F(GuardHitsTest, KnockoutsAndDeathsAreCountedOncePerGuard) {
  CInstance* g = Equipped({});
  Run(qsl_Script_KnockEnemyOut, {g->id});
  Run(qsl_Script_KnockEnemyOut, {g->id});
  EXPECT_EQ(Count(iv::Knockouts), 1);
  EXPECT_EQ(Count(iv::NonTargetKnockouts), 1);
  // Killing the knocked-out guard moves it from the knockouts to the kills.
  Run(qsl_Script_KillEnemy, {g->id});
  EXPECT_EQ(Count(iv::Knockouts), 0);
  EXPECT_EQ(Count(iv::Kills), 1);
  EXPECT_EQ(Count(iv::NonTargetKills), 1);
  EXPECT_EQ(Get(g, iv::Dead), 1);
  EXPECT_EQ(Get(g, iv::Conscious), 0);
  // The tip belongs to a separate instance that the guard refers to through UseHandle, so a death
  // has to update that instance too.
  const Value handle = On(g->id, iv::UseHandle);
  EXPECT_EQ(On(handle, iv::InteriorTip).Text(), On(g->id, iv::Name).Text() + " (dead)");
  // A second kill changes nothing.
  Run(qsl_Script_KillEnemy, {g->id});
  Run(qsl_Script_KnockEnemyOut, {g->id});
  EXPECT_EQ(Count(iv::Knockouts), 0);
  EXPECT_EQ(Count(iv::Kills), 1);
  // A guard killed awake is counted as a kill only.
  CInstance* awake = Equipped({});
  On(awake->id, iv::Name) = 7;  // a name that is not text shows as empty
  Run(qsl_Script_KillEnemy, {awake->id});
  EXPECT_EQ(Count(iv::Knockouts), 0);
  EXPECT_EQ(Count(iv::Kills), 2);
  EXPECT_EQ(On(On(awake->id, iv::UseHandle), iv::InteriorTip).Text(), " (dead)");
}

TEST_F(GuardHitsTest, TheObjectiveCountsButNotAsANonTargetAndAWitnessStopsBeingOne) {
  CInstance* target = Equipped({});
  // Must be set before the knockout, since the script compares the guard with the objective at the
  // moment it counts.
  Global(gv::Objective) = target->id;
  Run(qsl_Script_KnockEnemyOut, {target->id});
  EXPECT_EQ(Count(iv::Knockouts), 1);
  EXPECT_EQ(Count(iv::NonTargetKnockouts), 0);
  // Starts at 2 so that both outcomes show: the objective's death leaves it at 2, and the death of
  // the ordinary witness takes it to 1. The Witness mark is cleared in both cases.
  On(mission_->id, iv::LivingWitnesses) = 2;
  On(target->id, iv::Witness) = 1;
  Run(qsl_Script_KillEnemy, {target->id});
  EXPECT_EQ(Count(iv::Kills), 1);
  EXPECT_EQ(Count(iv::NonTargetKills), 0);
  EXPECT_EQ(Get(target, iv::Witness), 0);
  EXPECT_EQ(Count(iv::LivingWitnesses), 2);  // an objective is no living witness
  CInstance* witness = Equipped({});
  On(witness->id, iv::Witness) = 1;
  Run(qsl_Script_KillEnemy, {witness->id});
  EXPECT_EQ(Get(witness, iv::Witness), 0);
  EXPECT_EQ(Count(iv::LivingWitnesses), 1);
}

// The grenade takes over the ship and position of the dead guard, here fore 300 and starboard 128.
// It is made already armed and triggered, so no later action is needed to set it off.
TEST_F(GuardHitsTest, AnExplosiveGuardKilledAboardLeavesARemoteGrenadeAndNowhereElse) {
  CInstance* aboard = Equipped({kKitExplosive});
  Run(qsl_Script_KillEnemy, {aboard->id});
  std::vector<Value> grenades = Grenades();

  ASSERT_EQ(grenades.size(), 1u);
  const Value grenade = grenades[0];
  EXPECT_EQ(On(grenade, iv::Parent), open_->id);
  EXPECT_EQ(On(grenade, iv::Fore).Real(), 300);
  EXPECT_EQ(On(grenade, iv::Starboard).Real(), 128);
  EXPECT_EQ(Run(qsl_Script_ItemHasTrait, {grenade, "Explosive"}).Real(), 1);
  EXPECT_EQ(Run(qsl_Script_ItemHasTrait, {grenade, "Remote"}).Real(), 1);
  for (InstanceSlot s : {iv::Generated, iv::Armed, iv::RemoteTriggerSignal}) EXPECT_EQ(On(grenade, s).Real(), 1);
  // A second kill sets off nothing more.
  Run(qsl_Script_KillEnemy, {aboard->id});
  EXPECT_EQ(Grenades().size(), 1u);
  // In space, or with the no-explosion flag, none.
  CInstance* adrift = Equipped({kKitExplosive});
  // A guard that is its own parent counts as adrift; the tests below use the same setting to put a
  // guard in space.
  On(adrift->id, iv::Parent) = adrift->id;
  Run(qsl_Script_KillEnemy, {adrift->id});
  CInstance* flagged = Equipped({kKitExplosive});
  Run(qsl_Script_KillEnemy, {flagged->id, 1});
  // Still the one grenade of the first guard. Both later guards die, so it is the explosion that
  // is held back and not the kill.
  EXPECT_EQ(Grenades().size(), 1u);
  EXPECT_EQ(Get(adrift, iv::Dead), 1);
  EXPECT_EQ(Get(flagged, iv::Dead), 1);
}

// One gadget kit of the six listed is enough to make a guard hackable, unless it is hacked
// already. Armour and explosives do not count. A lone death glitch does, although the first table
// shows a frazzler passing over it.
TEST_F(GuardHitsTest, TheHackingTestReadsTheRunningGuardsHackAndTheArgumentsKit) {
  struct Case {
    std::vector<int> kits;
    bool hacked, can;
  } cases[] = {
      {{kKitDeathGlitch}, false, true}, {{kKitGlitchDash}, false, true}, {{kKitShield}, false, true},
      {{kKitSoftShield}, false, true},  {{kKitHeatSensor}, false, true}, {{kKitEmergencyShield}, false, true},
      {{kKitShield}, true, false},      {{kKitArmour, kKitExplosive}, false, false}, {{}, false, false},
  };
  for (const Case& c : cases) {
    CInstance* g = Equipped({});
    for (int k : c.kits) On(g->id, iv::Kit)[k] = 1;
    On(g->id, iv::Hacked) = c.hacked ? 1 : 0;
    EXPECT_EQ(Run(qsl_Script_GuardCanBeHacked, {g->id}, g).Real(), c.can ? 1 : 0) << c.kits.size();
  }
}

TEST_F(GuardHitsTest, TheEmergencyShieldCountdownStartsOnceAndOnlyWithItsKit) {
  CInstance* g = Equipped({kKitEmergencyShield});
  CInstance* plain = Equipped({});
  for (CInstance* x : {g, plain}) Run(qsl_Script_EnemyActivateEmergencyShield, {}, x);
  EXPECT_EQ(Get(g, iv::SecondsUntilEmergencyShieldTurnsOn), 0.2);
  EXPECT_EQ(Get(plain, iv::SecondsUntilEmergencyShieldTurnsOn), -1);
  // Stands for a countdown that is nearly over. A second activation must not put it back to 0.2,
  // or repeated calls could keep the shield from ever turning on.
  On(g->id, iv::SecondsUntilEmergencyShieldTurnsOn) = 0.05;
  Run(qsl_Script_EnemyActivateEmergencyShield, {}, g);
  EXPECT_EQ(Get(g, iv::SecondsUntilEmergencyShieldTurnsOn), 0.05);
}

// The arguments are the guard, a speed and a direction in degrees. Direction 90 points towards
// negative starboard, so a push of 200 gives ForeSpeed 0 and StarboardSpeed -200, and the guard
// turns to 90 + 180 = 270 to face where the blow came from. Adrift, the room speeds are used
// instead of the ship's.
TEST_F(GuardHitsTest, AKnockBackPushesInTheShipsFrameAboardAndFacesTheBlow) {
  CInstance* aboard = Equipped({});
  CInstance* adrift = Equipped({});
  On(adrift->id, iv::Parent) = adrift->id;
  for (CInstance* g : {aboard, adrift})
    for (InstanceSlot s : {iv::ForeSpeed, iv::StarboardSpeed, iv::xSpeed, iv::ySpeed}) On(g->id, s) = 0;
  Run(qsl_Script_KnockAFellaBack, {aboard->id, 200, 90});
  EXPECT_NEAR(Get(aboard, iv::ForeSpeed), 0, 1e-9);
  EXPECT_NEAR(Get(aboard, iv::StarboardSpeed), -200, 1e-9);
  EXPECT_EQ(Get(aboard, iv::xSpeed), 0);
  EXPECT_EQ(Get(aboard, iv::MyImageAngle), 270);
  // Direction -270 is the same heading as 90, so ySpeed becomes -100. The facing is -270 + 180 =
  // -90, left negative instead of being brought round to 270.
  Run(qsl_Script_KnockAFellaBack, {adrift->id, 100, -270});
  EXPECT_NEAR(Get(adrift, iv::xSpeed), 0, 1e-9);
  EXPECT_NEAR(Get(adrift, iv::ySpeed), -100, 1e-9);
  EXPECT_EQ(Get(adrift, iv::ForeSpeed), 0);
  EXPECT_EQ(Get(adrift, iv::MyImageAngle), -90);  // the remainder keeps its sign
}

TEST_F(GuardHitsTest, LootIsOneGadgetAboardAndNothingAdrift) {
  CInstance* g = Equipped({});
  On(g->id, iv::HasLoot) = 1;
  CInstance* adrift = Equipped({});
  On(adrift->id, iv::HasLoot) = 1;
  On(adrift->id, iv::Parent) = adrift->id;
  // The adrift guard goes first, while no gadget exists yet, so the count of 0 below proves that
  // it dropped nothing. It also keeps its loot mark.
  Run(qsl_Script_EnemyDropLoot, {}, adrift);
  EXPECT_EQ(Get(adrift, iv::HasLoot), 1);
  const std::vector<int32_t> gadgets = {oFrazzler, oSubverter, oKeyCloner, oTeleporter, oStealthShield};
  // Adds up all five types, because the test accepts any of them as the loot and only fixes that
  // there is exactly one.
  auto count = [&] {
    int n = 0;
    for (int32_t o : gadgets) n += static_cast<int>(instance_number(o).Real());
    return n;
  };
  EXPECT_EQ(count(), 0);
  Run(qsl_Script_EnemyDropLoot, {}, g);
  EXPECT_EQ(count(), 1);
  EXPECT_EQ(Get(g, iv::HasLoot), 0);
  for (int32_t o : gadgets) {
    for (int i = 0; i < instance_number(o).Real(); ++i) {
      const Value loot = instance_find(o, i);
      EXPECT_EQ(On(loot, iv::Rarity).Real(), 1);
      EXPECT_EQ(On(loot, iv::Parent), open_->id);
    }
  }
  // The first drop cleared HasLoot, so this one has nothing to give.
  Run(qsl_Script_EnemyDropLoot, {}, g);
  EXPECT_EQ(count(), 1);
}

// The item gets between 0.3 and 0.5 of the guard's speed, capped at 450. A guard at 100 gives 30
// to 50 and one at 300 gives 90 to 150. At 5000 both bounds exceed the cap, so the speed has to be
// 450, and a guard at rest gives 0.
TEST_F(GuardHitsTest, ADroppedItemFollowsTheGuardSlowerAndNeverAbove450) {
  Global(gv::KnockoutMomentum) = 10000;
  Global(gv::MomentumToTriggerGun) = 2400;
  struct Case {
    double fore, starboard;
  } cases[] = {{100, 0}, {0, -300}, {5000, 0}, {0, 0}};
  for (const Case& c : cases) {
    CInstance* g = Equipped({});
    On(g->id, iv::ForeSpeed) = c.fore;
    On(g->id, iv::StarboardSpeed) = c.starboard;
    CInstance* item = Put(open_, oWrench, 300, 128);
    Run(qsl_Script_ItemDroppedByEnemy, {item->id}, g);
    const double h = Get(item, iv::HorizontalSpeed), v = Get(item, iv::VerticalSpeed);
    const double speed = std::hypot(c.fore, c.starboard);
    const double got = std::hypot(h, v);
    EXPECT_LE(got, std::min(speed * 0.5, 450.0) + 1e-3) << c.fore;
    EXPECT_GE(got, std::min(speed * 0.3, 450.0) - 1e-3) << c.fore;
    // An item at rest has no direction to compare, so the angle is checked only for a moving
    // guard.
    if (speed > 0) {
      // The remainder brings the difference between the angles into the range from -180 to 180
      // degrees, so two headings on either side of the half turn still compare as close. The item
      // may stray up to 15 degrees either way.
      const double off = std::remainder(std::atan2(v, h) - std::atan2(c.starboard, c.fore), 2 * M_PI) * 180 / M_PI;
      EXPECT_LE(std::abs(off), 15 + 1e-9);
    }
    // The item's own motion aboard is the same.
    EXPECT_NEAR(Get(item, iv::ForeSpeed), h, 1e-9);
    EXPECT_NEAR(Get(item, iv::StarboardSpeed), v, 1e-9);
  }
}

TEST_F(GuardHitsTest, AGuardAdriftRunsOutOfAirAndDiesWithoutExploding) {
  CInstance* g = Equipped({kKitExplosive});
  On(g->id, iv::Parent) = g->id;
  On(g->id, iv::SecondsOfOxygenLeft) = 0.03;
  CInstance* aboard = Equipped({});
  // Less than the 1/60 of a second that one call takes off, so a guard aboard losing any air would
  // show at once.
  On(aboard->id, iv::SecondsOfOxygenLeft) = 0.01;
  Run(qsl_Script_EnemyCanLoseOxygen, {}, aboard);
  EXPECT_EQ(Get(aboard, iv::SecondsOfOxygenLeft), 0.01);
  Run(qsl_Script_EnemyCanLoseOxygen, {}, g);
  EXPECT_NEAR(Get(g, iv::SecondsOfOxygenLeft), 0.03 - 1.0 / 60, 1e-9);
  EXPECT_EQ(Get(g, iv::Dead), 0);
  // The first call leaves 0.03 - 1/60, about 0.013. This one would go below zero, so the value
  // stops at 0 and the guard dies. The explosive kit makes no grenade because the guard is adrift.
  Run(qsl_Script_EnemyCanLoseOxygen, {}, g);
  EXPECT_EQ(Get(g, iv::Dead), 1);
  EXPECT_EQ(Get(g, iv::SecondsOfOxygenLeft), 0);
  EXPECT_EQ(On(g->id, iv::NewState).Text(), "Down");
  EXPECT_TRUE(Grenades().empty());
  Run(qsl_Script_EnemyCanLoseOxygen, {}, g);
  EXPECT_EQ(Count(iv::Kills), 1);
}

// A body is removed only if it is dead, adrift, not the objective, and either off screen or seen
// from far enough out. The view height limit includes 3000 itself: at 3000 a body on screen goes,
// at 2999 it stays.
TEST_F(GuardHitsTest, ADeadBodyAdriftIsCulledAtTheThirdCheckInARow) {
  struct Case {
    const char* what;
    bool dead, adrift, objective, onScreen;
    double viewHeight;
    bool culled;
  } cases[] = {
      {"a dead body adrift off screen", true, true, false, false, 1000, true},
      {"on screen it stays", true, true, false, true, 1000, false},
      {"zoomed out it goes even on screen", true, true, false, true, 3000, true},
      {"just below the zoom it stays", true, true, false, true, 2999, false},
      {"an objective stays", true, true, true, false, 1000, false},
      {"a knocked-out body stays", false, true, false, false, 1000, false},
      {"a body aboard stays", true, false, false, false, 1000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CInstance* g = Equipped({});
    On(g->id, iv::Dead) = c.dead ? 1 : 0;
    if (c.adrift) On(g->id, iv::Parent) = g->id;
    Global(gv::Objective) = c.objective ? g->id : Value(oNoone);
    const double far = c.onScreen ? 0 : 100000;
    On(g->id, bv::x) = On(oCamera, bv::x).Real() + far;
    On(g->id, bv::y) = On(oCamera, bv::y).Real();
    View().hview = c.viewHeight;
    // Two checks must leave even a removable body alive; the third decides. Checking after both
    // points catches a count that is one too short or one too long.
    Run(qsl_Script_EnemyCulling, {}, g);
    Run(qsl_Script_EnemyCulling, {}, g);
    EXPECT_TRUE(Alive(g));
    Run(qsl_Script_EnemyCulling, {}, g);
    EXPECT_EQ(Alive(g), !c.culled);
    if (!c.culled) {
      // Read only for a guard that was kept, since a culled one no longer exists. Each check that
      // finds a reason to keep the body puts the counter back to 0.
      EXPECT_EQ(Get(g, iv::CullCounter), 0);
    }
  }
  // A check that finds the body on screen starts the count again.
  View().hview = 1000;
  Global(gv::Objective) = oNoone;
  CInstance* g = Equipped({});
  On(g->id, iv::Dead) = 1;
  On(g->id, iv::Parent) = g->id;
  On(g->id, bv::x) = On(oCamera, bv::x).Real() + 100000;
  Run(qsl_Script_EnemyCulling, {}, g);
  Run(qsl_Script_EnemyCulling, {}, g);
  // The checks run off, off, on, off, off, off. Without the reset by the third, the fourth would
  // already remove the body; with it, the count starts again and the sixth does.
  On(g->id, bv::x) = On(oCamera, bv::x);
  Run(qsl_Script_EnemyCulling, {}, g);
  On(g->id, bv::x) = On(oCamera, bv::x).Real() + 100000;
  Run(qsl_Script_EnemyCulling, {}, g);
  Run(qsl_Script_EnemyCulling, {}, g);
  EXPECT_TRUE(Alive(g));
  Run(qsl_Script_EnemyCulling, {}, g);
  EXPECT_FALSE(Alive(g));
}

TEST_F(GuardHitsTest, TheRetiredEntryPointsOnlyReport) {
  Run(qsl_Script_DamageFromAngleHitsFrontalShield, {1, 2});
  EXPECT_TRUE(Reported("Obsolete"));
  CInstance* g = Equipped({});
  Run(qsl_Script_IfNoParentChangeToFloating, {}, g);
  EXPECT_TRUE(Reported("IfNoParentChangeToFloating is unused"));
  // The state asked for is unchanged, so the script reported its use and did nothing to the guard.
  EXPECT_EQ(On(g->id, iv::NewState).Text(), "Sentry");
}

}  // namespace
