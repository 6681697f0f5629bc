// Array measures and element access in call form. Arguments are byte copies that borrow the
// caller's payload, so a store through argument 0 changes the caller's own array.
#include "code/arg_getters.h"
#include "code/builtin_table.h"
#include "core/run_error.h"
#include "value/builtins_math_group.h"
#include "value/ref_array.h"

namespace {

// The null test matters as much as the kind: the callers below read through arr as soon as this
// returns true, and a value can carry the array kind with no payload.
bool IsArrayValue(const ScriptValue* v) { return v->Kind() == KIND_ARRAY && v->arr != nullptr; }

// Folds row and column into the single index the element functions take. With row 2 and column 5
// that is 2 * ARRAY_ROW_STRIDE + 5. The column isn't checked against the stride, so row 0 with
// column ARRAY_ROW_STRIDE gives the same index as row 1 with column 0.
int32_t PackIndex(int32_t row, int32_t column) {
  // Signed 32-bit arithmetic that wraps instead of overflowing.
  return static_cast<int32_t>(static_cast<uint32_t>(row) * static_cast<uint32_t>(ARRAY_ROW_STRIDE) +
                              static_cast<uint32_t>(column));
}

// What a store leaves in the call's result: Plain leaves it untouched, Pre gives the value just
// stored, Post gives the element as it was before the store.
enum class StoreForm { Plain, Pre, Post };

// Checks the call before touching any argument; false after raising the message.
bool CheckStore(int argc, ScriptValue* args, bool twoDimensional) {
  // Array, index and value make 3; the second index makes 4.
  int registered = twoDimensional ? 4 : 3;
  const char* prefix = twoDimensional ? "array_set_2d" : "array_set";
  // The count is tested first so that args[0] isn't read in a call without arguments.
  bool isArrayKind = argc > 0 && args[0].Kind() == KIND_ARRAY;
  if (argc == registered) {
    if (!isArrayKind) {
      RunError_Fatal("%s :: argument 0 is not an array", prefix);
      return false;
    }
    // The one way to pass: right count, array kind and a payload that isn't null.
    if (args[0].arr != nullptr) return true;
  }
  // With a wrong count, argument 0 picks the text: two arguments that start with an array give
  // "takes 3 arguments", two that start with a number give "argument 0 is not an array".
  if (isArrayKind) RunError_Fatal("%s :: takes %d arguments", prefix, registered);
  else RunError_Fatal("%s :: argument 0 is not an array", prefix);
  return false;
}

void Store(ScriptValue* result, ScriptValue* array, ScriptValue* value, int32_t index, StoreForm form) {
  // The old element has to be read before the write replaces it. The read's outcome is ignored, so
  // a store to an index that doesn't exist yet raises no message from here.
  if (form == StoreForm::Post) ScriptValue_ReadElement(result, array, index);
  RefArray_SetElement(array, value, index);
  // Copies the argument itself, with no second read of the element.
  if (form == StoreForm::Pre) ScriptValue_Assign(result, value);
}

// The check comes first because the index and value slots exist only when the count is right. When
// it fails, result stays as it came in.
void Store1D(ScriptValue* result, int argc, ScriptValue* args, StoreForm form) {
  if (!CheckStore(argc, args, false)) return;
  int32_t index = Arg_GetInt32(args, 1);
  Store(result, &args[0], &args[2], index, form);
}

void Store2D(ScriptValue* result, int argc, ScriptValue* args, StoreForm form) {
  if (!CheckStore(argc, args, true)) return;
  int32_t row = Arg_GetInt32(args, 1);
  int32_t column = Arg_GetInt32(args, 2);
  Store(result, &args[0], &args[3], PackIndex(row, column), form);
}

// A one-dimensional array lives in row 0, so its length is that row's. Anything that isn't an
// array, or has no rows, measures 0.
void F_ArrayLength1D(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  double length = 0.0;
  if (IsArrayValue(&args[0]) && args[0].arr->rowCount > 0 && args[0].arr->rows) length = args[0].arr->rows[0].length;
  ScriptValue_SetReal(result, length);
}

void F_ArrayLength2D(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  double length = 0.0;
  if (IsArrayValue(&args[0])) {
    // Converted only once argument 0 is known to be an array; for other values the answer is 0 and
    // argument 1 is never looked at.
    int32_t row = Arg_GetInt32(args, 1);
    const RefArray* array = args[0].arr;
    if (row >= 0 && row < array->rowCount && array->rows) length = array->rows[row].length;
  }
  ScriptValue_SetReal(result, length);
}

// The conditional binds last, so the count and kind tests together choose between rowCount and 0.
void F_ArrayHeight2D(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, argc == 1 && IsArrayValue(&args[0]) ? args[0].arr->rowCount : 0.0);
}

void F_ArrayGet(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (!IsArrayValue(&args[0])) {
    ScriptValue_Release(result);
    return;
  }
  int32_t index = Arg_GetInt32(args, 1);
  if (!ScriptValue_ReadElement(result, &args[0], index)) {
    // The four numbers come from the shared Array_LastError, so nothing that could change it may
    // run between the failed read and this message.
    RunError_Fatal("array_get :: Index [%d,%d] out of range [%d,%d]", Array_LastError.row, Array_LastError.column,
                   Array_LastError.rowCount, Array_LastError.rowLength);
  }
}

void F_ArraySet(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Store1D(result, argc, args, StoreForm::Plain);
}

void F_ArraySetPre(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Store1D(result, argc, args, StoreForm::Pre);
}

void F_ArraySetPost(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Store1D(result, argc, args, StoreForm::Post);
}

void F_ArrayGet2D(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (argc != 3 || !IsArrayValue(&args[0])) {
    ScriptValue_Release(result);
    return;
  }
  int32_t row = Arg_GetInt32(args, 1);
  int32_t column = Arg_GetInt32(args, 2);
  // An element outside the array reads as the real 0, without a message.
  ScriptValue_ReadElement(result, &args[0], PackIndex(row, column));
}

void F_ArraySet2D(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Store2D(result, argc, args, StoreForm::Plain);
}

void F_ArraySet2DPre(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Store2D(result, argc, args, StoreForm::Pre);
}

void F_ArraySet2DPost(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Store2D(result, argc, args, StoreForm::Post);
}

}  // namespace

// The counts for the six array_set forms repeat the 3 and 4 that CheckStore tests, so change both
// together.
void RegisterArrayBuiltins() {
  BuiltinTable_Add("array_length_1d", F_ArrayLength1D, 1, false);
  BuiltinTable_Add("array_length_2d", F_ArrayLength2D, 2, false);
  BuiltinTable_Add("array_height_2d", F_ArrayHeight2D, 1, false);
  BuiltinTable_Add("array_get", F_ArrayGet, 2, false);
  BuiltinTable_Add("array_set", F_ArraySet, 3, false);
  BuiltinTable_Add("array_set_pre", F_ArraySetPre, 3, false);
  BuiltinTable_Add("array_set_post", F_ArraySetPost, 3, false);
  BuiltinTable_Add("array_get_2D", F_ArrayGet2D, 3, false);
  BuiltinTable_Add("array_set_2D", F_ArraySet2D, 4, false);
  BuiltinTable_Add("array_set_2D_pre", F_ArraySet2DPre, 4, false);
  BuiltinTable_Add("array_set_2D_post", F_ArraySet2DPost, 4, false);
}
