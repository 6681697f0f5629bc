// Leaving a life by choice: at once when nothing is at stake (saving first aboard a station), or
// through the save warning, whose texts and confirmation follow the character's situation.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "game/support/game_fixture.h"
#include "game/support/person_skeletons.h"
#include "game/support/shipgen_fixture.h"
#include "game/generated/characters_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/player_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/utilities_scripts.h"
#include "game/script/script.h"
#include "game/ui/ui_fixture.h"
#include "object/instance.h"

using namespace game;

namespace {

class SaveWarningTest : public UiTest {
 protected:
  SaveWarningTest() {
    // Leaving for a new life ends practice, which loads the character back (its mission, its
    // ship, its looks) and makes people by their creation: the start's tables, factions, the
    // people's skeletons and name lists, and no mission yet, as the start leaves them.
    RunStartTables();
    MakeShipgenFactions();
    Global(gv::EnemyFactionCount) = 4;
    Global(gv::PlayerFactionIndex) = 4;
    Global(gv::IndependentFactionIndex) = 4;
    Global(gv::FactionCount) = 5;
    InstallPersonSkeletons();
    InstallPeopleNames();
    Global(gv::Objective) = oNoone;
    Global(gv::Mission) = oNoone;
    Global(gv::PausedMission) = oNoone;
    Global(gv::PausedObjective) = oNoone;
    Global(gv::PausedObjectiveInInventory) = 0;
    Global(gv::SaveFileExtension) = ".dat";
    Global(gv::DeveloperMode) = 0;
    On(galaxy_->id, iv::GalaxyFolder) = "Galaxy 1\\";
    On(galaxy_->id, iv::DeactivatedObjectCount) = 0;
    // Quitting saves the galaxy: this one is over, so its save only removes its file.
    On(galaxy_->id, iv::GalaxyFilename) = "Galaxy 1\\Galaxy.txt";
    On(galaxy_->id, iv::Over) = 1;
    On(galaxy_->id, iv::StationCount) = 0;  // a galaxy with no station to start a new life on
    std::filesystem::create_directories(Folder());
    ship_ = Make(oShip);
    On(ship_->id, iv::Station) = 0;
    player_ = Make(oPlayer);
    Run(qsl_Object_oPlayer_Create_0, {}, player_);  // its kit and looks, as its creation gives them
    On(player_->id, iv::Name) = "Ada Vos";
    On(player_->id, iv::CharacterFilename) = "Galaxy 1\\Characters\\Ada Vos.dat";  // read from its file
    On(player_->id, iv::Status) = "Active";
    On(player_->id, iv::State) = "Free";
    On(player_->id, iv::IsChallengeCharacter) = 0;
    On(player_->id, iv::Parent) = ship_->id;
    On(player_->id, iv::Save) = 0;
    Global(gv::Player) = player_->id;
    pod_ = Make(oPlayerShip);
    On(pod_->id, iv::EmergencyFuel) = 0;
    Global(gv::PlayerShip) = pod_->id;
    EXPECT_TRUE(WriteTestFile(File(), "last save"));
  }
  std::string Folder() const { return host_.SaveArea() + "/Galaxy 1/Characters"; }
  std::string File() const { return Folder() + "/Ada Vos.dat"; }
  bool FileKept() const { return std::filesystem::exists(File()); }
  std::string FileText() const { return ReadTestFile(File()); }
  // The game ended (the host records game_end), or a new life began (the life's end, and a practice
  // run's end before it, let go of the character played), since the last Forget().
  int Quits() const { return static_cast<int>(host_.Calls("game_end").size()); }
  int NewLives() const { return Value(Global(gv::Player)).Real() == player_->id ? 0 : 1; }
  void Forget() { host_.ClearCalls(); }
  void Leave(bool quit, const char* resume) { Run(qsl_Script_QuitOrStartANewLife, {quit, resume}, menu_); }
  UiCreation creation_;  // the people and ships a new life loads are made by their creation
  CInstance* ship_;
  CInstance* player_;
  CInstance* pod_;
};

TEST_F(SaveWarningTest, LeavingAtOnceOrThroughTheWarningByTheSaveWarningState) {
  const struct {
    const char* what;
    bool aboardStation, practice, challenge, pod, developer;
    bool warned, saved;
  } cases[] = {
      {"aboard a station", true, false, false, true, false, false, true},
      {"practice", false, true, false, true, false, false, false},
      {"a challenger aboard a station", true, false, true, true, false, false, false},
      {"flying safely", false, false, false, true, false, true, false},
      {"no pod", false, false, false, false, false, true, false},
      {"no pod, developer mode", false, false, false, false, true, false, false},
  };
  for (bool quit : {true, false}) {
    for (const auto& c : cases) {
      ASSERT_TRUE(WriteTestFile(File(), "last save"));
      On(ship_->id, iv::Station) = c.aboardStation;
      SetPractising(player_->id, c.practice);
      On(player_->id, iv::IsChallengeCharacter) = c.challenge;
      On(player_->id, iv::Status) = "Active";
      Global(gv::Player) = player_->id;
      Global(gv::PlayerShip) = c.pod ? Value(pod_->id) : Value(oNoone);
      Global(gv::DeveloperMode) = c.developer;
      SetMenu(iv::Mode, "Menu");
      Forget();
      const std::string options = host_.SaveArea() + "/Options.txt";
      std::filesystem::remove(options);
      Leave(quit, "Game");
      // The options are saved first, whatever follows.
      EXPECT_TRUE(std::filesystem::exists(options)) << c.what << " " << quit;
      const std::string mode = Menu(iv::Mode).Text();
      EXPECT_EQ(mode == "Save Warning", c.warned) << c.what << " " << quit;
      if (c.warned) {
        EXPECT_EQ(Menu(iv::SaveWarningResumeMode).Text(), "Game") << c.what;
        EXPECT_EQ(Menu(iv::QuitAfterSaving).Real(), quit ? 1 : 0) << c.what;
        EXPECT_EQ(Quits() + NewLives(), 0) << c.what;
      } else {
        EXPECT_EQ(Quits(), quit ? 1 : 0) << c.what;  // the game quits,
        EXPECT_EQ(NewLives(), quit ? 0 : 1) << c.what;  // or a new life starts
      }
      EXPECT_EQ(FileText() != "last save", c.saved) << c.what << " " << quit;
      EXPECT_TRUE(FileKept()) << c.what;
    }
  }
}

TEST_F(SaveWarningTest, TheWarningFollowsTheSituationAndConfirmingDeletesOnlyADoomedCharacter) {
  const struct {
    const char* what;
    bool pod;
    const char* message;
    const char* label;
    bool deleted;
  } cases[] = {
      {"safe between stations", true, "All progress since you left the station will be lost.", "Progress will be lost",
       false},
      {"stranded", false, "This character is in immediate danger and will die if you abandon them now.",
       "Character will die", true},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(WriteTestFile(File(), "last save"));
    Global(gv::Player) = player_->id;
    Global(gv::PlayerShip) = pod_->id;  // the warning opens while the pod is fit ...
    Leave(true, "Menu");
    ASSERT_EQ(Menu(iv::Mode).Text(), "Save Warning");
    Global(gv::PlayerShip) = c.pod ? Value(pod_->id) : Value(oNoone);  // ... and follows the pod
    Forget();
    DrawGUI();
    EXPECT_TRUE(BoxShown(c.message)) << c.what;
    const std::string confirm = std::string("Confirm (") + c.label + ")";
    EXPECT_TRUE(BoxShown(confirm)) << c.what;
    ClickBox(confirm);
    EXPECT_EQ(Quits(), 1) << c.what;
    EXPECT_EQ(FileKept(), !c.deleted) << c.what;
    if (c.deleted) {
      EXPECT_FALSE(Run(qsl_Script_Exists, {player_->id}).Real() > 0.5) << c.what;
    }
    if (!c.deleted) {
      EXPECT_EQ(FileText(), "last save") << c.what;  // as last saved
    }
  }
}

TEST_F(SaveWarningTest, BackReturnsToTheModeTheWarningWasOpenedFrom) {
  for (const char* resume : {"Game", "Menu"}) {
    Leave(false, resume);
    ASSERT_EQ(Menu(iv::Mode).Text(), "Save Warning");
    ClickBox("Back");
    EXPECT_EQ(Menu(iv::Mode).Text(), resume);
    EXPECT_TRUE(FileKept());
    EXPECT_EQ(NewLives(), 0);
  }
}

}  // namespace
