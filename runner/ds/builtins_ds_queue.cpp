// Queue builtins and the direct queue calls of other subsystems.
#include "code/arg_getters.h"
#include "code/builtin_table.h"
#include "ds/ds_access.h"
#include "ds/ds_builtin_args.h"
#include "ds/ds_calls.h"
#include "ds/ds_queue.h"
#include "ds/ds_record.h"
#include "ds/ds_tables.h"

static void F_DsQueueCreate(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, DS_Queue_Create());
}

static void F_DsQueueDestroy(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  DS_DestroyByArg(DS_TYPE_QUEUE, args, false);
}

static void F_DsQueueClear(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CDS_Queue* q = DSArg_Queue(args, 0)) q->Clear();
}

static void F_DsQueueCopy(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CDS_Queue* dst = DS_Queue_Get(Arg_GetInt32(args, 0));
  CDS_Queue* src = DS_Queue_Get(Arg_GetInt32(args, 1));
  if (dst == nullptr || src == nullptr) return DS_ReportBadIndex();
  dst->CopyFrom(src);
}

static void F_DsQueueSize(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CDS_Queue* q = DSArg_Queue(args, 0)) ScriptValue_SetReal(result, q->GetSize());
}

static void F_DsQueueEmpty(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CDS_Queue* q = DSArg_Queue(args, 0)) ScriptValue_SetReal(result, q->IsEmpty() ? 1.0 : 0.0);
}

// With the index alone nothing happens and nothing is reported.
static void F_DsQueueEnqueue(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (argc < 2) return;
  CDS_Queue* q = DSArg_Queue(args, 0);
  if (q == nullptr) return;
  for (int i = 1; i < argc; ++i) q->Enqueue(&args[i]);
}

static void F_DsQueueDequeue(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CDS_Queue* q = DSArg_Queue(args, 0);
  if (q == nullptr) return;
  if (ScriptValue* v = q->Dequeue()) DSValue_CopyOut(result, v, false);
}

static void F_DsQueueHead(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CDS_Queue* q = DSArg_Queue(args, 0);
  if (q == nullptr) return;
  if (ScriptValue* v = q->Head()) DSValue_CopyOut(result, v, false);
}

static void F_DsQueueTail(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CDS_Queue* q = DSArg_Queue(args, 0);
  if (q == nullptr) return;
  if (ScriptValue* v = q->Tail()) DSValue_CopyOut(result, v, false);
}

static void F_DsQueueWrite(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CDS_Queue* q = DSArg_Queue(args, 0)) DS_SetTextResult(result, q->WriteText());
}

static void F_DsQueueRead(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CDS_Queue* q = DSArg_Queue(args, 0);
  if (q == nullptr) return;
  const char* text = Arg_GetString(args, 1);
  bool legacy = DS_ReadLegacyFlag(argc, args, false);
  if (text != nullptr) DS_ReportReadResult(q->ReadText(text, legacy));
}

// The direct calls run the builtin bodies with the index as a real, so a bad index gives
// the builtin's report.
static void RunOnQueue(BuiltinFunction body, int32_t queue, ScriptValue* result, ScriptValue* extra) {
  ScriptValue args[2];
  ScriptValue_InitReal(&args[0], queue);
  int argc = 1;
  if (extra != nullptr) {
    ScriptValue_CopyFresh(&args[1], extra);
    argc = 2;
  }
  body(result, nullptr, nullptr, argc, args);
  for (int i = 0; i < argc; ++i) ScriptValue_Release(&args[i]);
}

void DS_Queue_EnqueueValues(int32_t queue, int32_t count, const DSQueueItem* items) {
  if (queue < 0) return;
  ScriptValue result, item;
  ScriptValue_InitUndefined(&result);
  for (int32_t i = 0; i < count; ++i) {
    if (items[i].pointer != nullptr) {
      ScriptValue_InitUndefined(&item);
      item.ptr = items[i].pointer;
      item.kind = KIND_PTR;
    } else {
      ScriptValue_InitReal(&item, items[i].real);
    }
    RunOnQueue(F_DsQueueEnqueue, queue, &result, &item);
    ScriptValue_Release(&result);
  }
}

void DS_Queue_Dequeue(int32_t queue, ScriptValue* out) {
  if (queue < 0) return;
  ScriptValue_Release(out);
  RunOnQueue(F_DsQueueDequeue, queue, out, nullptr);
}

int32_t DS_Queue_Size(int32_t queue) {
  if (queue < 0) return 0;
  ScriptValue result;
  ScriptValue_InitUndefined(&result);
  RunOnQueue(F_DsQueueSize, queue, &result, nullptr);
  int32_t size = result.Kind() == KIND_REAL ? static_cast<int32_t>(result.real) : 0;
  ScriptValue_Release(&result);
  return size;
}

void DS_Queue_Clear(int32_t queue) {
  if (queue < 0) return;
  ScriptValue result;
  ScriptValue_InitUndefined(&result);
  RunOnQueue(F_DsQueueClear, queue, &result, nullptr);
  ScriptValue_Release(&result);
}

void RegisterDSQueueBuiltins() {
  BuiltinTable_Add("ds_queue_create", F_DsQueueCreate, 0, true);
  BuiltinTable_Add("ds_queue_destroy", F_DsQueueDestroy, 1, true);
  BuiltinTable_Add("ds_queue_clear", F_DsQueueClear, 1, true);
  BuiltinTable_Add("ds_queue_copy", F_DsQueueCopy, 2, true);
  BuiltinTable_Add("ds_queue_size", F_DsQueueSize, 1, true);
  BuiltinTable_Add("ds_queue_empty", F_DsQueueEmpty, 1, true);
  BuiltinTable_Add("ds_queue_enqueue", F_DsQueueEnqueue, -1, true);
  BuiltinTable_Add("ds_queue_dequeue", F_DsQueueDequeue, 1, true);
  BuiltinTable_Add("ds_queue_head", F_DsQueueHead, 1, true);
  BuiltinTable_Add("ds_queue_tail", F_DsQueueTail, 1, true);
  BuiltinTable_Add("ds_queue_write", F_DsQueueWrite, 1, true);
  BuiltinTable_Add("ds_queue_read", F_DsQueueRead, 2, true);
}
