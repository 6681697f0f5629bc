// The rare shipment on the host's clock: its window with both ends inside, the time left as the
// player reads it, when it is available, the developer's notice, and the shipment ship itself
// with the spawner that sends it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "core/wall_clock.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/ships/traffic_fixture.h"
#include "support/builtin_harness.h"
#include "value/random.h"

using namespace game;

namespace rare_shipments_local {

int64_t g_Now = 0;
int64_t Now() { return g_Now; }

// Seconds since 1970 of a UTC date and time (the proleptic Gregorian calendar).
int64_t Utc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  year -= month <= 2;
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const int64_t yoe = year - era * 400;
  const int64_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const int64_t days = era * 146097 + doe - 719468;
  return days * 86400 + hour * 3600 + minute * 60 + second;
}

double Timezone() { return CallBuiltin("date_get_timezone", {}).Real(); }

const int64_t kStart = Utc(2017, 9, 12);
const int64_t kEnd = Utc(2017, 10, 5, 18);

class RareShipmentTest : public TrafficTest {
 protected:
  RareShipmentTest() {
    g_Now = kStart + 86400;
    Timing_SetWallClock(Now);
    // The registry of unique items as the game's start builds it, the shipment's item locked.
    Global(gv::UniqueItemCount) = 0;
    Run(qsl_Script_SetupItemIndexAndNameArrays);
    Run(qsl_Script_ConfigureRareShipments);
    menu_ = Make(oMenu);
    On(menu_->id, iv::UpdateText) = "";
  }
  ~RareShipmentTest() override {
    Timing_SetWallClock(nullptr);
    date_set_timezone(0);
  }
  // Sets the lock of the shipment's unique item in the registry.
  void SetUnlocked(bool unlocked) {
    for (int i = 0; i < Global(gv::UniqueItemCount).Real(); ++i)
      if (Value(Global(gv::UniqueItems)[i]) == Value(Global(gv::RareShipmentType)))
        Global(gv::UniqueItemsUnlocked)[i] = unlocked ? 1 : 0;
  }
  double Var(CInstance* in, InstanceSlot slot) const { return On(in->id, slot).Real(); }
  CInstance* menu_;
};

TEST_F(RareShipmentTest, TheWindowHoldsBothOfItsEnds) {
  EXPECT_EQ(Global(gv::RareShipmentType).Real(), oEverythingGun);
  EXPECT_EQ(Global(gv::RareShipmentEndDateText).Text(), "5th of October");
  const struct {
    int64_t now;
    double inWindow;
  } cases[] = {{kStart - 1, 0}, {kStart, 1}, {kStart + 1, 1}, {kEnd - 1, 1}, {kEnd, 1}, {kEnd + 1, 0},
               {Utc(2026, 12, 18), 0}};
  for (const auto& c : cases) {
    g_Now = c.now;
    EXPECT_EQ(Run(qsl_Script_InRareShipmentTimeWindow).Real(), c.inWindow) << c.now;
    EXPECT_EQ(Run(qsl_Script_IsRareShipmentAvailable, {0}).Real(), c.inWindow) << c.now;
  }
  // No shipment configured: never in the window.
  g_Now = kStart + 1;
  Global(gv::RareShipmentType) = oNoone;
  EXPECT_EQ(Run(qsl_Script_InRareShipmentTimeWindow).Real(), 0);
  EXPECT_EQ(Run(qsl_Script_IsRareShipmentUnlocked).Real(), 0);
}

TEST_F(RareShipmentTest, TheTimeLeftReadsInWholeDaysOrHours) {
  const struct {
    int64_t left;
    const char* text;
  } cases[] = {{2 * 86400 + 5 * 3600, "2 days"}, {20 * 86400, "20 days"},  {86400 + 3 * 3600, "1 day"},
               {86400, "1 day"},                 {23 * 3600 + 59 * 60, "23 hours"}, {2 * 3600 + 30, "2 hours"},
               {5400, "1 hour"},                 {3630, "1 hour"},          {40 * 60, "less than 1 hour"},
               {0, "less than 1 hour"}};
  for (const auto& c : cases) {
    g_Now = kEnd - c.left;
    EXPECT_EQ(Run(qsl_Script_RareShipmentTimeRemainingText).Text(), c.text) << c.left;
  }
}

TEST_F(RareShipmentTest, AvailableWhileNotUnlockedAndWhileNoShipmentShipLives) {
  EXPECT_EQ(Run(qsl_Script_IsRareShipmentAvailable, {1}).Real(), 1);
  CInstance* ordinary = CountedShip(10);
  EXPECT_EQ(Run(qsl_Script_IsRareShipmentAvailable, {1}).Real(), 1);
  CInstance* shipment = CountedShip(10);
  On(shipment->id, iv::ObjectiveType) = "Shipment";
  EXPECT_EQ(Run(qsl_Script_IsRareShipmentAvailable, {1}).Real(), 0);
  EXPECT_EQ(Run(qsl_Script_IsRareShipmentAvailable, {0}).Real(), 1);
  Doom(shipment);
  EXPECT_EQ(Run(qsl_Script_IsRareShipmentAvailable, {1}).Real(), 1);
  SetUnlocked(true);
  EXPECT_EQ(Run(qsl_Script_IsRareShipmentUnlocked).Real(), 1);
  EXPECT_EQ(Run(qsl_Script_IsRareShipmentAvailable, {0}).Real(), 0);
  EXPECT_EQ(Run(qsl_Script_IsRareShipmentAvailable, {1}).Real(), 0);
  (void)ordinary;
}

TEST_F(RareShipmentTest, TheDevelopersNoticeNamesTheDatesAndPutsTheTimezoneBack) {
  const struct {
    double developer;
    int64_t now;
    bool unlocked;
    const char* starts;  // "" for no notice
  } cases[] = {{0, kStart - 10, false, ""},
               {1, kStart - 10, true, ""},
               {1, kStart - 10, false, "Rare shipment will arrive in galaxy at "},
               {1, kStart, false, "Rare shipment will leave galaxy at "},
               {1, kEnd, false, "Rare shipment will leave galaxy at "},
               {1, kEnd + 1, false, "Rare shipment ended "}};
  for (const auto& c : cases) {
    Global(gv::DeveloperMode) = c.developer;
    g_Now = c.now;
    SetUnlocked(c.unlocked);
    On(menu_->id, iv::UpdateText) = "";
    date_set_timezone(0);
    Run(qsl_Script_DisplayRareShipmentMessage);
    const std::string text = On(menu_->id, iv::UpdateText).Text();
    if (*c.starts == '\0') {
      EXPECT_EQ(text, "") << c.now;
      EXPECT_EQ(Timezone(), 0) << "left alone";
    } else {
      EXPECT_EQ(text.rfind(c.starts, 0), 0u) << text;
      EXPECT_GT(text.size(), std::string(c.starts).size()) << "the date follows";
      EXPECT_EQ(Timezone(), 1) << "back to UTC";
      EXPECT_EQ(On(menu_->id, iv::SecondsToShowUpdateFor).Real(), 10);
    }
  }
}

// The shipment ship carries the configured faction whatever its station's, and flees to the
// station only when it is of that faction; it is equipped by the unique item's table and patrols.
TEST_F(RareShipmentTest, TheShipmentShipIsFoundrysAndGuardedByItsTable) {
  CInstance* pod = Pod(0, 0, 30000, 0);
  CInstance* spawner = Spawner();
  for (int stationFaction : {2, 1}) {
    CInstance* station = Station(60000, 0, stationFaction);
    const Value made = Run(qsl_Script_SpawnRareShipment, {}, spawner);
    ASSERT_NE(made.Real(), oNoone);
    EXPECT_EQ(Var(station, iv::IncomingShip), made.Real());
    EXPECT_EQ(On(made, iv::FactionIndex).Real(), 1);
    EXPECT_EQ(On(made, iv::FleeStation).Real(), stationFaction == 1 ? station->id : double(oNoone));
    EXPECT_EQ(On(made, iv::SourceStation).Real(), station->id);
    EXPECT_EQ(On(made, iv::ObjectiveType).Text(), "Shipment");
    EXPECT_EQ(On(made, iv::Intent).Text(), "Patrol");
    EXPECT_NE(On(made, iv::HeadingToStation).Real(), 1);
    EXPECT_EQ(On(made, iv::MinGuardsPerCluster).Real(), 3);
    EXPECT_EQ(On(made, iv::SentriesPerSegment).Real(), 0);
    EXPECT_EQ(On(made, iv::DesiredSegmentCount).Real(), 5);
    EXPECT_EQ(On(made, iv::KeycardGuardRole).Real(), 2);
    EXPECT_EQ(On(made, iv::AlarmTime).Real(), 1);
    EXPECT_EQ(Value(On(made, iv::GuardKit)).At(2, 0).Real(), 1);
    EXPECT_EQ(Value(On(made, iv::GuardKit)).At(2, 9).Real(), 1);
    EXPECT_EQ(Value(On(made, iv::GuardKit)).At(2, 1).Real(), 0);
    // Across the line from the station to the ship.
    CInstance* ship = Ships().back();
    const double fromStation = std::atan2(-(ship->y - station->y), ship->x - station->x) * 180 / M_PI;
    const double facing = Var(ship, iv::MyImageAngle) + Var(ship, iv::AngleOffset);
    EXPECT_NEAR(std::remainder(facing - (fromStation + 90), 360), 0, 1e-3);
    Finish(ship);
    EXPECT_GT(Var(ship, iv::ModuleCount), 0);
    EXPECT_EQ(ReportsDuringGeneration(), 0);
    EXPECT_EQ(Run(qsl_Script_IsRareShipmentAvailable, {1}).Real(), 0);
    Run(qsl_Script_DestroyShip, {made});
    EndFrame();
    Doom(station);
    On(galaxy_->id, iv::StationCount) = 0;
  }
  (void)pod;
}

TEST_F(RareShipmentTest, OtherUniqueItemsEquipTheShipByTheirOwnRules) {
  CInstance* ship = Spawn(oShip, 0, 0);
  Global(gv::RareShipmentType) = oGrenadeGun;
  Run(qsl_Script_SetVariablesForShipment, {}, ship);
  EXPECT_EQ(Var(ship, iv::MinGuardsPerCluster), 3);
  EXPECT_EQ(Var(ship, iv::SentriesPerSegment), 0.6);
  EXPECT_EQ(Var(ship, iv::DesiredSegmentCount), 10);
  EXPECT_EQ(Var(ship, iv::GuardKitPoints), 12);
  EXPECT_EQ(Var(ship, iv::BossKitPoints), 16);
  // The boss role is equipped last, with the larger points; the test's factions list no kit for
  // their guards, so none of them is spent.
  EXPECT_EQ(Var(ship, iv::DifficultyPoints), 16);
  // Any other item: the settings of difficulty 2.
  CInstance* other = Spawn(oShip, 0, 0);
  Global(gv::RareShipmentType) = oKeycard;
  Run(qsl_Script_SetVariablesForShipment, {}, other);
  EXPECT_EQ(Var(other, iv::Difficulty), 2);
}

// Inside the window a spawn check made while the countdown lies run out sends the shipment in
// place of ordinary traffic; the once-a-second step then draws the countdown again.
TEST_F(RareShipmentTest, TheSpawnerSendsTheShipmentWhenItsCountdownHasRunOut) {
  Pod(0, 0, 30000, 0);
  Station(60000, 0, 2);
  Station(-60000, 0, 3);
  Spawner();
  On(spawner_->id, iv::SecondsUntilRareShipment) = 0;
  On(spawner_->id, iv::SecondsUntilNextSpawnCheck) = 0.001;
  On(spawner_->id, iv::ChanceToSpawnShipAtSpeedLimit) = 0;  // no ordinary traffic
  // The first step is not the spawner's once-a-second step.
  if (Run(qsl_Script_RealSecondsHavePassedWithOffset, {1, spawner_->id}, spawner_).Real() > 0.5)
    On(time_->id, iv::Step) = On(time_->id, iv::Step).Real() + 1;
  Step();
  ASSERT_EQ(Ships().size(), 1u);
  EXPECT_EQ(On(Ships()[0]->id, iv::ObjectiveType).Text(), "Shipment");
  // While the shipment lives, no other comes and the countdown stays run out.
  Finish(Ships()[0]);
  for (int i = 0; i < 60 * 12; ++i) Step();
  EXPECT_EQ(Ships().size(), 1u);
  EXPECT_EQ(Var(spawner_, iv::SecondsUntilRareShipment), 0);
  // Once it is gone, the countdown is drawn again within a second: between 15 and 45.
  Run(qsl_Script_DestroyShip, {Ships()[0]->id});
  for (int i = 0; i < 60; ++i) Step();
  const double rearmed = Var(spawner_, iv::SecondsUntilRareShipment);
  EXPECT_TRUE(rearmed > 14 && rearmed <= 45) << rearmed;
}

TEST_F(RareShipmentTest, OutsideTheWindowOnlyOrdinaryTrafficComes) {
  g_Now = kEnd + 60;
  Pod(0, 0, 30000, 0);
  Station(60000, 0, 2);
  Spawner();
  On(spawner_->id, iv::SecondsUntilRareShipment) = 0;
  On(spawner_->id, iv::ChanceToSpawnShipAtSpeedLimit) = 1000;
  On(spawner_->id, iv::SecondsUntilNextSpawnCheck) = 0.1;
  for (int i = 0; i < 60 * 2; ++i) Step();
  ASSERT_EQ(Ships().size(), 1u);
  EXPECT_EQ(On(Ships()[0]->id, iv::ObjectiveType).Text(), "");
  EXPECT_EQ(On(Ships()[0]->id, iv::Intent).Text(), "Deliver");
  EXPECT_EQ(Var(spawner_, iv::SecondsUntilRareShipment), 0);
}

}  // namespace rare_shipments_local
