// Recording: capture devices listed on request, recorders that capture 16-bit mono at 16000 Hz,
// and the per-frame delivery of what they captured to scripts in buffers.
// The captured samples are delivered in event 73.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "audio/audio_engine.h"
#include "audio/audio_runtime.h"
#include "core/console.h"
#include "ds/ds_access.h"
#include "ds/ds_calls.h"
#include "io/async_event.h"
#include "io/buffer_table.h"
#include "platform/audio/capture.h"

namespace {

constexpr int32_t kRecordRate = 16000;
// At 16000 frames a second this gives the device room for two seconds of sound.
constexpr int32_t kRecordBufferFrames = 32000;
constexpr int32_t kBufferS16 = 4;
constexpr int32_t kAsyncAudioRecording = 73;
constexpr int32_t kFastBuffer = 3;

struct Recorder {
  int32_t rate = kRecordRate;
  int32_t format = kBufferS16;  // 16-bit mono
  std::string deviceName;
  bool recording = false;
  uint32_t device = 0;
};

// A slot's index is the recorder id given to scripts. Closing a recorder leaves a null slot
// behind, so the ids of the others do not shift.
std::vector<std::unique_ptr<Recorder>> g_recorders;
// Names from the latest listing. Device indices passed to the functions below refer to this list,
// so it must be filled by Audio_GetRecorderCount before any of them is accepted.
std::vector<std::string> g_devices;

// The record has no destructor that closes the device, so the capture handle must be stopped and
// closed here before the record is dropped.
void CloseRecorder(size_t slot) {
  Recorder* r = g_recorders[slot].get();
  if (r->recording) AudioCapture_Stop(r->device);
  AudioCapture_Close(r->device);
  g_recorders[slot].reset();
}

}  // namespace

int32_t Audio_GetRecorderCount() {
  g_devices.clear();
  const int32_t count = AudioCapture_ListDevices();
  for (int32_t i = 0; i < count; ++i) {
    char name[512];
    // Listing ends at the first name that cannot be read, which keeps indices contiguous; the
    // result may then be lower than the count the platform gave.
    if (!AudioCapture_DeviceName(i, name, sizeof name)) break;
    g_devices.emplace_back(name);
  }
  return int32_t(g_devices.size());
}

int32_t Audio_GetRecorderInfo(int32_t index) {
  const int32_t count = int32_t(g_devices.size());
  if (index < 0 || index > count) {
    MainLog("audio_get_recorder_info: device %d not available\n", index);
    return -1;
  }
  // An index just past the end gets its own message. With two devices listed, 2 logs "no longer
  // attached" and 3 logs "not available"; both return -1.
  if (index == count) {
    MainLog("audio_get_recorder_info: device %d no longer attached\n", index);
    return -1;
  }
  const int32_t map = DS_Map_Create();
  DS_Map_AddString(map, "name", g_devices[size_t(index)].c_str());
  DS_Map_AddReal(map, "index", index);
  DS_Map_AddReal(map, "data_format", kBufferS16);
  DS_Map_AddReal(map, "sample_rate", kRecordRate);
  DS_Map_AddReal(map, "channels", 0);
  return map;
}

int32_t Audio_StartRecording(int32_t device) {
  const int32_t count = int32_t(g_devices.size());
  if (device < 0 || device > count) {
    MainLog("audio_start_recording: device %d out of range\n", device);
    return -1;
  }
  if (device == count) {
    MainLog("audio_start_recording: device %d not available\n", device);
    return -1;
  }
  const std::string& name = g_devices[size_t(device)];
  Recorder* r = nullptr;
  for (auto& p : g_recorders) {
    // Recorders are matched by device name, not index, because a fresh listing may give the same
    // device another index.
    if (!p || p->deviceName != name) continue;
    if (p->recording) {
      MainLog("audio_start_recording: device %d already recording\n", device);
      return -1;
    }
    r = p.get();
    break;
  }
  if (r == nullptr) {
    // Takes the first free slot, adding one only when all are occupied. If the open below fails,
    // the slot stays null and the next attempt can use it.
    size_t slot = 0;
    while (slot < g_recorders.size() && g_recorders[slot]) ++slot;
    if (slot == g_recorders.size()) g_recorders.emplace_back();
    const uint32_t handle = AudioCapture_Open(name.c_str(), kRecordRate, kRecordBufferFrames);
    if (handle == 0) {
      MainLog("audio_start_recording : Unable to open recording device '%s'\n", name.c_str());
      return -1;
    }
    g_recorders[slot] = std::make_unique<Recorder>();
    r = g_recorders[slot].get();
    r->deviceName = name;
    r->device = handle;
  }
  if (!AudioCapture_Start(r->device)) MainLog("Capture error: could not start (alcCaptureStart)\n");
  r->recording = true;
  for (size_t i = 0; i < g_recorders.size(); ++i)
    if (g_recorders[i].get() == r) return int32_t(i);
  MainLog("audio_start_recording: error finding recording device\n");
  return -1;
}

// Takes the recorder id returned by Audio_StartRecording, not a device index. The device is closed
// too, so recording again opens it anew and may yield a different id.
int32_t Audio_StopRecording(int32_t recorder) {
  if (recorder < 0 || size_t(recorder) >= g_recorders.size() || !g_recorders[size_t(recorder)] ||
      !g_recorders[size_t(recorder)]->recording) {
    MainLog("audio_stop_recording : recorder %d is not currently recording\n", recorder);
    return -1;
  }
  CloseRecorder(size_t(recorder));
  return 0;
}

void Audio_TickRecorders() {
  for (size_t i = 0; i < g_recorders.size(); ++i) {
    Recorder* r = g_recorders[i].get();
    if (r == nullptr || !r->recording) continue;
    const int32_t frames = AudioCapture_Available(r->device);
    // Waits until more than a tenth of a second is ready: at 16000 Hz, 1600 frames are left for a
    // later tick and 1601 are delivered. This keeps scripts from getting an event for every few
    // samples.
    if (frames <= r->rate / 10) continue;
    // One mono frame is two bytes, so 1601 frames need 3202.
    const int32_t bytes = frames * 2;
    const int32_t id = Buffer_Create(bytes, kFastBuffer, 1);
    IBuffer* buffer = Buffer_Get(id);
    // Nothing has been read from the device yet, so the samples stay there for a later tick.
    if (buffer == nullptr) continue;
    // Read aside first: the buffer's bytes need not be aligned for 16-bit samples.
    std::vector<int16_t> samples(static_cast<size_t>(frames));
    // The clamp turns a negative result into zero and holds the count to what the vector can
    // supply, so the copy below cannot run past its end.
    const int32_t read = std::clamp(AudioCapture_Read(r->device, samples.data(), frames), 0, frames);
    const int32_t got = std::min(read * 2, buffer->size);
    std::memcpy(buffer->data, samples.data(), static_cast<size_t>(got));
    buffer->used = got;
    const int32_t map = DS_Map_Create();
    DS_Map_AddReal(map, "buffer_id", id);
    DS_Map_AddReal(map, "channel_index", int32_t(i));
    // The length is in bytes, not frames, and reflects what was really copied, which may be less
    // than the size the buffer was created with.
    DS_Map_AddReal(map, "data_len", got);
    Async_PostEventWithBuffer(map, id, kAsyncAudioRecording);
  }
}

void Audio_ShutdownRecorders() {
  // Devices are closed before the list is cleared, since clearing alone would free the records and
  // leave their capture handles open.
  for (size_t i = 0; i < g_recorders.size(); ++i)
    if (g_recorders[i]) CloseRecorder(i);
  g_recorders.clear();
  g_devices.clear();
}
