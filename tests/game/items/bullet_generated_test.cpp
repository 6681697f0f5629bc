// Bullets aboard a generated mission ship: one guard fires along open floor at another, standing a
// short way off with a clear line between them, and the bullet hits it when it is conscious, flies
// over it when it is down, passes its own firer at first, and stops at the ship's walls.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"
#include "game/generated/interior_scripts.h"
#include "game/interior/interior_fixture.h"
#include "game/script/script.h"
#include "object/instance.h"
#include "object/instance_id_map.h"

using namespace game;

namespace {

class BulletGeneratedTest : public InteriorTest {
 protected:
  BulletGeneratedTest() {
    Global(gv::PersonalBulletDepth) = -10;
    Run(qsl_Script_DebugLogInitialise, {}, Make(oDebug));
  }
  struct Pair {
    Value firer, target;
    double angle = 0;  // ship-frame direction from the firer to the target
  };
  // A guard of the ship and another moved `distance` from it onto open floor with a clear line,
  // no other guard within 40 pixels of that line; none when the ship has no such place.
  Pair Facing(CInstance* ship, double distance) {
    const std::vector<Value> guards = ContentsOf(ship, oEnemy);
    for (const Value& firer : guards) {
      const double ff = On(firer, iv::Fore).Real(), fs = On(firer, iv::Starboard).Real();
      for (int a = 0; a < 360; a += 45) {
        const double tf = ff + distance * std::cos(a * M_PI / 180), ts = fs - distance * std::sin(a * M_PI / 180);
        if (Run(qsl_Script_CollisionAtShipwisePoint, {tf, ts, ship->id}).Real() > 0.5) continue;
        if (Run(qsl_Script_ClearLineBetweenShipWisePointsWithStep, {ff, fs, tf, ts, ship->id, 1}).Real() < 0.5) continue;
        Value target;
        bool crowded = false;
        for (const Value& other : guards) {
          if (other == firer) continue;
          if (target.IsUndefined()) {
            target = other;
            continue;
          }
          const double of = On(other, iv::Fore).Real(), os = On(other, iv::Starboard).Real();
          const double t = std::fmax(0, std::fmin(1, ((of - ff) * (tf - ff) + (os - fs) * (ts - fs)) / (distance * distance)));
          crowded = crowded || std::hypot(of - (ff + t * (tf - ff)), os - (fs + t * (ts - fs))) < 40;
        }
        if (target.IsUndefined() || crowded) continue;
        Place(ship, target, tf, ts);
        Place(ship, firer, ff, fs);
        return {firer, target, static_cast<double>(a)};
      }
    }
    return {};
  }
  void Place(CInstance* ship, const Value& id, double fore, double starboard) {
    On(id, iv::Fore) = fore;
    On(id, iv::Starboard) = starboard;
    On(id, bv::x) = Run(qsl_Script_GetX, {fore, starboard, ship->id});
    On(id, bv::y) = Run(qsl_Script_GetY, {fore, starboard, ship->id});
    On(id, iv::DamageSignal) = 0;
  }
  // A bullet of a plain gun fired by `firer` from where it stands, as the gun fires one.
  Value Fire(CInstance* ship, const Value& firer, double angle) {
    const Value b = Spawn(oBullet, On(firer, bv::x).Real(), On(firer, bv::y).Real())->id;
    On(b, iv::MyImageAngle) = angle;
    On(b, iv::BulletDamageMask) = Mask({0});
    On(b, iv::NormalBulletSpeed) = 3000;
    On(b, iv::Firer) = firer;
    Run(qsl_Script_CopyTheLattersParentAndPosition, {b, firer});
    Run(qsl_Script_AddToParentsContents, {b});
    RunOn(qsl_Script_SetImageAngle, b);
    EXPECT_EQ(On(b, iv::Parent).Real(), ship->id);
    return b;
  }
  // Keeps the debug log's lines of the bullet's precision channel from now on, the log emptied.
  void LogLines() {
    Global(gv::LogToDisk) = true;
    RemakeStartSet(gv::LogWhiteList);
    Global(gv::LogLineCount) = 0;
    Global(gv::LogLineIndex) = 0;
    Global(gv::LogLineMaxCount) = 1000;
    Run(qsl_Script_SetAdd, {Global(gv::LogWhiteList), "ShotPrecision"});
  }
  // The distance of the last step as its "DistanceToTravel" line gives it; -1 for none.
  double DistanceLogged() const {
    double d = -1;
    const std::string key = "[ShotPrecision] DistanceToTravel ";
    for (int64_t i = 0; i < Value(Global(gv::LogLines)).IsArray() * Value(Global(gv::LogLineCount)).Int(); ++i) {
      const std::string line = Value(Global(gv::LogLines)[static_cast<double>(i)]).Text();
      const size_t at = line.find(key);
      if (at != std::string::npos) d = std::stod(line.substr(at + key.size()));
    }
    return d;
  }
  void Step(const Value& b) {
    RunOn(qsl_Object_oEverything_Step_1, b);
    RunOn(qsl_Object_oBullet_Step_0, b);
    if (Stands(b)) RunOn(qsl_Object_oNotShips_Step_2, b);
  }
};

TEST_F(BulletGeneratedTest, AGuardsBulletAcrossTheShip) {
  struct Case {
    const char* what;
    const char* targetState;
    bool hit;
  };
  const Case cases[] = {
      {"a conscious guard is hit", "Idle", true},
      {"a guard that is down is flown over", "Down", false},
      {"an unconscious guard is flown over", "Unconscious", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CInstance* ship = Ship(31);
    const Pair p = Facing(ship, 96);
    ASSERT_FALSE(p.firer.IsUndefined()) << "no two guards with open floor between them";
    On(p.target, iv::State) = c.targetState;
    const Value bullet = Fire(ship, p.firer, p.angle);
    for (int step = 0; step < 3 && Stands(bullet); ++step) Step(bullet);
    EXPECT_EQ(On(p.target, iv::DamageSignal).Real(), c.hit ? 1 : 0);
    EXPECT_EQ(On(p.firer, iv::DamageSignal).Real(), 0);  // its own bullet passes it at first
    if (c.hit) {
      EXPECT_FALSE(Stands(bullet));
    }
    DiscardShip(ship);
  }
}

// The walls of a generated ship stop the bullet at the line test's impact point, within a step.
TEST_F(BulletGeneratedTest, AWallOfTheShipStopsTheBullet) {
  CInstance* ship = Ship(31);
  const std::vector<Value> guards = ContentsOf(ship, oEnemy);
  ASSERT_FALSE(guards.empty());
  const Value firer = guards[0];
  const double ff = On(firer, iv::Fore).Real(), fs = On(firer, iv::Starboard).Real();
  int tried = 0;
  for (int a = 0; a < 360; a += 15) {
    const double tf = ff + 50 * std::cos(a * M_PI / 180), ts = fs - 50 * std::sin(a * M_PI / 180);
    if (Run(qsl_Script_ClearLineBetweenShipWisePointsWithStep, {ff, fs, tf, ts, ship->id, 1}, InstanceTable_Lookup(static_cast<int32_t>(firer.Int()))).Real() > 0.5)
      continue;
    const double impactFore = On(firer, iv::ImpactFore).Real(), impactStarboard = On(firer, iv::ImpactStarboard).Real();
    const Value bullet = Fire(ship, firer, a);
    On(bullet, iv::DistanceTravelled) = 100;  // well clear of its firer
    LogLines();
    Step(bullet);
    EXPECT_FALSE(Stands(bullet)) << a;
    EXPECT_NEAR(DistanceLogged(), std::hypot(impactFore - ff, impactStarboard - fs), 1e-3) << a;
    tried += 1;
  }
  EXPECT_GT(tried, 0);
}

}  // namespace
