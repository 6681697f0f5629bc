// The credits: one roll at a time, climbing only while the mode is "Credits", hidden and paused in
// other menu modes and gone in play; its thirteen blocks laid out by their heights; and the
// opening credits' five entries, each faded in, held and faded out in the tutorial's stretch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/ui_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "drawing_states.h"
#include "instance_create_stand_in.h"
#include "object/instance.h"
#include "sound_record.h"
#include "ui_fixture.h"

using namespace game;

namespace {

class CreditsTest : public UiTest {
 public:
  // An instance as instance_create makes it, with its create event where the credits have one.
  double Spawn(int32_t object, double x, double y) {
    CInstance* made = Make(object, static_cast<float>(x), static_cast<float>(y));
    if (object == oCreditsFull) Run(qsl_Object_oCreditsFull_Create_0, {}, made);
    if (object == oCreditsIntro) Run(qsl_Object_oCreditsIntro_Create_0, {}, made);
    made_.push_back(made);
    return made->id;
  }

 protected:
  CreditsTest() {
    RemakeStartSet(gv::DeactivatedInstances);
    step_ = Run(qsl_Script_RealSecondsPassed).Real();
  }
  bool Alive(CInstance* in) { return Run(qsl_Script_Exists, {in->id}).Real() == 1; }
  std::vector<CInstance*> Rolls() {
    std::vector<CInstance*> live;
    for (CInstance* in : made_)
      if (in->object_index == oCreditsFull && Alive(in)) live.push_back(in);
    return live;
  }
  // Frames of the roll's GUI event; the calls of the last one only.
  void Frames(CInstance* roll, int n) {
    for (int i = 0; i < n; ++i) {
      ForgetDrawing();
      Run(roll->object_index == oCreditsFull ? qsl_Object_oCreditsFull_Draw_64 : qsl_Object_oCreditsIntro_Draw_64, {},
          roll);
    }
  }
  double Get(CInstance* in, InstanceSlot slot) { return On(in->id, slot).Real(); }
  double Get(CInstance* in, BuiltinVar slot) { return On(in->id, slot).Real(); }
  std::vector<std::string> TextsDrawn() {
    std::vector<std::string> texts;
    for (const HostCall& c : host_.Calls("draw_text")) texts.push_back(c.args.at(2));
    return texts;
  }
  // The font each text of the last frame was drawn in, as the last font set before it.
  std::vector<std::string> FontsOfTexts() {
    std::vector<std::string> fonts;
    std::string font = "none";
    for (const HostCall& c : host_.AllCalls()) {
      if (c.name == "draw_set_font") font = c.args.at(0);
      if (c.name == "draw_text") fonts.push_back(font);
    }
    return fonts;
  }

  SoundRecorder sounds_;
  std::vector<CInstance*> made_;
  double step_ = 0;
  InstanceCreateStandIn creating_{[this](int32_t object, double x, double y) { return Spawn(object, x, y); }};
};

TEST_F(CreditsTest, StartedTwiceTheCreditsLeaveOneRollRestartedWithItsSound) {
  Run(qsl_Script_StartCredits);
  ASSERT_EQ(Rolls().size(), 1u);
  CInstance* first = Rolls()[0];
  Frames(first, 300);
  EXPECT_GT(Get(first, iv::Seconds), 4);
  Run(qsl_Script_StartCredits);
  const std::vector<CInstance*> rolls = Rolls();
  ASSERT_EQ(rolls.size(), 1u);
  EXPECT_NE(rolls[0], first);
  EXPECT_EQ(Get(rolls[0], iv::Seconds), 0);
  EXPECT_EQ(Get(rolls[0], iv::TopY), 450);
  EXPECT_EQ(Menu(iv::Mode).Text(), "Credits");
  EXPECT_EQ(sounds_.Count(aIntroEndSound), 2);
}

TEST_F(CreditsTest, OtherMenuModesHideAndPauseTheRollAndPlayEndsIt) {
  Run(qsl_Script_StartCredits);
  CInstance* roll = Rolls().at(0);
  Frames(roll, 240);
  const double seconds = Get(roll, iv::Seconds), top = Get(roll, iv::TopY);
  EXPECT_LT(top, 450);
  for (const char* mode : {"Menu", "Options", "Inventory"}) {
    SCOPED_TRACE(mode);
    SetMenu(iv::Mode, mode);
    Frames(roll, 60);
    EXPECT_TRUE(Alive(roll));
    EXPECT_EQ(Get(roll, iv::Seconds), seconds);
    EXPECT_EQ(Get(roll, iv::TopY), top);
    EXPECT_TRUE(TextsDrawn().empty());
  }
  // Back in "Credits" without a new start, it goes on from where it stood.
  SetMenu(iv::Mode, "Credits");
  Frames(roll, 1);
  EXPECT_DOUBLE_EQ(Get(roll, iv::Seconds), seconds + step_);
  EXPECT_FALSE(TextsDrawn().empty());
  SetMenu(iv::Mode, "Game");
  Frames(roll, 1);
  EXPECT_FALSE(Alive(roll));
  EXPECT_TRUE(TextsDrawn().empty());
}

TEST_F(CreditsTest, TheRollWaitsThreeSecondsFadingInAndTheArrowsMoveItAtOnce) {
  Run(qsl_Script_StartCredits);
  CInstance* roll = Rolls().at(0);
  Frames(roll, 30);  // half a second
  EXPECT_EQ(Get(roll, iv::TopY), 450);
  EXPECT_NEAR(Get(roll, bv::image_alpha), 0.5, 1e-9);
  Frames(roll, 150);  // three seconds
  EXPECT_EQ(Get(roll, iv::TopY), 450);
  EXPECT_EQ(Get(roll, bv::image_alpha), 1);
  Frames(roll, 60);
  EXPECT_NEAR(Get(roll, iv::TopY), 450 - 50 * 60 * step_, 1e-6);  // every frame past three seconds moves it
  // The down arrow speeds it to 550 pixels a second; the up arrow winds it back without limit.
  double before = Get(roll, iv::TopY);
  host_.HoldKey(40, true);
  Frames(roll, 60);
  host_.HoldKey(40, false);
  EXPECT_NEAR(before - Get(roll, iv::TopY), 550, 1e-6);
  host_.HoldKey(38, true);
  Frames(roll, 600);
  host_.HoldKey(38, false);
  EXPECT_GT(Get(roll, iv::TopY), 450 + 1000);
  // On a fresh roll an arrow acts from the first frame.
  Run(qsl_Script_StartCredits);
  roll = Rolls().at(0);
  host_.HoldKey(40, true);
  Frames(roll, 1);
  host_.HoldKey(40, false);
  EXPECT_NEAR(Get(roll, iv::TopY), 450 - 500 * step_, 1e-9);
}

TEST_F(CreditsTest, TheBlocksStandOneBelowAnotherByTheirHeights) {
  Run(qsl_Script_StartCredits);
  CInstance* roll = Rolls().at(0);
  Frames(roll, 1);
  const std::vector<HostCall> texts = host_.Calls("draw_text");
  const char* const roles[] = {"Design, code, words", "Art", "Music", "Code", "Sounds", "Font", "Input icons",
                               "Additional Code Help", "Additional Concept Art", "Engine", "Legal", "Accounts",
                               "Special Thanks"};
  const int lines[] = {1, 1, 2, 1, 35, 1, 1, 5, 1, 1, 1, 1, 36};
  ASSERT_EQ(texts.size(), 26u);
  // The first heading stands half the view and 50 pixels below the logo's y.
  double y = 450 + 450 + 50;
  for (int i = 0; i < 13; ++i) {
    SCOPED_TRACE(roles[i]);
    const HostCall& heading = texts[2 * i];
    const HostCall& names = texts[2 * i + 1];
    EXPECT_EQ(heading.args.at(2), roles[i]);
    EXPECT_EQ(std::stod(heading.args.at(0)), 720);
    EXPECT_DOUBLE_EQ(std::stod(heading.args.at(1)), y);
    y += 20 + 10;
    EXPECT_DOUBLE_EQ(std::stod(names.args.at(1)), y);
    // Lines end in a carriage return and line feed; the last has none.
    const std::string& text = names.args.at(2);
    int count = 1;
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) ++count;
    EXPECT_EQ(count, lines[i]);
    y += 20.0 * lines[i] + 100;
  }
  // Each heading in the warning orange, each block of names in white, all centred under their top
  // at the roll's own fade.
  On(roll->id, iv::Seconds) = 0.25;
  Frames(roll, 1);
  const std::vector<StatedDraw> draws = DrawsWithState(host_.AllCalls());
  ASSERT_EQ(draws.size(), 26u);
  const std::string alpha = draws[0].alpha;
  EXPECT_NEAR(std::stod(alpha), Get(roll, bv::image_alpha), 0.006);
  EXPECT_GT(std::stod(alpha), 0.2);
  EXPECT_LT(std::stod(alpha), 0.5);
  for (size_t i = 0; i < draws.size(); ++i) {
    SCOPED_TRACE(draws[i].Text());
    EXPECT_EQ(draws[i].colour, i % 2 == 0 ? ColourText(Global(gv::WarningOrange).Real()) : "16777215");
    EXPECT_EQ(draws[i].alpha, alpha);
    EXPECT_EQ(draws[i].halign, "1");
    EXPECT_EQ(draws[i].valign, "0");
    EXPECT_EQ(draws[i].font, std::to_string(fCreditsSmall));
  }
  // The sounds' names fall in groups: three lines are empty.
  const std::string sounds = texts[9].args.at(2);
  int empty = 0;
  for (size_t at = sounds.find("\r\n\r\n"); at != std::string::npos; at = sounds.find("\r\n\r\n", at + 2)) ++empty;
  EXPECT_EQ(empty, 3);
}

TEST_F(CreditsTest, ThePauseMenusCreditsButtonStartsTheRoll) {
  SetMenu(iv::Mode, "Menu");
  SetMenu(iv::ResumeMode, "Game");
  ClickBox("Credits");
  EXPECT_EQ(Menu(iv::Mode).Text(), "Credits");
  EXPECT_EQ(Rolls().size(), 1u);
}

// With the tutorial's moments, 5 and 31 seconds: each credit fades in over a second, holds until
// 3.5, fades out until 4.5, and the next begins 0.875 seconds later.
TEST_F(CreditsTest, TheOpeningCreditsShowOneEntryAtATimeAndThenGo) {
  CInstance* tutorial = Make(oTutorial);
  On(tutorial->id, iv::TimeToStartCredits) = 5;
  On(tutorial->id, iv::GalaxyZoomTime) = 31;
  CInstance* intro = Make(oCreditsIntro);
  Run(qsl_Object_oCreditsIntro_Create_0, {}, intro);
  EXPECT_DOUBLE_EQ(Get(intro, iv::SecondsBetweenCredits), 0.875);
  EXPECT_DOUBLE_EQ(Get(intro, iv::StartNextCreditAt), 5.375);
  EXPECT_EQ(Get(intro, bv::y), 900 - 130);
  const char* const roles[] = {"Design, code, words", "Art", "Music", "Music", "Code"};
  // Frames at 60 a second: the alpha at a few moments of each credit.
  for (int credit = 0; credit < 5; ++credit) {
    SCOPED_TRACE(credit);
    EXPECT_EQ(Get(intro, iv::CreditIndex), credit);
    const struct {
      double at, alpha;
    } moments[] = {{0.5, 0.5}, {2, 1}, {4, 0.5}, {5, 0}};
    double now = Get(intro, iv::Seconds);
    for (const auto& m : moments) {
      while (now + step_ < m.at - 1e-9) {
        Frames(intro, 1);
        now = Get(intro, iv::Seconds);
      }
      Frames(intro, 1);
      now = Get(intro, iv::Seconds);
      EXPECT_NEAR(Get(intro, bv::image_alpha), m.alpha, 0.02) << m.at;
      const std::vector<std::string> texts = TextsDrawn();
      if (m.alpha > 0) {
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(texts[0], roles[credit]);
        // The role small, the names under it big.
        EXPECT_EQ(FontsOfTexts(), (std::vector<std::string>{std::to_string(fCreditsSmall), std::to_string(fCreditsBig)}));
        // The role in the warning orange, the names in white, both from the left at the fade's alpha,
        // the names 40 below the role.
        const std::vector<StatedDraw> draws = DrawsWithState(host_.AllCalls());
        ASSERT_EQ(draws.size(), 2u);
        EXPECT_EQ(draws[0].colour, ColourText(Global(gv::WarningOrange).Real()));
        EXPECT_EQ(draws[1].colour, "16777215");
        for (const StatedDraw& d : draws) {
          EXPECT_NEAR(std::stod(d.alpha), Get(intro, bv::image_alpha), 0.006);
          EXPECT_EQ(d.halign, "0");
          EXPECT_EQ(d.valign, "0");
          EXPECT_EQ(d.Arg(0), 50);
        }
        EXPECT_EQ(draws[1].Arg(1) - draws[0].Arg(1), 40);
      } else {
        EXPECT_TRUE(texts.empty());
      }
    }
    // On to the next credit.
    while (Get(intro, iv::CreditIndex) == credit && Alive(intro)) Frames(intro, 1);
  }
  EXPECT_FALSE(Alive(intro));
}

}  // namespace
