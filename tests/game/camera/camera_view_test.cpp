// The view's rotation, the on-screen tests, the resolution and full screen, panning and the focus
// requests, the focus objects, the local colour, and what the camera, cursor, reticule and blur
// objects draw.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "camera_fixture.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/camera_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "object/instance.h"

using namespace game;

namespace {

// Drives the camera's scripts and object events one call at a time and reads back what they leave
// in the view, the instance variables, the globals and the recorded device calls. A test sets just
// the fields its subject reads, runs the script or event through Run, and compares exact numbers.
// Several tests carry state from one step into the next, so the order of the calls inside a test
// matters.
class CameraViewTest : public CameraTest {
 protected:
  // The view centred on the camera at the origin, 1920 by 1080 room units on a port of that size.
  void CentreView() {
    // The view's corner is minus half its size, so the origin falls in the middle and the visible
    // range is -960 to 960 across and -540 to 540 down. The edge cases in the on-screen tests are
    // counted from these figures.
    View().xview = -960;
    View().yview = -540;
    View().wview = 1920;
    View().hview = 1080;
    View().angle = 0;
  }
  // Keeps the order of the recorded calls and drops their arguments, so that a whole drawing
  // sequence can be compared in one go.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const CameraCall& c : DeviceCalls()) names.push_back(c.name);
    return names;
  }
};

// The reports the camera writes for developers each step, each on its channel with its figures:
// where it is, how many ships there are, what it follows, the difficulty, the mission, the layers,
// the zoom, each station's building and the objective's parent.
TEST_F(CameraViewTest, TheStepReportsItsStateOnItsChannels) {
  // The log needs a debug instance and its initialised globals before a line can be written or
  // counted, so this comes before the white list and the line count are touched.
  if (!instance_exists(oDebug)) Run(qsl_Script_DebugLogInitialise, {}, Make(oDebug));
  Global(gv::LogToDisk) = true;
  for (const char* channel : {"CameraXY", "NumberOfShips", "CameraObject349082309", "Difficulty", "global.Mission",
                              "ScalingLayerCount", "Zoom", "StationBuildings", "ObjectiveParent"})
    Run(qsl_Script_SetAdd, {Global(gv::LogWhiteList), channel});
  // The station's building is set to nobody so that its report must read "exists? 0". The
  // objective below gets a real parent, which is why its line shows the ship's id next to a pod
  // that is nobody.
  CInstance* station = Make(oStation);
  On(station->id, iv::MyBuilding) = oNoone;
  CInstance* ship = Make(oShip);
  CInstance* objective = Make(oKeycard);
  On(objective->id, iv::Parent) = ship->id;
  Global(gv::Objective) = objective->id;
  Global(gv::PlayerShip) = oNoone;
  Global(gv::Mission) = oNoone;
  Global(gv::Difficulty) = 3;
  On(camera_->id, iv::Object) = ship->id;
  // Taken after the set-up, so that lines logged while the instances were being made are not
  // counted as the step's own.
  const int before = Value(Global(gv::LogLineCount)).Int();
  Run(qsl_Object_oCamera_Step_0, {}, camera_);
  std::vector<std::string> written;
  for (int i = before; i < Value(Global(gv::LogLineCount)).Int(); ++i) {
    const std::string line = Value(Global(gv::LogLines)[i]).Text();
    // Cuts up to and including the first space. A line without a space would be kept whole,
    // because find then gives npos and adding one wraps round to 0.
    written.push_back(line.substr(line.find(' ') + 1));  // without the time stamp
  }
  const std::string none = Value(oNoone).Text(), shipId = Value(ship->id).Text();
  // Built after the step has run, from the values the step left behind, with five decimals for the
  // zoom. Reading them before the step would compare against figures the step may since have
  // changed.
  const std::string zoom = string_format(Value(Cam(iv::CurrentZoom)), 2, 5).Text() + " at " +
                           Value(Cam(iv::CameraDistance)).Text();
  const std::vector<std::string> expected = {
      "[NumberOfShips] Ships: 1 ",
      "[CameraObject349082309] oShip ",
      "[Difficulty] 3 ",
      "[global.Mission] global.Mission " + none + " ",
      "[global.Mission] Exists(global.Mission) 0 ",
      "[ScalingLayerCount] 0 ",
      "[Zoom] " + zoom + " ",
      "[StationBuildings] MyBuilding exists? 0 ",
      "[ObjectiveParent] Obj parent " + shipId + " pod " + none + " ",
  };
  // Exactly one match is wanted, so a report written twice fails as surely as a missing one. The
  // trailing space belongs to the text, since the log puts a space after each word.
  for (const std::string& line : expected) EXPECT_EQ(std::count(written.begin(), written.end(), line), 1) << line;
  ASSERT_FALSE(written.empty());
  // Just the channel of the first line is compared, not the position it reports. This also fixes
  // the order: the position has to be logged before the other reports.
  EXPECT_EQ(written[0].rfind("[CameraXY] ", 0), 0u) << written[0];
}

// The limit works in both directions and leaves smaller turns whole: 10 becomes 6, -6.5 becomes
// -6, and 4.5 stays 4.5. The angle goes back to 0 before each case so that the result is the turn
// itself.
TEST_F(CameraViewTest, ATurnIsLimitedToSixDegreesAStep) {
  const struct {
    double by, angle;
  } cases[] = {{10, 6}, {-10, -6}, {4.5, 4.5}, {6, 6}, {-6.5, -6}};
  for (const auto& c : cases) {
    View().angle = 0;
    Run(qsl_Script_RotateViewBy, {c.by});
    EXPECT_EQ(View().angle, c.angle) << c.by;
  }
  // From 350 the short way to 0 is 10 degrees forwards. The first step takes 6 of them, to 356,
  // and the second the last 4, to 360. The angle is not folded back to 0 on arrival, so readers of
  // it must accept 360.
  View().angle = 350;
  Run(qsl_Script_RotateViewTo, {0});
  EXPECT_NEAR(View().angle, 356, 1e-4);
  Run(qsl_Script_RotateViewTo, {0});
  EXPECT_NEAR(View().angle, 360, 1e-4);
}

TEST_F(CameraViewTest, TheShipAlignmentAsksTheMenuOnlyWhenEverythingElseHolds) {
  // The marker stands in for the ship, and its image angle of 90 is what the view would turn to.
  // The player starts as its own parent, which counts as being in space, and is given the ship as
  // parent further down.
  CInstance* ship = Make(oMarker);
  CInstance* player = Make(oMarker);
  On(player->id, iv::Parent) = player->id;  // in space
  On(player->id, iv::Controlling) = oNoone;
  On(ship->id, iv::MyImageAngle) = 90;
  Global(gv::Player) = player->id;
  Cam(iv::Object) = player->id;
  View().hview = 1000;
  View().angle = 10;
  Run(qsl_Script_AlignViewAngleToParentShip, {}, player);
  EXPECT_EQ(View().angle, 10);  // in space there is no ship to align to
  // Aboard, followed, controlling nothing and zoomed in: only the menu's mode is left to ask, and
  // while a menu page is open the view stays.
  On(player->id, iv::Parent) = ship->id;
  On(menu_->id, iv::Mode) = "Menu";
  Run(qsl_Script_AlignViewAngleToParentShip, {}, player);
  EXPECT_EQ(View().angle, 10);
  // With the mode back on "Game" the last condition holds and the view moves. How far it moves is
  // left open here; the assertion is that it no longer stands at 10.
  On(menu_->id, iv::Mode) = "Game";
  Run(qsl_Script_AlignViewAngleToParentShip, {}, player);
  EXPECT_NE(View().angle, 10);
  View().angle = 10;
  View().hview = 800000;  // zoomed far out: the camera straightens instead
  Run(qsl_Script_AlignViewAngleToParentShip, {}, player);
}

// The comparison is strict: a height of exactly 700000 still counts as near enough and gives 0.
TEST_F(CameraViewTest, OnlyAViewHigherThanSevenHundredThousandIsStraightened) {
  View().hview = 800000;
  EXPECT_EQ(Run(qsl_Script_ViewNeedsStraightening).Real(), 1);
  View().hview = 700000;
  EXPECT_EQ(Run(qsl_Script_ViewNeedsStraightening).Real(), 0);
}

// The rows bracket both limits. The plain test accepts 1900 and refuses 1921 on the vertical axis,
// and accepts 1919 and refuses 1921 on the horizontal one. The test with a radius, here 0, agrees
// across the screen but is tighter down it: 1079 passes and 1900 does not.
TEST_F(CameraViewTest, TheNearScreenTestsAreGenerous) {
  CentreView();
  struct {
    double x, y, nearScreen, nearWithRadius;
  } const cases[] = {
      {0, 1900, 1, 0}, {1921, 0, 0, 0}, {0, 1921, 0, 0}, {1919, 0, 1, 1}, {0, 1079, 1, 1}, {-500, -500, 1, 1},
  };
  for (const auto& c : cases) {
    CInstance* thing = Make(oMarker, static_cast<float>(c.x), static_cast<float>(c.y));
    On(thing->id, iv::Radius) = 0;
    EXPECT_EQ(Run(qsl_Script_IsAnywhereNearScreen, {thing->id}).Real(), c.nearScreen) << c.x << "," << c.y;
    EXPECT_EQ(Run(qsl_Script_IsAnywhereNearScreenWithRadius, {thing->id}).Real(), c.nearWithRadius)
        << c.x << "," << c.y;
    host_.Destroy(thing);
  }
  // The same place that failed with radius 0 now passes: 1900 less the radius of 900 is 1000,
  // inside the vertical limit that 1079 met above.
  CInstance* wide = Make(oMarker, 0, 1900);
  On(wide->id, iv::Radius) = 900;
  EXPECT_EQ(Run(qsl_Script_IsAnywhereNearScreenWithRadius, {wide->id}).Real(), 1);
  // A number belonging to no instance made here, and an object without instances, both answer 0,
  // so callers may ask about something that has already gone.
  EXPECT_EQ(Run(qsl_Script_IsAnywhereNearScreen, {100000 + 99999}).Real(), 0);
  EXPECT_EQ(Run(qsl_Script_IsAnywhereNearScreenWithRadius, {oShrapnel}).Real(), 0);
}

TEST_F(CameraViewTest, OnScreenIsStrictlyInsideThePort) {
  CentreView();
  // Each edge is tried from both sides or exactly on it. A thing at -960 sits on the left edge and
  // is off screen, while -959 is on; 540 down is on the bottom edge and is off as well.
  struct {
    double x, y, onScreen;
  } const cases[] = {{-960, 0, 0}, {-959, 0, 1}, {960, 0, 0}, {959, 539, 1}, {0, -540, 0}, {0, 540, 0}};
  for (const auto& c : cases) {
    CInstance* thing = Make(oShrapnel, static_cast<float>(c.x), static_cast<float>(c.y));
    EXPECT_EQ(Run(qsl_Script_IsOnScreen, {thing->id}).Real(), c.onScreen) << c.x << "," << c.y;
    // Removed before the next case and before the question below, which asks by object and must
    // find no shrapnel left.
    host_.Destroy(thing);
  }
  EXPECT_EQ(Run(qsl_Script_IsOnScreen, {oShrapnel}).Real(), 0);
  // Of several instances, one on screen is enough.
  Make(oShrapnel, 5000, 0);
  Make(oShrapnel, 0, 0);
  Make(oShrapnel, -5000, 0);
  EXPECT_EQ(Run(qsl_Script_IsOnScreen, {oShrapnel}).Real(), 1);
}

TEST_F(CameraViewTest, ARadiusWidensTheScreenByItsPixels) {
  CentreView();
  // The zoom turns the radius into pixels: 40 at 0.5 is 20. The first thing lies 19 pixels past
  // the left edge and its rim still reaches the screen. The second lies exactly 20 past, and
  // touching the edge is not enough.
  Cam(iv::CurrentZoom) = 0.5;
  CInstance* inside = Make(oShrapnel, -960 - 19, 0);
  CInstance* outside = Make(oShrapnel, -960 - 20, 0);
  On(inside->id, iv::Radius) = 40;
  On(outside->id, iv::Radius) = 40;
  EXPECT_EQ(Run(qsl_Script_IsOnScreenWithRadius, {inside->id}).Real(), 1);
  EXPECT_EQ(Run(qsl_Script_IsOnScreenWithRadius, {outside->id}).Real(), 0);
  // The check leaves the port position it worked out on the instance: -979 less the view's left
  // edge of -960 is -19.
  EXPECT_EQ(On(inside->id, iv::GUIx).Real(), -19);
  // A radius given replaces the instance's own.
  EXPECT_EQ(Run(qsl_Script_IsOnScreenWithRadius, {outside->id, 42}).Real(), 1);
  EXPECT_EQ(Run(qsl_Script_IsOnScreenWithRadius, {oMarker, 42}).Real(), 0);
}

// The window's height picks the divisor and both sides are divided by it, rounding down. At 1599
// the size is kept, at 1600 it is divided by 1.5 (2560 by 1600 gives 1706 by 1066), and at 2000
// and 2160 it is halved. The last row holds the largest height seen here that is left alone.
TEST_F(CameraViewTest, TheGameSizeFollowsTheWindowsHeight) {
  const struct {
    int w, h;
    double gameW, gameH;
  } cases[] = {{1920, 1080, 1920, 1080}, {2560, 1440, 2560, 1440}, {2560, 1600, 1706, 1066},
               {3840, 2160, 1920, 1080}, {1200, 2000, 600, 1000}, {1280, 1599, 1280, 1599}};
  for (const auto& c : cases) {
    SetWindow(c.w, c.h);
    EXPECT_EQ(Run(qsl_Script_GetDesiredGameWidth).Real(), c.gameW) << c.w << "x" << c.h;
    EXPECT_EQ(Run(qsl_Script_GetDesiredGameHeight).Real(), c.gameH) << c.w << "x" << c.h;
  }
}

// One resize has to reach the globals, the port, the view, the GUI size and a surface together. If
// one of them kept the old size, drawing and mouse positions would no longer agree.
TEST_F(CameraViewTest, AResizedWindowResizesTheGame) {
  SetWindow(1280, 720);
  Run(qsl_Script_HandleWindowResized);
  EXPECT_EQ(Global(gv::GameWidth).Real(), 1280);
  EXPECT_EQ(Global(gv::ScreenHeight).Real(), 720);
  EXPECT_EQ(View().wport, 1280);
  EXPECT_EQ(View().hport, 720);
  EXPECT_EQ(View().wview, 1280);
  EXPECT_EQ(View().hview, 720);
  ASSERT_EQ(DeviceCalls("display_set_gui_size").size(), 1u);
  EXPECT_EQ(DeviceCalls("display_set_gui_size")[0].args, (std::vector<std::string>{"1280", "720"}));
  ASSERT_EQ(DeviceCalls("surface_resize").size(), 1u);
  EXPECT_EQ(DeviceCalls("surface_resize")[0].args[1], "1280");
  // The same size again, or a window without size, changes nothing.
  Run(qsl_Script_HandleWindowResized);
  // A width of 0 is ignored even though the height is valid, so the game keeps its last usable
  // size and no surface is resized to nothing.
  SetWindow(0, 720);
  Run(qsl_Script_HandleWindowResized);
  EXPECT_EQ(DeviceCalls("display_set_gui_size").size(), 1u);
  EXPECT_EQ(Global(gv::GameWidth).Real(), 1280);
}

TEST_F(CameraViewTest, TheCameraFollowsTheWindowEveryTenthOfASecond) {
  SetWindow(1600, 900);
  int resizedAt = -1;
  // At sixty steps a second a tenth of a second is six steps, so one of the steps 0 to 5 must
  // notice the new window. Which one is not fixed; resizedAt stays at -1 if none does.
  for (int frame = 0; frame < 6 && resizedAt < 0; ++frame) {
    On(time_->id, iv::Step) = frame;
    RunPass(3, 1);
    if (Global(gv::GameWidth).Real() == 1600) resizedAt = frame;
  }
  EXPECT_GE(resizedAt, 0);
  EXPECT_EQ(View().hport, 900);
}

// Starts in a window with the option asking for full screen, then switches back. The repeated call
// at the end shows that a state already matching the option is left as it is, not toggled.
TEST_F(CameraViewTest, FullScreenFollowsTheOption) {
  Global(gv::WindowedMode) = 0;
  SetWindow(1920, 1080, false);
  Run(qsl_Script_UpdateFullscreen);
  EXPECT_TRUE(FullScreen());
  Global(gv::WindowedMode) = 1;
  Run(qsl_Script_UpdateFullscreen);
  EXPECT_FALSE(FullScreen());
  Run(qsl_Script_UpdateFullscreen);
  EXPECT_FALSE(FullScreen());
}

TEST_F(CameraViewTest, EdgePanningPansTowardsTheMouseForOneStep) {
  Cam(iv::CurrentZoom) = 1;
  // The pointer is 10 pixels from the right edge of a port 1920 wide and at its middle height, so
  // the pan has to point straight right, direction 0.
  On(controls_->id, iv::MouseGUIx) = 1910;  // the right margin, level with the centre
  On(controls_->id, iv::MouseGUIy) = 540;
  Cam(iv::AutoPan) = 1;
  Run(qsl_Script_CameraPanning, {}, camera_);
  // The strength grows by 4 a second, which is 4/60 in one step from a standstill.
  const double factor = 4.0 / 60;
  EXPECT_NEAR(CamReal(iv::PanFactor), factor, 1e-12);
  EXPECT_EQ(CamReal(iv::PanDirection), 0);
  EXPECT_EQ(CamReal(iv::PanMode), 1);
  // The request is used up by the step that serves it, so whoever wants edge panning must set
  // AutoPan again before each step.
  EXPECT_EQ(CamReal(iv::AutoPan), 0);
  // A pan at full strength covers 1.7 percent of the port's height in a step. At 4/60 of that the
  // offset moves 1080 * 0.017 * 0.0667, about 1.22 units.
  const double step = 1080 * 0.017 * factor;  // room units at zoom 1
  EXPECT_NEAR(CamReal(iv::xOffset), step, 1e-4);
  EXPECT_NEAR(CamReal(iv::yOffset), 0, 1e-4);
  // Not asked again: no panning, and the pan holds its offset.
  Run(qsl_Script_CameraPanning, {}, camera_);
  EXPECT_NEAR(CamReal(iv::xOffset), step, 1e-4);
  // A turned view pans towards the screen's right, not towards room east; half the zoom pans
  // twice as far.
  Cam(iv::xOffset) = 0;
  Cam(iv::CurrentZoom) = 0.5;
  View().angle = 90;
  Cam(iv::AutoPan) = 1;
  Run(qsl_Script_CameraPanning, {}, camera_);
  // PanFactor was not reset and the unasked step in between left it alone, so this second asked
  // step adds another 4/60 and reaches 8/60. Together with the halved zoom the offset becomes
  // about 4.9. It appears in y because a view turned by 90 degrees has room south on its right.
  const double factor2 = 2 * factor;
  EXPECT_NEAR(CamReal(iv::xOffset), 0, 1e-4);
  EXPECT_NEAR(CamReal(iv::yOffset), 2 * 1080 * 0.017 * factor2, 1e-4);
}

// The pan control held with the mouse: towards the mouse from the port's middle, nothing within a
// fifth of the port's height of it, rising evenly to full strength at half the height, and no more
// past it. Thrusting the pod the camera is on ends the pan; thrusting aboard does not.
TEST_F(CameraViewTest, ThePanControlPansTowardsTheMouseByItsDistanceFromTheMiddle) {
  On(menu_->id, iv::Mode) = "Game";
  // Two controls are enough: index 0 is the pan control and index 1 the thrust. The arrays below
  // are filled for both.
  On(controls_->id, iv::ControlCount) = 2;
  On(controls_->id, iv::ControlBeingConfigured) = -1;
  On(controls_->id, iv::Pan) = 0;
  On(controls_->id, iv::Thrust) = 1;
  for (int i = 0; i < 2; ++i) {
    On(controls_->id, iv::ControlShownForSeconds)[i] = 0;
    On(controls_->id, iv::ControlTipText)[i] = "";
  }
  // Sets the held state of both controls and clears their pressed and released marks, so the
  // script sees a button that has been down for some time and not one that changed in this step.
  auto hold = [&](bool pan, bool thrust) {
    for (int i = 0; i < 2; ++i) {
      On(controls_->id, iv::ControlsDown)[i] = (i == 0 ? pan : thrust) ? 1 : 0;
      On(controls_->id, iv::ControlsPressed)[i] = 0;
      On(controls_->id, iv::ControlsReleased)[i] = 0;
    }
  };
  Cam(iv::CurrentZoom) = 1;
  const struct {
    // The port is 1080 high, so the dead zone ends at 216 and full strength is reached at 540.
    // Halfway, 378 gives (378 - 216) / (540 - 216) = 0.5, and 700 stays at 1.
    double distance, factor;
  } cases[] = {{100, 0}, {216, 0}, {378, 0.5}, {540, 1}, {700, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.distance);
    for (double angle : {30.0, 200.0}) {
      Cam(iv::PanMode) = 0;
      Cam(iv::AutoPan) = 0;
      // Starts at a strength that none of the cases expects. The held control must set the factor
      // outright; a gradual rise or fall from 0.3 would miss every expected value.
      Cam(iv::PanFactor) = 0.3;
      Cam(iv::xOffset) = 0;
      Cam(iv::yOffset) = 0;
      On(controls_->id, iv::MouseGUIx) = 960 + c.distance * std::cos(angle * M_PI / 180);
      // The sine is subtracted because y grows downwards on the port while directions are counted
      // anticlockwise. The expected yOffset below is negative for the same reason.
      On(controls_->id, iv::MouseGUIy) = 540 - c.distance * std::sin(angle * M_PI / 180);
      hold(true, false);
      Run(qsl_Script_CameraPanning, {}, camera_);
      EXPECT_NEAR(CamReal(iv::PanDirection), angle, 1e-3);
      EXPECT_NEAR(CamReal(iv::PanFactor), c.factor, 1e-6);  // the mouse's place is kept in single precision
      // The pan counts as running even inside the dead zone: with the mouse 100 pixels from the
      // middle the factor is 0 and the offset does not move, yet the mode is 1.
      EXPECT_EQ(CamReal(iv::PanMode), 1);
      const double step = 1080 * 0.017 * c.factor;
      EXPECT_NEAR(CamReal(iv::xOffset), step * std::cos(angle * M_PI / 180), 1e-3);
      EXPECT_NEAR(CamReal(iv::yOffset), -step * std::sin(angle * M_PI / 180), 1e-3);
    }
  }
  for (bool onPod : {false, true}) {
    SCOPED_TRACE(onPod);
    Cam(iv::Object) = onPod ? Value(oPlayerShip) : Value(oNoone);
    Cam(iv::PanMode) = 0;
    // Both controls are held in both rounds, so what the camera follows is the one difference that
    // can decide whether the pan survives.
    hold(true, true);
    Run(qsl_Script_CameraPanning, {}, camera_);
    EXPECT_EQ(CamReal(iv::PanMode), onPod ? 0 : 1);
  }
}

// The pan's log lines on their channel, once the channel is on the log's list: the mode before the
// thrust check and after it, and the thrust's own line when it ends the pan.
TEST_F(CameraViewTest, ThePansModeIsLoggedOnItsChannel) {
  Make(oDebug);
  // The log is set up by hand here, beginning with no lines. The array is written at index 999,
  // its last place for a maximum of 1000 lines.
  Global(gv::LogLineCount) = 0;
  Global(gv::LogLineIndex) = 0;
  Global(gv::LogLineMaxCount) = 1000;
  Global(gv::LogLines)[999] = "";
  RemakeStartSet(gv::LogWhiteList);
  Global(gv::LogToDisk) = 1;
  Run(qsl_Script_SetAdd, {Global(gv::LogWhiteList), "PanMode"});
  On(menu_->id, iv::Mode) = "Game";
  On(controls_->id, iv::ControlCount) = 2;
  On(controls_->id, iv::ControlBeingConfigured) = -1;
  On(controls_->id, iv::Pan) = 0;
  On(controls_->id, iv::Thrust) = 1;
  for (int i = 0; i < 2; ++i) {
    On(controls_->id, iv::ControlShownForSeconds)[i] = 0;
    On(controls_->id, iv::ControlTipText)[i] = "";
    On(controls_->id, iv::ControlsPressed)[i] = 0;
    On(controls_->id, iv::ControlsReleased)[i] = 0;
  }
  // Picks out this channel's lines and cuts the time stamp and the tag. The tag "[PanMode] " is
  // ten characters long, hence the 10. Lines from other channels are passed over.
  auto lines = [] {
    std::vector<std::string> out;
    for (int i = 0; i < Global(gv::LogLineCount).Int(); ++i) {
      const std::string line = Value(Global(gv::LogLines)[i]).Text();
      const size_t at = line.find("[PanMode] ");
      if (at != std::string::npos) out.push_back(line.substr(at + 10));
    }
    return out;
  };
  Cam(iv::CurrentZoom) = 1;
  for (bool thrust : {false, true}) {
    SCOPED_TRACE(thrust);
    // The log starts again for each round, otherwise the second round would also find the two
    // lines of the first.
    Global(gv::LogLineCount) = 0;
    Global(gv::LogLineIndex) = 0;
    // The camera has to be on the pod for thrust to end the pan. The mode logged before the check
    // is 1 in both rounds, because the held pan control switches it on first and the thrust check
    // comes after.
    Cam(iv::Object) = oPlayerShip;
    On(controls_->id, iv::ControlsDown)[0.0] = 1;
    On(controls_->id, iv::ControlsDown)[1] = thrust ? 1 : 0;
    Run(qsl_Script_CameraPanning, {}, camera_);
    const std::vector<std::string> expected =
        thrust ? std::vector<std::string>{"PanMode before check 1 ", "Setting panmode to false ", "PanMode 0 "}
               : std::vector<std::string>{"PanMode before check 1 ", "PanMode 1 "};  // each word followed by a space
    EXPECT_EQ(lines(), expected);
  }
  Global(gv::LogToDisk) = 0;
}

TEST_F(CameraViewTest, EdgePanningFadesOutsideTheMargin) {
  // The pointer is near the middle of the port, away from the margins, so the request finds no
  // edge to pan towards.
  On(controls_->id, iv::MouseGUIx) = 900;
  On(controls_->id, iv::MouseGUIy) = 500;
  Cam(iv::PanFactor) = 0.5;
  Cam(iv::PanDirection) = 45;
  Cam(iv::AutoPan) = 1;
  Run(qsl_Script_CameraPanning, {}, camera_);
  // Fading is quicker than building up: 5/60 a step against 4/60, so 0.5 drops to about 0.417. The
  // direction is kept, which lets the pan run out along its old heading.
  EXPECT_NEAR(CamReal(iv::PanFactor), 0.5 - 5.0 / 60, 1e-12);
  EXPECT_EQ(CamReal(iv::PanDirection), 45);
  // With a game controller the left stick sets the pan.
  On(controls_->id, iv::GamepadMode) = 1;
  On(controls_->id, iv::LeftStickDirection) = 180;
  On(controls_->id, iv::LeftStickDistance) = 0.25;
  Cam(iv::AutoPan) = 1;
  Run(qsl_Script_CameraPanning, {}, camera_);
  EXPECT_EQ(CamReal(iv::PanDirection), 180);
  // The stick moved without the pan control held ends the pan in the same step, and the offset
  // starts back.
  EXPECT_EQ(CamReal(iv::PanMode), 0);
  EXPECT_EQ(CamReal(iv::PanFactor), 0);
  // With the mode off, the offset returns to the camera over several steps and not in one jump.
  // The first step takes 70 off, from 600 to 530.
  Cam(iv::xOffset) = 600;
  Run(qsl_Script_CameraPanning, {}, camera_);
  EXPECT_EQ(CamReal(iv::PanMode), 0);
  EXPECT_NEAR(CamReal(iv::xOffset), 530, 1e-4);
}

TEST_F(CameraViewTest, TheFocusRequests) {
  CInstance* ship = Make(oMarker, 4000, 3000);
  CInstance* focus = Spawn(oCameraFocus, 10, 20);
  EXPECT_EQ(On(focus->id, iv::FocusX).Real(), 10);
  EXPECT_EQ(On(focus->id, iv::Acceleration).Real(), 400000);
  EXPECT_EQ(On(focus->id, iv::Object).Real(), oNoone);
  // The camera stands away from the focus object, so that the glide's starting point below can be
  // told apart from where the focus was created.
  camera_->x = 100, camera_->y = 200;
  // Already on the focus object: a glide to an object leaves the focus alone.
  Run(qsl_Script_CameraPanToObject, {ship->id, 5});
  EXPECT_EQ(On(focus->id, iv::Object).Real(), oNoone);
  // Now the camera follows something else, so the request has to hand it to the focus object. The
  // focus is first moved to the camera's own place, x 100, and its old speed of 77 is cleared.
  // Without that the view would jump or set off at the speed of an earlier glide.
  Cam(iv::Object) = ship->id;
  On(focus->id, iv::ObjectPanningSpeed) = 77;
  Run(qsl_Script_CameraPanToObject, {ship->id, 5});
  EXPECT_EQ(CamReal(iv::Object), oCameraFocus);
  EXPECT_EQ(On(focus->id, iv::Object).Real(), ship->id);
  EXPECT_EQ(On(focus->id, iv::Acceleration).Real(), 5);
  EXPECT_EQ(focus->x, 100);
  EXPECT_EQ(On(focus->id, iv::ObjectPanningSpeed).Real(), 0);
  // A point retargets the glide under way without resetting its speed.
  On(focus->id, iv::ObjectPanningSpeed) = 77;
  Run(qsl_Script_CameraPanToXY, {-50, 60, 9});
  EXPECT_EQ(On(focus->id, iv::ObjectPanningSpeed).Real(), 77);
  EXPECT_EQ(On(focus->id, iv::Object).Real(), oNoone);
  EXPECT_EQ(On(focus->id, iv::FocusX).Real(), -50);
  EXPECT_EQ(On(focus->id, iv::FocusY).Real(), 60);
  EXPECT_EQ(On(focus->id, iv::Acceleration).Real(), 9);
  // A jump skips the focus object: the camera follows the ship and already stands at its position
  // when the script returns.
  Run(qsl_Script_CameraJumpToObject, {ship->id});
  EXPECT_EQ(CamReal(iv::Object), ship->id);
  EXPECT_EQ(camera_->x, 4000);
  EXPECT_EQ(camera_->y, 3000);
  // The pan is the door's distance from the camera, which now stands at 4000, 3000: 4100 - 4000 is
  // 100 and 2900 - 3000 is -100.
  CInstance* door = Make(oMarker, 4100, 2900);
  Run(qsl_Script_PanTo, {door->id});
  EXPECT_EQ(CamReal(iv::PanMode), 1);
  EXPECT_EQ(CamReal(iv::xOffset), 100);
  EXPECT_EQ(CamReal(iv::yOffset), -100);
  Cam(iv::AutoPan) = 1;
  // Both the mode and the pending request are cleared. An AutoPan left at 1 would start the pan
  // again in the next step.
  Run(qsl_Script_ResetCameraPan);
  EXPECT_EQ(CamReal(iv::PanMode), 0);
  EXPECT_EQ(CamReal(iv::AutoPan), 0);
}

TEST_F(CameraViewTest, TheFocusObjectAimsAtWhatItTracksWithoutPassingIt) {
  CInstance* ship = Make(oMarker, 1000, 0);
  // The target stands still, so the focus's movement comes from its own panning speed alone.
  On(ship->id, iv::xSpeed) = 0;
  On(ship->id, iv::ySpeed) = 0;
  CInstance* focus = Spawn(oCameraFocus, 0, 0);
  On(focus->id, iv::Object) = ship->id;
  // Faster than the 1000 units that are left. The step has to bring the speed down to no more than
  // that distance, and the focus must not end beyond the target.
  On(focus->id, iv::ObjectPanningSpeed) = 5000;
  Run(qsl_Object_oCameraFocus_Step_0, {}, focus);
  EXPECT_EQ(On(focus->id, iv::FocusX).Real(), 1000);
  EXPECT_LE(On(focus->id, iv::ObjectPanningSpeed).Real(), 1000);
  EXPECT_LE(focus->x, 1000);
}

TEST_F(CameraViewTest, TheMovingFocusKeepsAtLeastFiftyThousandNearTheEnd) {
  CInstance* mover = Spawn(oMovingCameraFocus);
  On(mover->id, iv::Direction) = 0;
  On(mover->id, iv::Acceleration) = 600000;
  On(mover->id, iv::MaxSpeed) = 100000;
  // Far enough that slowing down near the end plays no part yet: the 31 steps before the distance
  // is shortened cover less than 52000 units.
  On(mover->id, iv::Distance) = 1000000;
  On(mover->id, iv::xSpeed) = 0;
  On(mover->id, iv::ySpeed) = 0;
  Run(qsl_Object_oMovingCameraFocus_Step_0, {}, mover);
  // One step adds 600000 / 60 = 10000 to the speed, and the distance then shrinks by the new speed
  // over 60, about 167.
  EXPECT_NEAR(On(mover->id, iv::xSpeed).Real(), 10000, 1e-6);
  EXPECT_NEAR(On(mover->id, iv::Distance).Real(), 1000000 - 10000.0 / 60, 1e-6);
  // Uncapped, thirty more steps would bring the speed to 310000.
  for (int i = 0; i < 30; ++i) Run(qsl_Object_oMovingCameraFocus_Step_0, {}, mover);
  EXPECT_NEAR(On(mover->id, iv::xSpeed).Real(), 100000, 1e-6);  // capped at MaxSpeed
  // With little distance left the speed drops from 100000 to its floor of 50000 in one step. The
  // floor keeps the end from dragging out: that step alone covers 833 of the 1000 units.
  On(mover->id, iv::Distance) = 1000;
  Run(qsl_Object_oMovingCameraFocus_Step_0, {}, mover);
  EXPECT_NEAR(On(mover->id, iv::xSpeed).Real(), 50000, 1e-6);
  EXPECT_NEAR(On(mover->id, iv::Distance).Real(), 1000 - 50000.0 / 60, 1e-6);
}

TEST_F(CameraViewTest, ASweepRunsInGameSeconds) {
  CInstance* from = Make(oMarker, 0, 0);
  CInstance* to = Make(oMarker, 600, 0);
  Global(gv::TimeScale) = 0.5;
  // Half a game second at half time scale is one real second, which is 60 steps. After 59 of them
  // the sweep stands at 600 * 59 / 60 = 590, and the sixtieth hands the camera to the end object.
  Run(qsl_Script_CameraLerpBetweenObjects, {from->id, to->id, 0.5});
  CInstance* lerp = InstancesOf(oCameraLerp).at(0);
  for (int i = 0; i < 59; ++i) Run(qsl_Object_oCameraLerp_Step_0, {}, lerp);
  EXPECT_NEAR(lerp->x, 590, 1e-3);
  Run(qsl_Object_oCameraLerp_Step_0, {}, lerp);
  EXPECT_EQ(CamReal(iv::Object), to->id);
}

TEST_F(CameraViewTest, TheLocalColourChasesTheSectorsColour) {
  // Colours are stored with blue in the highest byte and red in the lowest, so 0x0000FF is red.
  const double red = 0x0000FF, blue = 0xFF0000, green = 0x00FF00;
  On(galaxy_->id, iv::MaxColourSectorX) = 1;
  On(galaxy_->id, iv::MaxColourSectorY) = 1;
  On(galaxy_->id, iv::ColourGrid)(0, 0) = red;
  On(galaxy_->id, iv::ColourGrid)(0, 1) = green;
  On(galaxy_->id, iv::ColourGrid)(1, 0) = blue;
  On(galaxy_->id, iv::ColourGrid)(1, 1) = 0xFFFFFF;
  // Sectors outside the grid take the colour of the nearest edge cell: -4 reads column 0, 9 reads
  // column 1 and a row of 5 reads row 1. A fraction is rounded down, so 0.7 still reads column 0.
  EXPECT_EQ(Run(qsl_Script_GetLocalColourOfSector, {-4, 0}).Real(), red);
  EXPECT_EQ(Run(qsl_Script_GetLocalColourOfSector, {9, -1}).Real(), blue);
  EXPECT_EQ(Run(qsl_Script_GetLocalColourOfSector, {0.7, 5}).Real(), green);
  Cam(iv::SectorX) = 1;
  Run(qsl_Script_SetLocalColour, {}, camera_);
  EXPECT_EQ(CamReal(iv::LocalColour), blue);  // at once, not from black
  EXPECT_EQ(CamReal(iv::VapourColour), blue);
  Cam(iv::SectorX) = 0;
  // 31 steps are just over half a second. The first round ends with the new target taken but the
  // colour still blue; the second lets it drift part of the way.
  for (int i = 0; i < 31; ++i) Run(qsl_Script_SetLocalColour, {}, camera_);
  EXPECT_EQ(CamReal(iv::LocalColour), blue);  // the new target is taken only after half a second
  for (int i = 0; i < 31; ++i) Run(qsl_Script_SetLocalColour, {}, camera_);
  const double drifting = CamReal(iv::LocalColour);
  EXPECT_NE(drifting, blue);
  EXPECT_NE(drifting, red);
  // Each half second covers an eighth of what is left, each channel rounded to a whole number,
  // so the colour settles within a few units of the sector's and stays there.
  for (int i = 0; i < 60 * 60; ++i) Run(qsl_Script_SetLocalColour, {}, camera_);
  const int64_t settled = static_cast<int64_t>(CamReal(iv::LocalColour));
  // Compared channel by channel, since one difference between whole numbers would weigh blue 65536
  // times as heavily as red. The gap of up to 4 comes from the rounding: an eighth of 3 is 0.375,
  // which rounds to no change at all.
  for (int shift = 0; shift < 24; shift += 8) {
    const int64_t channel = (settled >> shift) & 0xFF, wanted = (static_cast<int64_t>(red) >> shift) & 0xFF;
    EXPECT_LE(std::llabs(channel - wanted), 4) << "channel at bit " << shift;
  }
  for (int i = 0; i < 120; ++i) Run(qsl_Script_SetLocalColour, {}, camera_);
  EXPECT_EQ(CamReal(iv::LocalColour), settled);
  EXPECT_EQ(CamReal(iv::VapourColour), settled);
}

TEST_F(CameraViewTest, NoBlobGivesNoColour) {
  EXPECT_EQ(Run(qsl_Script_ColourOfNearestBlob).Real(), 0);
}

TEST_F(CameraViewTest, TheDebugFrameIsDrawnInsideTheView) {
  CentreView();
  Global(gv::Debug) = true;
  Run(qsl_Object_oCamera_Draw_0, {}, camera_);
  std::vector<CameraCall> lines = DeviceCalls("draw_line");
  ASSERT_EQ(lines.size(), 4u);
  // The frame lies 1.08 units inside the view on all sides, 960 - 1.08 = 958.92 and 540 - 1.08 =
  // 538.92, so that its lines are not lost on the very edge. The first line is the top and the
  // last closes the left side.
  EXPECT_EQ(lines[0].args, (std::vector<std::string>{"-958.92", "-538.92", "958.92", "-538.92"}));
  EXPECT_EQ(lines[3].args, (std::vector<std::string>{"-958.92", "538.92", "-958.92", "-538.92"}));
  Global(gv::Debug) = false;
  Cam(iv::SecondsToShowCollisionGrid) = 0.5;
  Run(qsl_Object_oCamera_Draw_0, {}, camera_);
  // The calls pile up over the test, so four in total means that the second draw added none. The
  // timer for the grid still runs down by one step while it is drawn.
  EXPECT_EQ(DeviceCalls("draw_line").size(), 4u);
  EXPECT_NEAR(CamReal(iv::SecondsToShowCollisionGrid), 0.5 - 1.0 / 60, 1e-12);
}

TEST_F(CameraViewTest, TheGuiPassClearsTheTrackingFlagsAndDrawsAdditively) {
  Cam(iv::TrackingSomething) = 1;
  Cam(iv::AnyShipsInRange) = 1;
  Global(gv::ScreenWidth) = 1600;
  Global(gv::ScreenHeight) = 900;
  Run(qsl_Object_oCamera_Draw_64, {}, camera_);
  EXPECT_EQ(CamReal(iv::TrackingSomething), 0);
  EXPECT_EQ(CamReal(iv::AnyShipsInRange), 0);
  EXPECT_EQ(CamReal(iv::ScreenCenterX), 800);
  EXPECT_EQ(CamReal(iv::ScreenCenterY), 450);
  std::vector<CameraCall> blends = DeviceCalls("draw_set_blend_mode");
  // In GameMaker blend mode 1 is additive and 0 is normal. The second call matters to whatever is
  // drawn next, which would otherwise be added to the picture too.
  ASSERT_EQ(blends.size(), 2u);
  EXPECT_EQ(blends[0].args[0], "1");
  EXPECT_EQ(blends[1].args[0], "0");
  // The debug read-out.
  Global(gv::Debug) = true;
  host_.ClearCalls();
  Run(qsl_Object_oCamera_Draw_64, {}, camera_);
  // Text is recorded by the host and not in the device's list, which is why this list is cleared
  // and read separately.
  std::vector<HostCall> texts = host_.Calls("draw_text");
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0].args, (std::vector<std::string>{"1500", "100", "ViewSizePower: 7.20"}));
  EXPECT_EQ(texts[2].args[2], "Difficulty: 1");
}

TEST_F(CameraViewTest, TheCursorDrawsItsChoiceAtWholePixels) {
  CInstance* cursor = Spawn(oCursor);
  EXPECT_EQ(cursor->depth, -10);
  EXPECT_EQ(On(cursor->id, iv::CursorSprite).Real(), sNull);
  EXPECT_EQ(On(cursor->id, iv::CursorObject).Real(), oNoone);
  EXPECT_EQ(On(cursor->id, iv::MovedByCameraThisFrame).Real(), 0);  // not moved in its first frame
  On(cursor->id, iv::GUIx) = 100.6;
  On(cursor->id, iv::GUIy) = 50.4;
  On(cursor->id, iv::CursorIndex) = 2;
  On(cursor->id, iv::CursorDirection) = 45;
  On(cursor->id, iv::CursorColour) = 255;
  Run(qsl_Object_oCursor_Draw_64, {}, cursor);
  std::vector<CameraCall> drawn = DeviceCalls("draw_sprite_ext");
  ASSERT_EQ(drawn.size(), 1u);
  // The position is rounded to the nearest pixel, 100.6 to 101 and 50.4 to 50. The other figures
  // are the sprite, its frame, both scales, the direction, the colour and full opacity.
  EXPECT_EQ(drawn[0].args, (std::vector<std::string>{std::to_string(sNull), "2", "101", "50", "1", "1", "45", "255", "1"}));
  On(cursor->id, iv::MovedByCameraThisFrame) = 1;
  Run(qsl_Object_oCursor_Step_1, {}, cursor);
  EXPECT_EQ(On(cursor->id, iv::MovedByCameraThisFrame).Real(), 0);
}

TEST_F(CameraViewTest, TheReticuleShowsOverItsTargetOnlyWhenSignalled) {
  Global(gv::ExcitingOrange) = 0x0080FF;
  CInstance* reticule = Spawn(oReticule);
  EXPECT_EQ(reticule->depth, -6);
  CInstance* guard = Make(oMarker, 300, 400);
  On(reticule->id, iv::Target) = guard->id;
  View().angle = 30;
  Run(qsl_Object_oReticule_Draw_0, {}, reticule);
  EXPECT_TRUE(DeviceCalls("draw_sprite_ext").empty());
  // The signal allows one drawing. It is cleared again by the draw event, so whatever wants the
  // reticule shown has to raise it before each frame.
  On(reticule->id, iv::OnSignal) = 1;
  On(reticule->id, iv::NoiseRadius) = 256;
  Run(qsl_Object_oReticule_Draw_0, {}, reticule);
  std::vector<CameraCall> drawn = DeviceCalls("draw_sprite_ext");
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(reticule->x, 300);
  EXPECT_EQ(drawn[0].args[2], "300");
  // The sprites are turned against the view's 30 degrees so that they stay upright on the screen.
  EXPECT_EQ(drawn[0].args[6], "-30");
  EXPECT_EQ(drawn[0].args[7], std::to_string(0x0080FF));
  // At a noise radius of 256 the ring is drawn at scale 1, in white and at a fifth of full
  // opacity.
  EXPECT_EQ(drawn[1].args, (std::vector<std::string>{std::to_string(sRangeRing), "0", "300", "400", "1", "1", "-30",
                                                       std::to_string(16777215), "0.20"}));
  EXPECT_EQ(On(reticule->id, iv::OnSignal).Real(), 0);
  // A target that is gone draws nothing, signalled or not.
  host_.Destroy(guard);
  On(reticule->id, iv::OnSignal) = 1;
  Run(qsl_Object_oReticule_Draw_0, {}, reticule);
  EXPECT_EQ(DeviceCalls("draw_sprite_ext").size(), 2u);
}

TEST_F(CameraViewTest, TheGaussianBlurDrawsTwoPassesThenTheFrameRate) {
  CInstance* blur = Spawn(oShaderGaussianBlur);
  EXPECT_EQ(blur->depth, -9);  // just before the cursor while no depth is given
  ASSERT_EQ(DeviceCalls("surface_create").size(), 1u);
  EXPECT_EQ(DeviceCalls("surface_create")[0].args, (std::vector<std::string>{"1920", "1080"}));
  EXPECT_EQ(On(blur->id, iv::BlurredSurface).Real(), 7);
  EXPECT_EQ(On(blur->id, iv::ShaderHandleResolution).Real(), 21);
  EXPECT_EQ(On(blur->id, iv::ShaderHandleHorizontal).Real(), 22);
  EXPECT_EQ(On(blur->id, iv::ShaderHandleStrength).Real(), 23);
  // The creation's own calls are dropped so that the sequence below begins with the draw event.
  DeviceCalls().clear();
  Run(qsl_Object_oShaderGaussianBlur_Draw_64, {}, blur);
  // The order is the point here. The surface is checked for existence and size before it becomes
  // the target. The first pass draws into it, and the target is reset before the second pass draws
  // that surface to the screen. Without the reset the second pass would draw the surface onto
  // itself.
  const std::vector<std::string> expected = {
      "draw_set_blend_mode", "surface_exists",       "surface_get_width", "surface_get_height",
      "surface_set_target",  "shader_set",           "shader_set_uniform_f", "shader_set_uniform_f",
      "shader_set_uniform_f", "draw_surface",        "shader_reset",      "surface_reset_target",
      "shader_set",          "shader_set_uniform_f", "shader_set_uniform_f", "shader_set_uniform_f",
      "draw_surface",        "shader_reset"};
  EXPECT_EQ(Names(), expected);
  std::vector<CameraCall> uniforms = DeviceCalls("shader_set_uniform_f");
  ASSERT_EQ(uniforms.size(), 6u);
  // The first pass blurs horizontally and the second, with the same uniform at 0, vertically. Each
  // pass sets its uniforms after its own shader_set, since they apply to the shader in use.
  EXPECT_EQ(uniforms[0].args, (std::vector<std::string>{"22", "1"}));
  EXPECT_EQ(uniforms[1].args, (std::vector<std::string>{"21", "1920", "1080"}));
  EXPECT_EQ(uniforms[2].args, (std::vector<std::string>{"23", "8"}));
  EXPECT_EQ(uniforms[3].args, (std::vector<std::string>{"22", "0"}));
  std::vector<CameraCall> surfaces = DeviceCalls("draw_surface");
  EXPECT_EQ(surfaces[0].args[0], "0");  // the application surface, into the blurred one
  EXPECT_EQ(surfaces[1].args[0], "7");
  EXPECT_EQ(DeviceCalls("surface_set_target")[0].args[0], "7");
  std::vector<HostCall> texts = host_.Calls("draw_text");
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].args[2], "Real FPS: 60");
}

TEST_F(CameraViewTest, TheBlurRemakesALostSurfaceAndFollowsThePort) {
  CInstance* blur = Spawn(oShaderGaussianBlur);
  // Surfaces live in video memory and can vanish, for instance when the window changes, so the
  // draw event has to cope with one that is gone. The next id is set to 9 to tell the new surface
  // from the first, which was 7.
  Device().surfaceExists = false;
  Device().nextSurface = 9;
  DeviceCalls().clear();
  Run(qsl_Object_oShaderGaussianBlur_Draw_64, {}, blur);
  EXPECT_EQ(DeviceCalls("surface_create").size(), 1u);
  EXPECT_EQ(On(blur->id, iv::BlurredSurface).Real(), 9);
  EXPECT_EQ(DeviceCalls("draw_surface")[1].args[0], "9");
  Device().surfaceExists = true;
  // A surface that still exists but no longer fits the port is resized in place and keeps its id;
  // no new one is created.
  View().wport = 1280;
  View().hport = 720;
  DeviceCalls().clear();
  Run(qsl_Object_oShaderGaussianBlur_Draw_64, {}, blur);
  ASSERT_EQ(DeviceCalls("surface_resize").size(), 1u);
  EXPECT_EQ(DeviceCalls("surface_resize")[0].args, (std::vector<std::string>{"9", "1280", "720"}));
  EXPECT_TRUE(DeviceCalls("surface_create").empty());
}

TEST_F(CameraViewTest, TheRadialBlurDrawsNothing) {
  CInstance* radial = Spawn(oShaderRadialBlur);
  // Set between the two spawns, so the first object falls back to -9 and the second takes the
  // depth given.
  Global(gv::ShaderSurfaceDepth) = 5;
  CInstance* given = Spawn(oShaderRadialBlur);
  EXPECT_EQ(radial->depth, -9);
  EXPECT_EQ(given->depth, 5);
  DeviceCalls().clear();
  host_.ClearCalls();
  Run(qsl_Object_oShaderRadialBlur_Draw_64, {}, radial);
  EXPECT_TRUE(DeviceCalls().empty());
  EXPECT_TRUE(host_.Calls("draw_text").empty());
}

// The small camera objects as their creations leave them, each field read as a number: the cursor,
// the reticule, the focus, a sweep and a shake.
TEST_F(CameraViewTest, EachCameraObjectsCreationGivesEveryFieldItsFirstValue) {
  // Both depths are set before the spawns because the creations read them. Without them the cursor
  // takes -10 and the reticule -6, as the tests above show.
  Global(gv::CursorDepth) = -900;
  Global(gv::ReticuleDepth) = -800;
  CInstance* cursor = Spawn(oCursor);
  CInstance* reticule = Spawn(oReticule);
  CInstance* focus = Spawn(oCameraFocus, 120, -75);
  CInstance* lerp = Spawn(oCameraLerp, 30, 40);
  CInstance* shake = Spawn(oScreenshake);
  const struct {
    CInstance* in;
    InstanceSlot slot;
    double value;
  } fields[] = {
      {cursor, iv::CursorSprite, sNull},      {cursor, iv::MovedByCameraThisFrame, 0}, {cursor, iv::CursorObject, oNoone},
      {reticule, iv::OnSignal, 0},            {reticule, iv::OnState, 0},              {reticule, iv::Target, oNoone},
      {focus, iv::Object, oNoone},            {focus, iv::ObjectPanningSpeed, 0},      {focus, iv::Acceleration, 400000},
      {focus, iv::FocusX, 120},               {focus, iv::FocusY, -75},
      {lerp, iv::SecondsLerping, 0},          {lerp, iv::SecondsToLerp, 1},
      {shake, iv::Magnitude, 0},              {shake, iv::TotalSeconds, 0},            {shake, iv::SecondsLeft, 0},
      {shake, iv::Direction, 0},              {shake, iv::DirectionVariance, 0},
  };
  for (const auto& f : fields) {
    const Value v = On(f.in->id, f.slot);
    // The kind is checked apart from the amount, so a field passes when it holds a number and also
    // the right one. The object and slot in the message tell which row of the table failed.
    EXPECT_TRUE(v.IsNumber()) << f.in->object_index << " slot " << static_cast<int>(f.slot);
    EXPECT_EQ(v.Real(), f.value) << f.in->object_index << " slot " << static_cast<int>(f.slot);
  }
  EXPECT_EQ(cursor->depth, -900);
  EXPECT_EQ(reticule->depth, -800);
}

}  // namespace
