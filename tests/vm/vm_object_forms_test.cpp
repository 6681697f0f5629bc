// The object runtime's forms of the operator instructions: values converted by the runtime's
// rules, results as values (or truth items), and the ReferenceError and TypeError texts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "object/js_array.h"
#include "object/js_function.h"
#include "object/js_object.h"
#include "variable/builtin_variable_table.h"
#include "object_runtime_vm.h"
#include "support/run_error_capture.h"

namespace {

using VmObjectForms = ObjectRuntimeVm;

// One operand of a table row, written as plain data so that the case tables need no ScriptValue
// built or released. The kind decides which field counts: d for REAL, s for TEXT, neither for
// UNDEF and NUL. The text is borrowed, and the rows pass string literals.
struct Operand {
  enum { REAL, TEXT, UNDEF, NUL } kind;
  double d;
  const char* s;
};
Operand R(double d) { return {Operand::REAL, d, nullptr}; }
Operand S(const char* s) { return {Operand::TEXT, 0, s}; }
Operand U() { return {Operand::UNDEF, 0, nullptr}; }
Operand N() { return {Operand::NUL, 0, nullptr}; }

// Turns a table operand into a value on the handler stack. Binary tests call it for the left
// operand first, so the right one ends up on top, where the handlers expect it.
void PushOperand(HandlerStack& h, const Operand& o) {
  ScriptValue v;
  switch (o.kind) {
    case Operand::REAL: h.PushReal(o.d); return;
    case Operand::TEXT: h.PushStringValue(o.s); return;
    case Operand::UNDEF: ScriptValue_InitUndefined(&v); break;
    case Operand::NUL:
      // Null is made from an initialised undefined value by changing its kind, so no field is left
      // unset before the push.
      ScriptValue_InitUndefined(&v);
      v.kind = KIND_NULL;
      break;
  }
  // Reached by UNDEF and NUL alone; the number and string cases have already pushed through their
  // own helpers and returned.
  h.PushV(v);
}

// The exact bit pattern of a double. NaN compares unequal even to itself, so a test for one
// particular NaN has to compare bits.
uint64_t Bits(double d) {
  uint64_t b;
  std::memcpy(&b, &d, sizeof b);
  return b;
}

TEST_F(VmObjectForms, BinaryFormsConvertByTheRuntimesRules) {
  struct Case {
    const char* instruction;
    Operand left, right;
    double real;         // a number result
    const char* text;    // or a string result
  };
  // Rows where conversion matters: add with mode=1 joins as soon as one side is a string, while
  // mode=2 adds numbers, so "2" and 3 give 5. "0x10" is read as 16, and 3 * 16 = 48. For the
  // bitwise forms 4294967295 becomes -1, and -1 & 6 = 6. A shift count keeps its low five bits, so
  // 33 shifts by 1. With field=33024 the right shift is unsigned: 0xFFFFFFF8 >> 28 = 15, where
  // mode=1 keeps the sign.
  const std::vector<Case> cases = {
      {"add.v.v mode=1", R(1), R(2), 3, nullptr},
      {"add.v.v mode=1", S("ab"), R(1), 0, "ab1"},
      {"add.v.v mode=1", R(2.5), S("x"), 0, "2.5x"},
      {"add.v.v mode=1", U(), S("!"), 0, "undefined!"},
      {"add.v.v mode=1", N(), R(4), 4, nullptr},
      {"add.v.v mode=2", S("2"), R(3), 5, nullptr},
      {"sub.v.v mode=1", S("10"), R(4), 6, nullptr},
      {"mul.v.v mode=1", S("3"), S("0x10"), 48, nullptr},
      {"div.v.v mode=1", R(7), R(2), 3.5, nullptr},
      {"mod.v.v mode=1", R(5.5), R(2), 1.5, nullptr},
      {"mod.v.v mode=1", R(-7), R(2), -1, nullptr},
      {"mod.v.v mode=1", R(5), R(INFINITY), 5, nullptr},
      {"and.v.v mode=1", R(4294967295.0), R(6), 6, nullptr},
      {"or.v.v mode=1", S("8"), R(1.9), 9, nullptr},
      {"xor.v.v mode=1", R(-1), R(1), -2, nullptr},
      {"shl.v.v mode=1", R(1), R(33), 2, nullptr},
      {"shr.v.v mode=1", R(-8), R(1), -4, nullptr},
      {"shr.v.v field=33024", R(-8), R(28), 15, nullptr},
  };
  for (const Case& c : cases) {
    RunErrorCapture errors;
    HandlerStack h;
    PushOperand(h, c.left);
    PushOperand(h, c.right);
    h.Run(c.instruction);
    // The streamed text is evaluated only if the check fails, so Last() is not asked for a message
    // when there is none.
    EXPECT_TRUE(errors.Empty()) << c.instruction << ": " << errors.Last();
    // Two 16-byte operands must have become one 16-byte result. This is an ASSERT because the
    // reads below make no sense at any other depth.
    ASSERT_EQ(h.Depth(), 16u) << c.instruction;
    const ScriptValue v = h.TopValue();
    // A non-null text selects the string check; the 0 in the real column of such rows is filler
    // and is not read.
    if (c.text) {
      ASSERT_EQ(v.Kind(), KIND_STRING) << c.instruction;
      EXPECT_STREQ(ScriptValue_GetText(&v), c.text) << c.instruction;
    } else {
      ASSERT_EQ(v.Kind(), KIND_REAL) << c.instruction;
      EXPECT_EQ(v.real, c.real) << c.instruction << " " << c.real;
    }
    // Dropped after the checks, since the text compared above belongs to the value still on the
    // stack.
    h.DropValue();
  }
}

TEST_F(VmObjectForms, ModuloGivesTheRuntimesNaN) {
  // A zero divisor of either sign, an infinite left operand and a NaN operand must all give the
  // same result.
  for (const auto& [left, right] : std::vector<std::pair<double, double>>{{5, 0}, {INFINITY, 2}, {NAN, 1}, {1, -0.0}}) {
    HandlerStack h;
    h.PushReal(left);
    h.PushReal(right);
    h.Run("mod.v.v mode=1");
    // This NaN has every bit set except the sign, unlike the common quiet NaN 0x7FF8000000000000,
    // so a plain isnan check would not tell them apart.
    EXPECT_EQ(Bits(h.TopValue().real), 0x7FFFFFFFFFFFFFFFull) << left << " % " << right;
    h.DropValue();
  }
  HandlerStack h;
  // The sign has to be tested with signbit, because -0.0 == 0.0 would let a lost sign pass.
  h.PushReal(-0.0);
  h.PushReal(3);
  h.Run("mod.v.v mode=1");
  EXPECT_TRUE(std::signbit(h.TopValue().real));  // a zero left operand comes back as itself
  h.DropValue();
}

TEST_F(VmObjectForms, UnaryAndConversionForms) {
  struct Case {
    const char* instruction;
    Operand operand;
    bool truthItem;  // a 4-byte truth value rather than a value
    double result;
  };
  // The mode picks the operator: neg.v negates with mode=1 but with mode=2 just converts to a
  // number, so "3" gives 3. not.v is the logical not with mode=1 and the bitwise not with mode=2,
  // where ~5 = -6 and ~(-1) = 0.
  const std::vector<Case> cases = {
      {"neg.v mode=1", S("3"), false, -3},   {"neg.v mode=2", S("3"), false, 3},
      {"not.v mode=1", R(0), true, 1},       {"not.v mode=1", S("a"), true, 0},
      {"not.v mode=2", R(5), false, -6},     {"not.v mode=2", S("-1"), false, 0},
      {"conv.v.b mode=1", S(""), true, 0},   {"conv.v.b mode=1", R(2), true, 1},
      {"conv.v.d mode=2", S("12"), false, 12}, {"conv.v.d mode=2", N(), false, 0},
  };
  for (const Case& c : cases) {
    RunErrorCapture errors;
    HandlerStack h;
    PushOperand(h, c.operand);
    h.Run(c.instruction);
    EXPECT_TRUE(errors.Empty()) << c.instruction << ": " << errors.Last();
    if (c.truthItem) {
      // The truth item takes 4 bytes in place of the 16-byte operand. It is a plain integer, so
      // this branch has no value to drop.
      ASSERT_EQ(h.Depth(), 4u) << c.instruction;
      EXPECT_EQ(h.Top<int32_t>(), static_cast<int32_t>(c.result)) << c.instruction;
    } else {
      ASSERT_EQ(h.Depth(), 16u) << c.instruction;
      EXPECT_EQ(h.TopValue().real, c.result) << c.instruction;
      h.DropValue();
    }
  }
  HandlerStack h;
  // "x" is no number, so its negation must be the same NaN bit pattern that modulo gives, not a
  // conversion error.
  h.PushStringValue("x");
  h.Run("neg.v mode=1");
  EXPECT_EQ(Bits(h.TopValue().real), 0x7FFFFFFFFFFFFFFFull);
  h.DropValue();
}

TEST_F(VmObjectForms, ComparisonKinds) {
  // Used by the mode=11 checks after the table, which ask whether a property name is in this
  // object.
  LMObjectBase* object = JS_NewOrdinaryObject();
  ScriptValue one;
  ScriptValue_InitReal(&one, 1);
  JS_PutValue(object, &one, "key", false);
  struct Case {
    int kind;
    Operand left, right;
    int32_t result;
  };
  // The rows fix the meaning of the modes: 7 is <, 8 is >, 9 is <=, 10 is >=, 12 and 13 are == and
  // != with conversion, 14 and 15 are === and !== without it. An ordering against NaN is false, so
  // <= cannot be computed as the opposite of >: both are false there. For the same reason NaN !==
  // NaN is true.
  const std::vector<Case> cases = {
      {7, R(1), R(2), 1},       {7, R(2), R(1), 0},     {7, S("a"), S("b"), 1}, {7, R(NAN), R(1), 0},
      {8, R(2), R(1), 1},       {8, R(1), R(2), 0},     {9, R(1), R(1), 1},     {9, R(2), R(1), 0},
      {9, R(NAN), R(1), 0},     {10, R(1), R(1), 1},    {10, R(0), R(1), 0},    {10, R(1), R(NAN), 0},
      {12, S("1"), R(1), 1},    {12, U(), N(), 1},      {13, S("1"), R(1), 0},  {14, S("1"), R(1), 0},
      {14, R(1), R(1), 1},      {15, S("1"), R(1), 1},  {15, R(NAN), R(NAN), 1},
  };
  for (const Case& c : cases) {
    RunErrorCapture errors;
    HandlerStack h;
    PushOperand(h, c.left);
    PushOperand(h, c.right);
    h.Run("set.v.v mode=" + std::to_string(c.kind));
    EXPECT_TRUE(errors.Empty()) << c.kind << ": " << errors.Last();
    ASSERT_EQ(h.Depth(), 4u) << c.kind;
    EXPECT_EQ(h.Top<int32_t>(), c.result) << "kind " << c.kind << " " << c.left.d << " " << c.right.d;
  }
  for (const auto& [name, found] : std::vector<std::pair<const char*, int32_t>>{{"key", 1}, {"nothing", 0}}) {
    HandlerStack h;
    // For the in operator the name is the left operand and goes below, with the object on top.
    h.PushStringValue(name);
    ScriptValue o;
    ScriptValue_InitUndefined(&o);
    JS_SetObject(&o, object);
    h.PushV(o);
    h.Run("set.v.v mode=11");
    EXPECT_EQ(h.Top<int32_t>(), found) << name;
  }
}

// No handler is running here, so each throw ends as the report of an exception nobody caught,
// which names the error and its text.
TEST_F(VmObjectForms, UnsetOperandsAndFailedConversionsThrow) {
  LMObjectBase* bare = JS_NewOrdinaryObject();
  JS_SetInternalObject(bare, "[[Prototype]]", nullptr);  // no valueOf, no toString: no number
  ScriptValue bareValue;
  ScriptValue_InitUndefined(&bareValue);
  JS_SetObject(&bareValue, bare);
  // Unset is not the same as undefined. An undefined operand is an ordinary value that converts
  // ("undefined!" in the first table), while an unset one stands for a variable that was not found
  // and raises a ReferenceError.
  ScriptValue unset;
  ScriptValue_InitUnset(&unset);
  ScriptValue real;
  ScriptValue_InitReal(&real, 1);
  struct Case {
    const char* instruction;
    ScriptValue left, right;  // right alone for one-operand forms
    bool binary;
    const char* text;
  };
  // The word lhs in a text does not tell which side is unset: the multiply and mode=10 rows leave
  // the right operand unset and still expect it. The two neg.v texts differ in spacing as well as
  // in the "#2", so neither can match the other in a substring search.
  const std::vector<Case> cases = {
      {"add.v.v mode=1", unset, real, true, "ReferenceError: could not find variable before '+' operator"},
      {"add.v.v mode=1", real, unset, true, "ReferenceError: could not find variable after '+' operator"},
      {"add.v.v mode=1", real, bareValue, true, "TypeError: Could not convert right-hand-side of add operator to a primitive"},
      {"sub.v.v mode=1", bareValue, real, true, "TypeError: Could not convert left-hand-side of subtraction operator to a number"},
      {"mul.v.v mode=1", real, unset, true, "ReferenceError: could not find lhs variable on multiply"},
      {"or.v.v mode=1", real, bareValue, true, "TypeError: DoOr - could not convert rhs expr to a number"},
      {"set.v.v mode=11", real, real, true, "TypeError: right-hand side of in operator must be an object"},
      {"set.v.v mode=14", unset, real, true, "ReferenceError: could not find variable before '==='/'!=='"},
      {"neg.v mode=2", real, unset, false, "ReferenceError: could not find lhs variable in unary - #2"},
      {"neg.v mode=1", real, unset, false, "ReferenceError: could not find lhs variable in unary-"},
      {"not.v mode=1", real, unset, false, "ReferenceError: could not find lhs variable in logical not"},
      {"not.v mode=2", real, unset, false, "ReferenceError: could not find lhs variable in binary not"},
      {"set.v.v mode=7", unset, real, true, "ReferenceError: could not find lhs variable on assignment"},
      {"set.v.v mode=10", real, unset, true, "ReferenceError: could not find lhs variable on assignment"},
      {"set.v.v mode=11", unset, bareValue, true, "ReferenceError: could not find variable before 'in'"},
      {"set.v.v mode=11", real, unset, true, "ReferenceError: could not find variable after 'in'"},
      {"set.v.v mode=12", unset, real, true, "ReferenceError: could not find variable before comparison"},
      {"set.v.v mode=13", real, unset, true, "ReferenceError: could not find variable after comparison"},
      {"not.v mode=2", real, bareValue, false, "TypeError: Unary ~ could not convert expr to a number"},
      {"conv.v.d mode=1", real, unset, false, "ReferenceError: could not find lhs variable on conv"},
      {"popz.v", real, unset, false, "ReferenceError: DoPopNull : Could not find variable"},
  };
  for (const Case& c : cases) {
    RunErrorCapture errors;
    HandlerStack h;
    // One-operand rows carry a filler in left. Pushing it would leave an extra value below the
    // real operand.
    if (c.binary) h.PushV(c.left);
    h.PushV(c.right);
    h.Run(c.instruction);
    ASSERT_FALSE(errors.Empty()) << c.instruction;
    // A substring search, because the report of the uncaught exception may hold more than the
    // error's name and text.
    EXPECT_NE(errors.Last().find(c.text), std::string::npos) << c.instruction << ": " << errors.Last();
    // The exception state belongs to the runtime, not to the capture or the stack, so it has to be
    // cleared by hand before the next row runs.
    JS_ResetExceptionState();
  }
}


// ---- Property access through a target on the stack, and calls of function values ----

ScriptValue ObjectValue(LMObjectBase* o) {
  ScriptValue v;
  ScriptValue_InitUndefined(&v);
  JS_SetObject(&v, o);
  return v;
}
// Creates or overwrites a number property. Properties made this way can be deleted, which the
// delete tests rely on; where a property must refuse a write or a delete, the tests use
// JS_DefineNamed with chosen attributes.
void Put(LMObjectBase* o, const char* name, double d) {
  ScriptValue v;
  ScriptValue_InitReal(&v, d);
  JS_PutValue(o, &v, name, false);
}
// Reads a number property, giving -1 for anything else, a missing property included. The delete
// tests use that -1 as the sign that a property is gone, so no test should store -1 itself.
double Read(LMObjectBase* o, const char* name) {
  ScriptValue v;
  ScriptValue_InitUndefined(&v);
  JS_GetProperty(o, &v, name);
  // The number is copied out before the release, after which v must not be read.
  const double d = v.Kind() == KIND_REAL ? v.real : -1;
  ScriptValue_Release(&v);
  return d;
}
// A variable reference by a built-in variable's id, which names the property.
std::string Named(const char* op, const char* name, int instance) {
  // Named("push.v", "x", -9) gives "push.v $x$ inst=-9 id=" followed by the id found for x. The
  // names passed here must therefore be built-in variables; other names, such as "k", go through
  // the inst=-10 form, which takes the key from the stack.
  return std::string(op) + " $" + name + "$ inst=" + std::to_string(instance) +
         " id=" + std::to_string(Variable_BuiltIn_Find(name));
}

TEST_F(VmObjectForms, PushReadsTheTargetsPropertyAlongItsPrototypes) {
  RunErrorCapture errors;
  LMObjectBase* proto = JS_NewOrdinaryObject();
  Put(proto, "y", 7);
  LMObjectBase* o = JS_NewOrdinaryObject();
  // Puts proto in place of the prototype the new object came with, so y can be found only by
  // following the link.
  JS_SetInternalObject(o, "[[Prototype]]", proto);
  Put(o, "x", 5);
  struct Case {
    const char* name;
    double expected;  // NaN: undefined
  };
  for (const Case& c : {Case{"x", 5}, Case{"y", 7}, Case{"speed", NAN}}) {
    HandlerStack h;
    h.PushV(ObjectValue(o));
    // With inst=-9 the target is taken from the stack and replaced by the property's value, which
    // is why the depth stays at 16.
    h.Run(Named("push.v", c.name, -9));
    ASSERT_EQ(h.Depth(), 16u) << c.name;
    const ScriptValue v = h.TopValue();
    // NaN serves as the marker for undefined and needs isnan, as an equality test on it would
    // never hold.
    if (std::isnan(c.expected)) {
      EXPECT_EQ(v.Kind(), KIND_UNDEFINED) << c.name;
    } else {
      EXPECT_EQ(v.real, c.expected) << c.name;
    }
    h.DropValue();
  }
  EXPECT_TRUE(errors.Empty()) << errors.Last();
}

TEST_F(VmObjectForms, PushByKeyReadsAPropertyOrAnArraysElement) {
  RunErrorCapture errors;
  LMObjectBase* o = JS_NewOrdinaryObject();
  Put(o, "k", 3);
  HandlerStack h;
  h.PushStringValue("k");  // the key lies below the target
  h.PushV(ObjectValue(o));
  // With inst=-10 the property is named by the key on the stack, not by the instruction's $k$ or
  // id=0.
  h.Run("push.v $k$ inst=-10 id=0");
  EXPECT_EQ(h.TopValue().real, 3.0);
  h.DropValue();
  ScriptValue array;
  ScriptValue_InitUndefined(&array);
  JS_NewArrayObject(&array, nullptr, nullptr, 0, nullptr);
  ScriptValue ten;
  ScriptValue_InitReal(&ten, 10);
  ScriptValue twenty;
  ScriptValue_InitReal(&twenty, 20);
  JS_PutValue(array.obj, &ten, "0", false);
  JS_PutValue(array.obj, &twenty, "1", false);
  // A numeric key must reach the element stored under the string "1". The instruction text is the
  // same as for the object above, so the key alone makes the result 20.
  h.PushReal(1);
  h.PushV(array);
  h.Run("push.v $k$ inst=-10 id=0");
  EXPECT_EQ(h.TopValue().real, 20.0);
  h.DropValue();
  EXPECT_TRUE(errors.Empty()) << errors.Last();
}

TEST_F(VmObjectForms, TargetsThatAreNoObjects) {
  struct Case {
    Operand target;
    const char* error;  // null: read as undefined
  };
  // Undefined and null as targets throw, each with its own text, whereas a plain number has no
  // such property and quietly reads as undefined.
  for (const Case& c : {Case{U(), "TypeError: Variable"}, Case{N(), "TypeError: unable to convert to object"},
                        Case{R(1.5), nullptr}}) {
    RunErrorCapture errors;
    HandlerStack h;
    PushOperand(h, c.target);
    h.Run(Named("push.v", "x", -9));
    if (c.error) {
      ASSERT_FALSE(errors.Empty());
      EXPECT_NE(errors.Last().find(c.error), std::string::npos) << errors.Last();
      // The second half of the message is required for the undefined target alone. For null the
      // left side is 0, which differs from npos, so the check passes without testing anything.
      EXPECT_NE(c.target.kind == Operand::UNDEF ? errors.Last().find("cannot be resolved.") : 0u, std::string::npos);
    } else {
      EXPECT_TRUE(errors.Empty()) << errors.Last();
      EXPECT_EQ(h.TopValue().Kind(), KIND_UNDEFINED);
    }
    JS_ResetExceptionState();
  }
  RunErrorCapture errors;
  HandlerStack h;
  ScriptValue unset;
  ScriptValue_InitUnset(&unset);
  // An unset target raises a ReferenceError, where an undefined one raised a TypeError.
  h.PushV(unset);
  h.Run(Named("push.v", "x", -9));
  EXPECT_NE(errors.Last().find("ReferenceError: Variable"), std::string::npos) << errors.Last();
}

TEST_F(VmObjectForms, PopWritesTheTargetsPropertyWhereItMay) {
  RunErrorCapture errors;
  LMObjectBase* o = JS_NewOrdinaryObject();
  ScriptValue fixed;
  ScriptValue_InitReal(&fixed, 1);
  // Just the enumerable attribute is given, so a write to y must leave it at 1, and without an
  // error, as the last check of the test shows.
  JS_DefineNamed(o, "y", &fixed, JS_ATTR_ENUMERABLE);  // not writable
  for (const char* name : {"x", "y"}) {
    HandlerStack h;
    h.PushReal(9);  // the value lies below the target
    h.PushV(ObjectValue(o));
    h.Run(Named("pop.v.v", name, -9));
    // Both the target and the value leave the stack even when the write is refused.
    EXPECT_EQ(h.Depth(), 0u) << name;
  }
  EXPECT_EQ(Read(o, "x"), 9.0);
  EXPECT_EQ(Read(o, "y"), 1.0);
  // By key, and a target that is no object changes nothing.
  HandlerStack h;
  // The order for a write by key is value, key, target, with the target on top.
  h.PushReal(4);
  h.PushStringValue("k");
  h.PushV(ObjectValue(o));
  h.Run("pop.v.v $k$ inst=-10 id=0");
  EXPECT_EQ(Read(o, "k"), 4.0);
  h.PushReal(5);
  // The target here is the number 2. The write of 5 is dropped without an error, both items are
  // popped, and x on the object keeps its 9.
  h.PushReal(2);
  h.Run(Named("pop.v.v", "x", -9));
  EXPECT_EQ(h.Depth(), 0u);
  EXPECT_EQ(Read(o, "x"), 9.0);
  EXPECT_TRUE(errors.Empty()) << errors.Last();
}

TEST_F(VmObjectForms, ASetSlotOfTheVariableIsReadAndWrittenInPlace) {
  RunErrorCapture errors;
  LMObjectBase* o = JS_NewOrdinaryObject();
  ScriptValue* slot = o->GetSlot(0);  // user variable 100000
  ScriptValue_InitReal(slot, 1);
  // The same attribute alone made y read-only in the test above, yet a write through the slot is
  // expected to go through and to leave these flags as they were.
  slot->flags = JS_ATTR_ENUMERABLE;
  HandlerStack h;
  h.PushReal(9);
  h.PushV(ObjectValue(o));
  h.Run("pop.v.v $v$ inst=-9 id=100000");
  // The slot is fetched again instead of read through the earlier pointer, so the check does not
  // depend on the storage staying in place.
  EXPECT_EQ(o->GetSlot(0)->real, 9.0);
  EXPECT_EQ(o->GetSlot(0)->flags, JS_ATTR_ENUMERABLE);
  h.PushV(ObjectValue(o));
  h.Run("push.v $v$ inst=-9 id=100000");
  EXPECT_EQ(h.TopValue().real, 9.0);
  h.DropValue();
  EXPECT_TRUE(errors.Empty()) << errors.Last();
}

TEST_F(VmObjectForms, DeleteThroughATargetPushesItsOutcome) {
  RunErrorCapture errors;
  LMObjectBase* o = JS_NewOrdinaryObject();
  Put(o, "k", 3);
  ScriptValue fixed;
  ScriptValue_InitReal(&fixed, 1);
  JS_DefineNamed(o, "kept", &fixed, JS_ATTR_ENUMERABLE);  // not configurable
  for (const auto& [key, deleted] : std::vector<std::pair<const char*, bool>>{{"k", true}, {"kept", false}}) {
    HandlerStack h;
    h.PushStringValue(key);
    h.PushV(ObjectValue(o));
    // t2=8 turns the pop into a delete. No value lies below the key, and the outcome is pushed as
    // one value, nonzero if the property was deleted.
    h.Run("pop.v.v $k$ inst=-10 id=0 t2=8");
    ASSERT_EQ(h.Depth(), 16u) << key;
    EXPECT_EQ(h.TopValue().real != 0, deleted) << key;
    h.DropValue();
  }
  // -1 from Read means that k is gone, while the refused delete leaves kept at 1 and reports no
  // error.
  EXPECT_EQ(Read(o, "k"), -1.0);
  EXPECT_EQ(Read(o, "kept"), 1.0);
  EXPECT_TRUE(errors.Empty()) << errors.Last();
}

// A write and a delete of a named property (not a set slot) release nothing they did not make: a
// string written keeps its text for the property, and the object its other properties.
TEST_F(VmObjectForms, WritingOrDeletingANamedPropertyReleasesOnlyWhatItMade) {
  RunErrorCapture errors;
  LMObjectBase* o = JS_NewOrdinaryObject();
  Put(o, "y", 2);
  // Two rounds, so that the second write replaces a string the property already holds. Reading the
  // text back after the handler has finished would show a string released once too often.
  for (const char* text : {"first", "second"}) {
    HandlerStack h;
    h.PushStringValue(text);
    h.PushV(ObjectValue(o));
    h.Run(Named("pop.v.v", "x", -9));
    EXPECT_EQ(h.Depth(), 0u);
    ScriptValue v;
    ScriptValue_InitUndefined(&v);
    JS_GetProperty(o, &v, "x");
    ASSERT_EQ(v.Kind(), KIND_STRING) << text;
    EXPECT_STREQ(ScriptValue_GetText(&v), text);
    // JS_GetProperty gave this test its own value, which it must release itself.
    ScriptValue_Release(&v);
  }
  HandlerStack h;
  h.PushV(ObjectValue(o));
  h.Run(Named("pop.v.v", "x", -9) + " t2=8");
  ASSERT_EQ(h.Depth(), 16u);
  EXPECT_NE(h.TopValue().real, 0);
  h.DropValue();
  EXPECT_EQ(Read(o, "x"), -1.0);
  // y was never touched by the writes or the delete; finding it unchanged shows that the object's
  // other properties survived.
  EXPECT_EQ(Read(o, "y"), 2.0);
  EXPECT_TRUE(errors.Empty()) << errors.Last();
}

// A native function for the call test. Each argument is weighted by its position plus one, so
// swapped arguments change the sum: 2 and 3 give 2 + 6 = 8, while 3 and 2 would give 7.
void SumWithThis(ScriptValue* result, CInstance* self, CInstance*, int argc, ScriptValue* args) {
  double sum = 0;
  for (int i = 0; i < argc; ++i) sum += args[i].real * (i + 1);
  // The this value's "base" joins the sum, so a test sees which object ran as this.
  sum += Read(reinterpret_cast<LMObjectBase*>(self), "base");
  ScriptValue_SetReal(result, sum);
}

TEST_F(VmObjectForms, CallOfAFunctionValue) {
  LMObjectBase* self = JS_NewOrdinaryObject();
  Put(self, "base", 100);
  LMObjectBase* function = JS_NewNativeFunction(&SumWithThis, 2, false);
  {
    RunErrorCapture errors;
    HandlerStack h;
    // A call expects its arguments pushed last to first, then the this object, then the function
    // on top. The field gives the number of arguments, here 2.
    h.PushReal(3);  // argument 1
    h.PushReal(2);  // argument 0, on top of the arguments
    h.PushV(ObjectValue(self));
    h.PushV(ObjectValue(function));
    h.Run("call.v byte=153 field=2");
    EXPECT_TRUE(errors.Empty()) << errors.Last();
    // The arguments, the this object and the function have all been taken, leaving the one result.
    ASSERT_EQ(h.Depth(), 16u);
    EXPECT_EQ(h.TopValue().real, 100 + 2 + 3 * 2);
    h.DropValue();
  }
  ScriptValue unset;
  ScriptValue_InitUnset(&unset);
  struct Case {
    ScriptValue target;
    const char* error;
  };
  LMObjectBase* plain = JS_NewOrdinaryObject();
  ScriptValue real;
  ScriptValue_InitReal(&real, 1);
  // Three targets that cannot be called, each with its own text: an unset value, a number, and an
  // object that is not a function.
  for (const Case& c : {Case{unset, "ReferenceError: Invalid callv target"}, Case{real, "TypeError: Invalid callv target #2"},
                        Case{ObjectValue(plain), "TypeError: Invalid callv target #1"}}) {
    RunErrorCapture errors;
    HandlerStack h;
    h.PushV(ObjectValue(self));
    h.PushV(c.target);
    h.Run("call.v byte=153 field=0");
    ASSERT_FALSE(errors.Empty()) << c.error;
    EXPECT_NE(errors.Last().find(c.error), std::string::npos) << errors.Last();
    JS_ResetExceptionState();
  }
}

}  // namespace
