// Priority-queue builtins.
#include "code/arg_getters.h"
#include "code/builtin_table.h"
#include "ds/ds_access.h"
#include "ds/ds_builtin_args.h"
#include "ds/ds_calls.h"
#include "ds/ds_priority.h"
#include "ds/ds_record.h"
#include "ds/ds_tables.h"

namespace {

// The queue is known to scripts by the index returned here as a real, which the other priority
// builtins expect as argument 0.
void F_DsPriorityCreate(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, DS_Priority_Create());
}

void F_DsPriorityDestroy(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // The last argument is false, where lists and maps pass true to have an already free slot
  // destroyed silently; that quiet case is not requested for this type.
  DS_DestroyByArg(DS_TYPE_PRIORITY, args, false);
}

// With a null from DSArg_Priority nothing is done and result is not written; the other builtins of
// this family that use DSArg_Priority end the same way.
void F_DsPriorityClear(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CDS_Priority* p = DSArg_Priority(args, 0)) p->Clear();
}

// Source and destination must both exist before anything is copied, and one bad index or two lead
// to a single report.
void F_DsPriorityCopy(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CDS_Priority* dst = DS_Priority_Get(Arg_GetInt32(args, 0));
  CDS_Priority* src = DS_Priority_Get(Arg_GetInt32(args, 1));
  if (dst == nullptr || src == nullptr) return DS_ReportBadIndex();
  dst->CopyFrom(src);
}

void F_DsPrioritySize(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CDS_Priority* p = DSArg_Priority(args, 0)) ScriptValue_SetReal(result, p->GetSize());
}

void F_DsPriorityEmpty(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CDS_Priority* p = DSArg_Priority(args, 0)) ScriptValue_SetBool(result, p->IsEmpty());
}

// Argument 1 is the value and argument 2 its priority, the same order as in
// ds_priority_change_priority. Swapping them would still compile, since both are ScriptValue
// pointers.
void F_DsPriorityAdd(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CDS_Priority* p = DSArg_Priority(args, 0)) p->Add(&args[1], &args[2]);
}

void F_DsPriorityChangePriority(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CDS_Priority* p = DSArg_Priority(args, 0)) p->ChangePriority(&args[1], &args[2]);
}

void F_DsPriorityFindPriority(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CDS_Priority* p = DSArg_Priority(args, 0);
  if (p == nullptr) return;
  // A value that is not in the queue gives null and leaves result unwritten. Passing false keeps a
  // nested mark, unlike the list and map finders.
  if (ScriptValue* v = p->FindPriority(&args[1])) DSValue_CopyOut(result, v, false);
}

// Removes by value, not by priority, and gives the script no sign of whether anything was removed.
void F_DsPriorityDeleteValue(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CDS_Priority* p = DSArg_Priority(args, 0)) p->DeleteValue(&args[1]);
}

// The delete builtins give the real 0 on an empty queue, the find builtins undefined.
void F_DsPriorityDeleteMin(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // DeleteMin fills result itself because the element leaves the queue in the same call. This is
  // also why an empty queue can give a number here while ds_priority_find_min gives none.
  if (CDS_Priority* p = DSArg_Priority(args, 0)) p->DeleteMin(result);
}

// Looks at the lowest entry without removing it. On an empty queue FindMin returns null, so result
// keeps its incoming state.
void F_DsPriorityFindMin(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CDS_Priority* p = DSArg_Priority(args, 0);
  if (p == nullptr) return;
  if (ScriptValue* v = p->FindMin()) DSValue_CopyOut(result, v, false);
}

// Counterpart of ds_priority_delete_min at the other end, with the same division of work: the
// queue class writes result, for an empty queue too.
void F_DsPriorityDeleteMax(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CDS_Priority* p = DSArg_Priority(args, 0)) p->DeleteMax(result);
}

void F_DsPriorityFindMax(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CDS_Priority* p = DSArg_Priority(args, 0);
  if (p == nullptr) return;
  if (ScriptValue* v = p->FindMax()) DSValue_CopyOut(result, v, false);
}

// The queue's text form goes directly into the script result; ds_priority_read takes text as its
// argument 1.
void F_DsPriorityWrite(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CDS_Priority* p = DSArg_Priority(args, 0)) DS_SetTextResult(result, p->WriteText());
}

// The legacy flag of priority queues is read with the bool getter.
void F_DsPriorityRead(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CDS_Priority* p = DSArg_Priority(args, 0);
  if (p == nullptr) return;
  const char* text = Arg_GetString(args, 1);
  // The last argument selects the bool getter; the list, map and queue readers pass false. The
  // flag is read even if text turns out to be null.
  bool legacy = DS_ReadLegacyFlag(argc, args, true);
  // Null text leaves the queue as it is and reports nothing.
  if (text != nullptr) DS_ReportReadResult(p->ReadText(text, legacy));
}

}  // namespace

// Only the grid family registers after this one, so an entry added here shifts the later priority
// entries and all grid entries. The counts include the queue index: ds_priority_add takes index,
// value and priority, hence 3.
void RegisterDSPriorityBuiltins() {
  BuiltinTable_Add("ds_priority_create", F_DsPriorityCreate, 0, true);
  BuiltinTable_Add("ds_priority_destroy", F_DsPriorityDestroy, 1, true);
  BuiltinTable_Add("ds_priority_clear", F_DsPriorityClear, 1, true);
  BuiltinTable_Add("ds_priority_copy", F_DsPriorityCopy, 2, true);
  BuiltinTable_Add("ds_priority_size", F_DsPrioritySize, 1, true);
  BuiltinTable_Add("ds_priority_empty", F_DsPriorityEmpty, 1, true);
  BuiltinTable_Add("ds_priority_add", F_DsPriorityAdd, 3, true);
  BuiltinTable_Add("ds_priority_change_priority", F_DsPriorityChangePriority, 3, true);
  BuiltinTable_Add("ds_priority_find_priority", F_DsPriorityFindPriority, 2, true);
  BuiltinTable_Add("ds_priority_delete_value", F_DsPriorityDeleteValue, 2, true);
  BuiltinTable_Add("ds_priority_delete_min", F_DsPriorityDeleteMin, 1, true);
  BuiltinTable_Add("ds_priority_find_min", F_DsPriorityFindMin, 1, true);
  BuiltinTable_Add("ds_priority_delete_max", F_DsPriorityDeleteMax, 1, true);
  BuiltinTable_Add("ds_priority_find_max", F_DsPriorityFindMax, 1, true);
  BuiltinTable_Add("ds_priority_write", F_DsPriorityWrite, 1, true);
  BuiltinTable_Add("ds_priority_read", F_DsPriorityRead, 2, true);
}
