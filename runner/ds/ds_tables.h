// The six id tables that hold every data structure by kind, the shared comparison
// precision, and the nested-structure marks that tie a holder to what it owns.
#pragma once
#include <cstdint>
#include "value/script_value.h"

class CDS_KeyMap;
class CDS_List;
class CDS_Stack;
class CDS_Queue;
class CDS_Grid2D;
class CDS_Priority;

// Type codes scripts pass to ds_exists (ds_type_map ... ds_type_priority).
enum DSKind : int32_t {
  DS_TYPE_MAP = 1,
  DS_TYPE_LIST = 2,
  DS_TYPE_STACK = 3,
  DS_TYPE_QUEUE = 4,
  DS_TYPE_GRID = 5,
  DS_TYPE_PRIORITY = 6,
};

// One table per kind: slots 0..count-1 are valid indexes, a null item is a free slot.
struct DSIdTable {
  int32_t capacity;   // slots allocated; grows by 16
  int32_t count;      // slots ever handed out; never shrinks
  void** items;
  uint32_t* serials;  // per slot, bumped whenever its occupant changes (never 0 once used)
};

// Every comparison of stored values uses this (1e-08 at start, always >= 0).
extern double g_DSPrecision;
// Stores |precision|.
void DS_SetPrecision(double precision);

// The table of a type code, or null outside 1..6.
DSIdTable* DSTable_Of(int32_t kind);
// Lowest free slot (the slot stays empty until DSTable_Store); grows by 16 when full.
int32_t DSTable_Allocate(DSIdTable* table);
// As Allocate, but the slot counts as taken (and still reads as free) until DSTable_Store.
int32_t DSTable_Reserve(DSIdTable* table);
// The item at index, or null outside 0..count-1 or for a free slot.
void* DSTable_Lookup(const DSIdTable* table, int32_t index);
// Puts an item into an allocated slot and gives the slot a new serial.
void DSTable_Store(DSIdTable* table, int32_t index, void* item);
// Empties the slot and returns what it held (null when it was free).
void* DSTable_Release(DSIdTable* table, int32_t index);
// True when the kind has a structure at index (ds_exists).
bool DSTable_Exists(int32_t kind, int32_t index);
// Destroys every structure of every kind and empties all tables (tests, shutdown).
void DS_FreeAll();

// Kind-word bits of a nested mark: only counted on a record whose low 16 bits are zero.
constexpr uint32_t DS_MARK_LIST = KIND_MARK_LIST;
constexpr uint32_t DS_MARK_MAP = KIND_MARK_MAP;
// The flags bits that carry the serial of the slot a mark was made for.
constexpr uint32_t DS_MARK_SERIAL_SHIFT = 8;
constexpr uint32_t DS_MARK_SERIAL_MASK = 0xFFFFFF00u;

// Sets a nested mark (DS_MARK_LIST or DS_MARK_MAP) on a stored record and ties it to the
// structure its number names now; whatever is put in that slot later is never destroyed by it.
void DS_SetNestedMark(ScriptValue* record, uint32_t markBit);
// True when the record is a mark whose structure is still the one it was made for.
bool DS_MarkIsLive(const ScriptValue* record, int32_t* kind, int32_t* index);

// Destroys the structures marked in a list's elements (or a map's values) that it holds
// now, leaving the holder itself in place; marks that lead back to the holder are skipped.
void DS_DestroyMarkedIn(int32_t kind, void* holder);
// Destroys a structure already taken out of its slot, and its marked structures (iteratively).
void DS_DestroyDetached(int32_t kind, void* item);
// Empties the slot and destroys what it held with its marked structures; false for a free slot.
bool DS_DestroyAt(int32_t kind, int32_t index);
