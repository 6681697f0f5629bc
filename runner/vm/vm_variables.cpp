// Moving values between variables and the stack: push and pop of a variable by its instance
// selector, and the fixed-scope pushes of locals, globals and built-in variables.
// Also the object runtime's property access through a target, or a target and key, on the stack,
// and delete.
#include <cstdio>
#include <cstring>

#include "core/run_error.h"
#include "object/js_function.h"
#include "object/js_object.h"
#include "object/lm_object_base.h"
#include "object/script_convert.h"
#include "value/ref_array.h"
#include "value/script_value.h"
#include "variable/builtin_variable_table.h"
#include "variable/variable_access.h"
#include "variable/variable_list.h"
#include "variable/variable_names.h"
#include "vm/bytecode.h"
#include "vm/interpreter.h"
#include "vm/vm_scope.h"
#include "vm/vm_stack.h"

namespace {

constexpr int32_t kNoIndex = static_cast<int32_t>(0x80000000u);

struct Reference {
  int32_t id = -1;
  int32_t index = kNoIndex;
  int32_t instance = -1;
  uint32_t bits = 0;
};

// Decodes the reference and pops the array index and the instance it takes from the stack.
uint8_t* TakeReference(uint32_t word, uint8_t* sp, const uint8_t* operand, Reference* r) {
  r->bits = VMStack_Read<uint32_t>(operand);
  r->id = static_cast<int32_t>(r->bits & VMREF_ID_MASK);
  r->instance = VM_Field(word);
  if (!(r->bits & VMREF_NO_INDEX)) {
    r->index = VMStack_Read<int32_t>(sp);
    sp += 4;
  }
  if (!(r->bits & VMREF_FIELD_TARGET)) {
    r->instance = VMStack_Read<int32_t>(sp);
    sp += 4;
  } else if (r->bits & VMREF_ADD_100000) {
    r->instance += 100000;
  }
  return sp;
}

const char* VariableName(VMExecContext* ctx, int32_t scope, int32_t id) {
  const char* name = Code_Variable_GetName(ctx->name, scope, id);
  return name ? name : "<unknown variable>";
}

// The local slot of a user variable id, or null when the locals have no such slot.
ScriptValue* LocalSlot(VMExecContext* ctx, int32_t id) {
  LMObjectBase* locals = ctx->locals;
  const int32_t slot = id - VARIABLE_ID_USER_BASE;
  if (!locals || slot < 0 || (locals->slots && slot >= locals->slotCount)) return nullptr;
  return locals->GetSlot(slot);
}

bool ReadLocal(VMExecContext* ctx, int32_t id, int32_t index, ScriptValue* out) {
  ScriptValue* slot = LocalSlot(ctx, id);
  if (!slot) return false;
  if (slot->Kind() == KIND_UNSET) return true;
  return ScriptValue_ReadElement(out, slot, index);
}

// Self or other as the variable layer sees it. An instance is read and written as always. Any
// other script object (the object runtime's), or no self at all, has its user variables read by
// id, and of the built-in variables only those that belong to no instance: an instance's built-in
// variable is never asked of it, since its getter and setter read an instance's fields.
bool ThisHasBuiltin(int32_t id) {
  const BuiltinVariableEntry* e = Variable_BuiltIn_Entry(id);
  return e && e->name && BuiltinVariable_IsGlobalName(e->name);
}
bool GetOnThis(const VMThis& t, int32_t id, int32_t index, ScriptValue* out) {
  if (CInstance* instance = t) return Variable_GetValue(instance, id, index, out);
  LMObjectBase* o = t.Object();
  if (id < VARIABLE_ID_USER_BASE) return ThisHasBuiltin(id) && Variable_GetValue(nullptr, id, index, out);
  if (!o) return false;
  if (o->variables) return o->variables->GetById(id, index, out);
  const int32_t slot = id - VARIABLE_ID_USER_BASE;
  if (o->slots && slot >= o->slotCount) return false;
  ScriptValue* record = o->PeekSlot(slot);
  return !record || ScriptValue_ReadElement(out, record, index);
}
bool SetOnThis(const VMThis& t, int32_t id, int32_t index, ScriptValue* value) {
  if (CInstance* instance = t) return Variable_SetValue(instance, id, index, value);
  LMObjectBase* o = t.Object();
  if (id < VARIABLE_ID_USER_BASE) return ThisHasBuiltin(id) && Variable_SetValue(nullptr, id, index, value);
  if (!o) return false;
  if (o->variables) {
    o->variables->SetById(id, index, value);
    return true;
  }
  const int32_t slot = id - VARIABLE_ID_USER_BASE;
  if (o->slots && slot >= o->slotCount) return false;
  ScriptValue_WriteElement(o->GetSlot(slot), value, index);
  return true;
}

bool DeclaredGlobal(int32_t id) {
  return id >= VARIABLE_ID_USER_BASE && id - VARIABLE_ID_USER_BASE < Variable_FlagCount() &&
         Variable_GetFlags(id) == 1;
}

const char* ObjectNameOf(int32_t target) {
  const char* name = Variable_TargetName(target);
  return name ? name : "<unknown_object>";
}

// ---- Targets on the stack (selectors -9 and -10, the object runtime's property access) ----

// The target value (and for -10 the key below it), popped.
struct Target {
  ScriptValue object, key;
};
uint8_t* TakeTarget(const Reference& r, uint8_t* sp, Target* t) {
  ScriptValue_InitUndefined(&t->object);
  ScriptValue_InitUndefined(&t->key);
  t->object = VMStack_Value(sp);
  sp += 16;
  if (r.instance == -10) {
    t->key = VMStack_Value(sp);
    sp += 16;
  }
  return sp;
}
void ReleaseTarget(Target* t) {
  ScriptValue_Release(&t->object);
  ScriptValue_Release(&t->key);
}

// The property a variable id names on an object: its name in the code's variable names.
const char* PropertyName(VMExecContext* ctx, int32_t id) { return Code_Variable_GetName(ctx->name, -1, id); }

// The target as an object; null after a throw. Undefined and unset targets cannot be read through;
// other primitives are wrapped. A pointer is never taken for an object.
LMObjectBase* TargetObject(VMExecContext* ctx, const Reference& r, ScriptValue* target) {
  if (target->Kind() == KIND_OBJECT && target->obj) return target->obj;
  if (target->Kind() == KIND_UNDEFINED || target->Kind() == KIND_UNSET) {
    char message[512];
    std::snprintf(message, sizeof message, "Variable %s.%s(%d, %d) cannot be resolved.", ObjectNameOf(r.instance),
                  VariableName(ctx, r.instance, r.id), r.id, r.index);
    if (target->Kind() == KIND_UNSET)
      JS_ThrowReferenceError(message);
    else
      JS_ThrowTypeError(message);
    return nullptr;
  }
  ScriptValue wrapped;
  ScriptValue_InitUndefined(&wrapped);
  if (target->Kind() == KIND_PTR || F_JS_ToObject(&wrapped, target) != JS_CONVERT_OK || wrapped.Kind() != KIND_OBJECT) {
    ScriptValue_Release(&wrapped);
    JS_ThrowTypeError("unable to convert to object");
    return nullptr;
  }
  // The wrapper is a script object of its own, kept by the object table.
  ScriptValue_Release(target);
  *target = wrapped;
  return wrapped.obj;
}

// The key of -10 as a property name; false after a throw.
bool KeyName(ScriptValue* key, ScriptValue* name, const char* failure) {
  ScriptValue_InitUndefined(name);
  const int converted = JS_ToString(name, key);
  if (converted == JS_CONVERT_FAILED) JS_ThrowTypeError(failure);
  return converted == JS_CONVERT_OK && ScriptValue_GetText(name);
}

// Reads the target's property: -9 the variable's name (else its slot), -10 the key (an Array's
// element by it). An unset result reads as undefined.
void ReadTarget(VMExecContext* ctx, const Reference& r, Target* t, ScriptValue* out) {
  ScriptValue whole;
  ScriptValue_InitUnset(&whole);
  LMObjectBase* object = nullptr;
  if (t->object.Kind() == KIND_STRING && g_JSCells.stringGetPlain) {
    // A plain string is read as its String object would be, without that object being made: a
    // read of its length or a method in a loop then costs no copy of the text.
    ScriptValue key;
    ScriptValue_InitUndefined(&key);
    const char* name = r.instance == -9 ? PropertyName(ctx, r.id)
                       : KeyName(&t->key, &key, "could not convert array-style access key to a string") ? ScriptValue_GetText(&key)
                                                                                                         : nullptr;
    if (name) g_JSCells.stringGetPlain(&t->object, name, &whole);
    ScriptValue_Release(&key);
  } else if (!(object = TargetObject(ctx, r, &t->object))) {
    return;
  } else if (r.instance == -9) {
    JS_GetProperty(object, &whole, PropertyName(ctx, r.id));
    if (whole.Kind() == KIND_UNSET && r.id >= VARIABLE_ID_USER_BASE) {
      const ScriptValue* slot = object->PeekSlot(r.id - VARIABLE_ID_USER_BASE);
      if (slot) ScriptValue_CopyFresh(&whole, slot);
    }
  } else if (JS_HasClass(object, "Array")) {
    JS_ArrayGetElement(&t->object, &t->key, &whole);
  } else {
    ScriptValue name;
    if (KeyName(&t->key, &name, "could not convert array-style access key to a string"))
      JS_GetProperty(object, &whole, ScriptValue_GetText(&name));
    ScriptValue_Release(&name);
  }
  if (r.index == kNoIndex || whole.Kind() == KIND_UNSET) {
    *out = whole;
  } else {
    ScriptValue_ReadElement(out, &whole, r.index);
    ScriptValue_Release(&whole);
  }
  if (out->Kind() == KIND_UNSET) ScriptValue_InitUndefined(out);
}

uint8_t* PushBool(uint8_t* sp, bool b) {
  ScriptValue v;
  ScriptValue_InitBool(&v, b);
  return VMStack_PushValue(sp, v);
}

// Writes (or, with no value, deletes) the target's property; a delete pushes its outcome. Only
// object targets are written; -9 writes a set slot of the variable, else the named property.
uint8_t* WriteTarget(VMExecContext* ctx, const Reference& r, Target* t, ScriptValue* value, uint8_t* sp) {
  const bool deleting = value == nullptr;
  if (t->object.Kind() != KIND_OBJECT || !t->object.obj) return deleting ? PushBool(sp, false) : sp;
  LMObjectBase* object = t->object.obj;
  if (r.index != kNoIndex) {
    VM_Error(ctx, "Pop :: Execution Error - an array index on a property of %s is not supported",
             VariableName(ctx, r.instance, r.id));
    return sp;
  }
  ScriptValue name;
  ScriptValue_InitUndefined(&name);
  const char* text = nullptr;
  if (r.instance == -9) {
    if (!deleting && r.id >= VARIABLE_ID_USER_BASE) {
      ScriptValue* slot = object->PeekSlot(r.id - VARIABLE_ID_USER_BASE);
      if (slot && slot->Kind() != KIND_UNSET) {
        // The slot keeps its attributes.
        const auto attributes = slot->flags;
        ScriptValue_Assign(slot, value);
        slot->flags = attributes;
        return sp;
      }
    }
    text = PropertyName(ctx, r.id);
  } else if (KeyName(&t->key, &name, "could not convert array-style access key to a string")) {
    text = ScriptValue_GetText(&name);
  }
  if (text) {
    if (deleting) {
      ScriptValue outcome;
      ScriptValue_InitBool(&outcome, false);
      JS_Delete(object, &outcome, text, false);
      sp = VMStack_PushValue(sp, outcome);
    } else {
      JS_PutValue(object, value, text, false);
    }
  }
  ScriptValue_Release(&name);
  return sp;
}

}  // namespace

uint8_t* VM_PushVariable(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExecContext* ctx) {
  Reference r;
  sp = TakeReference(word, sp, operand, &r);
  ScriptValue value;
  ScriptValue_InitUnset(&value);
  if (r.instance == -9 || r.instance == -10) {
    Target t;
    sp = TakeTarget(r, sp, &t);
    ReadTarget(ctx, r, &t, &value);
    ReleaseTarget(&t);
    return VMStack_PushValue(sp, value);
  }
  Array_LastError.flag = false;
  Variable_InstanceNotFound = false;
  bool ok = true;
  switch (r.instance) {
    case -1: ok = GetOnThis(ctx->self, r.id, r.index, &value); break;
    case -2: ok = GetOnThis(ctx->other, r.id, r.index, &value); break;
    case -5: ok = Variable_GetGlobal(r.id, r.index, &value); break;
    case -6:
      ok = DeclaredGlobal(r.id) ? Variable_GetGlobal(r.id, r.index, &value)
                                : GetOnThis(ctx->self, r.id, r.index, &value);
      break;
    case -7: ok = ReadLocal(ctx, r.id, r.index, &value); break;
    case -8: {
      ScriptValue* slot = r.id >= VARIABLE_ID_USER_BASE ? LocalSlot(ctx, r.id) : nullptr;
      if (slot && slot->Kind() != KIND_UNSET)
        ok = ScriptValue_ReadElement(&value, slot, r.index);
      else
        ok = GetOnThis(ctx->self, r.id, r.index, &value);
      break;
    }
    case -4:
      ok = false;
      Variable_InstanceNotFound = true;
      break;
    case -14: break;
    case -11: Variable_ScopeGet(ctx->locals, ctx->name, r.id, r.index, &value); break;
    case -12:
    case -13: ok = VM_ScopeVariableRead(ctx, r.instance, r.id, r.index, &value); break;
    default:
      if (r.instance >= 0 || r.instance == -3) {
        ok = Variable_GetOnTarget(r.instance, r.id, r.index, &value);
        if (!ok && Variable_InstanceNotFound) {
          VM_Error(ctx, "Unable to find any instance for object index '%d' name '%s'", r.instance,
                   ObjectNameOf(r.instance));
          return VMStack_PushValue(sp, value);
        }
      } else {
        VM_Error(ctx, "Push :: instance selector %d needs the object runtime", r.instance);
        return VMStack_PushValue(sp, value);
      }
      break;
  }
  if (!ok) {
    if (Array_LastError.flag)
      VM_Error(ctx, "Push :: Execution Error - Variable Index [%d,%d] out of range [%d,%d] - %d.%s(%d,%d)",
               Array_LastError.row, Array_LastError.column, Array_LastError.rowCount, Array_LastError.rowLength,
               r.instance, VariableName(ctx, r.instance, r.id), r.id, r.index);
    else if (Variable_InstanceNotFound)
      VM_Error(ctx, "Unable to find any instance for object index '%d' name '%s'", r.instance,
               ObjectNameOf(r.instance));
    else
      VM_Error(ctx, "Push :: Execution Error - Variable Get %d.%s(%d, %d)", r.instance,
               VariableName(ctx, r.instance, r.id), r.id, r.index);
    ScriptValue_Release(&value);
    ScriptValue_InitUnset(&value);
  } else if (value.Kind() == KIND_UNSET && r.instance != -14 && !g_ObjectRuntimeOn) {
    // With the object runtime on, an unset value goes on: what uses it throws a ReferenceError.
    VM_Error(ctx, "Variable %s.%s(%d, %d) not set before reading it.",
             ObjectNameOf(r.instance == -7 || r.instance == -8 ? -1 : r.instance), VariableName(ctx, r.instance, r.id),
             r.id, r.index);
  }
  return VMStack_PushValue(sp, value);
}

uint8_t* VM_PushLocal(uint32_t, uint8_t* sp, const uint8_t* operand, VMExecContext* ctx) {
  const int32_t id = static_cast<int32_t>(VMStack_Read<uint32_t>(operand) & VMREF_ID_MASK);
  ScriptValue value;
  ScriptValue_InitUnset(&value);
  ScriptValue* slot = LocalSlot(ctx, id);
  if (slot && slot->Kind() != KIND_UNSET) ScriptValue_CopyFresh(&value, slot);
  if (value.Kind() == KIND_UNSET)
    VM_Error(ctx, "local variable %s(%d, %d) not set before reading it.", VariableName(ctx, -7, id), id, kNoIndex);
  return VMStack_PushValue(sp, value);
}

uint8_t* VM_PushGlobal(uint32_t, uint8_t* sp, const uint8_t* operand, VMExecContext* ctx) {
  const int32_t id = static_cast<int32_t>(VMStack_Read<uint32_t>(operand) & VMREF_ID_MASK);
  ScriptValue value;
  ScriptValue_InitUnset(&value);
  Variable_GetGlobal(id, kNoIndex, &value);
  if (value.Kind() == KIND_UNSET)
    VM_Error(ctx, "global variable %s(%d, %d) not set before reading it.", VariableName(ctx, -5, id), id, kNoIndex);
  return VMStack_PushValue(sp, value);
}

uint8_t* DoPushBuiltin(uint32_t, uint8_t* sp, const uint8_t* operand, VMExecContext* ctx) {
  const int32_t id = static_cast<int32_t>(VMStack_Read<uint32_t>(operand) & VMREF_ID_MASK);
  ScriptValue value;
  ScriptValue_InitReal(&value, 0.0);
  const int32_t count = Variable_BuiltIn_Count();
  if (id < count)
    Variable_GetValue(nullptr, id, kNoIndex, &value);
  else
    VM_Error(ctx, "DoPushBuiltin :: variable index is out of range %d max is %d", id, count);
  return VMStack_PushValue(sp, value);
}

uint8_t* Pop(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExecContext* ctx) {
  const int dest = VM_Type1(word), source = VM_Type2(word);
  if (dest == VMTYPE_SHORT) {
    // The swap form: k equal to the item size exchanges the top two items; then m bytes are dropped.
    const int s = VM_StackItemSize(source);
    const int k = static_cast<int8_t>(word & 0xFF) * 4, m = static_cast<int8_t>((word >> 8) & 0xFF) * 4;
    if (s > 0 && k == s) {
      uint8_t top[16];
      std::memcpy(top, sp, static_cast<size_t>(s));
      std::memmove(sp, sp + s, static_cast<size_t>(s));
      std::memcpy(sp + s, top, static_cast<size_t>(s));
    }
    return sp + m;
  }
  if (dest != VMTYPE_INT && dest != VMTYPE_VARIABLE) {
    VM_Error(ctx, "Pop :: Execution Error - Instruction malformed");
    return sp;
  }
  ScriptValue value;
  ScriptValue_InitUndefined(&value);
  auto take = [&](bool asReal) -> bool {
    switch (source) {
      case VMTYPE_DOUBLE: ScriptValue_InitReal(&value, VMStack_Read<double>(sp)); sp += 8; return true;
      case VMTYPE_INT: ScriptValue_InitReal(&value, VMStack_Read<int32_t>(sp)); sp += 4; return true;
      case VMTYPE_LONG:
        if (asReal)
          ScriptValue_InitReal(&value, static_cast<double>(VMStack_Read<int64_t>(sp)));
        else
          ScriptValue_InitInt64(&value, VMStack_Read<int64_t>(sp));
        sp += 8;
        return true;
      case VMTYPE_BOOL: ScriptValue_InitBool(&value, VMStack_Read<int32_t>(sp) != 0); sp += 4; return true;
      case VMTYPE_VARIABLE: value = VMStack_Value(sp); sp += 16; return true;
      case VMTYPE_STRING:
        value.i64 = 0;
        value.str = VMStack_Read<RefString*>(sp);
        value.flags = 0;
        value.kind = KIND_STRING;
        sp += sizeof(RefString*);
        return true;
      default: VM_Error(ctx, "Pop :: Execution Engine"); return false;
    }
  };
  if (dest == VMTYPE_INT && !take(true)) return sp;
  Reference r;
  sp = TakeReference(word, sp, operand, &r);
  if (dest == VMTYPE_INT && (r.bits & VMREF_CLEAR_FLAG)) value.flags &= ~2u;
  Target target;
  const bool onTarget = r.instance == -9 || r.instance == -10;
  if (onTarget) sp = TakeTarget(r, sp, &target);
  if (onTarget && dest == VMTYPE_VARIABLE && source == 8) {
    // The delete operator: no value, the outcome is pushed.
    sp = WriteTarget(ctx, r, &target, nullptr, sp);
    ReleaseTarget(&target);
    return sp;
  }
  const bool scopeForm = r.instance == -7 || r.instance == -11 || r.instance == -12 || r.instance == -13;
  if (dest == VMTYPE_VARIABLE && scopeForm && source == 8) return VM_ScopeVariableDelete(ctx, r.instance, r.id, sp);
  if (dest == VMTYPE_VARIABLE && r.instance == -12 && source == 9) {
    VM_ScopeVariableDeclare(ctx, r.id);
    return sp;
  }
  if (dest == VMTYPE_VARIABLE && !take(false)) {
    if (onTarget) ReleaseTarget(&target);
    return sp;
  }
  if (g_ObjectRuntimeOn && value.Kind() == KIND_UNSET) {
    char message[300];
    std::snprintf(message, sizeof message, "Attempting to set variable %s to an invalid value",
                  VariableName(ctx, r.instance, r.id));
    JS_ThrowReferenceError(message);
    if (onTarget) ReleaseTarget(&target);
    return sp;
  }
  if (onTarget) {
    sp = WriteTarget(ctx, r, &target, &value, sp);
    ReleaseTarget(&target);
    ScriptValue_Release(&value);
    return sp;
  }
  Array_LastError.flag = false;
  bool ok = true;
  switch (r.instance) {
    case -1: ok = SetOnThis(ctx->self, r.id, r.index, &value); break;
    case -2: ok = SetOnThis(ctx->other, r.id, r.index, &value); break;
    case -5: Variable_SetGlobal(r.id, r.index, &value); break;
    case -6:
    case -8:
      if (DeclaredGlobal(r.id))
        Variable_SetGlobal(r.id, r.index, &value);
      else
        ok = SetOnThis(ctx->self, r.id, r.index, &value);
      break;
    case -7:
      if (ctx->locals) {
        ScriptValue* slot = LocalSlot(ctx, r.id);
        if (slot)
          ScriptValue_WriteElement(slot, &value, r.index);
        else
          ok = false;
      }
      break;
    case -11: ok = Variable_ScopeSet(ctx->locals, ctx->name, r.id, r.index, &value) || !ctx->locals; break;
    case -12:
    case -13: ok = VM_ScopeVariableWrite(ctx, r.instance, r.id, r.index, &value); break;
    default:
      if (r.instance >= 0) {
        ok = Variable_SetOnTarget(r.instance, r.id, r.index, &value);
      } else {
        VM_Error(ctx, "Pop :: Execution Error - Variable references invalid object (%d).%s", r.instance,
                 VariableName(ctx, r.instance, r.id));
        ScriptValue_Release(&value);
        return sp;
      }
      break;
  }
  if (!ok)
    VM_Error(ctx, "Pop :: Execution Error - Variable set failed %s - read only variable?",
             VariableName(ctx, r.instance, r.id));
  else if (Array_LastError.flag)
    VM_Error(ctx, "Pop :: Execution Error - Variable Index [%d,%d] out of range [%d,%d] - %d.%s(%d,%d)",
             Array_LastError.row, Array_LastError.column, Array_LastError.rowCount, Array_LastError.rowLength, r.instance,
             VariableName(ctx, r.instance, r.id), r.id, r.index);
  ScriptValue_Release(&value);
  return sp;
}
