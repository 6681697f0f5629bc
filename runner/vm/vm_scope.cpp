#include "vm/vm_scope.h"

#include "code/builtin_table.h"
#include "object/js_function.h"
#include "object/js_object.h"
#include "object/lm_object_base.h"
#include "value/ref_array.h"
#include "variable/variable_list.h"
#include "variable/variable_names.h"
#include "vm/interpreter.h"
#include "vm/vm_stack.h"

namespace {

// The slot of a user variable on an object with a slot array, or null (no array, or past it).
ScriptValue* DenseSlot(LMObjectBase* o, int32_t id) {
  const int32_t slot = id - VARIABLE_ID_USER_BASE;
  if (!o->slots || slot < 0 || slot >= o->slotCount) return nullptr;
  return &o->slots[slot];
}

// The object's named variable of that name (null: none, or no list).
ScriptValue* NamedVariable(LMObjectBase* o, const char* name) {
  if (!o->variables || !name || !g_VariableListOps.findName) return nullptr;
  return g_VariableListOps.findName(o->variables, name);
}

const char* ChainName(const char* codeName, int32_t id) { return Code_Variable_GetName(codeName, -11, id); }

// What holds the variable on one object of the chain: a set slot, or a set named variable.
ScriptValue* HeldOn(LMObjectBase* o, const char* name, int32_t id) {
  if (o->slots) {
    ScriptValue* slot = DenseSlot(o, id);
    return slot && slot->Kind() != KIND_UNSET ? slot : nullptr;
  }
  ScriptValue* named = NamedVariable(o, name);
  return named && named->Kind() != KIND_UNSET ? named : nullptr;
}

// Walks the chain; the first object for which `visit` answers true, or null.
template <typename F>
LMObjectBase* Walk(LMObjectBase* first, F&& visit) {
  int32_t steps = 0;
  for (LMObjectBase* o = first; o && steps < VM_SCOPE_CHAIN_LIMIT; o = o->scope, ++steps)
    if (visit(o)) return o;
  return nullptr;
}

void ReadInto(ScriptValue* out, ScriptValue* held, int32_t index) {
  ScriptValue_Release(out);
  ScriptValue_InitUnset(out);
  ScriptValue_ReadElement(out, held, index);
}

// Writes keeping the record's flags; a record written for the first time gets flags 7.
void WriteKeepingFlags(ScriptValue* record, ScriptValue* value, int32_t index) {
  const bool firstWrite = record->Kind() == KIND_UNSET;
  const uint32_t flags = record->flags;
  ScriptValue_WriteElement(record, value, index);
  record->flags = firstWrite ? 7u : flags;
}

// The user-variable slot of an object of the -12 walk, by id: a set slot, or a node of its list.
ScriptValue* HeldById(LMObjectBase* o, int32_t id) {
  if (ScriptValue* slot = DenseSlot(o, id); slot && slot->Kind() != KIND_UNSET) return slot;
  if (o->slots || !o->variables) return nullptr;
  CVariableList_Node* node = o->variables->FindById(id);
  return node ? &node->value : nullptr;
}

// -13: `depth` scopes up from the locals, the argument `slot` of the arguments object in that
// scope's slot 0 (its elements are the object in its slot 1). Null when any step is missing.
LMObjectBase* ScopeUp(VMExecContext* ctx, int32_t depth) {
  LMObjectBase* o = ctx->locals;
  for (int32_t i = 0; o && i < depth; ++i) o = o->scope;
  return o;
}
ScriptValue* ArgumentOf(LMObjectBase* scope, int32_t slot) {
  auto objectIn = [](LMObjectBase* o, int32_t n) -> LMObjectBase* {
    if (!o || n >= o->slotCount) return nullptr;
    ScriptValue* v = o->PeekSlot(n);
    return v && v->Kind() == KIND_OBJECT ? v->obj : nullptr;
  };
  LMObjectBase* elements = objectIn(objectIn(scope, 0), 1);
  if (!elements || slot >= elements->slotCount) return nullptr;
  return elements->PeekSlot(slot);
}

uint8_t* PushTruth(uint8_t* sp, bool b) {
  ScriptValue v;
  ScriptValue_InitBool(&v, b);
  return VMStack_PushValue(sp, v);
}

}  // namespace

bool Variable_ScopeGet(LMObjectBase* first, const char* codeName, int32_t id, int32_t index, ScriptValue* out) {
  ScriptValue_Release(out);
  ScriptValue_InitUnset(out);
  const char* name = ChainName(codeName, id);
  ScriptValue* held = nullptr;
  LMObjectBase* holder = Walk(first, [&](LMObjectBase* o) { return (held = HeldOn(o, name, id)) != nullptr; });
  if (holder) {
    if (JS_IsAccessorPair(held)) {
      ScriptValue pair = *held;
      JS_CallGetter(holder, out, &pair);
      return true;
    }
    ReadInto(out, held, index);
    return out->Kind() != KIND_UNSET;
  }
  int function = -1;
  if (name && FunctionId_FromName(name, &function) && function >= 0 && function < FUNCTION_ID_SCRIPT_BASE) {
    const BuiltinEntry* entry = BuiltinTable_Entry(function);
    if (entry && entry->body) {
      JS_SetObject(out, JS_NewNativeFunction(entry->body, entry->argumentCount, false));
      return true;
    }
  }
  return false;
}

bool Variable_ScopeSet(LMObjectBase* first, const char* codeName, int32_t id, int32_t index, ScriptValue* value) {
  const char* name = ChainName(codeName, id);
  ScriptValue* held = nullptr;
  LMObjectBase* holder = Walk(first, [&](LMObjectBase* o) { return (held = HeldOn(o, name, id)) != nullptr; });
  if (!holder) {
    // Nobody holds it: the first object of the chain takes it.
    if (!first) return false;
    holder = first;
    held = first->slots ? DenseSlot(first, id)
                        : (NamedVariable(first, name)
                               ? NamedVariable(first, name)
                               : (first->variables && name && g_VariableListOps.addName
                                      ? g_VariableListOps.addName(first->variables, name)
                                      : nullptr));
    if (!held) return false;
  }
  if (JS_IsAccessorPair(held)) {
    ScriptValue pair = *held;
    JS_CallSetter(holder, value, &pair);
    return true;
  }
  WriteKeepingFlags(held, value, index);
  return true;
}

bool Variable_ScopeDelete(LMObjectBase* first, const char* codeName, int32_t id) {
  const char* name = ChainName(codeName, id);
  ScriptValue* held = nullptr;
  LMObjectBase* holder = Walk(first, [&](LMObjectBase* o) { return (held = HeldOn(o, name, id)) != nullptr; });
  if (!holder) return true;
  if (!(held->flags & 2u)) return false;
  if (holder->slots) {
    ScriptValue_Release(held);
    ScriptValue_InitUnset(held);
  } else if (g_VariableListOps.removeName) {
    g_VariableListOps.removeName(holder->variables, name);
  }
  return true;
}

bool VM_ScopeVariableRead(VMExecContext* ctx, int32_t selector, int32_t id, int32_t index, ScriptValue* out) {
  if (selector == -13) {
    ScriptValue* argument = ArgumentOf(ScopeUp(ctx, (id >> 8) & 0xFF), id & 0xFF);
    if (!argument) return false;
    ReadInto(out, argument, index);
    return true;
  }
  ScriptValue* held = nullptr;
  if (!Walk(ctx->locals, [&](LMObjectBase* o) { return (held = HeldById(o, id)) != nullptr; })) return true;
  ReadInto(out, held, index);
  return true;
}

bool VM_ScopeVariableWrite(VMExecContext* ctx, int32_t selector, int32_t id, int32_t index, ScriptValue* value) {
  if (selector == -13) {
    const int32_t depth = (id >> 8) & 0xFF, slot = id & 0xFF;
    LMObjectBase* scope = ScopeUp(ctx, depth);
    if (!scope) {
      VM_Error(ctx, "Unable to find any instance for argument scope '%d / %d'", slot, depth);
      return true;
    }
    ScriptValue* argument = ArgumentOf(scope, slot);
    if (!argument) return false;
    ScriptValue_WriteElement(argument, value, index);
    return true;
  }
  if (!ctx->locals) return true;  // nothing is written and nothing is reported
  ScriptValue* held = nullptr;
  if (!Walk(ctx->locals, [&](LMObjectBase* o) { return (held = HeldById(o, id)) != nullptr; })) return false;
  WriteKeepingFlags(held, value, index);
  return true;
}

uint8_t* VM_ScopeVariableDelete(VMExecContext* ctx, int32_t selector, int32_t id, uint8_t* sp) {
  switch (selector) {
    case -7: {
      // A local slot is never removed: the answer says whether it was undefined.
      ScriptValue* slot = ctx->locals ? DenseSlot(ctx->locals, id) : nullptr;
      return PushTruth(sp, slot && slot->Kind() == KIND_UNDEFINED);
    }
    case -11: return PushTruth(sp, Variable_ScopeDelete(ctx->locals, ctx->name, id));
    case -12: {
      ScriptValue* held = nullptr;
      LMObjectBase* holder =
          ctx->locals ? Walk(ctx->locals, [&](LMObjectBase* o) { return (held = HeldById(o, id)) != nullptr; }) : nullptr;
      if (!holder) return PushTruth(sp, false);
      if (held == DenseSlot(holder, id)) {
        ScriptValue_Release(held);
        ScriptValue_InitUndefined(held);
        return PushTruth(sp, true);
      }
      return PushTruth(sp, held->Kind() == KIND_UNDEFINED);
    }
    default: return PushTruth(sp, false);  // -13: arguments are not deleted
  }
}

void VM_ScopeVariableDeclare(VMExecContext* ctx, int32_t id) {
  if (!ctx->locals || id == VARIABLE_ID_USER_BASE) return;
  ScriptValue undefined;
  ScriptValue_InitUndefined(&undefined);
  if (ScriptValue* slot = DenseSlot(ctx->locals, id)) {
    ScriptValue_Release(slot);
    *slot = undefined;
  } else if (!ctx->locals->slots && ctx->locals->variables) {
    ctx->locals->variables->SetById(id, static_cast<int32_t>(0x80000000u), &undefined);
  }
}
