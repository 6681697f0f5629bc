// The collision pass of a step over a room of moving instances of two objects that have
// collision events with each other: by object pairs (every instance of one against every
// instance of the other) and through the collision tree, with 16 x 16 boxes and with precise
// masks (a disc). Reports colliding pairs met per second and the time per instance.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "code/code_piece.h"
#include "code/script_entry.h"
#include "object/instance.h"
#include "object/lm_object_base.h"
#include "room/collision_pass.h"
#include "room/collision_tree.h"
#include "room/event.h"
#include "room/event_dispatch.h"
#include "room/event_lists.h"
#include "room/game_object.h"
#include "room/game_room.h"
#include "room/object_table.h"
#include "room/room_table.h"
#include "room/run_state.h"
#include "sprite/sprite.h"
#include "sprite/sprite_table.h"

namespace {

int64_t g_Events = 0;

// Does no more than count, so the timings are of the pass that finds the pairs and calls this
// rather than of any game code.
ScriptValue* Handler(CInstance*, CInstance*, ScriptValue* result, int, ScriptValue**) {
  ++g_Events;
  return result;
}

const ScriptEntry kScripts[] = {{"gml_Collision", Handler}};
constexpr int32_t kSize = 16;

// The index is a position in kScripts, so 0 binds the event to Handler. The caller takes ownership
// of the event.
std::unique_ptr<CEvent> Bound(int32_t code) {
  auto event = std::make_unique<CEvent>();
  event->codeIndex = code;
  event->hasName = true;
  event->Compile();
  return event;
}

int32_t MakeSprite(bool precise) {
  const int32_t index = Sprite_CreateEmpty();
  CSprite* s = SpriteTable_Get(index);
  s->width = s->height = kSize;
  s->frameCount = 1;
  // The box edges are inclusive: 0 to 15 is 16 pixels. With the origin at 8, an instance at x =
  // 100 covers 92 to 107.
  s->bboxLeft = s->bboxTop = 0;
  s->bboxRight = s->bboxBottom = kSize - 1;
  s->originX = s->originY = kSize / 2;
  s->precise = precise;
  if (precise) {
    std::vector<uint8_t> disc(static_cast<size_t>(kSize * kSize));
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        // The centre lies between pixels 7 and 8. Pixel (1, 4) gives 42.25 + 12.25 = 54.5, within
        // 56.25, and is solid; (0, 7) gives 56.5 and is clear, as is the whole outer ring.
        const double dx = x - 7.5, dy = y - 7.5;
        disc[static_cast<size_t>(y * kSize + x)] = dx * dx + dy * dy <= 7.5 * 7.5 ? 1 : 0;
      }
    s->masks = {disc};
    s->masksReady = true;
  }
  return index;
}

// Has no destructor: the room made by Build lives until Teardown deletes it.
struct World {
  CGameRoom* room = nullptr;
  std::vector<CInstance*> instances;
  float side = 0;
};

// `count` instances of two objects on a square where each overlaps about one other, with
// speeds in every direction.
World Build(int count, bool precise, bool tree) {
  CompiledScripts_Set(kScripts, 1);
  g_InstanceVariableCount = 4;
  SpriteTable_Init();
  CollisionTree_Reset();
  CollisionTree_SetEnabled(tree);
  CollisionTree_InstallServices();
  const int32_t sprite = MakeSprite(precise);
  ObjectTable_Init();
  for (int i = 0; i < 2; ++i) {
    CGameObject* object = ObjectTable_Get(ObjectTable_AddNew());
    // Object 0 listens for object 1 and object 1 for object 0, so two instances of the same object
    // have no event between them.
    object->SetEvent(EV_COLLISION, 1 - i, Bound(0));
  }
  Object_RebuildEventLists();
  Room_SetInstanceIdCounter(100000);
  World w;
  w.room = new CGameRoom();
  Run_SetCurrentRoom(w.room);
  g_Run.pendingRoom = ROOM_NO_CHANGE;
  // Gives each instance 32 x 32 = 1024 square pixels, which is also the area another centre must
  // fall in for two 16-pixel boxes to overlap. The density therefore stays the same at any count:
  // 10000 instances get a side of 3200.
  w.side = static_cast<float>(std::sqrt(static_cast<double>(count)) * kSize * 2);
  uint32_t seed = 7;
  // Takes bits 8 to 23 of the generator's state, giving a value from 0 up to but not including 1.
  // The fixed seed makes runs repeatable.
  auto next = [&] { return static_cast<float>((seed = seed * 1103515245u + 12345u) >> 8 & 0xFFFF) / 65536.0f; };
  for (int i = 0; i < count; ++i) {
    CInstance* in = w.room->AddInstanceAtDepth(next() * w.side, next() * w.side, 0, i % 2);
    in->SetSpriteIndex(sprite);
    in->SetDirection(next() * 360.0f);
    in->SetSpeed(1.0f + next() * 2.0f);
    w.instances.push_back(in);
  }
  return w;
}

void Teardown(World& w) {
  Run_SetCurrentRoom(nullptr);
  delete w.room;
  ObjectTable_Free();
  CollisionTree_Reset();
  SpriteTable_Init();
}

void BM_CollisionPass(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  World w = Build(count, state.range(1) != 0, state.range(2) != 0);
  int64_t meetings = 0, passes = 0;
  for (auto _ : state) {
    for (CInstance* in : w.instances) {
      // An instance that crosses an edge is still put there, with its speed reversed: from x = 1
      // at speed -2 it goes to -1, then back to 1 on the next pass. This movement is part of the
      // measured time.
      float x = in->x + in->hspeed, y = in->y + in->vspeed;
      if (x < 0 || x > w.side) in->SetHSpeed(-in->hspeed);
      if (y < 0 || y > w.side) in->SetVSpeed(-in->vspeed);
      in->SetPosition(x, y);
    }
    HandleCollision();
    meetings += Collision_LastPassMeetings();
    ++passes;
  }
  state.counters["pairs_per_pass"] = static_cast<double>(meetings) / static_cast<double>(passes ? passes : 1);
  state.counters["pairs_per_second"] = benchmark::Counter(static_cast<double>(meetings), benchmark::Counter::kIsRate);
  // The inverted rate is elapsed time divided by passes times instances: a 100 us pass over 1000
  // instances reads as 0.1 us.
  state.counters["time_per_instance"] = benchmark::Counter(static_cast<double>(passes) * count,
                                                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  Teardown(w);
}

}  // namespace

// Arguments: instances, precise masks, collision tree.
BENCHMARK(BM_CollisionPass)
    ->ArgNames({"instances", "precise", "tree"})
    ->Args({1000, 0, 0})
    ->Args({1000, 0, 1})
    ->Args({1000, 1, 0})
    ->Args({1000, 1, 1})
    ->Args({10000, 0, 0})
    ->Args({10000, 0, 1})
    ->Args({10000, 1, 0})
    ->Args({10000, 1, 1})
    ->Unit(benchmark::kMicrosecond);
