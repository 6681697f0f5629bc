// Small makers of values for the value tests; Held releases what it holds at scope end.
#pragma once
#include <string>
#include <cstdint>

#include "value/ref_array.h"
#include "value/script_value.h"
#include "value/value_convert.h"

struct Held {
  ScriptValue v;
  Held() { ScriptValue_InitUndefined(&v); }
  ~Held() { ScriptValue_Release(&v); }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  ScriptValue* operator->() { return &v; }
};

inline ScriptValue Real(double d) {
  ScriptValue v;
  ScriptValue_InitReal(&v, d);
  return v;
}
inline ScriptValue Int32(int32_t i) {
  ScriptValue v;
  ScriptValue_InitInt32(&v, i);
  return v;
}
inline ScriptValue Int64(int64_t i) {
  ScriptValue v;
  ScriptValue_InitInt64(&v, i);
  return v;
}
inline ScriptValue Bool(bool b) {
  ScriptValue v;
  ScriptValue_InitBool(&v, b);
  return v;
}
inline ScriptValue Undefined() {
  ScriptValue v;
  ScriptValue_InitUndefined(&v);
  return v;
}
inline ScriptValue Unset() {
  ScriptValue v;
  ScriptValue_InitUnset(&v);
  return v;
}
inline ScriptValue OfKind(uint32_t kind) {
  ScriptValue v;
  v.i64 = 0;
  v.flags = 0;
  v.kind = kind;
  return v;
}

// Sets a held value to a string.
inline void SetText(Held& h, const char* text) { ScriptValue_SetString(&h.v, text); }

// Writes a real at [row, column] of a held value.
inline void Put(Held& h, int32_t row, int32_t column, double d) {
  ScriptValue r = Real(d);
  ScriptValue_WriteElement(&h.v, &r, row * ARRAY_ROW_STRIDE + column);
}

// The element [row, column] read without side effects (null when absent).
inline const ScriptValue* At(const ScriptValue* v, int32_t row, int32_t column) {
  if (v->Kind() != KIND_ARRAY || v->arr == nullptr || row >= v->arr->rowCount) return nullptr;
  const ArrayRow& r = v->arr->rows[row];
  return column < r.length ? &r.items[column] : nullptr;
}

inline std::string Printed(ScriptValue* v) { return ScriptValue_ToStdString(v); }
