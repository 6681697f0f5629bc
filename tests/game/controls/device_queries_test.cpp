// The raw device queries: the mouse input and the gamepad button pressed in a step, the sticks,
// and the menu's click flags.
#include <gtest/gtest.h>

#include "controls_fixture.h"
#include "game/generated/controls_scripts.h"

using game::Value;
namespace iv = game::iv;

namespace {

class DeviceQueriesTest : public ControlsTest {
 protected:
  DeviceQueriesTest() { CreateControls(); }
  double MousePressed() { return Run(game::qsl_Script_GetMouseButtonPressed).Real(); }
  double GamepadPressed() { return Run(game::qsl_Script_GetLastGamepadButtonPressed).Real(); }
};

TEST_F(DeviceQueriesTest, TheMouseInputOfAStep) {
  Step();
  EXPECT_EQ(MousePressed(), -1);
  host_.MouseDown(3);
  Step();
  EXPECT_EQ(MousePressed(), 3);
  Step();
  EXPECT_EQ(MousePressed(), -1);  // held, not pressed
  host_.Wheel(false);
  Step();
  EXPECT_EQ(MousePressed(), -3);
  host_.Wheel(true);
  host_.Wheel(false);
  host_.MouseUp(3);
  host_.MouseDown(1);
  Step();
  EXPECT_EQ(MousePressed(), -2);  // the wheel up wins over the wheel down and the button
}

TEST_F(DeviceQueriesTest, WithoutARegisteredGamepadNoButtonIsSeen) {
  host_.AttachGamepad();
  host_.GamepadButton(32769, true);
  Step();
  SetControls(iv::LastGamepadButtonPressed, 5);
  EXPECT_EQ(GamepadPressed(), -1);
  EXPECT_EQ(Controls(iv::LastGamepadButtonPressed).Real(), -1);
}

TEST_F(DeviceQueriesTest, ARegisteredGamepadGivesTheLastButtonOfTheScanOrder) {
  host_.AttachGamepad();
  SetControls(iv::GamepadCount, 1);
  SetControls(iv::Gamepads, 0, 0);
  host_.GamepadButton(32769, true);  // A
  host_.GamepadButton(32778, true);  // start
  Step();
  EXPECT_EQ(GamepadPressed(), 32778);
  Step();
  EXPECT_EQ(GamepadPressed(), -1);  // still held: not pressed again
  host_.GamepadButton(32773, true);  // left shoulder, before the left trigger in the scan
  host_.GamepadButton(32775, true);  // left trigger
  Step();
  EXPECT_EQ(GamepadPressed(), 32775);
}

// With no controls object to scan from, asleep or not there at all, no button is pressed: the
// answer is the same "none" a scan that finds nothing gives.
class NoControlsTest : public ControlsTest {};

TEST_F(NoControlsTest, WithoutTheControlsObjectNoGamepadButtonIsPressed) {
  EXPECT_EQ(Run(game::qsl_Script_GetLastGamepadButtonPressed).Real(), -1);
  CInstance* controls = CreateControls();
  SetControls(iv::LastGamepadButtonPressed, 5);
  EXPECT_EQ(Run(game::qsl_Script_GetLastGamepadButtonPressed).Real(), -1);
  controls->deactivated = 1;
  EXPECT_EQ(Run(game::qsl_Script_GetLastGamepadButtonPressed).Real(), -1);
}

TEST_F(DeviceQueriesTest, SticksAreMovedByAnyValueOffCentre) {
  EXPECT_FALSE(static_cast<bool>(Run(game::qsl_Script_LeftStickMoved)));
  EXPECT_FALSE(static_cast<bool>(Run(game::qsl_Script_RightStickMoved)));
  SetControls(iv::LeftStickY, 0.01);
  EXPECT_TRUE(static_cast<bool>(Run(game::qsl_Script_LeftStickMoved)));
  EXPECT_FALSE(static_cast<bool>(Run(game::qsl_Script_RightStickMoved)));
  SetControls(iv::RightStickX, -0.5);
  EXPECT_TRUE(static_cast<bool>(Run(game::qsl_Script_RightStickMoved)));
}

TEST_F(DeviceQueriesTest, TheMenusClickFlagsAreCleared) {
  game::On(menu_->id, iv::LeftClickHandled) = true;
  game::On(menu_->id, iv::RightClickHandled) = true;
  Run(game::qsl_Script_ResetClickHandledState);
  EXPECT_FALSE(static_cast<bool>(game::On(menu_->id, iv::LeftClickHandled)));
  EXPECT_FALSE(static_cast<bool>(game::On(menu_->id, iv::RightClickHandled)));
}

}  // namespace
