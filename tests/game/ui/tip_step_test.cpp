// The tip on show, stepped by the tips controller on the interface fixture (a 1440 by 900 GUI
// layer, 60 steps a second, 20 pixels a text line): hiding freezes the timers, a learned tip
// leaves in green with a chime, a new tip slides up, and the drawing of the box and its arrow.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "code/builtin_table.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/ui_scripts.h"
#include "drawing_states.h"
#include "ui_fixture.h"

using namespace game;

namespace {

std::vector<double> g_Chimes;
GameHost* g_Host = nullptr;

void PlaySoundHeard(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* args) {
  g_Chimes.push_back(ScriptValue_ToReal(&args[0]));
  ScriptValue_SetReal(r, 0);
}

// A text line is 20 high in the help font and 50 in any other (or none set yet).
void HeightByFont(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue*) {
  std::vector<HostCall> fonts = g_Host->Calls("draw_set_font");
  bool help = !fonts.empty() && fonts.back().args.at(0) == std::to_string(static_cast<int>(fHelpText));
  ScriptValue_SetReal(r, help ? 20 : 50);
}

constexpr double kStep = 1.0 / 60;
constexpr double kGreen = 150 + 220 * 256 + 140 * 65536;

class TipStepTest : public UiTest {
 protected:
  TipStepTest() {
    g_Chimes.clear();
    g_Host = &host_;
    for (const char* name : {"audio_play_sound", "string_height"}) {
      saved_.push_back({name, BuiltinTable_Entry(BuiltinTable_Find(name))->body});
      BuiltinTable_ReplaceBody(name, std::string(name) == "audio_play_sound" ? PlaySoundHeard : HeightByFont);
    }
    Run(qsl_Object_oTips_Create_0, {}, tips_);
    // The step runs the enabling pass: with no player, no pod and the camera on nothing, no tip
    // with words is enabled until a case sets up a situation.
    Global(gv::Player) = oNoone;
    Global(gv::PlayerShip) = oNoone;
    Global(gv::Mission) = oNoone;
    On(camera_->id, iv::MinimumNormalZoom) = 0.5;  // at zoom 1, not the map
    SetMenu(iv::HUD, 1);
    SetMenu(iv::Mode, "Game");
    SetMenu(iv::UpdateText, "");
    SetMenu(iv::TipsEnabled, 1);
  }
  ~TipStepTest() override {
    for (const auto& [name, body] : saved_) BuiltinTable_ReplaceBody(name.c_str(), body);
    g_Host = nullptr;
  }
  Value Tips(InstanceSlot slot) { return On(tips_->id, slot); }
  template <typename Slot>
  double Real(Slot slot) {
    return On(tips_->id, slot).Real();
  }
  double Key(InstanceSlot key) { return Real(key); }
  // The camera on the pod: of the tips with words only the zoom tip makes sense.
  void PodView() { On(camera_->id, iv::Object) = oPlayerShip; }
  // The player on foot aboard a ship, the camera on it: the tips about things on screen come in
  // as the rotation of on-screen checks reaches them.
  void OnFootAboard() {
    CInstance* ship = Make(oShip, 0, 0);
    CInstance* player = Make(oPlayer, 720, 600);
    Global(gv::Player) = player->id;
    On(player->id, iv::State) = "Free";
    On(player->id, iv::Parent) = ship->id;
    On(player->id, iv::Controlling) = oNoone;
    On(player->id, iv::InventoryCount) = 0;
    On(player->id, iv::Bleeding) = 0;
    On(camera_->id, iv::Object) = player->id;
  }
  // Steps until the tip is current, for at most half a second; answers the steps taken.
  int StepUntilCurrent(InstanceSlot key) {
    for (int steps = 1; steps <= 30; ++steps) {
      StepTips();
      if (Real(iv::CurrentTipIndex) == Key(key)) return steps;
    }
    return -1;
  }
  void StepTips(int steps = 1) {
    for (int i = 0; i < steps; ++i) Run(qsl_Object_oTips_Step_0, {}, tips_);
  }
  // The zoom tip chosen and resting in place.
  void ZoomResting() {
    PodView();
    StepTips(30);
    ASSERT_EQ(Real(iv::CurrentTipIndex), Key(iv::ZoomTipIndex));
    ASSERT_EQ(Real(iv::TipArrivalProgress), 1);
  }
  std::vector<std::pair<std::string, BuiltinFunction>> saved_;
};

TEST_F(TipStepTest, TipsOffHideTheBoxAndFreezeEveryTimerUntilTheyAreOnAgain) {
  ZoomResting();
  const struct {
    const char* name;
    InstanceSlot slot;
    Value off;
    Value on;
  } ways[] = {
      {"no HUD", iv::HUD, 0, 1},
      {"another mode", iv::Mode, "Main Menu", "Game"},
      {"a message", iv::UpdateText, "Saving...", ""},
      {"tips off", iv::TipsEnabled, 0, 1},
  };
  for (const auto& w : ways) {
    SCOPED_TRACE(w.name);
    On(tips_->id, iv::SecondsSinceTipChange) = 1.1;  // half way in
    On(tips_->id, iv::SecondsSinceTipCheck) = 0.1;
    const double played = Real(iv::SecondsPlayed), progress = Real(iv::TipArrivalProgress);
    SetMenu(w.slot, w.off);
    StepTips(10);
    EXPECT_EQ(Real(bv::visible), 0);
    EXPECT_EQ(Real(iv::SecondsSinceTipChange), 1.1);
    EXPECT_EQ(Real(iv::SecondsSinceTipCheck), 0.1);
    EXPECT_EQ(Real(iv::SecondsPlayed), played);
    EXPECT_EQ(Real(iv::TipArrivalProgress), progress);
    SetMenu(w.slot, w.on);
    StepTips();
    EXPECT_EQ(Real(bv::visible), 1);
    EXPECT_NEAR(Real(iv::SecondsSinceTipChange), 1.1 + kStep, 1e-9);  // resumes where it stopped
    EXPECT_NEAR(Real(iv::SecondsPlayed), played + kStep, 1e-9);
    EXPECT_NEAR(Real(iv::TipArrivalProgress), (0.1 + kStep) / 0.3, 1e-9);
  }
  // Character select shows tips too.
  SetMenu(iv::Mode, "Character Select");
  StepTips();
  EXPECT_EQ(Real(bv::visible), 1);
}

TEST_F(TipStepTest, ALearnedTipLeavesGreenWithAChimeOnlyWhenLearnedBetweenChecks) {
  const struct {
    const char* name;
    double sinceCheck;
    bool enabled;
    bool leaves;
  } cases[] = {
      {"between checks", 0.0, true, true},
      {"a check falls due", 0.25, true, false},
      {"disabled", 0.0, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    g_Chimes.clear();
    // Esc has shown the controls list once, so that tip is not chosen after the zoom tip.
    Run(qsl_Script_DismissTip, {Key(iv::ControlListTipIndex)}, runner_);
    ZoomResting();
    const double zoom = Key(iv::ZoomTipIndex);
    Run(qsl_Script_ProgressTip, {zoom, 850}, runner_);  // past 100 still counts as learned
    if (!c.enabled) On(camera_->id, iv::Object) = oNoone;  // the zoom tip no longer makes sense
    On(tips_->id, iv::SecondsSinceTipCheck) = c.sinceCheck;
    StepTips();
    EXPECT_EQ(Real(iv::CurrentTipIndex), Key(iv::NoTipIndex));
    if (c.leaves) {
      EXPECT_EQ(Real(iv::SecondsSinceTipChange), 0);
      EXPECT_EQ(Tips(iv::Tip).Text(), "Mouse wheel to zoom in or out");
      EXPECT_EQ(Real(iv::TextColour), kGreen);
      EXPECT_EQ(Real(iv::TipArrivalProgress), 1);
      EXPECT_EQ(g_Chimes, std::vector<double>{aCrosslinkUnderwater});
      StepTips(30);  // half way out, sliding down
      EXPECT_EQ(Real(iv::TextColour), kGreen);
      EXPECT_NEAR(Real(iv::TipArrivalProgress), 0.5, 1e-9);
      StepTips(31);
    } else {
      EXPECT_TRUE(g_Chimes.empty());
    }
    // Gone: white, empty, no box and no arrow.
    EXPECT_EQ(Real(iv::TextColour), 16777215);
    EXPECT_EQ(Tips(iv::Tip).Text(), "");
    ForgetDrawing();
    Run(qsl_Object_oTips_Draw_64, {}, tips_);
    EXPECT_TRUE(Drawn("draw_rectangle").empty());
    EXPECT_TRUE(Drawn("draw_sprite").empty());
    // The next case starts from a fresh table.
    Run(qsl_Object_oTips_Create_0, {}, tips_);
  }
}

TEST_F(TipStepTest, TheNoTipEntryNeverLeavesWhateverItsProgress) {
  On(tips_->id, iv::TipEnabled)[0] = 1;
  On(tips_->id, iv::TipProgress)[0] = 100;
  On(tips_->id, iv::SecondsSinceTipChange) = 5;
  On(tips_->id, iv::SecondsSinceTipCheck) = 0;
  StepTips();
  EXPECT_GT(Real(iv::SecondsSinceTipChange), 5);
  EXPECT_TRUE(g_Chimes.empty());
}

TEST_F(TipStepTest, ANewTipRisesFastAndSlowsAsItArrivesMeasuredInTheHelpFont) {
  PodView();
  ForgetDrawing();  // whatever font was set before does not count
  StepTips();       // chosen: starts arriving at once
  ASSERT_EQ(Real(iv::CurrentTipIndex), Key(iv::ZoomTipIndex));
  EXPECT_EQ(Real(bv::x), 720);
  EXPECT_EQ(Real(bv::y), 800);
  const double hidden = 900 + 2 * 20;  // below the screen by two lines of the help font
  for (int steps : {0, 5, 4, 6}) {
    StepTips(steps);
    const double p = Real(iv::TipArrivalProgress);
    EXPECT_NEAR(p, (Real(iv::SecondsSinceTipChange) - 1) / 0.3, 1e-9);
    EXPECT_EQ(Tips(iv::Tip).Text(), "Mouse wheel to zoom in or out");
    EXPECT_NEAR(Real(iv::DrawY), hidden + (800 - hidden) * (2 * p - p * p), 1e-9) << p;
  }
  StepTips(5);
  EXPECT_EQ(Real(iv::TipArrivalProgress), 1);
  EXPECT_EQ(Real(iv::DrawY), 800);
  EXPECT_EQ(Real(iv::DrawArrow), 0);  // nothing to point at
}

TEST_F(TipStepTest, TheBoxIsDrawnInTheHelpFontUnderItsArrow) {
  On(tips_->id, iv::Tip) = "Hello";
  On(tips_->id, bv::x) = 300;
  On(tips_->id, iv::DrawY) = 400;
  On(tips_->id, iv::DrawArrow) = 1;
  On(tips_->id, iv::TextColour) = kGreen;
  ForgetDrawing();
  Run(qsl_Object_oTips_Draw_64, {}, tips_);
  ASSERT_EQ(Drawn("draw_sprite").size(), 1u);
  EXPECT_EQ(Drawn("draw_sprite")[0].args, (std::vector<std::string>{std::to_string(sUpArrow15), "0", "300", "395"}));
  ASSERT_FALSE(Drawn("draw_set_font").empty());
  EXPECT_EQ(Drawn("draw_set_font").back().args.at(0), std::to_string(static_cast<int>(fHelpText)));
  EXPECT_EQ(Drawn("draw_rectangle").size(), 1u);
  ASSERT_EQ(Drawn("draw_text").size(), 1u);
  EXPECT_EQ(Drawn("draw_text")[0].args, (std::vector<std::string>{"300", "400", "Hello"}));
  ASSERT_FALSE(Drawn("draw_set_colour").empty());
  EXPECT_EQ(Drawn("draw_set_colour").back().args.at(0), std::to_string(static_cast<int>(kGreen)));
  {
    // Centred across on its point, hung from its top, opaque; the box under it black.
    const std::vector<StatedDraw> draws = DrawsWithState(host_.AllCalls());
    const StatedDraw tip = TheText(draws, "Hello");
    EXPECT_EQ(tip.halign, "1");
    EXPECT_EQ(tip.valign, "0");
    EXPECT_EQ(tip.alpha, "1");
    EXPECT_EQ(DrawBefore(draws, tip).colour, "0");
  }
  // No arrow unless the step asked for one.
  On(tips_->id, iv::DrawArrow) = 0;
  ForgetDrawing();
  Run(qsl_Object_oTips_Draw_64, {}, tips_);
  EXPECT_TRUE(Drawn("draw_sprite").empty());
}

TEST_F(TipStepTest, ATipAboutAThingHangsUnderItWithAnArrowOnlyOnceInPlaceAndWhileItLives) {
  On(camera_->id, bv::x) = 720;
  On(camera_->id, bv::y) = 450;
  CInstance* loot = Make(oObjectiveLoot, 700, 300);
  On(tips_->id, iv::ArrowHeight) = 15;  // the host has no sprite boxes
  OnFootAboard();
  // The tips about things aboard keep set-up's flag until their check's turn: the guard tip comes
  // first, finds no guard, and gives way to the loot when its check says so.
  ASSERT_GT(StepUntilCurrent(iv::ObjectiveLootTipIndex), 0);
  EXPECT_EQ(Real(iv::ObjectToAnnotate), loot->id);
  EXPECT_EQ(Real(bv::x), 700);
  EXPECT_EQ(Real(bv::y), 300 + 15 + 5 + 5 + 1);  // the arrow between box and thing
  EXPECT_EQ(Real(iv::DrawArrow), 0);  // still arriving
  StepTips(20);
  EXPECT_EQ(Real(iv::DrawArrow), 1);
  host_.Destroy(loot);
  StepTips();
  EXPECT_EQ(Real(iv::ObjectToAnnotate), oNoone);
  EXPECT_EQ(Real(iv::DrawArrow), 0);
  EXPECT_TRUE(host_.Errors().Messages().empty());
}

TEST_F(TipStepTest, TheGuardTipPointsOnlyAtAPatrollingGuard) {
  On(camera_->id, bv::x) = 720;
  On(camera_->id, bv::y) = 450;
  CInstance* chasing = Make(oEnemy, 730, 450);
  On(chasing->id, iv::State) = "Chasing";
  CInstance* patrolling = Make(oEnemy, 900, 450);
  On(patrolling->id, iv::State) = "Patrolling";
  OnFootAboard();
  ASSERT_GT(StepUntilCurrent(iv::GuardTipIndex), 0);
  StepTips(10);  // a round of the on-screen checks: the nearest guard is on screen
  ASSERT_EQ(Real(iv::CurrentTipIndex), Key(iv::GuardTipIndex));
  EXPECT_EQ(Real(iv::ObjectToAnnotate), patrolling->id);
  EXPECT_EQ(Real(bv::x), 900);
  EXPECT_TRUE(host_.Errors().Messages().empty());
}

// The throwing-mode help box: 300 wide, 30 from the right edge, centred down the 1440 by 900
// screen, the text in white inside its 10-pixel margin on black.
TEST_F(TipStepTest, TheThrowingModeBoxStandsAtTheRightCentredDownTheScreen) {
  ForgetDrawing();
  Run(qsl_Script_DrawTipsBox, {}, tips_);
  const std::vector<HostCall> boxes = host_.Calls("draw_rectangle");
  ASSERT_EQ(boxes.size(), 1u);
  const double left = std::stod(boxes[0].args.at(0)), top = std::stod(boxes[0].args.at(1));
  const double right = std::stod(boxes[0].args.at(2)), bottom = std::stod(boxes[0].args.at(3));
  EXPECT_EQ(left, 1110);
  EXPECT_EQ(right, 1410);
  EXPECT_EQ(top + bottom, 900);
  EXPECT_GE(bottom - top, 20 + 2 * 10);
  const std::vector<HostCall> texts = host_.Calls("draw_text_ext");
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(std::stod(texts[0].args.at(0)), 1120);
  EXPECT_EQ(std::stod(texts[0].args.at(1)), top + 10);
  EXPECT_EQ(texts[0].args.at(2),
            "Press T to enter throwing mode. It pauses the game and lets you throw what's in your primary or "
            "secondary slot.");
  EXPECT_EQ(texts[0].args.at(3), "-1");
  EXPECT_EQ(texts[0].args.at(4), "280");
  const std::vector<HostCall> colours = host_.Calls("draw_set_colour");
  ASSERT_EQ(colours.size(), 2u);
  EXPECT_EQ(colours[0].args.at(0), "0");
  EXPECT_EQ(colours[1].args.at(0), std::to_string(16777215));
  const std::vector<HostCall> fonts = host_.Calls("draw_set_font");
  ASSERT_FALSE(fonts.empty());
  EXPECT_EQ(fonts.back().args.at(0), std::to_string(static_cast<int>(fInventory)));
  // From the left and top, the box opaque.
  const std::vector<StatedDraw> draws = DrawsWithState(host_.AllCalls());
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0].alpha, "1");
  EXPECT_EQ(draws[1].halign, "0");
  EXPECT_EQ(draws[1].valign, "0");
}

// The change's sound is only marked as played: nothing is heard.
TEST_F(TipStepTest, TheChangeSoundOnlyMarksItselfPlayed) {
  for (double before : {0.0, 1.0, 2.0}) {
    On(tips_->id, iv::SoundPlayed) = before;
    Run(qsl_Script_TipChangeSound, {}, tips_);
    EXPECT_EQ(Real(iv::SoundPlayed), before == 0 ? 1 : before) << before;
  }
  EXPECT_TRUE(g_Chimes.empty());
}

}  // namespace
