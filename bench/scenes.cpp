// The game's typical scenes, recorded from the real game and replayed on our device.
//   scenes record [--out <folder>] [<scene> ...]
//     plays each scene's playthrough (tests/playthroughs/) to its step on the off-screen device
//     and writes that step's frame as the device saw it to <folder>/<scene>/ (default: the build
//     folder's scenes/), with the game's own picture of the frame beside it (game.png);
//   scenes replay <scene folder> [--warmup N] [--frames N] [--png <file>]
//     draws the recorded frame again and again in a window of the back buffer's size (off-screen
//     or on a display, as SDL_VIDEODRIVER says), and prints the mean and the median of the
//     intervals between frames after the warm-up, as the sprite peer measures its frames; --png
//     writes the first replayed frame;
//   scenes list
//     prints the scenes' names.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "graphics/png_pixels.h"
#include "main/runner_hooks.h"
#include "platform/video/video.h"
#include "playthrough_file.h"
#include "playthrough_run.h"
#include "scene_capture.h"
#include "scene_file.h"

namespace fs = std::filesystem;

namespace {

// A scene: the playthrough it is recorded from (a folder of bench/scenes/, or of
// tests/playthroughs/ when there is none of that name), the step whose frame it is, and what it
// shows. The scenes' own playthroughs play at 1440 x 900, a player's window, where the test
// playthroughs mostly play on smaller displays.
struct SceneSpec {
  const char* name;
  const char* playthrough;
  long step;
  const char* shows;
};

const SceneSpec kScenes[] = {
    {"station", "home_station", 600, "the home station's interior with its people, a life just begun (1440 x 900)"},
    {"inventory", "home_station", 640, "the inventory screen over the station (1440 x 900)"},
    {"galaxy_zoomed", "strategy_view", 690, "the liberation screen over the galaxy, zooming out (1440 x 900)"},
    {"galaxy_full", "strategy_view", 890, "the liberation screen over the whole galaxy (1440 x 900)"},
    {"pod_traffic", "later_start_dock", 1077, "the pod in space braking beside a traffic ship (640 x 480)"},
};

std::string PlaythroughFolder(const char* name) {
  const std::string own = std::string(DW_SCENES_FOLDER) + "/" + name;
  return fs::is_directory(own) ? own : std::string(DW_PLAYTHROUGH_FOLDER) + "/" + name;
}

int Usage() {
  std::fprintf(stderr,
               "usage: scenes record [--out <folder>] [<scene> ...]\n"
               "       scenes replay <scene folder> [--warmup N] [--frames N] [--png <file>]\n"
               "       scenes list\n");
  return 2;
}

int Record(int argc, char** argv) {
  std::string out = std::string(DW_BUILD_FOLDER) + "/scenes";
  std::vector<std::string> wanted;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) out = argv[++i];
    else wanted.push_back(argv[i]);
  }
  // llvmpipe draws on the calling thread: the run's forked read-backs must find no worker threads.
  setenv("LP_NUM_THREADS", "0", 1);
  Runner_InstallHooks();
  SceneCaptureDevice::InstallOver(Video_Backend());
  int failed = 0;
  for (const SceneSpec& s : kScenes) {
    if (!wanted.empty() && std::find(wanted.begin(), wanted.end(), s.name) == wanted.end()) continue;
    playthrough::Playthrough p;
    std::string error;
    if (!playthrough::LoadPlaythrough(PlaythroughFolder(s.playthrough), &p, &error)) {
      std::fprintf(stderr, "%s: %s\n", s.name, error.c_str());
      ++failed;
      continue;
    }
    std::erase_if(p.milestones, [&](const playthrough::Milestone& m) { return m.step > s.step; });
    const std::string folder = fs::absolute(out + "/" + s.name).string();
    const std::string pictures = folder + "-steps";
    fs::remove_all(folder);
    fs::remove_all(pictures);
    playthrough::RunOptions options;
    options.stopAt = s.step;
    options.closeWindow = false;
    options.pictureFolder = pictures;
    options.afterStep = [&](long step) {
      if (step + 1 == s.step && SceneCaptureDevice::Last()) SceneCaptureDevice::Last()->Arm(folder);
    };
    const playthrough::Report r = playthrough::Play(p, options);
    for (const std::string& f : r.failures) std::fprintf(stderr, "%s: %s\n", s.name, f.c_str());
    const bool recorded = fs::exists(folder + "/frame.txt");
    // The game's own frame of that step, as the playthrough saw it.
    for (const playthrough::Frame& f : r.frames)
      if (f.step == s.step && !f.path.empty() && recorded) {
        fs::copy_file(f.path, folder + "/game.png", fs::copy_options::overwrite_existing);
        break;
      }
    fs::remove_all(pictures);
    if (!recorded || !r.failures.empty()) {
      std::fprintf(stderr, "%s: not recorded\n", s.name);
      ++failed;
      continue;
    }
    SceneRecording scene;
    if (!Scene_Load(folder, &scene, &error)) {
      std::fprintf(stderr, "%s: %s\n", s.name, error.c_str());
      ++failed;
      continue;
    }
    const SceneWork w = Scene_Count(scene);
    std::printf("scene=%s size=%dx%d draws=%d triangles=%d states=%d targets=%d clears=%d copies=%d shader_draws=%d "
                "textures=%zu folder=%s\n",
                s.name, scene.width, scene.height, w.draws, w.triangles, w.stateChanges, w.targetChanges, w.clears,
                w.copies, w.shaderDraws, scene.textures.size(), folder.c_str());
  }
  SceneCaptureDevice::Uninstall();
  return failed ? 1 : 0;
}

long PeakResidentKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

int Replay(int argc, char** argv) {
  if (argc < 1) return Usage();
  const std::string folder = argv[0];
  int warmup = 120, frames = 600;
  std::string png;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--warmup") == 0) warmup = std::atoi(argv[i + 1]);
    else if (std::strcmp(argv[i], "--frames") == 0) frames = std::atoi(argv[i + 1]);
    else if (std::strcmp(argv[i], "--png") == 0) png = argv[i + 1];
    else return Usage();
  }
  SceneRecording scene;
  std::string why;
  if (!Scene_Load(folder, &scene, &why)) {
    std::fprintf(stderr, "%s\n", why.c_str());
    return 1;
  }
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
    std::fprintf(stderr, "no OpenGL 3.3 device\n");
    return 1;
  }
  int code = 0;
  {
    SceneReplay replay(device, scene);
    if (!replay.Prepare(&why)) {
      std::fprintf(stderr, "%s\n", why.c_str());
      code = 1;
    } else {
      std::vector<double> intervals;
      intervals.reserve(static_cast<size_t>(frames));
      auto last = std::chrono::steady_clock::now();
      const auto pump = [](const VideoEvent&, void*) {};
      for (int f = 0; f < warmup + frames; ++f) {
        replay.PlayFrame();
        if (f == 0 && !png.empty()) {
          // The frame as drawn, read back before the next replaces it.
          std::vector<uint8_t> pixels(static_cast<size_t>(scene.width) * scene.height * 4);
          device->ReadPixels(nullptr, 0, 0, scene.width, scene.height, pixels.data(), scene.width * 4);
          for (size_t i = 0; i < pixels.size(); i += 4) std::swap(pixels[i], pixels[i + 2]);
          if (!write_png_file(png.c_str(), pixels.data(), scene.width, scene.height)) code = 1;
        }
        backend->pumpEvents(pump, nullptr);
        const auto now = std::chrono::steady_clock::now();
        if (f >= warmup) intervals.push_back(std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
      }
      double total = 0;
      for (double d : intervals) total += d;
      std::sort(intervals.begin(), intervals.end());
      const double mean = intervals.empty() ? 0 : total / static_cast<double>(intervals.size());
      const double median = intervals.empty() ? 0 : intervals[intervals.size() / 2];
      std::printf("ours scene=%s mean_ms=%.3f median_ms=%.3f frames=%d peak_rss_kb=%ld\n",
                  fs::path(folder).filename().c_str(), mean, median, frames, PeakResidentKb());
    }
  }
  backend->destroyDevice(device);
  backend->destroyWindow();
  backend->shutdown();
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string command = argv[1];
  if (command == "record") return Record(argc - 2, argv + 2);
  if (command == "replay") return Replay(argc - 2, argv + 2);
  if (command == "list") {
    for (const SceneSpec& s : kScenes) std::printf("%s\t%s step %ld\t%s\n", s.name, s.playthrough, s.step, s.shows);
    return 0;
  }
  return Usage();
}
