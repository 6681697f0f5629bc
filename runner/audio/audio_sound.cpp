// Sound records: the container's sounds, their preparation for playback, lookups and lengths.
#include <cstring>

#include "audio/audio_engine.h"
#include "audio/audio_group.h"
#include "audio/wav_reader.h"
#include "core/console.h"
#include "core/frame_clock.h"
#include "gamedata/asset_records.h"
#include "gamedata/game_data.h"
#include "platform/audio/audio.h"
#include "room/game_room.h"
#include "room/run_state.h"

// Builds the sound table from the container's records and answers questions about sounds by id.
// Audio_Load makes the records, Audio_WAVs attaches their bytes and settles whether groups exist,
// and Audio_Prepare then uploads or decodes them; each step reads fields set by the one before, so
// this order matters. Audio_GetSound resolves an id across the asset, buffer sound, queue and
// stream tables held in g_Audio, and the later queries build on it.
AudioEngine g_Audio;
AudioStreamOps g_AudioStreams;

// Emptying a table slot is enough to free its output buffer. OpenAL refuses to delete a buffer
// still attached to a source, so sources must let go of it first.
CAudioSound::~CAudioSound() {
  if (alBuffer > 0) AudioOut_DeleteBuffer(static_cast<uint32_t>(alBuffer));
}

// Reading the error also clears it, so a call placed before an operation keeps an older error from
// being blamed on it.
int32_t Audio_CheckError(const char* label) {
  const int32_t code = AudioOut_TakeError();
  if (code == 0) return 0;
  if (label != nullptr) MainLog("OpenAL error: %d (%s)\n", code, label);
  else MainLog("OpenAL error: %d\n", code);
  return code;
}

// The message is itself the format and gets the code as its one argument, so it may hold at most
// one %d and no other specifier.
int32_t Audio_CheckErrorMessage(const char* format) {
  const int32_t code = AudioOut_TakeError();
  if (code != 0) MainLog(format, code);
  return code;
}

bool Audio_Load() {
  MainLog("Audio_Load()\n");
  const auto& records = g_AssetRecords.sounds;
  // Clearing first destroys the old sounds and their buffers; the resize then leaves empty slots.
  g_Audio.assets.clear();
  g_Audio.assets.resize(records.size());
  g_Audio.names.assign(records.size(), std::string());
  for (size_t i = 0; i < records.size(); ++i) {
    const SoundRecord& r = records[i];
    // An absent record keeps its empty slot, so a sound's id stays equal to its record index.
    if (!r.present) continue;
    auto s = std::make_unique<CAudioSound>();
    s->fileName = r.fileName != nullptr ? r.fileName : "";
    s->gain = r.volume;
    s->audoIndex = r.audioIndex;
    s->alBuffer = 0;
    s->group = r.group;
    // Kind 0 sets no flag and is read as WAV, 1 to 99 and 100 stream, 102 stays compressed in
    // memory, and 103 is decoded whole. A kind such as 101 sets nothing and takes the WAV path.
    if (r.kind < 100) {
      s->streamed = s->compressed = r.kind > 0;
    } else if (r.kind == 100) {
      s->streamed = s->compressed = true;
    } else if (r.kind == 102) {
      s->compressed = true;
    } else if (r.kind == 103) {
      s->decodeAtLoad = true;
    }
    g_Audio.assets[i] = std::move(s);
    g_Audio.names[i] = r.name != nullptr ? r.name : "";
  }
  return true;
}

void Audio_ForgetAssets() {
  if (g_Audio.inUse) return;
  AudioGroup_Shutdown();
  g_Audio.assets.clear();
  g_Audio.names.clear();
}

bool Audio_WAVs(int32_t group) {
  return Audio_WAVsFrom(group, g_AssetRecords.audio.data(), g_AssetRecords.audio.size());
}

bool Audio_WAVsFrom(int32_t group, const AudioDataRecord* audio, size_t count) {
  MainLog("Audio_WAVs()\n");
  g_Audio.audioGroupsExist = !g_AssetRecords.audioGroups.empty();
  for (auto& s : g_Audio.assets) {
    if (!s) continue;
    // With no groups every sound falls into group 0, so a call for group 0 reaches them all.
    if (!g_Audio.audioGroupsExist) s->group = 0;
    if (s->group != group) continue;
    s->embedded = nullptr;
    s->embeddedLength = 0;
    // The container check has already refused indexes that name nothing; a record made by
    // other means (or a group file) may still do so, and then simply has no data.
    if (s->audoIndex >= 0 && size_t(s->audoIndex) < count && audio[s->audoIndex].present) {
      // This is a pointer into the caller's data, not a copy: the bytes must outlive the sound's
      // use of them.
      s->embedded = audio[s->audoIndex].data;
      s->embeddedLength = audio[s->audoIndex].length;
    }
  }
  return true;
}

void Audio_PrepareSound(CAudioSound* s, int32_t group) {
  if (g_Audio.off || s == nullptr) return;
  if (!g_Audio.audioGroupsExist) s->group = 0;
  else if (s->group != group) return;
  // Tested before the compressed case, because streamed sounds carry that flag too. They need no
  // embedded bytes.
  if (s->streamed) {
    s->path.clear();
    s->hasPath = false;
    return;
  }
  if (s->embedded == nullptr) return;
  if (s->decodeAtLoad) {
    s->oggData = s->embedded;
    s->oggLength = s->embeddedLength;
    s->alBuffer = g_AudioStreams.decodeWhole ? g_AudioStreams.decodeWhole(s) : 0;
    return;
  }
  if (s->compressed) {
    s->oggData = s->embedded;
    s->oggLength = s->embeddedLength;
    return;
  }
  s->alBuffer = 0;
  WavPcm pcm;
  if (!Wav_Read(s->embedded, s->embeddedLength, &pcm)) return;
  // Drops any older error so that the check after the upload judges this buffer alone.
  AudioOut_TakeError();
  const uint32_t buffer = AudioOut_CreateBuffer(pcm.samples, static_cast<int32_t>(pcm.bytes), pcm.channels,
                                                pcm.bits, pcm.rate);
  if (buffer != 0 && AudioOut_TakeError() == 0) s->alBuffer = buffer;
  else AudioOut_DeleteBuffer(buffer);
}

void Audio_Prepare() {
  if (!Audio_Live()) return;
  AudioGroup_AssignSounds();
  for (auto& s : g_Audio.assets) Audio_PrepareSound(s.get(), 0);
}

CAudioSound* Audio_GetSound(int32_t id) {
  // An id equal to the count names no asset: the bound is exclusive, so no read past the table.
  const int64_t count = int64_t(g_Audio.assets.size());
  if (id >= 0 && id <= count) return id < count ? g_Audio.assets[id].get() : nullptr;
  // Subtracted in 64 bits, so a very negative id cannot wrap round into a valid slot.
  const int64_t b = int64_t(id) - kAudioBufferSoundBase;
  if (b >= 0 && b < int64_t(g_Audio.bufferSounds.size())) return g_Audio.bufferSounds[b].get();
  const int64_t q = int64_t(id) - kAudioPlayQueueBase;
  if (q >= 0 && q < int64_t(g_Audio.playQueues.size())) return g_Audio.playQueues[q].get();
  const int64_t st = int64_t(id) - kAudioStreamBase;
  if (st >= 0 && st < int64_t(g_Audio.streams.size())) {
    CAudioSound* s = g_Audio.streams[st].get();
    // A destroyed stream still fills its slot but is hidden from lookups.
    return s != nullptr && !s->destroyed ? s : nullptr;
  }
  return nullptr;
}

int32_t Audio_FindSound(const char* name) {
  if (name == nullptr) return -1;
  // Searched from the end: of two sounds with the same name, the higher index wins.
  for (int32_t i = int32_t(g_Audio.assets.size()) - 1; i >= 0; --i)
    if (g_Audio.assets[i] && g_Audio.names[i] == name) return i;
  return -1;
}

int32_t Audio_GetSoundCount() { return int32_t(g_Audio.names.size()); }

// The text belongs to the names table and lasts until that table is rebuilt or cleared.
const char* Audio_GetSoundName(int32_t index) {
  if (index < 0 || index >= int32_t(g_Audio.names.size()) || !g_Audio.assets[index]) return nullptr;
  return g_Audio.names[index].c_str();
}

const char* Audio_GetName(int32_t id) {
  if (!g_Audio.inUse) return "<undefined>";
  if (id >= kAudioVoiceBase) {
    CAudioVoice* v = Audio_FindVoice(id);
    id = v != nullptr ? v->soundId : -1;
  }
  const char* name = Audio_GetSoundName(id);
  return name != nullptr ? name : "<undefined>";
}

double Audio_GetLength(int32_t id) {
  if (!Audio_Live()) return -1.0;
  CAudioSound* s = nullptr;
  if (id >= kAudioVoiceBase) {
    CAudioVoice* v = Audio_FindVoice(id);
    if (v != nullptr) s = Audio_GetSound(v->soundId);
  } else {
    s = Audio_GetSound(id);
  }
  if (s == nullptr) return -1.0;
  // A negative length means not yet known; once worked out it is kept in the record.
  if (s->length >= 0) return s->length;
  if (s->IsOgg()) {
    if (g_AudioStreams.readInfo) g_AudioStreams.readInfo(s);
    return s->length;
  }
  if (s->alBuffer == -1) return s->length;
  AudioBufferInfo info;
  AudioOut_TakeError();
  if (!AudioOut_GetBufferInfo(static_cast<uint32_t>(s->alBuffer), &info) || AudioOut_TakeError() != 0 ||
      info.channels <= 0 || info.bits < 8 || info.rate <= 0)
    return -1.0;
  // Bytes to sample frames to seconds: 176400 bytes of 16-bit stereo at 44100 Hz give 176400 / 2 /
  // 2 = 44100 frames, or 1 second. The check for at least 8 bits keeps the divisor from being
  // zero.
  s->length = static_cast<float>(double(info.bytes / info.channels / (info.bits / 8)) / info.rate);
  return s->length;
}

int32_t Audio_GetType(int32_t id) {
  if (g_Audio.off) return -1;
  const CAudioSound* s = Audio_GetSound(id);
  if (s == nullptr) return -1;
  return s->streamed ? 1 : 0;
}

// Audio_SoundGain turns milliseconds into frames with this. The cast can cut a rate below 1 to 0,
// which that caller handles.
int32_t Audio_FramesPerSecond() {
  if (g_GameData.newFormat) return g_GameClock.fps > 0 ? static_cast<int32_t>(g_GameClock.fps) : 60;
  const CGameRoom* room = Run_CurrentRoom();
  return room != nullptr ? room->speed : 30;
}
