// Auto-repeat key-downs after the input state was cleared: the key is held again, but the
// repeat is no new press. Clearing forgets that the key was down, so only the repeat flag
// tells a repeat from a fresh press there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/input_state.h"
#include "object/instance.h"
#include "room/event_dispatch.h"
#include "support/test_host.h"

namespace {

TEST(KeyRepeat, ARepeatAfterAClearHoldsTheKeyWithoutPressingIt) {
  Input_Init();
  Input_StartStep();
  Input_OnKeyDown('W', false);
  Input_StartStep();
  ASSERT_TRUE(Input_KeyPressed('W'));
  Input_Clear();  // a message box, the info screen or a game restart clears the input
  Input_StartStep();
  ASSERT_FALSE(Input_KeyDown('W'));
  Input_OnKeyDown('W', true);  // the key is still physically held: the window repeats it
  Input_StartStep();
  EXPECT_TRUE(Input_KeyDown('W'));
  EXPECT_FALSE(Input_KeyPressed('W'));
  EXPECT_EQ('W', Input_GetKey());
  // Letting go and pressing again is a press.
  Input_OnKeyUp('W');
  Input_OnKeyDown('W', false);
  Input_StartStep();
  EXPECT_TRUE(Input_KeyPressed('W'));
}

std::vector<std::string> g_KeyEventsSeen;

ScriptValue* NoteKeyEvent(CInstance*, CInstance*, ScriptValue* r, int, ScriptValue**) {
  g_KeyEventsSeen.push_back(std::to_string(g_CurrentEvent.type) + ":" + std::to_string(g_CurrentEvent.subtype));
  return r;
}

// Through the running game: the step after the repeat raises the held key's keyboard event and
// no key-press event.
TEST(KeyRepeat, ARepeatAfterAClearRaisesNoKeyPressEvent) {
  g_KeyEventsSeen.clear();
  TestGame game;
  const int32_t note = game.AddCode("gml_Note", NoteKeyEvent);
  const int32_t object = game.AddObject("oKeys");
  game.On(object, EV_KEYBOARD, 'W', note);
  game.On(object, EV_KEYPRESS, 'W', note);
  game.AddRoom("rRoom");
  game.Place(0, object);
  TestHost host;
  ASSERT_TRUE(host.Start(game));
  host.Step(1);
  host.KeyDown('W');
  host.Step(1);
  EXPECT_EQ((std::vector<std::string>{"5:87", "9:87"}), g_KeyEventsSeen);
  Input_Clear();
  host.Step(1);
  g_KeyEventsSeen.clear();
  host.KeyDown('W', true);
  host.Step(1);
  EXPECT_EQ((std::vector<std::string>{"5:87"}), g_KeyEventsSeen);
}

}  // namespace
