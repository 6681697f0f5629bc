// Sound input in our own words: capture devices listed by name, opened for 16-bit signed mono
// samples at a chosen rate, and read by polling. A back end installs itself; with none (or no
// device) the list is empty and nothing opens. Handles are positive; 0 names nothing.
// The back end over SDL2's audio subsystem is in sdl_capture/ (an object library the runner links;
// tests install a fake).
#pragma once
#include <cstdint>

struct AudioCaptureBackend {
  // Rebuilds the list of capture devices; returns how many there are.
  int32_t (*listDevices)();
  // The name of a listed device; false outside the list.
  bool (*deviceName)(int32_t index, char* out, int32_t capacity);
  // Opens the named device for mono 16-bit samples at `rate`, keeping at most `bufferFrames`
  // frames waiting (older ones give way); 0 when it cannot be opened.
  uint32_t (*open)(const char* name, int32_t rate, int32_t bufferFrames);
  bool (*start)(uint32_t handle);
  void (*stop)(uint32_t handle);
  void (*close)(uint32_t handle);
  // Frames captured and not read yet.
  int32_t (*available)(uint32_t handle);
  // Reads up to `frames` frames; returns how many were read.
  int32_t (*read)(uint32_t handle, int16_t* out, int32_t frames);
};

// Installs a back end (null: none); returns the one it replaces.
const AudioCaptureBackend* AudioCapture_SetBackend(const AudioCaptureBackend* backend);
const AudioCaptureBackend* AudioCapture_Backend();

// The calls of the installed back end; without one they answer as for no device.
int32_t AudioCapture_ListDevices();
bool AudioCapture_DeviceName(int32_t index, char* out, int32_t capacity);
uint32_t AudioCapture_Open(const char* name, int32_t rate, int32_t bufferFrames);
bool AudioCapture_Start(uint32_t handle);
void AudioCapture_Stop(uint32_t handle);
void AudioCapture_Close(uint32_t handle);
int32_t AudioCapture_Available(uint32_t handle);
int32_t AudioCapture_Read(uint32_t handle, int16_t* out, int32_t frames);
