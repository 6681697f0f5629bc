// Emitters (points in the world that voices play on), the single listener and the distance model.
#include "audio/audio_engine.h"
#include "core/console.h"
#include "platform/audio/audio.h"

namespace {

// Puts back every default by assigning a fresh record, so its voice list is emptied as well. The
// listener mask is then taken from the engine's current default, which may differ from the 1 in
// the struct.
void ResetEmitter(CAudioEmitter* e) {
  *e = CAudioEmitter();
  e->listenerMask = g_Audio.defaultListenerMask;
}

// Returns whatever the slot holds: null for an index outside the table or a slot not yet filled,
// and freed records too. Callers must test active themselves.
CAudioEmitter* SlotAt(int32_t index) {
  if (index < 0 || index >= int32_t(g_Audio.emitters.size())) return nullptr;
  return g_Audio.emitters[index].get();
}

}  // namespace

// The gate that the setters below go through. A freed emitter yields null here, so a setter given
// a stale index does nothing.
CAudioEmitter* Audio_GetEmitter(int32_t index) {
  if (!Audio_Live()) return nullptr;
  CAudioEmitter* e = SlotAt(index);
  return e != nullptr && e->active ? e : nullptr;
}

// The returned index is the emitter's handle. The lowest slot that is empty or inactive is taken
// first, so an index can be handed out again after a free.
int32_t Audio_EmitterCreate() {
  if (!Audio_Live()) return -1;
  auto& table = g_Audio.emitters;
  for (size_t i = 0; i < table.size(); ++i) {
    if (!table[i]) {
      table[i] = std::make_unique<CAudioEmitter>();
      ResetEmitter(table[i].get());
    }
    // A freed record comes back with the settings it had.
    if (!table[i]->active) {
      table[i]->active = true;
      return int32_t(i);
    }
  }
  const size_t at = table.size();
  // Grows by eight slots but fills only the first. With 8 emitters in use, the new one gets index
  // 8, the table holds 16, and slots 9 to 15 stay null until later calls reach them. Emitters are
  // held by pointer, so growth does not move them and a voice's emitter pointer stays good.
  table.resize(at + 8);
  table[at] = std::make_unique<CAudioEmitter>();
  ResetEmitter(table[at].get());
  table[at]->active = true;
  return int32_t(at);
}

void Audio_EmitterFree(int32_t index) {
  CAudioEmitter* e = Audio_GetEmitter(index);
  if (e == nullptr) return;
  // Voices already stopping, or without a source, are passed over. The record itself stays in the
  // table, only marked inactive.
  for (CAudioVoice* v : e->voices)
    if (v != nullptr && v->active && v->stopping == 0 && v->sourceIndex >= 0) Audio_StopVoice(v, false);
  e->active = false;
}

bool Audio_EmitterExists(int32_t index) {
  if (g_Audio.off) return false;
  const CAudioEmitter* e = SlotAt(index);
  return e != nullptr && e->active;
}

void Audio_EmitterPosition(int32_t index, float x, float y, float z) {
  if (CAudioEmitter* e = Audio_GetEmitter(index)) e->x = x, e->y = y, e->z = z;
}

void Audio_EmitterVelocity(int32_t index, float x, float y, float z) {
  if (CAudioEmitter* e = Audio_GetEmitter(index)) e->vx = x, e->vy = y, e->vz = z;
}

void Audio_EmitterGain(int32_t index, double gain) {
  CAudioEmitter* e = Audio_GetEmitter(index);
  if (e != nullptr && gain >= 0) e->gain = static_cast<float>(gain);  // NaN fails the test too
}

// Negative and NaN pitches are ignored, while zero is accepted. Sounding voices are updated at
// once with the product of both pitches: a sound at 1.5 on an emitter at 2 plays at 3.
void Audio_EmitterPitch(int32_t index, double pitch) {
  CAudioEmitter* e = Audio_GetEmitter(index);
  if (e == nullptr || !(pitch >= 0)) return;
  e->pitch = static_cast<float>(pitch);
  for (CAudioVoice* v : e->voices) {
    if (v == nullptr || !v->active || v->stopping != 0 || v->sourceIndex < 0) continue;
    if (const CAudioSound* s = Audio_GetSound(v->soundId))
      AudioOut_SetSource(Audio_VoiceSource(v), AudioParam::kPitch, s->pitch * e->pitch);
  }
}

void Audio_EmitterFalloff(int32_t index, double ref, double max, double factor) {
  CAudioEmitter* e = Audio_GetEmitter(index);
  if (e == nullptr) return;
  e->falloffRef = static_cast<float>(ref);
  e->falloffMax = static_cast<float>(max);
  e->falloffFactor = static_cast<float>(factor);
  // The new distances are stored above for later use; this loop also pushes them to voices already
  // playing.
  for (CAudioVoice* v : e->voices) {
    if (!Audio_VoiceAlive(v)) continue;
    const uint32_t s = Audio_VoiceSource(v);
    AudioOut_SetSource(s, AudioParam::kMaxDistance, e->falloffMax);
    AudioOut_SetSource(s, AudioParam::kReferenceDistance, e->falloffRef);
    AudioOut_SetSource(s, AudioParam::kRolloff, e->falloffFactor);
    if (AudioOut_TakeError() != 0) MainLog("Error updating emitter\n");
  }
}

void Audio_EmitterSetListenerMask(int32_t index, uint32_t mask) {
  if (CAudioEmitter* e = Audio_GetEmitter(index)) e->listenerMask = mask;
}

// The voice copies the emitter's listener mask here, so changing the emitter's mask later does not
// alter voices already attached. Empty slots and those of inactive voices are reused before the
// list grows.
void Audio_EmitterAddVoice(CAudioEmitter* e, CAudioVoice* v) {
  v->emitter = e;
  v->listenerMask = e->listenerMask;
  for (CAudioVoice*& slot : e->voices) {
    if (slot == nullptr || !slot->active) {
      slot = v;
      return;
    }
  }
  e->voices.push_back(v);
}

// Slots are cleared, not erased, so the list keeps its size and every loop over it has to expect
// null entries. Safe to call for a voice with no emitter.
void Audio_EmitterRemoveVoice(CAudioVoice* v) {
  if (v->emitter != nullptr)
    for (CAudioVoice*& slot : v->emitter->voices)
      if (slot == v) slot = nullptr;
  v->emitter = nullptr;
}

void Audio_ListenerSet(int32_t which, float a, float b, float c) {
  if (!Audio_Live() || !g_Audio.listener) return;
  CAudioListener& l = *g_Audio.listener;
  // Zero selects the position; any other value sets the velocity.
  if (which == 0) l.x = a, l.y = b, l.z = c;
  else l.vx = a, l.vy = b, l.vz = c;
}

void Audio_ListenerOrientation(const float values[6]) {
  if (!Audio_Live() || !g_Audio.listener) return;
  for (int i = 0; i < 6; ++i) g_Audio.listener->orientation[i] = values[i];
}

// Sends the stored listener to the output. Position, velocity and orientation set above reach the
// mixer only through this call, and the error check after each step lets the log tell which one
// failed.
void Audio_PushListener() {
  if (!AudioOut_IsOpen() || !g_Audio.listener) return;
  const CAudioListener& l = *g_Audio.listener;
  AudioOut_SetListenerVector(AudioVector::kPosition, l.x, l.y, l.z);
  Audio_CheckErrorMessage("Error setting listener position %d\n");
  AudioOut_SetListenerVector(AudioVector::kVelocity, l.vx, l.vy, l.vz);
  Audio_CheckErrorMessage("Error setting listener velocity %d\n");
  AudioOut_SetListenerOrientation(l.orientation);
  Audio_CheckErrorMessage("Error setting listener orientation %d\n");
}

void Audio_SetMasterGain(double gain) {
  if (!Audio_Live() || !g_Audio.listener) return;
  // Negative and NaN gains become silence here, whereas the emitter gain setter ignores them and
  // keeps its old value.
  g_Audio.listener->gain = gain > 0 ? static_cast<float>(gain) : 0.0f;
  AudioOut_SetListenerGain(g_Audio.listener->gain);
}

double Audio_GetMasterGain(int32_t listener) {
  if (g_Audio.off || listener != 0 || !g_Audio.listener) return 0.0;
  return g_Audio.listener->gain;
}

bool Audio_FalloffSetModel(int32_t model) {
  if (g_Audio.off) return false;
  // The range is checked before the cast, so only 0 to 6 ever become a distance model.
  if (model < 0 || model > 6) {
    MainLog("Attempting to set audio falloff to unknown model\n");
    return false;
  }
  AudioOut_SetDistanceModel(static_cast<AudioDistanceModel>(model));
  return true;
}
