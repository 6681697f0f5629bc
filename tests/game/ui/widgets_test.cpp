// Containers, boxes and buttons, titles, scroll containers, hover buttons, sliders and list
// scrolling on a 1440 by 900 GUI layer, with the cursor and the click fed as the mouse gives them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/ui_scripts.h"
#include "game/startup/crash.h"
#include "drawing_states.h"
#include "ui_fixture.h"

using namespace game;

namespace {

class WidgetsTest : public UiTest {
 protected:
  double M(InstanceSlot slot) const { return Menu(slot).Real(); }
  Value OnMenu(ScriptFunction f, std::initializer_list<Value> args = {}) { return Run(f, args, menu_); }
  // The last filled or outlined rectangle drawn: its four corners.
  std::vector<double> LastRectangle() const {
    std::vector<HostCall> r = Drawn("draw_rectangle");
    std::vector<double> corners;
    if (r.empty()) return corners;
    for (int i = 0; i < 4; ++i) corners.push_back(std::stod(r.back().args.at(i)));
    return corners;
  }
  // A click held in this step at the point.
  void Press(double x, double y) { ClickAt(x, y); }
};

TEST_F(WidgetsTest, TheMainColumnAndItsRowCursor) {
  OnMenu(qsl_Script_MainMenuContainer);
  const struct {
    InstanceSlot slot;
    double value;
  } cases[] = {{iv::ContainerLeft, 144},   {iv::ContainerTop, 90},   {iv::ContainerWidth, 1152},
               {iv::ContainerHeight, 810}, {iv::ContainerRight, 1296}, {iv::ContainerCenter, 720},
               {iv::ContainerBottom, 900}, {iv::ContainerMargin, 10}, {iv::ContainerMinimumVerticalSeparation, 10},
               {iv::NextTop, 90},          {iv::BottomCutoff, 900},  {iv::ScrollBlocksClick, 0}};
  for (const auto& c : cases) EXPECT_EQ(M(c.slot), c.value) << c.value;
  Global(gv::ScreenHeight) = 1081;
  OnMenu(qsl_Script_CreateContainer, {10, 10, 80, 90, 10, 10});
  EXPECT_NEAR(M(iv::ContainerTop), 108.1, 1e-9);
  EXPECT_EQ(M(iv::NextTop), 109);
  Global(gv::ScreenHeight) = 900;
  // Spacers are percent of the view's height; the box rounds its own top.
  OnMenu(qsl_Script_CreateContainer, {0, 10, 100, 50, 10, 10});
  OnMenu(qsl_Script_MenuSpacerVertical, {0});
  EXPECT_EQ(M(iv::NextTop), 90);
  OnMenu(qsl_Script_MenuSpacerVertical, {-2});
  EXPECT_EQ(M(iv::NextTop), 72);
  EXPECT_EQ(OnMenu(qsl_Script_PixelToScreenHeightPercent, {900}).Real(), 100);
  Value sixty = OnMenu(qsl_Script_PixelToScreenHeightPercent, {60});
  EXPECT_NEAR(sixty.Real(), 6.6666666, 1e-6);
  OnMenu(qsl_Script_CreateContainer, {0, 0, 100, sixty, 10, 10});
  EXPECT_NEAR(M(iv::ContainerHeight), 60, 1e-9);
  // Edges outside the layer are kept as given.
  OnMenu(qsl_Script_CreateContainer, {-10, 95, 120, 20, 0, 0});
  EXPECT_EQ(M(iv::ContainerLeft), -144);
  EXPECT_EQ(M(iv::ContainerBottom), 1035);
}

TEST_F(WidgetsTest, ABoxStacksGrowsToItsTextAndIsHoveredStrictlyInside) {
  OnMenu(qsl_Script_CreateContainer, {0, 0, 100, 100, 10, 10});
  // A centred box a tenth of the width: 648 to 792, 90 high from NextTop 0.
  const struct {
    double x, y;
    bool hovered;
  } cases[] = {{700, 40, true}, {648, 40, false}, {792, 40, false}, {649, 1, true}, {700, 0, false}, {700, 90, false},
               {791, 89, true}};
  for (const auto& c : cases) {
    PointAt(c.x, c.y);
    SetMenu(iv::NextTop, 0);
    OnMenu(qsl_Script_CustomBox, {0, 0, 10, 10, "Go", fMenus, 16777215, 1, 1, 1, 0.5});
    EXPECT_EQ(M(iv::Hover), c.hovered ? 1 : 0) << c.x << "," << c.y;
  }
  EXPECT_EQ(M(iv::NextTop), 100);
  // Hoverable 0.9 truncates to 0: never hovered.
  PointAt(700, 40);
  SetMenu(iv::NextTop, 0);
  OnMenu(qsl_Script_CustomBox, {0, 0, 10, 10, "Go", fMenus, 16777215, 1, 1, 0.9, 0.5});
  EXPECT_EQ(M(iv::Hover), 0);
  // Three lines of text (60 pixels) in a box of 2% least height grow it to 80 with the margins.
  SetMenu(iv::NextTop, 0);
  OnMenu(qsl_Script_CustomBox, {0, 0, 10, 2, "a#b#c", fMenus, 16777215, 1, 1, 1, 0.5});
  EXPECT_EQ(M(iv::NextTop), 90);
}

// A box's fill in the background colour given and its outline over it, its words in their colour;
// without a background only the words; the selection button's chosen row fills in the selection
// colour, opaque, and the other rows are black at half alpha, both in the inventory's font.
TEST_F(WidgetsTest, ABoxsFillOutlineAndWordsTakeTheColoursGiven) {
  OnMenu(qsl_Script_CreateContainer, {0, 0, 100, 100, 10, 10});
  PointAt(5, 500);
  SetMenu(iv::NextTop, 0);
  ForgetDrawing();
  OnMenu(qsl_Script_CustomBox, {0, 0, 10, 10, "Go", fMenus, 255, 1, 1, 1, 0.5, -1, 0, 65280});
  std::vector<StatedDraw> draws = DrawsWithState(host_.AllCalls());
  ASSERT_EQ(draws.size(), 3u);
  EXPECT_EQ(draws[0].colour, "65280");
  EXPECT_EQ(draws[0].alpha, "0.50");
  EXPECT_EQ(draws[0].args.at(4), "0");
  EXPECT_EQ(draws[1].colour, "65280");
  EXPECT_EQ(draws[1].alpha, "1");
  EXPECT_EQ(draws[1].args.at(4), "1");
  EXPECT_EQ(draws[2].Text(), "Go");
  EXPECT_EQ(draws[2].colour, "255");
  EXPECT_EQ(draws[2].alpha, "1");
  EXPECT_EQ(draws[2].font, std::to_string(fMenus));
  EXPECT_EQ(draws[2].valign, "1");
  // No background: the words alone.
  SetMenu(iv::NextTop, 0);
  ForgetDrawing();
  OnMenu(qsl_Script_CustomBox, {0, 0, 10, 10, "Go", fMenus, 255, 0, 1, 1, 0.5});
  draws = DrawsWithState(host_.AllCalls());
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].Text(), "Go");
  EXPECT_EQ(draws[0].colour, "255");
  // The selection button, chosen and not.
  for (const bool chosen : {true, false}) {
    SCOPED_TRACE(chosen);
    SetMenu(iv::NextTop, 0);
    ForgetDrawing();
    OnMenu(qsl_Script_ButtonClickedSelection, {0, 0, 10, 10, "Pick", chosen ? 1 : 0});
    draws = DrawsWithState(host_.AllCalls());
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[0].colour, chosen ? ColourText(Value(Global(gv::SelectedColour)).Real()) : "0");
    EXPECT_EQ(draws[0].alpha, chosen ? "1" : "0.50");
    EXPECT_EQ(draws[2].colour, "16777215");
    EXPECT_EQ(draws[2].font, std::to_string(fInventory));
  }
}

TEST_F(WidgetsTest, HoverDoublesTheBackgroundUpToOpaqueAndAClickCountsWithTheHudHidden) {
  OnMenu(qsl_Script_CreateContainer, {0, 0, 100, 100, 10, 10});
  const struct {
    double alpha, hovered;
  } cases[] = {{0.7, 1}, {0.5, 1}, {1, 1}, {0.2, 0.4}};
  for (const auto& c : cases) {
    PointAt(700, 40);
    SetMenu(iv::NextTop, 0);
    ForgetDrawing();
    OnMenu(qsl_Script_CustomBox, {0, 0, 10, 10, "Go", fMenus, 16777215, 1, 1, 1, c.alpha});
    std::vector<HostCall> alphas = Drawn("draw_set_alpha");
    ASSERT_GE(alphas.size(), 2u);
    EXPECT_DOUBLE_EQ(std::stod(alphas[0].args.at(0)), c.hovered) << c.alpha;  // the background
    EXPECT_EQ(alphas[1].args.at(0), "1");                                     // outline and text
  }
  SetMenu(iv::HUD, 0);
  Press(700, 40);
  SetMenu(iv::NextTop, 0);
  ForgetDrawing();
  EXPECT_EQ(OnMenu(qsl_Script_ButtonClicked, {0, 0, 10, 10, "Go"}).Real(), 1);
  EXPECT_TRUE(Drawn("draw_rectangle").empty());
  EXPECT_TRUE(Drawn("draw_text_ext").empty());
  EXPECT_EQ(M(iv::NextTop), 100);
  // A plain button leaves the press to the next one; the big button consumes it.
  SetMenu(iv::NextTop, 0);
  EXPECT_EQ(OnMenu(qsl_Script_ButtonClicked, {0, 0, 10, 10, "Again"}).Real(), 1);
  OnMenu(qsl_Script_CreateContainer, {0, 0, 100, 100, 10, 10});
  PointAt(720, 30);
  EXPECT_EQ(OnMenu(qsl_Script_MainMenuButtonClicked, {"Big"}).Real(), 1);
  SetMenu(iv::NextTop, 0);
  EXPECT_EQ(OnMenu(qsl_Script_MainMenuButtonClicked, {"Big"}).Real(), 0);
}

TEST_F(WidgetsTest, TheBackStripSitsSixtyToTenPixelsAboveTheBottom) {
  PointAt(5, 5);
  ForgetDrawing();
  EXPECT_EQ(OnMenu(qsl_Script_BackButton, {"Back", "Menu"}).Real(), 0);
  EXPECT_EQ(M(iv::NextTop), 900);
  EXPECT_EQ(LastRectangle(), (std::vector<double>{648, 840, 792, 890}));
  // Clicked: the mode changes, the options are saved, the click and the menu control are caught.
  SetMenu(iv::Mode, "Options");
  Press(700, 860);
  EXPECT_EQ(OnMenu(qsl_Script_BackButton, {"Back", "Menu"}).Real(), 1);
  EXPECT_EQ(Menu(iv::Mode).Text(), "Menu");
  EXPECT_NE(ReadSaveFile("Options.txt").find("AutoZoomEnabled = 1"), std::string::npos);
  EXPECT_EQ(OnMenu(qsl_Script_ButtonClicked, {0, 0, 10, 100, "Again"}).Real(), 0);
}

TEST_F(WidgetsTest, TheMenuControlWhileAControlIsReboundDoesNotLeaveThePage) {
  SetMenu(iv::Mode, "Options");
  host_.KeyDown(27);
  Step();
  On(controls_->id, iv::ConfiguringState) = 1;
  EXPECT_EQ(OnMenu(qsl_Script_BackButton, {"Back", "Menu"}).Real(), 0);
  EXPECT_EQ(Menu(iv::Mode).Text(), "Options");
  EXPECT_EQ(ReadSaveFile("Options.txt"), "<missing>");
  On(controls_->id, iv::ConfiguringState) = 0;
  EXPECT_EQ(OnMenu(qsl_Script_BackButton, {"Back", "Menu"}).Real(), 1);
  EXPECT_EQ(Menu(iv::Mode).Text(), "Menu");
}

TEST_F(WidgetsTest, AnOptionButtonFlipsInTheFrameOfItsClick) {
  const struct {
    double value;
    bool click;
    double result;
  } cases[] = {{1, true, 0}, {1, false, 1}, {0, true, 1}, {0, false, 0}, {0.7, true, 0}};
  for (const auto& c : cases) {
    OnMenu(qsl_Script_CreateContainer, {0, 0, 100, 100, 10, 10});
    if (c.click) Press(720, 30);
    else PointAt(5, 5), Step();
    EXPECT_EQ(OnMenu(qsl_Script_OptionButton, {c.value, "On", "Off"}).Real(), c.result) << c.value << c.click;
  }
}

TEST_F(WidgetsTest, TheTitleDrawsTheLogoAcrossTheColumnAndOpensThePageBelowIt) {
  ForgetDrawing();
  OnMenu(qsl_Script_MenuTitle);
  std::vector<HostCall> sprites = Drawn("draw_sprite_ext");
  ASSERT_EQ(sprites.size(), 2u);  // the veil, then the logo
  const HostCall& logo = sprites[1];
  EXPECT_EQ(logo.args.at(0), std::to_string(sLogo));
  EXPECT_EQ(logo.args.at(2), "720");
  EXPECT_EQ(logo.args.at(3), "63");
  EXPECT_EQ(logo.args.at(4), "1.17");  // 1152 / 983, printed to two places
  EXPECT_EQ(M(iv::NextTop), 144);
  std::vector<HostCall> blends = Drawn("draw_set_blend_mode");
  ASSERT_FALSE(blends.empty());
  EXPECT_EQ(blends.back().args.at(0), "0");
  // The logo is added to what lies under it, white at the alpha given, upright.
  EXPECT_EQ(logo.args.at(6), "0");
  EXPECT_EQ(logo.args.at(7), "16777215");
  EXPECT_EQ(logo.args.at(8), "1");
  BlendsAtSprites at;
  OnMenu(qsl_Script_DrawLogoAtYWithWidthAndAlpha, {100, 983, 0.5});
  ASSERT_EQ(BlendsAtSprites::drawn.size(), 1u);
  EXPECT_EQ(BlendsAtSprites::drawn[0].sprite, sLogo);
  EXPECT_EQ(BlendsAtSprites::drawn[0].blend, bm_add);
  EXPECT_EQ(BlendsAtSprites::blend, bm_normal);
}

// Over the galaxy's map (the camera zoomed out past its least normal zoom) the head hides the whole
// GUI layer with opaque black before its veil, and hands the page white again; at a normal zoom, and
// at the least normal zoom itself, it draws no such box.
TEST_F(WidgetsTest, OverTheMapTheTitleHidesTheWindowWithBlackFirst) {
  const struct {
    double zoom;
    bool black;
  } cases[] = {{0.00006, true}, {0.0499, true}, {0.05, false}, {1, false}};
  for (const auto& c : cases) {
    On(camera_->id, iv::MinimumNormalZoom) = 0.05;
    On(camera_->id, iv::CurrentZoom) = c.zoom;
    ForgetDrawing();
    OnMenu(qsl_Script_MenuTitle);
    const std::vector<HostCall> boxes = Drawn("draw_rectangle");
    const std::string which = "zoom " + std::to_string(c.zoom);
    if (!c.black) {
      EXPECT_TRUE(boxes.empty()) << which;
      continue;
    }
    ASSERT_EQ(boxes.size(), 1u) << which;
    EXPECT_EQ(LastRectangle(), (std::vector<double>{0, 0, 1440, 900})) << which;
    EXPECT_EQ(boxes[0].args.at(4), "0") << which << ": filled";
    const std::vector<HostCall> colours = Drawn("draw_set_colour");
    ASSERT_GE(colours.size(), 2u) << which;
    EXPECT_EQ(colours.front().args.at(0), "0") << which << ": black";
    EXPECT_EQ(colours.back().args.at(0), "16777215") << which << ": white for the page";
    const std::vector<HostCall> alphas = Drawn("draw_set_alpha");
    ASSERT_FALSE(alphas.empty()) << which;
    EXPECT_EQ(alphas.front().args.at(0), "1") << which << ": opaque";
    EXPECT_EQ(Drawn("draw_sprite_ext").size(), 2u) << which << ": the veil and the logo after it";
  }
}

TEST_F(WidgetsTest, AScrollContainerStartsItsColumnBelowTheUpperStrip) {
  OnMenu(qsl_Script_CreateScrollContainer, {10, 20, 50, 40, 10, 10, 0, 5});
  EXPECT_EQ(M(iv::NextTop), 235);
  EXPECT_EQ(M(iv::BottomCutoff), 180 + 360 - 45);
  // The cursor over the upper strip blocks the boxes that honour it, not the others.
  PointAt(300, 200);
  OnMenu(qsl_Script_CreateScrollContainer, {10, 20, 50, 40, 10, 10, 0, 5});
  EXPECT_EQ(M(iv::ScrollBlocksClick), 1);
  SetMenu(iv::NextTop, 190);
  OnMenu(qsl_Script_CustomBox, {0, 0, 100, 5, "Row", fInventory, 16777215, 1, 1, 1, 0.5, -1, 0, 0, 1});
  EXPECT_EQ(M(iv::Hover), 0);
  SetMenu(iv::NextTop, 190);
  OnMenu(qsl_Script_CustomBox, {0, 0, 100, 5, "Row", fInventory, 16777215, 1, 1, 1, 0.5});
  EXPECT_EQ(M(iv::Hover), 1);
}

TEST_F(WidgetsTest, TheScrollOffsetClampsAndAddsTheWheelAndAKeyInOneStep) {
  struct Case {
    double offset;
    int rows;
    bool wheelDown, keyDown, inside;
    double expected;
  } cases[] = {
      {0, 2, false, false, true, 0},     // fits: forced to 0
      {5, 2, true, true, true, 0},       // fits whatever the input
      {0, 20, true, true, true, 2},      // wheel and key together
      {0, 20, true, true, false, 0},     // outside: nothing
      {3, 20, false, false, true, 3},
      {500, 20, false, false, true, -1}, // clamped to the maximum (checked below)
  };
  for (const Case& c : cases) {
    PointAt(c.inside ? 300 : 1000, 300);
    if (c.wheelDown) host_.Wheel(false);
    host_.HoldKey(40, c.keyDown);
    Step();
    OnMenu(qsl_Script_CreateScrollContainer, {10, 20, 50, 40, 10, 10, c.offset, 5});
    for (int i = 0; i < c.rows; ++i)
      OnMenu(qsl_Script_CustomBox, {0, 0, 100, 5, "Row", fInventory, 16777215, 1, 1, 1, 0.5, -1, 0, 0, 1});
    Value bottom = Menu(iv::NextTop);
    Value cutoff = Menu(iv::BottomCutoff);
    double result = OnMenu(qsl_Script_EndScrollContainer).Real();
    host_.HoldKey(40, false);
    if (c.expected >= 0) {
      EXPECT_NEAR(result, c.expected, 1e-9) << c.offset << " " << c.rows;
    } else {
      // At the maximum the last box ends at the lower strip.
      double maximum = c.offset + (bottom.Real() - 10 - cutoff.Real()) * 100 / 900;
      EXPECT_NEAR(result, maximum, 1e-9);
    }
  }
}

// Up goes back a row by the wheel, the held up arrow or a press of the gradual zoom-in control; down
// goes on a row by the held down arrow or a press of the gradual zoom-out control. The zoom keys
// are the ones the shipped controls bind; like every control they answer only where the menu does
// not hold the controls.
TEST_F(WidgetsTest, TheScrollOffsetTakesEachWayOfGoingUpOrDownOneRow) {
  const int zoomIn = Value(Controls(iv::KeyboardButton, Controls(iv::GradualZoomIn).Int())).Int();
  const int zoomOut = Value(Controls(iv::KeyboardButton, Controls(iv::GradualZoomOut).Int())).Int();
  ASSERT_GT(zoomIn, 0);
  ASSERT_GT(zoomOut, 0);
  const struct {
    const char* what;
    const char* mode;
    bool wheelUp;
    int key;
    double expected;
  } cases[] = {
      {"wheel up", "Menu", true, 0, 2},
      {"up arrow", "Menu", false, 38, 2},
      {"down arrow", "Menu", false, 40, 4},
      {"wheel and arrow up", "Menu", true, 38, 1},
      {"gradual zoom in", "Game", false, zoomIn, 2},
      {"gradual zoom out", "Game", false, zoomOut, 4},
      {"gradual zoom in, the menu holding the controls", "Menu", false, zoomIn, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetMenu(iv::Mode, c.mode);
    PointAt(300, 300);
    Step();
    if (c.wheelUp) host_.Wheel(true);
    if (c.key) host_.KeyDown(c.key);
    Step();
    OnMenu(qsl_Script_CreateScrollContainer, {10, 20, 50, 40, 10, 10, 3, 5});
    for (int i = 0; i < 20; ++i)
      OnMenu(qsl_Script_CustomBox, {0, 0, 100, 5, "Row", fInventory, 16777215, 1, 1, 1, 0.5, -1, 0, 0, 1});
    const double result = OnMenu(qsl_Script_EndScrollContainer).Real();
    if (c.key) host_.KeyUp(c.key);
    EXPECT_NEAR(result, c.expected, 1e-9);
  }
}

TEST_F(WidgetsTest, SlidersShowWholePercentAndFollowTheHeldClickInTheirRow) {
  OnMenu(qsl_Script_CreateContainer, {0, 0, 100, 100, 10, 10});
  const struct {
    double value;
    const char* text;
  } shown[] = {{0.004, "Volume: 0%"}, {0.125, "Volume: 12%"}, {0.375, "Volume: 38%"}, {1.3, "Volume: 100%"},
               {-0.2, "off"},          {0, "off"},           {0.5, "Volume: 50%"}};
  for (const auto& c : shown) {
    PointAt(5, 500);
    Step();
    SetMenu(iv::NextTop, 0);
    ForgetDrawing();
    double kept = OnMenu(qsl_Script_SliderButton, {"Volume: ", "off", c.value}).Real();
    EXPECT_EQ(kept, std::min(1.0, std::max(0.0, c.value))) << c.value;
    ASSERT_FALSE(BoxTexts().empty());
    EXPECT_EQ(BoxTexts().back(), c.text) << c.value;
  }
  // The slider spans 360 to 1080 and 0 to 63; held to its left, middle, right and on its edges.
  const struct {
    double x, y, expected;
  } drags[] = {{100, 30, 0}, {720, 30, 0.5}, {1300, 30, 1}, {720, 0, 0.25}, {720, 63, 0.25}};
  for (const auto& d : drags) {
    host_.MouseDown(1);
    PointAt(d.x, d.y);
    Step();
    SetMenu(iv::NextTop, 0);
    double kept = OnMenu(qsl_Script_SliderButton, {"Volume: ", "off", 0.25}).Real();
    EXPECT_DOUBLE_EQ(kept, d.expected) << d.x << "," << d.y;
    host_.MouseUp(1);
    Step();
  }
}

// A slider's row: its box in the colour given at the alpha given, the filled part in silver at a
// quarter of it, its outline in the box's colour and its words in theirs, both opaque; in the row's
// band the box doubles its alpha (to one at most) and the fill takes half.
TEST_F(WidgetsTest, ASlidersBoxFillOutlineAndWordsTakeTheirColoursAndAlphas) {
  OnMenu(qsl_Script_CreateContainer, {0, 0, 100, 100, 10, 10});
  const struct {
    double y, boxAlpha;
    const char* box;
    const char* fill;
  } cases[] = {{500, 0.4, "0.40", "0.10"}, {30, 0.4, "0.80", "0.20"}, {30, 0.8, "1", "0.40"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.y << " " << c.boxAlpha);
    PointAt(5, c.y);
    Step();
    SetMenu(iv::NextTop, 0);
    ForgetDrawing();
    OnMenu(qsl_Script_SliderBox, {0, 0, 50, 7, "Go", 0.5, fMenus, 255, 1, 1, c.boxAlpha, -1, 0, 65280});
    const std::vector<StatedDraw> draws = DrawsWithState(host_.AllCalls());
    ASSERT_EQ(draws.size(), 4u);
    EXPECT_EQ(draws[0].colour, "65280");
    EXPECT_EQ(draws[0].alpha, c.box);
    EXPECT_EQ(draws[0].args.at(4), "0");
    EXPECT_EQ(draws[1].colour, std::to_string(0xC0C0C0));
    EXPECT_EQ(draws[1].alpha, c.fill);
    EXPECT_EQ(draws[1].Arg(0), draws[0].Arg(0));
    EXPECT_EQ(draws[1].Arg(2), draws[0].Arg(0) + std::round((draws[0].Arg(2) - draws[0].Arg(0)) * 0.5));
    EXPECT_EQ(draws[2].args, (std::vector<std::string>{draws[0].args[0], draws[0].args[1], draws[0].args[2],
                                                        draws[0].args[3], "1"}));
    EXPECT_EQ(draws[2].colour, "65280");
    EXPECT_EQ(draws[2].alpha, "1");
    EXPECT_EQ(draws[3].Text(), "Go");
    EXPECT_EQ(draws[3].colour, "255");
    EXPECT_EQ(draws[3].alpha, "1");
    EXPECT_EQ(draws[3].font, std::to_string(fMenus));
    EXPECT_EQ(draws[3].valign, "1");
    EXPECT_EQ(draws[3].args.at(3), "20");
  }
}

// A box or a slider given a control shows the control's key in its row, four fifths of its size and
// white, centred half the row's height in from its left end; none with the HUD hidden or for no
// control.
TEST_F(WidgetsTest, ABoxOrSliderGivenAControlShowsItsKeyAtTheRowsLeftEnd) {
  OnMenu(qsl_Script_CreateContainer, {0, 0, 100, 100, 10, 10});
  const int control = 2;
  On(controls_->id, iv::ControlCount) = 3;
  On(controls_->id, iv::GamepadMode) = 0;
  On(controls_->id, iv::KeyboardButton)[control] = 69;
  On(controls_->id, iv::GamepadButton)[control] = -1;
  On(controls_->id, iv::MouseButton)[control] = -1;
  const double frame = Run(qsl_Script_GetKeyIconIndex, {69}).Real();
  for (bool slider : {false, true}) {
    for (double given : {double(control), -1.0}) {
      for (bool hud : {true, false}) {
        SCOPED_TRACE(testing::Message() << (slider ? "slider " : "box ") << given << (hud ? " hud" : ""));
        SetMenu(iv::HUD, hud ? 1 : 0);
        SetMenu(iv::NextTop, 0);
        PointAt(5, 500);
        ForgetDrawing();
        if (slider) OnMenu(qsl_Script_SliderBox, {0, 0, 10, 10, "Go", 0.5, fMenus, 16777215, 1, 1, 0.5, given});
        else OnMenu(qsl_Script_CustomBox, {0, 0, 10, 10, "Go", fMenus, 16777215, 1, 1, 1, 0.5, given});
        std::vector<HostCall> sprites = Drawn("draw_sprite_ext");
        if (!hud || given < 0) {
          EXPECT_TRUE(sprites.empty());
          continue;
        }
        ASSERT_EQ(sprites.size(), 1u);
        const std::vector<double> box = LastRectangle();
        ASSERT_EQ(box.size(), 4u);
        const double half = (box[3] - box[1]) / 2;
        const std::vector<std::string>& a = sprites[0].args;
        EXPECT_EQ(std::stod(a.at(0)), sKeyControls);
        EXPECT_EQ(std::stod(a.at(1)), frame);
        EXPECT_NEAR(std::stod(a.at(2)), box[0] + half, 0.01);
        EXPECT_NEAR(std::stod(a.at(3)), box[1] + half, 0.01);
        EXPECT_EQ(std::stod(a.at(4)), 0.8);
        EXPECT_EQ(std::stod(a.at(5)), 0.8);
        EXPECT_EQ(std::stod(a.at(7)), 16777215);
        EXPECT_EQ(std::stod(a.at(8)), 1);
      }
    }
  }
}

TEST_F(WidgetsTest, TheMusicSliderWritesTheMusicsVolume) {
  OnMenu(qsl_Script_CreateContainer, {0, 0, 100, 100, 10, 10});
  On(music_->id, iv::Volume) = 0.8;
  SetMenu(iv::NextTop, 0);
  OnMenu(qsl_Script_MusicSlider);
  EXPECT_EQ(On(music_->id, iv::Volume).Real(), 0.5);
  host_.MouseDown(1);
  PointAt(100, 30);
  Step();
  SetMenu(iv::NextTop, 0);
  OnMenu(qsl_Script_MusicSlider);
  EXPECT_EQ(On(music_->id, iv::Volume).Real(), 0);
  EXPECT_EQ(On(music_->id, iv::Enabled).Real(), 0);
  PointAt(1300, 30);
  Step();
  SetMenu(iv::NextTop, 0);
  OnMenu(qsl_Script_MusicSlider);
  EXPECT_EQ(On(music_->id, iv::Volume).Real(), 0.5);
  EXPECT_EQ(On(music_->id, iv::Enabled).Real(), 1);
}

TEST_F(WidgetsTest, ListScrollingClampsAndAddsItsInputs) {
  OnMenu(qsl_Script_CreateContainer, {0, 0, 100, 20, 10, 10});  // 180 high
  const struct {
    double position, content;
    bool wheelUp, wheelDown, keyDown;
    double expected;
  } cases[] = {
      {0, 100, false, true, true, 0},      {0, 360, true, false, false, 0},   {-100, 360, false, true, false, -180},
      {0, 1000, false, true, true, -150},  {50, 1000, false, false, false, 0}, {-900, 1000, false, false, false, -820},
  };
  for (const auto& c : cases) {
    if (c.wheelUp) host_.Wheel(true);
    if (c.wheelDown) host_.Wheel(false);
    host_.HoldKey(40, c.keyDown);
    Step();
    EXPECT_EQ(OnMenu(qsl_Script_Scroll, {c.position, c.content}).Real(), c.expected) << c.position << " " << c.content;
    host_.HoldKey(40, false);
  }
}

// Each arrow key and gradual zoom control moves a list 20 pixels: up shows more of the top. The zoom
// controls answer only where the menu does not hold the controls.
TEST_F(WidgetsTest, ListScrollingTakesEachArrowAndGradualZoomControl) {
  OnMenu(qsl_Script_CreateContainer, {0, 0, 100, 20, 10, 10});  // 180 high
  const int zoomIn = Value(Controls(iv::KeyboardButton, Controls(iv::GradualZoomIn).Int())).Int();
  const int zoomOut = Value(Controls(iv::KeyboardButton, Controls(iv::GradualZoomOut).Int())).Int();
  const struct {
    const char* what;
    const char* mode;
    int key;
    double expected;
  } cases[] = {{"up arrow", "Menu", 38, -80},           {"down arrow", "Menu", 40, -120},
               {"gradual zoom in", "Game", zoomIn, -80}, {"gradual zoom out", "Game", zoomOut, -120},
               {"nothing", "Game", 0, -100},            {"gradual zoom out in the menu", "Menu", zoomOut, -100}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetMenu(iv::Mode, c.mode);
    Step();
    if (c.key) host_.KeyDown(c.key);
    Step();
    EXPECT_EQ(OnMenu(qsl_Script_Scroll, {-100, 1000}).Real(), c.expected);
    if (c.key) host_.KeyUp(c.key);
  }
}

TEST_F(WidgetsTest, TheScrollButtonsShareAnEdgeThatBelongsToTheUpperButton) {
  // Corner (1000, 800): centres x 970, lower y 770, upper y 730; the shared edge is y 750.
  const struct {
    double y, expected;
  } cases[] = {{750, -100 + 500.0 / 60}, {751, -100 - 500.0 / 60}, {710, -100}, {790, -100 - 500.0 / 60}};
  for (const auto& c : cases) {
    host_.MouseDown(1);
    PointAt(970, c.y);
    Step();
    EXPECT_NEAR(OnMenu(qsl_Script_ScrollButtons, {1000, 800, -100, 500, 0}).Real(), c.expected, 1e-9) << c.y;
    host_.MouseUp(1);
    Step();
  }
  ForgetDrawing();
  EXPECT_EQ(OnMenu(qsl_Script_ScrollButtons, {1000, 800, -100, 0, 1}).Real(), 0);
  EXPECT_TRUE(Drawn("draw_rectangle").empty());
  PointAt(5, 5);
  Step();
  EXPECT_EQ(OnMenu(qsl_Script_ScrollButtons, {1000, 800, 40, 500, 0}).Real(), 0);
  EXPECT_EQ(OnMenu(qsl_Script_ScrollButtons, {1000, 800, -900, 500, 0}).Real(), -500);
}

TEST_F(WidgetsTest, AnAbsoluteButtonCountsItsRightAndBottomEdgesInside) {
  const struct {
    double x, y, hovered;
  } cases[] = {{80, 100, 0}, {100, 80, 0}, {120, 100, 1}, {100, 120, 1}, {121, 100, 0}};
  for (const auto& c : cases) {
    PointAt(c.x, c.y);
    EXPECT_EQ(Run(qsl_Script_AbsoluteButton, {100, 100, "", 16777215, 40, 40}).Real(), c.hovered) << c.x << "," << c.y;
  }
  PointAt(100, 100);
  EXPECT_EQ(Run(qsl_Script_AbsoluteButton, {100, 100, "", 16777215, 0, 40}).Real(), 0);
  // The sized-to-text buttons count every edge outside; the big style is 160 wider and 100 taller.
  PointAt(100 - 18, 100);
  EXPECT_EQ(Run(qsl_Script_ButtonHovered, {"Play", 100, 100}).Real(), 0);
  PointAt(100 - 17, 100);
  EXPECT_EQ(Run(qsl_Script_ButtonHovered, {"Play", 100, 100}).Real(), 1);
  PointAt(100 - 16 - 80 + 1, 100 + 59);
  EXPECT_EQ(Run(qsl_Script_ButtonHovered, {"Play", 100, 100, "Big Menu Button"}).Real(), 1);
  EXPECT_EQ(Run(qsl_Script_ButtonHovered, {"Play", 100, 100, "big menu button"}).Real(), 0);
  PointAt(100 - 8, 100);
  EXPECT_EQ(Run(qsl_Script_SimpleButtonHovered, {"Play", 100, 100}).Real(), 0);
}

// Each button's box and words as drawn, at rest and under the cursor: the absolute button's half
// black fill and opaque black outline round its words in the colour given, centred both ways; the
// sized button's fill black at rest and white under the cursor, its words always white; the simple
// button's fill faint at rest and opaque under the cursor, its words white at the caller's
// horizontal alignment.
TEST_F(WidgetsTest, EachButtonDrawsItsBoxAndWordsInTheirColours) {
  const std::string white = "16777215", inventory = std::to_string(fInventory);
  for (const bool over : {false, true}) {
    SCOPED_TRACE(over);
    PointAt(over ? 100 : 500, 100);
    ForgetDrawing();
    Run(qsl_Script_AbsoluteButton, {100, 100, "Go", 255, 40, 30});
    std::vector<StatedDraw> draws = DrawsWithState(host_.AllCalls());
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[0].args, (std::vector<std::string>{"80", "85", "120", "115", "0"}));
    EXPECT_EQ(draws[0].colour, "0");
    EXPECT_EQ(draws[0].alpha, "0.50");
    EXPECT_EQ(draws[1].args, (std::vector<std::string>{"80", "85", "120", "115", "1"}));
    EXPECT_EQ(draws[1].colour, "0");
    EXPECT_EQ(draws[1].alpha, "1");
    EXPECT_EQ(draws[2].args, (std::vector<std::string>{"100", "100", "Go", "-1", "40"}));
    EXPECT_EQ(draws[2].colour, "255");
    EXPECT_EQ(draws[2].alpha, "1");
    EXPECT_EQ(draws[2].halign, "1");
    EXPECT_EQ(draws[2].valign, "1");
    EXPECT_EQ(draws[2].font, inventory);

    // "Play" is 32 by 20: 18 round it across, 14 more than half its height above and below.
    for (const bool big : {false, true}) {
      SCOPED_TRACE(big);
      PointAt(over ? 100 : 500, 100);
      ForgetDrawing();
      if (big) Run(qsl_Script_ButtonHovered, {"Play", 100, 100, "Big Menu Button"});
      else Run(qsl_Script_ButtonHovered, {"Play", 100, 100});
      draws = DrawsWithState(host_.AllCalls());
      ASSERT_EQ(draws.size(), 2u);
      EXPECT_EQ(draws[0].args, big ? (std::vector<std::string>{"4", "40", "196", "160", "0"})
                                   : (std::vector<std::string>{"82", "76", "150", "124", "0"}));
      EXPECT_EQ(draws[0].colour, over ? white : "0");
      EXPECT_EQ(draws[0].alpha, "1");
      EXPECT_EQ(draws[1].args, (std::vector<std::string>{"100", "100", "Play"}));
      EXPECT_EQ(draws[1].colour, white);
      EXPECT_EQ(draws[1].alpha, "1");
      EXPECT_EQ(draws[1].halign, big ? "1" : "0");
      EXPECT_EQ(draws[1].valign, "1");
    }

    PointAt(over ? 100 : 500, 100);
    ForgetDrawing();
    draw_set_halign(fa_right);  // the caller's alignment
    Run(qsl_Script_SimpleButtonHovered, {"Play", 100, 100});
    draws = DrawsWithState(host_.AllCalls());
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].args, (std::vector<std::string>{"92", "86", "140", "114", "0"}));
    EXPECT_EQ(draws[0].colour, "0");
    EXPECT_EQ(draws[0].alpha, over ? "1" : "0.40");
    EXPECT_EQ(draws[1].args, (std::vector<std::string>{"100", "100", "Play"}));
    EXPECT_EQ(draws[1].colour, white);
    EXPECT_EQ(draws[1].alpha, "1");
    EXPECT_EQ(draws[1].halign, "2");
    EXPECT_EQ(draws[1].valign, "1");
  }
}

// A row's text is measured at the rows' line separation in the inventory's font, left-aligned and
// middled as the row draws it; the retired rows of an older panel report their call as a fault.
TEST_F(WidgetsTest, ARowsTextIsMeasuredAsTheRowDrawsItAndRetiredRowsReportTheirCall) {
  Crash_ForgetReportedMessages();  // the report is told afresh in this test
  ForgetDrawing();
  EXPECT_EQ(OnMenu(qsl_Script_InventoryListTextHeight, {"a#b#c"}).Real(), 60);
  const std::vector<HostCall> fonts = host_.Calls("draw_set_font"), valigns = host_.Calls("draw_set_valign"),
                              haligns = host_.Calls("draw_set_halign");
  ASSERT_FALSE(fonts.empty());
  ASSERT_FALSE(valigns.empty());
  ASSERT_FALSE(haligns.empty());
  EXPECT_EQ(fonts.back().args.at(0), std::to_string(fInventory));
  EXPECT_EQ(valigns.back().args.at(0), "1");
  EXPECT_EQ(haligns.back().args.at(0), "0");
  // Wrapped at the rows' text width, or the panel's less two margins when asked for the full width.
  SetMenu(iv::InventoryTextWidth, 250);
  SetMenu(iv::PanelWidth, 350);
  SetMenu(iv::Margin, 10);
  for (const double full : {0.0, 0.5, 1.0}) {  // a flag: only above a half is it set
    ForgetDrawing();
    OnMenu(qsl_Script_InventoryListTextHeight, {"a#b", full});
    const std::vector<HostCall> measures = Drawn("string_height_ext");
    ASSERT_EQ(measures.size(), 1u) << full;
    EXPECT_EQ(measures[0].args.at(1), "20") << full;
    EXPECT_EQ(measures[0].args.at(2), full > 0.5 ? "330" : "250") << full;
  }
  for (ScriptFunction retired : {qsl_Script_InventoryListCount, qsl_Script_InventoryListHighlight,
                                 qsl_Script_InventoryListName}) {
    const long long before = Crash_ReportCount();
    OnMenu(retired);
    EXPECT_EQ(Crash_ReportCount(), before + 1);
  }
  EXPECT_EQ(CrashLines("Obsolete"), 1);  // told once, however often it comes
}

// Where a row's words go and how they are aligned: centred on a centred box, or from its left
// margin when asked; from a left box's margin, or centred on it when asked. The box is a tenth of
// the 1440-pixel container wide: 648 to 792 when centred, 0 to 144 from the left.
TEST_F(WidgetsTest, ARowsWordsStandByTheBoxsPlaceAndTheAlignmentAskedFor) {
  OnMenu(qsl_Script_CreateContainer, {0, 0, 100, 100, 10, 10});
  PointAt(5, 500);
  const struct {
    double centred, leftInCentred, centredInLeft;
    const char* x;
    const char* halign;
    const char* left;
  } cases[] = {
      {1, 0, 0, "720", "1", "648"}, {1, 1, 0, "658", "0", "648"}, {0, 0, 0, "10", "0", "0"},
      {0, 0, 1, "72", "1", "0"},    {1, 0, 1, "720", "1", "648"}, {0, 1, 0, "10", "0", "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.centred << c.leftInCentred << c.centredInLeft);
    SetMenu(iv::NextTop, 0);
    ForgetDrawing();
    OnMenu(qsl_Script_CustomBox, {0, 0, 10, 10, "Go", fMenus, 255, 1, c.centred, 1, 0.5, -1, c.leftInCentred, 0, 0,
                                  c.centredInLeft});
    const std::vector<StatedDraw> draws = DrawsWithState(host_.AllCalls());
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[0].args.at(0), c.left);
    EXPECT_EQ(draws[2].args.at(0), c.x);
    EXPECT_EQ(draws[2].halign, c.halign);
    EXPECT_EQ(draws[2].args.at(4), "124");  // the width less two margins
  }
}

}  // namespace
