// The older sound layer beside the audio engine: a table of legacy sounds, a table of legacy
// voices, and the device object, which loads each sound into one output buffer played through
// four sources in turn and fades voices and music step by step. MP3 and MIDI music go to the
// music player behind `g_LegacyMusic`. When the game data turns the audio engine on (as this
// game does) the table stays empty; the device start and stop and the per-frame tick stay live.
// MIDI music plays as the MP3 of the same name; while g_LegacyMusic is unset, music is silent.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gamedata/asset_records.h"

class CByteStream;

// The music player the layer hands MP3 files to; unset entries do nothing.
struct LegacyMusicOps {
  void (*play)(const char* name, bool loop) = nullptr;
  void (*stop)() = nullptr;
  bool (*isPlaying)() = nullptr;
  void (*setVolume)(double volume) = nullptr;
  // Closes whatever the player still holds open; runs before the output closes.
  void (*shutdown)() = nullptr;
};
extern LegacyMusicOps g_LegacyMusic;

struct HardwareSound {
  uint32_t buffer = 0;
  uint32_t sources[4] = {0, 0, 0, 0};
  int32_t nextSource = 0;
  float volume = 1.0f;
  float fadeDelta = 0.0f;
  int32_t fadeSteps = 0;
};

struct LegacyVoice {
  bool inUse = false;
  int32_t kind = 0;
  std::unique_ptr<HardwareSound> sound;
};

// A view of a block of the audio chunk: {u32 size, bytes}.
struct LegacyWaveData {
  const uint8_t* bytes = nullptr;
  uint32_t size = 0;
};

class CLegacySound {
 public:
  CLegacySound();
  ~CLegacySound();
  void Clear();
  void InitFromChunk(const SoundRecord& entry);
  bool LoadFromFile(const char* file, int32_t kind, bool preload);
  void Prepare();
  int32_t Load();
  int32_t GetVoice();
  void Unload();

  int32_t kind = -1;
  std::string extension, fileName;
  std::unique_ptr<CByteStream> stream;
  bool preload = true;
  int32_t effects = 0;
  double volume = 1.0;
  double pan = 0.0;
  int32_t voice = -1;
  LegacyWaveData waveData;
  bool hasWaveData = false;
  int32_t audioIndex = -1;
};

// --- The legacy sound table ---
void Sound_InitTable();
bool Sound_Init(const std::vector<SoundRecord>& entries);
bool Wave_Init(const std::vector<AudioDataRecord>& entries);
bool Sound_Prepare();
int32_t SoundTable_Count();
bool Sound_Exists(int32_t index);
CLegacySound* Sound_Get(int32_t index);
const char* Sound_GetName(int32_t index);
int32_t Sound_Find(const char* name);
int32_t Sound_Add(const char* file, int32_t kind, bool preload);
bool Sound_Replace(int32_t index, const char* file, int32_t kind, bool preload);
bool Sound_Delete(int32_t index);
void Sound_FreeTable();

// --- Legacy voices ---
int32_t LegacySound_AllocVoice(int32_t kind);
int32_t LegacySound_LoadWave(const LegacyWaveData* wave, int32_t kind);
int32_t LegacySound_LoadStream(CByteStream* stream, int32_t kind);
void LegacySound_PlayMusic(const char* fileName, int32_t voice, bool loop);
void LegacySound_Stop(const char* fileName, int32_t voice);
bool LegacySound_IsPlaying(const char* fileName, int32_t voice);
void LegacySound_StopAll();
void LegacySound_SetVolume(int32_t voice, double volume, int32_t milliseconds);
void LegacySound_SetMasterVolume(double volume);
// The voice slots (tests look at their hardware sounds).
std::vector<LegacyVoice>& LegacySound_Voices();

// --- The device object ---
struct SoundHardware {
  float masterVolume = 1.0f;

  void Init();
  void Quit();
  std::unique_ptr<HardwareSound> Load(const uint8_t* bytes, uint32_t size);
  void Play(HardwareSound* sound, bool loop);
  void Stop(HardwareSound* sound);
  bool Playing(HardwareSound* sound);
  void SetMasterVolume(float volume) { masterVolume = volume; }
  // `music` aims the fade at the music, else at `sound`; returns the steps (0 without a target).
  int32_t SetVolume(HardwareSound* sound, bool music, float volume, int32_t milliseconds);
  void StopMusic();
  bool PlayingMP3();
  void PlayMP3(const char* name, bool loop);
  void PlayMIDI(const char* name, bool loop);
  void Tick();
};
// The device object, or none before the sound start and after its stop.
SoundHardware* Sound_Hardware();
// The music state (the current music name, "" when none; the music volume).
const std::string& LegacySound_CurrentMusic();
float LegacySound_MusicVolume();
// Whether the device start opened an output.
bool SoundHardware_Initialised();
// Creates the device object and starts it, empties the voice table (the runner's sound start).
void SoundHardware_Start(bool audioOff);
// Stops the device and deletes the object.
void SoundHardware_Stop();
