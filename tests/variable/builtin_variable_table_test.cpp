/*
 * Checks the table that gives each built-in variable its id, its name and its getter and setter.
 * An id is the position at which the variable was registered, so the order and number of
 * registrations are part of what is tested. Most tests run on a table cleared and rebuilt by the
 * fixture, then search it by name or use the ids to read and write values. The last test needs a
 * process in which nothing has built the table yet, so it starts one and judges it by its exit
 * status.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>

#include <cstdint>
#include <utility>

#include "main/builtin_variables.h"
#include "support/fresh_process.h"
#include "variable/builtin_variable_table.h"
#include "variable/variable_access.h"

namespace {

// Clears before building, so entries left by earlier tests cannot push the ids up; Init would
// otherwise append after them.
class BuiltinVariableTable : public ::testing::Test {
 protected:
  void SetUp() override {
    Variable_BuiltIn_Clear();
    Variable_BuiltIn_Init();
  }
  void TearDown() override { Variable_Shutdown(); }
};

// Inserting or removing one registration shifts every id behind it. The sixteen numbered arguments
// show the run of positions: argument0 is 86, so argument15 is 86 + 15 = 101. The last name,
// browser_height, is 207, which gives the count of 208.
TEST_F(BuiltinVariableTable, IdsAreRegistrationPositions) {
  const std::pair<const char*, int32_t> ids[] = {
      {"x", 0},
      {"y", 1},
      {"alarm", 15},
      {"image_index", 25},
      {"async_load", 51},
      {"phy_rotation", 52},
      {"layer", 83},
      {"argument_relative", 84},
      {"argument", 85},
      {"argument0", 86},
      {"argument15", 101},
      {"argument_count", 102},
      {"room", 108},
      {"background_color", 131},
      {"view_camera", 168},
      {"error_last", 200},
      {"application_surface", 201},
      {"os_type", 202},
      {"browser_height", 207},
  };
  for (auto [name, id] : ids) EXPECT_EQ(Variable_BuiltIn_Find(name), id) << name;
  EXPECT_EQ(Variable_BuiltIn_Count(), 208);
}

// A name registered after a search is found by the next one; zeroed entries and a cleared table
// find none of their old names.
TEST_F(BuiltinVariableTable, SearchesFollowRegistrationsZeroingAndClearing) {
  EXPECT_EQ(Variable_BuiltIn_Find("x"), 0);
  // This miss comes before the registration, so an index built or an answer kept by the search
  // must not hide the name added next.
  EXPECT_EQ(Variable_BuiltIn_Find("dw_late_variable"), -1);
  Variable_BuiltIn_Add("dw_late_variable", nullptr, nullptr);
  EXPECT_EQ(Variable_BuiltIn_Find("dw_late_variable"), Variable_BuiltIn_Count() - 1);
  EXPECT_EQ(Variable_BuiltIn_Find("y"), 1);
  Variable_BuiltIn_Clear();
  EXPECT_EQ(Variable_BuiltIn_Find("y"), -1);
  // After a clear, numbering starts again at 0, the id that x had before.
  Variable_BuiltIn_Add("dw_first_variable", nullptr, nullptr);
  EXPECT_EQ(Variable_BuiltIn_Find("dw_first_variable"), 0);
  EXPECT_EQ(Variable_BuiltIn_Find("dw_late_variable"), -1);
  Variable_BuiltIn_ZeroEntries();
  EXPECT_EQ(Variable_BuiltIn_Find("dw_first_variable"), -1);
}

TEST_F(BuiltinVariableTable, NamesAreCaseSensitiveAndUnknownIdsHaveAName) {
  EXPECT_EQ(Variable_BuiltIn_Find("X"), -1);
  EXPECT_EQ(Variable_BuiltIn_Find("not_a_variable"), -1);
  EXPECT_STREQ(Variable_BuiltIn_GetName(-1), "<unknown built-in variable>");
  // The count is itself the first id past the end, so the bounds on both sides give the
  // placeholder text and not a null pointer.
  EXPECT_STREQ(Variable_BuiltIn_GetName(Variable_BuiltIn_Count()), "<unknown built-in variable>");
  EXPECT_STREQ(Variable_BuiltIn_GetName(9), "speed");
}

// The flag in the entry is compared as 1 or 0. It is set apart from the getter: id and bbox_left
// can be read but have no setter.
TEST_F(BuiltinVariableTable, SettableExactlyWhereASetterIsRegistered) {
  const std::pair<const char*, bool> settable[] = {
      {"x", true},           {"id", false},          {"object_index", false},
      {"bbox_left", false},  {"image_single", true}, {"room_width", true},
      {"room_height", true}, {"async_load", false},  {"argument_count", false},
      {"debug_mode", false}, {"argument7", true},    {"phy_mass", false},
      {"phy_bullet", true},
  };
  for (auto [name, yes] : settable)
    EXPECT_EQ(Variable_BuiltIn_Entry(Variable_BuiltIn_Find(name))->settable, yes ? 1 : 0) << name;
}

TEST_F(BuiltinVariableTable, AFullTableRefusesFurtherVariables) {
  while (Variable_BuiltIn_Count() < 500) Variable_BuiltIn_Add("filler", Get_Pending, nullptr);
  // The loop above took the table from 208 to 500 entries with 292 of the same name, so duplicates
  // do count as entries. This add finds no room and must leave the count and the names as they
  // were.
  Variable_BuiltIn_Add("one_too_many", Get_Pending, nullptr);
  EXPECT_EQ(Variable_BuiltIn_Count(), 500);
  EXPECT_EQ(Variable_BuiltIn_Find("one_too_many"), -1);
}

TEST_F(BuiltinVariableTable, ShutdownEmptiesTheTableSoARelaunchGetsTheSameIds) {
  // TearDown shuts the table down again after this test, so the rebuild below also leaves it
  // something to empty.
  Variable_Shutdown();
  EXPECT_EQ(Variable_BuiltIn_Count(), 0);
  EXPECT_EQ(Variable_BuiltIn_Find("x"), -1);
  Variable_BuiltIn_Init();
  EXPECT_EQ(Variable_BuiltIn_Find("layer"), 83);
  EXPECT_EQ(Variable_BuiltIn_Count(), 208);
}

TEST_F(BuiltinVariableTable, IdsOutsideTheTableNameNoVariable) {
  ScriptValue v;
  ScriptValue_InitReal(&v, 5.0);
  // The ids 208 and 499 lie inside the capacity of 500 but past the registered entries, so the
  // bound has to be the count. A refused read leaves the value at 5.
  for (int32_t id : {-1, -100, 208, 499, 9999}) {
    EXPECT_FALSE(Variable_GetValue(nullptr, id, INT32_MIN, &v)) << id;
    EXPECT_FALSE(Variable_SetValue(nullptr, id, INT32_MIN, &v)) << id;
  }
  EXPECT_EQ(v.real, 5.0);
}

TEST_F(BuiltinVariableTable, PendingVariablesReadUndefinedAndRefuseWrites) {
  ScriptValue v;
  ScriptValue_InitReal(&v, 5.0);
  const int32_t pending = Variable_BuiltIn_Find("display_aa");
  // Without this check a name that was not found would give -1, and the refusals below would pass
  // for the wrong reason.
  ASSERT_GE(pending, 0);
  EXPECT_FALSE(Variable_GetValue(nullptr, pending, INT32_MIN, &v));
  // The read reports failure and yet overwrites the 5 with undefined, unlike a read with an id
  // outside the table, which leaves the value alone.
  EXPECT_EQ(v.Kind(), KIND_UNDEFINED);
  ScriptValue_InitReal(&v, 30.0);
  EXPECT_FALSE(Variable_SetValue(nullptr, pending, INT32_MIN, &v));
}

TEST(BuiltinVariableGlobalNames, GameVariablesAreGlobalAndInstanceFieldsAreNot) {
  for (const char* name :
       {"argument", "argument15", "room_speed", "view_camera", "error_last", "browser_height", "transition_color"})
    EXPECT_TRUE(BuiltinVariable_IsGlobalName(name)) << name;
  // Near misses stand beside the instance fields: Room differs from room by case, and argument16
  // is one past the last numbered argument.
  for (const char* name : {"x", "image_index", "alarm", "layer", "phy_rotation", "Room", "argument16", ""})
    EXPECT_FALSE(BuiltinVariable_IsGlobalName(name)) << name;
}

}  // namespace

// A process that has not built the table yet has none: the first build of a run gives the first
// instance variable id 0 and the first global one id 84, as the game's own code is linked by.
TEST(BuiltinVariableFreshTable, TheFirstBuildOfAProcessNumbersFromZero) {
  // The same test body runs in both processes, and this branch is the child's. Each failed check
  // exits with its own code, so the parent's report tells which one it was. The child must exit
  // here, or it would go on to start a child itself.
  if (FreshProcessArgument()) {
    if (Variable_BuiltIn_Count() != 0) std::exit(2);
    Variable_BuiltIn_Init();
    if (Variable_BuiltIn_Find("x") != 0) std::exit(3);
    if (Variable_BuiltIn_Find("argument_relative") != 84) std::exit(4);
    std::exit(0);
  }
  const pid_t child = StartTestInFreshProcess("table");
  ASSERT_GT(child, 0);
  int status = 0;
  waitpid(child, &status, 0);
  // A child ended by a signal has no exit status to read, so that case is told apart first.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(0, WEXITSTATUS(status));
}
