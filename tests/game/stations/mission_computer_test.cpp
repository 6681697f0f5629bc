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

// The computer's hologram is its own sprite drawn added, turned to the hologram's angle; what is
// drawn after it is blended as usual again.
TEST_F(MissionComputerTest, TheHologramIsDrawnAddedAtItsAngle) {
  computer_->x = 320;
  computer_->y = 240;
  computer_->sprite_index = sCursorUse;
  computer_->image_xscale = computer_->image_yscale = 0.5;
  On(computer_->id, iv::HologramAngle) = 37;
  ForgetDrawing();
  Run(qsl_Object_oMissionComputer_Draw_0, {}, computer_);
  int holograms = 0;
  for (const HostCall& c : Drawn("draw_sprite_ext")) {
    if (std::stod(c.args.at(6)) != 37) continue;
    holograms += 1;
    const std::vector<double> want = {double(sCursorUse), 0, 320, 240, 0.5, 0.5, 37,
                                      double(computer_->image_blend), computer_->image_alpha};
    for (size_t a = 0; a < want.size(); ++a) EXPECT_NEAR(std::stod(c.args.at(a)), want[a], 0.006) << "arg " << a;
  }
  EXPECT_EQ(holograms, 1);
  std::vector<std::string> blends;
  for (const HostCall& c : Drawn("draw_set_blend_mode")) blends.push_back(c.args.at(0));
  ASSERT_GE(blends.size(), 2u);
  EXPECT_EQ(blends[blends.size() - 2], "1");
  EXPECT_EQ(blends.back(), "0");
}

// The strategy map is disabled in the tutorial, and says so.
TEST_F(MissionComputerTest, TheStrategyMapSaysItIsDisabledInTheTutorial) {
  SetTutorialStep(host_, kTutorialAboardStep);
  CInstance* map = Make(oStrategyMap);
  On(map->id, iv::Parent) = building_->id;
  On(map->id, iv::UseHandle) = Make(oUseHandle)->id;
  On(map->id, iv::Activate) = 1;
  Run(qsl_Object_oStrategyMap_Step_0, {}, map);
  EXPECT_EQ(Menu(iv::UpdateText).Text(),
            "This is where you'll decide which station to liberate next, but it's disabled for the tutorial.");
  EXPECT_EQ(Menu(iv::SecondsToShowUpdateFor).Real(), 5);
  EXPECT_EQ(On(map->id, iv::Activate).Real(), 0);
  // Not used: nothing said.
  SetMenu(iv::UpdateText, "");
  Run(qsl_Object_oStrategyMap_Step_0, {}, map);
  EXPECT_EQ(Menu(iv::UpdateText).Text(), "");
}

}  // namespace
