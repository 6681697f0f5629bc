// The built-in objects as the game data's runtime flag creates them: the global object, its
// functions, the `qf` holder, the Object and Function objects, and the compiler-support builtins
// that exist whatever the flag says.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>
#include <utility>
#include <string>
#include <vector>

#include "code/builtin_table.h"
#include "js_builtins_fixture.h"
#include "object/builtins_js.h"
#include "object/global_object.h"
#include "object/js_array.h"
#include "object/js_radix_date.h"
#include "object/script_convert.h"
#include "variable/builtin_variable_table.h"
#include "variable/constants.h"

namespace {

// Starts a test game with the object runtime on or off, then reads the script-visible object graph
// back and compares prototypes, attributes, lengths, results and error texts with fixed figures.
// The fixture's helpers carry most checks: Get and Own read properties, Method, Call and Builtin
// run functions, and TakeException hands over the pending error as text, or an empty text when
// there is none. The set-up's results sit in the global g_JSCells, and errors wait in the global
// g_JSException, so a test takes or resets an error before its next step can be judged. The later
// fixture aliases name the same JsBuiltins class and only group the tests under other suite names.
struct CompilerBuiltin {
  const char* name;
  int argumentCount;
};
// Each figure is the count the table states, not a limit on what a call may pass: @@NewArray@@ is
// listed with 0 yet is called below with two values, and @@new@@ with 1 yet is called with a
// constructor and its argument.
const CompilerBuiltin kCompilerBuiltins[] = {
    {"$ERROR", 1},          {"ERROR", 1},
    {"testFailed", 1},      {"@@typeof@@", 1},
    {"@@new@@", 1},         {"@@delete@@", 1},
    {"@@try_hook@@", 2},    {"@@try_unhook@@", 0},
    {"@@throw@@", 1},       {"@@finish_catch@@", 0},
    {"@@finish_finally@@", 0}, {"@@script_ref@@", 0},
    {"@@instanceof@@", 2},  {"@@This@@", 0},
    {"@@Other@@", 0},       {"@@GlobalScope@@", 0},
    {"@@NewQSLArray@@", 0}, {"@@NewArray@@", 0},
    {"@@NewObject@@", 0},   {"@@NewProperty@@", 0},
    {"@@ForInIterator@@", 0}, {"@@ForInIteratorGetNext@@", 0},
    {"@@ForInIteratorDelete@@", 0},
};

// Shared by the flag-clear test and the flag-set test, so both states are held to the same list.
// The ASSERT leaves just this helper, not the calling test, and the names after the failing one
// then go unchecked.
void ExpectCompilerBuiltinsRegistered() {
  for (const CompilerBuiltin& c : kCompilerBuiltins) {
    // A negative index means the name was not found, so it has to be ruled out before
    // BuiltinTable_Entry is asked for that index.
    const int index = BuiltinTable_Find(c.name);
    ASSERT_GE(index, 0) << c.name;
    EXPECT_EQ(c.argumentCount, BuiltinTable_Entry(index)->argumentCount) << c.name;
    EXPECT_TRUE(BuiltinTable_Entry(index)->registrationFlag) << c.name;
  }
}

// Flag clear: the game's own case. No built-in object is made, the names still resolve.
TEST(JsBuiltinsFlagClear, NoObjectsYetTheCompilerBuiltinsResolve) {
  // The cells are global and outlive a test. Pointers left by a test that ran earlier in the same
  // process would make the null checks below fail, so they are blanked before the host starts.
  g_JSCells = JSBuiltinCells();
  TestGame game;
  game.AddRoom("rRoom");
  TestHost host;
  ASSERT_TRUE(host.Start(game));
  // The precondition for the rest: with the flag on, the set-up would fill the cells and the null
  // checks would be meaningless.
  EXPECT_FALSE(g_ObjectRuntimeOn);
  EXPECT_EQ(nullptr, g_JSCells.objectPrototype);
  EXPECT_EQ(nullptr, g_JSCells.functionPrototype);
  EXPECT_EQ(nullptr, g_JSCells.holder);
  EXPECT_EQ(nullptr, JS_FindNamed(g_pGlobal, "Object"));
  EXPECT_EQ(nullptr, JS_FindNamed(g_pGlobal, "parseInt"));
  ExpectCompilerBuiltinsRegistered();
}

TEST_F(JsBuiltins, CompilerBuiltinsAreRegisteredWithTheFlagSetToo) { ExpectCompilerBuiltinsRegistered(); }

TEST_F(JsBuiltins, PrototypeLinks) {
  LMObjectBase* objectProto = g_JSCells.objectPrototype;
  ASSERT_NE(nullptr, objectProto);
  // The chain ends in a stored null. That differs from a missing link, for which Own would answer
  // KIND_UNSET, as it does for an absent name elsewhere in these tests.
  EXPECT_EQ(KIND_NULL, Own(objectProto, "[[Prototype]]").Kind());
  EXPECT_EQ(objectProto, JS_GetPrototype(g_JSCells.functionPrototype));
  EXPECT_EQ(objectProto, JS_GetPrototype(g_pGlobal));
  EXPECT_EQ(objectProto, JS_GetPrototype(g_JSCells.holder));
  EXPECT_EQ(g_JSCells.functionPrototype, JS_GetPrototype(ObjectCtor()));
  EXPECT_EQ(g_JSCells.functionPrototype, JS_GetPrototype(FunctionCtor()));
  // The public "prototype" lives in slot 0 (the compiled game names the slot), attributes W C.
  for (auto [ctor, proto] : {std::pair{ObjectCtor(), objectProto}, std::pair{FunctionCtor(), g_JSCells.functionPrototype}}) {
    // The slot pointer is checked before it is read, and the flags are masked with JS_ATTR_ALL so
    // that just the attribute bits are compared. Writable and configurable without enumerable
    // keeps "prototype" out of a for-in walk.
    ScriptValue* slot = JS_PeekSlot(ctor, 0);
    ASSERT_NE(nullptr, slot);
    EXPECT_EQ(proto, slot->obj);
    EXPECT_EQ(JS_ATTR_WRITABLE | JS_ATTR_CONFIGURABLE, slot->flags & JS_ATTR_ALL);
  }
  // The links back from each prototype to its constructor. Together with slot 0 above they close
  // the circle constructor, prototype, constructor that scripts can follow in either direction.
  EXPECT_EQ(ObjectCtor(), Get(objectProto, "constructor").v.obj);
  EXPECT_EQ(FunctionCtor(), Get(g_JSCells.functionPrototype, "constructor").v.obj);
  EXPECT_EQ(ObjectCtor(), g_JSCells.objectConstructor.obj);
  // Object.getPrototypeOf(Function.prototype) is Object.prototype.
  EXPECT_EQ(objectProto, Method(ObjectCtor(), "getPrototypeOf", nullptr, {Obj(g_JSCells.functionPrototype)}).v.obj);
  // hasOwnProperty read through the global object is a function.
  TestValue has = Get(g_pGlobal, "hasOwnProperty");
  ASSERT_EQ(KIND_OBJECT, has.Kind());
  EXPECT_TRUE(JS_ObjectIsCallable(has.v.obj));
}

TEST_F(JsBuiltins, NothingOnObjectAndFunctionIsEnumerable) {
  EXPECT_TRUE(ForIn(ObjectCtor()).empty());
  EXPECT_TRUE(ForIn(FunctionCtor()).empty());
  EXPECT_TRUE(ForIn(g_JSCells.objectPrototype).empty());
  EXPECT_TRUE(ForIn(g_JSCells.functionPrototype).empty());
  // Membership is tested instead of the exact list, so other enumerable names on the global object
  // do not disturb the test.
  std::vector<std::string> globals = ForIn(g_pGlobal);
  for (const char* hidden : {"Object", "Function", "parseInt", "NaN", "undefined"})
    EXPECT_EQ(globals.end(), std::find(globals.begin(), globals.end(), hidden)) << hidden;
  for (const char* shown : {"qf", "global"})
    EXPECT_NE(globals.end(), std::find(globals.begin(), globals.end(), shown)) << shown;
  // The global object refers to itself by name: reading "global" on it gives the same object and
  // not a copy.
  EXPECT_EQ(g_pGlobal, Get(g_pGlobal, "global").v.obj);
}

// Pins the runtime's own stated lengths, several of which differ from the language standard:
// parseInt states 0 here where the standard says 2, and hasOwnProperty 0 where it says 1. Moving
// one of them to the standard's figure fails here.
TEST_F(JsBuiltins, StatedLengths) {
  struct Row {
    // A function instead of a pointer, so the object is looked up when the row is used. A lambda
    // without captures converts to this type.
    LMObjectBase* (*on)();
    const char* name;
    double length;
  };
  const Row rows[] = {
      {[] { return ObjectCtor(); }, nullptr, 1},
      {[] { return FunctionCtor(); }, nullptr, 0},
      {[] { return ObjectCtor(); }, "keys", 1},
      {[] { return ObjectCtor(); }, "defineProperty", 3},
      {[] { return ObjectCtor(); }, "getOwnPropertyDescriptor", 2},
      {[] { return ObjectCtor(); }, "getPrototypeOf", 1},
      {[] { return ObjectCtor(); }, "getOwnPropertyNames", 1},
      {[] { return ObjectCtor(); }, "create", 2},
      {[] { return ObjectCtor(); }, "defineProperties", 2},
      {[] { return ObjectCtor(); }, "seal", 1},
      {[] { return ObjectCtor(); }, "freeze", 1},
      {[] { return ObjectCtor(); }, "preventExtensions", 1},
      {[] { return ObjectCtor(); }, "isSealed", 1},
      {[] { return ObjectCtor(); }, "isFrozen", 1},
      {[] { return ObjectCtor(); }, "isExtensible", 1},
      {[] { return g_JSCells.functionPrototype; }, "apply", 1},
      {[] { return g_JSCells.functionPrototype; }, "call", 1},
      {[] { return g_JSCells.functionPrototype; }, nullptr, 0},
      {[] { return g_JSCells.objectPrototype; }, "hasOwnProperty", 0},
      {[] { return g_pGlobal; }, "parseInt", 0},
      {[] { return g_pGlobal; }, "Error", 0},
      {[] { return g_pGlobal; }, "EvalError", 0},
      {[] { return g_pGlobal; }, "RangeError", 0},
      {[] { return g_pGlobal; }, "ReferenceError", 0},
      {[] { return g_pGlobal; }, "SyntaxError", 0},
      {[] { return g_pGlobal; }, "TypeError", 0},
      {[] { return g_pGlobal; }, "URIError", 0},
      {[] { return g_JSCells.errorPrototype; }, "toString", 0},
      {[] { return g_pGlobal; }, "Boolean", 0},
      {[] { return g_pGlobal; }, "Number", 0},
      {[] { return g_pGlobal; }, "Date", 7},
  };
  for (const Row& r : rows) {
    LMObjectBase* o = r.on();
    // A null name means the object itself. The row with "defineProperty" first gets Object, then
    // reads that property and expects its length to be 3; the row with a null name and 1 measures
    // Object directly.
    if (r.name) o = Get(o, r.name).v.obj;
    ASSERT_NE(nullptr, o) << (r.name ? r.name : "(constructor)");
    EXPECT_EQ(r.length, Length(o).Real()) << (r.name ? r.name : "(constructor)");
  }
}

TEST_F(JsBuiltins, HolderHasOneEnumerableFunctionPerBuiltin) {
  LMObjectBase* holder = Get(g_pGlobal, "qf").v.obj;
  ASSERT_EQ(g_JSCells.holder, holder);
  const int first = BuiltinTable_Find("draw_sprite");
  ASSERT_GE(first, 0);
  // Three samples stand for the table: an ordinary game function, a compiler-support builtin, and
  // the last entry, which a loop ending one too early would miss.
  for (int index : {first, BuiltinTable_Find("@@new@@"), BuiltinTable_Count() - 1}) {
    const BuiltinEntry* e = BuiltinTable_Entry(index);
    ScriptValue own = Own(holder, e->name);
    ASSERT_EQ(KIND_OBJECT, own.Kind()) << e->name;
    // Enumerable alone means neither writable nor configurable, so a script can list the entry but
    // not assign over it or delete it.
    EXPECT_EQ(JS_ATTR_ENUMERABLE, own.flags & JS_ATTR_ALL) << e->name;
    EXPECT_EQ(static_cast<double>(e->argumentCount), Length(own.obj).Real()) << e->name;
    // The function object calls straight into the table's C++ body, so the pointer it keeps must
    // be the very one in the entry.
    EXPECT_EQ(reinterpret_cast<void*>(e->body), JS_GetInternalPointer(own.obj, "[[Call_Cpp]]")) << e->name;
  }
  // The constant "global" is left out of the holder.
  EXPECT_EQ(KIND_UNSET, Own(holder, "global").Kind());
}

// Rows from the constant table and the built-in variable table as the runner filled them: every
// constant but "global" is an enumerable own property of the holder with its value, every global
// built-in variable an enumerable accessor there; an instance's variable is not on it.
TEST_F(JsBuiltins, HolderHoldsEveryConstantWithItsValueAndEveryGlobalVariable) {
  LMObjectBase* holder = g_JSCells.holder;
  ASSERT_NE(nullptr, holder);
  int seen = 0;
  for (int32_t i = 0; i < Code_Constant_Count(); ++i) {
    const char* name = nullptr;
    const ScriptValue* value = nullptr;
    // The entry call answers through two out-pointers, and its result has to be true before either
    // is used.
    ASSERT_TRUE(Code_Constant_Entry(i, &name, &value)) << i;
    if (std::string(name) == "global") continue;
    ScriptValue own = Own(holder, name);
    // The kinds must agree before the payloads are compared, because the kind decides which field
    // is meaningful. A constant that is neither a number nor a text is checked by kind and
    // attributes alone.
    ASSERT_EQ(value->Kind(), own.Kind()) << name;
    EXPECT_EQ(JS_ATTR_ENUMERABLE, own.flags & JS_ATTR_ALL) << name;
    if (value->Kind() == KIND_REAL) {
      EXPECT_EQ(value->real, own.real) << name;
    } else if (value->Kind() == KIND_STRING) {
      // Texts are compared by content, since two equal texts need not share one buffer.
      EXPECT_STREQ(ScriptValue_GetText(value), ScriptValue_GetText(&own)) << name;
    }
    ScriptValue_Release(&own);
    ++seen;
  }
  // Guards against an empty pass: with no constants in the table the loop would check nothing and
  // still succeed.
  EXPECT_GT(seen, 0);
  int globals = 0;
  for (int32_t i = 0; i < Variable_BuiltIn_Count(); ++i) {
    const BuiltinVariableEntry* v = Variable_BuiltIn_Entry(i);
    // The table may hold places without an entry or a name; they have nothing to look up.
    if (!v || !v->name) continue;
    ScriptValue own = Own(holder, v->name);
    // Three cases. A global variable must be on the holder. An instance variable must be absent,
    // unless a builtin function or a constant has the same name, because the holder then rightly
    // carries that other entry. Such a shared name is left unjudged.
    if (BuiltinVariable_IsGlobalName(v->name)) {
      EXPECT_NE(KIND_UNSET, own.Kind()) << v->name;
      EXPECT_EQ(JS_ATTR_ENUMERABLE, own.flags & JS_ATTR_ALL) << v->name;
      ++globals;
    } else if (BuiltinTable_Find(v->name) < 0 && !Code_Constant_Find(v->name)) {
      EXPECT_EQ(KIND_UNSET, own.Kind()) << v->name;
    }
    ScriptValue_Release(&own);
  }
  EXPECT_GT(globals, 0);
}

// Serves as an address that differs from the real body. The test swaps it into the table and back,
// and does not call it.
void StandInBody(ScriptValue*, CInstance*, CInstance*, int, ScriptValue*) {}

// The holder's function objects are made when first read, yet every way of reading sees them as
// made at set-up: enumerable functions with the body and length the table had then.
TEST_F(JsBuiltins, HolderEntriesReadAsMadeAtSetUp) {
  LMObjectBase* holder = g_JSCells.holder;
  const int index = BuiltinTable_Find("draw_sprite");
  ASSERT_GE(index, 0);
  const BuiltinEntry* e = BuiltinTable_Entry(index);
  // Saved before the swap because it is needed twice: to restore the table, and as the body the
  // holder's function is expected to keep.
  const BuiltinFunction body = e->body;
  // A body changed after set-up (release mode does this) is not the holder's.
  BuiltinTable_ReplaceBody("draw_sprite", &StandInBody);
  // Listing names must show the entry even though its function object has not been made yet, and
  // this walk comes before the first read of it below.
  std::vector<std::string> names = ForIn(holder);
  EXPECT_NE(names.end(), std::find(names.begin(), names.end(), "draw_sprite"));
  TestValue f = Get(g_pGlobal, "qf");
  ASSERT_EQ(KIND_OBJECT, f.Kind());
  TestValue drawSprite = Get(holder, "draw_sprite");
  BuiltinTable_ReplaceBody("draw_sprite", body);
  ASSERT_EQ(KIND_OBJECT, drawSprite.Kind());
  EXPECT_EQ(reinterpret_cast<void*>(body), JS_GetInternalPointer(drawSprite.v.obj, "[[Call_Cpp]]"));
  EXPECT_EQ(static_cast<double>(e->argumentCount), Length(drawSprite.v.obj).Real());
  // Read again, it is the same object; its attributes stay enumerable only.
  EXPECT_EQ(drawSprite.v.obj, Get(holder, "draw_sprite").v.obj);
  EXPECT_EQ(JS_ATTR_ENUMERABLE, Own(holder, "draw_sprite").flags & JS_ATTR_ALL);
  // Described, defined over and deleted like any other entry.
  const char* other = BuiltinTable_Entry(BuiltinTable_Count() - 1)->name;
  // Describing an entry has to turn it into a function just as a plain read does: the descriptor's
  // "value" must be an object and not the raw pointer kept until then.
  TestValue description = Method(ObjectCtor(), "getOwnPropertyDescriptor", nullptr, {Obj(holder), TestValue(other)});
  ASSERT_EQ(KIND_OBJECT, description.Kind());
  EXPECT_EQ(KIND_OBJECT, Get(description.v.obj, "value").Kind());
  TestValue deleted;
  // The entry is not configurable, so the delete answers 0 and the read that follows still finds
  // the function.
  JS_Delete(holder, &deleted.v, BuiltinTable_Entry(0)->name, false);
  EXPECT_EQ(0.0, deleted.Real());
  EXPECT_EQ(KIND_OBJECT, Get(holder, BuiltinTable_Entry(0)->name).Kind());
}

// A pointer value on the holder just outside the set-up's entries (one entry before the first,
// one past the last, the table's own first and last builtins) is a pointer put there, not an
// entry: read, it stays the same pointer, while the first and last entries become functions.
TEST_F(JsBuiltins, APointerJustOutsideTheHoldersEntriesStaysAPointer) {
  LMObjectBase* holder = g_JSCells.holder;
  ASSERT_NE(nullptr, holder);
  const int count = BuiltinTable_Count();
  ASSERT_GE(count, 2);
  // JS_FindNamed gives the stored value as it lies, without turning it into a function, which is
  // why the kind is still KIND_PTR below. It has to come before any read through Get or Own, since
  // these replace the pointer with a function object.
  const ScriptValue* first = JS_FindNamed(holder, BuiltinTable_Entry(0)->name);
  const ScriptValue* second = JS_FindNamed(holder, BuiltinTable_Entry(1)->name);
  const ScriptValue* last = JS_FindNamed(holder, BuiltinTable_Entry(count - 1)->name);
  ASSERT_TRUE(first && second && last);
  ASSERT_EQ(KIND_PTR, first->Kind());
  ASSERT_EQ(KIND_PTR, second->Kind());
  ASSERT_EQ(KIND_PTR, last->Kind());
  // The entry type is not visible here, so its size is taken as the byte distance between two
  // neighbours. With a stride of s and n entries, the entries start at first, first + s, up to
  // first + (n - 1) * s, and the two probes lie at first - s and first + n * s.
  const ptrdiff_t stride = static_cast<const char*>(second->ptr) - static_cast<const char*>(first->ptr);
  ASSERT_GT(stride, 0);
  // The addresses are worked out and copied here, before the loop adds properties to the holder,
  // so the loop no longer needs the pointers into the holder's stored values.
  const struct {
    const char* name;
    const char* at;
  } rows[] = {
      {"dw_before_the_first", static_cast<const char*>(first->ptr) - stride},
      {"dw_past_the_last", static_cast<const char*>(last->ptr) + stride},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    ScriptValue v;
    v.i64 = 0;
    v.ptr = const_cast<char*>(r.at);
    v.flags = 0;
    v.kind = KIND_PTR;
    // Defined on the holder with the same enumerable attribute as a real entry, so that nothing
    // but the address tells the two apart.
    JS_DefineNamed(holder, r.name, &v, JS_ATTR_ENUMERABLE);
    const ScriptValue read = Own(holder, r.name);
    EXPECT_EQ(KIND_PTR, read.Kind());
    EXPECT_EQ(static_cast<const void*>(r.at), read.ptr);
  }
  // The other side of the bounds: the first and last real entries still become functions, so a
  // range check narrowed by one at either end fails here.
  EXPECT_EQ(KIND_OBJECT, Own(holder, BuiltinTable_Entry(0)->name).Kind());
  EXPECT_EQ(KIND_OBJECT, Own(holder, BuiltinTable_Entry(count - 1)->name).Kind());
}

// Every set-up's entries are kept for the run, and telling a pointer on the holder from an entry
// looks through all of them: however many set-ups came before (their list full to the last place
// or with room to spare), a pointer that is no entry reads back as the same pointer.
TEST_F(JsBuiltins, APointerOnTheHolderStaysAPointerAfterEveryCountOfSetUps) {
  // Just a distinct address that belongs to no entry. What it holds is not read.
  int marker = 0;
  // Each pass adds one more set-up to the kept list, so the lookup is tried at 130 successive list
  // lengths instead of one chosen size. The trace names the pass that failed.
  for (int setUp = 0; setUp < 130; ++setUp) {
    SCOPED_TRACE(setUp);
    // Blanking the cells before the set-up makes it build a new holder. The holder pointer is
    // therefore read again in each pass, as the one from the pass before is no longer current.
    g_JSCells = JSBuiltinCells();
    JS_InitBuiltinObjects();
    LMObjectBase* holder = g_JSCells.holder;
    ASSERT_NE(nullptr, holder);
    ScriptValue v;
    v.i64 = 0;
    v.ptr = &marker;
    v.flags = 0;
    v.kind = KIND_PTR;
    JS_DefineNamed(holder, "dw_a_pointer", &v, JS_ATTR_ENUMERABLE);
    const ScriptValue read = Own(holder, "dw_a_pointer");
    ASSERT_EQ(KIND_PTR, read.Kind());
    ASSERT_EQ(static_cast<void*>(&marker), read.ptr);
  }
}

// The text is "[object " plus the class plus "]". Function.prototype has the class "[[Function]]",
// brackets included, which gives the doubled brackets, while the Function constructor has the
// plain class "Function".
TEST_F(JsBuiltins, FunctionPrototypeClassAndEmptyBodies) {
  EXPECT_EQ("[object [[Function]]]", Call(&F_JS_ObjectToString, g_JSCells.functionPrototype, {}).Text());
  EXPECT_EQ("[object Function]", Call(&F_JS_ObjectToString, FunctionCtor(), {}).Text());
  TestValue out = Method(g_pGlobal, "Function", g_pGlobal, {TestValue(1)});
  EXPECT_EQ(KIND_UNDEFINED, out.Kind());
  EXPECT_EQ(KIND_UNDEFINED, Builtin("@@new@@", {Obj(FunctionCtor())}).Kind());
  EXPECT_EQ("", TakeException());
  // An unimplemented method still exists as a property and can be called; the call itself raises
  // the error.
  Method(g_JSCells.functionPrototype, "bind", g_JSCells.functionPrototype, {});
  EXPECT_EQ("ReferenceError: unimplemented function", TakeException());
}

// Results are those of a signed 32-bit integer: 4294967297 is 2^32 + 1 and wraps to 1, and
// 2147483648 is 2^31 and wraps to -2147483648. A radix outside 2 to 36 gives NaN, as for 37 and 1,
// and "zz" in radix 36 is 35 * 36 + 35 = 1295.
TEST_F(JsBuiltins, ParseIntRows) {
  struct Row {
    const char* text;
    int radix;  // 0: no radix argument
    double want;
  };
  // The sign is read before the 0x prefix, a prefix with no digit after it gives NaN, and trailing
  // letters are dropped as in "12abc". Tab, newline, form feed, carriage return and space are
  // skipped in front, the vertical tab is not. That row's literal is split because "\x0b5" would
  // be read as one longer hex escape.
  const Row rows[] = {
      {"  -0x1A", 0, -26}, {"0x1A", 16, 26}, {"12", 37, NAN},          {"12", 1, NAN},
      {"z", 0, NAN},       {"12abc", 0, 12}, {"4294967297", 0, 1},     {"2147483648", 0, -2147483648.0},
      {"\x0b" "5", 0, NAN}, {"\t\n\f\r 7", 0, 7}, {"+ff", 16, 255},     {"", 0, NAN},
      {"zz", 36, 1295},    {"0x", 0, NAN},
  };
  for (const Row& r : rows) {
    std::vector<TestValue> args{TestValue(r.text)};
    // Zero stands for leaving the argument out, so those rows run the path that works out the
    // radix from the text.
    if (r.radix) args.push_back(TestValue(r.radix));
    const double got = Call(&F_JS_ParseInt, nullptr, args).Real();
    // NaN is unequal to itself, so a row that wants it needs a separate test instead of EXPECT_EQ.
    if (std::isnan(r.want))
      EXPECT_TRUE(std::isnan(got)) << r.text << " radix " << r.radix << " gave " << got;
    else
      EXPECT_EQ(r.want, got) << r.text << " radix " << r.radix;
  }
  EXPECT_TRUE(std::isnan(Call(&F_JS_ParseInt, nullptr, {}).Real()));
}

// Too large a number becomes NaN here, not an infinity: "1e999" and "-1e999" both do. Too small a
// one, "1e-400", becomes 0. Leading blanks are skipped and the text after the number is ignored,
// so " 2.5xyz" gives 2.5.
TEST_F(JsBuiltins, ParseFloatRows) {
  struct Row {
    const char* text;
    double want;
  };
  const Row rows[] = {{"\t3.5", 3.5}, {"1e999", NAN}, {"-1e999", NAN}, {"abc", NAN}, {"1e-400", 0}, {" 2.5xyz", 2.5}};
  for (const Row& r : rows) {
    const double got = Call(&F_JS_ParseFloat, nullptr, {TestValue(r.text)}).Real();
    if (std::isnan(r.want))
      EXPECT_TRUE(std::isnan(got)) << r.text << " gave " << got;
    else
      EXPECT_EQ(r.want, got) << r.text;
  }
  EXPECT_TRUE(std::isnan(Call(&F_JS_ParseFloat, nullptr, {}).Real()));
}

TEST_F(JsBuiltins, GlobalValuesAndTests) {
  EXPECT_TRUE(std::isnan(Get(g_pGlobal, "NaN").Real()));
  EXPECT_EQ(INFINITY, Get(g_pGlobal, "Infinity").Real());
  EXPECT_EQ(KIND_UNDEFINED, Get(g_pGlobal, "undefined").Kind());
  // None of the three is writable, enumerable or configurable; a write over NaN or Infinity changes
  // nothing (an own undefined value counts as absent for a write, so "undefined" is not tried).
  for (const char* name : {"NaN", "Infinity", "undefined"}) EXPECT_EQ(0u, Own(g_pGlobal, name).flags & JS_ATTR_ALL) << name;
  for (const char* name : {"NaN", "Infinity"}) {
    TestValue five(5);
    // The last argument asks for a quiet refusal, so the write over a read-only value raises
    // nothing and has to be detected by reading the value again.
    JS_PutValue(g_pGlobal, &five.v, name, false);
    EXPECT_NE(5.0, Get(g_pGlobal, name).Real()) << name;
  }
  EXPECT_EQ(INFINITY, Get(g_pGlobal, "Infinity").Real());
  // The argument is converted to a number first: "x" converts to NaN and answers 1, while "12"
  // converts to 12 and answers 0.
  EXPECT_EQ(1.0, Method(g_pGlobal, "isNaN", g_pGlobal, {TestValue("x")}).Real());
  EXPECT_EQ(0.0, Method(g_pGlobal, "isNaN", g_pGlobal, {TestValue("12")}).Real());
  EXPECT_EQ(0.0, Method(g_pGlobal, "isFinite", g_pGlobal, {TestValue(INFINITY)}).Real());
  EXPECT_EQ(1.0, Method(g_pGlobal, "isFinite", g_pGlobal, {TestValue(3)}).Real());
  Method(g_pGlobal, "encodeURI", g_pGlobal, {TestValue("a")});
  EXPECT_EQ("ReferenceError: unimplemented function", TakeException());
}

// Walks the operand checks of @@new@@ and @@instanceof@@ with one bad operand at a time. The
// instanceof message ends in (2) when the right side holds no hook pointer, and in (1) when it
// holds a null one, so the number tells which check refused it.
TEST_F(JsBuiltins, NewAndInstanceOf) {
  TestValue made = Builtin("@@new@@", {Obj(ObjectCtor())});
  ASSERT_EQ(KIND_OBJECT, made.Kind());
  EXPECT_EQ(g_JSCells.objectPrototype, JS_GetPrototype(made.v.obj));
  EXPECT_EQ(1.0, Builtin("@@instanceof@@", {Obj(ObjectCtor()), made}).Real());
  EXPECT_EQ(0.0, Builtin("@@instanceof@@", {Obj(FunctionCtor()), made}).Real());
  // Two good operands would raise nothing, so each row spoils one: an unset value is a
  // ReferenceError, a number or a plain object on the right is a TypeError.
  struct Row {
    std::vector<TestValue> args;
    const char* instanceofError;
  };
  // instanceof: (rhs, lhs).
  const Row rows[] = {
      {{Obj(ObjectCtor()), Unset()}, "ReferenceError: lhs of instanceof does not exist"},
      {{Unset(), made}, "ReferenceError: rhs of instanceof does not exist"},
      {{TestValue(3), made}, "TypeError: Trying to look for instances of something which isn't an object"},
      {{Obj(NewObject()), made}, "TypeError: Trying to find instances of something which isn't a function (2)"},
  };
  for (const Row& r : rows) {
    Builtin("@@instanceof@@", r.args);
    EXPECT_EQ(r.instanceofError, TakeException());
  }
  // An object whose [[HasInstance]] is a text (a script can name a property so) is no function,
  // and the text it holds is handed back whole.
  {
    LMObjectBase* o = NewObject();
    Define(o, "[[HasInstance]]", TestValue("not a hook"), JS_ATTR_ALL);
    const ScriptValue* held = JS_FindNamed(o, "[[HasInstance]]");
    ASSERT_TRUE(held && held->Kind() == KIND_STRING);
    // The count is read before the call and compared after it. If the lookup took a reference to
    // the text and did not give it back on the error path, the count would have grown.
    const int32_t holds = held->str->refCount;
    Builtin("@@instanceof@@", {Obj(o), made});
    EXPECT_EQ("TypeError: Trying to find instances of something which isn't a function (2)", TakeException());
    EXPECT_EQ(holds, held->str->refCount);
  }
  // A function whose prototype is no object cannot say what is an instance of it.
  {
    LMObjectBase* f = JS_NewNativeFunction([](ScriptValue*, CInstance*, CInstance*, int, ScriptValue*) {}, 0, false);
    // Because the object is a real function, its hook does run. The hook then needs the function's
    // prototype to be an object and raises a different message from the two numbered ones.
    Define(f, "prototype", TestValue(3), JS_ATTR_ALL);
    Builtin("@@instanceof@@", {Obj(f), made});
    EXPECT_EQ("TypeError: Left-hand side of instanceof is not an object", TakeException());
  }
  // A pointer that is no hook at all.
  {
    LMObjectBase* o = NewObject();
    JS_SetInternalPointer(o, "[[HasInstance]]", nullptr);
    Builtin("@@instanceof@@", {Obj(o), made});
    EXPECT_EQ("TypeError: Trying to find instances of something which isn't a function (1)", TakeException());
  }
  // The default hook, given something that is no object on the left: false, with no error.
  EXPECT_EQ(0.0, Builtin("@@instanceof@@", {Obj(ObjectCtor()), TestValue(3)}).Real());
  EXPECT_EQ("", TakeException());
  // Three ways for the constructor operand to be wrong, each with its own message: unset, not an
  // object, and an object that cannot construct.
  Builtin("@@new@@", {Unset()});
  EXPECT_EQ("ReferenceError: Trying to find a constructor which does not exist", TakeException());
  Builtin("@@new@@", {TestValue(2)});
  EXPECT_EQ("TypeError: Trying to construct something which isn't an object", TakeException());
  Builtin("@@new@@", {Obj(NewObject())});
  EXPECT_EQ("TypeError: Trying to construct something that isn't a function", TakeException());
  // No argument at all: a TypeError, never a read past the arguments.
  Builtin("@@new@@", {});
  EXPECT_EQ("TypeError: Trying to construct something that isn't a function", TakeException());
}

// Null yields undefined instead of an iterator, so a loop over it has nothing to walk.
TEST_F(JsBuiltins, ForInIteratorAndArrayLiteral) {
  EXPECT_EQ(KIND_UNDEFINED, Builtin("@@ForInIterator@@", {Null()}).Kind());
  LMObjectBase* base = NewObject();
  Define(base, "inherited", TestValue(1), JS_ATTR_ALL);
  LMObjectBase* o = NewObject();
  // The link is set directly as an internal property, so that the walk has one own and one
  // inherited name to report.
  JS_SetInternalObject(o, "[[Prototype]]", base);
  Define(o, "own", TestValue(2), JS_ATTR_ALL);
  TestValue it = Builtin("@@ForInIterator@@", {Obj(o)});
  ASSERT_EQ(KIND_ITERATOR, it.Kind());
  std::vector<std::string> names;
  // The bound keeps the test from hanging if the iterator failed to end. With two names the third
  // call gives something other than a text, and the loop stops there.
  for (int guard = 0; guard < 10; ++guard) {
    TestValue name = Builtin("@@ForInIteratorGetNext@@", {it});
    if (name.Kind() != KIND_STRING) break;
    names.push_back(name.Text());
  }
  // The order matters as well as the content: the object's own names come before those of its
  // prototype.
  EXPECT_EQ((std::vector<std::string>{"own", "inherited"}), names);
  Builtin("@@ForInIteratorDelete@@", {it});
  // The iterator has just been deleted, yet the wrapper still carries its pointer. Changing the
  // kind keeps anything later from treating it as a live iterator.
  it.v.kind = KIND_UNDEFINED;

  TestValue array = Builtin("@@NewArray@@", {TestValue(4), TestValue(5)});
  ASSERT_EQ(KIND_OBJECT, array.Kind());
  EXPECT_EQ((std::vector<double>{4, 5}), Elements(array.v.obj));
  // The literal's elements take the full set of attributes, unlike the read-only entries of the
  // holder. Index 1 is the second element, the 5.
  EXPECT_EQ(JS_ATTR_ALL, JS_ElementStore(array.v.obj)->slots[1].flags & JS_ATTR_ALL);
  EXPECT_EQ("number", Builtin("@@typeof@@", {TestValue(1)}).Text());
  EXPECT_EQ("function", Builtin("@@typeof@@", {Obj(ObjectCtor())}).Text());
}

// A throw with nothing to throw throws undefined: the value a catch would take is undefined,
// whatever the step before left behind.
TEST_F(JsBuiltins, AThrowOfNothingThrowsUndefined) {
  // A script with a try around the throw, so the exception waits for its catch.
  g_Fake.present = true;
  g_Fake.hasTry = true;
  g_Fake.frameDepth = 1;
  // Each round first leaves a text behind, clears the state and throws without an argument. If the
  // missing argument were filled from what lay there before, the pending value would be "left
  // before". Repeating it shows that the outcome does not depend on the first round.
  for (int round = 0; round < 3; ++round) {
    Builtin("@@throw@@", {TestValue("left before")});
    JS_ResetExceptionState();
    Builtin("@@throw@@", {});
    EXPECT_TRUE(g_JSException.exceptionPending) << round;
    EXPECT_EQ(KIND_UNDEFINED, g_JSException.pending.Kind()) << round;
    // Clears the pending exception so that the next round does not begin with one already waiting.
    JS_ResetExceptionState();
  }
  g_Fake.present = false;
}

TEST_F(JsBuiltins, TryHookPushesAndUnhookPops) {
  // The two hooks below are plain function pointers, so their lambdas cannot capture a local. A
  // static is reachable without a capture, but it keeps its content between runs in one process
  // and is therefore cleared first.
  static std::vector<std::pair<int, int>> pushed;
  pushed.clear();
  // Records the pair in the order in which @@try_hook@@ hands it on, so swapped arguments would
  // show as {-1, 12} instead of {12, -1}.
  g_JSMachine.pushTryRecord = [](void*, int32_t c, int32_t f) { pushed.emplace_back(c, f); };
  g_JSMachine.popTryRecord = [](void*) { pushed.pop_back(); };
  Builtin("@@try_hook@@", {TestValue(12), TestValue(-1)});
  Builtin("@@try_hook@@", {TestValue(20), TestValue(30)});
  EXPECT_EQ((std::vector<std::pair<int, int>>{{12, -1}, {20, 30}}), pushed);
  // Removes the newest record, {20, 30}, and leaves the outer one, as nested try blocks need.
  Builtin("@@try_unhook@@", {});
  EXPECT_EQ((std::vector<std::pair<int, int>>{{12, -1}}), pushed);
  EXPECT_EQ("", TakeException());
  Builtin("@@throw@@", {TestValue("x")});
  // Either outcome is accepted: the exception waits for a catch, or it has been reported to the
  // host as an error.
  EXPECT_TRUE(g_JSException.exceptionPending || !host.Errors().Empty());
  // Finishing the catch must clear both the pending mark and the value, so that the handled
  // exception is not seen again.
  Builtin("@@finish_catch@@", {});
  EXPECT_FALSE(g_JSException.exceptionPending);
  EXPECT_EQ(KIND_UNDEFINED, g_JSException.pending.Kind());
}

}  // namespace

namespace {

using JsErrors = JsBuiltins;

// Goes through the public path: `new` on the type found by its global name, then toString on the
// result. Without a message just the type's name is printed, with no colon.
TEST_F(JsErrors, ToStringForms) {
  struct Row {
    const char* type;
    std::vector<TestValue> args;
    const char* want;
  };
  const Row rows[] = {
      {"TypeError", {TestValue("x")}, "TypeError: x"},
      {"Error", {}, "Error"},
      {"RangeError", {TestValue("far")}, "RangeError: far"},
      {"URIError", {}, "URIError"},
  };
  for (const Row& r : rows) {
    // The lambda is called on the spot to build the argument list: the constructor comes first, as
    // @@new@@ expects, and the row's message after it.
    TestValue e = Builtin("@@new@@", [&] {
      std::vector<TestValue> a{Get(g_pGlobal, r.type)};
      for (const TestValue& v : r.args) a.push_back(v);
      return a;
    }());
    ASSERT_EQ(KIND_OBJECT, e.Kind()) << r.type;
    EXPECT_EQ(r.want, Method(e.v.obj, "toString", e.v.obj, {}).Text()) << r.type;
  }
  // An empty name gives just the message; an empty message just the name.
  LMObjectBase* e = NewObject();
  // A hand-built error needs the class and the prototype that a real one has before
  // F_JS_ErrorToString is tried on it. The plain object further down has neither and is refused.
  JS_SetInternalString(e, "[[Class]]", "Error");
  JS_SetInternalObject(e, "[[Prototype]]", g_JSCells.errorPrototype);
  Define(e, "name", TestValue(""), JS_ATTR_ALL);
  Define(e, "message", TestValue("only this"), JS_ATTR_ALL);
  EXPECT_EQ("only this", Call(&F_JS_ErrorToString, e, {}).Text());
  // Not an error: TypeError.
  Call(&F_JS_ErrorToString, NewObject(), {});
  EXPECT_EQ("TypeError: NoMessage", TakeException());
}

// Each error type keeps its own toString instead of leaning on Error.prototype's, and its four
// named properties carry no attributes at all, so they can be neither listed, assigned nor
// deleted.
TEST_F(JsErrors, PrototypeChainAndAttributes) {
  for (LMObjectBase* p : {g_JSCells.evalErrorPrototype, g_JSCells.rangeErrorPrototype, g_JSCells.referenceErrorPrototype,
                          g_JSCells.syntaxErrorPrototype, g_JSCells.typeErrorPrototype, g_JSCells.uriErrorPrototype}) {
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(g_JSCells.errorPrototype, JS_GetPrototype(p));
    EXPECT_EQ(KIND_OBJECT, Own(p, "toString").Kind());
    EXPECT_TRUE(ForIn(p).empty());
    for (const char* name : {"name", "message", "toString", "constructor"})
      EXPECT_EQ(0u, Own(p, name).flags & JS_ATTR_ALL) << name;
  }
  EXPECT_EQ(g_JSCells.objectPrototype, JS_GetPrototype(g_JSCells.errorPrototype));
  EXPECT_EQ("TypeError", Get(g_JSCells.typeErrorPrototype, "name").Text());
  // A runtime-raised error is of the real type and prints through its prototype's toString.
  Builtin("@@new@@", {TestValue(2)});
  ASSERT_TRUE(g_JSException.exceptionPending);
  // The error object is looked at while it is still pending, because TakeException would hand back
  // just its text. The state is reset after the last use of the pointer and not before.
  LMObjectBase* raised = g_JSException.pending.obj;
  EXPECT_EQ(g_JSCells.typeErrorPrototype, JS_GetPrototype(raised));
  EXPECT_EQ("TypeError: Trying to construct something which isn't an object", Method(raised, "toString", raised, {}).Text());
  JS_ResetExceptionState();
}

}  // namespace

namespace {

using JsMathBoolean = JsBuiltins;

// Rounding takes halves to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. A
// result that does not fit a signed 32-bit integer, such as 1e10 or NaN, comes out as -2147483648.
// With no arguments max is -Infinity and min is Infinity, and one NaN among the arguments decides
// the result.
TEST_F(JsMathBoolean, MathRows) {
  LMObjectBase* math = Get(g_pGlobal, "Math").v.obj;
  ASSERT_NE(nullptr, math);
  struct Row {
    const char* name;
    std::vector<TestValue> args;
    double want;  // NaN: NaN expected
  };
  // The pow rows hold the script rules where they part from the C library: 1 to the power Infinity
  // is NaN here, while C's pow gives 1. A negative base with a fractional exponent is NaN, and so
  // is a call without the exponent. Texts are converted first, so floor of "2.7" is 2.
  const Row rows[] = {
      {"round", {TestValue(2.5)}, 2},       {"round", {TestValue(3.5)}, 4},
      {"round", {TestValue(-2.5)}, -2},     {"round", {TestValue(1e10)}, -2147483648.0},
      {"round", {TestValue(NAN)}, -2147483648.0},
      {"max", {}, -INFINITY},               {"min", {}, INFINITY},
      {"max", {TestValue(1), TestValue(NAN), TestValue(3)}, NAN},
      {"min", {TestValue(4), TestValue(-2), TestValue(3)}, -2},
      {"pow", {TestValue(-8), TestValue(1.0 / 3)}, NAN},
      {"pow", {TestValue(-2), TestValue(3)}, -8},
      {"pow", {TestValue(1), TestValue(INFINITY)}, NAN},
      {"pow", {TestValue(-0.0), TestValue(-3)}, -INFINITY},
      {"pow", {TestValue(2), TestValue(0)}, 1},
      {"pow", {TestValue(2)}, NAN},
      {"pow", {TestValue(-INFINITY), TestValue(3)}, -INFINITY},
      {"pow", {TestValue(0.5), TestValue(-INFINITY)}, INFINITY},
      {"abs", {TestValue(-3)}, 3},          {"abs", {}, NAN},
      {"atan2", {TestValue(1)}, NAN},       {"floor", {TestValue("2.7")}, 2},
  };
  for (const Row& r : rows) {
    const double got = Method(math, r.name, math, r.args).Real();
    if (std::isnan(r.want))
      EXPECT_TRUE(std::isnan(got)) << r.name << " gave " << got;
    else
      EXPECT_EQ(r.want, got) << r.name;
  }
  // The result is negative zero. It compares equal to 0.0, so an ordinary comparison would not
  // notice a lost sign.
  EXPECT_TRUE(std::signbit(JS_Pow(-INFINITY, -3)));
  for (const char* name : {"abs", "max", "pow"}) {
    ScriptValue f = Own(math, name);
    EXPECT_EQ(0.0, Length(f.obj).Real()) << name;
    EXPECT_EQ(0u, f.flags & JS_ATTR_WRITABLE) << name;
  }
  // Each constant as the C++ library gives it, and fixed (writing it changes nothing).
  const std::pair<const char*, double> constants[] = {
      {"E", std::numbers::e},          {"LN10", std::numbers::ln10},      {"LN2", std::numbers::ln2},
      {"LOG2E", std::numbers::log2e},  {"LOG10E", std::numbers::log10e},  {"PI", std::numbers::pi},
      {"SQRT1_2", std::numbers::sqrt2 / 2}, {"SQRT2", std::numbers::sqrt2},
  };
  for (const auto& [name, value] : constants) {
    EXPECT_EQ(value, Get(math, name).Real()) << name;
    EXPECT_EQ(0u, Own(math, name).flags & JS_ATTR_WRITABLE) << name;
  }
  // And Math holds no number but these: its own names, as a script lists them.
  const TestValue names = Method(ObjectCtor(), "getOwnPropertyNames", nullptr, {Obj(math)});
  ASSERT_EQ(KIND_OBJECT, names.Kind());
  int numbers = 0;
  for (int i = 0, n = static_cast<int>(Get(names.v.obj, "length").Real()); i < n; ++i) {
    const std::string name = Get(names.v.obj, std::to_string(i).c_str()).Text();
    // Math's functions are listed too, since the call reports names that are not enumerable.
    // Keeping just the numbers leaves the constants.
    if (Get(math, name.c_str()).Kind() != KIND_REAL) continue;
    ++numbers;
    EXPECT_TRUE(std::any_of(std::begin(constants), std::end(constants), [&](const auto& c) { return name == c.first; }))
        << name;
  }
  // Every number found was matched to the table above; an equal count then shows that no constant
  // of the table is missing from the listing.
  EXPECT_EQ(static_cast<int>(std::size(constants)), numbers);
  const double r = Method(math, "random", math, {}).Real();
  // The upper end is included, so a result of exactly 1 is accepted.
  EXPECT_TRUE(r >= 0 && r <= 1) << r;
}

// Boolean.prototype is itself a Boolean that holds false, which is why toString works on it
// directly and prints "false".
TEST_F(JsMathBoolean, BooleanPrototypeAndConstructor) {
  LMObjectBase* proto = g_JSCells.booleanPrototype;
  ASSERT_NE(nullptr, proto);
  EXPECT_EQ("false", Method(proto, "toString", proto, {}).Text());
  TestValue made = Builtin("@@new@@", {Get(g_pGlobal, "Boolean"), TestValue(1)});
  ASSERT_EQ(KIND_OBJECT, made.Kind());
  EXPECT_EQ(proto, JS_GetPrototype(made.v.obj));
  EXPECT_EQ("true", Method(made.v.obj, "toString", made.v.obj, {}).Text());
  TestValue value = Method(made.v.obj, "valueOf", made.v.obj, {});
  // valueOf gives a real boolean kind and not a number, even though its numeric reading is 1.
  EXPECT_EQ(KIND_BOOL, value.Kind());
  EXPECT_EQ(1.0, value.Real());
  LMObjectBase* plain = NewObject();
  Call(&F_JS_BooleanToString, plain, {});
  EXPECT_EQ("TypeError: Boolean.toString : object is not a Boolean", TakeException());
  Call(&F_JS_BooleanValueOf, plain, {});
  EXPECT_EQ("TypeError: Boolean.valueOf : object is not a Boolean", TakeException());
  // The same object was refused twice while it had no class. With the class "Boolean" but no
  // stored value it passes the check, and toString falls back to "unknown-bool". The class must
  // therefore be set after the two refusals.
  JS_SetInternalString(plain, "[[Class]]", "Boolean");
  EXPECT_EQ("unknown-bool", Call(&F_JS_BooleanToString, plain, {}).Text());
  EXPECT_EQ(0.0, Method(g_pGlobal, "Boolean", g_pGlobal, {}).Real());
}

}  // namespace

namespace {

using JsNumber = JsBuiltins;

// Builds a Number object by calling the constructor's body directly with one argument and no
// instances, bypassing @@new@@. It needs the fixture's set-up to have run, since the object takes
// its prototype from the cells.
TestValue NewNumber(double d) {
  TestValue out;
  TestValue arg(d);
  JS_Number_Construct(&out.v, nullptr, nullptr, 1, &arg.v);
  return out;
}

// The constructor's five figures are read-only, hidden from a walk and cannot be deleted: a
// script that assigns Number.MAX_VALUE keeps the figure.
TEST_F(JsNumber, TheConstructorsFiguresCarryNoAttribute) {
  LMObjectBase* number = Global("Number");
  ASSERT_NE(nullptr, number);
  const struct {
    const char* name;
    double value;
  } rows[] = {{"MAX_VALUE", 1.7976931348623157e308}, {"MIN_VALUE", 5e-324}, {"NaN", NAN},
              {"NEGATIVE_INFINITY", -INFINITY}, {"POSITIVE_INFINITY", INFINITY}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    ScriptValue own = Own(number, r.name);
    ASSERT_EQ(KIND_REAL, own.Kind());
    // With no attribute set, the figure is neither writable, enumerable nor configurable, which
    // covers assignment, walking and deletion in one comparison.
    EXPECT_EQ(0u, own.flags & JS_ATTR_ALL);
    if (std::isnan(r.value))
      EXPECT_TRUE(std::isnan(own.real));
    else
      EXPECT_EQ(r.value, own.real);
  }
}

// In radix 2, -1.5 is "-1.1", as the digit after the point counts halves, and 35 in radix 36 is
// "z". The radix counts just when it is the sole argument: 255 with 16 gives "ff", but with 16 and
// 2 it gives "255".
TEST_F(JsNumber, MethodRows) {
  struct Row {
    double value;
    JS_NativeBody body;
    std::vector<TestValue> args;
    const char* want;  // a text, or the exception "Name: message"
  };
  // toFixed switches to exponent text at 1e21 by value and not by size, so -1e21 is still written
  // out in full. 1.005 gives "1.00" because the nearest double lies slightly below it. In
  // toPrecision the minus sign uses up one place: 5 with precision 3 is "5.00", -5 is "-5.0".
  const Row rows[] = {
      {255, &F_JS_NumberToString, {TestValue(16)}, "ff"},
      {-1.5, &F_JS_NumberToString, {TestValue(2)}, "-1.1"},
      {0.5, &F_JS_NumberToString, {TestValue(2)}, "0.1"},
      {255, &F_JS_NumberToString, {TestValue(16), TestValue(2)}, "255"},
      {255, &F_JS_NumberToString, {TestValue(1)}, "RangeError: Number.prototype.toString radix must be between 2 and 36 inclusive."},
      {NAN, &F_JS_NumberToString, {TestValue(2)}, "NaN"},
      {INFINITY, &F_JS_NumberToString, {TestValue(2)}, "Infinity"},
      {35, &F_JS_NumberToString, {TestValue(36)}, "z"},
      {1.005, &F_JS_NumberToFixed, {TestValue(2)}, "1.00"},
      {1e21, &F_JS_NumberToFixed, {TestValue(2)}, "1e+21"},
      {-1e21, &F_JS_NumberToFixed, {TestValue(1)}, "-1000000000000000000000.0"},
      {2, &F_JS_NumberToFixed, {TestValue(21)}, "RangeError: Number.prototype.toFixed fraction digits should be >= 1 and <= 20"},
      {123.456, &F_JS_NumberToExponential, {}, "1.23456e+02"},
      {123.456, &F_JS_NumberToExponential, {TestValue(0)}, "1e+02"},
      {5, &F_JS_NumberToPrecision, {TestValue(3)}, "5.00"},
      {-5, &F_JS_NumberToPrecision, {TestValue(3)}, "-5.0"},
      {1.5, &F_JS_NumberToPrecision, {TestValue(4)}, "1.5"},
      {1.5, &F_JS_NumberToPrecision, {}, "1.5"},
      {1.5, &F_JS_NumberToPrecision, {TestValue(0)}, "RangeError: Number.prototype.toPrecision fraction digits should be > 1 and <= 20"},
  };
  for (const Row& r : rows) {
    TestValue n = NewNumber(r.value);
    TestValue got = Call(r.body, n.v.obj, r.args);
    // Taken right after the call, so that one row's error does not show up in the next. One column
    // of the table serves both outcomes: if something was thrown its text is compared, otherwise
    // the returned text is.
    const std::string thrown = TakeException();
    EXPECT_EQ(r.want, thrown.empty() ? got.Text() : thrown) << r.value;
  }
}

TEST_F(JsNumber, RadixTextOfEndlessFractionsStaysInItsArea) {
  // A tiny value in radix 3 never ends its fraction; the text stops at the bound.
  for (double d : {1e-300, -1.7976931348623157e308, 0.1, 5e-324}) {
    TestValue n = NewNumber(d);
    TestValue got = Call(&F_JS_NumberToString, n.v.obj, {TestValue(3)});
    ASSERT_EQ(KIND_STRING, got.Kind()) << d;
    // Two kinds of length are tried: fractions that do not end in radix 3, such as 0.1, and a
    // whole part that does not fit a short buffer, as the largest double needs about 647 digits in
    // radix 3.
    EXPECT_LT(got.Text().size(), static_cast<size_t>(JS_RADIX_TEXT_AREA)) << d;
  }
}

// Number's prototype is Object.prototype and not Function.prototype, so it does not inherit
// `call`, while Boolean does. The pair of checks keeps that difference.
TEST_F(JsNumber, ConstructorAndPrototype) {
  LMObjectBase* number = Get(g_pGlobal, "Number").v.obj;
  ASSERT_NE(nullptr, number);
  // Number.call is undefined: the constructor leans on the Object prototype.
  EXPECT_NE(KIND_OBJECT, Get(number, "call").Kind());
  EXPECT_EQ(KIND_OBJECT, Get(Get(g_pGlobal, "Boolean").v.obj, "call").Kind());
  EXPECT_EQ(g_JSCells.objectPrototype, JS_GetPrototype(number));
  EXPECT_EQ(5e-324, Get(number, "MIN_VALUE").Real());
  EXPECT_EQ(0.0, Call(&F_JS_Number, nullptr, {}).Real());
  EXPECT_EQ(12.0, Call(&F_JS_Number, nullptr, {TestValue("12")}).Real());
  TestValue n = NewNumber(7);
  EXPECT_EQ(g_JSCells.numberPrototype, JS_GetPrototype(n.v.obj));
  EXPECT_EQ(7.0, Method(n.v.obj, "valueOf", n.v.obj, {}).Real());
  EXPECT_EQ("7", Method(n.v.obj, "toLocaleString", n.v.obj, {}).Text());
  // Both methods check that they are given a Number object. A plain object is refused with a
  // TypeError, though the two messages differ.
  Call(&F_JS_NumberToString, NewObject(), {});
  EXPECT_EQ("TypeError: Cannot use Number.prototype.toString on an object which is not of type Number.", TakeException());
  Call(&F_JS_NumberValueOf, NewObject(), {});
  EXPECT_EQ("TypeError: NoMessage", TakeException());
  // ToObject wraps a number with the real constructor.
  TestValue wrapped;
  TestValue three(3);
  ASSERT_EQ(JS_CONVERT_OK, F_JS_ToObject(&wrapped.v, &three.v));
  EXPECT_EQ("3", Method(wrapped.v.obj, "toString", wrapped.v.obj, {}).Text());
}

}  // namespace

namespace {

using JsJson = JsBuiltins;

TEST_F(JsJson, ParseRows) {
  LMObjectBase* json = Get(g_pGlobal, "JSON").v.obj;
  ASSERT_NE(nullptr, json);
  struct Row {
    std::vector<TestValue> args;
    const char* error;  // "" when the parse succeeds
  };
  // 200 nested openings with no close. The parser stops at position 32, counted from 0, so 32
  // brackets are taken and the next one is refused before the missing end is reached.
  std::string deep(200, '[');
  // Two kinds of failure. A character that does not belong is reported with its position: in {"a":
  // 1} x the x is the tenth character, so position 9. Input that ends too early, including an
  // empty text, gets the general message without a position. A missing argument behaves like
  // undefined.
  const Row rows[] = {
      {{TestValue("{\"a\": 1}")}, ""},
      {{TestValue("{\"a\": 1} x")}, "SyntaxError: JSON.parse - unexpected non-whitespace character at pos 9 of input"},
      {{Undefined()}, "SyntaxError: JSON.parse - unexpected non-whitespace character at pos 0 of input"},
      {{}, "SyntaxError: JSON.parse - unexpected non-whitespace character at pos 0 of input"},
      {{TestValue("{\"a\": ")}, "SyntaxError: JSON.parse - error parsing input data"},
      {{TestValue("")}, "SyntaxError: JSON.parse - error parsing input data"},
      {{TestValue(deep)}, "SyntaxError: JSON.parse - unexpected non-whitespace character at pos 32 of input"},
  };
  for (const Row& r : rows) {
    TestValue out = Method(json, "parse", json, r.args);
    EXPECT_EQ(r.error, TakeException()) << (r.args.empty() ? "(none)" : r.args[0].Text());
  }
  TestValue parsed = Method(json, "parse", json, {TestValue("{\"a\": 1, \"b\": {\"c\": \"d\"}}")});
  ASSERT_EQ(KIND_OBJECT, parsed.Kind());
  EXPECT_EQ(1.0, Get(parsed.v.obj, "a").Real());
  EXPECT_EQ("d", Get(Get(parsed.v.obj, "b").v.obj, "c").Text());
  for (const char* name : {"parse", "stringify"}) {
    ScriptValue f = Own(json, name);
    EXPECT_EQ(0.0, Length(f.obj).Real()) << name;
    // Unlike Math's functions, which cannot be written, a script may replace or delete these two.
    EXPECT_EQ(JS_ATTR_WRITABLE | JS_ATTR_CONFIGURABLE, f.flags & JS_ATTR_ALL) << name;
  }
  // A primitive stringifies to undefined.
  EXPECT_EQ(KIND_UNDEFINED, Method(json, "stringify", json, {TestValue(3)}).Kind());
  // The parsed object goes back out as text. Just one member with its spacing is looked for, so
  // the rest of the layout is left open.
  EXPECT_NE(std::string::npos, Method(json, "stringify", json, {parsed}).Text().find("\"a\": 1"));
}

}  // namespace

namespace {

using JsDateRegExp = JsBuiltins;

// Times are milliseconds from the start of 1970 in UTC. A time of -1 must step back into the last
// millisecond of 1969 instead of being cut towards zero, 2000 counts as a leap year, and the year
// 10000 is printed with five digits and no sign.
TEST_F(JsDateRegExp, ToISOStringRows) {
  struct Row {
    double time;
    const char* want;
  };
  const Row rows[] = {
      {0, "1970-01-01T00:00:00.000Z"},
      {1, "1970-01-01T00:00:00.001Z"},
      {-1, "1969-12-31T23:59:59.999Z"},
      {951782400000.0, "2000-02-29T00:00:00.000Z"},
      {1e12, "2001-09-09T01:46:40.000Z"},
      {253402300800000.0, "10000-01-01T00:00:00.000Z"},
      {NAN, "RangeError: NoMessage"},
      {INFINITY, "RangeError: NoMessage"},
  };
  for (const Row& r : rows) {
    TestValue d;
    // The time is handed in directly with an empty argument list, so the rows test the formatting
    // and not the constructor's reading of its arguments.
    JS_NewDateObject(&d.v, nullptr, nullptr, 0, nullptr, r.time);
    ASSERT_EQ(KIND_OBJECT, d.Kind());
    EXPECT_EQ(g_JSCells.datePrototype, JS_GetPrototype(d.v.obj));
    TestValue got = Method(d.v.obj, "toISOString", d.v.obj, {});
    const std::string thrown = TakeException();
    EXPECT_EQ(r.want, thrown.empty() ? got.Text() : thrown) << r.time;
  }
  // The prototype passes as a date but has no valid time to print, so it gives the same error as
  // NaN and not a TypeError.
  Method(g_JSCells.datePrototype, "toISOString", g_JSCells.datePrototype, {});
  EXPECT_EQ("RangeError: NoMessage", TakeException());
  TestValue d;
  JS_NewDateObject(&d.v, nullptr, nullptr, 0, nullptr, 0);
  Method(d.v.obj, "getTime", d.v.obj, {});
  EXPECT_EQ("ReferenceError: unimplemented function", TakeException());
  LMObjectBase* date = Get(g_pGlobal, "Date").v.obj;
  EXPECT_EQ(7.0, Length(date).Real());
  EXPECT_EQ(7.0, Length(Get(date, "UTC").v.obj).Real());
  const double now = Method(date, "now", date, {}).Real();
  // The clock is read in whole seconds and given in milliseconds, so the remainder by 1000 is 0.
  EXPECT_EQ(0.0, std::fmod(now, 1000.0));
}

TEST_F(JsDateRegExp, EveryRegExpCallThrows) {
  LMObjectBase* regexp = Get(g_pGlobal, "RegExp").v.obj;
  ASSERT_NE(nullptr, regexp);
  Method(g_pGlobal, "RegExp", g_pGlobal, {TestValue("a")});
  EXPECT_EQ("ReferenceError: unimplemented function", TakeException());
  Builtin("@@new@@", {Obj(regexp), TestValue("a")});
  EXPECT_EQ("ReferenceError: unimplemented function", TakeException());
  // The methods exist on the prototype and resolve by name; calling one raises the error, the same
  // as calling or constructing RegExp.
  for (const char* name : {"toString", "exec", "test"}) {
    Method(g_JSCells.regExpPrototype, name, g_JSCells.regExpPrototype, {TestValue("a")});
    EXPECT_EQ("ReferenceError: unimplemented function", TakeException()) << name;
  }
  EXPECT_EQ("[object RegExp]", Call(&F_JS_ObjectToString, g_JSCells.regExpPrototype, {}).Text());
}

}  // namespace

namespace {

// A put that cannot be made (over an own read-only property, over an inherited read-only one, a new
// name on an object that takes no more, an accessor without a setter): asked to throw, a TypeError
// and the answer 2; not asked, 0 and nothing thrown; either way the value stays as it was.
TEST_F(JsBuiltins, APutThatCannotBeMadeThrowsOnlyWhenAsked) {
  struct Row {
    const char* what;
    // Builds a fresh object on each call, so the quiet and the throwing attempt do not work on the
    // same one.
    LMObjectBase* (*make)();
  };
  const Row rows[] = {
      {"own read-only",
       [] {
         LMObjectBase* o = JS_NewOrdinaryObject();
         TestValue one(1);
         JS_DefineNamed(o, "x", &one.v, JS_ATTR_ENUMERABLE | JS_ATTR_CONFIGURABLE);
         return o;
       }},
      {"inherited read-only",
       [] {
         LMObjectBase* proto = JS_NewOrdinaryObject();
         TestValue one(1);
         JS_DefineNamed(proto, "x", &one.v, JS_ATTR_ENUMERABLE | JS_ATTR_CONFIGURABLE);
         // The new object has no x of its own. The refusal must come from the read-only x found on
         // its prototype.
         return Method(Get(g_pGlobal, "Object").v.obj, "create", nullptr, {Obj(proto)}).v.obj;
       }},
      {"not extensible",
       [] {
         LMObjectBase* o = JS_NewOrdinaryObject();
         // Closed while still empty, so x is a new name and the put would have to add it.
         JS_SetExtensible(o, false);
         return o;
       }},
      {"accessor without a setter",
       [] {
         LMObjectBase* o = JS_NewOrdinaryObject();
         // An accessor with neither getter nor setter: reading finds no value and writing has
         // nothing to call.
         TestValue pair = Obj(JS_NewAccessorPair(nullptr, nullptr));
         JS_DefineNamed(o, "x", &pair.v, JS_ATTR_ENUMERABLE | JS_ATTR_CONFIGURABLE);
         return o;
       }},
  };
  for (const Row& r : rows) {
    for (const bool throwing : {false, true}) {
      SCOPED_TRACE(std::string(r.what) + (throwing ? ", throwing" : ", quiet"));
      LMObjectBase* o = r.make();
      ASSERT_NE(o, nullptr);
      // Building the object must itself raise nothing, otherwise the text taken after the put
      // could come from the wrong step.
      ASSERT_EQ("", TakeException());
      const TestValue before = Get(o, "x");
      TestValue five(5);
      EXPECT_EQ(throwing ? 2 : 0, JS_PutValue(o, &five.v, "x", throwing));
      EXPECT_EQ(throwing ? "TypeError: NoMessage" : "", TakeException());
      const TestValue after = Get(o, "x");
      EXPECT_EQ(before.Kind(), after.Kind());
      // Just a number has a value to compare; for the rows where x reads as something else, the
      // equal kind shows that the 5 was not stored.
      if (before.Kind() == KIND_REAL) {
        EXPECT_EQ(before.Real(), after.Real());
      }
    }
  }
  // A writable one takes the value, quietly.
  LMObjectBase* open = JS_NewOrdinaryObject();
  TestValue seven(7);
  // Success answers 0 too, the same as a quiet refusal, so a caller cannot tell the two apart by
  // the result. The read that follows proves that the value went in.
  EXPECT_EQ(0, JS_PutValue(open, &seven.v, "x", true));
  EXPECT_EQ("", TakeException());
  EXPECT_EQ(7, Get(open, "x").Real());
}


// The runtime's own functions are called, never constructed: `new` of each, from every holder
// the scripts reach (the globals, Math, JSON, Object's and the other constructors' own functions,
// each prototype's methods, a builtin of the `qf` holder made on first read), is the TypeError
// a plain object gives, where a constructor makes an object.
TEST_F(JsBuiltins, NoNativeFunctionButAConstructorCanBeConstructed) {
  // Gives null for a missing name or a value that is no object, which the assertions below catch.
  // The returned pointer is a plain one and relies on the property it was read from to keep the
  // object.
  const auto object = [&](LMObjectBase* on, const char* name) {
    const TestValue v = Get(on, name);
    return v.Kind() == KIND_OBJECT ? v.v.obj : nullptr;
  };
  struct Holder {
    LMObjectBase* on;
    std::vector<const char*> names;
  };
  LMObjectBase* math = object(g_pGlobal, "Math");
  LMObjectBase* json = object(g_pGlobal, "JSON");
  LMObjectBase* objectCtor = object(g_pGlobal, "Object");
  LMObjectBase* date = object(g_pGlobal, "Date");
  LMObjectBase* array = object(g_pGlobal, "Array");
  LMObjectBase* string = object(g_pGlobal, "String");
  LMObjectBase* qf = object(g_pGlobal, "qf");
  for (LMObjectBase* o : {math, json, objectCtor, date, array, string, qf}) ASSERT_NE(nullptr, o);
  const Holder holders[] = {
      {math, {"abs", "acos", "asin", "atan", "atan2", "ceil", "cos", "exp", "floor", "log", "max", "min", "pow",
              "random", "round", "sin", "sqrt", "tan"}},
      {g_pGlobal, {"isNaN", "isFinite", "parseInt", "parseFloat", "decodeURI", "encodeURIComponent"}},
      {json, {"parse", "stringify"}},
      {objectCtor, {"getPrototypeOf", "create", "keys", "freeze"}},
      {date, {"now", "UTC", "parse"}},
      {array, {"isArray"}},
      {string, {"fromCharCode"}},
      {g_JSCells.objectPrototype, {"toString", "hasOwnProperty", "valueOf"}},
      {g_JSCells.arrayPrototype, {"push", "join", "reduceRight"}},
      {g_JSCells.booleanPrototype, {"toString", "valueOf"}},
      {g_JSCells.errorPrototype, {"toString"}},
      {g_JSCells.typeErrorPrototype, {"toString"}},
      {g_JSCells.datePrototype, {"getTime", "toISOString"}},
      {qf, {"draw_sprite"}},
  };
  for (const Holder& h : holders) {
    ASSERT_NE(nullptr, h.on);
    for (const char* name : h.names) {
      LMObjectBase* f = object(h.on, name);
      ASSERT_NE(nullptr, f) << name;
      // Confirms that the name is a native function. A plain object is refused with the same
      // message, so without this check a wrong value under the name would pass unnoticed.
      ASSERT_NE(nullptr, JS_GetInternalPointer(f, "[[Call_Cpp]]")) << name;
      // Drops anything left by the lookups, so the text compared next comes from this `new`.
      TakeException();
      const TestValue made = Builtin("@@new@@", {Obj(f)});
      EXPECT_EQ("TypeError: Trying to construct something that isn't a function", TakeException()) << name;
      EXPECT_NE(KIND_OBJECT, made.Kind()) << name;
    }
  }
  // A constructor beside them still makes its object.
  EXPECT_EQ(KIND_OBJECT, Builtin("@@new@@", {Obj(objectCtor)}).Kind());
  EXPECT_EQ("", TakeException());
}

}  // namespace

namespace {

// Every constructor the set-up puts on the global object, found by walking the global object's own
// names (so a constructor added later is a row at once): `new` of it makes an object whose
// prototype is the constructor's public "prototype" (slot 0, where compiled code reads it), that
// prototype names the constructor back, and instanceof answers true.
TEST_F(JsBuiltins, EveryGlobalConstructorMakesObjectsOfItsOwnPrototype) {
  const TestValue names = Method(ObjectCtor(), "getOwnPropertyNames", nullptr, {Obj(g_pGlobal)});
  ASSERT_EQ(KIND_OBJECT, names.Kind());
  const int count = static_cast<int>(Get(names.v.obj, "length").Real());
  std::vector<std::string> constructors;
  for (int i = 0; i < count; ++i) {
    const std::string name = Get(names.v.obj, std::to_string(i).c_str()).Text();
    const TestValue v = Get(g_pGlobal, name.c_str());
    // A constructor is recognised by its internal [[Construct]] pointer and not by its name, so
    // plain functions such as parseInt are left out.
    if (v.Kind() == KIND_OBJECT && JS_GetInternalPointer(v.v.obj, "[[Construct]]")) constructors.push_back(name);
  }
  // The walk found the error types and the plain kinds, so it is the whole set and not an empty one.
  for (const char* expected : {"Object", "Function", "Array", "Error", "TypeError", "URIError", "Date"})
    EXPECT_NE(constructors.end(), std::find(constructors.begin(), constructors.end(), expected)) << expected;
  for (const std::string& name : constructors) {
    SCOPED_TRACE(name);
    LMObjectBase* ctor = Global(name.c_str());
    // The slot and the link back are checked before `new` is tried, so RegExp and Function, which
    // leave the loop early, are held to them too.
    ScriptValue* slot = JS_PeekSlot(ctor, 0);
    ASSERT_NE(nullptr, slot);
    ASSERT_EQ(KIND_OBJECT, slot->Kind());
    LMObjectBase* prototype = slot->obj;
    EXPECT_EQ(ctor, Get(prototype, "constructor").v.obj);
    TakeException();
    const TestValue made = Builtin("@@new@@", {Obj(ctor)});
    // The runtime has no regular-expression engine: RegExp exists only so that its name resolves.
    if (name == "RegExp") {
      EXPECT_EQ("ReferenceError: unimplemented function", TakeException());
      continue;
    }
    // The Function constructor compiles no source: it gives undefined, constructed or called.
    if (name == "Function") {
      EXPECT_EQ("", TakeException());
      EXPECT_EQ(KIND_UNDEFINED, made.Kind());
      continue;
    }
    EXPECT_EQ("", TakeException());
    ASSERT_EQ(KIND_OBJECT, made.Kind());
    // Compared with the object from slot 0 and not with a cell, so compiled code that reads the
    // slot and objects made by `new` must agree on one prototype.
    EXPECT_EQ(prototype, JS_GetPrototype(made.v.obj));
    EXPECT_EQ(1.0, Builtin("@@instanceof@@", {Obj(ctor), made}).Real());
  }
}

}  // namespace
