// Key hash of values for the variable lists.
#include <cstring>

#include "core/crc32.h"
#include "core/run_error.h"
#include "value/ref_array.h"
#include "value/value_convert.h"

uint32_t ScriptValue_Hash(ScriptValue* v) {
  switch (v->Kind()) {
    case KIND_REAL:
      return static_cast<uint32_t>(Real_TruncInt32(v->real));
    case KIND_STRING:
      return v->str != nullptr ? CRC32_String(v->str->text) : 0u;
    case KIND_ARRAY:
      return v->arr != nullptr ? static_cast<uint32_t>(reinterpret_cast<uintptr_t>(v->arr->rows)) : 0u;
    case KIND_UNDEFINED:
      // Undefined carries no payload (an assignment may leave old bytes behind).
      return 0u;
    case KIND_INT32:
    case KIND_INT64:
      return static_cast<uint32_t>(v->i64 & 0xFFFFFFFF);
    case KIND_UNSET:
      RunError_Fatal("HASH argument is unset");
      return static_cast<uint32_t>(v->i64 & 0xFFFFFFFF);
    default:
      return static_cast<uint32_t>(v->i64 & 0xFFFFFFFF);
  }
}
