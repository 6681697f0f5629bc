// The zoom: the smooth approach of a target size, the tuning of each priority, the requests and
// their ladder, the temporary zoom, the player's manual zoom and map mode.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "camera_fixture.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/camera_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "object/instance.h"

using namespace game;

namespace {

class CameraZoomTest : public CameraTest {
 protected:
  void SmoothZoom(double target) { Run(qsl_Script_ZoomSmoothlyTo, {target}, camera_); }
  void ZoomStep() { Run(qsl_Script_CameraZooming, {}, camera_); }
  void Request(double size, InstanceSlot priority) { Run(qsl_Script_ZoomToViewSize, {size, Cam(priority)}); }
};

TEST_F(CameraZoomTest, ARestingViewBuildsItsRateStepByStep) {
  Cam(iv::ViewSizeIncreaseAcceleration) = 0.6;
  Cam(iv::ViewSizePower) = 3;
  for (int step = 1; step <= 10; ++step) {
    SmoothZoom(4);
    ASSERT_NEAR(CamReal(iv::ViewSizeChangeRate), 0.01 * step, 1e-12) << step;
    ASSERT_NEAR(CamReal(iv::ViewSizePower), 3 + 0.01 * step * (step + 1) / 2, 1e-12) << step;
  }
  EXPECT_NEAR(CamReal(iv::CurrentZoom), 1080 / std::pow(10, 3.55), 1e-12);
}

// Once their channels are read, each moving step of the zoom says the power changed, and a step
// that lands on the target says it snapped; a view at its target says nothing.
TEST_F(CameraZoomTest, EachMovingStepOfTheZoomIsLoggedOnceItsChannelIsRead) {
  if (!instance_exists(oDebug)) Run(qsl_Script_DebugLogInitialise, {}, Make(oDebug));
  Global(gv::LogToDisk) = true;
  for (const char* channel : {"ConstantPanning", "InfiniZoom"}) Run(qsl_Script_SetAdd, {Global(gv::LogWhiteList), channel});
  const auto lines = [](const std::string& channel) {
    std::vector<std::string> out;
    const std::string tag = "[" + channel + "] ";
    for (int i = 0; i < Value(Global(gv::LogLineCount)).Int(); ++i) {
      const std::string line = Value(Global(gv::LogLines)[i]).Text();
      if (const size_t at = line.find(tag); at != std::string::npos) out.push_back(line.substr(at + tag.size()));
    }
    return out;
  };
  Cam(iv::ViewSizeIncreaseAcceleration) = 0.6;
  Cam(iv::ViewSizePower) = 3;
  for (int step = 0; step < 3; ++step) SmoothZoom(4);
  EXPECT_EQ(lines("ConstantPanning"), std::vector<std::string>(3, "Viewsizepower changed "));
  // A big enough pull lands on the target in one step and says so.
  Cam(iv::ViewSizeIncreaseAcceleration) = 5000;
  SmoothZoom(4);
  EXPECT_EQ(CamReal(iv::ViewSizePower), 4);
  EXPECT_EQ(lines("ConstantPanning").size(), 4u);
  const std::vector<std::string> zoom = lines("InfiniZoom");
  ASSERT_FALSE(zoom.empty());
  EXPECT_EQ(zoom.back(), "Overshot, snapping ");
  // At the target: nothing more on either channel.
  const size_t before = zoom.size();
  SmoothZoom(4);
  EXPECT_EQ(lines("ConstantPanning").size(), 4u);
  EXPECT_EQ(lines("InfiniZoom").size(), before);
}

TEST_F(CameraZoomTest, AnInstantZoomSnapsOntoItsTargetInOneStep) {
  Cam(iv::ViewSizeIncreaseAcceleration) = 5000;
  Cam(iv::ViewSizeDecreaseAcceleration) = 5000;
  Cam(iv::ViewSizePower) = 3;
  SmoothZoom(6.5);
  EXPECT_EQ(CamReal(iv::ViewSizePower), 6.5);
  EXPECT_EQ(CamReal(iv::ViewSizeChangeRate), 0);
  SmoothZoom(2.7);
  EXPECT_EQ(CamReal(iv::ViewSizePower), 2.7);
  EXPECT_DOUBLE_EQ(CamReal(iv::CurrentZoom), 1080 / std::pow(10, 2.7));
}

TEST_F(CameraZoomTest, NothingToDoKeepsTheRate) {
  Cam(iv::ViewSizePower) = 4;
  Cam(iv::ViewSizeChangeRate) = 0.02;
  SmoothZoom(4);
  EXPECT_EQ(CamReal(iv::ViewSizePower), 4);
  EXPECT_EQ(CamReal(iv::ViewSizeChangeRate), 0.02);
}

TEST_F(CameraZoomTest, ARateAwayFromTheTargetIsDampedThenPushedBack) {
  Cam(iv::ViewSizeDecreaseAcceleration) = 0.6;
  Cam(iv::ViewSizePower) = 5;
  Cam(iv::ViewSizeChangeRate) = 0.05;  // still growing
  SmoothZoom(3);
  EXPECT_NEAR(CamReal(iv::ViewSizeChangeRate), 0.05 * 0.8 - 0.01, 1e-12);
  EXPECT_NEAR(CamReal(iv::ViewSizePower), 5.03, 1e-12);
}

TEST_F(CameraZoomTest, ThePowerIsHeldWithinTheWiderLimits) {
  Cam(iv::ViewSizePower) = 7.19;
  Cam(iv::ViewSizeChangeRate) = 0.5;  // carries it far past the maximum, away from the target
  SmoothZoom(3);
  EXPECT_DOUBLE_EQ(CamReal(iv::ViewSizePower), 7.2);
  EXPECT_NEAR(CamReal(iv::ViewSizeChangeRate), 0.5 * 0.8 - 0.3 / 60, 1e-12);
}

// What each winning priority does to the accelerations and the limits, from a request for a
// view 1000 high (power 3) with the time scale at 3.
struct CameraTuningCase {
  InstanceSlot priority;
  double increase, decrease, target;
};
const CameraTuningCase kCameraTuningCases[] = {
    {iv::FloatingZoomPriority, 0.008, 0.005, 3},
    {iv::TravelZoomPriority, 0.03, 0.015, 3.7781512503836436},  // log10(6000)
    {iv::ShipTargetZoomPriority, 0.01, 0.01, 3.9030899869919438},  // log10(8000)
    {iv::AirlockEjectZoomPriority, 100, 1, 3},
    {iv::GalaxyScreenshotZoomPriority, 5000, 5000, 7.2},
    {iv::MissileZoomPriority, 0.1, 0.1, 3.3010299956639813},  // log10(2000)
    {iv::EnemyAutoZoomPriority, 0.005, 0.0015, 3},
    {iv::ScanZoomPriority, 1, 0, 3},
    {iv::TutorialPodZoomPriority, 0.045, 0.015, 3.7781512503836436},
    {iv::EndGamePriority, 0.001, 0.001, 3},
    // The rest of the priorities, each with its own figures.
    {iv::ManualZoomPriority, 0.4, 0.4, 3},
    {iv::DockingZoomPriority, 0.01, 0.015, 3.7781512503836436},
    {iv::AutopilotModeZoomPriority, 0.06, 0.06, 3.7781512503836436},
    {iv::AutopilotZoomPriority, 0.01, 0.015, 3.7781512503836436},
    {iv::MatchTargetZoomPriority, 0.01, 0.015, 3.7781512503836436},
    {iv::MapZoomPriority, 0.3, 0.3, 3},
    {iv::TemporaryZoomPriority, 0.6, 0.6, 3},
    {iv::ObjectPanningZoomPriority, 1, 1, 3},
    {iv::LessUrgentCatchSelfZoomPriority, 0.1, 0.004, 3.9030899869919438},
    {iv::MissionListingsZoomPriority, 0.1, 1, 3.9030899869919438},
    {iv::InteriorZoomPriority, 0.05, 0.05, 3},
    {iv::LegendsPriority, 0.1, 0.1, 3},
    {iv::CaptureDockingZoomPriority, 1, 1, 3},
    {iv::CreditsPriority, 0.0001, 0.0001, 3},
    {iv::ShortTermManualZoomPriority, 0.4, 0.4, 3},
    {iv::DeathZoomPriority, 0.02, 0.01, 3},
    {iv::CharacterSelectZoomPriority, 0.02, 0.05, 3},
    {iv::CatchSelfZoomPriority, 0.1, 0.004, 3.9030899869919438},
    {iv::TutorialZoomPriority, 0.02, 0.02, 3},
    {iv::TutorialSlowZoom, 0.004, 0.01, 3},
    {iv::InstantZoomPriority, 5000, 5000, 3},
};

TEST_F(CameraZoomTest, EachPriorityTunesTheZoomWhileItWins) {
  Global(gv::TimeScale) = 3;
  for (const CameraTuningCase& c : kCameraTuningCases) {
    Request(1000, c.priority);
    ZoomStep();
    EXPECT_DOUBLE_EQ(CamReal(iv::ViewSizeIncreaseAcceleration), c.increase) << CamReal(c.priority);
    EXPECT_DOUBLE_EQ(CamReal(iv::ViewSizeDecreaseAcceleration), c.decrease) << CamReal(c.priority);
    EXPECT_NEAR(CamReal(iv::TargetViewSizePower), c.target, 1e-12) << CamReal(c.priority);
    // The limits are normal again for the next step.
    EXPECT_DOUBLE_EQ(CamReal(iv::MinViewSizePower), std::log10(400.0));
    EXPECT_DOUBLE_EQ(CamReal(iv::MaxViewSizePower), 7.2);
  }
}

TEST_F(CameraZoomTest, EnemyZoomHoldsTheViewBetweenItsLimits) {
  Request(100000, iv::EnemyAutoZoomPriority);
  ZoomStep();
  EXPECT_NEAR(CamReal(iv::TargetViewSizePower), std::log10(1400.0), 1e-12);
  Request(10, iv::EnemyAutoZoomPriority);
  ZoomStep();
  EXPECT_NEAR(CamReal(iv::TargetViewSizePower), std::log10(700.0), 1e-12);
}

TEST_F(CameraZoomTest, PrioritiesWithoutTuningKeepTheLastAccelerations) {
  Request(1000, iv::MissileZoomPriority);
  ZoomStep();
  Request(5000, iv::DialogZoomPriority);
  ZoomStep();
  EXPECT_DOUBLE_EQ(CamReal(iv::ViewSizeIncreaseAcceleration), 0.1);
  EXPECT_NEAR(CamReal(iv::TargetViewSizePower), std::log10(5000.0), 1e-12);
  ZoomStep();  // no request: the target stays
  EXPECT_NEAR(CamReal(iv::TargetViewSizePower), std::log10(5000.0), 1e-12);
}

TEST_F(CameraZoomTest, TheLaterOfEqualRequestsWinsAndALowerOneIsRefused) {
  Run(qsl_Script_ZoomToViewSize, {1000, Cam(iv::FloatingZoomPriority)});
  EXPECT_DOUBLE_EQ(CamReal(iv::TargetViewSizePower), 3);
  EXPECT_EQ(CamReal(iv::ZoomPriority), 0);
  Run(qsl_Script_ZoomToInterior);
  Run(qsl_Script_ZoomToStationInterior);
  EXPECT_DOUBLE_EQ(CamReal(iv::TargetViewSizePower), std::log10(600.0));
  Run(qsl_Script_ZoomToDialog);
  EXPECT_DOUBLE_EQ(CamReal(iv::TargetViewSizePower), std::log10(400.0));
  Run(qsl_Script_ZoomToInterior);
  EXPECT_DOUBLE_EQ(CamReal(iv::TargetViewSizePower), std::log10(400.0));
  EXPECT_EQ(CamReal(iv::ZoomPriority), 19);
}

TEST_F(CameraZoomTest, ShowingAnInstanceAsksForTwoPointThreeTimesItsDistance) {
  CInstance* thing = Make(oMarker, 600, 800);  // 1000 from the camera at the origin
  Run(qsl_Script_ZoomToShow, {thing->id, Cam(iv::MissileZoomPriority)});
  EXPECT_NEAR(CamReal(iv::TargetViewSizePower), std::log10(2300.0), 1e-9);
  const int32_t gone = thing->id;
  host_.Destroy(thing);
  Cam(iv::ZoomPriority) = -1;
  Run(qsl_Script_ZoomToShow, {gone, Cam(iv::EndGamePriority)});
  EXPECT_EQ(CamReal(iv::ZoomPriority), -1);
}

// The camera following the instance stands right on it: the smallest view shows it. Another
// instance that happens to stand at the centre asks for no height, which is refused.
TEST_F(CameraZoomTest, TheFollowedInstanceAsksForTheSmallestView) {
  struct Case {
    bool followed;
    double power;
    int priority;  // -1: the camera's own start
  } cases[] = {{true, -1, 1}, {false, 4.8, -1}};
  for (const Case& c : cases) {
    Cam(iv::TargetViewSizePower) = 4.8;
    Cam(iv::ZoomPriority) = -1;
    CInstance* thing = Make(oMarker, 0, 0);
    Cam(iv::Object) = c.followed ? thing->id : oNoone;
    Run(qsl_Script_ZoomToShow, {thing->id, Cam(iv::TutorialZoomPriority)});
    const double power = c.power < 0 ? CamReal(iv::MinViewSizePower) : c.power;
    const double priority = c.priority < 0 ? -1 : CamReal(iv::TutorialZoomPriority);
    EXPECT_NEAR(CamReal(iv::TargetViewSizePower), power, 1e-12) << c.followed;
    EXPECT_EQ(CamReal(iv::ZoomPriority), priority) << c.followed;
    host_.Destroy(thing);
  }
}

TEST_F(CameraZoomTest, ATemporaryZoomShowsTheInstanceThenTheStartingHeight) {
  CInstance* thing = Make(oMarker, 0, 1000);
  View().hview = 5000;
  Run(qsl_Script_TemporaryAutoZoom, {thing->id, 5});
  int showing = 0, returning = 0, idle = 0;
  for (int step = 0; step < 400; ++step) {
    Cam(iv::ZoomPriority) = -1;
    Cam(iv::TargetViewSizePower) = 0;
    Run(qsl_Script_TemporaryZoomStep, {}, camera_);
    if (CamReal(iv::ZoomPriority) == -1) {
      ++idle;
      continue;
    }
    EXPECT_EQ(CamReal(iv::ZoomPriority), 11);
    if (std::fabs(CamReal(iv::TargetViewSizePower) - std::log10(2300.0)) < 1e-9) {
      EXPECT_EQ(returning, 0) << "showing after returning, step " << step;
      ++showing;
    } else {
      EXPECT_NEAR(CamReal(iv::TargetViewSizePower), std::log10(5000.0), 1e-9);
      ++returning;
    }
  }
  EXPECT_EQ(showing, 150);
  EXPECT_EQ(returning, 150);
  EXPECT_EQ(idle, 100);
}

TEST_F(CameraZoomTest, TheZoomLevelRequestsPickTheirLevel) {
  const struct {
    ScriptFunction f;
    double index;
  } cases[] = {{qsl_Script_ZoomAllTheWayOut, 0}, {qsl_Script_UndockZoom, 6}, {qsl_Script_ZoomToMapMode, 1}};
  for (const auto& c : cases) {
    Cam(iv::SmoothZoom) = 0;
    Run(c.f);
    EXPECT_EQ(CamReal(iv::ZoomIndex), c.index);
    EXPECT_EQ(CamReal(iv::SmoothZoom), 1);
  }
  Run(qsl_Script_ZoomToNormal);
  EXPECT_EQ(CamReal(iv::ZoomIndex), 4);
  EXPECT_NE(LastScriptLine().find("Obsolete"), std::string::npos);
}

TEST_F(CameraZoomTest, TheFitsOfADistanceAndOfPixels) {
  EXPECT_DOUBLE_EQ(Run(qsl_Script_ZoomNeededToFitDistanceOnScreen, {0}).Real(), 490);
  EXPECT_DOUBLE_EQ(Run(qsl_Script_ZoomNeededToFitDistanceOnScreen, {490}).Real(), 1);
  EXPECT_DOUBLE_EQ(Run(qsl_Script_ZoomNeededToFitPixelsOnScreen, {2160}).Real(), 0.5);
  EXPECT_EQ(Run(qsl_Script_AutoZoomPossible).Real(), 0);
  Cam(iv::Object) = oPlayerShip;
  EXPECT_EQ(Run(qsl_Script_AutoZoomPossible).Real(), 1);
}

// The zoom controls move the manual size by a quarter of a power (0.12 while the view is less than
// twice the interior's size high), the gradual ones by a power a second of steps; a first touch
// starts from the size shown, a later one from the manual size. The limit is tested before the
// change: at the limit nothing moves, just inside it the size ends one step past.
TEST_F(CameraZoomTest, EachZoomControlMovesTheManualSizeByItsStepWithinTheLimits) {
  On(menu_->id, iv::GameRunning) = 1;
  On(menu_->id, iv::InventoryScrollLock) = 0;
  const InstanceSlot controls[] = {iv::ZoomIn, iv::ZoomOut, iv::GradualZoomIn, iv::GradualZoomOut};
  On(controls_->id, iv::ControlCount) = 4;
  On(controls_->id, iv::ControlBeingConfigured) = -1;
  for (int i = 0; i < 4; ++i) {
    On(controls_->id, controls[i]) = i;
    On(controls_->id, iv::ControlShownForSeconds)[i] = 0;
    On(controls_->id, iv::ControlTipText)[i] = "";
  }
  const double min = CamReal(iv::MinViewSizePower), max = CamReal(iv::MaxViewSizePower);
  ASSERT_LT(min, 3);
  ASSERT_GT(max, 4);
  const double second = 1.0 / Value(On(camera_->id, bv::room_speed)).Real();
  const struct {
    const char* what;
    int control;
    bool manual;
    double manualPower;
    bool small;
    double after;
  } cases[] = {
      {"in, first touch", 0, false, 9, false, 3 - 0.25},
      {"out, first touch", 1, false, 9, false, 3 + 0.25},
      {"in, a small view", 0, false, 9, true, 3 - 0.12},
      {"out, a small view", 1, false, 9, true, 3 + 0.12},
      {"in, manual", 0, true, 3.5, false, 3.25},
      {"out, manual", 1, true, 3.5, false, 3.75},
      {"in at the least", 0, true, min, false, min},
      {"in just above the least", 0, true, min + 0.01, false, min + 0.01 - 0.25},
      {"out at the most", 1, true, max, false, max},
      {"out just below the most", 1, true, max - 0.01, false, max - 0.01 + 0.25},
      {"gradual in", 2, true, 3.5, false, 3.5 - second},
      {"gradual out", 3, true, 3.5, false, 3.5 + second},
      {"gradual in at the least", 2, true, min, false, min},
      {"gradual out at the most", 3, true, max, false, max},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The view's height as the test's views give it, at twice the interior's size or just below.
    const double hview = Value(On(camera_->id, bv::view_hview)[0]).Real();
    ASSERT_GT(hview, 0);
    Cam(iv::InteriorViewSize) = c.small ? hview / 2 + 0.001 : hview / 2;
    Cam(iv::ViewSizePower) = 3;
    Cam(iv::ManualZoomMode) = c.manual ? 1 : 0;
    Cam(iv::ManualViewSizePower) = c.manualPower;
    Cam(iv::ZoomPriority) = 0;
    Cam(iv::TargetViewSizePower) = 0;
    for (int i = 0; i < 4; ++i) {
      const double on = i == c.control ? 1 : 0;
      On(controls_->id, iv::ControlsPressed)[i] = i < 2 ? on : 0;
      On(controls_->id, iv::ControlsDown)[i] = i >= 2 ? on : 0;
      On(controls_->id, iv::ControlsReleased)[i] = 0;
    }
    Run(qsl_Script_ZoomControls, {}, camera_);
    const bool moved = c.after != c.manualPower;
    EXPECT_NEAR(CamReal(iv::ManualViewSizePower), c.after, 1e-12);
    // A change puts manual zoom in force at once, at its own priority.
    EXPECT_EQ(CamReal(iv::ManualZoomMode), moved || c.manual ? 1 : 0);
    EXPECT_EQ(CamReal(iv::ZoomPriority), moved ? 23 : 0);
    EXPECT_NEAR(CamReal(iv::TargetViewSizePower), moved ? c.after : 0, 1e-12);
  }
}

TEST_F(CameraZoomTest, ManualZoomHoldsItsSizeUntilAHigherPriorityWins) {
  Cam(iv::ManualViewSizePower) = 4;
  Run(qsl_Script_ManualZoomChanged, {}, camera_);
  EXPECT_EQ(CamReal(iv::ManualZoomMode), 1);
  EXPECT_EQ(CamReal(iv::ZoomPriority), 23);
  EXPECT_DOUBLE_EQ(CamReal(iv::TargetViewSizePower), 4);
  ZoomStep();
  ZoomStep();  // renewed by the zoom step itself
  EXPECT_EQ(CamReal(iv::LastZoomPriority), 23);
  EXPECT_EQ(CamReal(iv::ManualZoomMode), 1);
  Request(1000, iv::DeathZoomPriority);
  ZoomStep();
  EXPECT_EQ(CamReal(iv::ManualZoomMode), 0);
  EXPECT_DOUBLE_EQ(CamReal(iv::TargetViewSizePower), 3);
  ZoomStep();
  EXPECT_EQ(CamReal(iv::LastZoomPriority), -1);
}

TEST_F(CameraZoomTest, WithoutAutomaticZoomTheManualSizeIsAlwaysRequested) {
  Global(gv::AutoZoomEnabled) = 0;
  Cam(iv::ManualViewSizePower) = 3.5;
  ZoomStep();
  EXPECT_EQ(CamReal(iv::LastZoomPriority), 23);
  EXPECT_DOUBLE_EQ(CamReal(iv::TargetViewSizePower), 3.5);
  Run(qsl_Script_EndManualZoom);
  ZoomStep();
  EXPECT_EQ(CamReal(iv::LastZoomPriority), 23);
}

TEST_F(CameraZoomTest, ScreensOverrideTheManualSizeOnlyWithoutAutomaticZoom) {
  Cam(iv::ManualViewSizePower) = 4;
  Run(qsl_Script_OverrideManualZoomSize, {3000});
  EXPECT_EQ(CamReal(iv::ManualViewSizePower), 4);
  Global(gv::AutoZoomEnabled) = 0;
  Run(qsl_Script_OverrideManualZoomSize, {3000});
  EXPECT_NEAR(CamReal(iv::ManualViewSizePower), std::log10(3000.0), 1e-12);
  // Without a player nothing was put aside, so the default comes back.
  Run(qsl_Script_RestorePlayersManualZoomSize, {500});
  EXPECT_NEAR(CamReal(iv::ManualViewSizePower), std::log10(500.0), 1e-12);
}

// With a player, an override puts the manual size aside on the player; the restore brings it back
// once and forgets it, so a second restore takes the default.
TEST_F(CameraZoomTest, APlayersOverriddenManualSizeComesBackOnce) {
  Global(gv::AutoZoomEnabled) = 0;
  CInstance* player = Make(oPlayer);
  Global(gv::Player) = player->id;
  On(player->id, iv::ManualViewSizeToRestore) = -1;
  Cam(iv::ManualViewSizePower) = 3;
  Run(qsl_Script_OverrideManualZoomSize, {5000});
  EXPECT_NEAR(CamReal(iv::ManualViewSizePower), std::log10(5000.0), 1e-12);
  EXPECT_NEAR(On(player->id, iv::ManualViewSizeToRestore).Real(), 1000, 1e-9);
  Run(qsl_Script_RestorePlayersManualZoomSize, {500});
  EXPECT_NEAR(CamReal(iv::ManualViewSizePower), 3, 1e-12);
  EXPECT_EQ(On(player->id, iv::ManualViewSizeToRestore).Real(), -1);
  Run(qsl_Script_RestorePlayersManualZoomSize, {500});
  EXPECT_NEAR(CamReal(iv::ManualViewSizePower), std::log10(500.0), 1e-12);
}

TEST_F(CameraZoomTest, MapModeIsTheRangeBelowTheSmallestNormalZoom) {
  Cam(iv::CurrentZoom) = 0.05;
  EXPECT_EQ(Run(qsl_Script_InMapMode).Real(), 0);
  Cam(iv::CurrentZoom) = 0.0499;
  EXPECT_EQ(Run(qsl_Script_InMapMode).Real(), 1);
  // The map key does nothing unless its mode is set.
  Cam(iv::ZoomIndex) = 4;
  Run(qsl_Script_ToggleMapMode);
  EXPECT_EQ(CamReal(iv::ZoomIndex), 4);
  Cam(iv::MapKeyMode) = 1;
  Run(qsl_Script_ToggleMapMode);
  EXPECT_EQ(CamReal(iv::ZoomIndex), 4);  // in map mode: back to normal
  Cam(iv::CurrentZoom) = 0.5;
  Run(qsl_Script_ToggleMapMode);
  EXPECT_EQ(CamReal(iv::ZoomIndex), 1);
}

TEST_F(CameraZoomTest, TheFadesFollowTheViewHeight) {
  CInstance* station = Make(oStation);
  Request(1650000, iv::InstantZoomPriority);  // halfway between 500000 and 2800000
  ZoomStep();
  EXPECT_EQ(CamReal(iv::ZoomHasChanged), 1);
  EXPECT_NEAR(View().hview, 1650000, 1e-3);
  EXPECT_NEAR(galaxy_->image_alpha, 0.5, 1e-6);
  EXPECT_EQ(On(station->id, iv::AsteroidAlpha).Real(), 0);
  EXPECT_NEAR(On(station->id, iv::StarAlpha).Real(), 0.5, 1e-6);
  EXPECT_NEAR(Global(gv::TradeRouteYScale).Real(), std::max(1500.0, 1650000 / 2160.0), 1e-6);
  Request(397500, iv::InstantZoomPriority);  // halfway between 45000 and 750000
  ZoomStep();
  EXPECT_EQ(galaxy_->image_alpha, 0);
  EXPECT_NEAR(On(station->id, iv::AsteroidAlpha).Real(), 0.5, 1e-9);
  EXPECT_NEAR(On(station->id, iv::StarAlpha).Real(), 0.5, 1e-9);
  ZoomStep();
  EXPECT_EQ(CamReal(iv::ZoomHasChanged), 0);
  Request(10000000, iv::InstantZoomPriority);
  ZoomStep();
  EXPECT_NEAR(Global(gv::TradeRouteYScale).Real(), 10000000 / 2160.0, 1e-6);
}

}  // namespace
