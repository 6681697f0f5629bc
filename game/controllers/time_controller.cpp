// The time controller owns the game's time scale: each step the highest-priority request of the
// last step applies at once, or, with none, the scale returns to 1 at the rate of the last winning
// request. It also handles the fast-motion key, keeps the step and seconds counters, measures the
// frame rate, saves the options every ten minutes, runs the security badges' pulse and draws the
// fast-motion label and the slow-motion effect.
#include "game/controllers/controllers.h"
#include "game/generated/save_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/effects_scripts.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/pod_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/controls_scripts.h"
#include "game/generated/ui_scripts.h"
#include "game/generated/tutorial_scripts.h"

namespace game {

GAME_EVENT(oTime, Create, 0) {
  Self(iv::Step) = 0;
  Self(iv::GameSeconds) = 0;
  Self(iv::RealSeconds) = 0;
  Self(iv::SoundLastPlayed) = 0;
  Self(iv::CurrentTimeScalePriority) = -1;
  Self(iv::TargetTimeScale) = 1;
  Self(iv::TimeScaleChangePerSecond) = 0;
  Self(iv::InitialSecondsUntilFastMoKeyWorks) = 0.3;
  Self(iv::SecondsUntilFastMoKeyWorks) = Self(iv::InitialSecondsUntilFastMoKeyWorks);
  Self(iv::FramesBeforeReset) = 296;
  Self(iv::Log) = "";
  Self(iv::SlowMoVisualsStrength) = 0;
  Self(iv::SecurityLevelToPulse) = -1;
  Self(iv::SecurityPulseSignal) = 0;
  Self(iv::SecurityScaleBonus) = 0;
  // Who may ask for a time scale, lowest first: a higher priority wins.
  Self(iv::EnemyTargetPriority) = 0;
  Self(iv::AimPriority) = 1;
  Self(iv::ThrowPausePriority) = 2;
  Self(iv::DashPriority) = 3;
  Self(iv::MeleeImpactPriority) = 4;
  Self(iv::ThrowSlowMoPriority) = 6;
  Self(iv::SlowMoKeyPriority) = 7;
  Self(iv::FastMoKeyPriority) = 8;
  Self(iv::MenuPriority) = 9;
  Self(iv::SlowMoScale) = 0.3;
  Self(iv::SpeedItemScale) = 0.3;
  Self(iv::ExtremeSlowMoScale) = 0;
  Self(iv::FastMoScale) = 6;
  ResetFPSCounter();
  return {};
}

// The fast-motion key while it is held: aboard a ship it acts after a short hold, in the pod at once.
static void FastMotionKeyHeld() {
  Value allowed = 1;
  if (InTutorial()) allowed = On(oTutorial, iv::CanFastMo);
  if (!allowed) return;
  ProgressTip(On(oTips, iv::FastMoTipIndex), 80 * RealSecondsPassed());
  if (Self(iv::SecondsUntilFastMoKeyWorks) > 0 && !PlayerIsInPod())
    Self(iv::SecondsUntilFastMoKeyWorks) -= RealSecondsPassed();
  else
    SetTimeScale(Self(iv::FastMoScale), Self(iv::FastMoKeyPriority));
}

// Frames below this rate count as unacceptable in the frame-rate report.
static constexpr double kAcceptableFrameRate = 50;

GAME_EVENT(oTime, Step, 0) {
  ShowControlTip(On(oControls, iv::FastMo), "", !TipCompleted(On(oTips, iv::FastMoTipIndex)));
  if (On(oMenu, iv::GameRunning) == 0) SetTimeScale(0, Self(iv::MenuPriority));

  if (ControlDown(On(oControls, iv::FastMo))) FastMotionKeyHeld();
  else Self(iv::SecondsUntilFastMoKeyWorks) = Self(iv::InitialSecondsUntilFastMoKeyWorks);

  Value change = Self(iv::TimeScaleChangePerSecond) * RealSecondsPassed();
  if (Self(iv::CurrentTimeScalePriority) != -1) {
    Global(gv::TimeScale) = Self(iv::TargetTimeScale);
  } else if (abs(Global(gv::TimeScale) - 1) < change) {
    Global(gv::TimeScale) = 1;
  } else if (Global(gv::TimeScale) > 1) {
    Global(gv::TimeScale) -= change;
  } else {
    Global(gv::TimeScale) += change;
  }
  DebugLog("global.TimeScale", Global(gv::TimeScale), "TargetTimeScale", Self(iv::TargetTimeScale),
           "TimeScaleChangePerSecond * RealSecondsPassed()", change, "TimeScales");
  // A request holds for one step only.
  Self(iv::CurrentTimeScalePriority) = -1;

  Self(iv::Step) = Mod(Self(iv::Step) + 1, 100000);
  Self(iv::GameSeconds) += GameSecondsPassed();
  Self(iv::RealSeconds) += RealSecondsPassed();

  if (RealSecondsHavePassedWithOffset(600, SelfId())) SaveOptions();

  Value fps = Self(bv::fps_real);
  Self(iv::FPSTotal) += fps;
  Self(iv::FPSCount) += 1;
  if (fps < kAcceptableFrameRate) Self(iv::UnacceptableFrames) += 1;
  if (Self(iv::FPSCount) > Self(iv::FramesBeforeReset)) {
    Self(iv::Log) = "Percentage of frames below fifty fps: " +
                    string(round(100 * Self(iv::UnacceptableFrames) / Self(iv::FPSCount))) + "%" +
                    "#FPSAverage: " + string(round(Self(iv::FPSTotal) / Self(iv::FPSCount)));
    ResetFPSCounter();
  }

  // A new pulse starts only once the last one has run out.
  if (int64(Self(iv::SecurityPulseSignal)) > 0 && Self(iv::SecurityScaleBonus) <= 0) Self(iv::SecurityScaleBonus) = 1;
  if (Self(iv::SecurityScaleBonus) > 0) Self(iv::SecurityScaleBonus) -= GameSecondsPassed();
  Self(iv::SecurityPulseSignal) = 0;
  return {};
}

// The slow-motion effect fades in and out over half a real second.
GAME_EVENT(oTime, Draw, 64) {
  Value scale = Global(gv::TimeScale);
  if (scale > 0 && scale < 1) Self(iv::SlowMoVisualsStrength) += 2 * RealSecondsPassed();
  else Self(iv::SlowMoVisualsStrength) -= 2 * RealSecondsPassed();
  if (scale > 1) {
    draw_set_font(fInventory);
    draw_set_halign(fa_left);
    draw_set_valign(fa_middle);
    draw_set_colour(c_white);
    draw_set_alpha(1);
    draw_text(20, Self(bv::view_hport)[0] - 30, ">> x" + string(scale));
  }
  Self(iv::SlowMoVisualsStrength) = clamp(Self(iv::SlowMoVisualsStrength), 0, 1);
  SetSlowMotionEffectStrength(Self(iv::SlowMoVisualsStrength));
  return {};
}

}  // namespace game
