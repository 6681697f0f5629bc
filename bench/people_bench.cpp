// People aboard a ship: a route planned on a ship grid of the largest generated size, 90 by 56
// cells laid out as modules of 8 cells with walls and doorways (to the same cell, the next cell,
// the far corner, and an enclosed room no route reaches; goal for the far corner under 40 us, the
// runner's grid search alone over such a grid takes about 24 us); a 500-pixel line over open
// floor sampled every 1, 2 and 8 pixels (goal under 25 us at 2); and one step of avoidance for
// 30 guards standing in pairs about the ship (goal under 50 us per step). Each benchmark reports the
// median and the 99th percentile of its samples, and what the work was: searches and the cells
// the search visits, line samples, guards. The ship is built by the people test fixture on the
// game test host; every script runs as the game calls it. Run it from the build folder.
//
// People's skeletons: 0, 20 and 60 walking guards dressed in the game's torso and legs skeletons,
// each step their animation as the game gives it (legs by speed, torso by animation word, the
// frames advanced) and both poses applied at the frames the drawing hands them (goal under 1.5 ms
// for 60); and the same with both skeletons drawn into the batch inside a frame on the off-screen
// device, untextured (goal under 8 ms for 60).
//
// The drawn frame at 1280 x 720: 60 such guards spread over the screen, each frame's game part
// (the animation step and the figure part of the draw event, on the game test host, with each
// skeleton drawn recorded with its pose) and then a runner frame on the off-screen device that
// draws the recorded figures from the game's skeleton art, textured, each keeping its pose from
// frame to frame as an instance does. A frame's time is both parts' (goal under 8 ms).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "bench_device.h"
#include "bench_replay_scene.h"
#include "bench_samples.h"
#include "game/characters/person_fixture.h"
#include "game/generated/characters_scripts.h"
#include "graphics/frame.h"
#include "graphics/render_core.h"
#include "object/instance.h"
#include "sprite/sprite.h"
#include "sprite/sprite_skeleton.h"
#include "sprite/sprite_skeleton_instance.h"
#include "sprite/sprite_table.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/guards/people_fixture.h"
#include "game/player/people_art_fixture.h"
#include "support/test_host.h"
#include "room/motion_grid.h"

using namespace game;

namespace {

constexpr int kAlong = 90, kAcross = 56, kGuards = 30;

// The large ship: modules of 8 cells walled round, a doorway of two cells in the middle of each
// side, the cells past the last whole module wall, and one module with no doorways.
std::vector<std::string> LargePicture() {
  std::vector<std::string> picture(kAcross, std::string(kAlong, '.'));
  for (int v = 0; v < kAcross; ++v)
    for (int h = 0; h < kAlong; ++h) {
      const int mh = h % 8, mv = v % 8, module = h / 8;
      const bool edge = mh == 0 || mh == 7 || mv == 0 || mv == 7;
      const bool doorway = (mh == 3 || mh == 4 || mv == 3 || mv == 4) && !(module == 5 && v / 8 == 3);
      const bool outer = h == 0 || v == 0 || h >= 8 * (kAlong / 8) - 1 || v == kAcross - 1;
      if (h >= 8 * (kAlong / 8) || outer || (edge && !doorway)) picture[v][h] = '#';
    }
  return picture;
}

// The work as the game's scripts call it, through the script wrappers, so that the test host's
// entry into a call is paid once per sample rather than per call timed.
GAME_CODE_(PeopleBenchRoute) { return SetPathToShipwisePoint(Arg(0), Arg(1)); }
GAME_CODE_(PeopleBenchLine) { return ClearLineBetweenShipWisePointsWithStep(Arg(0), Arg(1), Arg(2), Arg(3), Arg(4), Arg(5)); }
// One step of the guards' steering: each rebuilds its avoidance when its turn comes and steers by it.
GAME_CODE_(PeopleBenchAvoid) {
  On(oTime, iv::Step) = On(oTime, iv::Step) + 1;
  for (With w(oEnemy); w.Next();) {
    FindPersonsToAvoid();
    AvoidOtherPersons();
  }
  return {};
}

class PeopleBench : public PeopleTest {
 public:
  PeopleBench() {
    large_ = ShipFromPicture(LargePicture(), kAlong / 8, kAcross / 8);
    walker_ = Put(large_, oPerson, 3 * 32 + 16, 3 * 32 + 16);
    looker_ = Person(oPerson, 100, 100);
    // The guards stand in pairs 12 pixels apart, a pair in each of the first fifteen modules of
    // the large ship, as people gather about a ship: each pushes its partner.
    CInstance* small = ship_;
    ship_ = large_;
    Run(qsl_Script_InitialiseContentsGrid, {}, ship_);
    for (int g = 0; g < kGuards; ++g) {
      const int module = g / 2;
      Person(oEnemy, (module % 11) * 256 + 128 + (g % 2) * 12, (module / 11) * 256 + 128, "Patrolling");
    }
    Run(qsl_Script_UpdateContentsGrid, {}, ship_);
    ship_ = small;
  }
  void TestBody() override {}
  bool Route(double fore, double starboard) {
    return Run(PeopleBenchRoute, {fore, starboard}, walker_).Real() > 0.5;
  }
  bool Line(double length, double step) {
    return Run(PeopleBenchLine, {16 * 32 + 16, 3 * 32 + 16, 16 * 32 + 16 + length, 3 * 32 + 16, large_->id, step},
               walker_)
               .Real() > 0.5;
  }
  void Avoid() { Run(PeopleBenchAvoid, {}, looker_); }
  // The cells the runner's wave search takes from its queue before it reaches the goal (all it
  // reaches when it never does), counted by the same search over the same grid.
  int CellsVisited(double fore, double starboard) const {
    const CGrid* g = Grid(large_, iv::PathfindingGrid);
    const int sh = 3, sv = 3, gh = static_cast<int>(fore) / 32, gv = static_cast<int>(starboard) / 32;
    std::vector<char> seen(static_cast<size_t>(g->cellCount), 0);
    std::deque<int> queue{sh * g->vcells + sv};
    seen[queue.front()] = 1;
    int taken = 0;
    while (!queue.empty()) {
      const int cell = queue.front();
      queue.pop_front();
      ++taken;
      const int h = cell / g->vcells, v = cell % g->vcells;
      if (h == gh && v == gv) break;
      for (int dh = -1; dh <= 1; ++dh)
        for (int dv = -1; dv <= 1; ++dv) {
          const int nh = h + dh, nv = v + dv;
          if ((dh == 0 && dv == 0) || !g->Inside(nh, nv) || g->At(nh, nv) != 0 || seen[nh * g->vcells + nv]) continue;
          if (dh != 0 && dv != 0 && (g->At(h + dh, v) != 0 || g->At(h, v + dv) != 0)) continue;
          seen[nh * g->vcells + nv] = 1;
          queue.push_back(nh * g->vcells + nv);
        }
    }
    return taken;
  }

 private:
  CInstance* large_;
  CInstance* walker_;
  CInstance* looker_;
};


// The goals, by the benchmark's argument: the walker's own cell, the next cell, the far corner's
// last floor cell, and the enclosed module.
constexpr double kGoals[4][2] = {{3 * 32 + 20, 3 * 32 + 20}, {4 * 32 + 16, 3 * 32 + 16}, {86 * 32 + 16, 54 * 32 + 16},
                                 {43 * 32 + 16, 27 * 32 + 16}};

void BM_Route(benchmark::State& state) {
  PeopleBench bench;
  const double* goal = kGoals[state.range(0)];
  bool found = false;
  TimeEachIteration(state, [&] { found = bench.Route(goal[0], goal[1]); });
  state.counters["searches"] = 1;
  state.counters["cells"] = bench.CellsVisited(goal[0], goal[1]);
  state.counters["found"] = found ? 1 : 0;
}
BENCHMARK(BM_Route)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_Line(benchmark::State& state) {
  PeopleBench bench;
  const double step = static_cast<double>(state.range(0));
  bool clear = false;
  TimeEachIteration(state, [&] { clear = bench.Line(500, step); });
  state.counters["samples"] = 500 / step;
  state.counters["clear"] = clear ? 1 : 0;
}
BENCHMARK(BM_Line)->Arg(1)->Arg(2)->Arg(8)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_Avoidance(benchmark::State& state) {
  PeopleBench bench;
  TimeEachIteration(state, [&] { bench.Avoid(); });
  state.counters["guards"] = kGuards;
}
BENCHMARK(BM_Avoidance)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Each guard's animation step as its step event runs it.
GAME_CODE_(PeopleBenchAnimate) {
  for (With w(oVevere); w.Next();) AnimateEnemy();
  return {};
}

class PeopleSkeletonBench : public PersonTest {
 public:
  // Ten to a row, `dx` apart along it and `dy` between rows.
  explicit PeopleSkeletonBench(int people, float dx = 60, float dy = 70) {
    for (int i = 0; i < people; ++i) {
      CInstance* guard = DressedPerson(oVevere, i % 2 ? "Female_SkinB_2" : "Male_SkinA_3",
                                       i % 2 ? "HeadFemale_HairA_2" : "Head_HelmetC_2");
      guard->x = 40 + float(i % 10) * dx;
      guard->y = 40 + float(i / 10) * dy;
      On(guard->id, iv::ForeSpeed) = 40 + 5 * (i % 7);
      On(guard->id, iv::StarboardSpeed) = 0;
      On(guard->id, iv::Animation) = "Walking";
      people_.push_back(guard);
      legs_.push_back(Lookup(On(guard->id, iv::MyLegs)));
    }
    torso_ = Sprite_GetSpine(SpriteTable_Get(sTorsoSpine));
    legsSprite_ = Sprite_GetSpine(SpriteTable_Get(sLegsSpine));
  }
  void TestBody() override {}
  // A frame's game part: the step's animation and each person's figure drawn as its draw event
  // draws it, recorded; returns its seconds.
  double GameFrame(std::vector<people_art::Figure>* figures) {
    drawn.clear();
    const auto start = std::chrono::steady_clock::now();
    Run(PeopleBenchAnimate, {}, runner_);
    for (CInstance* p : people_) Run(qsl_Script_DrawSpineAnimation, {}, p);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    *figures = people_art::FiguresOf(drawn);
    return seconds;
  }
  // The step's animation, then each skeleton posed at the frame the drawing gives it and, when
  // `draw`, drawn into the batch.
  void Step(bool draw) {
    Run(PeopleBenchAnimate, {}, runner_);
    for (size_t i = 0; i < people_.size(); ++i) {
      CInstance* p = people_[i];
      CInstance* l = legs_[i];
      const double torsoFrame = std::max(1.0, On(p->id, iv::TorsoFrame).Real());
      const double legFrame = On(p->id, iv::LegFrame).Real();
      CSpinePose* legsPose = Instance_GetSkeleton(l);
      CSpinePose* torsoPose = Instance_GetSkeleton(p);
      legsPose->Apply(int32_t(legFrame), p->x, p->y, 0.25f, 0.25f, float(On(p->id, iv::LegAngle).Real()));
      torsoPose->Apply(int32_t(torsoFrame), p->x, p->y, 0.25f, 0.25f, p->image_angle);
      if (draw) {
        legsSprite_->DrawSkeleton(legsPose->skeleton, 0xFFFFFF, 1);
        torso_->DrawSkeleton(torsoPose->skeleton, 0xFFFFFF, 1);
      }
    }
  }

 private:
  std::vector<CInstance*> people_, legs_;
  CSpineSprite* torso_ = nullptr;
  CSpineSprite* legsSprite_ = nullptr;
};

void BM_PeoplePoses(benchmark::State& state) {
  PeopleSkeletonBench bench(static_cast<int>(state.range(0)));
  TimeEachIteration(state, [&] { bench.Step(false); });
  state.counters["people"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_PeoplePoses)->Arg(0)->Arg(20)->Arg(60)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_PeopleDrawn(benchmark::State& state) {
  if (!BenchDeviceReady()) {
    state.SkipWithError("no off-screen OpenGL device");
    return;
  }
  PeopleSkeletonBench bench(static_cast<int>(state.range(0)));
  TimeEachIteration(state, [&] {
    Start_Frame();
    bench.Step(true);
    GraphicsFlush();
    End_Frame(false);
  });
  state.counters["people"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_PeopleDrawn)->Arg(0)->Arg(20)->Arg(60)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The recorded frames being drawn, the art, the poses kept, and the frame the next runner frame draws.
struct PeopleFrames {
  std::vector<std::vector<people_art::Figure>> frames;
  people_art::PeopleArt art;
  std::vector<std::unique_ptr<CSpinePose>> poses;
  size_t next = 0;
};
PeopleFrames* g_PeopleFrames = nullptr;

void BM_PeopleFrame1280x720(benchmark::State& state) {
  constexpr int kFrames = 60;
  PeopleFrames frames;
  std::vector<double> game(kFrames);
  {
    PeopleSkeletonBench bench(static_cast<int>(state.range(0)), 120, 110);
    frames.frames.resize(kFrames);
    for (int f = 0; f < kFrames; ++f) game[f] = bench.GameFrame(&frames.frames[f]);
  }
  TestGame scene;
  const auto draw = [](CInstance*, CInstance*, ScriptValue* result, int, ScriptValue**) {
    PeopleFrames* r = g_PeopleFrames;
    if (!r) return result;
    // The art is loaded in the first frame, which the figures leave out.
    if (!r->art.Loaded()) r->art = people_art::LoadPeopleArt();
    if (r->art.Loaded() && r->next < r->frames.size()) people_art::DrawFigures(r->art, r->frames[r->next], 1, &r->poses);
    ++r->next;
    return result;
  };
  auto host = StartReplayScene(state, scene, "oPeopleReplay", "rPeople", draw);
  if (!host) return;
  g_PeopleFrames = &frames;
  const std::vector<double> frame = TimeReplayFrames(state, *host, game);
  frames.poses.clear();
  frames.art = {};
  host.reset();
  g_PeopleFrames = nullptr;
  std::vector<double> steady(frame.begin() + 1, frame.end());
  Percentiles(state, steady, 1e3);
  state.counters["first"] = frame[0] * 1e3;
  state.counters["people"] = static_cast<double>(state.range(0));
  state.SetLabel("ms: p50, p99 of the frames after the first, which loads the art");
}
BENCHMARK(BM_PeopleFrame1280x720)->Arg(60)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
