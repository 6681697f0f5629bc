// Map builtins (secure map files included) and the direct map calls of other subsystems.
#include <string>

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

static void F_DsMapCreate(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  int32_t index = argc == 1 ? DS_Map_CreateWithBuckets(Arg_GetInt32(args, 0)) : DS_Map_Create();
  ScriptValue_SetReal(result, index);
}

// A slot inside the table that is already free is destroyed silently.
static void F_DsMapDestroy(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  DS_DestroyByArg(DS_TYPE_MAP, args, true);
}

static void F_DsMapClear(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CDS_KeyMap* m = DSArg_Map(args, 0)) m->Clear();
}

static void F_DsMapCopy(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CDS_KeyMap* dst = DS_Map_Get(Arg_GetInt32(args, 0));
  CDS_KeyMap* src = DS_Map_Get(Arg_GetInt32(args, 1));
  if (dst == nullptr || src == nullptr) return DS_ReportBadIndex();
  dst->CopyFrom(src);
}

static void F_DsMapSize(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CDS_KeyMap* m = DSArg_Map(args, 0)) ScriptValue_SetReal(result, m->GetSize());
}

static void F_DsMapEmpty(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CDS_KeyMap* m = DSArg_Map(args, 0)) ScriptValue_SetReal(result, m->IsEmpty() ? 1.0 : 0.0);
}

static void F_DsMapAdd(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, 0.0);
  if (CDS_KeyMap* m = DSArg_Map(args, 0)) ScriptValue_SetReal(result, m->Add(&args[1], &args[2]) ? 1.0 : 0.0);
}

static void F_DsMapSet(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CDS_KeyMap* m = DSArg_Map(args, 0)) m->Set(&args[1], &args[2]);
}

static void F_DsMapSetPre(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  DSValue_CopyOut(result, &args[2], false);
  if (CDS_KeyMap* m = DSArg_Map(args, 0)) m->Set(&args[1], &args[2]);
}

static void F_DsMapSetPost(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CDS_KeyMap* m = DSArg_Map(args, 0)) m->Set(&args[1], &args[2], result);
}

// The value must be a plain real naming an existing structure of the kind; it is stored marked.
static bool NestedValue(const ScriptValue* value, int32_t kind, ScriptValue* marked) {
  bool ok = value->kind == KIND_REAL && value->real > -1.0 && value->real < 2147483648.0 &&
            DSTable_Exists(kind, static_cast<int32_t>(value->real));
  if (!ok) {
    RunError_Report(kind == DS_TYPE_LIST ? "Invalid list index for value" : "Invalid map index for value", false);
    return false;
  }
  ScriptValue_InitReal(marked, value->real);
  DS_SetNestedMark(marked, kind == DS_TYPE_LIST ? DS_MARK_LIST : DS_MARK_MAP);
  return true;
}

static void AddNested(ScriptValue* result, ScriptValue* args, int32_t kind, bool replace) {
  ScriptValue_SetReal(result, 0.0);
  CDS_KeyMap* m = DSArg_Map(args, 0);
  ScriptValue marked;
  if (m == nullptr || !NestedValue(&args[2], kind, &marked)) return;
  bool done = replace ? m->Replace(&args[1], &marked) : m->Add(&args[1], &marked);
  ScriptValue_SetReal(result, done ? 1.0 : 0.0);
}

static void F_DsMapAddList(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  AddNested(result, args, DS_TYPE_LIST, false);
}

static void F_DsMapAddMap(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  AddNested(result, args, DS_TYPE_MAP, false);
}

static void F_DsMapReplace(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, 0.0);
  if (CDS_KeyMap* m = DSArg_Map(args, 0)) ScriptValue_SetReal(result, m->Replace(&args[1], &args[2]) ? 1.0 : 0.0);
}

static void F_DsMapReplaceList(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  AddNested(result, args, DS_TYPE_LIST, true);
}

static void F_DsMapReplaceMap(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  AddNested(result, args, DS_TYPE_MAP, true);
}

static void F_DsMapDelete(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CDS_KeyMap* m = DSArg_Map(args, 0)) m->Delete(&args[1]);
}

static void F_DsMapExists(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CDS_KeyMap* m = DSArg_Map(args, 0)) ScriptValue_SetReal(result, m->Exists(&args[1]) ? 1.0 : 0.0);
}

// Value and key finders hand a nested mark back as a plain real.
static void F_DsMapFindValue(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CDS_KeyMap* m = DSArg_Map(args, 0);
  if (m == nullptr) return;
  if (CDS_KeyMapEntry* e = m->Find(&args[1])) DSValue_CopyOut(result, &e->value, true);
}

static void KeyResult(ScriptValue* result, const CDS_KeyMapEntry* e) {
  if (e != nullptr) DSValue_CopyOut(result, &e->key, true);
}

static void F_DsMapFindPrevious(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CDS_KeyMap* m = DSArg_Map(args, 0)) KeyResult(result, m->FindPrevious(&args[1]));
}

static void F_DsMapFindNext(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CDS_KeyMap* m = DSArg_Map(args, 0)) KeyResult(result, m->FindNext(&args[1]));
}

static void F_DsMapFindFirst(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CDS_KeyMap* m = DSArg_Map(args, 0)) KeyResult(result, m->FindFirst());
}

static void F_DsMapFindLast(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CDS_KeyMap* m = DSArg_Map(args, 0)) KeyResult(result, m->FindLast());
}

static void F_DsMapWrite(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CDS_KeyMap* m = DSArg_Map(args, 0)) DS_SetTextResult(result, m->WriteText());
}

static void F_DsMapRead(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CDS_KeyMap* m = DSArg_Map(args, 0);
  if (m == nullptr) return;
  const char* text = Arg_GetString(args, 1);
  DS_ReadLegacyFlag(argc, args, false);  // read for its argument check; maps have no legacy form
  DS_ReportReadResult(m->ReadText(text));
}

// Always 0: a file that cannot be written is not reported.
static void F_DsMapSecureSave(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, 0.0);
  int32_t index = Arg_GetInt32(args, 0);
  const char* name = Arg_GetString(args, 1);
  std::string content = SecureMap_Encode(index);
  if (name != nullptr) LoadSave_WriteSaveFile(name, content.data(), static_cast<int>(content.size()));
}

static void F_DsMapSecureLoad(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, -1.0);
  const char* name = Arg_GetString(args, 0);
  int size = 0;
  unsigned char* bytes = name != nullptr ? LoadSave_ReadSaveFile(name, &size) : nullptr;
  if (bytes == nullptr) return;
  std::string content(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size));
  MemoryManager_Free(bytes);
  ScriptValue_SetReal(result, SecureMap_Decode(content));
}

// The content is read from the buffer's position to its end, one byte at a time.
static void F_DsMapSecureLoadBuffer(ScriptValue* result, CInstance* self, CInstance* other, int argc,
                                    ScriptValue* args) {
  ScriptValue_SetReal(result, -1.0);
  IBuffer* buffer = Buffer_Get(Arg_GetInt32(args, 0));
  if (buffer == nullptr) return;
  std::string content;
  ScriptValue byte;
  ScriptValue_InitUndefined(&byte);
  while (buffer->position < buffer->size && buffer->Read(BufferDataType::U8, &byte) == 0)
    content.push_back(static_cast<char>(static_cast<uint8_t>(byte.real)));
  ScriptValue_Release(&byte);
  ScriptValue_SetReal(result, SecureMap_Decode(content));
}

static void F_DsMapSecureSaveBuffer(ScriptValue* result, CInstance* self, CInstance* other, int argc,
                                    ScriptValue* args) {
  ScriptValue_SetReal(result, 0.0);
  int32_t index = Arg_GetInt32(args, 0);
  IBuffer* buffer = Buffer_Get(Arg_GetInt32(args, 1));
  if (buffer == nullptr) return;
  std::string content = SecureMap_Encode(index);
  ScriptValue text;
  ScriptValue_InitUndefined(&text);
  ScriptValue_SetString(&text, content.c_str());
  ScriptValue_SetReal(result, buffer->Write(BufferDataType::Text, &text));
  ScriptValue_Release(&text);
}

// The direct calls build the builtin's three arguments and run its body.
static void RunAdd(BuiltinFunction body, int32_t map, const char* key, ScriptValue* value) {
  ScriptValue result, args[3];
  ScriptValue_InitUndefined(&result);
  ScriptValue_InitReal(&args[0], map);
  ScriptValue_InitUndefined(&args[1]);
  ScriptValue_SetString(&args[1], key);
  args[2] = *value;
  body(&result, nullptr, nullptr, 3, args);
  ScriptValue_Release(&result);
  ScriptValue_Release(&args[1]);
  ScriptValue_Release(value);
}

void DS_Map_AddInt(int32_t map, const char* key, int32_t value) { DS_Map_AddReal(map, key, value); }

void DS_Map_AddReal(int32_t map, const char* key, double value) {
  ScriptValue v;
  ScriptValue_InitReal(&v, value);
  RunAdd(F_DsMapAdd, map, key, &v);
}

void DS_Map_AddInt64(int32_t map, const char* key, int64_t value) {
  ScriptValue v;
  ScriptValue_InitInt64(&v, value);
  RunAdd(F_DsMapAdd, map, key, &v);
}

void DS_Map_AddString(int32_t map, const char* key, const char* value) {
  ScriptValue v;
  ScriptValue_InitUndefined(&v);
  ScriptValue_SetString(&v, value);
  RunAdd(F_DsMapAdd, map, key, &v);
}

void DS_Map_AddList(int32_t map, const char* key, int32_t list) {
  ScriptValue v;
  ScriptValue_InitReal(&v, list);
  RunAdd(F_DsMapAddList, map, key, &v);
}

bool DS_Map_AddRealUnchecked(int32_t map, const char* key, double value) {
  CDS_KeyMap* m = DS_Map_Get(map);
  return m != nullptr && m->AddPair(key, value, nullptr);
}

bool DS_Map_AddStringUnchecked(int32_t map, const char* key, const char* value) {
  CDS_KeyMap* m = DS_Map_Get(map);
  return m != nullptr && m->AddPair(key, 0.0, value != nullptr ? value : "");
}

static void RunOnMap(BuiltinFunction body, int32_t map) {
  ScriptValue result, args[1];
  ScriptValue_InitUndefined(&result);
  ScriptValue_InitReal(&args[0], map);
  body(&result, nullptr, nullptr, 1, args);
  ScriptValue_Release(&result);
}

void DS_Map_Clear(int32_t map) { RunOnMap(F_DsMapClear, map); }
void DS_Map_Destroy(int32_t map) { RunOnMap(F_DsMapDestroy, map); }

int32_t DS_Map_CreateFromPairs(int32_t count, const DSMapPair* pairs) {
  auto* map = new CDS_KeyMap();
  for (int32_t i = 0; i < count; ++i) map->AddPair(pairs[i].key, pairs[i].real, pairs[i].text);
  int32_t index = DS_Map_AllocateId();
  DS_Map_StoreAt(index, map);
  return index;
}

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
