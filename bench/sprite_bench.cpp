// The sprite scene of the peer comparison through the real runner: a 1440 × 900 room whose N
// instances move and bounce in their step event and draw their 32 × 32 alpha-blended sprite in
// their draw event. 120 frames warm up, then 600 are timed back to back; the median frame time is
// the `median_ms` counter and their mean `mean_ms`; bench/peers.sh compares them with each peer's.
//
// A frame's time is sampled as the peers sample theirs: the interval between the same point of
// one frame and the next, with nothing waiting for the device in between. The software renderer
// draws on its own threads and lets the runner queue frames ahead of it (the warm-up fills that
// queue), so over many frames the intervals add up to the time whole frames take to draw: their
// mean is that pace. Their median need not be: queued frames come in bursts, most of them quick
// and a few waiting long for the renderer. Off-screen the present (a swap of an EGL pbuffer) does not wait, for us or for LÖVE;
// in a window it reads the frame out and so waits for it, as the peers' swaps into their windows
// do. Reading a pixel after every frame, as this once did, made our off-screen frames wait while
// the peer's queued, and counted a read-back the peer never makes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>
#include <cstdint>

#include "bench_scene.h"
#include "graphics/draw_forwarders.h"
#include "object/instance.h"
#include "room/run_state.h"

namespace {

constexpr int kW = 1440, kH = 900;

// The peers' 120 warm-up and 600 timed frames, or the counts bench/peers.sh passes on to every
// program it compares (SPRITE_WARMUP, SPRITE_FRAMES) to make a round of large N shorter.
int FramesFrom(const char* name, int otherwise) {
  const char* text = std::getenv(name);
  const int n = text ? std::atoi(text) : 0;
  return n > 0 ? n : otherwise;
}
const int kWarmUp = FramesFrom("SPRITE_WARMUP", 120), kMeasured = FramesFrom("SPRITE_FRAMES", 600);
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
  auto last = std::chrono::steady_clock::now();
  for (auto _ : state) {
    Runner_RunFrame();
    const auto now = std::chrono::steady_clock::now();
    const double seconds = std::chrono::duration<double>(now - last).count();
    last = now;
    state.SetIterationTime(seconds);
    times.push_back(seconds * 1000);
  }
  double total = 0;
  for (double t : times) total += t;
  state.counters["mean_ms"] = times.empty() ? 0 : total / static_cast<double>(times.size());
  std::sort(times.begin(), times.end());
  // The peers' order statistics: the 300th and 570th of 600 frames.
  state.counters["median_ms"] = times.empty() ? 0 : times[(times.size() - 1) / 2];
  state.counters["p95_ms"] = times.empty() ? 0 : times[(times.size() * 95 - 1) / 100];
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
