/*
 * Collects pointers in arrival order without duplicates, for work that is put off until later.
 * Short arrays are scanned for a duplicate; from 64 entries on, a hash set beside the array
 * answers instead. The array is the authority: the set is only built from it, extended along with
 * it, or thrown away.
 */
#include "object/pending_instances.h"

#include <cstring>

#include "core/memory_manager.h"

PtrArray g_PendingObjectChanges;
PtrArray g_PendingDepthChanges;
PtrArray g_PendingActivations;

namespace {

// Below this many entries a scan is as quick as the index and needs no memory.
constexpr int32_t kIndexedFrom = 64;

int32_t Home(const void* pointer, int32_t mask) {
  const uint64_t bits = reinterpret_cast<uintptr_t>(pointer);
  // The low four bits vary little between aligned heap pointers, so they are dropped before the
  // multiplication spreads the rest; the mask needs a power-of-two slot count.
  return static_cast<int32_t>(((bits >> 4) * 0x9E3779B97F4A7C15ull) >> 32) & mask;
}

// Whether the index holds the pointer; otherwise `*slot` is the empty slot it would take.
bool IndexFind(const PtrArray* array, const void* pointer, int32_t* slot) {
  int32_t i = Home(pointer, array->indexMask);
  // Ends because the callers keep at least half the slots empty.
  while (array->index[i]) {
    if (array->index[i] == pointer) return true;
    i = (i + 1) & array->indexMask;
  }
  *slot = i;
  return false;
}

void IndexFree(PtrArray* array) {
  if (array->index) MemoryManager_Free(array->index);
  array->index = nullptr;
  array->indexMask = 0;
}

// Builds the index over the entries, with at least four slots per entry so probes stay short.
void IndexBuild(PtrArray* array) {
  IndexFree(array);
  // 64 entries get 256 slots; 129 entries need 516 and so get 1024.
  int32_t slots = 256;
  while (slots < array->count * 4) slots *= 2;
  array->index = static_cast<void**>(MemoryManager_Alloc(sizeof(void*) * static_cast<size_t>(slots), __FILE__, __LINE__, true));
  std::memset(array->index, 0, sizeof(void*) * static_cast<size_t>(slots));
  array->indexMask = slots - 1;
  for (int32_t i = 0; i < array->count; ++i) {
    int32_t slot = 0;
    if (!IndexFind(array, array->items[i], &slot)) array->index[slot] = array->items[i];
  }
}

}  // namespace

void PtrArray_AddUnique(PtrArray* array, void* pointer) {
  int32_t slot = -1;
  if (array->index) {
    if (IndexFind(array, pointer, &slot)) return;
  } else {
    for (int32_t i = 0; i < array->count; ++i)
      if (array->items[i] == pointer) return;
  }
  if (array->count == array->capacity) {
    int32_t grown = array->capacity ? array->capacity * 2 : 8;
    array->items = static_cast<void**>(
        MemoryManager_Realloc(array->items, sizeof(void*) * static_cast<size_t>(grown), __FILE__, __LINE__));
    array->capacity = grown;
  }
  array->items[array->count++] = pointer;
  // The slot found above is still free, since nothing has touched the index in between. At 129
  // entries a 256-slot index would be over half full, so it is rebuilt larger.
  if (array->index && (array->count * 2 <= array->indexMask + 1)) array->index[slot] = pointer;
  else if (array->count >= kIndexedFrom) IndexBuild(array);
}

void PtrArray_Remove(PtrArray* array, void* pointer) {
  int32_t kept = 0;
  for (int32_t i = 0; i < array->count; ++i)
    if (array->items[i] != pointer) array->items[kept++] = array->items[i];
  const bool removed = kept != array->count;
  array->count = kept;
  if (removed && array->index) {
    // Merely emptying the slot would cut the probe chain of pointers placed beyond it, so the
    // index is rebuilt, or dropped once a scan will do.
    if (array->count >= kIndexedFrom) IndexBuild(array);
    else IndexFree(array);
  }
}

void PtrArray_Clear(PtrArray* array) {
  array->count = 0;
  IndexFree(array);
}

void PtrArray_Free(PtrArray* array) {
  if (array->items) MemoryManager_Free(array->items);
  IndexFree(array);
  *array = PtrArray{};
}
