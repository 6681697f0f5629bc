// The table that gives scripts their buffer ids.
#pragma once
#include "io/buffer.h"

// The buffer with this id, or null for an id outside the table or an empty slot.
IBuffer* Buffer_Get(int id);
// Id of an empty slot, doubling the table (32 at first) when none is empty.
int Buffer_FindFreeSlot();
// New buffer (type 3: Buffer_Fast; 0, 1, 2, 4: Buffer_Standard); any other type is fatal.
int Buffer_Create(int size, int type, int alignment);
// Stores an already made buffer in a free slot and returns its id.
int Buffer_Adopt(IBuffer* buffer);
// A buffer_fixed of alignment 1 over existing memory.
int Buffer_CreateWrapper(void* memory, int size, bool owning);
// A new grow buffer holding a whole file (save area first, then bundle); -1 when it cannot be read.
int Buffer_CreateFromFile(const char* name);
// A new grow buffer holding the bytes of a base64 text.
int Buffer_CreateFromBase64(const char* text);
// Destroys the buffer and empties its slot (the use count is not checked here).
void Buffer_Delete(int id);
// IBuffer::Write of the buffer, or -1 with "Illegal Buffer Index".
int Buffer_WriteValue(int id, BufferDataType dataType, ScriptValue* value);
// Current table capacity (tests).
int Buffer_TableCapacity();
// Destroys every buffer and frees the table (shutdown, tests).
void Buffer_DeleteAll();
