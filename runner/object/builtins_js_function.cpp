// Script function references, object literals, Function.prototype's toString, apply and call,
// and the resource object that names the game's assets.
#include <cmath>
#include <cstdio>
#include <vector>

#include "audio/audio_engine.h"
#include "audio/legacy_sound.h"
#include "code/arg_getters.h"
#include "core/memory_manager.h"
#include "font/font_table.h"
#include "gamedata/background_table.h"
#include "gamedata/path_table.h"
#include "gamedata/script_table.h"
#include "graphics/shader_table.h"
#include "object/builtins_js.h"
#include "object/global_object.h"
#include "object/js_function.h"
#include "object/js_object.h"
#include "object/js_value_tests.h"
#include "object/script_convert.h"
#include "room/object_table.h"
#include "room/room_table.h"
#include "room/time_line.h"
#include "sprite/sprite_table.h"

namespace {

// Null is tested first, so a call with no self object takes the same TypeError path in call and
// apply as an object that cannot be called.
bool HasCall(LMObjectBase* f) { return f && JS_ObjectIsCallable(f); }

// The this of call and apply: an object argument as it is, a primitive wrapped by ToObject,
// anything else (or a failed wrap) the global scope object. `wrapped` keeps a made wrapper.
LMObjectBase* ThisArgument(int argc, ScriptValue* args, ScriptValue* wrapped) {
  if (argc < 1) return g_pGlobal;
  ScriptValue* a = &args[0];
  // An object value whose pointer is null falls back to the global object too, so the callers get
  // no null from this branch.
  if (a->Kind() == KIND_OBJECT) return a->obj ? a->obj : g_pGlobal;
  // The wrapper is written into the caller's `wrapped`, which keeps it alive while the called
  // function uses it as this. Both callers release it after the call, not before.
  if (JS_IsPrimitive(a) && F_JS_ToObject(wrapped, a) == JS_CONVERT_OK && wrapped->Kind() == KIND_OBJECT)
    return wrapped->obj;
  return g_pGlobal;
}

}  // namespace

void F_JS_ScriptRef(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (argc < 1) return;
  // The argument is a script index shifted up by 100000: 100003 reads table entry 3. With no
  // argument, or an index that has no script, the result is left as it was.
  int32_t index = Arg_GetInt32(args, 0) - 100000;
  CScript* script = ScriptTable_Get(index);
  if (!script) return;
  LMObjectBase* f = JS_NewNativeFunction(nullptr, 0, false);
  // The function was made with a null native body. [[Call_Script]] and [[Code]] below name the
  // script that stands behind it instead.
  JS_SetInternalPointer(f, "[[Call_Cpp]]", nullptr);
  LMObjectBase* scope = nullptr;
  // The scope is taken when the reference is made, not when the function is later called. Without
  // a running context, or with the machine hooks not set, it stays null.
  void* context = g_JSMachine.innermostContext ? g_JSMachine.innermostContext() : nullptr;
  if (context && g_JSMachine.contextScope) scope = g_JSMachine.contextScope(context, true);
  JS_SetInternalObject(f, "[[Scope]]", scope);
  JS_SetInternalPointer(f, "[[FormalParameters]]", nullptr);
  void* code = g_JSMachine.codeOfScript ? g_JSMachine.codeOfScript(script) : nullptr;
  JS_SetInternalPointer(f, "[[Code]]", code);
  JS_SetInternalPointer(f, "[[Call_Script]]", script);
  JS_SetInternalPointer(f, "[[Construct]]", reinterpret_cast<void*>(&JS_Function_Construct));
  ScriptValue length;
  // The public length is the argument count of the script's code. It falls back to 0 when there is
  // no code or no hook to ask.
  ScriptValue_InitReal(&length, code && g_JSMachine.argumentCount ? g_JSMachine.argumentCount(code) : 0);
  JS_DefineNamed(f, "length", &length, 0);
  // Slot 0: the object constructions inherit from, whose "constructor" is the function.
  LMObjectBase* proto = JS_NewOrdinaryObject();
  ScriptValue back;
  ScriptValue_InitUndefined(&back);
  JS_SetObject(&back, f);
  JS_DefineNamed(proto, "constructor", &back, JS_ATTR_CONFIGURABLE | JS_ATTR_WRITABLE);
  ScriptValue* slot0 = f->GetSlot(0);
  JS_SetObject(slot0, proto);
  // The flags are written after the object, so the slot ends with these two whatever JS_SetObject
  // leaves in them.
  slot0->flags = JS_ATTR_CONFIGURABLE | JS_ATTR_WRITABLE;
  JS_SetObject(result, f);
}

void F_JS_NewObject(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  LMObjectBase* o = JS_NewOrdinaryObject();
  // Arguments come as name, value, name, value. The i + 1 test drops a name left without a value:
  // with argc 5 the pairs at 0 and 2 are stored and argument 4 is ignored.
  for (int i = 0; i + 1 < argc; i += 2) {
    const char* name = args[i].Kind() == KIND_STRING ? ScriptValue_GetText(&args[i]) : nullptr;
    // A name that is not a string skips its value as well, and the pairs after it stay aligned.
    if (!name) continue;
    int32_t slot = JS_SlotOfNameForWrite(o, name);
    // A name repeated in the literal adds a second node, which hides the first.
    ScriptValue* record = slot >= 0 ? o->GetSlot(slot) : JS_AddNamed(o, name);
    ScriptValue_Assign(record, &args[i + 1]);
    record->flags = JS_ATTR_ALL;
  }
  JS_SetObject(result, o);
}

void F_JS_FunctionToString(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  LMObjectBase* f = JS_AsObject(self);
  if (f && JS_HasClass(f, "Function")) {
    // The text is the same for every function; neither its name nor its source is looked at.
    ScriptValue_SetString(result, "function () {}");
    return;
  }
  JS_ThrowTypeError("NoMessage");
}

void F_JS_FunctionCall(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  LMObjectBase* f = JS_AsObject(self);
  if (!HasCall(f)) {
    JS_ThrowTypeError("Using Function.prototype.call on a non-callable object");
    return;
  }
  ScriptValue wrapped;
  // Starting as undefined makes the release at the end valid also when ThisArgument made no
  // wrapper.
  ScriptValue_InitUndefined(&wrapped);
  LMObjectBase* thisObject = ThisArgument(argc, args, &wrapped);
  // Argument 0 is this, the rest move down by one: f.call(a, 1, 2) arrives with argc 3 and passes
  // two arguments from args + 1. With argc 0 or 1 the function gets no arguments.
  JS_CallObject(thisObject, result, f, argc > 1 ? argc - 1 : 0, argc > 1 ? args + 1 : nullptr);
  ScriptValue_Release(&wrapped);
}

void F_JS_FunctionApply(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  LMObjectBase* f = JS_AsObject(self);
  if (!HasCall(f)) {
    JS_ThrowTypeError("Using Function.prototype.apply on a non-callable object");
    return;
  }
  // A missing second argument counts as undefined and means a call without arguments. The kind is
  // tested before ThisArgument runs, so the error path has no wrapper to release.
  uint32_t kind = argc > 1 ? args[1].Kind() : KIND_UNDEFINED;
  if (kind != KIND_NULL && kind != KIND_UNDEFINED && kind != KIND_OBJECT) {
    JS_ThrowTypeError("Second argument to Function.prototype.apply is not an object");
    return;
  }
  ScriptValue wrapped;
  ScriptValue_InitUndefined(&wrapped);
  LMObjectBase* thisObject = ThisArgument(argc, args, &wrapped);
  if (kind != KIND_OBJECT || !args[1].obj) {
    JS_CallObject(thisObject, result, f, 0, nullptr);
    ScriptValue_Release(&wrapped);
    return;
  }
  LMObjectBase* list = args[1].obj;
  ScriptValue length;
  ScriptValue_InitUndefined(&length);
  // The list need not be an Array. It is read through "length" and the names "0", "1" and so on,
  // so any object with those properties serves.
  JS_GetValue(list, &length, "length");
  ScriptValue n;
  ScriptValue_InitReal(&n, 0.0);
  JS_ToNumber(&n, &length);
  ScriptValue_Release(&length);
  // A count that is no whole non-negative number of sensible size passes no arguments.
  double count = std::isfinite(n.real) && n.real > 0 ? std::floor(n.real) : 0;
  if (count > 65536) count = 65536;
  std::vector<ScriptValue> values(static_cast<size_t>(count));
  char name[16];
  for (size_t i = 0; i < values.size(); ++i) {
    ScriptValue_InitUndefined(&values[i]);
    // The largest index is 65535, five digits, so the 16 bytes suffice.
    std::snprintf(name, sizeof name, "%d", static_cast<int>(i));
    JS_GetValue(list, &values[i], name);
  }
  JS_CallObject(thisObject, result, f, static_cast<int>(values.size()), values.data());
  // The values are held until the call has returned, since the callee reads them in place through
  // values.data().
  for (ScriptValue& v : values) ScriptValue_Release(&v);
  ScriptValue_Release(&wrapped);
}

void JS_BuildResourceObject() {
  // It hangs off the global object: without one (a container loaded on its own) nothing would
  // reach it, and an object made there would wait for a collection that may never come.
  if (!g_pGlobal) return;
  LMObjectBase* resources = JS_NewOrdinaryObject();
  // Walks one asset table and stores index under name for the entries that exist. The number is
  // the index within its own table, so sprite 3 and room 3 both hold the value 3. Gaps and entries
  // without a name are left out.
  auto add = [resources](int count, bool (*exists)(int), const char* (*name)(int)) {
    for (int i = 0; i < count; ++i) {
      if (!exists(i)) continue;
      const char* text = name(i);
      if (!text) continue;
      ScriptValue v;
      ScriptValue_InitReal(&v, static_cast<double>(i));
      JS_DefineNamed(resources, text, &v, JS_ATTR_ENUMERABLE);
    }
  };
  add(ObjectTable_Count(), ObjectTable_Exists, ObjectTable_GetName);
  add(SpriteTable_Count(), SpriteTable_Exists, SpriteTable_GetName);
  // Lambdas that capture nothing convert to the plain function pointers `add` takes.
  add(SoundTable_Count(), [](int i) { return Sound_Exists(i); }, [](int i) { return Sound_GetName(i); });
  // This table is asked for names alone: a sound exists here when its name is not null.
  add(Audio_GetSoundCount(), [](int i) { return Audio_GetSoundName(i) != nullptr; },
      [](int i) { return Audio_GetSoundName(i); });
  add(BackgroundTable_Count(), BackgroundTable_Exists, BackgroundTable_GetName);
  add(PathTable_Count(), PathTable_Exists, PathTable_GetName);
  add(FontTable_Count(), FontTable_Exists, FontTable_GetName);
  add(TimeLine_Count(), TimeLine_Exists, TimeLine_GetName);
  add(ScriptTable_Count(), ScriptTable_Exists, ScriptTable_GetName);
  add(RoomTable_Count(), RoomTable_Exists, RoomTable_GetName);
  add(Shader_Count(), Shader_Exists, [](int i) -> const char* {
    ShaderRecord* record = Shader_Get(i);
    return record ? record->shader.name.c_str() : nullptr;
  });
  ScriptValue v;
  ScriptValue_InitUndefined(&v);
  JS_SetObject(&v, resources);
  JS_DefineNamed(g_pGlobal, "resource", &v, JS_ATTR_ENUMERABLE);
}
