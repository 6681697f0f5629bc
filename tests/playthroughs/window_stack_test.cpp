// The real game's moving frames through the window's stack of devices against the OpenGL device
// alone: each phase a player spends time in while the view moves (the galaxy map panned and
// zoomed, the pod in flight, a walk aboard a ship and on the station) is played twice from the
// same playthrough, its script cut at the phase's step and the phase's own input played after it,
// once drawn as a window draws it and once drawn whole on the OpenGL device, and every frame of the
// phase must be the same to the bit. The devices in front of the renderer leave out, merge and
// reuse work only where the picture stays the renderer's own; a frame pair of synthetic draws
// (tests/video/device_decisions_gl_test.cpp) holds the cases one at a time, this the game's.
//
// `make test` plays a few frames of each phase at one size, one test a phase (tests/CMakeLists.txt
// names them); the soak plays more of them, at two sizes a player's window has, and the phase whose
// way there is long.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "graphics/png_pixels.h"
#include "playthrough_file.h"
#include "playthrough_run.h"
#include "support/soak.h"
#include "support/image_encode.h"

namespace playthrough {
namespace {

// How many steps a script command gives, as the input script's recording writes them.
long CommandSteps(const std::string& line) {
  std::istringstream in(WithoutComment(line));
  std::string word;
  if (!(in >> word)) return 0;
  if (word == "wait") {
    long n = 0;
    in >> n;
    return n;
  }
  return word == "tap" || word == "click" ? 2 : 1;
}

// The script's lines before `step` steps (a wait across it cut there), and the lines after.
bool Cut(const std::string& script, long step, std::string* before, std::string* after) {
  std::istringstream in(script);
  long steps = 0;
  for (std::string line; std::getline(in, line);) {
    const long n = CommandSteps(line);
    std::istringstream words(WithoutComment(line));
    std::string word;
    words >> word;
    if (steps >= step) {
      *after += line + "\n";
    } else if (word == "wait" && steps + n > step) {
      *before += "wait " + std::to_string(step - steps) + "\n";
      *after += "wait " + std::to_string(steps + n - step) + "\n";
    } else {
      *before += line + "\n";
    }
    steps += n;
  }
  return steps >= step;
}

// The script with its mouse moved from the playthrough's display to one of `width` x `height`
// about the centre by the ratio of the heights (or of the widths): the view's height in world
// units does not hang on the screen's, so the mouse points at the same spot of the world.
std::string Scaled(const std::string& script, int fromWidth, int fromHeight, int width, int height, bool byWidth) {
  std::istringstream in(script);
  std::string out;
  const double ratio = byWidth ? double(width) / fromWidth : double(height) / fromHeight;
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(WithoutComment(line));
    std::string word;
    double x = 0, y = 0;
    if (words >> word && word == "move" && words >> x >> y) {
      const long sx = std::lround(width / 2.0 + (x - fromWidth / 2.0) * ratio);
      const long sy = std::lround(height / 2.0 + (y - fromHeight / 2.0) * ratio);
      line = "move " + std::to_string(sx) + " " + std::to_string(sy);
    }
    out += line + "\n";
  }
  return out;
}

// A phase: the playthrough it starts from (a folder of this one's, or of the benchmarks' scenes),
// the step it starts after, and its input from there (of the screen's size, in its pixels) for
// `frames` steps; no input plays the script on. `byWidth`: the script's mouse is moved by the ratio
// of the widths instead, as the flight to the docked ship was steered on a wide screen. `soakOnly`:
// a long way to the phase, played in the soak alone.
struct Phase {
  const char* name;
  const char* playthrough;
  long step;
  std::function<std::string(int width, int height, long frames)> input;
  bool byWidth = false;
  bool soakOnly = false;
};

std::string Walk(int, int, long frames) { return "down d\nwait " + std::to_string(frames) + "\n"; }
// The mouse held in the window's right margin: the map pans.
std::string Pan(int width, int height, long frames) {
  return "move " + std::to_string(width - 3) + " " + std::to_string(height / 2) + "\nwait " + std::to_string(frames) + "\n";
}
// The wheel a notch in every few steps: the map zooms.
std::string Zoom(int width, int height, long frames) {
  std::string s = "move " + std::to_string(width / 2) + " " + std::to_string(height / 2) + "\n";
  for (long f = 0; f < frames; f += 4) s += "wheel up\nwait 3\n";
  return s;
}

const Phase kPhases[] = {
    {"station walk", "inventory_screen", 330, Walk},
    // Panned for half the frames, then zoomed: one way there for both.
    {"galaxy pan and zoom", "strategy_map", 890,
     [](int width, int height, long frames) { return Pan(width, height, frames / 2) + Zoom(width, height, frames - frames / 2); }},
    {"pod flight", "tutorial_by_eye", 760, nullptr},
    {"aboard walk", "tutorial", 480, Walk},
    // Aboard the docked tutorial ship among its guards: its interior drawn into a surface over space.
    {"aboard the docked ship", DW_SCENES_PLAYTHROUGHS "/tutorial_ship", 3167, Walk, true, true},
};

void PrintTo(const Phase& phase, std::ostream* out) { *out << phase.name; }

struct Picture {
  std::vector<uint32_t> pixels;
  int width = 0, height = 0;
};
Picture Load(const std::string& path) {
  Picture p;
  std::string bytes;
  {
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  Png_DecodeBGRA(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()), &p.pixels,
                 &p.width, &p.height);
  return p;
}

// "" when the two are the same to the bit, else how many pixels differ, by how much at most, and
// where the first is.
std::string Difference(const Picture& a, const Picture& b) {
  if (a.pixels.empty() || b.pixels.empty()) return "a frame was not read back";
  if (a.width != b.width || a.height != b.height) return "the frames' sizes differ";
  size_t differing = 0, first = 0;
  int most = 0;
  for (size_t i = 0; i < a.pixels.size(); ++i) {
    if (a.pixels[i] == b.pixels[i]) continue;
    if (!differing) first = i;
    ++differing;
    for (int shift = 0; shift < 32; shift += 8)
      most = std::max(most, std::abs(int(a.pixels[i] >> shift & 0xFF) - int(b.pixels[i] >> shift & 0xFF)));
  }
  if (!differing) return "";
  std::ostringstream out;
  out << differing << " pixels differ (" << 100.0 * double(differing) / double(a.pixels.size())
      << "%), by up to " << most << ", the first at " << first % size_t(a.width) << "," << first / size_t(a.width)
      << std::hex << ": " << a.pixels[first] << " drawn whole, " << b.pixels[first] << " through the window's stack";
  return out.str();
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& l : lines) all += l + "\n";
  return all;
}

struct Size {
  int width, height;
};

class MovingPhase : public ::testing::TestWithParam<Phase> {};

TEST_P(MovingPhase, DrawsThroughTheWindowsStackAsOnTheOpenGLDeviceAlone) {
  const Phase& phase = GetParam();
  if (phase.soakOnly && !SoakRun()) GTEST_SKIP() << "played in the soak (DW_SOAK=1)";
  ASSERT_FALSE(GameContainer().empty()) << "the game's container is missing: " << DW_GAME_CONTAINER;
  Playthrough p;
  std::string error;
  const std::string folder = phase.playthrough[0] == '/' ? phase.playthrough
                                                         : std::string(DW_PLAYTHROUGH_FOLDER) + "/" + phase.playthrough;
  ASSERT_TRUE(LoadPlaythrough(folder, &p, &error)) << error;
  // Only the milestones before the phase are checked: the phase's input is the test's own.
  // Pictures and layouts are of the playthrough's own display.
  std::erase_if(p.milestones, [&](const Milestone& m) {
    return m.step > phase.step || m.check.kind == CheckKind::kPicture || m.check.kind == CheckKind::kLayout;
  });
  std::vector<Size> sizes = {{800, 600}};
  if (SoakRun()) sizes = {{1440, 900}, {1280, 720}};
  const long frames = SoakRun() ? 24 : 6;
  for (const Size& size : sizes) {
    const std::string at = std::to_string(size.width) + "x" + std::to_string(size.height);
    Playthrough sized = p;
    sized.displayWidth = size.width, sized.displayHeight = size.height;
    std::string before, after;
    ASSERT_TRUE(Cut(Scaled(p.script, p.displayWidth, p.displayHeight, size.width, size.height, phase.byWidth),
                    phase.step, &before, &after))
        << phase.playthrough << "'s script ends before step " << phase.step;
    sized.script = before + (phase.input ? phase.input(size.width, size.height, frames) : after);
    // Where a person finds the phase's frames, both ways drawn.
    std::string named = phase.name;
    for (char& c : named)
      if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    const std::filesystem::path pictures = TestPictureFolder() + "/window_stack/" + named + "/" + at;
    std::filesystem::remove_all(pictures);
    RunOptions whole, window;
    whole.drawEverything = true;
    window.asWindow = true;
    for (RunOptions* o : {&whole, &window}) {
      o->stopAt = phase.step + frames;
      o->closeWindow = false;
      o->everyFrameFrom = phase.step + 1;
    }
    whole.pictureFolder = (pictures / "whole").string();
    window.pictureFolder = (pictures / "window").string();
    const Report drawn = Play(sized, whole);
    if (!drawn.started && drawn.failures.empty()) GTEST_SKIP() << "no OpenGL 3.3 context on this machine";
    ASSERT_TRUE(drawn.failures.empty()) << at << ", drawn whole: " << Joined(drawn.failures);
    const Report shown = Play(sized, window);
    ASSERT_TRUE(shown.failures.empty()) << at << ", through the window's stack: " << Joined(shown.failures);
    EXPECT_GT(shown.drawsLeftOut, 0) << at << ": the window's stack left nothing out";
    int compared = 0;
    for (const Frame& f : drawn.frames) {
      if (f.step <= phase.step || f.why == "last") continue;
      const Frame* g = nullptr;
      for (const Frame& s : shown.frames)
        if (s.step == f.step && s.why != "last") g = &s;
      ASSERT_NE(g, nullptr) << at << ": no frame of step " << f.step << " through the window's stack";
      ++compared;
      EXPECT_EQ("", Difference(Load(f.path), Load(g->path))) << phase.name << " at " << at << ", step " << f.step;
    }
    EXPECT_EQ(compared, frames) << at << ": the phase's frames were not all read back";
  }
}

INSTANTIATE_TEST_SUITE_P(Phases, MovingPhase, ::testing::ValuesIn(kPhases), [](const auto& info) {
  std::string name = info.param.name;
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
});

}  // namespace
}  // namespace playthrough
