// Capture devices through SDL2's audio subsystem (only the audio part of SDL is started here).
// Devices are opened without a callback: SDL queues what it captures and we take it off the
// queue when asked. An object library, so that linking it installs the back end.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/audio/capture.h"

namespace {

struct OpenDevice {
  SDL_AudioDeviceID id = 0;
  int32_t bufferFrames = 0;
};

std::vector<std::string> g_names;
std::vector<OpenDevice> g_open;

bool AudioStarted() {
  if (SDL_WasInit(SDL_INIT_AUDIO) != 0) return true;
  return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
}

OpenDevice* Find(uint32_t handle) {
  for (OpenDevice& d : g_open)
    if (d.id == handle) return &d;
  return nullptr;
}

int32_t ListDevices() {
  g_names.clear();
  if (!AudioStarted()) return 0;
  const int count = SDL_GetNumAudioDevices(1);
  for (int i = 0; i < count; ++i) {
    const char* name = SDL_GetAudioDeviceName(i, 1);
    g_names.emplace_back(name != nullptr ? name : "");
  }
  return static_cast<int32_t>(g_names.size());
}

bool DeviceName(int32_t index, char* out, int32_t capacity) {
  if (index < 0 || size_t(index) >= g_names.size()) return false;
  std::snprintf(out, size_t(capacity), "%s", g_names[index].c_str());
  return true;
}

uint32_t Open(const char* name, int32_t rate, int32_t bufferFrames) {
  if (!AudioStarted() || rate <= 0 || bufferFrames <= 0) return 0;
  SDL_AudioSpec want;
  SDL_zero(want);
  want.freq = rate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 1024;
  SDL_AudioSpec have;
  // No changes allowed: SDL converts whatever the device gives into the asked-for format.
  const SDL_AudioDeviceID id = SDL_OpenAudioDevice(name, 1, &want, &have, 0);
  if (id == 0) return 0;
  g_open.push_back({id, bufferFrames});
  return id;
}

bool Start(uint32_t handle) {
  if (Find(handle) == nullptr) return false;
  SDL_PauseAudioDevice(handle, 0);
  return true;
}

void Stop(uint32_t handle) {
  if (Find(handle) != nullptr) SDL_PauseAudioDevice(handle, 1);
}

void Close(uint32_t handle) {
  for (size_t i = 0; i < g_open.size(); ++i) {
    if (g_open[i].id != handle) continue;
    SDL_CloseAudioDevice(handle);
    g_open.erase(g_open.begin() + long(i));
    return;
  }
}

int32_t Available(uint32_t handle) {
  OpenDevice* d = Find(handle);
  if (d == nullptr) return 0;
  uint32_t frames = SDL_GetQueuedAudioSize(handle) / 2;
  // The capture buffer holds a fixed number of frames: what no longer fits is lost, oldest first.
  if (frames > uint32_t(d->bufferFrames)) {
    int16_t scratch[1024];
    uint32_t drop = frames - uint32_t(d->bufferFrames);
    while (drop > 0) {
      const uint32_t n = std::min<uint32_t>(drop, 1024);
      if (SDL_DequeueAudio(handle, scratch, n * 2) == 0) break;
      drop -= n;
    }
    frames = SDL_GetQueuedAudioSize(handle) / 2;
  }
  return static_cast<int32_t>(frames);
}

int32_t Read(uint32_t handle, int16_t* out, int32_t frames) {
  if (Find(handle) == nullptr) return 0;
  return static_cast<int32_t>(SDL_DequeueAudio(handle, out, uint32_t(frames) * 2) / 2);
}

const AudioCaptureBackend kBackend = {ListDevices, DeviceName, Open, Start, Stop, Close, Available, Read};
const bool g_installed = (AudioCapture_SetBackend(&kBackend), true);

}  // namespace

// For tests that put another back end in place and want this one back.
const AudioCaptureBackend* AudioCapture_SdlBackend() { return &kBackend; }
