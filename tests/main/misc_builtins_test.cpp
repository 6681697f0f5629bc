// The runner's miscellaneous builtins: debug output, alarms, variables by name and game speed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/frame_clock.h"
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
  double Call(const char* name, std::vector<TestValue> values) {
    std::vector<ScriptValue> args;
    for (TestValue& v : values) {
      ScriptValue copy;
      ScriptValue_InitUndefined(&copy);
      ScriptValue_CopyFresh(&copy, &v.v);
      args.push_back(copy);
    }
    const double r = CallBuiltinWith(self, self, name, args);
    for (ScriptValue& a : args) ScriptValue_Release(&a);
    return r;
  }
  TestValue Get(const char* name, std::vector<TestValue> values) {
    std::vector<ScriptValue*> pointers;
    for (TestValue& v : values) pointers.push_back(&v.v);
    TestValue result;
    Builtin_Call(self, self, &result.v, static_cast<int>(pointers.size()), BuiltinTable_Find(name), pointers.data());
    return result;
  }
  TestGame game;
  TestHost host;
  CInstance* self = nullptr;
};

TEST_F(MiscBuiltins, ShowDebugMessagePrintsValuesToTheScriptLog) {
  Call("show_debug_message", {3});
  Call("show_debug_message", {2.5});
  Call("show_debug_message", {TestValue()});
  Call("show_debug_message", {"text"});
  ASSERT_GE(host.ScriptLog().size(), 4u);
  const std::vector<std::string> last(host.ScriptLog().end() - 4, host.ScriptLog().end());
  EXPECT_EQ((std::vector<std::string>{"3\n", "2.50\n", "undefined\n", "text\n"}), last);
}

TEST_F(MiscBuiltins, DebugEventDumpsMemoryOnlyForItsFirstSixLetters) {
  const size_t before = host.MainLog().size();
  Call("debug_event", {"Dump"});
  EXPECT_EQ(before, host.MainLog().size());
  Call("debug_event", {"DumpMe"});
  Call("debug_event", {"DumpMemory now"});
  ASSERT_EQ(before + 2, host.MainLog().size());
  EXPECT_EQ(0u, host.MainLog().back().find("Total memory used = "));
}

TEST_F(MiscBuiltins, AlarmsOutsideZeroToElevenAreIgnored) {
  Call("alarm_set", {3, 25});
  EXPECT_EQ(25, Call("alarm_get", {3}));
  Call("alarm_set", {12, 25});
  EXPECT_EQ(-1, Call("alarm_get", {12}));
  EXPECT_EQ(-1, Call("alarm_get", {-1}));
}

TEST_F(MiscBuiltins, VariablesByName) {
  Call("variable_global_set", {"score_total", 12});
  EXPECT_EQ(12, Call("variable_global_get", {"score_total"}));
  EXPECT_EQ(1, Call("variable_global_exists", {"score_total"}));
  EXPECT_EQ(0, Call("variable_global_exists", {"never_seen_before"}));
  EXPECT_GE(Code_Variable_FindName("never_seen_before"), 0);  // the name was added
  Call("variable_local_array_set", {"grid", 2, 9});
  EXPECT_EQ(9, Call("variable_local_array_get", {"grid", 2}));
  Call("variable_local_array2_set", {"plane", 0, 31999, 5});
  EXPECT_EQ(5, Call("variable_local_array2_get", {"plane", 0, 31999}));
  EXPECT_EQ(3, Call("variable_local_get", {"x"}));  // a built-in variable of self
  EXPECT_TRUE(host.Errors().Empty());
  Call("variable_global_array_get", {"score_total", 32000});
  EXPECT_EQ("Array index >= 32000", host.Errors().Last());
  EXPECT_FALSE(host.HadFatal());
}

TEST_F(MiscBuiltins, GameSpeedInFramesOrMicroseconds) {
  Call("game_set_speed", {60, 0});
  EXPECT_NEAR(16666.666, Call("game_get_speed", {1}), 0.001);
  EXPECT_EQ(60, Call("game_get_speed", {0}));
  Call("game_set_speed", {20000, 1});
  EXPECT_EQ(50, Call("game_get_speed", {0}));
  Call("game_set_speed", {0, 1});
  EXPECT_EQ(0, Call("game_get_speed", {0}));
  Call("game_set_speed", {-1, 0});
  EXPECT_STREQ("game_set_speed() - game time can't run backwards", RunError_LastText());
  EXPECT_EQ(0, g_GameClock.fps);
}

}  // namespace
