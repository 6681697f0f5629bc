// The pending and current input state and the hand-over at the start of a step.
#include <gtest/gtest.h>

#include <string>

#include "input/input_state.h"

namespace {

class IOStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    IO_Init();
    IO_StartStep();  // the first hand-over starts from the current state
  }
};

TEST(IOStateStart, TheFirstHandOverStartsFromTheCurrentState) {
  IO_Init();
  IO_OnKeyDown('A', false);
  IO_StartStep();
  EXPECT_FALSE(IO_KeyDown('A'));
  IO_OnKeyDown('A', false);
  IO_StartStep();
  EXPECT_TRUE(IO_KeyDown('A'));
}

TEST_F(IOStateTest, AKeyPressedAndReleasedBetweenStepsReadsPressedAndReleasedNotDown) {
  IO_OnKeyDown('A', false);
  IO_OnKeyUp('A');
  IO_StartStep();
  EXPECT_TRUE(IO_KeyPressed('A'));
  EXPECT_TRUE(IO_KeyReleased('A'));
  EXPECT_FALSE(IO_KeyDown('A'));
  IO_StartStep();  // the flags last one step
  EXPECT_FALSE(IO_KeyPressed('A'));
  EXPECT_FALSE(IO_KeyReleased('A'));
}

TEST_F(IOStateTest, AHeldKeyStaysDownWithoutRepeatingItsPress) {
  IO_OnKeyDown('W', false);
  IO_StartStep();
  EXPECT_TRUE(IO_KeyPressed('W'));
  IO_OnKeyDown('W', true);
  IO_StartStep();
  EXPECT_TRUE(IO_KeyDown('W'));
  EXPECT_FALSE(IO_KeyPressed('W'));
}

TEST_F(IOStateTest, ReleasingTheLatestKeyFallsBackToTheOneStillHeld) {
  IO_OnKeyDown('A', false);
  IO_OnKeyDown('B', false);
  IO_OnKeyUp('B');
  IO_StartStep();
  EXPECT_EQ('A', IO_GetKey());
  // With B auto-repeating before its release, the fallback is lost.
  IO_OnKeyDown('B', false);
  IO_OnKeyDown('B', true);
  IO_OnKeyUp('B');
  IO_StartStep();
  EXPECT_EQ(0, IO_GetKey());
  EXPECT_EQ('B', IO_GetLastKey());
}

TEST_F(IOStateTest, AClickBetweenStepsReadsReleasedOnly) {
  IO_OnMouseMove(12, 34);
  IO_OnMouseDown(1, 12, 34);
  IO_OnMouseUp(1, 12, 34);
  IO_StartStep();
  EXPECT_FALSE(IO_MouseButtonPressed(1, 0));
  EXPECT_TRUE(IO_MouseButtonReleased(1, 0));
  EXPECT_FALSE(IO_MouseButtonDown(1, 0));
  EXPECT_EQ(12, IO_MouseX(0));
  EXPECT_EQ(34, IO_MouseY(0));
  EXPECT_EQ(1, IO_GetLastMouseButton(0));
}

TEST_F(IOStateTest, KeyboardStringEditsAndRestartsWhenFull) {
  for (char c : std::string("ab")) IO_OnChar(static_cast<uint16_t>(c));
  IO_OnChar(8);
  IO_OnChar(13);  // control characters are not kept
  IO_StartStep();
  EXPECT_STREQ("a", IO_GetKeyboardString());
  IO_OnChar(8);
  IO_OnChar(8);  // backspace on an empty string changes nothing
  IO_StartStep();
  EXPECT_STREQ("", IO_GetKeyboardString());
  for (int i = 0; i < 1023; ++i) IO_OnChar(static_cast<uint16_t>('a' + i % 26));
  IO_OnChar('Z');  // the 1,024th character: the string restarts with the last one
  IO_StartStep();
  const char last = static_cast<char>('a' + 1022 % 26);
  EXPECT_EQ(std::string(1, last) + "Z", IO_GetKeyboardString());
  EXPECT_EQ('Z', IO_GetLastChar());
}

TEST_F(IOStateTest, KeyboardStringKeepsAtMost1024CharactersAndEncodesUtf8) {
  IO_SetKeyboardString(std::string(2000, 'x').c_str());
  EXPECT_EQ(1024u, std::string(IO_GetKeyboardString()).size());
  IO_SetKeyboardString("caf\xC3\xA9");
  EXPECT_STREQ("caf\xC3\xA9", IO_GetKeyboardString());
  IO_SetKeyboardString(nullptr);
  EXPECT_STREQ("", IO_GetKeyboardString());
}

TEST_F(IOStateTest, SettersAndOutOfRangeValues) {
  IO_SetKey(65);
  EXPECT_EQ(65, IO_GetKey());
  IO_StartStep();  // the pending key overwrites it
  EXPECT_EQ(0, IO_GetKey());
  IO_SetLastKey(66);
  IO_StartStep();  // the last key survives
  EXPECT_EQ(66, IO_GetLastKey());
  IO_SetKey(300);
  EXPECT_EQ(0, IO_GetKey());
  for (int32_t key : {-1, 256, 1000}) {
    EXPECT_FALSE(IO_KeyDown(key));
    EXPECT_FALSE(IO_KeyPressed(key));
    EXPECT_EQ(key, IO_GetKeyMap(key));
  }
  EXPECT_EQ(0, IO_GetMouseButton(10));
  EXPECT_FALSE(IO_MouseButtonDown(4, 0));
  IO_SetMouseButton(4, 0);
  EXPECT_EQ(0, IO_GetMouseButton(0));
}

TEST_F(IOStateTest, TheKeyMapRedirectsCodesAndDropsOnesAbove255) {
  IO_SetKeyMap('A', 'B');
  IO_SetKeyMap('C', 400);
  IO_OnKeyDown('A', false);
  IO_OnKeyDown('C', false);
  IO_StartStep();
  EXPECT_TRUE(IO_KeyDown('B'));
  EXPECT_FALSE(IO_KeyDown('A'));
  EXPECT_FALSE(IO_KeyDown('C'));
  IO_ResetKeyMap();
  EXPECT_EQ('A', IO_GetKeyMap('A'));
}

TEST_F(IOStateTest, ClearEmptiesBothCopies) {
  IO_OnKeyDown('A', false);
  IO_OnChar('q');
  IO_OnMouseDown(2, 0, 0);
  IO_StartStep();
  IO_Clear();
  IO_StartStep();
  EXPECT_FALSE(IO_KeyDown('A'));
  EXPECT_STREQ("", IO_GetKeyboardString());
  EXPECT_FALSE(IO_MouseButtonDown(2, 0));
  EXPECT_EQ(0, IO_GetMouseButton(0));
}

}  // namespace
