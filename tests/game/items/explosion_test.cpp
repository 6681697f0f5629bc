// Grenade blasts aboard generated ships: who is reached (strictly inside the radius, of the same
// ship), how hard the reached are pushed, and a window reached on the radius itself.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/resources.h"
#include "game/script/script.h"
#include "game/interior/interior_fixture.h"
#include "object/instance.h"
#include "object/instance_id_map.h"

using namespace game;

namespace {

class ExplosionTest : public InteriorTest {
 protected:
  // The push a person got, read back from its speed in the ship's frame and its new facing.
  struct Push {
    double speed, direction, facing;
  };
  static Push PushOf(const Value& person) {
    const double fore = On(person, iv::ForeSpeed).Real(), starboard = On(person, iv::StarboardSpeed).Real();
    double direction = std::atan2(-starboard, fore) * 180 / M_PI;
    if (direction < 0) direction += 360;
    return {std::hypot(fore, starboard), direction, On(person, iv::MyImageAngle).Real()};
  }
  static void StandStill(const Value& person) {
    On(person, iv::ForeSpeed) = 0;
    On(person, iv::StarboardSpeed) = 0;
  }
  // The middle of the ship's first module, where nothing stands between a blast and a person.
  std::pair<double, double> Middle(CInstance* ship) {
    const Value module = On(ship->id, iv::ModuleList)[0];
    return {On(module, iv::Fore).Real(), On(module, iv::Starboard).Real()};
  }
};

TEST_F(ExplosionTest, APersonExactlyOnTheRadiusIsOutside) {
  CInstance* ship = Ship(51);
  auto [fore, starboard] = Middle(ship);
  const Value guard = PutAboard(ship, oEnemy, fore + 60, starboard);
  struct Case {
    double radius;
    bool reached;
  };
  for (const Case c : {Case{60, false}, Case{60.001, true}, Case{59, false}}) {
    for (double clearLine : {0.0, 1.0}) {
      const Value in = RunOn(qsl_Script_IsInExplosion, guard, {fore, starboard, c.radius, clearLine, ship->id});
      EXPECT_EQ(in.Real(), c.reached ? 1 : 0) << c.radius;
    }
  }
}

TEST_F(ExplosionTest, NothingOfAnotherShipOrInSpaceIsReachedFromAboard) {
  CInstance* ship = Ship(52);
  auto [fore, starboard] = Middle(ship);
  CInstance* other = NewShip(1);
  const Value there = PutAboard(ship, oEnemy, fore, starboard);
  On(there, iv::Parent) = other->id;
  const Value floating = PutAboard(ship, oEnemy, fore, starboard);
  On(floating, iv::Parent) = floating;
  const Value here = PutAboard(ship, oEnemy, fore + 10, starboard);
  for (const Value& p : {there, floating, here}) StandStill(p);
  On(floating, iv::xSpeed) = 0;
  On(floating, iv::ySpeed) = 0;
  const Value lethal = Mask({0, 2});
  Run(qsl_Script_ExplodeOnShip, {fore, starboard, 0, lethal, 128, 600, ship->id});
  EXPECT_EQ(On(here, iv::DamageSignal).Real(), 1);
  EXPECT_FALSE(On(there, iv::DamageSignal).Real() > 0);
  EXPECT_FALSE(On(floating, iv::DamageSignal).Real() > 0);
  EXPECT_GT(PushOf(here).speed, 0);
  EXPECT_EQ(PushOf(there).speed, 0);
  EXPECT_EQ(On(floating, iv::xSpeed).Real(), 0);
  EXPECT_EQ(On(floating, iv::ySpeed).Real(), 0);
}

// In space a blast reaches the people drifting within its radius (strictly), never one aboard a
// ship, gives them its damage and pushes them through space at 1500 at the centre falling to
// nothing at the radius.
TEST_F(ExplosionTest, InSpaceTheBlastReachesOnlyThePeopleAdriftWithinItsRadius) {
  CInstance* ship = Ship(54);
  auto [fore, starboard] = Middle(ship);
  const Value aboard = PutAboard(ship, oEnemy, fore, starboard);
  const auto adrift = [&](double x, double y) {
    const Value p = PutAboard(ship, oEnemy, fore, starboard);
    Run(qsl_Script_RemoveFromParentsContents, {p});
    On(p, iv::Parent) = p;
    InstanceTable_Lookup(static_cast<int32_t>(p.Int()))->x = static_cast<float>(x);
    InstanceTable_Lookup(static_cast<int32_t>(p.Int()))->y = static_cast<float>(y);
    On(p, iv::xSpeed) = 0;
    On(p, iv::ySpeed) = 0;
    On(p, iv::DamageSignal) = 0;
    return p;
  };
  const double cx = 90000, cy = 90000;
  const Value half = adrift(cx + 64, cy), edge = adrift(cx, cy + 128);
  // Aboard, though its room position lies within the blast.
  InstanceTable_Lookup(static_cast<int32_t>(aboard.Int()))->x = static_cast<float>(cx - 10);
  InstanceTable_Lookup(static_cast<int32_t>(aboard.Int()))->y = static_cast<float>(cy);
  StandStill(aboard);
  const double aboardX = On(aboard, iv::xSpeed).Real();
  On(aboard, iv::DamageSignal) = 0;
  Run(qsl_Script_ExplodeInSpace, {cx, cy, 0, 0, 0, Mask({0, 2}), 128});
  EXPECT_EQ(On(half, iv::DamageSignal).Real(), 1);
  EXPECT_NEAR(On(half, iv::xSpeed).Real(), 750, 1e-3);
  EXPECT_NEAR(On(half, iv::ySpeed).Real(), 0, 1e-3);
  EXPECT_NEAR(On(half, iv::MyImageAngle).Real(), 180, 1e-6);
  EXPECT_FALSE(On(edge, iv::DamageSignal).Real() > 0);
  EXPECT_EQ(On(edge, iv::ySpeed).Real(), 0);
  EXPECT_FALSE(On(aboard, iv::DamageSignal).Real() > 0);
  EXPECT_EQ(On(aboard, iv::xSpeed).Real(), aboardX);
  EXPECT_EQ(PushOf(aboard).speed, 0);
}

// 1500 at the centre (backwards from the facing there), falling to nothing at the edge; only the
// reached are pushed, and only by a harmful blast.
TEST_F(ExplosionTest, TheCentrePushesAt1500FallingToNothingAtTheEdge) {
  CInstance* ship = Ship(53);
  auto [fore, starboard] = Middle(ship);
  const Value centre = PutAboard(ship, oEnemy, fore, starboard);
  On(centre, iv::MyImageAngle) = 30;
  const Value half = PutAboard(ship, oEnemy, fore + 64, starboard);
  const Value outside = PutAboard(ship, oEnemy, fore, starboard + 128);
  for (const Value& p : {centre, half, outside}) StandStill(p);
  Run(qsl_Script_ExplodeOnShip, {fore, starboard, 0, Mask({1, 2}), 128, 600, ship->id});
  // The centre is pushed backwards from its facing of 30, and turns to face the blast.
  EXPECT_NEAR(PushOf(centre).speed, 1500, 1e-3);
  EXPECT_NEAR(PushOf(centre).direction, 210, 1e-3);
  EXPECT_NEAR(PushOf(centre).facing, 30, 1e-6);
  EXPECT_NEAR(PushOf(half).speed, 750, 1e-3);
  EXPECT_NEAR(PushOf(half).direction, 0, 1e-3);
  EXPECT_NEAR(PushOf(half).facing, 180, 1e-6);
  EXPECT_EQ(PushOf(outside).speed, 0);
  EXPECT_FALSE(On(outside, iv::DamageSignal).Real() > 0);
  for (const Value& p : {centre, half, outside}) StandStill(p);
  Run(qsl_Script_ExplodeOnShip, {fore, starboard, 0, Mask({5}), 128, 600, ship->id});
  for (const Value& p : {centre, half, outside}) EXPECT_EQ(PushOf(p).speed, 0);
}

// A pane whose edge lies exactly on the radius is reached (the point tested, one unit outside
// the pane on the blast's side, is then inside); half a unit farther it is not.
TEST_F(ExplosionTest, AWindowWhoseEdgeIsOnTheRadiusIsReached) {
  for (int32_t seed = 1; seed < 60; ++seed) {
    CInstance* ship = Ship(seed, seed % 4);
    std::vector<Value> panes = ContentsOf(ship, oWindowGlass);
    if (panes.empty()) {
      DiscardShip(ship);
      continue;
    }
    const Value pane = panes.front();
    const double angle = On(pane, iv::MyImageAngle).Real();
    // Inward, across the pane: from its middle back into its module.
    const double inwardFore = -std::cos(angle * M_PI / 180), inwardStarboard = std::sin(angle * M_PI / 180);
    const double half = 16;  // the pane's half thickness across it
    const double radius = 40;
    struct Case {
      double beyond;
      bool reached;
    };
    for (const Case c : {Case{0, true}, Case{0.5, false}}) {
      On(pane, iv::DamageSignal) = 0;
      const double reach = half + radius + c.beyond;
      const double f = On(pane, iv::Fore).Real() + inwardFore * reach;
      const double s = On(pane, iv::Starboard).Real() + inwardStarboard * reach;
      Run(qsl_Script_DamageWindowsInRadius, {f, s, radius, Mask({0}), ship->id});
      EXPECT_EQ(On(pane, iv::DamageSignal).Real() > 0, c.reached)
          << "seed " << seed << " beyond " << c.beyond << " angle " << angle << " at " << f << "," << s << " box "
          << On(pane, iv::AftMost).Real() << ".." << On(pane, iv::ForeMost).Real() << " x "
          << On(pane, iv::PortMost).Real() << ".." << On(pane, iv::StarboardMost).Real();
    }
    return;
  }
  FAIL() << "no ship with a window";
}

}  // namespace
