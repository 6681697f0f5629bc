/*
 * Checks how scripts read and write their arguments through the built-in variable table. The
 * fixture points the global argument list at two values of its own, a real and a string, so each
 * access by name goes through a table id to a getter or setter and ends in that storage. The tests
 * then look both at the returned value and at the slots themselves. The list and its count are
 * shared globals, so they are put back after each test.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "main/builtin_variables.h"
#include "support/run_error_capture.h"
#include "value/ref_array.h"
#include "variable/builtin_variable_table.h"
#include "variable/builtin_vars_argument.h"
#include "variable/variable_access.h"

namespace {

// Storage for exactly two arguments, the real 10 and the string "second". Any slot from 2 up lies
// outside the args array, so a write there that was not refused would hit other fields of the
// fixture.
class ArgumentVariables : public ::testing::Test {
 protected:
  void SetUp() override {
    Variable_BuiltIn_Clear();
    Variable_BuiltIn_Init();
    ScriptValue_InitReal(&args[0], 10.0);
    ScriptValue_InitString(&args[1], "second");
    args[1].flags = 0;
    ScriptValue_InitUndefined(&out);
    savedArgs = g_ScriptArguments;
    savedCount = g_ScriptArgumentCount;
    g_ScriptArguments = args;
    g_ScriptArgumentCount = 2;
  }
  // Restores the globals before releasing the values, so the argument list never points at
  // released storage.
  void TearDown() override {
    g_ScriptArguments = savedArgs;
    g_ScriptArgumentCount = savedCount;
    for (ScriptValue& a : args) ScriptValue_Release(&a);
    ScriptValue_Release(&out);
    Variable_Shutdown();
  }
  int32_t Id(const char* name) { return Variable_BuiltIn_Find(name); }

  ScriptValue args[2];
  ScriptValue out;
  ScriptValue* savedArgs = nullptr;
  int32_t savedCount = 0;
};

TEST_F(ArgumentVariables, CountIndexedAndNumberedReads) {
  EXPECT_TRUE(Variable_GetValue(nullptr, Id("argument_count"), ARRAY_INDEX_NONE, &out));
  EXPECT_EQ(out.real, 2.0);
  EXPECT_TRUE(Variable_GetValue(nullptr, Id("argument"), 1, &out));
  EXPECT_STREQ(ScriptValue_GetText(&out), "second");
  EXPECT_EQ(args[1].str->refCount, 2);  // the read shares the string
  EXPECT_TRUE(Variable_GetValue(nullptr, Id("argument0"), ARRAY_INDEX_NONE, &out));
  EXPECT_EQ(out.real, 10.0);
  // Past the count, argumentN reads undefined without an error.
  RunErrorCapture errors;
  EXPECT_TRUE(Variable_GetValue(nullptr, Id("argument5"), ARRAY_INDEX_NONE, &out));
  EXPECT_EQ(out.Kind(), KIND_UNDEFINED);
  EXPECT_TRUE(errors.Empty());
}

TEST_F(ArgumentVariables, IndexedReadPastTheCountIsFatal) {
  RunErrorCapture errors;
  // Marks the output with a known value, so a read that touched it before failing would show.
  ScriptValue_SetReal(&out, 3.0);
  Variable_GetValue(nullptr, Id("argument"), 2, &out);
  ASSERT_EQ(errors.Messages().size(), 1u);
  EXPECT_EQ(errors.Last(), "illegal access of argument, argument is not provided to script");
  EXPECT_TRUE(errors.Fatal()[0]);
  EXPECT_EQ(out.real, 3.0);  // nothing was read
}

TEST_F(ArgumentVariables, NumberedReadOfAnElement) {
  ScriptValue element;
  ScriptValue_InitReal(&element, 42.0);
  // Writing at index 3 turns the real in slot 0 into an array. For argument0 the index then picks
  // an element inside that one argument, whereas for plain argument it picks which argument is
  // meant.
  ScriptValue_WriteElement(&args[0], &element, 3);
  EXPECT_TRUE(Variable_GetValue(nullptr, Id("argument0"), 3, &out));
  EXPECT_EQ(out.real, 42.0);
}

TEST_F(ArgumentVariables, WritesStayInsideTheCallersStorage) {
  ScriptValue v;
  ScriptValue_InitReal(&v, 7.0);
  EXPECT_TRUE(Variable_SetValue(nullptr, Id("argument"), 1, &v));
  EXPECT_EQ(args[1].Kind(), KIND_REAL);
  EXPECT_EQ(args[1].real, 7.0);
  // Index 20 selects slot 0.
  EXPECT_TRUE(Variable_SetValue(nullptr, Id("argument"), 20, &v));
  EXPECT_EQ(args[0].real, 7.0);
  // Slots past the passed arguments do not exist in the caller's storage: nothing is written.
  EXPECT_FALSE(Variable_SetValue(nullptr, Id("argument"), 5, &v));
  EXPECT_FALSE(Variable_SetValue(nullptr, Id("argument15"), ARRAY_INDEX_NONE, &v));
  // Slot 2 is the first one past the count of 2, the nearest refused write.
  EXPECT_FALSE(Variable_SetValue(nullptr, Id("argument2"), ARRAY_INDEX_NONE, &v));
  // With no argument list at all, even slot 0 must be refused without following the null pointer.
  // TearDown puts back the saved list whatever is set here.
  g_ScriptArguments = nullptr;
  g_ScriptArgumentCount = 0;
  EXPECT_FALSE(Variable_SetValue(nullptr, Id("argument0"), ARRAY_INDEX_NONE, &v));
}

TEST_F(ArgumentVariables, NumberedWriteOfAnElement) {
  ScriptValue v;
  ScriptValue_InitReal(&v, 1.5);
  EXPECT_TRUE(Variable_SetValue(nullptr, Id("argument1"), 2, &v));
  // The indexed write replaced the string "second" with an array to hold the element.
  EXPECT_EQ(args[1].Kind(), KIND_ARRAY);
  EXPECT_TRUE(Variable_GetValue(nullptr, Id("argument1"), 2, &out));
  EXPECT_EQ(out.real, 1.5);
}

TEST_F(ArgumentVariables, RelativeSwitch) {
  g_ArgumentRelative = true;
  EXPECT_TRUE(Variable_GetValue(nullptr, Id("argument_relative"), ARRAY_INDEX_NONE, &out));
  EXPECT_EQ(out.real, 1.0);
  // The fixture does not save this flag, so the test ends with it off for those that follow.
  g_ArgumentRelative = false;
  Variable_GetValue(nullptr, Id("argument_relative"), ARRAY_INDEX_NONE, &out);
  EXPECT_EQ(out.real, 0.0);
}

}  // namespace
