// The gun's step: a request while cooling down is dropped, an empty gun clicks and waits, guns of
// one ammunition type spend one count, a holder that is gone leaves the gun firing as a loose one,
// a loose gun struck hard enough fires by itself, the shotgun's fan and its recoil in space, the
// hacked shielded guard who shoots himself, and the Multiball's grenades.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "sound_record.h"
#include "flight_fixture.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/script/script.h"
#include "object/instance.h"

using namespace game;

namespace {

class GunFiringTest : public ItemFlightTest {
 protected:
  GunFiringTest() {
    Registry();
    Run(qsl_Script_InitialiseEnums);
    Global(gv::MomentumToTriggerGun) = 2400;  // as the start script sets it
  }
  SoundRecorder sounds_;
  // A person floating still in space, with four empty ammunition counters.
  CInstance* Floating(int32_t object, const char* name) {
    CInstance* p = PersonAt(object, nullptr, 3000, 3000, name);
    Run(qsl_Script_InitialiseGunOwnerShip, {}, p);
    On(p->id, iv::MyImageAngle) = 0;
    On(p->id, bv::image_angle) = 0;
    return p;
  }
  // A generated plain gun (no traits drawn) in the person's hands.
  CInstance* GunFor(CInstance* person, int32_t object = oGun) {
    CInstance* gun = Create(object, 3000, 3000);
    On(gun->id, iv::Generated) = 1;
    if (object == oGun) On(gun->id, iv::Spread) = 0;
    if (person) Hold(gun, person);
    // What anyone but the player carries sleeps; the test runs its step itself, awake, so that
    // the with-loops over it reach it.
    gun->deactivated = 0;
    return gun;
  }
  void StepGun(CInstance* gun, int steps = 1) {
    for (int i = 0; i < steps; ++i) RunEvent(gun, 3, 0);
  }
  void Pull(CInstance* gun) {
    On(gun->id, iv::Activate) = 1;
    StepGun(gun);
  }
  size_t Bullets() const { return InstancesOf(oBullet).size(); }
  struct Pitched {
    double sound, volume, pitch;
  };
  // The sounds played at a volume and pitch (priority 1).
  std::vector<Pitched> Pitches() const {
    std::vector<Pitched> found;
    for (const PlayedSound& p : sounds_.played)
      if (p.priority == 1 && !p.loop) found.push_back({double(p.sound), p.gain, p.pitch});
    return found;
  }
};

// With 2/3 of a second between shots, a request 0.3 seconds after a shot is dropped (not kept for
// when the gun is ready) and one 0.7 seconds after it fires.
TEST_F(GunFiringTest, ARequestWhileCoolingDownIsDroppedNotQueued) {
  CInstance* guard = Floating(oEnemy, "Guard");
  On(guard->id, iv::Ammo)[0] = 10;
  CInstance* gun = GunFor(guard);
  Pull(gun);
  ASSERT_EQ(Bullets(), 1u);
  StepGun(gun, 17);
  Pull(gun);  // 0.3 seconds after the shot
  EXPECT_EQ(Bullets(), 1u);
  StepGun(gun, 23);  // the gun is ready again by now; the dropped request does not fire
  EXPECT_EQ(Bullets(), 1u);
  Pull(gun);  // 0.7 seconds after the shot
  EXPECT_EQ(Bullets(), 2u);
  EXPECT_EQ(On(guard->id, iv::Ammo)[0].Real(), 8);
}

// A shot plays the gun's attack on the holder's torso once, from its first frame, and names the
// gun's idle to go back to.
TEST_F(GunFiringTest, AShotPlaysTheAttackOnTheHoldersTorsoOnce) {
  CInstance* guard = Floating(oEnemy, "Guard");
  On(guard->id, iv::Ammo)[0] = 10;
  CInstance* gun = GunFor(guard);
  On(gun->id, iv::TorsoAttackAnim) = "PistolShoot";
  On(gun->id, iv::TorsoIdleAnim) = "PistolIdle";
  On(guard->id, iv::ReturnToTorsoAnim) = "RifleIdle";
  On(guard->id, iv::TorsoFrame) = 5;
  On(guard->id, iv::TorsoLoops) = 2;
  Pull(gun);
  ASSERT_EQ(Bullets(), 1u);
  EXPECT_EQ(Value(On(guard->id, iv::ReturnToTorsoAnim)).Text(), "PistolIdle");
  EXPECT_EQ(On(guard->id, iv::TorsoFrame).Real(), 0);
  EXPECT_EQ(On(guard->id, iv::TorsoLoops).Real(), 0);
  // A guard's shot is told to him, and is no use of the gun counted.
  EXPECT_EQ(On(guard->id, iv::FiredGun).Real(), 1);
  EXPECT_EQ(Get(gun, iv::TimesUsed), 0);
}

TEST_F(GunFiringTest, AnEmptyGunClicksAndWaitsAFifthOfASecond) {
  CInstance* guard = Floating(oEnemy, "Guard");
  CInstance* gun = GunFor(guard);
  Pull(gun);
  EXPECT_EQ(Bullets(), 0u);
  EXPECT_NEAR(Get(gun, iv::SecondsUntilReady), 0.2, 1e-12);
  ASSERT_EQ(Pitches().size(), 1u);
  EXPECT_EQ(Pitches()[0].sound, aGunCockFinish);
  EXPECT_EQ(Pitches()[0].volume, 0.3);  // muffled, adrift in space
  EXPECT_EQ(Pitches()[0].pitch, 0.5);
  // A gun with charges clicks with none left, whatever rounds it holds.
  // (Rechargeable, so that it is kept when found used up.)
  CInstance* charged = GunFor(guard);
  Run(qsl_Script_AddTraitToItem, {"Rechargeable", charged->id});
  ASSERT_NE(Get(charged, iv::Capacity), -1);
  On(charged->id, iv::Uses) = 0;
  On(guard->id, iv::Ammo)[0] = 10;
  Pull(charged);
  EXPECT_EQ(Bullets(), 0u);
  EXPECT_NEAR(Get(charged, iv::SecondsUntilReady), 0.2, 1e-12);
  EXPECT_EQ(Pitches().size(), 2u);
}

TEST_F(GunFiringTest, TwoGunsOfOneAmmunitionTypeSpendOneCount) {
  CInstance* player = Floating(oPlayer, "Ada");
  Global(gv::Player) = player->id;
  On(player->id, iv::Ammo)[0] = 5;
  On(player->id, iv::Ammo)[1] = 2;
  CInstance* a = GunFor(player);
  CInstance* b = GunFor(player);
  CInstance* piercing = GunFor(player);
  On(piercing->id, iv::AmmoType) = 1;
  Pull(a);
  EXPECT_EQ(Bullets(), 1u);
  EXPECT_EQ(On(player->id, iv::Ammo)[0].Real(), 4);
  EXPECT_EQ(Get(a, iv::TimesUsed), 1);
  StepGun(b);
  StepGun(piercing);
  EXPECT_EQ(Get(b, iv::Ammo), 4);
  EXPECT_EQ(Get(piercing, iv::Ammo), 2);
  Pull(b);
  EXPECT_EQ(On(player->id, iv::Ammo)[0].Real(), 3);
  EXPECT_EQ(On(player->id, iv::Ammo)[1].Real(), 2);
}

// The gun's holder is gone: it fires as a loose gun, from its own rounds, as its own firer.
TEST_F(GunFiringTest, AGunWhoseOwnerIsGoneFiresAsALooseGun) {
  CInstance* gun = GunFor(nullptr);
  On(gun->id, iv::Name) = "Orphan";
  On(gun->id, iv::Owner) = 987654;  // no such instance
  On(gun->id, iv::Ammo) = 3;
  Pull(gun);
  ASSERT_EQ(Bullets(), 1u);
  CInstance* bullet = InstancesOf(oBullet)[0];
  EXPECT_EQ(Get(bullet, iv::Firer), gun->id);
  EXPECT_EQ(Text(bullet, iv::FirerName), "Orphan");
  EXPECT_EQ(Get(gun, iv::Ammo), 2);
  EXPECT_TRUE(host_.Errors().Empty()) << host_.Errors().Last();
}

// Fired directly, a gun still naming a holder that is gone is its own firer: the bullet takes the
// gun's velocity and the gun takes the recoil.
TEST_F(GunFiringTest, AShotFromAGunWhoseOwnerIsGoneIsTheGunsOwn) {
  CInstance* gun = GunFor(nullptr);
  On(gun->id, iv::Name) = "Orphan";
  On(gun->id, iv::Owner) = 987654;  // no such instance
  On(gun->id, iv::xSpeed) = 10;
  On(gun->id, iv::ySpeed) = 0;
  Run(qsl_Script_GunFiresBulletInDirection, {gun->id, 0});
  ASSERT_EQ(Bullets(), 1u);
  CInstance* bullet = InstancesOf(oBullet)[0];
  EXPECT_EQ(Get(bullet, iv::Firer), gun->id);
  EXPECT_EQ(Text(bullet, iv::FirerName), "Orphan");
  const double speed = Get(gun, iv::BulletSpeed);
  EXPECT_NEAR(Get(bullet, iv::xSpeed), 10 + 0.9 * speed, 1e-2);
  EXPECT_NEAR(Get(gun, iv::xSpeed), 10 - 0.1 * speed, 1e-2);
  EXPECT_TRUE(host_.Errors().Empty()) << host_.Errors().Last();
}

TEST_F(GunFiringTest, ALooseGunStruckHardEnoughFiresOnItsNextStep) {
  for (double momentum : {2400.0, 2401.0}) {
    SCOPED_TRACE(momentum);
    const size_t before = Bullets();
    CInstance* gun = GunFor(nullptr);
    On(gun->id, iv::Ammo) = 1;
    On(gun->id, iv::ImpactMomentumSignal) = momentum;
    StepGun(gun);
    EXPECT_EQ(Bullets(), before);
    On(gun->id, iv::ImpactMomentumSignal) = 0;
    StepGun(gun);
    EXPECT_EQ(Bullets(), before + (momentum > 2400 ? 1 : 0));
  }
}

// In space each bullet keeps 0.9 of its speed on top of the firer's velocity, the firer taking
// the rest: once per projectile, opposite to that projectile, and each later bullet takes the
// firer's velocity with the earlier pushes.
TEST_F(GunFiringTest, AShotgunsFanPushesItsFirerOncePerProjectileInSpace) {
  CInstance* guard = Floating(oEnemy, "Guard");
  On(guard->id, iv::Ammo)[0] = 10;
  On(guard->id, iv::xSpeed) = 20;
  On(guard->id, iv::ySpeed) = -5;
  CInstance* gun = GunFor(guard);
  Run(qsl_Script_AddTraitToItem, {"Shotgun", gun->id});
  ASSERT_EQ(Get(gun, iv::Projectiles), 8);
  ASSERT_EQ(Get(gun, iv::Spread), 10);
  Pull(gun);
  const std::vector<CInstance*> bullets = InstancesOf(oBullet);
  ASSERT_EQ(bullets.size(), 8u);
  double vx = 20, vy = -5;
  const double speed = Get(gun, iv::BulletSpeed);
  for (size_t i = 0; i < bullets.size(); ++i) {
    SCOPED_TRACE(i);
    const double direction = -10 + i * 20.0 / 7;
    const double rad = direction * M_PI / 180;
    EXPECT_NEAR(Get(bullets[i], iv::MyImageAngle), direction, 1e-9);
    // Speeds are kept in single precision.
    EXPECT_NEAR(Get(bullets[i], iv::xSpeed), vx + 0.9 * speed * std::cos(rad), 1e-2);
    EXPECT_NEAR(Get(bullets[i], iv::ySpeed), vy - 0.9 * speed * std::sin(rad), 1e-2);
    vx -= 0.1 * speed * std::cos(rad);
    vy += 0.1 * speed * std::sin(rad);
  }
  EXPECT_NEAR(Get(guard, iv::xSpeed), vx, 1e-2);
  EXPECT_NEAR(Get(guard, iv::ySpeed), vy, 1e-2);
  EXPECT_EQ(Get(guard, iv::FiredGun), 1);
  EXPECT_EQ(Get(gun, iv::TimesUsed), 0);  // a guard's shots are not counted
}

TEST_F(GunFiringTest, AHackedShieldedGuardShootsHimself) {
  WatchAchievements();
  CInstance* guard = Floating(oEnemy, "Guard");
  On(guard->id, iv::Ammo)[0] = 4;
  On(guard->id, iv::Hacked) = 1;
  for (int k = 0; k < 14; ++k) On(guard->id, iv::Kit)[k] = 0;
  On(guard->id, iv::Kit)[4] = 1;  // the shield kit
  CInstance* gun = GunFor(guard);
  Pull(gun);
  EXPECT_EQ(Bullets(), 0u);
  EXPECT_EQ(Get(guard, iv::DamageSignal), 1);
  // Hacked, its own shield lets its own lethal round through: it is killed.
  EXPECT_EQ(Get(guard, iv::Conscious), 0);
  bool unlocked = false;
  for (const auto& r : Answered("UnlockAchievement")) unlocked = unlocked || r.args[0].Text() == "ACH_SHOOT_SELF";
  EXPECT_TRUE(unlocked);
  EXPECT_EQ(On(guard->id, iv::Ammo)[0].Real(), 3);
}

// Not hacked (a hack below one whole is none), a shielded guard shoots as any guard does.
TEST_F(GunFiringTest, AShieldedGuardNotHackedShootsOut) {
  for (const double hacked : {0.0, 0.9}) {
    SCOPED_TRACE(hacked);
    CInstance* guard = Floating(oEnemy, "Guard");
    On(guard->id, iv::Ammo)[0] = 4;
    On(guard->id, iv::Hacked) = hacked;
    for (int k = 0; k < 14; ++k) On(guard->id, iv::Kit)[k] = 0;
    On(guard->id, iv::Kit)[4] = 1;  // the shield kit
    On(guard->id, iv::DamageSignal) = 0;
    const size_t before = Bullets();
    CInstance* gun = GunFor(guard);
    Pull(gun);
    EXPECT_EQ(Bullets(), before + 1);
    EXPECT_EQ(Get(guard, iv::DamageSignal), 0);
  }
}

TEST_F(GunFiringTest, TheMultiballFansFiveGrenadesFromThreeCharges) {
  CInstance* player = Floating(oPlayer, "Ada");
  Global(gv::Player) = player->id;
  CInstance* ball = GunFor(player, oGrenadeGun);
  EXPECT_EQ(Text(ball, iv::Name), "The Multiball");
  EXPECT_EQ(Text(ball, iv::Description), "Fires 5 grenades at a time.");
  EXPECT_EQ(Get(ball, iv::Uses), 3);
  EXPECT_EQ(Get(ball, iv::Rechargeable), 1);
  Pull(ball);
  const std::vector<CInstance*> grenades = InstancesOf(oGrenade);
  ASSERT_EQ(grenades.size(), 5u);
  EXPECT_EQ(Bullets(), 0u);
  for (size_t i = 0; i < grenades.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(Get(grenades[i], iv::MyImageAngle), -5 + 2.5 * i, 1e-9);
    EXPECT_EQ(Run(qsl_Script_ItemHasAllTraits, {grenades[i]->id, "Timed", "Explosive"}).Real(), 1);
    EXPECT_EQ(Get(grenades[i], iv::Generated), 1);
  }
  EXPECT_EQ(Get(ball, iv::Uses), 2);
  for (int shot = 2; shot <= 3; ++shot) {
    StepGun(ball, 41);
    Pull(ball);
  }
  EXPECT_EQ(InstancesOf(oGrenade).size(), 15u);
  EXPECT_EQ(Get(ball, iv::Uses), 0);
  StepGun(ball, 41);
  sounds_.Clear();
  Pull(ball);  // the fourth use clicks; the Multiball is kept to be restocked
  EXPECT_EQ(InstancesOf(oGrenade).size(), 15u);
  ASSERT_EQ(Pitches().size(), 1u);
  EXPECT_EQ(Pitches()[0].sound, aGunCockFinish);
  EXPECT_FALSE(ball->marked);
}

}  // namespace
