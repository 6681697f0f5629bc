// The keyboard and mouse events of a step.
#include <gtest/gtest.h>

#include <string>
#include <vector>
#include <cstdint>
#include <numeric>
#include <utility>

#include "room/input_events.h"
#include "room/input_events.h"
#include "object/instance.h"
#include "object/instance_id_map.h"
#include "room/event_dispatch.h"
#include "support/test_host.h"
#include "tools/container/sample_games.h"

namespace {

std::vector<std::string> g_Log;

ScriptValue* Note(CInstance* self, CInstance*, ScriptValue* r, int, ScriptValue**) {
  g_Log.push_back(std::to_string(self->id) + " " + std::to_string(g_CurrentEvent.type) + ":" +
                  std::to_string(g_CurrentEvent.subtype));
  return r;
}

TEST(InputEvents, KeysRaiseKeyboardPressAndReleaseWithAnyKeyAndNoKey) {
  g_Log.clear();
  TestGame game;
  const int32_t note = game.AddCode("gml_Note", Note);
  const int32_t object = game.AddObject("oKeys");
  for (auto [type, subtype] : std::vector<std::pair<int, int>>{{EV_KEYBOARD, 'A'},
                                                             {EV_KEYPRESS, 'A'},
                                                             {EV_KEYRELEASE, 'A'},
                                                             {EV_KEYBOARD, 0},
                                                             {EV_KEYBOARD, 1},
                                                             {EV_KEYPRESS, 1},
                                                             {EV_KEYRELEASE, 0},
                                                             {EV_KEYPRESS, 200}})  // above 128: never listed
    game.On(object, type, subtype, note);
  game.AddRoom("rRoom");
  game.Place(0, object);
  TestHost host;
  ASSERT_TRUE(host.Start(game));
  host.Step(1);
  EXPECT_EQ((std::vector<std::string>{"100001 5:0", "100001 10:0"}), g_Log);
  g_Log.clear();
  host.KeyDown('A');
  host.KeyUp('A');
  host.KeyDown(200);
  host.Step(1);
  EXPECT_EQ((std::vector<std::string>{"100001 5:65", "100001 9:65", "100001 10:65", "100001 5:1", "100001 9:1"}),
            g_Log);
}

// With a handler on every listable subtype of the three keyboard events, each key from the first
// the step reads (backspace, 8) to the last that can be listed, pressed alone, raises its own
// keyboard and press events with any-key, then released alone its own release with any-key, and
// no other key's; the codes below 8 are never raised as keys.
TEST(InputEvents, EachKeyAloneRaisesItsOwnEventsAndNoOther) {
  g_Log.clear();
  TestGame game;
  const int32_t note = game.AddCode("gml_Note", Note);
  const int32_t object = game.AddObject("oKeys");
  for (int type : {EV_KEYBOARD, EV_KEYPRESS, EV_KEYRELEASE})
    for (int subtype = 0; subtype < 128; ++subtype) game.On(object, type, subtype, note);
  game.AddRoom("rRoom");
  game.Place(0, object);
  TestHost host;
  ASSERT_TRUE(host.Start(game));
  host.Step(1);
  auto line = [](int type, int subtype) { return "100001 " + std::to_string(type) + ":" + std::to_string(subtype); };
  for (int key = 8; key < 128; ++key) {
    SCOPED_TRACE("key " + std::to_string(key));
    g_Log.clear();
    host.KeyDown(key);
    host.Step(1);
    EXPECT_EQ((std::vector<std::string>{line(EV_KEYBOARD, key), line(EV_KEYPRESS, key), line(EV_KEYBOARD, 1),
                                        line(EV_KEYPRESS, 1), line(EV_KEYRELEASE, 0)}),
              g_Log);
    g_Log.clear();
    host.KeyUp(key);
    host.Step(1);
    EXPECT_EQ((std::vector<std::string>{line(EV_KEYRELEASE, key), line(EV_KEYBOARD, 0), line(EV_KEYPRESS, 0),
                                        line(EV_KEYRELEASE, 1)}),
              g_Log);
  }
  // A code below 8 held is no key of the step's: nothing but the no-key events.
  g_Log.clear();
  host.KeyDown(7);
  host.Step(1);
  EXPECT_EQ((std::vector<std::string>{line(EV_KEYBOARD, 0), line(EV_KEYPRESS, 0), line(EV_KEYRELEASE, 0)}), g_Log);
  host.KeyUp(7);
  host.End();
}

// A room of two 10-pixel buttons, 100001 at (100, 100) and 100002 at the corner, each noting the
// mouse events of `subtypes`.
void StartTwoButtons(TestGame& game, TestHost& host, const std::vector<int>& subtypes) {
  g_Log.clear();
  game.desc.pages = {{0, container::ColourPng(16, 16, 0xFFFFFFFF)}};
  game.desc.pageEntries = {{0, 0, 10, 10, 0, 0, 10, 10, 10, 10, 0}};
  container::SpriteDesc sprite;
  sprite.name = "sBox";
  sprite.width = sprite.height = 10;
  sprite.bboxRight = sprite.bboxBottom = 9;
  sprite.frames = {0};
  game.desc.sprites = {sprite};
  const int32_t note = game.AddCode("gml_Note", Note);
  const int32_t object = game.AddObject("oButton");
  game.desc.objects[0]->sprite = 0;
  for (int subtype : subtypes) game.On(object, EV_MOUSE, subtype, note);
  game.AddRoom("rRoom");
  game.Place(0, object, 100, 100);
  game.Place(0, object, 0, 0);
  ASSERT_TRUE(host.Start(game));
}

TEST(InputEvents, MouseButtonsAtThePointerAndGloballyEnterLeaveAndWheel) {
  TestGame game;
  TestHost host;
  ASSERT_NO_FATAL_FAILURE(StartTwoButtons(game, host, {0, 3, 4, 7, 10, 11, 12, 50, 53, 60}));
  host.MouseMove(105, 105);
  host.Step(1);  // over 100001: enter; no button held anywhere
  EXPECT_EQ((std::vector<std::string>{"100001 6:3", "100001 6:10"}), g_Log);
  g_Log.clear();
  host.MouseDown(1);
  host.Wheel(true);
  host.Step(1);
  EXPECT_EQ((std::vector<std::string>{"100001 6:0", "100001 6:50", "100002 6:50", "100001 6:4", "100001 6:12",
                                      "100002 6:12", "100001 6:53", "100002 6:53", "100001 6:60", "100002 6:60"}),
            g_Log);
  g_Log.clear();
  host.Step(1);  // still held, pressed no longer: the held events go on alone
  EXPECT_EQ((std::vector<std::string>{"100001 6:0", "100001 6:50", "100002 6:50"}), g_Log);
  g_Log.clear();
  host.MouseUp(1);
  host.MouseMove(5, 5);
  host.Step(1);
  EXPECT_EQ((std::vector<std::string>{"100002 6:3", "100002 6:7", "100002 6:10", "100001 6:11"}), g_Log);
}


// Each of the three buttons raises its own held, press and release events at the pointer, and its
// own global ones beside the shared global press and release, on every instance.
TEST(InputEvents, EachMouseButtonRaisesItsOwnHeldPressAndReleaseEventsAtThePointerAndGlobally) {
  TestGame game;
  TestHost host;
  std::vector<int> every(62);
  std::iota(every.begin(), every.end(), 0);
  ASSERT_NO_FATAL_FAILURE(StartTwoButtons(game, host, every));
  host.MouseMove(105, 105);
  host.Step(1);
  EXPECT_EQ((std::vector<std::string>{"100001 6:3", "100001 6:10"}), g_Log);
  auto both = [](std::vector<std::string>& log, int subtype) {
    log.push_back("100001 6:" + std::to_string(subtype));
    log.push_back("100002 6:" + std::to_string(subtype));
  };
  struct Button {
    int32_t number;
    int held, press, release;  // the pointer's events; the global ones are 50 past them
  };
  const Button buttons[] = {{1, 0, 4, 7}, {2, 1, 5, 8}, {3, 2, 6, 9}};
  for (const Button& b : buttons) {
    SCOPED_TRACE(b.number);
    g_Log.clear();
    host.MouseDown(b.number);
    host.Step(1);
    std::vector<std::string> expected{"100001 6:" + std::to_string(b.held)};
    both(expected, 50 + b.held);
    expected.push_back("100001 6:" + std::to_string(b.press));
    both(expected, 12);
    both(expected, 49 + b.press);
    EXPECT_EQ(expected, g_Log);
    g_Log.clear();
    host.MouseUp(b.number);
    host.Step(1);
    expected = {"100001 6:3", "100001 6:" + std::to_string(b.release)};
    both(expected, 13);
    both(expected, 49 + b.release);
    EXPECT_EQ(expected, g_Log);
  }
}

}  // namespace
