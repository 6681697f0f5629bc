// The turrets' shared behaviour, on a generated ship: turrets of one owner spread over its
// modules (never two on one while a free one is left, the nearest free one each), a pod is aimed
// at directly and spared once damaged, a disabled turret only counts down, and with no target the
// aim sweeps back to its rest heading and settles on it; the station's turret object itself: made
// enabled, standing on its station, letting go of its module when off or destroyed, going with its
// station's set, firing once its aiming runs out.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/stations_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"
#include "shipgen_fixture.h"
#include "value/random.h"

using namespace game;

namespace {

class StationTurretTest : public ShipgenTest {
 protected:
  StationTurretTest() {
    Global(gv::TimeScale) = 1;
    Global(gv::PlayerShip) = oNoone;
    owner_ = Make(oStation, 0, 0);
    On(owner_->id, iv::TargetModuleSet) = Run(qsl_Script_CreateSet);
    On(owner_->id, iv::MyImageAngle) = 0;
    On(owner_->id, iv::Target) = oNoone;
    On(owner_->id, iv::Name) = "Haven";
  }
  // The station is made without its creation, which would make its set of targeted modules, nor
  // its destruction, which would let go of it: the fixture stands in for both.
  ~StationTurretTest() override { Run(qsl_Script_DestroySet, {On(owner_->id, iv::TargetModuleSet)}); }
  CInstance* Turret(double x, double y) {
    CInstance* t = Spawn(oStationTurret, x, y);
    On(t->id, iv::MyOwner) = owner_->id;
    return t;
  }
  void Behave(CInstance* t, double enabled = 1, double rest = 0) {
    Run(qsl_Script_TurretBehaviour,
        {enabled, On(owner_->id, iv::Target), owner_->id, On(owner_->id, iv::TargetModuleSet), 0, rest}, t);
  }
  CInstance* owner_;
};

// One turret per module of the ship, placed at random: each takes a different module, the nearest
// of those still free to itself; one more turret finds none free and takes the first module.
TEST_F(StationTurretTest, TurretsNeverShareAModuleWhileAFreeOneIsLeft) {
  for (int32_t seed : {3, 11}) {
    Random_SetSeed(seed);
    CInstance* ship = NewShip(1);
    GenerateAtOnce(ship);
    ASSERT_EQ(On(ship->id, iv::Generated).Real(), 1);
    On(owner_->id, iv::Target) = ship->id;
    Run(qsl_Script_DestroySet, {On(owner_->id, iv::TargetModuleSet)});
    On(owner_->id, iv::TargetModuleSet) = Run(qsl_Script_CreateSet);
    const int64_t count = On(ship->id, iv::ModuleCount).Int();
    std::set<double> taken;
    std::mt19937 placing(static_cast<uint32_t>(seed));
    std::uniform_real_distribution<double> around(-3000, 3000);
    for (int64_t n = 0; n < count; ++n) {
      const double x = 5000 + around(placing);
      const double y = 5000 + around(placing);
      CInstance* t = Turret(x, y);
      Behave(t);
      const Value aimed = On(t->id, iv::ModuleTarget);
      ASSERT_EQ(On(aimed, iv::Parent).Real(), ship->id) << n;
      EXPECT_TRUE(taken.insert(aimed.Real()).second) << "shared at turret " << n;
      // No free module was nearer.
      const auto away = [&](const Value& m) {
        const double mx = Run(qsl_Script_GetX, {On(m, iv::Fore), On(m, iv::Starboard), ship->id}).Real();
        const double my = Run(qsl_Script_GetY, {On(m, iv::Fore), On(m, iv::Starboard), ship->id}).Real();
        return std::hypot(mx - x, my - y);
      };
      for (int64_t k = 0; k < count; ++k) {
        const Value m = On(ship->id, iv::ModuleList)[static_cast<double>(k)];
        if (taken.count(m.Real())) continue;
        EXPECT_GE(away(m) + 1e-6, away(aimed)) << n;
      }
      // The aiming time, give or take a tenth of a second.
      EXPECT_NEAR(On(t->id, iv::SecondsUntilFiring).Real(), 1, 0.1 + 1e-9);
    }
    // Read, the turret's channel says that every module was taken, once.
    // The game's one reader of the log, made here when the test world has none.
    if (Run(qsl_Script_Exists, {oDebug}).Real() < 0.5) Run(qsl_Object_oDebug_Create_0, {}, Make(oDebug));
    Global(gv::LogToDisk) = true;
    RemakeStartSet(gv::LogWhiteList);
    Global(gv::LogLineMaxCount) = 1000;
    Global(gv::LogLineCount) = 0;
    Global(gv::LogLineIndex) = 0;
    Run(qsl_Script_SetAdd, {Global(gv::LogWhiteList), "StationTurret"});
    CInstance* extra = Turret(5000, 5000);
    Behave(extra);
    EXPECT_EQ(On(extra->id, iv::ModuleTarget), On(ship->id, iv::ModuleList)[0.0]);
    std::vector<std::string> told;
    for (int64_t i = 0; i < Global(gv::LogLineCount).Int(); ++i) {
      const std::string line = Global(gv::LogLines)[Value(i)].Text();
      const size_t at = line.find("[StationTurret] ");
      if (at != std::string::npos) told.push_back(line.substr(at + 16));
    }
    EXPECT_EQ(told, std::vector<std::string>{"Failed to find untargeted module "});
    Global(gv::LogToDisk) = false;
    DiscardShip(ship);
  }
}

TEST_F(StationTurretTest, APodIsAimedAtDirectlyAndSparedOnceDamaged) {
  CInstance* pod = Make(oPlayerShip, 300, 400);
  On(pod->id, iv::State) = 0;
  Global(gv::PlayerShip) = pod->id;
  On(owner_->id, iv::Target) = pod->id;
  CInstance* t = Turret(0, 0);
  Behave(t);
  EXPECT_EQ(On(t->id, iv::ModuleTarget).Real(), pod->id);
  EXPECT_EQ(Run(qsl_Script_SetContains, {On(owner_->id, iv::TargetModuleSet), pod->id}).Real(), 0);
  EXPECT_NEAR(On(t->id, iv::Heading).Real(), std::fmod(360 - std::atan2(400, 300) * 180 / M_PI, 360), 1e-4);
  On(pod->id, iv::State) = 3;
  Behave(t);
  EXPECT_EQ(On(t->id, iv::ModuleTarget).Real(), oNoone);
}

TEST_F(StationTurretTest, ADisabledTurretOnlyCountsDown) {
  CInstance* pod = Make(oPlayerShip, 300, 400);
  On(pod->id, iv::State) = 0;
  On(owner_->id, iv::Target) = pod->id;
  CInstance* t = Turret(0, 0);
  On(t->id, iv::SecondsUntilFiring) = 0.5;
  On(t->id, iv::PulsePhase) = 0.01;
  Behave(t, 0);
  EXPECT_NEAR(On(t->id, iv::SecondsUntilFiring).Real(), 0.5 - 1.0 / 60, 1e-9);
  EXPECT_EQ(On(t->id, iv::PulsePhase).Real(), 1);
  EXPECT_EQ(On(t->id, iv::ModuleTarget).Real(), oNoone);
  EXPECT_EQ(On(t->id, iv::Heading).Real(), 0);
}

// With no target the aim glances aside and comes back, easing, and lands exactly on the heading
// it turns to once within a degree of it.
TEST_F(StationTurretTest, WithNoTargetTheAimSweepsAndSettlesOnItsHeading) {
  CInstance* t = Turret(0, 0);
  Behave(t, 1, 40);
  EXPECT_EQ(On(t->id, iv::DesiredHeading).Real(), 40);
  const double wait = On(t->id, iv::SecondsUntilNextTurn).Real();
  EXPECT_GE(wait, 4);
  EXPECT_LE(wait, 8);
  for (int n = 0; n < 60; ++n) Behave(t, 1, 40);
  EXPECT_EQ(On(t->id, iv::Heading).Real(), 40);
  // The glance: 20 to 70 degrees to one side, for 2 to 4 seconds.
  On(t->id, iv::SecondsUntilNextTurn) = 0;
  Behave(t, 1, 40);
  const double glance = On(t->id, iv::DesiredHeading).Real() - 40;
  EXPECT_GE(std::fabs(glance), 20);
  EXPECT_LE(std::fabs(glance), 70);
  EXPECT_GE(On(t->id, iv::SecondsUntilNextTurn).Real(), 2);
  EXPECT_LE(On(t->id, iv::SecondsUntilNextTurn).Real(), 4);
}

// Made enabled with its figures, the turret stands on its station every step.
TEST_F(StationTurretTest, ATurretIsMadeEnabledAndStandsOnItsStation) {
  Global(gv::ShipOverlayDepth) = -33;
  CInstance* t = Turret(50, 60);
  EXPECT_EQ(t->depth, -33);
  const std::pair<InstanceSlot, double> figures[] = {
      {iv::Enabled, 1},       {iv::FiringCooldown, 1.1}, {iv::AimingTime, 1},      {iv::ModuleTarget, oNoone},
      {iv::SecondsUntilFiring, 0}, {iv::Heading, 0},     {iv::PulsePhase, 0},      {iv::SecondsUntilNextTurn, 0},
      {iv::PreviousHeading, 0}, {iv::DesiredHeading, 0}};
  for (const auto& [slot, figure] : figures) {
    EXPECT_TRUE(Value(On(t->id, slot)).IsNumber()) << static_cast<int>(slot);
    EXPECT_EQ(On(t->id, slot).Real(), figure) << static_cast<int>(slot);
  }
  owner_->x = 700;
  owner_->y = 800;
  Run(qsl_Object_oStationTurret_Step_0, {}, t);
  EXPECT_EQ(t->x, 700);
  EXPECT_EQ(t->y, 800);
}

// Switched off, the turret lets go of its module in its station's set; once the set is gone, the
// turret goes too. Destroyed, it lets go of its module as well.
TEST_F(StationTurretTest, AnOffTurretLetsGoOfItsModuleAndGoesWithItsStationsSet) {
  const Value set = On(owner_->id, iv::TargetModuleSet);
  CInstance* marker = Make(oMarker, 10, 10);
  CInstance* t = Turret(0, 0);
  On(t->id, iv::ModuleTarget) = marker->id;
  Run(qsl_Script_SetAdd, {set, marker->id});
  On(t->id, iv::Enabled) = 0;
  Run(qsl_Object_oStationTurret_Step_0, {}, t);
  EXPECT_EQ(On(t->id, iv::ModuleTarget).Real(), oNoone);
  EXPECT_EQ(Run(qsl_Script_SetContains, {set, marker->id}).Real(), 0);
  EXPECT_TRUE(t->IsLive());

  CInstance* other = Turret(0, 0);
  On(other->id, iv::ModuleTarget) = marker->id;
  Run(qsl_Script_SetAdd, {set, marker->id});
  Run(qsl_Object_oStationTurret_Destroy_0, {}, other);
  EXPECT_EQ(On(other->id, iv::ModuleTarget).Real(), oNoone);
  EXPECT_EQ(Run(qsl_Script_SetContains, {set, marker->id}).Real(), 0);

  Run(qsl_Script_DestroySet, {set});
  Run(qsl_Object_oStationTurret_Step_0, {}, t);
  EXPECT_FALSE(t->IsLive());
}

// Aimed at the pod with its aiming time run out, the turret fires one missile at it and aims
// afresh.
TEST_F(StationTurretTest, ATurretWhoseAimingRanOutFiresAtThePodAndAimsAfresh) {
  CInstance* pod = Make(oPlayerShip, 300, 400);
  On(pod->id, iv::State) = 0;
  On(pod->id, iv::Name) = "Player's Ship";
  On(pod->id, iv::TargetingMissile) = oNoone;
  Global(gv::PlayerShip) = pod->id;
  On(owner_->id, iv::Target) = pod->id;
  CInstance* t = Turret(0, 0);
  Behave(t);
  ASSERT_EQ(On(t->id, iv::ModuleTarget).Real(), pod->id);
  const double aiming = On(t->id, iv::SecondsUntilFiring).Real();
  EXPECT_GE(aiming, 0.9);
  EXPECT_LE(aiming, 1.1);
  const size_t before = LiveOf(oMissile).size();
  On(t->id, iv::SecondsUntilFiring) = 0;
  Behave(t);
  EXPECT_EQ(LiveOf(oMissile).size(), before + 1);
  EXPECT_EQ(On(t->id, iv::ModuleTarget).Real(), oNoone);
}

// The rest heading is held for as long as drawn, the wait counted down by each step's game
// seconds, and the glance comes at the first step after it runs out.
TEST_F(StationTurretTest, TheRestIsHeldForItsDrawnSecondsCountedDownStepByStep) {
  const double step = Run(qsl_Script_GameSecondsPassed).Real();
  ASSERT_GT(step, 0);
  CInstance* t = Turret(0, 0);
  Behave(t, 1, 40);
  const double wait = On(t->id, iv::SecondsUntilNextTurn).Real();
  ASSERT_GE(wait, 4);
  Behave(t, 1, 40);
  EXPECT_NEAR(On(t->id, iv::SecondsUntilNextTurn).Real(), wait - step, 1e-9);
  int steps = 1;
  while (On(t->id, iv::DesiredHeading).Real() == 40 && steps < 60 * 20) {
    Behave(t, 1, 40);
    ++steps;
  }
  ASSERT_NE(On(t->id, iv::DesiredHeading).Real(), 40) << "never glanced";
  // Counted down while above nothing, then the glance on the step after.
  EXPECT_EQ(steps, static_cast<int>(std::ceil(wait / step - 1e-9)) + 1);
}

}  // namespace
