// The String built-in object: String objects and their characters, the constructor and
// fromCharCode, and the prototype methods, over UTF-16 units and UTF-8 bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/memory_manager.h"
#include "js_builtins_fixture.h"
#include "object/js_array.h"
#include "object/script_convert.h"

namespace {

class JsString : public JsBuiltins {
 protected:
  static TestValue NewString(const std::string& text) {
    return Builtin("@@new@@", {Get(g_pGlobal, "String"), TestValue(text)});
  }
  // Calls String.prototype's method on a new String object of the text.
  static TestValue On(const std::string& text, const char* method, std::vector<TestValue> args) {
    TestValue s = NewString(text);
    EXPECT_EQ(KIND_OBJECT, s.Kind()) << text;
    return Method(g_JSCells.stringPrototype, method, s.v.obj, std::move(args));
  }
  // A result as text: strings as they are, numbers in their ToString form, arrays as
  // "[a|b]", and a raised exception as "Name: message".
  static std::string Show(const TestValue& got) {
    const std::string thrown = TakeException();
    if (!thrown.empty()) return thrown;
    if (got.Kind() == KIND_OBJECT && JS_HasClass(got.v.obj, "Array")) {
      std::string out = "[";
      LMObjectBase* store = JS_ElementStore(got.v.obj);
      for (int32_t i = 0; store && i < store->slotCount; ++i) {
        if (i) out += "|";
        out += ScriptValue_GetText(&store->slots[i]) ? ScriptValue_GetText(&store->slots[i]) : "?";
      }
      return out + "]";
    }
    TestValue text;
    TestValue copy = got;
    JS_ToString(&text.v, &copy.v);
    return text.Text();
  }
};

// U+1F600 (four bytes, a surrogate pair), Cyrillic, and a lone high surrogate as three bytes.
const char* const kGrin = "\xF0\x9F\x98\x80";
const char* const kHigh = "\xED\xA0\xBD";

TEST_F(JsString, MethodRows) {
  struct Row {
    std::string text;
    const char* method;
    std::vector<TestValue> args;
    std::string want;
  };
  const Row rows[] = {
      // Surrogate halves: one code point above U+FFFF is two units.
      {kGrin, "charCodeAt", {TestValue(0)}, "55357"},
      {kGrin, "charCodeAt", {TestValue(1)}, "56832"},
      {kGrin, "charAt", {TestValue(0)}, kHigh},
      {kGrin, "slice", {TestValue(0), TestValue(2)}, kGrin},
      {kGrin, "substring", {TestValue(1)}, "\xED\xB8\x80"},
      {"abc", "charCodeAt", {TestValue(99)}, "0"},
      {"abc", "charCodeAt", {TestValue(-1)}, "0"},
      {"abc", "charAt", {TestValue(99)}, ""},
      {"abc", "charAt", {}, "a"},
      // Each end exactly: the last unit, one past it, one before the first.
      {"abc", "charAt", {TestValue(2)}, "c"},
      {"abc", "charAt", {TestValue(3)}, ""},
      {"abc", "charAt", {TestValue(-1)}, ""},
      {"abc", "charCodeAt", {TestValue(2)}, "99"},
      {"abc", "charCodeAt", {TestValue(3)}, "0"},
      {"abc", "concat", {TestValue(1), TestValue("d")}, "abc1d"},
      {"abcabc", "indexOf", {TestValue("c")}, "2"},
      {"abcabc", "indexOf", {TestValue("c"), TestValue(3)}, "5"},
      {"abcabc", "indexOf", {TestValue(""), TestValue(99)}, "6"},
      {"abcabc", "indexOf", {TestValue("x")}, "-1"},
      {"abcabc", "lastIndexOf", {TestValue("abc")}, "3"},
      {"abcabc", "lastIndexOf", {TestValue("abc"), TestValue(-5)}, "0"},
      {"abcabc", "lastIndexOf", {TestValue("c"), TestValue(-5)}, "-1"},
      {"abcabc", "lastIndexOf", {TestValue("abc"), TestValue(NAN)}, "3"},
      {"abcabc", "lastIndexOf", {TestValue("abc"), TestValue(2)}, "0"},
      {"ab", "lastIndexOf", {TestValue("abc")}, "-1"},
      {"b", "localeCompare", {TestValue("a")}, "1"},
      {"a", "localeCompare", {TestValue("\xC3\xA9")}, "-1"},
      {"a", "localeCompare", {TestValue("a")}, "0"},
      // Cyrillic: two-byte letters, one unit each, mapped by case.
      {"\xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82", "toUpperCase", {}, "\xD0\x9F\xD0\xA0\xD0\x98\xD0\x92\xD0\x95\xD0\xA2"},
      {"\xD0\x9F\xD0\xA0\xD0\x98", "toLowerCase", {}, "\xD0\xBF\xD1\x80\xD0\xB8"},
      {"\xD0\xBF\xD1\x80\xD0\xB8", "charCodeAt", {TestValue(2)}, "1080"},
      {"Mixed 1", "toUpperCase", {}, "MIXED 1"},
      {"ABC", "toLowerCase", {}, "abc"},
      // replace: the first occurrence only, by text; templates.
      {"a-b-c", "replace", {TestValue("-"), TestValue("+")}, "a+b-c"},
      {"abc", "replace", {TestValue("x"), TestValue("y")}, "abc"},
      {"abc", "replace", {TestValue("b"), TestValue("[$&]")}, "a[b]c"},
      {"abc", "replace", {TestValue("b"), TestValue("$1")}, "a$1c"},
      {"abc", "replace", {TestValue("b"), TestValue("x$")}, "ax$c"},
      {"abc", "replace", {TestValue("b"), TestValue("$$")}, "a$c"},
      {"abc", "replace", {TestValue("b"), TestValue("<$`|$'>")}, "a<a|c>c"},
      {"a.c", "replace", {TestValue(".")}, "aundefinedc"},
      // split over bytes.
      {"abc", "split", {TestValue("")}, "[a|b|c]"},
      {"a,b,c", "split", {TestValue(","), TestValue(2)}, "[a|b]"},
      {",a,", "split", {TestValue(",")}, "[|a|]"},
      {"a,b", "split", {}, "[a,b]"},
      {"a,b", "split", {TestValue(","), TestValue(0)}, "[]"},
      {"", "split", {TestValue("")}, "[]"},
      {"", "split", {TestValue(",")}, "[]"},
      {"a--b", "split", {TestValue("--")}, "[a|b]"},
      // trim: the listed spaces only.
      {" \t\n\r\f\xC2\xA0x y\xE2\x80\xA8 ", "trim", {}, "x y"},
      {"\x0bx", "trim", {}, "\x0bx"},
      {"\xEF\xBB\xBFx ", "trim", {}, "\xEF\xBB\xBFx"},
      {" \t ", "trim", {}, ""},
      {"", "trim", {}, ""},
      // slice and substring over units.
      {"hello", "slice", {TestValue(-3)}, "llo"},
      {"hello", "slice", {TestValue(1), TestValue(-1)}, "ell"},
      {"hello", "slice", {TestValue(3), TestValue(1)}, ""},
      {"hello", "substring", {TestValue(3), TestValue(1)}, "el"},
      {"hello", "substring", {TestValue(-2), TestValue(2)}, "he"},
      // Each method at the ends of its figures: exactly the length, one past, exactly minus it.
      {"abcabc", "indexOf", {TestValue("a"), TestValue(3)}, "3"},
      {"abcabc", "indexOf", {TestValue("a"), TestValue(4)}, "-1"},
      {"abcabc", "indexOf", {TestValue("abc"), TestValue(-5)}, "0"},
      {"abcabc", "indexOf", {TestValue("c"), TestValue(6)}, "-1"},
      {"abcabc", "lastIndexOf", {TestValue("c"), TestValue(5)}, "5"},
      {"abcabc", "lastIndexOf", {TestValue("c"), TestValue(4)}, "2"},
      {"abcabc", "lastIndexOf", {TestValue("abc"), TestValue(99)}, "3"},
      {"abcabc", "lastIndexOf", {TestValue(""), TestValue(2)}, "2"},
      {"abcabc", "lastIndexOf", {TestValue("")}, "6"},
      {"abcabc", "lastIndexOf", {TestValue("a"), TestValue(0)}, "0"},
      {"hello", "slice", {TestValue(-5)}, "hello"},
      {"hello", "slice", {TestValue(-6)}, "hello"},
      {"hello", "slice", {TestValue(-4)}, "ello"},
      {"hello", "slice", {TestValue(5)}, ""},
      {"hello", "slice", {TestValue(4)}, "o"},
      {"hello", "slice", {TestValue(0), TestValue(5)}, "hello"},
      {"hello", "slice", {TestValue(0), TestValue(-5)}, ""},
      {"hello", "slice", {TestValue(0), TestValue(-4)}, "h"},
      {"hello", "slice", {TestValue(2), TestValue(99)}, "llo"},
      {"hello", "substring", {TestValue(0), TestValue(5)}, "hello"},
      {"hello", "substring", {TestValue(0), TestValue(4)}, "hell"},
      {"hello", "substring", {TestValue(5)}, ""},
      {"hello", "substring", {TestValue(4)}, "o"},
      {"hello", "substring", {TestValue(1), TestValue(99)}, "ello"},
      {"hello", "substring", {TestValue(2), TestValue(2)}, ""},
      {"a,b,c", "split", {TestValue(","), TestValue(1)}, "[a]"},
      {"a,b,c", "split", {TestValue(","), TestValue(3)}, "[a|b|c]"},
      {"a,b,c", "split", {TestValue(","), TestValue(4)}, "[a|b|c]"},
      {"abc", "concat", {}, "abc"},
      {"hello", "match", {TestValue("l")}, "ReferenceError: unimplemented function"},
      {"hello", "toLocaleUpperCase", {}, "ReferenceError: unimplemented function"},
      {"h\xC3\xA9llo", "toString", {}, "h\xC3\xA9llo"},
  };
  for (const Row& r : rows) {
    TestValue got = On(r.text, r.method, r.args);
    EXPECT_EQ(r.want, Show(got)) << r.method << " on \"" << r.text << "\"";
  }
  // A script calling a method on a plain string value gets what the String object would answer,
  // through the call that makes no object; an unimplemented one is left to the ordinary call.
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.method) + " on plain \"" + r.text + "\"");
    TestValue function = Get(g_JSCells.stringPrototype, r.method);
    ASSERT_EQ(KIND_OBJECT, function.Kind());
    TestValue plain(r.text), got;
    std::vector<TestValue> args = r.args;
    std::vector<ScriptValue> argv(args.size());
    for (size_t i = 0; i < args.size(); ++i) argv[i] = args[i].v;
    const bool unimplemented = r.want.rfind("ReferenceError", 0) == 0;
    const bool handled = g_JSCells.stringCallOnPlain(&plain.v, function.v.obj, &got.v, int(argv.size()), argv.data());
    EXPECT_EQ(!unimplemented, handled);
    if (handled) {
      EXPECT_EQ(r.want, Show(got));
    }
  }
}

TEST_F(JsString, SplitStopsAtTheLimitOnEveryPush) {
  // "a,b,c" limit 1 gives one element even though more separators follow.
  EXPECT_EQ("[a]", Show(On("a,b,c", "split", {TestValue(","), TestValue(1)})));
  // A limit of 2^31 or more counts as unlimited.
  EXPECT_EQ("[a|b|c]", Show(On("a,b,c", "split", {TestValue(","), TestValue(4294967295.0)})));
}

// Each piece split off is a new text held by its array alone, so the array's end frees it.
TEST_F(JsString, SplitPiecesAreHeldByTheirArrayAlone) {
  struct Row {
    const char* text;
    std::vector<TestValue> args;
  };
  const std::vector<Row> rows = {{"a,b,c", {TestValue(",")}},
                                 {"abc", {TestValue("")}},
                                 {"a,b", {}},
                                 {",a,", {TestValue(",")}}};
  for (const Row& row : rows) {
    TestValue got = On(row.text, "split", row.args);
    ASSERT_EQ("", TakeException()) << row.text;
    ASSERT_TRUE(got.Kind() == KIND_OBJECT && JS_HasClass(got.v.obj, "Array")) << row.text;
    LMObjectBase* store = JS_ElementStore(got.v.obj);
    ASSERT_NE(nullptr, store) << row.text;
    ASSERT_GT(store->slotCount, 0) << row.text;
    for (int32_t i = 0; i < store->slotCount; ++i) {
      ASSERT_EQ(KIND_STRING, store->slots[i].Kind()) << row.text << " " << i;
      EXPECT_EQ(1, store->slots[i].str->refCount) << row.text << " " << i;
    }
  }
}

TEST_F(JsString, FromCharCodeRows) {
  LMObjectBase* string = Global("String");
  struct Row {
    std::vector<TestValue> units;
    std::string want;
  };
  const Row rows[] = {
      {{TestValue(0xD83D), TestValue(0xDE00)}, kGrin},
      {{TestValue(0x7F)}, "\x7F"},
      {{TestValue(0x7FF)}, "\xDF\xBF"},
      {{TestValue(0xFFFF)}, "\xEF\xBF\xBF"},
      {{TestValue(65536 + 65)}, "A"},
      {{TestValue(-65470.9)}, "B"},
      {{TestValue(0xD83D)}, kHigh},
      {{TestValue(0xD83D), TestValue(65)}, "A"},
      {{TestValue(0xDE00), TestValue(65)}, "\xED\xB8\x80" "A"},
      {{TestValue(72), TestValue(0), TestValue(73)}, "H"},
      {{TestValue(NAN)}, ""},
      {{}, ""},
  };
  for (const Row& r : rows) {
    TestValue got = Method(string, "fromCharCode", string, r.units);
    EXPECT_EQ(r.want, Show(got)) << r.units.size() << " units";
  }
  EXPECT_EQ(1.0, Length(Get(string, "fromCharCode").v.obj).Real());
}

TEST_F(JsString, ObjectsHoldTheirCharacters) {
  TestValue s = NewString("h\xD0\xB8");
  ASSERT_EQ(KIND_OBJECT, s.Kind());
  LMObjectBase* o = s.v.obj;
  EXPECT_EQ(g_JSCells.stringPrototype, JS_GetPrototype(o));
  EXPECT_EQ(2.0, Get(o, "length").Real());
  EXPECT_EQ("h", Get(o, "0").Text());
  EXPECT_EQ("\xD0\xB8", Get(o, "1").Text());
  // Own, enumerable, and only at canonical indexes below the count.
  ScriptValue own = Own(o, "1");
  EXPECT_EQ(KIND_STRING, own.Kind());
  EXPECT_EQ(JS_ATTR_ENUMERABLE, own.flags & JS_ATTR_ALL);
  EXPECT_EQ(KIND_UNDEFINED, Own(o, "2").Kind());
  EXPECT_EQ(KIND_UNSET, Own(o, "01").Kind());
  EXPECT_EQ(KIND_UNSET, Own(o, "-1").Kind());
  EXPECT_EQ(KIND_UNSET, Own(o, "x").Kind());
  std::vector<std::string> names = ForIn(o);
  for (const char* index : {"0", "1"}) EXPECT_NE(names.end(), std::find(names.begin(), names.end(), index)) << index;
  // The characters are read-only to [[DefineOwnProperty]]; a value stored over a placeholder
  // itself is read as stored.
  TestValue z("z");
  z.v.flags = JS_ATTR_ALL;
  EXPECT_EQ(JS_DEFINE_REJECTED, JS_DefineOwnProperty(o, "0", &z.v, false));
  JS_DefineNamed(o, "0", &z.v, JS_ATTR_ALL);
  EXPECT_EQ("z", Get(o, "0").Text());
  EXPECT_EQ("[object String]", Call(&F_JS_ObjectToString, o, {}).Text());
  EXPECT_EQ("h\xD0\xB8", Method(o, "toString", o, {}).Text());
  EXPECT_EQ("h\xD0\xB8", Method(o, "valueOf", o, {}).Text());
}

TEST_F(JsString, PrototypeConstructorAndCalls) {
  LMObjectBase* string = Global("String");
  LMObjectBase* proto = g_JSCells.stringPrototype;
  EXPECT_EQ(1.0, Length(string).Real());
  EXPECT_EQ(0.0, Length(proto).Real());
  EXPECT_EQ(proto, JS_PeekSlot(string, 0)->obj);
  EXPECT_EQ(0u, JS_PeekSlot(string, 0)->flags & JS_ATTR_ALL);
  EXPECT_EQ(string, Get(proto, "constructor").v.obj);
  EXPECT_EQ(g_JSCells.objectPrototype, JS_GetPrototype(proto));
  // The prototype's class has brackets, so it is not a String object.
  Method(proto, "toString", proto, {});
  EXPECT_EQ("TypeError: NoMessage", TakeException());
  struct MethodLength {
    const char* name;
    double length;
  };
  for (const MethodLength& m : {MethodLength{"charAt", 1}, MethodLength{"slice", 2}, MethodLength{"split", 2},
                                MethodLength{"trim", 0}, MethodLength{"replace", 1}}) {
    ScriptValue f = Own(proto, m.name);
    ASSERT_EQ(KIND_OBJECT, f.Kind()) << m.name;
    EXPECT_EQ(m.length, Length(f.obj).Real()) << m.name;
    EXPECT_EQ(JS_ATTR_WRITABLE | JS_ATTR_CONFIGURABLE, f.flags & JS_ATTR_ALL) << m.name;
  }
  EXPECT_EQ("", Method(g_pGlobal, "String", g_pGlobal, {}).Text());
  EXPECT_EQ("12", Method(g_pGlobal, "String", g_pGlobal, {TestValue(12)}).Text());
  TestValue empty = Builtin("@@new@@", {Obj(string)});
  ASSERT_EQ(KIND_OBJECT, empty.Kind());
  EXPECT_EQ(0.0, Get(empty.v.obj, "length").Real());
  // A number is wrapped by the real constructor and reads its methods.
  TestValue wrapped;
  TestValue text("xy");
  ASSERT_EQ(JS_CONVERT_OK, F_JS_ToObject(&wrapped.v, &text.v));
  EXPECT_EQ("XY", Method(wrapped.v.obj, "toUpperCase", wrapped.v.obj, {}).Text());
}

TEST_F(JsString, ThisIsConvertedOrTheMethodThrows) {
  // A plain object's text is "[object Object]".
  LMObjectBase* plain = NewObject();
  EXPECT_EQ("[", Method(g_JSCells.stringPrototype, "charAt", plain, {TestValue(0)}).Text());
  // An object with no way to a primitive: TypeError "NoMessage".
  LMObjectBase* bare = NewObject();
  JS_SetInternalObject(bare, "[[Prototype]]", nullptr);
  Method(g_JSCells.stringPrototype, "trim", bare, {});
  EXPECT_EQ("TypeError: NoMessage", TakeException());
  // new String of an unconvertible value.
  Builtin("@@new@@", {Get(g_pGlobal, "String"), Obj(bare)});
  EXPECT_EQ("TypeError: Could not convert argument to a string in new String", TakeException());
}

FakeMachine::Script g_Replacer;
std::vector<std::string> g_ReplacerSaw;

TEST_F(JsString, ReplaceWithAFunction) {
  g_ReplacerSaw.clear();
  g_Replacer.argumentCount = 3;
  g_Replacer.body = [](LMObjectBase*, ScriptValue* result, int argc, ScriptValue* args, LMObjectBase*) {
    for (int i = 0; i < argc; ++i) {
      TestValue text;
      JS_ToString(&text.v, &args[i]);
      g_ReplacerSaw.push_back(text.Text());
    }
    ScriptValue_SetReal(result, 42);
  };
  LMObjectBase* f = NewScriptFunction(&g_Replacer);
  EXPECT_EQ("x\xD0\xB8-42-y", Show(On("x\xD0\xB8-ab-y", "replace", {TestValue("ab"), Obj(f)})));
  EXPECT_EQ((std::vector<std::string>{"ab", "4", "x\xD0\xB8-ab-y"}), g_ReplacerSaw);
}

TEST_F(JsString, BadTextGivesAResultWithinTheText) {
  // Cut sequences, stray continuation bytes and lone surrogates through every method family.
  std::string longCut(5001, 'a');
  longCut.back() = '\xC3';
  const std::string texts[] = {"\xF0\x9F", "a\x80\x80z", "\xED\xA0\xBD\xED\xA0\xBD", "\xFF\xFE", longCut};
  for (const std::string& t : texts) {
    struct Call {
      const char* method;
      std::vector<TestValue> args;
    };
    const Call calls[] = {{"toUpperCase", {}}, {"toLowerCase", {}}, {"trim", {}}, {"split", {TestValue("")}},
                          {"replace", {TestValue("a"), TestValue("$'$`")}}, {"charAt", {TestValue(1)}}};
    for (const Call& c : calls) {
      TestValue got = On(t, c.method, c.args);
      EXPECT_EQ("", TakeException()) << c.method;
      EXPECT_TRUE(got.Kind() == KIND_STRING || got.Kind() == KIND_OBJECT) << c.method;
    }
  }
}

}  // namespace

namespace {

// Blocks the runner's memory holds in each of its pools, and its large bytes.
std::vector<int64_t> HeldBlocks() {
  std::vector<int64_t> held;
  for (int pool = 0; pool < 5; ++pool) {
    int64_t inUse = 0, free = 0;
    MemoryManager_PoolCounts(pool, &inUse, &free);
    held.push_back(inUse);
  }
  held.push_back(MemoryManager_LargeBytesInUse());
  return held;
}

// Every method that answers a text or a number gives back all it took: calling each of them
// ten times more over one String object holds no more of the runner's memory than calling once,
// and no more references to its text arguments.
// (A thrown error is an object, which the collector frees, so no throwing call is listed.)
TEST_F(JsString, EveryMethodGivesBackTheMemoryItTook) {
  struct Call {
    const char* method;
    std::vector<TestValue> args;
  };
  const std::vector<Call> calls = {
      {"toString", {}},         {"valueOf", {}},
      {"charAt", {TestValue(1)}}, {"charAt", {TestValue(-1)}},
      {"charCodeAt", {TestValue(2)}}, {"concat", {TestValue("x"), TestValue(5)}},
      {"indexOf", {TestValue("lo")}}, {"lastIndexOf", {TestValue("l"), TestValue(9)}},
      {"localeCompare", {TestValue("help")}}, {"replace", {TestValue("l"), TestValue("[$&$`$']")}},
      {"replace", {TestValue("zz"), TestValue("y")}}, {"slice", {TestValue(-3), TestValue(-1)}},
      {"substring", {TestValue(4), TestValue(1)}}, {"toLowerCase", {}},
      {"toUpperCase", {}},      {"trim", {}},
      {"charAt", {TestValue("1")}},
      {"replace", {TestValue("l"), Obj(JS_NewNativeFunction(
                                       [](ScriptValue* r, CInstance*, CInstance*, int, ScriptValue*) {
                                         ScriptValue_SetString(r, "R");
                                       },
                                       1, false))}},
  };
  TestValue s = NewString(" Hello, world ");
  ASSERT_EQ(KIND_OBJECT, s.Kind());
  auto round = [&] {
    for (const Call& c : calls) {
      std::vector<TestValue> args = c.args;
      TestValue got = Method(g_JSCells.stringPrototype, c.method, s.v.obj, std::move(args));
      TakeException();
    }
  };
  round();
  for (const Call& c : calls) {
    const std::vector<int64_t> one = HeldBlocks();
    std::vector<int32_t> references;
    for (const TestValue& a : c.args) references.push_back(a.Kind() == KIND_STRING ? a.v.str->refCount : 0);
    for (int i = 0; i < 10; ++i) {
      std::vector<TestValue> args = c.args;
      TestValue got = Method(g_JSCells.stringPrototype, c.method, s.v.obj, std::move(args));
    }
    EXPECT_EQ(one, HeldBlocks()) << c.method;
    for (size_t i = 0; i < c.args.size(); ++i) {
      if (c.args[i].Kind() == KIND_STRING) {
        EXPECT_EQ(references[i], c.args[i].v.str->refCount) << c.method << " argument " << i;
      }
    }
    EXPECT_EQ("", TakeException()) << c.method;
  }
}

}  // namespace
