#include "object/instance.h"

#include <cmath>
#include <vector>

#include "object/instance_depth_list.h"
#include "object/instance_services.h"
#include "object/object_resource_fwd.h"
#include "object/pending_instances.h"
#include "object/script_object_table.h"

uint64_t g_InstancePassCounter = 0;
bool g_TruncateBoundingBoxes = false;

namespace {

// The nearest integer when within 0.0001 of it.
double Snap(double v) {
  double r = std::round(v);
  return std::fabs(v - r) < 0.0001 ? r : v;
}

double Radians(double degrees) { return degrees * PI_SINGLE / 180.0; }

// By object index, the property-map capacity the instances of the object last reached: the
// capacity a new one starts with. Only the first kObjectsHinted objects are remembered, and no
// capacity beyond kLargestHint, so that one instance laden with variables does not make every
// later one of its object start with a map that large.
constexpr int32_t kObjectsHinted = 1 << 16;
constexpr int32_t kLargestHint = 1024;
std::vector<int32_t> g_MapCapacityHints;

int32_t MapCapacityHint(int32_t objectIndex) {
  if (objectIndex < 0 || objectIndex >= static_cast<int32_t>(g_MapCapacityHints.size())) return 8;
  return g_MapCapacityHints[static_cast<size_t>(objectIndex)];
}

void NoteMapCapacity(int32_t objectIndex, const CObjectPropertyMap* map) {
  if (!map || objectIndex < 0 || objectIndex >= kObjectsHinted) return;
  if (objectIndex >= static_cast<int32_t>(g_MapCapacityHints.size()))
    g_MapCapacityHints.resize(static_cast<size_t>(objectIndex) + 1, 8);
  int32_t& hint = g_MapCapacityHints[static_cast<size_t>(objectIndex)];
  hint = map->capacity > kLargestHint ? kLargestHint : map->capacity;
}

}  // namespace

void InstanceLink_Reset(InstanceLink* link, CInstance* instance) {
  link->next = link->previous = link;
  link->owner = nullptr;
  link->instance = instance;
}

CInstance::CInstance(float nx, float ny, int32_t newId, int32_t objectIndex, bool addToObjectLists)
    : LMObjectBase(g_InstanceVariableCount, KIND_UNSET) {
  for (auto& link : tree_links) InstanceLink_Reset(&link, this);
  InstanceLink_Reset(&with_link, this);
  pass_stamp = g_InstancePassCounter;
  for (int32_t& a : alarm) a = -1;
  SetObject(objectIndex, addToObjectLists);
  x = xstart = xprevious = nx;
  y = ystart = yprevious = ny;
  id = newId;
  tableIndex = ObjectTable_Add(this);
  objectKind = OBJECT_KIND_INSTANCE;
  firstMapCapacity = MapCapacityHint(objectIndex);
}

CInstance::~CInstance() {
  // Some instances are deleted without passing through a room (a creation code's stand-in, the
  // layer scripts' instance): none may stay on a pending list for the next step to move.
  PtrArray_Remove(&g_PendingDepthChanges, this);
  PtrArray_Remove(&g_PendingObjectChanges, this);
  PtrArray_Remove(&g_PendingActivations, this);
  NoteMapCapacity(object_index, propertyMap);
  if (object && g_ObjectResourceOps.removeInstance) g_ObjectResourceOps.removeInstance(object, this);
  object = nullptr;
  g_InstanceServices.releaseAttachments(this);
  physics_body = nullptr;
  g_InstanceServices.releaseSkeleton(this);
  skeleton = nullptr;
  ObjectTable_Remove(this);
  g_InstanceServices.collisionTreeRemove(this);
}

void CInstance::MarkBoxDirty() {
  bbox_dirty = 1;
  g_InstanceServices.markCollisionDirty(this);
}

void CInstance::TakeObjectDefaults() {
  ObjectInstanceDefaults d{};
  g_ObjectResourceOps.instanceDefaults(object, &d);
  mask_index = d.maskIndex;
  depth = d.depth;
  solid = d.flags & 1u;
  visible = (d.flags >> 1) & 1u;
  persistent = (d.flags >> 2) & 1u;
  SetSpriteIndex(d.spriteIndex);
}

void CInstance::SetObject(int32_t objectIndex, bool addToObjectLists) {
  object_index = objectIndex;
  if (object) {
    g_ObjectResourceOps.removeInstance(object, this);
    object = nullptr;
  }
  if (object_index == -1) object_index = 0;
  object = ObjectResource_Lookup(objectIndex);
  if (!object) return;
  if (addToObjectLists) g_ObjectResourceOps.addInstance(object, this);
  TakeObjectDefaults();
  MarkBoxDirty();
}

void CInstance::ChangeObject(int32_t objectIndex) {
  // Pending since the last UpdateActiveLists already: previous_object keeps the lists it is on.
  bool pending = false;
  for (int32_t i = 0; i < g_PendingObjectChanges.count; ++i)
    if (g_PendingObjectChanges.items[i] == this) pending = true;
  PtrArray_AddUnique(&g_PendingObjectChanges, this);
  if (!pending) previous_object = object;
  object_index = objectIndex;
  object = ObjectResource_Lookup(objectIndex);
  if (!object) return;
  TakeObjectDefaults();
  PtrArray_AddUnique(&g_PendingDepthChanges, this);
  g_InstanceServices.physicsObjectChanged(this);
  MarkBoxDirty();
}

void CInstance::RefreshObjectLinks() {
  if (previous_object) g_ObjectResourceOps.removeInstance(previous_object, this);
  previous_object = nullptr;
  // An instance on the room's deactivated list is in no object list and no depth list position.
  if (in_deactivated_list) return;
  if (object) g_ObjectResourceOps.addInstance(object, this);
  if (!deactivated && g_RoomInstances) {
    g_RoomInstances->Remove(this);
    g_RoomInstances->Insert(this);
  }
}

void CInstance::SetSpriteIndex(int32_t sprite) {
  sprite_index = sprite;
  SpriteCollisionInfo info{};
  int32_t frames = 0;
  if (g_InstanceServices.spriteInfo(sprite, this, &info)) {
    g_InstanceServices.spriteChanged(this);
    frames = info.frameCount;
  }
  if (std::trunc(image_index) >= static_cast<float>(frames)) image_index = 0.0f;
  MarkBoxDirty();
}

void CInstance::SetMaskIndex(int32_t mask) {
  if (mask == mask_index) return;
  mask_index = mask;
  MarkBoxDirty();
}

void CInstance::SetImageXScale(float v) {
  if (v == image_xscale) return;
  image_xscale = v;
  MarkBoxDirty();
}

void CInstance::SetImageYScale(float v) {
  if (v == image_yscale) return;
  image_yscale = v;
  MarkBoxDirty();
}

void CInstance::SetImageAngle(float v) {
  if (v == image_angle) return;
  image_angle = v;
  MarkBoxDirty();
}

void CInstance::SetPosition(float nx, float ny) {
  if (nx == x && ny == y) return;
  x = nx;
  y = ny;
  MarkBoxDirty();
}

void CInstance::UpdateHVSpeed() {
  double a = Radians(direction);
  hspeed = static_cast<float>(Snap(speed * std::cos(a)));
  vspeed = static_cast<float>(Snap(-speed * std::sin(a)));
  MarkBoxDirty();
}

void CInstance::UpdateDirectionSpeed() {
  double d;
  if (hspeed == 0.0f) {
    d = vspeed > 0.0f ? 270.0 : vspeed < 0.0f ? 90.0 : 0.0;
  } else {
    double a = std::atan2(static_cast<double>(vspeed), static_cast<double>(hspeed)) * 180.0 / PI_SINGLE;
    d = a <= 0.0 ? -a : 360.0 - a;
  }
  direction = static_cast<float>(std::fmod(Snap(d), 360.0));
  speed =
      static_cast<float>(Snap(std::sqrt(static_cast<double>(hspeed) * hspeed + static_cast<double>(vspeed) * vspeed)));
  MarkBoxDirty();
}

void CInstance::SetDirection(float d) {
  double v = d;
  // A direction that is not a finite number counts as 0; huge ones are reduced in one step so the
  // loops below stay short.
  if (!std::isfinite(v)) v = 0.0;
  if (std::fabs(v) > 1e6) v = std::fmod(v, 360.0);
  while (v < 0.0) v += 360.0;
  while (v > 360.0) v -= 360.0;
  direction = static_cast<float>(std::fmod(v, 360.0));
  UpdateHVSpeed();
}

void CInstance::SetSpeed(float s) {
  if (s == speed) return;
  speed = s;
  UpdateHVSpeed();
}

void CInstance::SetHSpeed(float h) {
  if (h == hspeed) return;
  hspeed = h;
  UpdateDirectionSpeed();
}

void CInstance::SetVSpeed(float v) {
  if (v == vspeed) return;
  vspeed = v;
  UpdateDirectionSpeed();
}

void CInstance::AddMotion(float d, float s) {
  double a = Radians(d);
  hspeed = static_cast<float>(hspeed + std::cos(a) * s);
  vspeed = static_cast<float>(vspeed - std::sin(a) * s);
  UpdateDirectionSpeed();
}

void CInstance::ApplyFrictionGravity() {
  if (friction != 0.0f) {
    float next = speed > 0.0f ? speed - friction : speed + friction;
    if (speed != 0.0f) {
      // Crossing zero stops the instance rather than reversing it.
      if ((speed > 0.0f && next < 0.0f) || (speed < 0.0f && next > 0.0f)) next = 0.0f;
      speed = next;
      UpdateHVSpeed();
    }
  }
  if (gravity != 0.0f) AddMotion(gravity_direction, gravity);
}

void CInstance::SetPathPosition(float p) { path_position = p < 0.0f ? 0.0f : p > 1.0f ? 1.0f : p; }

void CInstance::SetPathPositionPrevious(float p) { path_positionprevious = p < 0.0f ? 0.0f : p > 1.0f ? 1.0f : p; }

CSpinePose* CInstance::GetSkeleton() { return g_InstanceServices.getSkeleton(this); }

int32_t CInstance::GetImageNumber() const {
  SpriteCollisionInfo info{};
  return g_InstanceServices.spriteInfo(sprite_index, this, &info) ? info.frameCount : 0;
}
