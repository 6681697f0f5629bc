// List builtins.
#include "code/arg_getters.h"
#include "code/builtin_table.h"
#include "ds/ds_access.h"
#include "ds/ds_builtin_args.h"
#include "ds/ds_list.h"
#include "ds/ds_record.h"
#include "ds/ds_tables.h"
#include "value/random.h"

namespace {

// The new list's table index goes back as a real. Scripts hand that number in as argument 0 of
// later list calls, and each call turns it back into a pointer instead of keeping one.
void F_DsListCreate(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, DS_List_Create());
}

// A slot inside the table that is already free is destroyed silently.
void F_DsListDestroy(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  DS_DestroyByArg(DS_TYPE_LIST, args, true);
}

// A null from DSArg_List skips the operation and leaves result as it came in. Size, insert, sort
// and the other one-line list builtins are guarded the same way.
void F_DsListClear(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CDS_List* l = DSArg_List(args, 0)) l->Clear();
}

// Both indexes are looked up before either is judged, so two bad indexes still give one report,
// and the destination is not touched unless the source exists too.
void F_DsListCopy(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CDS_List* dst = DS_List_Get(Arg_GetInt32(args, 0));
  CDS_List* src = DS_List_Get(Arg_GetInt32(args, 1));
  if (dst == nullptr || src == nullptr) return DS_ReportBadIndex();
  dst->CopyFrom(src);
}

void F_DsListSize(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CDS_List* l = DSArg_List(args, 0)) ScriptValue_SetReal(result, l->GetSize());
}

void F_DsListEmpty(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CDS_List* l = DSArg_List(args, 0)) ScriptValue_SetBool(result, l->IsEmpty());
}

// A call with the index alone is reported even for a good index.
void F_DsListAdd(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (argc < 2) return DS_ReportBadIndex();
  CDS_List* l = DSArg_List(args, 0);
  if (l == nullptr) return;
  // Argument 0 is the list, so values start at 1: a call with (list, 5, 7) has argc 3 and adds 5,
  // then 7.
  for (int i = 1; i < argc; ++i) l->Add(&args[i]);
}

void F_DsListInsert(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CDS_List* l = DSArg_List(args, 0)) l->Insert(Arg_GetInt32(args, 1), &args[2]);
}

void F_DsListReplace(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CDS_List* l = DSArg_List(args, 0)) l->Replace(Arg_GetInt32(args, 1), &args[2]);
}

void F_DsListDelete(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CDS_List* l = DSArg_List(args, 0)) l->Delete(Arg_GetInt32(args, 1));
}

// The position found goes back as a real. Whatever FindIndex answers for a value that is not in
// the list is passed on unchanged.
void F_DsListFindIndex(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CDS_List* l = DSArg_List(args, 0)) ScriptValue_SetReal(result, l->FindIndex(&args[1]));
}

// Element readers hand a nested mark back as a plain real.
void F_DsListFindValue(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CDS_List* l = DSArg_List(args, 0);
  if (l == nullptr) return;
  // A null from GetItem, the answer for a position without an element, leaves result unwritten.
  if (ScriptValue* v = l->GetItem(Arg_GetInt32(args, 1))) DSValue_CopyOut(result, v, true);
}

// Shared body of the two mark builtins, which differ only in markBit. A bad list or a position
// without an element returns early, with nothing marked and result unwritten.
void MarkElement(ScriptValue* result, ScriptValue* args, uint32_t markBit) {
  CDS_List* l = DSArg_List(args, 0);
  if (l == nullptr) return;
  ScriptValue* v = l->GetItem(Arg_GetInt32(args, 1));
  if (v == nullptr) return;
  // The mark is set through the pointer GetItem returned, so no store back into the list follows.
  DS_SetNestedMark(v, markBit);
  // Passing true strips the mark from the copy only, so the script sees the plain number while the
  // element stays marked.
  DSValue_CopyOut(result, v, true);
}

void F_DsListMarkAsList(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  MarkElement(result, args, DS_MARK_LIST);
}

void F_DsListMarkAsMap(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  MarkElement(result, args, DS_MARK_MAP);
}

void F_DsListSort(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CDS_List* l = DSArg_List(args, 0)) l->Sort(Arg_GetBool(args, 1));
}

// The random source is handed in as a function, so the resulting order depends on what Random_Int
// yields.
void F_DsListShuffle(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CDS_List* l = DSArg_List(args, 0)) l->Shuffle(Random_Int);
}

void F_DsListWrite(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CDS_List* l = DSArg_List(args, 0)) DS_SetTextResult(result, l->WriteText());
}

void F_DsListRead(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CDS_List* l = DSArg_List(args, 0);
  if (l == nullptr) return;
  const char* text = Arg_GetString(args, 1);
  // Read before the null test on text, so the flag's argument check runs even when there is no
  // text to parse.
  bool legacy = DS_ReadLegacyFlag(argc, args, false);
  // Null text ends the call quietly: the list keeps its contents and no read result is reported.
  if (text != nullptr) DS_ReportReadResult(l->ReadText(text, legacy));
}

void F_DsListSet(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CDS_List* l = DSArg_List(args, 0)) l->Set(Arg_GetInt32(args, 1), &args[2]);
}

// The result is the element before the store, mark included.
void F_DsListSetPost(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CDS_List* l = DSArg_List(args, 0)) l->Set(Arg_GetInt32(args, 1), &args[2], result);
}

// Returns the new value where ds_list_set_post returns the old one: storing 8 over 5 gives 8 here
// and 5 there. A bad list index leaves result unwritten.
void F_DsListSetPre(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CDS_List* l = DSArg_List(args, 0);
  if (l == nullptr) return;
  l->Set(Arg_GetInt32(args, 1), &args[2]);
  // Copied from the argument, not read back from the list, so the result is the passed value
  // whatever Set did with the position.
  DSValue_CopyOut(result, &args[2], false);
}

}  // namespace

// Entries take their indexes from the order of these calls. A line added in the middle shifts the
// list entries after it, and also the map, priority and grid families, which register later.
void RegisterDSListBuiltins() {
  BuiltinTable_Add("ds_list_create", F_DsListCreate, 0, true);
  BuiltinTable_Add("ds_list_destroy", F_DsListDestroy, 1, true);
  BuiltinTable_Add("ds_list_clear", F_DsListClear, 1, true);
  BuiltinTable_Add("ds_list_copy", F_DsListCopy, 2, true);
  BuiltinTable_Add("ds_list_size", F_DsListSize, 1, true);
  BuiltinTable_Add("ds_list_empty", F_DsListEmpty, 1, true);
  // The handler loops up to argc, so this entry has -1 in place of a fixed count. For the others
  // the count has to cover the highest slot read without a check: ds_list_insert uses args[2],
  // hence 3.
  BuiltinTable_Add("ds_list_add", F_DsListAdd, -1, true);
  BuiltinTable_Add("ds_list_insert", F_DsListInsert, 3, true);
  BuiltinTable_Add("ds_list_replace", F_DsListReplace, 3, true);
  BuiltinTable_Add("ds_list_delete", F_DsListDelete, 2, true);
  BuiltinTable_Add("ds_list_find_index", F_DsListFindIndex, 2, true);
  BuiltinTable_Add("ds_list_find_value", F_DsListFindValue, 2, true);
  BuiltinTable_Add("ds_list_mark_as_list", F_DsListMarkAsList, 2, true);
  BuiltinTable_Add("ds_list_mark_as_map", F_DsListMarkAsMap, 2, true);
  BuiltinTable_Add("ds_list_sort", F_DsListSort, 2, true);
  BuiltinTable_Add("ds_list_shuffle", F_DsListShuffle, 1, true);
  BuiltinTable_Add("ds_list_write", F_DsListWrite, 1, true);
  BuiltinTable_Add("ds_list_read", F_DsListRead, 2, true);
  BuiltinTable_Add("ds_list_set", F_DsListSet, 3, true);
  BuiltinTable_Add("ds_list_set_post", F_DsListSetPost, 3, true);
  BuiltinTable_Add("ds_list_set_pre", F_DsListSetPre, 3, true);
}
