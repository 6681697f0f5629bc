// The open mission board's frame. Goal: 1 ms a frame. Seed 11's board with six stations liberated
// (six listings, the last selected on its details tab, the guard previews made), drawn by the
// board's draw-GUI event on the game test host with the texts measured in the game's baked fonts;
// and the recorded frame replayed on the off-screen OpenGL device with the game's fonts, one step
// a frame, beside an empty frame's step for the device's own cost. A frame of the open board costs
// the game's part and the replayed step together. Times are the thread's processor time: run with
// LP_NUM_THREADS=0 so that the software rasteriser draws on the calling thread and is counted. Run it from the build folder, where
// the fixtures find the manifest.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <vector>

#include "bench_samples.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/missions_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/stations_scripts.h"
#include "game/generated/ui_scripts.h"
#include "support/builtin_harness.h"
#include "tests/game/missions/board_replay.h"
#include "tests/game/missions/board_scene.h"
#include "tests/game/missions/open_board.h"

using namespace game;

namespace {

class OpenBoard : public OpenBoardTest {
 public:
  OpenBoard() { OpenBoardTest::OpenBoard(); }
  void Frame() {
    board_scene::Recording::Clear();
    Run(qsl_Object_oMissionComputer_Draw_64, {}, computer_);
  }
};

void BM_BoardFrameOnHost(benchmark::State& state) {
  OpenBoard board;
  board_scene::Recording recording(board_scene::Measures::kGameFonts);
  board.Frame();  // the previews are made on the first frame
  TimeEachIteration(state, [&] { board.Frame(); });
  state.counters["calls"] = static_cast<double>(board_scene::Recording::Calls().size());
}
BENCHMARK(BM_BoardFrameOnHost)->UseManualTime()->Iterations(2000);

std::vector<board_scene::Drawn> g_Frame;
std::map<int, int32_t> g_Sprites;

ScriptValue* ReplayFrame(CInstance*, CInstance*, ScriptValue* r, int, ScriptValue**) {
  board_replay::Replay(g_Frame, g_Sprites);
  return r;
}

// state.range(0): 1 replays the board's frame, 0 an empty one (the step's own cost on the device).
void BM_BoardFrameOnDevice(benchmark::State& state) {
  {
    OpenBoard board;
    board_scene::Recording recording(board_scene::Measures::kGameFonts);
    board.Frame();
    board.Frame();
    g_Frame = board_scene::Recording::Calls();
  }
  const std::vector<board_scene::Drawn> recorded = g_Frame;
  if (state.range(0) == 0) g_Frame.clear();
  std::vector<int> unknown;
  g_Sprites.clear();
  TestGame game = board_replay::ReplayGame(recorded, &g_Sprites, &unknown, ReplayFrame);
  TestHost::Options options;
  options.realDevice = true;
  auto host = std::make_unique<TestHost>(options);
  if (!host->Start(game)) {
    state.SkipWithError("no off-screen OpenGL device");
    return;
  }
  host->Step(5);  // the fonts' and sprites' pages are made on first use
  std::vector<double> samples;
  for (auto _ : state) {
    const double start = ThreadSeconds();
    host->Step(1);
    const double took = ThreadSeconds() - start;
    state.SetIterationTime(took);
    samples.push_back(took);
  }
  Percentiles(state, samples, 1e6);
  state.SetLabel("p50, p99 in us (one step a frame)");
}
BENCHMARK(BM_BoardFrameOnDevice)->Arg(1)->Arg(0)->UseManualTime()->Iterations(600);

}  // namespace
