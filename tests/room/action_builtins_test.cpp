// The action builtins that act on self and the game.
#include <gtest/gtest.h>

#include <string>
#include <vector>
#include <cstdint>

#include "room/run_state.h"
#include "object/instance.h"
#include "object/instance_id_map.h"
#include "room/event_dispatch.h"
#include "support/builtin_harness.h"
#include "support/test_host.h"
#include "variable/builtin_vars_argument.h"

namespace {

// Calls action builtins on one placed instance and checks what each call leaves on it, in g_Run,
// in its answer or in the reported errors. The fixture builds and starts a fresh one-room game for
// each test and finds the instance at (10, 20) by id 100001. Two globals outlive a test and need
// resetting: this counter, raised by event code that captures nothing and so needs a global, and
// the relative switch g_ArgumentRelative.
int g_NoMoreLives = 0;

class Actions : public ::testing::Test {
 protected:
  void SetUp() override {
    g_NoMoreLives = 0;
    const int32_t note = game.AddCode("gml_Note", [](CInstance*, CInstance*, ScriptValue* r, int, ScriptValue**) {
      ++g_NoMoreLives;
      return r;
    });
    const int32_t object = game.AddObject("oActor");
    game.On(object, EV_OTHER, EV_OTHER_NO_MORE_LIVES, note);
    game.AddRoom("rRoom");
    game.Place(0, object, 10, 20);
    // A fatal failure here keeps the test body from running, so no test gets to use self before it
    // is set.
    ASSERT_TRUE(host.Start(game));
    self = InstanceTable_Lookup(100001);
  }
  // Several tests end with the switch on; left so, the next test's coordinates would be taken as
  // offsets.
  void TearDown() override { g_ArgumentRelative = false; }
  TestGame game;
  TestHost host;
  CInstance* self = nullptr;
};

TEST_F(Actions, MoveToIsRelativeWhileTheSwitchIsOn) {
  CallBuiltin(self, self, "action_move_to", {5, 5});
  EXPECT_EQ(5, self->x);
  CallBuiltin(self, self, "action_set_relative", {1});
  // An offset of 0 tells the two modes apart: taken as a place it would move self to (0, 0), as an
  // offset it leaves self at (5, 5).
  CallBuiltin(self, self, "action_move_to", {0, 0});
  EXPECT_EQ(5, self->x);
  EXPECT_EQ(5, self->y);
  CallBuiltin(self, self, "action_move_start", {});
  EXPECT_EQ(10, self->x);
  EXPECT_EQ(20, self->y);
}

TEST_F(Actions, MoveTakesANineCharacterKeypad) {
  CallBuiltin(self, self, "action_move", {"000010000", 4});  // only the centre: stop
  EXPECT_EQ(0, self->speed);
  CallBuiltin(self, self, "action_move", {"000001000", 4});  // only the right
  EXPECT_EQ(4, self->speed);
  EXPECT_EQ(0, self->direction);
  CallBuiltin(self, self, "action_move", {"00000100", 4});
  EXPECT_EQ("Wrong argument to action_move().", host.Errors().Last());
}

TEST_F(Actions, SetLifeRaisesNoMoreLivesOnlyOnTheCrossing) {
  g_Run.lives = 3;
  CallBuiltin(self, self, "action_set_life", {0});
  EXPECT_EQ(1, g_NoMoreLives);
  CallBuiltin(self, self, "action_set_life", {0});
  EXPECT_EQ(1, g_NoMoreLives);
  // From here the switch is on, so 2 is added to 0 lives. The comparisons below take their values
  // as they stand: 2 equals 2, and 2 is less than 3.
  CallBuiltin(self, self, "action_set_relative", {1});
  CallBuiltin(self, self, "action_set_life", {2});
  EXPECT_EQ(2, g_Run.lives);
  EXPECT_EQ(1, CallBuiltin(self, self, "action_if_life", {2, 0}).Real());
  EXPECT_EQ(1, CallBuiltin(self, self, "action_if_life", {3, 1}).Real());
}

TEST_F(Actions, DiceVariablesAndNumbers) {
  EXPECT_EQ(1, CallBuiltin(self, self, "action_if_dice", {1}).Real());
  EXPECT_EQ(1, CallBuiltin(self, self, "action_if_dice", {0.5}).Real());
  // A text against a number cannot be compared: the answer is 0 and the error is reported.
  EXPECT_EQ(0, CallBuiltin(self, self, "action_if_variable", {"a", 1, 0}).Real());
  EXPECT_EQ("Cannot compare arguments.", host.Errors().Last());
  EXPECT_EQ(1, CallBuiltin(self, self, "action_if_variable", {"abc", "abd", 1}).Real());
  EXPECT_EQ(1, CallBuiltin(self, self, "action_if_variable", {3, 3, 4}).Real());
  EXPECT_EQ(0, CallBuiltin(self, self, "action_if_variable", {3, 2, 3}).Real());
  EXPECT_EQ(1, CallBuiltin(self, self, "action_if_number", {0, 1, 0}).Real());
  EXPECT_EQ(1, CallBuiltin(self, self, "action_if_number", {0, 2, 1}).Real());
}

TEST_F(Actions, AlarmsTimelinesAndSprites) {
  CallBuiltin(self, self, "action_set_alarm", {10, 2});
  EXPECT_EQ(10, self->GetAlarm(2));
  CallBuiltin(self, self, "action_set_relative", {1});
  CallBuiltin(self, self, "action_set_alarm", {5, 2});
  EXPECT_EQ(15, self->GetAlarm(2));
  CallBuiltin(self, self, "action_timeline_set", {3, 4, 0, 1});
  EXPECT_EQ(3, self->timeline_index);
  EXPECT_TRUE(self->timeline_running);
  EXPECT_TRUE(self->timeline_loop);
  CallBuiltin(self, self, "action_timeline_stop", {});
  EXPECT_EQ(0, self->timeline_position);
  EXPECT_FALSE(self->timeline_running);
  CallBuiltin(self, self, "action_sprite_transform", {2, 3, 45, 3});
  EXPECT_EQ(-2, self->image_xscale);
  EXPECT_EQ(-3, self->image_yscale);
  EXPECT_EQ(45, self->image_angle);
}

TEST_F(Actions, EventCodeStartsWithTheSwitchOffAndRestoresIt) {
  // Starts as true so that the test fails if the event code does not run; static because that code
  // captures nothing.
  static bool seen = true;
  TestGame g;
  const int32_t look = g.AddCode("gml_Look", [](CInstance*, CInstance*, ScriptValue* r, int, ScriptValue**) {
    seen = g_ArgumentRelative;
    return r;
  });
  const int32_t o = g.AddObject("oLook");
  g.On(o, EV_OTHER, 10, look);
  g.AddRoom("rRoom");
  g.Place(0, o);
  // The fixture's game ends first, so that id 100001 below is looked up in the second game.
  host.End();
  TestHost second;
  ASSERT_TRUE(second.Start(g));
  g_ArgumentRelative = true;
  CInstance* in = InstanceTable_Lookup(100001);
  PerformEventInstance(in, in, EV_OTHER, 10);
  EXPECT_FALSE(seen);
  EXPECT_TRUE(g_ArgumentRelative);
}

}  // namespace
