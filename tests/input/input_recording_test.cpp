// Recording every step's input and playing it back: the record layout, files cut inside a
// record, files that cannot be opened, and a whole run replayed step for step.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "core/console.h"
#include "core/memory_manager.h"
#include "graphics/room_draw.h"
#include "graphics/shapes.h"
#include "graphics/window_screen.h"
#include "input/input_recording.h"
#include "input/input_state.h"
#include "platform/sys/sys.h"
#include "room/console_lines.h"
#include "room/event_dispatch.h"
#include "room/input_events.h"
#include "support/fuzz_corpus.h"
#include "support/test_host.h"
#include "core/timing.h"
#include "value/random.h"
#include "tests/fuzz/input_record_fuzz_body.h"

namespace {

std::string TempPath(const char* name) {
  return (std::filesystem::path(testing::TempDir()) / (std::string("input_rec_") + name)).string();
}

void FillSample(InputState* s) {
  std::memset(s, 0, sizeof *s);
  s->keyboard.lastChar = 0x263A;
  const char16_t text[] = u"héllo";
  for (int i = 0; text[i]; ++i) s->keyboard.text[i] = text[i];
  s->keyboard.lastKey = 'H';
  s->keyboard.key = 160;
  s->keyboard.down['H'] = s->keyboard.pressed[200] = s->keyboard.released[8] = 1;
  s->mouse[3].lastButton = 2;
  s->mouse[9].button = 3;
  s->mouse[9].down[2] = s->mouse[0].released[1] = s->mouse[5].pressed[0] = 1;
  s->mouse[7].wheelUp = s->mouse[1].wheelDown = 1;
  s->cursorScreenX = -5;
  s->cursorScreenY = 70000;
  s->recordMouseX = 320;
  s->recordMouseY = -2;
}

TEST(InputRecord, FieldsLieWhereTheFileFormatPutsThem) {
  InputState s;
  FillSample(&s);
  uint8_t r[INPUT_RECORD_SIZE];
  InputRecord_Encode(s, r);
  struct Case {
    size_t offset;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {0, {0x3A, 0x26}},                                         // last character
      {2, {'h', 0, 0xE9, 0, 'l', 0}},                            // keyboard string, UTF-16 units
      {2052, {'H', 0, 0, 0}},                                    // last key
      {2056, {160, 0, 0, 0}},                                    // key
      {2060 + 'H', {1}},                                         // key down
      {2316 + 8, {1}},                                           // key released
      {2572 + 200, {1}},                                         // key pressed
      {2828 + 3 * 4, {2, 0, 0, 0}},                              // last button of device 3
      {2868 + 9 * 4, {3, 0, 0, 0}},                              // button of device 9
      {2908 + 9 * 3 + 2, {1}},                                   // device 9 middle down
      {2938 + 0 * 3 + 1, {1}},                                   // device 0 right released
      {2968 + 5 * 3 + 0, {1}},                                   // device 5 left pressed
      {2998 + 7, {1}},                                           // wheel up of device 7
      {3008 + 1, {1}},                                           // wheel down of device 1
      {3018, {0xFB, 0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},  // cursor on the screen
      {3026, {0x40, 0x01, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF}},        // device 0's position
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.bytes, std::vector<uint8_t>(r + c.offset, r + c.offset + c.bytes.size())) << "offset " << c.offset;
}

TEST(InputRecord, DecodingGivesBackWhatWasEncodedAndThePositionGoesToDeviceZero) {
  InputState s;
  FillSample(&s);
  uint8_t r[INPUT_RECORD_SIZE];
  InputRecord_Encode(s, r);
  InputState back;
  std::memset(&back, 0x5A, sizeof back);
  InputRecord_Decode(r, &back);
  uint8_t again[INPUT_RECORD_SIZE];
  InputRecord_Encode(back, again);
  EXPECT_EQ(0, std::memcmp(r, again, sizeof r));
  EXPECT_EQ(320, back.mouse[0].x);
  EXPECT_EQ(-2, back.mouse[0].y);
}

TEST(InputRecord, FlagBytesReadAsOneAndTheStringEndsInsideItsBuffer) {
  uint8_t r[INPUT_RECORD_SIZE];
  std::memset(r, 0xFF, sizeof r);
  InputState s;
  InputRecord_Decode(r, &s);
  EXPECT_EQ(1, s.keyboard.down[17]);
  EXPECT_EQ(1, s.mouse[4].pressed[2]);
  EXPECT_EQ(0, s.keyboard.text[INPUT_KEYBOARD_STRING_UNITS - 1]);
}

TEST(InputRecord, ACutTailIsNeverReadAsARecord) {
  InputState s;
  FillSample(&s);
  std::vector<uint8_t> bytes(2 * INPUT_RECORD_SIZE + 100);
  InputRecord_Encode(s, bytes.data());
  InputRecord_Encode(s, bytes.data() + INPUT_RECORD_SIZE);
  size_t offset = 0;
  InputState into;
  int records = 0;
  while (InputRecord_Next(bytes.data(), bytes.size(), &offset, &into)) ++records;
  EXPECT_EQ(2, records);
  EXPECT_EQ(2 * INPUT_RECORD_SIZE, offset);
  EXPECT_EQ(std::string(input_record_fuzz::FuzzOne(bytes.data(), bytes.size())), "2");
}

TEST(InputRecord, TheFuzzCorpusReplays) {
  const std::vector<CorpusSeed> seeds = FuzzCorpus_Read("input_record");
  ASSERT_GE(seeds.size(), 3u);
  for (const CorpusSeed& seed : seeds)
    EXPECT_EQ(std::to_string(seed.bytes.size() / INPUT_RECORD_SIZE),
              input_record_fuzz::FuzzOne(seed.bytes.data(), seed.bytes.size()))
        << seed.name;
}
// A small game whose log and frames depend on the input of every step.
ScriptValue* LogInput(CInstance*, CInstance*, ScriptValue* r, int, ScriptValue**) {
  g_ScriptConsole->Output("keys %d%d%d last %d char %d mouse %d,%d left %d%d%d text '%s'\n", Input_KeyDown('A'),
                          Input_KeyPressed('A'), Input_KeyReleased('A'), Input_GetLastKey(), Input_GetLastChar(),
                          Input_MouseX(0), Input_MouseY(0), Input_MouseButtonDown(1, 0), Input_MouseButtonPressed(1, 0),
                          Input_MouseButtonReleased(1, 0), Input_GetKeyboardString());
  return r;
}

ScriptValue* DrawInput(CInstance*, CInstance*, ScriptValue* r, int, ScriptValue**) {
  const uint32_t colour = (static_cast<uint32_t>(Input_MouseX(0)) * 7 & 0xFF) |
                          ((static_cast<uint32_t>(Input_GetLastKey()) & 0xFF) << 8) |
                          (Input_MouseButtonDown(1, 0) ? 0xFF0000u : 0u);
  GR_Draw_Clear(colour);
  return r;
}

TestGame InputGame() {
  TestGame game;
  game.desc.header.windowWidth = 64;
  game.desc.header.windowHeight = 48;
  const int32_t log = game.AddCode("gml_LogInput", LogInput);
  const int32_t draw = game.AddCode("gml_DrawInput", DrawInput);
  const int32_t object = game.AddObject("oWatcher");
  game.On(object, EV_STEP, 0, log);
  game.On(object, EV_DRAW, 0, draw);
  game.AddRoom("rRoom");
  game.desc.rooms[0]->width = 64;
  game.desc.rooms[0]->height = 48;
  game.Place(0, object);
  return game;
}

uint64_t FrameHash() {
  int width = 1 << 16, height = 1 << 16;
  uint32_t* pixels = GR_ReadScreenRect(1 << 16, 1 << 16, 0, 0, &width, &height);
  if (!pixels) return 0;
  uint64_t h = 1469598103934665603ull;
  for (int i = 0; i < width * height; ++i) h = (h ^ pixels[i]) * 1099511628211ull;
  MemoryManager_Free(pixels);
  return h;
}

struct RunResult {
  std::vector<std::string> lines;
  std::vector<uint64_t> frames;
  int32_t steps = 0;
};

// Feeds a different input pattern on every frame (`salt` changes the pattern).
RunResult RunGame(const std::vector<std::string>& arguments, int salt, int frames) {
  TestHost::Options options;
  options.arguments = arguments;
  TestHost host(options);
  RunResult result;
  if (!host.Start(InputGame())) {
    ADD_FAILURE() << "the game did not start";
    return result;
  }
  Room_SetApplicationSurfaceEnabled(false);
  for (int f = 0; f < frames; ++f) {
    const int k = f + salt;
    host.MouseMove(k * 3 % 64, k * 5 % 48);
    if (k % 4 == 1) host.KeyDown('A');
    if (k % 4 == 3) host.KeyUp('A');
    if (k % 5 == 0) host.MouseDown(1);
    if (k % 5 == 2) host.MouseUp(1);
    if (k % 3 == 0) host.Char(static_cast<uint16_t>('a' + k % 26));
    if (k % 7 == 6) host.KeyDown('B' + k % 20);
    host.Step(1);
    result.frames.push_back(FrameHash());
  }
  Room_SetApplicationSurfaceEnabled(true);
  result.steps = g_Input.stepCounter;
  result.lines = host.ScriptLines();
  host.End();
  return result;
}

TEST(InputPlayback, APlayedBackRunRepeatsTheRecordedLogAndFrames) {
  const std::string path = TempPath("run.rec");
  std::filesystem::remove(path);
  const int frames = 24;
  const RunResult recorded = RunGame({"-record", path}, 0, frames);
  ASSERT_FALSE(recorded.lines.empty());
  EXPECT_EQ(static_cast<uintmax_t>(recorded.steps) * INPUT_RECORD_SIZE, std::filesystem::file_size(path));
  // The live input of the replay differs: none of it may show.
  const RunResult replayed = RunGame({"-playback", path}, 11, frames);
  EXPECT_EQ(recorded.lines, replayed.lines);
  EXPECT_EQ(recorded.frames, replayed.frames);
  const RunResult live = RunGame({}, 11, frames);
  EXPECT_NE(recorded.lines, live.lines);  // the pattern does change what the game sees
  std::filesystem::remove(path);
}

// The screenshot and measuring tools feed a running game its recording through a pipe, a step at
// a time: a pipe plays back as the file would.
TEST(InputPlayback, ARecordingFedThroughAPipeRepeatsTheRecordedLog) {
  const std::string path = TempPath("piped_source.rec"), pipe = TempPath("piped.fifo");
  std::filesystem::remove(path);
  std::filesystem::remove(pipe);
  const int frames = 24;
  const RunResult recorded = RunGame({"-record", path}, 0, frames);
  ASSERT_FALSE(recorded.lines.empty());
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(0, mkfifo(pipe.c_str(), 0600));
  // More than a pipe holds: the writer waits on the game's reads, as the tools' writer does. It
  // opens its end once the game has opened the other, and gives up after a while if the game
  // never does, so a refused pipe fails the test rather than hanging it.
  std::thread writer([&] {
    int fd = -1;
    for (int tries = 0; fd < 0 && tries < 500; ++tries) {
      fd = open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd < 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (fd < 0) return;
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    for (size_t at = 0; at < bytes.size();) {
      const ssize_t n = write(fd, bytes.data() + at, bytes.size() - at);
      if (n <= 0) break;
      at += static_cast<size_t>(n);
    }
    close(fd);
  });
  const RunResult replayed = RunGame({"-playback", pipe}, 11, frames);
  writer.join();
  EXPECT_EQ(recorded.lines, replayed.lines);
  std::filesystem::remove(path);
  std::filesystem::remove(pipe);
}

// A pipe whose writer holds it open and sends nothing, or whose writer never comes: the game waits
// for its next record (or its first), and a terminate or an interrupt asked for meanwhile ends that
// wait. The wait is made in a child, so a wait that never ends is killed and fails the test
// instead of hanging it.
TEST(InputPlayback, AStopEndsTheWaitForTheNextRecordOfAPipe) {
  const std::string pipe = TempPath("silent.fifo");
  for (bool writer : {true, false}) {
    for (int signal : {SIGTERM, SIGINT}) {
      SCOPED_TRACE(std::string(writer ? "a silent writer, " : "no writer, ") + std::to_string(signal));
      std::filesystem::remove(pipe);
      ASSERT_EQ(0, mkfifo(pipe.c_str(), 0600));
      std::fflush(nullptr);
      const pid_t child = fork();
      if (child == 0) {
        Sys_InstallStopHandlers();
        std::thread sender([signal] {
          std::this_thread::sleep_for(std::chrono::milliseconds(200));
          kill(getpid(), signal);
        });
        // Held for writing by the child itself: the pipe opens at once and never brings a byte.
        const int held = writer ? open(pipe.c_str(), O_RDWR) : 0;
        InputRecording_Configure(false, nullptr, true, pipe.c_str());
        InputRecording_Open();
        const bool opened = held >= 0 && InputRecording_FileOpen();
        Input_PlaybackStep();
        sender.join();
        _exit(!opened ? 2 : Sys_StopRequested() ? 0 : 1);
      }
      int status = -1;
      bool ended = false;
      for (int waited = 0; waited < 1000 && !ended; ++waited) {
        ended = waitpid(child, &status, WNOHANG) == child;
        if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      if (!ended) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
      }
      EXPECT_TRUE(ended) << "the wait for the pipe's record did not end on the signal";
      if (ended) {
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(0, WEXITSTATUS(status));
      }
    }
  }
  std::filesystem::remove(pipe);
}

TEST(InputPlayback, NamedTogetherPlaybackWinsAndNothingIsRecorded) {
  const std::string source = TempPath("both_source.rec"), target = TempPath("both_target.rec");
  std::filesystem::remove(target);
  const RunResult recorded = RunGame({"-record", source}, 0, 6);
  const RunResult both = RunGame({"-record", target, "-playback", source}, 3, 6);
  EXPECT_EQ(recorded.lines, both.lines);
  EXPECT_FALSE(std::filesystem::exists(target));
  std::filesystem::remove(source);
}

TEST(InputPlayback, AtACutTailThePlaybackStopsAndHeldKeysStayDown) {
  const std::string path = TempPath("cut.rec");
  InputState s;
  std::memset(&s, 0, sizeof s);
  s.keyboard.down['A'] = s.keyboard.pressed['A'] = 1;
  s.keyboard.lastKey = 'A';
  std::vector<uint8_t> bytes(INPUT_RECORD_SIZE + 1000, 0x77);
  InputRecord_Encode(s, bytes.data());
  {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  TestHost::Options options;
  options.arguments = {"-playback", path};
  TestHost host(options);
  ASSERT_TRUE(host.Start(InputGame()));
  host.Step(3);
  EXPECT_TRUE(Input_KeyDown('A'));
  EXPECT_FALSE(Input_KeyPressed('A'));
  EXPECT_EQ('A', Input_GetLastKey());
  EXPECT_FALSE(Input_KeyDown(0x77));  // the cut tail's bytes were never read as a step
  EXPECT_TRUE(host.MainLogHas("ends inside a step record; its last 1000 bytes are ignored"));
  host.End();
  std::filesystem::remove(path);
}

TEST(InputPlayback, AFileThatCannotBeOpenedIsReportedAndTheRunGoesOn) {
  const std::string missing = TempPath("no/such/folder/run.rec");
  for (const char* mode : {"-playback", "-record"}) {
    TestHost::Options options;
    options.arguments = {mode, missing};
    TestHost host(options);
    ASSERT_TRUE(host.Start(InputGame()));
    host.Step(1);  // the room is entered, which clears the input
    host.KeyDown('A');
    host.Step(1);
    EXPECT_TRUE(host.MainLogHas("cannot open \"" + missing + "\"")) << mode;
    // Playback reads nothing and takes no live input either; recording still takes it.
    EXPECT_EQ(std::string(mode) == "-record", Input_KeyDown('A')) << mode;
    host.End();
  }
  EXPECT_FALSE(std::filesystem::exists(missing));
}

// A recording whose writes fail (a device that is always full) is told once, however many steps
// go on failing, and the run goes on.
TEST(InputPlayback, AFailingRecordingIsToldOnceAndTheRunGoesOn) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full here";
  TestHost::Options options;
  options.arguments = {"-record", "/dev/full"};
  TestHost host(options);
  ASSERT_TRUE(host.Start(InputGame()));
  EXPECT_EQ(4, host.Step(4));
  const std::string line = "Input record: writing \"/dev/full\" failed; the recording is incomplete\n";
  EXPECT_EQ(1, std::count(host.MainLines().begin(), host.MainLines().end(), line));
  EXPECT_TRUE(host.Running());
  host.End();
}

// A switch given without a file tells so once, in its words, and opens nothing.
TEST(InputPlayback, ASwitchWithoutAFileTellsItsLineAndOpensNothing) {
  const struct {
    bool record, playback;
    const char* line;
  } rows[] = {
      {true, false, "Input record: no file named, nothing is recorded\n"},
      {false, true, "Input playback: no file named, nothing is played back\n"},
  };
  for (const auto& row : rows) {
    std::vector<std::string> log, errors;
    CaptureConsoleLines(&log, &errors);
    InputRecording_Configure(row.record, nullptr, row.playback, nullptr);
    InputRecording_Open();
    Console_SetCaptureHook(nullptr);
    Console_SetHeadless(false);
    EXPECT_EQ(std::vector<std::string>{row.line}, log);
    EXPECT_FALSE(InputRecording_FileOpen());
    InputRecording_Configure(false, nullptr, false, nullptr);
  }
}

// A game that seeds from the clock at its start, as a game does, and logs the seed and what it
// then draws.
ScriptValue* SeedAndDraw(CInstance*, CInstance*, ScriptValue* r, int, ScriptValue**) {
  const uint32_t seed = Random_Randomize();
  g_ScriptConsole->Output("seed %u draws %u %u\n", seed, Random_Int(1000000), Random_Int(1000000));
  return r;
}

int64_t g_ClockNow = 0;
int64_t StoppedClock() { return g_ClockNow; }

std::string ClockSeedLine(int64_t now) {
  Timing_SetClock(StoppedClock);
  g_ClockNow = now;
  const uint32_t seed = Random_Randomize();
  Timing_SetClock(nullptr);
  return "seed " + std::to_string(seed);
}

// The run's clock stands at `now`: a seed taken from it is known in advance.
std::vector<std::string> SeedingRun(const std::vector<std::string>& arguments, int64_t now) {
  TestGame game;
  game.desc.header.windowWidth = 64;
  game.desc.header.windowHeight = 48;
  const int32_t code = game.AddCode("gml_SeedAndDraw", SeedAndDraw);
  const int32_t object = game.AddObject("oSeeder");
  game.On(object, EV_CREATE, 0, code);
  game.AddRoom("rRoom");
  game.Place(0, object);
  TestHost::Options options;
  options.arguments = arguments;
  TestHost host(options);
  g_ClockNow = now;
  Timing_SetClock(StoppedClock);
  std::vector<std::string> lines;
  if (host.Start(std::move(game))) {
    host.Step(2);
    lines = host.ScriptLines();
    host.End();
  } else {
    ADD_FAILURE() << "the game did not start";
  }
  return lines;
}

TEST(InputPlayback, ARunThatSeedsFromTheClockDrawsTheSameWhenPlayedBack) {
  const std::string path = TempPath("seeded.rec");
  std::filesystem::remove(path);
  const std::vector<std::string> recorded = SeedingRun({"-record", path}, 1000);
  ASSERT_EQ(1u, recorded.size());
  EXPECT_EQ(recorded, SeedingRun({"-playback", path}, 99000000));
  // After a replayed run, a run with nothing to replay seeds from its clock again; so does one
  // whose file cannot be opened.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{}, std::vector<std::string>{"-playback", TempPath("no/such/run.rec")}}) {
    SeedingRun({"-playback", path}, 1000);
    const std::vector<std::string> live = SeedingRun(arguments, 5000000);
    ASSERT_EQ(1u, live.size());
    EXPECT_EQ(0u, live[0].rfind(ClockSeedLine(5000000) + " ", 0)) << live[0];
  }
  std::filesystem::remove(path);
}

}  // namespace
