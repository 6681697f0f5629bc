// The time controller: requests by priority, the return to normal time, the menu's stop, the
// counters, the frame-rate report, the security pulse and the fast-motion label.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/generated/builtin_variables.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/effects_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/utilities_scripts.h"
#include "drawing_states.h"
#include "game_fixture.h"

using game::Value;
using namespace game;

namespace {

class ControllersTimeTest : public GameTest {
 protected:
  ControllersTimeTest() {
    time_ = Make(oTime);
    Run(qsl_Object_oTime_Create_0, {}, time_);
  }
  void Step() { Run(qsl_Object_oTime_Step_0, {}, time_); }
  double Get(InstanceSlot slot) { return On(time_->id, slot).Real(); }
  double Scale() { return Value(Global(gv::TimeScale)).Real(); }
  CInstance* time_;
};

TEST_F(ControllersTimeTest, CreatedWithItsPrioritiesAndScales) {
  const struct {
    InstanceSlot slot;
    double value;
  } values[] = {
      {iv::Step, 0},
      {iv::GameSeconds, 0},
      {iv::RealSeconds, 0},
      {iv::CurrentTimeScalePriority, -1},
      {iv::TargetTimeScale, 1},
      {iv::TimeScaleChangePerSecond, 0},
      {iv::InitialSecondsUntilFastMoKeyWorks, 0.3},
      {iv::SecondsUntilFastMoKeyWorks, 0.3},
      {iv::FramesBeforeReset, 296},
      {iv::SecurityLevelToPulse, -1},
      {iv::EnemyTargetPriority, 0},
      {iv::AimPriority, 1},
      {iv::ThrowPausePriority, 2},
      {iv::DashPriority, 3},
      {iv::MeleeImpactPriority, 4},
      {iv::ThrowSlowMoPriority, 6},
      {iv::SlowMoKeyPriority, 7},
      {iv::FastMoKeyPriority, 8},
      {iv::MenuPriority, 9},
      {iv::SlowMoScale, 0.3},
      {iv::SpeedItemScale, 0.3},
      {iv::ExtremeSlowMoScale, 0},
      {iv::FastMoScale, 6},
      {iv::FPSCount, 0},
      {iv::SoundLastPlayed, 0},
      {iv::SlowMoVisualsStrength, 0},
      {iv::SecurityPulseSignal, 0},
      {iv::SecurityScaleBonus, 0},
  };
  // Each a number: a field the create left unset would read as no number at all.
  for (const auto& v : values) {
    EXPECT_TRUE(Value(On(time_->id, v.slot)).IsNumber()) << static_cast<int>(v.slot);
    EXPECT_EQ(Get(v.slot), v.value) << static_cast<int>(v.slot);
  }
  EXPECT_EQ(On(time_->id, iv::Log).Text(), "");
}

TEST_F(ControllersTimeTest, ARequestHoldsForOneStepAndTheScaleEasesBack) {
  Run(qsl_Script_SetTimeScale, {0.3, 7, 1});
  Step();
  EXPECT_DOUBLE_EQ(Scale(), 0.3);
  EXPECT_EQ(Get(iv::CurrentTimeScalePriority), -1);
  int steps = 0;
  double last = Scale();
  while (Scale() < 1 - 1e-9 && steps < 1000) {
    Step();
    ++steps;
    if (Scale() < 1 - 1e-9) {
      EXPECT_NEAR(Scale() - last, 0.7 / 60, 1e-9);
    }
    last = Scale();
  }
  EXPECT_GE(steps, 59);
  EXPECT_LE(steps, 60);
  Step();
  EXPECT_EQ(Scale(), 1);
}

TEST_F(ControllersTimeTest, WithTheDefaultSecondsTheScaleIsBackInOneStep) {
  Run(qsl_Script_SetTimeScale, {6, 8});
  Step();
  EXPECT_EQ(Scale(), 6);
  Step();
  EXPECT_EQ(Scale(), 1);
}

// A fast scale eases down towards normal by its rate as a slow one eases up.
TEST_F(ControllersTimeTest, AFastScaleEasesDownByItsRate) {
  Run(qsl_Script_SetTimeScale, {3, 8, 1});  // 2 a second back to 1
  Step();
  EXPECT_EQ(Scale(), 3);
  Step();
  EXPECT_NEAR(Scale(), 3 - 2.0 / 60, 1e-12);
  Step();
  EXPECT_NEAR(Scale(), 3 - 4.0 / 60, 1e-12);
}

// The fast-motion key held: aboard it counts its short hold down by the real seconds first, in the
// pod it acts at once; acting, it asks for six times the speed at its priority and teaches its
// tip (80 a second). Let go, the hold starts over. In the tutorial it acts only where the tutorial
// allows it.
TEST_F(ControllersTimeTest, TheFastMotionKeyActsAfterItsHoldAboardAndAtOnceInThePod) {
  MakeTipsController(host_);
  CInstance* menu = Make(oMenu);
  On(menu->id, iv::Mode) = "Game";
  On(menu->id, iv::GameRunning) = 1;
  const Value tip = On(oTips, iv::FastMoTipIndex);
  CInstance* controls = Make(oControls);
  On(controls->id, iv::ControlCount) = 1;
  On(controls->id, iv::ControlBeingConfigured) = -1;
  On(controls->id, iv::FastMo) = 0;
  On(controls->id, iv::ControlShownForSeconds)[0.0] = 0;
  On(controls->id, iv::ControlTipText)[0.0] = "";
  auto hold = [&](bool held) {
    On(controls->id, iv::ControlsDown)[0.0] = held ? 1 : 0;
    On(controls->id, iv::ControlsPressed)[0.0] = 0;
    On(controls->id, iv::ControlsReleased)[0.0] = 0;
  };
  CInstance* player = Make(oPlayer);
  Global(gv::Player) = player->id;
  CInstance* pod = Make(oPlayerShip);
  On(player->id, iv::Controlling) = oNoone;
  const double dt = 1.0 / 60;
  // Aboard: the hold counts down 0.3 s, then the fast scale in the step it runs out.
  On(oTips, iv::TipProgress)[tip] = 0;
  hold(true);
  Step();
  EXPECT_NEAR(Get(iv::SecondsUntilFastMoKeyWorks), 0.3 - dt, 1e-12);
  EXPECT_EQ(Scale(), 1);
  EXPECT_NEAR(On(oTips, iv::TipProgress)[tip].Real(), 80 * dt, 1e-12);
  int steps = 1;
  while (Scale() != 6 && steps < 100) {
    Step();
    ++steps;
  }
  EXPECT_GE(steps, 19);
  EXPECT_LE(steps, 20);
  EXPECT_NEAR(Get(iv::SecondsUntilFastMoKeyWorks), 0, 1e-9);  // 18 steps of the hold, then the scale
  // Let go: the hold starts over.
  hold(false);
  Step();
  EXPECT_EQ(Get(iv::SecondsUntilFastMoKeyWorks), 0.3);
  EXPECT_EQ(Scale(), 1);
  // In the pod, at once.
  On(player->id, iv::Controlling) = pod->id;
  hold(true);
  Step();
  EXPECT_EQ(Scale(), 6);
  EXPECT_EQ(Get(iv::SecondsUntilFastMoKeyWorks), 0.3);
  // A request above its priority wins over it.
  hold(true);
  Run(qsl_Script_SetTimeScale, {0, 9});
  Step();
  EXPECT_EQ(Scale(), 0);
  // The tutorial lets it act only where it allows fast motion.
  CInstance* tutorial = Make(oTutorial);
  On(tutorial->id, iv::State) = 12;
  for (double can : {0.0, 1.0}) {
    SCOPED_TRACE(can);
    On(tutorial->id, iv::CanFastMo) = can;
    On(oTips, iv::TipProgress)[tip] = 0;
    hold(false);
    Step();
    Step();
    hold(true);
    Step();
    EXPECT_EQ(Scale(), can ? 6 : 1);
    EXPECT_NEAR(On(oTips, iv::TipProgress)[tip].Real(), can ? 80 * dt : 0, 1e-12);
  }
}

TEST_F(ControllersTimeTest, TheFirstOfEqualPrioritiesWinsAndMinusOneNever) {
  Run(qsl_Script_SetTimeScale, {0.3, 7});
  Run(qsl_Script_SetTimeScale, {0.5, 7});
  Run(qsl_Script_SetTimeScale, {0.1, -1});
  Step();
  EXPECT_DOUBLE_EQ(Scale(), 0.3);
}

TEST_F(ControllersTimeTest, AnOpenMenuStopsTimeWhateverElseIsAsked) {
  CInstance* menu = Make(oMenu);
  On(menu->id, iv::GameRunning) = 0;
  Run(qsl_Script_SetTimeScale, {0.3, 7});
  Step();
  EXPECT_EQ(Scale(), 0);
  double gameSeconds = Get(iv::GameSeconds), realSeconds = Get(iv::RealSeconds), step = Get(iv::Step);
  Run(qsl_Script_SetTimeScale, {6, 8});
  Step();
  EXPECT_EQ(Scale(), 0);
  EXPECT_EQ(Get(iv::GameSeconds), gameSeconds);  // time scale 0 during this step
  EXPECT_NEAR(Get(iv::RealSeconds), realSeconds + 1.0 / 60, 1e-12);
  EXPECT_EQ(Get(iv::Step), step + 1);
  On(menu->id, iv::GameRunning) = 1;
  Step();
  EXPECT_EQ(Scale(), 1);
}

TEST_F(ControllersTimeTest, CountersAndTheStepWrap) {
  Global(gv::TimeScale) = 0.5;
  Run(qsl_Script_SetTimeScale, {0.5, 3});
  Step();
  EXPECT_NEAR(Get(iv::GameSeconds), 0.5 / 60, 1e-12);
  EXPECT_NEAR(Get(iv::RealSeconds), 1.0 / 60, 1e-12);
  On(time_->id, iv::Step) = 99999;
  Step();
  EXPECT_EQ(Get(iv::Step), 0);
}

TEST_F(ControllersTimeTest, TheFrameRateReportIsRenewedEvery297Frames) {
  // The host's frame rate is the same every frame: all or none of the frames are below fifty.
  double fps = Value(On(time_->id, bv::fps_real)).Real();
  std::string expected = std::string("Percentage of frames below fifty fps: ") + (fps < 50 ? "100" : "0") +
                         "%#FPSAverage: " + Value(std::round(fps)).Text();
  for (int i = 0; i < 296; ++i) Step();
  EXPECT_EQ(On(time_->id, iv::Log).Text(), "");
  EXPECT_EQ(Get(iv::FPSCount), 296);
  Step();
  EXPECT_EQ(On(time_->id, iv::Log).Text(), expected);
  EXPECT_EQ(Get(iv::FPSCount), 0);
  EXPECT_EQ(Get(iv::UnacceptableFrames), 0);
  EXPECT_EQ(Get(iv::FPSTotal), 0);
}

TEST_F(ControllersTimeTest, ASecurityPulseRunsOutBeforeANewOneStarts) {
  On(time_->id, iv::SecurityPulseSignal) = 1;
  Step();
  EXPECT_NEAR(Get(iv::SecurityScaleBonus), 1 - 1.0 / 60, 1e-12);
  EXPECT_EQ(Get(iv::SecurityPulseSignal), 0);
  On(time_->id, iv::SecurityPulseSignal) = 1;  // ignored while the pulse runs
  Step();
  EXPECT_NEAR(Get(iv::SecurityScaleBonus), 1 - 2.0 / 60, 1e-12);
  On(time_->id, iv::SecurityPulseSignal) = 0.9;  // not above 0 as a whole number
  On(time_->id, iv::SecurityScaleBonus) = 0;
  Step();
  EXPECT_EQ(Get(iv::SecurityScaleBonus), 0);
}

TEST_F(ControllersTimeTest, TheFastMotionLabelAndTheSlowMotionEffect) {
  // The slow-motion effect the start makes, which the label's draw asks for its strength.
  SetStartDepths();
  CInstance* effect = Make(oSlowMotionEffect);
  Run(qsl_Object_oSlowMotionEffect_Create_0, {}, effect);
  Global(gv::TimeScale) = 6;
  Run(qsl_Object_oTime_Draw_64, {}, time_);
  auto texts = host_.Calls("draw_text");
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].args[0], "20");
  EXPECT_EQ(texts[0].args[1], "690");
  EXPECT_EQ(texts[0].args[2], ">> x6");
  // White and opaque in the inventory's font, from the left and middled on its row.
  {
    const StatedDraw label = TheText(DrawsWithState(host_.AllCalls()), ">> x6");
    EXPECT_EQ(label.colour, "16777215");
    EXPECT_EQ(label.alpha, "1");
    EXPECT_EQ(label.font, std::to_string(fInventory));
    EXPECT_EQ(label.halign, "0");
    EXPECT_EQ(label.valign, "1");
  }
  EXPECT_EQ(Get(iv::SlowMoVisualsStrength), 0);

  host_.ClearCalls();
  Global(gv::TimeScale) = 0.3;
  for (int i = 0; i < 15; ++i) Run(qsl_Object_oTime_Draw_64, {}, time_);
  EXPECT_TRUE(host_.Calls("draw_text").empty());
  EXPECT_NEAR(Get(iv::SlowMoVisualsStrength), 0.5, 1e-9);
  for (int i = 0; i < 30; ++i) Run(qsl_Object_oTime_Draw_64, {}, time_);
  EXPECT_EQ(Get(iv::SlowMoVisualsStrength), 1);
  EXPECT_EQ(On(effect->id, iv::Strength).Real(), 1);  // asked of the effect
  Global(gv::TimeScale) = 0;  // stopped time is not slow motion
  Run(qsl_Object_oTime_Draw_64, {}, time_);
  EXPECT_NEAR(Get(iv::SlowMoVisualsStrength), 1 - 2.0 / 60, 1e-9);
}

}  // namespace
