// A room's active instances in ascending depth; equal depths keep the order of filing.
// An instance is filed in log time through the last-filed instance of each depth.
#pragma once
#include <cstdint>
#include <map>

class CInstance;

class CInstanceDepthList {
 public:
  // Files the instance after the last one whose sorted depth is at or below its depth (first when
  // none is, or when its depth is NaN); its sorted depth becomes its depth.
  CInstance* Insert(CInstance* instance);
  // Links the instance after the last one, whatever its depth (the deactivated list).
  void Append(CInstance* instance);
  // Unlinks the instance from its neighbours; the instance's own links are left as they were.
  bool Remove(CInstance* instance);

  CInstance* first = nullptr;
  CInstance* last = nullptr;
  int32_t count = 0;

 private:
  // The last-filed instance of every ordered sorted depth in the list, so filing finds its place
  // in log time rather than walking back from the last instance: the ordered depths in the list
  // ascend (NaN ones sit anywhere and never stop a walk), and equal ones lie side by side.
  std::map<float, CInstance*> lastOfDepth_;
};

// Advanced by every change of any depth list's membership or order (and by a room change), so a
// walk order taken from a list stays valid while it is unchanged.
extern uint64_t g_InstanceDepthOrderVersion;

// The current room's active instance list; null between rooms. Room entry sets it.
extern CInstanceDepthList* g_RoomInstances;
