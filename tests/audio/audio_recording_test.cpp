// Recording: the capture device list, recorders, and captured samples handed to scripts in
// buffers (event 73). A fake capture back end stands in for a microphone; one test goes
// through SDL's dummy driver.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <thread>

#include "audio/audio_fixture.h"
#include "audio/audio_runtime.h"
#include "audio/builtins_audio.h"
#include "ds/builtins_ds_group.h"
#include "io/buffer_table.h"
#include "platform/audio/capture.h"
#include "support/builtin_harness.h"

const AudioCaptureBackend* AudioCapture_SdlBackend();

namespace {

constexpr int32_t kRecordingEvent = 73;

// A capture back end that hands out the samples a test gives it.
struct RecFakeState {
  std::vector<std::string> devices;
  bool refuseOpen = false;
  uint32_t nextHandle = 1;
  struct Open {
    uint32_t handle;
    std::string name;
    int32_t rate, bufferFrames;
    bool started;
    std::deque<int16_t> waiting;
  };
  std::vector<Open> open;
  // Every call that reached the back end past the device list, in order: "stop 1", "read 1 200".
  std::vector<std::string> calls;
  Open* Find(uint32_t h) {
    for (Open& o : open)
      if (o.handle == h) return &o;
    return nullptr;
  }
};
RecFakeState* g_recFake = nullptr;

int32_t RecFakeList() { return int32_t(g_recFake->devices.size()); }
bool RecFakeName(int32_t i, char* out, int32_t capacity) {
  if (i < 0 || size_t(i) >= g_recFake->devices.size()) return false;
  std::snprintf(out, size_t(capacity), "%s", g_recFake->devices[size_t(i)].c_str());
  return true;
}
uint32_t RecFakeOpen(const char* name, int32_t rate, int32_t frames) {
  g_recFake->calls.push_back(std::string("open ") + name);
  if (g_recFake->refuseOpen) return 0;
  g_recFake->open.push_back({g_recFake->nextHandle, name, rate, frames, false, {}});
  return g_recFake->nextHandle++;
}
bool RecFakeStart(uint32_t h) {
  g_recFake->calls.push_back("start " + std::to_string(h));
  RecFakeState::Open* o = g_recFake->Find(h);
  if (o != nullptr) o->started = true;
  return o != nullptr;
}
void RecFakeStop(uint32_t h) {
  g_recFake->calls.push_back("stop " + std::to_string(h));
  if (RecFakeState::Open* o = g_recFake->Find(h)) o->started = false;
}
void RecFakeClose(uint32_t h) {
  g_recFake->calls.push_back("close " + std::to_string(h));
  for (size_t i = 0; i < g_recFake->open.size(); ++i)
    if (g_recFake->open[i].handle == h) g_recFake->open.erase(g_recFake->open.begin() + long(i));
}
int32_t RecFakeAvailable(uint32_t h) {
  g_recFake->calls.push_back("available " + std::to_string(h));
  RecFakeState::Open* o = g_recFake->Find(h);
  return o != nullptr ? int32_t(o->waiting.size()) : 0;
}
int32_t RecFakeRead(uint32_t h, int16_t* out, int32_t frames) {
  g_recFake->calls.push_back("read " + std::to_string(h) + " " + std::to_string(frames));
  RecFakeState::Open* o = g_recFake->Find(h);
  int32_t n = 0;
  while (o != nullptr && n < frames && !o->waiting.empty()) {
    out[n++] = o->waiting.front();
    o->waiting.pop_front();
  }
  return n;
}

const AudioCaptureBackend kRecFakeBackend = {RecFakeList,  RecFakeName,      RecFakeOpen, RecFakeStart,
                                             RecFakeStop, RecFakeClose, RecFakeAvailable, RecFakeRead};

class AudioRecordingTest : public AudioEngineTest {
 protected:
  void SetUp() override {
    AudioEngineTest::SetUp();
    fake_.devices = {"Desk microphone", "Headset"};
    g_recFake = &fake_;
    previous_ = AudioCapture_SetBackend(&kRecFakeBackend);
  }
  void TearDown() override {
    AudioEngineTest::TearDown();
    AudioCapture_SetBackend(previous_);
    g_recFake = nullptr;
    Buffer_DeleteAll();
  }
  // Puts `count` samples counting up from `first` into the recorder's device.
  void Speak(int32_t recorder, int32_t count, int16_t first = 0) {
    ASSERT_EQ(fake_.open.size(), size_t(recorder) + 1);
    for (int32_t i = 0; i < count; ++i) fake_.open[size_t(recorder)].waiting.push_back(int16_t(first + i));
  }
  RecFakeState fake_;
  const AudioCaptureBackend* previous_ = nullptr;
};

TEST_F(AudioRecordingTest, TheDeviceListIsBuiltOnlyByCounting) {
  EXPECT_EQ(Audio_StartRecording(0), -1);
  EXPECT_TRUE(Logged("audio_start_recording: device 0 not available"));
  EXPECT_EQ(Audio_GetRecorderCount(), 2);
  const int32_t info = Audio_GetRecorderInfo(1);
  ASSERT_GE(info, 0);
  EnsureRegistered("ds_map_find_value", InitDSFunctions);
  EXPECT_EQ(CallBuiltin("ds_map_find_value", {info, "name"}).Text(), "Headset");
  struct Key {
    const char* key;
    double value;
  } keys[] = {{"index", 1}, {"data_format", 4}, {"sample_rate", 16000}, {"channels", 0}};
  for (const Key& k : keys) EXPECT_EQ(CallBuiltin("ds_map_find_value", {info, k.key}).Real(), k.value) << k.key;
  EXPECT_EQ(Audio_GetRecorderInfo(2), -1);
  EXPECT_TRUE(Logged("audio_get_recorder_info: device 2 no longer attached"));
  EXPECT_EQ(Audio_GetRecorderInfo(-1), -1);
  EXPECT_TRUE(Logged("audio_get_recorder_info: device -1 not available"));
  EXPECT_EQ(Audio_GetRecorderInfo(3), -1);
  EXPECT_TRUE(Logged("audio_get_recorder_info: device 3 not available"));
  // The map is the script's to destroy.
  CallBuiltin("ds_map_destroy", {info});
}

TEST_F(AudioRecordingTest, StartingOpensTheDeviceAtSixteenKilohertzMono) {
  Audio_GetRecorderCount();
  EXPECT_EQ(Audio_StartRecording(3), -1);
  EXPECT_TRUE(Logged("audio_start_recording: device 3 out of range"));
  EXPECT_EQ(Audio_StartRecording(1), 0);
  ASSERT_EQ(fake_.open.size(), 1u);
  EXPECT_EQ(fake_.open[0].name, "Headset");
  EXPECT_EQ(fake_.open[0].rate, 16000);
  EXPECT_EQ(fake_.open[0].bufferFrames, 32000);
  EXPECT_TRUE(fake_.open[0].started);
  EXPECT_EQ(Audio_StartRecording(1), -1);
  EXPECT_TRUE(Logged("audio_start_recording: device 1 already recording"));
  EXPECT_EQ(Audio_StartRecording(0), 1);
  // Stopping closes the device and empties the slot, which the next recorder takes.
  EXPECT_EQ(Audio_StopRecording(0), 0);
  EXPECT_EQ(fake_.open.size(), 1u);
  EXPECT_EQ(Audio_StopRecording(0), -1);
  EXPECT_TRUE(Logged("audio_stop_recording : recorder 0 is not currently recording"));
  EXPECT_EQ(Audio_StopRecording(7), -1);
  EXPECT_EQ(Audio_StartRecording(1), 0);
}

TEST_F(AudioRecordingTest, ADeviceThatWillNotOpenGivesNoRecorder) {
  Audio_GetRecorderCount();
  fake_.refuseOpen = true;
  EXPECT_EQ(Audio_StartRecording(0), -1);
  EXPECT_TRUE(Logged("audio_start_recording : Unable to open recording device 'Desk microphone'"));
  fake_.refuseOpen = false;
  EXPECT_EQ(Audio_StartRecording(0), 0);
}

TEST_F(AudioRecordingTest, MoreThanATenthOfASecondIsDeliveredInABuffer) {
  Audio_GetRecorderCount();
  ASSERT_EQ(Audio_StartRecording(0), 0);
  Speak(0, 1600);
  Audio_Tick();
  EXPECT_TRUE(RunAudioAsyncPass({"buffer_id"}).empty());
  Speak(0, 1, 1600);
  Audio_Tick();
  const auto events = RunAudioAsyncPass({"buffer_id", "channel_index", "data_len"});
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].subtype, kRecordingEvent);
  EXPECT_EQ(events[0].values.at("channel_index"), 0);
  EXPECT_EQ(events[0].values.at("data_len"), 3202);
  // Delivered buffers go with their event.
  EXPECT_EQ(Buffer_Get(int32_t(events[0].values.at("buffer_id"))), nullptr);
  EXPECT_EQ(fake_.open[0].waiting.size(), 0u);
}

TEST_F(AudioRecordingTest, TheDeliveredBufferHoldsTheSamplesInOrder) {
  Audio_GetRecorderCount();
  ASSERT_EQ(Audio_StartRecording(0), 0);
  Speak(0, 2000, -1000);
  Audio_Tick();
  // Read the buffer before the pass deletes it: the posted event keeps it until then.
  IBuffer* b = nullptr;
  for (int32_t id = 0; id < Buffer_TableCapacity() && b == nullptr; ++id)
    if (Buffer_Get(id) != nullptr && Buffer_Get(id)->type == 3) b = Buffer_Get(id);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->used, 4000);
  EXPECT_EQ(b->type, 3);
  for (int32_t i : {0, 1, 999, 1999}) {
    int16_t v = 0;
    std::memcpy(&v, b->data + 2 * i, 2);
    EXPECT_EQ(v, -1000 + i) << i;
  }
}

// Handle 0 names no device: no call with it reaches the back end, nor a read with nowhere to put
// the samples or nothing to read; a real handle reaches it with every call, stop included.
TEST_F(AudioRecordingTest, OnlyARealHandleReachesTheBackEnd) {
  int16_t samples[4] = {};
  EXPECT_EQ(AudioCapture_Open(nullptr, 16000, 100), 0u);
  EXPECT_FALSE(AudioCapture_Start(0));
  AudioCapture_Stop(0);
  AudioCapture_Close(0);
  EXPECT_EQ(AudioCapture_Available(0), 0);
  EXPECT_EQ(AudioCapture_Read(0, samples, 4), 0);
  EXPECT_TRUE(fake_.calls.empty()) << fake_.calls.front();
  const uint32_t h = AudioCapture_Open("Headset", 16000, 100);
  ASSERT_EQ(h, 1u);
  fake_.calls.clear();
  EXPECT_EQ(AudioCapture_Read(h, nullptr, 4), 0);
  EXPECT_EQ(AudioCapture_Read(h, samples, 0), 0);
  EXPECT_TRUE(fake_.calls.empty()) << fake_.calls.front();
  fake_.open[0].waiting = {5, 6};
  EXPECT_TRUE(AudioCapture_Start(h));
  EXPECT_EQ(AudioCapture_Available(h), 2);
  EXPECT_EQ(AudioCapture_Read(h, samples, 4), 2);
  AudioCapture_Stop(h);
  EXPECT_FALSE(fake_.open[0].started) << "the device was left capturing";
  AudioCapture_Close(h);
  EXPECT_EQ(fake_.calls, (std::vector<std::string>{"start 1", "available 1", "read 1 4", "stop 1", "close 1"}));
  // With no back end every call answers as for no device.
  AudioCapture_SetBackend(nullptr);
  fake_.calls.clear();
  char name[8] = {'x'};
  EXPECT_EQ(AudioCapture_ListDevices(), 0);
  EXPECT_FALSE(AudioCapture_DeviceName(0, name, sizeof name));
  EXPECT_EQ(name[0], '\0');
  EXPECT_EQ(AudioCapture_Open("Headset", 16000, 100), 0u);
  EXPECT_FALSE(AudioCapture_Start(1));
  AudioCapture_Stop(1);
  AudioCapture_Close(1);
  EXPECT_EQ(AudioCapture_Available(1), 0);
  EXPECT_EQ(AudioCapture_Read(1, samples, 4), 0);
  EXPECT_TRUE(fake_.calls.empty());
  AudioCapture_SetBackend(&kRecFakeBackend);
}

// Stopping a recorder stops its device before closing it.
TEST_F(AudioRecordingTest, StoppingARecorderStopsItsDeviceFirst) {
  Audio_GetRecorderCount();
  ASSERT_EQ(Audio_StartRecording(1), 0);
  fake_.calls.clear();
  EXPECT_EQ(Audio_StopRecording(0), 0);
  EXPECT_EQ(fake_.calls, (std::vector<std::string>{"stop 1", "close 1"}));
}

TEST_F(AudioRecordingTest, ShutdownClosesEveryRecorder) {
  Audio_GetRecorderCount();
  ASSERT_EQ(Audio_StartRecording(0), 0);
  ASSERT_EQ(Audio_StartRecording(1), 1);
  Sound_QuitHardware();
  EXPECT_TRUE(fake_.open.empty());
  Sound_InitHardware(false, true);
}

TEST_F(AudioRecordingTest, StopRecordingRunsWithAudioOffToo) {
  EnsureRegistered("audio_stop_recording", RegisterAudioBuiltins);
  Audio_GetRecorderCount();
  ASSERT_EQ(Audio_StartRecording(0), 0);
  g_Audio.off = true;
  EXPECT_EQ(CallBuiltin("audio_start_recording", {1}).IsUndefined(), true);
  EXPECT_EQ(CallBuiltin("audio_stop_recording", {0}).Real(), 0);
  EXPECT_EQ(CallBuiltin("audio_stop_recording", {0}).Real(), -1);
  g_Audio.off = false;
}

// SDL's dummy driver offers one capture device that captures silence: the whole road from the
// device list to a delivered buffer, without a microphone.
TEST_F(AudioRecordingTest, SdlDummyCaptureDeliversSilence) {
  AudioCapture_SetBackend(AudioCapture_SdlBackend());
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  const int32_t count = Audio_GetRecorderCount();
  ASSERT_GT(count, 0) << "the dummy driver offers its one capture device";
  const int32_t recorder = Audio_StartRecording(0);
  ASSERT_EQ(recorder, 0);
  std::vector<AudioAsyncEvent> events;
  for (int i = 0; i < 200 && events.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    Audio_Tick();
    events = RunAudioAsyncPass({"data_len", "channel_index"});
  }
  ASSERT_EQ(events.size(), 1u);
  EXPECT_GT(events[0].values.at("data_len"), 3200);
  EXPECT_EQ(Audio_StopRecording(recorder), 0);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  unsetenv("SDL_AUDIODRIVER");
}

// A device's name is asked of the backend for any room of one byte or more, the room cleared
// first; no room at all, or nowhere to write, asks nothing.
TEST_F(AudioRecordingTest, ADeviceNameIsAskedForAnyRoomOfAByteOrMore) {
  const struct {
    int32_t capacity;
    bool answered;
    const char* name;
  } rows[] = {{0, false, "X"}, {-1, false, "X"}, {1, true, ""}, {5, true, "Desk"}, {64, true, "Desk microphone"}};
  for (const auto& r : rows) {
    char out[64] = "X";
    EXPECT_EQ(r.answered, AudioCapture_DeviceName(0, out, r.capacity)) << r.capacity;
    EXPECT_STREQ(r.name, out) << r.capacity;
  }
  EXPECT_FALSE(AudioCapture_DeviceName(0, nullptr, 64));
}

// SDL keeps what a device captures until it is read; asked how much waits, the back end lets the
// oldest go past what it was opened to keep, a block of its scratch room at a time, and answers
// no more than that. Here the dummy device runs for about a third of a second (some 5000 frames)
// against a room of 100.
TEST_F(AudioRecordingTest, WhatNoLongerFitsTheDevicesRoomIsLetGo) {
  AudioCapture_SetBackend(AudioCapture_SdlBackend());
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  ASSERT_GT(AudioCapture_ListDevices(), 0);
  char name[256] = {};
  ASSERT_TRUE(AudioCapture_DeviceName(0, name, sizeof name));
  const uint32_t handle = AudioCapture_Open(name, 16000, 100);
  ASSERT_NE(0u, handle);
  ASSERT_TRUE(AudioCapture_Start(handle));
  for (int i = 0; i < 100 && SDL_GetQueuedAudioSize(handle) / 2 < 100 + 3 * 1024; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_GE(SDL_GetQueuedAudioSize(handle) / 2, 100u + 3 * 1024) << "the dummy device captured too little";
  const int32_t waiting = AudioCapture_Available(handle);
  EXPECT_GE(waiting, 100);  // the newest kept
  EXPECT_LE(waiting, 100 + 1024);  // the device may add a block of its own meanwhile
  std::vector<int16_t> got(200, 7);
  const int32_t read = AudioCapture_Read(handle, got.data(), 200);
  EXPECT_LE(read, 200);
  AudioCapture_Stop(handle);
  AudioCapture_Close(handle);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
