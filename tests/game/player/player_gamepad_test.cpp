// A gamepad button through the host's pad input, as a frame takes it: the game's controls object
// registers no pad, and its queries test only the keys and the mouse, so the pad's "Move Right"
// button moves nobody. With a pad registered by hand the button does reach the device query (the
// host's input works), and still moves nobody; the key bound to the same control does.
#include <gtest/gtest.h>

#include "game/generated/builtin_variables.h"
#include "game/generated/controls_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/player_scripts.h"
#include "game/generated/resources.h"
#include "player_controls_fixture.h"

using namespace game;

namespace {

// The shipped binding of "Move Right" on the pad.
constexpr int32_t kPadMoveRight = 32784;

class PlayerGamepadTest : public PlayerControlsTest {
 protected:
  PlayerGamepadTest() {
    InState("Free", false);
    On(id_, iv::Speed) = 300;
    host_.AttachGamepad();
  }
  // One frame with the input given since the last one; the gamepad button the device query saw
  // pressed in it (-1 none), then one call of the movement controls from rest.
  double Walk() {
    Frame();
    const double pad = Run(qsl_Script_GetLastGamepadButtonPressed).Real();
    On(id_, iv::ForeSpeed) = 0;
    On(id_, iv::StarboardSpeed) = 0;
    Do(qsl_Script_PlayerMovementControls);
    return pad;
  }
};

TEST_F(PlayerGamepadTest, APadButtonMovesNobodyAndTheKeyOfTheSameControlDoes) {
  // The game's controls object, after its frames, has no pad registered.
  EXPECT_EQ(On(controls_->id, iv::GamepadCount).Real(), 0);
  EXPECT_EQ(On(controls_->id, iv::Gamepads)[0].Real(), -1);
  ASSERT_EQ(On(controls_->id, iv::GamepadButton)[Value(On(controls_->id, iv::MoveRight))].Real(), kPadMoveRight);
  for (bool registered : {false, true}) {
    // As the game leaves it, and with the first pad registered by hand.
    On(controls_->id, iv::GamepadCount) = registered ? 1 : 0;
    On(controls_->id, iv::Gamepads)[0] = registered ? 0 : -1;
    ReleaseAll();
    host_.GamepadButton(kPadMoveRight, true);
    EXPECT_EQ(Walk(), registered ? kPadMoveRight : -1) << registered;
    EXPECT_EQ(Get(iv::ForeSpeedDesired), 0) << registered;
    EXPECT_EQ(Get(iv::StarboardSpeedDesired), 0) << registered;
    Walk();  // held
    EXPECT_EQ(Get(iv::ForeSpeedDesired), 0) << registered;
    host_.GamepadButton(kPadMoveRight, false);
    Key(kRight, true);
    Walk();
    EXPECT_EQ(Get(iv::ForeSpeedDesired), 300) << registered;
    Key(kRight, false);
  }
}

}  // namespace
