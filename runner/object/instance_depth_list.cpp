#include "object/instance_depth_list.h"

#include <cmath>
#include <iterator>

#include "object/instance.h"

CInstanceDepthList* g_RoomInstances = nullptr;
uint64_t g_InstanceDepthOrderVersion = 0;

CInstance* CInstanceDepthList::Insert(CInstance* instance) {
  ++g_InstanceDepthOrderVersion;
  ++count;
  const float depth = instance->depth;
  // A walk from the last instance would stop at the last one whose sorted depth is at or below
  // this depth: the last-filed instance of the greatest such depth. A NaN depth compares
  // unordered with everything, walks the whole way and goes first.
  CInstance* p = nullptr;
  auto above = lastOfDepth_.end();
  if (!std::isnan(depth)) {
    above = lastOfDepth_.upper_bound(depth);
    if (above != lastOfDepth_.begin()) p = std::prev(above)->second;
  }
  if (!first) {
    first = last = instance;
    instance->depth_next = instance->depth_prev = nullptr;
  } else if (p) {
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
  instance->sorted_depth = depth;
  if (!std::isnan(depth)) lastOfDepth_.insert_or_assign(above, depth, instance);
  return instance;
}

bool CInstanceDepthList::Remove(CInstance* instance) {
  ++g_InstanceDepthOrderVersion;
  const float depth = instance->sorted_depth;
  if (!std::isnan(depth)) {
    auto it = lastOfDepth_.find(depth);
    if (it != lastOfDepth_.end() && it->second == instance) {
      // Equal depths lie side by side, so the one before is either of this depth or of none left.
      CInstance* before = instance->depth_prev;
      if (before && before->sorted_depth == depth) it->second = before; else lastOfDepth_.erase(it);
    }
  }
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
