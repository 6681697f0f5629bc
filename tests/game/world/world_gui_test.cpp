// The GUI layer against the world, the cursor's per-step positions, and the sizing scripts that
// need no sprite.
#include <gtest/gtest.h>

#include <cmath>

#include "game/generated/builtin_variables.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/world_scripts.h"
#include "game_fixture.h"

using game::Value;
using namespace game;

namespace {

// The host's view 0 shows 1280 by 720 room units from the origin in a port of the same size.
class WorldGuiTest : public GameTest {
 protected:
  // Each test starts in play, steered by the mouse, at a zoom of 1. At that zoom a GUI point and
  // the world point under it have the same coordinates, so a test need only change the one setting
  // it is about.
  WorldGuiTest() {
    camera_ = Make(oCamera);
    On(camera_->id, iv::CurrentZoom) = 1;
    controls_ = Make(oControls);
    On(controls_->id, iv::GamepadMode) = false;
    menu_ = Make(oMenu);
    On(menu_->id, iv::Mode) = "Game";
    cursor_ = Make(oCursor);
  }
  // Both overloads read through Real(), so a flag such as visible is compared with 1 or 0.
  double Get(CInstance* in, InstanceSlot slot) { return On(in->id, slot).Real(); }
  double Get(CInstance* in, BuiltinVar var) { return On(in->id, var).Real(); }
  // Switches the controls to gamepad mode as well, and nothing switches them back, so later
  // updates in the same test still read the sticks. Directions are in degrees: 90 points up the
  // screen and 270 down it, where y grows.
  void Stick(InstanceSlot direction, InstanceSlot distance, double d, double amount) {
    On(controls_->id, iv::GamepadMode) = true;
    On(controls_->id, direction) = d;
    On(controls_->id, distance) = amount;
  }
  CInstance *camera_, *controls_, *menu_, *cursor_;
};

TEST_F(WorldGuiTest, AnotherInstancesGuiPositionIsWhole) {
  CInstance* crate = Make(oNotShips, 700.4f, 359.6f);
  Run(qsl_Script_SetGUIxGUIyOf, {crate->id});
  EXPECT_EQ(Get(crate, iv::GUIx), 700);
  EXPECT_EQ(Get(crate, iv::GUIy), 360);
  CInstance* centre = Make(oNotShips, 640, 360);
  Run(qsl_Script_SetGUIxGUIyOf, {centre->id});
  EXPECT_EQ(Get(centre, iv::GUIx), 640);
  EXPECT_EQ(Get(centre, iv::GUIy), 360);
}

// The middle of the view, (640, 360), stays put at any zoom, and the offset from it is divided by
// the zoom. At zoom 2, GUI x 740 is 100 right of the middle and gives 640 + 100 / 2 = 690; at zoom
// 0.5, GUI y 460 gives 360 + 100 / 0.5 = 560.
TEST_F(WorldGuiTest, TheWorldPointUnderAGuiPoint) {
  const struct {
    double guiX, guiY, zoom, x, y;
  } cases[] = {{640, 360, 1, 640, 360}, {700, 300, 1, 700, 300}, {740, 360, 2, 690, 360}, {640, 460, 0.5, 640, 560}};
  for (const auto& c : cases) {
    On(camera_->id, iv::CurrentZoom) = c.zoom;
    On(cursor_->id, iv::GUIx) = c.guiX;
    On(cursor_->id, iv::GUIy) = c.guiY;
    Run(qsl_Script_SetWorldCoordinatesFromGUI, {}, cursor_);
    EXPECT_NEAR(Get(cursor_, bv::x), c.x, 1e-3) << c.guiX << "," << c.guiY;
    EXPECT_NEAR(Get(cursor_, bv::y), c.y, 1e-3) << c.guiX << "," << c.guiY;
  }
}

// The script takes the right and bottom edges first, 20 and 30, and then the left and top, both
// 10. A point exactly on x = 10 or y = 10 is outside, whereas the corner (20, 30) is inside, so
// rectangles that share an edge never both claim the cursor.
TEST_F(WorldGuiTest, TheCursorsRectangleIncludesOnlyTheRightAndBottomEdges) {
  const struct {
    double x, y, expected;
  } cases[] = {{10, 15, 0}, {15, 10, 0}, {20, 30, 1}, {15, 15, 1}, {20.5, 15, 0}, {15, 30.5, 0}};
  for (const auto& c : cases) {
    On(cursor_->id, iv::GUIx) = c.x;
    On(cursor_->id, iv::GUIy) = c.y;
    EXPECT_EQ(Run(qsl_Script_CursorWithinGUICoordinates, {20, 30, 10, 10}).Real(), c.expected) << c.x << "," << c.y;
  }
}

// The point is 3 across and 4 down from the mouse at (100, 100), a distance of exactly 5. A radius
// of 5 therefore still counts as close and 4.9 does not. Reading the cursor's GUIx of 500 instead
// would fail the first check.
TEST_F(WorldGuiTest, MouseClosenessReadsTheRawMouse) {
  On(controls_->id, iv::MouseGUIx) = 100;
  On(controls_->id, iv::MouseGUIy) = 100;
  On(cursor_->id, iv::GUIx) = 500;  // a game controller moved the cursor elsewhere
  EXPECT_EQ(Run(qsl_Script_MouseCloseToGUIXY, {103, 104, 5}).Real(), 1);
  EXPECT_EQ(Run(qsl_Script_MouseCloseToGUIXY, {103, 104, 4.9}).Real(), 0);
}

TEST_F(WorldGuiTest, TheMouseMovesTheCursor) {
  On(controls_->id, iv::MouseGUIx) = 321;
  On(controls_->id, iv::MouseGUIy) = 123;
  // Hidden and far off at 5000, the cursor holds stale values that the update has to replace, so
  // the checks can't pass on what was there before.
  On(cursor_->id, bv::visible) = false;
  On(cursor_->id, bv::x) = 5000;
  Run(qsl_Script_UpdateCursorPosition);
  EXPECT_EQ(Get(cursor_, bv::visible), 1);
  EXPECT_EQ(Get(cursor_, iv::GUIx), 321);
  EXPECT_EQ(Get(cursor_, iv::GUIy), 123);
  // The world position is checked against the built-in mouse_x rather than against 321, since it
  // comes from the engine's mouse and not from the GUI position set above.
  EXPECT_EQ(Get(cursor_, bv::x), Value(On(cursor_->id, bv::mouse_x)).Real());
}

// In play the stick sets a position relative to the middle of the view, not a movement: half a
// push upwards puts the cursor 120 above the middle, at y = 240. The world position follows it,
// and is equal at zoom 1.
TEST_F(WorldGuiTest, InPlayTheRightStickPointsTheCursor) {
  Stick(iv::RightStickDirection, iv::RightStickDistance, 90, 0.5);
  Run(qsl_Script_UpdateCursorPosition);
  EXPECT_NEAR(Get(cursor_, iv::GUIx), 640, 1e-3);
  EXPECT_NEAR(Get(cursor_, iv::GUIy), 360 - 120, 1e-3);
  EXPECT_NEAR(Get(cursor_, bv::x), 640, 1e-3);
  EXPECT_NEAR(Get(cursor_, bv::y), 240, 1e-3);
  EXPECT_EQ(Get(cursor_, bv::visible), 1);

  // A stick at rest hides the cursor but leaves it where it last pointed; it does not jump back to
  // the middle.
  On(controls_->id, iv::RightStickDistance) = 0;
  Run(qsl_Script_UpdateCursorPosition);
  EXPECT_EQ(Get(cursor_, bv::visible), 0);
  EXPECT_NEAR(Get(cursor_, iv::GUIy), 240, 1e-3);
}

// In menus the stick moves the cursor on from where it is, so steps add up from one update to the
// next. Starting 10 short of the right edge, a full push would pass 1280 and is held there.
TEST_F(WorldGuiTest, InMenusTheLeftStickMovesTheCursorWithinThePort) {
  On(menu_->id, iv::Mode) = "Inventory";
  On(cursor_->id, iv::GUIx) = 1270;
  On(cursor_->id, iv::GUIy) = 100;
  // A value that none of the GUI positions here would give, so any write to the world position
  // shows up.
  On(cursor_->id, bv::x) = 77;
  Stick(iv::LeftStickDirection, iv::LeftStickDistance, 0, 1);
  Run(qsl_Script_UpdateCursorPosition);
  EXPECT_EQ(Get(cursor_, iv::GUIx), 1280);
  // Half a push downwards adds 8.5 to the y of 100, which the first, sideways push left alone.
  Stick(iv::LeftStickDirection, iv::LeftStickDistance, 270, 0.5);
  Run(qsl_Script_UpdateCursorPosition);
  EXPECT_NEAR(Get(cursor_, iv::GUIy), 108.5, 1e-4);
  EXPECT_EQ(Get(cursor_, bv::x), 77);  // the world position stays
  On(controls_->id, iv::LeftStickDistance) = 0;
  Run(qsl_Script_UpdateCursorPosition);
  EXPECT_NEAR(Get(cursor_, iv::GUIy), 108.5, 1e-4);
}

TEST_F(WorldGuiTest, ScaleAndZoom) {
  CInstance* marker = Make(oNotShips);
  Run(qsl_Script_SetScale, {0.2}, marker);
  EXPECT_NEAR(Get(marker, bv::image_xscale), 0.2, 1e-6);
  EXPECT_NEAR(Get(marker, bv::image_yscale), 0.2, 1e-6);
  EXPECT_EQ(Get(marker, iv::Scale), 0.2);
  // Below the zoom limit the scale grows to make up for the smaller view: 0.2 * 0.5 / 0.25 = 0.4.
  On(camera_->id, iv::CurrentZoom) = 0.25;
  Run(qsl_Script_DrawFullSizeAtZoomLessThan, {0.5}, marker);
  EXPECT_NEAR(Get(marker, bv::image_xscale), 0.4, 1e-6);
  // A zoom equal to the limit is not below it, so the plain scale returns. It has to be worked out
  // from Scale, because image_xscale still holds the enlarged 0.4 from the call before.
  On(camera_->id, iv::CurrentZoom) = 0.5;
  Run(qsl_Script_DrawFullSizeAtZoomLessThan, {0.5}, marker);
  EXPECT_NEAR(Get(marker, bv::image_yscale), 0.2, 1e-6);
}

// The four arguments must rise: alpha climbs from 0 to 1 between the first two, stays at 1 up to
// the third and falls back to 0 at the fourth. Zoom 0.15 is halfway up, (0.15 - 0.1) / 0.1 = 0.5,
// and 0.6 is halfway down, (0.8 - 0.6) / 0.4 = 0.5.
TEST_F(WorldGuiTest, FadingOverRangesOfZoom) {
  const struct {
    double zoom, alpha;
  } cases[] = {{0.05, 0}, {0.1, 0}, {0.15, 0.5}, {0.2, 1}, {0.3, 1}, {0.4, 1}, {0.6, 0.5}, {0.8, 0}, {2, 0}};
  for (const auto& c : cases) {
    On(camera_->id, iv::CurrentZoom) = c.zoom;
    EXPECT_NEAR(Run(qsl_Script_AlphaFadeRanges, {0.1, 0.2, 0.4, 0.8}).Real(), c.alpha, 1e-9) << c.zoom;
  }
}

TEST_F(WorldGuiTest, OnBoardIconsOnlyOnceTheExteriorHasFaded) {
  CInstance* ship = Make(oShip);
  On(ship->id, iv::ExteriorAlpha) = 0;
  EXPECT_EQ(Run(qsl_Script_ShouldDrawOnBoardIcons, {ship->id}).Real(), 1);  // the host's view is 720 high
  // Even a trace of the exterior keeps the icons away; the alpha has to reach 0.
  On(ship->id, iv::ExteriorAlpha) = 0.01;
  EXPECT_EQ(Run(qsl_Script_ShouldDrawOnBoardIcons, {ship->id}).Real(), 0);
}

}  // namespace
