// An object resource: the defaults its instances copy, its parent, its event handlers
// by type and subtype, and the lists of its live instances.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>
#include "gamedata/container_view.h"
#include "room/event.h"

class CInstance;

constexpr int EVENT_TYPE_COUNT = 12;
constexpr int EVENT_COLLISION = 4;
constexpr uint32_t OBJECT_FLAG_SOLID = 1, OBJECT_FLAG_VISIBLE = 2, OBJECT_FLAG_PERSISTENT = 4, OBJECT_FLAG_TREE = 0x10;

class CGameObject {
 public:
  explicit CGameObject(int32_t index) : index_(index) {}
  virtual ~CGameObject() = default;

  // Fills the object from its OBJT entry; false (load failure recorded) on a bad entry.
  bool LoadFromChunk(const ContainerView& c, uint32_t entry);
  void Clear();
  void SetName(const char* text) { name_ = text ? text : ""; }
  const char* GetName() const { return name_.c_str(); }
  int32_t GetIndex() const { return index_; }

  // The object's own handler for (type, subtype), or null. Type above 11 or a negative
  // subtype is the fatal "Invalid event argument".
  CEvent* GetEvent(int type, int subtype) const;
  // True when this object or an ancestor has a handler for exactly (type, subtype).
  bool HasEvent(int type, int subtype) const;
  // True when `index` is the parent or a further ancestor.
  bool IsDescendantOf(int32_t index) const;
  // Number of subtype slots of one event type (highest subtype + 1).
  int32_t SlotCount(int type) const;
  // The handlers of an event type in subtype order: {subtype, event}.
  std::vector<std::pair<int32_t, const CEvent*>> Handlers(int type) const;
  // Binds every handler to its code, with the current event set to each in turn; false at the
  // first failure.
  bool PrepareEvents();
  // Installs a handler (replacing one already there).
  void SetEvent(int type, int subtype, std::unique_ptr<CEvent> event);

  void AddInstance(CInstance* instance);
  // Takes the instance out of this object's lists and its ancestors'; one already taken out with
  // others (RemoveLeaving) is left alone.
  void RemoveInstance(CInstance* instance);
  // Takes every instance of `leaving` out of its object's lists and its ancestors', in one pass
  // over each list they are in, and marks each as gone from them: a room deleting many instances
  // at once (its end, or the destroyed ones of a frame) pays for each list once, not once per
  // instance. The order of the instances left in every list is kept. Only for instances deleted
  // straight after.
  static void RemoveLeaving(const std::vector<CInstance*>& leaving);
  void ClearInstanceLists();
  const std::vector<CInstance*>& OwnInstances() const { return ownInstances_; }
  const std::vector<CInstance*>& AllInstances() const { return allInstances_; }

  uint32_t flags = OBJECT_FLAG_VISIBLE | OBJECT_FLAG_TREE;
  int32_t spriteIndex = -1;
  int32_t depth = 0;
  int32_t parentIndex = -1;
  int32_t maskIndex = -1;
  bool usesPhysics = false, sensor = false;
  int32_t shape = 0, group = 0;
  float density = 0, restitution = 0, linearDamping = 0, angularDamping = 0, friction = 0.2f;
  bool awake = true, kinematic = false;
  std::vector<std::pair<float, float>> shapePoints;
  CGameObject* parent = nullptr;

 private:
  struct Handler {
    int32_t subtype;
    std::unique_ptr<CEvent> event;
  };
  // Handlers of each type sorted by subtype: subtypes may be large (collision events name
  // object indexes), so a dense array per type is not kept.
  std::vector<Handler> events_[EVENT_TYPE_COUNT];
  int32_t slotCount_[EVENT_TYPE_COUNT] = {};
  std::string name_;
  int32_t index_;
  std::vector<CInstance*> ownInstances_, allInstances_;
  bool sweepPending_ = false;  // within RemoveLeaving: a list of this object holds a leaving instance
};

// Advanced whenever a handler, an object or a parent link changes: resolved handlers cached
// for an older value are looked up again.
extern uint32_t g_EventTableVersion;
// Set when an object's sprite word carries the data marker (bit 31 with bits 28-30 clear).
extern bool g_DataMarkerFlag;
