// Voices: the source pool, finding a voice for a new sound (reuse, free, new or stolen by
// priority), starting, stopping, pausing, and the per-sound and per-voice properties.
#include <algorithm>
#include <cmath>

#include "audio/audio_engine.h"
#include "audio/audio_runtime.h"
#include "audio/audio_group.h"
#include "core/console.h"
#include "platform/audio/audio.h"

namespace {

// Hands out voices, each tied to one output source, and runs their life from start to release. A
// play call looks up the sound, takes a voice from Audio_AllocVoice, sets up its source and passes
// it to Audio_StartVoice; Audio_StopVoice ends it at once or after a silent frame finished by the
// tick. Most calls accept either a voice id, meaning one playing instance, or a sound id, meaning
// the sound or its voices. Streamed voices go through the g_AudioStreams hooks, the others
// straight to the output.
constexpr float kSilentStopPriority = -1000000000.0f;

CAudioSound* SoundOf(const CAudioVoice* v) { return Audio_GetSound(v->soundId); }
// A voice without an emitter gets 1, which leaves a product unchanged.
float EmitterGain(const CAudioVoice* v) { return v->emitter != nullptr ? v->emitter->gain : 1.0f; }
float EmitterPitch(const CAudioVoice* v) { return v->emitter != nullptr ? v->emitter->pitch : 1.0f; }

bool SourcePlayingOrPaused(uint32_t source) {
  const AudioSourceState st = AudioOut_State(source);
  return st == AudioSourceState::kPlaying || st == AudioSourceState::kPaused;
}

// The range is half open: the stream base already belongs to the next table.
bool IsPlayQueueId(int32_t id) { return id >= kAudioPlayQueueBase && id < kAudioStreamBase; }

}  // namespace

// There is no bounds check: sourceIndex must name an existing source, which holds for voices made
// by Audio_AllocVoice.
uint32_t Audio_VoiceSource(const CAudioVoice* v) { return g_Audio.sources[v->sourceIndex]; }

// Accepts null, so a failed Audio_FindVoice can be passed straight in. A streamed voice is judged
// by its active flag and not by its source state; for the others a paused source still counts as
// alive.
bool Audio_VoiceAlive(const CAudioVoice* v) {
  if (v == nullptr || !v->active || SoundOf(v) == nullptr) return false;
  return v->isOgg || SourcePlayingOrPaused(Audio_VoiceSource(v));
}

void Audio_CreateSources(int32_t count) {
  g_Audio.sources.assign(count, 0);
  if (!AudioOut_CreateSources(count, g_Audio.sources.data()))
    MainLog("Error creating audio sources %d\n", AudioOut_TakeError());
  if (g_AudioStreams.layout) g_AudioStreams.layout(count);
  // Both limits follow the number of sources, so Audio_AllocVoice cannot make a voice whose index
  // has no source.
  g_Audio.channelCount = g_Audio.maxVoices = count;
  Audio_CheckError("Audio_CreateSources");
}

// The source must have stopped before this: OpenAL refuses to change the buffer of a playing or
// paused source. On a stopped source every queued buffer counts as played, so the return step can
// collect them all.
void Audio_ReleaseVoice(CAudioVoice* v) {
  v->active = false;
  v->stopping = 0;
  v->stopped = false;
  Audio_EmitterRemoveVoice(v);
  // Played buffers of a queued source go back to scripts before the detach would drop them.
  // A streamed voice's buffers belong to its streaming channel, which has let go of them.
  if (!v->isOgg) Audio_QueueReturnBuffers(v, v->soundId, true);
  AudioOut_SetSourceBuffer(Audio_VoiceSource(v), 0);
}

// A voice in a silent stop is skipped, so its id stops resolving as soon as the stop is asked for,
// one frame before the sound really ends.
CAudioVoice* Audio_FindVoice(int32_t voiceId) {
  for (auto& v : g_Audio.voices)
    if (v->active && v->stopping == 0 && int64_t(v->voiceId) == voiceId) return v.get();
  return nullptr;
}

// Tries in turn the queue's own voice, a free or finished one, a new one, and last a stolen one.
// The record comes back with fields from its former use, so the caller must set the id, sound,
// gains and fade. Null means nothing could be had.
CAudioVoice* Audio_AllocVoice(int32_t soundId, float priority) {
  if (g_Audio.off) return nullptr;
  const CAudioSound* sound = Audio_GetSound(soundId);
  const bool newOgg = sound != nullptr && sound->IsOgg();
  // A play queue keeps to one voice, so later buffers join the same source instead of starting
  // beside it.
  if (IsPlayQueueId(soundId)) {
    for (auto& v : g_Audio.voices)
      if (v->stopping == 0 && v->soundId == soundId) return v.get();
  }
  for (auto& p : g_Audio.voices) {
    CAudioVoice* v = p.get();
    const uint32_t source = Audio_VoiceSource(v);
    // Audio_QueueSound fills a queue's source before playback starts, while the voice is still
    // inactive. Without this test another sound could take that voice and its waiting buffers.
    if (IsPlayQueueId(v->soundId) && AudioOut_QueuedBuffers(source) > 0) continue;
    if (!v->active) return v;
    if (!v->isOgg) {
      const AudioSourceState st = AudioOut_State(source);
      if (st == AudioSourceState::kStopped || st == AudioSourceState::kInitial) {
        // The sound ran out by itself; releasing it here unlinks the emitter and returns played
        // buffers before reuse.
        Audio_ReleaseVoice(v);
        return v;
      }
    } else if (v->stopped && newOgg && v->stopping == 0) {
      Audio_EmitterRemoveVoice(v);
      return v;
    }
  }
  // Voice n is paired with source n, since the index is the list size before the new voice is
  // added.
  if (int32_t(g_Audio.voices.size()) < g_Audio.maxVoices) {
    auto v = std::make_unique<CAudioVoice>();
    v->sourceIndex = int32_t(g_Audio.voices.size());
    v->listenerMask = g_Audio.defaultListenerMask;
    g_Audio.voices.push_back(std::move(v));
    return g_Audio.voices.back().get();
  }
  // Only a strictly lower priority can be stolen, the lowest first and the earliest on a tie. With
  // voices at 5, 2 and 2, a new sound at 3 takes the second voice, while one at 2 gets none. A
  // sound that is not Ogg does not take a streamed voice.
  CAudioVoice* victim = nullptr;
  for (auto& p : g_Audio.voices) {
    CAudioVoice* v = p.get();
    if (!(v->priority < priority)) continue;
    if (!newOgg && v->isOgg) continue;
    if (victim == nullptr || v->priority < victim->priority) victim = v;
  }
  if (victim != nullptr) Audio_StopVoice(victim, true);
  return victim;
}

// A play queue plays what is already on its source, an Ogg sound goes to the streaming hook, and
// the rest attach their buffer. If nothing starts, the voice is not marked active.
bool Audio_StartVoice(CAudioSound* sound, CAudioVoice* v) {
  if (g_Audio.off) return false;
  const uint32_t source = Audio_VoiceSource(v);
  bool started = false;
  if (sound->isPlayQueue) {
    AudioOut_Play(source);
    started = true;
  } else if (sound->IsOgg()) {
    if (g_AudioStreams.play)
      started = g_AudioStreams.play(v->sourceIndex, sound, v->loop, sound->startOffset) != -1;
  } else if (sound->alBuffer > 0) {
    AudioOut_SetSourceBuffer(source, static_cast<uint32_t>(sound->alBuffer));
    Audio_CheckErrorMessage("Error setting sample buffer\n");
    AudioOut_SetSourceLooping(source, v->loop);
    // Set between attaching the buffer and playing, so that playback begins at the offset.
    if (sound->startOffset > 0) {
      AudioOut_SetSource(source, AudioParam::kSecondsOffset, sound->startOffset);
      Audio_CheckError("set track position offset failed");
    }
    AudioOut_Play(source);
    started = true;
  }
  if (started) {
    v->stopped = false;
    // Recorded at the start because stopping, seeking and release all branch on it later.
    v->isOgg = sound->IsOgg();
    v->active = true;
  }
  return started;
}

void Audio_StopVoice(CAudioVoice* v, bool immediate) {
  if (g_Audio.off || v == nullptr) return;
  // An inactive queue voice is let through, as it may hold buffers queued before playback ever
  // began.
  if (!v->active && !IsPlayQueueId(v->soundId)) return;
  const uint32_t source = Audio_VoiceSource(v);
  if (immediate) {
    v->stopped = true;
    // A streamed voice is flagged and its channel told to stop, but it is not released here, so it
    // stays active for now.
    if (v->isOgg) {
      if (g_AudioStreams.stop) g_AudioStreams.stop(v->sourceIndex);
      return;
    }
    AudioOut_TakeError();
    AudioOut_Stop(source);
    if (const int32_t code = AudioOut_TakeError()) MainLog("Error stopping sound %d error code %d\n", v->soundId, code);
    Audio_ReleaseVoice(v);
    return;
  }
  // A second request changes nothing, so repeated calls cannot restart the count and delay the
  // stop.
  if (v->stopping != 0) return;
  v->stopping = 1;
  v->gain = 0.0f;
  // Puts the voice below ordinary priorities, so it is among the first to be stolen while it waits
  // for the tick.
  v->priority = kSilentStopPriority;
  AudioOut_SetSource(source, AudioParam::kGain, 0.0f);
}

namespace {

// The kind affects the result for an unloaded group and whether a playing queue is refused.
enum class PlayKind { kPlain, kAt, kOn };

// The shared start of the three play builtins: the checks, the voice and its common fields.
CAudioVoice* BeginPlay(PlayKind kind, int32_t soundId, double priority, bool loop, CAudioSound** soundOut,
                       int32_t* result) {
  // On failure the function returns null and leaves the script's return value in result: 0 for a
  // missing sound, -1 when no voice is free, and for an unloaded group -1 for a plain play but 0
  // for the other two.
  CAudioSound* sound = Audio_GetSound(soundId);
  if (sound == nullptr) {
    MainLog("Error: no sound exists for soundid %d\n", soundId);
    *result = 0;
    return nullptr;
  }
  if (!AudioGroup_CheckLoaded(sound->group)) {
    MainLog("%s: Audio Group %d is not loaded\n", Audio_GetName(soundId), sound->group);
    *result = kind == PlayKind::kPlain ? -1 : 0;
    return nullptr;
  }
  CAudioVoice* v = Audio_AllocVoice(soundId, static_cast<float>(priority));
  if (v == nullptr) {
    *result = -1;
    return nullptr;
  }
  // Audio_AllocVoice gave back the queue's existing voice here. Playing a source that is already
  // playing would restart it, so the call is refused.
  if (kind == PlayKind::kPlain && sound->isPlayQueue &&
      AudioOut_State(Audio_VoiceSource(v)) == AudioSourceState::kPlaying) {
    *result = -1;
    return nullptr;
  }
  // A fresh id for each play means that ids kept from an earlier use of this record no longer
  // match it.
  v->voiceId = g_Audio.nextVoiceId++;
  v->soundId = soundId;
  v->loop = loop;
  v->priority = static_cast<float>(priority);
  // A record freed by an earlier voice still holds the pitch that voice was given.
  v->pitch = 1.0f;
  v->gain = 1.0f;
  // Clears a fade left over from the voice's last sound, which would otherwise carry on with this
  // one.
  v->gainStep = 0.0f;
  v->fadeFrames = 0;
  *soundOut = sound;
  *result = static_cast<int32_t>(v->voiceId);
  return v;
}

}  // namespace

int32_t Audio_PlaySound(int32_t soundId, double priority, bool loop) {
  if (!Audio_Live()) return -1;
  CAudioSound* sound = nullptr;
  int32_t result = -1;
  CAudioVoice* v = BeginPlay(PlayKind::kPlain, soundId, priority, loop, &sound, &result);
  if (v == nullptr) return result;
  v->listenerMask = g_Audio.defaultListenerMask;
  const uint32_t s = Audio_VoiceSource(v);
  Audio_CheckErrorMessage("Error before playing sample %d\n");
  // Relative to the listener at position zero, the sound stays at the listener wherever that
  // moves, so distance does not weaken it.
  AudioOut_SetSourceRelative(s, true);
  AudioOut_SetSource(s, AudioParam::kMaxDistance, 100000.0f);
  AudioOut_SetSourceVector(s, AudioVector::kPosition, 0, 0, 0);
  AudioOut_SetSourceVector(s, AudioVector::kVelocity, 0, 0, 0);
  AudioOut_SetSource(s, AudioParam::kGain, sound->gain);
  AudioOut_SetSource(s, AudioParam::kPitch, sound->pitch);
  Audio_StartVoice(sound, v);
  Audio_CheckErrorMessage("Error playing simple sound %d\n");
  return result;
}

int32_t Audio_PlaySoundAt(int32_t soundId, double x, double y, double z, double ref, double max, double factor,
                          bool loop, double priority) {
  if (!Audio_Live()) return -1;
  CAudioSound* sound = nullptr;
  int32_t result = -1;
  CAudioVoice* v = BeginPlay(PlayKind::kAt, soundId, priority, loop, &sound, &result);
  if (v == nullptr) return result;
  const uint32_t s = Audio_VoiceSource(v);
  Audio_CheckErrorMessage("Error prior to playing sample\n");
  // The position is in world coordinates here, so the distance to the listener counts.
  AudioOut_SetSourceRelative(s, false);
  AudioOut_SetSource(s, AudioParam::kGain, sound->gain);
  AudioOut_SetSource(s, AudioParam::kPitch, sound->pitch);
  Audio_CheckErrorMessage("Error setting sample buffer\n");
  AudioOut_SetSource(s, AudioParam::kMaxDistance, static_cast<float>(max));
  Audio_CheckErrorMessage("Error playing sample\n");
  // Audio_Init selects the inverse model: between the reference and maximum distances the gain is
  // ref / (ref + factor * (distance - ref)). With ref 100, factor 1 and distance 300 that is 100 /
  // 300, about 0.33.
  AudioOut_SetSource(s, AudioParam::kReferenceDistance, static_cast<float>(ref));
  AudioOut_SetSource(s, AudioParam::kRolloff, static_cast<float>(factor));
  AudioOut_SetSourceVector(s, AudioVector::kPosition, float(x), float(y), float(z));
  AudioOut_SetSourceVector(s, AudioVector::kVelocity, 0, 0, 0);
  Audio_CheckErrorMessage("Error updating sample position\n");
  Audio_StartVoice(sound, v);
  return result;
}

int32_t Audio_PlaySoundOn(int32_t emitterIndex, int32_t soundId, bool loop, double priority) {
  if (!Audio_Live()) return -1;
  Audio_CheckErrorMessage("Error prior to playing sample 2 %d\n");
  // The emitter is checked before a voice is requested, so a bad emitter cannot cost another sound
  // its voice.
  if (emitterIndex < 0 || emitterIndex >= int32_t(g_Audio.emitters.size())) return -1;
  CAudioEmitter* e = g_Audio.emitters[emitterIndex].get();
  if (e == nullptr || !e->active) {
    MainLog("Audio_PlaySound Attempting to play sound on inactive emitter %d\n", emitterIndex);
    return -1;
  }
  CAudioSound* sound = nullptr;
  int32_t result = -1;
  CAudioVoice* v = BeginPlay(PlayKind::kOn, soundId, priority, loop, &sound, &result);
  if (v == nullptr) return result;
  // From here on TickEmitters moves this voice's source with the emitter and unlinks the voice
  // once it is no longer alive.
  Audio_EmitterAddVoice(e, v);
  const uint32_t s = Audio_VoiceSource(v);
  Audio_CheckErrorMessage("Error prior to playing sample %d\n");
  AudioOut_SetSourceRelative(s, false);
  AudioOut_SetSource(s, AudioParam::kMaxDistance, e->falloffMax);
  AudioOut_SetSource(s, AudioParam::kReferenceDistance, e->falloffRef);
  AudioOut_SetSource(s, AudioParam::kRolloff, e->falloffFactor);
  AudioOut_SetSourceVector(s, AudioVector::kPosition, e->x, e->y, e->z);
  AudioOut_SetSourceVector(s, AudioVector::kVelocity, e->vx, e->vy, e->vz);
  AudioOut_SetSource(s, AudioParam::kGain, sound->gain * e->gain);
  AudioOut_SetSource(s, AudioParam::kPitch, e->pitch * sound->pitch);
  Audio_StartVoice(sound, v);
  Audio_CheckErrorMessage("Error playing sample %d\n");
  return result;
}

// The stop is silent: the gain drops to 0 now and TickVoices ends the voice later. A sound id
// stops every voice playing it, leaving out those already told to stop.
void Audio_StopSound(int32_t id) {
  if (!Audio_Live()) return;
  if (id >= kAudioVoiceBase) {
    Audio_StopVoice(Audio_FindVoice(id), false);
    return;
  }
  for (auto& v : g_Audio.voices)
    if (v->soundId == id && v->active && !v->stopped) Audio_StopVoice(v.get(), false);
}

void Audio_StopAll(bool immediate) {
  if (g_Audio.off) return;
  for (auto& v : g_Audio.voices) Audio_StopVoice(v.get(), immediate);
}

namespace {
// Acts only when the source is in the opposite state, so pausing twice does nothing and resuming
// cannot restart a voice that has stopped.
void PauseVoice(CAudioVoice* v, bool pause) {
  if (v == nullptr || !v->active || SoundOf(v) == nullptr) return;
  const uint32_t s = Audio_VoiceSource(v);
  const AudioSourceState st = AudioOut_State(s);
  AudioOut_TakeError();
  if (pause && st == AudioSourceState::kPlaying) {
    AudioOut_Pause(s);
    if (const int32_t code = AudioOut_TakeError()) MainLog("Error pausing sound %d error code %d\n", v->soundId, code);
  } else if (!pause && st == AudioSourceState::kPaused) {
    AudioOut_Play(s);
    if (const int32_t code = AudioOut_TakeError())
      MainLog("Error resuming sound %d error code %d\n", v->soundId, code);
  }
}
}  // namespace

void Audio_PauseSound(int32_t id, bool pause) {
  if (!Audio_Live()) return;
  if (id >= kAudioVoiceBase) {
    PauseVoice(Audio_FindVoice(id), pause);
    return;
  }
  for (auto& v : g_Audio.voices)
    if (v->soundId == id) PauseVoice(v.get(), pause);
}

void Audio_PauseAll(bool pause) {
  if (!Audio_Live()) return;
  for (auto& v : g_Audio.voices) PauseVoice(v.get(), pause);
}

// A paused voice counts as playing. During a silent stop a voice id already answers false, while
// the sound id can still answer true until the tick completes the stop.
bool Audio_IsPlaying(int32_t id) {
  if (!Audio_Live()) return false;
  if (id >= kAudioVoiceBase) return Audio_VoiceAlive(Audio_FindVoice(id));
  for (auto& v : g_Audio.voices)
    if (v->soundId == id && Audio_VoiceAlive(v.get())) return true;
  return false;
}

bool Audio_IsPaused(int32_t id) {
  if (!Audio_Live()) return false;
  auto paused = [](const CAudioVoice* v) {
    return v != nullptr && v->active && AudioOut_State(Audio_VoiceSource(v)) == AudioSourceState::kPaused;
  };
  if (id >= kAudioVoiceBase) return paused(Audio_FindVoice(id));
  for (auto& v : g_Audio.voices)
    if (v->soundId == id && paused(v.get())) return true;
  return false;
}

// For sound ids only the asset table is consulted, so buffer sounds, queues and streams are not
// reported.
bool Audio_Exists(int32_t id) {
  if (g_Audio.off) return false;
  if (id >= kAudioVoiceBase) return g_Audio.inUse && Audio_VoiceAlive(Audio_FindVoice(id));
  return id >= 0 && id < int32_t(g_Audio.assets.size()) && g_Audio.assets[id] != nullptr;
}

void Audio_SoundGain(int32_t id, double gainIn, double milliseconds) {
  if (!Audio_Live()) return;
  const float target = gainIn < 0 ? 0.0f : static_cast<float>(gainIn);
  int32_t rate = Audio_FramesPerSecond();
  // Whole-number steps: at 60 frames per second a frame is 1000 / 60 = 16 ms, so a 500 ms fade
  // takes 500 / 16 = 31 frames. A rate above 1000 would give 0 ms and a division by zero, hence
  // the floor of 1.
  int32_t msPerFrame = rate > 0 ? 1000 / rate : 1000;
  if (msPerFrame < 1) msPerFrame = 1;
  int32_t frames = static_cast<int32_t>(milliseconds) / msPerFrame;
  // A fade shorter than one frame still gets one step, which also keeps the step's divisor from
  // being zero.
  if (frames < 1) frames = 1;
  // Judged on whole milliseconds: 0.5 is cut to 0 and sets the gain at once.
  const bool fade = static_cast<int32_t>(milliseconds) != 0;
  if (id < kAudioVoiceBase) {
    CAudioSound* s = Audio_GetSound(id);
    if (s == nullptr) return;
    if (fade) {
      // The step starts from the present gain, so a new fade replaces a running one without a
      // jump.
      s->gainStep = (target - s->gain) / frames;
      s->fadeFrames = frames;
    } else if (target != s->gain || s->fadeFrames > 0) {
      s->gain = target;
      s->fadeFrames = 0;
      // Written to the sources now, so the change is heard without waiting for the next
      // TickVoices.
      for (auto& v : g_Audio.voices)
        if (v->active && v->stopping == 0 && v->soundId == id)
          AudioOut_SetSource(Audio_VoiceSource(v.get()), AudioParam::kGain, v->gain * s->gain * EmitterGain(v.get()));
    }
    return;
  }
  CAudioVoice* v = Audio_FindVoice(id);
  if (v == nullptr) return;
  if (fade) {
    v->gainStep = (target - v->gain) / frames;
    v->fadeFrames = frames;
  } else if (target != v->gain || v->fadeFrames > 0) {
    // Also reached when the gain already equals the target but a fade is running, which has to be
    // cancelled.
    v->gain = target;
    v->fadeFrames = 0;
    const CAudioSound* s = SoundOf(v);
    AudioOut_SetSource(Audio_VoiceSource(v), AudioParam::kGain, (s ? s->gain.load() : 1.0f) * v->gain * EmitterGain(v));
  }
}

double Audio_SoundGetGain(int32_t id) {
  if (!Audio_Live()) return 0.0;
  if (id >= kAudioVoiceBase) {
    const CAudioVoice* v = Audio_FindVoice(id);
    // This is the voice's own gain, without the sound's or the emitter's share.
    return v != nullptr ? v->gain : 0.0;
  }
  const CAudioSound* s = Audio_GetSound(id);
  return s != nullptr ? s->gain.load() : 0.0;
}

void Audio_SoundPitch(int32_t id, double pitchIn) {
  if (!Audio_Live()) return;
  // Kept above zero because OpenAL accepts only positive pitch values.
  const float pitch = static_cast<float>(std::clamp(pitchIn, 0.0039, 256.0));
  if (id >= kAudioVoiceBase) {
    CAudioVoice* v = Audio_FindVoice(id);
    if (v == nullptr) return;
    v->pitch = pitch;
    AudioOut_SetSource(Audio_VoiceSource(v), AudioParam::kPitch, pitch);
    return;
  }
  if (CAudioSound* s = Audio_GetSound(id)) s->pitch = pitch;
  // Voices already playing the sound are updated too; later ones read the stored pitch when they
  // start.
  for (auto& v : g_Audio.voices)
    if (v->active && v->stopping == 0 && v->soundId == id)
      AudioOut_SetSource(Audio_VoiceSource(v.get()), AudioParam::kPitch, pitch * EmitterPitch(v.get()));
}

double Audio_SoundGetPitch(int32_t id) {
  if (!Audio_Live()) return 1.0;
  if (id >= kAudioVoiceBase) {
    const CAudioVoice* v = Audio_FindVoice(id);
    return v != nullptr ? v->pitch : 1.0;
  }
  const CAudioSound* s = Audio_GetSound(id);
  return s != nullptr ? s->pitch : 1.0;
}

void Audio_SetTrackPos(int32_t id, double seconds) {
  if (!Audio_Live()) return;
  if (seconds < 0) seconds = 0;
  if (IsPlayQueueId(id)) {
    MainLog("Error: audio_sound_set_track_position not supported on sound queues.\n");
    return;
  }
  if (id < kAudioVoiceBase) {
    CAudioSound* s = Audio_GetSound(id);
    // On a sound this sets where later plays begin and leaves running voices alone. A position at
    // or past the end is ignored, as is any position while the length is unknown, since that reads
    // as -1.
    if (s != nullptr && seconds < Audio_GetLength(id)) s->startOffset = static_cast<float>(seconds);
    return;
  }
  CAudioVoice* v = Audio_FindVoice(id);
  if (v == nullptr) return;
  if (v->isOgg) {
    if (g_AudioStreams.seek) g_AudioStreams.seek(v->sourceIndex, static_cast<float>(seconds));
  } else if (Audio_VoiceAlive(v)) {
    AudioOut_SetSource(Audio_VoiceSource(v), AudioParam::kSecondsOffset, static_cast<float>(seconds));
    Audio_CheckError("Set track position failed");
  }
}

double Audio_GetTrackPos(int32_t id) {
  if (!Audio_Live()) return 0.0;
  CAudioVoice* v = nullptr;
  if (id >= kAudioVoiceBase) {
    v = Audio_FindVoice(id);
  } else if (IsPlayQueueId(id)) {
    for (auto& p : g_Audio.voices)
      if (p->stopping == 0 && p->soundId == id) v = p.get();
  } else if (id >= 0) {
    const CAudioSound* s = Audio_GetSound(id);
    // For a sound id the answer is its stored start offset, not the progress of any voice.
    return s != nullptr ? s->startOffset : 0.0;
  }
  if (v == nullptr) return 0.0;
  CAudioSound* s = SoundOf(v);
  if (s == nullptr) return 0.0;
  if (!v->isOgg) return AudioOut_GetSource(Audio_VoiceSource(v), AudioParam::kSecondsOffset);
  // A streamed voice told to stop reports 0, even while it is still active.
  if (v->stopped || !g_AudioStreams.position) return 0.0;
  return g_AudioStreams.position(v->sourceIndex, s, v->loop);
}

uint32_t Audio_GetListenerMaskOf(int32_t id) {
  const CAudioVoice* v = Audio_Live() && id >= kAudioVoiceBase ? Audio_FindVoice(id) : nullptr;
  // Anything that is not a live voice id reads as mask 1.
  return v != nullptr ? v->listenerMask : 1;
}

void Audio_SetListenerMaskOf(int32_t id, uint32_t mask) {
  CAudioVoice* v = Audio_Live() && id >= kAudioVoiceBase ? Audio_FindVoice(id) : nullptr;
  if (v != nullptr) v->listenerMask = mask;
}

namespace {
void DeleteSourcesAndVoices() {
  // Sources let go of their buffers first, so that the buffers can be deleted afterwards with
  // their sounds.
  for (uint32_t s : g_Audio.sources) AudioOut_SetSourceBuffer(s, 0);
  AudioOut_DeleteSources(int32_t(g_Audio.sources.size()), g_Audio.sources.data());
  g_Audio.sources.clear();
  // Emitters hold plain pointers to the voices, so their lists are emptied before the voices are
  // destroyed.
  for (auto& e : g_Audio.emitters)
    if (e) e->voices.clear();
  g_Audio.voices.clear();
}
}  // namespace

void Audio_ChannelNum(int32_t count) {
  if (!Audio_Live()) return;
  if (count < 2) count = 2;
  // Rounds up to a multiple of 4: 2 becomes 4, 5 becomes 8, and 8 stays 8.
  count = (count + 3) / 4 * 4;
  // An unchanged count returns early, because a real change cuts off every sound that is playing.
  if (count == g_Audio.channelCount) return;
  MainLog("Audio setting channel count to %d\n", count);
  Audio_StopAll(true);
  // Streaming is shut down while the sources it plays through still exist; Audio_CreateSources
  // then gives it the new layout.
  if (g_AudioStreams.shutdown) g_AudioStreams.shutdown();
  DeleteSourcesAndVoices();
  Audio_CreateSources(count);
}

// Used by the engine's shutdown: the same release as a change of channel count.
void Audio_DeleteSourcesAndVoices() { DeleteSourcesAndVoices(); }
