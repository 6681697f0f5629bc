/*
 * Answers which instance a point, shape or displaced instance touches, and how far apart boxes
 * are. Most lookups go through FindFirst, which turns a target into candidates and stops at the
 * first live one that passes the caller's test. Placement questions move self with AtPlace, test
 * there and move it back, so self is changed only during the call. Place_Free, Place_Empty and the
 * two Position commands that alter instances walk the room list directly instead.
 */
#include "room/collision_queries.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "object/instance.h"
#include "object/instance_depth_list.h"
#include "object/instance_id_map.h"
#include "object/object_resource_fwd.h"
#include "room/instance_collision.h"
#include "room/instance_commands.h"

namespace {

constexpr int32_t kAll = -3;

CInstance* FirstInRoom() { return g_RoomInstances ? g_RoomInstances->first : nullptr; }

// The first live candidate of the target that passes `test`; self is skipped when notme.
template <class Test>
CInstance* FindFirst(CInstance* self, int32_t target, bool notme, Test test) {
  // The three kinds of target are told apart by value alone: -3 walks the room, INSTANCE_ID_BASE
  // and above is one instance id, and 0 up to that base is an object index. Other negative values
  // find nothing, so callers that accept -1 or -2 must run Replace first.
  if (target == kAll) {
    for (CInstance* in = FirstInRoom(); in; in = in->depth_next)
      if (!(notme && in == self) && in->IsLive() && test(in)) return in;
    return nullptr;
  }
  if (target >= INSTANCE_ID_BASE) {
    if (notme && self && self->id == target) return nullptr;
    CInstance* in = InstanceTable_Lookup(target);
    return in && in->IsLive() && test(in) ? in : nullptr;
  }
  if (target < 0) return nullptr;
  CGameObject* object = ObjectResource_Lookup(target);
  if (!object) return nullptr;
  size_t count = 0;
  CInstance* const* list = g_ObjectResourceOps.instances(object, &count);
  // The list ends at count or at its first null entry, whichever comes first.
  for (size_t i = 0; i < count && list[i]; ++i)
    if (!(notme && list[i] == self) && list[i]->IsLive() && test(list[i])) return list[i];
  return nullptr;
}

// Self moved to (x, y) for the length of `body`, then put back.
template <class Body>
auto AtPlace(CInstance* self, float x, float y, Body body) {
  // Self must not be null. The result is held by value until self is back, so body may return
  // early, but it must not leave self moved or destroyed.
  const float oldX = self->x, oldY = self->y;
  self->SetPosition(x, y);
  auto result = body();
  self->SetPosition(oldX, oldY);
  return result;
}

// place_free and place_empty walk the active list itself: instances deactivated in this step are
// still met until the next list update; destroyed ones never are.
bool MeetsNothing(CInstance* self, float x, float y, bool solidOnly) {
  return AtPlace(self, x, y, [&] {
    for (CInstance* in = FirstInRoom(); in; in = in->depth_next) {
      if (solidOnly && !in->solid) continue;
      // The walk does not skip self, so the answer relies on Collision_Instance never matching an
      // instance with itself.
      if (Collision_Instance(in, self, true)) return false;
    }
    return true;
  });
}

// Turns -1 and -2 into instance ids. A missing self or other gives -4, which FindFirst treats like
// other unknown negatives: no match.
int32_t Replace(CInstance* self, CInstance* other, int32_t target) {
  if (target == -1) return self ? self->id : -4;
  if (target == -2) return other ? other->id : -4;
  return target;
}

}  // namespace

CInstance* Collision_FindPoint(CInstance* self, float x, float y, int32_t target, bool precise, bool notme) {
  return FindFirst(self, target, notme, [&](CInstance* in) { return Instance_CollisionPoint(in, x, y, precise); });
}

CInstance* Collision_FindRectangle(CInstance* self, float x1, float y1, float x2, float y2, int32_t target,
                                   bool precise, bool notme) {
  return FindFirst(self, target, notme,
                   [&](CInstance* in) { return Instance_CollisionRectangle(in, x1, y1, x2, y2, precise); });
}

CInstance* Collision_FindCircle(CInstance* self, float xc, float yc, float r, int32_t target, bool precise,
                                bool notme) {
  return Collision_FindEllipse(self, xc - r, yc - r, xc + r, yc + r, target, precise, notme);
}

CInstance* Collision_FindEllipse(CInstance* self, float x1, float y1, float x2, float y2, int32_t target,
                                 bool precise, bool notme) {
  return FindFirst(self, target, notme,
                   [&](CInstance* in) { return Instance_CollisionEllipse(in, x1, y1, x2, y2, precise); });
}

CInstance* Collision_FindLine(CInstance* self, float x1, float y1, float x2, float y2, int32_t target, bool precise,
                              bool notme) {
  return FindFirst(self, target, notme,
                   [&](CInstance* in) { return Instance_CollisionLine(in, x1, y1, x2, y2, precise); });
}

// Self is not excluded (notme is false), so an instance standing on the point can find itself.
CInstance* Instance_Position(CInstance* self, float x, float y, int32_t target) {
  return Collision_FindPoint(self, x, y, target, true, false);
}

CInstance* Instance_Place(CInstance* self, float x, float y, int32_t target) {
  // Without self there is nothing to place, so Place_Meeting then answers false and Place_FreeOf
  // true.
  if (!self) return nullptr;
  return AtPlace(self, x, y,
                 [&] { return FindFirst(self, target, false, [&](CInstance* in) { return Collision_Instance(in, self, true); }); });
}

bool Place_Meeting(CInstance* self, CInstance* other, float x, float y, int32_t target) {
  target = Replace(self, other, target);
  if (target == -4) return false;
  return Instance_Place(self, x, y, target) != nullptr;
}

bool Place_Free(CInstance* self, float x, float y) { return !self || MeetsNothing(self, x, y, true); }

bool Place_Empty(CInstance* self, float x, float y) { return !self || MeetsNothing(self, x, y, false); }

bool Place_FreeOf(CInstance* self, float x, float y, int32_t target) {
  return Instance_Place(self, x, y, target) == nullptr;
}

// Self counts as an occupant here: a point covered only by self is not empty.
bool Position_Empty(CInstance* self, float x, float y) { return Instance_Position(self, x, y, kAll) == nullptr; }

bool Position_Meeting(CInstance* self, CInstance* other, float x, float y, int32_t target) {
  target = Replace(self, other, target);
  return Instance_Position(self, x, y, target) != nullptr;
}

void Position_Destroy(float x, float y) {
  // Destroy events may change the list: the hits are gathered first.
  std::vector<CInstance*> hits;
  for (CInstance* in = FirstInRoom(); in; in = in->depth_next)
    if (Instance_CollisionPoint(in, x, y, true)) hits.push_back(in);
  // The marks are read just before each destroy, because the gathering takes instances without a
  // live test and an earlier hit's events may have destroyed a later one.
  for (CInstance* in : hits)
    if (!in->destroy_begun && !in->marked) Instance_Destroy(in);
}

bool Position_Change(float x, float y, int32_t object, bool performEvents) {
  if (!ObjectResource_Lookup(object)) return false;
  std::vector<CInstance*> hits;
  for (CInstance* in = FirstInRoom(); in; in = in->depth_next)
    if (Instance_CollisionPoint(in, x, y, true)) hits.push_back(in);
  for (CInstance* in : hits)
    if (!in->marked) Instance_Change(in, object, performEvents);
  // True means that the object exists, even when no instance contained the point.
  return true;
}

double Distance_ToPoint(CInstance* self, double x, double y) {
  if (!self) return 0;
  if (self->bbox_dirty) Compute_BoundingBox(self, true);
  // The offset on each axis is zero between the edges. For a box spanning 10 to 20 on both axes,
  // the point (25, 32) gives dx 5 and dy 12, so the distance is 13.
  const double dx = x < self->bbox_left ? x - self->bbox_left : x > self->bbox_right ? x - self->bbox_right : 0;
  const double dy = y < self->bbox_top ? y - self->bbox_top : y > self->bbox_bottom ? y - self->bbox_bottom : 0;
  return std::sqrt(dx * dx + dy * dy);
}

float Distance_ToObject(CInstance* self, CInstance* other, int32_t target) {
  // Both the answer for "nothing found" and an upper limit, since results are the minimum of this
  // and the measured gap.
  constexpr float kFar = 1000000.0f;
  if (!self) return kFar;
  if (self->bbox_dirty) Compute_BoundingBox(self, true);
  auto gap = [&](CInstance* b) {
    if (!b || b == self || b->marked || b->deactivated) return kFar;
    if (b->bbox_dirty) Compute_BoundingBox(b, true);
    // Gap between two ranges, 0 when they touch or overlap: 0..10 and 13..20 give 3. The 64-bit
    // type matters for the squares below, as a gap of 50000 squared is already beyond 32 bits.
    auto axis = [](int64_t aLo, int64_t aHi, int64_t bLo, int64_t bHi) -> int64_t {
      return aHi < bLo ? bLo - aHi : bHi < aLo ? aLo - bHi : 0;
    };
    const int64_t gx = axis(self->bbox_left, self->bbox_right, b->bbox_left, b->bbox_right);
    const int64_t gy = axis(self->bbox_top, self->bbox_bottom, b->bbox_top, b->bbox_bottom);
    return static_cast<float>(std::sqrt(static_cast<double>(gx * gx + gy * gy)));
  };
  float best = kFar;
  if (target == -2) return std::min(best, gap(other));
  if (target >= INSTANCE_ID_BASE) {
    CInstance* in = InstanceTable_Lookup(target);
    return in && in->IsLive() ? std::min(best, gap(in)) : best;
  }
  if (target != kAll && target < 0) return best;
  // The test answers false on purpose: FindFirst then never stops early and gap sees each live
  // candidate, which turns a first-match search into a minimum.
  FindFirst(self, target, false, [&](CInstance* in) {
    best = std::min(best, gap(in));
    return false;
  });
  return best;
}
