// Property reads and method calls on a plain string, as script code makes them: each answers as the
// string's String object would, though no String object is made for them.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "object/builtins_js.h"
#include "object/js_function.h"
#include "object/js_object.h"
#include "object/script_object_table.h"
#include "object_runtime_vm.h"
#include "support/run_error_capture.h"
#include "variable/builtin_variable_table.h"

namespace {

// The class of the this a native function runs with, "none" without one.
void ThisClass(ScriptValue* result, CInstance* self, CInstance*, int, ScriptValue*) {
  const char* c = self ? JS_GetClass(JS_AsObject(self)) : nullptr;
  ScriptValue_SetString(result, c ? c : "none");
}

ScriptValue Text(const char* s) {
  ScriptValue v;
  ScriptValue_InitString(&v, s);
  return v;
}
ScriptValue Number(double d) {
  ScriptValue v;
  ScriptValue_InitReal(&v, d);
  return v;
}
ScriptValue Object(LMObjectBase* o) {
  ScriptValue v;
  ScriptValue_InitUndefined(&v);
  JS_SetObject(&v, o);
  return v;
}
ScriptValue Copy(const ScriptValue& v) {
  ScriptValue c;
  ScriptValue_CopyFresh(&c, &v);
  return c;
}

// A value as the tables give it: numbers bare, strings quoted, objects by their class.
std::string Describe(const ScriptValue& v) {
  char buffer[64];
  switch (v.Kind()) {
    case KIND_REAL:
      std::snprintf(buffer, sizeof buffer, "%g", v.real);
      return buffer;
    case KIND_BOOL: return v.real != 0 ? "true" : "false";
    case KIND_STRING: return "'" + std::string(ScriptValue_GetText(&v) ? ScriptValue_GetText(&v) : "") + "'";
    case KIND_UNDEFINED: return "undefined";
    case KIND_OBJECT: return std::string("object ") + (JS_GetClass(v.obj) ? JS_GetClass(v.obj) : "?");
    default: return "kind " + std::to_string(v.Kind());
  }
}

class VmPlainString : public ObjectRuntimeVm {
 protected:
  void SetUp() override {
    ObjectRuntimeVm::SetUp();
    // What a game may have added to String.prototype: a value, values under an index name and a
    // non-index name of digits, a getter, and a native function that is no String method.
    LMObjectBase* proto = g_JSCells.stringPrototype;
    ASSERT_NE(proto, nullptr);
    Define(proto, "extra", Number(7));
    Define(proto, "5", Number(55));
    Define(proto, "01", Number(1));
    Define(proto, "x", Number(3));
    Define(proto, "whoAmI", Object(JS_NewAccessorPair(&ThisClass, nullptr)));
    Define(proto, "thisClass", Object(JS_NewNativeFunction(&ThisClass, 0, false)));
  }
  static void Define(LMObjectBase* o, const char* name, ScriptValue v) {
    JS_DefineNamed(o, name, &v, JS_ATTR_ALL);
    ScriptValue_Release(&v);
  }

  // The target's property by key, as "push.v" of an -10 reference reads it (the value is owned).
  static ScriptValue Read(const ScriptValue& target, const char* key) {
    HandlerStack h;
    h.PushStringValue(key);  // the key lies below the target
    h.PushV(Copy(target));
    h.Run("push.v $k$ inst=-10 id=0");
    EXPECT_EQ(h.Depth(), 16u) << key;
    return h.TopValue();
  }
  // The target's method by key, called on it with the arguments as "call.v" runs it.
  static ScriptValue Call(const ScriptValue& target, const char* method, const std::vector<ScriptValue>& args) {
    ScriptValue function = Read(target, method);
    HandlerStack h;
    for (size_t i = args.size(); i-- > 0;) h.PushV(Copy(args[i]));  // argument 0 on top of them
    h.PushV(Copy(target));
    h.PushV(function);
    h.Run("call.v byte=153 field=" + std::to_string(args.size()));
    EXPECT_EQ(h.Depth(), 16u) << method;
    return h.TopValue();
  }
  // The String object of the text, which every row must answer alike.
  static ScriptValue StringObject(const char* text) {
    ScriptValue argument = Text(text), made;
    ScriptValue_InitUndefined(&made);
    JS_String_Construct(&made, nullptr, nullptr, 1, &argument);
    ScriptValue_Release(&argument);
    return made;
  }
};

TEST_F(VmPlainString, ReadsAnswerAsTheStringObjectWould) {
  struct Row {
    const char* text;
    const char* key;
    const char* expected;
  };
  const Row rows[] = {
      {"h\xC3\xA9llo", "length", "5"},
      {"\xF0\x9F\x98\x80", "length", "2"},  // one code point above 0xFFFF: two units
      {"", "length", "0"},
      {"h\xC3\xA9llo", "1", "'\xC3\xA9'"},
      {"h\xC3\xA9llo", "5", "undefined"},  // an index past the end is answered, not looked up
      {"h\xC3\xA9llo", "01", "1"},         // not the text of an index: String.prototype has it
      {"", "0", "undefined"},
      {"abc", "charCodeAt", "object Function"},
      {"abc", "hasOwnProperty", "object Function"},  // from Object.prototype, along the chain
      {"abc", "extra", "7"},
      {"abc", "nothing", "undefined"},
      {"abc", "[[Class]]", "'String'"},  // an internal name: the object's own record
      {"abc", "whoAmI", "'String'"},     // a getter's this is the String object
  };
  for (const Row& row : rows) {
    RunErrorCapture errors;
    ScriptValue plain = Text(row.text), object = StringObject(row.text);
    for (const ScriptValue* target : {&plain, &object}) {
      ScriptValue v = Read(*target, row.key);
      EXPECT_EQ(Describe(v), row.expected) << row.text << " [" << row.key << "] on " << Describe(*target);
      ScriptValue_Release(&v);
    }
    EXPECT_TRUE(errors.Empty()) << errors.Last();
    ScriptValue_Release(&plain);
    ScriptValue_Release(&object);
  }
  // A read by the name of a variable reference finds the prototype's value too.
  ScriptValue plain = Text("abc");
  HandlerStack h;
  h.PushV(Copy(plain));
  h.Run("push.v $x$ inst=-9 id=" + std::to_string(Variable_BuiltIn_Find("x")));
  EXPECT_EQ(Describe(h.TopValue()), "3");
  h.DropValue();
  ScriptValue_Release(&plain);
}

TEST_F(VmPlainString, MethodCallsAnswerAsOnTheStringObject) {
  ScriptValue replacer = Object(JS_NewNativeFunction(&ThisClass, 0, false));
  struct Row {
    const char* text;
    const char* method;
    std::vector<ScriptValue> args;
    const char* expected;
  };
  const Row rows[] = {
      {"h\xC3\xA9llo", "charCodeAt", {Number(1)}, "233"},
      {"h\xC3\xA9llo", "charCodeAt", {Number(99)}, "0"},
      {"\xF0\x9F\x98\x80", "charCodeAt", {Number(1)}, "56832"},  // the low surrogate
      {"h\xC3\xA9llo", "charAt", {Number(1)}, "'\xC3\xA9'"},
      {"h\xC3\xA9llo", "slice", {Number(1), Number(3)}, "'\xC3\xA9l'"},
      {"h\xC3\xA9llo", "indexOf", {Text("l")}, "2"},
      {"h\xC3\xA9llo", "toUpperCase", {}, "'H\xC3\x89LLO'"},
      {"h\xC3\xA9llo", "toString", {}, "'h\xC3\xA9llo'"},
      {"h\xC3\xA9llo", "valueOf", {}, "'h\xC3\xA9llo'"},
      {"a,b", "split", {Text(",")}, "object Array"},
      {"h\xC3\xA9llo", "concat", {Text("!")}, "'h\xC3\xA9llo!'"},
      // The replacement function's this is the String object.
      {"h\xC3\xA9llo", "replace", {Text("l"), replacer}, "'h\xC3\xA9Stringlo'"},
      // Functions that are no String method run with the String object as this.
      {"abc", "hasOwnProperty", {Text("length")}, "true"},
      {"abc", "thisClass", {}, "'String'"},
  };
  for (const Row& row : rows) {
    RunErrorCapture errors;
    ScriptValue plain = Text(row.text), object = StringObject(row.text);
    for (const ScriptValue* target : {&plain, &object}) {
      ScriptValue v = Call(*target, row.method, row.args);
      EXPECT_EQ(Describe(v), row.expected) << row.text << "." << row.method << " on " << Describe(*target);
      ScriptValue_Release(&v);
    }
    EXPECT_TRUE(errors.Empty()) << errors.Last();
    ScriptValue_Release(&plain);
    ScriptValue_Release(&object);
  }
  for (const Row& row : rows)
    for (ScriptValue a : row.args) ScriptValue_Release(&a);
}

TEST_F(VmPlainString, NoStringObjectIsMadeForReadsAndStringMethods) {
  ScriptValue plain = Text("h\xC3\xA9llo");
  const int32_t before = ObjectTable_Registered();
  for (const char* key : {"length", "1", "9", "extra", "charCodeAt"}) {
    ScriptValue v = Read(plain, key);
    ScriptValue_Release(&v);
  }
  for (const char* method : {"charCodeAt", "charAt", "toUpperCase", "indexOf", "toString"}) {
    ScriptValue v = Call(plain, method, {Number(1)});
    ScriptValue_Release(&v);
  }
  EXPECT_EQ(ObjectTable_Registered(), before);
  ScriptValue_Release(&plain);
}

TEST_F(VmPlainString, AWriteToAPlainStringIsLost) {
  RunErrorCapture errors;
  ScriptValue plain = Text("abc");
  HandlerStack h;
  h.PushReal(9);  // the value lies below the key and the target
  h.PushStringValue("extra");
  h.PushV(Copy(plain));
  h.Run("pop.v.v $k$ inst=-10 id=0");
  EXPECT_EQ(h.Depth(), 0u);
  ScriptValue v = Read(plain, "extra");
  EXPECT_EQ(Describe(v), "7");  // String.prototype's, unchanged
  ScriptValue_Release(&v);
  EXPECT_TRUE(errors.Empty()) << errors.Last();
  ScriptValue_Release(&plain);
}

// A method keeps the units of its text while argument conversions run other strings' methods.
void SliceStartOfOtherStrings(ScriptValue* result, CInstance*, CInstance*, int, ScriptValue*) {
  for (const char* s : {"one", "two", "three", "four", "five", "six"}) {
    ScriptValue text, argument, out;
    ScriptValue_InitString(&text, s);
    ScriptValue_InitReal(&argument, 0);
    ScriptValue_InitUndefined(&out);
    ScriptValue function;
    ScriptValue_InitUndefined(&function);
    JS_GetProperty(g_JSCells.stringPrototype, &function, "charCodeAt");
    EXPECT_TRUE(g_JSCells.stringCallOnPlain(&text, function.obj, &out, 1, &argument));
    EXPECT_EQ(out.real, s[0]);
    for (ScriptValue* v : {&text, &out, &function}) ScriptValue_Release(v);
  }
  ScriptValue_SetReal(result, 1);
}

TEST_F(VmPlainString, UnitsOutliveOtherStringsCallsDuringAMethod) {
  RunErrorCapture errors;
  LMObjectBase* start = JS_NewOrdinaryObject();
  ScriptValue valueOf = Object(JS_NewNativeFunction(&SliceStartOfOtherStrings, 0, false));
  JS_DefineNamed(start, "valueOf", &valueOf, JS_ATTR_ALL);
  ScriptValue_Release(&valueOf);
  ScriptValue plain = Text("h\xC3\xA9llo"), startValue = Object(start);
  ScriptValue v = Call(plain, "slice", {startValue, Number(3)});
  EXPECT_EQ(Describe(v), "'\xC3\xA9l'");
  EXPECT_TRUE(errors.Empty()) << errors.Last();
  for (ScriptValue* p : {&v, &plain, &startValue}) ScriptValue_Release(p);
}

}  // namespace
