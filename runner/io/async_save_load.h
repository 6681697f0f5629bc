// Buffer saves and loads that complete in the asynchronous pass and report through the
// save-and-load event (72), singly or gathered in a named group.
#pragma once
#include "io/async_event.h"
#include "value/script_value.h"

class IBuffer;

struct AsyncSaveLoadItem {
  AsyncSaveLoadItem* next;
  int bufferId;         // loads: the target buffer, looked up when the load runs
  char* name;           // runner-heap copy
  unsigned char* data;  // saves: runner-heap copy of the bytes taken at the request
  int size;             // loads: bytes to take, negative for the whole file
  int offset;           // loads: destination offset in the buffer
};

// The request context of a save or load group.
struct ASYNC_SAVE_LOAD_REQ_CONTEXT : HTTP_REQ_CONTEXT {
  ASYNC_SAVE_LOAD_REQ_CONTEXT(AsyncSaveLoadItem* items, const char* groupName, bool save, bool fromGroup);
  ~ASYNC_SAVE_LOAD_REQ_CONTEXT() override;  // frees the items and the group name
  AsyncSaveLoadItem* items;
  char* groupName;
  bool save;
  int32_t status = 1;  // 0 once any item failed
  int32_t error = 0;
  bool fromGroup;
};

// Group state: the open group's name (null when none is open) and the pending lists.
const char* AsyncGroup_Name();
void AsyncGroup_Open(const char* name);
bool AsyncGroup_HasPendingSaves();
bool AsyncGroup_HasPendingLoads();
// Puts a save of a copy of the bytes at the head of the pending saves.
void AsyncGroup_AddSave(const char* name, const unsigned char* bytes, int size);
// Puts a load at the head of the pending loads.
void AsyncGroup_AddLoad(int bufferId, const char* name, int offset, int size);
// Starts a request with the pending saves (save) or loads; returns its id.
int AsyncGroup_StartPending(bool save, const char* groupName, bool fromGroup);
// Forgets the group's name (the group is closed).
void AsyncGroup_Close();
// Queue a save of a copy of the buffer's range as it is now (clipped to the buffer), or a load
// into the buffer with this id. Outside a group the request starts at once as group "default"
// and its id is returned; inside one, -1.
int AsyncGroup_QueueSave(IBuffer* buffer, const char* name, int offset, int size);
int AsyncGroup_QueueLoad(int bufferId, const char* name, int offset, int size);
// Starts the open group's pending loads, or else its saves, and closes the group; the request
// id, or -1 when nothing was pending.
int AsyncGroup_End();
// Keeps an option; 1 for "subtitle", "slottitle" and "showdialog", else 0 (unknown names are logged).
int AsyncGroup_SetOption(const char* option, ScriptValue* value);
// Closes the group, frees pending items and kept options (shutdown, tests).
void AsyncGroup_Reset();

// Empties the pending lists, checks a load group's places and makes the request; returns its id.
int AsyncSaveLoad_Start(bool save, AsyncSaveLoadItem* items, const char* groupName, bool fromGroup);
