#include "vm/vm_calls.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "code/builtin_call.h"
#include "code/builtin_table.h"
#include "code/frame_profiler.h"
#include "core/memory_manager.h"
#include "core/run_error.h"
#include "gamedata/game_data.h"
#include "gamedata/script_table.h"
#include "object/js_function.h"
#include "object/js_object.h"
#include "object/script_convert.h"
#include "object/lm_object_base.h"
#include "value/value_convert.h"
#include "variable/builtin_vars_argument.h"
#include "vm/bytecode.h"
#include "vm/bytecode_load.h"
#include "vm/interpreter.h"
#include "vm/vm_stack.h"

namespace {

// What a call keeps of its caller, directly below the callee's arguments.
struct VMCallFrame {
  uint32_t returnPosition;
  int32_t callerArgumentCount;
  int64_t callerFrameFromEnd;  // -1: none
  VMThis self;
  VMThis other;
  VMBuffer* buffer;
  const char* name;
  int32_t localsSupplied;
  LMObjectBase* locals;
  ScriptValue* callerArguments;
  int32_t argumentCount;      // the callee's
  ScriptValue* arguments;     // the callee's, moved off the stack into aligned storage
  JS_TryRecord* callerTryRecords;
};

// Never destroyed at exit: the memory manager its buffers come from may already be gone.
std::vector<std::unique_ptr<VMBuffer>>& g_GameCode = *new std::vector<std::unique_ptr<VMBuffer>>();

bool GameScriptSource(int32_t index, VMScriptCode* out) {
  CScript* script = ScriptTable_Get(index);
  if (!script) return false;
  BytecodePiece piece;
  out->buffer = nullptr;
  out->name = script->name ? script->name : "";
  if (!Bytecode_GetPiece(script->codeIndex, &piece)) return true;
  out->buffer = VM_GameCodeBuffer(script->codeIndex);
  out->startOffset = piece.startOffset;
  out->localCount = static_cast<int32_t>(piece.localCount);
  out->profilerId = script->codeIndex;
  return true;
}

VMScriptSource g_ScriptSource = GameScriptSource;

uint8_t* Enter(VMExecContext* ctx, VMBuffer* buffer, uint32_t start) {
  buffer->BuildIndex();
  ctx->buffer = buffer;
  ctx->code = buffer->code;
  ctx->length = static_cast<uint32_t>(buffer->length);
  ctx->handlers = buffer->handlers;
  ctx->positionIndex = buffer->positionIndex;
  ctx->position = start;
  ctx->handlerNumber = buffer->positionIndex ? buffer->positionIndex[start / 4] : 0;
  return nullptr;
}

// Copies of the stack's arguments (argument 0 on top) into aligned storage; the copies own what
// the stack items held.
std::vector<ScriptValue> TakeArguments(uint8_t* sp, int32_t argc) {
  std::vector<ScriptValue> copies(static_cast<size_t>(argc));
  for (int32_t i = 0; i < argc; ++i) copies[i] = VMStack_Value(sp + 16 * i);
  return copies;
}

// The script a function value's "[[Call_Script]]" names: only a script of the script table is
// taken (the pointer is never followed otherwise); -1 when it is none.
int32_t ScriptIndexOf(const void* script) {
  if (!script) return -1;
  const int32_t count = ScriptTable_Count();
  for (int32_t i = 0; i < count; ++i)
    if (ScriptTable_Get(i) == script) return i;
  return -1;
}

// The this of a call of a function value: an object as it is, anything else wrapped by the
// runtime (a pointer is not taken for an object: nothing says what it points at). False after
// the error.
bool ThisOfCall(VMExecContext* ctx, ScriptValue* self, ScriptValue* thisValue) {
  ScriptValue_InitUndefined(thisValue);
  if (self->Kind() == KIND_OBJECT && self->obj) {
    ScriptValue_CopyFresh(thisValue, self);
    return true;
  }
  if (self->Kind() != KIND_PTR && F_JS_ToObject(thisValue, self) == JS_CONVERT_OK && thisValue->Kind() == KIND_OBJECT &&
      thisValue->obj)
    return true;
  ScriptValue_Release(thisValue);
  VM_Error(ctx, "could not convert rvalue of kind=%d to object", static_cast<int>(self->Kind()));
  return false;
}

// A script function value: its code runs as a call of this context, with fresh locals whose scope
// is the function's "[[Scope]]", an arguments object in local slot 0, and the this as self.
uint8_t* CallScriptValue(uint32_t word, uint8_t* sp, VMExecContext* ctx, LMObjectBase* callee, ScriptValue* self) {
  const int32_t argc = static_cast<int32_t>(word & 0xFFFF);
  const int32_t index = ScriptIndexOf(JS_GetInternalPointer(callee, "[[Call_Script]]"));
  VMScriptCode script;
  if (index < 0 || !g_ScriptSource(index, &script)) {
    VM_Error(ctx, "call to non-existent script\n");
    return sp;
  }
  ScriptValue thisValue;
  if (!ThisOfCall(ctx, self, &thisValue)) return sp;
  ScriptValue arguments;
  ScriptValue_InitUndefined(&arguments);
  {
    std::vector<ScriptValue> copies(static_cast<size_t>(argc));
    for (int32_t i = 0; i < argc; ++i) copies[i] = VMStack_Value(sp + 16 * i);
    JS_CreateArgumentsObject(&arguments, callee, argc, copies.data(), false);
  }
  ScriptValue* scope = JS_FindNamed(callee, "[[Scope]]");
  sp = VM_CallScript(script, argc, sp, ctx, VMThis::FromObject(thisValue.obj), arguments.obj,
                     scope && scope->Kind() == KIND_OBJECT ? scope->obj : nullptr);
  ScriptValue_Release(&thisValue);
  return sp;
}

// call.v: a function value on top, the value for this below it, then the arguments. Script
// functions run as calls of this context; native functions through the object runtime's call.
uint8_t* CallValue(uint32_t word, uint8_t* sp, VMExecContext* ctx) {
  const int32_t argc = static_cast<int32_t>(word & 0xFFFF);
  ScriptValue function = VMStack_Value(sp);
  ScriptValue self = VMStack_Value(sp + 16);
  LMObjectBase* callee = function.Kind() == KIND_OBJECT ? function.obj : nullptr;
  ScriptValue* script = callee ? JS_FindNamed(callee, "[[Call_Script]]") : nullptr;
  if (script && script->Kind() == KIND_PTR) {
    // The function object stays alive as the callee's arguments object's callee.
    sp = CallScriptValue(word, sp + 32, ctx, callee, &self);
    ScriptValue_Release(&function);
    ScriptValue_Release(&self);
    return sp;
  }
  sp += 32;
  std::vector<ScriptValue> args = TakeArguments(sp, argc);
  sp += 16 * argc;
  ScriptValue result;
  ScriptValue_InitUndefined(&result);
  if (function.Kind() == KIND_UNSET) {
    JS_ThrowReferenceError("Invalid callv target");
  } else if (!callee) {
    JS_ThrowTypeError("Invalid callv target #2");
  } else if (!JS_ObjectIsCallable(callee)) {
    JS_ThrowTypeError("Invalid callv target #1");
  } else {
    // Code the call runs nests its own contexts; the one current now is current again after.
    VMExecContext* const current = g_VMCurrentContext;
    // This: an object as it is, a primitive wrapped, except that the String methods take a plain
    // string as it is (no String object made for each call).
    if (self.Kind() != KIND_STRING || !g_JSCells.stringCallOnPlain ||
        !g_JSCells.stringCallOnPlain(&self, callee, &result, argc, args.data())) {
      ScriptValue thisValue;
      if (ThisOfCall(ctx, &self, &thisValue)) JS_CallObject(thisValue.obj, &result, callee, argc, args.data());
      ScriptValue_Release(&thisValue);
    }
    g_VMCurrentContext = current;
  }
  for (ScriptValue& v : args) ScriptValue_Release(&v);
  ScriptValue_Release(&function);
  ScriptValue_Release(&self);
  return VMStack_PushValue(sp, result);
}

// What builtin `id` receives as self or other: the instance, or for an object that is not one,
// the object only when the builtin is one of the object runtime's (which take any object); the
// game's builtins read their self as an instance and get none.
CInstance* BuiltinThis(const VMThis& t, int32_t id) {
  CInstance* instance = t;
  if (instance || !t.Object()) return instance;
  const BuiltinEntry* entry = BuiltinTable_Entry(id);
  return entry && JS_IsRuntimeBuiltin(entry->body) ? reinterpret_cast<CInstance*>(t.Object()) : nullptr;
}

// The game's builtins by body, sorted; made again when the table changes.
bool NativeNeedsInstance(JS_NativeBody body) {
  static std::vector<JS_NativeBody> bodies;
  static int counted = -1;
  static const BuiltinEntry* first = nullptr;
  const int count = BuiltinTable_Count();
  if (count != counted || BuiltinTable_Entry(0) != first) {
    bodies.clear();
    for (int i = 0; i < count; ++i) {
      const BuiltinEntry* e = BuiltinTable_Entry(i);
      if (e && e->body && !JS_IsRuntimeBuiltin(e->body)) bodies.push_back(e->body);
    }
    std::sort(bodies.begin(), bodies.end(), std::less<>());
    counted = count;
    first = BuiltinTable_Entry(0);
  }
  return body && std::binary_search(bodies.begin(), bodies.end(), body, std::less<>());
}

void PutArgumentsObject(LMObjectBase* locals, LMObjectBase* argumentsObject) {
  if (!argumentsObject || !locals->slots || locals->slotCount < 1) return;
  ScriptValue* slot0 = &locals->slots[0];
  ScriptValue_Release(slot0);
  slot0->i64 = 0;
  slot0->obj = argumentsObject;
  slot0->flags = 5;
  slot0->kind = KIND_OBJECT;
}

void FreeUncaptured(LMObjectBase* locals) {
  if (locals && locals->scopeCaptures == 0) LMObjectBase_Free(locals);
}

// The object runtime's call of a script function (from a native: a getter, Function.prototype.call,
// a constructor): a run of its own. The locals the runtime made for it give their scope to locals
// of the script's own size.
void ExecuteScriptFunction(void* script, void*, LMObjectBase* self, LMObjectBase* other, ScriptValue* result,
                           LMObjectBase* locals, int argc, ScriptValue* args, LMObjectBase* argumentsObject) {
  LMObjectBase* const scope = locals ? locals->scope : nullptr;
  FreeUncaptured(locals);
  const int32_t index = ScriptIndexOf(script);
  VMScriptCode code;
  if (index < 0 || !g_ScriptSource(index, &code) || !code.buffer) return;
  LMObjectBase* fresh = LMObjectBase_Alloc(code.localCount > 1 ? code.localCount : 1, KIND_UNSET, true);
  fresh->scope = scope;
  PutArgumentsObject(fresh, argumentsObject);
  VM_Execute(code.buffer, code.startOffset, code.name, VMThis::FromObject(self), VMThis::FromObject(other), result,
             fresh, 0, argc, args);
  FreeUncaptured(fresh);
}

VMBuffer* CodeOfScript(void* script) {
  VMScriptCode code;
  const int32_t index = ScriptIndexOf(script);
  return index >= 0 && g_ScriptSource(index, &code) ? code.buffer : nullptr;
}

}  // namespace

void VM_InstallScriptFunctionHooks() {
  JS_MachineHooks& m = g_JSMachine;
  m.execute = ExecuteScriptFunction;
  g_JSNativeNeedsInstance = NativeNeedsInstance;
  m.codeOfScript = [](void* script) -> void* { return CodeOfScript(script); };
  m.argumentCount = [](void* code) -> int32_t {
    BytecodePiece piece;
    const auto* buffer = static_cast<const VMBuffer*>(code);
    return buffer && Bytecode_GetPiece(buffer->codeIndex, &piece) ? static_cast<int32_t>(piece.argumentCount) : 0;
  };
  m.codeName = [](void* code) -> const char* {
    BytecodePiece piece;
    const auto* buffer = static_cast<const VMBuffer*>(code);
    return buffer && Bytecode_GetPiece(buffer->codeIndex, &piece) ? piece.name : nullptr;
  };
  m.allocScope = []() { return LMObjectBase_Alloc(1, KIND_UNSET, true); };
  m.setScopeLink = [](LMObjectBase* object, LMObjectBase* scope) {
    if (object) object->scope = scope;
  };
  m.contextScope = [](void* c, bool capture) -> LMObjectBase* {
    LMObjectBase* locals = static_cast<VMExecContext*>(c)->locals;
    // A function that keeps the scope keeps it from being freed when its call returns.
    if (capture && locals) ++locals->scopeCaptures;
    return locals;
  };
}

void VM_SetScriptSource(VMScriptSource source) { g_ScriptSource = source ? source : GameScriptSource; }

VMBuffer* VM_GameCodeBuffer(int32_t codeIndex) {
  if (codeIndex < 0) return nullptr;
  if (static_cast<size_t>(codeIndex) < g_GameCode.size() && g_GameCode[codeIndex]) return g_GameCode[codeIndex].get();
  BytecodePiece piece;
  if (!Bytecode_GetPiece(codeIndex, &piece)) return nullptr;
  if (g_GameCode.size() <= static_cast<size_t>(codeIndex)) g_GameCode.resize(static_cast<size_t>(codeIndex) + 1);
  g_GameCode[codeIndex] = std::make_unique<VMBuffer>(g_GameData.container.At(piece.codeAt), piece.length);
  g_GameCode[codeIndex]->codeIndex = codeIndex;
  return g_GameCode[codeIndex].get();
}

void VM_ForgetGameCode() { g_GameCode.clear(); }

VMBuffer* VM_GameCodeBufferHolding(const uint8_t* address) {
  for (const std::unique_ptr<VMBuffer>& b : g_GameCode) {
    if (!b || address < b->code || address >= b->code + b->length) continue;
    const uint32_t offset = static_cast<uint32_t>(address - b->code);
    b->BuildIndex();
    if (offset % 4 != 0 || !b->positionIndex) return nullptr;
    return offset == 0 || b->positionIndex[offset / 4] != 0 ? b.get() : nullptr;
  }
  return nullptr;
}

uint8_t* VM_CallScript(const VMScriptCode& script, int32_t argc, uint8_t* sp, VMExecContext* ctx) {
  return VM_CallScript(script, argc, sp, ctx, ctx->self, nullptr, nullptr);
}

uint8_t* VM_CallScript(const VMScriptCode& script, int32_t argc, uint8_t* sp, VMExecContext* ctx, VMThis self,
                       LMObjectBase* argumentsObject, LMObjectBase* scope) {
  if (!script.buffer) {
    // Nothing runs: the arguments go, and the call's value is the real 0.
    for (int32_t i = 0; i < argc; ++i) VMStack_ReleaseItem(VMTYPE_VARIABLE, sp + 16 * i);
    sp += 16 * argc;
    ScriptValue zero;
    ScriptValue_InitReal(&zero, 0.0);
    return VMStack_PushValue(sp, zero);
  }
  script.buffer->BuildIndex();
  if (!script.buffer->handlers || script.startOffset > static_cast<uint32_t>(script.buffer->length)) {
    VM_Error(ctx, "%s cannot run: its code is damaged", script.name);
    return sp;
  }
  if (ctx->depth >= g_VMMaxCallDepth) {
    VM_StackOverflow(ctx);
    return sp;
  }
  uint8_t* const end = ctx->stack + ctx->stackSize;
  VMCallFrame f;
  f.returnPosition = ctx->position;
  f.callerArgumentCount = g_ScriptArgumentCount;
  f.callerFrameFromEnd = ctx->frame ? end - ctx->frame : -1;
  f.self = ctx->self;
  f.other = ctx->other;
  f.buffer = ctx->buffer;
  f.name = ctx->name;
  f.localsSupplied = ctx->localsSupplied;
  f.locals = ctx->locals;
  f.callerArguments = g_ScriptArguments;
  f.argumentCount = argc;
  f.callerTryRecords = ctx->tryRecords;
  ctx->tryRecords = nullptr;
  // The argument variables read the arguments as records: they move to storage of their own, and
  // their stack slots are left undefined (argument 0 is on top).
  f.arguments = argc > 0 ? static_cast<ScriptValue*>(MemoryManager_Alloc(sizeof(ScriptValue) * static_cast<size_t>(argc),
                                                                         __FILE__, __LINE__, false))
                         : nullptr;
  for (int32_t i = 0; i < argc; ++i) {
    f.arguments[i] = VMStack_Value(sp + 16 * i);
    ScriptValue undefined;
    ScriptValue_InitUndefined(&undefined);
    VMStack_Write<ScriptValue>(sp + 16 * i, undefined);
  }
  g_ScriptArguments = f.arguments;
  g_ScriptArgumentCount = argc;
  sp -= sizeof(VMCallFrame);
  VMStack_Write<VMCallFrame>(sp, f);
  ctx->frame = sp;
  ctx->name = script.name;
  Enter(ctx, script.buffer, script.startOffset);
  ctx->localsSupplied = 0;
  const int32_t slots = script.localCount > 0 ? script.localCount : 0;
  ctx->locals = LMObjectBase_Alloc(argumentsObject && slots < 1 ? 1 : slots, KIND_UNSET, true);
  // The object runtime's arguments object is local slot 0.
  PutArgumentsObject(ctx->locals, argumentsObject);
  ctx->locals->scope = scope;
  ctx->self = self;
  ++ctx->depth;
  if (profiler_active) g_FrameProfiler.Push(1, static_cast<uint32_t>(script.profilerId));
  return sp;
}

uint8_t* VM_ReturnFromCall(VMExecContext* ctx) {
  if (profiler_active) g_FrameProfiler.Pop();
  VM_DropWithRecords(ctx, ctx->frame);
  --ctx->depth;
  const VMCallFrame f = VMStack_Read<VMCallFrame>(ctx->frame);
  uint8_t* const end = ctx->stack + ctx->stackSize;
  uint8_t* const arguments = ctx->frame + sizeof(VMCallFrame);
  VM_FreeCallLocals(ctx);
  VM_FreeTryRecords(ctx->tryRecords);
  ctx->tryRecords = f.callerTryRecords;
  ctx->self = f.self;
  ctx->other = f.other;
  ctx->name = f.name;
  ctx->localsSupplied = f.localsSupplied;
  ctx->locals = f.locals;
  ctx->frame = f.callerFrameFromEnd < 0 ? nullptr : end - f.callerFrameFromEnd;
  Enter(ctx, f.buffer, 0);
  ctx->position = f.returnPosition;
  ctx->handlerNumber = ctx->positionIndex[f.returnPosition / 4];
  for (int32_t i = 0; i < f.argumentCount; ++i) ScriptValue_Release(&f.arguments[i]);
  if (f.arguments) MemoryManager_Free(f.arguments);
  g_ScriptArguments = f.callerArguments;
  g_ScriptArgumentCount = f.callerArgumentCount;
  return arguments + 16 * f.argumentCount;
}

bool VM_GetCallLevel(const VMExecContext* ctx, int32_t level, VMCallLevel* out) {
  if (level < 0 || level >= ctx->depth || !ctx->frame) return false;
  const uint8_t* frame = ctx->frame;
  uint8_t* const end = ctx->stack + ctx->stackSize;
  for (int32_t i = 0;; ++i) {
    const VMCallFrame f = VMStack_Read<VMCallFrame>(frame);
    if (i == level) {
      out->buffer = f.buffer;
      out->returnPosition = f.returnPosition;
      out->self = f.self;
      out->other = f.other;
      out->argumentCount = f.callerArgumentCount;
      out->arguments = f.callerArguments;
      return true;
    }
    if (f.callerFrameFromEnd < 0) return false;
    frame = end - f.callerFrameFromEnd;
  }
}

uint8_t* DoCall(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExecContext* ctx) {
  if (VM_Type1(word) == VMTYPE_VARIABLE) return CallValue(word, sp, ctx);
  if (VM_Type1(word) != VMTYPE_INT) {
    VM_Error(ctx, "DoCall :: Execution Engine type error");
    return sp;
  }
  int32_t argc = static_cast<int32_t>(word & 0xFFFF);
  int32_t id = VMStack_Read<int32_t>(operand);
  if (id >= FUNCTION_ID_SCRIPT_BASE && id <= FUNCTION_ID_EXTENSION_BASE) {
    if (id == FUNCTION_ID_SCRIPT_EXECUTE) {
      // script_execute: the script's index is the top value, taken off with one argument fewer.
      if (argc < 1) {
        VM_Error(ctx, "call to non-existent script\n");
        return sp;
      }
      ScriptValue v = VMStack_Value(sp);
      id = FUNCTION_ID_SCRIPT_BASE + ScriptValue_ToInt32(&v);
      ScriptValue_Release(&v);
      sp += 16;
      --argc;
    }
    VMScriptCode script;
    if (!g_ScriptSource(id - FUNCTION_ID_SCRIPT_BASE, &script)) {
      VM_Error(ctx, "call to non-existent script\n");
      return sp;
    }
    return VM_CallScript(script, argc, sp, ctx);
  }
  if (id > FUNCTION_ID_EXTENSION_BASE) {
    VM_Error(ctx, "DoCall :: extension function %d is not available", id - FUNCTION_ID_EXTENSION_BASE);
    return sp;
  }
  // A builtin: its arguments as aligned copies; released and popped afterwards, then the result.
  std::vector<ScriptValue> copies = TakeArguments(sp, argc);
  std::vector<ScriptValue*> pointers(static_cast<size_t>(argc));
  for (int32_t i = 0; i < argc; ++i) pointers[i] = &copies[i];
  ScriptValue result;
  ScriptValue_InitReal(&result, 0.0);
  if (profiler_active) g_FrameProfiler.Push(0, static_cast<uint32_t>(id));
  Builtin_Call(BuiltinThis(ctx->self, id), BuiltinThis(ctx->other, id), &result, argc, id, pointers.data());
  if (profiler_active) g_FrameProfiler.Pop();
  g_VMCurrentContext = ctx;
  for (ScriptValue& v : copies) ScriptValue_Release(&v);
  sp += 16 * argc;
  return VMStack_PushValue(sp, result);
}
