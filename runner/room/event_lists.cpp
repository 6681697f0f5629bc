/*
 * Keeps, for each listed event type and subtype, the objects that respond to it, so that passes
 * need not visit the others. A rebuild advances the table version, empties the lists and asks
 * Event_HasHandler about each existing object; the passes then read the result by reference
 * through EventList_Get.
 */
#include "room/event_lists.h"

#include "room/event_dispatch.h"
#include "room/game_object.h"
#include "room/object_table.h"

namespace {

constexpr int kSubtypes = 256;
std::vector<int32_t> g_Lists[EVENT_TYPE_COUNT][kSubtypes];
const std::vector<int32_t> g_Empty;

// The highest subtype that has a list for each type; -1 for none.
int LastListedSubtype(int type) {
  switch (type) {
    case EV_CREATE:
    case EV_DESTROY:
    case EV_DRAW: return 0;
    case EV_ALARM: return 12;
    case EV_STEP: return 16;
    case EV_KEYBOARD:
    case EV_MOUSE:
    case EV_OTHER:
    case EV_KEYPRESS:
    case EV_KEYRELEASE: return 128;
    default: return -1;
  }
}

}  // namespace

// The reference points into static storage and stays valid across a rebuild, but its contents
// change, so walkers must test the size again on each round.
const std::vector<int32_t>& EventList_Get(int type, int subtype) {
  if (type < 0 || type >= EVENT_TYPE_COUNT || subtype < 0 || subtype > LastListedSubtype(type)) return g_Empty;
  return g_Lists[type][subtype];
}

void EventList_Clear() {
  for (auto& row : g_Lists)
    for (auto& list : row) list.clear();
}

void Object_RebuildEventLists() {
  // Advancing the version also makes cached and resolved handlers look themselves up again.
  ++g_EventTableVersion;
  EventList_Clear();
  const int count = ObjectTable_Count();
  for (int type = 0; type < EVENT_TYPE_COUNT; ++type) {
    // For a type without lists this is -1, so the inner loop never runs.
    const int last = LastListedSubtype(type);
    for (int subtype = 0; subtype <= last; ++subtype) {
      std::vector<int32_t>& list = g_Lists[type][subtype];
      for (int32_t index = 0; index < count; ++index) {
        if (!ObjectTable_Exists(index)) continue;
        if (Event_HasHandler(index, type, subtype)) list.push_back(index);
      }
    }
  }
}
