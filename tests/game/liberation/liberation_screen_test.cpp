// The liberation screen: entering it, whether a liberation can be chosen, the station under the
// pointer, the fade of the defector icons, and leaving it back to the game.
#include "liberation_screen_fixture.h"

namespace {

TEST_F(LiberationScreenTest, EnteringMakesTheStationHomeOnceWhileTheScreenIsShown) {
  CInstance* home = Station(0, 0, true);
  CInstance* other = Station(300, 0, true);
  Station(400, 0, false);
  Global(gv::HomeStation) = other->id;
  On(camera_->id, iv::ManualZoomMode) = 1;
  On(galaxy_->id, iv::DefectorIconAlpha) = 0.7;
  Enter(home->id);
  EXPECT_EQ(Mode(), "Liberation");
  EXPECT_EQ(Global(gv::HomeStation).Real(), home->id);
  EXPECT_EQ(Alpha(), 0);
  EXPECT_EQ(On(camera_->id, iv::ManualZoomMode).Real(), 0);
  EXPECT_EQ(On(galaxy_->id, iv::LiberationStationsCount).Real(), 1);

  // Shown already: nothing changes, not even the marks of the stations.
  On(galaxy_->id, iv::DefectorIconAlpha) = 0.7;
  On(galaxy_->id, iv::LiberationStationsCount) = 0;
  On(camera_->id, iv::ManualZoomMode) = 1;
  Enter(other->id);
  EXPECT_EQ(Global(gv::HomeStation).Real(), home->id);
  EXPECT_EQ(Alpha(), 0.7);
  EXPECT_EQ(On(galaxy_->id, iv::LiberationStationsCount).Real(), 0);
  EXPECT_EQ(On(camera_->id, iv::ManualZoomMode).Real(), 1);

  // The comparison is exact: a mode in other letters enters afresh.
  On(menu_->id, iv::Mode) = "liberation";
  Enter(other->id);
  EXPECT_EQ(Mode(), "Liberation");
  EXPECT_EQ(Global(gv::HomeStation).Real(), other->id);
  EXPECT_EQ(On(galaxy_->id, iv::LiberationStationsCount).Real(), 1);
}

// Whether a liberation can be chosen: with a mission under way the update asks the player to
// finish it; a station of the player's under the pointer is picked only while none can be chosen,
// which the fade of the defector icons shows.
TEST_F(LiberationScreenTest, ALiberationCanBeChosenWithOneAvailableAndNoMission) {
  CInstance* friendly = Station(0, 0, true);
  Global(gv::HomeStation) = friendly->id;
  CInstance* mission = Make(oMission);
  struct Case {
    double available;
    bool missionOn;
    bool message;
    bool friendlyHovered;
  } cases[] = {
      {0, false, false, true},
      {1, false, false, false},
      {1, true, true, true},
      {0, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.available) + (c.missionOn ? " with a mission" : ""));
    On(galaxy_->id, iv::LiberationsAvailable) = c.available;
    Global(gv::Mission) = c.missionOn ? Value(mission->id) : Value(oNoone);
    On(menu_->id, iv::UpdateText) = "";
    On(menu_->id, iv::Mode) = "Game";
    Enter(friendly->id);
    On(galaxy_->id, iv::DefectorIconAlpha) = 0.5;
    On(camera_->id, iv::AutoPan) = 0;
    PointerBeside(friendly, 0);
    Frame();
    EXPECT_EQ(On(menu_->id, iv::UpdateText).Text() == "Finish or abort your mission before liberating a station.",
              c.message);
    if (c.message) {
      EXPECT_EQ(On(menu_->id, iv::SecondsToShowUpdateFor).Real(), 1);
    }
    EXPECT_EQ(On(camera_->id, iv::AutoPan).Real(), 1);
    EXPECT_EQ(On(oMusic, iv::PeaceSignal).Real(), 1);
    EXPECT_EQ(Alpha() > 0.5, c.friendlyHovered);
  }
}

// A station of the player's hovered fades the icons in and nothing hovered fades them out: the
// fade tells whether the pass picked the station.
TEST_F(LiberationScreenTest, AStationIsHoveredNearerThan64Pixels) {
  CInstance* friendly = Station(0, 0, true);
  Global(gv::HomeStation) = friendly->id;
  Enter(friendly->id);
  for (const auto& [dx, hovered] : {std::pair{0.0, true}, {63.0, true}, {64.0, false}, {90.0, false}}) {
    On(galaxy_->id, iv::DefectorIconAlpha) = 0.5;
    PointerBeside(friendly, dx);
    Frame();
    EXPECT_EQ(Alpha() > 0.5, hovered) << dx;
  }
}

// Of two stations equally near the earlier in the list is hovered; a later one nearer takes over.
TEST_F(LiberationScreenTest, TiesGoToTheEarlierStation) {
  CInstance* friendly = Station(0, 0, true);
  CInstance* hostile = Station(0, 0, false);
  Global(gv::HomeStation) = friendly->id;
  Enter(friendly->id);
  for (const auto& [friendlyFirst, hovered] : {std::pair{true, true}, {false, false}}) {
    On(galaxy_->id, iv::Stations)[0] = friendlyFirst ? friendly->id : hostile->id;
    On(galaxy_->id, iv::Stations)[1] = friendlyFirst ? hostile->id : friendly->id;
    On(galaxy_->id, iv::DefectorIconAlpha) = 0.5;
    PointerBeside(friendly, 10);
    Frame();
    EXPECT_EQ(Alpha() > 0.5, hovered) << friendlyFirst;
  }
  // The hostile station, later in the list, under the pointer beats the player's 30 pixels off.
  On(galaxy_->id, iv::Stations)[0] = friendly->id;
  On(galaxy_->id, iv::Stations)[1] = hostile->id;
  // Room units per GUI pixel, read off the placement itself.
  Run(qsl_Script_SetGUIxGUIyOf, {friendly->id});
  const double from = On(friendly->id, iv::GUIx).Real();
  hostile->x = 1e6f;
  Run(qsl_Script_SetGUIxGUIyOf, {hostile->id});
  const double perPixel = 1e6 / (On(hostile->id, iv::GUIx).Real() - from);
  hostile->x = static_cast<float>(30 * perPixel);
  On(galaxy_->id, iv::DefectorIconAlpha) = 0.5;
  PointerBeside(hostile, 0);
  ASSERT_NEAR(On(hostile->id, iv::GUIx).Real() - from, 30, 1);
  Frame();
  EXPECT_LT(Alpha(), 0.5);
}

// At 60 steps a second the opacity moves by a fifteenth a frame: fifteen frames leave it short of
// the bound by the sums' rounding, the sixteenth's clamp makes it exact.
TEST_F(LiberationScreenTest, TheFadeIsExactAtTheSixteenthFrame) {
  CInstance* friendly = Station(0, 0, true);
  Global(gv::HomeStation) = friendly->id;
  Enter(friendly->id);
  ASSERT_EQ(Run(qsl_Script_RealSecondsPassed).Real(), 1.0 / 60);
  PointerBeside(friendly, 0);
  for (int frame = 1; frame <= 15; ++frame) Frame();
  EXPECT_LT(Alpha(), 1);
  EXPECT_GT(Alpha(), 1 - 1e-9);
  Frame();
  EXPECT_EQ(Alpha(), 1);
  Frame();
  EXPECT_EQ(Alpha(), 1);
  PointerBeside(friendly, 500);
  for (int frame = 1; frame <= 15; ++frame) Frame();
  EXPECT_GT(Alpha(), 0);
  EXPECT_LT(Alpha(), 1e-9);
  Frame();
  EXPECT_EQ(Alpha(), 0);
}

// The back controls and the movement controls leave the screen: the camera returns to the
// interior, the size the character kept for its manual zoom comes back once, and nothing is
// controlled any more. In trailer mode only the movement controls leave.
TEST_F(LiberationScreenTest, TheBackControlsAndTheMovementControlsLeave) {
  CInstance* friendly = Station(0, 0, true);
  Global(gv::HomeStation) = friendly->id;
  struct Case {
    const char* what;
    std::vector<int> keys;
    bool trailer;
    bool leaves;
  } cases[] = {
      {"nothing pressed", {}, false, false},
      {"Menu", {27}, false, true},
      {"Menu Back", {8}, false, true},
      {"Move Left", {65}, false, true},
      {"Move Up", {87}, false, true},
      {"Menu and Move Down together", {27, 83}, false, true},
      {"Menu in trailer mode", {27}, true, false},
      {"Move Right in trailer mode", {68}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Global(gv::TrailerMode) = c.trailer ? 1 : 0;
    On(menu_->id, iv::Mode) = "Game";
    Enter(friendly->id);
    On(character_->id, iv::ManualViewSizeToRestore) = 900;
    On(character_->id, iv::Controlling) = friendly->id;
    On(camera_->id, iv::PanMode) = 1;
    for (int key : c.keys) host_.KeyDown(key);
    InputStep();
    Frame();
    EXPECT_EQ(Mode(), c.leaves ? "Game" : "Liberation");
    EXPECT_EQ(On(character_->id, iv::ManualViewSizeToRestore).Real(), c.leaves ? -1 : 900);
    EXPECT_EQ(On(character_->id, iv::Controlling).Real(), c.leaves ? oNoone : friendly->id);
    EXPECT_EQ(On(camera_->id, iv::PanMode).Real(), c.leaves ? 0 : 1);
    if (c.leaves) {
      EXPECT_EQ(On(camera_->id, iv::ManualZoomMode).Real(), 0);
      EXPECT_EQ(On(camera_->id, iv::AutoPan).Real(), 0);
    }
    for (int key : c.keys) host_.KeyUp(key);
    InputStep();
  }
}

}  // namespace
