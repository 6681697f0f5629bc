// The chase of one step and the melee reach: in reach below 32 pixels the guard stops and swings,
// at 32 it plans a path; a swing hits every conscious person aboard nearer than 40 pixels, guards
// too, but never the attacker, nor the player in god mode, nor anyone aboard another ship; and the
// two questions about what a person holds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engaged_fixture.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/player_scripts.h"
#include "game/generated/resources.h"

using namespace game;

namespace {

class ChasingMeleeTest : public EngagedTest {
 protected:
  // A guard on the open ship with the player `distance` pixels fore of it.
  CInstance* ChaserAt(double distance) {
    CInstance* guard = Guard(open_, 200, 112);
    Wrench(guard);
    Player(open_, 200 + distance, 112);
    On(player_->id, iv::LegAngle) = 77;
    On(guard->id, iv::SecondsUntilMeleeAttackReady) = 0;
    On(guard->id, iv::SwingHit) = 1;
    On(guard->id, iv::Animation) = "Running";
    return guard;
  }
  bool HasPath(CInstance* g) const { return Value(path_exists(Value(On(g->id, iv::MyPath)))).Real() > 0.5; }
  static int HitsOn(CInstance* victim) { return Struck(victim) ? 1 : 0; }
};

TEST_F(ChasingMeleeTest, BelowThirtyTwoPixelsTheGuardStopsAndSwingsAtThirtyTwoItRuns) {
  const struct {
    double distance;
    bool inReach;
  } cases[] = {{0.5, true}, {31.9, true}, {32, false}, {120, false}};
  for (const auto& c : cases) {
    CInstance* guard = ChaserAt(c.distance);
    On(guard->id, iv::ForeSpeed) = 50;
    Run(qsl_Script_ChasePlayer, {}, guard);
    EXPECT_EQ(On(guard->id, iv::LastKnownPlayerFore).Real(), 200 + c.distance);
    EXPECT_EQ(On(guard->id, iv::LastKnownPlayerStarboard).Real(), 112);
    EXPECT_EQ(On(guard->id, iv::PlayerDirection).Real(), 77);
    EXPECT_EQ(On(guard->id, iv::Speed).Real(), 180);
    EXPECT_EQ(On(guard->id, iv::ChasePathBlocked).Real(), 0) << c.distance;
    EXPECT_EQ(On(guard->id, iv::SwingHit).Real(), 0);
    if (c.inReach) {
      EXPECT_EQ(On(guard->id, iv::ForeSpeed).Real(), 0) << c.distance;
      EXPECT_FALSE(HasPath(guard)) << c.distance;
      EXPECT_EQ(On(guard->id, iv::Animation).Text(), "Swinging") << c.distance;
      EXPECT_EQ(HitsOn(player_), 1) << c.distance;
    } else {
      EXPECT_TRUE(HasPath(guard)) << c.distance;
      EXPECT_EQ(On(guard->id, iv::Animation).Text(), "Running") << c.distance;
      EXPECT_EQ(HitsOn(player_), 0) << c.distance;
    }
    On(guard->id, iv::Parent) = guard->id;  // out of the way of the next case's swing
  }
}

TEST_F(ChasingMeleeTest, AGuardInReachWhoseSwingRecoversStopsWithoutSwinging) {
  CInstance* guard = ChaserAt(20);
  On(guard->id, iv::SecondsUntilMeleeAttackReady) = 0.2;
  On(guard->id, iv::ForeSpeed) = 50;
  Run(qsl_Script_ChasePlayer, {}, guard);
  EXPECT_EQ(On(guard->id, iv::ForeSpeed).Real(), 0);
  EXPECT_EQ(On(guard->id, iv::Animation).Text(), "Running");
  EXPECT_FALSE(Struck(player_));
}

TEST_F(ChasingMeleeTest, APlayerNoPathReachesBlocksTheChaseAndTheGuardOnlyKeepsClear) {
  // Fore 608 to 640 is the short wall across starboard 96 to 160: inside it there is no floor.
  CInstance* guard = ChaserAt(0);
  Place(player_, 620, 128);
  Run(qsl_Script_ChasePlayer, {}, guard);
  EXPECT_EQ(On(guard->id, iv::ChasePathBlocked).Real(), 1);
  EXPECT_FALSE(HasPath(guard));
  EXPECT_FALSE(Struck(player_));
  // The next call that finds a way clears it again.
  Place(player_, 300, 112);
  Run(qsl_Script_ChasePlayer, {}, guard);
  EXPECT_EQ(On(guard->id, iv::ChasePathBlocked).Real(), 0);
}

TEST_F(ChasingMeleeTest, ASwingHitsEveryConsciousPersonAboardNearerThanFortyPixels) {
  CInstance* attacker = Guard(open_, 300, 112);
  Wrench(attacker);
  Player(open_, 300 + 39.9, 112);
  const struct {
    double fore, starboard;
    const char* state;
    bool hit;
  } people[] = {
      {300, 112 - 39.9, "Sentry", true},  // another guard, behind the attacker's back
      {300 - 40, 112, "Sentry", false},   // exactly 40
      {300, 112 + 20, "Down", false},     // not conscious
      {300 - 20, 112, "Unconscious", false}, {300 + 10, 112 + 10, "Carried", false},
      {300 + 10, 112 - 10, "Chasing", true},
  };
  std::vector<CInstance*> made;
  for (const auto& p : people) {
    CInstance* g = Guard(open_, p.fore, p.starboard);
    On(g->id, iv::State) = p.state;
    made.push_back(g);
  }
  CInstance* elsewhere = Guard(ship_, 10, 10);
  On(elsewhere->id, bv::x) = On(attacker->id, bv::x);
  On(elsewhere->id, bv::y) = On(attacker->id, bv::y);
  On(attacker->id, iv::SwingHit) = 0;
  Run(qsl_Script_CanHitPeople, {}, attacker);
  // The swing landed: the strikes mark it.
  EXPECT_EQ(On(attacker->id, iv::SwingHit).Real(), 1);
  EXPECT_EQ(HitsOn(player_), 1);
  for (size_t i = 0; i < made.size(); ++i) EXPECT_EQ(HitsOn(made[i]), people[i].hit ? 1 : 0) << i;
  EXPECT_EQ(HitsOn(attacker), 0);
  EXPECT_EQ(HitsOn(elsewhere), 0);
  // One strike a person hit, each by the attacker with its wrench.
  const std::vector<std::string> lines = BlackBoxLines();
  ASSERT_EQ(lines.size(), 3u);
  const std::string attackerName = On(attacker->id, iv::Name).Text();
  for (const std::string& line : lines) {
    EXPECT_EQ(line.rfind(attackerName + " knocked ", 0), 0u) << line;
    EXPECT_NE(line.find(" unconscious with a Wrench."), std::string::npos) << line;
  }
}

// Outside the wrench's swing the check clears the mark of an earlier swing and strikes nobody.
TEST_F(ChasingMeleeTest, ASwingCheckOutsideTheSwingAnimationClearsTheMarkAndStrikesNobody) {
  CInstance* attacker = Guard(open_, 300, 112);
  Wrench(attacker);
  CInstance* near = Guard(open_, 310, 112);
  On(near->id, iv::State) = "Sentry";
  On(attacker->id, iv::SwingHit) = 1;
  Run(qsl_Script_CanSwingMeleeWeapon, {}, attacker);
  EXPECT_EQ(On(attacker->id, iv::SwingHit).Real(), 0);
  EXPECT_EQ(HitsOn(near), 0);
}

TEST_F(ChasingMeleeTest, GodModeSparesThePlayerButNotTheOthersInReach) {
  CInstance* attacker = Guard(open_, 300, 112);
  Wrench(attacker);
  Player(open_, 310, 112);
  CInstance* other = Guard(open_, 290, 112);
  On(other->id, iv::State) = "Sentry";
  Global(gv::GodMode) = 1;
  Run(qsl_Script_CanHitPeople, {}, attacker);
  EXPECT_EQ(HitsOn(player_), 0);
  EXPECT_EQ(HitsOn(other), 1);
}

TEST_F(ChasingMeleeTest, TheTorsoFrameOfEachPersonGoesWithItsNearness) {
  CInstance* attacker = Guard(open_, 300, 112);
  Wrench(attacker);
  CInstance* touching = Guard(open_, 300, 112);
  CInstance* half = Guard(open_, 316, 112);
  CInstance* far = Guard(open_, 332, 112);
  for (CInstance* g : {touching, half, far}) On(g->id, iv::State) = "Sentry";
  Run(qsl_Script_CanHitPeople, {}, attacker);
  // Whatever the frame count of the figure, the frame goes from the last at distance 0 to the first
  // at 32 pixels and beyond.
  const double frames = On(touching->id, bv::image_number).Real();
  ASSERT_NE(frames, 1);
  EXPECT_DOUBLE_EQ(On(touching->id, iv::TorsoFrame).Real(), frames - 1);
  EXPECT_DOUBLE_EQ(On(half->id, iv::TorsoFrame).Real(), (frames - 1) / 2);
  EXPECT_DOUBLE_EQ(On(far->id, iv::TorsoFrame).Real(), 0);
}

TEST_F(ChasingMeleeTest, TheSelectedWeaponIsTheElementAtTheSelectionOrNoone) {
  CInstance* person = Guard(open_, 300, 112);
  CInstance* a = Make(oWrench);
  CInstance* b = Make(oGun);
  On(person->id, iv::Inventory)[0] = a->id;
  On(person->id, iv::Inventory)[1] = b->id;
  const struct {
    double count, selection, wanted;
  } cases[] = {
      {2, 0, static_cast<double>(a->id)},
      {2, 1, static_cast<double>(b->id)},
      {1, 1, oNoone},  // the list has shrunk: the old element is not handed out
      {0, 0, oNoone},
      {2, 2, oNoone},
      {2, -1, oNoone},
  };
  for (const auto& c : cases) {
    On(person->id, iv::InventoryCount) = c.count;
    On(person->id, iv::InventorySelection) = c.selection;
    EXPECT_EQ(Run(qsl_Script_EnemysWeapon, {person->id}).Real(), c.wanted) << c.count << " " << c.selection;
  }
  EXPECT_EQ(Run(qsl_Script_EnemysWeapon, {oNoone}).Real(), oNoone);
}

TEST_F(ChasingMeleeTest, APersonHasAGunOnlyWhenItsSelectedItemIsOne) {
  CInstance* person = Guard(open_, 300, 112);
  CInstance* gun = Make(oGun);
  On(gun->id, iv::Type) = "Gun";
  CInstance* wrench = Make(oWrench);
  On(wrench->id, iv::Type) = "Melee";
  On(person->id, iv::Inventory)[0] = gun->id;
  On(person->id, iv::Inventory)[1] = wrench->id;
  const struct {
    double count, selection;
    bool gun;
  } cases[] = {{2, 0, true}, {2, 1, false}, {0, 0, false}, {1, 1, false}};
  for (const auto& c : cases) {
    On(person->id, iv::InventoryCount) = c.count;
    On(person->id, iv::InventorySelection) = c.selection;
    EXPECT_EQ(Run(qsl_Script_HasGun, {person->id}).Real(), c.gun ? 1 : 0) << c.count << " " << c.selection;
  }
  EXPECT_EQ(Run(qsl_Script_HasGun, {12345678}).Real(), 0);
}

}  // namespace
