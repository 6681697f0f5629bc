// What the debugger link writes about script data: values, objects, instances, variable lists, the
// interpreter's call stack and state, the game state and pages of data structures; the edits of
// data-structure items; and the small writers the state replies share (draw state, structure
// counts, page header). Every writer appends to a reply buffer at its position, little-endian.
#pragma once
#include <cstdint>

#include "value/script_value.h"

class IBuffer;
class CInstance;
class LMObjectBase;
struct RefArray;
struct VMExecContext;

void Debug_WriteValue(IBuffer* reply, const ScriptValue* value);
void Debug_WriteObjectProperties(IBuffer* reply, LMObjectBase* object, bool include);
void Debug_WriteInstance(IBuffer* reply, CInstance* instance);
void Debug_WriteGlobals(IBuffer* reply, bool include);
// The locals of the current interpreter context (none: an empty list).
void Debug_WriteLocals(IBuffer* reply, bool include);
void Debug_WriteInstanceVariables(IBuffer* reply, CInstance* instance, bool include);
void Debug_WriteCallStack(IBuffer* reply, VMExecContext* ctx, bool include);
void Debug_WriteInstanceList(IBuffer* reply, bool include);
void Debug_WriteGameState(IBuffer* reply, int32_t flags);
void Debug_WriteVMState(IBuffer* reply, int32_t flags);

// Pages of data structures by index from a start item; a missing structure writes 0xFFFFFFFF.
void Debug_WriteDsList(IBuffer* reply, int32_t index, int32_t start);
void Debug_WriteDsMap(IBuffer* reply, int32_t index, int32_t start);
void Debug_WriteDsStack(IBuffer* reply, int32_t index, int32_t start);
void Debug_WriteDsQueue(IBuffer* reply, int32_t index, int32_t start);
void Debug_WriteDsPriority(IBuffer* reply, int32_t index, int32_t start);
void Debug_WriteDsGrid(IBuffer* reply, int32_t index, int32_t start);

// Item edits: true when the structure exists and the item is in range; the item then holds a
// counted copy of the value.
bool Debug_SetDsListItem(int32_t index, int32_t i, const ScriptValue* value);
bool Debug_SetDsMapItem(int32_t index, int32_t i, const ScriptValue* value);
bool Debug_SetDsStackItem(int32_t index, int32_t i, const ScriptValue* value);
bool Debug_SetDsQueueItem(int32_t index, int32_t i, const ScriptValue* value);
bool Debug_SetDsPriorityItem(int32_t index, int32_t i, const ScriptValue* value);
bool Debug_SetDsGridCell(int32_t index, int32_t x, int32_t y, const ScriptValue* value);

void Debug_WriteDrawState(IBuffer* reply, bool include);
void Debug_WriteDsCounts(IBuffer* reply);
// Writes the total and the number of items to send from *start (a negative start becomes 0 and
// sends everything only when there are at most 50; a start past the total sends nothing); the
// number.
int32_t Debug_WritePageHeader(IBuffer* reply, int32_t total, int32_t* start);

// A debugger names objects and arrays by the addresses replies gave it; an address is only used
// once it is found among the live script objects, or among the arrays their values reach.
LMObjectBase* Debug_FindObject(uint64_t address);
RefArray* Debug_FindArray(uint64_t address);

// Hooks the link fills: the log buffer, the pending error message and the surface list of the
// interpreter state, and the memory figure; null writes nothing for them.
struct DebugStateWriters {
  void (*logBuffer)(IBuffer* reply) = nullptr;
  void (*errorMessage)(IBuffer* reply) = nullptr;
  void (*surfaceList)(IBuffer* reply, bool include) = nullptr;
  uint32_t (*memoryInUse)() = nullptr;
};
void Debug_SetStateWriters(const DebugStateWriters& writers);
