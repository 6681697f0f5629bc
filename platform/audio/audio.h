// The sound output in our own words: one output device with one mixing context, sources that
// play buffers, and the single listener. Names are plain integers so that the runner never sees
// the library's types; 0 names no buffer. Every call does nothing while no output is open.
// openal/ is the only code that includes OpenAL Soft's headers.
#pragma once
#include <cstdint>

// --- The output ---

// Opens the system's default output and makes its context current; false when there is none.
// Where the sound libraries' own complaints go (a missing sound card makes them print a dozen
// lines): to the sink, one line at a time, instead of standard error; OpenAL Soft's own log, which
// only writes a file or standard error, is turned off unless ALSOFT_LOGLEVEL asks for it. Null gives
// the libraries their own ways back. Set before the first device opens.
using AudioDiagnosticSink = void (*)(const char* line);
void AudioOut_SetDiagnosticSink(AudioDiagnosticSink sink);
bool AudioOut_OpenDefault();
// Opens an output that plays nowhere: the mix is pulled with AudioOut_Render as interleaved
// stereo floats at `rate` Hz. Used where no sound card may exist (tests, benchmarks, headless runs).
bool AudioOut_OpenLoopback(int32_t rate);
// Closes whatever output is open; the names of its sources and buffers die with it.
void AudioOut_Close();
bool AudioOut_IsOpen();
bool AudioOut_IsLoopback();
// Mixes `frames` stereo frames into `out` (2 × frames floats); zeros without a loopback output.
void AudioOut_Render(float* out, int32_t frames);
// The pending error code of the mixer, cleared by reading; 0 when none.
int32_t AudioOut_TakeError();

// --- Sources ---

enum class AudioParam { kGain, kPitch, kMaxDistance, kReferenceDistance, kRolloff, kSecondsOffset };
enum class AudioVector { kPosition, kVelocity };
enum class AudioSourceState { kInitial, kPlaying, kPaused, kStopped };

// Makes `count` sources into `out`; false (and nothing made) on failure, the refusal left pending for
// AudioOut_TakeError.
bool AudioOut_CreateSources(int32_t count, uint32_t* out);
void AudioOut_DeleteSources(int32_t count, const uint32_t* sources);
void AudioOut_SetSource(uint32_t source, AudioParam param, float value);
float AudioOut_GetSource(uint32_t source, AudioParam param);
void AudioOut_SetSourceVector(uint32_t source, AudioVector which, float x, float y, float z);
// Positions relative to the listener (true) or in the world (false).
void AudioOut_SetSourceRelative(uint32_t source, bool relative);
void AudioOut_SetSourceLooping(uint32_t source, bool loop);
// What the output holds of a source's vectors and two flags: how the engine's own records are
// checked against what reached the mixer (zeros and false while no output is open).
void AudioOut_GetSourceVector(uint32_t source, AudioVector which, float out[3]);
bool AudioOut_SourceRelative(uint32_t source);
bool AudioOut_SourceLooping(uint32_t source);
// Attaches one buffer (0 detaches every buffer, queued ones included).
void AudioOut_SetSourceBuffer(uint32_t source, uint32_t buffer);
void AudioOut_Play(uint32_t source);
void AudioOut_Stop(uint32_t source);
void AudioOut_Pause(uint32_t source);
AudioSourceState AudioOut_State(uint32_t source);
// Sample frames played of the current buffer.
int32_t AudioOut_SampleOffset(uint32_t source);
// Buffers queued on the source, and those of them already played: the seam for streamed voices.
int32_t AudioOut_QueuedBuffers(uint32_t source);
int32_t AudioOut_ProcessedBuffers(uint32_t source);
// The buffer the source plays now (the head of its queue), 0 when none.
uint32_t AudioOut_SourceBuffer(uint32_t source);
// Appends buffers to the source's queue; takes played buffers off the front into `out`.
void AudioOut_QueueBuffers(uint32_t source, int32_t count, const uint32_t* buffers);
void AudioOut_UnqueueBuffers(uint32_t source, int32_t count, uint32_t* out);

// --- Buffers ---

// A buffer of 8- or 16-bit PCM (16-bit little-endian signed, 8-bit unsigned), one or two
// channels interleaved; 0 when the format is not one of those or the mixer refuses it.
uint32_t AudioOut_CreateBuffer(const void* pcm, int32_t bytes, int32_t channels, int32_t bits, int32_t rate);
// Refills an existing buffer (a streamed voice's buffers are refilled in turn); false on failure.
bool AudioOut_FillBuffer(uint32_t buffer, const void* pcm, int32_t bytes, int32_t channels, int32_t bits,
                         int32_t rate);
void AudioOut_DeleteBuffer(uint32_t buffer);
bool AudioOut_BufferExists(uint32_t buffer);
struct AudioBufferInfo {
  int32_t bytes = 0, bits = 0, channels = 0, rate = 0;
};
// False (and a pending error) for a name that is no buffer.
bool AudioOut_GetBufferInfo(uint32_t buffer, AudioBufferInfo* info);

// --- The listener and the distance model ---

void AudioOut_SetListenerVector(AudioVector which, float x, float y, float z);
// The at-vector then the up-vector.
void AudioOut_SetListenerOrientation(const float values[6]);
void AudioOut_SetListenerGain(float gain);
// What the output holds of the listener (zeros while no output is open).
void AudioOut_GetListenerVector(AudioVector which, float out[3]);
void AudioOut_GetListenerOrientation(float out[6]);
float AudioOut_GetListenerGain();

enum class AudioDistanceModel {
  kNone,
  kInverse,
  kInverseClamped,
  kLinear,
  kLinearClamped,
  kExponent,
  kExponentClamped
};
void AudioOut_SetDistanceModel(AudioDistanceModel model);
AudioDistanceModel AudioOut_GetDistanceModel();
