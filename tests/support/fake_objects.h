// A stand-in for the object resources and a room, so instance, variable and with-statement code
// can be tested without the game data: objects with parents and instance lists, and a room list.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "object/instance_depth_list.h"
#include "object/object_resource_fwd.h"

class CInstance;

// While alive: fake object operations are installed, g_RoomInstances points at `room`, and the
// id map and pending lists belong to the test. Destruction deletes every object and every
// instance made through it and restores the previous state.
class FakeObjectWorld {
 public:
  explicit FakeObjectWorld(int32_t instanceVariableCount = 16);
  ~FakeObjectWorld();
  FakeObjectWorld(const FakeObjectWorld&) = delete;
  FakeObjectWorld& operator=(const FakeObjectWorld&) = delete;

  // An object resource filed under `index`; parent -1 for none (a parent must be added first).
  CGameObject* AddObject(int32_t index, const char* name, int32_t parent = -1,
                         ObjectInstanceDefaults defaults = {-1, -1, 0.0f, 2});
  // A new instance of the object with the next id (100001 on), in the id map, its object's lists and the room.
  CInstance* Create(int32_t objectIndex, float x = 0.0f, float y = 0.0f);
  // Takes the instance out of the room list and the id map and deletes it.
  void Destroy(CInstance* instance);
  // Every instance made through it and not yet deleted, in the order made.
  const std::vector<CInstance*>& Made() const { return instances_; }
  // Ids of the instances on the object's own-and-descendants list, in list order.
  std::vector<int32_t> ListedIds(int32_t objectIndex) const;

  CInstanceDepthList room;
  int32_t lastId = 100000;

 private:
  std::vector<CInstance*> instances_;
  ObjectResourceOps savedOps_;
  CInstanceDepthList* savedRoom_;
  int32_t savedVariableCount_;
};
