// The pending and current input state and the hand-over at the start of a step.
#include <gtest/gtest.h>

#include <string>
#include <cstdint>

#include "input/input_state.h"

namespace {

// Feeds window events to the input state through the Input_On functions and reads them back
// through the queries. Events gather in a pending copy, and Input_StartStep hands that copy over
// to the current one, which the queries see, so a test needs a step between an event and its
// check. Pressed and released flags last for one step, while down lasts until a release.
// Input_SetKey and Input_SetKeyboardString show at once, without a step. The fixture spends the
// first hand-over after Input_Init, because events that arrive before it are lost.
class InputStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Input_Init();
    Input_StartStep();  // the first hand-over starts from the current state
  }
};

// This test does without the fixture, whose SetUp would already have used up the first hand-over.
// The first press of A vanishes in it; the same press sent again is seen after the second.
TEST(InputStateStart, TheFirstHandOverStartsFromTheCurrentState) {
  Input_Init();
  Input_OnKeyDown('A', false);
  Input_StartStep();
  EXPECT_FALSE(Input_KeyDown('A'));
  Input_OnKeyDown('A', false);
  Input_StartStep();
  EXPECT_TRUE(Input_KeyDown('A'));
}

TEST_F(InputStateTest, AKeyPressedAndReleasedBetweenStepsReadsPressedAndReleasedNotDown) {
  Input_OnKeyDown('A', false);
  Input_OnKeyUp('A');
  Input_StartStep();
  // Both events came before one hand-over, so both flags are set, while down shows only the final
  // state.
  EXPECT_TRUE(Input_KeyPressed('A'));
  EXPECT_TRUE(Input_KeyReleased('A'));
  EXPECT_FALSE(Input_KeyDown('A'));
  Input_StartStep();  // the flags last one step
  EXPECT_FALSE(Input_KeyPressed('A'));
  EXPECT_FALSE(Input_KeyReleased('A'));
}

TEST_F(InputStateTest, AHeldKeyStaysDownWithoutRepeatingItsPress) {
  Input_OnKeyDown('W', false);
  Input_StartStep();
  EXPECT_TRUE(Input_KeyPressed('W'));
  // The second argument marks an auto-repeat. The key stays down, but no new press is reported.
  Input_OnKeyDown('W', true);
  Input_StartStep();
  EXPECT_TRUE(Input_KeyDown('W'));
  EXPECT_FALSE(Input_KeyPressed('W'));
}

TEST_F(InputStateTest, ReleasingTheLatestKeyFallsBackToTheOneStillHeld) {
  Input_OnKeyDown('A', false);
  Input_OnKeyDown('B', false);
  Input_OnKeyUp('B');
  Input_StartStep();
  EXPECT_EQ('A', Input_GetKey());
  // With B auto-repeating before its release, the fallback is lost.
  Input_OnKeyDown('B', false);
  Input_OnKeyDown('B', true);
  Input_OnKeyUp('B');
  Input_StartStep();
  // A has not been released, yet the current key reads 0: the fallback is not a search through the
  // held keys. The last key still names B, as a release does not clear it.
  EXPECT_EQ(0, Input_GetKey());
  EXPECT_EQ('B', Input_GetLastKey());
}

// A tap pressed and released between two steps (a touchpad's tap-to-click) must not be lost.
TEST_F(InputStateTest, AClickBetweenStepsReadsPressedAndReleasedNotDown) {
  Input_OnMouseMove(12, 34);
  Input_OnMouseDown(1, 12, 34);
  Input_OnMouseUp(1, 12, 34);
  Input_StartStep();
  // Buttons count from 1, and the second argument is the device, here the first one.
  EXPECT_TRUE(Input_MouseButtonPressed(1, 0));
  EXPECT_TRUE(Input_MouseButtonReleased(1, 0));
  EXPECT_FALSE(Input_MouseButtonDown(1, 0));
  EXPECT_EQ(12, Input_MouseX(0));
  EXPECT_EQ(34, Input_MouseY(0));
  EXPECT_EQ(1, Input_GetLastMouseButton(0));
  Input_StartStep();  // the flags last one step
  EXPECT_FALSE(Input_MouseButtonPressed(1, 0));
  EXPECT_FALSE(Input_MouseButtonReleased(1, 0));
}

TEST_F(InputStateTest, ReleasingAButtonHeldFromAnEarlierStepIsAReleaseOnly) {
  Input_OnMouseDown(2, 0, 0);
  Input_StartStep();
  EXPECT_TRUE(Input_MouseButtonPressed(2, 0));
  EXPECT_TRUE(Input_MouseButtonDown(2, 0));
  // The press was handed over in the step before, so this step carries only the release, unlike a
  // click that fits between two steps.
  Input_OnMouseUp(2, 0, 0);
  Input_StartStep();
  EXPECT_FALSE(Input_MouseButtonPressed(2, 0));
  EXPECT_TRUE(Input_MouseButtonReleased(2, 0));
  EXPECT_FALSE(Input_MouseButtonDown(2, 0));
}

TEST_F(InputStateTest, KeyboardStringEditsAndRestartsWhenFull) {
  for (char c : std::string("ab")) Input_OnChar(static_cast<uint16_t>(c));
  Input_OnChar(8);
  Input_OnChar(13);  // control characters are not kept
  Input_StartStep();
  EXPECT_STREQ("a", Input_GetKeyboardString());
  Input_OnChar(8);
  Input_OnChar(8);  // backspace on an empty string changes nothing
  Input_StartStep();
  EXPECT_STREQ("", Input_GetKeyboardString());
  // These 1,023 characters are the most that typing can gather. The last has i = 1022, and 1022 %
  // 26 is 8, so it is an 'i'; the 'Z' that follows leaves "iZ".
  for (int i = 0; i < 1023; ++i) Input_OnChar(static_cast<uint16_t>('a' + i % 26));
  Input_OnChar('Z');  // the 1,024th character: the string restarts with the last one
  Input_StartStep();
  const char last = static_cast<char>('a' + 1022 % 26);
  EXPECT_EQ(std::string(1, last) + "Z", Input_GetKeyboardString());
  EXPECT_EQ('Z', Input_GetLastChar());
}

TEST_F(InputStateTest, KeyboardStringKeepsAtMost1024CharactersAndEncodesUtf8) {
  // Setting the string cuts it at 1,024 characters, one more than typing reaches before it
  // restarts.
  Input_SetKeyboardString(std::string(2000, 'x').c_str());
  EXPECT_EQ(1024u, std::string(Input_GetKeyboardString()).size());
  Input_SetKeyboardString("caf\xC3\xA9");
  EXPECT_STREQ("caf\xC3\xA9", Input_GetKeyboardString());
  Input_SetKeyboardString(nullptr);
  EXPECT_STREQ("", Input_GetKeyboardString());
}

TEST_F(InputStateTest, SettersAndOutOfRangeValues) {
  Input_SetKey(65);
  EXPECT_EQ(65, Input_GetKey());
  Input_StartStep();  // the pending key overwrites it
  EXPECT_EQ(0, Input_GetKey());
  Input_SetLastKey(66);
  Input_StartStep();  // the last key survives
  EXPECT_EQ(66, Input_GetLastKey());
  Input_SetKey(300);
  EXPECT_EQ(0, Input_GetKey());
  // Codes outside 0 to 255 must not index the key tables: they read as not down and not pressed,
  // and the key map gives them back unchanged.
  for (int32_t key : {-1, 256, 1000}) {
    EXPECT_FALSE(Input_KeyDown(key));
    EXPECT_FALSE(Input_KeyPressed(key));
    EXPECT_EQ(key, Input_GetKeyMap(key));
  }
  EXPECT_EQ(0, Input_GetMouseButton(10));
  EXPECT_FALSE(Input_MouseButtonDown(4, 0));
  Input_SetMouseButton(4, 0);
  EXPECT_EQ(0, Input_GetMouseButton(0));
}

TEST_F(InputStateTest, TheKeyMapRedirectsCodesAndDropsOnesAbove255) {
  Input_SetKeyMap('A', 'B');
  Input_SetKeyMap('C', 400);
  // The map is applied to the incoming event: A (65) is recorded as B (66) and A itself stays up.
  // C goes to 400, which no key has, so its press is dropped altogether.
  Input_OnKeyDown('A', false);
  Input_OnKeyDown('C', false);
  Input_StartStep();
  EXPECT_TRUE(Input_KeyDown('B'));
  EXPECT_FALSE(Input_KeyDown('A'));
  EXPECT_FALSE(Input_KeyDown('C'));
  Input_ResetKeyMap();
  EXPECT_EQ('A', Input_GetKeyMap('A'));
}

TEST_F(InputStateTest, ClearEmptiesBothCopies) {
  Input_OnKeyDown('A', false);
  Input_OnChar('q');
  Input_OnMouseDown(2, 0, 0);
  Input_StartStep();
  Input_Clear();
  // This step matters: had Input_Clear emptied only the current copy, the hand-over would bring A,
  // the typed q and the button back from the pending one.
  Input_StartStep();
  EXPECT_FALSE(Input_KeyDown('A'));
  EXPECT_STREQ("", Input_GetKeyboardString());
  EXPECT_FALSE(Input_MouseButtonDown(2, 0));
  EXPECT_EQ(0, Input_GetMouseButton(0));
}

}  // namespace
