// A ship in space: the module lookup under a point of the ship's frame (goal under 40 ns), the
// rebuild of the contents grid of a ship of 120 modules with 30 people aboard (goal under 15 us),
// that ship's whole step, its step and end step events (goal under 40 us), and the frames of three
// such ships drawn at 1280 x 720 on the off-screen OpenGL device, with 64-pixel modules and again
// with modules of their art's 256 pixels, textures sampled linearly as the game samples them (the
// replay scene sets it). The frames have no goal of their own: how well they use the renderer is
// the scene benchmarks' ratio to LÖVE drawing the same frame (bench/scenes.sh, whose ship scene is
// a frame of BM_Frame1280x720ArtSizedModules). The ship is built by the ship test fixture on the game test host, as the ship tests build
// theirs; every script the ship's events call that the game holds runs as written. Each benchmark
// reports the median and the 99th percentile of its samples as counters. Run it from the build folder, where the fixture finds the
// manifest, pinned to one core (the software renderer's threads share it).
// The frames report the median frames' draws, device draw calls, target switches, clears and
// pixels covered, those drawn into the surfaces apart.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "bench_replay_scene.h"
#include "bench_samples.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/ships/ships_fixture.h"
#include "graphics/render_core.h"
#include "object/instance_id_map.h"
#include "ship_draw_record.h"
#include "ship_draw_replay.h"
#include "support/builtin_harness.h"
#include "support/test_host.h"

using namespace game;

namespace {

constexpr int kRows = 10, kColumns = 12, kPeople = 30;
constexpr double kCell = 64;

// The ship test fixture outside a test, with a ship of kRows by kColumns plain modules, kPeople
// guards standing about it and the pod beside it, so that culling keeps it.
class ShipBench : public ShipsTest {
 public:
  // `ships` ships in a row along x from (x, y), `gap` pixels apart (negative: overlapping).
  // `cell`: the modules' size in room pixels.
  explicit ShipBench(int ships = 1, double x = 1000, double y = 1000, double gap = 0, double cell = kCell)
      : cell_(cell) {
    for (int s = 0; s < ships; ++s) ships_.push_back(BuildShip(x + s * (kRows * cell_ + gap), y));
    ship_ = ships_[0];
    CInstance* pod = Make(oPlayerShip, static_cast<float>(Real(ship_, bv::x)), static_cast<float>(Real(ship_, bv::y)));
    On(pod->id, iv::Parent) = pod->id;
    On(pod->id, iv::SensorRange) = 100000;
    // The radius every moving object starts with; the ship's module activation adds it to its own.
    On(pod->id, iv::Radius) = 1;
    Global(gv::PlayerShip) = pod->id;
  }
  CInstance* BuildShip(double x, double y) {
    CInstance* ship = NewShip(kRows, kColumns, cell_, x, y);
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kColumns; ++c) AddModule(ship, oStandardModule, r, c);
    On(ship->id, iv::ContentsActive) = 1;
    Run(qsl_Script_InitialiseContentsGrid, {}, ship);
    // The people spread over the grid, several to some cells, as guards gather.
    for (int p = 0; p < kPeople; ++p)
      Put(ship, oEnemy, (p * 7 % (kRows * 4) + 0.5) * cell_ / 4, (p * 5 % (kColumns * 4) + 0.5) * cell_ / 4);
    return ship;
  }
  void TestBody() override {}
  CInstance* Ship() const { return ship_; }
  // Called as the game's scripts call it, through the script wrapper rather than the test
  // host's entry, whose setting up of a call would be most of what is timed.
  Value ModuleAt(double fore, double starboard) { return game::ModuleAt(fore, starboard, ship_->id); }
  void RebuildContentsGrid() { Run(qsl_Script_UpdateContentsGrid, {}, ship_); }
  // The contents stay awake, as they do while the player is near.
  void Step() {
    On(ship_->id, iv::ContentsMustStayActive) = 1;
    RunEvent(ship_, 3, 0);
    RunEvent(ship_, 3, 2);
  }
  double ContentsCount() const { return Real(ship_, iv::ContentsCount); }
  // Stops the benchmark when the host recorded a run-time error: an event stopped by one is over
  // early, and its time would stand for work that was never done.
  bool RanWithoutErrors(benchmark::State& state) {
    if (host_.Errors().Empty()) return true;
    state.SkipWithError(("a run-time error: " + host_.Errors().Last()).c_str());
    return false;
  }

 protected:
  double cell_;
  std::vector<CInstance*> ships_;
  CInstance* ship_;
};

// One sample is a batch of lookups over the whole grid and a little past its edges (the clock costs
// about as much as one lookup). The time reported is the batch's; the percentiles are per lookup.
void BM_ModuleAt(benchmark::State& state) {
  ShipBench bench;
  constexpr int kBatch = 1000;
  std::vector<double> samples;
  // The hits are counted in a local whose address never escapes (they are reported below): a count
  // the optimiser must keep in memory, as DoNotOptimize on it made it, added a store and a reload to
  // every lookup, which the game's callers, keeping the answer in a register, never pay.
  int64_t found = 0;
  for (auto _ : state) {
    const double start = ThreadSeconds();
    int64_t hits = 0;
    for (int i = 0; i < kBatch; ++i) {
      const double fore = (i * 37 % (kRows * 8 + 2) - 1) * kCell / 8;
      const double starboard = (i * 53 % (kColumns * 8 + 2) - 1) * kCell / 8;
      hits += bench.ModuleAt(fore, starboard) == oNoone ? 0 : 1;
    }
    const double took = ThreadSeconds() - start;
    found += hits;
    state.SetIterationTime(took);
    samples.push_back(took / kBatch);
  }
  if (!bench.RanWithoutErrors(state)) return;
  Percentiles(state, samples, 1e9);
  // The share of lookups that found a module: the points off the grid find none.
  state.counters["hit"] = samples.empty() ? 0 : found / (static_cast<double>(samples.size()) * kBatch);
  state.SetLabel("time per 1000 lookups; p50, p99 in ns per lookup");
}
BENCHMARK(BM_ModuleAt)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_UpdateContentsGrid(benchmark::State& state) {
  ShipBench bench;
  TimeEachIteration(state, [&] { bench.RebuildContentsGrid(); });
  if (!bench.RanWithoutErrors(state)) return;
  state.counters["contents"] = bench.ContentsCount();
}
BENCHMARK(BM_UpdateContentsGrid)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_ShipStep(benchmark::State& state) {
  ShipBench bench;
  TimeEachIteration(state, [&] { bench.Step(); });
  bench.RanWithoutErrors(state);
}
BENCHMARK(BM_ShipStep)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Three such ships side by side across 1280 x 720 (the outer two reach past its edges), every module with a roof and a floor of the first
// faction's art, in surface range with the pools' settings of the start script. A frame's game
// part (the pools' manager's draw, each ship's step and end step, each module's step and draw
// event, each ship's draw event) runs on the game test host with the drawing recorded; then each
// frame's drawing is replayed in a room of 1280 x 720 on the off-screen device, one runner frame
// each. A frame's time is its game part's plus its runner frame's (wall clock, both).
class FrameBench : public ShipBench {
 public:
  explicit FrameBench(double cell) : ShipBench(3, -200, -24, -100, cell) {
    ships_drawing_local::SetSurfacePoolGlobals();
    Value faction = Value(Global(gv::Factions))[0];
    ships_drawing_local::GiveFactionArt(faction);
    for (CInstance* ship : ships_) {
      On(ship->id, iv::InSurfaceRange) = 1;
      On(ship->id, iv::FactionIndex) = 0;
      On(ship->id, iv::FactionObject) = faction;
      for (int i = 0; i < kRows * kColumns; ++i) {
        Value m = On(ship->id, iv::ModuleList)[i];
        On(m, iv::FactionIndex) = 0;
        On(m, iv::ModuleSprite) = ships_drawing_local::FactionArtNumber(iv::ModuleRoofA);
        On(m, iv::RoomSprite) = ships_drawing_local::FactionArtNumber(iv::RoomSprite4);
        modules_.push_back(InstanceTable_Lookup(static_cast<int32_t>(m.Int())));
      }
    }
    manager_ = Create(oShipSurfaceManager);
  }
  // Runs one frame's game part and returns its seconds; `filling` says whether a ship was still
  // filling its surfaces when it began.
  double GameFrame(bool* filling) {
    *filling = false;
    for (CInstance* ship : ships_)
      if (Real(ship, iv::ModulesOnSurface) < Real(ship, iv::ModuleCount)) *filling = true;
    const auto start = std::chrono::steady_clock::now();
    for (CInstance* ship : ships_) {
      On(ship->id, iv::ContentsMustStayActive) = 1;
      RunEvent(ship, 3, 0);
      RunEvent(ship, 3, 2);
    }
    for (CInstance* m : modules_) RunEvent(m, 3, 0);
    RunEvent(manager_, 8, 0);
    for (CInstance* m : modules_) RunEvent(m, 8, 0);
    for (CInstance* ship : ships_) RunEvent(ship, 8, 0);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }

 private:
  ships_drawing_local::DrawRecording recording_;
  std::vector<CInstance*> modules_;
  CInstance* manager_;
};

// The recording being replayed: its calls, where each frame's begin, the frame the next runner
// frame replays, and whether textures are sampled linearly.
struct FrameReplay {
  std::vector<ships_drawing_local::Drawn> calls;
  std::vector<size_t> frames;  // start of each frame, then the end
  size_t next = 0;
  std::unique_ptr<ships_drawing_local::ShipReplay> replay;
  std::vector<double> deviceDraws;  // the device's draw calls of each replayed frame
};
FrameReplay* g_FrameReplay = nullptr;

// What one recorded frame asks of the device: its draws of sprites and surfaces, the surfaces it
// draws into, its clears, and the pixels its draws cover (each draw's box cut to its target: the
// room's 1280 x 720 or the surface's size; the ships are unturned), and of those the pixels drawn
// into the ships' surfaces. A draw with no opacity under normal or additive blending changes no
// pixel, and the device leaves it out: its pixels are counted apart.
struct FrameWork {
  double draws = 0, targets = 0, clears = 0, pixels = 0, intoSurfaces = 0, unseen = 0;
};
FrameWork CountFrame(const std::vector<ships_drawing_local::Drawn>& calls, size_t begin, size_t end,
                     const std::map<int, int32_t>& sprites, const TestGame& scene) {
  FrameWork w;
  std::map<double, std::pair<double, double>> sizes;  // every surface recorded so far
  double made = 0;
  for (size_t i = 0; i < end; ++i)
    if (calls[i].name == "surface_create") sizes[++made] = {calls[i].args[0], calls[i].args[1]};
  std::vector<double> targets;  // the surfaces set as targets, innermost last
  double blend = 0;
  const auto cover = [&](double left, double top, double right, double bottom, double alpha) {
    double width = 1280, height = 720;
    if (!targets.empty()) std::tie(width, height) = sizes[targets.back()];
    const double x0 = std::max(0.0, std::min(left, right)), x1 = std::min(width, std::max(left, right));
    const double y0 = std::max(0.0, std::min(top, bottom)), y1 = std::min(height, std::max(top, bottom));
    if (x1 <= x0 || y1 <= y0) return;
    const double covered = (x1 - x0) * (y1 - y0);
    if (alpha <= 0 && (blend == 0 || blend == 1)) {
      w.unseen += covered;
      return;
    }
    w.pixels += covered;
    if (!targets.empty()) w.intoSurfaces += covered;
  };
  for (size_t i = begin; i < end; ++i) {
    const ships_drawing_local::Drawn& d = calls[i];
    const std::vector<double>& a = d.args;
    if (d.name == "surface_set_target") {
      targets.push_back(a[0]);
      ++w.targets;
    } else if (d.name == "surface_reset_target") {
      if (!targets.empty()) targets.pop_back();
    } else if (d.name == "draw_clear_alpha") {
      ++w.clears;
      cover(0, 0, 1e9, 1e9, 1);
    } else if (d.name == "draw_set_blend_mode") {
      blend = a[0];
    } else if (d.name == "draw_sprite_ext") {
      ++w.draws;
      const auto sprite = sprites.find(static_cast<int>(a[0]));
      if (sprite == sprites.end()) continue;
      const container::SpriteDesc& desc = *scene.desc.sprites[static_cast<size_t>(sprite->second)];
      cover(a[2] - desc.originX * a[4], a[3] - desc.originY * a[5], a[2] + (desc.width - desc.originX) * a[4],
            a[3] + (desc.height - desc.originY) * a[5], a[8]);
    } else if (d.name == "draw_surface_general") {
      ++w.draws;
      cover(a[5], a[6], a[5] + a[3] * a[7], a[6] + a[4] * a[8], a[14]);
    } else if (d.name == "draw_surface_ext") {
      ++w.draws;
      const auto& [sw, sh] = sizes[a[0]];
      cover(a[1], a[2], a[1] + sw * a[3], a[2] + sh * a[4], a[7]);
    }
  }
  return w;
}

void FrameBenchmark(benchmark::State& state, double cell) {
  constexpr int kFrames = kRows * kColumns + 40;
  std::vector<double> game(kFrames);
  std::vector<bool> filling(kFrames);
  FrameReplay replay;
  std::map<int, int32_t> sprites;
  TestGame scene;
  {
    FrameBench bench(cell);
    // The recording is the bench's, not the game's: room for every frame's calls is made before the
    // first, so that no frame's game part pays for the whole recording's copy when it outgrows its
    // room (which doubled it at frames 58 and 118, some 8 ms each).
    ships_drawing_local::g_Drawn.reserve(static_cast<size_t>(kFrames) * 2048);
    for (int f = 0; f < kFrames; ++f) {
      replay.frames.push_back(ships_drawing_local::g_Drawn.size());
      bool fill = false;
      game[f] = bench.GameFrame(&fill);
      filling[f] = fill;
    }
    replay.frames.push_back(ships_drawing_local::g_Drawn.size());
    if (!bench.RanWithoutErrors(state)) return;
    replay.calls = ships_drawing_local::g_Drawn;
    std::vector<int> unknown;
    sprites = ships_drawing_local::AddShipSprites(&scene, 0, replay.calls, &unknown);
    if (!unknown.empty()) state.SkipWithError("a sprite drawn has no art");
  }
  const auto draw = [](CInstance*, CInstance*, ScriptValue* result, int, ScriptValue**) {
    FrameReplay* r = g_FrameReplay;
    if (r && r->next + 1 < r->frames.size()) {
      r->replay->Play(r->calls, r->frames[r->next], r->frames[r->next + 1], true);
      GraphicsFlush();
      r->deviceDraws.push_back(g_DrawCallCount);
      ++r->next;
    }
    return result;
  };
  auto host = StartReplayScene(state, scene, "oShipsReplay", "rShips", draw);
  if (!host) return;
  replay.replay = std::make_unique<ships_drawing_local::ShipReplay>(sprites, false);
  g_FrameReplay = &replay;
  const std::vector<double> frame = TimeReplayFrames(state, *host, game);
  replay.replay.reset();
  host.reset();
  g_FrameReplay = nullptr;
  // The first frame makes every pooled surface; the fill phase goes on while any ship fills.
  std::vector<double> steady, fill, steadyGame, fillGame;
  for (int f = 1; f < kFrames; ++f) {
    (filling[f] ? fill : steady).push_back(frame[f]);
    (filling[f] ? fillGame : steadyGame).push_back(game[f]);
  }
  Percentiles(state, steady, 1e3);
  state.counters["fill_worst"] = fill.empty() ? 0 : *std::max_element(fill.begin(), fill.end()) * 1e3;
  std::sort(fill.begin(), fill.end());
  state.counters["fill_p50"] = fill.empty() ? 0 : fill[fill.size() / 2] * 1e3;
  state.counters["fill_frames"] = static_cast<double>(fill.size());
  state.counters["first"] = frame[0] * 1e3;
  std::sort(steadyGame.begin(), steadyGame.end());
  state.counters["steady_game_p50"] = steadyGame.empty() ? 0 : steadyGame[steadyGame.size() / 2] * 1e3;
  // How much of a fill-phase frame is the game's part: while filling, every module also draws
  // itself straight into the room.
  std::sort(fillGame.begin(), fillGame.end());
  state.counters["fill_game_p50"] = fillGame.empty() ? 0 : fillGame[fillGame.size() / 2] * 1e3;
  state.counters["fill_game_worst"] = fillGame.empty() ? 0 : fillGame.back() * 1e3;
  // The work of the median steady frame and the median fill-phase frame: the recorded draws, the
  // device's draw calls, the surfaces drawn into, the clears, and the pixels covered (millions), of
  // them those drawn into the surfaces: while a ship fills, every one of its modules also draws
  // itself straight into the room, and those draws are most of the fill-phase pixels.
  std::vector<FrameWork> steadyWork, fillWork;
  std::vector<double> steadyDevice, fillDevice;
  for (int f = 1; f < kFrames; ++f) {
    const FrameWork w = CountFrame(replay.calls, replay.frames[f], replay.frames[f + 1], sprites, scene);
    (filling[f] ? fillWork : steadyWork).push_back(w);
    if (static_cast<size_t>(f) < replay.deviceDraws.size())
      (filling[f] ? fillDevice : steadyDevice).push_back(replay.deviceDraws[f]);
  }
  const auto median = [](std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  const auto report = [&](const char* phase, const std::vector<FrameWork>& work, const std::vector<double>& device) {
    const std::string p = phase;
    std::vector<double> draws, targets, clears, pixels, intoSurfaces, unseen;
    for (const FrameWork& w : work) {
      draws.push_back(w.draws);
      targets.push_back(w.targets);
      clears.push_back(w.clears);
      pixels.push_back(w.pixels / 1e6);
      intoSurfaces.push_back(w.intoSurfaces / 1e6);
      unseen.push_back(w.unseen / 1e6);
    }
    state.counters[p + "_draws"] = median(draws);
    state.counters[p + "_device_draws"] = median(device);
    state.counters[p + "_targets"] = median(targets);
    state.counters[p + "_clears"] = median(clears);
    state.counters[p + "_mpixels"] = median(pixels);
    state.counters[p + "_mpixels_surfaces"] = median(intoSurfaces);
    state.counters[p + "_mpixels_unseen"] = median(unseen);
  };
  report("steady", steadyWork, steadyDevice);
  report("fill", fillWork, fillDevice);
  state.SetLabel("ms: p50, p99 of steady frames; worst and p50 fill-phase frame after the first; the first; "
                 "the game's part of steady and fill-phase frames; the median frames' draws, device draw calls, "
                 "target switches, clears and millions of pixels covered, of those drawn into the surfaces, and of the "
                 "draws that change none");
}
void BM_Frame1280x720(benchmark::State& state) { FrameBenchmark(state, kCell); }
BENCHMARK(BM_Frame1280x720)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same three ships with modules of 256 pixels, the size a faction's art and ship generation give
// a module (the ships above, of 64-pixel cells, draw each 256-pixel roof over sixteen cells): one
// ship fills the view, the other two lie beyond its right edge, still in surface range.
void BM_Frame1280x720ArtSizedModules(benchmark::State& state) { FrameBenchmark(state, 256); }
BENCHMARK(BM_Frame1280x720ArtSizedModules)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
