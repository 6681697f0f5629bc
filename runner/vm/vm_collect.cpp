// The collector of the object runtime: script objects nothing live reaches are freed.
#include "vm/vm_collect.h"

#include <vector>

#include "core/console.h"
#include "ds/bucket_hash.h"
#include "ds/ds_grid.h"
#include "ds/ds_list.h"
#include "ds/ds_map.h"
#include "ds/ds_priority.h"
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

// Every data structure's values (and a map's keys) are followed.
void MarkDataStructures(uint8_t* marks, int32_t length) {
  auto each = [](DSKind kind, auto&& mark) {
    if (const DSIdTable* t = DSTable_Of(kind))
      for (int32_t i = 0; i < t->count; ++i)
        if (t->items[i]) mark(t->items[i]);
  };
  each(DS_TYPE_LIST, [&](void* p) {
    auto* l = static_cast<const CDS_List*>(p);
    MarkValues(l->Items(), 0, l->GetSize(), marks, length);
  });
  each(DS_TYPE_STACK, [&](void* p) {
    auto* s = static_cast<const CDS_Stack*>(p);
    MarkValues(s->Items(), 0, s->GetSize(), marks, length);
  });
  each(DS_TYPE_QUEUE, [&](void* p) {
    auto* q = static_cast<const CDS_Queue*>(p);
    MarkValues(q->Items(), q->HeadIndex(), q->TailIndex(), marks, length);
  });
  each(DS_TYPE_PRIORITY, [&](void* p) {
    auto* q = static_cast<const CDS_Priority*>(p);
    MarkValues(q->Values(), 0, q->GetSize(), marks, length);
    MarkValues(q->Priorities(), 0, q->GetSize(), marks, length);
  });
  each(DS_TYPE_GRID, [&](void* p) {
    auto* g = static_cast<const CDS_Grid2D*>(p);
    MarkValues(g->Cells(), 0, g->Width() * g->Height(), marks, length);
  });
  each(DS_TYPE_MAP, [&](void* p) {
    auto* m = static_cast<const CDS_KeyMap*>(p);
    for (HashNode* n = m->FirstNode(); n; n = m->NextNode(n)) {
      const CDS_KeyMapEntry* e = CDS_KeyMap::EntryOf(n);
      GC_MarkValue(&e->key, marks, length);
      GC_MarkValue(&e->value, marks, length);
    }
  });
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
  if (CGameRoom* room = Run_CurrentRoom()) {
    MarkList(room->active, marks.data(), length);
    MarkList(room->deactivated, marks.data(), length);
    if (g_LayerScriptInstance) g_LayerScriptInstance->MarkReachable(marks.data(), length);
  }
  // The containers are marked with no room too: they outlive the game's end and a restart, and
  // an object freed under one would be read through it by the next collection or script.
  MarkDataStructures(marks.data(), length);
  for (int32_t i = 0; i < length; ++i) {
    LMObjectBase* o = ObjectTable_At(i);
    if (o && !marks[static_cast<size_t>(i)]) LMObjectBase_Free(o);
  }
  return false;
}
