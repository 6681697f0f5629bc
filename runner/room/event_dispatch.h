// Event dispatch: the handler an object has for an event, found through its parents (and, for
// collisions, through the other object's parents), the nesting guard, the current-event values,
// and the wrappers that honour a pending room change or walk the whole room.
// Resolved handlers are cached; g_EventTableVersion must advance (or Object_RebuildEventLists run)
// whenever handlers or parents change.
#pragma once
#include <cstdint>

class CEvent;
class CInstance;

// Event types.
enum : int {
  EV_CREATE = 0, EV_DESTROY = 1, EV_ALARM = 2, EV_STEP = 3, EV_COLLISION = 4, EV_KEYBOARD = 5, EV_MOUSE = 6,
  EV_OTHER = 7, EV_DRAW = 8, EV_KEYPRESS = 9, EV_KEYRELEASE = 10, EV_TIMELINE = 100000,
};
// Step subtypes and the "other" subtypes the runner raises itself.
enum : int {
  EV_STEP_NORMAL = 0, EV_STEP_BEGIN = 1, EV_STEP_END = 2,
  EV_OTHER_OUTSIDE = 0, EV_OTHER_BOUNDARY = 1, EV_OTHER_GAME_START = 2, EV_OTHER_GAME_END = 3,
  EV_OTHER_ROOM_START = 4, EV_OTHER_ROOM_END = 5, EV_OTHER_NO_MORE_LIVES = 6, EV_OTHER_ANIMATION_END = 7,
  EV_OTHER_END_OF_PATH = 8, EV_OTHER_NO_MORE_HEALTH = 9, EV_OTHER_USER0 = 10, EV_OTHER_OUTSIDE_VIEW0 = 40,
  EV_OTHER_BOUNDARY_VIEW0 = 50, EV_OTHER_ANIMATION_UPDATE = 58,
};
constexpr int32_t EVENT_NESTING_LIMIT = 32;

// The handler for (type, subtype) of the object or its nearest ancestor that has one, with the
// collision rule for the other object's ancestors; *owner is the object that owns it. Resolved
// handlers are cached per object and event until the handler tables change.
CEvent* Event_FindHandler(int32_t objectIndex, int type, int subtype, int32_t* owner);
// Whether Event_FindHandler would find a handler, answered without filling its cache: sweeps
// over every event of every object (the event lists) would otherwise cache rows that no pass
// asks for again.
bool Event_HasHandler(int32_t objectIndex, int type, int subtype);
// One object's handler for one event, resolved once for a run of its instances; looked up
// again whenever the handler tables change, so it always answers as Event_FindHandler would.
struct ResolvedHandler {
  int32_t objectIndex = -1;
  int type = 0, subtype = 0;
  CEvent* event = nullptr;
  int32_t owner = -1;
  uint32_t version = 0;
};
void Event_Resolve(ResolvedHandler* handler, int32_t objectIndex, int type, int subtype);
// The handler, resolved again first when the tables changed since it was resolved.
CEvent* Event_Current(ResolvedHandler* handler);
// PerformEvent for the resolved object and event, without the lookup.
void PerformResolvedEvent(CInstance* self, CInstance* other, ResolvedHandler* handler);
// Runs the handler with self and other (nothing when none); more than 32 nested events is fatal.
void PerformEvent(CInstance* self, CInstance* other, int32_t objectIndex, int type, int subtype);
// PerformEvent unless a room change is pending, when only create, destroy, alarm and other
// events run, and only for persistent instances or in a persistent room.
void PerformEventObject(CInstance* self, CInstance* other, int32_t objectIndex, int type, int subtype);
// PerformEventObject with the instance's own object; nothing for a null instance.
void PerformEventInstance(CInstance* self, CInstance* other, int type, int subtype);
// The event on every live instance of the current room, in depth order (nothing while a room
// change is pending).
void PerformEventAll(int type, int subtype);
// Runs moment `moment` of timeline `timeline` (event_type 100000, event_number its time).
void TimeLine_PerformMoment(CInstance* self, CInstance* other, int32_t timeline, int32_t moment);
// PerformEvent calls in progress.
int32_t Event_NestingDepth();
