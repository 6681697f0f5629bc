// One landed melee strike, on the guard tests' open ship: what the weapon does to the target and
// the hitter (knock-back, time freeze, damage signal, burst, blood, sound, the guards who hear it,
// the recovery, the black-box line) for unprotected, shielded, hacked and armoured guards, the
// targets that cannot be struck, and the two achievements of the player's strikes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "code/builtin_table.h"
#include "bursts_seen.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/startup/crash.h"
#include "game/guards/guard_fixture.h"

using namespace game;

namespace {

std::vector<double> g_MeleeSounds;

void MeleeSoundHeard(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* args) {
  g_MeleeSounds.push_back(ScriptValue_ToReal(&args[0]));
  ScriptValue_SetReal(r, 0);
}

class MeleeAttackTest : public GuardTest {
 protected:
  MeleeAttackTest() {
    Global(gv::GodMode) = 0;
    Global(gv::TimeScale) = 1;
    On(oTime, iv::ExtremeSlowMoScale) = 0;
    On(oTime, iv::MeleeImpactPriority) = 7;
    black_ = Make(oBlackBox);
    Run(qsl_Object_oBlackBox_Create_0, {}, black_);
    WatchAchievements();
    g_MeleeSounds.clear();
    savedSound_ = BuiltinTable_Entry(BuiltinTable_Find("audio_play_sound"))->body;
    BuiltinTable_ReplaceBody("audio_play_sound", MeleeSoundHeard);
  }
  ~MeleeAttackTest() override { BuiltinTable_ReplaceBody("audio_play_sound", savedSound_); }
  // The weapon of the object, made by its creation.
  CInstance* Weapon(int32_t object) { return Create(object); }
  // A guard to strike, standing still on the open ship, facing the hitter.
  CInstance* Target(double fore = 300, double starboard = 128) {
    CInstance* g = Guard(open_, fore, starboard, 180);
    On(g->id, iv::State) = "Sentry";
    for (int k = 0; k < 14; ++k) On(g->id, iv::Kit)[k] = 0;
    On(g->id, iv::Hacked) = 0;
    On(g->id, iv::DamageSignal) = 0;
    On(g->id, iv::ForeSpeed) = 0;
    On(g->id, iv::StarboardSpeed) = 0;
    return g;
  }
  // The hitter: a guard dashing toward the fore at 400 pixels a second.
  CInstance* Hitter(double fore = 280, double starboard = 128) {
    CInstance* g = Guard(open_, fore, starboard, 0);
    On(g->id, iv::ForeSpeed) = 400;
    On(g->id, iv::StarboardSpeed) = 0;
    On(g->id, iv::HitAnEnemy) = 0;
    On(g->id, iv::SwingHit) = 0;
    return g;
  }
  void Strike(CInstance* hitter, CInstance* weapon, CInstance* target) {
    watch_.Mark();
    Run(qsl_Script_MeleeAttack, {hitter->id, weapon->id, target->id});
  }
  std::string LastBlackBoxLine() const {
    const double n = On(black_->id, iv::BlackBoxCount).Real();
    if (n < 1) return "";
    const std::string line = Value(On(black_->id, iv::BlackBoxText)[n - 1]).Text();
    return line.substr(line.find(' ') + 1);
  }
  double V(CInstance* in, InstanceSlot s) const { return On(in->id, s).Real(); }

  BuiltinFunction savedSound_ = nullptr;
  CInstance* black_ = nullptr;
  BurstWatch watch_;
  std::vector<double> Bursts() const {
    std::vector<double> effects;
    for (int e : watch_.Effects()) effects.push_back(e);
    return effects;
  }
  std::vector<std::string> Raised() const { return AchievementWatch()->Raised(); }
};

TEST_F(MeleeAttackTest, WhatEachWeaponDoesToUnprotectedShieldedHackedAndArmouredGuards) {
  const struct {
    const char* what;
    int32_t weapon;
    int kit;  // -1 for none
    double hacked;
    double burst;
    bool shielded;  // both knocked back at half speed, no freeze
    double sound;
  } cases[] = {
      {"a wrench on a plain guard", oWrench, -1, 0, 10, false, aWrenchClangSlow},
      {"a longblade on a plain guard", oSword, -1, 0, 11, false, aSwordStab},
      {"a concussion hammer", oConcussionHammer, -1, 0, 12, false, aConcussionHammer},
      {"a wrench on a shield", oWrench, 4, 0, 6, true, aWrenchClangSlow},
      {"a wrench on a soft shield", oWrench, 10, 0, 6, true, aWrenchClangSlow},
      {"a wrench on a hacked shield", oWrench, 4, 1, 10, false, aWrenchClangSlow},
      {"a wrench on armour", oWrench, 5, 0, 6, false, aArmourImpact},
      {"a longblade on armour", oSword, 5, 0, 6, false, aArmourImpact},
      {"the facebreaker through armour", oVeveresWeapon, 5, 0, 10, false, aArmourImpact},
  };
  for (const auto& c : cases) {
    CInstance* weapon = Weapon(c.weapon);
    CInstance* target = Target();
    if (c.kit >= 0) On(target->id, iv::Kit)[c.kit] = 1;
    On(target->id, iv::Hacked) = c.hacked;
    CInstance* hitter = Hitter();
    On(oTime, iv::CurrentTimeScalePriority) = -1;
    On(oTime, iv::TargetTimeScale) = 1;
    g_MeleeSounds.clear();
    Strike(hitter, weapon, target);
    const double knock = V(weapon, iv::KnockbackSpeed);
    ASSERT_EQ(Bursts().size(), 1u) << c.what;
    EXPECT_EQ(Bursts()[0], c.burst) << c.what;
    EXPECT_EQ(V(target, iv::DamageSignal), 1) << c.what;
    EXPECT_EQ(V(target, iv::DamageMask), V(weapon, iv::WeaponDamageMask)) << c.what;
    EXPECT_NEAR(V(target, iv::ForeSpeed), c.shielded ? knock / 2 : knock, 1e-9) << c.what;
    // The hitter keeps none of its speed; a shield's push on it is lost with it.
    EXPECT_EQ(V(hitter, iv::ForeSpeed), 0) << c.what;
    EXPECT_EQ(V(hitter, iv::SwingHit), 1) << c.what;
    EXPECT_EQ(V(hitter, iv::HitAnEnemy), 1) << c.what;
    EXPECT_EQ(On(oTime, iv::TargetTimeScale).Real(), c.shielded ? 1 : 0) << c.what;
    EXPECT_EQ(On(oTime, iv::CurrentTimeScalePriority).Real(), c.shielded ? -1 : 7) << c.what;
    ASSERT_EQ(g_MeleeSounds.size(), 1u) << c.what;
    EXPECT_EQ(g_MeleeSounds[0], c.sound) << c.what;
    // A lethal strike leaves blood, kept by the plain guard it was made on.
    const Value splatter = On(target->id, iv::BloodSplatter);
    if (c.burst == 11) {
      ASSERT_TRUE(splatter.Real() >= 100000) << c.what;
      EXPECT_EQ(On(splatter, bv::object_index).Real(), oBloodSplatter) << c.what;
      EXPECT_EQ(On(splatter, iv::Parent).Real(), On(target->id, iv::Parent).Real()) << c.what;
    } else {
      EXPECT_EQ(splatter.Real(), oNoone) << c.what;
    }
  }
}

// Two shakes: a jolt along the hitter's facing by its speed, with no variance, and the weapon's
// fixed shake in any direction.
TEST_F(MeleeAttackTest, AStrikeJoltsAlongTheHitterAndShakesAllRound) {
  CInstance* weapon = Weapon(oWrench);
  CInstance* target = Target();
  CInstance* hitter = Hitter();
  On(hitter->id, bv::image_angle) = 30;
  for (CInstance* s : LiveInstancesOf(oScreenshake)) Destroy(s);
  Strike(hitter, weapon, target);
  std::vector<std::vector<double>> shakes;
  for (CInstance* s : LiveInstancesOf(oScreenshake))
    shakes.push_back({V(s, iv::Magnitude), V(s, iv::TotalSeconds), V(s, iv::Direction), V(s, iv::DirectionVariance)});
  const std::vector<std::vector<double>> expected = {{400 * 0.02, 0.2, 30, 0}, {25, 0.1, 0, 360}};
  ASSERT_EQ(shakes.size(), expected.size());
  for (size_t i = 0; i < shakes.size(); ++i)
    for (size_t k = 0; k < 4; ++k) EXPECT_NEAR(shakes[i][k], expected[i][k], 1e-9) << i << " " << k;
}

TEST_F(MeleeAttackTest, AShieldPushesBothApartAndTheHitterKeepsOnlyItsShareOfSpeed) {
  CInstance* weapon = Weapon(oWrench);
  On(weapon->id, iv::SpeedRetentionFraction) = 0.5;
  CInstance* target = Target();
  On(target->id, iv::Kit)[4] = 1;
  CInstance* hitter = Hitter();
  On(hitter->id, iv::MyImageAngle) = 90;
  Strike(hitter, weapon, target);
  // Half the knock-back each, the hitter backward along its facing (then halved with its speed).
  EXPECT_NEAR(V(target, iv::ForeSpeed), 0, 1e-9);
  EXPECT_NEAR(V(target, iv::StarboardSpeed), -150, 1e-9);
  EXPECT_NEAR(V(hitter, iv::StarboardSpeed), 75, 1e-9);
  EXPECT_NEAR(V(hitter, iv::ForeSpeed), 0, 1e-9);
  // Shields stop what they stop in the target's own step: the signal is raised all the same.
  EXPECT_EQ(V(target, iv::DamageSignal), 1);
}

TEST_F(MeleeAttackTest, TargetsThatAreDownOrUnconsciousAreNotStruckAndGodModeSparesOnlyThePlayer) {
  CInstance* weapon = Weapon(oWrench);
  const struct {
    const char* state;
    bool struck;
  } states[] = {{"Down", false}, {"Unconscious", false}, {"Carried", true}, {"Chasing", true}};
  for (const auto& c : states) {
    CInstance* target = Target();
    On(target->id, iv::State) = c.state;
    CInstance* hitter = Hitter();
    Strike(hitter, weapon, target);
    EXPECT_EQ(V(target, iv::DamageSignal), c.struck ? 1 : 0) << c.state;
    EXPECT_EQ(V(hitter, iv::SwingHit), c.struck ? 1 : 0) << c.state;
    EXPECT_EQ(Bursts().size(), c.struck ? 1u : 0u) << c.state;
  }
  Global(gv::GodMode) = 1;
  CInstance* player = Player(open_, 300, 128);
  On(player->id, iv::Kit)[5] = 0;
  On(player->id, iv::Hacked) = 0;
  CInstance* hitter = Hitter();
  const double lines = V(black_, iv::BlackBoxCount);
  Strike(hitter, weapon, player);
  EXPECT_EQ(V(player, iv::DamageSignal), 0);
  EXPECT_EQ(V(black_, iv::BlackBoxCount), lines);
  CInstance* guard = Target();
  Strike(hitter, weapon, guard);
  EXPECT_EQ(V(guard, iv::DamageSignal), 1);
  Global(gv::GodMode) = 0;
  Strike(hitter, weapon, player);
  EXPECT_EQ(V(player, iv::DamageSignal), 1);
}

TEST_F(MeleeAttackTest, TheBlackBoxSaysWhoKilledOrKnockedOutWhomWithWhat) {
  CInstance* hitter = Hitter();
  On(hitter->id, iv::Name) = "Guard Reyes";
  CInstance* target = Player(open_, 300, 128);
  On(target->id, iv::Kit)[5] = 0;
  On(target->id, iv::Hacked) = 0;
  On(target->id, iv::State) = "Free";
  Strike(hitter, Weapon(oSword), target);
  EXPECT_EQ(LastBlackBoxLine(), "Guard Reyes killed Ada with a Longblade.");
  On(target->id, iv::Name) = 5;
  Strike(hitter, Weapon(oWrench), target);
  EXPECT_EQ(LastBlackBoxLine(), "Guard Reyes knocked 5 unconscious with a Wrench.");
  // A hitter with no name as text gives nothing for it.
  On(hitter->id, iv::Name) = 0;
  Strike(hitter, Weapon(oWrench), target);
  EXPECT_EQ(LastBlackBoxLine(), " knocked 5 unconscious with a Wrench.");
}

TEST_F(MeleeAttackTest, OnlyAPlainGuardKeepsItsBloodSplatter) {
  CInstance* weapon = Weapon(oSword);
  CInstance* objective = Put(open_, oObjectiveEnemy, 300, 128);
  On(objective->id, iv::State) = "Sentry";
  for (int k = 0; k < 14; ++k) On(objective->id, iv::Kit)[k] = 0;
  On(objective->id, iv::Hacked) = 0;
  On(objective->id, iv::BloodSplatter) = oNoone;
  Strike(Hitter(), weapon, objective);
  ASSERT_EQ(Bursts().size(), 1u);
  EXPECT_EQ(Bursts()[0], 11);
  EXPECT_EQ(V(objective, iv::BloodSplatter), oNoone);
}

TEST_F(MeleeAttackTest, TheGuardsWithinTheHitSoundHearItAndNobodyHearsItInSpace) {
  for (bool aboard : {true, false}) {
    CInstance* weapon = Weapon(oWrench);  // heard within 150
    CInstance* hitter = Hitter(280, 128);
    CInstance* near = Target(280 + 140, 128);
    CInstance* far = Target(280 + 160, 128);
    for (CInstance* g : {near, far}) On(g->id, iv::RespondingSignal) = 0;
    RefreshContentsGrid(open_);
    if (!aboard) On(hitter->id, iv::Parent) = hitter->id;
    CInstance* target = Target();
    Strike(hitter, weapon, target);
    EXPECT_EQ(V(near, iv::RespondingSignal), aboard ? 1 : 0) << aboard;
    EXPECT_EQ(V(far, iv::RespondingSignal), 0) << aboard;
  }
}

// The hit sound is shown as a ring in the hitter's ship; adrift there is no ship to show it in, and
// no ship's contents to search, so no ring is made and nothing is reported.
TEST_F(MeleeAttackTest, AStrikeAdriftShowsNoSoundRingAndSearchesNoShip) {
  for (bool aboard : {true, false}) {
    const double rings = instance_number(oSound).Real();
    CInstance* weapon = Weapon(oWrench);
    CInstance* hitter = Hitter(280, 128);
    if (!aboard) On(hitter->id, iv::Parent) = hitter->id;
    CInstance* target = Target();
    host_.Errors().Clear();
    const long long crashes = Crash_ReportCount();
    Strike(hitter, weapon, target);
    EXPECT_EQ(instance_number(oSound).Real() - rings, aboard ? 1 : 0) << aboard;
    EXPECT_TRUE(host_.Errors().Empty()) << aboard << " " << host_.Errors().Last();
    EXPECT_EQ(Crash_ReportCount(), crashes) << aboard;
  }
}

TEST_F(MeleeAttackTest, ASwordThenADaggerWithinASecondIsTheDoubleSword) {
  CInstance* player = Player(open_, 280, 128);
  On(player->id, iv::LightningTimeRemaining) = 0;
  On(player->id, iv::DoubleSwordTimeRemaining) = -1;
  On(player->id, iv::DoubleSwordType) = oNoone;
  CInstance* sword = Weapon(oSword);
  CInstance* dagger = Weapon(oDagger);
  CInstance* wrench = Weapon(oWrench);
  auto hit = [&](CInstance* weapon, bool shielded = false) {
    CInstance* target = Target();
    if (shielded) On(target->id, iv::Kit)[4] = 1;
    Strike(player, weapon, target);
  };
  hit(sword);
  EXPECT_TRUE(Raised().empty());
  EXPECT_EQ(V(player, iv::DoubleSwordTimeRemaining), 1);
  EXPECT_EQ(V(player, iv::DoubleSwordType), oDagger);
  // A hit with another weapon, or on a shield, leaves the pair as it was.
  hit(wrench);
  hit(dagger, true);
  EXPECT_EQ(V(player, iv::DoubleSwordType), oDagger);
  EXPECT_TRUE(Raised().empty());
  On(player->id, iv::DoubleSwordTimeRemaining) = 0.5;
  hit(dagger);
  EXPECT_EQ(Raised(), std::vector<std::string>{"ACH_DOUBLE_SWORD"});
  // Two swords are no pair: the second opens the window again.
  AchievementWatch()->Forget();
  On(player->id, iv::DoubleSwordTimeRemaining) = -1;
  hit(sword);
  hit(sword);
  EXPECT_TRUE(Raised().empty());
  // Struck just after a teleport.
  On(player->id, iv::LightningTimeRemaining) = 0.3;
  hit(wrench);
  EXPECT_EQ(Raised(), std::vector<std::string>{"ACH_LIGHTNING_STRIKE"});
  // A guard's strikes count for nothing.
  AchievementWatch()->Forget();
  CInstance* guard = Hitter();
  On(guard->id, iv::LightningTimeRemaining) = 0.3;
  Strike(guard, sword, Target());
  EXPECT_TRUE(Raised().empty());
}

}  // namespace
