// The object runtime's hot paths: [[Get]] of an own property and through three prototypes,
// [[Put]] of a new property, and appending to an array's element store.
// Goals: own [[Get]] under 60 ns, through three prototypes under 150 ns, a new [[Put]] under
// 150 ns, an element-store append under 40 ns; the built-in objects' set-up (what a start with
// the runtime flag adds) under 3 ms; String.prototype.charCodeAt on a String object of a
// 10,000-unit text under 1 µs a call (no per-call UTF-16 copy of the text), and the same call on
// a plain string of that text from script code (no String object made for it).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "code/builtin_table.h"
#include "object/builtins_js.h"
#include "object/global_object.h"
#include "object/js_array.h"
#include "object/js_function.h"
#include "object/js_object.h"
#include "object/lm_object_base.h"
#include "tools/bytecode/assembler.h"
#include "variable/variable_list.h"
#include "vm/interpreter.h"
#include "vm/vm_stack.h"

namespace {

// The runtime switched on, with a game's worth of instance variables and an Object prototype.
void Prepare() {
  static bool done = false;
  if (done) return;
  done = true;
  VariableList_InstallObjectOps();
  g_ObjectRuntimeOn = true;
  g_InstanceVariableCount = 64;
  g_JSCells.objectPrototype = JS_NewOrdinaryObject();
  JS_SetInternalObject(g_JSCells.objectPrototype, "[[Prototype]]", nullptr);
}

void Define(LMObjectBase* o, const char* name, double d) {
  ScriptValue v;
  ScriptValue_InitReal(&v, d);
  v.flags = JS_ATTR_ALL;
  JS_DefineOwnProperty(o, name, &v, false);
}

// An object with a few properties of its own besides the one read.
LMObjectBase* Populated(const char* extra) {
  LMObjectBase* o = JS_NewOrdinaryObject();
  for (int i = 0; i < 8; ++i) Define(o, ("field" + std::to_string(i)).c_str(), i);
  if (extra) Define(o, extra, 42);
  return o;
}

void BM_GetOwnProperty(benchmark::State& state) {
  Prepare();
  LMObjectBase* o = Populated("speed");
  ScriptValue out;
  ScriptValue_InitUndefined(&out);
  for (auto _ : state) {
    JS_GetProperty(o, &out, "speed");
    benchmark::DoNotOptimize(out.real);
  }
}
BENCHMARK(BM_GetOwnProperty);

void BM_GetThroughThreePrototypes(benchmark::State& state) {
  Prepare();
  LMObjectBase* top = Populated("speed");
  LMObjectBase* middle = Populated(nullptr);
  LMObjectBase* near = Populated(nullptr);
  LMObjectBase* o = Populated(nullptr);
  JS_SetInternalObject(middle, "[[Prototype]]", top);
  JS_SetInternalObject(near, "[[Prototype]]", middle);
  JS_SetInternalObject(o, "[[Prototype]]", near);
  ScriptValue out;
  ScriptValue_InitUndefined(&out);
  for (auto _ : state) {
    JS_GetProperty(o, &out, "speed");
    benchmark::DoNotOptimize(out.real);
  }
}
BENCHMARK(BM_GetThroughThreePrototypes);

void BM_PutNewProperty(benchmark::State& state) {
  Prepare();
  // Each iteration puts 32 new names on a fresh object; only the puts are timed (the object is
  // made and freed outside), and "ns_per_put" is the time of one.
  std::vector<std::string> names;
  for (int i = 0; i < 32; ++i) names.push_back("name" + std::to_string(i));
  ScriptValue value;
  ScriptValue_InitReal(&value, 1.0);
  double seconds = 0;
  for (auto _ : state) {
    LMObjectBase* o = JS_NewOrdinaryObject();
    auto start = std::chrono::steady_clock::now();
    for (const std::string& name : names) JS_PutValue(o, &value, name.c_str(), false);
    std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(elapsed.count());
    seconds += elapsed.count();
    LMObjectBase_Free(o);
  }
  state.counters["ns_per_put"] = seconds * 1e9 / (static_cast<double>(state.iterations()) * names.size());
}
BENCHMARK(BM_PutNewProperty)->UseManualTime();

void BM_ElementStoreAppend(benchmark::State& state) {
  Prepare();
  LMObjectBase* store = JS_NewElementStore(0);
  ScriptValue value;
  ScriptValue_InitReal(&value, 1.0);
  for (auto _ : state) {
    if (store->slotCount == 1 << 16) {
      state.PauseTiming();
      JS_ElementStore_Resize(store, 0, KIND_UNSET);
      state.ResumeTiming();
    }
    JS_ArrayStore_Set(store, store->slotCount, &value);
  }
  LMObjectBase_Free(store);
}
BENCHMARK(BM_ElementStoreAppend);

}  // namespace

namespace {

void NoBody(ScriptValue*, CInstance*, CInstance*, int, ScriptValue*) {}

// The whole set-up on a fresh global object, with a builtin table the size of the runner's
// (each builtin becomes a function object of the holder).
void BM_BuiltinObjectSetUp(benchmark::State& state) {
  Prepare();
  if (BuiltinTable_Count() < 2000) {
    JS_RegisterBuiltins();
    for (int i = BuiltinTable_Count(); i < 2000; ++i) BuiltinTable_Add(("builtin_" + std::to_string(i)).c_str(), &NoBody, 2, false);
  }
  LMObjectBase* objectPrototype = g_JSCells.objectPrototype;
  for (auto _ : state) {
    GlobalObject_Create(0);
    JS_InitBuiltinObjects();
    benchmark::DoNotOptimize(g_JSCells.holder);
  }
  g_JSCells.objectPrototype = objectPrototype;
}
BENCHMARK(BM_BuiltinObjectSetUp)->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace

namespace {

// The built-in objects set up, and a 10,000-unit text with two-byte letters in it.
std::string CharCodeAtText() {
  Prepare();
  if (!g_JSCells.stringPrototype || !g_pGlobal) {
    GlobalObject_Create(0);
    JS_InitBuiltinObjects();
  }
  std::string text;
  for (int i = 0; i < 10000; ++i) text += i % 10 == 0 ? "\xD0\xB8" : "a";
  return text;
}

// charCodeAt through its function object, as a script call reaches it, at indexes spread over the
// text.
void BM_StringCharCodeAt(benchmark::State& state) {
  const std::string text = CharCodeAtText();
  ScriptValue argument, string;
  ScriptValue_InitString(&argument, text.c_str());
  ScriptValue_InitUndefined(&string);
  JS_String_Construct(&string, nullptr, nullptr, 1, &argument);
  ScriptValue method;
  ScriptValue_InitUndefined(&method);
  JS_GetProperty(g_JSCells.stringPrototype, &method, "charCodeAt");
  ScriptValue index, out;
  ScriptValue_InitReal(&index, 0);
  ScriptValue_InitUndefined(&out);
  int32_t i = 0;
  for (auto _ : state) {
    index.real = i;
    i = (i + 7919) % 10000;
    JS_CallObject(string.obj, &out, method.obj, 1, &index);
    benchmark::DoNotOptimize(out.real);
  }
  ScriptValue_Release(&argument);
}
BENCHMARK(BM_StringCharCodeAt);

}  // namespace

namespace {

// charCodeAt on a plain 10,000-unit string as a script's `text.charCodeAt(i)` runs it: the
// interpreter's read of the method by its key and its call of the value, each on the stack as the
// code leaves it. Goal under 1 µs a call, as on a String object: no String object is made and the
// text is not converted again for each call.
class PlainStringCall {
 public:
  PlainStringCall() : block_(8192, 0) {
    ctx_.stack = block_.data();
    ctx_.stackSize = 4096;
    ctx_.frame = block_.data() + 4096;
    ctx_.length = 1000;
    sp_ = ctx_.frame;
    read_ = bytecode::Assemble("push.v $k$ inst=-10 id=0");
    call_ = bytecode::Assemble("call.v byte=153 field=1");
  }
  // The unit at the index, or -1 when the call gave no number.
  double CharCodeAt(const ScriptValue& text, const ScriptValue& key, double index) {
    ScriptValue argument;
    ScriptValue_InitReal(&argument, index);
    Push(argument);
    Push(text);  // this, below the method
    Push(key);   // the key lies below the target
    Push(text);
    Run(read_);
    Run(call_);
    ScriptValue result = VMStack_Value(sp_);
    sp_ += 16;
    const double unit = result.Kind() == KIND_REAL ? result.real : -1;
    ScriptValue_Release(&result);
    return unit;
  }

 private:
  // A counted copy of the value goes on the stack, as the code's push of a variable leaves it.
  void Push(const ScriptValue& v) {
    ScriptValue copy;
    ScriptValue_CopyFresh(&copy, &v);
    sp_ -= 16;
    VMStack_Write<ScriptValue>(sp_, copy);
  }
  void Run(const bytecode::Assembled& a) {
    uint32_t word;
    std::memcpy(&word, a.code.data(), 4);
    sp_ = VM_OperationHandler(VM_Op(word))(word, sp_, a.code.data() + 4, &ctx_);
  }
  std::vector<uint8_t> block_;
  VMExecContext ctx_{};
  uint8_t* sp_;
  bytecode::Assembled read_, call_;
};

void BM_PlainStringCharCodeAt(benchmark::State& state) {
  const std::string text = CharCodeAtText();
  ScriptValue string, key;
  ScriptValue_InitString(&string, text.c_str());
  ScriptValue_InitString(&key, "charCodeAt");
  PlainStringCall call;
  int32_t i = 0;
  for (auto _ : state) {
    const double unit = call.CharCodeAt(string, key, i);
    i = (i + 7919) % 10000;
    benchmark::DoNotOptimize(unit);
  }
  if (call.CharCodeAt(string, key, 10) != 0x438 || call.CharCodeAt(string, key, 11) != 'a')
    state.SkipWithError("charCodeAt on the plain string gave the wrong unit");
  ScriptValue_Release(&string);
  ScriptValue_Release(&key);
}
BENCHMARK(BM_PlainStringCharCodeAt);

}  // namespace
