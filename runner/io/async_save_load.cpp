/*
 * Gathers buffer saves and loads as linked items and turns a whole list into one request, whose
 * poll does the file work during the asynchronous pass and not at the call. A save's bytes are
 * copied when it is queued, while a load keeps only a buffer id. While a group is open, queued
 * items wait on the pending lists; outside one, each starts at once. Starting hands the list to
 * the request, which frees it in its destructor, and clears both pending lists so that no item has
 * two owners.
 */
#include "io/async_save_load.h"

#include <cstring>
#include <string>

#include "code/arg_getters.h"
#include "io/async_map.h"
#include "io/buffer_table.h"
#include "io/load_save.h"
#include "core/console.h"
#include "core/memory_manager.h"
#include "core/run_error.h"
#include "platform/fs/fs.h"

namespace {

char* g_GroupName = nullptr;
AsyncSaveLoadItem* g_PendingSaves = nullptr;
AsyncSaveLoadItem* g_PendingLoads = nullptr;
// Options the group keeps; nothing else in this runner reads them.
char* g_Subtitle = nullptr;
char* g_SlotTitle = nullptr;
bool g_ShowDialog = true;
int g_SavePadIndex = -1;
int g_SaveSlotSize = -1;

// Takes a null list. The link is read before its item is freed, since it lies in that item.
void FreeItems(AsyncSaveLoadItem* item) {
  while (item) {
    AsyncSaveLoadItem* next = item->next;
    MemoryManager_Free(item->name);
    MemoryManager_Free(item->data);
    MemoryManager_Free(item);
    item = next;
  }
}

AsyncSaveLoadItem* NewItem(const char* name) {
  // Cleared memory leaves next and data null and both numbers 0, so a load, which never gets data,
  // can still go through FreeItems.
  auto* item = static_cast<AsyncSaveLoadItem*>(MM_AllocClear(sizeof(AsyncSaveLoadItem)));
  item->name = String_Duplicate(name ? name : "");
  item->bufferId = -1;
  return item;
}

// Reads a name from the save area when it is there, else from the bundle.
unsigned char* ReadEitherPlace(const char* name, int* size) {
  // Existence alone decides the place: a save file that exists but cannot be read gives no bytes
  // here and does not fall back to the bundle copy.
  if (LoadSave_SaveFileExists(name)) return LoadSave_ReadSaveFile(name, size);
  return LoadSave_ReadBundleFile(name, size);
}

// The request's poll. It handles the whole list in one call and sets the finished state, which the
// pass tests right after polling, so the event follows in the same pass. A failed item sets the
// status to 0 but the items after it are still tried.
void Run(HTTP_REQ_CONTEXT* base) {
  auto* context = static_cast<ASYNC_SAVE_LOAD_REQ_CONTEXT*>(base);
  if (context->save) {
    char folder[2048];
    LoadSave_MapToSave(folder, sizeof folder, context->groupName);
    for (AsyncSaveLoadItem* item = context->items; item; item = item->next) {
      std::string path = std::string(folder) + "/" + item->name;
      // An empty folder must fail here: joined with an item "a.sav" it would give "/a.sav", a path
      // outside the group's folder.
      if (!folder[0] || !LoadSave_WriteSaveFile(path.c_str(), item->data, item->size)) context->status = 0;
    }
  } else {
    for (AsyncSaveLoadItem* item = context->items; item; item = item->next) {
      // For group "default" and item "a.sav" this tries "default/a.sav" in the save area or
      // bundle, then plain "a.sav" in the same way, and uses the first that gives bytes.
      std::string grouped = std::string(context->groupName) + "/" + item->name;
      int length = 0;
      unsigned char* bytes = ReadEitherPlace(grouped.c_str(), &length);
      if (!bytes) bytes = ReadEitherPlace(item->name, &length);
      // The buffer is looked up now: one deleted since the request simply fails.
      IBuffer* buffer = Buffer_Get(item->bufferId);
      if (!bytes || !buffer) {
        context->status = 0;
      } else if (length > 0) {
        // A negative item size takes the whole file. A file of length 0 skips the copy, leaving
        // the buffer as it was without counting as a failure.
        Buffer_CopyFromMemory(buffer, bytes, length, 0, item->size, item->offset, true, false, false);
      }
      MemoryManager_Free(bytes);
    }
  }
  context->state = ASYNC_STATE_FINISHED;
}

// Builds the event's map after Run has finished: status is 1 when each item worked and 0
// otherwise, under the id that the start call returned to the game.
int Completion(HTTP_REQ_CONTEXT* base, void*, int* mapId) {
  auto* context = static_cast<ASYNC_SAVE_LOAD_REQ_CONTEXT*>(base);
  AsyncMapPair pairs[] = {
      {"id", static_cast<double>(context->id), nullptr},
      {"status", static_cast<double>(context->status), nullptr},
      {"error", 0.0, nullptr},
  };
  *mapId = AsyncMap_Create(pairs, 3);
  return ASYNC_SUBTYPE_SAVE_LOAD;
}

// Null text is kept as an empty string, so after a call the slot owns a string that the next call
// or AsyncGroup_Reset frees.
void KeepText(char** slot, ScriptValue* value) {
  MemoryManager_Free(*slot);
  const char* text = ScriptValue_GetText(value);
  *slot = String_Duplicate(text ? text : "");
}

}  // namespace

// Passing false for append links the request at the head of the list, so of two started in one
// step the later is polled first. No clean-up function is given because the destructor frees what
// the request owns.
ASYNC_SAVE_LOAD_REQ_CONTEXT::ASYNC_SAVE_LOAD_REQ_CONTEXT(AsyncSaveLoadItem* items_, const char* groupName_,
                                                         bool save_, bool fromGroup_)
    : HTTP_REQ_CONTEXT(nullptr, 0, Completion, nullptr, nullptr, false),
      items(items_),
      groupName(String_Duplicate(groupName_ ? groupName_ : "default")),
      save(save_),
      fromGroup(fromGroup_) {
  poll = Run;
}

ASYNC_SAVE_LOAD_REQ_CONTEXT::~ASYNC_SAVE_LOAD_REQ_CONTEXT() {
  FreeItems(items);
  MemoryManager_Free(groupName);
}

const char* AsyncGroup_Name() { return g_GroupName; }

void AsyncGroup_Open(const char* name) {
  MemoryManager_Free(g_GroupName);
  g_GroupName = String_Duplicate(name ? name : "");
}

bool AsyncGroup_HasPendingSaves() { return g_PendingSaves != nullptr; }
bool AsyncGroup_HasPendingLoads() { return g_PendingLoads != nullptr; }

// The bytes may be null when size is 0 or less, as nothing is copied then. Adding at the head
// means files queued as a, b are written as b, a.
void AsyncGroup_AddSave(const char* name, const unsigned char* bytes, int size) {
  AsyncSaveLoadItem* item = NewItem(name);
  item->size = size > 0 ? size : 0;
  if (item->size > 0) {
    item->data = static_cast<unsigned char*>(MM_Alloc(static_cast<std::size_t>(item->size)));
    std::memcpy(item->data, bytes, static_cast<std::size_t>(item->size));
  }
  item->next = g_PendingSaves;
  g_PendingSaves = item;
}

void AsyncGroup_AddLoad(int bufferId, const char* name, int offset, int size) {
  AsyncSaveLoadItem* item = NewItem(name);
  item->bufferId = bufferId;
  item->offset = offset;
  item->size = size;
  item->next = g_PendingLoads;
  g_PendingLoads = item;
}

int AsyncGroup_StartPending(bool save, const char* groupName, bool fromGroup) {
  return AsyncSaveLoad_Start(save, save ? g_PendingSaves : g_PendingLoads, groupName, fromGroup);
}

// The null marks that no group is open and keeps a second close from freeing the name twice. The
// pending lists are left alone.
void AsyncGroup_Close() {
  MemoryManager_Free(g_GroupName);
  g_GroupName = nullptr;
}

// GetBlock fills a temporary block that is freed here once AsyncGroup_AddSave has its own copy, so
// later changes to the buffer do not reach the file.
int AsyncGroup_QueueSave(IBuffer* buffer, const char* name, int offset, int size) {
  unsigned char* bytes = nullptr;
  int length = 0;
  buffer->GetBlock(&bytes, &length, offset, size);
  AsyncGroup_AddSave(name, bytes, length);
  MemoryManager_Free(bytes);
  return g_GroupName ? -1 : AsyncGroup_StartPending(true, "default", false);
}

int AsyncGroup_QueueLoad(int bufferId, const char* name, int offset, int size) {
  AsyncGroup_AddLoad(bufferId, name, offset, size);
  return g_GroupName ? -1 : AsyncGroup_StartPending(false, "default", false);
}

// Loads come first: when both lists hold items, the loads start and AsyncSaveLoad_Start frees the
// saves. The group must be closed after the start, because the request copies the name that
// closing frees.
int AsyncGroup_End() {
  int id = -1;
  if (g_PendingLoads) {
    id = AsyncGroup_StartPending(false, g_GroupName, true);
  } else if (g_PendingSaves) {
    id = AsyncGroup_StartPending(true, g_GroupName, true);
  }
  AsyncGroup_Close();
  return id;
}

int AsyncGroup_SetOption(const char* option, ScriptValue* value) {
  if (!option) option = "";
  if (std::strcmp(option, "subtitle") == 0) {
    KeepText(&g_Subtitle, value);
    return 1;
  }
  if (std::strcmp(option, "slottitle") == 0) {
    KeepText(&g_SlotTitle, value);
    return 1;
  }
  if (std::strcmp(option, "showdialog") == 0) {
    g_ShowDialog = Arg_GetBool(value, 0);
    return 1;
  }
  if (std::strcmp(option, "temprloc") == 0) {
    // Writes stay in the save area: a folder outside it is not added.
    const char* folder = ScriptValue_GetText(value);
    std::string mapped = folder ? FsPath_ToSlashes(folder) : std::string();
    if (!mapped.empty() && FsPath_IsWithin(Platform_GetSaveFolder(), mapped)) {
      PathList_Add(PATHLIST_SAVE_PICKED, mapped.c_str(), true);
    } else {
      MainLog("temprloc '%s' is outside the save area and is ignored\n", folder ? folder : "");
    }
    return 0;
  }
  if (std::strcmp(option, "savepadindex") == 0) {
    g_SavePadIndex = Arg_GetInt32(value, 0);
    return 0;
  }
  if (std::strcmp(option, "saveslotsize") == 0) {
    g_SaveSlotSize = Arg_GetInt32(value, 0);
    return 0;
  }
  MainLog("unknown option %s passed to F_BUFFER_Async_Group_Option\n", option);
  return 0;
}

// Requests already started are not touched; they own their items and go with the request list.
void AsyncGroup_Reset() {
  AsyncGroup_Close();
  FreeItems(g_PendingSaves);
  FreeItems(g_PendingLoads);
  g_PendingSaves = g_PendingLoads = nullptr;
  MemoryManager_Free(g_Subtitle);
  MemoryManager_Free(g_SlotTitle);
  g_Subtitle = g_SlotTitle = nullptr;
  g_ShowDialog = true;
  g_SavePadIndex = g_SaveSlotSize = -1;
}

int AsyncSaveLoad_Start(bool save, AsyncSaveLoadItem* items, const char* groupName, bool fromGroup) {
  // The request takes the list over; whichever list it was, both pending lists are now empty.
  if (items != g_PendingSaves) FreeItems(g_PendingSaves);
  // Comparing the heads spares the list being handed over; freeing it would leave the request
  // walking freed items.
  if (items != g_PendingLoads) FreeItems(g_PendingLoads);
  g_PendingSaves = g_PendingLoads = nullptr;
  if (!save) {
    int files = 0, bundleFiles = 0;
    for (AsyncSaveLoadItem* item = items; item; item = item->next) {
      MainLog("LOAD: checking file %s\n", item->name);
      ++files;
      if (LoadSave_BundleFileExists(item->name)) ++bundleFiles;
    }
    MainLog("LOAD: numFiles %d, numBundleFiles %d\n", files, bundleFiles);
    // With three loads, none or all three in the bundle pass, while one or two stop with the
    // error. The count uses the bare item names, without the group's folder.
    if (bundleFiles != 0 && bundleFiles != files) {
      RunError_Fatal("Do not mix buffer loads from bundle and savedata in one group.");
    }
  }
  // The base constructor links the request into the list and the pass deletes it after its event,
  // so the pointer is not kept here. A null list is accepted and reports status 1.
  auto* context = new ASYNC_SAVE_LOAD_REQ_CONTEXT(items, groupName, save, fromGroup);
  return context->id;
}
