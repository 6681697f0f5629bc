// The movement keys and the slow-motion key.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "controls_fixture.h"
#include "game/generated/controls_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/ui_scripts.h"
#include "game/generated/utilities_scripts.h"

using game::Value;
namespace iv = game::iv;

namespace {

class MovementKeysTest : public ControlsTest {
 protected:
  MovementKeysTest() {
    CreateControls();
    time_ = Make(game::oTime);
    // Priority -1 and scale 1 stand for no request yet, so the 7 and 0.2 expected later show that
    // the key's request went through.
    game::On(time_->id, iv::SlowMoScale) = 0.2;
    game::On(time_->id, iv::SlowMoKeyPriority) = 7;
    game::On(time_->id, iv::CurrentTimeScalePriority) = -1;
    game::On(time_->id, iv::TargetTimeScale) = 1;
    tips_ = Make(game::oTips);
    Run(game::qsl_Object_oTips_Create_0, {}, tips_);
  }
  // The slot named by key holds an index, not the progress itself, so the index is looked up first
  // and then its entry.
  double Progress(game::InstanceSlot key) {
    return game::On(tips_->id, iv::TipProgress)[game::On(tips_->id, key)].Real();
  }
  bool Moving(int worksInMenus = 0) {
    return static_cast<bool>(Run(game::qsl_Script_MoveKeyPressed, {worksInMenus}));
  }
  bool ExitKey() { return static_cast<bool>(Run(game::qsl_Script_MoveKeysPressedToExitMenu)); }
  CInstance* time_;
  CInstance* tips_;
};

TEST_F(MovementKeysTest, UseCountsAsMovingButNotForLeavingAMenu) {
  EXPECT_FALSE(Moving());
  host_.KeyDown(69);
  Step();
  EXPECT_TRUE(Moving());
  const double perStep = Run(game::qsl_Script_PerSecond, {80}).Real();
  ASSERT_GT(perStep, 0);
  // Read after a single true answer from Moving, so the progress is one step's share.
  EXPECT_NEAR(Progress(iv::WalkControlsTipIndex), perStep, 1e-12);  // the walking tip, 80 a second
  EXPECT_FALSE(ExitKey());
  host_.KeyDown(65);
  Step();
  EXPECT_TRUE(ExitKey());
  Step();
  EXPECT_FALSE(ExitKey());  // held, not pressed again
  EXPECT_TRUE(Moving());
}

// Walking while zoomed out past the smallest normal zoom asks for the interior view; at that zoom
// or nearer it asks nothing.
TEST_F(MovementKeysTest, WalkingFromFarOutAsksForTheInteriorZoom) {
  CInstance* camera = Make(game::oCamera);
  game::On(camera->id, iv::MinimumNormalZoomIndex) = 4;
  game::On(camera->id, iv::InteriorZoomPriority) = 17;
  host_.KeyDown(87);
  Step();
  struct Case {
    double zoomIndex;
    double priorityAfter;
  } cases[] = {{3, 17}, {4, -1}, {6, -1}};
  // The cases share one step, so the key counts as down in all three. ZoomPriority goes back to -1
  // each time: index 3 is below the minimum of 4 and raises it to 17, while 4 and 6 leave it at
  // -1.
  for (const Case& c : cases) {
    game::On(camera->id, iv::ZoomIndex) = c.zoomIndex;
    game::On(camera->id, iv::ZoomPriority) = -1;
    EXPECT_TRUE(Moving());
    EXPECT_EQ(game::On(camera->id, iv::ZoomPriority).Real(), c.priorityAfter) << "zoom index " << c.zoomIndex;
  }
  // Left by the first case, as the other two ask for nothing: a view size of 1400, held as its
  // power of ten, about 3.146.
  EXPECT_NEAR(game::On(camera->id, iv::TargetViewSizePower).Real(), std::log10(1400), 1e-12);
}

TEST_F(MovementKeysTest, MenusCatchTheMovementKeysUnlessAskedToWorkInThem) {
  host_.KeyDown(87);
  Step();
  // The mode changes after the step has taken the key, so the same press is asked about both ways.
  game::On(menu_->id, iv::Mode) = "Inventory";
  EXPECT_FALSE(Moving());
  EXPECT_TRUE(Moving(1));
  EXPECT_TRUE(ExitKey());
}

TEST_F(MovementKeysTest, HoldingSlowMoAsksForSlowMotionEveryStep) {
  // Without the key the script still marks the control as applying, but leaves the time scale
  // alone.
  Run(game::qsl_Script_SlowMoControls);
  EXPECT_EQ(game::On(time_->id, iv::CurrentTimeScalePriority).Real(), -1);
  EXPECT_EQ(Controls(iv::ControlApplies, static_cast<int>(Controls(iv::SlowMo).Int())).Real(), 1);
  host_.KeyDown(16);
  Step();
  Run(game::qsl_Script_SlowMoControls);
  const double perRealStep = 80 * Run(game::qsl_Script_RealSecondsPassed).Real();
  ASSERT_GT(perRealStep, 0);
  EXPECT_NEAR(Progress(iv::SlowMoTipIndex), perRealStep, 1e-12);  // 80 a real second
  EXPECT_EQ(game::On(time_->id, iv::CurrentTimeScalePriority).Real(), 7);
  EXPECT_NEAR(game::On(time_->id, iv::TargetTimeScale).Real(), 0.2, 1e-12);
  // From scale 1 down to 0.2 is a change of 0.8, made in 0.3 seconds: about 2.67 a second.
  EXPECT_NEAR(game::On(time_->id, iv::TimeScaleChangePerSecond).Real(), 0.8 / 0.3, 1e-9);
}

}  // namespace
