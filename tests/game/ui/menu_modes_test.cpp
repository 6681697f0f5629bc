// The menu controller: its first values, the mode machine driven by scripted input, and the keys
// every mode answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/generated/camera_scripts.h"
#include "game/generated/controls_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/ui_scripts.h"
#include "ui_fixture.h"

using namespace game;

namespace {

class MenuModesTest : public UiTest {
 protected:
  // The camera and the focus it follows as the start makes them, their creation run: the menu's
  // step asks the camera what it follows and asks it to zoom.
  MenuModesTest() {
    SetStartDepths();
    Run(qsl_Object_oCameraFocus_Create_0, {}, Make(oCameraFocus));
    Run(qsl_Object_oCamera_Create_0, {}, camera_);
  }
  // The end of the game starts the credits, made by their creation.
  UiCreation creation_;
  // The Menu control (Escape) pressed in the next step.
  // A step with the key up comes first, so a press caught in an earlier step has let go.
  void PressMenu() {
    Step();
    host_.KeyDown(27);
    InputStep();
    host_.KeyUp(27);
  }
};

TEST_F(MenuModesTest, TheMenuStartsInPlayWithTheHudShownAndThePointerHidden) {
  CInstance* fresh = Make(oMenu);
  ForgetDrawing();
  Run(qsl_Object_oMenu_Create_0, {}, fresh);
  EXPECT_EQ(On(fresh->id, iv::Mode).Text(), "Game");
  EXPECT_EQ(On(fresh->id, iv::ResumeMode).Text(), "Game");
  EXPECT_EQ(On(fresh->id, iv::GameRunning).Real(), 1);
  EXPECT_EQ(On(fresh->id, iv::HUD).Real(), 1);
  EXPECT_EQ(On(fresh->id, iv::TipsEnabled).Real(), 0);
  EXPECT_EQ(On(fresh->id, iv::LogoSprite).Real(), sLogo);
  EXPECT_EQ(On(fresh->id, iv::UpdateText).Text(), "");
  EXPECT_EQ(On(fresh->id, iv::SaveWarningResumeMode).Text(), "Menu");
  ASSERT_EQ(Drawn("window_set_cursor").size(), 1u);
  EXPECT_EQ(Drawn("window_set_cursor")[0].args.at(0), "-1");
}

// Pressed with the interface hidden: where the menu opens it shows the interface; the inventory,
// which the press does not leave, shows it again (hidden, nothing of it is drawn), and every other
// screen leaves it hidden.
TEST_F(MenuModesTest, TheMenuControlOpensThePauseMenuOnlyFromTheModesThatAllowIt) {
  const struct {
    const char* mode;
    bool opens;
    double runningBefore;
    double hudAfter;
  } cases[] = {
      {"Game", true, 1, 1},          {"Character Select", true, 1, 1}, {"Dialog", true, 1, 1},
      {"End Game", true, 1, 1},      {"Inventory", false, 0, 1},       {"Death Zoom", false, 1, 0},
      {"Liberation", false, 1, 0},   {"Mission End Screen", false, 0, 0}, {"Retirement", false, 0, 0},
      {"Legends", false, 0, 0},      {"Save Warning", false, 0, 0},    {"Menu", false, 0, 0},
  };
  for (const auto& c : cases) {
    SetMenu(iv::Mode, c.mode);
    SetMenu(iv::ResumeMode, "unset");
    SetMenu(iv::HUD, 0);
    PressMenu();
    EXPECT_EQ(Menu(iv::Mode).Text(), c.opens ? "Menu" : c.mode) << c.mode;
    if (c.opens) {
      EXPECT_EQ(Menu(iv::ResumeMode).Text(), c.mode) << c.mode;
    }
    EXPECT_EQ(Menu(iv::HUD).Real(), c.hudAfter) << c.mode;
    // The step's row was chosen before the change: the world stops one step later.
    EXPECT_EQ(Menu(iv::GameRunning).Real(), c.runningBefore) << c.mode;
    InputStep();
    EXPECT_EQ(Menu(iv::GameRunning).Real(), c.opens ? 0 : c.runningBefore) << c.mode;
  }
}

// The press that shows the interface again is spent on it: nothing later in the step sees it (the
// inventory's panels drawn after the step among them), and a shown interface stays shown.
TEST_F(MenuModesTest, TheMenuControlThatShowsTheHiddenInterfaceIsCaught) {
  for (double hud : {1.0, 0.0}) {
    SetMenu(iv::Mode, "Inventory");
    SetMenu(iv::HUD, hud);
    PressMenu();
    EXPECT_EQ(Menu(iv::HUD).Real(), 1) << hud;
    // A caught control reads -2 in the step's answers until the next step works them out again.
    const int menu = static_cast<int>(Controls(iv::Menu).Real());
    EXPECT_EQ(Controls(iv::ControlsPressed, menu).Real() == -2, hud < 0.5) << hud;
    EXPECT_EQ(Menu(iv::Mode).Text(), "Inventory") << hud;
  }
}

TEST_F(MenuModesTest, ThePressThatOpensTheMenuDoesNotAlsoCloseItThroughTheBackStrip) {
  SetMenu(iv::Mode, "Game");
  host_.KeyDown(27);
  InputStep();
  DrawGUI();
  EXPECT_EQ(Menu(iv::Mode).Text(), "Menu");
  host_.KeyUp(27);
  // A later press is the back strip's: it returns to the mode the menu was opened from.
  InputStep();
  InputStep();
  host_.KeyDown(27);
  host_.StartInputStep();
  Run(qsl_Object_oControls_Step_1, {}, controls_);
  DrawGUI();
  EXPECT_EQ(Menu(iv::Mode).Text(), "Game");
}

TEST_F(MenuModesTest, TheCreditsEndOnTheMenuControlUnlessTheGalaxyIsOver) {
  SetMenu(iv::Mode, "Credits");
  PressMenu();
  EXPECT_EQ(Menu(iv::Mode).Text(), "Game");
  On(galaxy_->id, iv::Over) = 1;
  SetMenu(iv::Mode, "Credits");
  PressMenu();
  EXPECT_EQ(Menu(iv::Mode).Text(), "Menu");
  EXPECT_EQ(Menu(iv::ResumeMode).Text(), "Credits");
}

TEST_F(MenuModesTest, TheEndGameStartsTheCreditsAfterFortySecondsOfItsOwnTime) {
  SetMenu(iv::Mode, "End Game");
  SetMenu(iv::SecondsSinceEndGame, 0);
  for (int i = 0; i < 2400; ++i) InputStep();
  EXPECT_EQ(Menu(iv::Mode).Text(), "End Game");
  InputStep();
  EXPECT_EQ(Menu(iv::Mode).Text(), "Credits");
}

TEST_F(MenuModesTest, ModeTestsCompareEveryArgumentExactly) {
  SetMenu(iv::Mode, "Game");
  EXPECT_EQ(Run(qsl_Script_MenuModeIs).Real(), 0);
  EXPECT_EQ(Run(qsl_Script_MenuModeIs, {"Game", "Inventory"}).Real(), 1);
  EXPECT_EQ(Run(qsl_Script_MenuModeIs, {"Inventory", "Game"}).Real(), 1);
  EXPECT_EQ(Run(qsl_Script_MenuModeIs, {"game"}).Real(), 0);
  EXPECT_EQ(Run(qsl_Script_MenuModeIs, {0}).Real(), 0);
  SetMenu(iv::Mode, "Inventory");
  EXPECT_EQ(Run(qsl_Script_MenuModeIs, {"Game", "Inventory"}).Real(), 1);
  SetMenu(iv::Mode, "Menu");
  EXPECT_EQ(Run(qsl_Script_MenuModeIs, {"Game", "Inventory"}).Real(), 0);
}

// Every page and screen mode the game enters (the ones the step has no branch of its own for)
// stops the world without being taken for a word that names no mode.
TEST_F(MenuModesTest, EveryPageModeTheGameEntersIsKnown) {
  for (const char* mode : {"Inventory", "Mission End Screen", "Retirement", "Legends", "Save Warning", "Menu", "Options",
                           "Controls", "SharingOptions", "Cheats", "Galaxy Select", "Problem"}) {
    SetMenu(iv::ReportedUnknownMode, "");
    SetMenu(iv::Mode, mode);
    InputStep();
    EXPECT_EQ(Menu(iv::GameRunning).Real(), 0) << mode;
    EXPECT_EQ(Menu(iv::ReportedUnknownMode).Text(), "") << mode;
  }
}

TEST_F(MenuModesTest, AModeThatNamesNoModeStopsTheWorldAndIsLoggedOnce) {
  CInstance* debug = Make(oDebug);
  Run(qsl_Object_oDebug_Create_0, {}, debug);
  Global(gv::LogToDisk) = 1;
  RemakeStartSet(gv::LogWhiteList);
  Run(qsl_Script_SetAdd, {Global(gv::LogWhiteList), "MenuModes"});
  SetMenu(iv::Mode, "Gaem");
  for (int i = 0; i < 5; ++i) InputStep();
  EXPECT_EQ(Menu(iv::GameRunning).Real(), 0);
  int reports = 0, modeLines = 0;
  for (int i = 0; i < Global(gv::LogLineCount).Real(); ++i) {
    const std::string line = Global(gv::LogLines)[i].Text();
    if (line.find("names no mode") != std::string::npos) {
      ++reports;
      EXPECT_NE(line.find("[MenuModes] Mode names no mode Gaem"), std::string::npos) << line;
    }
    if (line.find("Mode Gaem ResumeMode") != std::string::npos) ++modeLines;
  }
  EXPECT_EQ(reports, 1);
  EXPECT_EQ(modeLines, 5);
  // A number is a mode word like any other.
  SetMenu(iv::Mode, 7);
  InputStep();
  EXPECT_EQ(Menu(iv::GameRunning).Real(), 0);
  EXPECT_EQ(Menu(iv::ReportedUnknownMode).Real(), 7);
}

TEST_F(MenuModesTest, UTogglesTheHudExceptOnTheRetirementPage) {
  const struct {
    const char* mode;
    double before, after;
  } cases[] = {{"Game", 1, 0}, {"Game", 0, 1}, {"Menu", 0.4, 1}, {"Retirement", 1, 1}, {"Retirement", 0, 1}};
  for (const auto& c : cases) {
    SetMenu(iv::Mode, c.mode);
    SetMenu(iv::HUD, c.before);
    Run(qsl_Object_oMenu_KeyPress_85, {}, menu_);
    EXPECT_EQ(Menu(iv::HUD).Real(), c.after) << c.mode << " " << c.before;
  }
}

TEST_F(MenuModesTest, HeldBShowsTheWholeLogExceptOnTheRetirementPage) {
  for (const char* mode : {"Game", "Menu", "Retirement"}) {
    SetMenu(iv::Mode, mode);
    On(blackBox_->id, iv::ShowFullLog) = 0;
    Run(qsl_Object_oMenu_Keyboard_66, {}, menu_);
    EXPECT_EQ(On(blackBox_->id, iv::ShowFullLog).Real(), std::string(mode) == "Retirement" ? 0 : 1) << mode;
  }
}

// Quitting saves the galaxy and ends the game (the host records game_end in place of ending the
// run). The galaxy here is over, so its save is the removal of its file.
TEST_F(MenuModesTest, CtrlQAndAltF4QuitFromAnyMode) {
  std::filesystem::create_directories(host_.SaveArea() + "/Galaxy 1");
  const std::string galaxyFile = host_.SaveArea() + "/Galaxy 1/Galaxy.txt";
  On(galaxy_->id, iv::GalaxyFilename) = "Galaxy 1\\Galaxy.txt";
  On(galaxy_->id, iv::Over) = 1;
  auto ended = [&] {
    const bool saved = !std::filesystem::exists(galaxyFile);
    std::ofstream(galaxyFile) << "VersionNumber = 1\n";
    const bool endedNow = host_.Calls("game_end").size() == 1;
    host_.ClearCalls();
    return endedNow && saved;
  };
  std::ofstream(galaxyFile) << "VersionNumber = 1\n";
  for (const char* mode : {"Game", "Menu", "Options", "Inventory"}) {
    host_.ClearCalls();
    SetMenu(iv::Mode, mode);
    Run(qsl_Object_oMenu_KeyPress_81, {}, menu_);
    EXPECT_FALSE(ended()) << mode;  // Q alone is a letter
    host_.HoldKey(17, true);
    Run(qsl_Object_oMenu_KeyPress_81, {}, menu_);
    host_.HoldKey(17, false);
    EXPECT_TRUE(ended()) << mode;  // nobody in play: nothing to warn of
    host_.ClearCalls();
    host_.HoldKey(18, true);
    InputStep();
    EXPECT_FALSE(ended()) << mode;  // Alt alone
    host_.HoldKey(115, true);
    InputStep();
    host_.HoldKey(18, false);
    host_.HoldKey(115, false);
    EXPECT_TRUE(ended()) << mode;
  }
}

TEST_F(MenuModesTest, TheScrollLockLastsOnlyWhileTheInventoryStaysOpen) {
  SetMenu(iv::Mode, "Inventory");
  SetMenu(iv::InventoryScrollLock, 1);
  InputStep();
  EXPECT_EQ(Menu(iv::InventoryScrollLock).Real(), 1);
  SetMenu(iv::Mode, "Game");
  InputStep();
  EXPECT_EQ(Menu(iv::InventoryScrollLock).Real(), 0);
}

// Every variable of the menu's table with its start value, each read as a number or a text: a
// field the creation left unset reads as neither.
TEST_F(MenuModesTest, EveryVariableOfTheMenuStartsAtItsTablesValue) {
  Global(gv::MenuDepth) = -321;
  CInstance* fresh = Make(oMenu);
  Run(qsl_Object_oMenu_Create_0, {}, fresh);
  const struct {
    InstanceSlot slot;
    double value;
  } numbers[] = {
      {iv::GameRunning, 1},       {iv::HUD, 1},
      {iv::TipsEnabled, 0},       {iv::QuitAfterSaving, 0},
      {iv::ControlScrollPosition, 0}, {iv::DeathZoomTime, 1},
      {iv::CursorTimer, 0},       {iv::SecondsToShowUpdateFor, 0},
      {iv::SecondsSinceUpdateAppeared, 0}, {iv::LogoSprite, sLogo},
      {iv::SecondsSinceEndGame, 0}, {iv::InventoryScrollLock, 0},
      {iv::LegendsScrollY, 0},    {iv::LegendsMaxScroll, 0},
      {iv::CharactersToDraw, 0},  {iv::ExtraCharacters, 0},
      {iv::DebugPositionFore, 0}, {iv::DebugPositionStarboard, 0},
      {iv::BlockListLeftScroll, 0}, {iv::BlockListRightScroll, 0},
      {iv::UseHandleTipSeconds, 0},
  };
  for (const auto& n : numbers) {
    const Value v = On(fresh->id, n.slot);
    EXPECT_TRUE(v.IsNumber()) << "slot " << static_cast<int>(n.slot);
    EXPECT_EQ(v.Real(), n.value) << "slot " << static_cast<int>(n.slot);
  }
  const struct {
    InstanceSlot slot;
    const char* text;
  } texts[] = {
      {iv::Mode, "Game"}, {iv::ResumeMode, "Game"}, {iv::SaveWarningResumeMode, "Menu"},
      {iv::UpdateText, ""}, {iv::BlockListSelection, ""},
  };
  for (const auto& t : texts) {
    const Value v = On(fresh->id, t.slot);
    EXPECT_TRUE(v.IsString()) << "slot " << static_cast<int>(t.slot);
    EXPECT_EQ(v.Text(), t.text) << "slot " << static_cast<int>(t.slot);
  }
  EXPECT_EQ(fresh->depth, -321);
}

}  // namespace
