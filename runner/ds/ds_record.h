// Storage rules shared by every container: how a value enters a record, leaves it,
// is compared with the data-structure precision and is handed back to a script.
#pragma once
#include <cstdint>
#include "value/script_value.h"
#include "ds/ds_tables.h"

// Containers never grow past this many records in one array; larger requests are ignored.
constexpr int32_t DS_MAX_RECORDS = 1 << 26;

// Frees the record's old payload and stores a copy of value (kind word as given; a nested
// mark keeps the serial it was made with). A stored array never takes the record as owner,
// since containers move records as bytes.
void DSRecord_StoreAny(ScriptValue* record, const ScriptValue* value);
inline void DSRecord_Store(ScriptValue* record, const ScriptValue* value) {
  // A plain real (no mark bits) into a record that owns nothing: no call, nothing to release.
  if (value->kind == KIND_REAL && record != value && !ScriptValue_NeedsFree(record)) {
    record->i64 = value->i64;
    record->flags = value->flags & ~DS_MARK_SERIAL_MASK;
    record->kind = KIND_REAL;
    return;
  }
  DSRecord_StoreAny(record, value);
}
// Frees the payload by kind and leaves the record undefined (top kind bits cleared).
void DSRecord_Free(ScriptValue* record);
// Frees records [0, n) as DSRecord_Free does.
void DSRecords_FreeRange(ScriptValue* records, int32_t n);
// Resizes a record array in place through the memory manager; grown records are zero (real 0).
// A count of 0 frees the block and stores null.
void DSRecords_Resize(ScriptValue** records, int32_t count);
// A fresh block of n records, each real 0, written once (no clearing pass first); null for n <= 0.
ScriptValue* DSRecords_NewReals(int32_t n);
// As DSRecords_Resize for storage that grows step by step: the block is kept at least half as
// large again as before, so a run of small growth steps costs amortised constant time.
// `allocated` tracks the block's record count (0 with no block).
void DSRecords_Grow(ScriptValue** records, int32_t* allocated, int32_t count);
// Makes the block [0, *capacity) a copy of source's [0, sourceCapacity): records past the
// source's capacity are released first, so nothing is left owned out of reach.
void DSRecords_CopyBlock(ScriptValue** records, int32_t* allocated, int32_t* capacity, const ScriptValue* source,
                         int32_t sourceCapacity);
// Three-way comparison of two stored values with the data-structure precision.
int DSValue_Compare(const ScriptValue* left, const ScriptValue* right);
// Copies a stored value into a (fresh or undefined) builtin result; with clearMark the
// top byte of the kind word is dropped, so a nested mark reaches the script as a plain real.
void DSValue_CopyOut(ScriptValue* result, const ScriptValue* stored, bool clearMark);
// A stored value as a number, converted as a numeric builtin argument is (a kind that is
// no number is the argument getter's fatal error, 0 when the game goes on).
double DSValue_Real(const ScriptValue* v);
// True for a record that counts as a nested-structure mark (low 16 kind bits zero, bit 30 or 31).
inline bool DSRecord_IsMark(const ScriptValue* v) {
  return (v->kind & 0xFFFFu) == 0 && (v->kind & (KIND_MARK_LIST | KIND_MARK_MAP)) != 0;
}
