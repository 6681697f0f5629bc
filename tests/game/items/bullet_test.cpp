// Bullets aboard the people tests' small ship: who a bullet hits (its firer only after 64 pixels of
// flight, a plain guard only while conscious, the nearest by edge distance and the earlier one on
// a tie), the wall that stops it with the line test's bounce, the slow motion that slows only
// other shooters' bullets, a shield's reflection, the knock-back and what a hit leaves behind,
// the bullet with no speed, and the trail.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "bullet_fixture.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/script/script.h"
#include "object/instance_id_map.h"

using namespace game;

namespace {

constexpr double kRun = 128;  // the starboard of the straight run through the doorway

// The first guard in instance order, as a with-loop over guards meets them.
GAME_CODE_(FirstGuardInInstanceOrder) {
  for (With w(oEnemy); w.Next();) return SelfId();
  return Value(oNoone);
}

TEST_F(BulletTest, WhoABulletHits) {
  struct Case {
    const char* what;
    int32_t object;
    const char* state;
    bool isFirer;       // the thing is the bullet's own firer, standing where it is fired from
    double travelled;   // the bullet's flight before this step
    bool hit;
  };
  const Case cases[] = {
      {"a conscious guard ahead", oEnemy, "Idle", false, 0, true},
      {"a guard that is down", oEnemy, "Down", false, 0, false},
      {"an unconscious guard", oEnemy, "Unconscious", false, 0, false},
      {"a carried guard", oEnemy, "Carried", false, 0, false},
      {"an objective enemy that is down", oObjectiveEnemy, "Down", false, 0, true},
      {"a rescue agent that is unconscious", oRescueAgent, "Unconscious", false, 0, true},
      {"the firer within its first 64 pixels", oEnemy, "Idle", true, 63.9, false},
      {"the firer from 64 pixels on", oEnemy, "Idle", true, 64, true},
      {"the player", oPlayer, "Free", false, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CInstance* thing = Thing(c.object, c.isFirer ? 100 : 130, kRun, c.state);
    const Value bullet = Bullet(c.isFirer ? Value(thing->id) : Value(oNoone), 100, kRun, 0, 3000);
    On(bullet, iv::DistanceTravelled) = c.travelled;
    Step(bullet);
    EXPECT_EQ(DamageSignal(thing) > 0.5, c.hit);
    EXPECT_EQ(Stands(bullet), !c.hit);
    Aside(thing);
    if (Stands(bullet)) Destroy(InstanceTable_Lookup(static_cast<int32_t>(bullet.Int())));
  }
}

// Two guards either side of the path are reached at the same sample at the same edge distance:
// the one met first in instance order is hit, whichever side it stands on.
TEST_F(BulletTest, EqualEdgeDistancesGoToTheEarlierInstance) {
  for (bool portFirst : {true, false}) {
    SCOPED_TRACE(portFirst);
    CInstance* a = Thing(oEnemy, 130, portFirst ? kRun - 6 : kRun + 6);
    CInstance* b = Thing(oEnemy, 130, portFirst ? kRun + 6 : kRun - 6);
    const double earlier = Run(FirstGuardInInstanceOrder).Real();
    CInstance* first = earlier == a->id ? a : b;
    CInstance* second = first == a ? b : a;
    Step(Bullet(oNoone, 100, kRun, 0, 3000));
    EXPECT_EQ(DamageSignal(first), 1);
    EXPECT_EQ(DamageSignal(second), 0);
    Destroy(a);
    Destroy(b);
  }
}

TEST_F(BulletTest, TheNearerThingIsHitAndTheFartherOneIsNot) {
  CInstance* far = Thing(oEnemy, 140, kRun);
  CInstance* near = Thing(oEnemy, 125, kRun + 3);
  Step(Bullet(oNoone, 100, kRun, 0, 3000));
  EXPECT_EQ(DamageSignal(near), 1);
  EXPECT_EQ(DamageSignal(far), 0);
}

// The bullet stops where the line test of the same stretch says the wall is, and its spark flies
// back along the line test's bounce unless that is within 60 degrees of its own flight.
TEST_F(BulletTest, AWallAheadStopsTheBulletAtTheLineTestsImpactPoint) {
  struct Case {
    const char* what;
    double fore, starboard, angle;
  };
  const Case cases[] = {
      {"head-on, 30 pixels short of the wall", 194, 64, 0},
      {"glancing along the wall", 200, 64, 80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    recorded.clear();
    bursts_.Mark();
    LogChannel("ShotPrecision");
    CInstance* probe = Put(ship_, oNotShips, c.fore, c.starboard);
    const double reach = 50;  // 3000 pixels a second for one sixtieth of a second
    const double toFore = c.fore + reach * std::cos(c.angle * M_PI / 180);
    const double toStarboard = c.starboard - reach * std::sin(c.angle * M_PI / 180);
    ASSERT_EQ(Run(qsl_Script_ClearLineBetweenShipWisePointsWithStep, {c.fore, c.starboard, toFore, toStarboard, ship_->id, 1},
                  probe).Real(),
              0);
    const double impactFore = Real(probe, iv::ImpactFore), impactStarboard = Real(probe, iv::ImpactStarboard);
    const double bounce = Real(probe, iv::BounceAngle);
    const Value bullet = Bullet(oNoone, c.fore, c.starboard, c.angle, 3000);
    Step(bullet);
    EXPECT_FALSE(Stands(bullet));
    const auto sparks = bursts_.Made();
    ASSERT_EQ(sparks.size(), 1u);
    EXPECT_EQ(sparks[0].effect, 1);
    EXPECT_DOUBLE_EQ(sparks[0].fore, impactFore);
    EXPECT_DOUBLE_EQ(sparks[0].starboard, impactStarboard);
    double reversed = std::fmod(bounce + 180, 360);
    double difference = std::fabs(std::remainder(c.angle - reversed, 360));
    EXPECT_NEAR(sparks[0].angle, difference < 60 ? c.angle : reversed, 1e-9);
    if (c.angle == 0) {
      EXPECT_DOUBLE_EQ(impactFore, 224);
      const auto lines = LinesOn("DistanceToTravel");
      ASSERT_FALSE(lines.empty());
      for (const std::string& line : lines) EXPECT_EQ(line, "DistanceToTravel 30 ");
    }
  }
}

TEST_F(BulletTest, SlowMotionSlowsOnlyOtherShootersBullets) {
  Global(gv::TimeScale) = 0.5;
  CInstance* player = Thing(oPlayer, 20, kRun - 40, "Free");
  CInstance* guard = Thing(oEnemy, 20, kRun + 40);
  struct Case {
    const char* what;
    CInstance* firer;
    double speed, covered;
  };
  const Case cases[] = {
      {"a guard's bullet", guard, 4500, 37.5},  // 4500 for the half-length step of 1/120 second
      {"the player's bullet", player, 9000, 75},
  };
  Global(gv::Player) = player->id;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Value bullet = Bullet(c.firer->id, 40, kRun, 0, 9000);
    On(bullet, iv::DistanceTravelled) = 100;
    Step(bullet);
    ASSERT_TRUE(Stands(bullet));
    EXPECT_DOUBLE_EQ(On(bullet, iv::BulletSpeed).Real(), c.speed);
    EXPECT_DOUBLE_EQ(On(bullet, iv::DistanceTravelled).Real(), 100 + c.covered);
    EXPECT_NEAR(On(bullet, iv::Fore).Real(), 40 + c.covered, 1e-6);
    EXPECT_NEAR(std::hypot(On(bullet, iv::ForeSpeed).Real(), On(bullet, iv::StarboardSpeed).Real()), c.speed, 1e-6);
  }
}

TEST_F(BulletTest, AShieldSendsTheBulletStraightAwayFromItsBearerUnlessHacked) {
  for (bool hacked : {false, true}) {
    SCOPED_TRACE(hacked);
    recorded.clear();
    bursts_.Mark();
    CInstance* guard = Thing(oEnemy, 130, kRun);
    On(guard->id, iv::Hacked) = hacked ? 1 : 0;
    Shield(guard);
    const Value bullet = Bullet(oNoone, 100, kRun + 5, 0, 3000);
    On(bullet, iv::TrailLength) = 300;
    Step(bullet);
    EXPECT_EQ(DamageSignal(guard), 1);
    EXPECT_EQ(Stands(bullet), !hacked);
    if (!hacked) {
      // Away from the guard's centre as seen from where the bullet was at the start of the step.
      const double away = std::atan2(-5.0, -30.0) * 180 / M_PI;  // angles run anticlockwise, starboard down
      EXPECT_NEAR(On(bullet, iv::MyImageAngle).Real(), std::fmod(away + 360, 360), 1e-4);  // kept in single precision
      EXPECT_NEAR(std::hypot(On(bullet, iv::ForeSpeed).Real(), On(bullet, iv::StarboardSpeed).Real()), 3000, 1e-3);
      EXPECT_EQ(On(bullet, iv::TrailLength).Real(), 50);  // reset to 0, then this step's stretch
      EXPECT_EQ(Real(guard, iv::ForeSpeed), 0);
      ASSERT_EQ(bursts_.Made().size(), 1u);
      EXPECT_EQ(bursts_.Made()[0].effect, 5);
      EXPECT_EQ(BloodSplatters(), 0);
      Destroy(InstanceTable_Lookup(static_cast<int32_t>(bullet.Int())));
    } else {
      EXPECT_GT(Real(guard, iv::ForeSpeed), 0);
    }
    Destroy(guard);
  }
}

TEST_F(BulletTest, AHitGuardIsPushedAlongTheShotAndTurnsToFaceIt) {
  CInstance* guard = Thing(oEnemy, 130, kRun);
  On(guard->id, iv::ForeSpeed) = 100;
  On(guard->id, iv::StarboardSpeed) = 0;
  const Value bullet = Bullet(oNoone, 100, kRun, 0, 3000);
  On(bullet, iv::KnockbackSpeed) = 200;
  Step(bullet);
  EXPECT_NEAR(Real(guard, iv::ForeSpeed), 250, 1e-9);
  EXPECT_NEAR(Real(guard, iv::StarboardSpeed), 0, 1e-9);
  EXPECT_NEAR(Real(guard, iv::MyImageAngle), 180, 1e-9);
}

TEST_F(BulletTest, WhatAHitOnAGuardLeavesBehind) {
  struct Case {
    const char* what;
    std::initializer_list<int> mask;
    bool armour;
    double particles;
    bool atHitPoint;  // else at the guard
    int blood;
    bool armourSound;
  };
  const Case cases[] = {
      {"a lethal bullet", {0}, false, 3, false, 1, false},
      {"a concussive bullet", {1}, false, 4, false, 0, false},
      {"a lethal bullet on armour", {0}, true, 5, true, 1, true},
      {"an armour-piercing bullet on armour", {0, 2}, true, 3, false, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    recorded.clear();
    bursts_.Mark();
    MarkSplatters();
    recorder_.Clear();
    CInstance* guard = Thing(oEnemy, 130, kRun);
    On(guard->id, iv::Kit)[5] = c.armour ? 1 : 0;
    Step(Bullet(oNoone, 100, kRun, 0, 3000, Mask(c.mask)));
    const auto particles = bursts_.Made();
    ASSERT_EQ(particles.size(), 1u);
    EXPECT_EQ(particles[0].effect, c.particles);
    if (c.atHitPoint) {
      EXPECT_NEAR(particles[0].fore, 120, 1.0);  // the sample that touched the guard's edge
    } else {
      EXPECT_EQ(particles[0].fore, 130);
      EXPECT_EQ(particles[0].starboard, kRun);
    }
    EXPECT_EQ(BloodSplatters(), c.blood);
    EXPECT_EQ(Sounds().size(), c.armourSound ? 1u : 0u);
    if (c.armourSound) {
      EXPECT_EQ(Sounds()[0], aArmourImpact);
    }
    Destroy(guard);
  }
}

TEST_F(BulletTest, AGuardWithALiveSplatterGetsNoSecondOne) {
  CInstance* guard = Thing(oEnemy, 130, kRun);
  CInstance* splatter = Put(ship_, oNotShips, 130, kRun);
  On(guard->id, iv::BloodSplatter) = splatter->id;
  Step(Bullet(oNoone, 100, kRun, 0, 3000));
  EXPECT_EQ(DamageSignal(guard), 1);
  EXPECT_EQ(BloodSplatters(), 0);
}

// Without a speed the renormalisation would divide by zero: the bullet is destroyed and reported.
TEST_F(BulletTest, ABulletWithNoSpeedIsDestroyedInsteadOfDividingByZero) {
  const Value bullet = Bullet(oNoone, 100, kRun, 0, 0);
  Step(bullet);
  EXPECT_FALSE(Stands(bullet));
  EXPECT_TRUE(Reported("A bullet with no speed was destroyed"));
}

// A bullet away from the screen for longer than its limit is culled in its own step; one that has
// just left the screen flies on. Slow speed keeps both clear of the walls.
TEST_F(BulletTest, ABulletAwayFromTheScreenPastItsLimitIsCulledInItsStep) {
  if (instance_exists(oCamera)) {
    On(oCamera, bv::x) = 1e6;
    On(oCamera, bv::y) = 1e6;
  }
  for (double away : {0.0, 2.0}) {
    SCOPED_TRACE(away);
    const Value bullet = Bullet(oNoone, 40, kRun, 0, 60);
    EXPECT_EQ(On(bullet, iv::SecondsBeforeCullingOffScreen).Real(), 2);
    On(bullet, iv::SecondsOffScreen) = away;
    Step(bullet);
    EXPECT_EQ(Stands(bullet), away == 0);
    if (Stands(bullet)) Destroy(InstanceTable_Lookup(static_cast<int32_t>(bullet.Int())));
  }
}

TEST_F(BulletTest, TheTrailGrowsToAFifthOfItsSprite) {
  struct Case {
    double trail, scale;
  };
  for (const Case& c : {Case{300, 0.2}, Case{66.9, 0.1}, Case{0, 0}}) {
    SCOPED_TRACE(c.trail);
    DeviceCalls().clear();
    const Value bullet = Bullet(oNoone, 100, kRun, 0, 3000);
    // Measured at creation; the test host answers every sprite's width with 512, the game's
    // trail sprite is 669 wide.
    EXPECT_EQ(On(bullet, iv::TrailSpriteLength).Real(), 512);
    On(bullet, iv::TrailSpriteLength) = 669;
    On(bullet, iv::TrailLength) = c.trail;
    RunEvent(InstanceTable_Lookup(static_cast<int32_t>(bullet.Int())), 8, 0);
    const auto calls = DeviceCalls("draw_sprite_ext");
    ASSERT_GE(calls.size(), 1u);
    EXPECT_EQ(std::stod(calls[0].args[0]), sBulletTrail);
    EXPECT_NEAR(std::stod(calls[0].args[4]), c.scale, 1e-9);
    Destroy(InstanceTable_Lookup(static_cast<int32_t>(bullet.Int())));
  }
}

}  // namespace

namespace {

// The wall test stops the bullet; the point 16 pixels past the wall is looked up for a pane (the
// test world answers the lookup with the instance it is told), which takes the damage instead of
// the wall sparking.
TEST_F(BulletTest, GlassBehindTheWallTakesTheShotAndNothingSparks) {
  CInstance* pane = Put(ship_, oWindowGlass, 240, 64);
  On(pane->id, iv::DamageSignal) = 0;
  for (bool glass : {true, false}) {
    SCOPED_TRACE(glass);
    recorded.clear();
    bursts_.Mark();
    forcefieldUnderPoint = glass ? pane->id : -4;
    const Value bullet = Bullet(oNoone, 194, 64, 0, 3000);
    Step(bullet);
    EXPECT_FALSE(Stands(bullet));
    EXPECT_EQ(On(pane->id, iv::DamageSignal).Real(), glass ? 1 : 0);
    EXPECT_EQ(bursts_.Made().size(), glass ? 0u : 1u);
    On(pane->id, iv::DamageSignal) = 0;
  }
}

TEST_F(BulletTest, WhatAHitOnAnythingElseLeavesBehind) {
  // The player bleeds on every hit; his old splatter does not stop a new one.
  CInstance* player = Thing(oPlayer, 130, kRun, "Free");
  On(player->id, iv::BloodSplatter) = Put(ship_, oNotShips, 130, kRun)->id;
  for (int shot = 1; shot <= 2; ++shot) {
    recorded.clear();
    bursts_.Mark();
    Step(Bullet(oNoone, 100, kRun, 0, 3000));
    const auto particles = bursts_.Made();
    ASSERT_EQ(particles.size(), 1u);
    EXPECT_EQ(particles[0].effect, 3);
    EXPECT_EQ(particles[0].fore, 130);
    EXPECT_EQ(BloodSplatters(), shot);
  }
  Aside(player);
  // A fuel barrel sparks where the bullet touched it.
  recorded.clear();
    bursts_.Mark();
  CInstance* barrel = Thing(oFuelBarrel, 130, kRun);
  Step(Bullet(oNoone, 100, kRun, 0, 3000));
  EXPECT_EQ(DamageSignal(barrel), 1);
  const auto particles = bursts_.Made();
  ASSERT_EQ(particles.size(), 1u);
  EXPECT_EQ(particles[0].effect, 1);
  EXPECT_NEAR(particles[0].fore, 120, 1.0);
}

// A guard's own shot, bounced back off the player's shield, hits the guard once it has flown 64
// pixels; the player unlocks the bubble, and the guard swapped by a teleporter moments before the
// strange justice.
TEST_F(BulletTest, AShotBouncedOffTheShieldHitsItsFirer) {
  WatchAchievements();
  CInstance* guard = Thing(oEnemy, 60, kRun);
  CInstance* player = Thing(oPlayer, 160, kRun, "Free");
  Shield(player);
  On(guard->id, iv::SwappedTimer) = 1;
  const Value bullet = Bullet(guard->id, 60, kRun, 0, 3000);
  for (int step = 0; step < 12 && Stands(bullet); ++step) Step(bullet);
  EXPECT_FALSE(Stands(bullet));
  EXPECT_EQ(DamageSignal(player), 1);
  EXPECT_EQ(DamageSignal(guard), 1);
  std::vector<std::string> achievements;
  for (const auto& r : Answered("UnlockAchievement")) achievements.push_back(r.args[0].Text());
  EXPECT_EQ(achievements, (std::vector<std::string>{"ACH_BUBBLE", "ACH_STRANGE_JUSTICE"}));
}

// Aboard, the shot copies the firer's ship and place, moves in the ship's frame at the full speed,
// flashes at the muzzle (14 for a concussive bullet) and takes its first step at once.
TEST_F(BulletTest, AGunFiresABulletAboard) {
  Run(qsl_Script_InitialiseEnums);
  CInstance* guard = Thing(oEnemy, 100, kRun);
  for (bool concussive : {false, true}) {
    SCOPED_TRACE(concussive);
    recorded.clear();
    bursts_.Mark();
    CInstance* gun = Create(oGun, Real(guard, bv::x), Real(guard, bv::y));
    On(gun->id, iv::Owner) = guard->id;
    if (concussive) Run(qsl_Script_AddTraitToItem, {"Concussive", gun->id});
    Run(qsl_Script_GunFiresBulletInDirection, {gun->id, 30});
    const auto performed = Answered("event_perform");
    ASSERT_EQ(performed.size(), 1u);
    const Value bullet = performed[0].args[0];
    EXPECT_EQ(performed[0].args[1].Real(), 3);
    EXPECT_EQ(performed[0].args[2].Real(), 0);
    EXPECT_EQ(On(bullet, iv::Parent).Real(), ship_->id);
    EXPECT_EQ(On(bullet, iv::Fore).Real(), 100);
    EXPECT_EQ(On(bullet, iv::Firer).Real(), guard->id);
    EXPECT_EQ(On(bullet, iv::FirerName).Text(), "Guard");
    EXPECT_NEAR(On(bullet, iv::ForeSpeed).Real(), 3000 * std::cos(M_PI / 6), 1e-3);
    EXPECT_NEAR(On(bullet, iv::StarboardSpeed).Real(), -3000 * std::sin(M_PI / 6), 1e-3);
    const auto flashes = bursts_.Made();
    ASSERT_EQ(flashes.size(), 1u);
    EXPECT_EQ(flashes[0].effect, concussive ? 14 : 13);
    EXPECT_NEAR(std::hypot(flashes[0].fore - On(bullet, iv::Fore).Real(), flashes[0].starboard - On(bullet, iv::Starboard).Real()),
                30, 1e-6);
    bool listed = false;
    for (double id : ContentsOf(ship_)) listed = listed || id == bullet.Real();
    EXPECT_TRUE(listed);
  }
}

// The march's lines, one or two per pixel near a thing, are kept when the channel is white-listed.
TEST_F(BulletTest, TheMarchIsLoggedWhenItsChannelIsKept) {
  CInstance* guard = Thing(oEnemy, 130, kRun);
  LogChannel("ShotPrecision");
  Step(Bullet(oNoone, 100, kRun, 0, 3000));
  EXPECT_EQ(DamageSignal(guard), 1);
  EXPECT_FALSE(LinesOn("ThingWeShot found: oEnemy").empty());
  EXPECT_FALSE(LinesOn("Nearest thing is further than its radius").empty());
  EXPECT_FALSE(LinesOn("Hit a oEnemy after 21 pixels.").empty());
}

}  // namespace
