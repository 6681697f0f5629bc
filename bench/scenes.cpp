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
// scenes record also splits the main thread's processor time over the 60 frames before each scene
// by the game's systems from the frame profiler (cpu.txt).
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "code/code_piece.h"
#include "code/frame_profiler.h"
#include "main/runner_hooks.h"
#include "platform/video/video.h"
#include "playthrough_file.h"
#include "playthrough_run.h"
#include "scene_capture.h"
#include "scene_file.h"
#include "scene_window_replay.h"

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
    {"galaxy_zoomed", "strategy_view", 1350, "the liberation screen over the galaxy, zoomed in and still (1440 x 900)"},
    {"galaxy_full", "strategy_view", 890, "the liberation screen over the whole galaxy (1440 x 900)"},
    {"pod_traffic", "later_start_dock", 1077, "the pod in space braking beside a traffic ship (640 x 480)"},
    // Moving: the view follows what moves, so nothing of the frame before can be reused.
    // A step at which space shows past the station's edge, as a walk there often brings it into view.
    {"station_walk", "home_station", 565, "the home station's interior while the character walks among its people, space past its edge (1440 x 900)"},
    {"galaxy_pan", "strategy_view", 1470, "the liberation screen zoomed in, panning with the mouse in the window's margin (1440 x 900)"},
    {"pod_flight", "tutorial_ship", 760, "the tutorial's pod thrusting towards the ship, the view following it (1440 x 900)"},
    {"aboard_walk", "tutorial_ship", 3330, "aboard the docked tutorial ship, the character walking towards its guard (1440 x 900)"},
};

std::string PlaythroughFolder(const char* name) {
  const std::string own = std::string(DW_SCENES_FOLDER) + "/" + name;
  return fs::is_directory(own) ? own : std::string(DW_PLAYTHROUGH_FOLDER) + "/" + name;
}

// The game's systems a frame's work is split into, by the object whose event runs it.
const char* SystemOf(const std::string& object) {
  static const std::map<std::string, const char*> exact = {
      {"oShip", "ships"}, {"oSegment", "ships"}, {"oShipSurface", "ships"}, {"oShipSurfaceManager", "ships"},
      {"oShipSpawner", "ships"}, {"oAirlock", "ships"}, {"oDoor", "ships"}, {"oWindowGlass", "ships"},
      {"oMissile", "ships"}, {"oLaser", "ships"}, {"oLiberationShip", "ships"}, {"oScriptedLiberationShip", "ships"},
      {"oSecurityCamera", "ships"}, {"oTerminal", "ships"}, {"oNavComputer", "ships"}, {"oBypassPanel", "ships"},
      {"oPerson", "people"}, {"oEnemies", "people"}, {"oEnemy", "people"}, {"oObjectiveEnemy", "people"},
      {"oRescueAgent", "people"}, {"oPlayer", "people"}, {"oVevere", "people"}, {"oBartender", "people"},
      {"oLegs", "people"}, {"oVisionCone", "people"}, {"oHeatRadius", "people"}, {"oCharacterSeat", "people"},
      {"oBullet", "items"}, {"oFuelBarrel", "items"}, {"oUseHandle", "items"}, {"oStash", "items"},
      {"oPlayerShip", "flight"}, {"oDestination", "flight"}, {"oTarget", "flight"}, {"oMarker", "flight"},
      {"oMenu", "hud"}, {"oCursor", "hud"}, {"oTips", "hud"}, {"oAlertBars", "hud"}, {"oMissionEndScreen", "hud"},
      {"oReticule", "hud"}, {"oLiberationMessage", "hud"}, {"oClientUnlockMessage", "hud"}, {"oCreditsFull", "hud"},
      {"oCreditsIntro", "hud"}, {"oTutorialMarker", "hud"},
  };
  if (auto found = exact.find(object); found != exact.end()) return found->second;
  const auto has = [&](const char* part) { return object.find(part) != std::string::npos; };
  if (has("Module") || object.rfind("oSector", 0) == 0 || object.rfind("oSentry", 0) == 0 ||
      object.rfind("oForcefield", 0) == 0 || object.rfind("oTeleporter", 0) == 0)
    return "ships";
  if (has("Character")) return "people";
  if (object.rfind("oLoot", 0) == 0 || object.rfind("oGrenade", 0) == 0 || object.rfind("oShop", 0) == 0 ||
      object == "oInventoryItems" || object == "oGun" || object == "oWrench" || object == "oHands" ||
      object == "oMeleeWeapon" || object == "oKeycard" || object == "oDagger" || object == "oSword" ||
      object == "oGlitchTrap" || object == "oFrazzler" || object == "oKeyCloner" || object == "oReplacementPod" ||
      object == "oEmergencyShield" || object == "oTimeGadget" || object == "oStealthShield" ||
      object == "oSubverter" || object == "oEverythingGun" || object == "oConcussionHammer" ||
      object == "oVeveresWeapon" || object == "oObjectiveLoot")
    return "items";
  return "world";
}

// Where a frame's time on the main thread goes, from the runner's frame profiler over `frames`
// frames: each compiled event handler's time given to its object's system (its draw events apart:
// the drawing they submit), the room drawing's own part (layers, backgrounds, the batches it
// sends), the present, and the rest of the step (the runner's passes). Milliseconds a frame, and
// each as a share of the 16.7 ms a frame has at 60 frames a second.
std::string CpuSplit(const CFrameProfiler::FrameData& data) {
  std::map<int32_t, std::string> names;
  for (const CCode* c = g_CodeList; c; c = c->next)
    if (c->codeIndex >= 0 && c->name) names[c->codeIndex] = c->name;
  std::map<std::string, double> us;
  const std::vector<CFrameProfiler::Node>& nodes = data.nodes;
  constexpr uint32_t kDoAStep = 6u << 28 | 21, kDrawRoom = 6u << 28 | 12, kEndFrame = 6u << 28 | 26;
  // Walks the tree: a code node's whole time goes to its system; labels pass theirs down.
  const auto walk = [&](auto&& self, int32_t node, const char* within) -> double {
    double inCode = 0;
    for (int32_t c = nodes[static_cast<size_t>(node)].firstChild; c >= 0; c = nodes[static_cast<size_t>(c)].nextSibling) {
      const CFrameProfiler::Node& n = nodes[static_cast<size_t>(c)];
      if (n.key >> 28 == 1) {
        const auto named = names.find(static_cast<int32_t>(n.key & 0x0FFFFFFF));
        const std::string name = named == names.end() ? std::string() : named->second;
        const size_t at = name.find("Object_");
        std::string object = at == std::string::npos ? "" : name.substr(at + 7);
        object = object.substr(0, object.find('_'));
        const bool draw = name.find("_Draw_") != std::string::npos;
        us[std::string(SystemOf(object)) + (draw ? "_draw" : "")] += static_cast<double>(n.time);
        inCode += static_cast<double>(n.time);
      } else if (n.key == kDrawRoom) {
        const double code = self(self, c, "runner_drawing");
        us["runner_drawing"] += static_cast<double>(n.time) - code;
        inCode += static_cast<double>(n.time);
      } else if (n.key == kEndFrame) {
        us["present"] += static_cast<double>(n.time);
        inCode += static_cast<double>(n.time);
      } else if (n.key == kDoAStep) {
        const double code = self(self, c, "runner_step");
        us["runner_step"] += static_cast<double>(n.time) - code;
        inCode += static_cast<double>(n.time);
      } else {
        inCode += self(self, c, within);
      }
    }
    return inCode;
  };
  walk(walk, 0, "runner");
  const double frames = data.frameCount > 0 ? data.frameCount : 1;
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, "frames=%d frame_ms=%.3f", data.frameCount,
                static_cast<double>(data.frameTime) / frames / 1000);
  std::string out = buffer;
  double game = 0;
  for (const char* system : {"ships", "people", "items", "flight", "hud", "world"})
    game += us[system] + us[std::string(system) + "_draw"];
  std::snprintf(buffer, sizeof buffer, " game_ms=%.3f (%.1f%%)", game / frames / 1000, game / frames / 16667 * 100);
  out += buffer;
  for (const auto& [part, time] : us) {
    std::snprintf(buffer, sizeof buffer, " %s=%.3f(%.1f%%)", part.c_str(), time / frames / 1000,
                  time / frames / 16667 * 100);
    out += buffer;
  }
  return out;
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
  // llvmpipe draws on the calling thread unless told otherwise: a forked read-back must find no
  // worker threads. The CPU split asks for the threads a player's run has (LP_NUM_THREADS=2).
  setenv("LP_NUM_THREADS", "0", 0);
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
    // The frames are profiled and recorded as a window draws them.
    options.drawEverything = true;
    options.asWindow = true;
    // The frames before the recorded one are profiled (the recorded one reads textures back).
    constexpr long kProfiled = 60;
    options.afterStep = [&](long step) {
      if (step + 1 + kProfiled == s.step) {
        // The run's clock is the playthrough's fixed steps: the profile reads the main thread's
        // processor time, which leaves out its waits for the rasteriser's threads, so each system
        // is charged its own work and not the frame queue's backlog it happens to wait on.
        g_FrameProfiler.clock = [] {
          timespec t{};
          clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
          return static_cast<uint64_t>(t.tv_sec) * 1000000u + static_cast<uint64_t>(t.tv_nsec) / 1000u;
        };
        g_FrameProfiler.Start(nullptr, 0);
        g_FrameProfiler.SetEnabled(true);
      }
      if (step + 1 != s.step) return;
      CFrameProfiler::FrameData data;
      const bool profiled = g_FrameProfiler.TakeFrameData(&data);
      g_FrameProfiler.SetEnabled(false);
      if (SceneCaptureDevice::Last()) SceneCaptureDevice::Last()->Arm(folder);
      if (profiled) std::ofstream(folder + "/cpu.txt") << CpuSplit(data) << "\n";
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
    std::ifstream cpu(folder + "/cpu.txt");
    std::string split;
    if (std::getline(cpu, split)) std::printf("cpu scene=%s %s\n", s.name, split.c_str());
  }
  SceneCaptureDevice::Uninstall();
  return failed ? 1 : 0;
}

int Replay(int argc, char** argv) {
  if (argc < 1) return Usage();
  const std::string folder = argv[0];
  SceneWindowReplayOptions options;
  if (!SceneWindowReplay_ReadOptions(argc - 1, argv + 1, &options)) return Usage();
  SceneRecording scene;
  std::string why;
  if (!Scene_Load(folder, &scene, &why)) {
    std::fprintf(stderr, "%s\n", why.c_str());
    return 1;
  }
  return Scene_ReplayInWindow(scene, options);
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
