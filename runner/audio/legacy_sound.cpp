// The legacy sound layer: its table, its voices and the device object. Main thread only.
#include "audio/legacy_sound.h"

#include <algorithm>
#include <cstring>

#include "audio/audio_engine.h"
#include "audio/wav_reader.h"
#include "core/console.h"
#include "core/memory_manager.h"
#include "io/byte_stream.h"
#include "io/shell.h"
#include "platform/audio/audio.h"

// Sounds live in an indexed table, and each one loads its data into a voice slot whose number it
// remembers. Playing goes either to that voice's device sources or, for MP3 and MIDI names, to a
// single music player reached through the hooks in g_LegacyMusic. Volume changes are only recorded
// as fades, which SoundHardware::Tick carries out step by step. The device object must be started
// before sounds are prepared, because starting it clears the voice list. Stopping it makes the
// sounds forget their voices.
LegacyMusicOps g_LegacyMusic;

namespace {

constexpr size_t kMusicNameMax = 255;

struct LegacyTable {
  // Both vectors are kept at this length, so one index serves for the sound and its name. An empty
  // pointer marks an unused slot.
  int32_t count = 0;
  std::vector<std::unique_ptr<CLegacySound>> sounds;
  std::vector<std::string> names;
};
LegacyTable g_Table;
std::vector<LegacyVoice> g_Voices;

// Null until SoundHardware_Start runs with audio on, and null again after the stop, so the voice
// functions test it as well as g_AudioOff.
std::unique_ptr<SoundHardware> g_Hardware;
bool g_Initialised = false;
bool g_AudioOff = false;
std::string g_MusicName;  // the MP3 or MIDI file playing; "" when none
std::string g_MusicFile;  // the caller's name for it, to recognise it in stop and is-playing
bool g_HasMusicFile = false;
float g_MusicVolume = 1.0f;
// Added to g_MusicVolume once a tick while g_MusicFadeSteps is above 0.
float g_MusicFadeDelta = 0.0f;
int32_t g_MusicFadeSteps = 0;

// The error check after each output call.
void CheckError() {
  if (const int32_t code = AudioOut_TakeError()) MainLog("AL Error : %08x(%d)\n", code, code);
}

bool VoiceInRange(int32_t voice) { return voice >= 0 && size_t(voice) < g_Voices.size(); }

// The length test must come first: without it a text shorter than the tail would be read from
// before its start. Case counts, so ".MP3" does not match ".mp3".
bool EndsWith(const char* text, const char* tail) {
  const size_t n = std::strlen(text), m = std::strlen(tail);
  return n >= m && std::strcmp(text + n - m, tail) == 0;
}

void SetMusicVolumeOnPlayer(float volume) {
  if (g_LegacyMusic.setVolume) g_LegacyMusic.setVolume(volume);
}
void StopPlayer() {
  if (g_LegacyMusic.stop) g_LegacyMusic.stop();
}

// The path's own name with its text taken and the runner block freed.
std::string TakeText(char* block) {
  // The text is copied before the block is freed; a null block gives empty text.
  std::string text = block != nullptr ? block : "";
  if (block != nullptr) MemoryManager_Free(block);
  return text;
}

}  // namespace

// --- CLegacySound ---

CLegacySound::CLegacySound() = default;
CLegacySound::~CLegacySound() = default;

// The audio index and wave data are left alone here; InitFromChunk sets the index next and
// Wave_Init fills in the data.
void CLegacySound::Clear() {
  kind = -1;
  extension.clear();
  fileName.clear();
  stream.reset();
  volume = 1.0;
  effects = 0;
  pan = 0.0;
  preload = true;
  // Releasing a voice does nothing in this build: its slot stays in use for good.
  voice = -1;
}

void CLegacySound::InitFromChunk(const SoundRecord& e) {
  Clear();
  kind = e.kind;
  extension = e.extension != nullptr ? e.extension : "";
  fileName = e.fileName != nullptr ? e.fileName : "";
  effects = int32_t(e.effects);
  volume = e.volume;
  // The legacy reading of the entry: its seventh word is the pan and its eighth the preload flag.
  pan = e.pitch;
  preload = e.group != 0;
  audioIndex = e.audioIndex;
}

// The sound is cleared before the file is tested, so a false return leaves it empty and not as it
// was.
bool CLegacySound::LoadFromFile(const char* file, int32_t newKind, bool newPreload) {
  Clear();
  if (file == nullptr || !File_Exists(file)) return false;
  extension = TakeText(Path_GetExtension(file));
  fileName = TakeText(Path_GetFileName(file));
  // The sound owns the file's bytes, so a sound without preload can still be loaded later by
  // GetVoice.
  stream = std::make_unique<CByteStream>();
  stream->LoadFile(file, 0);
  kind = newKind;
  preload = newPreload;
  if (preload) Load();
  return true;
}

void CLegacySound::Prepare() {
  if (preload) Load();
}

int32_t CLegacySound::Load() {
  // Searching backwards from position 0 makes this a prefix test on the extension. Such a sound
  // gets a voice without sample data, because the file is played by name through the music player.
  if (kind != 0 && extension.rfind(".mp3", 0) == 0) {
    voice = LegacySound_LoadWave(nullptr, kind);
    return voice;
  }
  if (kind >= 0 && kind != 3) {
    // With nothing to load, no slot is taken and the voice stays as it was, normally -1.
    if (!hasWaveData && stream == nullptr) return voice;
    // Wave data from the game wins over a stream read from a file.
    voice = hasWaveData ? LegacySound_LoadWave(&waveData, kind) : LegacySound_LoadStream(stream.get(), kind);
  } else if (kind == 3) {
    voice = LegacySound_LoadWave(nullptr, 3);
  }
  if (voice >= 0) LegacySound_SetVolume(voice, volume, 0);  // effects and pan hooks do nothing here
  return voice;
}

// Loads on first use. Voice 0 is valid, so only a negative number counts as not loaded, and the
// result can still be -1 when there is no data.
int32_t CLegacySound::GetVoice() {
  if (voice < 0) Load();
  return voice;
}

void CLegacySound::Unload() { voice = -1; }

// --- The table ---

void Sound_InitTable() {
  g_Table.sounds.clear();
  g_Table.names.clear();
  g_Table.count = 0;
}

// Absent entries keep their place as empty slots, so indices match the entries. With three entries
// and the second absent, the count is 3 and slot 1 is null.
bool Sound_Init(const std::vector<SoundRecord>& entries) {
  MainLog("Sound_Init()\n");
  g_Table.count = int32_t(entries.size());
  g_Table.sounds.clear();
  g_Table.sounds.resize(entries.size());
  g_Table.names.assign(entries.size(), std::string());
  for (size_t i = 0; i < entries.size(); ++i) {
    if (!entries[i].present) continue;
    g_Table.sounds[i] = std::make_unique<CLegacySound>();
    g_Table.sounds[i]->InitFromChunk(entries[i]);
    g_Table.names[i] = entries[i].name != nullptr ? entries[i].name : "";
  }
  return true;
}

// Run this after Sound_Init, which creates the sounds and their audio indices, and before
// Sound_Prepare, which loads from the data set here. An index out of range or an absent record
// leaves the sound without wave data.
bool Wave_Init(const std::vector<AudioDataRecord>& entries) {
  MainLog("Wave_Init()\n");
  for (auto& s : g_Table.sounds) {
    if (!s) continue;
    s->hasWaveData = false;
    s->waveData = {};
    if (s->audioIndex >= 0 && size_t(s->audioIndex) < entries.size() && entries[s->audioIndex].present) {
      s->waveData = {entries[s->audioIndex].data, entries[s->audioIndex].length};
      s->hasWaveData = true;
    }
  }
  return true;
}

// The device has to be started first: without it voices are allocated with no sample behind them.
bool Sound_Prepare() {
  if (g_AudioOff) return true;
  for (auto& s : g_Table.sounds)
    if (s) s->Prepare();
  return true;
}

int32_t SoundTable_Count() { return g_Table.count; }

bool Sound_Exists(int32_t index) {
  // The signed checks come before the cast and the slot access, so a negative index never reaches
  // the vector.
  return index >= 0 && index < g_Table.count && size_t(index) < g_Table.sounds.size() && g_Table.sounds[index];
}

CLegacySound* Sound_Get(int32_t index) { return Sound_Exists(index) ? g_Table.sounds[index].get() : nullptr; }

const char* Sound_GetName(int32_t index) { return Sound_Exists(index) ? g_Table.names[index].c_str() : "<undefined>"; }

int32_t Sound_Find(const char* name) {
  if (name == nullptr) return -1;
  // A linear search that skips empty slots; with duplicate names the lowest index wins.
  for (int32_t i = 0; i < g_Table.count && size_t(i) < g_Table.sounds.size(); ++i)
    if (g_Table.sounds[i] && g_Table.names[i] == name) return i;
  return -1;
}

int32_t Sound_Add(const char* file, int32_t kind, bool preload) {
  // The new index is the old count: with 5 sounds the new one gets index 5 and the count becomes
  // 6.
  const int32_t index = g_Table.count++;
  g_Table.sounds.resize(size_t(g_Table.count));
  g_Table.names.resize(size_t(g_Table.count));
  g_Table.names[index] = file != nullptr ? file : "";
  g_Table.sounds[index] = std::make_unique<CLegacySound>();
  // A file that is missing leaves the new, empty sound in its slot.
  return g_Table.sounds[index]->LoadFromFile(file, kind, preload) ? index : -1;
}

bool Sound_Replace(int32_t index, const char* file, int32_t kind, bool preload) {
  // Only the range is tested, so a deleted slot can be filled again. The old sound goes before the
  // file is tried, and the name in the table is not changed.
  if (index < 0 || index >= g_Table.count || size_t(index) >= g_Table.sounds.size()) return false;
  g_Table.sounds[index] = std::make_unique<CLegacySound>();
  return g_Table.sounds[index]->LoadFromFile(file, kind, preload);
}

bool Sound_Delete(int32_t index) {
  if (!Sound_Exists(index)) return false;
  // The slot is emptied and not removed, so the indices of the other sounds stay valid.
  g_Table.sounds[index].reset();
  g_Table.names[index].clear();
  return true;
}

void Sound_FreeTable() { Sound_InitTable(); }

// --- Voices ---

std::vector<LegacyVoice>& LegacySound_Voices() { return g_Voices; }

// Takes the first free slot or adds one at the end. Adding can move the whole vector, so code
// should hold slot numbers and not references across this call.
int32_t LegacySound_AllocVoice(int32_t kind) {
  size_t slot = 0;
  while (slot < g_Voices.size() && g_Voices[slot].inUse) ++slot;
  if (slot == g_Voices.size()) g_Voices.emplace_back();
  LegacyVoice& v = g_Voices[slot];
  v.inUse = true;
  // Kind 3 is stored as 1, the kind that marks a music voice; SetVolume relies on this.
  v.kind = kind == 3 ? 1 : kind;
  v.sound.reset();
  return int32_t(slot);
}

int32_t LegacySound_LoadWave(const LegacyWaveData* wave, int32_t kind) {
  const int32_t slot = LegacySound_AllocVoice(kind);
  // Music voices get no sample. The slot is returned even if loading fails, and its null sound is
  // then ignored by the device calls.
  if (g_Voices[slot].kind != 1 && wave != nullptr && g_Hardware)
    g_Voices[slot].sound = g_Hardware->Load(wave->bytes, wave->size);
  return slot;
}

int32_t LegacySound_LoadStream(CByteStream* stream, int32_t kind) {
  const int32_t slot = LegacySound_AllocVoice(kind);
  if (kind != 3 && g_Voices[slot].kind != 1 && stream != nullptr && g_Hardware)
    g_Voices[slot].sound = g_Hardware->Load(stream->GetData(), uint32_t(stream->GetSize()));
  return slot;
}

void LegacySound_PlayMusic(const char* fileName, int32_t voice, bool loop) {
  if (g_AudioOff || !g_Hardware) return;
  // The file name decides before the voice does: a music name goes to the player even when the
  // voice is valid.
  if (fileName != nullptr && EndsWith(fileName, ".mp3")) {
    g_MusicFile = fileName;
    g_HasMusicFile = true;
    g_Hardware->PlayMP3(fileName, loop);
  } else if (fileName != nullptr && (EndsWith(fileName, ".mid") || EndsWith(fileName, ".midi"))) {
    g_MusicFile = fileName;
    g_HasMusicFile = true;
    g_Hardware->PlayMIDI(fileName, loop);
  } else if (VoiceInRange(voice)) {
    g_Hardware->Play(g_Voices[voice].sound.get(), loop);
  }
}

void LegacySound_Stop(const char* fileName, int32_t voice) {
  if (g_AudioOff || !g_Hardware) return;
  // The comparison uses the name the caller played, not the one the player got. For "theme.mid"
  // the player was given "theme.mp3", so comparing with g_MusicName would miss it.
  if (g_HasMusicFile && fileName != nullptr && g_MusicFile == fileName) {
    g_Hardware->StopMusic();
    g_HasMusicFile = false;
    g_MusicFile.clear();
  } else if (VoiceInRange(voice)) {
    g_Hardware->Stop(g_Voices[voice].sound.get());
  }
}

bool LegacySound_IsPlaying(const char* fileName, int32_t voice) {
  if (g_AudioOff || !g_Hardware) return false;
  if (g_HasMusicFile && fileName != nullptr && g_MusicFile == fileName) return g_Hardware->PlayingMP3();
  if (VoiceInRange(voice)) return g_Hardware->Playing(g_Voices[voice].sound.get());
  return false;
}

void LegacySound_StopAll() {
  if (g_AudioOff || !g_Hardware) return;
  for (auto& v : g_Voices) g_Hardware->Stop(v.sound.get());
  g_Hardware->StopMusic();
}

void LegacySound_SetVolume(int32_t voice, double volume, int32_t milliseconds) {
  if (g_AudioOff || !g_Hardware || !VoiceInRange(voice)) return;
  LegacyVoice& v = g_Voices[voice];
  // Music voices share one volume, so setting it through any of them changes the music as a whole.
  if (v.kind == 1)
    g_Hardware->SetVolume(nullptr, true, float(volume), milliseconds);
  else
    g_Hardware->SetVolume(v.sound.get(), false, float(volume), milliseconds);
}

void LegacySound_SetMasterVolume(double volume) {
  if (!g_AudioOff && g_Hardware) g_Hardware->SetMasterVolume(float(volume));
}

// --- The device object ---

void SoundHardware::Init() {
  if (g_AudioOff) return;
  // Set first and taken back if the output does not open; Quit then has nothing to close.
  g_Initialised = true;
  g_MusicName.clear();
  // The device opens here for the whole runner; the engine plays into the same output.
  if (!Sound_OpenOutput()) g_Initialised = false;
  CheckError();
}

void SoundHardware::Quit() {
  if (g_AudioOff || !g_Initialised) return;
  // The music stops before the output it plays on goes.
  StopPlayer();
  if (g_LegacyMusic.shutdown) g_LegacyMusic.shutdown();
  // The engine plays into the same output, so it is shut down before the output closes.
  Audio_Shutdown();
  AudioOut_Close();
  g_Initialised = false;
}

std::unique_ptr<HardwareSound> SoundHardware::Load(const uint8_t* bytes, uint32_t size) {
  if (g_AudioOff || bytes == nullptr) return nullptr;
  WavPcm pcm;
  // Drops any older error, so that a code logged below belongs to this load.
  AudioOut_TakeError();
  const uint32_t buffer = Wav_Read(bytes, size, &pcm)
                              ? AudioOut_CreateBuffer(pcm.samples, int32_t(pcm.bytes), pcm.channels, pcm.bits, pcm.rate)
                              : 0;
  if (buffer == 0) {
    const int32_t code = AudioOut_TakeError();
    MainLog("AL error on load %08x(%d)\n", code, code);
    return nullptr;
  }
  auto sound = std::make_unique<HardwareSound>();
  sound->buffer = buffer;
  // Four sources share one buffer, which lets a sound overlap itself up to four times.
  if (!AudioOut_CreateSources(4, sound->sources)) {
    const int32_t code = AudioOut_TakeError();
    MainLog("AL error on load %08x(%d)\n", code, code);
    // No HardwareSound is returned to own the buffer, so it has to be deleted here.
    AudioOut_DeleteBuffer(buffer);
    return nullptr;
  }
  for (uint32_t s : sound->sources) AudioOut_SetSourceBuffer(s, buffer);
  CheckError();
  return sound;
}

void SoundHardware::Play(HardwareSound* sound, bool loop) {
  if (g_AudioOff || sound == nullptr) return;
  const uint32_t source = sound->sources[sound->nextSource];
  // Sources are used in turn: 0, 1, 2, 3, then 0 again, so a fifth play takes over the first
  // source.
  sound->nextSource = (sound->nextSource + 1) % 4;
  // The gain is set on each play because Tick updates only sources that are playing. A volume of
  // 0.5 under a master volume of 0.8 gives 0.4.
  AudioOut_SetSource(source, AudioParam::kGain, sound->volume * masterVolume);
  AudioOut_SetSourceLooping(source, loop);
  AudioOut_Play(source);
  CheckError();
}

void SoundHardware::Stop(HardwareSound* sound) {
  if (g_AudioOff || sound == nullptr) return;
  for (uint32_t s : sound->sources) AudioOut_Stop(s);
  CheckError();
}

bool SoundHardware::Playing(HardwareSound* sound) {
  if (g_AudioOff || sound == nullptr) return false;
  for (uint32_t s : sound->sources)
    if (AudioOut_State(s) == AudioSourceState::kPlaying) return true;
  return false;
}

int32_t SoundHardware::SetVolume(HardwareSound* sound, bool music, float volume, int32_t milliseconds) {
  if (g_AudioOff || (!music && sound == nullptr)) return 0;
  const int32_t speed = Audio_FramesPerSecond();
  // Integer division: at 60 frames a second a frame counts as 16 ms, so a 500 ms fade takes 500 /
  // 16 = 31 steps. If the rate is 0 or above 1000, the milliseconds themselves become the step
  // count.
  const int32_t frameTime = speed > 0 ? 1000 / speed : 0;
  int32_t steps = frameTime > 0 ? milliseconds / frameTime : milliseconds;
  // At least one step, which keeps the divisions below from dividing by zero and makes a 0 ms
  // change land on the next tick.
  steps = std::max(steps, 1);
  if (music) {
    g_MusicFadeDelta = (volume - g_MusicVolume) / float(steps);
    g_MusicFadeSteps = steps;
  } else {
    // The fade starts from the current volume and replaces one still running. Going from 1.0 to
    // 0.5 in 31 steps adds about -0.016 each tick.
    sound->fadeDelta = (volume - sound->volume) / float(steps);
    sound->fadeSteps = steps;
  }
  return steps;
}

void SoundHardware::StopMusic() {
  if (g_AudioOff) return;
  g_MusicName.clear();
  StopPlayer();
}

bool SoundHardware::PlayingMP3() {
  if (g_AudioOff) return false;
  return g_LegacyMusic.isPlaying ? g_LegacyMusic.isPlaying() : false;
}

void SoundHardware::PlayMP3(const char* name, bool loop) {
  if (g_AudioOff || name == nullptr) return;
  // There is one music player, so the current piece is stopped before the next starts.
  if (!g_MusicName.empty()) StopMusic();
  // Longer names are cut: the name only tells that music is current.
  g_MusicName.assign(name, std::min(std::strlen(name), kMusicNameMax));
  if (g_LegacyMusic.play) g_LegacyMusic.play(name, loop);
}

void SoundHardware::PlayMIDI(const char* name, bool loop) {
  if (g_AudioOff || name == nullptr) return;
  // MIDI files are never opened: the music is the MP3 of the same name.
  std::string path = name;
  const size_t dot = path.rfind('.');
  // Only the text after the last dot is replaced: "theme.midi" becomes "theme.mp3". A name without
  // a dot just gets the ending added.
  if (dot != std::string::npos) path.resize(dot);
  path += ".mp3";
  PlayMP3(path.c_str(), loop);
}

// Each call moves every running fade by one step, so fades last as long as asked only if this runs
// once a frame.
void SoundHardware::Tick() {
  if (g_AudioOff) return;
  Audio_CheckError("SoundHardware::Tick");
  for (LegacyVoice& v : g_Voices) {
    HardwareSound* s = v.sound.get();
    if (!v.inUse || s == nullptr || s->fadeSteps <= 0) continue;
    s->volume = std::clamp(s->volume + s->fadeDelta, 0.0f, 1.0f);
    --s->fadeSteps;
    // Sources that are not playing are skipped; they get the current volume when Play next uses
    // them.
    for (uint32_t source : s->sources)
      if (AudioOut_State(source) == AudioSourceState::kPlaying)
        AudioOut_SetSource(source, AudioParam::kGain, s->volume * masterVolume);
  }
  if (g_MusicFadeSteps > 0) {
    --g_MusicFadeSteps;
    g_MusicVolume += g_MusicFadeDelta;  // the music volume is not clamped
    SetMusicVolumeOnPlayer(g_MusicVolume);
  }
}

SoundHardware* Sound_Hardware() { return g_Hardware.get(); }
const std::string& LegacySound_CurrentMusic() { return g_MusicName; }
float LegacySound_MusicVolume() { return g_MusicVolume; }
bool SoundHardware_Initialised() { return g_Initialised; }

void SoundHardware_Start(bool audioOff) {
  // Recorded before the early return, because the other functions read this flag. With audio off
  // no device object is made.
  g_AudioOff = audioOff;
  if (audioOff) return;
  g_Hardware = std::make_unique<SoundHardware>();
  g_MusicVolume = 1.0f;
  g_MusicFadeSteps = 0;
  g_HasMusicFile = false;
  g_Hardware->Init();
  g_Voices.clear();
}

void SoundHardware_Stop() {
  if (g_AudioOff || !g_Hardware) return;
  g_Hardware->Quit();
  // The voices' sources and buffers died with the output.
  g_Voices.clear();
  // The voice list is empty now, so remembered slot numbers would be stale. Setting them to -1
  // makes GetVoice load again.
  for (auto& s : g_Table.sounds)
    if (s) s->Unload();
  g_Hardware.reset();
}
