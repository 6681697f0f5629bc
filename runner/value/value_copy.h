// The two halves of a value copy, for routines that must take the source before they
// free or move the storage the source may live in.
#pragma once
#include <cstdint>
#include "value/ref_array.h"
#include "value/script_value.h"

// A source's kind, flags and payload with its references already added.
struct TakenCopy {
  uint64_t payload;
  uint32_t flags;
  uint32_t kind;
};

// Adds the source's references and records what the copy needs; a copied owned pointer is borrowed.
inline TakenCopy ValueCopy_Take(const ScriptValue* src) {
  TakenCopy t{static_cast<uint64_t>(src->i64), src->flags, src->kind};
  switch (src->Kind()) {
    case KIND_STRING:
      if (src->str != nullptr) src->str->refCount++;
      break;
    case KIND_ARRAY:
      if (src->arr != nullptr) src->arr->refCount++;
      break;
    case KIND_PTR:
      // Two owners would destroy the object twice: only the original destroys it.
      t.flags &= ~VALUE_FLAG_OWNED;
      break;
    default:
      break;
  }
  return t;
}

// Stores a taken copy into a record whose payload is already released (or fresh).
// An array without owner takes the destination as owner; kinds without a payload
// leave the destination's payload as it was.
inline void ValueCopy_Store(ScriptValue* dst, const TakenCopy& t) {
  dst->kind = t.kind;
  dst->flags = t.flags;
  switch (t.kind & KIND_MASK) {
    case KIND_REAL:
    case KIND_INT64:
    case KIND_BOOL:
    case KIND_STRING:
    case KIND_PTR:
    case KIND_OBJECT:
    case KIND_ITERATOR:
      dst->i64 = static_cast<int64_t>(t.payload);
      break;
    case KIND_INT32:
      dst->i32 = static_cast<int32_t>(t.payload);
      break;
    case KIND_ARRAY:
      dst->i64 = static_cast<int64_t>(t.payload);
      if (dst->arr != nullptr && dst->arr->owner == nullptr) dst->arr->owner = dst;
      break;
    default:
      break;
  }
}

// Gives back the references of a copy that is not stored after all.
inline void ValueCopy_Drop(const TakenCopy& t) {
  ScriptValue v;
  v.i64 = static_cast<int64_t>(t.payload);
  v.flags = t.flags;
  v.kind = t.kind;
  if (ScriptValue_NeedsFree(&v)) ScriptValue_Free(&v);
}
