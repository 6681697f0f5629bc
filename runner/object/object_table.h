// The object resources of the game, by object index: a chained hash table of 512 buckets whose
// iteration gives objects 0 to 511 in index order.
#pragma once
#include <cstdint>

class CGameObject;

// Creates the empty table and sets the object count to 0 (a table already there is freed first).
void ObjectTable_Init();
// Files a loaded object under its index (the container reader's step for each OBJT entry).
void ObjectTable_Insert(int32_t index, CGameObject* object);
// Sets the object count: the OBJT entry count after loading, the next free index.
void ObjectTable_SetCount(int32_t count);
int32_t ObjectTable_Count();
// The object of that index, or null.
CGameObject* ObjectTable_Lookup(int32_t index);
bool ObjectTable_Exists(int32_t index);
// The object's name, or "<undefined>".
const char* ObjectTable_GetName(int32_t index);
// Index of the first object in iteration order with exactly this name, or -1.
int32_t ObjectTable_FindByName(const char* name);
// Makes an empty object "__newobject<index>" under the next free index; returns the index.
int32_t ObjectTable_AddNew();
// Removes and deletes the object; true.
bool ObjectTable_Delete(int32_t index);
// Links every object whose parent index is 0 to 99999 to that parent when it exists.
void ObjectTable_LinkParents();
// Prepares every object's events in iteration order, logging each; false on the first failure.
bool Object_Prepare();
// Empties every object's instance lists (saved-game load).
void ObjectTable_ClearInstanceLists();
// Deletes every object and the table; count 0.
void ObjectTable_Free();
// Calls fn for every object in iteration order.
void ObjectTable_ForEach(void (*fn)(int32_t index, CGameObject* object, void* context), void* context);
