// The controls object's begin step: the mouse in GUI coordinates and whether it moved, the
// rebinding latch, and gamepad mode.
#include <gtest/gtest.h>

#include "controls_fixture.h"
#include "game/generated/controls_scripts.h"

using game::Value;
namespace iv = game::iv;

namespace {

class InputHandlingTest : public ControlsTest {
 protected:
  InputHandlingTest() { CreateControls(); }
  bool Moved() { return static_cast<bool>(Controls(iv::MouseMoved)); }
};

TEST_F(InputHandlingTest, TheMouseMovesForExactlyTheStepsItMoved) {
  Step();
  EXPECT_FALSE(Moved());
  host_.MouseMove(300, 200);
  Step();
  EXPECT_TRUE(Moved());
  EXPECT_EQ(Controls(iv::MouseGUIx).Real(), 300);
  EXPECT_EQ(Controls(iv::MouseGUIy).Real(), 200);
  EXPECT_EQ(Controls(iv::LastMouseX).Real(), 300);
  Step();
  EXPECT_FALSE(Moved());
}

TEST_F(InputHandlingTest, TheConfiguringLatchLastsOneStep) {
  SetControls(iv::ConfiguringSignal, 1);
  SetControls(iv::ConfiguringSignal, 1);
  Step();
  EXPECT_EQ(Controls(iv::ConfiguringState).Real(), 1);
  EXPECT_EQ(Controls(iv::ConfiguringSignal).Real(), 0);
  Step();
  EXPECT_EQ(Controls(iv::ConfiguringState).Real(), 0);
}

TEST_F(InputHandlingTest, EveryStepLeavesGamepadModeOffAndTheStatesToBeWorkedOut) {
  host_.KeyDown(69);
  Step();
  ASSERT_TRUE(Down(Controls(iv::Use)));
  SetControls(iv::GamepadMode, 1);
  Step();
  EXPECT_FALSE(static_cast<bool>(Controls(iv::GamepadMode)));
  for (int i = 0; i < 37; ++i) {
    EXPECT_EQ(Controls(iv::ControlsPressed, i).Real(), -1) << i;
    EXPECT_EQ(Controls(iv::ControlsDown, i).Real(), -1) << i;
  }
}

}  // namespace
