// Personal mission blocks read from a character file: the reader's defaults, clamps and older
// keys, the guard kit, where the ship waits, and a mission given up when its faction has no
// station.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "character_fixture.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/save_scripts.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/script/script.h"
#include "object/instance.h"

using namespace game;

namespace mission_blocks_test {

double Real(const Value& target, InstanceSlot slot) { return On(target, slot).Real(); }
double Real(const Value& target, BuiltinVar var) { return On(target, var).Real(); }

class MissionBlocksTest : public CharacterFileTest {
 protected:
  // The mission read from a plain file of these lines, for a new character.
  Value Read(const std::string& body, bool defection = false) {
    Put("Galaxy 1\\Characters\\Mission.dat", "<Header>\r\nEncoded = 0\r\n\r\n" + body);
    character_ = Character();
    if (defection) return Run(qsl_Script_LoadMissionFromFile, {"Galaxy 1\\Characters\\Mission.dat", character_->id, 1});
    return Run(qsl_Script_LoadMissionFromFile, {"Galaxy 1\\Characters\\Mission.dat", character_->id});
  }
  double Distance(const Value& ship, CInstance* station) const {
    return std::hypot(Real(ship, bv::x) - station->x, Real(ship, bv::y) - station->y);
  }
  CInstance* character_ = nullptr;
};

TEST_F(MissionBlocksTest, AFileWithoutAMissionGivesTheDefaults) {
  const Value m = Read("");
  ASSERT_EQ(Run(qsl_Script_Exists, {m}).Real(), 1);
  EXPECT_EQ(On(m, iv::Type).Text(), "Assassinate");
  EXPECT_EQ(Real(m, iv::IsPersonalMission), 1);
  const Value ship = On(m, iv::Ship);
  const struct {
    InstanceSlot slot;
    double value;
  } defaults[] = {{iv::MinGuardsPerCluster, 2}, {iv::AlarmTime, 30}, {iv::TimeLimit, -1}, {iv::SentriesPerSegment, 0},
                  {iv::HasHeatSensors, 0},      {iv::DesiredSegmentCount, 10}, {iv::Warzone, 0}, {iv::KeycardGuardRole, 0}};
  for (const auto& d : defaults) EXPECT_EQ(Real(ship, d.slot), d.value) << static_cast<int>(d.slot);
  // Faction 0's station, 30 seconds at the big ships' top speed away.
  EXPECT_EQ(Real(m, iv::Station), stations_[0]->id);
  EXPECT_NEAR(Distance(ship, stations_[0]), 30 * 200, 0.01);
  EXPECT_EQ(Real(m, iv::DistanceToNearestStation), 6000);
  EXPECT_TRUE(host_.Errors().Empty()) << host_.Errors().Last();
}

TEST_F(MissionBlocksTest, ClampsOlderKeysAndTheGuardKit) {
  const struct {
    const char* lines;
    InstanceSlot slot;
    bool onShip;
    double expected;
  } cases[] = {
      {"<Ship>\r\nDesiredModuleCount = 25\r\n", iv::DesiredSegmentCount, true, 2},
      {"<Ship>\r\nDesiredModuleCount = 35\r\n", iv::DesiredSegmentCount, true, 4},
      {"<Ship>\r\nDesiredModuleCount = 35\r\nDesiredSegmentCount = 7\r\n", iv::DesiredSegmentCount, true, 7},
      {"<Ship>\r\nDesiredSegmentCount = 40\r\n", iv::DesiredSegmentCount, true, 20},
      {"<Ship>\r\nDesiredSegmentCount = 0\r\n", iv::DesiredSegmentCount, true, 1},
      {"<Ship>\r\nKeycardGuardRole = Boss\r\n", iv::KeycardGuardRole, true, 2},
      {"<Ship>\r\nKeycardGuardRole = Captain\r\n", iv::KeycardGuardRole, true, 0},
      {"<Ship>\r\nWarzone = 1\r\n", iv::Warzone, true, 1},
      {"<Mission>\r\nDifficulty = 15\r\n", iv::Difficulty, false, 12},
      {"<Mission>\r\nDifficulty = -3\r\n", iv::Difficulty, false, 0},
      {"<Mission>\r\nFactionIndex = 9\r\n", iv::EnemyFactionIndex, false, 2},
      {"<Mission>\r\nPay = -40\r\n", iv::Pay, false, 0},
      {"<Mission>\r\nBonus = -1\r\n", iv::Bonus, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines);
    const Value m = Read(c.lines);
    ASSERT_EQ(Run(qsl_Script_Exists, {m}).Real(), 1);
    EXPECT_EQ(Real(c.onShip ? On(m, iv::Ship) : m, c.slot), c.expected);
  }
  // A kit before any role is ignored; a role name that is no role keeps the role before it.
  const Value m = Read(
      "<GuardKit>\r\nKit = Shield\r\nRole = A\r\nKit = Gun\r\nRole = Nobody\r\nKit = Explosive\r\nRole = Boss\r\n"
      "Kit = Shield\r\nKit = Armour\r\nKit = Jetpack\r\n");
  const Value ship = On(m, iv::Ship);
  for (int role = 0; role < 3; ++role)
    for (int kit = 0; kit < 14; ++kit) {
      const bool armed = (role == 0 && (kit == 0 || kit == 6)) || (role == 2 && (kit == 4 || kit == 5));
      EXPECT_EQ(On(ship, iv::GuardKit)(role, kit).Real() > 0.5, armed) << role << "," << kit;
    }
  EXPECT_TRUE(host_.Errors().Empty()) << host_.Errors().Last();
}

// Every number of the block at the far ends a damaged file can hold comes back within what the
// generators make: a guard count or a time of 1e308 would place guards, or put the ship, without end.
TEST_F(MissionBlocksTest, EveryNumberAtItsExtremesIsBounded) {
  const char* const kExtremes[] = {"1e308", "-1e308", "nan", "9223372036854775808", "1e999", "-1e999"};
  const struct {
    const char* section;
    const char* key;
    InstanceSlot slot;
    bool onShip;
    double low, high;
  } fields[] = {
      {"Ship", "MinGuardsPerCluster", iv::MinGuardsPerCluster, true, 0, 8},
      {"Ship", "SentriesPerSegment", iv::SentriesPerSegment, true, 0, 1},
      {"Ship", "AlarmTime", iv::AlarmTime, true, -1, 3600},
      {"Ship", "TimeLimit", iv::TimeLimit, true, -1, 3600},
      {"Ship", "DesiredSegmentCount", iv::DesiredSegmentCount, true, 1, 20},
      {"Ship", "DesiredModuleCount", iv::DesiredSegmentCount, true, 1, 20},
      {"Mission", "Difficulty", iv::Difficulty, false, 0, 12},
      {"Mission", "FactionIndex", iv::EnemyFactionIndex, false, 0, 2},
      {"Mission", "Pay", iv::Pay, false, 0, std::numeric_limits<double>::max()},
      {"Mission", "Bonus", iv::Bonus, false, 0, std::numeric_limits<double>::max()},
  };
  for (const auto& f : fields) {
    for (const char* extreme : kExtremes) {
      SCOPED_TRACE(std::string(f.key) + " = " + extreme);
      const Value m = Read(std::string("<") + f.section + ">\r\n" + f.key + " = " + extreme + "\r\n");
      ASSERT_EQ(Run(qsl_Script_Exists, {m}).Real(), 1);
      const Value ship = On(m, iv::Ship);
      const double v = Real(f.onShip ? ship : m, f.slot);
      EXPECT_TRUE(std::isfinite(v)) << v;
      EXPECT_GE(v, f.low);
      EXPECT_LE(v, f.high);
      // The ship waits at a finite place, its distance from that of a time within the bound.
      EXPECT_TRUE(std::isfinite(Real(ship, bv::x)) && std::isfinite(Real(ship, bv::y)));
      EXPECT_LE(Real(m, iv::DistanceToNearestStation), 3600 * 200);
    }
  }
  EXPECT_TRUE(host_.Errors().Empty()) << host_.Errors().Last();
}

TEST_F(MissionBlocksTest, ATimeLimitPlacesTheShipAtCruisingSpeed) {
  const Value m = Read("<Mission>\r\nFactionIndex = 2\r\n<Ship>\r\nAlarmTime = 45\r\nTimeLimit = 120\r\n");
  EXPECT_NEAR(Distance(On(m, iv::Ship), stations_[2]), 120 * 100, 0.01);
  const Value none = Read("<Ship>\r\nAlarmTime = -1\r\n");
  EXPECT_NEAR(Distance(On(none, iv::Ship), stations_[0]), 60 * 200, 0.01);
}

TEST_F(MissionBlocksTest, AFactionWithoutStationsGivesTheMissionUp) {
  On(stations_[1]->id, iv::FactionIndex) = 0;
  const int ships = Count(oShip);
  const Value m = Read("<Mission>\r\nFactionIndex = 1\r\n");
  EXPECT_EQ(Run(qsl_Script_Exists, {m}).Real(), 0);
  EXPECT_EQ(Real(character_->id, iv::PersonalMissionState), 3);
  EXPECT_EQ(Count(oShip), ships);
  // A defection takes any station instead, and the ship has no alarm or time limit left.
  const Value d = Read("<Mission>\r\nFactionIndex = 1\r\n<Ship>\r\nAlarmTime = 20\r\n", true);
  ASSERT_EQ(Run(qsl_Script_Exists, {d}).Real(), 1);
  EXPECT_EQ(Real(On(d, iv::Ship), iv::AlarmTime), -1);
  EXPECT_EQ(Real(On(d, iv::Ship), iv::TimeLimit), -1);
}

TEST_F(MissionBlocksTest, AMissingFileIsReportedAndGivesNothing) {
  character_ = Character();
  const int missions = Count(oMission);
  const Value m = Run(qsl_Script_LoadMissionFromFile, {"Galaxy 1\\Characters\\Nobody.dat", character_->id});
  EXPECT_TRUE(m.IsUndefined());
  EXPECT_EQ(Count(oMission), missions);
  EXPECT_EQ(ToldContaining("The mission saved in \"Galaxy 1/Characters/Nobody.dat\" could not be read: the file is gone."), 1);
}

}  // namespace mission_blocks_test
