#include "ds/ds_record.h"

#include "ds/ds_tables.h"
#include "code/arg_getters.h"
#include "core/memory_manager.h"
#include "value/ref_array.h"
#include "value/value_compare.h"

void DSRecord_StoreAny(ScriptValue* record, const ScriptValue* value) {
  if (record == value) return;
  ScriptValue_Assign(record, value);
  record->kind = value->kind;
  // A mark stays tied to the structure it was made for; other records carry no serial.
  if (DSRecord_IsMark(value))
    record->flags = (record->flags & ~DS_MARK_SERIAL_MASK) | (value->flags & DS_MARK_SERIAL_MASK);
  else
    record->flags &= ~DS_MARK_SERIAL_MASK;
  // Records are moved as bytes by sorts, inserts and compaction, so an owner pointer into
  // container storage would go stale; the container never writes through its arrays anyway.
  if (record->Kind() == KIND_ARRAY && record->arr != nullptr && record->arr->owner == record)
    record->arr->owner = nullptr;
}

void DSRecord_Free(ScriptValue* record) {
  record->kind &= KIND_MASK;
  ScriptValue_Release(record);
}

void DSRecords_FreeRange(ScriptValue* records, int32_t n) {
  if (records == nullptr) return;
  for (int32_t i = 0; i < n; ++i) DSRecord_Free(&records[i]);
}

void DSRecords_Resize(ScriptValue** records, int32_t count) {
  if (count <= 0) {
    MemoryManager_Free(*records);
    *records = nullptr;
    return;
  }
  void* block = *records;
  MemoryManager_ReallocInPlace(&block, static_cast<std::size_t>(count) * sizeof(ScriptValue), __FILE__, __LINE__);
  *records = static_cast<ScriptValue*>(block);
}

ScriptValue* DSRecords_NewReals(int32_t n) {
  if (n <= 0) return nullptr;
  auto* records = static_cast<ScriptValue*>(
      MemoryManager_Alloc(static_cast<std::size_t>(n) * sizeof(ScriptValue), __FILE__, __LINE__, false));
  for (int32_t i = 0; i < n; ++i) ScriptValue_InitReal(&records[i], 0.0);
  return records;
}

void DSRecords_Grow(ScriptValue** records, int32_t* allocated, int32_t count) {
  if (count <= 0) {
    DSRecords_Resize(records, 0);
    *allocated = 0;
    return;
  }
  if (count <= *allocated) return;
  int64_t target = static_cast<int64_t>(*allocated) + *allocated / 2;
  if (target < count) target = count;
  if (target > DS_MAX_RECORDS + 16) target = count;
  DSRecords_Resize(records, static_cast<int32_t>(target));
  *allocated = static_cast<int32_t>(target);
}

void DSRecords_CopyBlock(ScriptValue** records, int32_t* allocated, int32_t* capacity, const ScriptValue* source,
                         int32_t sourceCapacity) {
  if (*capacity > sourceCapacity) DSRecords_FreeRange(*records + sourceCapacity, *capacity - sourceCapacity);
  DSRecords_Grow(records, allocated, sourceCapacity);
  *capacity = sourceCapacity;
  for (int32_t i = 0; i < sourceCapacity; ++i) DSRecord_Store(&(*records)[i], &source[i]);
}

int DSValue_Compare(const ScriptValue* left, const ScriptValue* right) {
  return ScriptValue_Compare(left, right, g_DSPrecision);
}

void DSValue_CopyOut(ScriptValue* result, const ScriptValue* stored, bool clearMark) {
  ScriptValue_Assign(result, stored);
  if (clearMark) {
    result->kind = stored->kind & KIND_MASK;
    result->flags &= ~DS_MARK_SERIAL_MASK;
  } else {
    // A mark handed out as stored keeps its serial, so storing it again still names the same structure.
    result->kind = stored->kind;
    result->flags = (result->flags & ~DS_MARK_SERIAL_MASK) | (stored->flags & DS_MARK_SERIAL_MASK);
  }
}

double DSValue_Real(const ScriptValue* v) { return Arg_GetReal(const_cast<ScriptValue*>(v), 0); }
