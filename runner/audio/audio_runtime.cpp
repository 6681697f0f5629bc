// Buffer sounds, play queues and streams: sound records made while the game runs, in their own
// id ranges, played through the ordinary voices.
// Buffer sounds come from script buffers; play queues hand their buffers back in event 74.
#include "audio/audio_runtime.h"

#include <algorithm>

#include "audio/audio_engine.h"
#include "core/console.h"
#include "core/run_error.h"
#include "ds/ds_access.h"
#include "ds/ds_calls.h"
#include "io/async_event.h"
#include "io/buffer_table.h"
#include "io/load_save.h"
#include "platform/audio/audio.h"
#include "platform/fs/fs.h"

namespace {

constexpr int32_t kAsyncAudioPlayback = 74;
constexpr int32_t kBufferSoundGrowth = 16;
constexpr int32_t kQueuePriority = 10;

using SoundTable = std::vector<std::unique_ptr<CAudioSound>>;

// Each table's ids fill one range of this many, the next table's range right after it: a slot
// past the end of the range would be given an id that names a sound of the next table.
constexpr size_t kSlotsPerRange = size_t(kAudioPlayQueueBase - kAudioBufferSoundBase);

// The first empty slot of a table, or a new one at the old end (growing by `growth` slots); -1
// when every slot of the table's id range is taken.
int32_t TakeSlot(SoundTable& table, int32_t growth) {
  for (size_t i = 0; i < table.size(); ++i)
    if (!table[i]) return int32_t(i);
  const size_t old = table.size();
  if (old >= kSlotsPerRange) return -1;
  table.resize(std::min(old + size_t(growth), kSlotsPerRange));
  return int32_t(old);
}

CAudioSound* SlotOf(SoundTable& table, int32_t id, int32_t base) {
  const int64_t i = int64_t(id) - base;
  if (i < 0 || i >= int64_t(table.size())) return nullptr;
  return table[size_t(i)].get();
}

void StopVoicesOf(int32_t id) {
  for (auto& v : g_Audio.voices)
    if (v->soundId == id && v->active) Audio_StopVoice(v.get(), true);
}

// The buffer sound whose output buffer this is, by slot order; -1 when none.
int32_t BufferSoundOfOutputBuffer(uint32_t buffer) {
  for (size_t i = 0; i < g_Audio.bufferSounds.size(); ++i) {
    const CAudioSound* s = g_Audio.bufferSounds[i].get();
    if (s != nullptr && s->alBuffer > 0 && uint32_t(s->alBuffer) == buffer) return int32_t(i);
  }
  return -1;
}

void PostPlayback(int32_t queue, int32_t scriptBuffer, bool shutdown) {
  const int32_t map = DS_Map_Create();
  DS_Map_AddReal(map, "queue_id", queue);
  DS_Map_AddReal(map, "buffer_id", scriptBuffer);
  DS_Map_AddReal(map, "queue_shutdown", shutdown ? 1 : 0);
  Async_PostEvent(map, kAsyncAudioPlayback);
}

// Unqueues every played buffer of the voice's source, frees its buffer sound and (for a play
// queue's voice) hands the script buffer back to scripts.
void ReturnProcessed(CAudioVoice* v, int32_t queue, bool shutdown) {
  const uint32_t source = Audio_VoiceSource(v);
  const bool isQueue = v->soundId >= kAudioPlayQueueBase && v->soundId < kAudioStreamBase;
  for (int32_t n = AudioOut_ProcessedBuffers(source); n > 0; --n) {
    uint32_t buffer = 0;
    AudioOut_UnqueueBuffers(source, 1, &buffer);
    int32_t scriptBuffer = -1;
    const int32_t slot = BufferSoundOfOutputBuffer(buffer);
    if (slot >= 0) {
      scriptBuffer = g_Audio.bufferSounds[size_t(slot)]->bufferIndex;
      Audio_FreeBufferSound(kAudioBufferSoundBase + slot);
    }
    if (isQueue) PostPlayback(queue, scriptBuffer, shutdown);
  }
}

}  // namespace

// --- Buffer sounds ---

int32_t Audio_CreateBufferSound(int32_t bufferId, int32_t type, int32_t rate, int32_t offset, int32_t length,
                                int32_t channels) {
  if (type != 1 && type != 4) {
    RunError_Report("audio_create_buffer_sound: unsupported format (use buffer_u8,buffer_s16)", false);
    return -1;
  }
  IBuffer* buffer = Buffer_Get(bufferId);
  if (buffer == nullptr) {
    MainLog("audio_create_buffer_sound: Invalid buffer id: %d\n", bufferId);
    return -1;
  }
  if (buffer->used == 0) {
    MainLog("audio_create_buffer_sound: not queueing data, buffer %d is empty\n", bufferId);
    return -1;
  }
  rate = std::clamp(rate, 1000, 48000);
  if (channels < 0 || channels > 2) {
    RunError_Report("audio_create_buffer_sound: channels should be audio_mono, audio_stereo, or audio_3d", false);
    return -1;
  }
  if (offset < 0) offset = 0;
  // A negative length names no bytes at all: refused like a range past the data.
  if (length < 0 || int64_t(buffer->used) < int64_t(offset) + length) {
    MainLog("audio_create_buffer_sound: not enough data in buffer to create sound with offset %d length %d\n", offset,
            length);
    return -1;
  }
  if (length == 0) length = buffer->used - offset;
  const int32_t outChannels = channels == 1 ? 2 : 1;
  const int32_t bytesPerSample = type == 4 ? 2 : 1;
  // The output takes whole sample frames only: a trailing part of a frame is left out.
  const int32_t bytes = length - length % (outChannels * bytesPerSample);

  const int32_t slot = TakeSlot(g_Audio.bufferSounds, kBufferSoundGrowth);
  if (slot < 0) {
    MainLog("audio_create_buffer_sound: every buffer sound id is in use\n");
    return -1;
  }
  auto s = std::make_unique<CAudioSound>();
  Audio_CheckError("Audio_CreateBufferSound(1)");
  const uint32_t al = AudioOut_CreateBuffer(buffer->data + offset, bytes, outChannels, bytesPerSample * 8, rate);
  if (al == 0 && AudioOut_IsOpen()) MainLog("OpenAL error: buffer not made (Audio_CreateBufferSound(2))\n");
  Audio_CheckError("Audio_CreateBufferSound(2)");
  s->alBuffer = al;
  s->channels = outChannels;
  s->rate = rate;
  s->queueDataType = type;
  s->queueChannelKind = channels;
  // The duration of the bytes handed to the output: every channel and every byte of a sample counts.
  s->length = static_cast<float>(double(bytes) / (double(rate) * bytesPerSample * outChannels));
  s->bufferIndex = bufferId;
  ++buffer->useCount;
  g_Audio.bufferSounds[size_t(slot)] = std::move(s);
  return kAudioBufferSoundBase + slot;
}

bool Audio_FreeBufferSound(int32_t id) {
  CAudioSound* s = SlotOf(g_Audio.bufferSounds, id, kAudioBufferSoundBase);
  if (s == nullptr) return false;
  StopVoicesOf(id);
  // The script buffer may have gone already: then there is nothing to give back.
  if (IBuffer* buffer = Buffer_Get(s->bufferIndex)) {
    if (buffer->useCount > 0) --buffer->useCount;
  }
  g_Audio.bufferSounds[size_t(id - kAudioBufferSoundBase)].reset();
  return true;
}

// --- Play queues ---

int32_t Audio_CreatePlayQueue(int32_t type, int32_t rate, int32_t channels) {
  if (channels < 0 || channels > 2) {
    RunError_Report("audio_create_play_queue: channels should be audio_mono, audio_stereo, or audio_3d", false);
    return -1;
  }
  if (rate < 1000) rate = 1000;
  if (type != 1 && type != 4) {
    RunError_Report("audio_create_play_queue: unsupported format (use buffer_u8,buffer_s16)", false);
    return -1;
  }
  const int32_t slot = TakeSlot(g_Audio.playQueues, 1);
  if (slot < 0) {
    MainLog("audio_create_play_queue: every play queue id is in use\n");
    return -1;
  }
  auto q = std::make_unique<CAudioSound>();
  q->alBuffer = 0;
  q->channels = 1;
  q->length = 0.0f;
  q->rate = std::min(rate, 48000);
  q->queueDataType = type;
  q->queueChannelKind = channels;
  q->isPlayQueue = true;
  g_Audio.playQueues[size_t(slot)] = std::move(q);
  const int32_t id = kAudioPlayQueueBase + slot;
  MainLog("create queue %d\n", id);
  return id;
}

CAudioVoice* Audio_QueueVoice(int32_t queue) {
  for (auto& v : g_Audio.voices)
    if (v->stopping == 0 && v->soundId == queue) return v.get();
  return nullptr;
}

int32_t Audio_QueueSound(int32_t queue, int32_t bufferId, int32_t offset, int32_t length) {
  if (!Audio_Live()) return -1;
  CAudioSound* q = SlotOf(g_Audio.playQueues, queue, kAudioPlayQueueBase);
  if (q == nullptr) {
    MainLog("audio_queue_buffer_sound : Invalid queue id: %d\n", queue);
    return -1;
  }
  const int32_t sound = Audio_CreateBufferSound(bufferId, q->queueDataType, q->rate, offset, length,
                                                q->queueChannelKind);
  if (sound < 0) {
    MainLog("audio_queue_buffer_sound : Invalid buffer sound id: %d\n", sound);
    return -1;
  }
  CAudioVoice* v = Audio_QueueVoice(queue);
  if (v == nullptr) {
    v = Audio_AllocVoice(queue, float(kQueuePriority));
    if (v == nullptr) {
      // Nowhere to queue it: the sound just made would otherwise hold its script buffer forever.
      Audio_FreeBufferSound(sound);
      return -1;
    }
    v->voiceId = g_Audio.nextVoiceId++;
    v->soundId = queue;
    v->gain = 1.0f;
    v->gainStep = 0.0f;
    v->fadeFrames = 0;
    v->listenerMask = g_Audio.defaultListenerMask;
    v->loop = false;
    v->isOgg = false;
    v->priority = float(kQueuePriority);
    const uint32_t s = Audio_VoiceSource(v);
    AudioOut_SetSource(s, AudioParam::kMaxDistance, 100000.0f);
    AudioOut_SetSource(s, AudioParam::kGain, q->gain);
    AudioOut_SetSource(s, AudioParam::kPitch, q->pitch);
    AudioOut_SetSourceRelative(s, true);
    AudioOut_SetSourceVector(s, AudioVector::kPosition, 0, 0, 0);
    AudioOut_SetSourceVector(s, AudioVector::kVelocity, 0, 0, 0);
  }
  const uint32_t source = Audio_VoiceSource(v);
  const CAudioSound* made = Audio_GetSound(sound);
  if (made != nullptr && made->alBuffer > 0) {
    const uint32_t buffer = uint32_t(made->alBuffer);
    AudioOut_TakeError();
    AudioOut_QueueBuffers(source, 1, &buffer);
    Audio_CheckErrorMessage("audio_queue_buffer_sound : OpenAL Error queueing buffer\n");
    AudioOut_SetSourceLooping(source, false);
  }
  if (AudioOut_TakeError() != 0) MainLog("audio_queue_buffer_sound : OpenAL Error playing queued sound\n");
  return int32_t(v->voiceId);
}

void Audio_QueueReturnBuffers(CAudioVoice* v, int32_t queue, bool shutdown) {
  if (v == nullptr || v->sourceIndex < 0) return;
  ReturnProcessed(v, queue, shutdown);
}

bool Audio_FreePlayQueue(int32_t queue) {
  if (SlotOf(g_Audio.playQueues, queue, kAudioPlayQueueBase) == nullptr) return false;
  if (CAudioVoice* v = Audio_QueueVoice(queue)) {
    const uint32_t source = Audio_VoiceSource(v);
    // Played and stopped at once, every buffer still queued counts as played.
    AudioOut_Play(source);
    AudioOut_Stop(source);
    ReturnProcessed(v, queue, true);
    Audio_StopVoice(v, true);
    // The voice no longer belongs to any queue: a queue made later in this slot starts afresh.
    v->soundId = -1;
  }
  g_Audio.playQueues[size_t(queue - kAudioPlayQueueBase)].reset();
  return true;
}

void Audio_TickPlayQueues() {
  for (size_t i = 0; i < g_Audio.playQueues.size(); ++i) {
    if (!g_Audio.playQueues[i]) continue;
    const int32_t queue = kAudioPlayQueueBase + int32_t(i);
    if (CAudioVoice* v = Audio_QueueVoice(queue)) Audio_QueueReturnBuffers(v, queue, false);
  }
}

// --- Streams ---

int32_t Audio_CreateStream(const char* fileName) {
  if (fileName == nullptr) fileName = "";
  char path[2048];
  LoadSave_MapToSave(path, sizeof path, fileName);
  if (path[0] == '\0' || !Fs_IsFile(path)) {
    LoadSave_MapToBundle(path, sizeof path, fileName);
    if (path[0] != '\0' && !Fs_IsFile(path)) path[0] = '\0';
  }
  if (path[0] == '\0') {
    MainLog("audio_create_stream : could not file file '%s'\n", fileName);
    return -1;
  }
  const int32_t slot = TakeSlot(g_Audio.streams, 1);
  if (slot < 0) {
    MainLog("audio_create_stream : every stream id is in use\n");
    return -1;
  }
  auto s = std::make_unique<CAudioSound>();
  s->alBuffer = 0;
  s->channels = 1;
  // Unknown until first asked: the file's own length is read then.
  s->length = -1.0f;
  s->streamed = s->compressed = true;
  s->fileName = path;
  s->path = path;
  s->hasPath = true;
  g_Audio.streams[size_t(slot)] = std::move(s);
  const int32_t id = kAudioStreamBase + slot;
  MainLog("create stream %d\n", id);
  return id;
}

int32_t Audio_DestroyStream(int32_t id) {
  if (id < kAudioStreamBase || id >= kAudioVoiceBase) {
    MainLog("audio_destroy_stream : Invalid stream id: %d\n", id);
    return -1;
  }
  CAudioSound* s = SlotOf(g_Audio.streams, id, kAudioStreamBase);
  if (s == nullptr) return -1;
  StopVoicesOf(id);
  s->destroyed = true;
  return 1;
}
