#include "object/pending_instances.h"

#include "core/memory_manager.h"

PtrArray g_PendingObjectChanges;
PtrArray g_PendingDepthChanges;
PtrArray g_PendingActivations;

void PtrArray_AddUnique(PtrArray* array, void* pointer) {
  for (int32_t i = 0; i < array->count; ++i)
    if (array->items[i] == pointer) return;
  if (array->count == array->capacity) {
    int32_t grown = array->capacity ? array->capacity * 2 : 8;
    array->items = static_cast<void**>(
        MemoryManager_Realloc(array->items, sizeof(void*) * static_cast<size_t>(grown), __FILE__, __LINE__));
    array->capacity = grown;
  }
  array->items[array->count++] = pointer;
}

void PtrArray_Remove(PtrArray* array, void* pointer) {
  int32_t kept = 0;
  for (int32_t i = 0; i < array->count; ++i)
    if (array->items[i] != pointer) array->items[kept++] = array->items[i];
  array->count = kept;
}

void PtrArray_Clear(PtrArray* array) { array->count = 0; }

void PtrArray_Free(PtrArray* array) {
  if (array->items) MemoryManager_Free(array->items);
  *array = PtrArray{};
}
