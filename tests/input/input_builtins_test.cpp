// The keyboard, mouse and joystick builtins on the current input state: vk_nokey and
// vk_anykey, mb_none and mb_any, codes out of range, clearing, and the old-interface joysticks
// (SDL virtual joysticks stand in for devices).
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <utility>
#include <vector>

#include "core/timing.h"
#include "input/builtins_input.h"
#include "input/gamepad.h"
#include "input/input_state.h"
#include "input/joystick.h"
#include "platform/gamepad/gamepad.h"
#include "support/builtin_harness.h"

namespace {

class InputBuiltins : public testing::Test {
 protected:
  void SetUp() override {
    EnsureRegistered("keyboard_check_pressed", RegisterInputBuiltins);
    Input_Init();
    Input_StartStep();
  }
  void TearDown() override { Input_Shutdown(); }
  static double Call(const char* name, std::vector<TestValue> args = {}) {
    return CallBuiltin(name, std::move(args)).Real();
  }
};

TEST_F(InputBuiltins, KeyChecksAnswerForNoKeyAnyKeyAndEachKey) {
  struct Case {
    const char* name;
    int key;
    double idle, afterPress;
  };
  const Case cases[] = {
      {"keyboard_check", 0, 1, 0},           {"keyboard_check", 1, 0, 1},
      {"keyboard_check", 'K', 0, 1},         {"keyboard_check", 'J', 0, 0},
      {"keyboard_check", -5, 0, 0},          {"keyboard_check", 300, 0, 0},
      {"keyboard_check_pressed", 0, 1, 0},   {"keyboard_check_pressed", 1, 0, 1},
      {"keyboard_check_pressed", 'K', 0, 1}, {"keyboard_check_released", 0, 1, 1},
      {"keyboard_check_released", 1, 0, 0},  {"keyboard_check_released", 'K', 0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.idle, Call(c.name, {c.key})) << c.name << " " << c.key << " idle";
  Input_OnKeyDown('K', false);
  Input_StartStep();
  for (const Case& c : cases) EXPECT_EQ(c.afterPress, Call(c.name, {c.key})) << c.name << " " << c.key;
}

TEST_F(InputBuiltins, MouseChecksAnswerForNoButtonAnyButtonAndEachButton) {
  EXPECT_EQ(1, Call("mouse_check_button", {0}));
  EXPECT_EQ(0, Call("mouse_check_button", {-1}));
  Input_OnMouseDown(2, 0, 0);
  Input_OnWheelDown();
  Input_StartStep();
  struct Case {
    const char* name;
    int button;
    double expected;
  };
  const Case cases[] = {{"mouse_check_button", 0, 0},          {"mouse_check_button", -1, 1},
                        {"mouse_check_button", 2, 1},          {"mouse_check_button", 1, 0},
                        {"mouse_check_button", 4, 0},          {"mouse_check_button_pressed", 2, 1},
                        {"mouse_check_button_pressed", -1, 1}, {"mouse_check_button_released", 0, 1}};
  for (const Case& c : cases) EXPECT_EQ(c.expected, Call(c.name, {c.button})) << c.name << " " << c.button;
  EXPECT_EQ(1, Call("mouse_wheel_down"));
  EXPECT_EQ(0, Call("mouse_wheel_up"));
  Call("mouse_clear", {-1});
  EXPECT_EQ(0, Call("mouse_check_button", {-1}));
  Input_StartStep();
  EXPECT_EQ(0, Call("mouse_check_button", {2}));  // the held state of the next step is gone too
}

TEST_F(InputBuiltins, TheKeyMapRedirectsKeysAndResets) {
  Call("keyboard_set_map", {'W', 38});
  EXPECT_EQ(38, Call("keyboard_get_map", {'W'}));
  Input_OnKeyDown('W', false);
  Input_StartStep();
  EXPECT_EQ(1, Call("keyboard_check", {38}));
  Call("keyboard_unset_map");
  EXPECT_EQ('W', Call("keyboard_get_map", {'W'}));
  EXPECT_EQ(300, Call("keyboard_get_map", {300}));
  Call("keyboard_clear", {38});
  EXPECT_EQ(0, Call("keyboard_check", {38}));
}

TEST(JoystickDirection, TheStickPicksANumericKeypadKey) {
  struct Case {
    uint32_t x, y;
    int32_t key;
  };
  const Case cases[] = {{0, 0, 103},        {32767, 32767, 101}, {65535, 65535, 99}, {19999, 44000, 100},
                        {20000, 44001, 98}, {44001, 19999, 105}, {32767, 0, 104},    {65535, 32767, 102}};
  for (const Case& c : cases) EXPECT_EQ(c.key, Joystick_Direction(c.x, c.y)) << c.x << "," << c.y;
}

TEST_F(InputBuiltins, OldInterfaceJoysticksReadAnAttachedStick) {
  EXPECT_EQ(0, Call("joystick_exists", {1}));
  EXPECT_EQ(101, Call("joystick_direction", {1}));
  EXPECT_EQ(-1, Call("joystick_pov", {1}));
  const GamepadBackend* b = Gamepad_Backend();
  ASSERT_NE(nullptr, b);
  ASSERT_TRUE(b->available());
  const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_FLIGHT_STICK, 3, 4, 1);
  ASSERT_GE(index, 0) << SDL_GetError();
  const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(index);
  Gamepad_UpdateDevices();
  SDL_Joystick* j = SDL_JoystickFromInstanceID(id);
  ASSERT_NE(nullptr, j);
  SDL_JoystickSetVirtualAxis(j, 0, -32768);
  SDL_JoystickSetVirtualButton(j, 2, 1);
  SDL_JoystickSetVirtualHat(j, 0, SDL_HAT_LEFT);
  Gamepad_UpdateDevices();
  EXPECT_EQ(1, Call("joystick_exists", {1}));
  EXPECT_EQ(1, Call("joystick_exists", {7}));  // any number but 2 is the first joystick
  EXPECT_EQ(0, Call("joystick_exists", {2}));
  EXPECT_EQ(3, Call("joystick_axes", {1}));
  EXPECT_EQ(4, Call("joystick_buttons", {1}));
  EXPECT_EQ(1, Call("joystick_has_pov", {1}));
  EXPECT_DOUBLE_EQ(-1.0, Call("joystick_xpos", {1}));
  EXPECT_DOUBLE_EQ(0.0, Call("joystick_ypos", {1}));  // centred
  EXPECT_DOUBLE_EQ(0.0, Call("joystick_rpos", {1}));  // an axis it lacks reads centred
  EXPECT_EQ(1, Call("joystick_check_button", {1, 3}));
  EXPECT_EQ(0, Call("joystick_check_button", {1, 1}));
  EXPECT_EQ(0, Call("joystick_check_button", {1, 33}));
  EXPECT_EQ(270, Call("joystick_pov", {1}));
  EXPECT_EQ(100, Call("joystick_direction", {1}));
  for (int i = 0; i < SDL_NumJoysticks(); ++i)
    if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
  Gamepad_UpdateDevices();
  EXPECT_EQ(0, Call("joystick_exists", {1}));
}

}  // namespace

namespace {
// Every part of the input state a key, a character, a button and the wheel leave behind.
struct InputTrace {
  double held, pressed, released, mouseHeld, mousePressed, mouseReleased, wheelUp;
  int32_t key, lastKey, lastChar, button, lastButton;
  std::string text;
};
InputTrace Trace(int key, int releasedKey, int button, int releasedButton) {
  auto call = [](const char* name, std::vector<TestValue> args) { return CallBuiltin(name, std::move(args)).Real(); };
  return {call("keyboard_check", {key}),      call("keyboard_check_pressed", {key}),
          call("keyboard_check_released", {releasedKey}), call("mouse_check_button", {button}),
          call("mouse_check_button_pressed", {button}), call("mouse_check_button_released", {releasedButton}),
          call("mouse_wheel_up", {}),         Input_GetKey(),
          Input_GetLastKey(),                 Input_GetLastChar(),
          g_Input.mouse[0].button,            g_Input.mouse[0].lastButton,
          Input_GetKeyboardString()};
}

// io_clear empties every part of the keyboard and mouse state, this step's and the next's; the
// single-key and single-button clears take only theirs and leave the others held.
TEST_F(InputBuiltins, IoClearEmptiesEveryPartAndTheSingleClearsOnlyTheirOwn) {
  Input_OnKeyDown('K', false);
  Input_OnChar('k');
  Input_OnKeyDown('R', false);
  Input_OnKeyUp('R');
  Input_OnMouseDown(1, 5, 5);
  Input_OnMouseDown(3, 5, 5);
  Input_OnMouseUp(3, 5, 5);
  Input_OnWheelUp();
  Input_StartStep();
  const InputTrace before = Trace('K', 'R', 1, 3);
  EXPECT_EQ(1, before.held);
  EXPECT_EQ(1, before.pressed);
  EXPECT_EQ(1, before.released);
  EXPECT_EQ(1, before.mouseHeld);
  EXPECT_EQ(1, before.mousePressed);
  EXPECT_EQ(1, before.mouseReleased);
  EXPECT_EQ(1, before.wheelUp);
  EXPECT_NE(0, before.lastKey);
  EXPECT_EQ('k', before.lastChar);
  EXPECT_NE(0, before.lastButton);
  EXPECT_EQ("k", before.text);
  CallBuiltin("io_clear", {});
  for (int step = 0; step < 2; ++step) {
    SCOPED_TRACE(step);
    const InputTrace after = Trace('K', 'R', 1, 3);
    EXPECT_EQ(0, after.held);
    EXPECT_EQ(0, after.pressed);
    EXPECT_EQ(0, after.released);
    EXPECT_EQ(0, after.mouseHeld);
    EXPECT_EQ(0, after.mousePressed);
    EXPECT_EQ(0, after.mouseReleased);
    EXPECT_EQ(0, after.wheelUp);
    EXPECT_EQ(0, after.key);
    EXPECT_EQ(0, after.lastKey);
    EXPECT_EQ(0, after.lastChar);
    EXPECT_EQ(0, after.button);
    EXPECT_EQ(0, after.lastButton);
    EXPECT_EQ("", after.text);
    Input_StartStep();
  }
  // Typing starts the string over from its first place.
  Input_OnChar('x');
  Input_OnChar('y');
  Input_StartStep();
  EXPECT_EQ("xy", std::string(Input_GetKeyboardString()));
  // One key and one button cleared; the others stay held.
  Input_OnKeyDown('K', false);
  Input_OnKeyDown('L', false);
  Input_OnMouseDown(1, 5, 5);
  Input_OnMouseDown(2, 5, 5);
  Input_StartStep();
  CallBuiltin("keyboard_clear", {'K'});
  CallBuiltin("mouse_clear", {1});
  EXPECT_EQ(0, CallBuiltin("keyboard_check", {'K'}).Real());
  EXPECT_EQ(1, CallBuiltin("keyboard_check", {'L'}).Real());
  EXPECT_EQ(0, CallBuiltin("mouse_check_button", {1}).Real());
  EXPECT_EQ(1, CallBuiltin("mouse_check_button", {2}).Real());
  Input_StartStep();
  EXPECT_EQ(0, CallBuiltin("keyboard_check", {'K'}).Real());
  EXPECT_EQ(1, CallBuiltin("keyboard_check", {'L'}).Real());
  EXPECT_EQ(0, CallBuiltin("mouse_check_button", {1}).Real());
  EXPECT_EQ(1, CallBuiltin("mouse_check_button", {2}).Real());
}


// What the window has waiting when a script clears the input is taken in first and cleared with
// the rest: a press still queued at mouse_clear, keyboard_clear or io_clear does not reach the
// next step when the frame takes in the window's messages.
void (*g_QueuedPress)() = nullptr;
void DeliverQueuedPress() {
  if (auto press = g_QueuedPress) {
    g_QueuedPress = nullptr;
    press();
  }
}

TEST_F(InputBuiltins, AClearTakesInWhatTheWindowHasWaitingAndClearsItToo) {
  const struct {
    const char* name;
    std::vector<TestValue> args;
    void (*press)();
    const char* check;
    int what;
  } rows[] = {
      {"mouse_clear", {1}, [] { Input_OnMouseDown(1, 5, 5); }, "mouse_check_button", 1},
      {"mouse_clear", {-1}, [] { Input_OnMouseDown(3, 5, 5); }, "mouse_check_button", 3},
      {"keyboard_clear", {'K'}, [] { Input_OnKeyDown('K', false); }, "keyboard_check", 'K'},
      {"io_clear", {}, [] { Input_OnKeyDown('J', false); }, "keyboard_check", 'J'},
      {"io_clear", {}, [] { Input_OnMouseDown(2, 5, 5); }, "mouse_check_button", 2},
  };
  Input_SetMessagePump(DeliverQueuedPress);
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    g_QueuedPress = row.press;
    Call(row.name, row.args);
    Input_PumpMessages();  // the frame's own look at the window
    Input_StartStep();
    EXPECT_EQ(0, Call(row.check, {row.what}));
    EXPECT_EQ(nullptr, g_QueuedPress);
  }
  // io_handle takes them in and keeps them.
  g_QueuedPress = [] { Input_OnKeyDown('H', false); };
  Call("io_handle", {});
  EXPECT_EQ(nullptr, g_QueuedPress);
  Input_StartStep();
  EXPECT_EQ(1, Call("keyboard_check", {'H'}));
  Input_SetMessagePump(nullptr);
}


// keyboard_wait and mouse_wait look at the window before they first wait: what it already holds
// ends them at once; otherwise they wait in steps of 50 ms until a key or a click comes.
int64_t g_WaitNow = 0;
int g_Waits = 0;
int g_PumpsUntilPress = 0;
void (*g_LatePress)() = nullptr;
void DeliverAfterSomePumps() {
  if (g_PumpsUntilPress-- == 0 && g_LatePress) g_LatePress();
}

TEST_F(InputBuiltins, TheWaitsEndAtOnceOnWhatTheWindowHoldsAndOtherwiseWaitInSteps) {
  // The clock moves on a little at each look, so the spin at the end of a wait ends too.
  Timing_SetClock([] { return g_WaitNow += 100; });
  Timing_SetTimerWait([](int64_t us) {
    g_WaitNow += us;
    ++g_Waits;
  });
  Input_SetMessagePump(DeliverAfterSomePumps);
  const struct {
    const char* name;
    void (*press)();
    int pumpsBefore;  // looks at the window before the press is there
    int waits;
  } rows[] = {
      {"keyboard_wait", [] { Input_OnKeyDown('K', false); }, 0, 0},
      {"keyboard_wait", [] { Input_OnKeyDown('K', false); }, 2, 2},
      {"mouse_wait", [] { Input_OnMouseDown(1, 5, 5); }, 0, 0},
      {"mouse_wait", [] { Input_OnMouseDown(3, 5, 5); }, 2, 2},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.name) + " after " + std::to_string(row.pumpsBefore));
    Input_Clear();
    Input_StartStep();
    g_Waits = 0;
    g_LatePress = row.press;
    g_PumpsUntilPress = row.pumpsBefore;
    Call(row.name);
    EXPECT_LT(g_PumpsUntilPress, 0);
    EXPECT_EQ(row.waits, g_Waits);
  }
  Input_SetMessagePump(nullptr);
  Timing_SetTimerWait(nullptr);
  Timing_SetClock(nullptr);
}

}  // namespace
