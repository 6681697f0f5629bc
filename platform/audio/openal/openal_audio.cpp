// The sound output over OpenAL Soft. The only code that includes the library's headers.
#include "platform/audio/audio.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {

AudioDiagnosticSink g_sink = nullptr;

// ALSA's error handler, as libasound declares it; OpenAL Soft loads the library at run time, so it
// is reached the same way rather than linked.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err, const char* format, ...);

void AlsaToSink(const char*, int, const char* function, int, const char* format, ...) {
  if (g_sink == nullptr) return;
  char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  char line[1200];
  std::snprintf(line, sizeof line, "ALSA: %s: %s\n", function ? function : "", text);
  g_sink(line);
}

ALCdevice* g_device = nullptr;
ALCcontext* g_context = nullptr;
bool g_loopback = false;
LPALCRENDERSAMPLESSOFT g_render = nullptr;

bool Live() { return g_context != nullptr; }

bool MakeContext(const ALCint* attributes) {
  g_context = alcCreateContext(g_device, attributes);
  if (g_context == nullptr || alcMakeContextCurrent(g_context) != ALC_TRUE) {
    AudioOut_Close();
    return false;
  }
  alGetError();
  return true;
}

ALenum Param(AudioParam p) {
  switch (p) {
    case AudioParam::kGain: return AL_GAIN;
    case AudioParam::kPitch: return AL_PITCH;
    case AudioParam::kMaxDistance: return AL_MAX_DISTANCE;
    case AudioParam::kReferenceDistance: return AL_REFERENCE_DISTANCE;
    case AudioParam::kRolloff: return AL_ROLLOFF_FACTOR;
    case AudioParam::kSecondsOffset: return AL_SEC_OFFSET;
  }
  return AL_GAIN;
}

ALenum Vector(AudioVector v) { return v == AudioVector::kPosition ? AL_POSITION : AL_VELOCITY; }

ALenum Format(int32_t channels, int32_t bits) {
  if (channels == 1) return bits == 8 ? AL_FORMAT_MONO8 : bits == 16 ? AL_FORMAT_MONO16 : 0;
  if (channels == 2) return bits == 8 ? AL_FORMAT_STEREO8 : bits == 16 ? AL_FORMAT_STEREO16 : 0;
  return 0;
}

}  // namespace

void AudioOut_SetDiagnosticSink(AudioDiagnosticSink sink) {
  g_sink = sink;
  // Read once, when the library first starts.
  if (sink != nullptr && std::getenv("ALSOFT_LOGLEVEL") == nullptr) setenv("ALSOFT_LOGLEVEL", "0", 1);
  // The copy OpenAL Soft will load; kept open so that the handler stays set.
  static void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
  if (alsa == nullptr) return;
  using SetHandler = int (*)(AlsaErrorHandler);
  if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
    set(sink != nullptr ? AlsaToSink : nullptr);
}

bool AudioOut_OpenDefault() {
  AudioOut_Close();
  g_device = alcOpenDevice(nullptr);
  if (g_device == nullptr) return false;
  return MakeContext(nullptr);
}

bool AudioOut_OpenLoopback(int32_t rate) {
  AudioOut_Close();
  if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return false;
  auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  g_render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  if (open == nullptr || g_render == nullptr) return false;
  g_device = open(nullptr);
  if (g_device == nullptr) return false;
  g_loopback = true;
  // A plain stereo mix: no head-related filtering and no limiter, so that what was asked for
  // is what comes out.
  const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                               ALC_FREQUENCY, rate, ALC_HRTF_SOFT, ALC_FALSE, ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE,
                               0};
  return MakeContext(attributes);
}

void AudioOut_Close() {
  if (g_context != nullptr) {
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(g_context);
    g_context = nullptr;
  }
  if (g_device != nullptr) alcCloseDevice(g_device);
  g_device = nullptr;
  g_loopback = false;
}

bool AudioOut_IsOpen() { return Live(); }
bool AudioOut_IsLoopback() { return Live() && g_loopback; }

void AudioOut_Render(float* out, int32_t frames) {
  if (AudioOut_IsLoopback()) {
    g_render(g_device, out, frames);
    return;
  }
  for (int32_t i = 0; i < frames * 2; ++i) out[i] = 0.0f;
}

int32_t AudioOut_TakeError() { return Live() ? static_cast<int32_t>(alGetError()) : 0; }

bool AudioOut_CreateSources(int32_t count, uint32_t* out) {
  if (!Live() || count <= 0) return false;
  alGetError();
  alGenSources(count, out);
  return alGetError() == AL_NO_ERROR;
}

void AudioOut_DeleteSources(int32_t count, const uint32_t* sources) {
  if (Live() && count > 0) alDeleteSources(count, sources);
}

void AudioOut_SetSource(uint32_t source, AudioParam param, float value) {
  if (Live()) alSourcef(source, Param(param), value);
}

float AudioOut_GetSource(uint32_t source, AudioParam param) {
  ALfloat v = 0.0f;
  if (Live()) alGetSourcef(source, Param(param), &v);
  return v;
}

void AudioOut_SetSourceVector(uint32_t source, AudioVector which, float x, float y, float z) {
  if (Live()) alSource3f(source, Vector(which), x, y, z);
}

void AudioOut_SetSourceRelative(uint32_t source, bool relative) {
  if (Live()) alSourcei(source, AL_SOURCE_RELATIVE, relative ? AL_TRUE : AL_FALSE);
}

void AudioOut_SetSourceLooping(uint32_t source, bool loop) {
  if (Live()) alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

void AudioOut_SetSourceBuffer(uint32_t source, uint32_t buffer) {
  if (Live()) alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
}

void AudioOut_Play(uint32_t source) {
  if (Live()) alSourcePlay(source);
}
void AudioOut_Stop(uint32_t source) {
  if (Live()) alSourceStop(source);
}
void AudioOut_Pause(uint32_t source) {
  if (Live()) alSourcePause(source);
}

AudioSourceState AudioOut_State(uint32_t source) {
  ALint state = AL_INITIAL;
  if (Live()) alGetSourcei(source, AL_SOURCE_STATE, &state);
  switch (state) {
    case AL_PLAYING: return AudioSourceState::kPlaying;
    case AL_PAUSED: return AudioSourceState::kPaused;
    case AL_STOPPED: return AudioSourceState::kStopped;
    default: return AudioSourceState::kInitial;
  }
}

namespace {
int32_t SourceInt(uint32_t source, ALenum what) {
  ALint v = 0;
  if (Live()) alGetSourcei(source, what, &v);
  return v;
}
}  // namespace

int32_t AudioOut_SampleOffset(uint32_t source) { return SourceInt(source, AL_SAMPLE_OFFSET); }
int32_t AudioOut_QueuedBuffers(uint32_t source) { return SourceInt(source, AL_BUFFERS_QUEUED); }
int32_t AudioOut_ProcessedBuffers(uint32_t source) { return SourceInt(source, AL_BUFFERS_PROCESSED); }
uint32_t AudioOut_SourceBuffer(uint32_t source) { return static_cast<uint32_t>(SourceInt(source, AL_BUFFER)); }

void AudioOut_QueueBuffers(uint32_t source, int32_t count, const uint32_t* buffers) {
  if (Live() && count > 0) alSourceQueueBuffers(source, count, buffers);
}

void AudioOut_UnqueueBuffers(uint32_t source, int32_t count, uint32_t* out) {
  if (Live() && count > 0) alSourceUnqueueBuffers(source, count, out);
}

uint32_t AudioOut_CreateBuffer(const void* pcm, int32_t bytes, int32_t channels, int32_t bits, int32_t rate) {
  if (!Live() || Format(channels, bits) == 0 || bytes < 0 || rate <= 0) return 0;
  alGetError();
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  if (alGetError() != AL_NO_ERROR) return 0;
  if (!AudioOut_FillBuffer(buffer, pcm, bytes, channels, bits, rate)) {
    alDeleteBuffers(1, &buffer);
    alGetError();
    return 0;
  }
  return buffer;
}

bool AudioOut_FillBuffer(uint32_t buffer, const void* pcm, int32_t bytes, int32_t channels, int32_t bits,
                         int32_t rate) {
  const ALenum format = Format(channels, bits);
  if (!Live() || format == 0 || bytes < 0 || rate <= 0) return false;
  alGetError();
  alBufferData(buffer, format, pcm, bytes, rate);
  return alGetError() == AL_NO_ERROR;
}

void AudioOut_DeleteBuffer(uint32_t buffer) {
  if (Live() && buffer != 0 && alIsBuffer(buffer)) alDeleteBuffers(1, &buffer);
}

bool AudioOut_BufferExists(uint32_t buffer) { return Live() && buffer != 0 && alIsBuffer(buffer); }

bool AudioOut_GetBufferInfo(uint32_t buffer, AudioBufferInfo* info) {
  if (!Live()) return false;
  ALint size = 0, bits = 0, channels = 0, rate = 0;
  alGetError();
  alGetBufferi(buffer, AL_SIZE, &size);
  alGetBufferi(buffer, AL_BITS, &bits);
  alGetBufferi(buffer, AL_CHANNELS, &channels);
  alGetBufferi(buffer, AL_FREQUENCY, &rate);
  if (alGetError() != AL_NO_ERROR) {
    // The caller asked for a failure it can see: leave one pending as the library would.
    alGetBufferi(buffer, AL_SIZE, &size);
    return false;
  }
  *info = {size, bits, channels, rate};
  return true;
}

void AudioOut_SetListenerVector(AudioVector which, float x, float y, float z) {
  if (Live()) alListener3f(Vector(which), x, y, z);
}

void AudioOut_SetListenerOrientation(const float values[6]) {
  if (Live()) alListenerfv(AL_ORIENTATION, values);
}

void AudioOut_SetListenerGain(float gain) {
  if (Live()) alListenerf(AL_GAIN, gain);
}

namespace {
const ALenum kModels[] = {AL_NONE,
                          AL_INVERSE_DISTANCE,
                          AL_INVERSE_DISTANCE_CLAMPED,
                          AL_LINEAR_DISTANCE,
                          AL_LINEAR_DISTANCE_CLAMPED,
                          AL_EXPONENT_DISTANCE,
                          AL_EXPONENT_DISTANCE_CLAMPED};
}  // namespace

void AudioOut_SetDistanceModel(AudioDistanceModel model) {
  if (Live()) alDistanceModel(kModels[static_cast<int>(model)]);
}

AudioDistanceModel AudioOut_GetDistanceModel() {
  if (!Live()) return AudioDistanceModel::kInverseClamped;
  const ALint model = alGetInteger(AL_DISTANCE_MODEL);
  for (int i = 0; i < 7; ++i)
    if (kModels[i] == model) return static_cast<AudioDistanceModel>(i);
  return AudioDistanceModel::kInverseClamped;
}
