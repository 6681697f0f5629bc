// Queue builtins.
#include "code/arg_getters.h"
#include "code/builtin_table.h"
#include "ds/ds_access.h"
#include "ds/ds_builtin_args.h"
#include "ds/ds_queue.h"
#include "ds/ds_record.h"
#include "ds/ds_tables.h"

namespace {

// Hands the new queue's index to the script as a real; the other queue builtins look the queue up
// again from that number on each call.
void F_DsQueueCreate(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, DS_Queue_Create());
}

void F_DsQueueDestroy(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // Passes false, as priority queues do, so the silent treatment of already free slots used for
  // lists and maps is not requested.
  DS_DestroyByArg(DS_TYPE_QUEUE, args, false);
}

void F_DsQueueClear(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CDS_Queue* q = DSArg_Queue(args, 0)) q->Clear();
}

// The copy runs only if both queues are found. The report is made here, once, because the plain
// getters are used in place of DSArg_Queue.
void F_DsQueueCopy(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CDS_Queue* dst = DS_Queue_Get(Arg_GetInt32(args, 0));
  CDS_Queue* src = DS_Queue_Get(Arg_GetInt32(args, 1));
  if (dst == nullptr || src == nullptr) return DS_ReportBadIndex();
  dst->CopyFrom(src);
}

void F_DsQueueSize(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CDS_Queue* q = DSArg_Queue(args, 0)) ScriptValue_SetReal(result, q->GetSize());
}

void F_DsQueueEmpty(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CDS_Queue* q = DSArg_Queue(args, 0)) ScriptValue_SetBool(result, q->IsEmpty());
}

// With the index alone nothing happens and nothing is reported.
void F_DsQueueEnqueue(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (argc < 2) return;
  CDS_Queue* q = DSArg_Queue(args, 0);
  if (q == nullptr) return;
  // Values are enqueued from left to right: (queue, 5, 7) enqueues 5 before 7, so 5 is dequeued
  // first.
  for (int i = 1; i < argc; ++i) q->Enqueue(&args[i]);
}

void F_DsQueueDequeue(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CDS_Queue* q = DSArg_Queue(args, 0);
  if (q == nullptr) return;
  // The element has already left the queue when its pointer comes back, so it is copied out at
  // once, before any other call on the queue. An empty queue gives null and leaves result
  // unwritten, unlike ds_priority_delete_min, which gives 0.
  if (ScriptValue* v = q->Dequeue()) DSValue_CopyOut(result, v, false);
}

// Shows the element that the next dequeue would return and leaves it in the queue. An empty queue
// leaves result unwritten.
void F_DsQueueHead(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CDS_Queue* q = DSArg_Queue(args, 0);
  if (q == nullptr) return;
  if (ScriptValue* v = q->Head()) DSValue_CopyOut(result, v, false);
}

void F_DsQueueTail(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CDS_Queue* q = DSArg_Queue(args, 0);
  if (q == nullptr) return;
  if (ScriptValue* v = q->Tail()) DSValue_CopyOut(result, v, false);
}

void F_DsQueueWrite(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CDS_Queue* q = DSArg_Queue(args, 0)) DS_SetTextResult(result, q->WriteText());
}

void F_DsQueueRead(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CDS_Queue* q = DSArg_Queue(args, 0);
  if (q == nullptr) return;
  const char* text = Arg_GetString(args, 1);
  // Evaluated ahead of the null test below, so the flag argument is checked even when no text is
  // parsed.
  bool legacy = DS_ReadLegacyFlag(argc, args, false);
  // Only a parse that really ran is reported; null text leaves the queue unchanged.
  if (text != nullptr) DS_ReportReadResult(q->ReadText(text, legacy));
}

}  // namespace

// The queue family registers before lists, maps, priority queues and grids, so an entry added here
// shifts the indexes of all of those as well as the later queue entries.
void RegisterDSQueueBuiltins() {
  BuiltinTable_Add("ds_queue_create", F_DsQueueCreate, 0, true);
  BuiltinTable_Add("ds_queue_destroy", F_DsQueueDestroy, 1, true);
  BuiltinTable_Add("ds_queue_clear", F_DsQueueClear, 1, true);
  BuiltinTable_Add("ds_queue_copy", F_DsQueueCopy, 2, true);
  BuiltinTable_Add("ds_queue_size", F_DsQueueSize, 1, true);
  BuiltinTable_Add("ds_queue_empty", F_DsQueueEmpty, 1, true);
  // Has -1 instead of a fixed count because the handler takes as many values as argc allows.
  BuiltinTable_Add("ds_queue_enqueue", F_DsQueueEnqueue, -1, true);
  BuiltinTable_Add("ds_queue_dequeue", F_DsQueueDequeue, 1, true);
  BuiltinTable_Add("ds_queue_head", F_DsQueueHead, 1, true);
  BuiltinTable_Add("ds_queue_tail", F_DsQueueTail, 1, true);
  BuiltinTable_Add("ds_queue_write", F_DsQueueWrite, 1, true);
  BuiltinTable_Add("ds_queue_read", F_DsQueueRead, 2, true);
}
