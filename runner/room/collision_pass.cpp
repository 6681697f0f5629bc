/*
 * Meets the colliding instances of one step. HandleCollision zeroes the meeting count and takes
 * one of two passes: without the tree it tests the instances of each cached object pair against
 * each other; with it, it first records the pairs found around moved instances and then resolves
 * them. Both end in Meet, which runs the two events and the solid rule. Handlers run in the middle
 * of this and may create, destroy or move instances, so liveness and overlap are tested again
 * close to their use.
 */
#include "room/collision_pass.h"

#include <set>
#include <utility>

#include "object/instance.h"
#include "object/instance_id_map.h"
#include "room/collision_tree.h"
#include "room/event_dispatch.h"
#include "room/event_walk.h"
#include "room/game_object.h"
#include "room/instance_collision.h"
#include "room/object_table.h"
#include "sprite/sprite.h"
#include "sprite/sprite_table.h"

void (*g_CollisionAdvancePath)(CInstance* instance) = nullptr;

namespace {

std::vector<CollisionObjectPair> g_Pairs;
uint32_t g_PairsVersion = 0;
bool g_PairsBuilt = false;
// Number of the tree pass under way. An instance whose collision_pass equals it has already been
// searched, so if A and B both moved, A's search records the pair and B's skips A.
int32_t g_Round = 0;
int64_t g_Meetings = 0;

struct RecordedPair {
  CInstance* a;
  CInstance* b;
  int32_t idA, idB;
};
std::vector<RecordedPair> g_Recorded;
std::vector<CInstance*> g_MovedScratch, g_KeptAside;

bool HasCollisionEvent(int32_t object, int32_t other) {
  int32_t owner;
  return Event_FindHandler(object, EV_COLLISION, other, &owner) != nullptr;
}

void BuildPairs() {
  g_Pairs.clear();
  std::set<std::pair<int32_t, int32_t>> seen;
  const int32_t count = ObjectTable_Count();
  for (int32_t i = 0; i < count; ++i) {
    if (!ObjectTable_Exists(i)) continue;
    for (int32_t j = 0; j < count; ++j) {
      if (!HasCollisionEvent(i, j)) continue;
      // The set ignores order: if objects 2 and 5 both have events for each other, {2, 5} is
      // stored and (5, 2) is rejected; if only 5 has one, {5, 2} is stored.
      if (!seen.insert({std::min(i, j), std::max(i, j)}).second) continue;
      g_Pairs.push_back({i, j, true});
    }
  }
  g_PairsVersion = g_EventTableVersion;
  g_PairsBuilt = true;
}

void PutBack(CInstance* in) {
  in->SetPosition(in->xprevious, in->yprevious);
  in->SetPathPosition(in->path_positionprevious);
}

// Steps 3 to 5 of meeting a colliding pair. A handler may destroy either instance: a destroyed
// instance gets no event afterwards.
void Meet(CInstance* a, CInstance* b) {
  ++g_Meetings;
  const bool solid = a->solid || b->solid;
  if (solid) {
    PutBack(a);
    PutBack(b);
  }
  if (!a->marked) PerformEventInstance(a, b, EV_COLLISION, b->object_index);
  if (!b->marked) PerformEventInstance(b, a, EV_COLLISION, a->object_index);
  // Read again because a handler may have changed solid. The step is then replayed: an instance
  // without a path, put back at x 100 and now with hspeed -4, tries 96 and returns to 100 if the
  // two still collide.
  if (!a->solid && !b->solid) return;
  for (CInstance* in : {a, b}) {
    if (g_CollisionAdvancePath) g_CollisionAdvancePath(in);
    in->SetPosition(in->x + in->hspeed, in->y + in->vspeed);
  }
  if (Collision_Instance(a, b, true)) {
    PutBack(a);
    PutBack(b);
  }
}

void PassWithoutTree() {
  if (!g_PairsBuilt || g_PairsVersion != g_EventTableVersion) BuildPairs();
  for (const CollisionObjectPair& pair : g_Pairs) {
    if (!pair.active) continue;
    CGameObject* first = ObjectTable_Get(pair.first);
    CGameObject* second = ObjectTable_Get(pair.second);
    if (!first || !second || first->OwnInstances().empty()) continue;
    const uint64_t stamp = Event_BeginPass();
    // Handlers may create instances: the lists are read by index and new ones are skipped.
    for (size_t i = 0; i < first->OwnInstances().size(); ++i) {
      CInstance* a = first->OwnInstances()[i];
      if (!a->IsLive() || a->pass_stamp > stamp) continue;
      for (size_t j = 0; j < second->OwnInstances().size(); ++j) {
        CInstance* b = second->OwnInstances()[j];
        // a is tested here too, since meeting an earlier b may have destroyed it.
        if (!b->IsLive() || b->pass_stamp > stamp || a->marked) continue;
        if (Collision_Instance(a, b, true)) Meet(a, b);
      }
    }
  }
}

bool HasSeveralMaskFrames(const CInstance* in) {
  const CSprite* s = SpriteTable_Get(in->mask_index >= 0 ? in->mask_index : in->sprite_index);
  return s && s->frameCount > 1;
}

void PassWithTree() {
  g_Recorded.clear();
  // Recomputing the dirty boxes files new instances, which makes the tree when there is none.
  CollisionTree_RefreshDirty();
  if (CollisionRTree* tree = CollisionTree_Get()) {
    g_MovedScratch.clear();
    g_KeptAside.clear();
    CollisionTree_TakeMoved(&g_MovedScratch);
    for (CInstance* in : g_MovedScratch) {
      if (!in->IsLive()) continue;
      tree->Search(CollisionTree_RectOf(in), [&](CInstance* found) {
        if (found != in && found->collision_pass != g_Round &&
            (HasCollisionEvent(in->object_index, found->object_index) ||
             HasCollisionEvent(found->object_index, in->object_index)))
          g_Recorded.push_back({in, found, in->id, found->id});
        return true;
      });
      // Its shape can change with the frame while its box stays put, so it goes back on the moved
      // list for the next pass.
      if (in->precise && HasSeveralMaskFrames(in)) g_KeptAside.push_back(in);
      in->collision_pass = g_Round;
    }
    ++g_Round;
    for (CInstance* in : g_KeptAside) CollisionTree_MarkMoved(in);
  }
  for (const RecordedPair& p : g_Recorded) {
    // An instance removed by an earlier pair's handler is no longer the one recorded.
    if (InstanceTable_Lookup(p.idA) != p.a || InstanceTable_Lookup(p.idB) != p.b) continue;
    Collision_ResolvePair(p.a, p.b);
  }
}

}  // namespace

const std::vector<CollisionObjectPair>& Collision_ObjectPairs() {
  if (!g_PairsBuilt || g_PairsVersion != g_EventTableVersion) BuildPairs();
  return g_Pairs;
}

int64_t Collision_LastPassMeetings() { return g_Meetings; }

void Collision_ResolvePair(CInstance* a, CInstance* b) {
  if (!Collision_Instance(a, b, true)) return;
  // b may not have moved itself; once on the moved list, its next search can find a again, so a
  // pair that rests in overlap keeps meeting.
  CollisionTree_MarkMoved(b);
  Meet(a, b);
}

void HandleCollision() {
  g_Meetings = 0;
  if (CollisionTree_Enabled()) {
    PassWithTree();
  } else {
    PassWithoutTree();
  }
}
