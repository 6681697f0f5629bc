// Typed access to the id tables: lookup (checked or not), creation in the lowest free slot,
// destruction, and the calls through which other subsystems make structures without a builtin.
#pragma once
#include <cstdint>

class CDS_KeyMap;
class CDS_List;
class CDS_Stack;
class CDS_Queue;
class CDS_Grid2D;
class CDS_Priority;

// The structure at index, or null (outside the table or a free slot).
CDS_KeyMap* DS_Map_Get(int32_t index);
CDS_List* DS_List_Get(int32_t index);
CDS_Stack* DS_Stack_Get(int32_t index);
CDS_Queue* DS_Queue_Get(int32_t index);
CDS_Grid2D* DS_Grid_Get(int32_t index);
CDS_Priority* DS_Priority_Get(int32_t index);

// "Data structure with index does not exist.", reported without ending the game.
void DS_ReportBadIndex();
// The structure at index, or null after DS_ReportBadIndex: the check that builtins and direct
// calls share.
CDS_KeyMap* DS_Map_GetOrReport(int32_t index);
CDS_List* DS_List_GetOrReport(int32_t index);
CDS_Stack* DS_Stack_GetOrReport(int32_t index);
CDS_Queue* DS_Queue_GetOrReport(int32_t index);
CDS_Grid2D* DS_Grid_GetOrReport(int32_t index);
CDS_Priority* DS_Priority_GetOrReport(int32_t index);
// Empties the slot and destroys what it held with its marked structures. A free slot or an
// index outside the table is reported, but with silentWhenFree a free slot inside the table is not.
void DS_DestroyOrReport(int32_t kind, int32_t index, bool silentWhenFree);

// A new empty structure in the lowest free slot of its kind; returns its index.
int32_t DS_Map_Create();
int32_t DS_Map_CreateWithBuckets(int32_t bucketCount);
int32_t DS_List_Create();
int32_t DS_Stack_Create();
int32_t DS_Queue_Create();
int32_t DS_Priority_Create();
int32_t DS_Grid_Create(int32_t width, int32_t height);

// Takes the lowest free slot, empty but not handed out again, for the caller to fill with DS_*_StoreAt.
int32_t DS_Map_AllocateId();
int32_t DS_List_AllocateId();
void DS_Map_StoreAt(int32_t index, CDS_KeyMap* map);
void DS_List_StoreAt(int32_t index, CDS_List* list);

// Every slot of a kind (free ones are null) for the collector and the debugger views.
void** DS_Stack_GetAll(int32_t* count);
void** DS_Queue_GetAll(int32_t* count);
void** DS_Priority_GetAll(int32_t* count);
void** DS_Grid_GetAll(int32_t* count);
