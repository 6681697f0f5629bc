// Object resources by index, kept in 512 buckets keyed by index & 511 (iteration order:
// bucket by bucket, each in insertion order), read from the OBJT chunk.
#pragma once
#include <cstdint>
#include "gamedata/container_view.h"
#include "room/game_object.h"

void ObjectTable_Init();
// Fills the table and links parents; a parent cycle fails the load.
bool OBJT_ReadChunk(const ContainerView& c, uint32_t payload, uint32_t size);
// Number of indexes handed out (also the next free index).
int ObjectTable_Count();
CGameObject* ObjectTable_Get(int index);
bool ObjectTable_Exists(int index);
const char* ObjectTable_GetName(int index);
// First object in iteration order whose name matches exactly; -1 when none.
int ObjectTable_FindByName(const char* name);
// An empty object "__newobject<index>" at the next free index; its index.
int ObjectTable_AddNew();
bool ObjectTable_Delete(int index);
void ObjectTable_LinkParents();
// True when following parents from any object comes back to it.
bool ObjectTable_HasParentCycle(int* objectIndex);
void ObjectTable_ClearInstanceLists();
void ObjectTable_Free();
// Calls `visit` for every object in iteration order.
template <class F>
void ObjectTable_ForEach(F visit);
// Iteration helpers for ObjectTable_ForEach.
int ObjectTable_BucketCount();
int ObjectTable_BucketSize(int bucket);
CGameObject* ObjectTable_BucketObject(int bucket, int position);

template <class F>
void ObjectTable_ForEach(F visit) {
  for (int b = 0; b < ObjectTable_BucketCount(); ++b)
    for (int i = 0; i < ObjectTable_BucketSize(b); ++i) visit(ObjectTable_BucketObject(b, i));
}
