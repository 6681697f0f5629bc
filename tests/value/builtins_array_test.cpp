/*
 * Calls the array builtins by name on small arrays built in the test and checks the value that
 * comes back, its kind and the run errors reported meanwhile. MakeArray fills an array with
 * figures that encode their own row and column, so a wrong index shows at once as a wrong figure.
 * The arrays go to CallBuiltinOn as pointers, and a store made by one call is read back by the
 * next through the same value. The group has to be registered before a name can be looked up,
 * which the fixture sees to before each test.
 */
#include <gtest/gtest.h>

#include <vector>
#include <initializer_list>

#include "support/run_error_capture.h"
#include "support/builtin_harness.h"
#include "value/builtins_math_group.h"
#include "value/ref_array.h"

namespace {

class ArrayBuiltins : public ::testing::Test {
 protected:
  void SetUp() override { EnsureRegistered("is_bool", InitMathFunctions); }

  // An array value with rows of the given lengths; element [r, c] holds r * 100 + c.
  static TestValue MakeArray(std::initializer_list<int> rowLengths) {
    TestValue a;
    a.v.arr = RefArray_New(&a.v);
    a.v.kind = KIND_ARRAY;
    int row = 0;
    for (int length : rowLengths) {
      for (int c = 0; c < length; ++c) {
        TestValue element(static_cast<double>(row * 100 + c));
        // One index carries both places, row * 32000 + column: row 1, column 1 is stored at 32001
        // and holds 101.
        RefArray_SetElement(&a.v, &element.v, row * 32000 + c);
      }
      ++row;
    }
    return a;
  }

  // The fixture is built anew for each test, so messages of one test are not counted in the next.
  RunErrorCapture errors_;
};

TEST_F(ArrayBuiltins, Measures) {
  TestValue a = MakeArray({3, 5});
  struct Case {
    const char* name;
    std::vector<ScriptValue*> args;
    double expected;
  };
  TestValue number(4.0), one(1.0), two(2.0), minusOne(-1.0);
  // Lengths follow row 0 for the 1d form (3) and the named row for the 2d form (row 1 gives 5).
  // Rows 2 and -1 do not exist and give 0, as do a number in place of the array and a second
  // argument to array_height_2d, all without a message.
  const Case cases[] = {
      {"array_length_1d", {&a.v}, 3},           {"array_length_1d", {&number.v}, 0},
      {"array_height_2d", {&a.v}, 2},           {"array_height_2d", {&a.v, &one.v}, 0},
      {"array_length_2d", {&a.v, &one.v}, 5},   {"array_length_2d", {&a.v, &two.v}, 0},
      {"array_length_2d", {&a.v, &minusOne.v}, 0}, {"array_length_2d", {&number.v, &one.v}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, CallBuiltinOn(c.name, c.args).Real()) << c.name;
  TestValue empty = MakeArray({});
  EXPECT_EQ(0.0, CallBuiltinOn("array_length_1d", {&empty.v}).Real());
  EXPECT_TRUE(errors_.Empty());
}

TEST_F(ArrayBuiltins, GetReadsPackedIndexes) {
  TestValue a = MakeArray({3, 5});
  // 32001 unpacks to row 1, column 1, where MakeArray put 101; the plain index 2 stays in row 0.
  TestValue i2(2.0), i32001(32001.0);
  EXPECT_EQ(2.0, CallBuiltinOn("array_get", {&a.v, &i2.v}).Real());
  EXPECT_EQ(101.0, CallBuiltinOn("array_get", {&a.v, &i32001.v}).Real());
  // A text in place of the array gives undefined and stays silent, unlike an index outside a real
  // array.
  TestValue text("abc");
  EXPECT_EQ(KIND_UNDEFINED, CallBuiltinOn("array_get", {&text.v, &i2.v}).Kind());
  EXPECT_TRUE(errors_.Empty());
}

TEST_F(ArrayBuiltins, GetOutsideTheArrayIsFatal) {
  TestValue a = MakeArray({3});
  TestValue i5(5.0);
  // The message splits the index into [row,column], so 5 reads [0,5], and gives the limits as
  // counts, 1 row of 3 elements. The result is still a real 0, though the error is fatal.
  TestValue r = CallBuiltinOn("array_get", {&a.v, &i5.v});
  EXPECT_EQ(KIND_REAL, r.Kind());
  EXPECT_EQ(0.0, r.Real());
  ASSERT_EQ(1u, errors_.Messages().size());
  EXPECT_EQ("array_get :: Index [0,5] out of range [1,3]", errors_.Last());
  EXPECT_TRUE(errors_.Fatal()[0]);
}

TEST_F(ArrayBuiltins, Get2DGivesZeroOutsideWithoutAMessage) {
  TestValue a = MakeArray({3, 5});
  TestValue r1(1.0), c4(4.0), r7(7.0);
  EXPECT_EQ(104.0, CallBuiltinOn("array_get_2D", {&a.v, &r1.v, &c4.v}).Real());
  // Row 7 is not there: the 2D read gives a real 0 silently where array_get would report a fatal
  // error. With an argument left out, below, the result is undefined instead.
  TestValue outside = CallBuiltinOn("array_get_2D", {&a.v, &r7.v, &c4.v});
  EXPECT_EQ(KIND_REAL, outside.Kind());
  EXPECT_EQ(0.0, outside.Real());
  EXPECT_EQ(KIND_UNDEFINED, CallBuiltinOn("array_get_2D", {&a.v, &r1.v}).Kind());
  EXPECT_TRUE(errors_.Empty());
}

TEST_F(ArrayBuiltins, SetGrowsTheSharedArrayInPlace) {
  TestValue a = MakeArray({3});
  TestValue b(a);  // b = a: both carry the same array
  TestValue i10(10.0), value(7.0), i9(9.0), i3(3.0);
  // The store goes through b and is read back through a. Writing index 10 makes the length 11, and
  // the new elements 3 to 9 between the old end and the stored one read as 0.
  TestValue r = CallBuiltinOn("array_set", {&b.v, &i10.v, &value.v});
  EXPECT_EQ(KIND_UNDEFINED, r.Kind());
  EXPECT_EQ(11.0, CallBuiltinOn("array_length_1d", {&a.v}).Real());
  EXPECT_EQ(7.0, CallBuiltinOn("array_get", {&a.v, &i10.v}).Real());
  EXPECT_EQ(0.0, CallBuiltinOn("array_get", {&a.v, &i9.v}).Real());
  EXPECT_EQ(0.0, CallBuiltinOn("array_get", {&a.v, &i3.v}).Real());
  EXPECT_TRUE(errors_.Empty());
}

TEST_F(ArrayBuiltins, PreAndPostForms) {
  TestValue a = MakeArray({2});
  TestValue i1(1.0), i5(5.0), text("new"), row(1.0), column(2.0);
  // The post form returns what the element held before the store: index 1 held 1. Index 5 lies
  // past the two elements, so there was no old value and a real 0 comes back.
  TestValue before = CallBuiltinOn("array_set_post", {&a.v, &i1.v, &text.v});
  EXPECT_EQ(1.0, before.Real());
  TestValue fresh = CallBuiltinOn("array_set_post", {&a.v, &i5.v, &text.v});
  EXPECT_EQ(KIND_REAL, fresh.Kind());
  EXPECT_EQ(0.0, fresh.Real());
  TestValue stored = CallBuiltinOn("array_set_pre", {&a.v, &i1.v, &text.v});
  EXPECT_EQ("new", stored.Text());
  // The array has only row 0 here, so this store also has to create row 1 up to column 2.
  TestValue stored2D = CallBuiltinOn("array_set_2D_pre", {&a.v, &row.v, &column.v, &text.v});
  EXPECT_EQ("new", stored2D.Text());
  EXPECT_EQ("new", CallBuiltinOn("array_get_2D", {&a.v, &row.v, &column.v}).Text());
  TestValue previous = CallBuiltinOn("array_set_2D_post", {&a.v, &row.v, &column.v, &i5.v});
  EXPECT_EQ("new", previous.Text());
  CallBuiltinOn("array_set_2D", {&a.v, &row.v, &column.v, &i1.v});
  EXPECT_EQ(1.0, CallBuiltinOn("array_get_2D", {&a.v, &row.v, &column.v}).Real());
  EXPECT_TRUE(errors_.Empty());
}

TEST_F(ArrayBuiltins, StoreMisuseMessages) {
  TestValue a = MakeArray({2});
  TestValue number(3.0), i0(0.0), v(1.0);
  TestValue nullArray;
  nullArray.v.kind = KIND_ARRAY;  // an array value without an array
  // The pre and post forms report under the name of the plain store. The kind of argument 0 is
  // looked at before the count: a number with too few arguments is told it is not an array. A
  // value of array kind with no array behind it gets the count message even with all three
  // arguments.
  struct Case {
    const char* name;
    std::vector<ScriptValue*> args;
    const char* message;
  } const cases[] = {
      {"array_set", {&a.v, &i0.v}, "array_set :: takes 3 arguments"},
      {"array_set", {&number.v, &i0.v, &v.v}, "array_set :: argument 0 is not an array"},
      {"array_set_post", {&number.v, &i0.v}, "array_set :: argument 0 is not an array"},
      {"array_set_pre", {&nullArray.v, &i0.v, &v.v}, "array_set :: takes 3 arguments"},
      {"array_set_2D", {&a.v, &i0.v, &v.v}, "array_set_2d :: takes 4 arguments"},
      {"array_set_2D_post", {&number.v, &i0.v, &i0.v, &v.v}, "array_set_2d :: argument 0 is not an array"},
  };
  for (const Case& c : cases) {
    // Cleared for each row, so that exactly one message can be asked for below.
    errors_.Clear();
    TestValue r = CallBuiltinOn(c.name, c.args);
    EXPECT_EQ(KIND_UNDEFINED, r.Kind()) << c.name;
    ASSERT_EQ(1u, errors_.Messages().size()) << c.name;
    EXPECT_EQ(c.message, errors_.Last());
    EXPECT_TRUE(errors_.Fatal()[0]);
  }
  EXPECT_EQ(2.0, CallBuiltinOn("array_length_1d", {&a.v}).Real());
}

}  // namespace
