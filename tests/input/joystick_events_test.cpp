// Joystick events of the step: directions and buttons of the old-interface joysticks raised on
// every instance that handles them (an SDL virtual joystick stands in for the device), and no
// joystick query at all while no object handles them.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "core/run_error.h"
#include "input/joystick.h"
#include "object/instance.h"
#include "platform/gamepad/gamepad.h"
#include "room/event_dispatch.h"
#include "support/test_host.h"

namespace {

// Runs small games in a TestHost while virtual SDL joysticks play the device, and compares the
// event subtypes that reach the handlers with those expected. A test moves an axis or holds a
// button, runs a step, and NoteJoystick, attached as the handler, appends the current event's
// subtype here. The list is shared between tests, so each one that reads it clears it before the
// part it measures. Sticks are attached before the host starts, so that the game finds them, and
// are detached again at the end so they don't reach the next test.
std::vector<int> g_Raised;

// Takes the subtype from the global g_CurrentEvent, since the handler's own arguments don't carry
// it, and hands the result back untouched.
ScriptValue* NoteJoystick(CInstance*, CInstance*, ScriptValue* r, int, ScriptValue**) {
  g_Raised.push_back(g_CurrentEvent.subtype);
  return r;
}

TEST(JoystickEvents, DirectionsAndButtonsOfTheFirstJoystickReachTheirHandlers) {
  const GamepadBackend* b = Gamepad_Backend();
  ASSERT_NE(nullptr, b);
  ASSERT_TRUE(b->available());
  // The stick has two axes, eight buttons and no hat.
  const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_FLIGHT_STICK, 2, 8, 0);
  ASSERT_GE(index, 0) << SDL_GetError();
  // An SDL device index can shift when devices come and go, while the instance id stays with the
  // stick. The id is therefore kept, and the index is looked up again for detaching.
  const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(index);

  TestGame game;
  const int32_t note = game.AddCode("gml_NoteJoystick", NoteJoystick);
  const int32_t object = game.AddObject("oStick");
  // 16 to 19 are the first joystick's directions, and 21, 23 and 28 its buttons 1, 3 and 8. 31 and
  // 36 are the second joystick's left and button 1, and would show an event raised for the wrong
  // stick.
  for (int subtype : {16, 17, 18, 19, 21, 23, 28, 31, 36}) game.On(object, EV_MOUSE, subtype, note);
  game.AddRoom("rRoom");
  game.Place(0, object);
  TestHost host;
  ASSERT_TRUE(host.Start(game));
  host.Step(1);
  g_Raised.clear();
  // SDL finds only opened joysticks by instance id, so a non-null result also shows that the game
  // opened the stick.
  SDL_Joystick* j = SDL_JoystickFromInstanceID(id);
  ASSERT_NE(nullptr, j);
  SDL_JoystickSetVirtualAxis(j, 0, -32768);  // left
  SDL_JoystickSetVirtualAxis(j, 1, 32767);   // down
  SDL_JoystickSetVirtualButton(j, 2, 1);     // button 3
  host.Step(1);
  // Left is 16 and down is 16 + 3 = 19. SDL's button index 2 is button 3, so its subtype is 16 + 4
  // + 3 = 23. Directions come before buttons.
  EXPECT_EQ((std::vector<int>{16, 19, 23}), g_Raised);
  g_Raised.clear();
  SDL_JoystickSetVirtualAxis(j, 0, 0);
  SDL_JoystickSetVirtualAxis(j, 1, 0);
  SDL_JoystickSetVirtualButton(j, 2, 0);
  host.Step(1);
  EXPECT_TRUE(g_Raised.empty());
  for (int i = 0; i < SDL_NumJoysticks(); ++i)
    if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
  host.Step(1);
  // The step after the detach has to notice that the stick is gone and drop its present bit.
  EXPECT_EQ(0u, Joystick_PresentBits() & JOYSTICK_1_PRESENT);
  host.End();
}

// With a handler on every joystick subtype of both joysticks, each direction and each button of
// each joystick, held alone, raises its own subtype and no other: left, right, up and down from the
// joystick's first subtype, button n four and n past it.
TEST(JoystickEvents, EachDirectionAndButtonOfEachJoystickRaisesItsOwnSubtypeAlone) {
  const GamepadBackend* b = Gamepad_Backend();
  ASSERT_NE(nullptr, b);
  ASSERT_TRUE(b->available());
  std::vector<SDL_JoystickID> ids;
  for (int n = 0; n < 2; ++n) {
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_FLIGHT_STICK, 2, 8, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    ids.push_back(SDL_JoystickGetDeviceInstanceID(index));
  }
  TestGame game;
  const int32_t note = game.AddCode("gml_NoteJoystick", NoteJoystick);
  const int32_t object = game.AddObject("oStick");
  // The first joystick uses 16 to 28 and the second 31 to 43. The numbers between, 29 and 30, get
  // a handler too, so a stray event there would be caught.
  for (int subtype = 16; subtype <= 43; ++subtype) game.On(object, EV_MOUSE, subtype, note);
  game.AddRoom("rRoom");
  game.Place(0, object);
  TestHost host;
  ASSERT_TRUE(host.Start(game));
  host.Step(1);
  struct Hold {
    const char* what;
    int axis, value, button, offset;  // the axis (or -1) and its value, the button (or -1); the subtype past the base
  };
  const Hold holds[] = {
      {"left", 0, -32768, -1, 0}, {"right", 0, 32767, -1, 1}, {"up", 1, -32768, -1, 2}, {"down", 1, 32767, -1, 3},
      {"button 1", -1, 0, 0, 5},  {"button 2", -1, 0, 1, 6},  {"button 3", -1, 0, 2, 7}, {"button 4", -1, 0, 3, 8},
      {"button 5", -1, 0, 4, 9},  {"button 6", -1, 0, 5, 10}, {"button 7", -1, 0, 6, 11}, {"button 8", -1, 0, 7, 12},
  };
  for (size_t stick = 0; stick < ids.size(); ++stick) {
    SDL_Joystick* j = SDL_JoystickFromInstanceID(ids[stick]);
    ASSERT_NE(nullptr, j);
    // For example, button 8 of the second joystick has offset 12 and must raise 31 + 12 = 43.
    const int base = stick == 0 ? 16 : 31;
    for (const Hold& h : holds) {
      SCOPED_TRACE("joystick " + std::to_string(stick + 1) + " " + h.what);
      if (h.axis >= 0) SDL_JoystickSetVirtualAxis(j, h.axis, static_cast<Sint16>(h.value));
      if (h.button >= 0) SDL_JoystickSetVirtualButton(j, h.button, 1);
      g_Raised.clear();
      host.Step(1);
      EXPECT_EQ(std::vector<int>{base + h.offset}, g_Raised);
      // The hold is undone before the next one, as a held direction or button raises its event
      // again in every step and would add a second subtype to the list.
      if (h.axis >= 0) SDL_JoystickSetVirtualAxis(j, h.axis, 0);
      if (h.button >= 0) SDL_JoystickSetVirtualButton(j, h.button, 0);
    }
  }
  g_Raised.clear();
  host.Step(1);
  EXPECT_TRUE(g_Raised.empty());
  host.End();
  for (SDL_JoystickID id : ids)
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
      if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
}

TEST(JoystickEvents, WithoutHandlersNoJoystickIsLookedFor) {
  TestGame game;
  game.AddRoom("rRoom");
  TestHost host;
  ASSERT_TRUE(host.Start(game));
  // Detection is marked as due by hand. If a step looked for joysticks, this value would be
  // replaced, so finding it unchanged after two steps shows that none did.
  Joystick_SetPresentBits(JOYSTICK_DETECTION_DUE);
  host.Step(2);
  EXPECT_FALSE(Joystick_EventsWanted());
  EXPECT_EQ(JOYSTICK_DETECTION_DUE, Joystick_PresentBits());  // the detection never ran
  host.End();
}

TEST(JoystickEvents, NoDirectInputRaisesNone) {
  g_Raised.clear();
  TestGame game;
  const int32_t note = game.AddCode("gml_NoteJoystick", NoteJoystick);
  const int32_t object = game.AddObject("oStick");
  // The handler and the held button would normally give subtype 21, so the silence can be put down
  // to the command-line argument.
  game.On(object, EV_MOUSE, 21, note);  // button 1
  game.AddRoom("rRoom");
  game.Place(0, object);
  const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_FLIGHT_STICK, 2, 2, 0);
  ASSERT_GE(index, 0) << SDL_GetError();
  const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(index);
  TestHost::Options options;
  options.arguments = {"-nodirectinput"};
  TestHost host(options);
  ASSERT_TRUE(host.Start(game));
  host.Step(1);
  SDL_JoystickSetVirtualButton(SDL_JoystickFromInstanceID(id), 0, 1);
  host.Step(2);
  EXPECT_TRUE(g_Raised.empty());
  host.End();
  for (int i = 0; i < SDL_NumJoysticks(); ++i)
    if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
}

}  // namespace
