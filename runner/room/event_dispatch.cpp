/*
 * Looks up which handler answers an event and runs it with the right current-event values. An
 * instance event passes the room-change filter, then the cached lookup, then RunHandler, which
 * guards nesting depth and saves and restores g_CurrentEvent around the call. Callers that already
 * hold a ResolvedHandler skip both filter and lookup, and timeline moments execute directly
 * without RunHandler. The cache is shared by the lookups and thrown away when g_EventTableVersion
 * moves, so a change to handlers or parents must advance that counter before the next event is
 * raised.
 */
#include "room/event_dispatch.h"

#include <memory>
#include <vector>

#include "code/script_execute.h"
#include "graphics/layout_record.h"
#include "room/time_line.h"
#include "core/run_error.h"
#include "room/run_state.h"
#include "object/instance.h"
#include "room/event.h"
#include "room/game_object.h"
#include "room/game_room.h"
#include "room/object_table.h"

namespace {

// Raised and lowered only in RunHandler, so a timeline moment adds no level itself, though events
// it raises through PerformEvent do.
int32_t g_Depth = 0;

// Handler lookups are cached per object, event type and subtype: every pass asks for the same
// few handlers of the same objects each step, and the parent walk is the costly part.
constexpr int32_t kUnresolved = -2;
constexpr int32_t kRowSize = 256;  // subtypes of the non-collision types stay below this

// A null event with a resolved owner is a remembered miss, so an object without a handler is
// searched only once per table version.
struct CachedHandler {
  CEvent* event = nullptr;
  int32_t owner = kUnresolved;
};

// Rows are allocated per event type on first use. rowSize keeps the length each row was made with,
// since the object count may grow later.
struct ObjectHandlers {
  std::unique_ptr<CachedHandler[]> rows[EVENT_TYPE_COUNT];
  int32_t rowSize[EVENT_TYPE_COUNT] = {};
};

std::vector<std::unique_ptr<ObjectHandlers>> g_Cache;
uint32_t g_CacheVersion = 0;

// Walks from the object up through its parents and returns the first handler found. *owner follows
// the walk, so it names the handler's object on success; on a miss it may be left at the last
// ancestor reached.
CEvent* OwnChainHandler(int32_t objectIndex, int type, int subtype, int32_t* owner) {
  *owner = objectIndex;
  const CGameObject* o = ObjectTable_Get(objectIndex);
  // Parent cycles are refused at load; the bound keeps a cycle made later from hanging.
  for (int steps = 0; o && steps <= ObjectTable_Count(); ++steps) {
    if (CEvent* e = o->GetEvent(type, subtype)) return e;
    if (o->parentIndex < 0 || !ObjectTable_Exists(o->parentIndex)) break;
    *owner = o->parentIndex;
    o = ObjectTable_Get(o->parentIndex);
  }
  return nullptr;
}

// The exact other object is tried on the whole parent chain before any of its ancestors. If object
// 5 meets object 9, whose parent is 3, a handler for 9 inherited by 5 wins over one for 3 defined
// on 5 itself.
CEvent* SearchHandler(int32_t objectIndex, int type, int subtype, int32_t* owner) {
  if (CEvent* e = OwnChainHandler(objectIndex, type, subtype, owner)) return e;
  if (type != EV_COLLISION || !ObjectTable_Exists(subtype)) return nullptr;
  const CGameObject* other = ObjectTable_Get(subtype);
  for (int steps = 0; other && steps <= ObjectTable_Count(); ++steps) {
    if (other->parentIndex < 0 || !ObjectTable_Exists(other->parentIndex)) break;
    if (CEvent* e = OwnChainHandler(objectIndex, type, other->parentIndex, owner)) return e;
    other = ObjectTable_Get(other->parentIndex);
  }
  *owner = objectIndex;
  return nullptr;
}

// Returns null when the event can't be cached, and the caller then searches directly. The type
// must be in range and the subtype not negative, which Event_FindHandler checks first, because
// both are used as indexes here.
CachedHandler* CacheSlot(int32_t objectIndex, int type, int subtype) {
  // The cache is emptied lazily at the first lookup after a version change, so slot pointers must
  // not be kept across one.
  if (g_CacheVersion != g_EventTableVersion) {
    g_Cache.clear();
    g_CacheVersion = g_EventTableVersion;
  }
  if (objectIndex < 0 || objectIndex >= ObjectTable_Count()) return nullptr;
  if (static_cast<size_t>(objectIndex) >= g_Cache.size()) g_Cache.resize(static_cast<size_t>(ObjectTable_Count()));
  std::unique_ptr<ObjectHandlers>& handlers = g_Cache[static_cast<size_t>(objectIndex)];
  if (!handlers) handlers = std::make_unique<ObjectHandlers>();
  int32_t size = type == EV_COLLISION ? ObjectTable_Count() : kRowSize;
  if (subtype >= size) return nullptr;
  if (!handlers->rows[type]) {
    handlers->rows[type] = std::make_unique<CachedHandler[]>(static_cast<size_t>(size));
    handlers->rowSize[type] = size;
  }
  // A collision row keeps its first size. If it was made with 10 objects and the table now has 15,
  // subtype 12 passes the test above but lies past the row, so it goes uncached.
  if (subtype >= handlers->rowSize[type]) return nullptr;
  return &handlers->rows[type][subtype];
}

// A null instance can pass during a pending change only through a persistent room.
bool PassesRoomChangeFilter(const CInstance* instance, int type) {
  if (!Run_RoomChangePending()) return true;
  if (type != EV_CREATE && type != EV_DESTROY && type != EV_ALARM && type != EV_OTHER) return false;
  const CGameRoom* room = Run_CurrentRoom();
  return (instance && instance->persistent) || (room && room->persistent);
}

}  // namespace

CEvent* Event_FindHandler(int32_t objectIndex, int type, int subtype, int32_t* owner) {
  // Out-of-range arguments take the search, whose handler lookup reports them.
  if (type < 0 || type >= EVENT_TYPE_COUNT || subtype < 0) return SearchHandler(objectIndex, type, subtype, owner);
  CachedHandler* slot = CacheSlot(objectIndex, type, subtype);
  if (!slot) return SearchHandler(objectIndex, type, subtype, owner);
  // The owner, not the event pointer, marks a slot as filled, because a null event is a valid
  // cached answer.
  if (slot->owner == kUnresolved) {
    int32_t found = objectIndex;
    slot->event = SearchHandler(objectIndex, type, subtype, &found);
    slot->owner = found;
  }
  *owner = slot->owner;
  return slot->event;
}

bool Event_HasHandler(int32_t objectIndex, int type, int subtype) {
  int32_t owner = objectIndex;
  return SearchHandler(objectIndex, type, subtype, &owner) != nullptr;
}

namespace {

// Out of the dispatch's line: while the layout record is off, a handler's run pays for one test.
[[gnu::noinline, gnu::cold]] void ExecuteRecordingLayout(CInstance* self, CInstance* other, CEvent* event, int type,
                                                          int subtype) {
  // The previous drawer is put back afterwards, so what an outer handler draws after a nested
  // event is credited to the outer one again.
  const LayoutDrawer was =
      LayoutRecord_SwapDrawer({self ? self->object_index : -1, self ? self->id : -1, type == EV_DRAW ? subtype : -1});
  event->Execute(self, other);
  LayoutRecord_SwapDrawer(was);
}

void RunHandler(CInstance* self, CInstance* other, CEvent* event, int32_t owner, int type, int subtype) {
  // With the limit at 32, the 32nd nested handler still runs and the 33rd is reported. The refused
  // level is taken off again so the count stays balanced.
  if (++g_Depth > EVENT_NESTING_LIMIT) {
    RunError_Report("PerformEvent recursion depth failure - check for infinite loops, check objects for parenting",
                    true);
    --g_Depth;
    return;
  }
  // A handler may raise further events that overwrite these values; restoring them lets the outer
  // handler go on seeing its own event. The object index is the handler's owner, which may be an
  // ancestor of the instance's object.
  const CurrentEventInfo saved = g_CurrentEvent;
  g_CurrentEvent.objectIndex = owner;
  g_CurrentEvent.type = type;
  g_CurrentEvent.subtype = subtype;
  if (g_LayoutRecord.on) [[unlikely]]
    ExecuteRecordingLayout(self, other, event, type, subtype);
  else
    event->Execute(self, other);
  --g_Depth;
  g_CurrentEvent.objectIndex = saved.objectIndex;
  g_CurrentEvent.type = saved.type;
  g_CurrentEvent.subtype = saved.subtype;
}

}  // namespace

void Event_Resolve(ResolvedHandler* handler, int32_t objectIndex, int type, int subtype) {
  handler->objectIndex = objectIndex;
  handler->type = type;
  handler->subtype = subtype;
  // The version is stored even when no handler is found, so a miss also stays settled until the
  // tables change.
  handler->version = g_EventTableVersion;
  handler->owner = objectIndex;
  handler->event = Event_FindHandler(objectIndex, type, subtype, &handler->owner);
}

CEvent* Event_Current(ResolvedHandler* handler) {
  if (handler->version != g_EventTableVersion)
    Event_Resolve(handler, handler->objectIndex, handler->type, handler->subtype);
  return handler->event;
}

void PerformResolvedEvent(CInstance* self, CInstance* other, ResolvedHandler* handler) {
  // Event_Current must run before handler->owner is read, since it may resolve again and rewrite
  // the owner. No room-change filter applies here, so the caller checks for that.
  if (CEvent* event = Event_Current(handler))
    RunHandler(self, other, event, handler->owner, handler->type, handler->subtype);
}

void PerformEvent(CInstance* self, CInstance* other, int32_t objectIndex, int type, int subtype) {
  int32_t owner = objectIndex;
  if (CEvent* event = Event_FindHandler(objectIndex, type, subtype, &owner))
    RunHandler(self, other, event, owner, type, subtype);
}

void PerformEventObject(CInstance* self, CInstance* other, int32_t objectIndex, int type, int subtype) {
  if (!PassesRoomChangeFilter(self, type)) return;
  PerformEvent(self, other, objectIndex, type, subtype);
}

void PerformEventInstance(CInstance* self, CInstance* other, int type, int subtype) {
  if (!self) return;
  PerformEventObject(self, other, self->object_index, type, subtype);
}

void PerformEventAll(int type, int subtype) {
  CGameRoom* room = Run_CurrentRoom();
  if (Run_RoomChangePending() || !room) return;
  for (CInstance* in = room->active.first; in;) {
    // The next link is read before the handler runs, so the walk does not depend on this
    // instance's links afterwards.
    CInstance* next = in->depth_next;
    // The filter is asked again for each instance because an earlier handler in this walk may have
    // requested a room change.
    if (in->IsLive() && PassesRoomChangeFilter(in, type)) PerformEvent(in, in, in->object_index, type, subtype);
    in = next;
  }
}

void TimeLine_PerformMoment(CInstance* self, CInstance* other, int32_t timeline, int32_t moment) {
  if (Run_RoomChangePending()) return;
  CTimeLine* line = TimeLine_Get(timeline);
  if (!line) return;
  CEvent* event = line->GetMomentEvent(moment);
  int32_t script = line->GetMomentScript(moment);
  // A moment's event takes precedence and its script is used only without one; a moment with
  // neither does nothing.
  if (!event && script < 0) return;
  const CurrentEventInfo saved = g_CurrentEvent;
  // During a moment the object index holds the timeline's index, and the subtype holds the
  // moment's time rather than its position: moment 3 at time 90 reports 90.
  g_CurrentEvent.objectIndex = timeline;
  g_CurrentEvent.type = EV_TIMELINE;
  g_CurrentEvent.subtype = line->GetMomentTime(moment);
  if (event) {
    event->Execute(self, other);
  } else {
    // The script's return value is not used, but it still has to be released.
    ScriptValue result;
    ScriptValue_InitUndefined(&result);
    ScriptTable_Execute(script, self, other, 0, &result, nullptr);
    ScriptValue_Release(&result);
  }
  g_CurrentEvent.objectIndex = saved.objectIndex;
  g_CurrentEvent.type = saved.type;
  g_CurrentEvent.subtype = saved.subtype;
}

int32_t Event_NestingDepth() { return g_Depth; }
