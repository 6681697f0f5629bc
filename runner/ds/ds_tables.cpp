/*
 * Hands out integer ids for structures and destroys structures along with the lists and maps
 * nested in them. A slot is allocated or reserved, then filled by a store and later emptied by a
 * release; storing and releasing a structure change the slot's serial. A nested mark copies the
 * serial of the slot it names, so it stops counting once that slot's occupant changes. Destruction
 * follows live marks through a work list, releasing each child's slot before the child is queued.
 */
#include "ds/ds_tables.h"

#include <cmath>
#include <vector>

#include "ds/ds_grid.h"
#include "ds/ds_list.h"
#include "ds/ds_map.h"
#include "ds/ds_priority.h"
#include "ds/ds_queue.h"
#include "ds/ds_record.h"
#include "ds/ds_stack.h"
#include "ds/bucket_hash.h"
#include "core/memory_manager.h"

double g_DSPrecision = 1e-08;

void DS_SetPrecision(double precision) { g_DSPrecision = std::fabs(precision); }

namespace {

DSIdTable g_tables[6];

struct Pending {
  int32_t kind;
  void* item;
};

// Holders being cleared in place: marks that lead back to one of them are not followed.
std::vector<const void*> g_clearing;

bool BeingCleared(const void* item) {
  for (const void* p : g_clearing)
    if (p == item) return true;
  return false;
}

// Moves the marked structure from its slot to the work list. A second mark naming the same
// structure finds the serial changed and is ignored, so nothing is queued twice.
void TakeChild(const ScriptValue* record, std::vector<Pending>* work) {
  int32_t kind, index;
  if (!DS_MarkIsLive(record, &kind, &index)) return;
  DSIdTable* table = DSTable_Of(kind);
  if (BeingCleared(DSTable_Lookup(table, index))) return;
  void* child = DSTable_Release(table, index);
  if (child != nullptr) work->push_back({kind, child});
}

void CollectChildren(int32_t kind, void* holder, std::vector<Pending>* work) {
  if (kind == DS_TYPE_LIST) {
    auto* list = static_cast<CDS_List*>(holder);
    for (int32_t i = 0; i < list->GetSize(); ++i) TakeChild(&list->Items()[i], work);
  } else if (kind == DS_TYPE_MAP) {
    auto* map = static_cast<CDS_KeyMap*>(holder);
    for (HashNode* n = map->FirstNode(); n != nullptr; n = map->NextNode(n))
      TakeChild(&CDS_KeyMap::EntryOf(n)->value, work);
  }
}

void DeleteShallow(int32_t kind, void* item) {
  switch (kind) {
    case DS_TYPE_MAP: delete static_cast<CDS_KeyMap*>(item); break;
    case DS_TYPE_LIST: delete static_cast<CDS_List*>(item); break;
    case DS_TYPE_STACK: delete static_cast<CDS_Stack*>(item); break;
    case DS_TYPE_QUEUE: delete static_cast<CDS_Queue*>(item); break;
    case DS_TYPE_GRID: delete static_cast<CDS_Grid2D*>(item); break;
    case DS_TYPE_PRIORITY: delete static_cast<CDS_Priority*>(item); break;
    default: break;
  }
}

// Every structure is out of its slot before it is visited, so a cycle of marks ends at an
// empty slot, and the explicit work list keeps deep chains off the call stack.
void RunDestruction(std::vector<Pending>* work) {
  while (!work->empty()) {
    Pending p = work->back();
    work->pop_back();
    // Children are collected first because deleting the item frees the records that hold the
    // marks.
    CollectChildren(p.kind, p.item, work);
    DeleteShallow(p.kind, p.item);
  }
}

// Marks carry only the low 24 bits, so those are what must not be zero: 0x00FFFFFF goes to
// 0x01000001, not 0x01000000.
uint32_t NextSerial(uint32_t serial) {
  ++serial;
  if ((serial & 0xFFFFFFu) == 0) ++serial;  // a zero serial never names a structure
  return serial;
}

}  // namespace

DSIdTable* DSTable_Of(int32_t kind) {
  if (kind < DS_TYPE_MAP || kind > DS_TYPE_PRIORITY) return nullptr;
  return &g_tables[kind - 1];
}

// Does not mark the slot as taken: until something is stored there, another call returns the same
// index.
int32_t DSTable_Allocate(DSIdTable* table) {
  for (int32_t i = 0; i < table->count; ++i)
    if (table->items[i] == nullptr) return i;
  if (table->count >= table->capacity) {
    int32_t capacity = table->count + 16;
    void* items = table->items;
    void* serials = table->serials;
    MemoryManager_ReallocInPlace(&items, sizeof(void*) * static_cast<std::size_t>(capacity), __FILE__, __LINE__);
    MemoryManager_ReallocInPlace(&serials, sizeof(uint32_t) * static_cast<std::size_t>(capacity), __FILE__, __LINE__);
    table->items = static_cast<void**>(items);
    table->serials = static_cast<uint32_t*>(serials);
    table->capacity = capacity;
  }
  return table->count++;
}

// A slot handed out empty stays taken until its owner stores the structure, so that building
// nested structures before storing the outer one never hands the same index out twice.
static char g_reservedSlot;
static void* const kReserved = &g_reservedSlot;

int32_t DSTable_Reserve(DSIdTable* table) {
  int32_t index = DSTable_Allocate(table);
  table->items[index] = kReserved;
  return index;
}

void* DSTable_Lookup(const DSIdTable* table, int32_t index) {
  if (table == nullptr || index < 0 || index >= table->count) return nullptr;
  void* item = table->items[index];
  return item == kReserved ? nullptr : item;
}

void DSTable_Store(DSIdTable* table, int32_t index, void* item) {
  if (index < 0 || index >= table->count) return;
  table->items[index] = item;
  table->serials[index] = NextSerial(table->serials[index]);
}

void* DSTable_Release(DSIdTable* table, int32_t index) {
  if (table == nullptr || index < 0 || index >= table->count) return nullptr;
  void* item = table->items[index];
  // Cancels a reservation. The serial can stay, since no mark is tied to a slot while it is only
  // reserved.
  if (item == kReserved) {
    table->items[index] = nullptr;
    return nullptr;
  }
  if (item != nullptr) {
    table->items[index] = nullptr;
    table->serials[index] = NextSerial(table->serials[index]);
  }
  return item;
}

bool DSTable_Exists(int32_t kind, int32_t index) { return DSTable_Lookup(DSTable_Of(kind), index) != nullptr; }

void DS_FreeAll() {
  for (int32_t kind = DS_TYPE_MAP; kind <= DS_TYPE_PRIORITY; ++kind) {
    DSIdTable* table = DSTable_Of(kind);
    // Marks are not followed here: nested structures have slots of their own and are reached by
    // this same loop. A free slot yields null, which delete accepts.
    for (int32_t i = 0; i < table->count; ++i) DeleteShallow(kind, DSTable_Release(table, i));
    MemoryManager_Free(table->items);
    MemoryManager_Free(table->serials);
    *table = DSIdTable{};
  }
}

static bool MarkTarget(const ScriptValue* record, int32_t* kind, int32_t* index) {
  if (!DSRecord_IsMark(record)) return false;
  *kind = (record->kind & DS_MARK_MAP) != 0 ? DS_TYPE_MAP : DS_TYPE_LIST;
  double real = record->real;
  // Written so that NaN fails too. Truncation turns -0.5 into index 0, and the bounds keep the
  // cast to int32_t in range.
  if (!(real > -1.0 && real < 2147483647.0)) return false;
  *index = static_cast<int32_t>(real);
  return true;
}

void DS_SetNestedMark(ScriptValue* record, uint32_t markBit) {
  record->kind |= markBit;
  // The serial stays zero when the number names no structure, and a mark with a zero serial is
  // never live.
  record->flags &= ~DS_MARK_SERIAL_MASK;
  int32_t kind, index;
  if (!MarkTarget(record, &kind, &index)) return;
  DSIdTable* table = DSTable_Of(kind);
  if (DSTable_Lookup(table, index) == nullptr) return;
  record->flags |= (table->serials[index] & 0xFFFFFFu) << DS_MARK_SERIAL_SHIFT;
}

bool DS_MarkIsLive(const ScriptValue* record, int32_t* kind, int32_t* index) {
  if (!MarkTarget(record, kind, index)) return false;
  DSIdTable* table = DSTable_Of(*kind);
  if (DSTable_Lookup(table, *index) == nullptr) return false;
  uint32_t serial = (record->flags & DS_MARK_SERIAL_MASK) >> DS_MARK_SERIAL_SHIFT;
  // For a mark made with serial 1, releasing the slot gives 2 and refilling it gives 3, so the
  // mark does not match the new occupant.
  return serial != 0 && serial == (table->serials[*index] & 0xFFFFFFu);
}

void DS_DestroyMarkedIn(int32_t kind, void* holder) {
  std::vector<Pending> work;
  // The holder keeps its slot, so a mark leading back to it would otherwise release and delete it
  // mid-clear.
  g_clearing.push_back(holder);
  CollectChildren(kind, holder, &work);
  RunDestruction(&work);
  g_clearing.pop_back();
}

// The item must already be out of its slot, or a cycle of marks back to it would queue it a second
// time.
void DS_DestroyDetached(int32_t kind, void* item) {
  if (item == nullptr) return;
  std::vector<Pending> work{{kind, item}};
  RunDestruction(&work);
}

// A kind outside 1..6 gives a null table and so false; a reserved slot also gives false, but loses
// its reservation.
bool DS_DestroyAt(int32_t kind, int32_t index) {
  void* item = DSTable_Release(DSTable_Of(kind), index);
  if (item == nullptr) return false;
  DS_DestroyDetached(kind, item);
  return true;
}
