// Gamepads: the device's checks and dead zone, the builtins' translation of the gamepad
// constants, and controllers attached as SDL virtual joysticks (no device needed): the XInput
// convention of buttons, triggers and sticks, and the events of plugging and unplugging.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "ds/ds_access.h"
#include "ds/ds_map.h"
#include "gamedata/game_data.h"
#include "input/builtins_gamepad.h"
#include "input/gamepad.h"
#include "core/run_error.h"
#include "io/async_event.h"
#include "platform/gamepad/gamepad.h"
#include "room/console_lines.h"
#include "support/builtin_harness.h"
#include "support/map_text.h"
#include "support/run_error_capture.h"
#include "support/set_get_pairs.h"

namespace {

TEST(GamepadDevice, DeadZoneScalesWhatLiesOutsideIt) {
  struct Case {
    float value, deadZone, expected;
  };
  const Case cases[] = {{0.6f, 0.2f, 0.5f}, {0.1f, 0.2f, 0.0f},  {-0.6f, 0.2f, -0.5f}, {-1.0f, 0.2f, -1.0f},
                        {0.3f, 0.0f, 0.3f}, {0.3f, -1.0f, 0.3f}, {0.2f, 0.2f, 0.0f}};
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(c.expected, Gamepad_ApplyDeadZone(c.value, c.deadZone)) << c.value << " " << c.deadZone;
}

TEST(GamepadDevice, ButtonsCrossTheThresholdOnceEachWay) {
  CGamepadDevice pad(4, 2);
  const float axes[2] = {0, 0};
  struct Poll {
    float value;
    bool down, pressed, released;
  };
  const Poll polls[] = {{0.0f, false, false, false},
                        {0.5f, true, true, false},
                        {0.9f, true, false, false},
                        {0.49f, false, false, true},
                        {0.2f, false, false, false}};
  for (const Poll& p : polls) {
    const float buttons[4] = {0, p.value, 0, 0};
    pad.StorePoll(buttons, axes);
    EXPECT_EQ(p.down, pad.ButtonDown(1)) << p.value;
    EXPECT_EQ(p.pressed, pad.ButtonPressed(1)) << p.value;
    EXPECT_EQ(p.released, pad.ButtonReleased(1)) << p.value;
  }
  EXPECT_FALSE(pad.ButtonDown(4));
  EXPECT_FALSE(pad.ButtonDown(-1));
  EXPECT_EQ(0.0f, pad.ButtonValue(99));
  pad.SetVibration(1.5f, -0.5f);
  EXPECT_EQ(1.0f, pad.leftMotor);
  EXPECT_EQ(0.0f, pad.rightMotor);
}

TEST(GamepadDevice, AnAxisReadAsAButtonFollowsItsDirection) {
  CGamepadDevice pad(4, 2);
  const float buttons[4] = {};
  const float axes[2] = {-0.8f, 0.7f};
  pad.StorePoll(buttons, axes);
  EXPECT_FLOAT_EQ(0.8f, pad.AxisAsButton(0, true, false));
  EXPECT_FLOAT_EQ(0.0f, pad.AxisAsButton(0, true, true));  // the previous poll was centred
  EXPECT_FLOAT_EQ(0.7f, pad.AxisAsButton(1, false, false));
  EXPECT_FLOAT_EQ(0.0f, pad.AxisAsButton(1, true, false));
}

// Each direction of an axis read as a button, with a dead zone of 0.2, on both sides of it and at
// exactly its figure: the negative direction gives |v| below minus the dead zone; the positive
// one gives v itself above minus the dead zone (a small pull the other way reads as it is).
TEST(GamepadDevice, AnAxisReadAsAButtonAgainstTheDeadZone) {
  struct Row {
    float v, negative, positive;
  };
  const Row rows[] = {
      {-0.8f, 0.8f, 0.0f}, {-0.2f, 0.0f, 0.0f}, {-0.1f, 0.0f, -0.1f}, {0.0f, 0.0f, 0.0f}, {0.7f, 0.0f, 0.7f},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.v);
    CGamepadDevice pad(1, 1);
    pad.axisDeadZone = 0.2f;
    const float none = 0.0f;
    pad.StorePoll(&none, &r.v);
    EXPECT_FLOAT_EQ(r.negative, pad.AxisAsButton(0, true, false));
    EXPECT_FLOAT_EQ(r.positive, pad.AxisAsButton(0, false, false));
    // The next poll centres the axis: the previous reading is the row's.
    pad.StorePoll(&none, &none);
    EXPECT_FLOAT_EQ(r.negative, pad.AxisAsButton(0, true, true));
    EXPECT_FLOAT_EQ(r.positive, pad.AxisAsButton(0, false, true));
  }
}

// Captures the system events of the asynchronous pass.
std::vector<std::pair<std::string, int>> g_Events;

void CaptureSystemEvent(int subtype) {
  if (subtype != ASYNC_SUBTYPE_SYSTEM) return;
  CDS_KeyMap* map = DS_Map_Get(g_AsyncLoad);
  g_Events.emplace_back(MapText(map, "event_type").value_or(""), std::stoi(MapText(map, "pad_index").value_or("-1")));
}

std::vector<std::pair<std::string, int>> TakeEvents() {
  g_Events.clear();
  Async_ProcessRequests();
  return g_Events;
}

class Gamepads : public testing::Test {
 protected:
  void SetUp() override {
    savedUsage_ = g_GameData.value112;
    g_GameData.value112 = -1;
    const GamepadBackend* b = Gamepad_Backend();
    ASSERT_NE(nullptr, b);
    ASSERT_TRUE(b->available()) << SDL_GetError();
    b->update();
    Async_SetEventDispatch(CaptureSystemEvent);
    Gamepad_StartDirectInput(false);
    TakeEvents();
    EnsureRegistered("gamepad_axis_value", InitGamepadFunctions);
  }
  void TearDown() override {
    while (!attached_.empty()) Detach(attached_.back());
    Step();
    Gamepad_FreeDevices();
    TakeEvents();
    Async_SetEventDispatch(nullptr);
    g_GameData.value112 = savedUsage_;
  }
  // A controller as SDL's game-controller layer sees it (buttons in SDL's order, six axes); its
  // instance id, which stays while device indexes shift.
  SDL_JoystickID AttachPad() {
    return Attach(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
  }
  SDL_JoystickID AttachStick(int axes, int buttons, int hats) {
    return Attach(SDL_JOYSTICK_TYPE_FLIGHT_STICK, axes, buttons, hats);
  }
  SDL_JoystickID Attach(SDL_JoystickType type, int axes, int buttons, int hats) {
    const int index = SDL_JoystickAttachVirtual(type, axes, buttons, hats);
    EXPECT_GE(index, 0) << SDL_GetError();
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(index);
    attached_.push_back(id);
    return id;
  }
  static SDL_Joystick* Open(SDL_JoystickID id) { return SDL_JoystickFromInstanceID(id); }
  // A joystick of the other kind plugged in and taken in by a step, to be driven through SDL (null
  // when SDL cannot give it back).
  SDL_Joystick* PlugInStick(int axes, int buttons, int hats) {
    const SDL_JoystickID id = AttachStick(axes, buttons, hats);
    Step();
    return Open(id);
  }
  void Detach(SDL_JoystickID id) {
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
      if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
    attached_.erase(std::find(attached_.begin(), attached_.end(), id));
  }
  // What the step does: the device change, then the poll.
  static void Step() {
    if (Gamepad_UpdateDevices()) Gamepad_HandleDeviceChange();
    Gamepad_Poll();
  }
  static double Call(const char* name, std::vector<TestValue> args) {
    return CallBuiltin(name, std::move(args)).Real();
  }

  std::vector<SDL_JoystickID> attached_;
  int64_t savedUsage_ = -1;
};

TEST_F(Gamepads, WithoutControllersTheTableHasTwelveEmptySlots) {
  EXPECT_EQ(12, Call("gamepad_get_device_count", {}));
  for (int slot = 0; slot < 12; ++slot) EXPECT_EQ(0, Call("gamepad_is_connected", {slot})) << slot;
  EXPECT_EQ(1, Call("gamepad_is_supported", {}));
}

TEST_F(Gamepads, ASlotOutsideTheTableGivesTheDefault) {
  RunErrorCapture errors;
  for (int slot : {-1, 12}) {
    for (const char* name : {"gamepad_is_connected", "gamepad_get_button_threshold", "gamepad_get_axis_deadzone",
                             "gamepad_button_count", "gamepad_axis_count"})
      EXPECT_EQ(0, Call(name, {slot})) << name << " " << slot;
    for (const char* name : {"gamepad_button_check", "gamepad_button_check_pressed", "gamepad_button_check_released",
                             "gamepad_button_value", "gamepad_axis_value"})
      EXPECT_EQ(0, Call(name, {slot, 32769})) << name << " " << slot;
    EXPECT_EQ("", CallBuiltin("gamepad_get_description", {slot}).Text());
    Call("gamepad_set_axis_deadzone", {slot, 0.5});
    Call("gamepad_set_vibration", {slot, 1, 1});
  }
  EXPECT_TRUE(errors.Messages().empty());
}

TEST_F(Gamepads, SettingsOutsideTheirRangeAreReportedAndNotStored) {
  RunErrorCapture errors;
  Call("gamepad_set_axis_deadzone", {0, 0.25});
  EXPECT_STREQ("", RunError_LastText());
  Call("gamepad_set_axis_deadzone", {0, 1.5});
  EXPECT_STREQ("Axis dead zone is outside the accepted range", RunError_LastText());
  Call("gamepad_set_button_threshold", {1, -0.1});
  EXPECT_STREQ("Button threshold is outside the accepted range", RunError_LastText());
  for (bool fatal : errors.Fatal()) EXPECT_FALSE(fatal);
  EXPECT_DOUBLE_EQ(0.25, Call("gamepad_get_axis_deadzone", {0}));
  EXPECT_DOUBLE_EQ(0.5, Call("gamepad_get_button_threshold", {1}));
}

// Every setting of a pad the table pairs with its getter, set away from what it holds and back on a
// slot of its own, each other setting of the slot read unchanged.
TEST_F(Gamepads, EveryPairedSettingOfASlotKeepsWhatIsSet) {
  RunErrorCapture errors;
  SetGetFamily family;
  family.kind = [](const SetGetPair&) -> std::string { return "slot"; };
  family.make = [](const std::string&) -> std::vector<TestValue> { return {2}; };
  ExpectEachPairSetsAndReadsBack(SetGetPairsOf("gamepad_"), family);
  EXPECT_STREQ("", RunError_LastText());
}

// The colour argument is blue-green-red, as script colours are; the line shows it red first, under
// a top byte of 1. A slot outside the table tells nothing.
TEST_F(Gamepads, SettingAColourTellsItsLineOnce) {
  std::vector<std::string> log, errors;
  const struct {
    const char* name;
    int slot;
    double colour;
    std::vector<std::string> lines;
  } rows[] = {
      {"gamepad_set_color", 0, 0x0000FF, {"setting pad color to 0x1ff0000\n"}},
      {"gamepad_set_colour", 3, 0x123456, {"setting pad color to 0x1563412\n"}},
      {"gamepad_set_color", 11, 0xFF0000, {"setting pad color to 0x10000ff\n"}},
      {"gamepad_set_color", 12, 0x0000FF, {}},
      {"gamepad_set_colour", -1, 0x0000FF, {}},
  };
  for (const auto& row : rows) {
    CaptureConsoleLines(&log, &errors);
    Call(row.name, {row.slot, row.colour});
    Console_SetCaptureHook(nullptr);
    Console_SetHeadless(false);
    EXPECT_EQ(row.lines, log) << row.name << " " << row.slot;
    EXPECT_TRUE(errors.empty());
  }
}

TEST_F(Gamepads, APluggedPadIsAStandardGamepadInTheXInputConvention) {
  const int index = AttachPad();
  Step();
  EXPECT_EQ((std::vector<std::pair<std::string, int>>{{"gamepad discovered", 0}}), TakeEvents());
  EXPECT_EQ(1, Call("gamepad_is_connected", {0}));
  EXPECT_EQ("Xbox 360 Controller (XInput STANDARD GAMEPAD)", CallBuiltin("gamepad_get_description", {0}).Text());
  EXPECT_EQ(16, Call("gamepad_button_count", {0}));
  EXPECT_EQ(4, Call("gamepad_axis_count", {0}));

  SDL_Joystick* j = Open(index);
  ASSERT_NE(nullptr, j);
  SDL_JoystickSetVirtualButton(j, SDL_CONTROLLER_BUTTON_A, 1);
  SDL_JoystickSetVirtualButton(j, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 1);
  SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_LEFTY, -32768);  // pushed fully up
  SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_RIGHTX, 16384);
  // A trigger's raw axis runs over the whole range; 128 lands on byte 128, half its travel.
  SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 128);
  SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
  Step();
  struct Case {
    const char* name;
    int argument;
    double expected;
  };
  const Case cases[] = {
      {"gamepad_button_check", 32769, 1},  // gp_face1 is A, position 12
      {"gamepad_button_check_pressed", 32769, 1},
      {"gamepad_button_value", 12, 1},
      {"gamepad_button_check", 32770, 0},  // gp_face2
      {"gamepad_button_check", 32783, 1},  // gp_padl, position 2
      {"gamepad_button_value", 2, 1},
      {"gamepad_button_value", 10, 0.5},                  // the left trigger
      {"gamepad_button_check_pressed", 32775, 1},         // gp_shoulderlb crossed half its travel
      {"gamepad_button_check", 32776, 0},                 // the right trigger
      {"gamepad_axis_value", 32786, -32767.0 / 32768.0},  // gp_axislv: fully up reads about -1
      {"gamepad_axis_value", 1, 32767.0 / 32768.0},       // the raw axis keeps XInput's y up
      {"gamepad_axis_value", 32787, 0.5},                 // gp_axisrh
      {"gamepad_axis_value", 4, 0},                       // beyond the axes
      {"gamepad_button_value", 16, 0},                    // beyond the buttons
      {"gamepad_button_check", -3, 0},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(c.expected, Call(c.name, {0, c.argument}), 1e-4) << c.name << " " << c.argument;

  Step();  // held: no longer pressed
  EXPECT_EQ(0, Call("gamepad_button_check_pressed", {0, 32769}));
  EXPECT_EQ(1, Call("gamepad_button_check", {0, 32769}));
  SDL_JoystickSetVirtualButton(j, SDL_CONTROLLER_BUTTON_A, 0);
  Step();
  EXPECT_EQ(1, Call("gamepad_button_check_released", {0, 32769}));

  Call("gamepad_set_axis_deadzone", {0, 0.6});
  EXPECT_EQ(0, Call("gamepad_axis_value", {0, 32787}));  // 0.5 lies inside the dead zone
  Detach(index);
  Step();
  EXPECT_EQ((std::vector<std::pair<std::string, int>>{{"gamepad lost", 0}}), TakeEvents());
  EXPECT_EQ(0, Call("gamepad_is_connected", {0}));
  EXPECT_EQ("", CallBuiltin("gamepad_get_description", {0}).Text());
  EXPECT_EQ(0, Call("gamepad_button_value", {0, 10}));
}

TEST_F(Gamepads, TwoPadsTakeTheFirstTwoSlotsAndARestartAnnouncesThemAgain) {
  AttachPad();
  const int second = AttachPad();
  Step();
  EXPECT_EQ((std::vector<std::pair<std::string, int>>{{"gamepad discovered", 0}, {"gamepad discovered", 1}}),
            TakeEvents());
  Gamepad_AnnounceConnected();
  EXPECT_EQ((std::vector<std::pair<std::string, int>>{{"gamepad discovered", 0}, {"gamepad discovered", 1}}),
            TakeEvents());
  Detach(second);
  Step();
  EXPECT_EQ((std::vector<std::pair<std::string, int>>{{"gamepad lost", 1}}), TakeEvents());
}

// Pads already plugged in when the devices are set up again (the game restarted, the table
// rebuilt) are connected at once, without waiting for a device change that never comes.
TEST_F(Gamepads, PadsPluggedBeforeTheTableIsBuiltAreConnectedAtOnce) {
  AttachPad();
  Step();
  TakeEvents();
  Gamepad_StartDirectInput(false);
  EXPECT_FALSE(Gamepad_UpdateDevices());  // no change left for a step to pick up
  EXPECT_EQ(1, Call("gamepad_is_connected", {0}));
  EXPECT_EQ("Xbox 360 Controller (XInput STANDARD GAMEPAD)", CallBuiltin("gamepad_get_description", {0}).Text());
  Step();
  EXPECT_EQ(1, Call("gamepad_is_connected", {0}));
}

// A stick of the other kind already plugged in when the table is rebuilt keeps a pad of its own,
// named as SDL names it, and is announced by the first poll, not by a device change that never
// comes.
TEST_F(Gamepads, AStickPluggedBeforeTheTableIsBuiltIsAnnouncedByTheFirstPoll) {
  const SDL_JoystickID id = AttachStick(2, 2, 0);
  Step();
  TakeEvents();
  const char* sdlName = SDL_JoystickName(Open(id));
  ASSERT_NE(nullptr, sdlName);
  const std::string name = sdlName;
  Gamepad_StartDirectInput(false);
  EXPECT_FALSE(Gamepad_UpdateDevices());
  EXPECT_EQ(name, CallBuiltin("gamepad_get_description", {4}).Text());
  Gamepad_Poll();
  EXPECT_EQ((std::vector<std::pair<std::string, int>>{{"gamepad discovered", 4}}), TakeEvents());
  EXPECT_EQ(1, Call("gamepad_is_connected", {4}));
  EXPECT_EQ(0, Call("gamepad_is_connected", {5}));
  EXPECT_EQ(name, CallBuiltin("gamepad_get_description", {4}).Text());
  Gamepad_Poll();
  EXPECT_TRUE(TakeEvents().empty());
}

TEST_F(Gamepads, AnotherJoystickIsAPadOfTheOtherKindWithHatsAsAxes) {
  const int index = AttachStick(3, 5, 1);
  Step();
  EXPECT_EQ((std::vector<std::pair<std::string, int>>{{"gamepad discovered", 4}}), TakeEvents());
  EXPECT_EQ(128, Call("gamepad_button_count", {4}));
  EXPECT_EQ(40, Call("gamepad_axis_count", {4}));
  SDL_Joystick* j = Open(index);
  ASSERT_NE(nullptr, j);
  SDL_JoystickSetVirtualButton(j, 0, 1);
  SDL_JoystickSetVirtualAxis(j, 1, 32767);
  SDL_JoystickSetVirtualHat(j, 0, SDL_HAT_UP);
  Step();
  EXPECT_EQ(1, Call("gamepad_button_check", {4, 32769}));          // gp_face1 is button 0 here
  EXPECT_NEAR(1.0, Call("gamepad_axis_value", {4, 32786}), 1e-4);  // gp_axislv is not inverted
  EXPECT_NEAR(0.0, Call("gamepad_axis_value", {4, 32}), 1e-5);     // the hat's sine
  EXPECT_NEAR(1.0, Call("gamepad_axis_value", {4, 33}), 1e-5);     // and cosine
  EXPECT_EQ(1, Call("gamepad_button_check", {4, 32781}));          // gp_padu follows the hat
  EXPECT_EQ(0, Call("gamepad_button_check", {4, 32782}));
  SDL_JoystickSetVirtualHat(j, 0, SDL_HAT_RIGHT);
  Step();
  EXPECT_NEAR(1.0, Call("gamepad_axis_value", {4, 32}), 1e-5);
  EXPECT_EQ(1, Call("gamepad_button_check", {4, 32784}));  // gp_padr
  SDL_JoystickSetVirtualHat(j, 0, SDL_HAT_CENTERED);
  Step();
  EXPECT_EQ(0, Call("gamepad_axis_value", {4, 32}));
  EXPECT_EQ(0, Call("gamepad_axis_value", {4, 33}));
}

TEST_F(Gamepads, AnUnpluggedOtherPadsSlotGoesToTheNextController) {
  const int first = AttachStick(2, 2, 0);
  AttachStick(2, 2, 0);
  Step();
  EXPECT_EQ((std::vector<std::pair<std::string, int>>{{"gamepad discovered", 4}, {"gamepad discovered", 5}}),
            TakeEvents());
  Detach(first);
  Step();
  EXPECT_EQ((std::vector<std::pair<std::string, int>>{{"gamepad lost", 4}}), TakeEvents());
  AttachStick(2, 2, 0);
  Step();
  EXPECT_EQ((std::vector<std::pair<std::string, int>>{{"gamepad discovered", 4}}), TakeEvents());
  EXPECT_EQ(1, Call("gamepad_is_connected", {4}));
}

TEST_F(Gamepads, WithoutDirectInputOnlyTheFourStandardSlotsExist) {
  Gamepad_StartDirectInput(true);
  EXPECT_EQ(4, Call("gamepad_get_device_count", {}));
  AttachStick(2, 2, 0);
  Step();
  EXPECT_TRUE(TakeEvents().empty());
}


// Each of the sixteen button constants on a standard pad, from the pad's side: each control of
// the controller pressed alone (a trigger pulled all the way) is seen by its constant and by no
// other.
TEST_F(Gamepads, EachControlOfAStandardPadIsSeenByItsOwnConstantAlone) {
  const SDL_JoystickID index = AttachPad();
  Step();
  SDL_Joystick* j = Open(index);
  ASSERT_NE(nullptr, j);
  const struct {
    const char* what;
    int sdlButton, sdlTrigger;
    int constant;
  } rows[] = {
      {"A", SDL_CONTROLLER_BUTTON_A, -1, 32769},
      {"B", SDL_CONTROLLER_BUTTON_B, -1, 32770},
      {"X", SDL_CONTROLLER_BUTTON_X, -1, 32771},
      {"Y", SDL_CONTROLLER_BUTTON_Y, -1, 32772},
      {"left shoulder", SDL_CONTROLLER_BUTTON_LEFTSHOULDER, -1, 32773},
      {"right shoulder", SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, -1, 32774},
      {"left trigger", -1, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32775},
      {"right trigger", -1, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32776},
      {"back", SDL_CONTROLLER_BUTTON_BACK, -1, 32777},
      {"start", SDL_CONTROLLER_BUTTON_START, -1, 32778},
      {"left stick", SDL_CONTROLLER_BUTTON_LEFTSTICK, -1, 32779},
      {"right stick", SDL_CONTROLLER_BUTTON_RIGHTSTICK, -1, 32780},
      {"pad up", SDL_CONTROLLER_BUTTON_DPAD_UP, -1, 32781},
      {"pad down", SDL_CONTROLLER_BUTTON_DPAD_DOWN, -1, 32782},
      {"pad left", SDL_CONTROLLER_BUTTON_DPAD_LEFT, -1, 32783},
      {"pad right", SDL_CONTROLLER_BUTTON_DPAD_RIGHT, -1, 32784},
  };
  const auto release = [&] {
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) SDL_JoystickSetVirtualButton(j, b, 0);
    SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768);
    SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    release();
    if (row.sdlButton >= 0) SDL_JoystickSetVirtualButton(j, row.sdlButton, 1);
    if (row.sdlTrigger >= 0) SDL_JoystickSetVirtualAxis(j, row.sdlTrigger, 32767);
    Step();
    for (int constant = 32769; constant <= 32784; ++constant)
      EXPECT_EQ(constant == row.constant ? 1 : 0, Call("gamepad_button_check", {0, constant})) << constant;
  }
  release();
  Step();
}

// Each stick axis of a standard pad, pushed half way alone, is read by its own axis constant
// alone: the vertical ones inverted, so that pushing a stick down reads positive.
TEST_F(Gamepads, EachAxisOfAStandardPadIsSeenByItsOwnConstantAlone) {
  const SDL_JoystickID index = AttachPad();
  Step();
  SDL_Joystick* j = Open(index);
  ASSERT_NE(nullptr, j);
  const struct {
    const char* what;
    int sdlAxis, constant;
  } rows[] = {
      {"left across", SDL_CONTROLLER_AXIS_LEFTX, 32785},
      {"left down", SDL_CONTROLLER_AXIS_LEFTY, 32786},
      {"right across", SDL_CONTROLLER_AXIS_RIGHTX, 32787},
      {"right down", SDL_CONTROLLER_AXIS_RIGHTY, 32788},
  };
  const auto centre = [&] {
    for (const auto& row : rows) SDL_JoystickSetVirtualAxis(j, row.sdlAxis, 0);
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    centre();
    SDL_JoystickSetVirtualAxis(j, row.sdlAxis, 16384);
    Step();
    for (int constant = 32785; constant <= 32788; ++constant)
      EXPECT_NEAR(constant == row.constant ? 0.5 : 0.0, Call("gamepad_axis_value", {0, constant}), 1e-4) << constant;
  }
  centre();
  Step();
}

// On a pad of the other kind the axis constants read axes 0, 1, 2 and 5 as they are; axes 3 and
// 4 are read by no constant.
TEST_F(Gamepads, EachAxisOfAnotherPadIsSeenByItsOwnConstantAlone) {
  SDL_Joystick* j = PlugInStick(6, 0, 0);
  ASSERT_NE(nullptr, j);
  const int constantOfAxis[] = {32785, 32786, 32787, 0, 0, 32788};
  for (int axis = 0; axis < 6; ++axis) {
    SCOPED_TRACE(axis);
    for (int other = 0; other < 6; ++other) SDL_JoystickSetVirtualAxis(j, other, 0);
    SDL_JoystickSetVirtualAxis(j, axis, 16384);
    Step();
    for (int constant = 32785; constant <= 32788; ++constant)
      EXPECT_NEAR(constant == constantOfAxis[axis] ? 0.5 : 0.0, Call("gamepad_axis_value", {4, constant}), 1e-4)
          << constant;
  }
}

// The same on a pad of the other kind: its first twelve buttons in the constants' order, and the
// four pad constants following the hat's four directions.
TEST_F(Gamepads, EachButtonAndHatDirectionOfAnotherPadIsSeenByItsOwnConstantAlone) {
  SDL_Joystick* j = PlugInStick(2, 12, 1);
  ASSERT_NE(nullptr, j);
  const auto release = [&] {
    for (int b = 0; b < 12; ++b) SDL_JoystickSetVirtualButton(j, b, 0);
    SDL_JoystickSetVirtualHat(j, 0, SDL_HAT_CENTERED);
  };
  const auto expectOnly = [&](int pressed) {
    for (int constant = 32769; constant <= 32784; ++constant)
      EXPECT_EQ(constant == pressed ? 1 : 0, Call("gamepad_button_check", {4, constant})) << constant;
  };
  for (int button = 0; button < 12; ++button) {
    SCOPED_TRACE(button);
    release();
    SDL_JoystickSetVirtualButton(j, button, 1);
    Step();
    expectOnly(32769 + button);
  }
  const std::pair<uint8_t, int> hats[] = {
      {SDL_HAT_UP, 32781}, {SDL_HAT_DOWN, 32782}, {SDL_HAT_LEFT, 32783}, {SDL_HAT_RIGHT, 32784}};
  for (const auto& [hat, constant] : hats) {
    SCOPED_TRACE(static_cast<int>(hat));
    release();
    SDL_JoystickSetVirtualHat(j, 0, hat);
    Step();
    expectOnly(constant);
  }
  release();
  Step();
}

// Each kind of joystick SDL can report, given a mapping so that it reads as a standard pad, is
// described by its own XInput subtype; the kinds without one are plain gamepads.
TEST_F(Gamepads, EachKindOfDeviceSdlReportsGetsItsOwnDescription) {
  struct Case {
    SDL_JoystickType type;
    const char* kind;
  };
  const Case cases[] = {
      {SDL_JOYSTICK_TYPE_UNKNOWN, "STANDARD GAMEPAD"},   {SDL_JOYSTICK_TYPE_GAMECONTROLLER, "STANDARD GAMEPAD"},
      {SDL_JOYSTICK_TYPE_WHEEL, "WHEEL"},                {SDL_JOYSTICK_TYPE_ARCADE_STICK, "ARCADE STICK"},
      {SDL_JOYSTICK_TYPE_FLIGHT_STICK, "FLIGHT STICK"},  {SDL_JOYSTICK_TYPE_DANCE_PAD, "DANCE PAD"},
      {SDL_JOYSTICK_TYPE_GUITAR, "GUITAR"},              {SDL_JOYSTICK_TYPE_DRUM_KIT, "DRUM KIT"},
      {SDL_JOYSTICK_TYPE_ARCADE_PAD, "STANDARD GAMEPAD"}, {SDL_JOYSTICK_TYPE_THROTTLE, "STANDARD GAMEPAD"},
  };
  // Every type SDL's header names has its row.
  ASSERT_EQ(static_cast<size_t>(SDL_JOYSTICK_TYPE_THROTTLE) + 1, std::size(cases));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind + std::string(" ") + std::to_string(c.type));
    // A name of its own gives the device a GUID of its own, so that its mapping stays with it.
    const std::string name = "pad of type " + std::to_string(c.type);
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = static_cast<Uint16>(c.type);
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = name.c_str();
    const int device = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(device, 0) << SDL_GetError();
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(device);
    attached_.push_back(id);
    char guid[64];
    SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(device), guid, sizeof guid);
    // The mapping line leaves the GUID's name checksum out, as the lines of a mapping database do.
    std::string line = guid;
    line.replace(4, 4, "0000");
    const std::string mapping = line + "," + name +
                                ",a:b0,b:b1,x:b2,y:b3,back:b4,guide:b5,start:b6,leftstick:b7,rightstick:b8,"
                                "leftshoulder:b9,rightshoulder:b10,dpup:b11,dpdown:b12,dpleft:b13,dpright:b14,"
                                "leftx:a0,lefty:a1,rightx:a2,righty:a3,lefttrigger:a4,righttrigger:a5,";
    ASSERT_GE(SDL_GameControllerAddMapping(mapping.c_str()), 0) << SDL_GetError();
    ASSERT_TRUE(SDL_IsGameController(device));
    Step();
    EXPECT_EQ((std::vector<std::pair<std::string, int>>{{"gamepad discovered", 0}}), TakeEvents());
    EXPECT_EQ("Xbox 360 Controller (XInput " + std::string(c.kind) + ")",
              CallBuiltin("gamepad_get_description", {0}).Text());
    Detach(id);
    Step();
    TakeEvents();
  }
}

// A hat's eight directions (SDL's own values) as the sine and cosine of the angle from up,
// clockwise.
TEST_F(Gamepads, EachHatDirectionGivesTheSineAndCosineOfItsAngle) {
  SDL_Joystick* j = PlugInStick(2, 2, 1);
  ASSERT_NE(nullptr, j);
  const std::pair<Uint8, double> hats[] = {
      {SDL_HAT_UP, 0},      {SDL_HAT_RIGHTUP, 45},  {SDL_HAT_RIGHT, 90}, {SDL_HAT_RIGHTDOWN, 135},
      {SDL_HAT_DOWN, 180}, {SDL_HAT_LEFTDOWN, 225}, {SDL_HAT_LEFT, 270}, {SDL_HAT_LEFTUP, 315},
  };
  for (const auto& [hat, degrees] : hats) {
    SCOPED_TRACE(degrees);
    SDL_JoystickSetVirtualHat(j, 0, hat);
    Step();
    const double radians = degrees * 3.14159265358979 / 180.0;
    EXPECT_NEAR(std::sin(radians), Call("gamepad_axis_value", {4, 32}), 1e-5);
    EXPECT_NEAR(std::cos(radians), Call("gamepad_axis_value", {4, 33}), 1e-5);
  }
  SDL_JoystickSetVirtualHat(j, 0, SDL_HAT_CENTERED);
  Step();
  EXPECT_EQ(0, Call("gamepad_axis_value", {4, 32}));
  EXPECT_EQ(0, Call("gamepad_axis_value", {4, 33}));
}

}  // namespace
