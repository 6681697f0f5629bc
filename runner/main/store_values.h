// What the store builtin bodies share: the running service, results, and the values they give
// while the service is down.
#pragma once
#include <cstdint>

#include "main/store_layer.h"
#include "value/script_value.h"

inline store::Service* StoreLive() { return Store_Service(); }
inline void StoreReal(ScriptValue* r, double v) { ScriptValue_SetReal(r, v); }
inline double StoreFlag(bool b) { return b ? 1 : 0; }
inline void StoreInt64(ScriptValue* r, int64_t v) {
  ScriptValue_Release(r);
  ScriptValue_InitInt64(r, v);
}
// True, with `value` as the result, while the service is down.
inline bool StoreDown(ScriptValue* r, double value = -1) {
  if (Steam_IsInitialised()) return false;
  StoreReal(r, value);
  return true;
}
inline bool StoreDownText(ScriptValue* r) {
  if (Steam_IsInitialised()) return false;
  ScriptValue_SetString(r, "");
  return true;
}
inline bool StoreDownId(ScriptValue* r) {
  if (Steam_IsInitialised()) return false;
  StoreInt64(r, -1);
  return true;
}
