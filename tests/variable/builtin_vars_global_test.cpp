// Built-in variables of the game: room settings, score, lives and health with their events,
// the transition stub, captions, instances by position and the input variables.
#include <gtest/gtest.h>

#include <string>
#include <vector>
#include <cstdint>
#include <utility>

#include "input/input_state.h"
#include "room/run_state.h"
#include "input/input_state.h"
#include "room/run_state.h"
#include "object/instance.h"
#include "room/event_dispatch.h"
#include "room/game_room.h"
#include "support/builtin_harness.h"
#include "support/test_host.h"
#include "variable/builtin_variable_table.h"
#include "value/ref_array.h"
#include "variable/variable_access.h"
#include "support/run_error_capture.h"

namespace {

std::vector<int> g_Events;

ScriptValue* Note(CInstance*, CInstance*, ScriptValue* r, int, ScriptValue**) {
  g_Events.push_back(g_CurrentEvent.subtype);
  return r;
}

class GlobalVariables : public ::testing::Test {
 protected:
  void SetUp() override {
    g_Events.clear();
    const int32_t note = game.AddCode("gml_Note", Note);
    const int32_t object = game.AddObject("oWatcher");
    game.On(object, EV_OTHER, EV_OTHER_NO_MORE_LIVES, note);
    game.On(object, EV_OTHER, EV_OTHER_NO_MORE_HEALTH, note);
    game.AddRoom("rRoom", 30);
    game.Place(0, object);
    game.Place(0, object);
    ASSERT_TRUE(host.Start(game));
  }
  TestValue Get(const char* name, int32_t index = ARRAY_INDEX_NONE) {
    TestValue v;
    Variable_GetValue(nullptr, Variable_BuiltIn_Find(name), index, &v.v);
    return v;
  }
  bool Set(const char* name, TestValue value) {
    return Variable_SetValue(nullptr, Variable_BuiltIn_Find(name), ARRAY_INDEX_NONE, &value.v);
  }

  TestGame game;
  TestHost host;
};

TEST_F(GlobalVariables, LivesRaiseNoMoreLivesOnEachCrossingOnly) {
  const std::vector<std::pair<double, size_t>> steps = {{3, 0}, {0, 2}, {-1, 2}, {2, 2}, {0.4, 4}};
  for (auto [value, events] : steps) {
    SCOPED_TRACE(value);
    Set("lives", value);
    EXPECT_EQ(events, g_Events.size());
  }
  EXPECT_EQ(0, Get("lives").Real());
}

TEST_F(GlobalVariables, HealthRaisesNoMoreHealthWhenItDropsToZero) {
  Set("health", 10);
  Set("health", 0);
  EXPECT_EQ((std::vector<int>{9, 9}), g_Events);
  Set("health", 5);
  EXPECT_EQ(2u, g_Events.size());
  Set("health", 2.5);
  EXPECT_EQ(2.5, Get("health").Real());
}

TEST_F(GlobalVariables, RoomSpeedRefusesZeroAndTruncates) {
  ExpectRunErrors expected;  // raised on purpose
  EXPECT_FALSE(Set("room_speed", 0));
  EXPECT_EQ("Trying to set the room speed to a value <= 0.", host.Errors().Last());
  EXPECT_FALSE(Set("room_speed", -3));
  EXPECT_EQ(30, Get("room_speed").Real());
  EXPECT_TRUE(Set("room_speed", 30.7));
  EXPECT_EQ(30, Get("room_speed").Real());
  EXPECT_TRUE(Set("room_speed", 45));
  EXPECT_EQ(45, Run_CurrentRoom()->speed);
}

TEST_F(GlobalVariables, TransitionKindLogsAndStaysZero) {
  Set("transition_kind", 5);
  EXPECT_EQ(0, Get("transition_kind").Real());
  EXPECT_TRUE(host.MainLogHas("BUG: Room transitions don't function well"));
}

TEST_F(GlobalVariables, InstanceIdByPositionAndCount) {
  EXPECT_EQ(2, Get("instance_count").Real());
  EXPECT_EQ(100001, Get("instance_id", 0).Real());
  EXPECT_EQ(100002, Get("instance_id", 1).Real());
  EXPECT_EQ(-4, Get("instance_id", 2).Real());
  EXPECT_EQ(-4, Get("instance_id", -1).Real());
}

TEST_F(GlobalVariables, CaptionsAndRoomCaptionTakeStringsOnly) {
  Set("caption_score", "Points: ");
  EXPECT_EQ("Points: ", Get("caption_score").Text());
  Set("caption_score", 7);
  EXPECT_EQ("Points: ", Get("caption_score").Text());
  EXPECT_EQ("Health: ", Get("caption_health").Text());
  EXPECT_EQ(KIND_STRING, Get("caption_lives").Kind());
  Set("room_caption", "Deck");
  EXPECT_EQ("Deck", Get("room_caption").Text());
  Set("room_caption", 3);
  EXPECT_EQ("", Get("room_caption").Text());
}

TEST_F(GlobalVariables, ShowScoreSetsTheCaptionFlagAndSwitchesRound) {
  g_Run.captionChanged = false;
  Set("show_lives", 0.6);
  EXPECT_FALSE(g_Run.captionChanged);
  EXPECT_EQ(1, Get("show_lives").Real());
  Set("show_score", 0.4);
  EXPECT_TRUE(g_Run.captionChanged);
  EXPECT_EQ(0, Get("show_score").Real());
}

// Each of the three switches reads back what was written, rounded, off as well as on.
TEST_F(GlobalVariables, EachShowSwitchReadsBackOffAndOn) {
  for (const char* name : {"show_score", "show_lives", "show_health"}) {
    for (const auto& [written, read] : {std::pair{0.6, 1.0}, std::pair{0.4, 0.0}, std::pair{1.0, 1.0}, std::pair{0.0, 0.0}}) {
      Set(name, written);
      EXPECT_EQ(read, Get(name).Real()) << name << " written " << written;
    }
  }
}

// delta_time is the time from the start of the step before to the start of this one, in
// microseconds: the test host's clock moves 16,667 a frame.
TEST_F(GlobalVariables, DeltaTimeIsTheTimeSinceTheStepBefore) {
  host.Step(3);
  EXPECT_EQ(16667, Get("delta_time").Real());
}

// error_last takes a text and nothing else: a number written leaves the text as it was.
TEST_F(GlobalVariables, ErrorLastTakesATextOnly) {
  Set("error_last", "the first fault");
  EXPECT_EQ("the first fault", Get("error_last").Text());
  Set("error_last", 5);
  EXPECT_EQ("the first fault", Get("error_last").Text());
  Set("error_last", "");
  EXPECT_EQ("", Get("error_last").Text());
}

TEST_F(GlobalVariables, ConstantsAndTheErrorState) {
  EXPECT_EQ(KIND_UNDEFINED, Get("undefined").Kind());
  EXPECT_EQ(KIND_NULL, Get("null").Kind());
  EXPECT_EQ(KIND_PTR, Get("pointer_null").Kind());
  // Read-only answers: a write is refused and leaves them as they were.
  for (const char* name : {"webgl_enabled", "event_action", "secure_mode"}) {
    const double before = Get(name).Real();
    EXPECT_FALSE(Set(name, before + 5)) << name;
    EXPECT_EQ(before, Get(name).Real()) << name;
  }
  Set("error_occurred", 0.5);
  EXPECT_EQ(1, Get("error_occurred").Real());
  Set("error_occurred", 0.49);
  EXPECT_EQ(0, Get("error_occurred").Real());
  Set("error_last", "boom");
  EXPECT_EQ("boom", Get("error_last").Text());
}

TEST_F(GlobalVariables, KeyboardVariables) {
  Set("keyboard_lastchar", "abc");
  EXPECT_EQ('a', Input_GetLastChar());
  Set("keyboard_lastchar", 5);
  EXPECT_EQ('a', Input_GetLastChar());
  EXPECT_EQ("a", Get("keyboard_lastchar").Text());
  Set("keyboard_string", "typed");
  EXPECT_EQ("typed", Get("keyboard_string").Text());
  Set("keyboard_string", 3);
  EXPECT_EQ("", Get("keyboard_string").Text());
}

TEST_F(GlobalVariables, RoomGivesTheIndexAndANewRoomIsQueued) {
  EXPECT_EQ(0, Get("room").Real());
  EXPECT_EQ(0, Get("room_first").Real());
  EXPECT_EQ(0, Get("room_last").Real());
  Set("room", 0);
  EXPECT_EQ(0, g_Run.pendingRoom);
  g_Run.pendingRoom = ROOM_NO_CHANGE;
}

}  // namespace
