// Two-dimensional, reference-counted, copy-on-write script arrays and element access.
#pragma once
#include <cstdint>
#include "value/script_value.h"

struct ArrayRow {
  int32_t length;      // elements in the row
  ScriptValue* items;  // `length` values, null when empty
};

struct RefArray {
  int32_t refCount;    // values that carry the array; 1 at creation
  ArrayRow* rows;      // row table, null when there are none
  ScriptValue* owner;  // the value that may write in place while shared, or null
  int32_t visitMark;   // stamp of the last print / collector visit
  int32_t rowCount;
};

// A packed index carries row * 32000 + column; this one means the whole value.
constexpr int32_t ARRAY_INDEX_NONE = INT32_MIN;
constexpr int32_t ARRAY_ROW_STRIDE = 32000;

// Splits a packed index with division truncated toward zero.
inline void ArrayIndex_Split(int32_t index, int32_t* row, int32_t* column) {
  *row = index / ARRAY_ROW_STRIDE;
  *column = index % ARRAY_ROW_STRIDE;
}

// Packs two indexes as row * 32000 + column. A pair whose packed form does not fit in
// 32 bits (or would read as the whole-value index) raises a run-time error and gives -1,
// an index that every access refuses.
int32_t ArrayIndex_PackOutOfRange(int32_t row, int32_t column);
inline int32_t ArrayIndex_Pack(int32_t row, int32_t column) {
  const int64_t packed = static_cast<int64_t>(row) * ARRAY_ROW_STRIDE + column;
  if (packed <= INT32_MIN || packed > INT32_MAX) return ArrayIndex_PackOutOfRange(row, column);
  return static_cast<int32_t>(packed);
}

// What the last failed element read or write left for its caller.
struct ArrayLastError {
  bool flag;
  int32_t row, column, rowCount, rowLength;
};
extern ArrayLastError Array_LastError;

// A zeroed array owned by `owner`, count 1, no rows.
RefArray* RefArray_New(ScriptValue* owner);
// Deep copy owned by `owner`; null for null.
RefArray* RefArray_Copy(const RefArray* array, ScriptValue* owner);
// Drops one reference of v's array (the array case of ScriptValue_Free).
void RefArray_DropReference(ScriptValue* v);
// ScriptValue_ReadElement for every case the inline copy below does not take.
bool ScriptValue_ReadElementAny(ScriptValue* dst, ScriptValue* src, int32_t index);
// Kinds whose copy is the whole record as it is: no reference to add, no owner or owned bit to adjust.
constexpr uint32_t VALUE_PLAIN_COPY_KINDS = (1u << KIND_REAL) | (1u << KIND_INT64) | (1u << KIND_BOOL) |
                                            (1u << KIND_OBJECT) | (1u << KIND_ITERATOR);
// Whole-value or element read; false (and 0.0, error record filled) when out of range. A whole
// plain value read into a record with nothing to release is the common case of every variable
// read, so it is copied here rather than through the assignment.
inline bool ValueKind_IsPlainCopy(uint32_t kind) { return kind < 32 && ((VALUE_PLAIN_COPY_KINDS >> kind) & 1u); }
// The element a packed index of a row and column names, or null when the index is negative or
// lies past the rows or its row's end.
inline ScriptValue* RefArray_ElementAt(const RefArray* a, int32_t index) {
  if (index < 0) return nullptr;
  const int32_t row = index / ARRAY_ROW_STRIDE, column = index % ARRAY_ROW_STRIDE;
  if (row >= a->rowCount || column >= a->rows[row].length) return nullptr;
  return &a->rows[row].items[column];
}
// A plain element of an array that already has its owner is the common case of every array read
// in game code (lists of ids, grids of cells): copied here as its record, as the assignment would
// copy it.
inline bool ScriptValue_ReadElement(ScriptValue* dst, ScriptValue* src, int32_t index) {
  const uint32_t kind = src->Kind();
  if (!ScriptValue_NeedsFree(dst)) {
    if (index == ARRAY_INDEX_NONE && ValueKind_IsPlainCopy(kind)) {
      ScriptValue_CopyRecord(dst, src);
      return true;
    }
    if (kind == KIND_ARRAY && src->arr != nullptr && src->arr->owner != nullptr) {
      const ScriptValue* element = RefArray_ElementAt(src->arr, index);
      if (element && ValueKind_IsPlainCopy(element->Kind())) {
        ScriptValue_CopyRecord(dst, element);
        return true;
      }
    }
  }
  return ScriptValue_ReadElementAny(dst, src, index);
}
// Sets one element of v's array in place, growing it.
void RefArray_SetElement(ScriptValue* v, const ScriptValue* src, int32_t index);
// ScriptValue_WriteElement for every case the inline store below does not take.
void ScriptValue_WriteElementAny(ScriptValue* dst, ScriptValue* src, int32_t index);
// Whole-value or element write with copy on write. A plain value stored over a plain element of an
// array its holder owns (so no copy is due and nothing grows) is stored here as its record, as the
// element write would store it.
inline void ScriptValue_WriteElement(ScriptValue* dst, ScriptValue* src, int32_t index) {
  // A plain value stored whole over a record with nothing to release (a number over a number, the
  // usual variable write) is the record copied, as the assignment copies it.
  if (index == ARRAY_INDEX_NONE) {
    if (ValueKind_IsPlainCopy(src->Kind()) && !ScriptValue_NeedsFree(dst)) {
      ScriptValue_CopyRecord(dst, src);
      return;
    }
  } else if (dst->Kind() == KIND_ARRAY && dst->arr != nullptr && dst->arr->owner == dst &&
      ValueKind_IsPlainCopy(src->Kind())) {
    ScriptValue* element = RefArray_ElementAt(dst->arr, index);
    if (element && !ScriptValue_NeedsFree(element)) {
      ScriptValue_CopyRecord(element, src);
      return;
    }
  }
  ScriptValue_WriteElementAny(dst, src, index);
}
// The element compiled code writes through (grows, copies on write); null for negative indexes.
ScriptValue* ScriptValue_ElementForWrite(ScriptValue* v, int32_t index);
// The element compiled code reads through; raises and returns null when out of bounds.
ScriptValue* ScriptValue_ArrayElement(ScriptValue* v, int32_t index);
