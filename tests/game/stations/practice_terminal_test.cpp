// The practice terminal: which conversation it opens (practice mode, the tutorial's step 38 and
// its scenario), the Rerodo turned away, the tutorial's exercises started without a conversation,
// a missing dialog file reported by name with nothing opened, and what each choice does in a
// station, aboard a practice ship and in the tutorial's exercises.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/dialog_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/stations_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"
#include "game/stations/fittings_fixture.h"
#include "game/support/person_skeletons.h"
#include "game/support/shipgen_fixture.h"
#include "room/motion_grid.h"
#include "game/support/station_interior_fixture.h"
#include "game/generated/player_scripts.h"
#include "game/notices/notices.h"

using namespace game;

namespace {

const char* const kConversations[] = {"PracticeTerminal", "PracticeTerminalWin", "PracticeTerminalTutorialWin",
                                      "PracticeTerminalTutorialEnd"};

class PracticeTerminalTest : public FittingsTest {
 protected:
  PracticeTerminalTest() {
    Global(gv::LootDepth) = -12;
    // Set inline by the start: no mission is paused.
    Global(gv::PausedMission) = oNoone;
    tutorial_ = Make(oTutorial);
    On(tutorial_->id, iv::State) = 0;
    On(tutorial_->id, iv::PracticeCompleteSignal) = 0;
    // The shipped conversations, beside the program as the game has them.
    std::filesystem::create_directories("Dialog");
    for (const char* name : kConversations)
      std::filesystem::copy_file(std::filesystem::path(DW_DIALOG_FOLDER) / name += ".txt",
                                 std::filesystem::path("Dialog") / name += ".txt",
                                 std::filesystem::copy_options::overwrite_existing);
    Global(gv::DialogData) = -1;
    Global(gv::DialogHistory) = -1;
    Global(gv::DialogName) = "";
    Global(gv::DialogHeader) = "";
    On(player_->id, iv::State) = "Free";
    On(player_->id, iv::Conscious) = 1;
    On(player_->id, iv::PracticeScenarioName) = "";
    On(player_->id, iv::PracticeDifficulty) = 0;
    SetTutorialStep(host_, 0);
    station_terminal_ = Fitting(oPracticeTerminal);
    On(station_terminal_->id, iv::MyImageAngle) = 180;
    ship_ = Ship(4000, 4000);
    On(ship_->id, iv::Station) = 0;
    ship_terminal_ = Aboard(ship_, oPracticeTerminal, 0, 0, true);
    On(ship_terminal_->id, iv::MyImageAngle) = 90;
    Practising(false);
    crt_ = Make(oCrtEffect);
    On(crt_->id, iv::Enabled) = 0;
  }
  // The CRT screen effect is on from a practice run's start or restart to its end.
  bool CrtOn() const { return On(crt_->id, iv::Enabled).Real() > 0.5; }
  bool Reported(const std::string& text) const {
    for (const std::string& line : Reports())
      if (line.find(text) != std::string::npos) return true;
    return false;
  }
  // The character played again, after a practice run made another.
  void PlayAgain() {
    Global(gv::Player) = player_->id;
    Global(gv::Mission) = oNoone;
    Global(gv::PausedMission) = oNoone;
    On(player_->id, iv::DestroyMe) = 0;
    On(crt_->id, iv::Enabled) = 0;
    Forget();
  }
  // As practice mode leaves the player: aboard the practice ship, from the station's terminal.
  void Practising(bool on) {
    On(player_->id, iv::PracticeShip) = on ? Value(ship_->id) : Value(oNoone);
    On(player_->id, iv::PracticeTerminal) = station_terminal_->id;
  }
  std::string Mode() const { return On(menu_->id, iv::Mode).Text(); }
  std::string Conversation() const { return Global(gv::DialogName).Text(); }
  double Controlling() const { return On(player_->id, iv::Controlling).Real(); }
  // A response chosen in the open conversation: the conversation stands on its header.
  void Choose(CInstance* terminal, const char* response) {
    Global(gv::DialogHeader) = response;
    Step(terminal);
  }
  // What the player was told since the last Forget: the main log's lines.
  std::vector<std::string> Reports() const {
    return std::vector<std::string>(host_.MainLines().begin() + static_cast<std::ptrdiff_t>(from_), host_.MainLines().end());
  }
  void Forget() {
    host_.ClearScriptLines();
    from_ = host_.MainLines().size();
    SaveNotice_Forget();
  }
  size_t from_ = 0;

  ~PracticeTerminalTest() override { MotionGrid_FreeAll(); }

  CInstance* tutorial_;
  CInstance* station_terminal_;
  CInstance* ship_;
  CInstance* ship_terminal_;
  CInstance* crt_;
};

TEST_F(PracticeTerminalTest, ItIsMadeWithItsPromptAndIsSeenOnlyAboardShips) {
  EXPECT_EQ(On(station_terminal_->id, iv::Name).Text(), "Practice Terminal");
  EXPECT_EQ(station_terminal_->depth, -12);
  EXPECT_FLOAT_EQ(station_terminal_->image_xscale, 0.5f);
  const Value handle = On(station_terminal_->id, iv::UseHandle);
  ASSERT_TRUE(Run(qsl_Script_Exists, {handle}).Real() > 0.5);
  EXPECT_EQ(On(handle, iv::InteriorTip).Text(), "Practice Terminal");
  EXPECT_EQ(On(handle, iv::UseTip).Text(), "Start Practice");
  EXPECT_EQ(On(handle, iv::Interactive).Real(), 1);
  EXPECT_EQ(On(handle, iv::Radius).Real(), 32);
  EXPECT_EQ(On(handle, iv::CursorSprite).Real(), sCursorUse);
  // Decided again every step from where it stands.
  Step(station_terminal_);
  Step(ship_terminal_);
  EXPECT_EQ(station_terminal_->sprite_index, sNull);
  EXPECT_EQ(ship_terminal_->sprite_index, sPracticeTerminal);
  On(building_->id, iv::Station) = 0;
  Step(station_terminal_);
  EXPECT_EQ(station_terminal_->sprite_index, sPracticeTerminal);
  Destroy(station_terminal_);
  EXPECT_FALSE(Run(qsl_Script_Exists, {handle}).Real() > 0.5);
}

// The conversation by practice mode, the tutorial's step and its scenario; the player sits at the
// terminal, facing its way, and the achievement comes only with a conversation in practice mode.
TEST_F(PracticeTerminalTest, TheConversationFollowsPracticeModeAndTheTutorial) {
  WatchAchievements();
  const struct {
    bool practice;
    double tutorialState;
    const char* scenario;
    const char* conversation;
  } cases[] = {
      {false, 0, "", "PracticeTerminal"},
      {false, 37, "", "PracticeTerminal"},
      {true, 0, "", "PracticeTerminalWin"},
      {true, 39, "PauseTutorial", "PracticeTerminalWin"},
      {true, 38, "PauseTutorial", "PracticeTerminalTutorialWin"},
      {true, 38, "ThrowTutorial", "PracticeTerminalTutorialWin"},
      {true, 38, "FreeformTutorial", "PracticeTerminalTutorialEnd"},
  };
  for (const auto& c : cases) {
    Run(qsl_Script_StopDialog);
    On(player_->id, iv::Controlling) = oNoone;
    Practising(c.practice);
    On(tutorial_->id, iv::State) = c.tutorialState;
    On(player_->id, iv::PracticeScenarioName) = c.scenario;
    const size_t achievements = CallsOf("UnlockAchievement");
    Use(station_terminal_);
    EXPECT_EQ(Mode(), "Dialog") << c.conversation;
    EXPECT_EQ(Conversation(), c.conversation) << c.practice << c.tutorialState << c.scenario;
    EXPECT_EQ(Controlling(), station_terminal_->id) << c.conversation;
    EXPECT_EQ(On(player_->id, iv::MyImageAngle).Real(), 180) << c.conversation;
    EXPECT_EQ(CallsOf("UnlockAchievement"), achievements + (c.practice ? 1 : 0)) << c.conversation;
    if (c.practice) {
      EXPECT_EQ(LastArgs("UnlockAchievement").at(0).Text(), "ACH_MISSION_PRACTICE");
    }
    EXPECT_EQ(On(station_terminal_->id, iv::Activate).Real(), 0);
  }
  EXPECT_TRUE(Reports().empty()) << Reports()[0];
}

TEST_F(PracticeTerminalTest, TheRerodoIsTurnedAwayWithALine) {
  WatchAchievements();
  // The last step played as the Rerodo, at the home station before the seat is taken.
  for (bool practice : {false, true}) {
    Practising(practice);
    On(tutorial_->id, iv::State) = 36;
    Use(station_terminal_);
    EXPECT_EQ(Update(), "I've been doing this forty years, I'm good for practice.");
    EXPECT_EQ(UpdateSeconds(), 3);
    EXPECT_EQ(Mode(), "Game");
    EXPECT_EQ(Controlling(), oNoone);
  }
  EXPECT_EQ(CallsOf("UnlockAchievement"), 0u);
  EXPECT_EQ(On(player_->id, iv::DestroyMe).Real(), 0);  // no practice begun
}

// At the tutorial's step 38 outside practice mode the first exercise starts at once.
TEST_F(PracticeTerminalTest, AtTheTutorialsPracticeStepTheFirstExerciseStartsWithoutAConversation) {
  WatchAchievements();
  On(tutorial_->id, iv::State) = 38;
  Forget();
  Use(station_terminal_);
  // The pause exercise begins: the character gives way. Its file is not beside this test, which
  // the scenario reports by name, and the failed start gives the screen back from CRT.
  EXPECT_EQ(On(player_->id, iv::DestroyMe).Real(), 1);
  EXPECT_TRUE(Reported("The practice scenario \"PauseTutorial\" could not be loaded"));
  EXPECT_FALSE(CrtOn());
  EXPECT_EQ(Conversation(), "");
}

// A conversation whose dialog file is missing is reported by its file's name and not opened: the
// player does not sit down and nothing is unlocked.
TEST_F(PracticeTerminalTest, AMissingDialogFileIsReportedByNameAndNothingOpens) {
  WatchAchievements();
  for (const char* name : {"PracticeTerminal", "PracticeTerminalWin"}) {
    Practising(std::string(name) == "PracticeTerminalWin");
    std::filesystem::remove(std::string("Dialog/") + name + ".txt");
    Forget();
    Use(station_terminal_);
    const std::vector<std::string> reports = Reports();
    ASSERT_EQ(reports.size(), 1u) << name;
    EXPECT_NE(reports[0].find(std::string("Dialog/") + name + ".txt"), std::string::npos) << reports[0];
    EXPECT_EQ(Mode(), "Game") << name;
    EXPECT_EQ(Conversation(), "") << name;
    EXPECT_EQ(Controlling(), oNoone) << name;
    EXPECT_EQ(CallsOf("UnlockAchievement"), 0u) << name;
  }
}

// In a station the easy and hard choices start practice mode, and only they act.
TEST_F(PracticeTerminalTest, InAStationTheShipChoicesStartPracticeMode) {
  const struct {
    const char* response;
    double difficulty;
  } cases[] = {{"EasyShip", 8}, {"HardShip", 9}};
  // What a practice ship is generated from and the character's copy read from, as the game's
  // start leaves them: the factions with the player's own last, the tables the guards' kit is
  // bought from, and the character saved in its galaxy's folder.
  MakeShipgenFactions();
  InstallPersonSkeletons();
  Global(gv::PlayerFactionIndex) = 4;
  RerunStartSteps(PrepareNewLives);
  PrepareEmptyRoster(galaxy_, host_.SaveArea());
  Global(gv::EncodeSaves) = 1;
  On(player_->id, iv::Status) = "Active";
  On(player_->id, iv::PersonalMissionState) = 3;
  On(player_->id, iv::PersonalMission) = oNoone;
  On(player_->id, iv::InventoryCount) = 0;
  On(player_->id, iv::StashCount) = 0;
  On(player_->id, iv::Ammo)[0] = 12;
  On(player_->id, iv::Ammo)[1] = 0;
  On(player_->id, iv::Save) = 1;
  On(player_->id, iv::Skin) = "Female_SkinA_2";
  On(player_->id, iv::Head) = "HeadFemale_HairB_3";
  Run(qsl_Script_SaveActivePlayer);
  On(Make(oBlackBox)->id, iv::BlackBoxCount) = 0;
  for (const auto& c : cases) {
    PlayAgain();
    Use(station_terminal_);
    Choose(station_terminal_, c.response);
    // A standard run begins: the character gives way to its copy aboard a practice ship of the level.
    EXPECT_EQ(On(player_->id, iv::DestroyMe).Real(), 1) << c.response;
    EXPECT_TRUE(CrtOn()) << c.response;
    const Value mission = Global(gv::Mission);
    ASSERT_TRUE(Exists(mission).Real() > 0.5) << c.response;
    EXPECT_EQ(On(mission, iv::Type).Text(), "Practice") << c.response;
    const Value copy = Global(gv::Player);
    ASSERT_NE(copy.Real(), player_->id) << c.response;
    EXPECT_EQ(On(copy, iv::PracticeDifficulty).Real(), c.difficulty) << c.response;
    EXPECT_EQ(On(copy, iv::PracticeTerminal).Real(), station_terminal_->id) << c.response;
    Run(qsl_Script_StopDialog);
  }
  PlayAgain();
  Practising(false);
  Use(station_terminal_);
  Choose(station_terminal_, "EndPractice");
  EXPECT_FALSE(CrtOn());
  EXPECT_EQ(On(player_->id, iv::DestroyMe).Real(), 0);  // neither ended nor restarted anything
  EXPECT_EQ(Mode(), "Dialog");
}

// Aboard a practice ship the ship choices restart the run with their difficulty, and "EndPractice"
// ends practice; each closes the conversation first.
TEST_F(PracticeTerminalTest, AboardAShipTheChoicesRestartOrEndPractice) {
  Practising(true);
  const struct {
    const char* response;
    double difficulty;
    bool restarts;
  } cases[] = {{"EasyShip", 8, true}, {"HardShip", 9, true}, {"EndPractice", 0, false}};
  for (const auto& c : cases) {
    PlayAgain();
    Practising(true);
    On(player_->id, iv::PracticeDifficulty) = 0;
    // A scenario run whose file is not beside this test: a restart reports it by name (a name of
    // its own each time, as the reports say a repeated line only once), and the new life that takes
    // its place ends the run.
    const std::string scenario = std::string("NoSuchScenario") + c.response;
    On(player_->id, iv::PracticeScenarioName) = scenario;
    Use(ship_terminal_);
    ASSERT_EQ(Conversation(), "PracticeTerminalWin");
    On(crt_->id, iv::Enabled) = 1;
    Choose(ship_terminal_, c.response);
    EXPECT_EQ(Conversation(), "") << c.response;
    EXPECT_EQ(On(player_->id, iv::DestroyMe).Real(), 1) << c.response;  // the practising player gives way
    EXPECT_FALSE(CrtOn()) << c.response;  // off at the end
    EXPECT_EQ(Reported("The practice scenario \"" + scenario + "\" could not be loaded"), c.restarts) << c.response;
    EXPECT_EQ(On(player_->id, iv::PracticeDifficulty).Real(), c.difficulty) << c.response;
  }
}

// The tutorial's exercises: "NextTutorial" moves from the pause exercise to the throw and from the
// throw to the free one, and does nothing in the free one; "EndTutorial" ends practice and tells
// the tutorial; "ReplayTutorial" runs the exercise again.
TEST_F(PracticeTerminalTest, TheTutorialsExercisesMoveOnEndOrRepeat) {
  Practising(true);
  On(tutorial_->id, iv::State) = 38;
  const struct {
    const char* scenario;
    const char* response;
    const char* switchedTo;  // "" for no switch
    bool closes;
  } cases[] = {
      {"PauseTutorial", "NextTutorial", "ThrowTutorial", true},
      {"ThrowTutorial", "NextTutorial", "FreeformTutorial", true},
      {"FreeformTutorial", "NextTutorial", "", false},
  };
  for (const auto& c : cases) {
    for (CInstance* terminal : {station_terminal_, ship_terminal_}) {
      PlayAgain();
      Practising(true);
      On(player_->id, iv::PracticeScenarioName) = c.scenario;
      Run(qsl_Script_StopDialog);
      On(player_->id, iv::Controlling) = oNoone;
      Use(terminal);
      Choose(terminal, c.response);
      EXPECT_EQ(Mode(), c.closes ? "Game" : "Dialog") << c.scenario;
      // The switch restarts on the next exercise, whose file is not beside this test: reported once
      // by name, and the new life in its place ends the run.
      EXPECT_EQ(On(player_->id, iv::DestroyMe).Real(), c.closes ? 1 : 0) << c.scenario;
      if (c.closes && terminal == station_terminal_) {
        EXPECT_TRUE(Reported(std::string("The practice scenario \"") + c.switchedTo + "\" could not be loaded")) << c.scenario;
      }
    }
  }
  PlayAgain();
  Practising(true);
  On(player_->id, iv::PracticeScenarioName) = "FreeformTutorial";
  Run(qsl_Script_StopDialog);
  Use(ship_terminal_);
  ASSERT_EQ(Conversation(), "PracticeTerminalTutorialEnd");
  On(crt_->id, iv::Enabled) = 1;
  Choose(ship_terminal_, "EndTutorial");
  EXPECT_EQ(Mode(), "Game");
  EXPECT_FALSE(CrtOn());  // practice ended
  EXPECT_EQ(On(player_->id, iv::DestroyMe).Real(), 1);
  EXPECT_EQ(On(tutorial_->id, iv::PracticeCompleteSignal).Real(), 1);
  PlayAgain();
  Practising(true);
  On(player_->id, iv::PracticeScenarioName) = "FreeformTutorial";
  Use(ship_terminal_);
  Choose(ship_terminal_, "ReplayTutorial");
  EXPECT_EQ(Mode(), "Game");
  EXPECT_EQ(On(player_->id, iv::DestroyMe).Real(), 1);
}

// Once the conversation closes, the player no longer uses the terminal.
TEST_F(PracticeTerminalTest, TheTerminalLetsGoOfThePlayerWhenTheConversationCloses) {
  Use(station_terminal_);
  ASSERT_EQ(Controlling(), station_terminal_->id);
  On(player_->id, iv::MyImageAngle) = 0;
  Step(station_terminal_);
  EXPECT_EQ(Controlling(), station_terminal_->id);
  EXPECT_EQ(On(player_->id, iv::MyImageAngle).Real(), 180);
  Run(qsl_Script_StopDialog);
  Step(station_terminal_);
  EXPECT_EQ(Controlling(), oNoone);
  EXPECT_TRUE(host_.Errors().Empty()) << host_.Errors().Last();
}

}  // namespace
