// Builtin bodies of the audio engine: read the arguments, call the engine, store the result.
#include "audio/builtins_audio.h"

#include "audio/audio_engine.h"
#include "code/arg_getters.h"
#include "code/builtin_table.h"
#include "ds/ds_access.h"
#include "ds/ds_calls.h"
#include "value/script_value.h"

namespace {

#define AUDIO_BUILTIN(name) void name(ScriptValue* result, CInstance*, CInstance*, int, ScriptValue* args)

int32_t I(ScriptValue* args, int i) { return Arg_GetInt32(args, i); }
double R(ScriptValue* args, int i) { return Arg_GetReal(args, i); }
float F(ScriptValue* args, int i) { return Arg_GetFloat(args, i); }
void Set(ScriptValue* result, double v) { ScriptValue_SetReal(result, v); }

AUDIO_BUILTIN(F_ListenerPosition) {
  (void)result;
  Audio_ListenerSet(0, F(args, 0), F(args, 1), F(args, 2));
}
AUDIO_BUILTIN(F_ListenerVelocity) {
  (void)result;
  Audio_ListenerSet(1, F(args, 0), F(args, 1), F(args, 2));
}
AUDIO_BUILTIN(F_ListenerOrientation) {
  (void)result;
  const float v[6] = {F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5)};
  Audio_ListenerOrientation(v);
}
AUDIO_BUILTIN(F_ListenerSetPosition) {
  (void)result;
  if (I(args, 0) == 0) Audio_ListenerSet(0, F(args, 1), F(args, 2), F(args, 3));
}
AUDIO_BUILTIN(F_ListenerSetVelocity) {
  (void)result;
  if (I(args, 0) == 0) Audio_ListenerSet(1, F(args, 1), F(args, 2), F(args, 3));
}
AUDIO_BUILTIN(F_ListenerSetOrientation) {
  (void)result;
  if (I(args, 0) != 0) return;
  const float v[6] = {F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6)};
  Audio_ListenerOrientation(v);
}
AUDIO_BUILTIN(F_ListenerGetData) {
  Set(result, -1);
  if (g_Audio.off || I(args, 0) != 0 || !g_Audio.listener) return;
  const CAudioListener& l = *g_Audio.listener;
  const int32_t map = DS_Map_Create();
  const char* keys[] = {"x", "y", "z", "vx", "vy", "vz", "lookat_x", "lookat_y", "lookat_z", "up_x", "up_y", "up_z"};
  const float values[] = {l.x, l.y, l.z, l.vx, l.vy, l.vz, l.orientation[0], l.orientation[1],
                          l.orientation[2], l.orientation[3], l.orientation[4], l.orientation[5]};
  for (int i = 0; i < 12; ++i) DS_Map_AddReal(map, keys[i], values[i]);
  Set(result, map);
}
AUDIO_BUILTIN(F_MasterGain) {
  (void)result;
  Audio_SetMasterGain(R(args, 0));
}
AUDIO_BUILTIN(F_SetMasterGain) {
  (void)result;
  if (I(args, 0) == 0) Audio_SetMasterGain(R(args, 1));
}
AUDIO_BUILTIN(F_GetMasterGain) { Set(result, Audio_GetMasterGain(I(args, 0))); }
AUDIO_BUILTIN(F_GetListenerCount) {
  (void)args;
  Set(result, 1);
}
AUDIO_BUILTIN(F_GetListenerInfo) {
  Set(result, -1);
  if (g_Audio.off || I(args, 0) != 0) return;
  const int32_t map = DS_Map_Create();
  DS_Map_AddString(map, "name", "default");
  DS_Map_AddReal(map, "mask", 1);
  DS_Map_AddReal(map, "index", 0);
  Set(result, map);
}
AUDIO_BUILTIN(F_GetListenerMask) {
  (void)args;
  Set(result, g_Audio.off ? 0 : g_Audio.defaultListenerMask);
}
AUDIO_BUILTIN(F_SetListenerMask) {
  (void)result;
  if (!g_Audio.off) g_Audio.defaultListenerMask = Arg_GetUInt32(args, 0);
}
AUDIO_BUILTIN(F_FalloffSetModel) {
  (void)result;
  Audio_FalloffSetModel(I(args, 0));
}

AUDIO_BUILTIN(F_EmitterCreate) {
  (void)args;
  Set(result, Audio_EmitterCreate());
}
AUDIO_BUILTIN(F_EmitterFree) {
  (void)result;
  Audio_EmitterFree(I(args, 0));
}
AUDIO_BUILTIN(F_EmitterExists) { Set(result, Audio_EmitterExists(I(args, 0)) ? 1 : 0); }
AUDIO_BUILTIN(F_EmitterPosition) {
  (void)result;
  Audio_EmitterPosition(I(args, 0), F(args, 1), F(args, 2), F(args, 3));
}
AUDIO_BUILTIN(F_EmitterVelocity) {
  (void)result;
  Audio_EmitterVelocity(I(args, 0), F(args, 1), F(args, 2), F(args, 3));
}
AUDIO_BUILTIN(F_EmitterGain) {
  (void)result;
  Audio_EmitterGain(I(args, 0), R(args, 1));
}
AUDIO_BUILTIN(F_EmitterPitch) {
  (void)result;
  Audio_EmitterPitch(I(args, 0), R(args, 1));
}
AUDIO_BUILTIN(F_EmitterFalloff) {
  (void)result;
  Audio_EmitterFalloff(I(args, 0), R(args, 1), R(args, 2), R(args, 3));
}

// Getters of one emitter field; an unknown emitter gives the field's default.
template <float CAudioEmitter::*field, int fallback>
AUDIO_BUILTIN(F_EmitterGet) {
  const CAudioEmitter* e = Audio_GetEmitter(I(args, 0));
  Set(result, e != nullptr ? e->*field : fallback);
}
AUDIO_BUILTIN(F_EmitterGetListenerMask) {
  const CAudioEmitter* e = Audio_GetEmitter(I(args, 0));
  Set(result, e != nullptr ? e->listenerMask : 1);
}
AUDIO_BUILTIN(F_EmitterSetListenerMask) {
  (void)result;
  Audio_EmitterSetListenerMask(I(args, 0), Arg_GetUInt32(args, 1));
}

AUDIO_BUILTIN(F_PlaySound) { Set(result, Audio_PlaySound(I(args, 0), R(args, 1), R(args, 2) > 0)); }
AUDIO_BUILTIN(F_PlaySoundOn) { Set(result, Audio_PlaySoundOn(I(args, 0), I(args, 1), R(args, 2) > 0, R(args, 3))); }
AUDIO_BUILTIN(F_PlaySoundAt) {
  Set(result, Audio_PlaySoundAt(I(args, 0), R(args, 1), R(args, 2), R(args, 3), R(args, 4), R(args, 5), R(args, 6),
                                R(args, 7) > 0, R(args, 8)));
}
AUDIO_BUILTIN(F_StopSound) {
  (void)result;
  Audio_StopSound(I(args, 0));
}
AUDIO_BUILTIN(F_StopAll) {
  (void)result;
  (void)args;
  if (Audio_Live()) Audio_StopAll(false);
}
AUDIO_BUILTIN(F_PauseSound) {
  (void)result;
  Audio_PauseSound(I(args, 0), true);
}
AUDIO_BUILTIN(F_ResumeSound) {
  (void)result;
  Audio_PauseSound(I(args, 0), false);
}
AUDIO_BUILTIN(F_PauseAll) {
  (void)result;
  (void)args;
  Audio_PauseAll(true);
}
AUDIO_BUILTIN(F_ResumeAll) {
  (void)result;
  (void)args;
  Audio_PauseAll(false);
}
AUDIO_BUILTIN(F_IsPlaying) { Set(result, Audio_IsPlaying(I(args, 0)) ? 1 : 0); }
AUDIO_BUILTIN(F_IsPaused) { Set(result, Audio_IsPaused(I(args, 0)) ? 1 : 0); }
AUDIO_BUILTIN(F_Exists) { Set(result, Audio_Exists(I(args, 0)) ? 1 : 0); }
AUDIO_BUILTIN(F_GetType) { Set(result, Audio_GetType(I(args, 0))); }
AUDIO_BUILTIN(F_ChannelNum) {
  (void)result;
  Audio_ChannelNum(I(args, 0));
}
AUDIO_BUILTIN(F_SoundGain) {
  (void)result;
  Audio_SoundGain(I(args, 0), R(args, 1), R(args, 2));
}
AUDIO_BUILTIN(F_SoundPitch) {
  (void)result;
  Audio_SoundPitch(I(args, 0), R(args, 1));
}
AUDIO_BUILTIN(F_SoundLength) { Set(result, Audio_GetLength(I(args, 0))); }
AUDIO_BUILTIN(F_SoundGetGain) { Set(result, Audio_SoundGetGain(I(args, 0))); }
AUDIO_BUILTIN(F_SoundGetPitch) { Set(result, Audio_SoundGetPitch(I(args, 0))); }
AUDIO_BUILTIN(F_GetName) { ScriptValue_SetString(result, Audio_GetName(I(args, 0))); }
AUDIO_BUILTIN(F_SetTrackPos) {
  (void)result;
  Audio_SetTrackPos(I(args, 0), R(args, 1));
}
AUDIO_BUILTIN(F_GetTrackPos) { Set(result, Audio_GetTrackPos(I(args, 0))); }
AUDIO_BUILTIN(F_SoundGetListenerMask) { Set(result, Audio_GetListenerMaskOf(I(args, 0))); }
AUDIO_BUILTIN(F_SoundSetListenerMask) {
  (void)result;
  Audio_SetListenerMaskOf(I(args, 0), Arg_GetUInt32(args, 1));
}

struct Entry {
  const char* name;
  BuiltinFunction body;
  int count;
};

const Entry kEntries[] = {
    {"audio_listener_position", F_ListenerPosition, 3},
    {"audio_listener_velocity", F_ListenerVelocity, 3},
    {"audio_listener_orientation", F_ListenerOrientation, 6},
    {"audio_emitter_position", F_EmitterPosition, 4},
    {"audio_emitter_velocity", F_EmitterVelocity, 4},
    {"audio_emitter_create", F_EmitterCreate, 0},
    {"audio_emitter_free", F_EmitterFree, 1},
    {"audio_play_sound", F_PlaySound, 3},
    {"audio_play_sound_on", F_PlaySoundOn, 4},
    {"audio_play_sound_at", F_PlaySoundAt, 9},
    {"audio_falloff_set_model", F_FalloffSetModel, 1},
    {"audio_stop_sound", F_StopSound, 1},
    {"audio_pause_sound", F_PauseSound, 1},
    {"audio_resume_sound", F_ResumeSound, 1},
    {"audio_pause_all", F_PauseAll, 0},
    {"audio_resume_all", F_ResumeAll, 0},
    {"audio_is_playing", F_IsPlaying, 1},
    {"audio_is_paused", F_IsPaused, 1},
    {"audio_exists", F_Exists, 1},
    {"audio_master_gain", F_MasterGain, 1},
    {"audio_emitter_exists", F_EmitterExists, 1},
    {"audio_get_type", F_GetType, 1},
    {"audio_emitter_gain", F_EmitterGain, 2},
    {"audio_emitter_pitch", F_EmitterPitch, 2},
    {"audio_emitter_falloff", F_EmitterFalloff, 4},
    {"audio_channel_num", F_ChannelNum, 1},
    {"audio_sound_gain", F_SoundGain, 3},
    {"audio_sound_pitch", F_SoundPitch, 2},
    {"audio_stop_all", F_StopAll, 0},
    {"audio_sound_length", F_SoundLength, 1},
    {"audio_emitter_get_gain", F_EmitterGet<&CAudioEmitter::gain, 0>, 1},
    {"audio_emitter_get_pitch", F_EmitterGet<&CAudioEmitter::pitch, 1>, 1},
    {"audio_emitter_get_x", F_EmitterGet<&CAudioEmitter::x, 0>, 1},
    {"audio_emitter_get_y", F_EmitterGet<&CAudioEmitter::y, 0>, 1},
    {"audio_emitter_get_z", F_EmitterGet<&CAudioEmitter::z, 0>, 1},
    {"audio_emitter_get_vx", F_EmitterGet<&CAudioEmitter::vx, 0>, 1},
    {"audio_emitter_get_vy", F_EmitterGet<&CAudioEmitter::vy, 0>, 1},
    {"audio_emitter_get_vz", F_EmitterGet<&CAudioEmitter::vz, 0>, 1},
    {"audio_listener_set_position", F_ListenerSetPosition, 4},
    {"audio_listener_set_velocity", F_ListenerSetVelocity, 4},
    {"audio_listener_set_orientation", F_ListenerSetOrientation, 7},
    {"audio_listener_get_data", F_ListenerGetData, 1},
    {"audio_set_master_gain", F_SetMasterGain, 2},
    {"audio_get_master_gain", F_GetMasterGain, 1},
    {"audio_sound_get_gain", F_SoundGetGain, 1},
    {"audio_sound_get_pitch", F_SoundGetPitch, 1},
    {"audio_get_name", F_GetName, 1},
    {"audio_sound_set_track_position", F_SetTrackPos, 2},
    {"audio_sound_get_track_position", F_GetTrackPos, 1},
    {"audio_sound_get_listener_mask", F_SoundGetListenerMask, 1},
    {"audio_sound_set_listener_mask", F_SoundSetListenerMask, 2},
    {"audio_emitter_get_listener_mask", F_EmitterGetListenerMask, 1},
    {"audio_emitter_set_listener_mask", F_EmitterSetListenerMask, 2},
    {"audio_get_listener_mask", F_GetListenerMask, 0},
    {"audio_set_listener_mask", F_SetListenerMask, 1},
    {"audio_get_listener_info", F_GetListenerInfo, 1},
    {"audio_get_listener_count", F_GetListenerCount, 0},
};

}  // namespace

void RegisterAudioBuiltins() {
  for (const Entry& e : kEntries) BuiltinTable_Add(e.name, e.body, e.count, true);
}
