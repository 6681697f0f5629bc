// Full screen as the player sees it, on an X server of its own with no window manager (as a
// virtual display runs the game): the SDL window's picture must cover the whole display, both
// when the window is made full screen before it is shown and when a shown window goes full
// screen, and a window that leaves full screen is back at its own size in the middle, cut down to
// the display when its own size is larger. The
// screen's pixels are read, not SDL's idea of the window's size, which claims the display's size
// whether or not the window on the screen has it. A window larger than the screen leaves full screen
// cut down to it, through the window layer and through the runner's reset alike.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_folder.h"
#include "support/virtual_display.h"

#ifdef DW_WINDOW_PROBE_PROGRAM
namespace {

constexpr int kDisplayWidth = 1440, kDisplayHeight = 900;

struct Covered {
  int left = 0, top = 0, width = 0, height = 0;
  long pixels = 0;
};

// Runs the probe on the display: each stage it reports, by name, and all it wrote (its errors too).
std::map<std::string, Covered> Probe(const std::string& display, std::string* out,
                                     const std::vector<std::string>& args = {}) {
  TempFolder folder("sdl_full_screen");
  std::vector<std::string> command = {DW_WINDOW_PROBE_PROGRAM};
  command.insert(command.end(), args.begin(), args.end());
  const ChildRun run = RunChild(command, {"DISPLAY=" + display}, folder.Path(), 60);
  *out = run.started ? run.out + run.err : "the probe did not start";
  std::map<std::string, Covered> stages;
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string stage;
    Covered c;
    if (fields >> stage >> c.left >> c.top >> c.width >> c.height >> c.pixels) stages[stage] = c;
  }
  return stages;
}

TEST(SdlFullScreen, PictureCoversTheDisplayWithoutAWindowManager) {
  if (!ProgramOnPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed (make deps installs it)";
  VirtualDisplay display(kDisplayWidth, kDisplayHeight);
  ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
  std::string said;
  const std::map<std::string, Covered> stages = Probe(display.Name(), &said);
  const long whole = static_cast<long>(kDisplayWidth) * kDisplayHeight;
  const struct {
    const char* stage;
    Covered expected;
  } cases[] = {
      // The display's own size is among the modes the video layer lists for it.
      {"desktop-mode", {0, 0, kDisplayWidth, kDisplayHeight, 1}},
      {"made-full", {0, 0, kDisplayWidth, kDisplayHeight, whole}},
      // The probe's window is 800 × 600, centred again when it leaves full screen.
      {"windowed", {320, 150, 800, 600, 800L * 600}},
      {"full-again", {0, 0, kDisplayWidth, kDisplayHeight, whole}},
      // A mark at (10, 20) of the frame, in the window at (320, 150): upright and in place, its
      // colour exact, however the frame reaches the window.
      {"marked", {330, 170, 100, 50, 100L * 50}},
      // The picture already sent is what the window keeps, whatever is written for the next.
      {"kept", {330, 170, 100, 50, 100L * 50}},
      {"marked-gl", {330, 170, 100, 50, 100L * 50}},
      // A window asked larger than the display is cut to it in the proportion asked (2000 × 1000
      // to 1440 × 720) and put in the middle, where all of it shows.
      {"fitted", {0, 90, 1440, 720, 1440L * 720}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.stage) + "; the probe said:\n" + said);
    const auto found = stages.find(c.stage);
    ASSERT_NE(found, stages.end()) << "the probe did not report this stage";
    const Covered& got = found->second;
    EXPECT_EQ(c.expected.left, got.left);
    EXPECT_EQ(c.expected.top, got.top);
    EXPECT_EQ(c.expected.width, got.width);
    EXPECT_EQ(c.expected.height, got.height);
    EXPECT_EQ(c.expected.pixels, got.pixels);
  }
}

// A 1280 × 720 window leaving full screen on a screen too small for it, in width only, in height
// only or in both: the window is cut to the screen in its own proportion and centred on it, whole
// and with its picture drawn at its own size, whether the window layer alone leaves full screen or
// the runner's own reset does (the runner then sizes and centres the window again itself).
TEST(SdlFullScreen, AWindowLargerThanTheScreenLeavesFullScreenFittedToIt) {
  if (!ProgramOnPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed (make deps installs it)";
  const struct {
    const char* what;
    int screenWidth, screenHeight;
    const char* through;
    Covered window;  // where its picture lands on the screen
  } cases[] = {
      {"too wide", 1024, 768, "layer", {0, 96, 1024, 576, 1024L * 576}},
      {"too wide", 1024, 768, "runner", {0, 96, 1024, 576, 1024L * 576}},
      {"too high", 1600, 600, "layer", {267, 0, 1066, 600, 1066L * 600}},
      {"too high", 1600, 600, "runner", {267, 0, 1066, 600, 1066L * 600}},
      {"too wide and too high", 800, 600, "layer", {0, 75, 800, 450, 800L * 450}},
      {"too wide and too high", 800, 600, "runner", {0, 75, 800, 450, 800L * 450}},
  };
  for (const auto& c : cases) {
    VirtualDisplay display(c.screenWidth, c.screenHeight);
    ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
    std::string said;
    const std::map<std::string, Covered> stages = Probe(display.Name(), &said, {c.through, "1280", "720"});
    SCOPED_TRACE(std::string(c.what) + " through the " + c.through + " on " + std::to_string(c.screenWidth) + "x" +
                 std::to_string(c.screenHeight) + "; the probe said:\n" + said);
    const auto left = stages.find("left-full");
    const auto drawn = stages.find("back-buffer");
    ASSERT_NE(left, stages.end()) << "the probe did not report where the window went";
    ASSERT_NE(drawn, stages.end()) << "the probe did not report its back buffer";
    EXPECT_EQ(c.window.left, left->second.left);
    EXPECT_EQ(c.window.top, left->second.top);
    EXPECT_EQ(c.window.width, left->second.width);
    EXPECT_EQ(c.window.height, left->second.height);
    EXPECT_EQ(c.window.pixels, left->second.pixels);
    EXPECT_EQ(c.window.width, drawn->second.width) << "the picture is not drawn at the window's own size";
    EXPECT_EQ(c.window.height, drawn->second.height) << "the picture is not drawn at the window's own size";
  }
}

}  // namespace
#endif
