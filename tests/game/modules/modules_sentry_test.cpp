// A sentry gun's laser, its sight (watched modules only, a cone of 30 degrees either side, no
// stealth, no wall between) and its shot.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "bursts_seen.h"
#include "sound_record.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/resources.h"
#include "modules_fixture.h"
#include "object/instance_id_map.h"
#include "room/motion_grid.h"

using namespace game;

namespace {

constexpr double kSentryPi = 3.14159265358979323846;

class ModulesSentryTest : public ModulesTest {
 protected:
  // A sentry at the middle of cell (0, 0) facing fore, watching cells (0, 0) to (2, 0).
  ModulesSentryTest() {
    Global(gv::TimeScale) = 1;
    ship_ = Ship(1000, 1000);
    for (int64_t row = 0; row < 3; ++row) watched_.push_back(Module(ship_, oStandardModule, row, 0));
    aside_ = Module(ship_, oStandardModule, 1, 1);
    sentry_ = Aboard(ship_, oSentryGun, 128, 128);
    On(sentry_->id, bv::x) = 1128;
    On(sentry_->id, bv::y) = 1128;
    On(sentry_->id, bv::image_angle) = 0;
    On(sentry_->id, iv::MyImageAngle) = 0;
    On(sentry_->id, iv::ModuleRange) = 2;
    On(sentry_->id, iv::TargetModuleCount) = 3;
    for (int i = 0; i < 3; ++i) On(sentry_->id, iv::TargetModules)[i] = watched_[i]->id;
    On(sentry_->id, iv::SecondsUntilArmed) = 0;
    On(sentry_->id, iv::ArmingTime) = 2;
    On(sentry_->id, iv::SentryDamageMask) = 1;
    On(sentry_->id, iv::BulletKnockbackSpeed) = 300;
    On(sentry_->id, iv::BulletSpeed) = 4000;
    On(sentry_->id, iv::BulletSprite) = sWhiteCross;
    player_ = Aboard(ship_, oPlayer, 0, 0);
    Global(gv::Player) = player_->id;
    On(player_->id, iv::StealthArcState) = 0;  // no stealth shield on, as the player is made
    // Open floor over the three rows and two columns of modules.
    On(ship_->id, iv::CollisionGrid) = MotionGrid_Create(0, 0, 24, 16, 32, 32);
  }
  ~ModulesSentryTest() override { MotionGrid_Destroy(static_cast<int32_t>(On(ship_->id, iv::CollisionGrid).Int())); }
  // Blocks or frees the cell holding a ship point.
  void Wall(double fore, double starboard, bool blocked) {
    CGrid* grid = MotionGrid_Get(static_cast<int32_t>(On(ship_->id, iv::CollisionGrid).Int()));
    grid->At(static_cast<int32_t>(fore / 32), static_cast<int32_t>(starboard / 32)) = blocked ? -1 : 0;
  }
  // Puts the person at a room distance and angle from the sentry (angles counter-clockwise, y down).
  void Place(CInstance* person, double distance, double degrees) {
    const double x = 1128 + distance * std::cos(degrees * kSentryPi / 180);
    const double y = 1128 - distance * std::sin(degrees * kSentryPi / 180);
    On(person->id, bv::x) = x;
    On(person->id, bv::y) = y;
    On(person->id, iv::Fore) = x - 1000;
    On(person->id, iv::Starboard) = y - 1000;
  }
  int Shots() {
    int n = 0;
    for (double id : ContentsOf(ship_)) n += InstanceTable_Lookup(static_cast<int32_t>(id))->object_index == oBullet;
    return n;
  }
  void Try(CInstance* person) { Run(qsl_Script_SentryTriesToShootAt, {person->id, 1}, sentry_); }
  CInstance *ship_, *aside_, *sentry_, *player_;
  SoundRecorder sounds_;
  std::vector<CInstance*> watched_;
};

TEST_F(ModulesSentryTest, TheLaserReachesItsModulesOrStopsAtAWall) {
  Run(qsl_Script_SentryFindLaserDistance, {}, sentry_);
  EXPECT_EQ(Real(sentry_, iv::LaserUnits), 640);
  // A wall in the cell from fore 416: the laser, sampled every 2 pixels, stops at its edge.
  Wall(428, 128, true);
  Run(qsl_Script_SentryFindLaserDistance, {}, sentry_);
  EXPECT_NEAR(Real(sentry_, iv::LaserUnits), 416 - 128, 1e-9);

}

TEST_F(ModulesSentryTest, TheConeIsThirtyDegreesEitherSideExclusive) {
  const struct {
    double degrees;
    int shots;
  } cases[] = {{0, 1}, {29, 1}, {-29, 1}, {30, 0}, {-30, 0}, {45, 0}};
  for (const auto& c : cases) {
    On(sentry_->id, iv::SecondsUntilArmed) = 0;
    const int before = Shots();
    Place(player_, 200, c.degrees);
    Try(player_);
    EXPECT_EQ(Shots() - before, c.shots) << c.degrees;
  }
}

TEST_F(ModulesSentryTest, OnlyTheWatchedModulesCount) {
  Place(player_, 200, 0);
  On(player_->id, iv::Starboard) = 300;  // the module beside the watched row, in plain sight
  Try(player_);
  EXPECT_EQ(Shots(), 0);
  EXPECT_EQ(sounds_.Count(aSentryShot), 0);
  On(player_->id, iv::Fore) = 5000;  // outside every module
  Try(player_);
  EXPECT_EQ(Shots(), 0);
}

TEST_F(ModulesSentryTest, StealthAWallOrAnotherShipHideThePerson) {
  Place(player_, 200, 0);
  // A stealth arc of half a turn each way covers every direction the sentry can be in.
  On(player_->id, iv::StealthArcState) = 180;
  Try(player_);
  EXPECT_EQ(Shots(), 0);
  On(player_->id, iv::StealthArcState) = 0;
  Wall(250, 128, true);
  Try(player_);
  EXPECT_EQ(Shots(), 0);
  Wall(250, 128, false);
  CInstance* other = Ship();
  On(player_->id, iv::Parent) = other->id;
  Try(player_);
  EXPECT_EQ(Shots(), 0);
}

TEST_F(ModulesSentryTest, AShotAtThePlayerSlowsTheGameUnlessGodModeAndRestartsTheCountdown) {
  Place(player_, 200, 0);
  Try(player_);
  EXPECT_EQ(Shots(), 1);
  EXPECT_NEAR(Real(time_, iv::TargetTimeScale), 0.1, 1e-9);
  // At the lowest priority, and back to full speed over half a second.
  EXPECT_EQ(Real(time_, iv::CurrentTimeScalePriority), 0);
  EXPECT_NEAR(Real(time_, iv::TimeScaleChangePerSecond), 0.9 / 0.5, 1e-9);
  EXPECT_EQ(Real(sentry_, iv::SecondsUntilArmed), 2);
  EXPECT_TRUE(Answered("UnlockAchievement").empty());
  // Still in sight: the sound plays at every attempt, the next shot waits for the countdown.
  Try(player_);
  EXPECT_EQ(Shots(), 1);
  EXPECT_EQ(sounds_.Count(aSentryShot), 2);

  Run(qsl_Object_oTime_Create_0, {}, time_);
  Global(gv::GodMode) = 1;
  On(sentry_->id, iv::SecondsUntilArmed) = 0;
  Try(player_);
  EXPECT_EQ(Shots(), 2);
  EXPECT_EQ(Real(time_, iv::CurrentTimeScalePriority), -1);
}

TEST_F(ModulesSentryTest, AHackedSentryShootingAGuardUnlocksTheAchievementAndNeverSlowsTheGame) {
  WatchAchievements();
  CInstance* guard = Aboard(ship_, oEnemy, 0, 0);
  Place(guard, 200, 0);
  Try(guard);
  EXPECT_EQ(Shots(), 1);
  ASSERT_EQ(Answered("UnlockAchievement").size(), 1u);
  EXPECT_EQ(Answered("UnlockAchievement")[0].args[0].Text(), "ACH_KNOWN_ISSUE");
  EXPECT_EQ(Real(time_, iv::CurrentTimeScalePriority), -1);
}

TEST_F(ModulesSentryTest, TheBulletLeavesAlongTheShotAboardTheSentrysShip) {
  BurstWatch bursts;
  Run(qsl_Script_SentryFiresBulletInDirection, {sentry_->id, 90});
  ASSERT_EQ(Shots(), 1);
  // The muzzle flash joins the contents after the bullet.
  CInstance* bullet = nullptr;
  for (double id : ContentsOf(ship_))
    if (CInstance* in = InstanceTable_Lookup(static_cast<int32_t>(id)); in->object_index == oBullet) bullet = in;
  ASSERT_NE(bullet, nullptr);
  EXPECT_EQ(Real(bullet, iv::MyImageAngle), 90);
  EXPECT_EQ(Real(bullet, iv::BulletDamageMask), 1);
  EXPECT_EQ(Real(bullet, iv::KnockbackSpeed), 300);
  EXPECT_EQ(Real(bullet, iv::NormalBulletSpeed), 4000);
  EXPECT_EQ(Real(bullet, bv::sprite_index), sWhiteCross);
  EXPECT_EQ(Real(bullet, iv::Firer), sentry_->id);
  EXPECT_EQ(On(bullet->id, iv::FirerName).Text(), "Sentry Gun");
  EXPECT_EQ(Real(bullet, iv::Parent), ship_->id);
  EXPECT_EQ(Real(bullet, iv::Fore), 128);
  EXPECT_NEAR(Real(bullet, iv::ForeSpeed), 0, 1e-3);
  EXPECT_NEAR(Real(bullet, iv::StarboardSpeed), -4000, 1e-3);
  EXPECT_NEAR(Real(bullet, bv::image_angle), 90, 1e-6);
  const auto flash = bursts.Made();
  ASSERT_EQ(flash.size(), 1u);
  EXPECT_EQ(flash[0].effect, 13);
  EXPECT_NEAR(std::hypot(flash[0].fore - Real(bullet, iv::Fore), flash[0].starboard - Real(bullet, iv::Starboard)), 30,
              1e-6);
  const auto steps = Answered("event_perform");
  ASSERT_EQ(steps.size(), 1u);
  EXPECT_EQ(steps[0].args[0].Real(), bullet->id);

  On(sentry_->id, iv::SentryDamageMask) = 2;  // concussive
  Run(qsl_Script_SentryFiresBulletInDirection, {sentry_->id, 0});
  EXPECT_EQ(bursts.Made().back().effect, 14);
}

TEST_F(ModulesSentryTest, ASentryInSpaceCannotFire) {
  On(sentry_->id, iv::Parent) = sentry_->id;
  Run(qsl_Script_SentryFiresBulletInDirection, {sentry_->id, 0});
  EXPECT_TRUE(Reported("Sentry Gun fired bullet in space " + std::to_string(sentry_->id)));
  EXPECT_EQ(Shots(), 0);
}

}  // namespace
