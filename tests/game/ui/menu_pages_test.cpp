// The menu's GUI event: the page by mode, the pause menu's variants, the options page, the galaxy
// select page over a save area holding slot 2 only, the bug-report page, and the status message.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "sound_record.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/dialog_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/save_scripts.h"
#include "game/generated/ui_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/settings/bug_report_form.h"
#include "platform/fs/fs.h"
#include "ui_fixture.h"

using namespace game;

namespace {

class MenuPagesTest : public UiTest {
 protected:
  // Without a tutorial controller no tutorial runs; one is made when a test puts the tutorial at a
  // step. The world a start clears away is the galaxy's register of parked instances.
  MenuPagesTest() { RemakeStartSet(gv::DeactivatedInstances); }
  // Destroying the galaxy makes the factions again, by their creation.
  UiCreation creation_;
  // The labels of the big buttons drawn this frame: the texts of fMenus boxes, in order.
  std::vector<std::string> Page(const char* mode) {
    SetMenu(iv::Mode, mode);
    PointAt(5, 5);
    Step();
    DrawGUI();
    return BoxTexts();
  }
  // The centre of the box whose text is drawn with this label in the last frame.
  std::pair<double, double> Where(const std::string& label) const {
    for (const HostCall& c : host_.Calls("draw_text_ext"))
      if (c.args.at(2) == label) return {std::stod(c.args.at(0)), std::stod(c.args.at(1))};
    ADD_FAILURE() << "no box " << label;
    return {-100, -100};
  }
  // Draws the page, then clicks the labelled box in the next frame.
  void Click(const std::string& label) {
    DrawGUI();
    auto [x, y] = Where(label);
    ClickAt(x, y);
    DrawGUI();
  }
  void MakeSlot(int slot) {
    const std::string folder = host_.SaveArea() + "/Galaxy " + std::to_string(slot);
    Fs_CreateDirectories(folder.c_str());
    ASSERT_TRUE(WriteTestFile(folder + "/Galaxy.txt", "galaxy"));
  }
};

TEST_F(MenuPagesTest, PlayAndTheInventoryDrawNoPage) {
  for (const char* mode : {"Game", "Inventory", "Credits", "Gaem"}) {
    // The inventory panel runs first in every mode: it always lets go of the scroll lock.
    SetMenu(iv::InventoryScrollLock, 1);
    EXPECT_TRUE(Page(mode).empty()) << mode;
    EXPECT_EQ(Menu(iv::InventoryScrollLock).Real(), 0) << mode;
  }
}

TEST_F(MenuPagesTest, ThePauseMenuOffersWhatTheGalaxyTheTutorialAndThePlayerAllow) {
  const std::string notes = "Version: 2017.09.21.3##Notes";
  struct Case {
    bool over, tutorial, player, defection;
    const char* resume;
    std::vector<std::string> labels;
  } cases[] = {
      {false, false, false, false, "Game",
       {"Play time: 1h 2m", "Replay tutorial", "Change character", "Change galaxy", "Options", "Report a bug", "Credits",
        "Quit", "Resume", notes}},
      {true, false, true, true, "Dialog",
       {"Play time: 1h 2m", "Galaxy over, choose another", "Options", "Report a bug", "Credits", "Quit", "Resume",
        notes}},
      {false, true, true, false, "Dialog",
       {"Play time: 1h 2m", "Restart tutorial", "Skip tutorial", "Resume", "Options", "Report a bug", "Quit", "Resume",
        notes}},
      {false, false, true, true, "Game",
       {"Play time: 1h 2m", "Replay tutorial", "Change character", "Change galaxy", "Restart defectionD7", "Options",
        "Report a bug", "Credits", "Quit", "Resume", notes}},
  };
  CInstance* defectorStation = Make(oStation);
  for (const Case& c : cases) {
    On(galaxy_->id, iv::Over) = c.over;
    SetTutorialStep(host_, c.tutorial ? kTutorialAboardStep : 0);
    // A character is played, or none.
    Global(gv::Player) = c.player ? Value(Make(oPlayer)->id) : Value(oNoone);
    // A defection started last, remembered, or none.
    Global(gv::CurrentDefectorStation) = c.defection ? Value(defectorStation->id) : Value(oNoone);
    Global(gv::CurrentDefectorFilename) = c.defection ? "Scenarios\\Challenges\\007.dat" : "";
    Global(gv::CurrentDefectorID) = c.defection ? "D7" : "";
    SetMenu(iv::ResumeMode, c.resume);
    EXPECT_EQ(Page("Menu"), c.labels) << c.over << c.tutorial << c.player;
  }
  Global(gv::DeveloperMode) = 1;
  Global(gv::PatchMessage) = "Hot fix";
  std::vector<std::string> labels = Page("Menu");
  EXPECT_NE(std::find(labels.begin(), labels.end(), "Cheats"), labels.end());
  EXPECT_EQ(labels.at(labels.size() - 2), "Hot fix");
}

// The message above the notes is as tall as its text whatever the screen's height: the gap from its
// text to the notes' text is the same on a screen of any height, the tallest the game's resolution
// reaches among them.
TEST_F(MenuPagesTest, ThePauseMenusMessageIsAsTallAsItsTextOnAnyScreen) {
  Global(gv::PatchMessage) = "Hot fix";
  std::vector<double> gaps;
  for (double height : {600.0, 1080.0, 16000.0}) {
    Global(gv::ScreenHeight) = height;
    const std::vector<std::string> labels = Page("Menu");
    ASSERT_GE(labels.size(), 2u);
    ASSERT_EQ(labels.at(labels.size() - 2), "Hot fix");
    gaps.push_back(Where(labels.back()).second - Where("Hot fix").second);
  }
  EXPECT_GT(gaps[0], 0);
  EXPECT_EQ(gaps[1], gaps[0]);
  EXPECT_EQ(gaps[2], gaps[0]);
}

// Each of the pause menu's page buttons opens its page; both ways to another galaxy read the slots'
// thumbnails afresh first (a slot without a picture is left with the placeholder, one wide).
TEST_F(MenuPagesTest, EachPauseMenuButtonOpensItsOwnPage) {
  const struct {
    const char* label;
    bool over, developer;
    const char* mode;
    bool thumbnails;
  } cases[] = {
      {"Change galaxy", false, false, "Galaxy Select", true},
      {"Galaxy over, choose another", true, false, "Galaxy Select", true},
      {"Report a bug", false, false, "Problem", false},
      {"Cheats", false, true, "Cheats", false},
      {"Resume", false, false, "Game", false},
  };
  On(galaxy_->id, iv::GalaxySlots) = 3;  // as the galaxy controller's creation sets it
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    On(galaxy_->id, iv::Over) = c.over;
    Global(gv::DeveloperMode) = c.developer;
    Global(gv::Player) = Make(oPlayer)->id;
    SetMenu(iv::ResumeMode, "Dialog");
    On(galaxy_->id, iv::GalaxySprites)[1] = sLogo;
    On(galaxy_->id, iv::GalaxySpriteWidths)[1] = 983;
    Page("Menu");
    Click(c.label);
    EXPECT_EQ(Menu(iv::Mode).Text(), c.mode);
    EXPECT_EQ(Value(On(galaxy_->id, iv::GalaxySpriteWidths)[1]).Real(), c.thumbnails ? 1 : 983);
    EXPECT_EQ(Value(On(galaxy_->id, iv::GalaxySprites)[1]).Real(), c.thumbnails ? sNull : sLogo);
  }
}

TEST_F(MenuPagesTest, ABigButtonConsumesItsClickSoNoLaterButtonFires) {
  SetMenu(iv::ResumeMode, "Game");
  Page("Menu");
  Click("Options");
  EXPECT_EQ(Menu(iv::Mode).Text(), "Options");
  // The rest of the pause menu was still drawn in the frame of the click; nothing else acted:
  // neither "Quit" nor "Change character" (a new life), which both save the options first.
  EXPECT_EQ(ReadSaveFile("Options.txt"), "<missing>");
  EXPECT_TRUE(host_.Calls("game_end").empty());
}

TEST_F(MenuPagesTest, ReplayingTheTutorialAboardAShipShowsAMessageAndClosesTheMenu) {
  const struct {
    bool player, station;
    bool starts;
  } cases[] = {{false, false, true}, {true, true, true}, {true, false, false}};
  for (const auto& c : cases) {
    Global(gv::Player) = oNoone;
    if (c.player) {
      // Aboard a station's interior, or aboard a ship.
      CInstance* player = Make(oMarker);
      CInstance* aboard = Make(oShip);
      On(aboard->id, iv::Station) = c.station ? 1 : 0;
      Global(gv::Player) = player->id;
      On(player->id, iv::Parent) = aboard->id;
    }
    SetMenu(iv::UpdateText, "");
    Page("Menu");
    SoundRecorder sounds;
    Click("Replay tutorial");
    // A start clears the run away, the sounds first; the one who replays stands aboard a station.
    EXPECT_EQ(sounds.stops, c.starts ? 1 : 0) << c.player << c.station;

    if (!c.starts) {
      EXPECT_EQ(Menu(iv::Mode).Text(), "Game");
      EXPECT_EQ(Menu(iv::UpdateText).Text(), "Return to any friendly station before replaying the tutorial.");
      // The overlays of the same frame already see "Game": the message has shown for one frame.
      EXPECT_NEAR(Menu(iv::SecondsToShowUpdateFor).Real(), 5 - 1.0 / 60, 1e-9);
    }
    SetMenu(iv::Mode, "Menu");
  }
}

TEST_F(MenuPagesTest, EachOptionFlipsInItsFrameAndRelabelsInTheNext) {
  struct Case {
    const char* label;
    GlobalSlot slot;
    const char* relabel;
    double after;
  } cases[] = {
      {"Autozoom: enabled", gv::AutoZoomEnabled, "Autozoom: disabled", 0},
      {"Control list: only in menus", gv::ControlList, "Control list: in-game", 1},
      {"Shaders: enabled", gv::ShadersEnabled, "Shaders: disabled", 0},
  };
  for (const Case& c : cases) {
    std::vector<std::string> before = Page("Options");
    ASSERT_NE(std::find(before.begin(), before.end(), c.label), before.end()) << c.label;
    Click(c.label);
    EXPECT_EQ(Global(c.slot).Real(), c.after) << c.label;
    std::vector<std::string> next = Page("Options");
    EXPECT_NE(std::find(next.begin(), next.end(), c.relabel), next.end()) << c.label;
  }
  // The window: windowed now shows "on"; clicking it goes full screen.
  Page("Options");
  Click("Windowed mode: on");
  EXPECT_EQ(Global(gv::WindowedMode).Real(), 0);
  EXPECT_TRUE(TheUiWorld().fullScreen);
  // Without shader support the option reads unsupported and is forced off.
  TheUiWorld().shadersSupported = false;
  Global(gv::ShadersEnabled) = 1;
  std::vector<std::string> labels = Page("Options");
  EXPECT_NE(std::find(labels.begin(), labels.end(), "Shaders: unsupported"), labels.end());
  EXPECT_EQ(Global(gv::ShadersEnabled).Real(), 0);
  EXPECT_EQ(std::find(labels.begin(), labels.end(), "Sharing Options"), labels.end());
  EXPECT_EQ(labels.at(0), "Controls");
  EXPECT_EQ(labels.at(1), "Autozoom: disabled");
}

// A first start has no options file and the music director sets no volume yet: the page opens
// with the default volume (20%) instead of ending the game, and the slider then holds it.
TEST_F(MenuPagesTest, TheOptionsPageOpensBeforeAnyMusicVolumeWasSet) {
  On(music_->id, iv::Volume) = Value();
  std::vector<std::string> labels = Page("Options");
  EXPECT_TRUE(host_.Errors().Empty()) << host_.Errors().Last();
  EXPECT_NE(std::find(labels.begin(), labels.end(), "Music Volume: 20%"), labels.end());
  EXPECT_EQ(On(music_->id, iv::Volume).Real(), 0.1);
}

TEST_F(MenuPagesTest, TheFrameRateShowsSixtyOrThirtyAndAnyOtherRateBecomesThirty) {
  TheUiWorld().roomSpeed = 45;
  std::vector<std::string> labels = Page("Options");
  EXPECT_NE(std::find(labels.begin(), labels.end(), "30 FPS"), labels.end());
  EXPECT_EQ(TheUiWorld().roomSpeed, 30);
  Click("30 FPS");
  EXPECT_EQ(TheUiWorld().roomSpeed, 60);
  Page("Options");
  Click("60 FPS");
  EXPECT_EQ(TheUiWorld().roomSpeed, 30);
}

TEST_F(MenuPagesTest, TheOptionsBackButtonWritesTheOptionsFile) {
  Page("Options");
  Click("Back");
  EXPECT_EQ(Menu(iv::Mode).Text(), "Menu");
  EXPECT_NE(ReadSaveFile("Options.txt").find("room_speed = 60"), std::string::npos);
}

// An option changed on the page is written once its click is over, so a game ended from outside
// while the page is open (an interrupt or a terminate, which end the run between two frames) keeps
// it: every toggle the page compares, each way (Autozoom, the control list and 30 FPS were found
// lost). Opening the page and looking at it writes nothing.
TEST_F(MenuPagesTest, AnOptionChangedOnThePageIsWrittenWithoutLeavingIt) {
  Page("Options");
  DrawGUI();
  EXPECT_EQ(ReadSaveFile("Options.txt"), "<missing>");
  const struct {
    const char* label;
    const char* written;
  } cases[] = {
      {"Autozoom: enabled", "AutoZoomEnabled = 0"},
      {"Control list: only in menus", "ControlList = 1"},
      {"60 FPS", "room_speed = 30"},
      {"30 FPS", "room_speed = 60"},
      {"Autozoom: disabled", "AutoZoomEnabled = 1"},
      {"Control list: in-game", "ControlList = 0"},
      {"Shaders: enabled", "ShadersEnabled = 0"},
      {"Shaders: disabled", "ShadersEnabled = 1"},
      {"Windowed mode: on", "WindowedMode = 0"},
      {"Windowed mode: off", "WindowedMode = 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Click(c.label);
    DrawGUI();
    EXPECT_EQ(Menu(iv::Mode).Text(), "Options");
    EXPECT_NE(ReadSaveFile("Options.txt").find(c.written), std::string::npos) << ReadSaveFile("Options.txt");
  }
}

// The game ended while the music slider is still held (a terminate or a closed terminal in the
// middle of a drag, which end the run between two frames): the menu's game-end event writes the
// volume the page shows, read back from the file. A page that shows what was written, or another
// page, writes nothing at the game's end.
TEST_F(MenuPagesTest, AVolumeDragStillHeldAtTheGamesEndIsWritten) {
  On(music_->id, iv::Volume) = 0.1;  // 20 %, the default
  Page("Options");
  DrawGUI();
  const auto [x, y] = Where("Music Volume: 20%");
  PointAt(x, y);
  Step();
  host_.MouseDown(1);
  PointAt(x + 300, y);
  InputStep();
  DrawGUI();
  DrawGUI();
  const double volume = On(music_->id, iv::Volume).Real();
  ASSERT_NE(volume, 0.1) << "the drag moved nothing";
  const std::string shown = "MusicVolume = " + std::to_string(static_cast<int>(std::lround(volume * 200)));
  EXPECT_EQ(ReadSaveFile("Options.txt"), "<missing>") << "written while the slider is still held";
  Run(qsl_Object_oMenu_Other_3, {}, menu_);
  EXPECT_NE(ReadSaveFile("Options.txt").find(shown), std::string::npos) << ReadSaveFile("Options.txt");
  // Written once: a second end, or another page, leaves the file as it is.
  ASSERT_TRUE(WriteTestFile(host_.SaveArea() + "/Options.txt", "kept"));
  Run(qsl_Object_oMenu_Other_3, {}, menu_);
  EXPECT_EQ(ReadSaveFile("Options.txt"), "kept");
  On(music_->id, iv::Volume) = 0.3;
  SetMenu(iv::Mode, "Menu");
  Run(qsl_Object_oMenu_Other_3, {}, menu_);
  EXPECT_EQ(ReadSaveFile("Options.txt"), "kept");
  host_.MouseUp(1);
}

TEST_F(MenuPagesTest, SharingOptionsOpenWithNothingSelected) {
  Global(gv::SteamEnabled) = 1;
  SetMenu(iv::BlockListSelection, "Friend");
  SetMenu(iv::BlockListLeftScroll, 40);
  SetMenu(iv::BlockListRightScroll, 12);
  Page("Options");
  Click("Sharing Options");
  EXPECT_EQ(Menu(iv::Mode).Text(), "SharingOptions");
  EXPECT_EQ(Menu(iv::BlockListSelection).Text(), "");
  EXPECT_EQ(Menu(iv::BlockListLeftScroll).Real(), 0);
  EXPECT_EQ(Menu(iv::BlockListRightScroll).Real(), 0);
}

TEST_F(MenuPagesTest, TheGalaxySelectPageListsTheSlotsAndActsOnTheirOwnFolders) {
  // What tearing the galaxy down reads, as the start leaves it.
  RemakeStartSet(gv::DeactivatedInstances);
  Global(gv::FactionSpriteMap) = Run(qsl_Script_CreateSet);
  On(galaxy_->id, iv::DeactivatedObjectCount) = 0;
  On(galaxy_->id, iv::Surface) = -1;
  MakeSlot(2);
  On(galaxy_->id, iv::GalaxyFolder) = "Galaxy 2\\";
  On(galaxy_->id, iv::GalaxySprites)[2] = sLogo;
  On(galaxy_->id, iv::GalaxySpriteWidths)[2] = 983;
  std::vector<std::string> labels = Page("Galaxy Select");
  EXPECT_EQ(labels, (std::vector<std::string>{"Create Galaxy 1", "This Galaxy", "Delete Galaxy 2", "Create Galaxy 3",
                                              "Only using nice colour combinations", "Back"}));
  std::vector<HostCall> thumbs = Drawn("draw_sprite_ext");
  ASSERT_EQ(thumbs.size(), 3u);  // the veil, the logo, slot 2's thumbnail
  EXPECT_EQ(thumbs[2].args.at(0), std::to_string(sLogo));
  EXPECT_EQ(thumbs[2].args.at(2), "144");
  EXPECT_EQ(thumbs[2].args.at(4), "0.20");  // 200 / 983, printed to two places

  // Create on slot 3: its folder becomes the galaxy's and the galaxy is generated into its file.
  Click("Create Galaxy 3");
  EXPECT_EQ(On(galaxy_->id, iv::GalaxyFolder).Text(), "Galaxy 3\\");
  EXPECT_EQ(On(galaxy_->id, iv::NeedToGenerate).Real(), 1);
  EXPECT_EQ(On(galaxy_->id, iv::GenerateFile).Text(), "Galaxy 3\\Galaxy.txt");
  EXPECT_NE(ReadSaveFile("Options.txt").find("GalaxyFolder = Galaxy 3/"), std::string::npos);
  EXPECT_TRUE(Fs_IsDirectory((host_.SaveArea() + "/Galaxy 2").c_str()));

  // Delete slot 2: only its folder goes; the save area and the options stay.
  Page("Galaxy Select");
  Click("Delete Galaxy 2");
  EXPECT_FALSE(Fs_IsDirectory((host_.SaveArea() + "/Galaxy 2").c_str()));
  EXPECT_TRUE(Fs_IsDirectory(host_.SaveArea().c_str()));
  EXPECT_NE(ReadSaveFile("Options.txt"), "");
  labels = Page("Galaxy Select");
  EXPECT_EQ(labels.at(1), "Create Galaxy 2");
}

TEST_F(MenuPagesTest, AThumbnailWithNoWidthDrawsThePlaceholder) {
  MakeSlot(1);
  On(galaxy_->id, iv::GalaxyFolder) = "Galaxy 2\\";
  for (double width : {0.0, -3.0}) {
    On(galaxy_->id, iv::GalaxySprites)[1] = sLogo;
    On(galaxy_->id, iv::GalaxySpriteWidths)[1] = width;
    std::vector<std::string> labels = Page("Galaxy Select");
    EXPECT_EQ(labels.at(0), "Load Galaxy 1");
    std::vector<HostCall> thumbs = Drawn("draw_sprite_ext");
    ASSERT_EQ(thumbs.size(), 3u);
    EXPECT_EQ(thumbs[2].args.at(0), std::to_string(sNull)) << width;
    EXPECT_EQ(thumbs[2].args.at(4), "200") << width;
  }
  On(galaxy_->id, iv::GalaxySpriteWidths)[1] = 100;
  On(galaxy_->id, iv::GalaxySprites)[1] = 99999;  // a sprite that failed to load
  Page("Galaxy Select");
  EXPECT_EQ(Drawn("draw_sprite_ext").at(2).args.at(0), std::to_string(sNull));
}

TEST_F(MenuPagesTest, TheWhitelistButtonsAppearOnlyInDeveloperMode) {
  On(galaxy_->id, iv::WhitelistOption) = 0;
  std::vector<std::string> labels = Page("Galaxy Select");
  EXPECT_EQ(labels.at(3), "Using entirely random colours");
  EXPECT_EQ(labels.at(4), "Back");
  Click("Using entirely random colours");
  EXPECT_EQ(On(galaxy_->id, iv::WhitelistOption).Real(), 1);
  Global(gv::DeveloperMode) = 1;
  labels = Page("Galaxy Select");
  EXPECT_EQ(labels.at(4), "Add these galaxy colours to whitelist");
  EXPECT_EQ(labels.at(5), "Remove these galaxy colours from whitelist");
}

// The developer's buttons: adding writes the list read back with the galaxy's pair once more;
// removing writes it back without every copy of that pair, the others kept in order.
TEST_F(MenuPagesTest, TheWhitelistButtonsAddAndRemoveThisGalaxysPair) {
  Global(gv::DeveloperMode) = 1;
  const Value g = galaxy_->id;
  On(g, iv::ColoursFilename) = On(g, bv::working_directory).Text() + "Galaxy Colours.txt";
  auto pairs = [this] {
    const std::string text = ReadSaveFile("Galaxy Colours.txt");
    int n = 0;
    for (size_t at = text.find("Next"); at != std::string::npos; at = text.find("Next", at + 1)) ++n;
    return n;
  };
  // The file as the game writes it, with the pair of another galaxy, then this one's.
  On(g, iv::ColourCount) = 0;
  On(g, iv::ColourA) = 255;
  On(g, iv::ColourB) = 16711680;
  Run(qsl_Script_SaveGalaxyColourWhitelist, {1}, galaxy_);
  On(g, iv::ColourA) = 65280;
  On(g, iv::ColourB) = 255;
  Run(qsl_Script_SaveGalaxyColourWhitelist, {1}, galaxy_);
  ASSERT_EQ(pairs(), 2);
  const std::string other = ReadSaveFile("Galaxy Colours.txt").substr(0, ReadSaveFile("Galaxy Colours.txt").find("Next"));

  Page("Galaxy Select");
  Click("Add these galaxy colours to whitelist");
  EXPECT_EQ(pairs(), 3);
  Page("Galaxy Select");
  Click("Remove these galaxy colours from whitelist");
  EXPECT_EQ(pairs(), 1);
  EXPECT_EQ(ReadSaveFile("Galaxy Colours.txt"), other + "Next\r\n");
}

TEST_F(MenuPagesTest, TheBugReportPageOpensOnlyItsOwnAddress) {
  Global(gv::PatchVersion) = "2017.09.21.3";
  Page("Problem");
  Click("Go To Bug Reporting Form");
  std::vector<HostCall> opened = Drawn("url_open");
  ASSERT_EQ(opened.size(), 1u);
  const std::string link = opened[0].args.at(0);
  EXPECT_EQ(link, std::string(kBugReportFormHead) + "2017.09.21.3" + kBugReportFormTail);
  // A version text that would add fields or another address is escaped into the one field.
  Global(gv::PatchVersion) = "1&x=javascript:alert(1) #";
  Page("Problem");
  Click("Copy The Link");
  std::vector<HostCall> copied = host_.Calls("clipboard_set_text");
  ASSERT_EQ(copied.size(), 1u);
  EXPECT_EQ(copied[0].args.at(0),
            std::string(kBugReportFormHead) + "1%26x%3Djavascript%3Aalert%281%29%20%23" + kBugReportFormTail);
  Page("Problem");
  Click("Back");
  EXPECT_EQ(Menu(iv::Mode).Text(), "Menu");
}

TEST_F(MenuPagesTest, AStatusMessageSlidesInStaysItsTimeAndHidesBehindThePauseMenu) {
  Run(qsl_Script_ShowUpdate, {"Hello", 5});
  SetMenu(iv::Mode, "Game");
  int frames = 0;
  std::vector<double> ys;
  for (int i = 0; i < 400 && !(Menu(iv::UpdateText).Text().empty()); ++i) {
    DrawGUI();
    ++frames;
    for (const HostCall& c : host_.Calls("draw_text_ext"))
      if (c.args.at(2) == "Hello") ys.push_back(std::stod(c.args.at(1)));
  }
  EXPECT_EQ(frames, 300);
  ASSERT_EQ(ys.size(), 300u);
  EXPECT_NEAR(ys[0], -0.2 * 900, 1e-9);
  EXPECT_NEAR(ys[12], 0.55 * 900, 1e-6);  // 0.2 seconds in: t = 0.75
  EXPECT_NEAR(ys[24], 0.8 * 900, 1e-9);
  EXPECT_NEAR(ys[299], 0.8 * 900, 1e-9);
  // Posted behind the pause menu, it waits with its time untouched.
  Run(qsl_Script_ShowUpdate, {"Later", 5});
  SetMenu(iv::Mode, "Menu");
  for (int i = 0; i < 10; ++i) DrawGUI();
  EXPECT_EQ(Menu(iv::SecondsToShowUpdateFor).Real(), 5);
  EXPECT_EQ(Menu(iv::SecondsSinceUpdateAppeared).Real(), 0);
  for (const char* mode : {"Dialog", "Mission End Screen"}) {
    // The menu is in the dialog mode only while a conversation is open: starting one enters it.
    if (std::string(mode) == "Dialog") {
      Fs_CreateDirectories("Dialog");
      ASSERT_TRUE(WriteTestFile("Dialog/Talk.txt", "[Start]\nHello there.\n#Bye {End}\n"));
      Run(qsl_Script_StartDialog, {"Talk"});
    }
    SetMenu(iv::Mode, mode);
    DrawGUI();
    EXPECT_EQ(Menu(iv::SecondsToShowUpdateFor).Real(), 5) << mode;
  }
  SetMenu(iv::Mode, "Game");
  SetMenu(iv::HUD, 0);
  DrawGUI();
  EXPECT_EQ(Menu(iv::SecondsToShowUpdateFor).Real(), 5);
}

TEST_F(MenuPagesTest, TheSameTextRestartsItsTimeWithoutReplayingItsEntrance) {
  Run(qsl_Script_ShowUpdate, {"Sold", 2, 7});
  EXPECT_EQ(Menu(iv::UpdateTextControl).Real(), 7);
  SetMenu(iv::SecondsSinceUpdateAppeared, 1.5);
  SetMenu(iv::SecondsToShowUpdateFor, 0.5);
  Run(qsl_Script_ShowUpdate, {"Sold", 2});
  EXPECT_EQ(Menu(iv::SecondsSinceUpdateAppeared).Real(), 1.5);
  EXPECT_EQ(Menu(iv::SecondsToShowUpdateFor).Real(), 2);
  EXPECT_EQ(Menu(iv::UpdateTextControl).Real(), -1);
  Run(qsl_Script_ShowUpdate, {"Stashed", 3});
  EXPECT_EQ(Menu(iv::SecondsSinceUpdateAppeared).Real(), 0);
  EXPECT_EQ(Menu(iv::UpdateText).Text(), "Stashed");
}

TEST_F(MenuPagesTest, AClickOutsideEveryBoxDoesNothingAndABackPressInTheSameStepWinsOverABigButton) {
  SetMenu(iv::ResumeMode, "Game");
  Page("Menu");
  ClickAt(5, 890);  // beside the back strip, below every button
  DrawGUI();
  EXPECT_EQ(Menu(iv::Mode).Text(), "Menu");
  EXPECT_TRUE(host_.Calls("game_end").empty());
  EXPECT_EQ(ReadSaveFile("Options.txt"), "<missing>");
  // A click on "Options" and the menu key in one step: the button acts first, then the back strip
  // drawn after it answers the key and returns to the mode the menu was opened from.
  DrawGUI();
  auto [x, y] = Where("Options");
  PointAt(x, y);
  Step();
  Step();
  host_.MouseDown(1);
  host_.KeyDown(27);
  Step();
  DrawGUI();
  EXPECT_EQ(Menu(iv::Mode).Text(), "Game");
  EXPECT_NE(ReadSaveFile("Options.txt"), "<missing>");
}

}  // namespace
