// The tutorial director's frame and step blocks as tables: what every frame resets whatever the
// step, which label each step puts on which thing, and the clocks, distances and places of the
// step blocks that need no input (their thresholds at, below and above each stated value).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/tutorial_scripts.h"
#include "game/generated/ui_scripts.h"
#include "game/generated/world_scripts.h"
#include "game/generated/builtins.h"
#include "game/script/script.h"
#include "game/support/camera_fixture.h"
#include "drawing_states.h"

using namespace game;

namespace {

class TutorialDirectorTest : public CameraTest {
 protected:
  TutorialDirectorTest() {
    tutorial_ = Make(oTutorial);
    Run(qsl_Object_oTutorial_Create_0, {}, tutorial_);
    On(tutorial_->id, iv::TipCount) = 0;
    On(tutorial_->id, iv::DialogueCount) = 0;
    On(tutorial_->id, iv::RemoteControlY) = -1;
    On(menu_->id, iv::Mode) = "Game";
    On(menu_->id, iv::HUD) = 1;
    On(camera_->id, iv::CurrentZoom) = 1;
    Global(gv::TutorialColour) = 255;
    player_ = Make(oPlayer);
    Global(gv::Player) = player_->id;
    music_ = Make(oMusic);
  }

  Value T(InstanceSlot s) { return On(tutorial_->id, s); }
  double TR(InstanceSlot s) { return Value(On(tutorial_->id, s)).Real(); }
  void SetState(double s) { On(tutorial_->id, iv::State) = s; }
  void Step() { Run(qsl_Object_oTutorial_Step_0, {}, tutorial_); }
  std::vector<std::string> Texts() {
    std::vector<std::string> texts;
    for (const char* call : {"draw_text", "draw_text_ext"})
      for (const HostCall& c : host_.Calls(call)) texts.push_back(c.args.at(2));
    return texts;
  }
  std::vector<std::string> TipTexts() {
    std::vector<std::string> texts;
    for (int i = 0; i < static_cast<int>(TR(iv::TipCount)); ++i) texts.push_back(Value(T(iv::TipText)[i]).Text());
    return texts;
  }

  CInstance* tutorial_;
  CInstance* player_;
  CInstance* music_;
};

// Every frame, whatever the step: pause allowed, fast motion barred below step 26, the peace
// signal from step 28 to 33, an empty tip list with its rows 45 apart from 100 below the middle,
// no dialogue, and the inventory's remote-control row forgotten. Steps between whole numbers run
// no block, so they show the frame alone.
TEST_F(TutorialDirectorTest, TheFrameOfEveryStep) {
  const struct {
    double state;
    double fastMo, peace;
  } cases[] = {{0, 1, 0},      {0.5, 0, 0},  {25.5, 0, 0}, {25.9, 0, 0}, {26.5, 1, 0}, {27.5, 1, 0},
               {27.9, 1, 0},   {28.5, 1, 1}, {32.5, 1, 1}, {33.5, 1, 0}, {36.5, 1, 0}, {37.5, 1, 0},
               {41.5, 1, 0},   {42, 1, 0},   {-2, 0, 0}};
  for (const auto& c : cases) {
    SetState(c.state);
    On(tutorial_->id, iv::CanPause) = 0;
    On(tutorial_->id, iv::CanFastMo) = 7;
    On(tutorial_->id, iv::TipCount) = 5;
    On(tutorial_->id, iv::TipHeight) = 3;
    On(tutorial_->id, iv::DialogueCount) = 4;
    On(tutorial_->id, iv::RemoteControlY) = 300;
    On(music_->id, iv::PeaceSignal) = 0;
    Step();
    EXPECT_EQ(TR(iv::State), c.state);
    EXPECT_EQ(TR(iv::CanPause), 1) << c.state;
    EXPECT_EQ(TR(iv::CanFastMo), c.fastMo) << c.state;
    EXPECT_EQ(Value(On(music_->id, iv::PeaceSignal)).Real(), c.peace) << c.state;
    EXPECT_EQ(TR(iv::TipCount), 0) << c.state;
    EXPECT_EQ(TR(iv::TipHeight), 45) << c.state;
    EXPECT_EQ(TR(iv::xScale), View().wport / 2);
    EXPECT_EQ(TR(iv::yScale), View().hport / 2);
    EXPECT_EQ(TR(iv::TopTipY), View().hport / 2 + 100) << c.state;
    EXPECT_EQ(TR(iv::DialogueCount), 0) << c.state;
    EXPECT_EQ(TR(iv::RemoteControlY), -1) << c.state;
  }
  // Past step 36 a missing character restarts nothing.
  Global(gv::Player) = oNoone;
  for (double state : {37.0, 37.5, 0.0}) {
    SetState(state);
    Step();
    EXPECT_EQ(TR(iv::State), state);
    EXPECT_EQ(TR(iv::RemoteControlY), -1) << state;
  }
}

// The labels of each step, on the things the step is about; every other step draws none.
TEST_F(TutorialDirectorTest, EachStepLabelsItsThings) {
  CInstance* ship = Make(oShip);
  CInstance* pilot = Make(oPerson);
  On(ship->id, iv::MyPilot) = pilot->id;
  On(tutorial_->id, iv::TutorialShip) = ship->id;
  for (InstanceSlot s : {iv::Airlock, iv::Keycard, iv::FirstGuard, iv::FirstGuardsGun, iv::LockedDoor,
                         iv::BridgeModule, iv::ExitWindow, iv::VevereSeatMarker})
    On(tutorial_->id, s) = Make(oTutorialMarker)->id;
  CInstance* windowModule = Make(oTutorialMarker);
  CInstance* glass = Make(oTutorialMarker);
  On(windowModule->id, iv::MyWindow) = glass->id;
  On(tutorial_->id, iv::WindowModule) = windowModule->id;
  CInstance* home = Make(oStation);
  Global(gv::HomeStation) = home->id;
  Global(gv::HomeStationName) = "Haven";
  for (int32_t o : {oFoundryCharacter, oPracticeTerminal, oMissionComputer, oStationDockLift}) Make(o);
  On(tutorial_->id, iv::SlideProgress) = 1;
  View().hview = 1080;
  using Labels = std::vector<std::string>;
  const struct {
    double state;
    Labels texts;
  } cases[] = {
      {3, {}},
      {4, {"Dock here"}},
      {5, {"Dock here"}},
      {4 + 1e-12, {"Dock here"}},
      {6, {}},
      {7, {"You need this keycard"}},
      {8, {}},
      {13, {}},
      {14, {"Hit this guy"}},
      {15, {"Take his gun", "This door is locked"}},
      {16, {}},
      {20, {}},
      {21, {"Hit the captain"}},
      {22, {"Take the helm"}},
      {23, {}},
      {24, {}},
      {25, {"Break the glass"}},
      {26, {}},
      {27, {}},
      {28, {"Haven"}},
      {29, {}},
      {30, {"Home"}},
      {31, {}},
      {32, {"Catch yourself"}},
      {33, {"Dock here"}},
      {34, {"Talk to Breaker"}},
      {35, {}},
      {36, {"Retire"}},
      {37, {}},
      {38, {"Practice being cool"}},
      {39, {"Take an Easy mission", "Other practice sims"}},
      {40, {"Leave when you're ready"}},
      {41, {}},
      {0, {}},
  };
  for (const auto& c : cases) {
    SetState(c.state);
    host_.ClearCalls();
    Run(qsl_Object_oTutorial_Draw_64, {}, tutorial_);
    EXPECT_EQ(Texts(), c.texts) << c.state;
  }
  // Each label's words in the tutorial's colour, both of a step with two.
  SetState(15);
  host_.ClearCalls();
  Run(qsl_Object_oTutorial_Draw_64, {}, tutorial_);
  {
    const std::vector<StatedDraw> draws = DrawsWithState(host_.AllCalls());
    for (const char* label : {"Take his gun", "This door is locked"})
      EXPECT_EQ(TheText(draws, label).colour, ColourText(Value(Global(gv::TutorialColour)).Real())) << label;
    EXPECT_NE(ColourText(Value(Global(gv::TutorialColour)).Real()), "16777215");
  }
  // The glass gone, step 25 asks for the jump instead.
  host_.Destroy(glass);
  SetState(25);
  host_.ClearCalls();
  Run(qsl_Object_oTutorial_Draw_64, {}, tutorial_);
  EXPECT_EQ(Texts(), Labels{"Throw yourself into space"});
  // Step 39's labels only while the view is under 10000 high.
  for (const auto& [height, shown] : std::vector<std::pair<double, bool>>{{9999, true}, {10000, false}, {10001, false}}) {
    View().hview = height;
    SetState(39);
    host_.ClearCalls();
    Run(qsl_Object_oTutorial_Draw_64, {}, tutorial_);
    EXPECT_EQ(Texts().size(), shown ? 2u : 0u) << height;
  }
  View().hview = 1080;
  // A label on a thing that is gone is not drawn.
  for (CInstance* in : InstancesOf(oTutorialMarker))
    if (in->id == static_cast<int32_t>(TR(iv::VevereSeatMarker))) host_.Destroy(in);
  SetState(36);
  host_.ClearCalls();
  Run(qsl_Object_oTutorial_Draw_64, {}, tutorial_);
  EXPECT_TRUE(Texts().empty());
}

// Step 1: the wide view for 1.5 s, then the close one; on to step 2 after 3.5 s.
TEST_F(TutorialDirectorTest, StepOneHoldsTheWideViewThenMovesOn) {
  const struct {
    double progressBefore;
    double state;
  } cases[] = {{0, 1}, {3.4, 1}, {3.5 - 1.0 / 60, 1}, {3.5, 2}, {3.6, 2}};
  for (const auto& c : cases) {
    SetState(1);
    On(tutorial_->id, iv::Progress) = c.progressBefore;
    Step();
    EXPECT_EQ(TR(iv::State), c.state) << c.progressBefore;
  }
}

// Step 4: the thrust tip 200 below the middle; on only after a full second within 350000 of the
// tutorial ship.
TEST_F(TutorialDirectorTest, StepFourWaitsASecondAndForTheShipsNeighbourhood) {
  CInstance* ship = Make(oShip);
  On(tutorial_->id, iv::TutorialShip) = ship->id;
  CInstance* pod = Make(oPlayerShip);
  Global(gv::PlayerShip) = pod->id;
  const struct {
    double progress, distance;
    double state, dontStraighten;
  } cases[] = {{0, 100, 4, 1},         {0.9, 100, 4, 1},         {1, 100, 5, 0},
               {2, 349999, 5, 0},      {2, 350000, 4, 0},        {2, 350001, 4, 0}};
  for (const auto& c : cases) {
    SetState(4);
    On(tutorial_->id, iv::Progress) = c.progress;
    On(pod->id, iv::DontStraightenSignal) = 0;
    ship->x = 0;
    ship->y = 0;
    pod->x = static_cast<float>(c.distance);
    pod->y = 0;
    Step();
    EXPECT_EQ(TR(iv::State), c.state) << c.progress << " " << c.distance;
    EXPECT_EQ(Value(On(pod->id, iv::DontStraightenSignal)).Real(), c.dontStraighten) << c.progress;
    EXPECT_EQ(TipTexts(), std::vector<std::string>{"(Hold) Thrust"});
    EXPECT_EQ(TR(iv::TopTipY), View().hport / 2 + 200);
    EXPECT_EQ(Value(T(iv::TipX)[0]).Real(), View().wport / 2);
  }
}

// Step 5: the brake always, the thrust too after 3 s, 200 below the middle.
TEST_F(TutorialDirectorTest, StepFiveAddsTheThrustTipAfterThreeSeconds) {
  CInstance* ship = Make(oShip);
  On(tutorial_->id, iv::TutorialShip) = ship->id;
  On(player_->id, iv::Parent) = player_->id;
  using Tips = std::vector<std::string>;
  for (const auto& [progress, tips] : std::vector<std::pair<double, Tips>>{
           {0, {"(Hold) Brake"}}, {3, {"(Hold) Brake"}}, {3.01, {"(Hold) Thrust", "(Hold) Brake"}}}) {
    SetState(5);
    On(tutorial_->id, iv::Progress) = progress;
    Step();
    EXPECT_EQ(TipTexts(), tips) << progress;
    EXPECT_EQ(TR(iv::TopTipY), View().hport / 2 + 200);
    EXPECT_EQ(Value(T(iv::TipY)[0]).Real(), View().hport / 2 + 200) << progress;
    EXPECT_EQ(TR(iv::State), 5);
  }
}

// Step 6: four move tips 400 left of the middle, starting two rows above it; on once the
// character is past 704 along the ship.
TEST_F(TutorialDirectorTest, StepSixWalksPast704) {
  for (const auto& [fore, state] : std::vector<std::pair<double, double>>{{0, 6}, {704, 6}, {704.5, 7}, {900, 7}}) {
    SetState(6);
    On(player_->id, iv::Fore) = fore;
    Step();
    EXPECT_EQ(TR(iv::State), state) << fore;
    EXPECT_EQ(TipTexts(), (std::vector<std::string>{"Move up", "Move left", "Move down", "Move right"}));
    EXPECT_EQ(TR(iv::TopTipY), View().hport / 2 - 90);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(Value(T(iv::TipX)[i]).Real(), View().wport / 2 - 400);
      EXPECT_EQ(Value(T(iv::TipY)[i]).Real(), View().hport / 2 - 90 + 45 * i);
    }
  }
}

// Step 7: "Pause now" only after 2 s; the inventory opened is the pause.
TEST_F(TutorialDirectorTest, StepSevenAsksForThePauseAfterTwoSeconds) {
  CInstance* ship = Make(oShip);
  On(tutorial_->id, iv::TutorialShip) = ship->id;
  for (const auto& [progress, tipped] : std::vector<std::pair<double, bool>>{{0, false}, {2, false}, {2.01, true}}) {
    SetState(7);
    On(tutorial_->id, iv::Progress) = progress;
    Step();
    EXPECT_EQ(TipTexts().size(), tipped ? 1u : 0u) << progress;
    EXPECT_EQ(TR(iv::State), 7);
  }
  On(menu_->id, iv::Mode) = "Inventory";
  SetState(7);
  Step();
  EXPECT_EQ(TR(iv::State), 8);
}

// Step 27: the logo fades in four times a second, holds, fades out from 3 s to 6 s; on after 7 s.
TEST_F(TutorialDirectorTest, StepTwentySevenFadesTheLogoInAndOut) {
  const double dt = 1.0 / 60;
  const struct {
    double progressBefore;
    double alpha, state;
  } cases[] = {{0.05, (0.05 + dt) * 4, 27}, {0.3, 1, 27}, {3 - dt, 1, 27},       {3.5 - dt, 5.0 / 6, 27},
               {4.5 - dt, 0.5, 27},        {6 - dt, 0, 27}, {6.5, 0, 27},       {7 - dt, 0, 27},
               {7, 0, 28}};
  for (const auto& c : cases) {
    SetState(27);
    On(tutorial_->id, iv::Progress) = c.progressBefore;
    Step();
    EXPECT_NEAR(TR(iv::LogoAlpha), c.alpha, 1e-6) << c.progressBefore;
    EXPECT_EQ(TR(iv::State), c.state) << c.progressBefore;
    EXPECT_EQ(TR(iv::CanPause), 0);
  }
}

// Step 28: the story after a second, 300 above the bottom, its six lines; its key tip 100 below
// the dialogue's top.
TEST_F(TutorialDirectorTest, StepTwentyEightTellsTheStoryAfterASecond) {
  Global(gv::HomeStationName) = "Haven";
  for (const auto& [progress, told] : std::vector<std::pair<double, bool>>{{0, false}, {1 - 1.0 / 60, false}, {1, true}}) {
    SetState(28);
    On(tutorial_->id, iv::Progress) = progress;
    On(tutorial_->id, iv::DialogueTop) = 0;
    Step();
    EXPECT_EQ(TR(iv::DialogueCount), told ? 6 : 0) << progress;
    EXPECT_EQ(TR(iv::DialogueTop), told ? View().hport - 300 : 0) << progress;
    if (!told) continue;
    EXPECT_EQ(TR(iv::TopTipY), View().hport - 200);
    EXPECT_EQ(TipTexts(), std::vector<std::string>{""});
    EXPECT_EQ(Value(T(iv::Dialogue)[0]).Text().rfind("Haven. ", 0), 0u);
    EXPECT_EQ(TR(iv::State), 28);
  }
}

// Step 31: the pause tip until the inventory has drawn its remote-control row, then the click
// tip 8 above that row and 685 left of the right edge; on once the camera follows the pod.
TEST_F(TutorialDirectorTest, StepThirtyOnePointsAtTheRemoteControlRow) {
  SetState(31);
  Step();
  EXPECT_EQ(TipTexts(), std::vector<std::string>{"Pause"});
  EXPECT_EQ(Value(T(iv::TipX)[0]).Real(), View().wport / 2);
  // The row is written by the inventory drawing between two steps; the frame forgets it only
  // after the block.
  On(camera_->id, iv::Object) = oPlayerShip;
  SetState(31);
  On(tutorial_->id, iv::RemoteControlY) = 400;
  Step();
  EXPECT_EQ(TR(iv::State), 32);
  EXPECT_EQ(TipTexts(), std::vector<std::string>{"Click to remote control your pod >"});
  EXPECT_EQ(TR(iv::TopTipY), 392);
  EXPECT_EQ(Value(T(iv::TipX)[0]).Real(), View().wport - 685);
}

// Steps 34 and 35: the bar conversation begins, then ends.
TEST_F(TutorialDirectorTest, StepsThirtyFourAndFiveFollowTheDialog) {
  const struct {
    double state;
    const char* mode;
    double after;
  } cases[] = {{34, "Game", 34}, {34, "Dialog", 35}, {35, "Dialog", 35}, {35, "Game", 36}};
  for (const auto& c : cases) {
    SetState(c.state);
    On(menu_->id, iv::Mode) = c.mode;
    Step();
    EXPECT_EQ(TR(iv::State), c.after) << c.state << " " << c.mode;
  }
}

// Step 2: the four opening lines in a box 300 above the bottom, the key tip 100 below its top
// once half a second has passed or a line was read; on once every line was read.
TEST_F(TutorialDirectorTest, StepTwoTellsFourLinesAndWaitsForThemAll) {
  const double dt = 1.0 / 60;
  const struct {
    double progressBefore, index;
    bool tip;
    double state;
  } cases[] = {{0, 0, false, 2}, {0.5 - dt, 0, false, 2}, {0.5, 0, true, 2}, {0, 1, true, 2},
               {0, 3, true, 2},  {0, 4, true, 3},         {0, 5, true, 3}};
  for (const auto& c : cases) {
    SetState(2);
    On(tutorial_->id, iv::Progress) = c.progressBefore;
    On(tutorial_->id, iv::DialogueIndex) = c.index;
    Step();
    EXPECT_EQ(TR(iv::State), c.state) << c.progressBefore << " " << c.index;
    if (c.state != 2) continue;
    EXPECT_EQ(TR(iv::DialogueCount), 4);
    EXPECT_EQ(TR(iv::DialogueTop), View().hport - 300);
    EXPECT_EQ(TR(iv::TopTipY), View().hport - 200);
    EXPECT_EQ(TipTexts(), c.tip ? std::vector<std::string>{""} : std::vector<std::string>{}) << c.progressBefore;
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(Value(T(iv::Dialogue)[i]).Text().empty()) << i;
  }
}

// Step 3: after a second with no pod, one is made 2000 above the character, falling toward it
// 4000 faster than the character, nose down; a pod already there is kept.
TEST_F(TutorialDirectorTest, StepThreeSendsThePodAfterASecond) {
  player_->x = 500;
  player_->y = 7000;
  On(player_->id, iv::xSpeed) = 30;
  On(player_->id, iv::ySpeed) = -20;
  Global(gv::PlayerShip) = oNoone;
  for (double progress : {0.0, 1 - 1.0 / 60}) {
    SetState(3);
    On(tutorial_->id, iv::Progress) = progress;
    Step();
    EXPECT_TRUE(InstancesOf(oPlayerShip).empty()) << progress;
  }
  SetState(3);
  On(tutorial_->id, iv::Progress) = 1;
  Step();
  const std::vector<CInstance*> pods = InstancesOf(oPlayerShip);
  ASSERT_EQ(pods.size(), 1u);
  CInstance* pod = pods[0];
  EXPECT_EQ(Value(Global(gv::PlayerShip)).Real(), pod->id);
  EXPECT_EQ(pod->x, 500);
  EXPECT_EQ(pod->y, 5000);
  EXPECT_EQ(Value(On(pod->id, iv::ySpeed)).Real(), 3980);
  EXPECT_EQ(Value(On(pod->id, iv::xSpeed)).Real(), 30);
  EXPECT_EQ(Value(On(pod->id, iv::MyImageAngle)).Real(), 270);
  EXPECT_EQ(TR(iv::State), 3);
  Step();
  EXPECT_EQ(InstancesOf(oPlayerShip).size(), 1u) << "the pod is made once";
  // Aboard the pod: the camera follows it, moved 400000 along x, and on to step 4.
  On(player_->id, iv::Controlling) = pod->id;
  On(pod->id, iv::xReal) = 1000;
  SetState(3);
  Step();
  EXPECT_EQ(TR(iv::State), 4);
  EXPECT_EQ(Value(On(camera_->id, iv::Object)).Real(), oPlayerShip);
  EXPECT_EQ(Value(On(pod->id, iv::xReal)).Real(), 401000);
  EXPECT_EQ(pod->x, 401000);
}

// The tips as drawn once slid in: a black icon box 46 by 47 round the control's icon, 30 left of
// the tip and 8 down; the text box at the tip's place, 110 wide at least each,
// or all as wide as the widest text; the logo 100 above the bottom at 80 % of the port's width;
// the dialogue under the tutorial character's name.
TEST_F(TutorialDirectorTest, TheTipsIconBoxesTextBoxesLogoAndDialogue) {
  On(tutorial_->id, iv::SlideProgress) = 1;
  On(tutorial_->id, iv::TopTipY) = 300;
  On(tutorial_->id, iv::TipHeight) = 45;
  On(tutorial_->id, iv::TipCount) = 0;
  Run(qsl_Script_ShowTutorialTip, {"Go", 400, 5}, tutorial_);
  Run(qsl_Script_ShowTutorialTip, {"Up", 200}, tutorial_);
  host_.ClearCalls();
  DeviceCalls().clear();
  Run(qsl_Object_oTutorial_Draw_64, {}, tutorial_);
  std::vector<std::vector<double>> rectangles;
  for (const HostCall& c : host_.Calls("draw_rectangle")) {
    std::vector<double> r;
    for (size_t i = 0; i < 4; ++i) r.push_back(std::stod(c.args.at(i)));
    rectangles.push_back(r);
  }
  ASSERT_EQ(rectangles.size(), 3u);
  EXPECT_EQ(rectangles[0], (std::vector<double>{347, 285, 393, 332}));
  EXPECT_EQ(rectangles[1][0], 400 - 15);
  EXPECT_EQ(rectangles[1][1], 300 - 15);
  EXPECT_EQ(rectangles[1][2], 400 - 15 + 110 + 30);
  EXPECT_EQ(rectangles[2][0], 200 - 15);
  EXPECT_EQ(rectangles[2][1], 345 - 15);
  EXPECT_EQ(rectangles[2][2], 200 - 15 + 110 + 30);
  // One width for all: the widest text's, under 110 for these.
  On(tutorial_->id, iv::UseMaxWidth) = 1;
  host_.ClearCalls();
  Run(qsl_Object_oTutorial_Draw_64, {}, tutorial_);
  const std::vector<HostCall> texts = host_.Calls("draw_text_ext");
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].args.at(4), texts[1].args.at(4));
  EXPECT_LT(std::stod(texts[0].args.at(4)), 110);
  // No HUD: no tips.
  On(menu_->id, iv::HUD) = 0;
  host_.ClearCalls();
  Run(qsl_Object_oTutorial_Draw_64, {}, tutorial_);
  EXPECT_TRUE(host_.Calls("draw_rectangle").empty());
  On(menu_->id, iv::HUD) = 1;
  // The logo and the dialogue.
  On(tutorial_->id, iv::TipCount) = 0;
  On(tutorial_->id, iv::LogoAlpha) = 0.5;
  On(tutorial_->id, iv::DialogueCount) = 1;
  On(tutorial_->id, iv::DialogueIndex) = 0;
  On(tutorial_->id, iv::Dialogue)[0] = "A line";
  host_.ClearCalls();
  DeviceCalls().clear();
  Run(qsl_Object_oTutorial_Draw_64, {}, tutorial_);
  bool logo = false;
  for (const CameraCall& c : DeviceCalls("draw_sprite_ext"))
    if (std::stod(c.args.at(3)) == View().hport - 100 && std::stod(c.args.at(8)) == 0.5) logo = true;
  EXPECT_TRUE(logo);
  bool named = false;
  for (const std::string& t : Texts()) named = named || t == "RURUV AVERUZ";
  EXPECT_TRUE(named);
}

// The tutorial ship's people and markers as the first-ship steps look at them: both guards up,
// the captain at the helm, the player aboard.
class TutorialAboardTest : public TutorialDirectorTest {
 protected:
  TutorialAboardTest() {
    ship_ = Make(oShip);
    On(tutorial_->id, iv::TutorialShip) = ship_->id;
    On(player_->id, iv::Parent) = ship_->id;
    for (InstanceSlot s : {iv::FirstGuard, iv::SecondGuard}) {
      CInstance* guard = Make(oPerson);
      On(guard->id, iv::State) = "Patrolling";
      On(guard->id, iv::Conscious) = 1;
      On(tutorial_->id, s) = guard->id;
    }
    pilot_ = Make(oPerson);
    On(pilot_->id, iv::Conscious) = 1;
    On(ship_->id, iv::MyPilot) = pilot_->id;
    for (InstanceSlot s : {iv::HitFirstGuardMarker, iv::AmbushMarker, iv::LockedDoor, iv::BridgeModule, iv::Hammer,
                           iv::FirstGuardsGun}) {
      CInstance* thing = Make(oTutorialMarker);
      On(thing->id, iv::On) = 0;
      On(thing->id, iv::Owner) = oNoone;
      On(tutorial_->id, s) = thing->id;
    }
    for (InstanceSlot s : {iv::PrimaryItem, iv::SecondaryItem, iv::Controlling}) On(player_->id, s) = oNoone;
  }
  CInstance* Thing(InstanceSlot s) {
    for (CInstance* in : InstancesOf(oTutorialMarker))
      if (in->id == static_cast<int32_t>(TR(s))) return in;
    return nullptr;
  }
  CInstance* ship_;
  CInstance* pilot_;
};

// Step 12: the marker behind the first guard lit; on within 48 of it.
TEST_F(TutorialAboardTest, StepTwelveWalksBehindTheGuard) {
  CInstance* marker = Thing(iv::HitFirstGuardMarker);
  marker->x = 100;
  for (const auto& [x, state] : std::vector<std::pair<float, double>>{{0, 12}, {52, 12}, {52.5f, 13}, {100, 13}}) {
    SetState(12);
    player_->x = x;
    On(marker->id, iv::On) = 0;
    Step();
    EXPECT_EQ(TR(iv::State), state) << x;
    EXPECT_EQ(Value(On(marker->id, iv::On)).Real(), 1);
  }
}

// Step 16, paused: the tip for the gun already on the main attack 140 from the top, else 215.
TEST_F(TutorialAboardTest, StepSixteenPlacesItsTipByWhereTheGunIs) {
  On(menu_->id, iv::Mode) = "Inventory";
  for (const auto& [onMain, top] : std::vector<std::pair<bool, double>>{{true, 140}, {false, 215}}) {
    SetState(16);
    On(player_->id, iv::PrimaryItem) = onMain ? T(iv::FirstGuardsGun) : Value(oNoone);
    Step();
    ASSERT_EQ(TipTexts().size(), 1u);
    EXPECT_EQ(TR(iv::TopTipY), top);
    EXPECT_EQ(Value(T(iv::TipX)[0]).Real(), 410);
    EXPECT_EQ(TR(iv::State), 16);
  }
  On(player_->id, iv::SecondaryItem) = T(iv::FirstGuardsGun);
  SetState(16);
  Step();
  EXPECT_EQ(TR(iv::State), 17);
}

// Step 17, the gun on the right click: the ambush spot lit while farther than 48, the aiming tip
// within it.
TEST_F(TutorialAboardTest, StepSeventeenLightsTheAmbushSpotUntilThere) {
  CInstance* marker = Thing(iv::AmbushMarker);
  marker->x = 100;
  On(player_->id, iv::SecondaryItem) = T(iv::FirstGuardsGun);
  for (const auto& [x, lit] : std::vector<std::pair<float, bool>>{{0, true}, {51.5f, true}, {52, false}, {100, false}}) {
    SetState(17);
    player_->x = x;
    On(marker->id, iv::On) = 0;
    Step();
    EXPECT_EQ(Value(On(marker->id, iv::On)).Real(), lit ? 1 : 0) << x;
    EXPECT_EQ(TipTexts().size(), lit ? 0u : 1u) << x;
    EXPECT_EQ(TR(iv::State), 17);
  }
  // Without the gun there, back a step.
  On(player_->id, iv::SecondaryItem) = oNoone;
  SetState(17);
  Step();
  EXPECT_EQ(TR(iv::State), 16);
}

// Step 18, the second guard confronting and the menu closed: the game pauses itself when his
// reaction is due within two frames' worth of game seconds, and asks for the pause otherwise; in
// the next frame the open menu moves the lesson on. Before he confronts, the tip says when.
TEST_F(TutorialAboardTest, StepEighteenPausesForThePlayerWhenTheReactionIsDue) {
  CInstance* guard = InstancesOf(oPerson)[1];
  ASSERT_EQ(guard->id, static_cast<int32_t>(TR(iv::SecondGuard)));
  Global(gv::TimeScale) = 1;
  MakeInventoryScreenReachable(host_);
  On(ship_->id, iv::ContentsCount) = 0;
  const double frame = 1.0 / 60;
  On(guard->id, iv::PreviousState) = "Confronting";
  const struct {
    double reaction;
    bool paused;
  } cases[] = {{0, true}, {frame, true}, {1.5 * frame, true}, {2 * frame - 0.001, true},
               {2 * frame, false}, {2 * frame + 0.001, false}, {1, false}};
  for (const auto& c : cases) {
    SetState(18);
    On(menu_->id, iv::Mode) = "Game";
    On(guard->id, iv::SecondsUntilReaction) = c.reaction;
    Step();
    EXPECT_EQ(Value(On(menu_->id, iv::Mode)).Text(), c.paused ? "Inventory" : "Game") << c.reaction;
    EXPECT_EQ(TipTexts(), c.paused ? std::vector<std::string>{} : std::vector<std::string>{"Pause now!"}) << c.reaction;
    EXPECT_EQ(TR(iv::State), 18) << c.reaction;
  }
  // Twice the frame's game seconds: at half speed the same wait is not yet due.
  Global(gv::TimeScale) = 0.5;
  SetState(18);
  On(menu_->id, iv::Mode) = "Game";
  On(guard->id, iv::SecondsUntilReaction) = 1.5 * frame;
  Step();
  EXPECT_EQ(Value(On(menu_->id, iv::Mode)).Text(), "Game");
  Global(gv::TimeScale) = 1;
  On(menu_->id, iv::Mode) = "Inventory";
  SetState(18);
  Step();
  EXPECT_EQ(TR(iv::State), 19);
  // Not yet confronting: the tip only while the menu is closed, and the step waits.
  On(guard->id, iv::PreviousState) = "Patrolling";
  for (const auto& [mode, tips] : std::vector<std::pair<std::string, std::vector<std::string>>>{
           {"Game", {"Pause when he reaches you"}}, {"Inventory", {}}}) {
    SetState(18);
    On(menu_->id, iv::Mode) = mode;
    On(guard->id, iv::SecondsUntilReaction) = 0;
    Step();
    EXPECT_EQ(TipTexts(), tips) << mode;
    EXPECT_EQ(Value(On(menu_->id, iv::Mode)).Text(), mode);
    EXPECT_EQ(TR(iv::State), 18) << mode;
  }
}

// Steps 8 and 10 in the inventory: the tip beside the list, 8 above its top, at 200 and at 120,
// hidden while the mouse is over one of the list's buttons.
TEST_F(TutorialAboardTest, TheInventoryListTipsSitEightAboveTheList) {
  On(menu_->id, iv::Mode) = "Inventory";
  On(player_->id, iv::ItemTopY) = 300;
  const struct {
    double state;
    bool overButton;
    const char* text;
    double x;
  } cases[] = {{8, false, "< You can click items in this list to teleport them to you", 200},
               {8, true, nullptr, 0},
               {10, false, "< Teleport your Facebreaker to you", 120},
               {10, true, nullptr, 0}};
  for (const auto& c : cases) {
    SetState(c.state);
    On(player_->id, iv::CursorIsOverAnyInventoryButtonsState) = c.overButton ? 1 : 0;
    Step();
    EXPECT_EQ(TR(iv::TopTipY), 300 - 8) << c.state << " " << c.overButton;
    if (c.text) {
      EXPECT_EQ(TipTexts(), std::vector<std::string>{c.text}) << c.state;
      EXPECT_EQ(Value(T(iv::TipX)[0]).Real(), c.x) << c.state;
    } else {
      EXPECT_TRUE(TipTexts().empty()) << c.state;
    }
    EXPECT_EQ(TR(iv::State), c.state);
  }
}

// Step 20 stops game time at priority 1, at once; a request of a higher priority already standing
// keeps its own.
TEST_F(TutorialAboardTest, StepTwentyStopsTimeAtPriorityOne) {
  On(time_->id, iv::CurrentTimeScalePriority) = 0;
  On(time_->id, iv::TargetTimeScale) = 1;
  SetState(20);
  Step();
  EXPECT_EQ(Value(On(time_->id, iv::TargetTimeScale)).Real(), 0);
  EXPECT_EQ(Value(On(time_->id, iv::CurrentTimeScalePriority)).Real(), 1);
  EXPECT_EQ(Value(On(time_->id, iv::TimeScaleChangePerSecond)).Real(), 100);
  On(time_->id, iv::CurrentTimeScalePriority) = 2;
  On(time_->id, iv::TargetTimeScale) = 0.5;
  SetState(20);
  Step();
  EXPECT_EQ(Value(On(time_->id, iv::TargetTimeScale)).Real(), 0.5);
}

// Step 17 at the ambush spot: the shot is aimed with the main attack when the gun is on it too,
// else with the right click; holding that control turns the prompt into the one to release.
TEST_F(TutorialAboardTest, StepSeventeenAimsWithTheAttackTheGunIsOn) {
  CInstance* marker = Thing(iv::AmbushMarker);
  marker->x = 0;
  player_->x = 10;
  On(player_->id, iv::SecondaryItem) = T(iv::FirstGuardsGun);
  On(controls_->id, iv::ControlBeingConfigured) = -1;
  On(controls_->id, iv::ControlCount) = 3;
  On(controls_->id, iv::Attack) = 1;
  On(controls_->id, iv::SecondaryAttack) = 2;
  const struct {
    bool gunOnMain;
    int held;
    const char* text;
    double control;
  } cases[] = {{true, 0, "Hold to aim shot (anywhere)", 1},  {true, 1, "Release to fire (anywhere)", 1},
               {true, 2, "Hold to aim shot (anywhere)", 1},  {false, 0, "Hold to aim shot (anywhere)", 2},
               {false, 2, "Release to fire (anywhere)", 2},  {false, 1, "Hold to aim shot (anywhere)", 2}};
  for (const auto& c : cases) {
    SetState(17);
    On(player_->id, iv::PrimaryItem) = c.gunOnMain ? T(iv::FirstGuardsGun) : Value(oNoone);
    for (int control = 0; control < 3; ++control) {
      On(controls_->id, iv::ControlsDown)[control] = control == c.held ? 1 : 0;
      On(controls_->id, iv::ControlsPressed)[control] = 0;
      On(controls_->id, iv::ControlsReleased)[control] = 0;
    }
    Step();
    EXPECT_EQ(TipTexts(), std::vector<std::string>{c.text}) << c.gunOnMain << " " << c.held;
    EXPECT_EQ(Value(T(iv::TipControl)[0]).Real(), c.control) << c.gunOnMain << " " << c.held;
    EXPECT_EQ(TR(iv::State), 17);
  }
}

// Step 19: the pause lesson's tips 120 below the middle and 20 more after the first; on once past
// the locked door after a second with the second guard down.
TEST_F(TutorialAboardTest, StepNineteenTeachesPausingAndWaitsAtTheDoor) {
  On(menu_->id, iv::Mode) = "Inventory";
  CInstance* door = Thing(iv::LockedDoor);
  On(door->id, iv::Starboard) = 50;
  SetState(19);
  Step();
  ASSERT_EQ(TipTexts().size(), 4u);
  EXPECT_EQ(Value(T(iv::TipY)[0]).Real(), View().hport / 2 + 120);
  EXPECT_EQ(Value(T(iv::TipX)[0]).Real(), View().wport / 2 - 160);
  EXPECT_EQ(Value(T(iv::TipY)[1]).Real(), View().hport / 2 + 140 + 45);
  EXPECT_EQ(Value(T(iv::TipX)[1]).Real(), View().wport / 2);
  EXPECT_EQ(TR(iv::Progress), 0) << "the clock runs only with the second guard down";
  On(InstancesOf(oPerson)[1]->id, iv::Conscious) = 0;
  const struct {
    double starboard, progressBefore, state;
  } cases[] = {{50, 1, 20}, {49, 1, 20}, {51, 1, 19}, {50, 1 - 1.0 / 60, 20}, {50, 0.9, 19}};
  for (const auto& c : cases) {
    SetState(19);
    On(tutorial_->id, iv::Progress) = c.progressBefore;
    On(player_->id, iv::Starboard) = c.starboard;
    Step();
    EXPECT_EQ(TR(iv::State), c.state) << c.starboard << " " << c.progressBefore;
  }
}

// Step 20: the alarm rules 220 from the top, 210 left of the middle, game time stopped; the way
// on 100 below the middle, 191 left, from half a real second.
TEST_F(TutorialAboardTest, StepTwentyShowsTheAlarmRules) {
  const double dt = 1.0 / 60;
  for (const auto& [progress, tips] : std::vector<std::pair<double, size_t>>{{0, 1}, {0.5 - dt, 2}, {0.5 - 2 * dt, 1}}) {
    SetState(20);
    On(tutorial_->id, iv::Progress) = progress;
    Step();
    ASSERT_EQ(TipTexts().size(), tips) << progress;
    EXPECT_EQ(Value(T(iv::TipY)[0]).Real(), 220);
    EXPECT_EQ(Value(T(iv::TipX)[0]).Real(), View().wport / 2 - 210);
    EXPECT_NE(TipTexts()[0].find("ALARMS"), std::string::npos);
    if (tips == 2) {
      EXPECT_EQ(Value(T(iv::TipY)[1]).Real(), View().hport / 2 + 100 + 45);
      EXPECT_EQ(Value(T(iv::TipX)[1]).Real(), View().wport / 2 - 191);
    }
    EXPECT_EQ(TR(iv::State), 20);
  }
}

// Steps 21 to 23: on once the captain is down, once at the helm; the course tip 320 above the
// bottom, and back a step when the helm is left.
TEST_F(TutorialAboardTest, TheCaptainTheHelmAndTheCourse) {
  SetState(21);
  Step();
  EXPECT_EQ(TR(iv::State), 21);
  On(pilot_->id, iv::Conscious) = 0;
  Step();
  EXPECT_EQ(TR(iv::State), 22);
  Step();
  EXPECT_EQ(TR(iv::State), 22);
  On(player_->id, iv::Controlling) = T(iv::BridgeModule);
  Step();
  EXPECT_EQ(TR(iv::State), 23);
  Global(gv::HomeStationName) = "Haven";
  Step();
  EXPECT_EQ(TR(iv::State), 23);
  EXPECT_EQ(TipTexts(), std::vector<std::string>{"Set course for Haven"});
  EXPECT_EQ(TR(iv::TopTipY), View().hport - 320);
  On(player_->id, iv::Controlling) = oNoone;
  Step();
  EXPECT_EQ(TR(iv::State), 22);
}

// Step 24: four lines 300 above the bottom; leaving the helm moves on at once.
TEST_F(TutorialAboardTest, StepTwentyFourClosesTheShipsStory) {
  On(player_->id, iv::Controlling) = T(iv::BridgeModule);
  SetState(24);
  Step();
  EXPECT_EQ(TR(iv::State), 24);
  EXPECT_EQ(TR(iv::DialogueCount), 4);
  EXPECT_EQ(TR(iv::DialogueTop), View().hport - 300);
  EXPECT_EQ(TR(iv::TopTipY), View().hport - 200);
  On(tutorial_->id, iv::DialogueIndex) = 4;
  Step();
  EXPECT_EQ(TR(iv::State), 25);
  EXPECT_EQ(Value(On(player_->id, iv::LeavingSeat)).Real(), 1);
  On(player_->id, iv::Controlling) = oNoone;
  SetState(24);
  Step();
  EXPECT_EQ(TR(iv::State), 25);
}

// Step 25: nothing while aboard; adrift, the intro music asked for and on after a second.
TEST_F(TutorialAboardTest, StepTwentyFiveWaitsASecondAdrift) {
  SetState(25);
  On(tutorial_->id, iv::Progress) = 5;
  Step();
  EXPECT_EQ(TR(iv::State), 25);
  EXPECT_EQ(TR(iv::Progress), 5);
  On(player_->id, iv::Parent) = player_->id;
  On(tutorial_->id, iv::Progress) = 0;
  On(music_->id, iv::IntroSignal) = 0;
  Step();
  EXPECT_EQ(Value(On(music_->id, iv::IntroSignal)).Real(), 1);
  EXPECT_EQ(TR(iv::State), 25);
  On(tutorial_->id, iv::Progress) = 1 - 1.0 / 60;
  Step();
  EXPECT_EQ(TR(iv::State), 25);
  On(tutorial_->id, iv::Progress) = 1;
  Step();
  EXPECT_EQ(TR(iv::State), 26);
}

// The view sizes the steps ask the camera for: the wide opening for 1.5 s, the close view of the
// ship, and the wider one once the character is back aboard.
TEST_F(TutorialDirectorTest, TheViewSizesTheStepsAskFor) {
  CInstance* ship = Make(oShip);
  On(tutorial_->id, iv::TutorialShip) = ship->id;
  const struct {
    double state, progressBefore;
    bool aboard;
    double size;
  } cases[] = {{1, 0, false, 2100}, {1, 1.5 - 2.0 / 60, false, 2100}, {1, 1.5 - 1.0 / 60, false, 500}, {1, 1.5, false, 500}, {2, 0, false, 500},
               {3, 0, false, 500},  {5, 0, true, 980},                 {31, 0, false, 500}};
  for (const auto& c : cases) {
    SetState(c.state);
    On(tutorial_->id, iv::Progress) = c.progressBefore;
    On(player_->id, iv::Parent) = c.aboard ? Value(ship->id) : Value(player_->id);
    On(camera_->id, iv::ZoomPriority) = -1e9;
    On(camera_->id, iv::TargetViewSizePower) = 0;
    Step();
    EXPECT_NEAR(std::pow(10, Value(On(camera_->id, iv::TargetViewSizePower)).Real()), c.size, 1e-6)
        << c.state << " " << c.progressBefore;
  }
}

// Step 29: after a second, a liberation ship at the end of a route from 10000 above the home
// station, made once; on after 3 s.
TEST_F(TutorialDirectorTest, StepTwentyNineSendsALiberationShipHome) {
  CInstance* home = Make(oStation, 4000, 9000);
  Global(gv::HomeStation) = home->id;
  const double dt = 1.0 / 60;
  for (double progress : {0.0, 1 - dt}) {
    SetState(29);
    On(tutorial_->id, iv::Progress) = progress;
    Step();
    EXPECT_TRUE(InstancesOf(oLiberationShip).empty()) << progress;
  }
  SetState(29);
  On(tutorial_->id, iv::Progress) = 1;
  Step();
  const std::vector<CInstance*> ships = InstancesOf(oLiberationShip);
  ASSERT_EQ(ships.size(), 1u);
  EXPECT_EQ(ships[0]->x, 4000);
  EXPECT_EQ(ships[0]->y, -1000);
  EXPECT_EQ(TR(iv::LiberationShip), ships[0]->id);
  EXPECT_EQ(Value(On(ships[0]->id, iv::RouteProgress)).Real(), 1);
  EXPECT_EQ(Value(On(ships[0]->id, iv::DestinationStation)).Real(), home->id);
  const Value source = On(ships[0]->id, iv::SourceStation);
  bool marker = false;
  for (CInstance* in : InstancesOf(oTutorialMarker))
    if (in->id == static_cast<int32_t>(source.Real())) marker = in->x == 4000 && in->y == -1000;
  EXPECT_TRUE(marker) << "the route starts at a marker where the ship stands";
  Step();
  EXPECT_EQ(InstancesOf(oLiberationShip).size(), 1u) << "made once";
  for (const auto& [progress, state] : std::vector<std::pair<double, double>>{{3 - dt, 29}, {3, 30}}) {
    SetState(29);
    On(tutorial_->id, iv::Progress) = progress;
    Step();
    EXPECT_EQ(TR(iv::State), state) << progress;
  }
}

// Step 32: the brake tip, 288 left of the middle and 100 above the bottom, only while the pod is
// within its matching distance of the character.
TEST_F(TutorialDirectorTest, StepThirtyTwoOffersTheBrakeWithinMatchingDistance) {
  CInstance* pod = Make(oPlayerShip);
  Global(gv::PlayerShip) = pod->id;
  On(pod->id, iv::CurrentMaxMatchDistance) = 1000;
  for (const auto& [x, tipped] : std::vector<std::pair<float, bool>>{{999, true}, {1000, false}, {1500, false}}) {
    SetState(32);
    pod->x = x;
    Step();
    EXPECT_EQ(TipTexts().size(), tipped ? 1u : 0u) << x;
    EXPECT_EQ(TR(iv::TopTipY), View().hport - 100);
    if (tipped) {
      EXPECT_EQ(Value(T(iv::TipX)[0]).Real(), View().wport / 2 - 288);
    }
    EXPECT_EQ(TR(iv::State), 32);
  }
  On(player_->id, iv::Controlling) = pod->id;
  SetState(32);
  Step();
  EXPECT_EQ(TR(iv::State), 33);
}

// Step 37 at the character select: the choice tip 70 above the highest seated character, 50 left
// of the middle; none while a character walks; on once a character is chosen.
TEST_F(TutorialDirectorTest, StepThirtySevenAsksForAChoiceAboveTheSeats) {
  Global(gv::Player) = oNoone;
  On(menu_->id, iv::Mode) = "Character Select";
  std::vector<CInstance*> seated;
  for (double y : {500.0, 420.0, 460.0}) {
    CInstance* c = Make(oPlayer);
    On(c->id, iv::State) = "CharacterSelect";
    On(c->id, iv::Walking) = 0;
    On(c->id, iv::CharExtra) = 0;
    On(c->id, iv::GUIy) = y;
    seated.push_back(c);
  }
  host_.Destroy(player_);
  SetState(37);
  Step();
  EXPECT_EQ(TipTexts(), std::vector<std::string>{"Choose a character for this life:"});
  EXPECT_EQ(TR(iv::TopTipY), 420 - 70);
  EXPECT_EQ(Value(T(iv::TipX)[0]).Real(), View().wport / 2 - 50);
  EXPECT_EQ(TR(iv::State), 37);
  On(seated[1]->id, iv::Walking) = 1;
  On(tutorial_->id, iv::SlideProgress) = 0.4;
  Step();
  EXPECT_TRUE(TipTexts().empty());
  EXPECT_EQ(TR(iv::SlideProgress), 0);
  Global(gv::Player) = seated[0]->id;
  Step();
  EXPECT_EQ(TR(iv::State), 38);
}

// The frame's ranges at their whole-number edges, the steps' own blocks running: fast motion
// barred up to step 25 and allowed from 26; the peace signal at 28 and 33 but not 27 or 34.
TEST_F(TutorialDirectorTest, TheFramesRangesAtTheirEdges) {
  CInstance* ship = Make(oShip);
  CInstance* home = Make(oStation, 0, -9000000);
  Global(gv::HomeStation) = home->id;
  Global(gv::HomeStationName) = "Haven";
  On(tutorial_->id, iv::TutorialShip) = ship->id;
  On(player_->id, iv::Parent) = ship->id;
  On(player_->id, iv::xSpeed) = 0;
  On(player_->id, iv::ySpeed) = 0;
  const struct {
    double state;
    double fastMo, peace;
  } cases[] = {{25, 0, 0}, {26, 1, 0}, {28, 1, 1}, {33, 1, 1}, {34, 1, 0}};
  for (const auto& c : cases) {
    SetState(c.state);
    On(tutorial_->id, iv::Progress) = 0.5;
    On(music_->id, iv::PeaceSignal) = 0;
    Step();
    EXPECT_EQ(TR(iv::CanFastMo), c.fastMo) << c.state;
    EXPECT_EQ(Value(On(music_->id, iv::PeaceSignal)).Real(), c.peace) << c.state;
  }
}

// Step 41 is the last block: it ends the tutorial. A step past it runs none.
TEST_F(TutorialDirectorTest, StepFortyOneEndsTheTutorial) {
  SetState(41);
  Step();
  EXPECT_EQ(TR(iv::State), 0);
  SetState(42);
  Step();
  EXPECT_EQ(TR(iv::State), 42);
}

// A step's label sits where the game's own annotation with an offset of 10 puts it, moved right
// with the tips while they slide in; the logo is 80 % of the port wide.
TEST_F(TutorialDirectorTest, ALabelSitsTenBelowItsThingAndTheLogoIsFourFifthsWide) {
  CInstance* marker = Make(oTutorialMarker, 40, 30);
  On(tutorial_->id, iv::Keycard) = marker->id;
  auto textY = [&](const std::string& text) {
    for (const HostCall& c : host_.Calls("draw_text"))
      if (c.args.at(2) == text) return std::stod(c.args.at(1));
    return -1e9;
  };
  host_.ClearCalls();
  Run(qsl_Script_SetGUIxGUIyOf, {marker->id});
  Run(qsl_Script_AnnotateObject, {marker->id, "Reference", 255, 10});
  const double reference = textY("Reference");
  ASSERT_GT(reference, -1e9);
  SetState(7);
  On(tutorial_->id, iv::SlideProgress) = 1;
  host_.ClearCalls();
  Run(qsl_Object_oTutorial_Draw_64, {}, tutorial_);
  EXPECT_EQ(textY("You need this keycard"), reference);
  // The logo.
  SetState(0);
  On(tutorial_->id, iv::LogoAlpha) = 1;
  DeviceCalls().clear();
  Run(qsl_Object_oTutorial_Draw_64, {}, tutorial_);
  const double logoWidth = sprite_get_width(On(oMenu, iv::LogoSprite)).Real();
  ASSERT_GT(logoWidth, 0);
  bool logo = false;
  for (const CameraCall& c : DeviceCalls("draw_sprite_ext"))
    if (std::stod(c.args.at(3)) == View().hport - 100) {
      logo = true;
      EXPECT_NEAR(std::stod(c.args.at(4)), 0.8 * View().wport / logoWidth, 1e-6);
    }
  EXPECT_TRUE(logo);
}

// Step 26, its first frame: the camera's moving focus starts at the character and is to travel
// the way home, at least 7500000; its pull and top speed grow with the share of the 31 seconds
// gone, from the character's own speed to 500000, and the pull to 80000.
TEST_F(TutorialDirectorTest, StepTwentySixSetsTheCameraOnItsWayHome) {
  for (const auto& [homeY, distance] : std::vector<std::pair<double, double>>{{-1000000, 7500000}, {-9000000, 9000000}}) {
    CInstance* home = Make(oStation, 0, static_cast<float>(homeY));
    Global(gv::HomeStation) = home->id;
    player_->x = 0;
    player_->y = 0;
    On(player_->id, iv::xSpeed) = 300;
    On(player_->id, iv::ySpeed) = 400;
    On(player_->id, iv::Parent) = player_->id;
    SetState(26);
    On(tutorial_->id, iv::Progress) = 0;
    Step();
    const std::vector<CInstance*> foci = InstancesOf(oMovingCameraFocus);
    ASSERT_FALSE(foci.empty());
    CInstance* focus = foci.back();
    EXPECT_EQ(Value(On(camera_->id, iv::Object)).Real(), focus->id);
    EXPECT_EQ(focus->x, 0);
    EXPECT_NEAR(Value(On(focus->id, iv::Distance)).Real(), distance, 1e-6) << homeY;
    const double p = (1.0 / 60) / 31;
    EXPECT_NEAR(TR(iv::MovingFocusProgress), p, 1e-12);
    EXPECT_NEAR(Value(On(focus->id, iv::Acceleration)).Real(), 80000 * p, 1e-6);
    EXPECT_NEAR(Value(On(focus->id, iv::MaxSpeed)).Real(), 500 + (500000 - 500) * p, 1e-6);
    EXPECT_EQ(TR(iv::CanPause), 0);
    EXPECT_TRUE(InstancesOf(oCreditsIntro).empty());
    host_.Destroy(focus);
    host_.Destroy(home);
  }
}

// Step 26 ends once the credits are over and the focus is within 50000 of its end.
TEST_F(TutorialDirectorTest, StepTwentySixEndsWhenTheFocusArrives) {
  CInstance* home = Make(oStation, 0, -9000000);
  Global(gv::HomeStation) = home->id;
  CInstance* ship = Make(oShip);
  On(tutorial_->id, iv::TutorialShip) = ship->id;
  On(player_->id, iv::xSpeed) = 0;
  On(player_->id, iv::ySpeed) = 0;
  CInstance* focus = Make(oMovingCameraFocus);
  for (const auto& [left, state] : std::vector<std::pair<double, double>>{{50001, 26}, {50000, 27}, {10, 27}}) {
    SetState(26);
    On(tutorial_->id, iv::MovingFocus) = focus->id;
    On(tutorial_->id, iv::Progress) = 6;
    On(focus->id, iv::Distance) = left;
    Step();
    EXPECT_EQ(TR(iv::State), state) << left;
  }
}

// Step 30 ends once the camera is back on the character and the view is under 10000 high.
TEST_F(TutorialDirectorTest, StepThirtyEndsBackOnTheCharacterCloseIn) {
  const struct {
    bool onPlayer;
    double height, state;
  } cases[] = {{true, 9999, 31}, {true, 10000, 30}, {true, 20000, 30}, {false, 500, 30}};
  for (const auto& c : cases) {
    SetState(30);
    On(tutorial_->id, iv::Progress) = 1;
    On(tutorial_->id, iv::MovingFocus) = oNoone;
    On(camera_->id, iv::Object) = c.onPlayer ? Value(player_->id) : Value(oNoone);
    View().hview = c.height;
    Step();
    EXPECT_EQ(TR(iv::State), c.state) << c.onPlayer << " " << c.height;
  }
  View().hview = 1080;
}

// Steps 26 and 27 keep the drifting character in sight: at once the view grows to 2.3 times the
// camera's distance from him when that is more than the view's height; it never shrinks.
TEST_F(TutorialDirectorTest, TheWayHomeGrowsTheViewToKeepTheCharacterInSight) {
  CInstance* home = Make(oStation, 0, -9000000);
  Global(gv::HomeStation) = home->id;
  CInstance* focus = Make(oMovingCameraFocus);
  On(focus->id, iv::Distance) = 9000000;
  On(player_->id, iv::xSpeed) = 0;
  On(player_->id, iv::ySpeed) = 0;
  View().hview = 2300;
  const struct {
    double state, distance;
    bool grows;
  } cases[] = {{27, 2000, true}, {27, 1000 + 1, true}, {27, 1000, false}, {27, 500, false},
               {26, 2000, true}, {26, 1000 + 1, true}, {26, 1000, false}};
  for (const auto& c : cases) {
    SetState(c.state);
    On(tutorial_->id, iv::Progress) = 0.5;
    On(tutorial_->id, iv::MovingFocus) = focus->id;
    camera_->x = 0;
    camera_->y = 0;
    player_->x = static_cast<float>(c.distance);
    player_->y = 0;
    On(camera_->id, iv::ZoomPriority) = -1e9;
    On(camera_->id, iv::TargetViewSizePower) = 0;
    Step();
    const double asked = std::pow(10, Value(On(camera_->id, iv::TargetViewSizePower)).Real());
    if (c.grows) EXPECT_NEAR(asked, 2.3 * c.distance, 1e-6) << c.state << " " << c.distance;
    else EXPECT_EQ(Value(On(camera_->id, iv::TargetViewSizePower)).Real(), 0) << c.state << " " << c.distance;
    EXPECT_EQ(TR(iv::State), c.state);
  }
  View().hview = 1080;
}

// The dialogue steps go to their next line on a press once their wait is over: step 2 after half
// a second, on Menu Click or Inventory; step 24 after half a second and step 28 after one and a
// half, on Menu Click alone.
TEST_F(TutorialDirectorTest, DialogueLinesGoOnByTheirKeysAfterTheirWait) {
  Global(gv::HomeStationName) = "Haven";
  Global(gv::TimeScale) = 1;
  CInstance* bridge = Make(oTutorialMarker);
  On(tutorial_->id, iv::BridgeModule) = bridge->id;
  On(player_->id, iv::Controlling) = bridge->id;
  On(controls_->id, iv::ControlBeingConfigured) = -1;
  On(controls_->id, iv::ControlCount) = 3;
  On(controls_->id, iv::MenuClick) = 1;
  On(controls_->id, iv::Inventory) = 2;
  const double dt = 1.0 / 60;
  const struct {
    double state, progressBefore;
    int pressed;
    double index;
  } cases[] = {{2, 0.5 - dt, 1, 0},   {2, 0.5, 1, 1},   {2, 0.5, 2, 1},   {2, 3, 0, 0},
               {24, 0.5 - dt, 1, 0},  {24, 0.5, 1, 1},  {24, 0.5, 2, 0},  {24, 3, 0, 0},
               {28, 1.5 - dt, 1, 0},  {28, 1.5, 1, 1},  {28, 1.5, 2, 0},  {28, 3, 0, 0}};
  for (const auto& c : cases) {
    SetState(c.state);
    On(tutorial_->id, iv::Progress) = c.progressBefore;
    On(tutorial_->id, iv::DialogueIndex) = 0;
    for (int control = 0; control < 3; ++control) {
      On(controls_->id, iv::ControlsPressed)[control] = control == c.pressed ? 1 : 0;
      On(controls_->id, iv::ControlsDown)[control] = 0;
      On(controls_->id, iv::ControlsReleased)[control] = 0;
    }
    Step();
    EXPECT_EQ(TR(iv::DialogueIndex), c.index) << c.state << " " << c.progressBefore << " " << c.pressed;
    EXPECT_EQ(TR(iv::State), c.state) << c.state << " " << c.progressBefore << " " << c.pressed;
  }
}

// Step 30, its first frame: the camera glides from the moving focus back to the character over
// five seconds; later frames start no new glide.
TEST_F(TutorialDirectorTest, StepThirtyGlidesBackToTheCharacterInFiveSeconds) {
  CInstance* focus = Make(oMovingCameraFocus);
  focus->x = 700;
  focus->y = 900;
  View().hview = 50000;
  SetState(30);
  On(tutorial_->id, iv::MovingFocus) = focus->id;
  Step();
  std::vector<CInstance*> lerps = InstancesOf(oCameraLerp);
  ASSERT_EQ(lerps.size(), 1u);
  CInstance* lerp = lerps[0];
  EXPECT_EQ(Value(On(lerp->id, iv::SecondsToLerp)).Real(), 5);
  EXPECT_EQ(Value(On(lerp->id, iv::SourceObject)).Real(), focus->id);
  EXPECT_EQ(Value(On(lerp->id, iv::DestinationObject)).Real(), player_->id);
  EXPECT_EQ(Value(On(camera_->id, iv::Object)).Real(), lerp->id);
  EXPECT_GT(TR(iv::Progress), 0);
  On(lerp->id, iv::SecondsToLerp) = 99;
  Step();
  lerps = InstancesOf(oCameraLerp);
  ASSERT_EQ(lerps.size(), 1u);
  EXPECT_EQ(Value(On(lerps[0]->id, iv::SecondsToLerp)).Real(), 99) << "the glide is started once";
  EXPECT_EQ(TR(iv::State), 30);
  View().hview = 1080;
}

// Step 33, the trip home: its first frame keeps the distance home; the fast-forward tip shows
// after five seconds, while under a second has been fast-forwarded, once a tenth of the way is
// behind.
TEST_F(TutorialDirectorTest, StepThirtyThreeOffersFastForwardOnceATenthOfTheWayIsBehind) {
  CInstance* home = Make(oStation, 0, -10000);
  Global(gv::HomeStation) = home->id;
  player_->x = 0;
  player_->y = 0;
  On(player_->id, iv::Parent) = player_->id;
  SetState(33);
  Step();
  EXPECT_EQ(TR(iv::InitialDistanceToHome), 10000);
  const double dt = 1.0 / 60;
  const struct {
    double progressBefore, fastForwarded, left;
    bool tipped;
  } cases[] = {{5, 0, 8000, false},   {5 + dt, 0, 8000, true}, {6, 0, 9000, false}, {6, 0, 8999, true},
               {6, 0, 8500, true},    {6, 0, 100, true},       {6, 1, 8000, false}, {6, 0.99, 8000, true},
               {0.5, 0, 100, false}};
  for (const auto& c : cases) {
    SetState(33);
    On(tutorial_->id, iv::Progress) = c.progressBefore;
    On(tutorial_->id, iv::InitialDistanceToHome) = 10000;
    On(tutorial_->id, iv::SecondsFastForwarding) = c.fastForwarded;
    home->y = static_cast<float>(-c.left);
    Step();
    EXPECT_EQ(TipTexts(), c.tipped ? std::vector<std::string>{"(Hold) Fast-forward"} : std::vector<std::string>{})
        << c.progressBefore << " " << c.fastForwarded << " " << c.left;
    EXPECT_EQ(TR(iv::InitialDistanceToHome), 10000) << "kept from the first frame";
    EXPECT_EQ(TR(iv::State), 33);
  }
}

// Step 36 at the station: the character sits down to retire only closer than 16 to his seat's
// marker; at 16 or farther the step waits with him still in play.
TEST_F(TutorialDirectorTest, StepThirtySixWaitsUntilTheCharacterIsAtHisSeat) {
  CInstance* seat = Make(oTutorialMarker);
  seat->x = 100;
  seat->y = 50;
  On(tutorial_->id, iv::VevereSeatMarker) = seat->id;
  for (const auto& [x, y] : std::vector<std::pair<float, float>>{{116, 50}, {84, 50}, {100, 66}, {100, 34}, {0, 50}}) {
    SetState(36);
    player_->x = x;
    player_->y = y;
    Step();
    EXPECT_EQ(TR(iv::State), 36) << x << " " << y;
    EXPECT_EQ(Value(Global(gv::Player)).Real(), player_->id) << x << " " << y;
    EXPECT_EQ(InstancesOf(oPlayer).size(), 1u) << x << " " << y;
  }
}

// Step 38's practice lessons, row by row: what the guards left standing, the pause, the gun and
// throw mode show, at which place and with which control, and which phase each row is; a new
// phase slides its prompts in again, save the second, and a phase already shown changes nothing.
TEST_F(TutorialDirectorTest, StepThirtyEightShowsEachPracticeLessonsPromptsByItsPhase) {
  CInstance* ship = Make(oShip);
  On(player_->id, iv::Parent) = ship->id;
  SetPractising(player_->id, true);
  CInstance* gun = Make(oGun);
  CInstance* wrench = Make(oTutorialMarker);
  On(player_->id, iv::ItemTopY) = 300;
  On(player_->id, iv::SecondItemSlotY) = 380;
  const struct {
    InstanceSlot control;
    double number;
  } controls[] = {{iv::Attack, 11}, {iv::Inventory, 12}, {iv::MenuClick, 13}, {iv::SecondaryAttack, 14}, {iv::Throw, 15}};
  for (const auto& c : controls) On(controls_->id, c.control) = c.number;
  const double w = View().wport;
  using Tips = std::vector<std::string>;
  const struct {
    const char* scenario;
    double guards;
    bool paused, carriesGun, secondaryGun, throwing, overButton;
    Tips tips;
    double x, top, control, phase;
  } cases[] = {
      {"PauseTutorial", 2, false, false, false, false, false,
       {"(Hold) Hit a guard with your wrench", "Then pause immediately!"}, w - 400, 40, 11, 1},
      {"PauseTutorial", 2, true, true, true, false, false,
       {"(Hold) Hit a guard with your wrench", "Then pause immediately!"}, w - 400, 40, 11, 1},
      {"PauseTutorial", 1, false, true, true, false, false, {"Pause now!"}, w - 400, 40, 12, 2},
      {"PauseTutorial", 1, true, false, false, false, false, {"< Take his gun"}, 180, 300 - 8, 13, 3},
      {"PauseTutorial", 1, true, false, false, false, true, {}, 0, 40, 0, 3},
      {"PauseTutorial", 1, true, true, false, false, false, {"Equip it"}, 410, 380, 14, 4},
      {"PauseTutorial", 1, true, true, true, false, false,
       {"(Hold) Aim at the other guard", "(Release) Shoot them"}, w / 2, 50, 14, 5},
      {"PauseTutorial", 0, true, true, true, false, false, {}, 0, 40, 0, 9},
      {"PauseTutorial", 3, false, false, false, false, false, {}, 0, 40, 0, 9},
      {"ThrowTutorial", 2, false, false, false, false, false,
       {"(Hold) Hit a guard with your wrench again", "Then pause immediately!"}, w - 400, 40, 11, 1},
      {"ThrowTutorial", 1, false, false, false, false, false, {"Pause now!"}, w - 400, 40, 12, 2},
      {"ThrowTutorial", 1, true, false, false, false, false, {"Enter throw mode"}, w - 400, 40, 15, 3},
      {"ThrowTutorial", 1, true, false, false, true, false, {"You see where we're going with this"}, 410, 40, -1, 4},
      {"ThrowTutorial", 1, false, false, false, true, false, {"You see where we're going with this"}, 410, 40, -1, 4},
      {"ThrowTutorial", 0, false, false, false, false, false, {}, 0, 40, 0, 9},
      {"FreeformTutorial", 1, false, false, false, false, false,
       {"Handle this one however you like", "Remember: everything cool requires pausing"}, w - 600, 40, -1, 9},
  };
  for (const auto& c : cases) {
    for (const double before : {9.0, c.phase}) {
      SetState(38);
      On(tutorial_->id, iv::Progress) = before;
      On(tutorial_->id, iv::SlideProgress) = 0.3;
      On(tutorial_->id, iv::UseMaxWidth) = 0;
      On(player_->id, iv::PracticeScenarioName) = c.scenario;
      On(ship->id, iv::GuardCount) = c.guards;
      On(menu_->id, iv::Mode) = c.paused ? "Inventory" : "Game";
      On(player_->id, iv::InventoryCount) = 2;
      On(player_->id, iv::Inventory)[0] = wrench->id;
      On(player_->id, iv::Inventory)[1] = c.carriesGun ? Value(gun->id) : Value(wrench->id);
      On(player_->id, iv::SecondaryItem) = c.secondaryGun ? Value(gun->id) : Value(oNoone);
      On(player_->id, iv::ThrowMode) = c.throwing ? 1 : 0;
      On(player_->id, iv::CursorIsOverAnyInventoryButtonsState) = c.overButton ? 1 : 0;
      Step();
      const std::string at = std::string(c.scenario) + " " + std::to_string(c.guards) + " " +
                             std::to_string(c.paused) + std::to_string(c.carriesGun) + std::to_string(c.secondaryGun) +
                             std::to_string(c.throwing) + std::to_string(c.overButton) + " from " + std::to_string(before);
      EXPECT_EQ(TipTexts(), c.tips) << at;
      EXPECT_EQ(TR(iv::TopTipY), c.top) << at;
      for (int i = 0; i < static_cast<int>(c.tips.size()); ++i) {
        EXPECT_EQ(Value(T(iv::TipX)[i]).Real(), c.x) << at << " tip " << i;
      }
      if (!c.tips.empty()) {
        EXPECT_EQ(Value(T(iv::TipControl)[0]).Real(), c.control) << at;
      }
      EXPECT_EQ(TR(iv::UseMaxWidth), 1) << at;
      EXPECT_EQ(TR(iv::Progress), c.phase) << at;
      const bool slidAgain = before != c.phase && c.phase != 2;
      EXPECT_EQ(TR(iv::SlideProgress), slidAgain ? 0 : 0.3) << at;
      EXPECT_EQ(TR(iv::State), 38) << at;
    }
  }
  // The second prompt of each two-prompt row shows the control after the first's.
  SetState(38);
  On(player_->id, iv::PracticeScenarioName) = "PauseTutorial";
  On(ship->id, iv::GuardCount) = 2;
  Step();
  EXPECT_EQ(Value(T(iv::TipControl)[1]).Real(), 12);
  // A gun on the right click that is gone no longer counts as one: the lesson asks to equip one.
  CInstance* lost = Make(oGun);
  const double lostId = lost->id;
  host_.Destroy(lost);
  On(ship->id, iv::GuardCount) = 1;
  On(menu_->id, iv::Mode) = "Inventory";
  On(player_->id, iv::Inventory)[1] = gun->id;
  On(player_->id, iv::SecondaryItem) = lostId;
  SetState(38);
  Step();
  EXPECT_EQ(TipTexts(), std::vector<std::string>{"Equip it"});
  On(player_->id, iv::SecondaryItem) = oNoone;
  On(menu_->id, iv::Mode) = "Game";
  // Any other scenario, a name that is no text, or no practice at all shows nothing.
  for (const Value& name : {Value("Other"), Value(0)}) {
    SetState(38);
    On(player_->id, iv::PracticeScenarioName) = name;
    Step();
    EXPECT_TRUE(TipTexts().empty());
  }
  SetPractising(player_->id, false);
  On(player_->id, iv::PracticeScenarioName) = "PauseTutorial";
  SetState(38);
  Step();
  EXPECT_TRUE(TipTexts().empty());
  EXPECT_EQ(TR(iv::State), 38);
}

// A tip's icon is the key bound to its control, drawn at six tenths of its size, opaque and white,
// at the middle of its black box: 30 left of the tip and 8 below its top.
TEST_F(TutorialDirectorTest, ATipsIconIsItsKeyAtSixTenthsInTheMiddleOfItsBox) {
  On(controls_->id, iv::ControlCount) = 1;
  On(controls_->id, iv::GamepadMode) = 0;
  On(controls_->id, iv::KeyboardButton)[0] = 65;
  On(controls_->id, iv::MouseButton)[0] = -1;
  On(controls_->id, iv::GamepadButton)[0] = -1;
  On(tutorial_->id, iv::SlideProgress) = 1;
  On(tutorial_->id, iv::TopTipY) = 300;
  On(tutorial_->id, iv::TipHeight) = 45;
  On(tutorial_->id, iv::TipCount) = 0;
  Run(qsl_Script_ShowTutorialTip, {"Go", 400, 0}, tutorial_);
  host_.ClearCalls();
  DeviceCalls().clear();
  Run(qsl_Object_oTutorial_Draw_64, {}, tutorial_);
  std::vector<CameraCall> icons;
  for (const CameraCall& c : DeviceCalls("draw_sprite_ext"))
    if (c.args.at(0) == Value(sKeyControls).Text()) icons.push_back(c);
  ASSERT_EQ(icons.size(), 1u);
  const std::vector<std::string>& a = icons[0].args;
  EXPECT_EQ(std::stod(a.at(2)), 370);
  EXPECT_EQ(std::stod(a.at(3)), 308);
  EXPECT_EQ(std::stod(a.at(4)), 0.6);
  EXPECT_EQ(std::stod(a.at(5)), 0.6);
  EXPECT_EQ(std::stod(a.at(6)), 0);
  EXPECT_EQ(std::stod(a.at(7)), 16777215);
  EXPECT_EQ(std::stod(a.at(8)), 1);
}

// The home station is labelled at steps 28, 30 and 33 even while it lies deactivated far off (those
// labels are forced); an unforced label, like step 32's on the character, needs its thing there.
TEST_F(TutorialDirectorTest, TheHomeStationsLabelsShowWhileItIsDeactivated) {
  CInstance* home = Make(oStation, 300, 200);
  Global(gv::HomeStation) = home->id;
  Global(gv::HomeStationName) = "Haven";
  On(tutorial_->id, iv::SlideProgress) = 1;
  home->deactivated = 1;
  using Labels = std::vector<std::string>;
  const struct {
    double state;
    Labels texts;
  } cases[] = {{28, {"Haven"}}, {30, {"Home"}}, {33, {"Dock here"}}, {32, {}}};
  for (const auto& c : cases) {
    SetState(c.state);
    Global(gv::Player) = c.state == 32 ? Value(home->id) : Value(player_->id);
    host_.ClearCalls();
    DeviceCalls().clear();
    Run(qsl_Object_oTutorial_Draw_64, {}, tutorial_);
    EXPECT_EQ(Texts(), c.texts) << c.state;
  }
  home->deactivated = 0;
  Global(gv::Player) = player_->id;
}

// Steps 8 to 15 aboard, each condition alone and the guards' shortcuts: the step each leaves the
// tutorial at, and the tips it shows with their controls. A guard already down carries the lesson
// on whatever else holds (each of two conditions met moves it on once).
TEST_F(TutorialAboardTest, StepsEightToFifteenMoveOnByTheirOwnConditionsAndTheGuards) {
  CInstance* door = Make(oTutorialMarker);
  On(door->id, iv::Starboard) = 50;
  On(tutorial_->id, iv::Security1Door) = door->id;
  On(ship_->id, iv::OriginalID) = 4321;
  CInstance* keycard = Make(oKeycard);
  On(keycard->id, iv::OriginalShip) = 4321;
  On(keycard->id, iv::Security) = 1;
  On(controls_->id, iv::ControlBeingConfigured) = -1;
  On(controls_->id, iv::ControlCount) = 5;
  On(controls_->id, iv::Attack) = 1;
  On(controls_->id, iv::SecondaryAttack) = 2;
  On(controls_->id, iv::Inventory) = 3;
  On(controls_->id, iv::MenuClick) = 4;
  On(player_->id, iv::SecondItemSlotY) = 333;
  On(player_->id, iv::ItemTopY) = 300;
  On(player_->id, iv::CursorIsOverAnyInventoryButtonsState) = 1;  // the list tips of 8 and 10 hidden
  const Value hammer = T(iv::Hammer), gun = T(iv::FirstGuardsGun);
  CInstance* first = InstancesOf(oPerson)[0];
  CInstance* second = InstancesOf(oPerson)[1];
  enum Setup { kNone = 0, kMenu = 1, kPastDoor = 2, kFirstDown = 4, kSecondDown = 8, kHammerOwned = 16,
               kHammerMain = 32, kAttackHeld = 64, kGunOwned = 128, kKeycard = 256 };
  const struct {
    double step;
    int setup;
    double state;
    const char* tip;
    double control;
  } cases[] = {
      {8, kMenu, 8, nullptr, 0},
      {8, kMenu | kKeycard, 9, nullptr, 0},
      {8, kNone, 7, nullptr, 0},
      {8, kKeycard, 8, nullptr, 0},
      {9, kNone, 9, nullptr, 0},
      {9, kPastDoor, 9, "Pause now", 3},
      {9, kPastDoor | kMenu, 10, "Pause now", 3},
      {9, kMenu, 9, nullptr, 0},
      {9, kFirstDown, 10, nullptr, 0},
      {9, kSecondDown, 9, nullptr, 0},
      {9, kHammerOwned, 10, nullptr, 0},
      {9, kHammerOwned | kFirstDown, 11, nullptr, 0},
      {10, kNone, 10, "Pause now", 3},
      {10, kMenu, 10, nullptr, 0},
      {10, kHammerOwned, 11, "Pause now", 3},
      {10, kFirstDown, 11, "Pause now", 3},
      {10, kSecondDown, 11, "Pause now", 3},
      {10, kFirstDown | kSecondDown, 12, "Pause now", 3},
      {11, kNone, 11, "Pause now", 3},
      {11, kMenu, 11, "Left Click the Facebreaker to make it your main attack", 1},
      {11, kHammerMain, 12, "Pause now", 3},
      {11, kHammerOwned, 11, "Pause now", 3},
      {11, kFirstDown, 12, "Pause now", 3},
      {11, kSecondDown, 12, "Pause now", 3},
      {13, kNone, 13, "Hold to aim strike", 1},
      {13, kAttackHeld, 14, "Hold to aim strike", 1},
      {13, kFirstDown, 14, "Hold to aim strike", 1},
      {13, kSecondDown, 14, "Hold to aim strike", 1},
      {14, kNone, 14, nullptr, 0},
      {14, kFirstDown, 15, nullptr, 0},
      {14, kSecondDown, 15, nullptr, 0},
      {14, kFirstDown | kSecondDown, 16, nullptr, 0},
      {15, kNone, 15, nullptr, 0},
      {15, kFirstDown, 15, nullptr, 0},
      {15, kGunOwned, 16, nullptr, 0},
      {15, kSecondDown, 16, nullptr, 0},
  };
  for (const auto& c : cases) {
    const std::string what = std::to_string(c.step) + " setup " + std::to_string(c.setup);
    SetState(c.step);
    On(menu_->id, iv::Mode) = (c.setup & kMenu) ? "Inventory" : "Game";
    On(player_->id, iv::Starboard) = (c.setup & kPastDoor) ? 49.5 : 50;
    On(first->id, iv::State) = (c.setup & kFirstDown) ? "Unconscious" : "Patrolling";
    On(second->id, iv::Conscious) = (c.setup & kSecondDown) ? 0 : 1;
    On(hammer, iv::Owner) = (c.setup & (kHammerOwned | kHammerMain)) ? Value(player_->id) : Value(oNoone);
    On(player_->id, iv::PrimaryItem) = (c.setup & kHammerMain) ? hammer : Value(oNoone);
    On(gun, iv::Owner) = (c.setup & kGunOwned) ? Value(player_->id) : Value(oNoone);
    On(player_->id, iv::PassiveInventoryCount) = (c.setup & kKeycard) ? 1 : 0;
    On(player_->id, iv::PassiveInventory)[0.0] = (c.setup & kKeycard) ? Value(keycard->id) : Value(oNoone);
    for (int control = 0; control < 5; ++control) {
      On(controls_->id, iv::ControlsDown)[control] = (c.setup & kAttackHeld) && control == 1 ? 1 : 0;
      On(controls_->id, iv::ControlsPressed)[control] = 0;
      On(controls_->id, iv::ControlsReleased)[control] = 0;
    }
    Step();
    EXPECT_EQ(TR(iv::State), c.state) << what;
    if (c.tip) {
      EXPECT_EQ(TipTexts(), std::vector<std::string>{c.tip}) << what;
      if (TipTexts().size() == 1) {
        EXPECT_EQ(Value(T(iv::TipControl)[0]).Real(), c.control) << what;
      }
    } else {
      EXPECT_TRUE(TipTexts().empty()) << what;
    }
    // Step 8 closes the inventory as it moves on; the others leave the menu as it was.
    const bool closed = c.step == 8 && c.state == 9;
    EXPECT_EQ(Value(On(menu_->id, iv::Mode)).Text(), (c.setup & kMenu) && !closed ? "Inventory" : "Game") << what;
  }
}

// Step 11's tip in the inventory sits by the list's second slot, 410 across; the pause tip of
// steps 9 to 13 stands where every plain tip does.
TEST_F(TutorialAboardTest, StepElevenPointsAtTheSecondSlotAndThePauseTipAtTheMiddle) {
  On(controls_->id, iv::Attack) = 1;
  On(controls_->id, iv::Inventory) = 3;
  On(player_->id, iv::SecondItemSlotY) = 333;
  On(menu_->id, iv::Mode) = "Inventory";
  SetState(11);
  Step();
  ASSERT_EQ(TipTexts().size(), 1u);
  EXPECT_EQ(TR(iv::TopTipY), 333);
  EXPECT_EQ(Value(T(iv::TipX)[0]).Real(), 410);
  On(menu_->id, iv::Mode) = "Game";
  for (double step : {10.0, 11.0, 13.0}) {
    SetState(step);
    Step();
    ASSERT_EQ(TipTexts().size(), 1u) << step;
    EXPECT_EQ(Value(T(iv::TipX)[0]).Real(), TR(iv::xScale)) << step;
    EXPECT_EQ(Value(T(iv::TipX)[0]).Real(), View().wport / 2) << step;
  }
}

}  // namespace
