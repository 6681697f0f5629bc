// Moving values between variables and the stack: push and pop of a variable by its instance
// selector, and the fixed-scope pushes of locals, globals and built-in variables.
#include <cstring>

#include "core/run_error.h"
#include "object/lm_object_base.h"
#include "value/ref_array.h"
#include "value/script_value.h"
#include "variable/builtin_variable_table.h"
#include "variable/variable_access.h"
#include "variable/variable_names.h"
#include "vm/bytecode.h"
#include "vm/interpreter.h"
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

bool DeclaredGlobal(int32_t id) {
  return id >= VARIABLE_ID_USER_BASE && id - VARIABLE_ID_USER_BASE < Variable_FlagCount() &&
         Variable_GetFlags(id - VARIABLE_ID_USER_BASE) == 1;
}

const char* ObjectNameOf(int32_t target) {
  const char* name = Variable_TargetName(target);
  return name ? name : "<unknown_object>";
}

}  // namespace

uint8_t* VM_PushVariable(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExecContext* ctx) {
  Reference r;
  sp = TakeReference(word, sp, operand, &r);
  ScriptValue value;
  ScriptValue_InitUnset(&value);
  Array_LastError.flag = false;
  Variable_InstanceNotFound = false;
  bool ok = true;
  switch (r.instance) {
    case -1: ok = Variable_GetValue(ctx->self, r.id, r.index, &value); break;
    case -2: ok = Variable_GetValue(ctx->other, r.id, r.index, &value); break;
    case -5: ok = Variable_GetGlobal(r.id, r.index, &value); break;
    case -6:
      ok = DeclaredGlobal(r.id) ? Variable_GetGlobal(r.id, r.index, &value)
                                : Variable_GetValue(ctx->self, r.id, r.index, &value);
      break;
    case -7: ok = ReadLocal(ctx, r.id, r.index, &value); break;
    case -8: {
      ScriptValue* slot = r.id >= VARIABLE_ID_USER_BASE ? LocalSlot(ctx, r.id) : nullptr;
      if (slot && slot->Kind() != KIND_UNSET)
        ok = ScriptValue_ReadElement(&value, slot, r.index);
      else
        ok = Variable_GetValue(ctx->self, r.id, r.index, &value);
      break;
    }
    case -4:
      ok = false;
      Variable_InstanceNotFound = true;
      break;
    case -14: break;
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
  } else if (value.Kind() == KIND_UNSET && r.instance != -14) {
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
  if (dest == VMTYPE_VARIABLE && !take(false)) return sp;
  Array_LastError.flag = false;
  bool ok = true;
  switch (r.instance) {
    case -1: ok = Variable_SetValue(ctx->self, r.id, r.index, &value); break;
    case -2: ok = Variable_SetValue(ctx->other, r.id, r.index, &value); break;
    case -5: Variable_SetGlobal(r.id, r.index, &value); break;
    case -6:
    case -8:
      if (DeclaredGlobal(r.id))
        Variable_SetGlobal(r.id, r.index, &value);
      else
        ok = Variable_SetValue(ctx->self, r.id, r.index, &value);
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
