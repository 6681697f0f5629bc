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
#include "core/date_time.h"
#include "core/timing.h"
#include "gamedata/game_data.h"
#include "graphics/display_device.h"
#include "io/async_event.h"
#include "io/load_save.h"
#include "io/shell.h"
#include "main/os_services.h"
#include "main/platform_process.h"
#include "object/instance.h"
#include "object/instance_id_map.h"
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

namespace {

// Each variable a script may set reads back what was written, rounded where it holds a whole
// number; captions keep the text written.
TEST_F(GlobalVariables, EachSettableVariableReadsBackWhatWasWritten) {
  const struct {
    const char* name;
    double written, read;
  } rows[] = {
      {"room_width", 300.6, 301},  {"room_height", 199.4, 199}, {"room_persistent", 0.6, 1},
      {"room_persistent", 0.4, 0}, {"cursor_sprite", 2.6, 3},    {"mouse_button", 2.4, 2},
      {"mouse_lastbutton", 3, 3},  {"keyboard_key", 65.4, 65},  {"keyboard_lastkey", 66.6, 67},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << r.name << " = " << r.written);
    EXPECT_TRUE(Set(r.name, r.written));
    EXPECT_EQ(r.read, Get(r.name).Real());
  }
  EXPECT_EQ(301, Run_CurrentRoom()->width);
  EXPECT_EQ(199, Run_CurrentRoom()->height);
  EXPECT_EQ(2, Input_GetMouseButton(0));
  EXPECT_EQ(66 + 1, Input_GetLastKey());
  for (const char* name : {"caption_lives", "caption_health"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(Set(name, std::string(name) + ": "));
    EXPECT_EQ(std::string(name) + ": ", Get(name).Text());
  }
  // Steps of a transition: none, whatever is written.
  EXPECT_TRUE(Set("transition_steps", 12));
  EXPECT_EQ(0, Get("transition_steps").Real());
}

// The answers read from elsewhere: the debug switch as the game data's flag has it (1 when the
// flag is off), a pointer of all ones, the program's folder, the clock in milliseconds and each
// part of the date now.
TEST_F(GlobalVariables, AnswersReadFromTheGameDataTheProgramAndTheClock) {
  const bool flag = g_GameData.debugFlag;
  for (const bool on : {false, true}) {
    g_GameData.debugFlag = on;
    EXPECT_EQ(on ? 0 : 1, Get("debug_mode").Real());
  }
  g_GameData.debugFlag = flag;
  const TestValue invalid = Get("pointer_invalid");
  ASSERT_EQ(KIND_PTR, invalid.Kind());
  EXPECT_EQ(~uintptr_t{0}, reinterpret_cast<uintptr_t>(invalid.v.ptr));
  const std::string exe = Platform_GetExePath();
  ASSERT_NE(std::string::npos, exe.rfind('/'));
  EXPECT_EQ(exe.substr(0, exe.rfind('/')), Get("program_directory").Text());
  host.Step(100);  // the host's clock a good way past its first second
  ASSERT_GT(Timing_GetMicroseconds(), 1001000);
  EXPECT_EQ(static_cast<double>(Timing_GetMicroseconds() / 1000), Get("current_time").Real());
  const char* parts[] = {"current_year", "current_month", "current_day", "current_weekday",
                         "current_hour", "current_minute", "current_second"};
  for (int attempt = 0; attempt < 5; ++attempt) {
    const SysCalendarTime before = Date_GetNowStruct();
    double read[7];
    for (int i = 0; i < 7; ++i) read[i] = Get(parts[i]).Real();
    const SysCalendarTime after = Date_GetNowStruct();
    if (before.second != after.second || before.minute != after.minute) continue;  // a second ticked over
    const int want[7] = {after.year, after.month, after.day, after.weekday, after.hour, after.minute, after.second};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(want[i], read[i]) << parts[i];
    break;
  }
}

// The game's own names and id, the folders, the event being run, the frame rate, the async map
// and the system's answers, each read from its own source: every row a figure of its own.
TEST_F(GlobalVariables, EachReadOnlyAnswerComesFromItsOwnSource) {
  const auto id = g_GameData.gameId;
  const auto shown = g_GameData.displayName, project = g_GameData.gameName;
  g_GameData.gameId = 4711;
  g_GameData.displayName = "Shown Name";
  g_GameData.gameName = "ProjectName";
  EXPECT_EQ(4711.0, Get("game_id").Real());
  EXPECT_EQ("Shown Name", Get("game_display_name").Text());
  EXPECT_EQ("ProjectName", Get("game_project_name").Text());
  g_GameData.gameId = id;
  g_GameData.displayName = shown;
  g_GameData.gameName = project;
  EXPECT_EQ("", Get("game_guid").Text());
  EXPECT_EQ(Platform_GetSaveFolder(), Get("game_save_id").Text());
  EXPECT_EQ(LoadSave_GetWorkingDirectory(), Get("working_directory").Text());
  EXPECT_EQ(File_GetCachedTempDirectory(), Get("temp_directory").Text());
  EXPECT_NE(Get("working_directory").Text(), Get("temp_directory").Text());
  const CurrentEventInfo event = g_CurrentEvent;
  g_CurrentEvent.type = 7;
  g_CurrentEvent.subtype = 11;
  g_CurrentEvent.objectIndex = 5;
  EXPECT_EQ(7.0, Get("event_type").Real());
  EXPECT_EQ(11.0, Get("event_number").Real());
  EXPECT_EQ(5.0, Get("event_object").Real());
  EXPECT_EQ(0.0, Get("event_action").Real());
  g_CurrentEvent = event;
  const auto fps = g_Run.fps;
  g_Run.fps = 37;
  EXPECT_EQ(37.0, Get("fps").Real());
  g_Run.fps = fps;
  const int32_t async = g_AsyncLoad;
  g_AsyncLoad = 9;
  EXPECT_EQ(9.0, Get("async_load").Real());
  g_AsyncLoad = async;
  EXPECT_EQ(OS_GetType(), Get("os_type").Real());
  EXPECT_EQ(OS_GetVersion(), Get("os_version").Real());
  EXPECT_EQ(-1.0, Get("os_device").Real());
  EXPECT_EQ(-1.0, Get("os_browser").Real());
  const int width = g_Display.backBufferWidth, height = g_Display.backBufferHeight;
  g_Display.backBufferWidth = 320;
  g_Display.backBufferHeight = 200;
  EXPECT_EQ(320.0, Get("browser_width").Real());
  EXPECT_EQ(200.0, Get("browser_height").Real());
  g_Display.backBufferWidth = width;
  g_Display.backBufferHeight = height;
}

// Every variable of the game the table holds, read as a script with no instance reads it, answers
// that it gave a value, of a kind the value record knows; only the stand-ins of variables whose
// subsystem has not given them a getter yet answer that they gave none, and the argument list,
// which only a running script holds, is told as an error outside one. What a settable one holds,
// written back, is taken. The rows come from the
// table the runner built, so a variable registered later is a row at once.
TEST_F(GlobalVariables, EveryVariableOfTheGameAnswersThatItGaveAValue) {
  int read = 0;
  for (int32_t id = 0; id < Variable_BuiltIn_Count(); ++id) {
    const BuiltinVariableEntry* entry = Variable_BuiltIn_Entry(id);
    ASSERT_NE(nullptr, entry);
    if (!entry->name || !BuiltinVariable_IsGlobalName(entry->name)) continue;
    SCOPED_TRACE(entry->name);
    if (std::string(entry->name) == "argument") continue;
    TestValue v;
    const bool gave = Variable_GetValue(nullptr, id, ARRAY_INDEX_NONE, &v.v);
    if (entry->getter == &Get_Pending) {
      EXPECT_FALSE(gave);
      continue;
    }
    ++read;
    EXPECT_TRUE(gave);
    EXPECT_LE(v.Kind(), static_cast<uint32_t>(KIND_ITERATOR));
    // What it holds, written back, is taken (an argument only inside a running script).
    if (entry->setter && entry->setter != &SV_Pending && std::string(entry->name).rfind("argument", 0) != 0) {
      EXPECT_TRUE(Variable_SetValue(nullptr, id, ARRAY_INDEX_NONE, &v.v)) << "written back";
    }
  }
  EXPECT_GT(read, 0);
}

// The same of every variable of an instance, read on one of the room's instances; those of a
// physics body answer none on an instance without one (the physics tests read them on bodies).
TEST_F(GlobalVariables, EveryVariableOfAnInstanceAnswersThatItGaveAValue) {
  CInstance* self = InstanceTable_Lookup(100001);
  ASSERT_NE(nullptr, self);
  int read = 0;
  std::vector<std::string> none, refused;
  for (int32_t id = 0; id < Variable_BuiltIn_Count(); ++id) {
    const BuiltinVariableEntry* entry = Variable_BuiltIn_Entry(id);
    ASSERT_NE(nullptr, entry);
    if (!entry->name || BuiltinVariable_IsGlobalName(entry->name) || entry->getter == &Get_Pending) continue;
    TestValue v;
    ++read;
    const bool gave = Variable_GetValue(self, id, ARRAY_INDEX_NONE, &v.v);
    if (std::string(entry->name).rfind("phy_", 0) == 0) {
      EXPECT_FALSE(gave) << entry->name;
      continue;
    }
    if (!gave) none.push_back(entry->name);
    EXPECT_LE(v.Kind(), static_cast<uint32_t>(KIND_ITERATOR)) << entry->name;
    if (gave && entry->setter && entry->setter != &SV_Pending && !Variable_SetValue(self, id, ARRAY_INDEX_NONE, &v.v))
      refused.push_back(entry->name);
  }
  EXPECT_EQ(std::vector<std::string>{}, none);
  EXPECT_EQ(std::vector<std::string>{}, refused) << "what they hold, written back, was refused";
  EXPECT_GT(read, 0);
}

}  // namespace
