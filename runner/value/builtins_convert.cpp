// Conversions between values: number, printed text, 64-bit integer and pointer.
#include "code/builtin_table.h"
#include "core/memory_manager.h"
#include "value/builtins_math_group.h"
#include "value/text_format.h"
#include "value/value_convert.h"

namespace {

void F_Real(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, ScriptValue_ToReal(&args[0]));
}

void F_String(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // Printed straight into the result's holder: a copy of the printed text in between only cost
  // a block per call.
  PrintBuffer buffer;
  PrintBuffer_Init(&buffer, kShortPrintCapacity);
  ScriptValue_ToText(&buffer, &args[0]);
  ScriptValue_SetString(result, buffer.start != nullptr ? buffer.start : "");
  PrintBuffer_FreeBlock(&buffer);
}

void F_Int64(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  int64_t value = ScriptValue_ToInt64(&args[0]);
  ScriptValue_Release(result);
  ScriptValue_InitInt64(result, value);
}

void F_Ptr(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  uintptr_t pointer = ScriptValue_ToPointer(&args[0]);
  ScriptValue_Release(result);
  result->i64 = 0;
  result->ptr = reinterpret_cast<void*>(pointer);
  result->flags = 0;
  result->kind = KIND_PTR;
}

}  // namespace

void RegisterConvertBuiltins() {
  BuiltinTable_Add("real", F_Real, 1, false);
  BuiltinTable_Add("string", F_String, 1, false);
  BuiltinTable_Add("int64", F_Int64, 1, false);
  BuiltinTable_Add("ptr", F_Ptr, 1, false);
}
