// Thirty guards on screen aboard a ship, each dressed in its faction's look as the game dresses it
// (two of each sex per faction in turn): each frame their skeletons are posed and their draw events
// run on the game test host (the thermal trace, kit, body, icons and labels, recorded), then the
// recorded drawing is replayed as a runner frame on the off-screen OpenGL device, 1280 x 720, each
// guard's two skeletons carried from frame to frame as the runner carries an instance's. A frame
// costs both. Close up (view 1000 high) every guard is a body with its kit; far out (3500) a
// conscious guard is only its trace. Textures are sampled linearly, as the game samples them. The
// frames have no goal of their own: how well they use the renderer is the scene benchmarks' ratio
// to LÖVE drawing the same frame (bench/scenes.sh, whose guard scene is a frame of the close-up).
//
// The software renderer draws a frame on its own threads and lets the runner run ahead of it by a
// queue of frames: until the queue is full a frame seems to cost only what the runner's thread
// does, and the first frame to find it full pays for the backlog at once. The timed frames come
// after enough frames to fill it, so each pays for what the device draws. BM_EmptyFrame1280x720 is the
// same runner frame with nothing drawn: what the device costs before any guard is drawn.
// A fingerprint of the last frame's picture shows two builds draw the same, and the benchmark gives
// an error instead of timings when its guards have no skeletons, as when it runs outside the build
// folder and the game's art is not found.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench_device.h"
#include "code/builtin_call.h"
#include "code/builtin_table.h"
#include "graphics/render_core.h"
#include "bench_replay_scene.h"
#include "bench_samples.h"
#include "game/characters/person_fixture.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/characters_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/guards/guard_draw_fixture.h"
#include "game/guards/guard_sprite_pages.h"
#include "game/guards/guards.h"
#include "game/player/people_art_fixture.h"
#include "game/startup/crash.h"
#include "game/ships/ship_draw_record.h"
#include "game/ships/ship_draw_replay.h"
#include "object/instance.h"
#include "object/instance_id_map.h"
#include "sprite/sprite_skeleton.h"
#include "sprite/sprite_skeleton_instance.h"
#include "sprite/sprite_table.h"
#include "support/builtin_harness.h"
#include "support/frame_readback.h"
#include "support/test_host.h"
#include "value/random.h"

using namespace game;

namespace {

constexpr int kGuards = 30;
// Frames replayed before the timed ones: more than the software renderer's queue holds (about 35
// of these frames were seen to fit).
constexpr int kWarmFrames = 120, kTimedFrames = 240, kFrames = kWarmFrames + kTimedFrames;
constexpr double kScreenWidth = 1280, kScreenHeight = 720;

// One thing a frame draws: a skeleton, or a recorded call on the room or the GUI layer.
struct Piece {
  bool figure = false, gui = false;
  people_art::Figure pose;
  ships_drawing_local::Drawn call;
};
struct GuardFrame {
  std::vector<Piece> pieces;
};

class GuardDrawingBench : public GuardDrawingTest {
 public:
  explicit GuardDrawingBench(double hview) {
    const std::array<int32_t, 4> factions = SetUpFactionLooks();
    for (int i = 0; i < kGuards; ++i) {
      CInstance* g = CrowdGuard(i, factions);
      On(g->id, iv::Hacked) = i % 6 == 3;
      On(g->id, iv::Animation) = "Walking";
      On(g->id, iv::ForeSpeed) = 60;
      guards_.push_back(g);
    }
    CInstance* middle = guards_[kGuards / 2];
    guard_draw::Recorder::CentreOn(middle->x, middle->y, hview);
    view_ = guard_draw::Recorder::ViewOf();
  }
  void TestBody() override {}
  // One frame's game part, timed: each guard posed, then its draw and GUI events, recorded.
  double GameFrame(GuardFrame* frame) {
    guard_draw::Recorder::Calls().clear();
    std::vector<std::pair<size_t, bool>> marks;  // where each guard's GUI part starts
    const auto start = std::chrono::steady_clock::now();
    for (CInstance* g : guards_) Run(qsl_Script_ProgressSpineLegAndTorsoFrames, {}, g);
    for (CInstance* g : guards_) Run(qsl_Object_oEnemy_Draw_0, {}, g);
    const size_t gui = guard_draw::Recorder::Calls().size();
    for (CInstance* g : guards_) Run(qsl_Object_oEnemy_Draw_64, {}, g);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const auto& calls = guard_draw::Recorder::Calls();
    for (size_t i = 0; i < calls.size(); ++i) {
      const guard_draw::Call& c = calls[i];
      Piece p;
      p.gui = i >= gui;
      if (c.name == "draw_self") {
        if (!guard_draw::FigureOf(c, &p.pose)) continue;
        p.figure = true;
        // On the screen: the room through view 0.
        p.pose.x = static_cast<float>((p.pose.x - view_.xview) * kScreenHeight / view_.hview);
        p.pose.y = static_cast<float>((p.pose.y - view_.yview) * kScreenHeight / view_.hview);
      } else {
        p.call = {c.name, c.args};
      }
      frame->pieces.push_back(std::move(p));
    }
    On(oTime, iv::GameSeconds) = On(oTime, iv::GameSeconds).Real() + 1.0 / 60;
    On(oTime, iv::RealSeconds) = On(oTime, iv::RealSeconds).Real() + 1.0 / 60;
    return seconds;
  }
  // Whether every guard has its skeleton: the game's skeletons are found through the art beside
  // the build, and without them every guard records no figure, so that frames of traces and
  // labels alone would pass for guards drawn.
  bool Dressed() const {
    for (CInstance* g : guards_)
      if (!Instance_GetSkeleton(g)) return false;
    return true;
  }
  guard_draw::View view_;

 private:
  std::vector<CInstance*> guards_;
};

struct Replay {
  std::vector<GuardFrame> frames;
  std::vector<double> game;
  std::map<int, int32_t> sprites;
  guard_draw::View view;
  people_art::PeopleArt art;
  std::vector<std::unique_ptr<CSpinePose>> poses;
  size_t next = 0;
};
Replay* g_Replay = nullptr;

// A builtin run on reals, as the game's scripts run it: found by its slot, not looked up by name
// with its arguments copied into lists at each call.
void Call(int index, std::initializer_list<double> reals) {
  ScriptValue args[9], result;
  ScriptValue* pointers[9];
  int n = 0;
  for (double v : reals) {
    ScriptValue_InitReal(&args[n], v);
    pointers[n] = &args[n];
    ++n;
  }
  ScriptValue_InitUndefined(&result);
  Builtin_Call(nullptr, nullptr, &result, n, index, pointers);
  ScriptValue_Release(&result);
}

void DrawFrame(Replay* r, const GuardFrame& frame) {
  const double k = kScreenHeight / r->view.hview;
  // The GUI layer of the host is 1080 high; the screen here is 720.
  const double g = kScreenHeight / 1080;
  // The slots of a run: each start of the runner registers the builtins afresh.
  const int blend = BuiltinTable_Find("draw_set_blend_mode"), sprite = BuiltinTable_Find("draw_sprite_ext");
  if (blend < 0 || sprite < 0) return;
  size_t figure = 0;
  for (const Piece& p : frame.pieces) {
    if (p.figure) {
      if (r->poses.size() <= figure) r->poses.resize(figure + 1);
      people_art::DrawFigure(r->art, p.pose, static_cast<float>(k), &r->poses[figure++]);
      continue;
    }
    const std::vector<double>& a = p.call.args;
    if (p.call.name == "draw_set_blend_mode") {
      Call(blend, {a[0]});
    } else if (p.call.name == "draw_sprite_ext") {
      auto made = r->sprites.find(static_cast<int>(a[0]));
      if (made == r->sprites.end()) continue;
      const double x = p.gui ? a[2] * g : (a[2] - r->view.xview) * k;
      const double y = p.gui ? a[3] * g : (a[3] - r->view.yview) * k;
      const double s = p.gui ? g : k;
      Call(sprite, {double(made->second), a[1], x, y, a[4] * s, a[5] * s, a[6], a[7], a[8]});
    }
  }
  Call(blend, {0});
}

// What a timed frame cost: the whole frame (the game's part measured while recording, plus the
// runner's step that draws it), the runner's thread alone in the step (time the software
// renderer's threads take is not in it), and the device's draw calls and texture changes.
struct FrameCosts {
  std::vector<double> frame, thread, game;
  std::vector<int> batches, swaps;
};

// Steps the warm-up frames, then times `timed` frames, each with its game part from `gameSeconds`.
FrameCosts TimeFrames(benchmark::State& state, TestHost& host, int warm, const std::vector<double>& gameSeconds) {
  FrameCosts c;
  for (auto _ : state) {
    host.Step(warm);
    c = FrameCosts();
    double total = 0;
    for (size_t f = 0; f < gameSeconds.size(); ++f) {
      const double game = gameSeconds[f];
      if (f + 1 == gameSeconds.size()) ArmReplaySceneRecording();
      const double thread = ThreadSeconds();
      const auto start = std::chrono::steady_clock::now();
      host.Step(1);
      const double step = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      c.thread.push_back(game + ThreadSeconds() - thread);
      c.frame.push_back(game + step);
      c.game.push_back(game);
      // The counters start again with each frame: read here they are the whole frame's.
      c.batches.push_back(g_DrawCallCount);
      c.swaps.push_back(g_TextureSwapCount);
      total += game + step;
    }
    state.SetIterationTime(total);
  }
  return c;
}

// A fingerprint of the last frame's picture (FNV-1a over its pixels), so that two builds can be
// shown to draw the same frames: a change that makes a frame cheaper must not change what it shows.
std::string PictureFingerprint() {
  const std::vector<uint32_t> picture = ReadBackRoomFrame(static_cast<int>(kScreenWidth), static_cast<int>(kScreenHeight));
  uint32_t hash = 2166136261u;
  for (uint32_t pixel : picture)
    for (int shift = 0; shift < 32; shift += 8) hash = (hash ^ ((pixel >> shift) & 0xFF)) * 16777619u;
  char text[16];
  std::snprintf(text, sizeof text, "%08x", hash);
  return text;
}

void ReportCosts(benchmark::State& state, FrameCosts& c, const std::string& picture = std::string()) {
  Percentiles(state, c.frame, 1e3);
  const auto percentiles = [&](std::vector<double>& v, const char* name) {
    std::sort(v.begin(), v.end());
    state.counters[std::string(name) + "_p50"] = v[v.size() / 2] * 1e3;
    state.counters[std::string(name) + "_p99"] = v[std::min(v.size() - 1, v.size() * 99 / 100)] * 1e3;
  };
  percentiles(c.game, "game");
  percentiles(c.thread, "thread");
  std::sort(c.batches.begin(), c.batches.end());
  std::sort(c.swaps.begin(), c.swaps.end());
  state.counters["batches"] = c.batches[c.batches.size() / 2];
  state.counters["swaps"] = c.swaps[c.swaps.size() / 2];
  state.SetLabel("ms: p50, p99 of the frames after the warm-up; batches, swaps: the median frame's" +
                 (picture.empty() ? std::string() : "; last frame's picture " + picture));
}

void BM_GuardsFrame1280x720(benchmark::State& state) {
  Replay replay;
  std::vector<ships_drawing_local::Drawn> calls;
  // The sprite table as a started runner has it, with its instance services: without them a
  // skeleton's frame count reads 0 until some earlier run has started a game.
  SpriteTable_Init();
  bool dressed = false;
  {
    GuardDrawingBench bench(static_cast<double>(state.range(0)));
    dressed = bench.Dressed();
    replay.view = bench.view_;
    replay.frames.resize(kFrames);
    replay.game.resize(kFrames);
    const long long reports = Crash_ReportCount();
    for (int f = 0; f < kFrames; ++f) replay.game[f] = bench.GameFrame(&replay.frames[f]);
    // A frame that reports a fault times the report, not the game's frame.
    state.counters["reports"] = static_cast<double>(Crash_ReportCount() - reports);
  }
  if (!dressed) {
    state.SkipWithError("the guards have no skeletons: the game's art was not found (run from the build folder)");
    return;
  }
  size_t figures = 0;
  for (const GuardFrame& f : replay.frames)
    for (const Piece& p : f.pieces) figures += p.figure ? 1 : 0;
  state.counters["figures"] = static_cast<double>(figures) / kFrames;
  for (const GuardFrame& f : replay.frames)
    for (const Piece& p : f.pieces)
      if (!p.figure) calls.push_back(p.call);
  TestGame scene;
  std::vector<int> unknown;
  // The sprites on pages shared as the game's are: one page per sprite would change texture
  // between a guard's kit and the next guard's trace, which the game's device draws in one go.
  replay.sprites = guard_draw::AddPagedSprites(&scene, calls, &unknown);
  state.counters["unknown"] = static_cast<double>(unknown.size());
  const auto draw = [](CInstance*, CInstance*, ScriptValue* result, int, ScriptValue**) {
    Replay* r = g_Replay;
    if (!r) return result;
    // The art is loaded in the first frame, which the warm-up takes.
    if (!r->art.Loaded()) r->art = people_art::LoadPeopleArt();
    if (r->art.Loaded() && r->next < r->frames.size()) DrawFrame(r, r->frames[r->next]);
    ++r->next;
    return result;
  };
  auto host = StartReplayScene(state, scene, "oGuardsReplay", "rGuards", draw);
  if (!host) return;
  g_Replay = &replay;
  FrameCosts costs = TimeFrames(state, *host, kWarmFrames,
                                std::vector<double>(replay.game.begin() + kWarmFrames, replay.game.end()));
  const std::string picture = PictureFingerprint();
  const bool artLoaded = replay.art.Loaded();
  replay.poses.clear();
  replay.art = {};
  host.reset();
  g_Replay = nullptr;
  if (!artLoaded) {
    state.SkipWithError("the people's skeleton art did not load: the frames drew no figure");
    return;
  }
  ReportCosts(state, costs, picture);
  state.counters["guards"] = kGuards;
}
BENCHMARK(BM_GuardsFrame1280x720)->Arg(1000)->Arg(3500)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same scene and frames with nothing drawn: the runner's frame on this device by itself (its
// clears, the application surface drawn to the window, the present).
void BM_EmptyFrame1280x720(benchmark::State& state) {
  TestGame scene;
  const auto draw = [](CInstance*, CInstance*, ScriptValue* result, int, ScriptValue**) { return result; };
  auto host = StartReplayScene(state, scene, "oEmptyReplay", "rEmpty", draw);
  if (!host) return;
  FrameCosts costs = TimeFrames(state, *host, kWarmFrames, std::vector<double>(kTimedFrames, 0.0));
  host.reset();
  ReportCosts(state, costs);
}
BENCHMARK(BM_EmptyFrame1280x720)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
