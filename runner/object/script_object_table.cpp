/*
 * Keeps pointers to script objects in one growable array, where an object's index stays fixed
 * until it is removed. ObjectTable_Add returns that index without writing it to the object, so the
 * caller must store it in tableIndex for ObjectTable_Remove to find the entry.
 */
#include "object/script_object_table.h"

#include <cstring>

#include "core/memory_manager.h"
#include "object/lm_object_base.h"

namespace {

struct ScriptObjectTable {
  LMObjectBase** entries = nullptr;
  int32_t capacity = 0;
  int32_t count = 0;
  // Where the next search starts: the entry last filled or last freed.
  int32_t hint = 0;
};

ScriptObjectTable g_Table;

void EnsureCapacity() {
  if (!g_Table.entries) {
    g_Table.capacity = 128;
    g_Table.entries = static_cast<LMObjectBase**>(MM_AllocClear(sizeof(LMObjectBase*) * 128));
  }
  if (g_Table.count < g_Table.capacity) return;
  // Grows 128 to 192 to 288; entries are copied in place, so stored indices remain valid.
  int32_t grown = g_Table.capacity * 3 / 2;
  auto* entries = static_cast<LMObjectBase**>(MM_AllocClear(sizeof(LMObjectBase*) * grown));
  std::memcpy(entries, g_Table.entries, sizeof(LMObjectBase*) * g_Table.capacity);
  MemoryManager_Free(g_Table.entries);
  g_Table.entries = entries;
  g_Table.capacity = grown;
}

}  // namespace

int64_t ObjectTable_HeldBlocks() { return g_Table.entries != nullptr ? 1 : 0; }

int32_t ObjectTable_Add(LMObjectBase* object) {
  EnsureCapacity();
  int32_t i = g_Table.hint;
  for (int32_t n = 0; n < g_Table.capacity; ++n) {
    if (i >= g_Table.capacity) i = 0;
    if (!g_Table.entries[i]) {
      g_Table.entries[i] = object;
      ++g_Table.count;
      g_Table.hint = i;
      return i;
    }
    ++i;
  }
  ++g_Table.count;
  return -1;
}

void ObjectTable_Remove(LMObjectBase* object) {
  int32_t i = object->tableIndex;
  // Checking the pointer keeps a stale index from clearing another object's entry.
  if (i >= 0 && i < g_Table.capacity && g_Table.entries[i] == object) {
    g_Table.entries[i] = nullptr;
    --g_Table.count;
    g_Table.hint = i;
  }
  object->tableIndex = -1;
}

LMObjectBase* ObjectTable_At(int32_t index) {
  if (index < 0 || index >= g_Table.capacity) return nullptr;
  return g_Table.entries[index];
}

int32_t ObjectTable_Capacity() { return g_Table.capacity; }
int32_t ObjectTable_Registered() { return g_Table.count; }
