// The walk every per-step pass makes: the objects listed for an event, each object's own
// instances in creation order, skipping instances that are not live or were made after the
// pass began.
#pragma once
#include <cstdint>
#include <vector>
#include "object/instance.h"
#include "room/event_lists.h"
#include "room/game_object.h"
#include "room/object_table.h"

// Calls act(instance) for every instance the pass reaches; `stamp` is the pass's saved counter.
template <class Act>
void Event_WalkListed(int type, int subtype, uint64_t stamp, Act act) {
  const std::vector<int32_t>& objects = EventList_Get(type, subtype);
  for (size_t o = 0; o < objects.size(); ++o) {
    CGameObject* object = ObjectTable_Get(objects[o]);
    if (!object) continue;
    // Indexes, not iterators: events may create instances, which join the end of the list.
    const std::vector<CInstance*>& instances = object->OwnInstances();
    for (size_t i = 0; i < instances.size(); ++i) {
      CInstance* in = instances[i];
      if (!in->IsLive() || in->pass_stamp > stamp) continue;
      act(in);
    }
  }
}

// Saves the pass counter and advances it; the value to compare creation stamps with.
inline uint64_t Event_BeginPass() { return g_InstancePassCounter++; }
