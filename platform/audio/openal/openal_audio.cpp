// The sound output over OpenAL Soft. The only code that includes the library's headers.
// The sources mix on a loopback device, and the mix goes through the output's limiter
// (output_limiter.h) before anything hears it: pulled by AudioOut_Render on a loopback output,
// and for the player's own device fed by a thread of the output's own to one stream that device
// plays. (OpenAL Soft's own limiter, where it runs at all, lets the mix reach full scale.)
#include "platform/audio/audio.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "platform/audio/output_limiter.h"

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
std::unique_ptr<OutputLimiter> g_limiter;

// An error a call had to read to answer for itself, kept for AudioOut_TakeError as the library would
// have kept it.
std::atomic<ALenum> g_keptError{AL_NO_ERROR};

bool Live() { return g_context != nullptr; }

// The player's device and the one stream it plays: the mix, rendered a block at a time on the
// loopback device and limited, by a thread that keeps a few blocks queued ahead. The thread alone
// uses the device's context (current on that thread only), so the sources' context stays the
// process's current one for every other call here.
constexpr int32_t kFeedFrames = 512;
constexpr int kFeedBlocks = 4;
struct Feed {
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  int32_t rate = 44100;
  std::thread thread;
  std::atomic<bool> stop{false};
};
Feed g_feed;
using SetThreadContext = ALCboolean(ALC_APIENTRY*)(ALCcontext*);
SetThreadContext g_setThreadContext = nullptr;

void FeedTheDevice() {
  g_setThreadContext(g_feed.context);
  ALuint source = 0, blocks[kFeedBlocks] = {};
  alGenSources(1, &source);
  alGenBuffers(kFeedBlocks, blocks);
  // The stream's two channels go to the device's two as they are, not placed as speakers.
  if (alIsExtensionPresent("AL_SOFT_direct_channels")) alSourcei(source, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
  std::vector<float> mix(2 * static_cast<size_t>(kFeedFrames));
  std::vector<int16_t> pcm(mix.size());
  auto fill = [&](ALuint block) {
    g_render(g_device, mix.data(), kFeedFrames);
    g_limiter->Process(mix.data(), kFeedFrames);
    for (size_t i = 0; i < mix.size(); ++i)
      pcm[i] = static_cast<int16_t>(std::lround(std::clamp(mix[i], -1.0f, 1.0f) * 32767.0f));
    alBufferData(block, AL_FORMAT_STEREO16, pcm.data(), static_cast<ALsizei>(pcm.size() * sizeof(int16_t)),
                 g_feed.rate);
  };
  for (ALuint block : blocks) fill(block);
  alSourceQueueBuffers(source, kFeedBlocks, blocks);
  alSourcePlay(source);
  while (!g_feed.stop.load()) {
    ALint played = 0;
    alGetSourcei(source, AL_BUFFERS_PROCESSED, &played);
    for (; played > 0; --played) {
      ALuint block = 0;
      alSourceUnqueueBuffers(source, 1, &block);
      fill(block);
      alSourceQueueBuffers(source, 1, &block);
    }
    // A stream that ran dry (the machine stalled) starts again with what is queued.
    ALint state = AL_PLAYING;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING) alSourcePlay(source);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  alSourceStop(source);
  alSourcei(source, AL_BUFFER, 0);
  alDeleteSources(1, &source);
  alDeleteBuffers(kFeedBlocks, blocks);
  g_setThreadContext(nullptr);
}

void CloseFeed() {
  if (g_feed.thread.joinable()) {
    g_feed.stop.store(true);
    g_feed.thread.join();
  }
  g_feed.stop.store(false);
  if (g_feed.context != nullptr) alcDestroyContext(g_feed.context);
  if (g_feed.device != nullptr) alcCloseDevice(g_feed.device);
  g_feed.context = nullptr;
  g_feed.device = nullptr;
}

// The loopback device the sources mix on. Its context (MixingAttributes) mixes plain stereo in
// floats, with no head-related filtering and none of the library's own limiting, so that what was
// asked for is what reaches the output's limiter.
bool OpenMixingLoopback() {
  if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return false;
  auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  g_render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  if (open == nullptr || g_render == nullptr) return false;
  g_device = open(nullptr);
  return g_device != nullptr;
}

const ALCint* MixingAttributes(int32_t rate) {
  static ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                                ALC_FREQUENCY, 0, ALC_HRTF_SOFT, ALC_FALSE, ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE,
                                0};
  attributes[5] = rate;
  return attributes;
}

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
  g_setThreadContext =
      alcIsExtensionPresent(nullptr, "ALC_EXT_thread_local_context")
          ? reinterpret_cast<SetThreadContext>(alcGetProcAddress(nullptr, "alcSetThreadContext"))
          : nullptr;
  g_feed.device = alcOpenDevice(nullptr);
  if (g_feed.device == nullptr) return false;
  g_feed.context = g_setThreadContext != nullptr ? alcCreateContext(g_feed.device, nullptr) : nullptr;
  ALCint rate = 0;
  if (g_feed.context != nullptr) alcGetIntegerv(g_feed.device, ALC_FREQUENCY, 1, &rate);
  g_feed.rate = rate > 0 ? rate : 44100;
  if (g_feed.context == nullptr || !OpenMixingLoopback() || !MakeContext(MixingAttributes(g_feed.rate))) {
    // Without the library's loopback or per-thread contexts the sources play on the device itself,
    // unlimited.
    AudioOut_Close();
    g_device = alcOpenDevice(nullptr);
    if (g_device == nullptr) return false;
    return MakeContext(nullptr);
  }
  // Two milliseconds of lookahead, and a tenth of a second to come back up.
  g_limiter = std::make_unique<OutputLimiter>(kOutputCeiling, g_feed.rate / 500, g_feed.rate / 10);
  g_feed.thread = std::thread(FeedTheDevice);
  return true;
}

bool AudioOut_OpenLoopback(int32_t rate) {
  AudioOut_Close();
  if (!OpenMixingLoopback()) return false;
  g_loopback = true;
  if (!MakeContext(MixingAttributes(rate))) return false;
  // Pulled by hand, frame for frame as asked: the limiter delays nothing here.
  g_limiter = std::make_unique<OutputLimiter>(kOutputCeiling, 0, rate / 10);
  return true;
}

void AudioOut_Close() {
  // The feeding thread renders from the sources' device: it stops first.
  CloseFeed();
  if (g_context != nullptr) {
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(g_context);
    g_context = nullptr;
  }
  if (g_device != nullptr) alcCloseDevice(g_device);
  g_device = nullptr;
  g_loopback = false;
  g_limiter.reset();
  g_keptError = AL_NO_ERROR;
}

bool AudioOut_IsOpen() { return Live(); }
bool AudioOut_IsLoopback() { return Live() && g_loopback; }

void AudioOut_Render(float* out, int32_t frames) {
  if (AudioOut_IsLoopback()) {
    g_render(g_device, out, frames);
    g_limiter->Process(out, frames);
    return;
  }
  for (int32_t i = 0; i < frames * 2; ++i) out[i] = 0.0f;
}

int32_t AudioOut_TakeError() {
  if (!Live()) return 0;
  const ALenum kept = g_keptError.exchange(AL_NO_ERROR), now = alGetError();
  return static_cast<int32_t>(kept != AL_NO_ERROR ? kept : now);
}

bool AudioOut_CreateSources(int32_t count, uint32_t* out) {
  if (!Live() || count <= 0) return false;
  alGetError();
  g_keptError = AL_NO_ERROR;
  alGenSources(count, out);
  const ALenum error = alGetError();
  if (error == AL_NO_ERROR) return true;
  g_keptError = error;
  return false;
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

void AudioOut_GetSourceVector(uint32_t source, AudioVector which, float out[3]) {
  out[0] = out[1] = out[2] = 0.0f;
  if (Live()) alGetSource3f(source, Vector(which), &out[0], &out[1], &out[2]);
}

bool AudioOut_SourceRelative(uint32_t source) {
  ALint v = AL_FALSE;
  if (Live()) alGetSourcei(source, AL_SOURCE_RELATIVE, &v);
  return v == AL_TRUE;
}

bool AudioOut_SourceLooping(uint32_t source) {
  ALint v = AL_FALSE;
  if (Live()) alGetSourcei(source, AL_LOOPING, &v);
  return v == AL_TRUE;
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

void AudioOut_GetListenerVector(AudioVector which, float out[3]) {
  out[0] = out[1] = out[2] = 0.0f;
  if (Live()) alGetListener3f(Vector(which), &out[0], &out[1], &out[2]);
}

void AudioOut_GetListenerOrientation(float out[6]) {
  for (int i = 0; i < 6; ++i) out[i] = 0.0f;
  if (Live()) alGetListenerfv(AL_ORIENTATION, out);
}

float AudioOut_GetListenerGain() {
  ALfloat v = 0.0f;
  if (Live()) alGetListenerf(AL_GAIN, &v);
  return v;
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
