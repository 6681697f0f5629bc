// Stack builtins.
#include "code/arg_getters.h"
#include "code/builtin_table.h"
#include "ds/ds_access.h"
#include "ds/ds_builtin_args.h"
#include "ds/ds_record.h"
#include "ds/ds_stack.h"
#include "ds/ds_tables.h"

namespace {

// The result is a table index, not an object; the other builtins here turn that number back into a
// stack through the id table.
void F_DsStackCreate(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, DS_Stack_Create());
}

void F_DsStackDestroy(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // Passing false makes a free slot count as a bad index, so destroying stack 3 twice in a row
  // gets a report on the second call.
  DS_DestroyByArg(DS_TYPE_STACK, args, false);
}

void F_DsStackClear(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CDS_Stack* s = DSArg_Stack(args, 0)) s->Clear();
}

void F_DsStackCopy(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CDS_Stack* dst = DS_Stack_Get(Arg_GetInt32(args, 0));
  CDS_Stack* src = DS_Stack_Get(Arg_GetInt32(args, 1));
  // Both indexes come from the lookup that does not report, so two bad indexes in one call still
  // give a single report, and dst is left alone unless both stacks exist.
  if (dst == nullptr || src == nullptr) return DS_ReportBadIndex();
  dst->CopyFrom(src);
}

void F_DsStackSize(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // On a bad index the report is the only effect: result keeps what it held on entry and is not
  // set to 0.
  if (CDS_Stack* s = DSArg_Stack(args, 0)) ScriptValue_SetReal(result, s->GetSize());
}

void F_DsStackEmpty(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CDS_Stack* s = DSArg_Stack(args, 0)) ScriptValue_SetBool(result, s->IsEmpty());
}

// The last value ends on top; a call with the index alone is reported even for a good index.
void F_DsStackPush(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (argc < 2) return DS_ReportBadIndex();
  CDS_Stack* s = DSArg_Stack(args, 0);
  if (s == nullptr) return;
  // args[0] names the stack, so the values begin at 1: ds_stack_push(s, 10, 20) has argc 3 and
  // pushes args[1], then args[2].
  for (int i = 1; i < argc; ++i) s->Push(&args[i]);
}

void F_DsStackPop(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CDS_Stack* s = DSArg_Stack(args, 0);
  if (s == nullptr) return;
  // Pop hands back a record that is valid only until the next push, so it goes into result at
  // once. When Pop gives null, result stays as it was.
  if (ScriptValue* v = s->Pop()) DSValue_CopyOut(result, v, false);
}

void F_DsStackTop(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CDS_Stack* s = DSArg_Stack(args, 0);
  if (s == nullptr) return;
  if (ScriptValue* v = s->Top()) DSValue_CopyOut(result, v, false);
}

void F_DsStackWrite(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // WriteText hands over a buffer that must be released; DS_SetTextResult does so after setting
  // the result.
  if (CDS_Stack* s = DSArg_Stack(args, 0)) DS_SetTextResult(result, s->WriteText());
}

void F_DsStackRead(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CDS_Stack* s = DSArg_Stack(args, 0);
  if (s == nullptr) return;
  const char* text = Arg_GetString(args, 1);
  bool legacy = DS_ReadLegacyFlag(argc, args, false);
  // The outcome goes only to the script console and result is never set, so a script cannot tell a
  // refused text from the return value. A null text skips the read altogether.
  if (text != nullptr) DS_ReportReadResult(s->ReadText(text, legacy));
}

}  // namespace

// The number must match what the handler reads: F_DsStackCopy uses args[1] without looking at
// argc, while F_DsStackPush is bounded by argc itself.
void RegisterDSStackBuiltins() {
  BuiltinTable_Add("ds_stack_create", F_DsStackCreate, 0, true);
  BuiltinTable_Add("ds_stack_destroy", F_DsStackDestroy, 1, true);
  BuiltinTable_Add("ds_stack_clear", F_DsStackClear, 1, true);
  BuiltinTable_Add("ds_stack_copy", F_DsStackCopy, 2, true);
  BuiltinTable_Add("ds_stack_size", F_DsStackSize, 1, true);
  BuiltinTable_Add("ds_stack_empty", F_DsStackEmpty, 1, true);
  BuiltinTable_Add("ds_stack_push", F_DsStackPush, -1, true);
  BuiltinTable_Add("ds_stack_pop", F_DsStackPop, 1, true);
  BuiltinTable_Add("ds_stack_top", F_DsStackTop, 1, true);
  BuiltinTable_Add("ds_stack_write", F_DsStackWrite, 1, true);
  BuiltinTable_Add("ds_stack_read", F_DsStackRead, 2, true);
}
