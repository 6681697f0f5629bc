// Missiles and laser beams between small hand-built ships: where a shot is aimed, how long a
// missile flies, what it destroys on the way and at the end, the pod it homes on, the markers
// left at empty clicks, and the beams that only show a hit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"
#include "game/pod/pod.h"
#include "game/ships/damage_fixture.h"
#include "bursts_seen.h"
#include "object/instance_id_map.h"
#include "support/game_host.h"

using namespace game;

namespace missiles_local {

class MissilesTest : public DamageTest {
 protected:
  MissilesTest() {
    Global(gv::SpeedLimit) = 30000;
    Global(gv::Player) = oNoone;
    Global(gv::PlayerShip) = oNoone;
    On(camera_->id, iv::ZoomPriority) = 0;
    On(camera_->id, iv::MissileZoomPriority) = 3;
  }
  // A ship of the drawn modules (256 pixels a cell) whose centre stands at (x, y), its modules
  // placed in the world, reaching `radius` from its centre.
  CInstance* ShipAt(const std::vector<std::string>& text, double x, double y, double radius, const char* name) {
    CInstance* ship = ShipFromText(text);
    On(ship->id, iv::Radius) = radius;
    On(ship->id, iv::Name) = name;
    On(ship->id, iv::Target) = oNoone;
    On(ship->id, iv::TargetedByOtherShip) = 0;
    On(ship->id, iv::FleeSignal) = 0;
    Place(ship, x, y);
    made_.push_back(ship);
    return ship;
  }
  // Destroys every ship made so far.
  void ClearShips() {
    for (CInstance* s : made_)
      if (Alive(s)) Run(qsl_Script_DestroyShip, {s->id});
    made_.clear();
  }
  std::vector<CInstance*> made_;
  // Moves the ship's centre to (x, y), its modules with it.
  void Place(CInstance* ship, double x, double y) {
    On(ship->id, bv::x) = x;
    On(ship->id, bv::y) = y;
    Run(qsl_Script_UpdateAnchor, {}, ship);
    for (const Value& m : Modules(ship)) {
      On(m, bv::x) = Run(qsl_Script_GetX, {On(m, iv::Fore), On(m, iv::Starboard), ship->id});
      On(m, bv::y) = Run(qsl_Script_GetY, {On(m, iv::Fore), On(m, iv::Starboard), ship->id});
    }
  }
  // The ship's module drawn n-th (fore row first, port to starboard).
  static CInstance* ModuleNo(CInstance* ship, int n) {
    return InstanceTable_Lookup(static_cast<int32_t>(Modules(ship).at(static_cast<size_t>(n)).Int()));
  }
  static std::vector<Value> Modules(CInstance* ship) {
    std::vector<Value> list;
    for (int n = 0; n < On(ship->id, iv::ModuleCount).Int(); ++n) list.push_back(On(ship->id, iv::ModuleList)[n]);
    return list;
  }
  static int LiveModules(CInstance* ship) {
    int n = 0;
    for (const Value& m : Modules(ship)) n += Exists(m) > 0.5;
    return n;
  }
  CInstance* Pod(double x, double y) {
    CInstance* pod = Create(oPlayerShip, x, y);
    On(pod->id, iv::Parent) = pod->id;
    On(pod->id, iv::Name) = "Pod";
    On(pod->id, iv::TargetingMissile) = oNoone;
    On(pod->id, iv::MyImageAngle) = 90;
    On(pod->id, iv::DamageSignal) = 0;
    Global(gv::PlayerShip) = pod->id;
    return pod;
  }
  // The turret fires at the target for the ship; the missile it made, or null.
  CInstance* Fire(CInstance* turret, const Value& target, CInstance* ship) {
    On(turret->id, iv::MyMissile) = oNoone;
    Run(qsl_Script_FireMissileAt, {target, ship->id}, turret);
    const Value after = On(turret->id, iv::MyMissile);
    if (after == oNoone) return nullptr;
    return InstanceTable_Lookup(static_cast<int32_t>(after.Int()));
  }
  // Steps the missile until it is gone (at most `limit` steps); the steps it took.
  int Fly(CInstance* missile, int limit = 200) {
    int steps = 0;
    while (Alive(missile) && steps < limit) {
      RunEvent(missile, 3, 0);
      ++steps;
    }
    return steps;
  }
  double Var(CInstance* in, InstanceSlot slot) const { return On(in->id, slot).Real(); }
};

TEST_F(MissilesTest, FlightTimesFollowTheDistanceAndThePodTakesATenth) {
  const struct {
    double distance;
    bool pod;
    double time;
  } cases[] = {{20000, false, 1}, {15000, false, 1}, {7500, false, 0.5}, {3000, false, 0.25}, {500, false, 0.25},
               {20000, true, 0.1}, {500, true, 0.1}};
  for (const auto& c : cases) {
    ClearShips();
    CInstance* firer = ShipAt({"T"}, 0, 0, 200, "Firer");
    CInstance* turret = ModuleNo(firer, 0);
    Value target;
    CInstance* victim = nullptr;
    if (c.pod) {
      target = Pod(c.distance, 0)->id;
    } else {
      // Too small to be passed through: only the strike at the end destroys the module.
      victim = ShipAt({"M"}, c.distance, 0, 0, "Victim");
      target = Modules(victim)[0];
    }
    CInstance* missile = Fire(turret, target, firer);
    ASSERT_NE(missile, nullptr) << c.distance;
    RunEvent(missile, 3, 0);
    EXPECT_NEAR(Var(missile, iv::TimeToHit), c.time, 1e-9) << c.distance;
    const int steps = 1 + Fly(missile);
    EXPECT_NEAR(steps, c.time * 60 + 1, 1.01) << c.distance;
    if (victim) {
      EXPECT_EQ(LiveModules(victim), 0) << c.distance;
    } else {
      EXPECT_EQ(On(target, iv::DamageSignal).Real(), 1);
      Global(gv::PlayerShip) = oNoone;
    }
    EXPECT_EQ(LiveModules(firer), 1);
  }
}

// Each step re-blends towards where the target now is: a target that moves on is met where it
// stands at the strike.
TEST_F(MissilesTest, AMovingTargetIsMetWhereItIsAtTheEnd) {
  CInstance* firer = ShipAt({"T"}, 0, 0, 200, "Firer");
  CInstance* pod = Pod(9000, 0);
  CInstance* missile = Fire(ModuleNo(firer, 0), pod->id, firer);
  ASSERT_NE(missile, nullptr);
  for (int step = 0; step < 6; ++step) {
    RunEvent(missile, 3, 0);
    EXPECT_EQ(Var(pod, iv::TargetingMissile), missile->id);
    On(pod->id, bv::y) = Real(pod, bv::y) + 300;
  }
  EXPECT_NEAR(missile->x, pod->x, 1);
  EXPECT_NEAR(missile->y, pod->y - 300, 1);
  Fly(missile);
  EXPECT_EQ(Var(pod, iv::DamageSignal), 1);
  // Knocked along its own heading at half the top speed.
  EXPECT_NEAR(Var(pod, iv::DamageSpeedX), 0, 0.01);
  EXPECT_NEAR(Var(pod, iv::DamageSpeedY), -15000, 0.01);
  EXPECT_EQ(Var(pod, iv::TargetingMissile), oNoone);
}

// A missile crossing a third ship destroys the module under it there and never arrives; its
// firer's ship and the ship the player is in are crossed unharmed.
TEST_F(MissilesTest, AThirdShipCrossedLosesTheModuleUnderItButNeverTheFiresOwn) {
  const struct {
    bool playerAboardThird;
  } cases[] = {{false}, {true}};
  for (const auto& c : cases) {
    ClearShips();
    CInstance* firer = ShipAt({"MMTMM"}, 0, 0, 700, "Firer");
    CInstance* third = ShipAt({"M", "M", "M"}, 6000, 0, 500, "Third");
    CInstance* victim = ShipAt({"M", "M"}, 14000, 0, 0, "Victim");
    CInstance* player = nullptr;
    if (c.playerAboardThird) {
      player = Make(oPlayer, 6000, 0);
      On(player->id, iv::Parent) = third->id;
      Global(gv::Player) = player->id;
    }
    CInstance* missile = Fire(ModuleNo(firer, 2), Modules(victim)[0], firer);
    ASSERT_NE(missile, nullptr);
    Fly(missile);
    EXPECT_EQ(LiveModules(firer), 5);
    if (c.playerAboardThird) {
      EXPECT_EQ(LiveModules(third), 3);
      EXPECT_EQ(LiveModules(victim), 1);
      EXPECT_EQ(Var(victim, iv::Target), firer->id);  // it turns on the ship that fired
    } else {
      EXPECT_EQ(LiveModules(third), 2);
      EXPECT_EQ(Var(third, iv::TargetedByOtherShip), 1);
      EXPECT_EQ(LiveModules(victim), 2);
      EXPECT_EQ(Var(victim, iv::Target), oNoone);
    }
    if (player) {
      Global(gv::Player) = oNoone;
      Doom(player);
    }
  }
}

// The crossed ship's rooms slept while it flew on, keeping a place far to its side: the room the
// missile strikes is woken where its ship has it, so what the blast leaves flies away from that
// room, not from where the room had fallen asleep.
TEST_F(MissilesTest, APieceFliesFromWhereTheStruckRoomIsAboard) {
  CInstance* firer = ShipAt({"MMTMM"}, 0, 0, 700, "Firer");
  CInstance* third = ShipAt({"M", "M", "M"}, 6000, 0, 500, "Third");
  CInstance* victim = ShipAt({"M", "M"}, 14000, 0, 0, "Victim");
  for (const Value& m : Modules(third)) {
    On(m, bv::y) += 62000;
    InstanceTable_Lookup(static_cast<int32_t>(m.Int()))->deactivated = 1;
  }
  const std::vector<Value> rooms = Modules(third);
  std::vector<std::pair<double, double>> aboard;  // where each room stands in the ship's frame
  for (const Value& m : rooms)
    aboard.emplace_back(Run(qsl_Script_GetX, {On(m, iv::Fore), On(m, iv::Starboard), third->id}).Real(),
                        Run(qsl_Script_GetY, {On(m, iv::Fore), On(m, iv::Starboard), third->id}).Real());
  std::vector<CInstance*> before = LiveInstancesOf(oShip);
  CInstance* missile = Fire(ModuleNo(firer, 2), Modules(victim)[0], firer);
  ASSERT_NE(missile, nullptr);
  Fly(missile);
  const auto struckAt = std::find_if(rooms.begin(), rooms.end(), [](const Value& m) { return !(Exists(m) > 0.5); });
  ASSERT_NE(struckAt, rooms.end());
  const auto [roomX, roomY] = aboard[static_cast<size_t>(struckAt - rooms.begin())];
  // The ship keeps what is left of it, and any piece broken off is a ship of its own.
  int pieces = 0;
  for (CInstance* ship : LiveInstancesOf(oShip)) {
    if (ship != third && std::find(before.begin(), before.end(), ship) != before.end()) continue;
    ++pieces;
    CInstance* first = InstanceTable_Lookup(static_cast<int32_t>(On(ship->id, iv::ModuleList)[0].Int()));
    const double awayX = Real(first, bv::x) - roomX, awayY = Real(first, bv::y) - roomY;
    const double vx = Var(ship, iv::xSpeed), vy = Var(ship, iv::ySpeed);
    // Each axis of the push takes its own random share, which turns it by less than 20 degrees.
    EXPECT_GT((vx * awayX + vy * awayY) / std::hypot(vx, vy) / std::hypot(awayX, awayY), std::cos(M_PI / 6))
        << "piece " << pieces;
  }
  EXPECT_GE(pieces, 1);
}

TEST_F(MissilesTest, AShipStillBeingGeneratedOrAnEmptyCellIsPassedUnharmed) {
  CInstance* firer = ShipAt({"T"}, 0, 0, 200, "Firer");
  CInstance* unfinished = ShipAt({"M"}, 5000, 0, 400, "Unfinished");
  On(unfinished->id, iv::Generated) = 0;
  // A ship of one module whose empty cell beside it lies on the missile's line.
  CInstance* holed = ShipAt({"M."}, 9000, 0, 800, "Holed");
  Place(holed, 9000, -Run(qsl_Script_GetY, {128, 384, holed->id}).Real());
  ASSERT_NEAR(Run(qsl_Script_GetY, {128, 384, holed->id}).Real(), 0, 1e-6);
  CInstance* victim = ShipAt({"M"}, 14000, 0, 0, "Victim");
  CInstance* missile = Fire(ModuleNo(firer, 0), Modules(victim)[0], firer);
  ASSERT_NE(missile, nullptr);
  Fly(missile);
  EXPECT_EQ(LiveModules(unfinished), 1);
  EXPECT_EQ(Var(unfinished, iv::TargetedByOtherShip), 0);
  EXPECT_EQ(LiveModules(holed), 1);
  EXPECT_EQ(Var(holed, iv::TargetedByOtherShip), 1);
  EXPECT_EQ(LiveModules(victim), 0);
}

TEST_F(MissilesTest, StruckShipsTurnOnAShipFirerAndFleeFromAnyOther) {
  CInstance* firer = ShipAt({"T"}, 0, 0, 200, "Firer");
  const struct {
    const char* firerKind;
    double target, flee;
  } cases[] = {{"ship", 1, 0}, {"station turret", 0, 1}, {"gone", 0, 1}};
  for (const auto& c : cases) {
    // Too small to be passed through: the missile strikes at the end of its flight.
    CInstance* victim = ShipAt({"M", "M"}, 3000, 0, 0, "Victim");
    Value from = firer->id;
    CInstance* launcher = ModuleNo(firer, 0);
    if (std::string(c.firerKind) != "ship") {
      CInstance* station = Make(oStationTurret, 0, 0);
      On(station->id, iv::Name) = "Turret";
      from = station->id;
      launcher = station;
    }
    CInstance* missile = Create(oMissile, 0, 0);
    On(missile->id, iv::Firer) = from;
    On(missile->id, iv::Target) = Modules(victim)[1];
    On(missile->id, iv::MyImageAngle) = 0;
    On(missile->id, iv::xSpeedOriginal) = 0;
    On(missile->id, iv::ySpeedOriginal) = 0;
    if (std::string(c.firerKind) == "gone") Doom(launcher);
    // From just beside the module, where the ship's radius does not reach yet.
    missile->x = 2500;
    Fly(missile);
    EXPECT_EQ(Var(victim, iv::Target), c.target > 0 ? firer->id : double(oNoone)) << c.firerKind;
    EXPECT_EQ(Var(victim, iv::FleeSignal), c.flee) << c.firerKind;
    EXPECT_EQ(LiveModules(victim), 1) << c.firerKind;
    Run(qsl_Script_DestroyShip, {victim->id});
  }
}

TEST_F(MissilesTest, OneMissileAtATimeHomesOnThePodAndNoneOnADamagedPod) {
  CInstance* firer = ShipAt({"TT"}, 0, 0, 400, "Firer");
  CInstance* first = ModuleNo(firer, 0);
  CInstance* second = ModuleNo(firer, 1);
  On(first->id, iv::FiringCooldown) = 2;
  On(second->id, iv::FiringCooldown) = 2;
  On(second->id, iv::SecondsUntilFiring) = 0.5;
  CInstance* pod = Pod(20000, 0);
  CInstance* missile = Fire(first, pod->id, firer);
  ASSERT_NE(missile, nullptr);
  EXPECT_EQ(Var(missile, iv::TimeToHit), 0.1);
  EXPECT_EQ(Var(first, iv::SecondsUntilFiring), 2);
  RunEvent(missile, 3, 0);
  EXPECT_EQ(Var(pod, iv::TargetingMissile), missile->id);
  EXPECT_EQ(Fire(second, pod->id, firer), nullptr);
  EXPECT_EQ(Var(second, iv::SecondsUntilFiring), 0.5);
  // The pod docks at a station: the missile gives up and flies on straight, and the pod is free.
  On(pod->id, iv::State) = kPodStationDocked;
  RunEvent(missile, 3, 0);
  EXPECT_EQ(Var(missile, iv::Target), oNoone);
  EXPECT_EQ(Var(pod, iv::TargetingMissile), oNoone);
  On(pod->id, iv::State) = kPodFlying;
  EXPECT_NE(Fire(second, pod->id, firer), nullptr);
  // A damaged pod is not fired at.
  On(pod->id, iv::TargetingMissile) = oNoone;
  On(pod->id, iv::State) = kPodDamaged;
  On(first->id, iv::SecondsUntilFiring) = 0;
  EXPECT_EQ(Fire(first, pod->id, firer), nullptr);
  EXPECT_EQ(Var(first, iv::SecondsUntilFiring), 0);
}

// A missile shows its flame (its frame moving on 15 a game second) and itself while the view is
// under 75,000 high, its icon once the view is over 10,000 high, and marks the module it flies at.
TEST_F(MissilesTest, AMissileShowsItsFlameNearItsIconFarAndMarksItsModule) {
  CInstance* firer = ShipAt({"TT"}, 0, 0, 400, "Firer");
  CInstance* target = ShipAt({"MM"}, 20000, 0, 400, "Target");
  CInstance* module = ModuleNo(target, 0);
  CInstance* missile = Fire(ModuleNo(firer, 0), module->id, firer);
  ASSERT_NE(missile, nullptr);
  On(oMenu, iv::HUD) = 1;
  On(oMenu, iv::Mode) = "Game";
  Global(gv::FriendlyBlue) = 16753150;
  const double step = Run(qsl_Script_GameSecondsPassed).Real();
  const struct {
    double view;
    bool flame, icon;
  } views[] = {{5000, true, false}, {50000, true, true}, {74999, true, true}, {75000, false, true}};
  for (const auto& v : views) {
    SCOPED_TRACE(v.view);
    On(missile->id, bv::view_hview)[0] = v.view;
    ASSERT_EQ(Value(On(missile->id, bv::view_hview)[0]).Real(), v.view);
    const double frame = Var(missile, iv::ThrustIndex);
    DeviceCalls().clear();
    RunEvent(missile, 8, 0);
    int flames = 0, icons = 0, warnings = 0;
    for (const CameraCall& c : DeviceCalls("draw_sprite_ext")) {
      const double sprite = std::stod(c.args[0]);
      if (sprite == sBlueThrust) {
        ++flames;
        EXPECT_NEAR(std::stod(c.args[1]), frame, 0.006);
        EXPECT_NEAR(std::stod(c.args[4]), 10, 0.006);
        EXPECT_NEAR(std::stod(c.args[5]), 1, 0.006);
        EXPECT_NEAR(std::stod(c.args[7]), 16753150, 0.006);
        EXPECT_NEAR(std::stod(c.args[8]), 0.3, 0.006);
      }
      if (sprite == sMissileIcon) ++icons;
      if (sprite == sModuleWarning) ++warnings;
    }
    EXPECT_EQ(flames, v.flame ? 1 : 0);
    EXPECT_EQ(icons, v.icon ? 1 : 0);
    EXPECT_EQ(warnings, 1);
    EXPECT_NEAR(Var(missile, iv::ThrustIndex), frame + (v.flame ? 15 * step : 0), 1e-9);
  }
}

TEST_F(MissilesTest, APointTargetGetsAStraightFastMissileThatRemovesTheMarker) {
  CInstance* firer = ShipAt({"T"}, 0, 0, 200, "Firer");
  On(firer->id, iv::xSpeed) = 100;
  On(firer->id, iv::ySpeed) = -50;
  CInstance* player = Make(oPlayer, 0, 0);
  On(player->id, iv::TargetingClickRange) = 50;
  Global(gv::Player) = player->id;
  CInstance* other = ShipAt({"M"}, 5000, 0, 200, "Other");
  const Value module = Modules(other)[0];
  const double mx = On(module, bv::x).Real(), my = On(module, bv::y).Real();
  // A click 10 from the module picks it; 60 away leaves a marker at the click.
  EXPECT_EQ(Run(qsl_Script_AcquireTargetAt, {mx + 10, my, firer->id}).Real(), module.Real());
  const Value marker = Run(qsl_Script_AcquireTargetAt, {mx, my + 60, firer->id});
  ASSERT_EQ(On(marker, bv::object_index).Real(), oTarget);
  EXPECT_EQ(On(marker, bv::x).Real(), mx);
  EXPECT_EQ(On(marker, bv::y).Real(), my + 60);
  // The own ship is never searched.
  EXPECT_EQ(On(Run(qsl_Script_AcquireTargetAt, {Real(ModuleNo(firer, 0), bv::x), Real(ModuleNo(firer, 0), bv::y), firer->id}),
               bv::object_index)
                .Real(),
            oTarget);
  CInstance* missile = Fire(ModuleNo(firer, 0), marker, firer);
  ASSERT_NE(missile, nullptr);
  EXPECT_EQ(Var(missile, iv::Target), oNoone);
  const double angle = Var(missile, iv::MyImageAngle) * M_PI / 180;
  // (Instances stand at single-precision points, so the angle is near, not exact.)
  EXPECT_NEAR(Var(missile, iv::xSpeedOriginal), 100 + 60000 * std::cos(angle), 0.1);
  EXPECT_NEAR(Var(missile, iv::ySpeedOriginal), -50 - 60000 * std::sin(angle), 0.1);
  EXPECT_EQ(Var(missile, iv::TimeToHit), 1);
  // The marker goes when a missile touches it.
  CInstance* markerIn = InstanceTable_Lookup(static_cast<int32_t>(marker.Int()));
  EXPECT_EQ(Real(markerIn, bv::image_xscale), 5);
  RunEvent(markerIn, 4, oMissile);
  EXPECT_FALSE(Alive(markerIn));
}

// A missile fired at an empty click flies straight on both axes: its launch velocity (the
// firer's drift, the marker's push and the nudge of its first step along its heading) is its
// velocity from the first step, whichever way it was aimed.
TEST_F(MissilesTest, AMissileAtAMarkerFliesOnItsLaunchVelocityOnBothAxes) {
  const struct {
    double clickX, clickY, driftX, driftY;
  } cases[] = {{5000, 0, 100, -50}, {0, 5000, 0, 0}, {-3000, -4000, -200, 300}, {3000, -4000, 0, 75}};
  CInstance* player = Make(oPlayer, 0, 0);
  On(player->id, iv::TargetingClickRange) = 50;
  Global(gv::Player) = player->id;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.clickX) + "," + std::to_string(c.clickY));
    ClearShips();
    CInstance* firer = ShipAt({"T"}, 0, 0, 200, "Firer");
    On(firer->id, iv::xSpeed) = c.driftX;
    On(firer->id, iv::ySpeed) = c.driftY;
    const Value marker = Run(qsl_Script_AcquireTargetAt, {c.clickX, c.clickY, firer->id});
    ASSERT_EQ(On(marker, bv::object_index).Real(), oTarget);
    CInstance* missile = Fire(ModuleNo(firer, 0), marker, firer);
    ASSERT_NE(missile, nullptr);
    const double step = Run(qsl_Script_GameSecondsPassed).Real();
    for (int n = 0; n < 3; ++n) {
      const double x0 = missile->x, y0 = missile->y;
      RunEvent(missile, 3, 0);
      ASSERT_TRUE(Alive(missile)) << n;
      const double vx = Var(missile, iv::xSpeedOriginal), vy = Var(missile, iv::ySpeedOriginal);
      EXPECT_EQ(Var(missile, iv::xSpeed), vx) << n;
      EXPECT_EQ(Var(missile, iv::ySpeed), vy) << n;
      // (Instances stand at single-precision points.)
      EXPECT_NEAR(missile->x - x0, vx * step, 0.01) << n;
      EXPECT_NEAR(missile->y - y0, vy * step, 0.01) << n;
      const double heading = std::atan2(-vy, vx) * 180 / M_PI;
      EXPECT_NEAR(std::remainder(Var(missile, iv::MyImageAngle) - heading, 360), 0, 1e-4) << n;
    }
    // Towards the click, by the push of twice the top speed over the drift.
    const double dx = missile->x, dy = missile->y;
    EXPECT_GT((dx * c.clickX + dy * c.clickY) / std::hypot(dx, dy) / std::hypot(c.clickX, c.clickY), 0.999);
    Doom(missile);
  }
  Global(gv::Player) = oNoone;
}

TEST_F(MissilesTest, AModuleOfASleepingShipIsAimedAtWhereItsShipHasIt) {
  CInstance* firer = ShipAt({"T"}, 0, 0, 200, "Firer");
  CInstance* asleep = ShipAt({"MM"}, 4000, 2000, 400, "Asleep");
  const Value module = Modules(asleep)[1];
  const double mx = Run(qsl_Script_GetX, {On(module, iv::Fore), On(module, iv::Starboard), asleep->id}).Real();
  const double my = Run(qsl_Script_GetY, {On(module, iv::Fore), On(module, iv::Starboard), asleep->id}).Real();
  On(module, bv::x) = 0;  // where it was last drawn does not count
  On(module, bv::y) = 0;
  InstanceTable_Lookup(static_cast<int32_t>(module.Int()))->deactivated = 1;
  CInstance* turret = ModuleNo(firer, 0);
  CInstance* missile = Fire(turret, module, firer);
  ASSERT_NE(missile, nullptr);
  const double expected = std::atan2(-(my - Real(turret, bv::y)), mx - Real(turret, bv::x)) * 180 / M_PI;
  EXPECT_NEAR(std::remainder(Var(missile, iv::MyImageAngle) - expected, 360), 0, 1e-4);
  EXPECT_EQ(Var(asleep, iv::TargetedByOtherShip), 1);
}

TEST_F(MissilesTest, TheNearestTurretFiresAndAShipWithoutTurretsOnlyTakesTheTarget) {
  CInstance* ship = ShipAt({"T", "M", "T"}, 0, 0, 600, "Gunner");
  CInstance* target = ShipAt({"M"}, 5000, 0, 200, "Target");
  CInstance* fore = ModuleNo(ship, 0);
  CInstance* aft = ModuleNo(ship, 2);
  // The turrets at squared distances 900 and 400 from the target: the second fires.
  On(aft->id, bv::x) = 5030;
  On(aft->id, bv::y) = 0;
  On(fore->id, bv::x) = 5000;
  On(fore->id, bv::y) = 20;
  On(fore->id, iv::MyMissile) = oNoone;
  On(aft->id, iv::MyMissile) = oNoone;
  Run(qsl_Script_TargetAndFireMissileAt, {ship->id, target->id});
  EXPECT_EQ(Var(ship, iv::Target), target->id);
  EXPECT_TRUE(Exists(On(fore->id, iv::MyMissile)) > 0.5);
  EXPECT_EQ(On(aft->id, iv::MyMissile).Real(), oNoone);
  EXPECT_EQ(On(On(fore->id, iv::MyMissile), iv::Target).Real(), target->id);
  CInstance* unarmed = ShipAt({"M"}, -5000, 0, 200, "Unarmed");
  const size_t missiles = LiveOf(oMissile).size();
  Run(qsl_Script_TargetAndFireMissileAt, {unarmed->id, target->id});
  EXPECT_EQ(Var(unarmed, iv::Target), target->id);
  EXPECT_EQ(LiveOf(oMissile).size(), missiles);
  Run(qsl_Script_ShipATargetShipB, {target->id, unarmed->id});
  EXPECT_EQ(Var(target, iv::Target), unarmed->id);
}

// A missile aimed at a whole ship harms it only by passing through it on the way in.
TEST_F(MissilesTest, AWholeShipIsHitOnlyOnTheWayIn) {
  CInstance* firer = ShipAt({"T"}, 0, 0, 200, "Firer");
  CInstance* target = ShipAt({"MM"}, 6000, 0, 400, "Target");
  CInstance* missile = Fire(ModuleNo(firer, 0), target->id, firer);
  ASSERT_NE(missile, nullptr);
  Fly(missile);
  EXPECT_EQ(LiveModules(target), 1);
  EXPECT_FALSE(Alive(missile));
}

TEST_F(MissilesTest, ARetiredScriptOnlyReports) {
  Run(qsl_Script_FireMissileAtMouse);
  bool said = false;
  for (const std::string& line : host_.ScriptLines()) said = said || line.find("FireMissileAtMouse is deprecated") != std::string::npos;
  EXPECT_TRUE(said);
  EXPECT_TRUE(LiveOf(oMissile).empty());
}

class LasersTest : public MissilesTest {
 protected:
  CInstance* Shooter(double x, double y) {
    CInstance* shooter = Make(oStationTurret, x, y);
    On(shooter->id, iv::FiringCooldown) = 2;
    On(shooter->id, iv::SecondsUntilFiring) = 0;
    return shooter;
  }
  CInstance* Beam(CInstance* shooter) {
    return InstanceTable_Lookup(static_cast<int32_t>(On(shooter->id, iv::MyLaser).Int()));
  }
};

TEST_F(LasersTest, ThePodIsKnockedAwayAtTheTopSpeedWhateverTheDistance) {
  CInstance* pod = Pod(1000, 1000);
  const struct {
    double dx, dy, kx, ky;
  } cases[] = {{-100, 0, 30000, 0}, {0, 5000, 0, -30000}, {300, -400, -18000, 24000}, {0, 0, 30000, 0}};
  for (const auto& c : cases) {
    CInstance* shooter = Shooter(1000 + c.dx, 1000 + c.dy);
    On(pod->id, iv::DamageSignal) = 0;
    Run(qsl_Script_FireShipLaserAt, {pod->id}, shooter);
    EXPECT_EQ(Var(pod, iv::DamageSignal), 1);
    EXPECT_NEAR(Var(pod, iv::DamageSpeedX), c.kx, 1e-6) << c.dx << "," << c.dy;
    EXPECT_NEAR(Var(pod, iv::DamageSpeedY), c.ky, 1e-6) << c.dx << "," << c.dy;
    EXPECT_EQ(Var(shooter, iv::SecondsUntilFiring), 2);
    CInstance* beam = Beam(shooter);
    ASSERT_NE(beam, nullptr);
    EXPECT_EQ(Var(beam, iv::BeamOrigin), shooter->id);
    EXPECT_EQ(Var(beam, iv::BeamTarget), pod->id);
  }
  // Anything else takes no hit.
  CInstance* ship = ShipAt({"M"}, 0, 0, 200, "Ship");
  CInstance* shooter = Shooter(-500, 0);
  Run(qsl_Script_FireShipLaserAt, {ship->id}, shooter);
  EXPECT_FALSE(On(ship->id, iv::DamageSignal).Real() > 0.5);
}

TEST_F(LasersTest, ABeamFadesOverItsLifeAndGoesWithEitherEnd) {
  CInstance* pod = Pod(1000, 0);
  CInstance* shooter = Shooter(0, 0);
  Run(qsl_Script_FireShipLaserAt, {pod->id}, shooter);
  CInstance* beam = Beam(shooter);
  int steps = 0;
  while (Alive(beam) && steps < 100) {
    DeviceCalls().clear();
    RunEvent(beam, 8, 0);
    const std::vector<CameraCall> drawn = DeviceCalls("draw_sprite_ext");
    const double left = Var(beam, iv::SecondsUntilBeamFinishes);
    if (left > 1e-9) {  // above zero by more than the comparison's tolerance
      ASSERT_EQ(drawn.size(), 1u);
      // The recording keeps two decimals.
      EXPECT_NEAR(std::stod(drawn[0].args[4]), 1000.0 / 128, 0.006);
      EXPECT_NEAR(std::stod(drawn[0].args[8]), left / 0.3, 0.006);
    } else if (left <= 0) {
      EXPECT_TRUE(drawn.empty());
    }
    RunEvent(beam, 3, 0);
    ++steps;
  }
  // About 0.3 game second at sixty steps a second.
  EXPECT_NEAR(steps, 19, 1);
  // An end asleep or gone ends the beam at once; so does a beam given no ends.
  for (int which = 0; which < 3; ++which) {
    CInstance* target = Pod(2000, 0);
    CInstance* origin = Shooter(0, 0);
    Run(qsl_Script_FireShipLaserAt, {target->id}, origin);
    CInstance* b = Beam(origin);
    if (which == 0) origin->deactivated = 1;
    if (which == 1) Doom(target);
    if (which == 2) {
      On(b->id, iv::BeamOrigin) = oNoone;
      On(b->id, iv::BeamTarget) = oNoone;
    }
    RunEvent(b, 3, 0);
    EXPECT_FALSE(Alive(b)) << which;
    origin->deactivated = 0;
  }
}

// The beam is the laser's sprite (128 long, so stretched by the distance over 128) laid from the
// firer towards the target, twice its art's thickness, in the laser red, added to what lies under
// it, the blend back to normal after.
TEST_F(LasersTest, TheBeamIsLaidAddedFromTheFirerTowardsTheTargetInTheLaserRed) {
  CInstance* pod = Pod(300, -400);
  CInstance* shooter = Shooter(0, 0);
  Global(gv::LaserRed) = 3355647;
  Run(qsl_Script_FireShipLaserAt, {pod->id}, shooter);
  CInstance* beam = Beam(shooter);
  ASSERT_NE(beam, nullptr);
  On(beam->id, iv::SecondsUntilBeamFinishes) = 0.15;
  DeviceCalls().clear();
  RunEvent(beam, 8, 0);
  std::vector<std::string> rows;
  for (const CameraCall& c : DeviceCalls()) {
    std::string row = c.name;
    for (const std::string& a : c.args) row += " " + a;
    rows.push_back(row);
  }
  // 500 long: 3.90625 recorded to two decimals; pointing up and right at 53.13 degrees.
  EXPECT_EQ(rows, (std::vector<std::string>{"draw_set_blend_mode 1",
                                            "draw_sprite_ext " + std::to_string(sLaserBeam) + " 0 0 0 3.91 2 53.13 3355647 0.50",
                                            "draw_set_blend_mode 0"}));
}

}  // namespace missiles_local
