/*
 * Turns the integer indexes that scripts hold into typed structures and back, with one id table
 * per kind. A create call builds the object, takes a slot in the table of its kind and returns the
 * slot number; later lookups go through that same table. The plain getters answer null quietly,
 * and the OrReport forms add the shared error message. Destruction goes through DS_DestroyAt, with
 * a choice of whether a slot that is already free deserves a report.
 */
#include "ds/ds_access.h"

#include "ds/ds_grid.h"
#include "ds/ds_list.h"
#include "ds/ds_map.h"
#include "ds/ds_priority.h"
#include "ds/ds_queue.h"
#include "ds/ds_stack.h"
#include "ds/ds_tables.h"
#include "core/run_error.h"

CDS_KeyMap* DS_Map_Get(int32_t index) {
  // The table holds untyped pointers, so this cast is right only because map objects alone are
  // stored under DS_TYPE_MAP. The getters below rely on the same pairing of kind and class.
  return static_cast<CDS_KeyMap*>(DSTable_Lookup(DSTable_Of(DS_TYPE_MAP), index));
}
CDS_List* DS_List_Get(int32_t index) {
  return static_cast<CDS_List*>(DSTable_Lookup(DSTable_Of(DS_TYPE_LIST), index));
}
CDS_Stack* DS_Stack_Get(int32_t index) {
  return static_cast<CDS_Stack*>(DSTable_Lookup(DSTable_Of(DS_TYPE_STACK), index));
}
CDS_Queue* DS_Queue_Get(int32_t index) {
  return static_cast<CDS_Queue*>(DSTable_Lookup(DSTable_Of(DS_TYPE_QUEUE), index));
}
CDS_Grid2D* DS_Grid_Get(int32_t index) {
  return static_cast<CDS_Grid2D*>(DSTable_Lookup(DSTable_Of(DS_TYPE_GRID), index));
}
CDS_Priority* DS_Priority_Get(int32_t index) {
  return static_cast<CDS_Priority*>(DSTable_Lookup(DSTable_Of(DS_TYPE_PRIORITY), index));
}

void DS_ReportBadIndex() { RunError_Report("Data structure with index does not exist.", false); }

// Passes the pointer through unchanged and reports only null, so callers must still test what they
// get: the report does not stop them.
template <typename T>
static T* Checked(T* item) {
  if (item == nullptr) DS_ReportBadIndex();
  return item;
}

CDS_KeyMap* DS_Map_GetOrReport(int32_t index) { return Checked(DS_Map_Get(index)); }
CDS_List* DS_List_GetOrReport(int32_t index) { return Checked(DS_List_Get(index)); }
CDS_Stack* DS_Stack_GetOrReport(int32_t index) { return Checked(DS_Stack_Get(index)); }
CDS_Queue* DS_Queue_GetOrReport(int32_t index) { return Checked(DS_Queue_Get(index)); }
CDS_Grid2D* DS_Grid_GetOrReport(int32_t index) { return Checked(DS_Grid_Get(index)); }
CDS_Priority* DS_Priority_GetOrReport(int32_t index) { return Checked(DS_Priority_Get(index)); }

void DS_DestroyOrReport(int32_t kind, int32_t index, bool silentWhenFree) {
  const DSIdTable* table = DSTable_Of(kind);
  // Tells a free slot from an index that was never handed out. With count 4 and slot 2 free, index
  // 2 is silent if silentWhenFree is set, while 7 and -1 are reported either way.
  const bool inTable = index >= 0 && index < table->count;
  if (DS_DestroyAt(kind, index)) return;
  if (!(silentWhenFree && inTable)) DS_ReportBadIndex();
}

// The object already exists when the slot is taken, and it is stored straight away, so the slot is
// not left empty between the two steps. The table keeps the pointer until the slot is destroyed.
static int32_t Place(int32_t kind, void* item) {
  DSIdTable* table = DSTable_Of(kind);
  int32_t index = DSTable_Allocate(table);
  DSTable_Store(table, index, item);
  return index;
}

int32_t DS_Map_Create() { return Place(DS_TYPE_MAP, new CDS_KeyMap()); }
int32_t DS_Map_CreateWithBuckets(int32_t bucketCount) {
  return Place(DS_TYPE_MAP, CDS_KeyMap::CreateWithBuckets(bucketCount));
}
int32_t DS_List_Create() { return Place(DS_TYPE_LIST, new CDS_List()); }
int32_t DS_Stack_Create() { return Place(DS_TYPE_STACK, new CDS_Stack()); }
int32_t DS_Queue_Create() { return Place(DS_TYPE_QUEUE, new CDS_Queue()); }
int32_t DS_Priority_Create() { return Place(DS_TYPE_PRIORITY, new CDS_Priority()); }
int32_t DS_Grid_Create(int32_t width, int32_t height) { return Place(DS_TYPE_GRID, new CDS_Grid2D(width, height)); }

// Reserves instead of allocating because the slot stays empty until the caller's StoreAt; another
// create in between must not receive the same index.
int32_t DS_Map_AllocateId() { return DSTable_Reserve(DSTable_Of(DS_TYPE_MAP)); }
int32_t DS_List_AllocateId() { return DSTable_Reserve(DSTable_Of(DS_TYPE_LIST)); }
void DS_Map_StoreAt(int32_t index, CDS_KeyMap* map) { DSTable_Store(DSTable_Of(DS_TYPE_MAP), index, map); }
void DS_List_StoreAt(int32_t index, CDS_List* list) { DSTable_Store(DSTable_Of(DS_TYPE_LIST), index, list); }

// Gives out the table's own array, not a copy. The count covers free slots too, so a caller has to
// skip null entries.
static void** All(int32_t kind, int32_t* count) {
  DSIdTable* table = DSTable_Of(kind);
  *count = table->count;
  return table->items;
}

void** DS_Stack_GetAll(int32_t* count) { return All(DS_TYPE_STACK, count); }
void** DS_Queue_GetAll(int32_t* count) { return All(DS_TYPE_QUEUE, count); }
void** DS_Priority_GetAll(int32_t* count) { return All(DS_TYPE_PRIORITY, count); }
void** DS_Grid_GetAll(int32_t* count) { return All(DS_TYPE_GRID, count); }
