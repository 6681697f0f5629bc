// Kind tests: each compares the whole kind word, so container marks match no kind.
#include "code/builtin_table.h"
#include "value/builtins_math_group.h"
#include "value/script_value.h"

namespace {

// Looks at the kind field itself, where the array builtins ask Kind(); swapping one for the other
// could change the answer for marked values. It reads args[0] without checking argc and so relies
// on the registered count of 1.
void KindResult(ScriptValue* result, ScriptValue* args, uint32_t kind) {
  ScriptValue_SetBool(result, args[0].kind == kind);
}

void F_IsBool(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  KindResult(result, args, KIND_BOOL);
}

// Matches one kind exactly: a number held as a bool, int32 or int64 is not a real here.
void F_IsReal(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  KindResult(result, args, KIND_REAL);
}

void F_IsString(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  KindResult(result, args, KIND_STRING);
}

// Only the kind counts. An array value with a null payload still answers true, though
// array_length_1d gives 0 for it.
void F_IsArray(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  KindResult(result, args, KIND_ARRAY);
}

void F_IsUndefined(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  KindResult(result, args, KIND_UNDEFINED);
}

// The stored kind is tested, not the number: a 5 held as a real gives false.
void F_IsInt32(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  KindResult(result, args, KIND_INT32);
}

void F_IsInt64(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  KindResult(result, args, KIND_INT64);
}

void F_IsPtr(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  KindResult(result, args, KIND_PTR);
}

void F_IsVec3(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  KindResult(result, args, KIND_VEC3);
}

void F_IsVec4(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  KindResult(result, args, KIND_VEC4);
}

void F_IsMatrix(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  KindResult(result, args, KIND_MATRIX);
}

}  // namespace

void RegisterKindBuiltins() {
  BuiltinTable_Add("is_bool", F_IsBool, 1, false);
  BuiltinTable_Add("is_real", F_IsReal, 1, false);
  BuiltinTable_Add("is_string", F_IsString, 1, false);
  BuiltinTable_Add("is_array", F_IsArray, 1, false);
  BuiltinTable_Add("is_undefined", F_IsUndefined, 1, false);
  BuiltinTable_Add("is_int32", F_IsInt32, 1, false);
  BuiltinTable_Add("is_int64", F_IsInt64, 1, false);
  BuiltinTable_Add("is_ptr", F_IsPtr, 1, false);
  BuiltinTable_Add("is_vec3", F_IsVec3, 1, false);
  BuiltinTable_Add("is_vec4", F_IsVec4, 1, false);
  BuiltinTable_Add("is_matrix", F_IsMatrix, 1, false);
}
