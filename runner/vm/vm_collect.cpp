// The collector of the object runtime: script objects nothing live reaches are freed.
#include "vm/vm_collect.h"

#include <vector>

#include "core/console.h"
#include "ds/ds_list.h"
#include "ds/ds_queue.h"
#include "ds/ds_stack.h"
#include "ds/ds_tables.h"
#include "object/global_object.h"
#include "object/instance.h"
#include "object/lm_object_base.h"
#include "object/script_object_table.h"
#include "room/game_room.h"
#include "room/room_layers.h"
#include "room/run_state.h"
#include "vm/interpreter.h"

uint32_t g_VMCollections = 0;

namespace {

void MarkList(const CInstanceDepthList& list, uint8_t* marks, int32_t length) {
  for (CInstance* in = list.first; in; in = in->depth_next) in->MarkReachable(marks, length);
}

void MarkValues(const ScriptValue* values, int32_t from, int32_t to, uint8_t* marks, int32_t length) {
  for (int32_t i = from; i < to; ++i) GC_MarkValue(&values[i], marks, length);
}

// Lists, stacks and queues have their values followed. Maps, grids and priority queues are not:
// while one exists, what it may hold cannot be told apart, so nothing is freed.
bool MarkDataStructures(uint8_t* marks, int32_t length) {
  for (DSKind kind : {DS_TYPE_MAP, DS_TYPE_GRID, DS_TYPE_PRIORITY}) {
    const DSIdTable* t = DSTable_Of(kind);
    for (int32_t i = 0; t && i < t->count; ++i)
      if (t->items[i]) return false;
  }
  if (const DSIdTable* t = DSTable_Of(DS_TYPE_LIST))
    for (int32_t i = 0; i < t->count; ++i)
      if (auto* l = static_cast<const CDS_List*>(t->items[i])) MarkValues(l->Items(), 0, l->GetSize(), marks, length);
  if (const DSIdTable* t = DSTable_Of(DS_TYPE_STACK))
    for (int32_t i = 0; i < t->count; ++i)
      if (auto* s = static_cast<const CDS_Stack*>(t->items[i])) MarkValues(s->Items(), 0, s->GetSize(), marks, length);
  if (const DSIdTable* t = DSTable_Of(DS_TYPE_QUEUE))
    for (int32_t i = 0; i < t->count; ++i)
      if (auto* q = static_cast<const CDS_Queue*>(t->items[i]))
        MarkValues(q->Items(), q->HeadIndex(), q->TailIndex(), marks, length);
  return true;
}

}  // namespace

bool VM_CollectGarbage() {
  if (!g_ObjectRuntimeOn) return false;
  // Running code holds objects on its value stack, which carries no kinds: a collection waits
  // until no code runs.
  if (g_VMCurrentContext) return false;
  ++g_VMCollections;
  const int32_t length = ObjectTable_Capacity();
  std::vector<uint8_t> marks(static_cast<size_t>(length > 0 ? length : 1), 0);
  ++g_CollectionNumber;
  if (g_pGlobal) g_pGlobal->MarkReachable(marks.data(), length);
  bool sweep = true;
  if (CGameRoom* room = Run_CurrentRoom()) {
    MarkList(room->active, marks.data(), length);
    MarkList(room->deactivated, marks.data(), length);
    if (g_LayerScriptInstance) g_LayerScriptInstance->MarkReachable(marks.data(), length);
    sweep = MarkDataStructures(marks.data(), length);
  }
  if (!sweep) return false;
  for (int32_t i = 0; i < length; ++i) {
    LMObjectBase* o = ObjectTable_At(i);
    if (o && !marks[static_cast<size_t>(i)]) LMObjectBase_Free(o);
  }
  return false;
}
