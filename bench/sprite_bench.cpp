// The sprite scene of the peer comparison through the real runner, off-screen: a 1440 × 900
// room whose N instances move and bounce in their step event and draw their 32 × 32
// alpha-blended sprite in their draw event. Each measured iteration is one whole frame of the
// runner (events, drawing, present) until the device has finished it; 120 frames warm up
// first. The median frame time is the `median_ms` counter; bench/peers.sh compares it with the
// peer's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <vector>
#include <cstdint>

#include "bench_scene.h"
#include "graphics/draw_forwarders.h"
#include "graphics/frame.h"
#include "object/instance.h"
#include "room/run_state.h"

namespace {

constexpr int kW = 1440, kH = 900, kWarmUp = 120, kMeasured = 600;
constexpr int32_t kFirstId = 100001;

struct Velocity {
  float x, y;
};
std::vector<Velocity> g_Velocity;  // by instance id - kFirstId

ScriptValue* Step(CInstance* self, CInstance*, ScriptValue* r, int, ScriptValue**) {
  Velocity& v = g_Velocity[static_cast<size_t>(self->id - kFirstId)];
  self->x += v.x;
  self->y += v.y;
  if (self->x < 0 || self->x > kW - 32) v.x = -v.x;
  if (self->y < 0 || self->y > kH - 32) v.y = -v.y;
  return r;
}

ScriptValue* Draw(CInstance* self, CInstance*, ScriptValue* r, int, ScriptValue**) {
  F_DrawSelf(self);
  return r;
}

// A filled circle of (0.9, 0.6, 0.3) at alpha 0.8 on a transparent square, as the peer makes it.
std::vector<uint8_t> Ball() {
  std::vector<uint8_t> rgba;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const float dx = x - 15.5f, dy = y - 15.5f;
      const bool in = dx * dx + dy * dy < 225;
      rgba.insert(rgba.end(), {uint8_t(in ? 230 : 0), uint8_t(in ? 153 : 0), uint8_t(in ? 77 : 0),
                               uint8_t(in ? 204 : 0)});
    }
  return rgba;
}

container::GameDataDesc SceneDesc(int n) {
  container::GameDataDesc d;
  d.header.firstInstanceId = kFirstId - 1 + n;
  d.header.windowWidth = kW;
  d.header.windowHeight = kH;
  d.header.infoFlags = 8;  // linear sampling, as both peers draw their sprites
  d.header.roomOrder = {0};
  d.pages = {{0, container::EncodePng(32, 32, Ball())}};
  d.pageEntries = {{0, 0, 32, 32, 0, 0, 32, 32, 32, 32, 0}};
  container::SpriteDesc s;
  s.name = "sBall";
  s.width = s.height = 32;
  s.bboxRight = s.bboxBottom = 31;
  s.frames = {0};
  d.sprites = {s};
  container::ObjectDesc o;
  o.name = "oBall";
  o.sprite = 0;
  container::EventDesc step, draw;
  step.actionCodes = {0};
  draw.actionCodes = {1};
  o.events[3].push_back(step);
  o.events[8].push_back(draw);
  d.objects = {o};
  container::RoomDesc room;
  room.name = "rBunnies";
  room.width = kW;
  room.height = kH;
  room.speed = 60;
  room.colour = 0x261A1A;  // (0.1, 0.1, 0.15) in blue-green-red order
  std::mt19937 random(2101988);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  g_Velocity.clear();
  for (int i = 0; i < n; ++i) {
    container::PlacedInstanceDesc p;
    p.object = 0;
    p.id = kFirstId + i;
    p.x = static_cast<int32_t>(unit(random) * kW);
    p.y = static_cast<int32_t>(unit(random) * kH);
    room.instances.push_back(p);
    const float vx = unit(random) * 8 - 4, vy = unit(random) * 8 - 4;
    g_Velocity.push_back({vx, vy});
  }
  d.rooms = {room};
  return d;
}

}  // namespace

static void BM_Bunnymark(benchmark::State& state) {
  BenchScene scene;
  if (!scene.Start(SceneDesc(static_cast<int>(state.range(0))),
                   {ScriptEntry{"gml_Object_oBall_Step_0", Step}, ScriptEntry{"gml_Object_oBall_Draw_0", Draw}})) {
    state.SkipWithError("the runner did not start (no off-screen OpenGL device?)");
    return;
  }
  g_Run.framePacing = false;  // frames back to back, as the peer runs without vertical sync
  for (int i = 0; i < kWarmUp; ++i) Runner_RunFrame();
  std::vector<double> times;
  times.reserve(kMeasured);
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    Runner_RunFrame();
    // The software renderer queues the frame's drawing; reading a pixel waits until it is done,
    // so the frame's whole cost is counted. A peer's present into a window waits the same way;
    // off-screen its swap (of an EGL pbuffer) returns at once, so its figure is the pace at which
    // its frames queue up, the next frame's work overlapping the drawing of the last.
    benchmark::DoNotOptimize(GR_GetPixel(0, 0));
    const auto end = std::chrono::steady_clock::now();
    const double seconds = std::chrono::duration<double>(end - start).count();
    state.SetIterationTime(seconds);
    times.push_back(seconds * 1000);
  }
  std::sort(times.begin(), times.end());
  state.counters["median_ms"] = times.empty() ? 0 : times[times.size() / 2];
  state.counters["p95_ms"] = times.empty() ? 0 : times[times.size() * 95 / 100];
}
BENCHMARK(BM_Bunnymark)
    ->Arg(0)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(20000)
    ->Arg(50000)
    ->Iterations(kMeasured)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
