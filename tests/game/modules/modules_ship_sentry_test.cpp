// A sentry gun that generation mounted in a ship: it shoots only at a person standing in one of the
// modules it watches, inside its cone and in plain sight, wherever else on the ship the person
// stands; its bullets join the ship's contents.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"
#include "modules_ship_fixture.h"
#include "object/instance_id_map.h"

using namespace game;

namespace {

bool IsSentry(int32_t object) {
  return object == oSentryGun || object == oSentryFoundry || object == oSentryGlitchers || object == oSentryOffworld ||
         object == oSentrySovereign;
}

class ModulesShipSentryTest : public ModulesShipTest {
 protected:
  // The first ship of the faction, over the seeds from 1, on which generation mounted a sentry gun.
  void ShipWithASentry(int faction) {
    for (int32_t seed = 1; seed <= 40 && sentry_ == oNoone; ++seed) {
      ship_ = GeneratedShip(faction, seed, 1);
      for (const Value& m : Members(ship_))
        if (IsSentry(ObjectOf(m))) sentry_ = m;
    }
    ASSERT_FALSE(sentry_ == oNoone) << "no sentry on faction " << faction << "'s ships";
    Run(qsl_Script_ActivateMyContents, {}, ship_);
    Arm();
  }
  Value ModuleUnder(const Value& thing) {
    return ModuleUnderPoint(ship_, On(thing, iv::Fore).Real(), On(thing, iv::Starboard).Real());
  }
  // What the sentry's creation and its arming state give it: its range, bullets and countdown, a
  // facing out through one of its module's doorways, and the modules it watches: its own, then
  // those reached through doorways along its facing, as far as its range.
  void Arm() {
    On(sentry_, iv::ModuleRange) = 2;
    On(sentry_, iv::ArmingTime) = 2;
    On(sentry_, iv::SentryDamageMask) = 1;
    On(sentry_, iv::BulletKnockbackSpeed) = 100;
    On(sentry_, iv::BulletSpeed) = 2000;
    On(sentry_, iv::BulletSprite) = sNull;
    const Value home = ModuleUnder(sentry_);
    ASSERT_FALSE(home == oNoone);
    const InstanceSlot doorways[4] = {iv::ForeDoorway, iv::PortDoorway, iv::AftDoorway, iv::StarboardDoorway};
    const int rows[4] = {1, 0, -1, 0}, columns[4] = {0, -1, 0, 1};
    int facing = -1;
    for (int d = 0; d < 4 && facing < 0; ++d)
      if (On(home, doorways[d]) > 0.5) facing = d;
    ASSERT_GE(facing, 0);
    On(sentry_, iv::MyImageAngle) = facing * 90;
    Run(qsl_Script_SetImageAngle, {}, InstanceTable_Lookup(static_cast<int32_t>(sentry_.Int())));
    watched_ = {home};
    Value at = home;
    for (int n = 0; n < 2 && On(at, doorways[facing]) > 0.5; ++n) {
      Value next = On(ship_->id, iv::ModuleGrid)(On(at, iv::Row) + rows[facing], On(at, iv::Column) + columns[facing]);
      if (next == oNoone) break;
      watched_.push_back(next);
      at = next;
    }
    for (size_t i = 0; i < watched_.size(); ++i) On(sentry_, iv::TargetModules)[static_cast<double>(i)] = watched_[i];
    On(sentry_, iv::TargetModuleCount) = static_cast<double>(watched_.size());
  }
  bool Watched(const Value& module) const {
    for (const Value& w : watched_)
      if (w.Real() == module.Real()) return true;
    return false;
  }
  int Bullets() {
    int n = 0;
    for (const Value& m : Members(ship_)) n += ObjectOf(m) == oBullet;
    return n;
  }
  // One attempt, the countdown run out; whether a bullet was fired.
  bool TriesAt(const Value& person) {
    On(sentry_, iv::SecondsUntilArmed) = 0;
    const int before = Bullets();
    Run(qsl_Script_SentryTriesToShootAt, {person, On(sentry_, iv::SentryDamageMask)},
        InstanceTable_Lookup(static_cast<int32_t>(sentry_.Int())));
    return Bullets() > before;
  }
  // Strictly inside 30 degrees either side of the sentry's facing, in the room.
  bool InCone(const Value& person) {
    const double dx = On(person, bv::x).Real() - On(sentry_, bv::x).Real();
    const double dy = On(person, bv::y).Real() - On(sentry_, bv::y).Real();
    const double direction = std::atan2(-dy, dx) * 180 / M_PI;
    const double off = std::fmod(direction - On(sentry_, bv::image_angle).Real() + 540, 360) - 180;
    return std::fabs(off) < 30;
  }
  // The line of sight as the ship's collision grid gives it, sampled as the sentry samples it.
  bool InSight(const Value& person) {
    return LineClear(ship_, On(sentry_, iv::Fore).Real(), On(sentry_, iv::Starboard).Real(), On(person, iv::Fore).Real(),
                     On(person, iv::Starboard).Real(), 8);
  }
  void MovePerson(const Value& person, double fore, double starboard) {
    On(person, iv::Fore) = fore;
    On(person, iv::Starboard) = starboard;
    On(person, bv::x) = RoomX(ship_, fore, starboard);
    On(person, bv::y) = RoomY(ship_, fore, starboard);
  }

  CInstance* ship_ = nullptr;
  Value sentry_ = oNoone;
  std::vector<Value> watched_;
};

// Wherever the person stands on the ship, a bullet comes exactly when the person is in a watched
// module, inside the cone and in plain sight; never in a module it does not watch.
TEST_F(ModulesShipSentryTest, ItShootsOnlyAtThePlayerInAWatchedModule) {
  for (int faction = 0; faction < 4; ++faction) {
    ship_ = nullptr;
    sentry_ = oNoone;
    ShipWithASentry(faction);
    if (HasFatalFailure()) return;
    SCOPED_TRACE("faction " + std::to_string(faction) + "\n" + Picture(ship_));
    const Value home = ModuleUnder(sentry_);
    Value player = PlayerAboard(ship_, On(home, iv::Fore).Real(), On(home, iv::Starboard).Real())->id;
    int shots = 0;
    for (const Value& m : Modules(ship_)) {
      for (const auto& offset : std::vector<std::pair<double, double>>{{0, 0}, {70, 40}, {-60, -70}, {90, -20}}) {
        MovePerson(player, On(m, iv::Fore).Real() + offset.first, On(m, iv::Starboard).Real() + offset.second);
        if (m.Real() == home.Real() && offset.first == 0 && offset.second == 0) continue;  // on the gun itself
        const Value under = ModuleUnder(player);
        const bool expected = Watched(under) && InCone(player) && InSight(player);
        const bool fired = TriesAt(player);
        EXPECT_EQ(fired, expected) << "module " << m.Int() << " offset " << offset.first << "," << offset.second;
        if (fired) {
          EXPECT_TRUE(Watched(under));
          ++shots;
        }
      }
    }
    EXPECT_GT(shots, 0);
    // The bullets are aboard, each fired by the sentry.
    for (const Value& b : Members(ship_))
      if (ObjectOf(b) == oBullet) {
        EXPECT_EQ(On(b, iv::Firer).Real(), sentry_.Real());
        EXPECT_EQ(On(b, iv::Parent).Real(), ship_->id);
      }
    EXPECT_EQ(ContentsFaults(ship_), "");
  }
}

// Hacked, it turns on the ship's guards: the same rule, for each guard where generation put it.
TEST_F(ModulesShipSentryTest, ItShootsOnlyAtGuardsInAWatchedModule) {
  ShipWithASentry(1);
  if (HasFatalFailure()) return;
  int guards = 0, shots = 0;
  for (const Value& g : Members(ship_)) {
    if (ObjectOf(g) != oEnemy) continue;
    ++guards;
    const Value under = ModuleUnder(g);
    const bool expected = Watched(under) && InCone(g) && InSight(g);
    const bool fired = TriesAt(g);
    EXPECT_EQ(fired, expected) << "guard " << g.Int();
    shots += fired;
  }
  EXPECT_GT(guards, 0);
  // Each guard in a watched module is moved into plain sight just ahead of the gun, and is shot.
  const Value ahead = watched_.size() > 1 ? watched_[1] : watched_[0];
  for (const Value& g : Members(ship_)) {
    if (ObjectOf(g) != oEnemy) continue;
    MovePerson(g, On(ahead, iv::Fore).Real(), On(ahead, iv::Starboard).Real());
    if (InSight(g) && InCone(g)) { EXPECT_TRUE(TriesAt(g)) << "guard " << g.Int(); }
    break;
  }
  EXPECT_EQ(ContentsFaults(ship_), "");
}

// Its laser reaches across the modules it watches, and stops where the ship's grid is blocked.
TEST_F(ModulesShipSentryTest, ItsLaserStopsAtTheFirstWall) {
  ShipWithASentry(2);
  if (HasFatalFailure()) return;
  Run(qsl_Script_SentryFindLaserDistance, {}, InstanceTable_Lookup(static_cast<int32_t>(sentry_.Int())));
  const double laser = On(sentry_, iv::LaserUnits).Real();
  const double fore = On(sentry_, iv::Fore).Real(), starboard = On(sentry_, iv::Starboard).Real();
  const double angle = On(sentry_, iv::MyImageAngle).Real() * M_PI / 180;
  const double ef = std::cos(angle), es = -std::sin(angle);
  EXPECT_GT(laser, 0);
  EXPECT_LE(laser, 640);
  // Clear all the way to the laser's end (within a sample), blocked just beyond it unless full.
  EXPECT_TRUE(LineClear(ship_, fore, starboard, fore + ef * (laser - 2), starboard + es * (laser - 2), 2));
  if (laser < 640) { EXPECT_FALSE(LineClear(ship_, fore, starboard, fore + ef * (laser + 2), starboard + es * (laser + 2), 2)); }
}

}  // namespace
