// A room's active instances in ascending depth; equal depths keep the order of filing.
#pragma once
#include <cstdint>

class CInstance;

class CInstanceDepthList {
 public:
  // Files the instance at its depth, walking from the deepest end; its sorted depth becomes its depth.
  CInstance* Insert(CInstance* instance);
  // Unlinks the instance from its neighbours; the instance's own links are left as they were.
  bool Remove(CInstance* instance);

  CInstance* first = nullptr;
  CInstance* last = nullptr;
  int32_t count = 0;
};

// The current room's active instance list; null between rooms. Room entry sets it.
extern CInstanceDepthList* g_RoomInstances;
