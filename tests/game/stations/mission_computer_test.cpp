// The mission computer's use and its listings' upkeep: the Rerodo is turned away, a computer used
// with no station left to liberate opens empty listings with the message, a computer used while a
// mission runs selects it and makes its station the home station (the galaxy's one station is
// hostile until the test liberates it), and a reset throws away every
// offer but the personal and running missions; the hologram turns with game time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/stations_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/ui/ui_fixture.h"

using namespace game;

namespace {

constexpr double kPlayers = 4, kEnemy = 2;

class MissionComputerTest : public UiTest {
 protected:
  MissionComputerTest() {
    station_ = Make(oStation);
    // The galaxy's station list holds this one station, of an enemy faction.
    Global(gv::PlayerFactionIndex) = kPlayers;
    On(station_->id, iv::FactionIndex) = kEnemy;
    On(galaxy_->id, iv::StationCount) = 1;
    On(galaxy_->id, iv::Stations)[0] = station_->id;
    building_ = Make(oMarker);
    On(building_->id, iv::MyStation) = station_->id;
    computer_ = Make(oMissionComputer);
    const Value id = computer_->id;
    On(id, iv::Parent) = building_->id;
    On(id, iv::UseHandle) = Make(oUseHandle)->id;
    On(id, iv::Activate) = 0;
    On(id, iv::ResetListings) = 0;
    On(id, iv::GeneratedMissions) = 1;
    On(id, iv::SelectedMission) = oNoone;
    On(id, iv::HologramAngle) = 10;
    player_ = Make(oPlayer);
    On(player_->id, iv::Controlling) = oNoone;
    Global(gv::Player) = player_->id;
    Global(gv::Mission) = oNoone;
    Global(gv::HomeStation) = oNoone;
    Global(gv::TimeScale) = 1;
    SetMenu(iv::SecondsToShowUpdateFor, 0);
    SetMenu(iv::UpdateText, "");
  }
  void Use() {
    On(computer_->id, iv::Activate) = 1;
    Run(qsl_Object_oMissionComputer_Step_0, {}, computer_);
  }
  CInstance* Offer(double personal) {
    CInstance* m = Make(oMission);
    On(m->id, iv::IsPersonalMission) = personal;
    return m;
  }
  CInstance* station_;
  CInstance* building_;
  CInstance* computer_;
  CInstance* player_;
};

TEST_F(MissionComputerTest, TheRerodoIsTurnedAway) {
  SetTutorialStep(host_, kTutorialAboardStep);
  Use();
  EXPECT_EQ(Menu(iv::UpdateText).Text(), "This is where you'll choose missions, but retire Rerodo first.");
  EXPECT_EQ(Menu(iv::SecondsToShowUpdateFor).Real(), 5);
  EXPECT_EQ(On(player_->id, iv::Controlling).Real(), oNoone);
  EXPECT_EQ(On(computer_->id, iv::Activate).Real(), 0);
  EXPECT_EQ(Global(gv::HomeStation).Real(), oNoone);
}

TEST_F(MissionComputerTest, WithNoStationLeftTheListingsOpenEmptyWithTheMessage) {
  On(station_->id, iv::FactionIndex) = kPlayers;  // liberated
  Use();
  EXPECT_EQ(On(player_->id, iv::Controlling).Real(), computer_->id);
  EXPECT_EQ(Menu(iv::UpdateText).Text().rfind("Every hostile faction has left the nebula.", 0), 0u);
  EXPECT_EQ(Menu(iv::SecondsToShowUpdateFor).Real(), 8);
  EXPECT_EQ(Global(gv::HomeStation).Real(), oNoone);
  EXPECT_EQ(On(computer_->id, iv::SelectedMission).Real(), oNoone);
}

TEST_F(MissionComputerTest, UsedWhileAMissionRunsItSelectsItAndTheStationBecomesHome) {
  CInstance* running = Offer(0);
  Global(gv::Mission) = running->id;
  Use();
  EXPECT_EQ(On(player_->id, iv::Controlling).Real(), computer_->id);
  EXPECT_EQ(Global(gv::HomeStation).Real(), station_->id);
  EXPECT_EQ(On(computer_->id, iv::SelectedMission).Real(), running->id);
  // Already generated: nothing generated again.
  EXPECT_EQ(On(computer_->id, iv::GeneratedMissions).Real(), 1);
}

// A reset while the listings are closed destroys the offers at once (not the personal or the
// running mission) and leaves the generation for the next use.
TEST_F(MissionComputerTest, AResetKeepsPersonalAndRunningMissions) {
  CInstance* offer = Offer(0);
  CInstance* personal = Offer(1);
  CInstance* running = Offer(0);
  Global(gv::Mission) = running->id;
  On(computer_->id, iv::ResetListings) = 1;
  Run(qsl_Object_oMissionComputer_Step_0, {}, computer_);
  EXPECT_FALSE(offer->IsLive() && !offer->marked);
  EXPECT_TRUE(personal->IsLive() && !personal->marked);
  EXPECT_TRUE(running->IsLive() && !running->marked);
  EXPECT_EQ(On(computer_->id, iv::ResetListings).Real(), 0);
  EXPECT_EQ(On(computer_->id, iv::GeneratedMissions).Real(), 0);
}

TEST_F(MissionComputerTest, TheHologramTurnsTenDegreesAGameSecond) {
  const double perStep = Run(qsl_Script_GameSecondsPassed).Real();
  Run(qsl_Object_oMissionComputer_Step_0, {}, computer_);
  EXPECT_NEAR(On(computer_->id, iv::HologramAngle).Real(), 10 + 10 * perStep, 1e-9);
  Global(gv::TimeScale) = 0;
  Run(qsl_Object_oMissionComputer_Step_0, {}, computer_);
  EXPECT_NEAR(On(computer_->id, iv::HologramAngle).Real(), 10 + 10 * perStep, 1e-9);
}

}  // namespace
