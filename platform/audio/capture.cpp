/*
 * Forwards each capture call through one shared table of function pointers, after turning away
 * null pointers, zero handles and empty buffers that the back end would otherwise have to handle.
 */
#include "platform/audio/capture.h"

namespace {
// Borrowed, neither copied nor freed here: the table must outlive its installation.
const AudioCaptureBackend* g_backend = nullptr;
}  // namespace

const AudioCaptureBackend* AudioCapture_SetBackend(const AudioCaptureBackend* backend) {
  // Swapping closes nothing, so handles still open would go to the new back end; close them first.
  const AudioCaptureBackend* old = g_backend;
  g_backend = backend;
  return old;
}

const AudioCaptureBackend* AudioCapture_Backend() { return g_backend; }

int32_t AudioCapture_ListDevices() { return g_backend ? g_backend->listDevices() : 0; }

bool AudioCapture_DeviceName(int32_t index, char* out, int32_t capacity) {
  if (out == nullptr || capacity <= 0) return false;
  // Leaves an empty string, even at capacity 1, when no back end is there to fill it.
  out[0] = '\0';
  return g_backend ? g_backend->deviceName(index, out, capacity) : false;
}

uint32_t AudioCapture_Open(const char* name, int32_t rate, int32_t bufferFrames) {
  return g_backend && name != nullptr ? g_backend->open(name, rate, bufferFrames) : 0;
}

bool AudioCapture_Start(uint32_t handle) { return g_backend && handle != 0 ? g_backend->start(handle) : false; }

void AudioCapture_Stop(uint32_t handle) {
  if (g_backend && handle != 0) g_backend->stop(handle);
}

void AudioCapture_Close(uint32_t handle) {
  if (g_backend && handle != 0) g_backend->close(handle);
}

int32_t AudioCapture_Available(uint32_t handle) {
  return g_backend && handle != 0 ? g_backend->available(handle) : 0;
}

int32_t AudioCapture_Read(uint32_t handle, int16_t* out, int32_t frames) {
  if (!g_backend || handle == 0 || out == nullptr || frames <= 0) return 0;
  return g_backend->read(handle, out, frames);
}
