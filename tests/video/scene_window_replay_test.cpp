// The scenes tool's replay (bench/scene_window_replay.h), whose figures set our drawing of a
// recorded frame against a peer's: a small frame written by the capturing device (bench/
// scene_capture.h), as the tool's recordings are, is replayed as the tool replays it, off-screen and
// in a window of a virtual display. A reader of its figures takes them for the drawing of that frame:
// every frame after the first must reach the OpenGL device with the draws the first made (a frame
// served from the cache of a still picture times the cache, and the replay of one frame again and
// again is the stillest picture there is), the first frame's picture must be the frame the OpenGL
// device alone drew as it was recorded, and nothing may go wrong on the way (a use of a device
// already deleted, an OpenGL error, a failure told as a figure). The recording and each replay run
// in a process of their own, as the tool does: a replay starts and ends the window system.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "gl_device_fixture.h"
#include "gl_fixture.h"
#include "graphics/png_pixels.h"
#include "platform/video/device_stack.h"
#include "platform/video/gl/gl_device.h"
#include "platform/video/video.h"
#include "scene_capture.h"
#include "scene_file.h"
#include "scene_window_replay.h"
#include "support/fresh_process.h"
#include "support/temp_folder.h"
#include "support/virtual_display.h"

namespace {

using gl_device_test::ColouredVertex;
using gl_device_test::TexturedVertex;

constexpr int kSceneWidth = 96, kSceneHeight = 64;
// A replay of a warm-up and of timed frames, as the tool's, only shorter.
constexpr int kWarmupFrames = 2, kTimedFrames = 4;

// The corners of a rectangle as two triangles.
template <typename Vertex, typename Make>
std::vector<Vertex> Rectangle(float x0, float y0, float x1, float y1, Make make) {
  std::vector<Vertex> v;
  for (const auto& [x, y] : {std::pair{x0, y0}, {x1, y0}, {x1, y1}, {x1, y1}, {x0, y1}, {x0, y0}}) v.push_back(make(x, y));
  return v;
}

[[noreturn]] void ChildFails(int code, const std::string& why) {
  std::fprintf(stderr, "%s\n", why.c_str());
  std::fflush(stderr);
  std::_Exit(code);
}

// The child that records: a frame drawn through the capturing device on the OpenGL device alone, as
// a game's is, into a surface of the window's size (a tiled texture over the whole of it, a
// see-through wash of colours over that) copied whole into the back buffer, with an opaque triangle
// over it, and a trail it blends a wash into and never clears, as a game's trails, drawn over the
// back buffer: each frame adds to the last, so only the first frame's picture is the recorded one.
// Written to <folder>/scene, and the picture the device drew to <folder>/drawn.png.
void RecordFrame(const std::string& folder) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  const VideoBackend* backend = Video_Backend();
  VideoWindowDesc desc;
  desc.clientWidth = kSceneWidth;
  desc.clientHeight = kSceneHeight;
  if (!backend || !backend->init(true) || !backend->createWindow(desc)) std::_Exit(kFreshProcessCannotRunHere);
  VideoPresentParams params;
  params.width = kSceneWidth;
  params.height = kSceneHeight;
  VideoDevice* gl = VideoStack_TakeApart(backend->createDevice(params, nullptr));
  if (!gl) std::_Exit(kFreshProcessCannotRunHere);
  std::vector<uint8_t> drawn(static_cast<size_t>(kSceneWidth) * kSceneHeight * 4);
  {
    SceneCaptureDevice capture(gl);
    // The page is uploaded and the surface made before the recorded frame, as a game's are: the
    // recording holds the pixels each had when the frame first touched it.
    VideoTexture* page = capture.CreateTexture(16, 16, VFMT_A8R8G8B8, false);
    VideoTexture* surface = capture.CreateTexture(kSceneWidth, kSceneHeight, VFMT_A8R8G8B8, true);
    VideoTexture* trail = capture.CreateTexture(16, 16, VFMT_A8R8G8B8, true);
    if (!page || !surface || !trail) ChildFails(4, "no texture");
    capture.SetRenderTarget(0, trail);
    capture.Clear(VCLEAR_TARGET, 0xFF102030u, 1, 0);
    capture.SetRenderTarget(0, nullptr);
    std::vector<uint32_t> texels(16 * 16);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x)
        texels[static_cast<size_t>(y) * 16 + x] =
            0xFF000000u | ((((x / 4 + y / 4) % 2) ? 0xE0C040u : 0x2050A0u) + static_cast<uint32_t>(x * 3 + y * 5));
    capture.UpdateTexture(page, 0, 0, 0, 16, 16, texels.data(), 16 * 4);
    capture.Arm(folder + "/scene");
    capture.BeginScene();
    capture.SetRenderTarget(0, surface);
    GLTest_SetPixelProjection(&capture, kSceneWidth, kSceneHeight);
    capture.SetRenderState(VRS_CULLMODE, VCULL_NONE);
    capture.SetRenderState(VRS_ZENABLE, 0);
    capture.SetRenderState(VRS_STENCILENABLE, 0);
    capture.SetRenderState(VRS_LIGHTING, 0);
    capture.SetRenderState(VRS_ALPHABLENDENABLE, 0);
    capture.Clear(VCLEAR_TARGET, 0xFF203040u, 1, 0);
    capture.SetTexture(0, page);
    for (uint32_t type : {VSS_ADDRESSU, VSS_ADDRESSV}) capture.SetSamplerState(0, type, VTADDRESS_WRAP);
    for (uint32_t type : {VSS_MAGFILTER, VSS_MINFILTER}) capture.SetSamplerState(0, type, VTEXF_POINT);
    const auto tiled = Rectangle<TexturedVertex>(0, 0, kSceneWidth, kSceneHeight, [](float x, float y) {
      return TexturedVertex{x, y, 0, 0xFFFFFFFFu, x / 16, y / 16};
    });
    if (!capture.DrawUser(VPT_TRIANGLELIST, 2, tiled.data(), *Video_LayoutForCode(0x142))) ChildFails(4, "no draw");
    capture.SetTexture(0, nullptr);
    capture.SetRenderState(VRS_ALPHABLENDENABLE, 1);
    capture.SetRenderState(VRS_SRCBLEND, VBLEND_SRCALPHA);
    capture.SetRenderState(VRS_DESTBLEND, VBLEND_INVSRCALPHA);
    auto wash = Rectangle<ColouredVertex>(0, 0, kSceneWidth, kSceneHeight, [](float x, float y) {
      return ColouredVertex{x, y, 0, (x > 0 ? 0x80FF0000u : 0x4000FF00u) | (y > 0 ? 0xFFu : 0)};
    });
    if (!capture.DrawUser(VPT_TRIANGLELIST, 2, wash.data(), *Video_LayoutForCode(0x42))) ChildFails(4, "no draw");
    capture.SetRenderState(VRS_ALPHABLENDENABLE, 0);
    capture.SetRenderTarget(0, nullptr);
    const int whole[4] = {0, 0, kSceneWidth, kSceneHeight};
    if (!capture.StretchRect(surface, whole, nullptr, whole, false)) ChildFails(4, "no copy");
    GLTest_SetPixelProjection(&capture, kSceneWidth, kSceneHeight);
    const ColouredVertex triangle[3] = {{20, 10, 0, 0xFFFFFFFFu}, {70, 30, 0, 0xFF8000FFu}, {35, 55, 0, 0xFF00FFFFu}};
    if (!capture.DrawUser(VPT_TRIANGLELIST, 1, triangle, *Video_LayoutForCode(0x42))) ChildFails(4, "no draw");
    capture.SetRenderTarget(0, trail);
    GLTest_SetPixelProjection(&capture, 16, 16);
    capture.SetRenderState(VRS_ALPHABLENDENABLE, 1);
    const auto fade = Rectangle<ColouredVertex>(0, 0, 16, 16, [](float x, float y) {
      return ColouredVertex{x, y, 0, 0x40FFFFFFu};
    });
    if (!capture.DrawUser(VPT_TRIANGLELIST, 2, fade.data(), *Video_LayoutForCode(0x42))) ChildFails(4, "no draw");
    capture.SetRenderState(VRS_ALPHABLENDENABLE, 0);
    capture.SetRenderTarget(0, nullptr);
    GLTest_SetPixelProjection(&capture, kSceneWidth, kSceneHeight);
    capture.SetTexture(0, trail);
    const auto shown = Rectangle<TexturedVertex>(72, 40, 88, 56, [](float x, float y) {
      return TexturedVertex{x, y, 0, 0xFFFFFFFFu, (x - 72) / 16, (y - 40) / 16};
    });
    if (!capture.DrawUser(VPT_TRIANGLELIST, 2, shown.data(), *Video_LayoutForCode(0x142))) ChildFails(4, "no draw");
    capture.SetTexture(0, nullptr);
    capture.EndScene();
    capture.Present();
    if (!capture.Written()) ChildFails(5, "the recording was not written: " + capture.Failure());
    if (!gl->ReadPixels(nullptr, 0, 0, kSceneWidth, kSceneHeight, drawn.data(), kSceneWidth * 4))
      ChildFails(6, "the frame could not be read back");
    if (static_cast<GLDevice*>(gl)->ErrorCount() != 0) ChildFails(7, "the OpenGL device saw errors drawing the frame");
    capture.DestroyTexture(trail);
    capture.DestroyTexture(surface);
    capture.DestroyTexture(page);
  }
  for (size_t i = 0; i < drawn.size(); i += 4) std::swap(drawn[i], drawn[i + 2]);
  if (!write_png_file((folder + "/drawn.png").c_str(), drawn.data(), kSceneWidth, kSceneHeight))
    ChildFails(6, "the drawn frame could not be written");
  backend->destroyDevice(gl);
  backend->destroyWindow();
  backend->shutdown();
}

// The child that replays <folder>/scene as the tool does, off-screen or in a window (the display
// its parent set), and writes what it saw to <folder>/replay.txt: the replay's answer, the line it
// printed, whether it drew off-screen, and after each frame the OpenGL device's draw calls and
// errors so far; the first frame's picture is <folder>/replayed.png.
void ReplayFrame(const std::string& folder, bool inWindow) {
  if (inWindow) setenv("SDL_VIDEODRIVER", "x11", 1);
  else setenv("SDL_VIDEODRIVER", "offscreen", 1);
  SceneRecording scene;
  std::string why;
  if (!Scene_Load(folder + "/scene", &scene, &why)) ChildFails(4, "the recording does not load: " + why);
  std::ostringstream report;
  SceneWindowReplayOptions options;
  options.warmup = kWarmupFrames;
  options.frames = kTimedFrames;
  options.png = folder + "/replayed.png";
  options.afterFrame = [&](int frame, VideoDevice* drawnThrough) {
    auto* gl = dynamic_cast<GLDevice*>(VideoStack_Find(drawnThrough, VideoStackLayer::kDrawing));
    if (frame == 0) {
      int width = 0, height = 0;
      Video_Backend()->getClientSize(&width, &height);
      report << "offscreen " << (Video_Backend()->isHeadless() ? 1 : 0) << "\nclient " << width << " " << height << "\n";
    }
    report << "frame " << frame << " " << (gl ? gl->DrawCalls() : -1) << " " << (gl ? gl->ErrorCount() : -1) << "\n";
  };
  testing::internal::CaptureStdout();
  const auto start = std::chrono::steady_clock::now();
  const int code = Scene_ReplayInWindow(scene, options);
  const double elapsed = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  const std::string printed = testing::internal::GetCapturedStdout();
  report << "code " << code << "\nelapsed " << elapsed << "\n" << "printed " << printed;
  if (!WriteTestFile(folder + "/replay.txt", report.str())) ChildFails(6, "the report could not be written");
  // The libraries a real X11 window loads keep blocks of their own to the end: a window's replay
  // ends without the leak checker's pass at exit, an off-screen one with it.
  if (inWindow) std::_Exit(0);
}

struct Replayed {
  int code = -1;
  int offscreen = -1;
  int clientWidth = -1, clientHeight = -1;
  double elapsedMs = -1;  // the whole replay's, warm-up and set-up included
  std::string printed;
  std::vector<int> drawCalls, errors;  // the OpenGL device's, so far, after each frame
};

Replayed ReadReport(const std::string& path) {
  Replayed r;
  std::istringstream lines(ReadTestFile(path));
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string key;
    fields >> key;
    if (key == "code") fields >> r.code;
    else if (key == "offscreen") fields >> r.offscreen;
    else if (key == "client") fields >> r.clientWidth >> r.clientHeight;
    else if (key == "elapsed") fields >> r.elapsedMs;
    else if (key == "printed") std::getline(fields >> std::ws, r.printed);
    else if (key == "frame") {
      int frame = -1, draws = -1, errors = -1;
      fields >> frame >> draws >> errors;
      if (frame == static_cast<int>(r.drawCalls.size())) r.drawCalls.push_back(draws), r.errors.push_back(errors);
    }
  }
  return r;
}

std::vector<uint32_t> ReadPicture(const std::string& path, int* width, int* height) {
  const std::string bytes = ReadTestFile(path);
  std::vector<uint32_t> pixels;
  *width = *height = 0;
  if (!Png_DecodeBGRA(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()), &pixels,
                      width, height))
    pixels.clear();
  return pixels;
}

class SceneWindowReplay : public testing::TestWithParam<const char*> {};

TEST_P(SceneWindowReplay, DrawsEveryFrameAsTheOpenGLDeviceAloneDrewTheRecordedOne) {
  const bool inWindow = std::string(GetParam()) == "window";
  if (const char* argument = FreshProcessArgument()) {
    const std::string text = argument;
    const size_t space = text.find(' ');
    if (text.substr(0, space) == "record") RecordFrame(text.substr(space + 1));
    else ReplayFrame(text.substr(space + 1), inWindow);
    return;
  }
  if (inWindow && !ProgramOnPath("Xvfb")) GTEST_SKIP() << "no X server to run here (make deps installs Xvfb)";
  TempFolder folder("scene_window_replay");
  const int recorded = RunTestInFreshProcess("record " + folder.Path());
  if (recorded == kFreshProcessCannotRunHere) GTEST_SKIP() << "no OpenGL 3.3 device off-screen";
  ASSERT_EQ(recorded, 0) << "the frame was not recorded: 4 a call refused, 5 not written, 6 not read back, "
                            "7 OpenGL errors";

  int code = -1;
  if (inWindow) {
    VirtualDisplay display(320, 240);
    ASSERT_FALSE(display.Name().empty()) << "the X server did not start";
    const char* before = std::getenv("DISPLAY");
    const std::string saved = before ? before : "";
    setenv("DISPLAY", display.Name().c_str(), 1);
    code = RunTestInFreshProcess("replay " + folder.Path());
    if (before) setenv("DISPLAY", saved.c_str(), 1);
    else unsetenv("DISPLAY");
  } else {
    code = RunTestInFreshProcess("replay " + folder.Path());
  }
  ASSERT_EQ(code, 0) << "the replay's process failed (its errors are above): 4 the recording did not load, "
                        "6 its report could not be written";

  const Replayed r = ReadReport(folder / "replay.txt");
  EXPECT_EQ(r.code, 0) << "the replay failed";
  EXPECT_EQ(r.offscreen, inWindow ? 0 : 1) << "the replay drew in the other mode";
  EXPECT_EQ(r.clientWidth, kSceneWidth) << "the window is the back buffer's size";
  EXPECT_EQ(r.clientHeight, kSceneHeight);
  ASSERT_EQ(r.drawCalls.size(), static_cast<size_t>(kWarmupFrames + kTimedFrames)) << "frames replayed";
  ASSERT_GT(r.drawCalls[0], 0) << "the first frame drew nothing";
  for (size_t f = 1; f < r.drawCalls.size(); ++f)
    EXPECT_EQ(r.drawCalls[f] - r.drawCalls[f - 1], r.drawCalls[0])
        << "frame " << f << " did not reach the OpenGL device with the first frame's draws";
  for (size_t f = 0; f < r.errors.size(); ++f) EXPECT_EQ(r.errors[f], 0) << "OpenGL errors by frame " << f;
  // The figures' line names the scene by its folder and counts the timed frames alone.
  EXPECT_EQ(r.printed.rfind("ours scene=scene mean_ms=", 0), 0u) << r.printed;
  EXPECT_NE(r.printed.find(" frames=" + std::to_string(kTimedFrames) + " rss_kb="), std::string::npos) << r.printed;
  // The timed intervals lie one after another within the whole replay, so their sum does too.
  const size_t mean = r.printed.find("mean_ms=");
  ASSERT_NE(mean, std::string::npos) << r.printed;
  const double meanMs = std::atof(r.printed.c_str() + mean + 8);
  EXPECT_GT(meanMs, 0) << r.printed;
  EXPECT_LE(meanMs * kTimedFrames, r.elapsedMs + 0.001 * kTimedFrames) << r.printed;

  int drawnWidth = 0, drawnHeight = 0, width = 0, height = 0;
  const std::vector<uint32_t> drawn = ReadPicture(folder / "drawn.png", &drawnWidth, &drawnHeight);
  const std::vector<uint32_t> replayed = ReadPicture(folder / "replayed.png", &width, &height);
  ASSERT_EQ(drawnWidth, kSceneWidth);
  ASSERT_EQ(drawnHeight, kSceneHeight);
  ASSERT_EQ(width, kSceneWidth) << "the first frame's picture";
  ASSERT_EQ(height, kSceneHeight);
  EXPECT_EQ(GLTest_FirstDifference(drawn, replayed, "drawn as recorded", "replayed"), "");
}

INSTANTIATE_TEST_SUITE_P(Modes, SceneWindowReplay, testing::Values("offscreen", "window"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// What the child that replays a recording makes of it before the replay.
enum class ReplayedAs { kShaderBroken, kNoTimedFrames, kNothingDrawn, kAsLoaded };

// The child that replays <folder>/scene with a shader added that the device cannot compile (or as
// it is with no timed frames, or as it loaded), and writes the replay's answer, what it printed on
// standard output and what it told on standard error to <folder>/refused.txt.
void ReplayRefused(const std::string& folder, ReplayedAs as) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  SceneRecording scene;
  std::string why;
  if (!Scene_Load(folder + "/scene", &scene, &why)) ChildFails(4, "the recording does not load: " + why);
  const bool untimed = as == ReplayedAs::kNoTimedFrames || as == ReplayedAs::kNothingDrawn;
  if (as == ReplayedAs::kShaderBroken) {
    SceneShader& broken = scene.shaders[scene.shaders.empty() ? 1 : scene.shaders.rbegin()->first + 1];
    broken.vertex = broken.fragment = "not a program";
  }
  SceneWindowReplayOptions options;
  options.warmup = as == ReplayedAs::kNothingDrawn ? 0 : kWarmupFrames;
  options.frames = untimed ? 0 : kTimedFrames;
  int frames = 0;
  options.afterFrame = [&](int, VideoDevice*) { ++frames; };
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const int code = Scene_ReplayInWindow(scene, options);
  const std::string told = testing::internal::GetCapturedStderr();
  const std::string printed = testing::internal::GetCapturedStdout();
  std::fputs(told.c_str(), stderr);  // still the test's to show
  std::ostringstream report;
  report << "code " << code << "\nframes " << frames << "\nprinted " << printed << "\ntold " << told << "\n";
  if (!WriteTestFile(folder + "/refused.txt", report.str())) ChildFails(6, "the report could not be written");
}

// In the fresh process a test below runs itself in, the child's part: the recording, or the replay
// made `as` the test says; true there.
bool PlayedTheChild(ReplayedAs as) {
  const char* argument = FreshProcessArgument();
  if (!argument) return false;
  const std::string text = argument;
  const size_t space = text.find(' ');
  if (text.substr(0, space) == "record") RecordFrame(text.substr(space + 1));
  else ReplayRefused(text.substr(space + 1), as);
  return true;
}

// Each test below records the small frame in a fresh process first, and then replays it in another
// made as the test says (in those processes, the child's part is all a test does).
class SceneWindowReplayRefusal : public testing::Test {
 protected:
  void SetUp() override {
    if (FreshProcessArgument()) return;
    const int recorded = RunTestInFreshProcess("record " + folder_.Path());
    if (recorded == kFreshProcessCannotRunHere) GTEST_SKIP() << "no OpenGL 3.3 device off-screen";
    ASSERT_EQ(recorded, 0) << "the frame was not recorded";
  }
  // The replay's report, `how` naming the child's replay; empty, and the test failed, where its
  // process failed.
  std::string ReplayReport(const std::string& how) {
    if (RunTestInFreshProcess(how + " " + folder_.Path()) != 0) {
      ADD_FAILURE() << "the replay's process failed (its errors are above)";
      return "";
    }
    return ReadTestFile(folder_ / "refused.txt");
  }
  TempFolder folder_{"scene_replay_refusal"};
};

// A recording the device refuses a part of is a failed replay: its answer is not 0, it draws no
// frame and prints no figures, which a reader would take for the scene's.
TEST_F(SceneWindowReplayRefusal, ARecordingTheDeviceRefusesIsAFailedReplayWithNoFigures) {
  if (PlayedTheChild(ReplayedAs::kShaderBroken)) return;
  const std::string report = ReplayReport("refused");
  EXPECT_NE(report.find("code 1\n"), std::string::npos) << report;
  const size_t told = report.find("\ntold ");
  ASSERT_NE(told, std::string::npos) << report;
  EXPECT_NE(report.find("does not compile", told), std::string::npos) << "why, on standard error: " << report;
  EXPECT_NE(report.find("frames 0\n"), std::string::npos) << report;
  EXPECT_EQ(report.find("mean_ms="), std::string::npos) << report;
}

// A replay with no timed frames draws its warm-up and gives no time it did not measure.
TEST_F(SceneWindowReplayRefusal, AReplayWithNoTimedFramesGivesTimesOfNothing) {
  if (PlayedTheChild(ReplayedAs::kNoTimedFrames)) return;
  const std::string report = ReplayReport("untimed");
  EXPECT_NE(report.find("code 0\n"), std::string::npos) << report;
  EXPECT_NE(report.find("frames " + std::to_string(kWarmupFrames) + "\n"), std::string::npos) << report;
  EXPECT_NE(report.find("mean_ms=0.000 median_ms=0.000 frames=0 "), std::string::npos) << report;
}

// With no frame at all the replay still tells the memory its prepared recording keeps.
TEST_F(SceneWindowReplayRefusal, AReplayOfNoFrameTellsTheMemoryItsRecordingKeeps) {
  if (PlayedTheChild(ReplayedAs::kNothingDrawn)) return;
  const std::string report = ReplayReport("nothing");
  EXPECT_NE(report.find("code 0\n"), std::string::npos) << report;
  EXPECT_NE(report.find("frames 0\n"), std::string::npos) << report;
  const size_t rss = report.find(" rss_kb=");
  ASSERT_NE(rss, std::string::npos) << report;
  EXPECT_GT(std::atol(report.c_str() + rss + 8), 1000) << report;
}

// A recording whose back buffer has no size gets a window (the window system makes one of a
// pixel) but no device to draw it in, and one too large for a window gets none: each a failed
// replay that says why on standard error, with no frame and no figures.
TEST_F(SceneWindowReplayRefusal, ARecordingOfNoSizeIsAFailedReplayThatSaysWhy) {
  if (PlayedTheChild(ReplayedAs::kAsLoaded)) return;
  const struct {
    const char* size;
    const char* why;
  } sizes[] = {{"0 0", "no OpenGL 3.3 device for a 0 x 0 back buffer\n"}, {"40000 40000", "no window\n"}};
  const std::string frame = folder_ / "scene/frame.txt";
  const std::string recorded = ReadTestFile(frame);
  for (const auto& size : sizes) {
    SCOPED_TRACE(size.size);
    // The recording as the capturing device wrote it, its back buffer's size made this one.
    std::string text = recorded;
    const size_t at = text.find("backbuffer ");
    ASSERT_NE(at, std::string::npos) << text;
    text.replace(at, text.find('\n', at) - at, std::string("backbuffer ") + size.size);
    ASSERT_TRUE(WriteTestFile(frame, text));
    const std::string report = ReplayReport("unsized");
    EXPECT_NE(report.find("code 1\n"), std::string::npos) << report;
    EXPECT_NE(report.find("frames 0\n"), std::string::npos) << report;
    EXPECT_EQ(report.find("mean_ms="), std::string::npos) << report;
    const size_t told = report.find("\ntold ");
    ASSERT_NE(told, std::string::npos) << report;
    EXPECT_NE(report.find(size.why, told), std::string::npos) << report;
  }
}

// The tool's words for a replay, as bench/scenes.sh and a reader give them.
TEST(SceneWindowReplayOptions, AreReadFromTheWordsAfterTheFolder) {
  const struct {
    std::vector<std::string> words;
    bool read;
    int warmup, frames;
    const char* png;
  } cases[] = {
      {{}, true, 120, 600, ""},
      {{"--warmup", "60", "--frames", "300"}, true, 60, 300, ""},
      {{"--frames", "5", "--png", "first.png", "--warmup", "0"}, true, 0, 5, "first.png"},
      {{"--frames", "5", "--warmup"}, true, 120, 5, ""},  // a last word without its value
      {{"--frame", "5"}, false, 120, 600, ""},
      {{"--warmup", "1", "first.png", "x"}, false, 1, 600, ""},
  };
  for (const auto& c : cases) {
    std::vector<char*> argv;
    std::vector<std::string> words = c.words;
    for (std::string& w : words) argv.push_back(w.data());
    SceneWindowReplayOptions options;
    EXPECT_EQ(SceneWindowReplay_ReadOptions(static_cast<int>(argv.size()), argv.data(), &options), c.read)
        << testing::PrintToString(c.words);
    EXPECT_EQ(options.warmup, c.warmup) << testing::PrintToString(c.words);
    EXPECT_EQ(options.frames, c.frames) << testing::PrintToString(c.words);
    EXPECT_EQ(options.png, c.png) << testing::PrintToString(c.words);
  }
}

// The figures a reader compares: the mean of the intervals and their median, whatever their order.
TEST(SceneWindowReplayFigures, AreTheMeanAndTheMedianOfTheIntervals) {
  const struct {
    std::vector<double> intervals;
    double mean, median;
  } cases[] = {
      {{}, 0, 0},
      {{5}, 5, 5},
      {{1, 9, 2}, 4, 2},
      {{4, 1, 3, 2}, 2.5, 3},
      {{7, 7, 1, 7}, 5.5, 7},
  };
  for (const auto& c : cases) {
    const SceneWindowReplayFigures f = SceneWindowReplay_Figures(c.intervals);
    EXPECT_DOUBLE_EQ(f.mean, c.mean) << testing::PrintToString(c.intervals);
    EXPECT_DOUBLE_EQ(f.median, c.median) << testing::PrintToString(c.intervals);
  }
}

}  // namespace
