#include "object/instance_depth_list.h"

#include "object/instance.h"

CInstanceDepthList* g_RoomInstances = nullptr;
uint64_t g_InstanceDepthOrderVersion = 0;

CInstance* CInstanceDepthList::Insert(CInstance* instance) {
  ++g_InstanceDepthOrderVersion;
  ++count;
  if (!first) {
    first = last = instance;
    instance->depth_next = instance->depth_prev = nullptr;
  } else {
    CInstance* p = last;
    // `!(a >= b)` rather than `a < b`: a NaN depth walks the whole way, as an unordered compare does.
    while (p && !(instance->depth >= p->sorted_depth)) p = p->depth_prev;
    if (p) {
      instance->depth_prev = p;
      instance->depth_next = p->depth_next;
      if (p->depth_next) p->depth_next->depth_prev = instance; else last = instance;
      p->depth_next = instance;
    } else {
      instance->depth_prev = nullptr;
      instance->depth_next = first;
      first->depth_prev = instance;
      first = instance;
    }
  }
  instance->sorted_depth = instance->depth;
  return instance;
}

bool CInstanceDepthList::Remove(CInstance* instance) {
  ++g_InstanceDepthOrderVersion;
  if (instance->depth_prev) instance->depth_prev->depth_next = instance->depth_next; else first = instance->depth_next;
  if (instance->depth_next) instance->depth_next->depth_prev = instance->depth_prev; else last = instance->depth_prev;
  --count;
  return true;
}

void CInstanceDepthList::Append(CInstance* instance) {
  ++g_InstanceDepthOrderVersion;
  ++count;
  instance->depth_next = nullptr;
  instance->depth_prev = last;
  if (last) last->depth_next = instance; else first = instance;
  last = instance;
}
