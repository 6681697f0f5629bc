// The result screen of a finished mission: settled once on its first step, paid only when the
// player clicks after the first second (a held click too), closing back to the mode from before.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/controls_scripts.h"
#include "game/generated/factions_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/stations_scripts.h"
#include "game/generated/ui_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "achievement_log.h"
#include "drawing_states.h"
#include "instance_create_stand_in.h"
#include "support/temp_folder.h"
#include "ui_fixture.h"

using namespace game;

namespace {

class MissionResultTest : public UiTest {
 protected:
  decltype(auto) Mission(InstanceSlot s) { return On(mission_->id, s); }

  MissionResultTest() {
    // Settling saves the galaxy, which writes its stations and places the factions' labels among
    // them: the tables the start fills before any controller exists (the stations' founders are
    // named from its lists), the factions of the start's table, each made with the defaults of
    // its kind (the host reads no faction art), and the controller as its creation leaves it (its
    // colours, its backdrop layers at the room's middle, which the start sets inline from the
    // room's size), with its file in the first slot's folder.
    RunStartTables();
    {
      InstanceCreateStandIn making([this](int32_t object, double x, double y) {
        CInstance* made = Make(object, static_cast<float>(x), static_cast<float>(y));
        if (Run(qsl_Script_IsInstanceOf, {made->id, oFactions}).Real() > 0.5) Run(qsl_Object_oFactions_Create_0, {}, made);
        return made->id;
      });
      Global(gv::FactionSpriteMap) = ds_map_create();
      Run(qsl_Script_SetUpFactions);
      Global(gv::CenterX) = std::round(Value(On(menu_->id, bv::room_width)).Real() / 2);
      Global(gv::CenterY) = std::round(Value(On(menu_->id, bv::room_height)).Real() / 2);
      CreateGalaxyController(galaxy_);
    }
    SetMenu(iv::Mode, "Game");
    player_ = Make(oPlayer);
    Global(gv::Player) = player_->id;
    for (InstanceSlot s : {iv::Money, iv::AveragePay, iv::MissionsCompleted, iv::EasyMissionsCompleted,
                           iv::MediumMissionsCompleted, iv::ClausesCompleted, iv::IsChallengeCharacter,
                           iv::ChallengeCompleted, iv::PersonalMissionState, iv::PersonalMissionIntel})
      On(player_->id, s) = 0;
    On(player_->id, iv::PersonalMissionCost) = 4000;
    On(player_->id, iv::Accolades) = "";  // none yet, as a character's creation starts it
    // A new character earns at the full rate, one liberation for every 10000 paid here.
    On(player_->id, iv::TotalLiberationProgress) = 0;
    Global(gv::PayForOneLiberation) = 10000;
    On(galaxy_->id, iv::LiberationsAvailable) = 0;
    station_ = Make(oStation);
    Run(qsl_Object_oStation_Create_0, {}, station_);
    On(station_->id, iv::ChallengeCompleted) = 0;
    On(player_->id, iv::ChallengeStation) = station_->id;
    computer_ = Make(oMissionComputer);
    On(computer_->id, iv::ResetListings) = 0;
    On(galaxy_->id, iv::LiberationProgress) = 0.25;
    Global(gv::SpecialItemDue) = 0;
    mission_ = Make(oMission);
    Global(gv::Mission) = mission_->id;
    Mission(iv::IsPersonalMission) = 0;
    Mission(iv::Difficulty) = 1;
    Mission(iv::SpecialMissionType) = 0;
    Mission(iv::Bonus) = 300;
    Mission(iv::Pay) = 1000;
    Mission(iv::Type) = "Steal";
    Mission(iv::Target) = "The Okafor Device";  // what the offer's set-up names
    for (InstanceSlot s : {iv::NonTargetKills, iv::NonTargetKnockouts, iv::LivingWitnesses, iv::Alarms,
                           iv::WarzoneMission, iv::Over})
      Mission(s) = 0;
    Mission(iv::LivingWitnesses) = 2;
    Mission(iv::PlayerBoardedShip) = 1;
    Forget();
  }

  // Forgets the achievements raised so far.
  void Forget() {
    achievements_.Forget();
  }

  Value Player(InstanceSlot s) { return On(player_->id, s); }

  // As the mission's end opens it: created, then given its mission, message and result.
  CInstance* Open(bool completed) {
    screen_ = Make(oMissionEndScreen);
    Run(qsl_Object_oMissionEndScreen_Create_0, {}, screen_);
    On(screen_->id, iv::Mission) = mission_->id;
    On(screen_->id, iv::Message) = "Done.";
    Mission(iv::Completed) = completed ? 1 : 0;
    return screen_;
  }
  bool Alive() { return Run(qsl_Script_Exists, {screen_->id}).Real() == 1; }
  void StepScreen() {
    Step();
    if (Alive()) Run(qsl_Object_oMissionEndScreen_Step_0, {}, screen_);
  }
  void Wait(double seconds) {
    for (int i = 0; i < seconds * 60; ++i) StepScreen();
  }
  // A click pressed in one step and released in the next, the screen stepping in both.
  void Click() {
    host_.MouseDown(1);
    StepScreen();
    host_.MouseUp(1);
    StepScreen();
  }
  Value Screen(InstanceSlot s) { return On(screen_->id, s); }
  // The panel's ratings and clauses at nothing; the living witnesses too, unless kept as set.
  void ClearRatings(bool keepWitnesses = false) {
    for (InstanceSlot s : {iv::Kills, iv::Knockouts, iv::TimesInjured, iv::NoKillsClause, iv::NoKnockoutsClause,
                           iv::NoLivingWitnessesClause, iv::NoAlarmsClause})
      Mission(s) = 0;
    if (!keepWitnesses) Mission(iv::LivingWitnesses) = 0;
  }
  // The mission's station made the home of a new life, its interior standing already, with no
  // instances put aside; the interior.
  CInstance* MakeHomeStationWithItsInterior() {
    RemakeStartSet(gv::DeactivatedInstances);
    On(galaxy_->id, iv::DeactivatedObjectCount) = 0;
    Global(gv::HomeStation) = station_->id;
    CInstance* interior = Make(oShip);
    On(interior->id, iv::Station) = 1;
    On(interior->id, iv::MyStation) = station_->id;
    On(interior->id, iv::Parent) = interior->id;
    On(interior->id, iv::ContentsCount) = 0;
    On(station_->id, iv::MyBuilding) = interior->id;
    return interior;
  }
  void DrawPanel() { Run(qsl_Object_oMissionEndScreen_Draw_64, {}, screen_); }
  // Thirty seconds of the panel's frames, every count and bar at its end, then one frame drawn
  // afresh.
  void DrawPanelSettled() {
    for (int i = 0; i < 60 * 30; ++i) DrawPanel();
    ForgetDrawing();
    DrawPanel();
  }

  CInstance* player_ = nullptr;
  CInstance* station_ = nullptr;
  CInstance* computer_ = nullptr;
  CInstance* mission_ = nullptr;
  CInstance* screen_ = nullptr;
  AchievementLog achievements_{host_};
};

struct Settlement {
  const char* name;
  bool completed;
  double clause, nonTargetKills, difficulty;
  bool personal, defector;
  // What the click pays, the bonus and its label, and the record afterwards.
  double paid, bonusPay;
  const char* bonusText;
  double missionsCompleted, averagePay, clauses;
  std::vector<std::string> achievements;
  double liberationGained;
  const char* messageAfter;
};

TEST_F(MissionResultTest, SettlesOnceAndPaysOnTheClick) {
  const std::vector<Settlement> table = {
      {"kept no-kills clause", true, 2, 0, 1, false, false, 1300, 300, "No kills bonus: ", 4, 600 * 3 / 4.0 + 1300 / 4.0,
       1, {"ACH_MISSION_BLOODLESS"}, 0.13, "Done."},
      {"broken no-kills clause", true, 2, 1, 1, false, false, 1000, 0, "No kills bonus: ", 4, (1800 + 1000) / 4.0, 0,
       {}, 0.10, "Done."},
      {"audacious, no clause", true, 0, 0, 3, false, false, 1000, 0, "", 4, 700, 0,
       {"ACH_MISSION_AUDACIOUS", "ACH_MISSION_HARD"}, 0.10, "Done."},
      {"mistake", true, 0, 0, 4, false, false, 1000, 0, "", 4, 700, 0,
       {"ACH_MISSION_MISTAKE", "ACH_MISSION_AUDACIOUS", "ACH_MISSION_HARD"}, 0.10, "Done."},
      {"mistake by a defector", true, 0, 0, 4, false, true, 1000, 0, "", 4, 700, 0, {}, 0.10, "Done."},
      {"failed, clause kept", false, 2, 0, 1, false, false, 0, 300, "No kills bonus: ", 3, 600, 0, {}, 0, "Done."},
      {"personal mission", true, 0, 0, 1, true, false, 1000, 0, "", 4, 700, 0, {"ACH_MISSION_PERSONAL"}, 0.40,
       "Done. When you retire, you can pass on one of your items for future characters to find."},
      {"defector's personal mission", true, 0, 0, 1, true, true, 1000, 0, "", 4, 700, 0, {}, 0.40,
       "Done. You retire in peace."},
  };
  for (const Settlement& c : table) {
    SCOPED_TRACE(c.name);
    On(player_->id, iv::Money) = 50;
    On(player_->id, iv::AveragePay) = 600;
    On(player_->id, iv::MissionsCompleted) = 3;
    On(player_->id, iv::ClausesCompleted) = 0;
    On(player_->id, iv::IsChallengeCharacter) = c.defector ? 1 : 0;
    On(player_->id, iv::PersonalMissionState) = 1;
    On(galaxy_->id, iv::LiberationProgress) = 0.25;
    Global(gv::SpecialItemDue) = 0;
    Mission(iv::SpecialMissionType) = c.clause;
    Mission(iv::NonTargetKills) = c.nonTargetKills;
    Mission(iv::Difficulty) = c.difficulty;
    Mission(iv::IsPersonalMission) = c.personal ? 1 : 0;
    Mission(iv::Over) = 0;
    SetMenu(iv::Mode, "Game");
    Open(c.completed);
    EXPECT_EQ(Menu(iv::Mode).Text(), "Mission End Screen");
    Forget();
    // A click within the first second is refused; the settlement has run by then.
    Wait(0.5);
    Click();
    EXPECT_TRUE(Alive());
    EXPECT_EQ(Player(iv::Money).Real(), 50);
    EXPECT_EQ(Screen(iv::BonusPay).Real(), c.bonusPay);
    EXPECT_EQ(Screen(iv::BonusText).Text(), c.bonusText);
    EXPECT_EQ(Screen(iv::Message).Text(), c.messageAfter);
    EXPECT_EQ(Player(iv::MissionsCompleted).Real(), c.missionsCompleted);
    EXPECT_DOUBLE_EQ(Player(iv::AveragePay).Real(), c.averagePay);
    EXPECT_EQ(Player(iv::ClausesCompleted).Real(), c.clauses);
    EXPECT_NEAR(Screen(iv::ThisMissionsLiberationProgress).Real(), c.liberationGained, 1e-9);
    EXPECT_NEAR(On(galaxy_->id, iv::LiberationProgress).Real(), 0.25 + c.liberationGained, 1e-9);
    // The shops are asked for special stock: with no station module about, nothing takes it yet.
    EXPECT_EQ(Global(gv::SpecialItemDue).Real(), 1);
    EXPECT_EQ(achievements_.Raised(), c.achievements);
    EXPECT_EQ(Player(iv::PersonalMissionState).Real(), c.personal && c.completed ? 3 : 1);
    EXPECT_EQ(Player(iv::ChallengeCompleted).Real(), c.personal && c.defector ? 1 : 0);
    EXPECT_EQ(On(station_->id, iv::ChallengeCompleted).Real(), c.personal && c.defector ? 1 : 0);
    // After the first second the click pays once, hands back the mode and ends the mission.
    Wait(0.6);
    Click();
    EXPECT_FALSE(Alive());
    EXPECT_EQ(Player(iv::Money).Real(), 50 + c.paid);
    EXPECT_EQ(Menu(iv::Mode).Text(), "Game");
    EXPECT_EQ(Mission(iv::Over).Real(), 1);
    EXPECT_EQ(On(computer_->id, iv::ResetListings).Real(), 1);
    EXPECT_EQ(Player(iv::MissionsCompleted).Real(), c.missionsCompleted);
    On(player_->id, iv::ChallengeCompleted) = 0;
    On(station_->id, iv::ChallengeCompleted) = 0;
    On(computer_->id, iv::ResetListings) = 0;
    Global(gv::Mission) = mission_->id;
  }
}

TEST_F(MissionResultTest, TheAchievementsUnlockedAreTheOnesOfTheMission) {
  Mission(iv::SpecialMissionType) = 5;
  Mission(iv::LivingWitnesses) = 0;
  Mission(iv::Difficulty) = 3;
  Mission(iv::Type) = "Assassinate";
  Mission(iv::PlayerBoardedShip) = 0;
  Open(true);
  StepScreen();
  EXPECT_EQ(achievements_.Raised(), (std::vector<std::string>{"ACH_MISSION_AUDACIOUS", "ACH_MISSION_HARD", "ACH_MISSION_GHOST",
                                           "ACH_MISSION_ONLY_GUILTY", "ACH_MISSION_OUTSIDE_BOX"}));
  EXPECT_EQ(Screen(iv::BonusText).Text(), "Ghost bonus: ");
}

// Each clause settled kept and broken by each figure it counts: the bonus, its label and its
// achievement only when kept.
TEST_F(MissionResultTest, EachClauseIsKeptOnlyByItsOwnFigures) {
  const char* const labels[] = {"No alarms bonus: ", "No kills bonus: ", "No crew harmed bonus: ",
                                "No living witnesses bonus: ", "Ghost bonus: "};
  const char* const achievements[] = {"ACH_MISSION_SILENCE", "ACH_MISSION_BLOODLESS", "ACH_MISSION_PACIFIST",
                                      "ACH_MISSION_ENIGMA", "ACH_MISSION_GHOST"};
  const struct {
    int clause;
    double alarms, nonTargetKills, nonTargetKnockouts, witnesses;
    bool kept;
  } cases[] = {
      {1, 0, 1, 1, 1, true},  {1, 1, 0, 0, 0, false}, {2, 1, 0, 1, 1, true},  {2, 0, 1, 0, 0, false},
      {3, 1, 0, 0, 1, true},  {3, 0, 0, 1, 0, false}, {3, 0, 1, 0, 0, false}, {4, 1, 1, 1, 0, true},
      {4, 0, 0, 0, 1, false}, {5, 1, 0, 0, 0, true},  {5, 0, 0, 0, 1, false}, {5, 0, 0, 1, 0, false},
      {5, 0, 1, 0, 0, false},
  };
  Mission(iv::Type) = "Deliver";
  Mission(iv::Difficulty) = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.clause) + (c.kept ? " kept" : " broken") + " " + std::to_string(c.alarms) +
                 std::to_string(c.nonTargetKills) + std::to_string(c.nonTargetKnockouts) + std::to_string(c.witnesses));
    Mission(iv::SpecialMissionType) = c.clause;
    Mission(iv::Alarms) = c.alarms;
    Mission(iv::NonTargetKills) = c.nonTargetKills;
    Mission(iv::NonTargetKnockouts) = c.nonTargetKnockouts;
    Mission(iv::LivingWitnesses) = c.witnesses;
    On(player_->id, iv::ClausesCompleted) = 0;
    Open(true);
    Forget();
    StepScreen();
    EXPECT_EQ(Screen(iv::BonusText).Text(), labels[c.clause - 1]);
    EXPECT_EQ(Screen(iv::BonusPay).Real(), c.kept ? 300 : 0);
    EXPECT_EQ(Player(iv::ClausesCompleted).Real(), c.kept ? 1 : 0);
    EXPECT_EQ(achievements_.Raised(),
              c.kept ? std::vector<std::string>{achievements[c.clause - 1]} : std::vector<std::string>{});
    host_.Destroy(screen_);
  }
}

// The achievements of the mission's kind, each given by its own figures and not by one short.
TEST_F(MissionResultTest, EachKindsAchievementFollowsItsOwnFigures) {
  const struct {
    const char* type;
    double nonTargetKills, nonTargetKnockouts, witnesses, warzone, boarded;
    std::vector<std::string> raised;
  } cases[] = {
      {"Assassinate", 0, 0, 1, 0, 1, {"ACH_MISSION_ONLY_GUILTY"}},
      {"Assassinate", 1, 0, 1, 0, 1, {}},
      {"Assassinate", 0, 1, 1, 0, 1, {}},
      {"Assassinate", 1, 0, 1, 0, 0, {"ACH_MISSION_OUTSIDE_BOX"}},
      {"Steal", 0, 0, 0, 0, 1, {"ACH_MISSION_GHOST_THIEF"}},
      {"Steal", 0, 0, 1, 0, 1, {}},
      {"Steal", 0, 1, 0, 0, 1, {}},
      {"Steal", 1, 0, 0, 0, 1, {}},
      {"Hijack", 1, 1, 1, 1, 1, {"ACH_MISSION_CAREFUL_OWNER"}},
      {"Hijack", 1, 1, 1, 0, 1, {}},
      {"Deliver", 0, 0, 0, 1, 0, {}},
  };
  Mission(iv::SpecialMissionType) = 0;
  Mission(iv::Difficulty) = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.nonTargetKills) + std::to_string(c.nonTargetKnockouts) +
                 std::to_string(c.witnesses) + std::to_string(c.warzone) + std::to_string(c.boarded));
    Mission(iv::Type) = c.type;
    Mission(iv::NonTargetKills) = c.nonTargetKills;
    Mission(iv::NonTargetKnockouts) = c.nonTargetKnockouts;
    Mission(iv::LivingWitnesses) = c.witnesses;
    Mission(iv::WarzoneMission) = c.warzone;
    Mission(iv::PlayerBoardedShip) = c.boarded;
    Open(true);
    Forget();
    StepScreen();
    EXPECT_EQ(achievements_.Raised(), c.raised);
    host_.Destroy(screen_);
  }
}

TEST_F(MissionResultTest, AClickHeldFromBeforeClosesAtTheFirstStepAfterOneSecond) {
  Open(true);
  host_.MouseDown(1);
  int steps = 0;
  while (Alive() && steps < 200) {
    StepScreen();
    ++steps;
  }
  host_.MouseUp(1);
  EXPECT_FALSE(Alive());
  // Sixty steps a second: the step that begins past one second is the 62nd.
  EXPECT_EQ(steps, 62);
  EXPECT_EQ(Player(iv::Money).Real(), 1000);
}

TEST_F(MissionResultTest, ClicksWaitWhileAnotherModeIsUp) {
  Open(true);
  Wait(1.2);
  SetMenu(iv::Mode, "Pause Menu");
  Click();
  EXPECT_TRUE(Alive());
  EXPECT_EQ(Player(iv::Money).Real(), 0);
  SetMenu(iv::Mode, "Mission End Screen");
  Click();
  EXPECT_FALSE(Alive());
  EXPECT_EQ(Player(iv::Money).Real(), 1000);
}

TEST_F(MissionResultTest, AFailedDefectionStartsANewLifeAfterTheClick) {
  On(player_->id, iv::IsChallengeCharacter) = 1;
  Mission(iv::IsPersonalMission) = 1;
  // The new life starts on the home station, whose interior stands already.
  CInstance* interior = MakeHomeStationWithItsInterior();
  On(station_->id, iv::InRange) = 0;
  Open(false);
  Wait(1.2);
  EXPECT_EQ(On(station_->id, iv::InRange).Real(), 0);
  Click();
  EXPECT_FALSE(Alive());
  EXPECT_EQ(On(station_->id, iv::MyBuilding).Real(), interior->id);  // kept, not built again
  EXPECT_EQ(On(station_->id, iv::InRange).Real(), 1);
  EXPECT_EQ(On(oMenu, iv::Mode).Text(), "Character Select");
  EXPECT_EQ(Run(qsl_Script_Exists, {player_->id}).Real(), 0);
}

// The click that closes the screen saves the character when it stands aboard a station (the
// mission's pay is then on its file), and not while it is aboard any other ship.
TEST_F(MissionResultTest, ClosingSavesACharacterAboardAStationOnly) {
  CInstance* building = Make(oShip);
  On(building->id, iv::Station) = 1;
  On(building->id, iv::MyStation) = station_->id;
  On(station_->id, iv::MyBuilding) = building->id;
  CInstance* ship = Make(oShip);
  On(ship->id, iv::Station) = 0;
  On(player_->id, iv::Status) = "Active";
  On(player_->id, iv::Forename) = "Ada";
  On(player_->id, iv::Surname) = "Okafor";
  On(player_->id, iv::Name) = "Ada Okafor";
  for (InstanceSlot s : {iv::Skin, iv::Head, iv::OriginalOwner}) On(player_->id, s) = "";
  for (int a = 0; a < 4; ++a) On(player_->id, iv::Ammo)[a] = 0;
  for (InstanceSlot s : {iv::InventoryCount, iv::StashCount, iv::PodSaveState, iv::SpecialPodType, iv::PodMaxFuel})
    On(player_->id, s) = 0;
  for (bool aboardStation : {false, true}) {
    SCOPED_TRACE(aboardStation ? "aboard the station" : "aboard a ship");
    On(player_->id, iv::Parent) = aboardStation ? building->id : ship->id;
    On(player_->id, iv::Money) = 50;
    Mission(iv::Over) = 0;
    Global(gv::Mission) = mission_->id;
    Open(true);
    Wait(1.2);
    // Only the close's own save: the settlement's steps are over.
    std::filesystem::remove_all(host_.SaveArea() + "/Galaxy 1/Characters");
    On(player_->id, iv::Save) = 1;
    Click();
    ASSERT_FALSE(Alive());
    const std::string file = host_.SaveArea() + "/Galaxy 1/Characters/Ada Okafor.dat";
    ASSERT_EQ(std::filesystem::exists(file), aboardStation);
    if (aboardStation) {
      EXPECT_EQ(ReadTestFile(file).rfind("<Header>", 0), 0u);
    }
  }
}

// A new life follows the click only for a challenge character whose mission is not completed,
// each flag read as a truth (above one half): at one half exactly it does not count.
TEST_F(MissionResultTest, ANewLifeFollowsOnlyAChallengeCharactersUncompletedMissionByTruth) {
  MakeHomeStationWithItsInterior();
  const struct {
    double challenge, completed;
    bool newLife;
  } cases[] = {{0.51, 0.5, true}, {0.51, 0.51, false}, {0.5, 0, false}, {1, 0, true}, {0, 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.challenge << " " << c.completed);
    player_ = Make(oPlayer);
    Global(gv::Player) = player_->id;
    for (InstanceSlot s : {iv::Money, iv::AveragePay, iv::MissionsCompleted, iv::EasyMissionsCompleted,
                           iv::MediumMissionsCompleted, iv::ClausesCompleted, iv::ChallengeCompleted,
                           iv::PersonalMissionState, iv::PersonalMissionIntel, iv::TotalLiberationProgress})
      On(player_->id, s) = 0;
    On(player_->id, iv::PersonalMissionCost) = 4000;
    On(player_->id, iv::Accolades) = "";
    On(player_->id, iv::ChallengeStation) = station_->id;
    On(player_->id, iv::IsChallengeCharacter) = c.challenge;
    mission_ = Make(oMission);
    Global(gv::Mission) = mission_->id;
    for (InstanceSlot s : {iv::Difficulty, iv::IsPersonalMission}) Mission(s) = 1;
    for (InstanceSlot s : {iv::SpecialMissionType, iv::Bonus, iv::Pay, iv::NonTargetKills, iv::NonTargetKnockouts,
                           iv::LivingWitnesses, iv::Alarms, iv::WarzoneMission, iv::Over})
      Mission(s) = 0;
    Mission(iv::Type) = "Steal";
    Mission(iv::Target) = "The Okafor Device";
    SetMenu(iv::Mode, "Game");
    Open(false);
    Mission(iv::Completed) = c.completed;
    Wait(1.2);
    Click();
    EXPECT_FALSE(Alive());
    EXPECT_EQ(Run(qsl_Script_Exists, {player_->id}).Real(), c.newLife ? 0 : 1);
    EXPECT_EQ(On(oMenu, iv::Mode).Text() == "Character Select", c.newLife);
  }
}

TEST_F(MissionResultTest, AVanishedMissionClosesTheScreenUnsettledAndGivesTheModeBack) {
  for (bool beforeFirstStep : {true, false}) {
    SCOPED_TRACE(beforeFirstStep);
    On(player_->id, iv::MissionsCompleted) = 3;
    SetMenu(iv::Mode, "Game");
    mission_ = Make(oMission);
    Mission(iv::Pay) = 1000;
    Mission(iv::SpecialMissionType) = 0;
    Mission(iv::Difficulty) = 1;
    Mission(iv::IsPersonalMission) = 0;
    Open(true);
    if (!beforeFirstStep) StepScreen();
    const double completed = Player(iv::MissionsCompleted).Real();
    host_.Destroy(mission_);
    StepScreen();
    EXPECT_FALSE(Alive());
    EXPECT_EQ(Player(iv::Money).Real(), 0);
    EXPECT_EQ(Player(iv::MissionsCompleted).Real(), completed);
    EXPECT_EQ(Player(iv::MissionsCompleted).Real(), beforeFirstStep ? 3 : 4);
    EXPECT_EQ(Menu(iv::Mode).Text(), "Game");
  }
  // A mode another screen set meanwhile stays.
  mission_ = Make(oMission);
  Mission(iv::Pay) = 1000;
  Open(true);
  SetMenu(iv::Mode, "Death");
  host_.Destroy(mission_);
  StepScreen();
  EXPECT_FALSE(Alive());
  EXPECT_EQ(Menu(iv::Mode).Text(), "Death");
}

// The texts of one frame of the panel, in drawing order: boxes first, then the lines.
std::vector<std::string> Lines(const std::vector<HostCall>& calls) {
  std::vector<std::string> out;
  for (const HostCall& c : calls) out.push_back(c.args.at(2));
  return out;
}

TEST_F(MissionResultTest, TheFailedPanelShowsRatingsWithoutBadgesOrPay) {
  Mission(iv::Description) = "Steal the ledger";
  ClearRatings(true);
  Mission(iv::Alarms) = 2;
  Mission(iv::NoAlarmsClause) = 1;
  Open(false);
  StepScreen();
  ForgetDrawing();
  DrawPanel();
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"MISSION FAILED", "Steal the ledger", "Done."}));
  EXPECT_EQ(Lines(Drawn("draw_text")),
            (std::vector<std::string>{"Crew killed:", "0", "Crew harmed:", "0", "Living witnesses:", "2", "Alarms:",
                                      "2", "Injuries suffered:", "0", "Continue"}));
}

TEST_F(MissionResultTest, TheCompletedPanelCountsThePayAndGrowsTheBar) {
  Mission(iv::Description) = "Steal the ledger";
  ClearRatings();
  Mission(iv::SpecialMissionType) = 2;
  Mission(iv::NonTargetKills) = 1;
  Open(true);
  StepScreen();
  auto dollars = [this] {
    int n = 0;
    for (const std::string& t : Lines(Drawn("draw_text"))) n += t == "$";
    return n;
  };
  // The drawing clock moves a sixtieth of a second a frame: nothing before 0.3 seconds.
  int frame = 0;
  for (; frame < 17; ++frame) {
    ForgetDrawing();
    DrawPanel();
    EXPECT_EQ(dollars(), 0) << frame;
  }
  for (int i = 0; i < 3; ++i, ++frame) {
    ForgetDrawing();
    DrawPanel();
  }
  EXPECT_GT(dollars(), 0);
  std::vector<std::string> lines = Lines(Drawn("draw_text"));
  // Three ghost badges, the broken clause's line in red with 0, and no total.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "GHOST"), 3);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "No kills bonus: "), 1);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Total:"), 0);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "1000"), 1);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Liberation progress:"), 1);
  // Long after, every "$" is drawn and the bar has reached its end without a new liberation.
  DrawPanelSettled();
  EXPECT_EQ(Screen(iv::PaySymbolsFinished).Real(), 1);
  lines = Lines(Drawn("draw_text"));
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Liberation progress:"), 1);
  // A gain that completes a liberation says so once the bar is full.
  On(screen_->id, iv::PreviousLiberationProgress) = 0.8;
  On(screen_->id, iv::ThisMissionsLiberationProgress) = 0.5;
  ForgetDrawing();
  DrawPanel();
  lines = Lines(Drawn("draw_text"));
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "New liberation available!"), 1);
}

// Every rating row, badge and pay line of a completed mission's panel in the colour, font and
// alignment its rule gives: a zero in gold, a clause's line gold when kept and red when broken, each
// badge's words over its own box right of the ratings box, a pay line of nothing in red, the "$" in
// gold, the bar's old part in its blue and the gain in the liberation colour.
TEST_F(MissionResultTest, EachRowBadgeAndPayLineIsDrawnInItsOwnColours) {
  const std::string white = "16777215", black = "0", gold = ColourText(Global(gv::Gold).Real()),
                    red = ColourText(Global(gv::BadRed).Real());
  ASSERT_NE(gold, red);
  struct Row {
    const char* label;
    const char* value;
    std::string labelColour, valueColour;
  };
  struct Badge {
    const char* text;
    std::string textColour, boxColour;
  };
  const struct {
    const char* name;
    const char* type;
    double kills, knockouts, witnesses, alarms, injuries, nonTargetKills, nonTargetKnockouts;
    double noKills, noKnockouts, noWitnesses, noAlarms;
    std::vector<Row> rows;
    std::vector<Badge> badges;
  } cases[] = {
      {"an assassination, bloodless and silent",
       "Assassinate", 0, 0, 2, 0, 3, 0, 2, 1, 0, 1, 0,
       {{"Non-target crew killed:", "0", gold, gold},
        {"Non-target crew harmed:", "2", white, white},
        {"Living witnesses:", "2", red, red},
        {"Alarms:", "0", white, gold},
        {"Injuries suffered:", "3", white, white}},
       {{"BLOODLESS", "255", black},
        {"PACIFIST", ColourText(Global(gv::FriendlyBlue).Real()), black},
        {"SILENT", ColourText(Global(gv::AppealingGreen).Real()), black}}},
      {"a capture with a knock-out, no witness, unhurt",
       "Capture", 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 1,
       {{"Crew killed:", "0", white, gold},
        {"Non-target crew harmed:", "0", gold, gold},
        {"Living witnesses:", "0", white, gold},
        {"Alarms:", "1", red, red},
        {"Injuries suffered:", "0", white, gold}},
       {{"BLOODLESS", "255", black},
        {"ENIGMA", ColourText(Global(gv::ElectricYellow).Real()), black},
        {"UNSCATHED", white, black}}},
      {"a ghost's theft", "Steal", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
       {{"Crew killed:", "0", white, gold},
        {"Crew harmed:", "0", white, gold},
        {"Living witnesses:", "0", white, gold},
        {"Alarms:", "0", white, gold},
        {"Injuries suffered:", "0", white, gold}},
       {{"GHOST", black, white},
        {"GHOST", black, white},
        {"GHOST", black, white},
        {"SILENT", ColourText(Global(gv::AppealingGreen).Real()), black},
        {"UNSCATHED", white, black}}},
      {"a loud hijack", "Hijack", 1, 0, 1, 2, 1, 0, 0, 1, 0, 0, 0,
       {{"Crew killed:", "1", red, red},
        {"Non-target crew harmed:", "0", white, gold},
        {"Living witnesses:", "1", white, white},
        {"Alarms:", "2", white, white},
        {"Injuries suffered:", "1", white, white}},
       {}},
  };
  Mission(iv::Description) = "Take it";
  Mission(iv::SpecialMissionType) = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Mission(iv::Type) = c.type;
    Mission(iv::Kills) = c.kills;
    Mission(iv::Knockouts) = c.knockouts;
    Mission(iv::LivingWitnesses) = c.witnesses;
    Mission(iv::Alarms) = c.alarms;
    Mission(iv::TimesInjured) = c.injuries;
    Mission(iv::NonTargetKills) = c.nonTargetKills;
    Mission(iv::NonTargetKnockouts) = c.nonTargetKnockouts;
    Mission(iv::NoKillsClause) = c.noKills;
    Mission(iv::NoKnockoutsClause) = c.noKnockouts;
    Mission(iv::NoLivingWitnessesClause) = c.noWitnesses;
    Mission(iv::NoAlarmsClause) = c.noAlarms;
    Open(true);
    StepScreen();
    // Settled: a bonus line of nothing under the pay.
    On(screen_->id, iv::BonusText) = "No kills bonus: ";
    On(screen_->id, iv::BonusPay) = 0;
    for (int i = 0; i < 60 * 10; ++i) DrawPanel();
    host_.ClearCalls();
    DrawPanel();
    const std::vector<StatedDraw> draws = DrawsWithState(host_.AllCalls());
    // The title in the mission's green, the other boxes in white, each on black.
    const StatedDraw title = TheText(draws, "MISSION COMPLETE");
    EXPECT_EQ(title.colour, ColourText(Global(gv::AppealingGreen).Real()));
    EXPECT_EQ(DrawBefore(draws, title).colour, black);
    EXPECT_EQ(TheText(draws, "Take it").colour, white);
    // The ratings box at seven tenths.
    const double boxRight = On(screen_->id, iv::RatingsBoxRight).Real();
    bool ratingsBox = false;
    for (const StatedDraw& d : draws)
      if (d.name == "draw_rectangle" && d.Arg(0) == On(screen_->id, iv::RatingsBoxLeft).Real() && d.Arg(2) == boxRight &&
          d.Arg(3) == On(screen_->id, iv::RatingsBoxBottom).Real()) {
        ratingsBox = true;
        EXPECT_EQ(d.colour, black);
        EXPECT_EQ(d.alpha, "0.70");
      }
    EXPECT_TRUE(ratingsBox);
    std::vector<StatedDraw> ratings, badges;
    for (const StatedDraw& d : draws) {
      if (d.name != "draw_text") continue;
      if (d.font == std::to_string(fBadges)) badges.push_back(d);
      else if (ratings.size() < 10) ratings.push_back(d);
    }
    ASSERT_EQ(ratings.size(), 10u);
    for (size_t r = 0; r < c.rows.size(); ++r) {
      SCOPED_TRACE(c.rows[r].label);
      const StatedDraw& label = ratings[2 * r];
      const StatedDraw& value = ratings[2 * r + 1];
      EXPECT_EQ(label.Text(), c.rows[r].label);
      EXPECT_EQ(value.Text(), c.rows[r].value);
      EXPECT_EQ(label.colour, c.rows[r].labelColour);
      EXPECT_EQ(value.colour, c.rows[r].valueColour);
      EXPECT_EQ(label.font, std::to_string(fInventory));
      EXPECT_EQ(label.halign, "0");
      EXPECT_EQ(value.halign, "2");
      EXPECT_EQ(label.valign, "1");
      EXPECT_EQ(label.Arg(0), On(screen_->id, iv::RatingsTextLeft).Real());
      EXPECT_EQ(value.Arg(0), On(screen_->id, iv::RatingsTextRight).Real());
      EXPECT_EQ(value.Arg(1), label.Arg(1));
      if (r > 0) {
        EXPECT_EQ(label.Arg(1) - ratings[2 * r - 2].Arg(1), 30);
      }
    }
    ASSERT_EQ(badges.size(), c.badges.size());
    for (size_t b = 0; b < badges.size(); ++b) {
      SCOPED_TRACE(c.badges[b].text);
      EXPECT_EQ(badges[b].Text(), c.badges[b].text);
      EXPECT_EQ(badges[b].colour, c.badges[b].textColour);
      EXPECT_EQ(badges[b].alpha, "1");
      EXPECT_EQ(badges[b].halign, "0");
      EXPECT_EQ(badges[b].valign, "1");
      // Its box ten right of the ratings box, five round the words, three above and below them.
      const StatedDraw box = DrawBefore(draws, badges[b]);
      ASSERT_EQ(box.name, "draw_rectangle");
      EXPECT_EQ(box.colour, c.badges[b].boxColour);
      const double width = 8.0 * std::string(c.badges[b].text).size();
      EXPECT_EQ(box.Arg(0), boxRight + 10);
      EXPECT_EQ(box.Arg(2), boxRight + 10 + 5 + width + 5);
      EXPECT_EQ(box.Arg(1), badges[b].Arg(1) - 13);
      EXPECT_EQ(box.Arg(3), badges[b].Arg(1) + 13);
      EXPECT_EQ(badges[b].Arg(0), boxRight + 15);
    }
    // The pay's box black and opaque, two and a half pay lines high and one more for the bonus line.
    bool payBox = false;
    for (const StatedDraw& d : draws)
      if (d.name == "draw_rectangle" && d.Arg(0) == On(screen_->id, iv::RatingsBoxLeft).Real() &&
          d.Arg(3) - d.Arg(1) == 3.5 * 20) {
        payBox = true;
        EXPECT_EQ(d.colour, black);
        EXPECT_EQ(d.alpha, "1");
      }
    EXPECT_TRUE(payBox);
    // The pay in white, the bonus of nothing in red, the "$" in gold.
    EXPECT_EQ(TheText(draws, "Pay:").colour, white);
    EXPECT_EQ(TheText(draws, "1000").colour, white);
    EXPECT_EQ(TheText(draws, "1000").halign, "2");
    EXPECT_EQ(TheText(draws, "No kills bonus: ").colour, red);
    EXPECT_TRUE(TextsDrawn(draws, "Total:").empty());
    const std::vector<StatedDraw> dollars = TextsDrawn(draws, "$");
    ASSERT_FALSE(dollars.empty());
    for (const StatedDraw& d : dollars) EXPECT_EQ(d.colour, gold);
    host_.Destroy(screen_);
  }
}

// The liberation box: its line white until the bar completes a liberation, then in the liberation
// colour; the bar's part from before in its dark blue, the gain in the liberation colour, each drawn
// opaque.
TEST_F(MissionResultTest, TheLiberationBarsPartsAndLineAreDrawnInTheirColours) {
  ClearRatings();
  Mission(iv::Description) = "Take it";
  const std::string liberation = ColourText(Global(gv::LiberationColour).Real());
  const std::string darkBlue = std::to_string(24 + 110 * 256 + 152 * 65536);
  for (const double before : {0.25, 0.8}) {
    SCOPED_TRACE(before);
    Open(true);
    StepScreen();
    On(screen_->id, iv::PreviousLiberationProgress) = before;
    On(screen_->id, iv::ThisMissionsLiberationProgress) = 0.5;
    DrawPanelSettled();
    const std::vector<StatedDraw> draws = DrawsWithState(host_.AllCalls());
    const bool full = before + 0.5 >= 1;
    const StatedDraw line = TheText(draws, full ? "New liberation available!" : "Liberation progress:");
    EXPECT_EQ(line.colour, full ? liberation : "16777215");
    EXPECT_EQ(line.font, std::to_string(fInventory));
    EXPECT_EQ(line.halign, "0");
    // The two parts of the bar: the last two rectangles, five high, meeting at the old progress.
    ASSERT_GE(draws.size(), 2u);
    std::vector<StatedDraw> bar;
    for (const StatedDraw& d : draws)
      if (d.name == "draw_rectangle" && d.Arg(3) - d.Arg(1) == 5) bar.push_back(d);
    ASSERT_EQ(bar.size(), 2u);
    const double left = On(screen_->id, iv::RatingsBoxLeft).Real() + 1;
    const double width = On(screen_->id, iv::RatingsBoxRight).Real() - 1 - left;
    EXPECT_EQ(bar[0].colour, darkBlue);
    EXPECT_EQ(bar[0].alpha, "1");
    EXPECT_DOUBLE_EQ(bar[0].Arg(0), left);
    EXPECT_NEAR(bar[0].Arg(2), left + before * width, 0.01);
    EXPECT_EQ(bar[1].colour, liberation);
    EXPECT_NEAR(bar[1].Arg(0), left + before * width, 0.01);
    EXPECT_NEAR(bar[1].Arg(2), left + std::min(1.0, before + 0.5) * width, 0.01);
    // The box under it black and opaque.
    const StatedDraw box = DrawBefore(draws, line);
    EXPECT_EQ(box.name, "draw_rectangle");
    EXPECT_EQ(box.colour, "0");
    EXPECT_EQ(box.alpha, "1");
    host_.Destroy(screen_);
  }
}

// The title of each kind of ending in its colour; a completed personal mission darkens the whole
// window behind the panel, fading in as the panel slides.
TEST_F(MissionResultTest, EachEndingsTitleHasItsColourAndAPersonalOneDarkensTheWindow) {
  Mission(iv::Description) = "Take it";
  ClearRatings(true);
  const struct {
    bool completed, personal, defector;
    const char* title;
    double colour;
  } cases[] = {
      {false, false, false, "MISSION FAILED", Global(gv::BadRed).Real()},
      {true, false, false, "MISSION COMPLETE", Global(gv::AppealingGreen).Real()},
      {true, true, false, "PERSONAL MISSION COMPLETE", Global(gv::Gold).Real()},
      {false, true, false, "PERSONAL MISSION FAILED", Global(gv::BadRed).Real()},
      {true, true, true, "DEFECTION COMPLETE", Global(gv::Gold).Real()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    Mission(iv::IsPersonalMission) = c.personal ? 1 : 0;
    On(player_->id, iv::IsChallengeCharacter) = c.defector ? 1 : 0;
    Open(c.completed);
    StepScreen();
    On(screen_->id, iv::SecondsShown) = 0.1;  // a quarter of the way in
    host_.ClearCalls();
    DrawPanel();
    const std::vector<StatedDraw> draws = DrawsWithState(host_.AllCalls());
    const StatedDraw title = TheText(draws, c.title);
    EXPECT_EQ(title.colour, ColourText(c.colour));
    // The message box in the title's colour too.
    EXPECT_EQ(TheText(draws, Screen(iv::Message).Text()).colour, ColourText(c.colour));
    ASSERT_FALSE(draws.empty());
    const StatedDraw& first = draws[0];
    const bool darkened = first.name == "draw_rectangle" && first.Arg(0) == -100 && first.Arg(1) == -100;
    EXPECT_EQ(darkened, c.personal && c.completed);
    if (darkened) {
      EXPECT_EQ(first.Arg(2), 1440 + 100);
      EXPECT_EQ(first.Arg(3), 900 + 100);
      EXPECT_EQ(first.colour, "0");
      EXPECT_EQ(first.alpha, "0.25");
    }
    host_.Destroy(screen_);
  }
}

// The liberation box: a black box two pay lines and the bar high; its line a pay line below the
// box's top, the bar a pay line below that, five high.
TEST_F(MissionResultTest, TheLiberationBoxsLineAndBarStandAPayLineApart) {
  Mission(iv::Description) = "Steal the ledger";
  ClearRatings();
  Open(true);
  StepScreen();
  DrawPanelSettled();
  const double line = Screen(iv::PayLineSeparation).Real();
  ASSERT_EQ(line, 20);
  double textY = 0;
  bool found = false;
  for (const HostCall& c : Drawn("draw_text"))
    if (c.args.at(2) == "Liberation progress:") {
      textY = std::stod(c.args.at(1));
      found = true;
    }
  ASSERT_TRUE(found);
  bool box = false, bar = false;
  for (const HostCall& c : Drawn("draw_rectangle")) {
    const double top = std::stod(c.args.at(1)), bottom = std::stod(c.args.at(3));
    if (std::abs(bottom - top - (2 * line + 6)) < 0.01 && std::abs(textY - top - line) < 0.01) box = true;
    if (std::abs(top - textY - line) < 0.01 && std::abs(bottom - top - 5) < 0.01) bar = true;
  }
  EXPECT_TRUE(box) << textY;
  EXPECT_TRUE(bar) << textY;
}

TEST_F(MissionResultTest, AVanishedMissionDrawsOnlyItsNotice) {
  Open(true);
  host_.Destroy(mission_);
  ForgetDrawing();
  DrawPanel();
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"No mission"}));
  EXPECT_TRUE(Drawn("draw_text").empty());
}

// The creation's fields, each read as a number or a text, and the menu put in the screen's mode.
TEST_F(MissionResultTest, ACreatedScreenHoldsItsFirstValuesAndTakesTheMenusMode) {
  On(oMenu, iv::Mode) = "Game";
  CInstance* screen = Make(oMissionEndScreen);
  Run(qsl_Object_oMissionEndScreen_Create_0, {}, screen);
  const Value id = screen->id;
  const struct {
    InstanceSlot slot;
    double value;
  } numbers[] = {
      {iv::SecondsShown, 0},          {iv::BonusPay, -1},           {iv::ThisMissionsLiberationProgress, 0},
      {iv::SecondsSinceAppearing, 0}, {iv::LiberationBarStartTime, 0}, {iv::SecondsToSlideIn, 0.4},
  };
  for (const auto& n : numbers) {
    const Value v = On(id, n.slot);
    EXPECT_TRUE(v.IsNumber()) << "slot " << static_cast<int>(n.slot);
    EXPECT_DOUBLE_EQ(v.Real(), n.value) << "slot " << static_cast<int>(n.slot);
  }
  EXPECT_TRUE(Value(On(id, iv::BonusText)).IsString());
  EXPECT_EQ(On(id, iv::BonusText).Text(), "");
  EXPECT_EQ(On(id, iv::PreviousMenuMode).Text(), "Game");
  EXPECT_EQ(On(id, iv::MyMenuMode).Text(), "Mission End Screen");
  EXPECT_EQ(On(oMenu, iv::Mode).Text(), "Mission End Screen");
}

}  // namespace
