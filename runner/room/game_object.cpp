/*
 * Builds an object resource from its container entry, finds the handler that it or an ancestor has
 * for an event, and tracks which instances belong to it. LoadFromChunk hands its events to
 * SetEvent, which keeps each type's list sorted for the binary search in GetEvent; PrepareEvents
 * compiles them afterwards. Event queries climb through parentIndex and the object table, while
 * the instance lists climb through the parent pointer, so the two links have to agree. Clear and
 * SetEvent advance g_EventTableVersion, which tells holders of cached handlers to look them up
 * again.
 */
#include "room/game_object.h"

#include <algorithm>

#include "gamedata/game_data.h"
#include "object/instance.h"
#include "core/run_error.h"
#include "room/object_table.h"

bool g_DataMarkerFlag = false;
uint32_t g_EventTableVersion = 0;

// Only the object's own instance lists are emptied here; an ancestor's allInstances_ still holds
// whatever was added through this object. The index is kept, since it is the object's identity.
void CGameObject::Clear() {
  ++g_EventTableVersion;
  flags = OBJECT_FLAG_VISIBLE | OBJECT_FLAG_TREE;
  spriteIndex = parentIndex = maskIndex = -1;
  depth = 0;
  parent = nullptr;
  name_.clear();
  for (int t = 0; t < EVENT_TYPE_COUNT; ++t) {
    events_[t].clear();
    slotCount_[t] = 0;
  }
  ClearInstanceLists();
}

bool CGameObject::LoadFromChunk(const ContainerView& c, uint32_t entry) {
  const bool physics = g_GameData.version > 5, late = g_GameData.version >= 9;
  // The 80 bytes reach past the friction, awake and kinematic words at offsets 68 to 79. Entries
  // before version 9 lack those words, and their shape points start at 68 instead.
  const uint32_t fixed = !physics ? 32 : 80;
  if (!c.Has(entry, fixed)) return GameData_Fail("OBJT: entry of object %d lies outside the container", index_);
  const uint8_t* e = c.At(entry);
  uint32_t sprite = ReadU32At(e + 4);
  // Bit 31 is a marker only while bits 28 to 30 are clear. So 0x80000005 sets the flag and gives
  // sprite 5, while 0xFFFFFFFF skips this block and stays -1, no sprite.
  if ((sprite & 0x70000000u) == 0) {
    if (sprite & 0x80000000u) g_DataMarkerFlag = true;
    sprite &= 0x7FFFFFFFu;
  }
  spriteIndex = static_cast<int32_t>(sprite);
  flags = OBJECT_FLAG_TREE;
  if (ReadU32At(e + 8)) flags |= OBJECT_FLAG_VISIBLE;
  if (ReadU32At(e + 12)) flags |= OBJECT_FLAG_SOLID;
  depth = ReadI32At(e + 16);
  if (ReadU32At(e + 20)) flags |= OBJECT_FLAG_PERSISTENT;
  parentIndex = ReadI32At(e + 24);
  maskIndex = ReadI32At(e + 28);
  // Offsets are summed in 64 bits, so a large entry offset plus a large count cannot wrap round
  // and pass the bounds checks below.
  uint64_t at = uint64_t(entry) + 32;
  if (physics) {
    usesPhysics = ReadU32At(e + 32) != 0;
    sensor = ReadU32At(e + 36) != 0;
    shape = ReadI32At(e + 40);
    density = ReadF32At(e + 44);
    restitution = ReadF32At(e + 48);
    group = ReadI32At(e + 52);
    linearDamping = ReadF32At(e + 56);
    angularDamping = ReadF32At(e + 60);
    int32_t points = ReadI32At(e + 64);
    if (late) {
      friction = ReadF32At(e + 68);
      awake = ReadU32At(e + 72) != 0;
      kinematic = ReadU32At(e + 76) != 0;
      at = uint64_t(entry) + 80;
    } else {
      at = uint64_t(entry) + 68;
    }
    // The negative test must come first: cast to uint64_t, a negative count would turn into a huge
    // one. The resize below relies on the count having passed both tests.
    if (points < 0 || !c.Has(at, uint64_t(points) * 8))
      return GameData_Fail("OBJT: %d shape points of object %d run past the container", points, index_);
    shapePoints.resize(points);
    for (int32_t k = 0; k < points; ++k)
      shapePoints[k] = {ReadF32At(c.At(at + 8 * k)), ReadF32At(c.At(at + 8 * k + 4))};
    at += uint64_t(points) * 8;
  }
  uint32_t types;
  if (!c.U32(at, &types) || !c.Has(at + 4, uint64_t(types) * 4))
    return GameData_Fail("OBJT: event table of object %d runs past the container", index_);
  // The handler table has twelve types; further ones are not read.
  for (uint32_t t = 0; t < types && t < EVENT_TYPE_COUNT; ++t) {
    uint32_t list = ReadU32At(c.At(at + 4 + 4 * t)), count;
    if (!c.List(list, uint64_t(c.size) - list, &count))
      return GameData_Fail("OBJT: event list %u of object %d runs past the container", t, index_);
    for (uint32_t k = 0; k < count; ++k) {
      uint32_t eventEntry = ReadU32At(c.At(uint64_t(list) + 4 + 4 * k));
      int32_t subtype;
      if (!Event_ReadSubtype(c, eventEntry, &subtype))
        return GameData_Fail("OBJT: event entry of object %d outside the container", index_);
      // GetEvent treats a negative subtype as a fatal argument, so such a handler could not be
      // looked up.
      if (subtype < 0) return GameData_Fail("OBJT: negative event subtype %d in object %d", subtype, index_);
      auto event = std::make_unique<CEvent>();
      if (!event->LoadFromChunk(c, eventEntry, "OBJT")) return false;
      SetEvent(static_cast<int>(t), subtype, std::move(event));
    }
  }
  return true;
}

// Finds the first handler whose subtype is not lower, then replaces its event or inserts before
// it, which keeps the order that GetEvent's search needs. With subtypes 2 and 9 present, 7 goes
// between them and the slot count stays 10. The type is not checked here, so the caller must pass
// 0 to 11.
void CGameObject::SetEvent(int type, int subtype, std::unique_ptr<CEvent> event) {
  ++g_EventTableVersion;
  auto& list = events_[type];
  auto it = std::lower_bound(list.begin(), list.end(), subtype,
                             [](const Handler& h, int32_t s) { return h.subtype < s; });
  if (it != list.end() && it->subtype == subtype)
    it->event = std::move(event);
  else
    list.insert(it, Handler{subtype, std::move(event)});
  slotCount_[type] = std::max(slotCount_[type], subtype + 1);
}

bool CGameObject::PrepareEvents() {
  for (int t = 0; t < EVENT_TYPE_COUNT; ++t) {
    for (Handler& h : events_[t]) {
      // Set before Compile so that code run during compilation can tell which handler is being
      // bound. The last values stay in place after the loop.
      g_CurrentEvent.type = t;
      g_CurrentEvent.subtype = h.subtype;
      if (h.event && !h.event->Compile()) return false;
    }
  }
  return true;
}

// The event pointers are borrowed from the object: replacing a handler or clearing the object
// makes them dangle. An invalid type gives an empty list, without the error GetEvent raises.
std::vector<std::pair<int32_t, const CEvent*>> CGameObject::Handlers(int type) const {
  std::vector<std::pair<int32_t, const CEvent*>> out;
  if (type < 0 || type >= EVENT_TYPE_COUNT) return out;
  for (const Handler& h : events_[type])
    if (h.event) out.emplace_back(h.subtype, h.event.get());
  std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return out;
}

int32_t CGameObject::SlotCount(int type) const {
  return type >= 0 && type < EVENT_TYPE_COUNT ? slotCount_[type] : 0;
}

CEvent* CGameObject::GetEvent(int type, int subtype) const {
  if (type < 0 || type >= EVENT_TYPE_COUNT || subtype < 0) {
    RunError_Report("Invalid event argument", true);
    return nullptr;
  }
  const auto& list = events_[type];
  auto it = std::lower_bound(list.begin(), list.end(), subtype,
                             [](const Handler& h, int32_t s) { return h.subtype < s; });
  // A handler whose event has hasName unset counts as absent, so HasEvent goes on to the parent in
  // that case.
  if (it == list.end() || it->subtype != subtype || !it->event || !it->event->hasName) return nullptr;
  return it->event.get();
}

bool CGameObject::HasEvent(int type, int subtype) const {
  // Tested here first because GetEvent would report a fatal error for the same arguments.
  if (type < 0 || type >= EVENT_TYPE_COUNT || subtype < 0) return false;
  // The load refuses parent cycles; the step bound keeps objects changed at run time safe.
  const CGameObject* o = this;
  for (int steps = 0; o && steps <= ObjectTable_Count(); ++steps) {
    if (o->GetEvent(type, subtype)) return true;
    if (o->parentIndex < 0) break;
    o = ObjectTable_Get(o->parentIndex);
  }
  return false;
}

// The index is compared before the parent is looked up, so a direct parent matches even when the
// table has no object for it. The climb starts at the parent, so an object is not its own
// descendant unless the links form a cycle.
bool CGameObject::IsDescendantOf(int32_t index) const {
  const CGameObject* o = this;
  for (int steps = 0; steps <= ObjectTable_Count(); ++steps) {
    if (o->parentIndex < 0) return false;
    if (o->parentIndex == index) return true;
    o = ObjectTable_Get(o->parentIndex);
    if (!o) return false;
  }
  return false;
}

// The instance enters allInstances_ of this object and its ancestors, but ownInstances_ of this
// one alone. The parent pointers must already be set, and must be the same at removal, or an
// ancestor keeps a stale pointer.
void CGameObject::AddInstance(CInstance* instance) {
  ownInstances_.push_back(instance);
  int steps = 0;
  for (CGameObject* o = this; o && steps <= ObjectTable_Count(); o = o->parent, ++steps)
    o->allInstances_.push_back(instance);
}

void CGameObject::RemoveInstance(CInstance* instance) {
  if (instance->left_object_lists) return;
  auto drop = [instance](std::vector<CInstance*>& list) {
    auto it = std::find(list.begin(), list.end(), instance);
    if (it != list.end()) list.erase(it);
  };
  drop(ownInstances_);
  int steps = 0;
  for (CGameObject* o = this; o && steps <= ObjectTable_Count(); o = o->parent, ++steps) drop(o->allInstances_);
}

void CGameObject::RemoveLeaving(const std::vector<CInstance*>& leaving) {
  std::vector<CGameObject*> touched;
  for (CInstance* instance : leaving) {
    if (instance->left_object_lists || !instance->object) continue;
    // Marked while collecting, so an instance listed twice in `leaving` is handled once, and the
    // sweep below can recognise it by this flag alone.
    instance->left_object_lists = 1;
    int steps = 0;
    for (CGameObject* o = instance->object; o && steps <= ObjectTable_Count(); o = o->parent, ++steps) {
      // Siblings share ancestors; the flag puts each object into `touched` once, so its lists are
      // swept once however many instances leave them.
      if (o->sweepPending_) continue;
      o->sweepPending_ = true;
      touched.push_back(o);
    }
  }
  const auto gone = [](const CInstance* instance) { return instance->left_object_lists != 0; };
  for (CGameObject* o : touched) {
    std::erase_if(o->ownInstances_, gone);
    std::erase_if(o->allInstances_, gone);
    o->sweepPending_ = false;
  }
}

void CGameObject::ClearInstanceLists() {
  ownInstances_.clear();
  allInstances_.clear();
}
