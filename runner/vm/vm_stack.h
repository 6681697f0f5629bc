// Typed reads and writes of the interpreter's value stack, whose items lie back to back with no
// alignment of their own.
#pragma once
#include <cstdint>
#include <cstring>

#include "value/script_value.h"
#include "vm/bytecode.h"

template <class T>
inline T VMStack_Read(const uint8_t* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

template <class T>
inline void VMStack_Write(uint8_t* p, T v) {
  std::memcpy(p, &v, sizeof v);
}

// Drops what a consumed item of `type` holds: a string's reference, a value's payload.
inline void VMStack_ReleaseItem(int type, uint8_t* p) {
  if (type == VMTYPE_STRING) {
    RefString_Unref(VMStack_Read<RefString*>(p));
  } else if (type == VMTYPE_VARIABLE) {
    ScriptValue v = VMStack_Read<ScriptValue>(p);
    ScriptValue_Release(&v);
  }
}

// A value item: read and written whole.
inline ScriptValue VMStack_Value(const uint8_t* p) { return VMStack_Read<ScriptValue>(p); }
inline uint8_t* VMStack_PushValue(uint8_t* sp, const ScriptValue& v) {
  sp -= 16;
  VMStack_Write<ScriptValue>(sp, v);
  return sp;
}
