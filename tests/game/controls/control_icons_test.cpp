// Control icons: the frame for a key, mouse or gamepad binding, and the one icon a control draws;
// an index outside the table draws none.
#include <gtest/gtest.h>

#include <string>

#include "controls_fixture.h"
#include "game/generated/controls_scripts.h"
#include "game/generated/resources.h"

using game::Value;
namespace iv = game::iv;

namespace {

// Checks which sprite frame each input code maps to, then which single icon a control draws from
// its bindings. The first test feeds the tables below straight to the lookup scripts. The others
// create the controls, change bindings or mode through the fixture, run a draw script and read the
// recorded draw_sprite_ext calls. Those calls accumulate until ClearCalls, so the counts depend on
// where the record was last cleared.
struct IconFrame {
  double code;
  double frame;
};
// Digits map to 0 to 9 from both the main row and the keypad, and the sampled letters sit at code
// minus 15, so 65 gives 50. Codes without an icon of their own, such as -1 and 300, give 40.
const IconFrame kIconKeyFrames[] = {
    {48, 0},  {57, 9},  {96, 0},  {105, 9}, {65, 50}, {75, 60}, {85, 70}, {90, 75}, {37, 12}, {39, 13},
    {38, 14}, {40, 11}, {13, 26}, {27, 28}, {32, 46}, {16, 44}, {160, 44}, {161, 40}, {17, 22}, {162, 40},
    {18, 10}, {164, 40}, {8, 17}, {9, 47}, {36, 29}, {35, 24}, {46, 23}, {45, 30}, {33, 36}, {34, 35},
    {44, 39}, {106, 15}, {111, 45}, {107, 38}, {109, 33}, {112, 40}, {-1, 40}, {300, 40},
};
// The wheel codes -2 and -3 follow the three buttons; 7 and -1 show that an unmapped code comes
// back unchanged.
const IconFrame kIconMouseFrames[] = {{1, 0}, {2, 1}, {3, 2}, {-2, 3}, {-3, 4}, {7, 7}, {-1, -1}};
// Small numbers are accepted beside the large button codes: 12 and 13 give themselves, while -1
// and 5 fall to frame 0.
const IconFrame kIconGamepadFrames[] = {
    {32769, 0},  {32770, 1},  {32771, 2},  {32772, 3},  {32775, 4},  {32776, 5},  {32773, 6},
    {32774, 7},  {32782, 8},  {32783, 9},  {32784, 10}, {32781, 11}, {32779, 12}, {12, 12},
    {32780, 13}, {13, 13},    {32777, 14}, {32778, 15}, {-1, 0},     {5, 0},
};

class ControlIconsTest : public ControlsTest {};

TEST_F(ControlIconsTest, FramesOfKeysMouseInputsAndGamepadButtons) {
  for (const IconFrame& k : kIconKeyFrames)
    EXPECT_EQ(Run(game::qsl_Script_GetKeyIconIndex, {k.code}).Real(), k.frame) << "key " << k.code;
  for (const IconFrame& m : kIconMouseFrames)
    EXPECT_EQ(Run(game::qsl_Script_GetMouseIconIndex, {m.code}).Real(), m.frame) << "mouse " << m.code;
  for (const IconFrame& g : kIconGamepadFrames)
    EXPECT_EQ(Run(game::qsl_Script_GetXboxIconIndex, {g.code}).Real(), g.frame) << "gamepad " << g.code;
}

TEST_F(ControlIconsTest, AControlDrawsItsKeyBeforeItsMouseAndNothingWithoutEither) {
  CreateControls();
  int use = 0;
  // Binding a mouse button as well gives the control two candidates, so the single call proves
  // that the key wins.
  SetControls(iv::MouseButton, use, 2);
  host_.ClearCalls();
  Run(game::qsl_Script_DrawControlSpriteFor, {use, 100, 200, 0.5, 0.25, 255});
  auto calls = host_.Calls("draw_sprite_ext");
  ASSERT_EQ(calls.size(), 1u);
  // Frame 54 is key 69 less 15. The one scale argument fills both axes, and colour and alpha
  // arrive in the opposite order to the script's arguments.
  EXPECT_EQ(calls[0].args, (std::vector<std::string>{std::to_string(game::sKeyControls), "54", "100", "200", "0.50",
                                                      "0.50", "0", "255", "0.25"}));
  SetControls(iv::KeyboardButton, use, -1);
  Run(game::qsl_Script_DrawControlSpriteFor, {use, 1, 2, 1, 1, 255});
  calls = host_.Calls("draw_sprite_ext");
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].args[0], std::to_string(game::sMouseControls));
  EXPECT_EQ(calls[1].args[1], "1");
  SetControls(iv::MouseButton, use, -1);
  Run(game::qsl_Script_DrawControlSpriteFor, {use, 1, 2, 1, 1, 255});
  // The record was not cleared, so a count still at 2 means the unbound control added no call.
  EXPECT_EQ(host_.Calls("draw_sprite_ext").size(), 2u);
}

TEST_F(ControlIconsTest, InGamepadModeTheGamepadIconIsDrawn) {
  CreateControls();
  SetControls(iv::GamepadMode, 1);
  host_.ClearCalls();
  Run(game::qsl_Script_DrawControlSpriteFor, {0, 1, 2, 1, 1, 255});
  auto calls = host_.Calls("draw_sprite_ext");
  ASSERT_EQ(calls.size(), 1u);
  // Control 0 still has its key bound, so the sprite shows that the mode overrides the key.
  EXPECT_EQ(calls[0].args[0], std::to_string(game::sXboxControls));
  EXPECT_EQ(calls[0].args[1], "0");
}

// An index the table does not hold, just past its last control included, draws no icon in either
// mode and reads nothing beyond the table.
TEST_F(ControlIconsTest, AnIndexOutsideTheTableDrawsNothing) {
  CreateControls();
  const double count = Controls(iv::ControlCount).Real();
  // With an empty table, count - 1 below would itself be an index outside it.
  ASSERT_GT(count, 0);
  for (double gamepad : {0.0, 1.0}) {
    SetControls(iv::GamepadMode, gamepad);
    host_.ClearCalls();
    for (double bad : {-1.0, count, count + 1}) Run(game::qsl_Script_DrawControlSpriteFor, {bad, 1, 2, 1, 1, 255});
    EXPECT_TRUE(host_.Calls("draw_sprite_ext").empty()) << gamepad;
    // The last control of the table does draw.
    Run(game::qsl_Script_DrawControlSpriteFor, {count - 1, 1, 2, 1, 1, 255});
    EXPECT_EQ(host_.Calls("draw_sprite_ext").size(), 1u) << gamepad;
  }
  EXPECT_TRUE(host_.Errors().Empty()) << host_.Errors().Last();
}

// Callers pass only a position; size and alpha come from the scripts, 0.80 and opaque for the
// primary, 0.60 and half transparent for the secondary.
TEST_F(ControlIconsTest, ThePrimaryAndSecondaryAttackIcons) {
  CreateControls();
  host_.ClearCalls();
  Run(game::qsl_Script_DrawPrimaryControlSprite, {10, 20});
  Run(game::qsl_Script_DrawSecondaryControlSprite, {30, 40});
  auto calls = host_.Calls("draw_sprite_ext");
  ASSERT_EQ(calls.size(), 2u);
  // Attack is the left button, Secondary Attack the right one.
  EXPECT_EQ(calls[0].args, (std::vector<std::string>{std::to_string(game::sMouseControls), "0", "10", "20", "0.80",
                                                      "0.80", "0", "16777215", "1"}));
  EXPECT_EQ(calls[1].args, (std::vector<std::string>{std::to_string(game::sMouseControls), "1", "30", "40", "0.60",
                                                      "0.60", "0", "16777215", "0.50"}));
}

}  // namespace
