// The runner's miscellaneous builtins: debug output, alarms, variables by name and game speed.
#include <gtest/gtest.h>

#include <string>
#include <vector>
#include <cstdint>

#include "core/frame_clock.h"
#include "graphics/window_screen.h"
#include "main/command_line.h"
#include "core/memory_log.h"
#include "core/run_error.h"
#include "object/instance.h"
#include "object/instance_id_map.h"
#include "support/builtin_harness.h"
#include "support/test_host.h"
#include "variable/variable_names.h"

namespace {

class MiscBuiltins : public ::testing::Test {
 protected:
  void SetUp() override {
    const int32_t object = game.AddObject("oSelf");
    game.AddRoom("rRoom");
    game.Place(0, object, 3, 4);
    ASSERT_TRUE(host.Start(game));
    self = InstanceTable_Lookup(100001);
  }
  TestGame game;
  TestHost host;
  CInstance* self = nullptr;
};

TEST_F(MiscBuiltins, ShowDebugMessagePrintsValuesToTheScriptLog) {
  CallBuiltin(self, self, "show_debug_message", {3});
  CallBuiltin(self, self, "show_debug_message", {2.5});
  CallBuiltin(self, self, "show_debug_message", {TestValue()});
  CallBuiltin(self, self, "show_debug_message", {"text"});
  ASSERT_GE(host.ScriptLines().size(), 4u);
  const std::vector<std::string> last(host.ScriptLines().end() - 4, host.ScriptLines().end());
  EXPECT_EQ((std::vector<std::string>{"3\n", "2.50\n", "undefined\n", "text\n"}), last);
}

TEST_F(MiscBuiltins, DebugEventDumpsMemoryOnlyForItsFirstSixLetters) {
  const size_t before = host.MainLines().size();
  CallBuiltin(self, self, "debug_event", {"Dump"});
  EXPECT_EQ(before, host.MainLines().size());
  CallBuiltin(self, self, "debug_event", {"DumpMe"});
  CallBuiltin(self, self, "debug_event", {"DumpMemory now"});
  ASSERT_EQ(before + 2, host.MainLines().size());
  EXPECT_EQ(0u, host.MainLines().back().find("Total memory used = "));
}

TEST_F(MiscBuiltins, AlarmsOutsideZeroToElevenAreIgnored) {
  CallBuiltin(self, self, "alarm_set", {3, 25});
  EXPECT_EQ(25, CallBuiltin(self, self, "alarm_get", {3}).Real());
  CallBuiltin(self, self, "alarm_set", {12, 25});
  EXPECT_EQ(-1, CallBuiltin(self, self, "alarm_get", {12}).Real());
  EXPECT_EQ(-1, CallBuiltin(self, self, "alarm_get", {-1}).Real());
  // The first and the last alarm hold what they are set to; one past either end is nothing.
  CallBuiltin(self, self, "alarm_set", {0, 7});
  CallBuiltin(self, self, "alarm_set", {11, 9});
  CallBuiltin(self, self, "alarm_set", {-1, 4});
  EXPECT_EQ(7, CallBuiltin(self, self, "alarm_get", {0}).Real());
  EXPECT_EQ(9, CallBuiltin(self, self, "alarm_get", {11}).Real());
  for (int other = 1; other <= 10; ++other) {
    if (other != 3) {
      EXPECT_EQ(-1, CallBuiltin(self, self, "alarm_get", {other}).Real()) << other;
    }
  }
}

TEST_F(MiscBuiltins, VariablesByName) {
  CallBuiltin(self, self, "variable_global_set", {"score_total", 12});
  EXPECT_EQ(12, CallBuiltin(self, self, "variable_global_get", {"score_total"}).Real());
  EXPECT_EQ(1, CallBuiltin(self, self, "variable_global_exists", {"score_total"}).Real());
  EXPECT_EQ(0, CallBuiltin(self, self, "variable_global_exists", {"never_seen_before"}).Real());
  EXPECT_GE(Code_Variable_FindName("never_seen_before"), 0);  // the name was added
  CallBuiltin(self, self, "variable_local_array_set", {"grid", 2, 9});
  EXPECT_EQ(9, CallBuiltin(self, self, "variable_local_array_get", {"grid", 2}).Real());
  CallBuiltin(self, self, "variable_local_array2_set", {"plane", 0, 31999, 5});
  EXPECT_EQ(5, CallBuiltin(self, self, "variable_local_array2_get", {"plane", 0, 31999}).Real());
  EXPECT_EQ(3, CallBuiltin(self, self, "variable_local_get", {"x"}).Real());  // a built-in variable of self
  EXPECT_TRUE(host.Errors().Empty());
  CallBuiltin(self, self, "variable_global_array_get", {"score_total", 32000});
  EXPECT_EQ("Array index >= 32000", host.Errors().Last());
  EXPECT_FALSE(host.HadFatal());
}

// Each by-name form writes where its reading twin reads: plain, one index and two, on the global
// object and on self, each with a figure of its own; the two scopes do not share a name.
TEST_F(MiscBuiltins, EachByNameFormReadsWhatItsTwinWrote) {
  CallBuiltin(self, self, "variable_global_set", {"shared", 1});
  CallBuiltin(self, self, "variable_global_array_set", {"g_row", 4, 2});
  CallBuiltin(self, self, "variable_global_array2_set", {"g_grid", 1, 7, 3});
  CallBuiltin(self, self, "variable_local_set", {"shared", 4});
  CallBuiltin(self, self, "variable_local_array_set", {"l_row", 5, 5});
  CallBuiltin(self, self, "variable_local_array2_set", {"l_grid", 2, 6, 6});
  EXPECT_EQ(1, CallBuiltin(self, self, "variable_global_get", {"shared"}).Real());
  EXPECT_EQ(2, CallBuiltin(self, self, "variable_global_array_get", {"g_row", 4}).Real());
  EXPECT_EQ(3, CallBuiltin(self, self, "variable_global_array2_get", {"g_grid", 1, 7}).Real());
  EXPECT_EQ(4, CallBuiltin(self, self, "variable_local_get", {"shared"}).Real());
  EXPECT_EQ(5, CallBuiltin(self, self, "variable_local_array_get", {"l_row", 5}).Real());
  EXPECT_EQ(6, CallBuiltin(self, self, "variable_local_array2_get", {"l_grid", 2, 6}).Real());
  EXPECT_EQ(1, CallBuiltin(self, self, "variable_local_exists", {"shared"}).Real());
  EXPECT_EQ(1, CallBuiltin(self, self, "variable_local_exists", {"l_row"}).Real());
  EXPECT_EQ(0, CallBuiltin(self, self, "variable_local_exists", {"g_row"}).Real());
  EXPECT_EQ(0, CallBuiltin(self, self, "variable_global_exists", {"l_row"}).Real());
  EXPECT_TRUE(host.Errors().Empty()) << host.Errors().Last();
}

TEST_F(MiscBuiltins, GameSpeedInFramesOrMicroseconds) {
  CallBuiltin(self, self, "game_set_speed", {60, 0});
  EXPECT_NEAR(16666.666, CallBuiltin(self, self, "game_get_speed", {1}).Real(), 0.001);
  EXPECT_EQ(60, CallBuiltin(self, self, "game_get_speed", {0}).Real());
  CallBuiltin(self, self, "game_set_speed", {20000, 1});
  EXPECT_EQ(50, CallBuiltin(self, self, "game_get_speed", {0}).Real());
  // Any rate above none is given back, one frame a second and slower too.
  const struct {
    double value, type, fps, micros;
  } slow[] = {{1, 0, 1, 1000000}, {0.5, 0, 0.5, 2000000}, {1000000, 1, 1, 1000000}, {4000000, 1, 0.25, 4000000}};
  for (const auto& s : slow) {
    CallBuiltin(self, self, "game_set_speed", {s.value, s.type});
    EXPECT_DOUBLE_EQ(s.fps, CallBuiltin(self, self, "game_get_speed", {0}).Real()) << s.value << " of type " << s.type;
    EXPECT_DOUBLE_EQ(s.micros, CallBuiltin(self, self, "game_get_speed", {1}).Real()) << s.value << " of type " << s.type;
  }
  CallBuiltin(self, self, "game_set_speed", {0, 1});
  EXPECT_EQ(0, CallBuiltin(self, self, "game_get_speed", {0}).Real());
  EXPECT_EQ(0, CallBuiltin(self, self, "game_get_speed", {1}).Real());
  CallBuiltin(self, self, "game_set_speed", {-1, 0});
  EXPECT_STREQ("game_set_speed() - game time can't run backwards", RunError_LastText());
  EXPECT_EQ(0, g_GameClock.fps);
  // A speed below none is the script's mistake, not the game's end: play goes on, and the next
  // error is still shown.
  EXPECT_FALSE(g_FatalErrorShown);
  RunError_Show("a later error", false);
  EXPECT_STREQ("a later error", RunError_LastText());
}

}  // namespace

namespace {

// The overlay switch turns its one bit on and off and leaves the word's other bits, at the
// boolean's threshold; the window's title is the text given; the window and device handles are
// pointers; an alarm asked of no instance is -1.
TEST_F(MiscBuiltins, TheOverlayTitleHandlesAndAnAlarmWithoutAnInstance) {
  const int32_t saved = g_Runner.debugOverlay;
  const struct {
    double flag;
    int32_t before, after;
  } overlay[] = {{1, 16, 18}, {0.51, 0, 2}, {0.5, 18, 16}, {0, 2, 0}, {1, 2, 2}, {0, 16, 16}, {0, 19, 17}, {1, 1, 3}};
  for (const auto& c : overlay) {
    g_Runner.debugOverlay = c.before;
    CallBuiltin(self, self, "show_debug_overlay", {c.flag});
    EXPECT_EQ(c.after, g_Runner.debugOverlay) << c.flag << " on " << c.before;
  }
  g_Runner.debugOverlay = saved;
  CallBuiltin(self, self, "set_application_title", {"Orchard Run"});
  EXPECT_STREQ("Orchard Run", Window_GetCaption());
  for (const char* name : {"window_handle", "window_device"})
    EXPECT_EQ(KIND_PTR, CallBuiltin(self, self, name, {}).Kind()) << name;
  EXPECT_NE(nullptr, CallBuiltin(self, self, "window_device", {}).v.ptr);
  EXPECT_EQ(-1, CallBuiltin(nullptr, nullptr, "alarm_get", {3}).Real());
}

}  // namespace
