#include "scene_window_replay.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

#include "graphics/png_pixels.h"
#include "platform/video/device_stack.h"
#include "platform/video/video.h"

namespace fs = std::filesystem;

namespace {

// The process's resident memory now, in kilobytes (VmRSS); 0 when it cannot be read.
long ResidentKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

}  // namespace

bool SceneWindowReplay_ReadOptions(int argc, char** argv, SceneWindowReplayOptions* options) {
  for (int i = 0; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--warmup") == 0) options->warmup = std::atoi(argv[i + 1]);
    else if (std::strcmp(argv[i], "--frames") == 0) options->frames = std::atoi(argv[i + 1]);
    else if (std::strcmp(argv[i], "--png") == 0) options->png = argv[i + 1];
    else return false;
  }
  return true;
}

SceneWindowReplayFigures SceneWindowReplay_Figures(std::vector<double> intervals) {
  if (intervals.empty()) return {};
  double total = 0;
  for (double d : intervals) total += d;
  std::sort(intervals.begin(), intervals.end());
  return {.mean = total / static_cast<double>(intervals.size()), .median = intervals[intervals.size() / 2]};
}

int Scene_ReplayInWindow(SceneRecording& scene, const SceneWindowReplayOptions& options) {
  const int warmup = options.warmup, frames = options.frames;
  const std::string& png = options.png;
  std::string why;
  long residentKb = 0;
  const VideoBackend* backend = Video_Backend();
  if (!backend || !backend->init(false)) {
    std::fprintf(stderr, "no window system\n");
    return 1;
  }
  VideoWindowDesc desc;
  desc.clientWidth = scene.width;
  desc.clientHeight = scene.height;
  desc.hidden = false;
  desc.caption = "scene";
  if (!backend->createWindow(desc)) {
    std::fprintf(stderr, "no window\n");
    return 1;
  }
  backend->showWindow();
  VideoPresentParams params;
  params.width = scene.width;
  params.height = scene.height;
  params.vsync = false;
  VideoDevice* device = backend->createDevice(params, nullptr);
  if (!device) {
    // Either the machine has none or it cannot make a back buffer of the recording's size.
    std::fprintf(stderr, "no OpenGL 3.3 device for a %d x %d back buffer\n", scene.width, scene.height);
    return 1;
  }
  // The recording is what reached the renderer: it is drawn as it is, nothing of it reused. A
  // window's stack reuses still pictures, and a replay plays one frame again and again, so it would
  // time the cache, not the drawing: the replay draws through the stack without the reuse (the
  // headless one, which is the window's lazy device but for that), built on the window's device.
  VideoDevice* window = VideoStack_Build(VideoStackPurpose::kHeadless, VideoStack_TakeApart(device));
  device = window;
  int code = 0;
  {
    SceneReplay replay(device, scene);
    if (!replay.Prepare(&why)) {
      std::fprintf(stderr, "%s\n", why.c_str());
      code = 1;
    } else {
      // The device has its own copies: the recording's are let go, as a game lets go of the
      // decoded pages it has uploaded, so the memory at the first frame is what drawing keeps.
      for (auto& [id, t] : scene.textures) std::vector<uint8_t>().swap(t.pixels);
      std::vector<double> intervals;
      intervals.reserve(static_cast<size_t>(frames));
      auto last = std::chrono::steady_clock::now();
      const auto pump = [](const VideoEvent&, void*) {};
      for (int f = 0; f < warmup + frames; ++f) {
        replay.PlayFrame();
        if (f == 0) residentKb = ResidentKb();
        if (f == 0 && !png.empty()) {
          // The frame as drawn, read back before the next replaces it.
          std::vector<uint8_t> pixels(static_cast<size_t>(scene.width) * scene.height * 4);
          device->ReadPixels(nullptr, 0, 0, scene.width, scene.height, pixels.data(), scene.width * 4);
          for (size_t i = 0; i < pixels.size(); i += 4) std::swap(pixels[i], pixels[i + 2]);
          if (!write_png_file(png.c_str(), pixels.data(), scene.width, scene.height)) code = 1;
        }
        if (options.afterFrame) options.afterFrame(f, device);
        backend->pumpEvents(pump, nullptr);
        if (f + 1 == warmup + frames) {
          // The last interval waits until every frame handed over is drawn, as the peer's does.
          uint32_t pixel = 0;
          device->ReadPixels(nullptr, 0, 0, 1, 1, &pixel, 4);
        }
        const auto now = std::chrono::steady_clock::now();
        if (f >= warmup) intervals.push_back(std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
      }
      // With no frame drawn, the memory is what preparing the recording kept.
      if (warmup + frames <= 0) residentKb = ResidentKb();
      // The frames counted are the intervals timed, so a reader sees what the figures are of.
      const int timed = static_cast<int>(intervals.size());
      const SceneWindowReplayFigures figures = SceneWindowReplay_Figures(std::move(intervals));
      std::printf("ours scene=%s mean_ms=%.3f median_ms=%.3f frames=%d rss_kb=%ld\n",
                  fs::path(scene.folder).filename().c_str(), figures.mean, figures.median, timed, residentKb);
    }
  }
  backend->destroyDevice(window);
  backend->destroyWindow();
  backend->shutdown();
  return code;
}
