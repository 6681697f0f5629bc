// A room's physics world: one frame of 500 dynamic boxes falling onto a floor and onto each
// other (the step, the write-back and the collision events), the write-back alone per body, and
// one step of 5,000 and 10,000 particles settling in a closed container.
// Goals: the 500 boxes under 1.5 ms a frame, the write-back under 100 ns a body, 5,000 particles
// under 1 ms a step and 10,000 under 2 ms.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "code/code_piece.h"
#include "code/script_entry.h"
#include "object/instance.h"
#include "physics/physics_world.h"
#include "room/event.h"
#include "room/event_dispatch.h"
#include "room/event_lists.h"
#include "room/game_object.h"
#include "room/game_room.h"
#include "room/object_table.h"
#include "room/room_table.h"
#include "room/run_state.h"

namespace {

ScriptValue* Handler(CInstance*, CInstance*, ScriptValue* result, int, ScriptValue**) { return result; }
const ScriptEntry kScripts[] = {{"gml_Collision", Handler}};

std::unique_ptr<CEvent> Bound(int32_t code) {
  auto event = std::make_unique<CEvent>();
  event->codeIndex = code;
  event->hasName = true;
  event->Compile();
  return event;
}

struct Scene {
  CGameRoom* room = nullptr;
  CPhysicsWorld* world = nullptr;
  std::vector<CInstance*> boxes;
  std::vector<b2Vec2> starts;
};

// A room of speed 60 with a world of scale 0.1: a floor, and `count` 16 x 16 boxes in rows above
// it, objects 0 (boxes) and 1 (floor) meeting each other and boxes meeting boxes.
Scene Build(int count) {
  CompiledScripts_Set(kScripts, 1);
  g_InstanceVariableCount = 4;
  ObjectTable_Init();
  CGameObject* box = ObjectTable_Get(ObjectTable_AddNew());
  ObjectTable_AddNew();
  box->SetEvent(EV_COLLISION, 0, Bound(0));
  box->SetEvent(EV_COLLISION, 1, Bound(0));
  Object_RebuildEventLists();
  Physics_InstallHooks();
  Room_SetInstanceIdCounter(100000);
  Scene s;
  s.room = new CGameRoom();
  s.room->speed = 60;
  Run_SetCurrentRoom(s.room);
  g_Run.pendingRoom = ROOM_NO_CHANGE;
  s.world = Physics_CreateWorld(s.room, 0.1f);
  CPhysicsFixture* floor = PhysicsFixture_Create();
  floor->SetBox(60, 1);
  CInstance* ground = s.room->AddInstanceAtDepth(300, 800, 0, 1);
  s.world->BindFixture(floor, ground, 0, 0);
  CPhysicsFixture* square = PhysicsFixture_Create();
  square->SetBox(0.8f, 0.8f);
  square->def.density = 1;
  for (int i = 0; i < count; ++i) {
    const float x = 20.0f + static_cast<float>(i % 25) * 22.0f + static_cast<float>(i / 25 % 2) * 5.0f;
    const float y = 760.0f - static_cast<float>(i / 25) * 20.0f;
    CInstance* in = s.room->AddInstanceAtDepth(x, y, 0, 0);
    s.world->BindFixture(square, in, 0, 0);
    s.boxes.push_back(in);
    s.starts.push_back(in->physics_body->body->GetPosition());
  }
  return s;
}

void Restart(Scene& s) {
  for (size_t i = 0; i < s.boxes.size(); ++i) {
    b2Body* b = s.boxes[i]->physics_body->body;
    b->SetTransform(s.starts[i], 0);
    b->SetLinearVelocity(b2Vec2(0, 0));
    b->SetAngularVelocity(0);
    b->SetAwake(true);
  }
}

void Teardown(Scene& s) {
  Run_SetCurrentRoom(nullptr);
  delete s.room;
  ObjectTable_Free();
  PhysicsFixture_FreeAll();
}

void BM_BoxesFrame(benchmark::State& state) {
  Scene s = Build(static_cast<int>(state.range(0)));
  int frame = 0;
  for (auto _ : state) {
    // Two seconds of falling and piling up, then again from the top.
    if (++frame % 120 == 0) {
      state.PauseTiming();
      Restart(s);
      state.ResumeTiming();
    }
    s.world->Update(60, false);
  }
  state.counters["bodies"] = static_cast<double>(s.world->world->GetBodyCount());
  Teardown(s);
}
BENCHMARK(BM_BoxesFrame)->Arg(500)->Unit(benchmark::kMillisecond);

void BM_WriteBack(benchmark::State& state) {
  Scene s = Build(static_cast<int>(state.range(0)));
  for (int i = 0; i < 30; ++i) s.world->Update(60, false);
  for (auto _ : state) s.world->WriteBack();
  state.counters["per_body"] = benchmark::Counter(static_cast<double>(state.iterations()) * state.range(0),
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  Teardown(s);
}
BENCHMARK(BM_WriteBack)->Arg(500);

// A closed container 40 metres across with a block of particles 0.2 metres in radius dropped in;
// the step is timed once they have fallen and are piling up.
void BM_ParticleStep(benchmark::State& state) {
  Scene s = Build(0);
  CPhysicsParticleSystem& p = *s.world->particles;
  p.radius = 0.2f;
  const float half = 0.3f * std::sqrt(static_cast<float>(state.range(0))) / 2.0f;
  for (auto [x, y, hw, hh] : {std::array<float, 4>{0, 40, 20, 1}, std::array<float, 4>{-21, 20, 1, 21},
                              std::array<float, 4>{21, 20, 1, 21}, std::array<float, 4>{0, 0, 20, 1}}) {
    CPhysicsFixture* wall = PhysicsFixture_Create();
    wall->SetBox(hw, hh);
    CInstance* in = s.room->AddInstanceAtDepth(x / 0.1f, y / 0.1f, 0, 1);
    s.world->BindFixture(wall, in, 0, 0);
  }
  PhysicsParticleGroupDef def;
  auto box = std::make_unique<b2PolygonShape>();
  box->SetAsBox(half, half);
  def.shape = std::move(box);
  def.position.Set(0, 38.5f - half);
  p.CreateGroup(def);
  for (int i = 0; i < 60; ++i) p.Step(s.world->world.get(), 1.0f / 60);
  for (auto _ : state) p.Step(s.world->world.get(), 1.0f / 60);
  state.counters["particles"] = p.Count();
  state.counters["pairs"] = p.ContactCount();
  Teardown(s);
}
BENCHMARK(BM_ParticleStep)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
