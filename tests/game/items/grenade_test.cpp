// Grenades aboard generated ships: the timed fuse in game seconds, the proximity trigger (a
// conscious guard nearer than 64 with a clear line), remote detonation of every armed remote
// grenade, and the pick-up that disarms; the grenade launcher's grenade braking to a stop at the
// cursor (its speed capped), and the Everything Gun firing the loose items within its range.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/resources.h"
#include "game/script/script.h"
#include "game/interior/interior_fixture.h"
#include "draws_in_order.h"
#include "object/instance.h"
#include "value/random.h"
#include "object/instance_id_map.h"

using namespace game;

namespace {

class GrenadeTest : public InteriorTest {
 protected:
  // An armed explosive grenade with one use in the middle of the ship's first module.
  Value Grenade(CInstance* ship, const char* trigger) {
    const Value module = On(ship->id, iv::ModuleList)[0];
    fore_ = On(module, iv::Fore).Real();
    starboard_ = On(module, iv::Starboard).Real();
    const Value g = PutAboard(ship, oGrenade, fore_, starboard_);
    On(g, iv::Trigger) = trigger;
    On(g, iv::DamageType) = "Explosive";
    On(g, iv::GrenadeDamageMask) = Mask({0, 2});
    On(g, iv::Generated) = 1;
    On(g, iv::Uses) = 1;
    On(g, iv::Carried) = 0;
    On(g, iv::Rechargeable) = 0;
    On(g, iv::ForeSpeed) = 0;
    On(g, iv::StarboardSpeed) = 0;
    On(g, iv::Armed) = 1;
    Place(g, 0, 0);
    return g;
  }
  // Puts the instance `dFore`, `dStarboard` from the grenade's place, in the ship's frame and in the
  // room alike (the test ship lies unturned).
  void Place(const Value& id, double dFore, double dStarboard) {
    On(id, iv::Fore) = fore_ + dFore;
    On(id, iv::Starboard) = starboard_ + dStarboard;
    CInstance* in = InstanceTable_Lookup(static_cast<int32_t>(id.Int()));
    in->x = static_cast<float>(1000 + fore_ + dFore);
    in->y = static_cast<float>(1000 + starboard_ + dStarboard);
  }
  void StepGrenade(const Value& g) { RunOn(qsl_Object_oGrenade_Step_0, g); }
  double fore_ = 0, starboard_ = 0;
};

TEST_F(GrenadeTest, ATimedGrenadeGoesOffAboutOneAndAHalfGameSecondsAfterTheThrow) {
  for (double scale : {1.0, 0.5}) {
    SCOPED_TRACE(scale);
    CInstance* ship = Ship(61);
    Global(gv::TimeScale) = scale;
    const Value g = Grenade(ship, "Timed");
    int steps = 0;
    while (Stands(g) && steps < 1000) {
      StepGrenade(g);
      steps += 1;
    }
    EXPECT_NEAR(steps, 90 / scale + 1, 1);
    Global(gv::TimeScale) = 1;
    for (CInstance* s : ShipgenTest::LiveOf(oShip)) DiscardShip(s);
  }
}

TEST_F(GrenadeTest, AProximityGrenadeWantsAConsciousGuardNearerThan64) {
  struct Case {
    const char* what;
    double distance;
    const char* state;
    bool goesOff;
  };
  const Case cases[] = {{"63.9 away", 63.9, "Idle", true},
                        {"64 away", 64, "Idle", false},
                        {"out cold on it", 0, "Down", false},
                        {"20 away", 20, "Patrolling", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CInstance* ship = Ship(62);
    const Value g = Grenade(ship, "Proximity");
    const Value guard = PutAboard(ship, oEnemy, 0, 0);
    On(guard, iv::State) = c.state;
    Place(guard, c.distance, 0);
    StepGrenade(g);
    EXPECT_EQ(!Stands(g), c.goesOff);
    if (c.goesOff) {
      EXPECT_EQ(On(guard, iv::DamageSignal).Real(), 1);
    }
    DiscardShip(ship);
  }
}

TEST_F(GrenadeTest, RemoteDetonationSetsOffEveryArmedRemoteGrenadeOnly) {
  CInstance* ship = Ship(63);
  const Value armed = Grenade(ship, "Remote");
  const Value spent = Grenade(ship, "Remote");
  On(spent, iv::Uses) = 0;
  const Value unarmed = Grenade(ship, "Remote");
  On(unarmed, iv::Armed) = 0;
  const Value timed = Grenade(ship, "Timed");
  EXPECT_EQ(Run(qsl_Script_GetRemoteGrenadeCount).Real(), 1);
  Run(qsl_Script_DetonateRemoteGrenades);
  EXPECT_EQ(On(armed, iv::RemoteTriggerSignal).Real(), 1);
  EXPECT_EQ(On(spent, iv::RemoteTriggerSignal).Real(), 1);
  EXPECT_EQ(On(unarmed, iv::RemoteTriggerSignal).Real(), 0);
  EXPECT_EQ(On(timed, iv::RemoteTriggerSignal).Real(), 0);
  StepGrenade(armed);
  EXPECT_FALSE(Stands(armed));
  StepGrenade(spent);  // no use left: the signal is taken, nothing goes off
  EXPECT_TRUE(Stands(spent));
  EXPECT_EQ(On(spent, iv::RemoteTriggerSignal).Real(), 0);
}

TEST_F(GrenadeTest, PickedUpArmedItIsDisarmedAndKeepsItsFuse) {
  CInstance* ship = Ship(64);
  const Value g = Grenade(ship, "Timed");
  for (int i = 0; i < 30; ++i) StepGrenade(g);
  On(g, iv::Carried) = 1;
  StepGrenade(g);
  EXPECT_EQ(On(g, iv::Armed).Real(), 0);
  for (int i = 0; i < 200; ++i) StepGrenade(g);
  EXPECT_TRUE(Stands(g));
  EXPECT_NEAR(On(g, iv::SecondsUntilDetonation).Real(), 1.0, 1e-9);
}

// An impact grenade goes off on the impact signal, or once it lies still: both speeds under 0.1
// (exactly 0.1 on either is still moving); the signal is taken every armed step, gone off or not.
TEST_F(GrenadeTest, AnImpactGrenadeGoesOffOnTheSignalOrAtRestUnderATenthEitherWay) {
  const struct {
    const char* what;
    double signal, foreSpeed, starboardSpeed;
    bool goesOff;
  } cases[] = {{"moving", 0, 5, 0, false},       {"moving to starboard", 0, 0, -5, false},
               {"signalled", 1, 5, 5, true},     {"at rest", 0, 0.05, -0.05, true},
               {"0.1 fore", 0, 0.1, 0, false},   {"0.1 to port", 0, 0, -0.1, false},
               {"just under", 0, 0.0999, 0.0999, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CInstance* ship = Ship(65);
    const Value g = Grenade(ship, "Impact");
    On(g, iv::Uses) = 2;  // so that the grenade stands after going off, its state read back
    On(g, iv::ImpactSignal) = c.signal;
    On(g, iv::ForeSpeed) = c.foreSpeed;
    On(g, iv::StarboardSpeed) = c.starboardSpeed;
    StepGrenade(g);
    ASSERT_TRUE(Stands(g));
    EXPECT_EQ(On(g, iv::Uses).Real(), c.goesOff ? 1 : 2);
    EXPECT_EQ(On(g, iv::TimesUsed).Real(), c.goesOff ? 1 : 0);
    EXPECT_EQ(On(g, iv::Armed).Real(), c.goesOff ? 0 : 1);
    EXPECT_EQ(On(g, iv::ImpactSignal).Real(), 0);
    DiscardShip(ship);
  }
}

// Stuck to a guard aboard, the grenade rides at the guard's place; a guard knocked out lets a grenade
// that is not sticky fall off with a tenth of the guard's speed and a push of up to 120 either way;
// a sticky one stays; a guard that is gone lets it go where it lies.
TEST_F(GrenadeTest, StuckToAGuardItRidesAlongAndFallsOffAKnockedOutOneUnlessSticky) {
  const struct {
    const char* what;
    const char* state;
    double sticky;
    bool fallsOff;
  } cases[] = {{"awake", "Idle", 0, false}, {"out cold", "Down", 0, true}, {"out cold, sticky", "Down", 1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CInstance* ship = Ship(66);
    const Value g = Grenade(ship, "Remote");
    On(g, iv::Sticky) = c.sticky;
    const Value guard = PutAboard(ship, oEnemy, 0, 0);
    On(guard, iv::State) = c.state;
    Place(guard, 30, -20);
    On(guard, iv::ForeSpeed) = 30000;
    On(guard, iv::StarboardSpeed) = -60000;
    On(g, iv::StuckTo) = guard;
    // The pushes are the next two draws of the random stream, each added to its tenth.
    Random_SetSeed(158);
    const double pushFore = random_range(-120, 120).Real(), pushStarboard = random_range(-120, 120).Real();
    Random_SetSeed(158);
    StepGrenade(g);
    EXPECT_EQ(On(g, iv::Fore).Real(), fore_ + 30);
    EXPECT_EQ(On(g, iv::Starboard).Real(), starboard_ - 20);
    EXPECT_TRUE(Value(On(g, iv::Parent)) == Value(ship->id));
    if (c.fallsOff) {
      EXPECT_EQ(On(g, iv::StuckTo).Real(), oNoone);
      EXPECT_NEAR(On(g, iv::ForeSpeed).Real(), 3000, 120);
      EXPECT_NEAR(On(g, iv::StarboardSpeed).Real(), -6000, 120);
      EXPECT_DOUBLE_EQ(On(g, iv::ForeSpeed).Real(), 3000 + pushFore);
      EXPECT_DOUBLE_EQ(On(g, iv::StarboardSpeed).Real(), -6000 + pushStarboard);
    } else {
      EXPECT_TRUE(Value(On(g, iv::StuckTo)) == guard);
      EXPECT_EQ(On(g, iv::ForeSpeed).Real(), 0);
      EXPECT_EQ(On(g, iv::StarboardSpeed).Real(), 0);
    }
    DiscardShip(ship);
  }
  CInstance* ship = Ship(67);
  const Value g = Grenade(ship, "Remote");
  const Value guard = PutAboard(ship, oEnemy, 0, 0);
  Place(guard, 30, -20);
  On(g, iv::StuckTo) = guard;
  Run(qsl_Script_DestroyContents, {guard});
  StepGrenade(g);
  EXPECT_EQ(On(g, iv::StuckTo).Real(), oNoone);
  EXPECT_EQ(On(g, iv::Fore).Real(), fore_);
  DiscardShip(ship);
}

// Stuck to a guard adrift, the grenade leaves the ship for the guard's place, and falls off a
// knocked-out one with the guard's whole speed and a push of up to 120 either way.
TEST_F(GrenadeTest, StuckToAGuardAdriftItLeavesTheShipAndFallsOffWithTheGuardsSpeed) {
  CInstance* ship = Ship(68);
  const Value g = Grenade(ship, "Remote");
  const Value guard = instance_create(700, 400, oEnemy);
  On(guard, iv::State) = "Down";
  On(guard, iv::xSpeed) = 5;
  On(guard, iv::ySpeed) = -7;
  On(g, iv::StuckTo) = guard;
  Random_SetSeed(158);
  const double pushX = random_range(-120, 120).Real(), pushY = random_range(-120, 120).Real();
  Random_SetSeed(158);
  StepGrenade(g);
  EXPECT_FALSE(Truth(HasParent(g)));
  EXPECT_EQ(On(g, iv::StuckTo).Real(), oNoone);
  EXPECT_DOUBLE_EQ(On(g, iv::xSpeed).Real(), 5 + pushX);
  EXPECT_DOUBLE_EQ(On(g, iv::ySpeed).Real(), -7 + pushY);
  DiscardShip(ship);
}

// On the floor a grenade shows only where the player can see into the ship (or where it is for
// sale, or loose in space); armed with a use left, its blast circle is added over the floor at the
// blast radius's size, a timed one's fuse ring before it, a proximity one's trigger circle after it
// in white outline. Carried, it draws nothing of its own.
TEST_F(GrenadeTest, AGrenadeOnTheFloorDrawsItsBodyItsBlastCircleAndItsTrigger) {
  DrawsInOrder recorded({"draw_set_blend_mode", "draw_circle"});
  ManifestSpriteSizes sizes;
  CInstance* ship = Ship(68);
  const Value g = Grenade(ship, "Timed");
  On(g, bv::x) = 300;
  On(g, bv::y) = 200;
  On(g, bv::sprite_index) = sGrenadeLauncher;
  On(g, bv::image_index) = 2;
  On(g, bv::image_xscale) = 0.5;
  On(g, bv::image_angle) = 40;
  On(g, bv::image_blend) = 255;
  On(g, bv::image_alpha) = 0.75;
  On(g, iv::TriggerSprite) = sNull;
  On(g, iv::BlastRadius) = 96;
  On(g, iv::TimerSeconds) = 4;
  On(g, iv::SecondsUntilDetonation) = 1;
  On(g, iv::TriggerRadius) = 64;
  const std::string body = "draw_sprite_ext " + std::to_string(static_cast<int>(On(g, bv::sprite_index).Real())) +
                           " 2 300 200 0.5 0.5 40 255 0.75";
  const std::string fuse = "draw_sprite_ext " + std::to_string(sProgressRing) + " 44 300 200 1 1 90 16777215 0.5";
  const std::string blast = "draw_sprite_ext " + std::to_string(sHeatCircleWarning) + " 0 300 200 1.5 1.5 0 16777215 1";
  const auto drawn = [&] {
    host_.ClearCalls();
    RunOn(qsl_Object_oGrenade_Draw_0, g);
    return DrawRows(host_, {"draw_set_blend_mode", "draw_sprite_ext", "draw_circle", "draw_set_colour"});
  };
  const Value parent = On(g, iv::Parent);
  const struct {
    const char* what;
    const char* trigger;
    double revealed, forSale, armed, uses, secondsLeft;
    bool loose;
    std::vector<std::string> rows;
  } cases[] = {
      {"hidden aboard", "Timed", 0, 0, 0, 1, 1, false, {}},
      {"seen aboard", "Timed", 1, 0, 0, 1, 1, false, {body}},
      {"for sale", "Timed", 0, 1, 0, 1, 1, false, {body}},
      {"loose in space", "Timed", 0, 0, 0, 1, 1, true, {body}},
      {"armed, timed", "Timed", 1, 0, 1, 1, 1, false,
       {body, "draw_set_blend_mode 1", fuse, "draw_set_blend_mode 0", "draw_set_blend_mode 1", blast, "draw_set_blend_mode 0"}},
      {"armed, fuse run out", "Timed", 1, 0, 1, 1, 0, false,
       {body, "draw_set_blend_mode 1", blast, "draw_set_blend_mode 0"}},
      {"armed, proximity", "Proximity", 1, 0, 1, 1, 1, false,
       {body, "draw_set_blend_mode 1", blast, "draw_set_blend_mode 0", "draw_set_colour 16777215",
        "draw_circle 300 200 64 1"}},
      {"armed, remote", "Remote", 1, 0, 1, 1, 1, false,
       {body, "draw_set_blend_mode 1", blast, "draw_set_blend_mode 0"}},
      {"armed, no use left", "Proximity", 1, 0, 1, 0.99, 1, false, {body}},
      {"set, not armed", "Proximity", 1, 0, 2, 1, 1, false, {body}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    On(g, iv::Parent) = c.loose ? g : parent;
    On(parent, iv::InteriorRevealed) = c.revealed;
    On(g, iv::ForSale) = c.forSale;
    On(g, iv::Trigger) = c.trigger;
    On(g, iv::Armed) = c.armed;
    On(g, iv::Uses) = c.uses;
    On(g, iv::SecondsUntilDetonation) = c.secondsLeft;
    EXPECT_EQ(drawn(), c.rows) << c.what;
  }
  // A trigger's own art lies over the body, in the body's frame 0 and its look.
  On(g, iv::Armed) = 0;
  On(g, iv::TriggerSprite) = sHeatCircleWarning;
  EXPECT_EQ(drawn(), (std::vector<std::string>{
                         body, "draw_sprite_ext " + std::to_string(sHeatCircleWarning) + " 0 300 200 0.5 0.5 40 255 0.75"}));
  On(g, iv::Carried) = 1;
  EXPECT_TRUE(drawn().empty());
  On(g, iv::Carried) = 0;
  On(g, iv::Parent) = parent;
  DiscardShip(ship);
}

class LauncherTest : public InteriorTest {
 protected:
  static CInstance* At(const Value& id) { return InstanceTable_Lookup(static_cast<int32_t>(id.Int())); }
  // The player aboard, at room (1000, 1000), facing fore, holding the item.
  Value Holding(CInstance* ship, int32_t object) {
    player_ = PutPlayer(ship, 300, 300);
    At(player_)->x = 1000;
    At(player_)->y = 1000;
    On(player_, iv::MyImageAngle) = 0;
    On(player_, iv::Radius) = 10;
    const Value item = Spawn(object)->id;
    On(item, iv::Generated) = 1;
    On(item, iv::Carried) = 1;
    On(item, iv::Owner) = player_;
    return item;
  }
  Value player_;
};

TEST_F(LauncherTest, TheLaunchedGrenadeBrakesToAStopAtTheCursorUpToTheCap) {
  struct Case {
    double distance, speed;
  };
  for (const Case c : {Case{500, std::sqrt(2 * 500 * 900.0)}, Case{14000, 5000}}) {
    SCOPED_TRACE(c.distance);
    CInstance* ship = Ship(91);
    const Value launcher = Holding(ship, oGrenadeLauncher);
    On(launcher, iv::Uses) = 1;
    CInstance* cursor = Make(oCursor, static_cast<float>(1000 + c.distance), 1000);
    (void)cursor;
    On(launcher, iv::Activate) = 1;
    const size_t before = ContentsOf(ship, oGrenade).size();
    RunOn(qsl_Object_oGrenadeLauncher_Step_0, launcher);
    std::vector<Value> grenades = ContentsOf(ship, oGrenade);
    ASSERT_EQ(grenades.size(), before + 1);
    const Value g = grenades.back();
    EXPECT_NEAR(On(g, iv::ForeSpeed).Real(), c.speed, 0.01);
    EXPECT_NEAR(On(g, iv::StarboardSpeed).Real(), 0, 0.01);
    EXPECT_EQ(On(g, iv::Armed).Real(), 1);
    EXPECT_EQ(On(launcher, iv::Uses).Real(), 0);
    EXPECT_EQ(On(launcher, iv::Activate).Real(), 0);
    // Used again with no charge left, it launches nothing.
    On(launcher, iv::Activate) = 1;
    RunOn(qsl_Object_oGrenadeLauncher_Step_0, launcher);
    EXPECT_EQ(ContentsOf(ship, oGrenade).size(), before + 1);
    Global(gv::Player) = oNoone;
    DiscardShip(ship);
  }
}

TEST_F(LauncherTest, TheEverythingGunFiresTheLooseItemsInRange) {
  CInstance* ship = Ship(92);
  const Value gun = Holding(ship, oEverythingGun);
  struct Thing {
    int32_t object;
    double distance;
    bool carried, fired;
  };
  const Thing things[] = {{oGrenade, 100, false, true},
                          {oGrenade, 512, false, true},
                          {oGrenade, 513, false, false},
                          {oGrenade, 50, true, false}};
  std::vector<Value> made;
  for (const Thing& t : things) {
    const Value item = PutAboard(ship, t.object, 300 + t.distance, 300);
    At(item)->x = static_cast<float>(1000 + t.distance);
    At(item)->y = 1000;
    On(item, iv::Armed) = 0;
    On(item, iv::ForeSpeed) = 0;
    if (t.carried) On(item, iv::Owner) = player_;
    made.push_back(item);
  }
  On(gun, iv::Activate) = 1;
  RunOn(qsl_Object_oEverythingGun_Step_0, gun);
  for (size_t i = 0; i < made.size(); ++i) {
    SCOPED_TRACE(i);
    const double speed = std::hypot(On(made[i], iv::ForeSpeed).Real(), On(made[i], iv::StarboardSpeed).Real());
    EXPECT_NEAR(speed, things[i].fired ? 2000 : 0, 0.01);
    EXPECT_EQ(On(made[i], iv::Armed).Real(), things[i].fired ? 1 : 0);
    if (things[i].fired) {
      EXPECT_EQ(On(made[i], iv::Fore).Real(), 300 + 11);
    }
  }
  EXPECT_EQ(On(gun, iv::TimesUsed).Real(), 1);
  EXPECT_NEAR(On(gun, iv::SecondsUntilReady).Real(), 0.25, 1e-9);
  EXPECT_EQ(On(gun, iv::Activate).Real(), 0);
}

}  // namespace
