// The engine's start, its per-frame update (the order of the steps is relied on: a silent stop
// completes one frame after it is asked for, a finished streamed voice is released before gains
// are applied) and its shutdown.
#include <algorithm>

#include "audio/audio_engine.h"
#include "audio/audio_runtime.h"
#include "audio/audio_group.h"
#include "core/console.h"
#include "platform/audio/audio.h"

// Brings the audio engine up, advances it once per frame and tears it down, all on the state in
// g_Audio. The frame step moves fades first, then writes voice gains and emitter positions to the
// sources, and ends with recorders and play queues. Shutdown releases voices and sources before
// the sound tables, since sources may still hold those sounds' buffers.
void Audio_DeleteSourcesAndVoices();

// The caller must have set inUse already; otherwise nothing is created.
void Audio_Init() {
  if (g_Audio.off) {
    g_Audio.inUse = false;
    return;
  }
  if (!g_Audio.inUse) return;
  if (!g_Audio.listener) g_Audio.listener = std::make_unique<CAudioListener>();
  Audio_CreateSources(g_Audio.maxVoices);
  AudioOut_SetDistanceModel(AudioDistanceModel::kInverse);
  CAudioListener& l = *g_Audio.listener;
  l.x = l.y = l.z = 0;
  // OpenAL takes the facing vector and then the up vector: here facing along +z with +y up.
  const float facing[6] = {0, 0, 1, 0, 1, 0};
  for (int i = 0; i < 6; ++i) l.orientation[i] = facing[i];
  Audio_PushListener();
  AudioOut_SetListenerGain(l.gain);
  Audio_CheckError("Audio_Init");
}

namespace {

// One frame of each running fade. From gain 1 with a step of -0.25 over 4 frames it gives 0.75,
// 0.5, 0.25 and 0.
void FadeTable(std::vector<std::unique_ptr<CAudioSound>>& table) {
  for (auto& s : table) {
    if (!s || s->fadeFrames <= 0) continue;
    s->gain = std::clamp(s->gain + s->gainStep, 0.0f, 1.0f);
    --s->fadeFrames;
  }
}

void TickVoices() {
  for (auto& p : g_Audio.voices) {
    CAudioVoice* v = p.get();
    if (!v->active) continue;
    if (v->stopping != 0) {
      // Audio_StopVoice left the count at 1, so this frame makes it 2 and really stops the voice.
      // A streamed voice may stay active after that; the next frame then resets its count.
      if (++v->stopping == 2) Audio_StopVoice(v, true);
      if (v->stopping > 2) v->stopping = 0;
      continue;
    }
    if (v->fadeFrames > 0) {
      v->gain = std::clamp(v->gain + v->gainStep, 0.0f, 1.0f);
      --v->fadeFrames;
    }
    if (v->sourceIndex >= 0) {
      const CAudioSound* s = Audio_GetSound(v->soundId);
      // The three gains multiply and a missing one counts as 1: voice 0.5, sound 0.8 and emitter
      // 0.5 give 0.2.
      const float gain = v->gain * (s ? s->gain.load() : 1.0f) * (v->emitter ? v->emitter->gain : 1.0f);
      AudioOut_SetSource(Audio_VoiceSource(v), AudioParam::kGain, gain);
    }
  }
}

void TickEmitters() {
  for (auto& e : g_Audio.emitters) {
    if (!e || !e->active) continue;
    for (CAudioVoice*& v : e->voices) {
      if (v == nullptr) continue;
      if (!Audio_VoiceAlive(v)) {
        v->active = false;
        v->stopping = 0;
        v->stopped = false;
        v->emitter = nullptr;
        // The slot is emptied through the reference rather than erased, so the loop over the list
        // stays valid.
        v = nullptr;
        continue;
      }
      const uint32_t s = Audio_VoiceSource(v);
      AudioOut_SetSourceVector(s, AudioVector::kPosition, e->x, e->y, e->z);
      AudioOut_SetSourceVector(s, AudioVector::kVelocity, e->vx, e->vy, e->vz);
      if (AudioOut_TakeError() != 0) MainLog("Error updating emitter\n");
    }
  }
}

}  // namespace

void Audio_Tick() {
  if (!Audio_Live()) return;
  AudioGroup_Tick();
  Audio_PushListener();
  Audio_CheckError("Audio_Tick Start");
  if (g_AudioStreams.tick) g_AudioStreams.tick();
  // Sound fades run before TickVoices so that this frame's new gains reach the sources at once.
  FadeTable(g_Audio.assets);
  FadeTable(g_Audio.bufferSounds);
  FadeTable(g_Audio.playQueues);
  TickVoices();
  TickEmitters();
  Audio_TickRecorders();
  Audio_TickPlayQueues();
  Audio_CheckError("Audio_Tick End");
}

void Audio_Shutdown() {
  if (!g_Audio.inUse) return;
  // Done while the buffer sound table still exists, because releasing a queue's voice looks up its
  // played buffers there.
  for (auto& v : g_Audio.voices) Audio_StopVoice(v.get(), true);
  if (g_AudioStreams.shutdown) g_AudioStreams.shutdown();
  AudioGroup_Shutdown();
  Audio_DeleteSourcesAndVoices();
  Audio_ShutdownRecorders();
  g_Audio.assets.clear();
  g_Audio.names.clear();
  g_Audio.bufferSounds.clear();
  g_Audio.playQueues.clear();
  g_Audio.streams.clear();
  g_Audio.emitters.clear();
  g_Audio.listener.reset();
  // Voice ids and limits go back to their starting values for the next Audio_Init.
  g_Audio.nextVoiceId = kAudioVoiceBase + 1;
  g_Audio.channelCount = g_Audio.maxVoices = 128;
  g_Audio.defaultListenerMask = 1;
  g_Audio.inUse = false;
}
