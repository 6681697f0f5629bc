// The built-in objects of the object runtime: created once per game load when the game data
// turns the runtime on, in a fixed order (the Function prototype, the global object and the
// `qf` holder exist before the Object prototype, which is then linked under them). Also the
// global functions and the compiler-support builtins compiled code calls by name.
// JS_InitBuiltinObjects, called by the header reader when the flag is set and a global object
// exists, fills g_JSCells (the prototypes, the Object constructor, the number and string wrappers)
// that the makers read, and makes the Function prototype, the global object's values and functions,
// the qf holder (builtins, constants, global built-in variables), Object, Array, String, Math,
// Boolean, the seven error types, Number, Date, RegExp and JSON. JS_RegisterBuiltins (last in the
// platform group's registration) adds the 23 compiler-support builtins whatever the flag says.
#include <json-c/json.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "code/builtin_table.h"
#include "core/run_error.h"
#include "object/builtins_js.h"
#include "object/global_object.h"
#include "object/js_array.h"
#include "object/js_function.h"
#include "object/js_json.h"
#include "object/js_object.h"
#include "object/js_radix_date.h"
#include "object/script_convert.h"
#include "value/random.h"
#include "variable/builtin_variable_table.h"
#include "variable/constants.h"

namespace {

// Writable and configurable but not enumerable, so for-in loops and Object.keys skip the built-in
// methods.
constexpr uint32_t kWC = JS_ATTR_WRITABLE | JS_ATTR_CONFIGURABLE;

ScriptValue Undefined() {
  ScriptValue v;
  ScriptValue_InitUndefined(&v);
  return v;
}

void DefineObject(LMObjectBase* on, const char* name, LMObjectBase* value, uint32_t attributes) {
  ScriptValue v = Undefined();
  // The value is just a carrier for the define and is released afterwards. DefineReal needs no
  // release, as a number holds no reference.
  JS_SetObject(&v, value);
  JS_DefineNamed(on, name, &v, attributes);
  ScriptValue_Release(&v);
}

void DefineReal(LMObjectBase* on, const char* name, double value, uint32_t attributes) {
  ScriptValue v;
  ScriptValue_InitReal(&v, value);
  JS_DefineNamed(on, name, &v, attributes);
}

// A native function under `name` on `on`, attributes W C (the tables' usual case).
void Method(LMObjectBase* on, const char* name, JS_NativeBody body, int32_t length) {
  DefineObject(on, name, JS_NewNativeFunction(body, length, false), kWC);
}

// A constructor's public "prototype" lives in its slot 0.
void WritePrototypeSlot(LMObjectBase* constructor, LMObjectBase* prototype, uint32_t attributes) {
  ScriptValue* slot = constructor->GetSlot(0);
  // The slot already holds what JS_NewNativeFunction put there, so that is released before the
  // real prototype goes in. The attributes differ by type: Array and String pass 0, the other
  // constructors here pass kWC.
  ScriptValue_Release(slot);
  JS_SetObject(slot, prototype);
  slot->flags = attributes;
}

void SetReal(ScriptValue* result, double d) {
  // The result may already hold a string or an object. InitReal overwrites without looking, so the
  // old content has to go first.
  ScriptValue_Release(result);
  ScriptValue_InitReal(result, d);
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Tab, line feed, form feed, carriage return and space, given as character codes.
bool IsParseSpace(char c) { return c == 9 || c == 10 || c == 12 || c == 13 || c == 32; }

// The text of argument 0 for parseInt and parseFloat; null after the TypeError.
const char* ArgumentText(ScriptValue* text, ScriptValue* args, const char* failure) {
  // The returned pointer leads into `text`, so the caller has to keep `text` until it has finished
  // reading and must release it on each path, the failing one included.
  if (JS_ToString(text, &args[0]) != JS_CONVERT_OK || text->Kind() != KIND_STRING) {
    JS_ThrowTypeError(failure);
    return nullptr;
  }
  const char* s = ScriptValue_GetText(text);
  return s ? s : "";
}

// Letters count on from 10 in either case, so 'f' is 15 and 'z' is 35. The 99 is above the largest
// radix, 36, so one comparison with the radix rejects both foreign characters and the terminating
// zero.
int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return 99;
}

// The result of ToNumber on argument 0 (undefined when absent).
double NumberArgument(int argc, ScriptValue* args) {
  // Converting undefined to a number gives NaN, so a missing argument answers the same directly:
  // isNaN() is true and isFinite() is false.
  if (argc < 1) return kNaN;
  ScriptValue out;
  ScriptValue_InitReal(&out, kNaN);
  JS_ToNumber(&out, &args[0]);
  // Whatever the conversion leaves that is not a real is read as NaN.
  const double d = out.Kind() == KIND_REAL ? out.real : kNaN;
  ScriptValue_Release(&out);
  return d;
}

}  // namespace

// ---- Global functions ----

void JS_Unimplemented(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // Shared by the names that exist but do nothing yet. A script finds a function when it looks the
  // name up, and the ReferenceError comes when it calls it.
  JS_ThrowReferenceError("unimplemented function");
}

void F_JS_IsNaN(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  JS_SetBool(result, std::isnan(NumberArgument(argc, args)));
}

void F_JS_IsFinite(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  JS_SetBool(result, std::isfinite(NumberArgument(argc, args)));
}

void F_JS_ParseInt(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // NaN is stored first, so the early returns below just leave it in place.
  SetReal(result, kNaN);
  if (argc < 1) return;
  ScriptValue text = Undefined();
  const char* s = ArgumentText(&text, args, "parseInt expects a string as the first argument");
  if (!s) {
    ScriptValue_Release(&text);
    return;
  }
  while (IsParseSpace(*s)) ++s;
  // The sign is taken off before the prefix is looked for, so "-0x1F" reads as hexadecimal and
  // gives -31.
  int sign = 1;
  if (*s == '-' || *s == '+') {
    if (*s == '-') sign = -1;
    ++s;
  }
  // Radix 0 stands for a radix that was not given. An explicit 0 ends up in the same branch.
  int32_t radix = 0;
  if (argc > 1) {
    ScriptValue r;
    ScriptValue_InitReal(&r, 0);
    JS_ToInt32(&r, &args[1]);
    radix = static_cast<int32_t>(r.real);
    ScriptValue_Release(&r);
  }
  const bool hexPrefix = s[0] == '0' && (s[1] == 'x' || s[1] == 'X');
  if (radix == 0) {
    // Without a radix the digits are decimal unless an 0x prefix says otherwise. A leading zero
    // alone changes nothing: "010" gives 10.
    radix = 10;
    if (hexPrefix) {
      radix = 16;
      s += 2;
    }
  } else if (radix < 2 || radix > 36) {
    ScriptValue_Release(&text);
    // An explicit radix of 16 accepts the prefix but does not need it. With another radix the
    // prefix is not skipped, so "0x10" in radix 10 stops at the x and gives 0.
    return;
  } else if (radix == 16 && hexPrefix) {
    s += 2;
  }
  // At least one digit is required. "abc" in radix 10, the empty text and a bare "0x" all stop
  // here with NaN.
  if (DigitValue(*s) >= radix) {
    ScriptValue_Release(&text);
    return;
  }
  // A 32-bit accumulator that wraps modulo 2^32, as the runtime has always read digits.
  uint32_t value = 0;
  // Reading ends at the first character that is no digit in this radix, so "12px" gives 12. As an
  // example of the wrap, 4294967297 leaves 1 in the accumulator.
  for (; DigitValue(*s) < radix; ++s) value = value * static_cast<uint32_t>(radix) + static_cast<uint32_t>(DigitValue(*s));
  // The accumulator is read as signed before the sign is applied: the digits 3000000000 come out
  // as -1294967296.
  SetReal(result, sign * static_cast<double>(static_cast<int32_t>(value)));
  ScriptValue_Release(&text);
}

void F_JS_ParseFloat(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  SetReal(result, kNaN);
  if (argc < 1) return;
  ScriptValue text = Undefined();
  const char* s = ArgumentText(&text, args, "parseFloat expects a string as the first argument");
  if (!s) {
    ScriptValue_Release(&text);
    return;
  }
  while (IsParseSpace(*s)) ++s;
  char* end = nullptr;
  // strtod sets errno on a range error but does not clear it, so a value left by an earlier call
  // would otherwise be taken for an overflow.
  errno = 0;
  const double d = std::strtod(s, &end);
  // ERANGE is reported for underflow too, so the value is compared as well. A tiny result is kept,
  // while "1e999" counts as overflow and leaves NaN.
  const bool overflow = errno == ERANGE && (d == HUGE_VAL || d == -HUGE_VAL);
  // An end pointer that has not moved means no number was read. Text after the number is ignored,
  // so "3.5px" gives 3.5.
  if (end != s && !overflow) SetReal(result, d);
  ScriptValue_Release(&text);
}

// ---- The holder's builtins ----

namespace {

// A start with the runtime on would make one function object per builtin of the table, a few
// thousand of them, for a holder whose entries scripts seldom read. Each entry instead holds a
// pointer to its body and argument count here, and becomes its function object the first time
// anything looks at it: every read of an own property of the holder goes through its
// [[GetOwnProperty]], so nothing can see an entry before it is made.
struct UnmadeBuiltin {
  BuiltinFunction body;
  int32_t argumentCount;
};

// Every set-up's entries, kept for the run (a holder of an earlier load may still be read).
std::vector<std::unique_ptr<UnmadeBuiltin[]>>& UnmadeBlocks() {
  // Each block is its own heap array, so growing the outer vector moves the owning pointers but
  // not the entries. The holder's values point straight at those entries.
  static std::vector<std::unique_ptr<UnmadeBuiltin[]>> blocks;
  return blocks;
}
// Runs parallel to UnmadeBlocks: index b in both belongs to the same set-up, so the two have to be
// extended together.
std::vector<int> g_UnmadeBlockSizes;

UnmadeBuiltin* NewUnmadeBuiltins(int count) {
  // An empty table still gets an array of one, which keeps the pointer valid. The recorded size
  // stays 0, so that spare entry is not recognised by UnmadeOf.
  UnmadeBlocks().push_back(std::make_unique<UnmadeBuiltin[]>(static_cast<size_t>(count > 0 ? count : 1)));
  g_UnmadeBlockSizes.push_back(count);
  return UnmadeBlocks().back().get();
}

// The entry a value stands for, or null for any other value (only these blocks' addresses count).
const UnmadeBuiltin* UnmadeOf(const ScriptValue* v) {
  // A pointer value may be something else entirely, so its address is compared with the known
  // blocks before it is treated as an entry. Nothing is read through the pointer here.
  if (v->Kind() != KIND_PTR) return nullptr;
  const auto* p = static_cast<const UnmadeBuiltin*>(v->ptr);
  for (size_t b = 0; b < UnmadeBlocks().size(); ++b) {
    const UnmadeBuiltin* first = UnmadeBlocks()[b].get();
    if (p >= first && p < first + g_UnmadeBlockSizes[b]) return p;
  }
  return nullptr;
}

void HolderGetOwnProperty(LMObjectBase* holder, ScriptValue* out, const char* name) {
  // Works in two steps: an entry that is still a placeholder is replaced in the holder by its
  // function, then the ordinary lookup answers. Constants, accessors and names that are absent go
  // straight to the second step.
  ScriptValue* record = JS_FindNamed(holder, name);
  if (const UnmadeBuiltin* u = record ? UnmadeOf(record) : nullptr) {
    // The flags are kept across the replacement, so the property stays enumerable. Since the
    // function is stored back in the record, later reads find the same object and comparisons
    // between them hold.
    const uint32_t flags = record->flags;
    JS_SetObject(record, JS_NewNativeFunction(u->body, u->argumentCount, false));
    record->flags = flags;
  }
  JS_Object_GetOwnProperty(holder, out, name);
}

}  // namespace

// ---- Compiler-support builtins ----

void F_JS_New(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // Callers always pass the constructor; with nothing at all there is nothing to construct.
  if (argc < 1) {
    JS_ThrowTypeError("Trying to construct something that isn't a function");
    return;
  }
  // Argument 0 is the constructor, and what follows are the arguments of the construction.
  LMObjectBase* constructor = JS_ObjectOf(&args[0]);
  if (!constructor) {
    // A name that was never set gets a ReferenceError; a value that exists but is no object gets a
    // TypeError.
    if (args[0].Kind() == KIND_UNSET)
      JS_ThrowReferenceError("Trying to find a constructor which does not exist");
    else
      JS_ThrowTypeError("Trying to construct something which isn't an object");
    return;
  }
  // Having [[Construct]] is what makes an object usable with new. Being callable is not enough.
  auto construct = reinterpret_cast<JS_NativeBody>(JS_GetInternalPointer(constructor, "[[Construct]]"));
  if (!construct) {
    JS_ThrowTypeError("Trying to construct something that isn't a function");
    return;
  }
  // The constructor takes the place of self, so the body can find the prototype for the new object
  // on it. `new F(1, 2)` arrives with argc 3 and hands on two arguments.
  construct(result, reinterpret_cast<CInstance*>(constructor), other, argc - 1, args + 1);
}

void F_JS_InstanceOf(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue none;
  ScriptValue_InitUndefined(&none);
  // A missing operand is marked as unset, not undefined, so it is reported as something that does
  // not exist.
  none.kind = KIND_UNSET;
  // The right-hand side comes first: for `a instanceof F`, argument 0 is F and argument 1 is a.
  ScriptValue* rhs = argc > 0 ? &args[0] : &none;
  ScriptValue* lhs = argc > 1 ? &args[1] : &none;
  if (lhs->Kind() == KIND_UNSET) return JS_ThrowReferenceError("lhs of instanceof does not exist");
  if (rhs->Kind() == KIND_UNSET) return JS_ThrowReferenceError("rhs of instanceof does not exist");
  LMObjectBase* function = JS_ObjectOf(rhs);
  if (!function) return JS_ThrowTypeError("Trying to look for instances of something which isn't an object");
  ScriptValue hook = Undefined();
  // The test is delegated to the function's own hook, which is found by an ordinary property
  // lookup.
  JS_GetProperty(function, &hook, "[[HasInstance]]");
  const bool isPointer = hook.Kind() == KIND_PTR;
  // The pointer is copied out before the hook value is released. A hook that is no pointer and a
  // pointer that is null are told apart by the number in the message.
  auto test = isPointer ? reinterpret_cast<JS_HasInstanceHook>(hook.ptr) : nullptr;
  ScriptValue_Release(&hook);
  if (!isPointer) return JS_ThrowTypeError("Trying to find instances of something which isn't a function (2)");
  if (!test) return JS_ThrowTypeError("Trying to find instances of something which isn't a function (1)");
  const int answer = test(function, lhs);
  // The hook answers with three values: 1 for an instance, 2 for a left-hand side that is not an
  // object, and anything else counts as false.
  if (answer == 2) return JS_ThrowTypeError("Left-hand side of instanceof is not an object");
  JS_SetBool(result, answer == 1);
}

void F_JS_ForInIterator(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // Null and undefined leave the result undefined and raise no error, so looping over them is
  // allowed.
  JS_SetUndefined(result);
  if (argc < 1 || args[0].Kind() == KIND_UNDEFINED || args[0].Kind() == KIND_NULL) return;
  ScriptValue object = Undefined();
  // A primitive is wrapped first, so a loop over it sees the properties of its wrapper object.
  if (F_JS_ToObject(&object, &args[0]) != JS_CONVERT_OK || object.Kind() != KIND_OBJECT) {
    ScriptValue_Release(&object);
    JS_ThrowTypeError("Cannot convert argument of for-in loop to an object");
    return;
  }
  auto* it = new JS_PropertyIterator();
  JS_PropertyIterator_Init(it, object.obj, JS_ATTR_ENUMERABLE);
  // Set after Init, so Init cannot overwrite it. Unlike OwnNames, for-in also visits inherited
  // properties.
  it->walkPrototypes = true;
  ScriptValue_Release(&object);
  ScriptValue_Release(result);
  // The iterator is handed to the result as a raw pointer and is not deleted here. It stays
  // allocated until something that receives the result ends the loop.
  result->ptr = it;
  result->flags = 0;
  result->kind = KIND_ITERATOR;
}

void F_JS_NewArray(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // The array starts empty and grows through JS_ArrayStore_Set, while NamesToArray makes its array
  // at full size.
  JS_NewArrayObject(result, self, other, 0, nullptr);
  LMObjectBase* store = JS_ElementStore(result->obj);
  for (int i = 0; i < argc; ++i) {
    ScriptValue element = args[i];
    // The flags are set on a local copy, so the caller's arguments keep theirs.
    element.flags = JS_ATTR_ALL;
    JS_ArrayStore_Set(store, i, &element);
  }
}

void F_JS_TryHook(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  void* context = g_JSMachine.innermostContext ? g_JSMachine.innermostContext() : nullptr;
  // A try record belongs to a running context. Without one, or without the machine's hook, nothing
  // is registered.
  if (!context || !g_JSMachine.pushTryRecord) return;
  ScriptValue catchAt, finallyAt;
  // A target that is not passed stays -1, so a try that lacks one of the two handlers can be told
  // from a handler at position 0.
  ScriptValue_InitReal(&catchAt, -1);
  ScriptValue_InitReal(&finallyAt, -1);
  if (argc > 0) JS_ToInt32(&catchAt, &args[0]);
  if (argc > 1) JS_ToInt32(&finallyAt, &args[1]);
  g_JSMachine.pushTryRecord(context, static_cast<int32_t>(catchAt.real), static_cast<int32_t>(finallyAt.real));
}

void F_JS_TryUnhook(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  void* context = g_JSMachine.innermostContext ? g_JSMachine.innermostContext() : nullptr;
  // Undoes one F_JS_TryHook of the running context. The calls have to be balanced, and the guard
  // is the same as there, so if the push did nothing for lack of a context, this does nothing
  // either.
  if (context && g_JSMachine.popTryRecord) g_JSMachine.popTryRecord(context);
}

void F_JS_FinishCatch(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // The exception counts as handled from here on: the flag, the context that handles it and the
  // thrown value are dropped together.
  g_JSException.exceptionPending = false;
  g_JSException.handlerContext = nullptr;
  ScriptValue_Release(&g_JSException.pending);
  // Released values are set back to undefined, so the next exception, or another release, finds a
  // valid value.
  ScriptValue_InitUndefined(&g_JSException.pending);
}

namespace {
struct Entry {
  const char* name;
  BuiltinFunction body;
  int argumentCount;
};
// The @@ around a name keeps it apart from what a script can write as an identifier. A count of 0
// does not mean that the body takes nothing: F_JS_NewArray and F_JS_NewObject go by argc.
const Entry kEntries[] = {
      {"$ERROR", &JS_ReportTestFailure, 1},
      {"ERROR", &JS_ReportTestFailure, 1},
      {"testFailed", &JS_ReportTestFailure, 1},
      {"@@typeof@@", &F_JS_TypeOf, 1},
      {"@@new@@", &F_JS_New, 1},
      {"@@delete@@", &F_JS_Delete, 1},
      {"@@try_hook@@", &F_JS_TryHook, 2},
      {"@@try_unhook@@", &F_JS_TryUnhook, 0},
      {"@@throw@@", &F_JS_Throw, 1},
      {"@@finish_catch@@", &F_JS_FinishCatch, 0},
      {"@@finish_finally@@", &F_JS_FinishFinally, 0},
      {"@@script_ref@@", &F_JS_ScriptRef, 0},
      {"@@instanceof@@", &F_JS_InstanceOf, 2},
      {"@@This@@", &F_JS_This, 0},
      {"@@Other@@", &F_JS_Other, 0},
      {"@@GlobalScope@@", &F_JS_GlobalScope, 0},
      {"@@NewQSLArray@@", &F_JS_NewQSLArray, 0},
      {"@@NewArray@@", &F_JS_NewArray, 0},
      {"@@NewObject@@", &F_JS_NewObject, 0},
      {"@@NewProperty@@", &F_JS_NewProperty, 0},
      {"@@ForInIterator@@", &F_JS_ForInIterator, 0},
      {"@@ForInIteratorGetNext@@", &F_JS_ForInIteratorGetNext, 0},
      {"@@ForInIteratorDelete@@", &F_JS_ForInIteratorDelete, 0},
  };
}  // namespace

void JS_RegisterBuiltins() {
  // The holder copies the table as it stands when JS_InitGlobalObject runs, so builtins added
  // after that do not appear on it.
  for (const Entry& e : kEntries) {
    BuiltinTable_Add(e.name, e.body, e.argumentCount, true);
    JS_NoteRuntimeBuiltin(e.body);
  }
}


// ---- Set-up ----

void JS_InitFunction() {
  LMObjectBase* prototype = JS_NewOrdinaryObject();
  // The cell is filled before the first Method call, because making a native function needs the
  // prototype that functions inherit from.
  g_JSCells.functionPrototype = prototype;
  JS_SetInternalString(prototype, "[[Class]]", "[[Function]]");
  JS_SetExtensible(prototype, true);
  Method(prototype, "toString", &F_JS_FunctionToString, 0);
  Method(prototype, "apply", &F_JS_FunctionApply, 1);
  Method(prototype, "call", &F_JS_FunctionCall, 1);
  // `bind` can be found but throws a ReferenceError when called.
  Method(prototype, "bind", &JS_Unimplemented, 0);
  // The prototype is itself callable, as JavaScript requires; calling it does nothing.
  JS_SetInternalPointer(prototype, "[[Call_Cpp]]", reinterpret_cast<void*>(&JS_EmptyFunction));
  DefineReal(prototype, "length", 0, 0);

  LMObjectBase* constructor = JS_NewNativeFunction(&JS_EmptyFunction, 0, false);
  // Function has the same empty body for a call and for new, so neither compiles source text.
  JS_SetInternalPointer(constructor, "[[Construct]]", reinterpret_cast<void*>(&JS_EmptyFunction));
  DefineObject(prototype, "constructor", constructor, 0);
  // Constructor and prototype refer to each other: "constructor" on the prototype, slot 0 on the
  // function. The other types below are tied together in the same way.
  WritePrototypeSlot(constructor, prototype, kWC);
  DefineObject(g_pGlobal, "Function", constructor, 0);
}

void JS_InitGlobalObject() {
  ScriptValue undefined = Undefined();
  JS_DefineNamed(g_pGlobal, "undefined", &undefined, 0);
  // The exponent bits are all ones and the fraction is not zero, which makes this a NaN. memcpy
  // moves the pattern into the double without a numeric conversion.
  uint64_t bits = 0x7FFFFFFFFFFFFFFFull;
  double nan;
  std::memcpy(&nan, &bits, sizeof nan);
  DefineReal(g_pGlobal, "NaN", nan, 0);
  DefineReal(g_pGlobal, "Infinity", std::numeric_limits<double>::infinity(), 0);

  struct Global {
    const char* name;
    JS_NativeBody body;
  };
  static const Global kFunctions[] = {
      {"isNaN", &F_JS_IsNaN},
      {"isFinite", &F_JS_IsFinite},
      {"parseInt", &F_JS_ParseInt},
      {"parseFloat", &F_JS_ParseFloat},
      {"decodeURI", &JS_Unimplemented},
      {"decodeURIComponent", &JS_Unimplemented},
      {"encodeURI", &JS_Unimplemented},
      {"encodeURIComponent", &JS_Unimplemented},
  };
  // These can be replaced and deleted by scripts, as Method gives them kWC, unlike the three
  // constants above with attributes 0.
  for (const Global& g : kFunctions) Method(g_pGlobal, g.name, g.body, 0);

  // On the first load this cell is still empty, since JS_InitObject fills it. That function writes
  // this link again once the Object prototype exists.
  JS_SetInternalObject(g_pGlobal, "[[Prototype]]", g_JSCells.objectPrototype);
  JS_SetInternalString(g_pGlobal, "[[Class]]", "Object");
  JS_SetExtensible(g_pGlobal, true);
  JS_SetDefaultHooks(g_pGlobal);

  LMObjectBase* holder = JS_NewOrdinaryObject();
  g_JSCells.holder = holder;
  // The hook has to be on the holder before a script can read it, as it is what turns a
  // placeholder into a function. A plain lookup would hand out the raw pointer.
  JS_SetInternalPointer(holder, "[[GetOwnProperty]]", reinterpret_cast<void*>(&HolderGetOwnProperty));
  const int count = BuiltinTable_Count();
  // The entries are allocated in one block sized for the whole table, so the addresses stored in
  // the holder stay fixed.
  UnmadeBuiltin* unmade = NewUnmadeBuiltins(count);
  for (int i = 0; i < count; ++i) {
    const BuiltinEntry* e = BuiltinTable_Entry(i);
    // The body and count as they are now: a later change of the table's body leaves this one.
    unmade[i] = UnmadeBuiltin{e->body, e->argumentCount};
    ScriptValue v;
    v.i64 = 0;
    // The property holds the address of its entry, and UnmadeOf recognises it by that address.
    // Kind and pointer have to be set together.
    v.ptr = &unmade[i];
    v.flags = 0;
    v.kind = KIND_PTR;
    JS_DefineNamed(holder, e->name, &v, JS_ATTR_ENUMERABLE);
  }
  const int32_t constants = Code_Constant_Count();
  for (int32_t i = 0; i < constants; ++i) {
    const char* name = nullptr;
    const ScriptValue* value = nullptr;
    // The constant "global" is left out. The name belongs to the global object, which gets a
    // property of its own called that further down.
    if (!Code_Constant_Entry(i, &name, &value) || std::strcmp(name, "global") == 0) continue;
    JS_DefineNamed(holder, name, value, JS_ATTR_ENUMERABLE);
  }
  const int32_t variables = Variable_BuiltIn_Count();
  for (int32_t i = 0; i < variables; ++i) {
    const BuiltinVariableEntry* v = Variable_BuiltIn_Entry(i);
    // Variables that belong to an instance are skipped, since the holder has no instance to read
    // them from.
    if (!v || !v->name || !BuiltinVariable_IsGlobalName(v->name)) continue;
    // A variable becomes a getter and setter pair and not a stored value, so a read gives the
    // current state and not the one at load time.
    DefineObject(holder, v->name, JS_NewVariableAccessorPair(v->getter, v->setter), JS_ATTR_ENUMERABLE);
  }

  DefineObject(g_pGlobal, "qf", holder, JS_ATTR_ENUMERABLE);
  // The global object refers to itself, so scripts can name it.
  DefineObject(g_pGlobal, "global", g_pGlobal, JS_ATTR_ENUMERABLE);
  if (g_JSMachine.setScopeLink) {
    // The scope chain runs from the global object to the holder and stops there. A name that is
    // not found on the first can thus be looked for among the builtins without the "qf." prefix.
    g_JSMachine.setScopeLink(g_pGlobal, holder);
    g_JSMachine.setScopeLink(holder, nullptr);
  }
}

void JS_InitObject() {
  LMObjectBase* constructor = JS_NewNativeFunction(&F_JS_Object, 0, false);
  // The cell outlives a load, so the constructor of an earlier set-up is released before the new
  // one is stored.
  ScriptValue_Release(&g_JSCells.objectConstructor);
  JS_SetObject(&g_JSCells.objectConstructor, constructor);

  ScriptValue fresh = Undefined();
  // A bare object is used here and not JS_NewOrdinaryObject, because the prototype that ordinary
  // objects link to is the very one being built. Class, extensibility and hooks are therefore set
  // by hand.
  ScriptValue_SetNewObject(&fresh);
  LMObjectBase* prototype = fresh.obj;
  ScriptValue null = Undefined();
  JS_SetNull(&null);
  // The null link ends the prototype chain. Loops such as the one in F_JS_ObjectIsPrototypeOf
  // depend on reaching it.
  JS_DefineNamed(prototype, "[[Prototype]]", &null, kWC);
  JS_SetInternalString(prototype, "[[Class]]", "Object");
  JS_SetExtensible(prototype, true);
  JS_SetDefaultHooks(prototype);
  DefineObject(prototype, "constructor", constructor, kWC);
  Method(prototype, "toString", &F_JS_ObjectToString, 0);
  Method(prototype, "toLocaleString", &F_JS_ObjectToLocaleString, 0);
  Method(prototype, "valueOf", &F_JS_ObjectValueOf, 0);
  Method(prototype, "hasOwnProperty", &F_JS_HasOwnProperty, 0);
  Method(prototype, "isPrototypeOf", &F_JS_ObjectIsPrototypeOf, 0);
  Method(prototype, "propertyIsEnumerable", &F_JS_PropertyIsEnumerable, 0);

  // Objects made after this line can inherit from the prototype. The three that were made earlier
  // are linked to it by the next lines; without that, functions, the global object and the holder
  // would lack methods such as hasOwnProperty.
  g_JSCells.objectPrototype = prototype;
  JS_SetInternalObject(g_JSCells.functionPrototype, "[[Prototype]]", prototype);
  JS_SetInternalObject(g_pGlobal, "[[Prototype]]", prototype);
  JS_SetInternalObject(g_JSCells.holder, "[[Prototype]]", prototype);

  // The constructor was made with length 0, and the public length of Object is 1.
  DefineReal(constructor, "length", 1, 0);
  struct Function {
    const char* name;
    JS_NativeBody body;
    int32_t length;
  };
  static const Function kFunctions[] = {
      {"getPrototypeOf", &F_JS_GetPrototypeOf, 1},
      {"getOwnPropertyDescriptor", &F_JS_GetOwnPropertyDescriptor, 2},
      {"getOwnPropertyNames", &F_JS_GetOwnPropertyNames, 1},
      {"create", &F_JS_Create, 2},
      {"defineProperty", &F_JS_DefineProperty, 3},
      {"defineProperties", &F_JS_DefineProperties, 2},
      {"seal", &F_JS_Seal, 1},
      {"freeze", &F_JS_Freeze, 1},
      {"preventExtensions", &F_JS_PreventExtensions, 1},
      {"isSealed", &F_JS_IsSealed, 1},
      {"isFrozen", &F_JS_IsFrozen, 1},
      {"isExtensible", &F_JS_IsExtensible, 1},
      {"keys", &F_JS_Keys, 1},
  };
  for (const Function& f : kFunctions) Method(constructor, f.name, f.body, f.length);
  // Replaces the default construction, so `new Object(x)` runs JS_ObjectCtor_Construct while a
  // plain call runs F_JS_Object.
  JS_SetInternalPointer(constructor, "[[Construct]]", reinterpret_cast<void*>(&JS_ObjectCtor_Construct));
  WritePrototypeSlot(constructor, prototype, kWC);
  JS_DefineNamed(g_pGlobal, "Object", &g_JSCells.objectConstructor, 0);
}

// ---- Errors ----

namespace {

// The text of a property read along the chain ("undefined" stays "undefined").
std::string PropertyText(LMObjectBase* object, const char* name) {
  ScriptValue value = Undefined();
  // Both values start as undefined, so a property that is not found reads as the text "undefined".
  // A conversion that fails gives an empty string.
  ScriptValue text = Undefined();
  JS_GetValue(object, &value, name);
  std::string out;
  if (JS_ToString(&text, &value) == JS_CONVERT_OK && text.Kind() == KIND_STRING) {
    const char* t = ScriptValue_GetText(&text);
    out = t ? t : "";
  }
  ScriptValue_Release(&value);
  ScriptValue_Release(&text);
  return out;
}

LMObjectBase* NewErrorType(const char* name, JS_NativeBody body, LMObjectBase** cell, LMObjectBase* parent) {
  LMObjectBase* prototype = JS_NewOrdinaryObject();
  *cell = prototype;
  // The seven prototypes share the class "Error", which is what F_JS_ErrorToString tests for. The
  // types differ by name and by prototype.
  JS_SetInternalString(prototype, "[[Class]]", "Error");
  JS_SetInternalObject(prototype, "[[Prototype]]", parent);
  JS_SetExtensible(prototype, true);
  ScriptValue text = Undefined();
  ScriptValue_SetString(&text, name);
  // "name" and "message" sit on the prototype as defaults, and an error object's own message hides
  // the second one. `text` is reused, which is possible because the define has finished with it.
  JS_DefineNamed(prototype, "name", &text, 0);
  ScriptValue_SetString(&text, "");
  JS_DefineNamed(prototype, "message", &text, 0);
  ScriptValue_Release(&text);
  DefineObject(prototype, "toString", JS_NewNativeFunction(&F_JS_ErrorToString, 0, false), 0);
  LMObjectBase* constructor = JS_NewNativeFunction(body, 0, false);
  // The same body serves the call and the construction, so TypeError("x") and new TypeError("x")
  // run the same code.
  JS_SetInternalPointer(constructor, "[[Construct]]", reinterpret_cast<void*>(body));
  DefineObject(prototype, "constructor", constructor, 0);
  WritePrototypeSlot(constructor, prototype, kWC);
  return constructor;
}

}  // namespace

void F_JS_ErrorToString(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  LMObjectBase* error = JS_AsObject(self);
  if (!error || !JS_HasClass(error, "Error")) {
    JS_ThrowTypeError("NoMessage");
    return;
  }
  // Both are read along the prototype chain, so an error without a message of its own finds the
  // default from its prototype.
  const std::string name = PropertyText(error, "name");
  const std::string message = PropertyText(error, "message");
  // The separator appears when both parts have text: "TypeError" and "bad" give "TypeError: bad".
  // If one is empty, the other stands alone.
  const std::string text = name.empty() ? message : message.empty() ? name : name + ": " + message;
  ScriptValue_SetString(result, text.c_str());
}

void JS_InitErrors() {
  JSBuiltinCells& c = g_JSCells;
  struct Type {
    const char* name;
    JS_NativeBody body;
    LMObjectBase** cell;
  };
  // The order matters. Error comes first because the six others inherit from its prototype, which
  // the first round of the loop stores through `cell`.
  const Type types[] = {
      {"Error", &F_JS_Error, &c.errorPrototype},
      {"EvalError", &F_JS_EvalError, &c.evalErrorPrototype},
      {"RangeError", &F_JS_RangeError, &c.rangeErrorPrototype},
      {"ReferenceError", &F_JS_ReferenceError, &c.referenceErrorPrototype},
      {"SyntaxError", &F_JS_SyntaxError, &c.syntaxErrorPrototype},
      {"TypeError", &F_JS_TypeError, &c.typeErrorPrototype},
      {"URIError", &F_JS_URIError, &c.uriErrorPrototype},
  };
  LMObjectBase* constructors[7];
  for (int i = 0; i < 7; ++i)
    constructors[i] = NewErrorType(types[i].name, types[i].body, types[i].cell, i == 0 ? c.objectPrototype : c.errorPrototype);
  // The constructors are published in a second loop, after all seven prototypes are complete.
  for (int i = 0; i < 7; ++i) DefineObject(g_pGlobal, types[i].name, constructors[i], 0);
}

// ---- Math and Boolean ----

namespace {

// Arguments through ToNumber into d; false after the TypeError (or an exception from script code).
bool MathNumbers(int argc, ScriptValue* args, double* d, int count) {
  // Converts no more than `count` arguments and no more than were passed. The remaining places in
  // `d` keep what the caller put there, which is NaN at each call below.
  for (int i = 0; i < count && i < argc; ++i) {
    ScriptValue out;
    ScriptValue_InitReal(&out, kNaN);
    const int code = JS_ToNumber(&out, &args[i]);
    d[i] = out.Kind() == KIND_REAL ? out.real : kNaN;
    ScriptValue_Release(&out);
    // An exception from script code is already pending and must not be replaced, so this returns
    // without throwing again.
    if (code == JS_CONVERT_THROWN) return false;
    if (code != JS_CONVERT_OK) {
      JS_ThrowTypeError("NoMessage");
      return false;
    }
  }
  return true;
}

// The function is a template argument, so each instance is a separate body with the signature the
// tables need. The small wrappers below exist because the std functions are overloaded and do not
// name a single address.
template <double (*F)(double)>
void MathUnary(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  double x = kNaN;
  if (!MathNumbers(argc, args, &x, 1)) return;
  // Without an argument the answer is NaN and F is not called.
  SetReal(result, argc > 0 ? F(x) : kNaN);
}

double Fabs(double x) { return std::fabs(x); }
double Acos(double x) { return std::acos(x); }
double Asin(double x) { return std::asin(x); }
double Atan(double x) { return std::atan(x); }
double Cos(double x) { return std::cos(x); }
double Sin(double x) { return std::sin(x); }
double Tan(double x) { return std::tan(x); }
double Exp(double x) { return std::exp(x); }
double Log(double x) { return std::log(x); }
double Sqrt(double x) { return std::sqrt(x); }
double Ceil(double x) { return std::ceil(x); }
double Floor(double x) { return std::floor(x); }
// Ties to even, through a signed 32-bit integer: NaN and values outside give its minimum.
double Round(double x) {
  // nearbyint follows the current rounding mode, by default to the nearest with ties to even: 2.5
  // gives 2 and 3.5 gives 4.
  const double r = std::nearbyint(x);
  // The range test is negated so that NaN, which fails both comparisons, is caught too. The cast
  // after it would be undefined for such values.
  if (!(r >= -2147483648.0 && r <= 2147483647.0)) return -2147483648.0;
  return static_cast<double>(static_cast<int32_t>(r));
}

void MathAtan2(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  double d[2] = {kNaN, kNaN};
  if (!MathNumbers(argc, args, d, 2)) return;
  // Both coordinates are needed; with one the answer is NaN even though that argument has been
  // converted.
  SetReal(result, argc >= 2 ? std::atan2(d[0], d[1]) : kNaN);
}

template <bool Max>
void MathExtreme(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // Starting from the opposite infinity lets the first number win. Without arguments max gives
  // -Infinity and min gives Infinity.
  double best = Max ? -INFINITY : INFINITY;
  for (int i = 0; i < argc; ++i) {
    double x = kNaN;
    if (!MathNumbers(1, args + i, &x, 1)) return;
    // Once NaN has been met it stays the answer, but the loop goes on: later arguments are still
    // converted, since that can run script code or throw.
    if (std::isnan(best)) continue;
    if (std::isnan(x) || (Max ? x > best : x < best)) best = x;
  }
  SetReal(result, best);
}

bool IsOddInteger(double y) {
  // The range is tested before the cast, because casting NaN or a value outside 32 bits is
  // undefined. The lowest bit also marks odd negative numbers: -3 & 1 is 1.
  if (!(y >= -2147483648.0 && y <= 2147483647.0)) return false;
  const int32_t i = static_cast<int32_t>(y);
  return static_cast<double>(i) == y && (i & 1) != 0;
}
bool IsInteger32(double y) {
  return y >= -2147483648.0 && y <= 2147483647.0 && static_cast<double>(static_cast<int32_t>(y)) == y;
}

}  // namespace

double JS_Pow(double x, double y) {
  // The order of these tests carries the rules. A NaN exponent wins over everything, then a zero
  // exponent gives 1 even for a NaN base, and after that a NaN base gives NaN.
  if (std::isnan(y)) return kNaN;
  if (y == 0) return 1;
  if (std::isnan(x)) return kNaN;
  const double ax = std::fabs(x);
  if (std::isinf(y)) {
    if (ax > 1) return y > 0 ? INFINITY : 0.0;
    // JavaScript wants NaN for 1 or -1 to an infinite power, where the C library's pow gives 1.
    // This is why the infinite exponents are settled before std::pow is reached.
    if (ax == 1) return kNaN;
    return y > 0 ? 0.0 : INFINITY;
  }
  if (x == INFINITY) return y > 0 ? INFINITY : 0.0;
  if (x == -INFINITY) {
    // An odd whole exponent keeps the sign of the base: -Infinity to the power 3 is -Infinity, to
    // the power 2 it is Infinity.
    if (y > 0) return IsOddInteger(y) ? -INFINITY : INFINITY;
    return IsOddInteger(y) ? -0.0 : 0.0;
  }
  if (x == 0) {
    // Negative zero compares equal to 0, so the sign bit has to be asked for. With -0 as the base,
    // exponent -3 gives -Infinity and exponent -2 gives Infinity.
    if (!std::signbit(x)) return y > 0 ? 0.0 : INFINITY;
    if (y > 0) return IsOddInteger(y) ? -0.0 : 0.0;
    return IsOddInteger(y) ? -INFINITY : INFINITY;
  }
  // What is left is a finite base other than 0 and a finite exponent. A negative base needs a
  // whole exponent: -2 to the power 3 is -8, -8 to the power 0.5 is NaN.
  if (x > 0 || IsInteger32(y)) return std::pow(x, y);
  return kNaN;
}

void F_JS_MathPow(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // NaN is in place before the conversions, so it is what remains when an argument is missing or a
  // conversion throws.
  SetReal(result, kNaN);
  if (argc < 2) return;
  double d[2] = {kNaN, kNaN};
  // The exponent is converted first.
  if (!MathNumbers(1, args + 1, &d[1], 1) || !MathNumbers(1, args, &d[0], 1)) return;
  SetReal(result, JS_Pow(d[0], d[1]));
}

void F_JS_MathRandom(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  SetReal(result, static_cast<double>(Random_Int(32768)) / 32767.0);
}

void JS_InitMath() {
  LMObjectBase* math = JS_NewOrdinaryObject();
  // Math is a single object, not a constructor: it gets a class but no [[Construct]], so `new
  // Math()` is rejected by F_JS_New.
  JS_SetInternalString(math, "[[Class]]", "Math");
  static const struct {
    const char* name;
    double value;
  } kConstants[] = {
      {"E", 2.718281828459045},     {"LN10", 2.302585092994046},   {"LN2", 0.6931471805599453},
      {"LOG2E", 1.4426950408889634}, {"LOG10E", 0.4342944819032518}, {"PI", 3.141592653589793},
      {"SQRT1_2", 0.7071067811865476}, {"SQRT2", 1.4142135623730951},
  };
  for (const auto& c : kConstants) DefineReal(math, c.name, c.value, 0);
  static const struct {
    const char* name;
    JS_NativeBody body;
  } kFunctions[] = {
      {"abs", &MathUnary<Fabs>},   {"acos", &MathUnary<Acos>},   {"asin", &MathUnary<Asin>},
      {"atan", &MathUnary<Atan>},  {"atan2", &MathAtan2},        {"ceil", &MathUnary<Ceil>},
      {"cos", &MathUnary<Cos>},    {"exp", &MathUnary<Exp>},     {"floor", &MathUnary<Floor>},
      {"log", &MathUnary<Log>},    {"max", &MathExtreme<true>},  {"min", &MathExtreme<false>},
      {"pow", &F_JS_MathPow},      {"random", &F_JS_MathRandom}, {"round", &MathUnary<Round>},
      {"sin", &MathUnary<Sin>},    {"sqrt", &MathUnary<Sqrt>},   {"tan", &MathUnary<Tan>},
  };
  // Attributes 0 are used here instead of Method's kWC, so the functions are neither writable nor
  // configurable, like the constants above.
  for (const auto& f : kFunctions) DefineObject(math, f.name, JS_NewNativeFunction(f.body, 0, false), 0);
  DefineObject(g_pGlobal, "Math", math, 0);
}

void F_JS_BooleanToString(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  LMObjectBase* b = JS_AsObject(self);
  if (!b || !JS_HasClass(b, "Boolean")) return JS_ThrowTypeError("Boolean.toString : object is not a Boolean");
  // The value is read straight from the record on the object itself. If it is absent or not set,
  // toString answers "unknown-bool" and valueOf answers undefined.
  ScriptValue* v = JS_FindNamed(b, "[[PrimitiveValue]]");
  const bool known = v && v->Kind() != KIND_UNSET;
  ScriptValue_SetString(result, !known ? "unknown-bool" : JS_ToBoolean(v) ? "true" : "false");
}

void F_JS_BooleanValueOf(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  LMObjectBase* b = JS_AsObject(self);
  if (!b || !JS_HasClass(b, "Boolean")) return JS_ThrowTypeError("Boolean.valueOf : object is not a Boolean");
  ScriptValue* v = JS_FindNamed(b, "[[PrimitiveValue]]");
  if (!v || v->Kind() == KIND_UNSET) return JS_SetUndefined(result);
  JS_SetBool(result, JS_ToBoolean(v));
}

void JS_InitBoolean() {
  LMObjectBase* prototype = JS_NewOrdinaryObject();
  g_JSCells.booleanPrototype = prototype;
  JS_SetInternalString(prototype, "[[Class]]", "Boolean");
  // The prototype counts as a Boolean object itself, with the value false, so toString and valueOf
  // work on it as well.
  JS_SetInternalBool(prototype, "[[PrimitiveValue]]", false);
  DefineObject(prototype, "toString", JS_NewNativeFunction(&F_JS_BooleanToString, 0, false), 0);
  DefineObject(prototype, "valueOf", JS_NewNativeFunction(&F_JS_BooleanValueOf, 0, false), 0);
  LMObjectBase* constructor = JS_NewNativeFunction(&F_JS_Boolean, 0, false);
  // A call converts its argument through F_JS_Boolean; new runs JS_Boolean_Construct instead.
  JS_SetInternalPointer(constructor, "[[Construct]]", reinterpret_cast<void*>(&JS_Boolean_Construct));
  DefineObject(prototype, "constructor", constructor, 0);
  WritePrototypeSlot(constructor, prototype, kWC);
  DefineObject(g_pGlobal, "Boolean", constructor, 0);
}

// ---- Number ----

namespace {

// The primitive value of a Number object; false after the TypeError.
bool NumberThis(CInstance* self, double* value, const char* failure) {
  LMObjectBase* n = JS_AsObject(self);
  // The class test keeps these methods from being borrowed by other objects through call or apply.
  // A Number object whose record is missing or holds no real is read as 0.
  if (!n || !JS_HasClass(n, "Number")) {
    JS_ThrowTypeError(failure);
    return false;
  }
  ScriptValue* v = JS_FindNamed(n, "[[PrimitiveValue]]");
  *value = v && v->Kind() == KIND_REAL ? v->real : 0.0;
  return true;
}

// What a number's text builtins answer for a number that is not one.
void SetNotANumberText(ScriptValue* result) { ScriptValue_SetString(result, "NaN"); }

void SetNumberText(ScriptValue* result, double d) {
  ScriptValue n;
  ScriptValue_InitReal(&n, d);
  ScriptValue text = Undefined();
  JS_ToString(&text, &n);
  // The result's old content is released, then the text moves over by plain assignment. `text` is
  // not released afterwards, because the result now owns the string.
  ScriptValue_Release(result);
  *result = text;
}

// The conversion of a printf form with a digit count, in a buffer sized for any double.
void SetPrintf(ScriptValue* result, const char* format, int digits, double d) {
  // The longest case fits: the largest double has 309 digits before the point, and with sign,
  // point and 20 decimals that makes 331 characters. `format` must take an int precision followed
  // by a double.
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, format, digits, d);
  ScriptValue_SetString(result, buffer);
}

}  // namespace

void F_JS_NumberToString(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  double d = 0;
  if (!NumberThis(self, &d, "Cannot use Number.prototype.toString on an object which is not of type Number.")) return;
  double radix = 10;
  // An argument of undefined counts as no radix and leaves 10.
  if (argc == 1 && args[0].Kind() != KIND_UNDEFINED) radix = JS_ToInteger(&args[0]);
  // The range test is negated so that a radix of NaN is refused as well.
  if (radix != 10 && !(radix >= 2 && radix <= 36))
    return JS_ThrowRangeError("Number.prototype.toString radix must be between 2 and 36 inclusive.");
  // Radix 10 and the infinities use the normal number text, so the digit code below sees finite
  // values alone.
  if (radix == 10 || std::isinf(d)) return SetNumberText(result, d);
  if (std::isnan(d)) return SetNotANumberText(result);
  // Sign, integer digits, point and the bounded fraction digits all stay inside the area.
  char text[JS_RADIX_TEXT_AREA];
  int32_t at = 0;
  if (d < 0) text[at++] = '-';
  double integral = 0;
  // The number is split into a whole part and a fraction, both without sign, as the minus is
  // already written. 10.5 in radix 2 becomes 10 and 0.5, which read "1010" and ".1".
  const double fraction = std::modf(std::fabs(d), &integral);
  const int32_t base = static_cast<int32_t>(radix);
  // Zero is written by hand, so that a value such as 0.5 has a digit before the point.
  if (integral == 0) {
    text[at++] = '0';
    text[at] = 0;
  } else if (!JS_IntegerDigits(text + at, JS_RADIX_TEXT_AREA - at, integral, base)) {
    // If the whole part does not fit the buffer, the decimal text is returned and the digits
    // written so far are dropped.
    return SetNumberText(result, d);
  }
  // JS_IntegerDigits leaves a terminated text, and its length gives the place where the point
  // goes.
  at += static_cast<int32_t>(std::strlen(text + at));
  // Needs space for the point, a digit and the final zero. Without that space the fraction is left
  // off.
  if (fraction > 0 && at + 2 < JS_RADIX_TEXT_AREA) {
    text[at++] = '.';
    JS_FractionDigits(text + at, JS_RADIX_TEXT_AREA - at, fraction, base);
  } else {
    text[at] = 0;
  }
  ScriptValue_SetString(result, text);
}

void F_JS_NumberToLocaleString(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  double d = 0;
  // Same text as toString in radix 10; no regional format is applied.
  if (NumberThis(self, &d, "NoMessage")) SetNumberText(result, d);
}

void F_JS_NumberValueOf(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  double d = 0;
  if (NumberThis(self, &d, "NoMessage")) SetReal(result, d);
}

void F_JS_NumberToFixed(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  double d = 0;
  if (!NumberThis(self, &d, "NoMessage")) return;
  const double f = argc > 0 ? JS_ToInteger(&args[0]) : 0;
  // From 0 to 20 digits are accepted. The limit also keeps SetPrintf within its buffer.
  if (f < 0 || f > 20) return JS_ThrowRangeError("Number.prototype.toFixed fraction digits should be >= 1 and <= 20");
  if (std::isnan(d)) return SetNotANumberText(result);
  // From 1e21 on, the digit count is ignored and the normal number text is used.
  if (d >= 1e21) return SetNumberText(result, d);
  SetPrintf(result, "%.*f", static_cast<int>(f), d);
}

void F_JS_NumberToExponential(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  double d = 0;
  if (!NumberThis(self, &d, "NoMessage")) return;
  // Without a digit count five decimals are written. A missing argument and an explicit undefined
  // are treated alike.
  const double f = argc > 0 && args[0].Kind() != KIND_UNDEFINED ? JS_ToInteger(&args[0]) : 5;
  if (f < 0 || f > 20)
    return JS_ThrowRangeError("Number.prototype.toExponential fraction digits should be >= 1 and <= 20");
  if (std::isnan(d)) return SetNotANumberText(result);
  // The form is that of printf: 12345 with two digits gives "1.23e+04".
  SetPrintf(result, "%.*e", static_cast<int>(f), d);
}

void F_JS_NumberToPrecision(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  double d = 0;
  if (!NumberThis(self, &d, "NoMessage")) return;
  // Without a precision the call is the same as toString in radix 10.
  if (argc < 1 || args[0].Kind() == KIND_UNDEFINED) return SetNumberText(result, d);
  const double p = JS_ToInteger(&args[0]);
  if (p < 1 || p > 20)
    return JS_ThrowRangeError("Number.prototype.toPrecision fraction digits should be > 1 and <= 20");
  if (std::isnan(d)) return SetNotANumberText(result);
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, "%.*g", static_cast<int>(p), d);
  const int length = static_cast<int>(std::strlen(buffer));
  // %g drops trailing zeros. When the text has no point and is shorter than the precision, it is
  // printed again with the difference as decimals: 5 with precision 3 is first "5", then "5.00".
  if (p > length && !std::strchr(buffer, '.')) std::snprintf(buffer, sizeof buffer, "%.*f", static_cast<int>(p) - length, d);
  ScriptValue_SetString(result, buffer);
}

namespace {

// ToNumber of argument 0 (+0 without one) into d; false after an exception.
bool NumberOfArgument(int argc, ScriptValue* args, double* d) {
  *d = 0;
  // No argument gives 0, whereas NumberArgument gives NaN. So Number() is 0, while
  // Number(undefined) is converted and becomes NaN.
  if (argc < 1) return true;
  ScriptValue out;
  ScriptValue_InitReal(&out, kNaN);
  const int code = JS_ToNumber(&out, &args[0]);
  *d = out.Kind() == KIND_REAL ? out.real : kNaN;
  ScriptValue_Release(&out);
  if (code == JS_CONVERT_THROWN) return false;
  if (code != JS_CONVERT_OK) {
    JS_ThrowTypeError("Could not convert to a number");
    return false;
  }
  return true;
}

}  // namespace

void F_JS_Number(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  double d = 0;
  // A plain call returns the primitive number; JS_Number_Construct is the one that makes an object
  // around it.
  if (NumberOfArgument(argc, args, &d)) SetReal(result, d);
}

void JS_Number_Construct(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  double d = 0;
  // The conversion comes before the object is made, so a failure leaves neither an object nor a
  // changed result.
  if (!NumberOfArgument(argc, args, &d)) return;
  LMObjectBase* n = JS_NewOrdinaryObject();
  JS_SetInternalObject(n, "[[Prototype]]", g_JSCells.numberPrototype);
  JS_SetInternalString(n, "[[Class]]", "Number");
  ScriptValue v;
  ScriptValue_InitReal(&v, d);
  // The number is stored in the internal record that NumberThis reads back. It expects a real
  // there, which InitReal provides.
  JS_SetInternal(n, "[[PrimitiveValue]]", &v);
  JS_SetObject(result, n);
}

void JS_InitNumber() {
  LMObjectBase* prototype = JS_NewOrdinaryObject();
  g_JSCells.numberPrototype = prototype;
  JS_SetInternalString(prototype, "[[Class]]", "Number");
  ScriptValue zero;
  ScriptValue_InitReal(&zero, 0);
  // The prototype is a Number object with the value 0, so its own methods accept it as this.
  JS_SetInternal(prototype, "[[PrimitiveValue]]", &zero);
  Method(prototype, "toString", &F_JS_NumberToString, 0);
  Method(prototype, "toLocaleString", &F_JS_NumberToLocaleString, 0);
  Method(prototype, "valueOf", &F_JS_NumberValueOf, 0);
  Method(prototype, "toFixed", &F_JS_NumberToFixed, 1);
  Method(prototype, "toExponential", &F_JS_NumberToExponential, 1);
  Method(prototype, "toPrecision", &F_JS_NumberToPrecision, 1);
  LMObjectBase* constructor = JS_NewNativeFunction(&F_JS_Number, 0, false);
  JS_SetInternalPointer(constructor, "[[Construct]]", reinterpret_cast<void*>(&JS_Number_Construct));
  // Number leans on the Object prototype, so it has no call or apply.
  JS_SetInternalObject(constructor, "[[Prototype]]", g_JSCells.objectPrototype);
  DefineObject(prototype, "constructor", constructor, 0);
  WritePrototypeSlot(constructor, prototype, kWC);
  DefineReal(constructor, "MAX_VALUE", 1.7976931348623157e308, 0);
  DefineReal(constructor, "MIN_VALUE", 5e-324, 0);
  DefineReal(constructor, "NaN", kNaN, 0);
  DefineReal(constructor, "NEGATIVE_INFINITY", -INFINITY, 0);
  DefineReal(constructor, "POSITIVE_INFINITY", INFINITY, 0);
  // The cell gives code outside this set-up a way to wrap a number without looking up the global
  // "Number", which a script might have shadowed.
  g_JSCells.numberConstruct = &JS_Number_Construct;
  DefineObject(g_pGlobal, "Number", constructor, 0);
}

// ---- Date and RegExp ----

namespace {

// x modulo m with the divisor's sign (0 or more for positive m).
double PositiveModulo(double x, double m) {
  // fmod takes the sign of x, so a negative remainder is lifted by m: -1 modulo 24 gives 23 and
  // not -1. Times before 1970 depend on this.
  const double r = std::fmod(x, m);
  return r < 0 ? r + m : r;
}

}  // namespace

void F_JS_DateToISOString(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  LMObjectBase* date = JS_AsObject(self);
  ScriptValue* v = date ? JS_FindNamed(date, "[[PrimitiveValue]]") : nullptr;
  // A NaN or infinite time has no fields to write.
  if (!v || v->Kind() != KIND_REAL || !std::isfinite(v->real)) return JS_ThrowRangeError("NoMessage");
  const double t = v->real;
  // Narrows the double results to the int that %d expects. Passing a double there would be
  // undefined.
  const auto field = [](double d) { return static_cast<int32_t>(d); };
  char text[1024];
  // The time is in milliseconds since 1970. Each unit is floored before the modulo, so -1 reads as
  // 23:59:59.999 of the day before. JS_MonthFromTime counts from 0, hence the + 1.
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", field(JS_YearFromTime(t)),
                JS_MonthFromTime(t) + 1, JS_DateFromTime(t), field(PositiveModulo(std::floor(t / 3600000.0), 24)),
                field(PositiveModulo(std::floor(t / 60000.0), 60)), field(PositiveModulo(std::floor(t / 1000.0), 60)),
                field(PositiveModulo(t, 1000)));
  ScriptValue_SetString(result, text);
}

void JS_InitDate() {
  LMObjectBase* prototype = JS_NewOrdinaryObject();
  g_JSCells.datePrototype = prototype;
  JS_SetInternalString(prototype, "[[Class]]", "Date");
  // The names are complete so that scripts find them, but toISOString alone has a body. The loop
  // gives the others JS_Unimplemented, which throws when called. A newly written method has to be
  // told apart in that loop too.
  static const char* const kMethods[] = {
      "toString", "toDateString", "toTimeString", "toLocaleString", "toLocaleDateString", "toLocaleTimeString",
      "valueOf", "getTime", "getFullYear", "getUTCFullYear", "getMonth", "getUTCMonth", "getDate", "getUTCDate",
      "getDay", "getUTCDay", "getHours", "getUTCHours", "getMinutes", "getUTCMinutes", "getSeconds",
      "getUTCSeconds", "getMilliseconds", "getUTCMilliseconds", "getTimezoneOffset", "setTime", "setMilliseconds",
      "setUTCMilliseconds", "setSeconds", "setUTCSeconds", "setMinutes", "setUTCMinutes", "setHours",
      "setUTCHours", "setDate", "setUTCDate", "setMonth", "setUTCMonth", "setFullYear", "setUTCFullYear",
      "toUTCString", "toISOString", "toJSON",
  };
  for (const char* name : kMethods)
    Method(prototype, name, std::strcmp(name, "toISOString") == 0 ? &F_JS_DateToISOString : &JS_Unimplemented, 0);
  LMObjectBase* constructor = JS_NewNativeFunction(&F_JS_Date, 7, false);
  // A call and a construction differ: F_JS_Date answers the first, JS_Date_Construct the second.
  JS_SetInternalPointer(constructor, "[[Construct]]", reinterpret_cast<void*>(&JS_Date_Construct));
  DefineObject(constructor, "now", JS_NewNativeFunction(&F_JS_DateNow, 0, false), 0);
  DefineObject(constructor, "UTC", JS_NewNativeFunction(&F_JS_DateUTC, 7, false), 0);
  DefineObject(constructor, "parse", JS_NewNativeFunction(&F_JS_DateParse, 0, false), 0);
  DefineObject(prototype, "constructor", constructor, 0);
  WritePrototypeSlot(constructor, prototype, kWC);
  DefineObject(g_pGlobal, "Date", constructor, 0);
}

void JS_InitRegExp() {
  LMObjectBase* prototype = JS_NewOrdinaryObject();
  g_JSCells.regExpPrototype = prototype;
  JS_SetInternalString(prototype, "[[Class]]", "RegExp");
  for (const char* name : {"toString", "exec", "test"}) Method(prototype, name, &JS_Unimplemented, 0);
  LMObjectBase* constructor = JS_NewNativeFunction(&JS_Unimplemented, 0, false);
  // Calling RegExp and constructing it both throw the ReferenceError. The prototype and its cell
  // exist all the same, so code that reads them finds an object.
  JS_SetInternalPointer(constructor, "[[Construct]]", reinterpret_cast<void*>(&JS_Unimplemented));
  DefineObject(prototype, "constructor", constructor, 0);
  WritePrototypeSlot(constructor, prototype, kWC);
  DefineObject(g_pGlobal, "RegExp", constructor, 0);
}

// ---- JSON ----

void F_JS_JsonParse(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue text = Undefined();
  ScriptValue none = Undefined();
  // A missing argument is converted as undefined and then parsed like any other text.
  const int code = JS_ToString(&text, argc > 0 ? &args[0] : &none);
  if (code != JS_CONVERT_OK || text.Kind() != KIND_STRING) {
    ScriptValue_Release(&text);
    // An exception thrown by script code during the conversion stays pending and is not replaced.
    if (code != JS_CONVERT_THROWN) JS_ThrowTypeError("Could not convert JSON.parse argument to string before parsing");
    return;
  }
  const char* s = ScriptValue_GetText(&text);
  if (!s) s = "";
  // The length leaves out the final zero, and the parser's end position is compared with it below.
  const size_t length = std::strlen(s);
  json_tokener* tokener = json_tokener_new();
  json_object* json = json_tokener_parse_ex(tokener, s, static_cast<int>(length));
  // End position and error belong to the tokener, so both are read before it is freed. The parsed
  // tree is a separate object and outlives it.
  const size_t offset = json_tokener_get_parse_end(tokener);
  const bool failed = json_tokener_get_error(tokener) != json_tokener_success;
  json_tokener_free(tokener);
  // The text may go at this point: what follows needs just the length, the offset and the tree.
  ScriptValue_Release(&text);
  // The parser stopped before the end of the text. This test comes before the general one so that
  // the message can name the position. A tree parsed up to there is given back first.
  if (offset < length) {
    if (json) json_object_put(json);
    char message[96];
    std::snprintf(message, sizeof message, "JSON.parse - unexpected non-whitespace character at pos %d of input",
                  static_cast<int>(offset));
    return JS_ThrowSyntaxError(message);
  }
  // Here the whole text was consumed without a usable value, for example when a bracket was left
  // open. There is no position worth reporting.
  if (failed || !json) {
    if (json) json_object_put(json);
    return JS_ThrowSyntaxError("JSON.parse - error parsing input data");
  }
  JS_ObjectFromJson(json, result);
  // The tree is given back after the conversion, as JS_ObjectFromJson reads from it while it
  // builds the result.
  json_object_put(json);
}

void JS_InitJSON() {
  // Like Math, JSON is a plain holder for functions and has no constructor.
  LMObjectBase* json = JS_NewOrdinaryObject();
  Method(json, "parse", &F_JS_JsonParse, 0);
  Method(json, "stringify", &F_JS_JsonStringify, 0);
  DefineObject(g_pGlobal, "JSON", json, 0);
}

// ---- Array ----

void JS_InitArray() {
  LMObjectBase* prototype = JS_NewOrdinaryObject();
  g_JSCells.arrayPrototype = prototype;
  // The class name carries the double brackets, as Function and String do, so code that compares
  // classes has to use this spelling.
  JS_SetInternalString(prototype, "[[Class]]", "[[Array]]");
  struct Entry {
    const char* name;
    JS_NativeBody body;
    int32_t length;
  };
  static const Entry kMethods[] = {
      {"toString", &F_JS_ArrayToString, 0},       {"toLocaleString", &F_JS_ArrayToLocaleString, 0},
      {"concat", &F_JS_ArrayConcat, 1},           {"join", &F_JS_ArrayJoin, 0},
      {"pop", &F_JS_ArrayPop, 0},                 {"push", &F_JS_ArrayPush, 1},
      {"reverse", &F_JS_ArrayReverse, 0},         {"shift", &F_JS_ArrayShift, 0},
      {"slice", &F_JS_ArraySlice, 2},             {"sort", &F_JS_ArraySort, 1},
      {"splice", &F_JS_ArraySplice, 2},           {"unshift", &F_JS_ArrayUnshift, 1},
      {"indexOf", &F_JS_ArrayIndexOf, 1},         {"lastIndexOf", &F_JS_ArrayLastIndexOf, 1},
      {"every", &F_JS_ArrayEvery, 1},             {"some", &F_JS_ArraySome, 1},
      {"forEach", &F_JS_ArrayForEach, 1},         {"map", &F_JS_ArrayMap, 1},
      {"filter", &F_JS_ArrayFilter, 1},           {"reduce", &F_JS_ArrayReduce, 1},
      {"reduceRight", &F_JS_ArrayReduceRight, 1},
  };
  for (const Entry& m : kMethods) Method(prototype, m.name, m.body, m.length);
  LMObjectBase* constructor = JS_NewNativeFunction(&F_JS_Array, 0, false);
  // One body serves Array(...) and new Array(...), so both go through F_JS_Array.
  JS_SetInternalPointer(constructor, "[[Construct]]", reinterpret_cast<void*>(&F_JS_Array));
  DefineObject(constructor, "isArray", JS_NewNativeFunction(&F_JS_ArrayIsArray, 0, false), 0);
  DefineObject(prototype, "constructor", constructor, 0);
  // Attributes 0: the "prototype" of Array, like that of String, is neither writable nor
  // configurable.
  WritePrototypeSlot(constructor, prototype, 0);
  DefineObject(g_pGlobal, "Array", constructor, 0);
}

// ---- String ----

void JS_InitString() {
  LMObjectBase* prototype = JS_NewOrdinaryObject();
  g_JSCells.stringPrototype = prototype;
  JS_SetInternalString(prototype, "[[Class]]", "[[String]]");
  ScriptValue zero;
  ScriptValue_InitReal(&zero, 0);
  // The prototype has a length of its own, which a lookup on the chain finds when an object has
  // none.
  JS_DefineNamed(prototype, "length", &zero, 0);
  JS_SetInternalString(prototype, "[[PrimitiveValue]]", "");
  struct Entry {
    const char* name;
    JS_NativeBody body;
    int32_t length;
  };
  // toString and valueOf share a body, since both return the primitive text. match, search and the
  // two locale conversions are names that throw when called.
  static const Entry kMethods[] = {
      {"toString", &F_JS_StringToString, 0},
      {"valueOf", &F_JS_StringToString, 0},
      {"charAt", &F_JS_StringCharAt, 1},
      {"charCodeAt", &F_JS_StringCharCodeAt, 1},
      {"concat", &F_JS_StringConcat, 1},
      {"indexOf", &F_JS_StringIndexOf, 1},
      {"lastIndexOf", &F_JS_StringLastIndexOf, 1},
      {"localeCompare", &F_JS_StringLocaleCompare, 1},
      {"match", &JS_Unimplemented, 1},
      {"replace", &F_JS_StringReplace, 1},
      {"search", &JS_Unimplemented, 1},
      {"slice", &F_JS_StringSlice, 2},
      {"split", &F_JS_StringSplit, 2},
      {"substring", &F_JS_StringSubstring, 2},
      {"toLowerCase", &F_JS_StringToLowerCase, 0},
      {"toLocaleLowerCase", &JS_Unimplemented, 0},
      {"toUpperCase", &F_JS_StringToUpperCase, 0},
      {"toLocaleUpperCase", &JS_Unimplemented, 0},
      {"trim", &F_JS_StringTrim, 0},
  };
  for (const Entry& m : kMethods) Method(prototype, m.name, m.body, m.length);
  LMObjectBase* constructor = JS_NewNativeFunction(&F_JS_String, 1, false);
  JS_SetInternalPointer(constructor, "[[Construct]]", reinterpret_cast<void*>(&JS_String_Construct));
  DefineObject(constructor, "fromCharCode", JS_NewNativeFunction(&JS_StringFromCodeUnits, 1, false), 0);
  DefineObject(prototype, "constructor", constructor, 0);
  WritePrototypeSlot(constructor, prototype, 0);
  // These three cells publish the String entry points to code that reads g_JSCells. They are plain
  // function pointers, so setting them again on a later load is harmless.
  g_JSCells.stringConstruct = &JS_String_Construct;
  g_JSCells.stringGetPlain = &JS_String_GetPlainProperty;
  g_JSCells.stringCallOnPlain = &JS_String_CallOnPlain;
  DefineObject(g_pGlobal, "String", constructor, 0);
}

void JS_InitBuiltinObjects() {
  // The objects hang off the global object; a header read without one (a container checked on
  // its own) has nowhere to put them.
  if (!g_pGlobal) return;
  // The order is binding. Native functions need the Function prototype, JS_InitObject links the
  // holder made by JS_InitGlobalObject, and the types after it rely on the Object prototype;
  // JS_InitErrors and JS_InitNumber read its cell directly. A new type belongs after
  // JS_InitObject.
  JS_InitFunction();
  JS_InitGlobalObject();
  JS_InitObject();
  JS_InitArray();
  JS_InitString();
  JS_InitMath();
  JS_InitBoolean();
  JS_InitErrors();
  JS_InitNumber();
  JS_InitDate();
  JS_InitRegExp();
  JS_InitJSON();
}
