// Calls through which other subsystems and compiled game code build and use data
// structures without the builtin dispatch; each checks its index as the matching builtin
// does, so a bad index gives the same report.
#pragma once
#include <cstdint>
#include "value/script_value.h"

class CDS_KeyMap;

// Maps: as ds_map_add with a text key and the given value.
void DS_Map_AddInt(int32_t map, const char* key, int32_t value);
void DS_Map_AddReal(int32_t map, const char* key, double value);
void DS_Map_AddInt64(int32_t map, const char* key, int64_t value);
void DS_Map_AddString(int32_t map, const char* key, const char* value);
// As ds_map_add_list: the list index is stored marked as a nested list.
void DS_Map_AddList(int32_t map, const char* key, int32_t list);
// The nested adds (and with `replace` the nested replaces) of an existing map: the value must
// be a plain real naming an existing structure of the kind (DS_TYPE_LIST or DS_TYPE_MAP), else
// "Invalid list index for value" (map) is reported; it is stored marked. True when the key was
// new (replace: when it was there).
bool DS_Map_AddNested(CDS_KeyMap* map, const ScriptValue* key, const ScriptValue* value, int32_t kind, bool replace);
// Adds straight to a map the caller knows exists; true when the key was new.
bool DS_Map_AddRealUnchecked(int32_t map, const char* key, double value);
bool DS_Map_AddStringUnchecked(int32_t map, const char* key, const char* value);
// As ds_map_clear and ds_map_destroy.
void DS_Map_Clear(int32_t map);
void DS_Map_Destroy(int32_t map);
// A new 4096-bucket map holding the triples in order (a repeated key keeps its first value).
struct DSMapPair {
  const char* key;
  double real;        // the value when text is null
  const char* text;   // the value when not null
};
int32_t DS_Map_CreateFromPairs(int32_t count, const DSMapPair* pairs);

// Lists: as ds_list_clear; append an int64; append a map index marked as a nested map.
void DS_List_Clear(int32_t list);
void DS_List_AddInt64(int32_t list, int64_t value);
void DS_List_AddMap(int32_t list, int32_t map);

// Stacks for compiled code: values[0] is the stack index, values[1..n-1] are pushed.
void DS_Stack_PushValues(int n, ScriptValue** values);
// The popped record (valid until the next push) or null; a bad index is reported.
ScriptValue* DS_Stack_Pop(int32_t stack);

// Queues: nothing for a negative index; items enqueue a pointer value when pointer is set.
struct DSQueueItem {
  double real;
  void* pointer;
};
void DS_Queue_EnqueueValues(int32_t queue, int32_t count, const DSQueueItem* items);
void DS_Queue_Dequeue(int32_t queue, ScriptValue* out);
int32_t DS_Queue_Size(int32_t queue);
void DS_Queue_Clear(int32_t queue);

// Release mode: false swaps in the lean bodies of ds_grid_set and ds_grid_get, true the checked ones.
void DS_Grid_SetReleaseMode(bool checks);
