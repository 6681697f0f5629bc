// The scene the whole-frame drawing benchmarks replay recorded frames in: one object whose draw
// event does the drawing, in a black 1280 x 720 room, run by the test host on the real device,
// through the devices a run without a window draws through: the lazy device, handing each frame on
// whole at its present as a window's does. Textures are sampled linearly from the object's creation
// on, as the game's start script sets them (texture_set_interpolation), so a frame costs what the
// player's frame costs, but for a still picture, which a window copies from its lazy device's reuse
// cache and these draw every frame.
#pragma once
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "platform/video/video.h"
#include "support/builtin_harness.h"
#include "scene_capture.h"
#include "support/test_host.h"

// With DW_SCENE_RECORD set to a folder, the last frame the first iteration replays is recorded
// there (scene_capture.h) as <folder>/<object name>-<n>, the nth replay scene the program starts,
// for bench/scenes.sh to time against the peer; that run draws through the window's devices in
// front of the capturing one, so the recording holds what they hand the renderer.
inline std::string& ReplaySceneRecording() {
  static std::string folder;
  return folder;
}
// Records the next frame when a recording was asked for and this scene's is not yet made.
inline void ArmReplaySceneRecording() {
  if (!ReplaySceneRecording().empty() && SceneCaptureDevice::Last()) SceneCaptureDevice::Last()->Arm(ReplaySceneRecording());
  ReplaySceneRecording().clear();
}

// Adds the object (`objectName`, drawing with `draw`) and its room (`roomName`) to `scene` and
// starts it; null, with the benchmark skipped, when this machine has no OpenGL 3.3 context.
inline std::unique_ptr<TestHost> StartReplayScene(benchmark::State& state, TestGame& scene, const char* objectName,
                                                  const char* roomName, ScriptFunction draw) {
  const int32_t code = scene.AddCode("gml_Draw", draw);
  const int32_t create = scene.AddCode("gml_Create", [](CInstance*, CInstance*, ScriptValue* result, int, ScriptValue**) {
    ::CallBuiltin("texture_set_interpolation", {TestValue(1.0)});
    return result;
  });
  const int32_t object = scene.AddObject(objectName);
  scene.On(object, 0, 0, create);
  scene.On(object, 8, 0, code);
  const int32_t room = scene.AddRoom(roomName);
  scene.desc.rooms[static_cast<size_t>(room)]->width = 1280;
  scene.desc.rooms[static_cast<size_t>(room)]->height = 720;
  scene.desc.rooms[static_cast<size_t>(room)]->colour = 0;
  // The window the room's size, as the game sizes its application surface to its window: a
  // smaller one would draw the room shrunk into fewer pixels than a player's screen shows.
  scene.desc.header.windowWidth = 1280;
  scene.desc.header.windowHeight = 720;
  scene.Place(room, object);
  if (const char* record = std::getenv("DW_SCENE_RECORD")) {
    static int started = 0;
    static bool installed = false;
    if (!installed) SceneCaptureDevice::InstallOver(Video_Backend());
    installed = true;
    ReplaySceneRecording() = std::string(record) + "/" + objectName + "-" + std::to_string(++started);
  }
  TestHost::Options options;
  options.realDevice = true;
  // On a display with room for the window: the off-screen platform's own display is smaller, and
  // a window cut to it would draw its application surface scaled down instead of one to one.
  options.displayWidth = 1920;
  options.displayHeight = 1080;
  auto host = std::make_unique<TestHost>(options);
  if (!host->Start(scene)) {
    state.SkipWithError("no OpenGL 3.3 context");
    return nullptr;
  }
  return host;
}

// Times the replay: each iteration steps the scene once per recorded frame, and a frame costs the
// game's own work for it (`gameSeconds`, measured while recording) plus the step that draws it.
// Returns the last iteration's seconds per frame.
inline std::vector<double> TimeReplayFrames(benchmark::State& state, TestHost& host,
                                            const std::vector<double>& gameSeconds) {
  std::vector<double> frame(gameSeconds.size());
  bool first = true;
  for (auto _ : state) {
    for (size_t f = 0; f < gameSeconds.size(); ++f) {
      if (first && f + 1 == gameSeconds.size()) ArmReplaySceneRecording();
      const auto start = std::chrono::steady_clock::now();
      host.Step(1);
      frame[f] = gameSeconds[f] + std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.SetIterationTime(std::accumulate(frame.begin(), frame.end(), 0.0));
    first = false;
  }
  return frame;
}
