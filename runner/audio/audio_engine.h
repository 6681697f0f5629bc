// The audio engine: sound records, voices on the output's sources, emitters and the listener,
// and the per-frame update. Everything runs on the main thread; streamed (Ogg) voices reach
// their decoder only through the stream seam below, whose owner takes its own locks.
// g_AudioStreams (layout, play, stop, seek, position, read info, whole decode, tick, shutdown) is
// filled by OggAudio_Install from Runner_InstallHooks; while it is unset an Ogg sound starts
// nothing. Sound_SetOutputChoice picks the default output or a loopback one (tests, benchmarks and
// headless runs render or drop the mix by hand); with no output at all the game runs silent and the
// main console says so once.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/sys/alive_count.h"

// --- Ids ---
constexpr int32_t kAudioBufferSoundBase = 100000;
constexpr int32_t kAudioPlayQueueBase = 200000;
constexpr int32_t kAudioStreamBase = 300000;
constexpr int32_t kAudioVoiceBase = 400000;

struct CAudioSound {
  std::string fileName;
  // Written by the main thread (gain calls, the per-frame fade) while a sync group's thread
  // reads it to mix the sound's member.
  std::atomic<float> gain{1.0f};
  float pitch = 1.0f;
  const uint8_t* embedded = nullptr;  // the AUDO entry's bytes (after its length word)
  uint32_t embeddedLength = 0;
  int32_t bufferIndex = -1;
  int32_t audoIndex = -1;
  int64_t alBuffer = -1;  // 0: none; -1 until the creator sets it
  float gainStep = 0.0f;
  int32_t fadeFrames = 0;
  bool streamed = false, compressed = false, decodeAtLoad = false, destroyed = false;
  const uint8_t* oggData = nullptr;
  uint32_t oggLength = 0;
  std::string path;
  bool hasPath = false;
  float length = -1.0f;
  int32_t rate = 0;
  int32_t channels = 1;
  int64_t totalSamples = 0;
  float startOffset = 0.0f;
  int32_t group = 0;
  // Play queues: the script buffer type of their samples (1 u8, 4 s16) and their channel kind
  // (0 mono, 1 stereo, 2 3d); buffer sounds keep the same two for their format.
  int32_t queueDataType = 0;
  int32_t queueChannelKind = 0;
  bool isPlayQueue = false;

  AliveCount<CAudioSound> alive;

  bool IsOgg() const { return streamed || compressed; }
  ~CAudioSound();
};

struct CAudioEmitter;

struct CAudioVoice {
  bool loop = false;
  bool active = false;
  int32_t stopping = 0;
  bool isOgg = false;
  bool stopped = false;
  int32_t sourceIndex = -1;
  uint32_t voiceId = 0;
  int32_t soundId = 0;
  float priority = 1.0f;
  float pitch = 1.0f;
  float gain = 1.0f;
  float gainStep = 0.0f;
  int32_t fadeFrames = 0;
  int32_t syncIndex = -1;
  uint32_t listenerMask = 1;
  CAudioEmitter* emitter = nullptr;
  AliveCount<CAudioVoice> alive;
};

struct CAudioEmitter {
  float x = 0, y = 0, z = 0;
  float vx = 0, vy = 0, vz = 0;
  bool active = false;
  float falloffRef = 100.0f;
  float falloffMax = 100000.0f;
  float falloffFactor = 1.0f;
  float gain = 1.0f;
  float pitch = 1.0f;
  uint32_t listenerMask = 1;
  std::vector<CAudioVoice*> voices;  // a slot may be empty
  AliveCount<CAudioEmitter> alive;
};

struct CAudioListener {
  float x = 0, y = 0, z = 0;
  float vx = 0, vy = 0, vz = 0;
  float orientation[6] = {0, 0, 1, 0, 1, 0};
  float gain = 1.0f;
};

// What streamed (Ogg) voices need of the streaming layer. Unset entries mean no streaming: an
// Ogg sound then starts nothing. The streaming layer installs these when it starts.
struct AudioStreamOps {
  // Sets up the streaming threads over `sources` sources.
  void (*layout)(int32_t sources) = nullptr;
  // Starts the sound on the source; -1 when it could not.
  int32_t (*play)(int32_t sourceIndex, CAudioSound* sound, bool loop, float offsetSeconds) = nullptr;
  // Asks the source's channel to stop; the voice stays active until `stopped` reports it.
  void (*stop)(int32_t sourceIndex) = nullptr;
  // Whether the source's channel has finished (read under the channel's lock).
  bool (*finished)(int32_t sourceIndex) = nullptr;
  void (*seek)(int32_t sourceIndex, float seconds) = nullptr;
  // Seconds of the voice's play position; reads the sound's rate and length as needed.
  float (*position)(int32_t sourceIndex, CAudioSound* sound, bool loop) = nullptr;
  // Reads an Ogg sound's length, rate, channels and sample count into the record.
  void (*readInfo)(CAudioSound* sound) = nullptr;
  // Decodes a sound's whole Ogg bytes into an output buffer; 0 on failure.
  uint32_t (*decodeWhole)(CAudioSound* sound) = nullptr;
  // The per-frame step (runs before fades), and the stop of every thread.
  void (*tick)() = nullptr;
  void (*shutdown)() = nullptr;
};
extern AudioStreamOps g_AudioStreams;

struct AudioEngine {
  bool off = false;    // -noaudio: every operation returns at once
  bool inUse = false;  // the game asked for this engine and an output is open
  bool deviceMissingReported = false;
  std::vector<std::unique_ptr<CAudioSound>> assets;
  std::vector<std::string> names;
  std::vector<std::unique_ptr<CAudioSound>> bufferSounds, playQueues, streams;
  bool audioGroupsExist = false;
  std::vector<uint32_t> sources;
  int32_t channelCount = 128;
  int32_t maxVoices = 128;
  std::vector<std::unique_ptr<CAudioVoice>> voices;
  uint32_t nextVoiceId = kAudioVoiceBase + 1;
  std::vector<std::unique_ptr<CAudioEmitter>> emitters;
  std::unique_ptr<CAudioListener> listener;
  uint32_t defaultListenerMask = 1;
};
extern AudioEngine g_Audio;

// Whether operations may act: audio not off and the engine in use.
inline bool Audio_Live() { return !g_Audio.off && g_Audio.inUse; }

// Logs a pending mixer error ("OpenAL error: %d (%s)\n", or without a label); returns its code.
int32_t Audio_CheckError(const char* label);
// The same, with a message of the caller's that takes the code (or nothing) as its argument.
int32_t Audio_CheckErrorMessage(const char* format);

// --- Sound assets ---
bool Audio_Load();  // from the container's sound records
// Lets go of the sounds Audio_Load made, with the groups that list them, when the container's
// tables go (a refused one's too, whose bytes they point into). An engine in use keeps them until
// its own end, which stops their voices first.
void Audio_ForgetAssets();
bool Audio_WAVs(int32_t group);
// The same over other data entries: an audio group's own file.
struct AudioDataRecord;
bool Audio_WAVsFrom(int32_t group, const AudioDataRecord* entries, size_t count);
void Audio_Prepare();
void Audio_PrepareSound(CAudioSound* sound, int32_t group);
CAudioSound* Audio_GetSound(int32_t id);
int32_t Audio_FindSound(const char* name);
int32_t Audio_GetSoundCount();
const char* Audio_GetSoundName(int32_t index);
const char* Audio_GetName(int32_t id);
double Audio_GetLength(int32_t id);
int32_t Audio_GetType(int32_t id);
// The rate at which fades count frames: the game clock in new-format data, else the room's speed.
int32_t Audio_FramesPerSecond();

// --- Engine ---
void Audio_Init();
void Audio_Tick();
void Audio_Shutdown();

// --- Voices ---
void Audio_CreateSources(int32_t count);
CAudioVoice* Audio_AllocVoice(int32_t soundId, float priority);
bool Audio_StartVoice(CAudioSound* sound, CAudioVoice* voice);
void Audio_ReleaseVoice(CAudioVoice* voice);
void Audio_StopVoice(CAudioVoice* voice, bool immediate);
CAudioVoice* Audio_FindVoice(int32_t voiceId);
bool Audio_VoiceAlive(const CAudioVoice* voice);
uint32_t Audio_VoiceSource(const CAudioVoice* voice);
int32_t Audio_PlaySound(int32_t soundId, double priority, bool loop);
int32_t Audio_PlaySoundAt(int32_t soundId, double x, double y, double z, double ref, double max, double factor,
                          bool loop, double priority);
int32_t Audio_PlaySoundOn(int32_t emitter, int32_t soundId, bool loop, double priority);
void Audio_StopSound(int32_t id);
void Audio_StopAll(bool immediate);
void Audio_PauseSound(int32_t id, bool pause);
void Audio_PauseAll(bool pause);
bool Audio_IsPlaying(int32_t id);
bool Audio_IsPaused(int32_t id);
bool Audio_Exists(int32_t id);
void Audio_SoundGain(int32_t id, double gain, double milliseconds);
double Audio_SoundGetGain(int32_t id);
void Audio_SoundPitch(int32_t id, double pitch);
double Audio_SoundGetPitch(int32_t id);
void Audio_SetTrackPos(int32_t id, double seconds);
double Audio_GetTrackPos(int32_t id);
uint32_t Audio_GetListenerMaskOf(int32_t id);
void Audio_SetListenerMaskOf(int32_t id, uint32_t mask);
void Audio_ChannelNum(int32_t count);

// --- Emitters and the listener ---
int32_t Audio_EmitterCreate();
void Audio_EmitterFree(int32_t index);
bool Audio_EmitterExists(int32_t index);
// The emitter at `index` that builtins may act on (active), or none.
CAudioEmitter* Audio_GetEmitter(int32_t index);
void Audio_EmitterPosition(int32_t index, float x, float y, float z);
void Audio_EmitterVelocity(int32_t index, float x, float y, float z);
void Audio_EmitterGain(int32_t index, double gain);
void Audio_EmitterPitch(int32_t index, double pitch);
void Audio_EmitterFalloff(int32_t index, double ref, double max, double factor);
void Audio_EmitterSetListenerMask(int32_t index, uint32_t mask);
void Audio_EmitterAddVoice(CAudioEmitter* emitter, CAudioVoice* voice);
void Audio_EmitterRemoveVoice(CAudioVoice* voice);
void Audio_ListenerSet(int32_t which, float a, float b, float c);  // 0 position, 1 velocity
void Audio_ListenerOrientation(const float values[6]);
void Audio_PushListener();
void Audio_SetMasterGain(double gain);
double Audio_GetMasterGain(int32_t listener);
bool Audio_FalloffSetModel(int32_t model);

// --- The output device and the per-frame sound tick of the runner ---
// How the output opens: the default device, or a loopback output that tests render by hand.
enum class AudioOutputChoice { kDefault, kLoopback };
void Sound_SetOutputChoice(AudioOutputChoice choice);
// Opens the chosen output (the legacy layer's device start); false, said once, when there is none.
bool Sound_OpenOutput();
// Opens the output and starts the engine (`newAudio`: the game asked for this engine).
void Sound_InitHardware(bool audioOff, bool newAudio);
void SoundTick();
void Sound_QuitHardware();
