// Array, Boolean, Date and JSON members of the object runtime's core.
#include <gtest/gtest.h>
#include <json-c/json.h>

#include <cmath>
#include <string>
#include <vector>

#include "js_fixture.h"
#include "object/builtins_js.h"
#include "object/js_array.h"
#include "object/js_json.h"
#include "object/js_radix_date.h"

namespace {

using Bodies = JsRuntime;

// An integer's digits come most significant first, whatever their count (odd and even, none of
// them reading the same both ways).
TEST(IntegerDigits, ComeMostSignificantFirst) {
  // Zero yields no digits at all, so a caller that wants "0" has to supply it. The digits above 9
  // are lower-case letters: 1234 in radix 16 is 4*256 + 13*16 + 2, hence "4d2", and 35 in radix 36
  // is the single digit "z".
  const struct {
    double x;
    int32_t radix;
    const char* digits;
  } rows[] = {{0, 10, ""},      {7, 2, "111"},       {10, 2, "1010"},    {1234, 16, "4d2"},
              {35, 36, "z"},    {36, 36, "10"},      {123456, 10, "123456"}, {12345, 10, "12345"}};
  for (const auto& r : rows) {
    char out[64];
    ASSERT_TRUE(JS_IntegerDigits(out, sizeof out, r.x, r.radix)) << r.x;
    EXPECT_STREQ(r.digits, out) << r.x << " in " << r.radix;
  }
}

// The puts on "length" reach the array's setter through the ordinary property path, while the end
// of the test calls the setter and getter bodies directly, with an object that could not get there
// by its own properties.
TEST_F(Bodies, TheArrayLengthSetterShrinksAndGrows) {
  LMObjectBase* array = NewArray({TestValue("a"), TestValue("b"), TestValue("c"), TestValue("d")});
  TestValue two(2);
  EXPECT_EQ(0, JS_PutValue(array, &two.v, "length", true));
  EXPECT_EQ(2.0, Get(array, "length").Real());
  // Shrinking cuts the capacity along with the count, so the room of the dropped slots is not kept
  // for later growth.
  EXPECT_EQ(2, JS_ElementStore(array)->slotCapacity);
  TestValue six(6);
  JS_PutValue(array, &six.v, "length", true);
  EXPECT_EQ(6.0, Get(array, "length").Real());
  EXPECT_EQ("b", Get(array, "1").Text());
  // Slots 2 to 5 are new. Reading undefined here also shows that the "c" and "d" dropped by the
  // shrink do not come back when the array grows again.
  EXPECT_EQ(KIND_UNDEFINED, Get(array, "2").Kind());
  EXPECT_EQ(KIND_UNDEFINED, Get(array, "5").Kind());
  // Past the store limit: RangeError, nothing allocated, the length kept.
  TestValue huge(4294967295.0);
  // 4294967295 is the largest 32-bit unsigned value, so it passes as a length; it is the store's
  // own, much lower limit that refuses it.
  JS_PutValue(array, &huge.v, "length", true);
  EXPECT_EQ("RangeError: Unable to resize array", TakeException());
  EXPECT_EQ(6.0, Get(array, "length").Real());
  // Not an Array: nothing happens.
  LMObjectBase* plain = NewObject();
  Call(&JS_Array_SetLength, plain, {TestValue(3)});
  // The getter answers 0 for an object that is no Array, and neither call is expected to throw.
  EXPECT_EQ(0.0, Call(&JS_Array_GetLength, plain, {}).Real());
}

TEST_F(Bodies, IndexOfAndLastIndexOf) {
  LMObjectBase* array = NewArray({TestValue(1), TestValue(2), TestValue(1)});
  struct Case {
    JS_NativeBody body;
    std::vector<TestValue> args;
    double result;
  } cases[] = {
      {&F_JS_ArrayIndexOf, {TestValue(1)}, 0},
      {&F_JS_ArrayIndexOf, {TestValue(1), TestValue(1)}, 2},
      {&F_JS_ArrayIndexOf, {TestValue(1), TestValue(-1)}, -1},  // a negative start finds nothing
      {&F_JS_ArrayIndexOf, {TestValue("1")}, -1},               // strict equality
      {&F_JS_ArrayIndexOf, {}, -1},
      {&F_JS_ArrayLastIndexOf, {TestValue(1)}, 2},
      {&F_JS_ArrayLastIndexOf, {TestValue(2), TestValue(100)}, 1},  // from the last element
      {&F_JS_ArrayLastIndexOf, {TestValue(1), TestValue(1)}, 0},
      {&F_JS_ArrayLastIndexOf, {TestValue(1), TestValue(-1)}, -1},
  };
  // Neither search changes the array, so one array serves all the rows. The result must be of kind
  // real even when it is a whole index.
  for (Case& c : cases) {
    TestValue r = Call(c.body, array, c.args);
    EXPECT_EQ(KIND_REAL, r.Kind());
    EXPECT_EQ(c.result, r.Real());
  }
  // An empty array has no slot to compare, so even a search for undefined finds nothing.
  EXPECT_EQ(-1.0, Call(&F_JS_ArrayIndexOf, NewArray({}), {Undefined()}).Real());
  // Called on something that is no Array: TypeError, never a read of slot 1 as a store.
  // An Arguments object has a store in slot 1, and is still no Array.
  TestValue argumentsObject;
  std::vector<ScriptValue> passed(1);
  ScriptValue_InitReal(&passed[0], 1);
  JS_CreateArgumentsObject(&argumentsObject.v, nullptr, 1, passed.data(), true);
  LMObjectBase* fake = argumentsObject.v.obj;
  // This is a precondition of the loop below: if the arguments object had no store, the TypeError
  // could come from a missing store and would say nothing about the check of the class.
  ASSERT_NE(nullptr, JS_ElementStore(fake));
  JS_NativeBody bodies[] = {&F_JS_ArrayIndexOf, &F_JS_ArrayLastIndexOf, &F_JS_ArrayUnshift};
  // The argument 1 equals the one value the arguments object holds, so a search that went by the
  // store alone would answer 0 instead of throwing, and unshift would insert into it.
  for (JS_NativeBody body : bodies) {
    Call(body, fake, {TestValue(1)});
    EXPECT_EQ("TypeError: NoMessage", TakeException());
  }
}

TEST_F(Bodies, UnshiftPutsTheArgumentsFirst) {
  LMObjectBase* array = NewArray({TestValue(8), TestValue(9)});
  TestValue r = Call(&F_JS_ArrayUnshift, array, {TestValue(1), TestValue(2)});
  EXPECT_EQ(4.0, r.Real());
  EXPECT_EQ((std::vector<double>{1, 2, 8, 9}), Elements(array));
  EXPECT_EQ((std::vector<std::string>{"0", "1", "2", "3"}), ForIn(array));
  // With no arguments nothing moves and the result is the present length.
  EXPECT_EQ(4.0, Call(&F_JS_ArrayUnshift, array, {}).Real());
  // A store at the limit refuses to grow: RangeError, the array unchanged.
  LMObjectBase* store = JS_ElementStore(array);
  // Only the count is changed, which makes the store look full without allocating that many slots.
  // The real count has to be back before anything walks the elements, as Elements does below, or
  // the walk would run past the slots that exist.
  int32_t realCount = store->slotCount;
  store->slotCount = static_cast<int32_t>(JS_ARRAY_STORE_LIMIT);
  Call(&F_JS_ArrayUnshift, array, {TestValue(0)});
  store->slotCount = realCount;
  EXPECT_EQ("RangeError: Unable to resize array", TakeException());
  EXPECT_EQ((std::vector<double>{1, 2, 8, 9}), Elements(array));
}

TEST_F(Bodies, ArrayIsArrayToStringAndBoolean) {
  LMObjectBase* array = NewArray({TestValue(1)});
  EXPECT_EQ(1.0, Call(&F_JS_ArrayIsArray, nullptr, {Obj(array)}).Real());
  EXPECT_EQ(0.0, Call(&F_JS_ArrayIsArray, nullptr, {Obj(NewObject())}).Real());
  // A missing argument counts as no Array and does not throw.
  EXPECT_EQ(0.0, Call(&F_JS_ArrayIsArray, nullptr, {}).Real());
  // No join on the chain: Object.prototype.toString's text.
  EXPECT_EQ("[object Array]", Call(&F_JS_ArrayToString, array, {}).Text());
  // The method is defined on the array itself, so the same call that just fell back to the general
  // text now finds a join and hands back its result.
  JS_NativeBody join = [](ScriptValue* r, CInstance*, CInstance*, int, ScriptValue*) { ScriptValue_SetString(r, "joined"); };
  Define(array, "join", Obj(JS_NewNativeFunction(join, 0, false)), JS_ATTR_WRITABLE);
  EXPECT_EQ("joined", Call(&F_JS_ArrayToString, array, {}).Text());
  TestValue f = Call(&F_JS_Boolean, nullptr, {});
  EXPECT_EQ(KIND_BOOL, f.Kind());
  EXPECT_EQ(0.0, f.Real());
  EXPECT_EQ(1.0, Call(&F_JS_Boolean, nullptr, {TestValue("x")}).Real());
}

TEST_F(Bodies, DateParseRows) {
  const double day = 86400000.0;
  // Months count from 0, so 8 is September. JS_MakeDay gives whole days, and the factor turns them
  // into milliseconds.
  const double sept21 = JS_MakeDay(2017, 8, 21) * day;
  // 10:30:00.250 is 37800250 ms into the day. An offset of +02:00 takes 7200000 off, giving
  // 30600250, and -01:30 adds 5400000. Month 13 rolls over into January of the next year. Text
  // with no date in it gives 0, not NaN, and a sign with no digits after it changes nothing.
  struct Case {
    const char* text;
    double time;
  } cases[] = {
      {"2017-09-21T10:30:00.250Z", sept21 + 37800250},
      {"2017-09-21T10:30:00.250+02:00", sept21 + 30600250},
      {"2017-09-21T10:30:00.250-01:30", sept21 + 37800250 + 5400000},
      {"2017-13", JS_MakeDay(2018, 0, 1) * day},
      {"hello", 0},
      {"", 0},
      {"2017-09-21T10:30:00+02:00", sept21 + 37800000},  // no milliseconds: the offset is not read
      {"2017-9-21", JS_MakeDay(2017, 0, 1) * day},         // a one-digit month stops the parse
      {"2017-09-21T10:3\xE2\x82", sept21 + 36000000},       // cut, invalid UTF-8
      {"1999-12-31T23:59:59.999+", JS_MakeDay(1999, 11, 31) * day + 86399999},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.time, Call(&F_JS_DateParse, nullptr, {TestValue(c.text)}).Real()) << c.text;
  }
}

TEST_F(Bodies, DateUtcAndTheConstructor) {
  const double day = 86400000.0;
  // A year of 99 is read as 1999, while 100 is taken as it stands; the two rows mark the edge of
  // the two-digit rule.
  EXPECT_EQ(JS_MakeDay(1999, 0, 1) * day, Call(&F_JS_DateUTC, nullptr, {TestValue(99), TestValue(0)}).Real());
  EXPECT_EQ(JS_MakeDay(100, 0, 1) * day, Call(&F_JS_DateUTC, nullptr, {TestValue(100), TestValue(0)}).Real());
  EXPECT_EQ(JS_MakeDay(1900, 0, 1) * day, Call(&F_JS_DateUTC, nullptr, {}).Real());
  // A year that is not a number, and one too far away for a time value, both give NaN instead of
  // an exception.
  EXPECT_TRUE(std::isnan(Call(&F_JS_DateUTC, nullptr, {TestValue(std::nan("")), TestValue(0)}).Real()));
  EXPECT_TRUE(std::isnan(Call(&F_JS_DateUTC, nullptr, {TestValue(1e9), TestValue(0)}).Real()));
  // The host's calendar clock is fixed at 1,700,000,000 seconds.
  EXPECT_EQ(1.7e12, Call(&F_JS_DateNow, nullptr, {}).Real());
  // The constructor chooses by its arguments: none takes the clock (1,700,000,000 s is 1.7e12 ms),
  // one text is parsed, one number is the time itself, and several are the parts of a date.
  TestValue now = Call(&JS_Date_Construct, nullptr, {});
  EXPECT_STREQ("Date", JS_GetClass(now.v.obj));
  EXPECT_EQ(1.7e12, Get(now.v.obj, "[[PrimitiveValue]]").Real());
  TestValue parsed = Call(&JS_Date_Construct, nullptr, {TestValue("1970-01-02")});
  EXPECT_EQ(day, Get(parsed.v.obj, "[[PrimitiveValue]]").Real());
  TestValue number = Call(&JS_Date_Construct, nullptr, {TestValue(5)});
  EXPECT_EQ(5.0, Get(number.v.obj, "[[PrimitiveValue]]").Real());
  // Month 1 is February, and 2000 is a leap year, so the 29th exists. The hour 1.5 is cut to 1,
  // which adds 3600000 ms to the midnight of that day.
  TestValue parts = Call(&JS_Date_Construct, nullptr, {TestValue(2000), TestValue(1), TestValue(29), TestValue(1.5)});
  EXPECT_EQ(951782400000.0 + 3600000, Get(parts.v.obj, "[[PrimitiveValue]]").Real());
  EXPECT_EQ(JS_GetPrototype(parts.v.obj), g_JSCells.datePrototype);
  // As a function it gives the Date's text (here Object.prototype.toString's, the Date prototype being bare).
  EXPECT_EQ("[object Date]", Call(&F_JS_Date, nullptr, {}).Text());
}

TEST_F(Bodies, JsonMembersAndNesting) {
  json_object* root = json_tokener_parse(R"({"a": 1, "b": [1, 2], "c": null, "d": {"e": "x", "f": true}, "g": 2.5})");
  ASSERT_NE(nullptr, root);
  TestValue out;
  ASSERT_TRUE(JS_ObjectFromJson(root, &out.v));
  // The tree is released before any member is read, so the values made from it, the text "x"
  // included, must not depend on it.
  json_object_put(root);
  LMObjectBase* o = out.v.obj;
  EXPECT_EQ(1.0, Get(o, "a").Real());
  // An array member is not converted: it arrives as the number 0. The null member reads back as
  // KIND_UNSET, and true, further down, as the number 1.
  EXPECT_EQ(KIND_REAL, Get(o, "b").Kind());
  EXPECT_EQ(0.0, Get(o, "b").Real());
  EXPECT_EQ(KIND_UNSET, Get(o, "c").Kind());
  EXPECT_EQ(2.5, Get(o, "g").Real());
  TestValue d = Get(o, "d");
  ASSERT_EQ(KIND_OBJECT, d.Kind());
  EXPECT_EQ("x", Get(d.v.obj, "e").Text());
  EXPECT_EQ(1.0, Get(d.v.obj, "f").Real());
  EXPECT_EQ(JS_ATTR_ALL, Own(o, "a").flags);
  // Nested deeper than the limit: an error, not a deep recursion.
  json_object* deep = json_object_new_object();
  json_object* inner = deep;
  for (int i = 0; i < JS_JSON_MAX_DEPTH + 5; ++i) {
    json_object* next = json_object_new_object();
    // Adding hands the ownership of next to inner, so the single put on deep releases the whole
    // chain.
    json_object_object_add(inner, "n", next);
    inner = next;
  }
  TestValue none;
  EXPECT_FALSE(JS_ObjectFromJson(deep, &none.v));
  // A refused conversion leaves the result undefined, with no half-built object in it.
  EXPECT_TRUE(none.IsUndefined());
  json_object_put(deep);
  // Members named like internal properties are left out: outside text cannot change the
  // prototype, the class or the hooks.
  json_object* internal = json_tokener_parse(R"({"[[Prototype]]": 1, "[[Class]]": "Array", "[[": 2, "ok": 3})");
  TestValue guarded;
  ASSERT_TRUE(JS_ObjectFromJson(internal, &guarded.v));
  json_object_put(internal);
  EXPECT_STREQ("Object", JS_GetClass(guarded.v.obj));
  EXPECT_EQ(g_JSCells.objectPrototype, JS_GetPrototype(guarded.v.obj));
  EXPECT_EQ(2.0, Get(guarded.v.obj, "[[").Real());  // two characters are no internal name
  EXPECT_EQ(3.0, Get(guarded.v.obj, "ok").Real());
  json_object* array = json_tokener_parse("[1]");
  // The outermost value must be a JSON object; an array there is refused.
  EXPECT_FALSE(JS_ObjectFromJson(array, &none.v));
  json_object_put(array);
}

TEST_F(Bodies, JsonStringifyPrintsOwnEnumerableMembers) {
  LMObjectBase* o = NewObject();
  Define(o, "n", TestValue(1.5), JS_ATTR_ALL);
  Define(o, "s", TestValue("t"), JS_ATTR_ALL);
  // Without the enumerable attribute the member stays out of the text, which is why two members
  // are counted below and not three.
  Define(o, "hidden", TestValue(1), JS_ATTR_WRITABLE);
  TestValue text = Call(&F_JS_JsonStringify, nullptr, {Obj(o)});
  // Parsing the text again keeps the test independent of spacing and member order.
  json_object* back = json_tokener_parse(text.Text().c_str());
  ASSERT_NE(nullptr, back) << text.Text();
  EXPECT_EQ(2, json_object_object_length(back));
  json_object* n = nullptr;
  ASSERT_TRUE(json_object_object_get_ex(back, "n", &n));
  EXPECT_EQ(1.5, json_object_get_double(n));
  json_object_put(back);
  // A value that is no object gives undefined, not the text "3".
  EXPECT_TRUE(Call(&F_JS_JsonStringify, nullptr, {TestValue(3)}).IsUndefined());
}

TEST(JsJsonScalars, ValueToJsonAndBack) {
  struct Case {
    TestValue value;
    json_type type;
  } cases[] = {{TestValue(2.5), json_type_double}, {TestValue::Int32(7), json_type_int},
               {TestValue::Int64(1LL << 33 | 5), json_type_int}, {TestValue::Bool(true), json_type_boolean},
               {TestValue("s"), json_type_string}, {TestValue(), json_type_object}};
  for (Case& c : cases) {
    // The caller owns the returned json object and has to put it.
    json_object* j = ScriptValue_ToJson(&c.value.v);
    EXPECT_EQ(c.type, json_object_get_type(j));
    json_object_put(j);
  }
  // 1LL << 33 | 5 is 8589934597, whose low 32 bits are 5. json_object_get_int clamps a value that
  // is too large, so reading 5 shows that the conversion had already cut the number to 32 bits.
  json_object* low = ScriptValue_ToJson(TestValue::Int64(1LL << 33 | 5).get());
  EXPECT_EQ(5, json_object_get_int(low));
  json_object_put(low);
  // json-c represents JSON null as a null pointer, so this is a result and not a failure.
  EXPECT_EQ(nullptr, ScriptValue_ToJson(TestValue::OfKind(KIND_NULL).get()));
  TestValue out;
  json_object* b = json_object_new_boolean(1);
  Json_ToScriptValue(b, &out.v);
  // The kind does not survive the way back: a JSON boolean becomes a real, here 1.
  EXPECT_EQ(KIND_REAL, out.Kind());
  EXPECT_EQ(1.0, out.Real());
  json_object_put(b);
  // The value still holds 1 from the call before, so this also shows that a null input overwrites
  // the result.
  Json_ToScriptValue(nullptr, &out.v);
  EXPECT_TRUE(out.IsUndefined());
}

}  // namespace
