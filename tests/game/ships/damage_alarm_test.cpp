// A ship raises its alarm once; a practice mission raises it for ships that cannot the normal way;
// a module destroyed shakes the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "bursts_seen.h"

#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/shipgen_scripts.h"
#include "game/generated/world_scripts.h"
#include "game/generated/ships_scripts.h"
#include "game/ships/damage_fixture.h"

using namespace game;

namespace {

// Each test starts from a one-row ship whose cell (0, 0) is taken as its manned bridge, with an
// alarm time of 30, a non-practice mission and a player who is not aboard. Trigger runs the alarm
// script on that ship, and the tests then read the alarm and flee flags, the counters on mission
// and player, and the recorded sounds. The later tests reach the alarm and the screen shake
// through the destruction of a module instead.
class DamageAlarmTest : public DamageTest {
 protected:
  DamageAlarmTest() {
    ship_ = ShipFromText({"BM"});
    bridge_ = Cell(0, 0);
    On(ship_->id, iv::AlarmTime) = 30;
    On(bridge_->id, iv::Manned) = 1;
    mission_ = Make(oMission);
    On(mission_->id, iv::Practice) = 0;
    On(mission_->id, iv::Ship) = ship_->id;
    On(mission_->id, iv::Alarms) = 0;
    Global(gv::Mission) = mission_->id;
    player_ = Make(oPlayer);
    // A parent other than the ship means the player is not aboard; tests that need them aboard set
    // this to the ship's id.
    On(player_->id, iv::Parent) = player_->id;
    On(player_->id, iv::Alarms) = 0;
    Global(gv::Player) = player_->id;
  }
  void Trigger() { Run(qsl_Script_TriggerShipsAlarm, {ship_->id}); }
  // Counts the alarm sound alone, so other sounds recorded in the same run do not disturb the
  // result.
  size_t AlarmSounds() const { return std::count(sounds.begin(), sounds.end(), aAlarm); }
  CInstance* ship_;
  CInstance* bridge_;
  CInstance* mission_;
  CInstance* player_;
};

TEST_F(DamageAlarmTest, TheFirstCallRaisesItOnceAndMakesTheShipFlee) {
  On(player_->id, iv::Parent) = ship_->id;
  Trigger();
  // The second call finds the alarm already up, so both counters and the number of sounds must
  // stay at 1.
  Trigger();
  EXPECT_EQ(Real(ship_, iv::Alarm), 1);
  EXPECT_EQ(Real(ship_, iv::FleeSignal), 1);
  EXPECT_EQ(Real(mission_, iv::Alarms), 1);
  EXPECT_EQ(Real(player_, iv::Alarms), 1);
  ASSERT_EQ(AlarmSounds(), 1u);
}

TEST_F(DamageAlarmTest, WhoRaisesItAndWhoHearsIt) {
  struct Case {
    const char* name;
    double alarmTime, manned, dead, practice;
    bool bridge, aboard;
    double alarm, flee;
    size_t sounds;
  };
  // Outside practice a live ship with a manned bridge is needed. Practice also lets a dead or
  // bridgeless ship raise the alarm, without fleeing, but a bridge that is present and unmanned
  // still prevents it. In the practice rows that raise it, the sound plays though the player is
  // elsewhere; the first row, outside practice, is silent.
  const Case cases[] = {
      {"normal, player elsewhere", 30, 1, 0, 0, true, false, 1, 1, 0},
      {"no alarm setting", -1, 1, 0, 0, true, true, 0, 0, 0},
      {"unmanned", 30, 0, 0, 0, true, true, 0, 0, 0},
      {"unmanned in practice", 30, 0, 0, 1, true, true, 0, 0, 0},
      {"dead in practice", 30, 1, 1, 1, true, false, 1, 0, 1},
      {"no bridge in practice", 30, 1, 0, 1, false, false, 1, 0, 1},
      {"dead outside practice", 30, 1, 1, 0, true, true, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // An alarm left up by the previous row would make this row's trigger do nothing, so the flags
    // are cleared first.
    On(ship_->id, iv::Alarm) = 0;
    On(ship_->id, iv::FleeSignal) = 0;
    On(ship_->id, iv::AlarmTime) = c.alarmTime;
    On(ship_->id, iv::Dead) = c.dead;
    On(ship_->id, iv::Bridge) = c.bridge ? Value(bridge_->id) : Value(oNoone);
    On(bridge_->id, iv::Manned) = c.manned;
    On(mission_->id, iv::Practice) = c.practice;
    On(player_->id, iv::Parent) = c.aboard ? Value(ship_->id) : Value(player_->id);
    calls.clear();
    sounds.clear();
    On(player_->id, iv::Alarms) = 0;
    Trigger();
    EXPECT_EQ(Real(ship_, iv::Alarm), c.alarm) << c.name;
    EXPECT_EQ(Real(ship_, iv::FleeSignal), c.flee) << c.name;
    EXPECT_EQ(AlarmSounds(), c.sounds) << c.name;
    // The player's counter follows the alarm and not the sound: in the first row it rises to 1
    // with nothing heard.
    EXPECT_EQ(On(player_->id, iv::Alarms).Real(), c.alarm > 0 ? 1 : 0) << c.name;
  }
}

TEST_F(DamageAlarmTest, DestroyingAModuleRaisesTheAlarm) {
  Run(qsl_Script_DestroyModule, {Cell(0, 1)->id, "missile"});
  EXPECT_EQ(Real(ship_, iv::Alarm), 1);
}

// One shake of 50 for three quarters of a second in any direction, a station's building's module
// as much as a ship's, though the building keeps its module; a module already gone shakes nothing.
TEST_F(DamageAlarmTest, DestroyingAModuleShakesTheScreenOnceAndAGoneOneNot) {
  CInstance* module = Cell(0, 1);
  // The station pass must come first: it leaves the module in place for the ship pass, which
  // destroys it and so sets up the last check.
  for (double station : {1.0, 0.0}) {
    On(ship_->id, iv::Station) = station;
    // Shakes from the pass before are removed so that the count of one belongs to this call.
    for (CInstance* s : LiveInstancesOf(oScreenshake)) host_.Destroy(s);
    Run(qsl_Script_DestroyModule, {module->id, "missile"});
    const std::vector<CInstance*> shakes = LiveInstancesOf(oScreenshake);
    ASSERT_EQ(shakes.size(), 1u) << station;
    EXPECT_EQ(On(shakes[0]->id, iv::Magnitude).Real(), 50) << station;
    EXPECT_EQ(On(shakes[0]->id, iv::TotalSeconds).Real(), 0.75) << station;
    EXPECT_EQ(On(shakes[0]->id, iv::SecondsLeft).Real(), 0.75) << station;
    EXPECT_EQ(On(shakes[0]->id, iv::Direction).Real(), 0) << station;
    EXPECT_EQ(On(shakes[0]->id, iv::DirectionVariance).Real(), 360) << station;
    EXPECT_EQ(module->marked, station == 0) << station;
  }
  for (CInstance* s : LiveInstancesOf(oScreenshake)) host_.Destroy(s);
  Run(qsl_Script_DestroyModule, {module->id, "missile"});
  EXPECT_TRUE(LiveInstancesOf(oScreenshake).empty());
}

}  // namespace
