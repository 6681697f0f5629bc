// Script arrays: growth, copy on write and element access.
#include "value/ref_array.h"

#include <cstring>

#include "core/call_context.h"
#include "core/memory_manager.h"
#include "core/run_error.h"
#include "value/alive_counts.h"
#include "value/value_copy.h"

ArrayLastError Array_LastError;

namespace {

// Owner of an array whose last writer did not hold it: no value ever matches it, so the
// array is copied before any holder writes while it is shared, and nobody adopts it.
ScriptValue g_DetachedOwner;

// Growth asks for power-of-two blocks above the pool sizes, so that writing a row
// element by element does not copy the row at every step (blocks never shrink).
std::size_t GrowthBytes(std::size_t bytes) {
  if (bytes <= 128) return bytes;
  std::size_t capacity = 256;
  while (capacity < bytes) capacity <<= 1;
  return capacity;
}

bool GrowRows(RefArray* a, int32_t rowCount) {
  void* rows = MemoryManager_Realloc(a->rows, GrowthBytes(sizeof(ArrayRow) * static_cast<std::size_t>(rowCount)),
                                     __FILE__, __LINE__);
  if (rows == nullptr) return false;
  a->rows = static_cast<ArrayRow*>(rows);
  // Rows past the old count may be left over from a shrink; new rows are empty.
  memset(a->rows + a->rowCount, 0, sizeof(ArrayRow) * static_cast<std::size_t>(rowCount - a->rowCount));
  a->rowCount = rowCount;
  return true;
}

bool GrowItems(ArrayRow* row, int32_t length) {
  void* items = MemoryManager_Realloc(row->items, GrowthBytes(sizeof(ScriptValue) * static_cast<std::size_t>(length)),
                                      __FILE__, __LINE__);
  if (items == nullptr) return false;
  row->items = static_cast<ScriptValue*>(items);
  // A zeroed record is the real 0.0.
  memset(row->items + row->length, 0, sizeof(ScriptValue) * static_cast<std::size_t>(length - row->length));
  row->length = length;
  return true;
}

// Makes [row, column] exist when both are not negative (rows first, as a negative
// column may still add rows); false when memory ran out.
bool EnsureElement(RefArray* a, int32_t row, int32_t column) {
  if (row >= a->rowCount && !GrowRows(a, row + 1)) return false;
  if (row >= 0 && column >= 0 && column >= a->rows[row].length) return GrowItems(&a->rows[row], column + 1);
  return true;
}

void SetErrorRecord(const RefArray* a, int32_t row, int32_t column) {
  Array_LastError.flag = true;
  Array_LastError.row = row;
  Array_LastError.column = column;
  Array_LastError.rowCount = a != nullptr ? a->rowCount : 0;
  Array_LastError.rowLength = (a != nullptr && row >= 0 && row < a->rowCount) ? a->rows[row].length : -1;
}

// Gives v its own array when it shares one it does not own.
void CopyOnWrite(ScriptValue* v) {
  RefArray* shared = v->arr;
  if (shared->owner == v || shared->refCount == 1) return;
  RefArray* copy = RefArray_Copy(shared, v);
  if (copy == nullptr) return;  // out of memory: keep writing the shared array
  RefArray_DropReference(v);
  v->arr = copy;
}

// The element write of RefArray_SetElement with a source already taken, so that growth
// may move the storage the source lived in.
void SetElementTaken(ScriptValue* v, const TakenCopy& t, int32_t index) {
  if (v->Kind() != KIND_ARRAY || v->arr == nullptr) {
    ValueCopy_Drop(t);
    return;
  }
  CallContext_Push("Array Set Value");
  RefArray* a = v->arr;
  int32_t row, column;
  ArrayIndex_Split(index, &row, &column);
  if (!EnsureElement(a, row, column)) {
    ValueCopy_Drop(t);
  } else if (row >= 0 && column >= 0) {
    ScriptValue* element = &a->rows[row].items[column];
    ScriptValue_Release(element);
    ValueCopy_Store(element, t);
  } else {
    SetErrorRecord(a, row, column);
    ValueCopy_Drop(t);
  }
  CallContext_Pop();
}

}  // namespace

// Element accesses pack their index at every turn of game code, so the packing itself is inline.
int32_t ArrayIndex_PackOutOfRange(int32_t row, int32_t column) {
  RunError_Fatal("array index [%d,%d] out of range", row, column);
  return -1;
}

RefArray* RefArray_New(ScriptValue* owner) {
  auto* a = static_cast<RefArray*>(MemoryManager_Alloc(sizeof(RefArray), __FILE__, __LINE__, true));
  if (a == nullptr) return nullptr;
  g_AliveArrays.fetch_add(1, std::memory_order_relaxed);
  a->refCount = 1;
  a->owner = owner;
  return a;
}

RefArray* RefArray_Copy(const RefArray* array, ScriptValue* owner) {
  if (array == nullptr) return nullptr;
  RefArray* copy = RefArray_New(owner);
  if (copy == nullptr || array->rowCount <= 0) return copy;
  copy->rows = static_cast<ArrayRow*>(
      MemoryManager_Alloc(sizeof(ArrayRow) * static_cast<std::size_t>(array->rowCount), __FILE__, __LINE__, true));
  if (copy->rows == nullptr) return copy;
  copy->rowCount = array->rowCount;
  for (int32_t r = 0; r < array->rowCount; ++r) {
    const ArrayRow& from = array->rows[r];
    if (from.length <= 0) continue;
    ArrayRow& to = copy->rows[r];
    to.items = static_cast<ScriptValue*>(
        MemoryManager_Alloc(sizeof(ScriptValue) * static_cast<std::size_t>(from.length), __FILE__, __LINE__, true));
    if (to.items == nullptr) continue;
    to.length = from.length;
    for (int32_t c = 0; c < from.length; ++c) ScriptValue_CopyFresh(&to.items[c], &from.items[c]);
  }
  return copy;
}

void RefArray_DropReference(ScriptValue* v) {
  RefArray* a = v->arr;
  a->refCount--;
  if (a->owner == v) a->owner = nullptr;
  if (a->refCount > 0) return;
  for (int32_t r = 0; r < a->rowCount; ++r) {
    ArrayRow& row = a->rows[r];
    for (int32_t c = 0; c < row.length; ++c) ScriptValue_Release(&row.items[c]);
    MemoryManager_Free(row.items);
  }
  MemoryManager_Free(a->rows);
  MemoryManager_Free(a);
  g_AliveArrays.fetch_sub(1, std::memory_order_relaxed);
  v->arr = nullptr;
}

bool ScriptValue_ReadElementAny(ScriptValue* dst, ScriptValue* src, int32_t index) {
  if (src->Kind() != KIND_ARRAY) {
    if (index != ARRAY_INDEX_NONE) RunError_Fatal("trying to index a variable which is not an array");
    ScriptValue_Assign(dst, src);
    return true;
  }
  RefArray* a = src->arr;
  if (a != nullptr && a->owner == nullptr) a->owner = src;
  if (index == ARRAY_INDEX_NONE) {
    ScriptValue_Assign(dst, src);
    return true;
  }
  int32_t row, column;
  ArrayIndex_Split(index, &row, &column);
  if (a != nullptr && row >= 0 && row < a->rowCount && column >= 0 && column < a->rows[row].length) {
    ScriptValue_Assign(dst, &a->rows[row].items[column]);
    return true;
  }
  SetErrorRecord(a, row, column);
  if (ScriptValue_NeedsFree(dst)) ScriptValue_Free(dst);
  dst->i64 = 0;
  dst->kind = KIND_REAL;
  return false;
}

void RefArray_SetElement(ScriptValue* v, const ScriptValue* src, int32_t index) {
  SetElementTaken(v, ValueCopy_Take(src), index);
}

void ScriptValue_WriteElementAny(ScriptValue* dst, ScriptValue* src, int32_t index) {
  if (index == ARRAY_INDEX_NONE) {
    if (src->Kind() == KIND_ARRAY && src->arr != nullptr && src->arr->owner == nullptr) src->arr->owner = src;
    ScriptValue_Assign(dst, src);
    return;
  }
  // Taken first: the source may be dst itself, or live in the storage this write replaces or grows.
  TakenCopy t = ValueCopy_Take(src);
  if (dst->Kind() != KIND_ARRAY || dst->arr == nullptr) {
    if (ScriptValue_NeedsFree(dst)) ScriptValue_Free(dst);
    dst->i64 = 0;
    dst->kind = KIND_ARRAY;
    dst->arr = RefArray_New(dst);
    if (dst->arr == nullptr) {
      ValueCopy_Drop(t);
      return;
    }
  } else {
    CopyOnWrite(dst);
  }
  RefArray* a = dst->arr;
  if (a->owner == nullptr) {
    // The source records itself as owner when it holds this array; a source that does not
    // hold it leaves an owner that matches no holder.
    bool sourceHolds = (t.kind & KIND_MASK) == KIND_ARRAY && reinterpret_cast<RefArray*>(t.payload) == a;
    a->owner = sourceHolds ? src : &g_DetachedOwner;
  }
  SetElementTaken(dst, t, index);
}

ScriptValue* ScriptValue_ElementForWrite(ScriptValue* v, int32_t index) {
  int32_t row, column;
  ArrayIndex_Split(index, &row, &column);
  if (v->Kind() != KIND_ARRAY || v->arr == nullptr) {
    ScriptValue_Release(v);
    v->kind = KIND_ARRAY;
    v->arr = RefArray_New(v);
    if (v->arr == nullptr) return nullptr;
  } else {
    CopyOnWrite(v);
  }
  RefArray* a = v->arr;
  if (!EnsureElement(a, row, column) || row < 0 || column < 0) return nullptr;
  return &a->rows[row].items[column];
}

ScriptValue* ScriptValue_ArrayElement(ScriptValue* v, int32_t index) {
  if (v->Kind() != KIND_ARRAY || v->arr == nullptr) {
    RunError_Fatal("trying to index variable that is not an array");
    return v;
  }
  RefArray* a = v->arr;
  int32_t row, column;
  ArrayIndex_Split(index, &row, &column);
  if (a->owner == nullptr) a->owner = v;
  if (row < 0 || row >= a->rowCount) {
    RunError_Fatal("first index out of bounds request %d maximum size is %d", row, a->rowCount);
    return nullptr;
  }
  if (column < 0 || column >= a->rows[row].length) {
    RunError_Fatal("second index out of bounds request %d,%d maximum size is %d", row, column, a->rows[row].length);
    return nullptr;
  }
  return &a->rows[row].items[column];
}
