/*
 * Lets native code build and use maps, lists, stacks and queues by index, without going through a
 * script call. Most functions look the index up with a report, wrap the plain C++ argument in a
 * temporary ScriptValue, and pass it to the structure. The Unchecked map adds skip the report and
 * return false instead, and the queue calls ignore a negative index silently. Nested lists and
 * maps are stored as real indexes carrying a mark that tells them from ordinary numbers.
 */
#include "ds/ds_calls.h"

#include "code/arg_getters.h"
#include "ds/ds_access.h"
#include "ds/ds_grid.h"
#include "ds/ds_list.h"
#include "ds/ds_map.h"
#include "ds/ds_queue.h"
#include "ds/ds_record.h"
#include "ds/ds_stack.h"
#include "ds/ds_tables.h"
#include "core/run_error.h"

namespace {

// Adds the value (released afterwards) under a text key.
void AddToMap(int32_t map, const char* key, ScriptValue* value) {
  if (CDS_KeyMap* m = DS_Map_GetOrReport(map)) {
    ScriptValue k;
    ScriptValue_InitUndefined(&k);
    ScriptValue_SetString(&k, key);
    m->Add(&k, value);
    ScriptValue_Release(&k);
  }
  // Outside the lookup, so the value is released even when the map does not exist; callers hand it
  // over and must not release it again.
  ScriptValue_Release(value);
}

}  // namespace

// Stored as a real, which loses nothing, since a double holds each int32 exactly.
void DS_Map_AddInt(int32_t map, const char* key, int32_t value) { DS_Map_AddReal(map, key, value); }

void DS_Map_AddReal(int32_t map, const char* key, double value) {
  ScriptValue v;
  ScriptValue_InitReal(&v, value);
  AddToMap(map, key, &v);
}

void DS_Map_AddInt64(int32_t map, const char* key, int64_t value) {
  ScriptValue v;
  // Keeps the int64 kind: as a real, values beyond 2^53 could be rounded.
  ScriptValue_InitInt64(&v, value);
  AddToMap(map, key, &v);
}

void DS_Map_AddString(int32_t map, const char* key, const char* value) {
  ScriptValue v;
  ScriptValue_InitUndefined(&v);
  ScriptValue_SetString(&v, value);
  AddToMap(map, key, &v);
}

void DS_Map_AddList(int32_t map, const char* key, int32_t list) {
  CDS_KeyMap* m = DS_Map_GetOrReport(map);
  if (m == nullptr) return;
  ScriptValue k, v;
  ScriptValue_InitUndefined(&k);
  ScriptValue_SetString(&k, key);
  ScriptValue_InitReal(&v, list);
  // With replace false, a key that is already there is not given the new list. The list index is
  // validated inside this call.
  DS_Map_AddNested(m, &k, &v, DS_TYPE_LIST, false);
  ScriptValue_Release(&k);
}

bool DS_Map_AddNested(CDS_KeyMap* map, const ScriptValue* key, const ScriptValue* value, int32_t kind, bool replace) {
  // The range test comes before the cast, because converting a double outside int32 is undefined,
  // and NaN fails it too. Truncation goes toward zero, so -0.5 still checks slot 0, while -1.0 is
  // refused.
  const bool names = value->kind == KIND_REAL && value->real > -1.0 && value->real < 2147483648.0 &&
                     DSTable_Exists(kind, static_cast<int32_t>(value->real));
  if (!names) {
    RunError_Report(kind == DS_TYPE_LIST ? "Invalid list index for value" : "Invalid map index for value", false);
    return false;
  }
  // The mark goes on a fresh value, so the caller's const value stays unmarked.
  ScriptValue marked;
  ScriptValue_InitReal(&marked, value->real);
  DS_SetNestedMark(&marked, kind == DS_TYPE_LIST ? DS_MARK_LIST : DS_MARK_MAP);
  return replace ? map->Replace(key, &marked) : map->Add(key, &marked);
}

bool DS_Map_AddRealUnchecked(int32_t map, const char* key, double value) {
  CDS_KeyMap* m = DS_Map_Get(map);
  // The null text makes AddPair take the number as the value.
  return m != nullptr && m->AddPair(key, value, nullptr);
}

bool DS_Map_AddStringUnchecked(int32_t map, const char* key, const char* value) {
  CDS_KeyMap* m = DS_Map_Get(map);
  // A null text would make AddPair store the number 0.0, so null is swapped for a real string to
  // keep the value a string.
  return m != nullptr && m->AddPair(key, 0.0, value != nullptr ? value : "");
}

void DS_Map_Clear(int32_t map) {
  if (CDS_KeyMap* m = DS_Map_GetOrReport(map)) m->Clear();
}

// As ds_map_destroy, a free slot inside the table goes silently.
void DS_Map_Destroy(int32_t map) { DS_DestroyOrReport(DS_TYPE_MAP, map, true); }

int32_t DS_Map_CreateFromPairs(int32_t count, const DSMapPair* pairs) {
  auto* map = new CDS_KeyMap();
  // Filled before it gets an index, so the map cannot be reached through the table while it is
  // half built.
  for (int32_t i = 0; i < count; ++i) map->AddPair(pairs[i].key, pairs[i].real, pairs[i].text);
  int32_t index = DS_Map_AllocateId();
  DS_Map_StoreAt(index, map);
  return index;
}

void DS_List_Clear(int32_t list) {
  if (CDS_List* l = DS_List_GetOrReport(list)) l->Clear();
}

void DS_List_AddInt64(int32_t list, int64_t value) {
  CDS_List* l = DS_List_GetOrReport(list);
  if (l == nullptr) return;
  ScriptValue v;
  ScriptValue_InitInt64(&v, value);
  l->Add(&v);
}

void DS_List_AddMap(int32_t list, int32_t map) {
  CDS_List* l = DS_List_GetOrReport(list);
  if (l == nullptr) return;
  ScriptValue v;
  ScriptValue_InitReal(&v, map);
  l->Add(&v);
  // The mark is put on the record inside the list, found at size - 1 right after the append, and
  // not on the local v.
  if (ScriptValue* last = l->GetItem(l->GetSize() - 1)) DS_SetNestedMark(last, DS_MARK_MAP);
}

// The stack index is read as ds_stack_push reads its first argument; pushing nothing is
// reported even for a good index.
void DS_Stack_PushValues(int n, ScriptValue** values) {
  if (n < 2) return DS_ReportBadIndex();
  // values holds pointers, not a contiguous argument array, so the first value is passed as an
  // array of one and read at position 0.
  CDS_Stack* s = DS_Stack_GetOrReport(Arg_GetInt32(values[0], 0));
  if (s == nullptr) return;
  for (int i = 1; i < n; ++i) s->Push(values[i]);
}

ScriptValue* DS_Stack_Pop(int32_t stack) {
  CDS_Stack* s = DS_Stack_GetOrReport(stack);
  // Null can mean a bad index, which has been reported, or that Pop itself had nothing to give.
  return s != nullptr ? s->Pop() : nullptr;
}

// Each item is enqueued as ds_queue_enqueue would, so a bad queue is reported once per item.
void DS_Queue_EnqueueValues(int32_t queue, int32_t count, const DSQueueItem* items) {
  if (queue < 0) return;
  for (int32_t i = 0; i < count; ++i) {
    CDS_Queue* q = DS_Queue_GetOrReport(queue);
    if (q == nullptr) continue;
    ScriptValue item;
    // A non-null pointer wins and real is then ignored; to enqueue a number, pointer must be null.
    if (items[i].pointer != nullptr) {
      ScriptValue_InitUndefined(&item);
      item.ptr = items[i].pointer;
      item.kind = KIND_PTR;
    } else {
      ScriptValue_InitReal(&item, items[i].real);
    }
    q->Enqueue(&item);
  }
}

void DS_Queue_Dequeue(int32_t queue, ScriptValue* out) {
  if (queue < 0) return;
  // Done before the lookup, so the old value of out is gone even when the queue is missing or
  // empty; out must therefore be initialised. For a negative index it is left untouched.
  ScriptValue_Release(out);
  CDS_Queue* q = DS_Queue_GetOrReport(queue);
  if (q == nullptr) return;
  if (ScriptValue* v = q->Dequeue()) DSValue_CopyOut(out, v, false);
}

int32_t DS_Queue_Size(int32_t queue) {
  if (queue < 0) return 0;
  CDS_Queue* q = DS_Queue_GetOrReport(queue);
  // 0 stands for a negative index, a missing queue and an empty queue alike; only the missing one
  // is reported.
  return q != nullptr ? q->GetSize() : 0;
}

void DS_Queue_Clear(int32_t queue) {
  if (queue < 0) return;
  if (CDS_Queue* q = DS_Queue_GetOrReport(queue)) q->Clear();
}

// Release mode keeps the checked ds_grid_set and ds_grid_get bodies: a cell outside the grid
// is reported and never touched. Only the mixed-kind warnings follow the mode.
void DS_Grid_SetReleaseMode(bool checks) { g_DSGridChecks = checks; }
