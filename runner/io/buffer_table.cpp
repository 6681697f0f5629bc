/*
 * Keeps all buffers in one growable array whose index is the id that scripts hold. The creating
 * functions take a free slot and put the object there; the lookup turns an id back into a pointer,
 * and a null pointer marks an empty slot. Ids are reused, lowest empty slot first, so an id kept
 * after its buffer was deleted can later name another one. The array pointer and its capacity must
 * change together.
 */
#include "io/buffer_table.h"

#include "core/memory_manager.h"
#include "core/run_error.h"

namespace {
IBuffer** g_Buffers = nullptr;
int g_Capacity = 0;
}  // namespace

IBuffer* Buffer_Get(int id) {
  if (id < 0 || id >= g_Capacity) return nullptr;
  return g_Buffers[id];
}

// Finds a slot but does not reserve it: until the caller stores a pointer there, a second call
// returns the same id. With all 32 slots taken, the table grows to 64 and id 32, the first of the
// new half, is returned.
int Buffer_FindFreeSlot() {
  for (int i = 0; i < g_Capacity; ++i) {
    if (!g_Buffers[i]) return i;
  }
  int old = g_Capacity;
  int grown = old == 0 ? 32 : old * 2;
  auto** table = static_cast<IBuffer**>(MM_AllocClear(sizeof(IBuffer*) * static_cast<std::size_t>(grown)));
  for (int i = 0; i < old; ++i) table[i] = g_Buffers[i];
  MemoryManager_Free(g_Buffers);
  g_Buffers = table;
  g_Capacity = grown;
  return old;
}

int Buffer_Create(int size, int type, int alignment) {
  int id = Buffer_FindFreeSlot();
  switch (type) {
    case BUFFER_FAST:
      g_Buffers[id] = new Buffer_Fast(size, type, alignment);
      break;
    case BUFFER_FIXED:
    case BUFFER_GROW:
    case BUFFER_WRAP:
    case BUFFER_VBUFFER:
      g_Buffers[id] = new Buffer_Standard(size, type, alignment);
      break;
    default:
      RunError_Fatal("Unknown buffer type, should be one of buffer_fixed, buffer_grow, buffer_wrap, buffer_fast, "
                     "buffer_vbuffer");
      break;
  }
  return id;
}

int Buffer_Adopt(IBuffer* buffer) {
  int id = Buffer_FindFreeSlot();
  g_Buffers[id] = buffer;
  return id;
}

int Buffer_CreateWrapper(void* memory, int size, bool owning) {
  return Buffer_Adopt(new Buffer_Standard(memory, size, BUFFER_FIXED, 1, owning));
}

int Buffer_CreateFromFile(const char* name) {
  auto* buffer = new Buffer_Standard();
  // The buffer enters the table only after a successful load, so a failed one uses up no id.
  if (!buffer->Load(name, 0, -1, 0)) {
    delete buffer;
    return -1;
  }
  return Buffer_Adopt(buffer);
}

int Buffer_CreateFromBase64(const char* text) {
  auto* buffer = new Buffer_Standard();
  buffer->Base64Decode(text, 0, -1);
  return Buffer_Adopt(buffer);
}

void Buffer_Delete(int id) {
  IBuffer* buffer = Buffer_Get(id);
  if (!buffer) return;
  g_Buffers[id] = nullptr;
  delete buffer;
}

int Buffer_WriteValue(int id, BufferDataType dataType, ScriptValue* value) {
  IBuffer* buffer = Buffer_Get(id);
  if (!buffer) {
    RunError_Report("Illegal Buffer Index", false);
    return -1;
  }
  return buffer->Write(dataType, value);
}

int Buffer_TableCapacity() { return g_Capacity; }

void Buffer_DeleteAll() {
  for (int i = 0; i < g_Capacity; ++i) {
    delete g_Buffers[i];
    g_Buffers[i] = nullptr;
  }
  MemoryManager_Free(g_Buffers);
  g_Buffers = nullptr;
  g_Capacity = 0;
}
