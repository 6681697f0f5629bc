#include "support/test_host.h"

#include <gtest/gtest.h>

#include <string>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "code/builtin_table.h"
#include "graphics/display_device.h"
#include "graphics/frame.h"
#include "input/input_state.h"
#include "main/command_line.h"
#include "core/console.h"
#include "room/run_state.h"
#include "main/runner_main.h"
#include "main/startup.h"
#include "core/run_error.h"
#include "core/timing.h"
#include "core/wall_clock.h"
#include "platform/video/device_stack.h"
#include "platform/video/recording/recording_device.h"
#include "platform/video/video.h"
#include "tools/container/container_writer.h"

namespace {

TestHost* g_Host = nullptr;
int64_t g_Now = 0;
int64_t g_WallSeconds = 0;

// The platform's back end as the run sees it: through a display of the test's size, when one is
// given, which the display reports and full screen sizes the window to cover, as it covers a real
// display of that size (the off-screen driver's own display is larger than most tests need, and
// every frame is drawn at it); and with the devices the run asked for in front of the platform's.
const VideoBackend* g_platformBackend = nullptr;
VideoBackend g_hostBackend;
int g_displayWidth = 0, g_displayHeight = 0;

bool SizedDisplayInfo(int index, VideoDisplayInfo* out) {
  if (!g_platformBackend->displayInfo(index, out)) return false;
  out->width = g_displayWidth;
  out->height = g_displayHeight;
  const int bits = out->bitsPerPixel, rate = out->refreshRate;
  out->modes = {VideoDisplayMode{g_displayWidth, g_displayHeight, bits, rate}};
  return true;
}

bool SizedDisplayCreateWindow(const VideoWindowDesc& desc) {
  VideoWindowDesc sized = desc;
  if (sized.fullScreen) sized.fullScreen = false, sized.clientWidth = g_displayWidth, sized.clientHeight = g_displayHeight;
  return g_platformBackend->createWindow(sized);
}

// The devices in front of the platform's while a run draws only what it reads back, or as a window;
// none while it draws everything. The platform's device comes with the stack a run without a window
// draws through (or, under scene capture, a window's): that is taken apart first, so the run's own
// stack stands on the device it was built on and no frame passes two lazy devices.
std::optional<VideoStackPurpose> g_stackPurpose;
VideoDevice* StackedCreateDevice(const VideoPresentParams& params, VideoDeviceCaps* capsOut) {
  VideoDevice* drawing = VideoStack_TakeApart(g_platformBackend->createDevice(params, capsOut));
  return g_stackPurpose ? VideoStack_Build(*g_stackPurpose, drawing) : drawing;
}

void StackedDestroyDevice(VideoDevice* device) { g_platformBackend->destroyDevice(VideoStack_TakeApart(device)); }

void SizedDisplayFullScreen(bool on, int width, int height) {
  if (on) g_platformBackend->setClientSize(g_displayWidth, g_displayHeight);
  else g_platformBackend->setFullScreen(false, width, height);
}

int64_t HostClock() { return g_Now; }
int64_t HostWallClock() { return g_WallSeconds + g_Now / 1000000; }

}  // namespace

TestGame::TestGame() {
  desc.header.firstInstanceId = 100000;
  // The game's window is the size of its rooms, so the application surface holds a room one to one.
  const container::RoomDesc room;
  desc.header.windowWidth = room.width;
  desc.header.windowHeight = room.height;
  desc.header.roomOrder.clear();
}

int32_t TestGame::AddCode(const char* name, ScriptFunction function) {
  names.emplace_back(name);
  scripts.push_back(ScriptEntry{nullptr, function});
  return static_cast<int32_t>(scripts.size()) - 1;
}

int32_t TestGame::AddObject(const char* name, int32_t parent, int32_t depth, bool persistent) {
  container::ObjectDesc o;
  o.name = name;
  o.parent = parent < 0 ? -100 : parent;
  o.depth = depth;
  o.persistent = persistent;
  desc.objects.push_back(o);
  return static_cast<int32_t>(desc.objects.size()) - 1;
}

void TestGame::On(int32_t object, int type, int subtype, int32_t code) {
  container::EventDesc e;
  e.subtype = subtype;
  e.actionCodes = {code};
  desc.objects[static_cast<size_t>(object)]->events[static_cast<size_t>(type)].push_back(e);
}

int32_t TestGame::AddRoom(const char* name, int32_t speed, bool persistent, int32_t creationCode) {
  container::RoomDesc r;
  r.name = name;
  r.speed = speed;
  r.persistent = persistent;
  r.creationCode = creationCode;
  desc.rooms.push_back(r);
  const int32_t index = static_cast<int32_t>(desc.rooms.size()) - 1;
  desc.header.roomOrder.push_back(index);
  return index;
}

int32_t TestGame::Place(int32_t room, int32_t object, int32_t x, int32_t y, int32_t creationCode) {
  container::PlacedInstanceDesc p;
  p.object = object;
  p.x = x;
  p.y = y;
  p.id = 100001 + placed_++;
  p.creationCode = creationCode;
  desc.rooms[static_cast<size_t>(room)]->instances.push_back(p);
  // Run-time ids start after the last placed one.
  desc.header.firstInstanceId = 100000 + placed_;
  return p.id;
}

TestHost::TestHost() : TestHost(Options()) {}

TestHost::TestHost(Options options)
    : options_(std::move(options)),
      device_(std::make_unique<RecordingDevice>()),
      errors_(std::make_unique<RunErrorCapture>()) {
  g_Host = this;
  g_Now = 0;
  g_WallSeconds = options_.wallClockSeconds;
  Timing_SetClock(HostClock);
  Timing_SetWallClock(HostWallClock);
  Console_SetCaptureHook(Capture);
  Console_SetHeadless(true);
  if (!options_.realDevice) Video_SetDevice(device_.get());
  if (options_.realDevice && Video_Backend()) {
    g_platformBackend = Video_Backend();
    g_hostBackend = *g_platformBackend;
    if (options_.displayWidth > 0 && options_.displayHeight > 0) {
      g_hostBackend.displayInfo = SizedDisplayInfo;
      g_hostBackend.setFullScreen = SizedDisplayFullScreen;
      g_hostBackend.createWindow = SizedDisplayCreateWindow;
      g_displayWidth = options_.displayWidth;
      g_displayHeight = options_.displayHeight;
    }
    // With none asked for, the run draws through the platform's own device as a run without a
    // window does (the lazy device in front of the renderer), or under scene capture as it records.
    const bool stacked = options_.asWindow || options_.drawOnlyWhatIsRead || options_.drawEverything;
    g_stackPurpose = options_.asWindow             ? std::optional(VideoStackPurpose::kWindow)
                     : options_.drawOnlyWhatIsRead ? std::optional(VideoStackPurpose::kTestHost)
                                                   : std::nullopt;
    if (stacked && g_platformBackend->createDevice) {
      g_hostBackend.createDevice = StackedCreateDevice;
      g_hostBackend.destroyDevice = StackedDestroyDevice;
    }
    Video_InstallBackend(&g_hostBackend);
  }
  GR_D3D_SetExitHook([](int) {});
  Dialog_SetQueryPresenter(PresentDialog);
}

TestHost::~TestHost() {
  End();
  if (errors_->AnyFatalQuietly() && !options_.allowFatal) {
    ADD_FAILURE() << "fatal run-time error: " << errors_->LastQuietly();
  }
  Dialog_SetQueryPresenter(nullptr);
  Video_SetDevice(nullptr);
  if (g_platformBackend) Video_InstallBackend(g_platformBackend);
  g_platformBackend = nullptr;
  Console_SetCaptureHook(nullptr);
  Console_SetHeadless(false);
  Timing_SetClock(nullptr);
  Timing_SetWallClock(nullptr);
  Timing_SetFrameRate(60);  // the frames of the run paced to their rooms' speeds
  g_Host = nullptr;
}

void TestHost::Capture(bool mainConsole, const char* line) {
  if (!g_Host) return;
  (mainConsole ? g_Host->main_ : g_Host->script_).emplace_back(line ? line : "");
}

bool TestHost::Start(const TestGame& game) {
  container_ = container::WriteContainer(game.desc).bytes;
  scripts_ = game.scripts;
  for (size_t i = 0; i < scripts_.size(); ++i) scripts_[i].name = game.names[i].c_str();
  savedCallStackHead_ = g_CallStackHead;
  link_ = CompiledGameLink{};
  link_.container = container_.data();
  link_.containerSize = static_cast<uint32_t>(container_.size());
  link_.globalVariableCount = game.globalVariables;
  link_.instanceVariableCount = game.instanceVariables;
  link_.scriptTableSize = static_cast<int32_t>(scripts_.size());
  link_.scriptTable = scripts_.data();
  link_.callStackHead = &callStackCell_;
  return BeginRun();
}

bool TestHost::Start(const CompiledGameLink& link) {
  savedCallStackHead_ = g_CallStackHead;
  link_ = link;
  return BeginRun();
}

bool TestHost::BeginRun() {
  Runner_SetProgramLink(&link_);
  std::string line;
  for (const std::string& a : options_.arguments) line += (line.empty() ? "" : " ") + a;
  g_Runner = RunnerSettings();
  g_Runner.commandLine = line;
  started_ = true;
  ended_ = false;
  // The header pass registers the builtins only into an empty table; groups that earlier tests
  // registered on their own would otherwise leave the run without the rest.
  BuiltinTable_Free();
  const bool running = Runner_BeginRun();
  // Frames run back to back: the injected clock only moves when Step moves it.
  g_Run.framePacing = false;
  return running;
}

int TestHost::Step(int frames) {
  int ran = 0;
  for (; ran < frames && g_Run.running; ++ran) {
    g_Now += options_.frameMicroseconds;
    if (!Runner_RunFrame()) {
      ++ran;
      break;
    }
  }
  return ran;
}

void TestHost::End() {
  if (!started_ || ended_) return;
  ended_ = true;
  Runner_EndRun();
  // The run's start-up pointed the run-time errors at this run (end its game, clear its input)
  // and the input and timing waits at the window's message pump; the runner's shutdown leaves them,
  // as the next run of a relaunch sets them again. Tests after this one run no game, or start their
  // own run: they get the process as it was before any run, or a later error in a headless test
  // would clear the keys it holds and end a game that has finished.
  RunError_SetGameHooks(RunErrorGameHooks{});
  Input_SetMessagePump(nullptr);
  Timing_SetMessagePump(nullptr);
  Runner_SetProgramLink(nullptr);
  g_Runner.relaunch = false;
  if (savedCallStackHead_) g_CallStackHead = savedCallStackHead_;
}

bool TestHost::Running() const { return g_Run.running; }

void TestHost::KeyDown(int32_t key, bool repeat) { Input_OnKeyDown(key, repeat); }
void TestHost::KeyUp(int32_t key) { Input_OnKeyUp(key); }
void TestHost::Char(uint16_t unit) { Input_OnChar(unit); }
void TestHost::MouseMove(int32_t x, int32_t y) { Input_OnMouseMove(x, y); }
void TestHost::MouseDown(int32_t button) { Input_OnMouseDown(button, g_Input.pendingMouse.x, g_Input.pendingMouse.y); }
void TestHost::MouseUp(int32_t button) { Input_OnMouseUp(button, g_Input.pendingMouse.x, g_Input.pendingMouse.y); }
void TestHost::Wheel(bool up) { up ? Input_OnWheelUp() : Input_OnWheelDown(); }

void TestHost::AnswerDialogs(std::vector<DialogAnswer> answers) {
  answers_ = std::move(answers);
  nextAnswer_ = 0;
}

bool TestHost::PresentDialog(const DialogQuery& query, DialogAnswer* answer) {
  if (!g_Host) return false;
  g_Host->asked_.push_back({query.kind, query.caption, query.text, query.defaultText, query.password, query.folder});
  if (g_Host->nextAnswer_ >= g_Host->answers_.size()) return false;
  *answer = g_Host->answers_[g_Host->nextAnswer_++];
  return true;
}

bool TestHost::MainLogHas(const std::string& text) const {
  for (const std::string& l : main_)
    if (l.find(text) != std::string::npos) return true;
  return false;
}

bool TestHost::HadFatal() const {
  if (!errors_->ExitCodes().empty()) return true;
  for (bool f : errors_->Fatal())
    if (f) return true;
  return false;
}

uint32_t TestHost::Pixel(int x, int y) const { return GR_GetPixel(x, y); }
int64_t TestHost::Now() { return g_Now; }
void TestHost::Advance(int64_t microseconds) { g_Now += microseconds; }
int32_t TestHost::ExitCode() const { return g_Run.exitRequested ? g_Run.exitCode : -1; }
