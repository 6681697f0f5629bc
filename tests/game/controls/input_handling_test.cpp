// The controls object's begin step: the mouse in GUI coordinates and whether it moved, the
// rebinding latch, and gamepad mode.
#include <gtest/gtest.h>

#include <string>

#include "controls_fixture.h"
#include "game/generated/controls_scripts.h"
#include "io/load_save.h"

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

// What the controls' creation leaves before any step: no gamepad, no control being rebound and no
// rebinding latched, still sticks, the wheel's two pseudo-buttons, and the two files' names. Each
// is a number (or the text) as set, so the first step reads no rebinding where none began.
TEST_F(InputHandlingTest, TheCreationLeavesEveryFieldAtItsFirstValue) {
  const struct {
    game::InstanceSlot slot;
    double value;
  } numbers[] = {
      {iv::GamepadCount, 0},        {iv::GamepadMode, 0},        {iv::ControlBeingConfigured, -1},
      {iv::MouseMoved, 0},          {iv::LeftStickX, 0},         {iv::LeftStickY, 0},
      {iv::RightStickX, 0},         {iv::RightStickY, 0},        {iv::LeftStickDirection, 0},
      {iv::LeftStickDistance, 0},   {iv::RightStickDirection, 0}, {iv::RightStickDistance, 0},
      {iv::ConfiguringState, 0},    {iv::ConfiguringSignal, 0},  {iv::MouseWheelUp, -2},
      {iv::MouseWheelDown, -3},
  };
  for (const auto& n : numbers) {
    const Value v = Controls(n.slot);
    EXPECT_TRUE(v.IsNumber()) << "slot " << static_cast<int>(n.slot);
    if (v.IsNumber()) {
      EXPECT_EQ(v.Real(), n.value) << "slot " << static_cast<int>(n.slot);
    }
  }
  EXPECT_EQ(Controls(iv::Gamepads, 0).Real(), -1);
  EXPECT_EQ(Controls(iv::ControlsFilename).Text(), "Controls.txt");
  EXPECT_EQ(Controls(iv::DefaultControlsFilename).Text(),
            std::string(LoadSave_GetWorkingDirectory()) + "DefaultControls.txt");
  // The first step finds no rebinding latched.
  Step();
  EXPECT_TRUE(Controls(iv::ConfiguringState).IsNumber());
  EXPECT_EQ(Controls(iv::ConfiguringState).Real(), 0);
}

}  // namespace
