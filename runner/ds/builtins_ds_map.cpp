// Map builtins, secure map files included.
#include "code/arg_getters.h"
#include "code/builtin_table.h"
#include "ds/ds_access.h"
#include "ds/ds_builtin_args.h"
#include "ds/ds_calls.h"
#include "ds/ds_map.h"
#include "ds/ds_record.h"
#include "ds/ds_tables.h"
#include "ds/secure_map.h"
#include "io/buffer_table.h"
#include "io/load_save.h"
#include "core/memory_manager.h"
#include "core/run_error.h"

namespace {

// Exactly one argument is taken as a bucket count, so a call with 64 goes to
// DS_Map_CreateWithBuckets(64). Any other argc falls to the default creation. Either way the new
// map's index is returned as a real.
void F_DsMapCreate(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  int32_t index = argc == 1 ? DS_Map_CreateWithBuckets(Arg_GetInt32(args, 0)) : DS_Map_Create();
  ScriptValue_SetReal(result, index);
}

// A slot inside the table that is already free is destroyed silently.
void F_DsMapDestroy(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  DS_DestroyByArg(DS_TYPE_MAP, args, true);
}

// A null from DSArg_Map skips the operation. Builtins that do not write result beforehand then
// leave it as it came in.
void F_DsMapClear(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CDS_KeyMap* m = DSArg_Map(args, 0)) m->Clear();
}

// Uses the plain getter for both maps and reports once by itself, so a call with two bad indexes
// does not produce two reports. Nothing is copied unless both maps exist.
void F_DsMapCopy(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CDS_KeyMap* dst = DS_Map_Get(Arg_GetInt32(args, 0));
  CDS_KeyMap* src = DS_Map_Get(Arg_GetInt32(args, 1));
  if (dst == nullptr || src == nullptr) return DS_ReportBadIndex();
  dst->CopyFrom(src);
}

void F_DsMapSize(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CDS_KeyMap* m = DSArg_Map(args, 0)) ScriptValue_SetReal(result, m->GetSize());
}

void F_DsMapEmpty(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CDS_KeyMap* m = DSArg_Map(args, 0)) ScriptValue_SetBool(result, m->IsEmpty());
}

// The real 0 is written first so that a bad map index still yields a number. With a good map it is
// overwritten by the bool that Add returns.
void F_DsMapAdd(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, 0.0);
  if (CDS_KeyMap* m = DSArg_Map(args, 0)) ScriptValue_SetBool(result, m->Add(&args[1], &args[2]));
}

// Unlike ds_map_add, this gives the script no success value: result is not written on any path.
void F_DsMapSet(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CDS_KeyMap* m = DSArg_Map(args, 0)) m->Set(&args[1], &args[2]);
}

// The value is copied to result before the map is looked up, so it comes back even for a bad map
// index. ds_list_set_pre differs: it returns early and leaves result unwritten.
void F_DsMapSetPre(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // Passing false keeps a nested mark on the copy, in contrast to the finders below, which pass
  // true.
  DSValue_CopyOut(result, &args[2], false);
  if (CDS_KeyMap* m = DSArg_Map(args, 0)) m->Set(&args[1], &args[2]);
}

// Set receives result as its third argument and fills it with what the key held before the store.
// This function writes nothing itself, so a bad map index leaves result as it was.
void F_DsMapSetPost(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CDS_KeyMap* m = DSArg_Map(args, 0)) m->Set(&args[1], &args[2], result);
}

// Shared body of the add and replace builtins for nested lists and maps. The kind tells
// DS_Map_AddNested which structure type args[2] refers to, and replace selects between adding and
// replacing. The result is the real 0 for a bad map, otherwise the bool from that call.
void AddNested(ScriptValue* result, ScriptValue* args, int32_t kind, bool replace) {
  ScriptValue_SetReal(result, 0.0);
  CDS_KeyMap* m = DSArg_Map(args, 0);
  if (m != nullptr) ScriptValue_SetBool(result, DS_Map_AddNested(m, &args[1], &args[2], kind, replace));
}

void F_DsMapAddList(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  AddNested(result, args, DS_TYPE_LIST, false);
}

void F_DsMapAddMap(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  AddNested(result, args, DS_TYPE_MAP, false);
}

// Follows ds_map_add in its results: the real 0 for a bad map index, otherwise the bool that
// Replace returns.
void F_DsMapReplace(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, 0.0);
  if (CDS_KeyMap* m = DSArg_Map(args, 0)) ScriptValue_SetBool(result, m->Replace(&args[1], &args[2]));
}

void F_DsMapReplaceList(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  AddNested(result, args, DS_TYPE_LIST, true);
}

void F_DsMapReplaceMap(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  AddNested(result, args, DS_TYPE_MAP, true);
}

void F_DsMapDelete(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CDS_KeyMap* m = DSArg_Map(args, 0)) m->Delete(&args[1]);
}

// There is no preset result here, so a bad map index leaves result unwritten instead of giving
// false. A script can therefore get something other than a bool.
void F_DsMapExists(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CDS_KeyMap* m = DSArg_Map(args, 0)) ScriptValue_SetBool(result, m->Exists(&args[1]));
}

// Value and key finders hand a nested mark back as a plain real.
void F_DsMapFindValue(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CDS_KeyMap* m = DSArg_Map(args, 0);
  if (m == nullptr) return;
  // A key that is not found gives a null entry and leaves result unwritten, which keeps it
  // distinct from a key whose stored value is 0.
  if (CDS_KeyMapEntry* e = m->Find(&args[1])) DSValue_CopyOut(result, &e->value, true);
}

// Common end of the four key-walking builtins. It copies the entry's key, not its value, and a
// null entry leaves result unwritten; that is how a script stepping through the map learns that
// there is no further key.
void KeyResult(ScriptValue* result, const CDS_KeyMapEntry* e) {
  if (e != nullptr) DSValue_CopyOut(result, &e->key, true);
}

void F_DsMapFindPrevious(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CDS_KeyMap* m = DSArg_Map(args, 0)) KeyResult(result, m->FindPrevious(&args[1]));
}

// The walk holds no state between calls: the script passes the last key it received and the map
// finds the neighbour from that key again.
void F_DsMapFindNext(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CDS_KeyMap* m = DSArg_Map(args, 0)) KeyResult(result, m->FindNext(&args[1]));
}

void F_DsMapFindFirst(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CDS_KeyMap* m = DSArg_Map(args, 0)) KeyResult(result, m->FindFirst());
}

void F_DsMapFindLast(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CDS_KeyMap* m = DSArg_Map(args, 0)) KeyResult(result, m->FindLast());
}

// The text goes from WriteText straight into DS_SetTextResult, and no pointer to it is kept here.
void F_DsMapWrite(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CDS_KeyMap* m = DSArg_Map(args, 0)) DS_SetTextResult(result, m->WriteText());
}

void F_DsMapRead(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CDS_KeyMap* m = DSArg_Map(args, 0);
  // The map is resolved first, so a bad index ends the call before the text and flag arguments are
  // looked at.
  if (m == nullptr) return;
  const char* text = Arg_GetString(args, 1);
  DS_ReadLegacyFlag(argc, args, false);  // read for its argument check; maps have no legacy form
  DS_ReportReadResult(m->ReadText(text));
}

// Always 0: a file that cannot be written is not reported.
void F_DsMapSecureSave(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, 0.0);
  // Taken in its own statement so that argument 0 is converted before argument 1; C++ does not fix
  // the evaluation order of arguments within one call.
  const int32_t index = Arg_GetInt32(args, 0);
  // The index is passed on, not a map pointer, so finding the map is left to SecureMap_SaveFile.
  SecureMap_SaveFile(index, Arg_GetString(args, 1));
}

// The number from SecureMap_LoadFile is returned unchanged, a failure value included.
void F_DsMapSecureLoad(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, SecureMap_LoadFile(Arg_GetString(args, 0)));
}

void F_DsMapSecureLoadBuffer(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // Stays as the answer when there is no such buffer; otherwise the number from
  // SecureMap_LoadBuffer replaces it.
  ScriptValue_SetReal(result, -1.0);
  if (IBuffer* buffer = Buffer_Get(Arg_GetInt32(args, 0))) ScriptValue_SetReal(result, SecureMap_LoadBuffer(buffer));
}

// Argument 0 is the map and argument 1 the buffer. A missing buffer gives 0, where the load
// counterpart gives -1. Unlike ds_map_secure_save, the outcome of the save does reach the script.
void F_DsMapSecureSaveBuffer(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, 0.0);
  const int32_t index = Arg_GetInt32(args, 0);
  if (IBuffer* buffer = Buffer_Get(Arg_GetInt32(args, 1)))
    ScriptValue_SetReal(result, SecureMap_SaveBuffer(index, buffer));
}

}  // namespace

// Registration order decides the indexes, so a line inserted here moves the later map entries and
// the priority and grid families by one. Each name must stay paired with its own handler: all
// handlers share one signature, so the compiler accepts a swapped pair.
void RegisterDSMapBuiltins() {
  BuiltinTable_Add("ds_map_create", F_DsMapCreate, 0, true);
  BuiltinTable_Add("ds_map_destroy", F_DsMapDestroy, 1, true);
  BuiltinTable_Add("ds_map_clear", F_DsMapClear, 1, true);
  BuiltinTable_Add("ds_map_copy", F_DsMapCopy, 2, true);
  BuiltinTable_Add("ds_map_size", F_DsMapSize, 1, true);
  BuiltinTable_Add("ds_map_empty", F_DsMapEmpty, 1, true);
  BuiltinTable_Add("ds_map_add", F_DsMapAdd, 3, true);
  BuiltinTable_Add("ds_map_set", F_DsMapSet, 3, true);
  BuiltinTable_Add("ds_map_set_pre", F_DsMapSetPre, 3, true);
  BuiltinTable_Add("ds_map_set_post", F_DsMapSetPost, 3, true);
  BuiltinTable_Add("ds_map_add_list", F_DsMapAddList, 3, true);
  BuiltinTable_Add("ds_map_add_map", F_DsMapAddMap, 3, true);
  BuiltinTable_Add("ds_map_replace", F_DsMapReplace, 3, true);
  BuiltinTable_Add("ds_map_replace_list", F_DsMapReplaceList, 3, true);
  BuiltinTable_Add("ds_map_replace_map", F_DsMapReplaceMap, 3, true);
  BuiltinTable_Add("ds_map_delete", F_DsMapDelete, 2, true);
  BuiltinTable_Add("ds_map_exists", F_DsMapExists, 2, true);
  BuiltinTable_Add("ds_map_find_value", F_DsMapFindValue, 2, true);
  BuiltinTable_Add("ds_map_find_previous", F_DsMapFindPrevious, 2, true);
  BuiltinTable_Add("ds_map_find_next", F_DsMapFindNext, 2, true);
  BuiltinTable_Add("ds_map_find_first", F_DsMapFindFirst, 1, true);
  BuiltinTable_Add("ds_map_find_last", F_DsMapFindLast, 1, true);
  BuiltinTable_Add("ds_map_write", F_DsMapWrite, 1, true);
  BuiltinTable_Add("ds_map_read", F_DsMapRead, 2, true);
  BuiltinTable_Add("ds_map_secure_save", F_DsMapSecureSave, 2, true);
  BuiltinTable_Add("ds_map_secure_load", F_DsMapSecureLoad, 1, true);
  BuiltinTable_Add("ds_map_secure_load_buffer", F_DsMapSecureLoadBuffer, 1, true);
  BuiltinTable_Add("ds_map_secure_save_buffer", F_DsMapSecureSaveBuffer, 2, true);
}
