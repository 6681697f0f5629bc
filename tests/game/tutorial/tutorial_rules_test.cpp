// The tutorial controller's rules as tables: who counts as the tutorial character at each step,
// what the screen-edge arrow points at, a marker's label shown for one GUI frame only, the tips'
// slide-in from the window's right edge and their places inside it, the labels' slide-in from its
// bottom edge, the step moves and what ending
// the tutorial leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/tutorial_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/script/script.h"
#include "game/support/camera_fixture.h"

using namespace game;

namespace {

// The camera test's world: view 0 as the game reads and writes it, the menu and the camera.
class TutorialRulesTest : public CameraTest {
 protected:
  TutorialRulesTest() {
    tutorial_ = Make(oTutorial);
    Run(qsl_Object_oTutorial_Create_0, {}, tutorial_);
    On(tutorial_->id, iv::TipCount) = 0;
    On(tutorial_->id, iv::DialogueCount) = 0;
    On(menu_->id, iv::Mode) = "Game";
    On(menu_->id, iv::HUD) = 1;
    On(camera_->id, iv::CurrentZoom) = 1;
    Global(gv::TutorialColour) = 255;
  }

  Value T(InstanceSlot s) { return On(tutorial_->id, s); }
  void SetState(double s) { On(tutorial_->id, iv::State) = s; }
  double Ask(ScriptFunction f) { return Run(f, {}, tutorial_).Real(); }
  std::vector<std::string> DrawnTexts() {
    std::vector<std::string> texts;
    for (const char* call : {"draw_text", "draw_text_ext"})
      for (const HostCall& c : host_.Calls(call)) texts.push_back(c.args.at(2));
    return texts;
  }

  CInstance* tutorial_;
};

// Steps 1 to 36 are played as the tutorial character; 0 is no tutorial at all, though 0 <= 36.
TEST_F(TutorialRulesTest, TheTutorialCharacterUntilStep36) {
  struct Case {
    double state;
    double inTutorial, vevere;
  };
  for (const Case& c : {Case{0, 0, 0}, Case{1e-12, 0, 0}, Case{1, 1, 1}, Case{25, 1, 1}, Case{36, 1, 1},
                        Case{36 + 1e-12, 1, 1}, Case{36.5, 1, 0}, Case{37, 1, 0}, Case{41, 1, 0}, Case{-1, 1, 1}}) {
    SetState(c.state);
    EXPECT_EQ(Ask(qsl_Script_InTutorial), c.inTutorial) << c.state;
    EXPECT_EQ(Ask(qsl_Script_PlayerIsVevere), c.vevere) << c.state;
  }
}

TEST_F(TutorialRulesTest, NoControllerMeansNoTutorial) {
  host_.Destroy(tutorial_);
  EXPECT_EQ(Run(qsl_Script_InTutorial).Real(), 0);
  EXPECT_EQ(Run(qsl_Script_PlayerIsVevere).Real(), 0);
  EXPECT_EQ(Run(qsl_Script_GetTutorialTrackingObject).Real(), oNoone);
}

TEST_F(TutorialRulesTest, TheTrackingTargetPerStep) {
  CInstance* ship = Make(oShip);
  CInstance* airlock = Make(oAirlock);
  On(airlock->id, iv::Parent) = ship->id;
  On(tutorial_->id, iv::Airlock) = airlock->id;
  const double bridge = Make(oBridgeModule)->id, exit = Make(oTutorialMarker)->id, seat = Make(oTutorialMarker)->id;
  On(tutorial_->id, iv::BridgeModule) = bridge;
  On(tutorial_->id, iv::ExitWindow) = exit;
  On(tutorial_->id, iv::VevereSeatMarker) = seat;
  const double player = Make(oPlayer)->id, home = Make(oStation)->id;
  Global(gv::Player) = player;
  Global(gv::HomeStation) = home;
  struct Case {
    double state;
    bool practising;
    double viewHeight;
    double target;
  };
  const double none = oNoone, shipId = ship->id;
  const std::vector<Case> cases = {
      {0, false, 500, none},    {1, false, 500, none},     {2, false, 500, none},    {3, false, 500, none},
      {4, false, 500, shipId}, {5, false, 500, shipId}, {6, false, 500, bridge},  {14, false, 500, bridge},
      {22, false, 500, bridge},  {23, false, 500, none},    {24, false, 500, none},   {25, false, 500, exit},
      {26, false, 500, none},    {31, false, 500, none},    {32, false, 500, player}, {33, false, 500, home},
      {34, false, 500, oFoundryCharacter}, {35, false, 500, none}, {36, false, 500, seat}, {37, false, 500, none},
      {38, false, 500, oPracticeTerminal}, {38, true, 500, none},  {39, false, 9999, oMissionComputer},
      {39, false, 10000, none}, {40, true, 50000, oStationDockLift}, {41, false, 500, none},
      {5 + 1e-12, false, 500, shipId}, {22 + 1e-12, false, 500, bridge}, {22.5, false, 500, none}, {5.9, false, 500, none},
      {25.5, false, 500, none},
  };
  for (const Case& c : cases) {
    SetState(c.state);
    SetPractising(player, c.practising);
    View().hview = c.viewHeight;
    EXPECT_EQ(Ask(qsl_Script_GetTutorialTrackingObject), c.target) << c.state << " " << c.practising;
  }
}

// A marker shows its label in the frame it was lit for and is dark again in the next.
TEST_F(TutorialRulesTest, AMarkerShowsForOneGuiFrame) {
  CInstance* marker = Make(oTutorialMarker);
  Run(qsl_Object_oTutorialMarker_Create_0, {}, marker);
  On(marker->id, iv::Text) = "Stand about here";
  EXPECT_EQ(On(marker->id, iv::On).Real(), 0);
  Run(qsl_Object_oTutorialMarker_Draw_64, {}, marker);
  EXPECT_TRUE(DrawnTexts().empty());
  On(marker->id, iv::On) = 1;
  DeviceCalls().clear();
  Run(qsl_Object_oTutorialMarker_Draw_64, {}, marker);
  EXPECT_EQ(DrawnTexts(), std::vector<std::string>{"Stand about here"});
  // The label's arrow points up at the marker.
  const std::vector<CameraCall> arrows = DeviceCalls("draw_sprite");
  ASSERT_EQ(arrows.size(), 1u);
  EXPECT_EQ(arrows[0].args.at(0), Value(sUpArrow15).Text());
  EXPECT_EQ(On(marker->id, iv::On).Real(), 0);
  host_.ClearCalls();
  Run(qsl_Object_oTutorialMarker_Draw_64, {}, marker);
  EXPECT_TRUE(DrawnTexts().empty());
}

// The tips start one port width to the right, are three quarters of the way out at 0.3 s and in
// place from 0.6 s; the clock runs in the three modes only.
TEST_F(TutorialRulesTest, TheSlideInOffsets) {
  const double width = View().wport;
  ASSERT_GT(width, 0);
  struct Case {
    double slide, offset;
  };
  for (const Case& c : {Case{0, width}, Case{0.3, width * 0.75}, Case{0.6, 0}, Case{2, 0}}) {
    On(tutorial_->id, iv::SlideProgress) = c.slide;
    Run(qsl_Object_oTutorial_Draw_64, {}, tutorial_);
    EXPECT_NEAR(T(iv::TipOffset).Real(), c.offset, 1e-6) << c.slide;
    EXPECT_GT(T(iv::SlideProgress).Real(), c.slide) << c.slide;
  }
  On(menu_->id, iv::Mode) = "Options";
  On(tutorial_->id, iv::SlideProgress) = 0.3;
  On(tutorial_->id, iv::TipOffset) = -1;
  Run(qsl_Object_oTutorial_Draw_64, {}, tutorial_);
  EXPECT_EQ(T(iv::SlideProgress).Real(), 0.3);
  EXPECT_EQ(T(iv::TipOffset).Real(), -1);
}

// A tip box of its own width is at least 110 wide; with one width for all, the widest text's.
TEST_F(TutorialRulesTest, TipsAreDrawnAtTheirPlacesWithTheirControls) {
  On(tutorial_->id, iv::SlideProgress) = 1;
  On(tutorial_->id, iv::TopTipY) = 300;
  On(tutorial_->id, iv::TipHeight) = 45;
  On(tutorial_->id, iv::TipCount) = 0;
  Run(qsl_Script_ShowTutorialTip, {"Pause now", 400, 7}, tutorial_);
  Run(qsl_Script_ShowTutorialTip, {"", 400, 3}, tutorial_);
  Run(qsl_Script_ShowTutorialTip, {"Only text", 200}, tutorial_);
  EXPECT_EQ(T(iv::TipCount).Real(), 3);
  EXPECT_EQ(Value(T(iv::TipY)[1]).Real(), 345);
  EXPECT_EQ(Value(T(iv::TipY)[2]).Real(), 390);
  EXPECT_EQ(Value(T(iv::TipControl)[2]).Real(), -1);
  EXPECT_EQ(Value(T(iv::TipControl)[0]).Real(), 7);
  host_.ClearCalls();
  Run(qsl_Object_oTutorial_Draw_64, {}, tutorial_);
  // Two icon boxes (the controls), two text boxes (the empty text shows only its icon).
  EXPECT_EQ(host_.Calls("draw_rectangle").size() >= 2, true);
  std::vector<std::string> texts = DrawnTexts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Pause now"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Only text"), texts.end());
  EXPECT_EQ(std::find(texts.begin(), texts.end(), ""), texts.end());
}

// A tip stays inside the window all the way in: it slides from the right edge to its place, one
// whose place runs past the right edge stands against it, and a list of tips whose lowest runs past
// the bottom edge is raised until that one's box ends on it. The host measures no text's width, so
// each box is the narrowest, 110 wide, with a margin of 15 round it; its control's icon box stays 53
// left of it.
TEST_F(TutorialRulesTest, TipsSlideInFromTheWindowsRightEdgeAndStayInside) {
  struct Case {
    double wport, hport, tipX, tipY, slide, drawnX;
    bool raised;  // the box's foot on the window's bottom edge, else the tip at its own height
  };
  const Case cases[] = {
      {1440, 900, 200, 300, 0, 1440 - 15 - 110, false},           // the slide's start: against the right edge
      {1440, 900, 200, 300, 0.3, 200 + (1440 - 125 - 200) * 0.75, false},  // three quarters of the way out
      {1440, 900, 200, 300, 0.6, 200, false},                      // in place
      {800, 600, 200, 300, 0, 800 - 125, false},
      {800, 600, 700, 300, 1, 800 - 125, false},                   // a place past the right edge
      {800, 600, 675, 300, 0, 675, false},                         // a place against it: nothing to slide
      {100, 600, 50, 300, 1, 15, false},                           // a window narrower than the box: at its left
      {800, 600, 200, 603, 1, 200, true},                          // a place below the window
      {800, 600, 200, 590, 1, 200, true},                          // a place whose box runs past the bottom
  };
  for (const Case& c : cases) {
    View().wport = c.wport;
    View().hport = c.hport;
    On(tutorial_->id, iv::SlideProgress) = c.slide;
    On(tutorial_->id, iv::TopTipY) = c.tipY;
    On(tutorial_->id, iv::TipHeight) = 45;
    On(tutorial_->id, iv::TipCount) = 0;
    Run(qsl_Script_ShowTutorialTip, {"Tip", c.tipX, 7}, tutorial_);
    host_.ClearCalls();
    Run(qsl_Object_oTutorial_Draw_64, {}, tutorial_);
    const std::string which = std::to_string(c.wport) + "x" + std::to_string(c.hport) + " tip at " +
                              std::to_string(c.tipX) + "," + std::to_string(c.tipY) + " slide " + std::to_string(c.slide);
    const std::vector<HostCall> texts = host_.Calls("draw_text_ext");
    ASSERT_EQ(texts.size(), 1u) << which;
    EXPECT_NEAR(std::stod(texts[0].args.at(0)), c.drawnX, 1e-6) << which;
    const std::vector<HostCall> boxes = host_.Calls("draw_rectangle");
    ASSERT_EQ(boxes.size(), 2u) << which;
    EXPECT_NEAR(std::stod(boxes[0].args.at(0)), c.drawnX - 53, 1e-6) << "the icon's box, " << which;
    const double textY = std::stod(texts[0].args.at(1)), boxFoot = std::stod(boxes[1].args.at(3));
    EXPECT_NEAR(std::stod(boxes[0].args.at(1)), textY - 15, 1e-6) << "the icon's box level with the tip, " << which;
    if (c.raised) {
      EXPECT_NEAR(boxFoot, c.hport, 1e-6) << which;
      EXPECT_LT(textY, c.tipY) << which;
    } else {
      EXPECT_NEAR(textY, c.tipY, 1e-6) << which;
      EXPECT_LE(boxFoot, c.hport) << which;
    }
  }
}

// The labels come in by the tips' rule: from the window's edge (the bottom one, as they hang under
// their things) to their places, the same share of the way left at each moment of the slide. A place
// whose foot lies past the bottom edge has nothing to slide; the drop under the thing follows the zoom.
TEST_F(TutorialRulesTest, LabelsSlideUpFromTheWindowsBottomEdgeByTheTipsRule) {
  CInstance* airlock = Make(oTutorialMarker);
  On(tutorial_->id, iv::Airlock) = airlock->id;
  SetState(4);
  // The y of the label's text ("Dock here"), 20 below the top of its arrow.
  auto textY = [&](double hport, double slide, double zoom, double roomY) {
    View().hport = hport;
    View().yview = 0;
    View().hview = hport;
    On(camera_->id, iv::CurrentZoom) = zoom;
    On(airlock->id, bv::x) = 500;
    On(airlock->id, bv::y) = roomY;
    On(tutorial_->id, iv::SlideProgress) = slide;
    host_.ClearCalls();
    Run(qsl_Object_oTutorial_Draw_64, {}, tutorial_);
    for (const HostCall& c : host_.Calls("draw_text"))
      if (c.args.at(2) == "Dock here") return std::stod(c.args.at(1));
    ADD_FAILURE() << "no label at slide " << slide;
    return 0.0;
  };
  for (double zoom : {1.0, 0.5}) {
    const std::string which = "zoom " + std::to_string(zoom);
    const double inPlace = textY(600, 0.6, zoom, 200);
    const double place = On(airlock->id, iv::GUIy).Real() + 10 * zoom + 20;
    EXPECT_NEAR(inPlace, place, 1e-6) << which;
    EXPECT_NEAR(textY(600, 2, zoom, 200), place, 1e-6) << which;
    const double start = textY(600, 0, zoom, 200);
    EXPECT_GT(start, place + 300) << which << ": the slide starts near the bottom edge";
    // At the start the foot of the label's box stands on the window's bottom edge.
    const std::vector<HostCall> boxes = host_.Calls("draw_rectangle");
    ASSERT_FALSE(boxes.empty()) << which;
    EXPECT_NEAR(std::stod(boxes.back().args.at(3)), 600, 1) << which << ": on whole pixels";
    EXPECT_NEAR(textY(600, 0.3, zoom, 200) - place, (start - place) * 0.75, 1) << which << ": on whole pixels";
    // On a window 300 taller the start is 300 lower: it is the edge's, not the place's.
    EXPECT_NEAR(textY(900, 0, zoom, 200), start + 300, 1e-6) << which;
    // A thing below the window: its label's place is past the edge and it does not move.
    const double below = textY(600, 0, zoom, 700);
    EXPECT_NEAR(below, On(airlock->id, iv::GUIy).Real() + 10 * zoom + 20, 1e-6) << which;
  }
}

// Every step move zeroes the step's clock, dialogue, slide and width; ending leaves the rest.
TEST_F(TutorialRulesTest, StepMovesAndTheEnd) {
  for (InstanceSlot s : {iv::Progress, iv::DialogueIndex, iv::DialogueCount, iv::SlideProgress, iv::UseMaxWidth,
                         iv::LogoAlpha})
    On(tutorial_->id, s) = 3;
  SetState(7);
  Run(qsl_Script_ProgressTutorial, {}, tutorial_);
  EXPECT_EQ(T(iv::State).Real(), 8);
  for (InstanceSlot s : {iv::Progress, iv::DialogueIndex, iv::DialogueCount, iv::SlideProgress, iv::UseMaxWidth})
    EXPECT_EQ(T(s).Real(), 0);
  EXPECT_EQ(T(iv::LogoAlpha).Real(), 3);
  Run(qsl_Script_ProgressTutorial, {20}, tutorial_);
  EXPECT_EQ(T(iv::State).Real(), 20);
  Run(qsl_Script_RegressTutorial, {}, tutorial_);
  EXPECT_EQ(T(iv::State).Real(), 19);
  SetState(1);
  Run(qsl_Script_RegressTutorial, {}, tutorial_);
  EXPECT_EQ(T(iv::State).Real(), 0);

  // Ending at 37 or later leaves the chosen character; at 36 or earlier the tutorial one goes.
  for (double state : {37.0, 36.0}) {
    CInstance* player = Make(oPlayer);
    Global(gv::Player) = player->id;
    SetState(state);
    On(tutorial_->id, iv::Progress) = 2;
    On(tutorial_->id, iv::DialogueIndex) = 2;
    On(tutorial_->id, iv::SlideProgress) = 2;
    Run(qsl_Script_EndTutorial);
    EXPECT_EQ(T(iv::State).Real(), 0);
    EXPECT_EQ(T(iv::Progress).Real(), 0);
    EXPECT_EQ(T(iv::DialogueIndex).Real(), 2);
    EXPECT_EQ(T(iv::SlideProgress).Real(), 2);
    EXPECT_EQ(Run(qsl_Script_Exists, {player->id}).Real(), state > 36 ? 1 : 0) << state;
  }
}

}  // namespace
